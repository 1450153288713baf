/*
 * Forwards a full-screen puzzle's activation, drawing, hover, layout and hint speech to its
 * MinigameFullScreenSteps. It keeps the solved flag and the last pointer position for the derived
 * class. Skip and Deactivate both call RestoreOwnSteps, so a derived class's undo runs on either
 * exit.
 */
#include "game/minigames/FullScreenMinigame.h"

#include "game/minigames/MinigameParamReader.h"

namespace game {

FullScreenMinigame::FullScreenMinigame() = default;

FullScreenMinigame::FullScreenMinigame(const MinigameFullScreenSteps::SOptions& options) : m_Steps(options) {}

FullScreenMinigame::~FullScreenMinigame() = default;

void FullScreenMinigame::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    // The flag is set first so a second Skip returns at once. The derived class restores before
    // the steps finish and Complete runs.
    RestoreOwnSteps();
    m_Steps.Finish();
    Complete();
}

void FullScreenMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void FullScreenMinigame::Deactivate()
{
    m_Steps.Deactivate();
    RestoreOwnSteps();
    m_Active = false;
}

void FullScreenMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool FullScreenMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void FullScreenMinigame::Layout()
{
    m_Steps.Layout();
}

void FullScreenMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

void FullScreenMinigame::ReadCommonParameter(const MinigameParamReader& params)
{
    if (params.Is("say_hint"))
        m_Steps.SetSayHint(params.GetInt());
    if (params.Is("hint_obj"))
        m_HintObject = params.GetObject();
}

} // namespace game
