#include "game/minigames/MinigameColorPuzzle.h"

#include "core/Log.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <functional>

namespace game {

MinigameColorPuzzle::MinigameColorPuzzle() : m_Steps({.inventoryOff = true, .cursorShown = true})
{
    m_Pieces.SetTargets(kTargets, kPieceCount);
}

MinigameColorPuzzle::~MinigameColorPuzzle() = default;

void MinigameColorPuzzle::Load()
{
    // The carried piece is lifted above the others by its depth.
    if (qe::CScene* scene = GetScene())
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("place_error"))
        {
            const float error = params.GetFloat();
            // Kept as given; but no piece can then come near enough to its target.
            if (!(error > 0.0f))
                lv::core::CLog::Instance().Print("game", 2,
                                                 "m05_color_puzzle: \"place_error\" %g is not above 0; no piece can be placed.",
                                                 static_cast<double>(error));
            m_Pieces.SetPlaceError(error);
        }
    }
    m_Pieces.FindPieces(GetScene(), "object_", kPieceCount);
    // A piece still lifted when the game was saved, or the puzzle left, lies down again: the
    // pieces lie as the data lays them out.
    for (s32 i = 0; i < kPieceCount; ++i)
    {
        qe::CImageObject* piece = m_Pieces.GetPiece(i);
        m_StackDepths[i] = piece && GetScene() ? GetScene()->GetLaidOutDepth(piece) : 0.0f;
        m_Stacking[i] = i;
    }
    std::stable_sort(m_Stacking, m_Stacking + kPieceCount,
                     [this](s32 a, s32 b) { return m_StackDepths[a] > m_StackDepths[b]; });
    std::sort(m_StackDepths, m_StackDepths + kPieceCount, std::greater<float>());
    ApplyStacking();
}

qe::CSceneObject* MinigameColorPuzzle::GetHintObject(const char*)
{
    // The hint object is read but the puzzle points the hint nowhere.
    return nullptr;
}

void MinigameColorPuzzle::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    LayDownHeld();
    m_Steps.Finish();
    Complete();
}

void MinigameColorPuzzle::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameColorPuzzle::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameColorPuzzle::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    if (!m_Pieces.IsHolding())
    {
        if (m_Pieces.PieceAt(m_Steps.GetView(), m_Pieces.GetMouseNow()) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    if (!m_Pieces.FollowHeld())
        return;
    const CVector2 p = m_Pieces.GetPiece(m_Pieces.GetHeld())->GetPosition();
    if (p.X < kAllowedLeft || p.X > kAllowedRight || p.Y < kAllowedTop || p.Y > kAllowedBottom)
    {
        m_Returning = 1;
        OnMouseDown(m_PressPoint);
    }
}

void MinigameColorPuzzle::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameColorPuzzle::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (!m_Pieces.IsHolding())
    {
        const s32 piece = m_Pieces.PieceAt(m_Steps.GetView(), point);
        if (piece < 0)
            return false;
        m_Returning = 0;
        MinigameCommon::PlaySound(kTakeSound);
        m_Pieces.Pick(piece, m_Steps.GetView(), point);
        if (qe::CImageObject* object = m_Pieces.GetPiece(piece))
            object->SetDepth(kHeldDepth);
        m_PressPoint = point;
        MinigameCommon::SetCursorHidden(true);
        // The picking click stays free for the scene beneath.
        return false;
    }
    const s32 held = m_Pieces.GetHeld();
    LayDownHeld();
    MinigameCommon::PlaySound(kPlaceSound);
    if (m_Pieces.IsNearTarget(held))
    {
        m_Pieces.MoveToTarget(held);
        if (AreAllPlaced())
            Skip();
    }
    else if (m_Pieces.PlacedPieceUnder(held) >= 0)
    {
        // Left on a place that is taken it would vanish under the placed piece (or cover it), and
        // its slot would stand empty: it goes back where it was picked up instead.
        m_Returning = 1;
    }
    if (m_Returning)
    {
        // Back where it was picked up: the press point in the scene plus the grab offset (the
        // press point is a screen point; adding the offset to it unconverted misplaced the piece
        // by the view's own offset in a close-up).
        if (qe::CImageObject* piece = m_Pieces.GetPiece(held))
            piece->SetPosition(MinigameDragPieces::ToScene(m_Steps.GetView(), m_PressPoint) + m_Pieces.GetGrabOffset());
    }
    MinigameCommon::SetCursorHidden(false);
    m_Pieces.Release();
    return true;
}

bool MinigameColorPuzzle::OnMouseMove(const CPoint2i& point)
{
    m_Pieces.SetMouse(point);
    return m_Steps.OnMouseMove(point);
}

void MinigameColorPuzzle::ShowFeedback()
{
    m_Steps.SayHint();
}

void MinigameColorPuzzle::LayDownHeld()
{
    const s32 held = m_Pieces.GetHeld();
    if (held < 0 || held >= kPieceCount)
        return;
    // The piece the player has just put down is never hidden under another, placed or loose.
    s32* at = std::find(m_Stacking, m_Stacking + kPieceCount, held);
    std::rotate(m_Stacking, at, at + 1);
    ApplyStacking();
}

void MinigameColorPuzzle::ApplyStacking()
{
    for (s32 rank = 0; rank < kPieceCount; ++rank)
        if (qe::CImageObject* piece = m_Pieces.GetPiece(m_Stacking[rank]))
            piece->SetDepth(m_StackDepths[rank]);
}

bool MinigameColorPuzzle::AreAllPlaced() const
{
    for (s32 i = 0; i < kPieceCount; ++i)
        if (!m_Pieces.IsWithinTarget(i))
            return false;
    return true;
}

} // namespace game
