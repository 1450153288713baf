/*
 * Drives the closing screen. Load resets the hover state, and the first Update runs the closing
 * steps once. After that the button is only placed, drawn in its hover state and tested against
 * the pointer, while every press and move is consumed. RunClosingSteps goes through the game
 * window, the profile manager and the top scene's quest, and skips each one that is absent.
 */
#include "game/minigames/FinalBtn.h"

#include "anim/Clip.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/play/GameWindow.h"
#include "game/play/SceneStack.h"
#include "qe/ClipObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

namespace game {

FinalBtn::FinalBtn() = default;

void FinalBtn::Load()
{
    m_Hovered = 0;
    m_Button.SetState(0);
}

void FinalBtn::Update()
{
    if (m_FirstUpdateDone)
        return;
    // The flag is set before the steps run, so they happen once however many frames follow.
    m_FirstUpdateDone = 1;
    RunClosingSteps();
}

void FinalBtn::RunClosingSteps()
{
    CGameWindow* window = CGameWindow::GetInstance();
    if (window)
    {
        window->GetHud().PushMode(CHud::kModeHidden);
        window->SetMenuButtonsHidden(true);
        window->GetHud().SetAlpha(0);
    }
    CProfileManager* profiles = CProfileManager::Instance();
    if (SProfileValues* values = profiles ? profiles->GetCurrentValues() : nullptr)
    {
        values->Standart = true;
        values->Bonus = true;
    }
    // The quest of the scene on top writes the saved game through the window.
    qe::CSceneView* top = window ? window->GetSceneStack().GetTopView() : nullptr;
    qe::CScene* scene = top ? top->GetScene() : nullptr;
    if (qe::CQuest* quest = scene ? scene->GetQuest() : nullptr)
        quest->SaveState();
}

void FinalBtn::Draw(lv::graphics::CRenderer& renderer)
{
    // The button is placed again before each draw, as GetRect does before each test.
    m_Button.Place();
    m_Button.SetState(m_Hovered);
    m_Button.Draw(renderer);
}

bool FinalBtn::OnMouseDown(const CPoint2i& point)
{
    // Nothing behind the closing screen takes a press.
    if (GetRect().Contains(point.X, point.Y))
        if (CGameWindow* window = CGameWindow::GetInstance())
            window->ReturnToMainMenu();
    return true;
}

bool FinalBtn::OnMouseMove(const CPoint2i& point)
{
    m_Hovered = GetRect().Contains(point.X, point.Y) ? 1 : 0;
    if (m_Hovered)
        MinigameCommon::SetHandCursor();
    return true;
}

void FinalBtn::RestartBackClip()
{
    m_Hovered = 0;
    qe::CScene* scene = GetScene();
    qe::CClipObject* back = nullptr;
    // Without a scene or a "back" clip, this does nothing beyond clearing the hover.
    if (!scene || !scene->TryFindClipObject("back", back) || !back)
        return;
    CClip& clip = back->GetClip();
    // The clip is stopped, rewound to 0, played and updated once, in that order.
    clip.Stop();
    clip.SetTime(0);
    clip.Play();
    clip.Update();
}

const CIntRect& FinalBtn::GetRect()
{
    m_Button.Place();
    return m_Button.GetRect();
}

} // namespace game
