/*
 * Shows the extras button's clip at the bottom of the screen, switches to the over look with the
 * hand cursor while hovered, and on a click inside opens the extras window as the game window's
 * modal and plays its sound.
 */
#include "game/hud/HudExtrasButton.h"

#include "anim/Clip.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "gui/CursorManager.h"
#include "sound/AudioManager.h"

namespace game {

CHudExtrasButton::CHudExtrasButton() : m_Clip(std::make_unique<CClip>())
{
    SetState(kStateNormal);
}

CHudExtrasButton::~CHudExtrasButton() = default;

void CHudExtrasButton::SetState(s32 state)
{
    // The clip is reloaded even when the state does not change; any state other than kStateOver
    // loads the normal look.
    m_Clip->Load(state == kStateOver ? "extras_over" : "extras_normal", true);
    m_State = state;
    CHud::PlaceClipOnBottom(*m_Clip, m_Clip->GetRectSize().X / 2);
}

void CHudExtrasButton::Update()
{
    m_Clip->Update();
}

void CHudExtrasButton::Draw(lv::graphics::CRenderer& renderer)
{
    m_Clip->Draw(renderer);
}

void CHudExtrasButton::SetAlpha(u16 alpha)
{
    CHud::SetClipAlpha(*m_Clip, alpha);
}

bool CHudExtrasButton::OnClick(const CVector2& point)
{
    if (!m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y)))
        return false;
    const s32 step = CHud::GetTutorialStep();
    // At step 12 the step moves to 15 and the window opens; at any other step from 0 up the click
    // is taken and nothing opens.
    if (step >= 0) {
        if (step != kTutorialStepAsk)
            return true;
        CHud::SetTutorialStep(kTutorialStepOpened);
    }
    CGameWindow* window = CHud::GetGameWindow();
    // Without a game window the click is still taken, and a tutorial step already moved stays
    // moved.
    if (!window)
        return true;
    window->ShowModal(lv::gui::CBaseWindow::Ptr(new CExtrasWindow(true, false)));
    CGameWindow::GetAudio().Play("gui_extras_open");
    return true;
}

bool CHudExtrasButton::OnMouseMove(const CVector2& point)
{
    if (!m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y))) {
        if (m_State == kStateOver)
            SetState(kStateNormal);
        return false;
    }
    const s32 step = CHud::GetTutorialStep();
    // At steps 0 to 11 the look and cursor stay as they are, though the move is still consumed;
    // step 12 lights the button.
    if (step < 0 || step > 11) {
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
        if (m_State == kStateNormal)
            SetState(kStateOver);
    }
    return true;
}

} // namespace game
