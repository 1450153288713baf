/*
 * Runs a lock of twelve clip pieces: the left pieces numbered 1 to 6 fill slots 0 to 5, and the
 * right ones fill slots 6 to 11. Each piece shows one of three positions as a third of its clip. A
 * click starts a turn that plays the next third of that piece's clip over the Update frames. When
 * the turn ends, the position advances, every piece is redrawn and the positions are compared with
 * m_Targets, solving through Skip.
 */
#include "game/minigames/MinigameRotateLeftRight.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <vector>

namespace game {

MinigameRotateLeftRight::MinigameRotateLeftRight() = default;

MinigameRotateLeftRight::~MinigameRotateLeftRight() = default;

void MinigameRotateLeftRight::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    if (qe::CScene* scene = GetScene())
        for (s32 n = 1; n <= kPieceCount / 2; ++n)
        {
            m_Pieces[n - 1] = scene->FindClipObject(MinigameCommon::NumberedName("left", n).GetText());
            // n + 5 places right piece n in slots 6 to 11.
            m_Pieces[n + 5] = scene->FindClipObject(MinigameCommon::NumberedName("right", n).GetText());
        }
    ApplyPositions();
}

qe::CSceneObject* MinigameRotateLeftRight::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Pieces[0];
}

void MinigameRotateLeftRight::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameRotateLeftRight::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameRotateLeftRight::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameRotateLeftRight::Update()
{
    // The hint button updates even once solved; the hand cursor shows only while idle and over a
    // piece.
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    if (!m_Turning)
    {
        if (HitTest(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Elapsed += MinigameCommon::CappedFrameDelta();
    qe::CClipObject* piece = m_Pieces[m_TurningPiece];
    const s32 duration = MinigameCommon::ClipDuration(piece);
    const s32 position = m_Positions[m_TurningPiece];
    // The clip shows the turn's start, duration*position/3, plus the elapsed time. For example,
    // duration 900, position 1 and elapsed 100 show time 400.
    if (m_Elapsed < m_TurnLength)
    {
        if (piece)
            MinigameCommon::ShowClipTime(
                piece->GetClip(), static_cast<s32>(static_cast<float>(m_Elapsed) +
                                                   static_cast<float>(duration) * static_cast<float>(position) /
                                                       static_cast<float>(kPositions)));
        return;
    }
    // The position wraps from 2 back to 0 after the third step.
    m_Positions[m_TurningPiece] = (position + 1) % kPositions;
    ApplyPositions();
    m_Turning = 0;
    m_TurningPiece = -1;
    if (IsSolved())
        Skip();
}

void MinigameRotateLeftRight::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameRotateLeftRight::OnMouseDown(const CPoint2i& point)
{
    // Clicks during a turn or after solving are refused, so only one piece turns at a time.
    if (m_Solved || m_Turning)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 piece = HitTest(point);
    if (piece < 0)
        return false;
    m_TurningPiece = piece;
    m_Turning = 1;
    m_Elapsed = 0;
    // A turn lasts a third of the piece's clip.
    m_TurnLength = MinigameCommon::ClipDuration(m_Pieces[piece]) / kPositions;
    return true;
}

bool MinigameRotateLeftRight::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameRotateLeftRight::Layout()
{
    // The game window relayouts the host: both buttons follow the new screen size.
    m_Steps.Layout();
}

void MinigameRotateLeftRight::ShowFeedback()
{
    m_Steps.SayHint();
}

void MinigameRotateLeftRight::ApplyPositions()
{
    for (s32 i = 0; i < kPieceCount; ++i)
        if (m_Pieces[i])
            MinigameCommon::ShowClipStep(m_Pieces[i]->GetClip(), MinigameCommon::ClipDuration(m_Pieces[i]),
                                         m_Positions[i], kPositions);
}

s32 MinigameRotateLeftRight::HitTest(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // Pieces are tested in slot order after the point is converted to scene coordinates, and the
    // first hit wins.
    for (s32 i = 0; i < kPieceCount; ++i)
        if (MinigameCommon::HitTest(m_Pieces[i], scene))
            return i;
    return -1;
}

bool MinigameRotateLeftRight::IsSolved() const
{
    for (s32 i = 0; i < kPieceCount; ++i)
        if (m_Positions[i] != m_Targets[i])
            return false;
    return true;
}

} // namespace game
