/*
 * Switches the shared HUD-hint lock, and the hidden cursor when it was asked for at construction:
 * on at activation, off at deactivation or at either ending. Only the solved ending also plays the
 * completion sound and stops the skip timer.
 */
#include "game/minigames/MinigameInSceneSteps.h"

#include "game/minigames/MinigameCommon.h"

namespace game {

void MinigameInSceneSteps::Activate(qe::CSceneView* view)
{
    m_View = view;
    MinigameCommon::SetHudHintLocked(true);
    if (m_CursorHidden)
        MinigameCommon::SetCursorHidden(true);
}

void MinigameInSceneSteps::Deactivate()
{
    MinigameCommon::SetHudHintLocked(false);
    if (m_CursorHidden)
        MinigameCommon::SetCursorHidden(false);
}

void MinigameInSceneSteps::FinishSolved()
{
    MinigameCommon::PlaySound(MinigameCommon::kCompletedSound);
    MinigameCommon::StopSkipTimer(m_View);
    MinigameCommon::SetHudHintLocked(false);
    if (m_CursorHidden)
        MinigameCommon::SetCursorHidden(false);
}

void MinigameInSceneSteps::FinishSkipped()
{
    MinigameCommon::SetHudHintLocked(false);
    if (m_CursorHidden)
        MinigameCommon::SetCursorHidden(false);
}

} // namespace game
