/*
 * Runs the in-scene minigame frame's operations through its MinigameInSceneSteps member. The
 * solved flag is set before the steps' finishing work, and Complete comes last, whether the
 * minigame was solved or skipped.
 */
#include "game/minigames/MinigameInScene.h"

namespace game {

void MinigameInScene::Skip()
{
    // A second skip, or a skip after solving, does nothing.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.FinishSkipped();
    Complete();
}

void MinigameInScene::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void MinigameInScene::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
}

bool MinigameInScene::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_MoveHandled;
}

void MinigameInScene::Layout()
{
    m_Steps.Layout();
}

void MinigameInScene::ReadCommonParam(const MinigameParamReader& params)
{
    if (params.Is("hint_obj"))
        m_HintObject = params.GetObject();
    if (params.Is("feedback"))
        m_Steps.SetFeedbackText(params.GetInt());
}

void MinigameInScene::FinishSolved()
{
    m_Solved = 1;
    m_Steps.FinishSolved();
    Complete();
}

} // namespace game
