/*
 * Runs the swap puzzle over two tables. m_Slots holds each slot's scene position, taken from piece
 * k's position at load so that piece k belongs in slot k, and m_Contents maps each slot to the
 * piece standing in it. A click picks up one slot's piece and a second click drops it on another;
 * PutDown swaps the two entries, ApplyLayout moves the pieces to match, and an identity table is
 * the solution.
 */
#include "game/minigames/SnakePuzzleMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <utility>

namespace game {

namespace {

// Depth given to a piece while it is carried, with scene depth sorting on; each piece put down
// gets kDroppedDepth.
constexpr float kLiftedDepth = 0.5f;
constexpr float kDroppedDepth = 0.1f;

} // namespace

SnakePuzzleMinigame::SnakePuzzleMinigame() = default;

SnakePuzzleMinigame::~SnakePuzzleMinigame() = default;

void SnakePuzzleMinigame::Load()
{
    qe::CScene* scene = GetScene();
    // The depths set while carrying decide which piece draws over which.
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
        ReadCommonParameter(params);
    if (scene)
        for (s32 k = 0; k < kPieces; ++k)
        {
            // Pieces are named by padded number from 1, with an empty prefix.
            m_Pieces[k] = scene->FindImageObject(MinigameCommon::PaddedName("", k + 1).GetText());
            if (m_Pieces[k])
                m_Slots[k] = m_Pieces[k]->GetPosition();
        }
    // Moves the pieces from their own positions into the shuffled slots given by m_Contents.
    ApplyLayout();
}

qe::CSceneObject* SnakePuzzleMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Pieces[0];
}

void SnakePuzzleMinigame::RestoreOwnSteps()
{
    // The cursor hides only while a piece is carried.
    MinigameCommon::SetCursorHidden(false);
}

void SnakePuzzleMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (m_Carried < 0)
    {
        if (HitSlot(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // The carried piece moves by the mouse's change since the last frame, so it keeps its offset
    // from the pointer.
    if (!(m_MousePosition == m_DragPosition))
    {
        if (qe::CImageObject* piece = m_Pieces[m_Contents[m_Carried]])
            piece->SetPosition(piece->GetPosition() +
                               CVector2(static_cast<float>(m_MousePosition.X - m_DragPosition.X),
                                        static_cast<float>(m_MousePosition.Y - m_DragPosition.Y)));
        m_DragPosition = m_MousePosition;
    }
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
    // Leaving the carry rectangle drops the piece as a click at the last drag position would.
    if (scene.X < 0 || scene.Y < 0 || scene.X > kCarryRight || scene.Y > kCarryBottom)
        PutDown(m_DragPosition);
}

bool SnakePuzzleMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // With a piece carried, any further click puts it down, whether or not it lands on a piece.
    if (m_Carried >= 0)
    {
        PutDown(point);
        return true;
    }
    const s32 slot = HitSlot(point);
    if (slot < 0)
        return false;
    m_Carried = slot;
    MinigameCommon::SetCursorHidden(true);
    if (qe::CImageObject* piece = m_Pieces[m_Contents[slot]])
    {
        // The lifted piece is nudged 2 right and 4 up.
        piece->SetPosition(piece->GetPosition() + CVector2(2.0f, -4.0f));
        piece->SetDepth(kLiftedDepth);
        MinigameGrid::SetHidden(piece, false);
    }
    m_DragPosition = m_MousePosition;
    return true;
}

void SnakePuzzleMinigame::ApplyLayout()
{
    for (s32 i = 0; i < kPieces; ++i)
        if (m_Pieces[m_Contents[i]])
            m_Pieces[m_Contents[i]]->SetPosition(m_Slots[i]);
}

bool SnakePuzzleMinigame::IsSolved() const
{
    for (s32 i = 0; i < kPieces; ++i)
        if (m_Contents[i] != i)
            return false;
    return true;
}

s32 SnakePuzzleMinigame::HitSlot(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kPieces; ++i)
        if (i != m_Carried && MinigameCommon::HitTest(m_Pieces[m_Contents[i]], scene))
            return i;
    return -1;
}

void SnakePuzzleMinigame::PutDown(const CPoint2i& point)
{
    // The target is found before m_Carried is cleared, so the carried slot is never its own
    // target. With no target the swap is skipped and ApplyLayout just returns the piece to its
    // slot.
    const s32 target = HitSlot(point);
    MinigameCommon::SetCursorHidden(false);
    if (qe::CImageObject* piece = m_Pieces[m_Contents[m_Carried]])
    {
        MinigameGrid::SetHidden(piece, false);
        piece->SetDepth(kDroppedDepth);
    }
    // For example, if slot 0 holds piece 17 and slot 17 holds piece 0, dropping one on the other
    // puts both home.
    if (target >= 0)
        std::swap(m_Contents[target], m_Contents[m_Carried]);
    ApplyLayout();
    m_Carried = -1;
    if (IsSolved())
        Skip();
}

} // namespace game
