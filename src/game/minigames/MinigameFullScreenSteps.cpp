/*
 * Holds what full-screen minigames share: a captioned button, a hint button created on activation,
 * a say-hint id, and a static pointer to the steps active now. Activate starts a session, HoldHud
 * re-asserts its state each frame, and Deactivate or Finish ends it. Both endings clear s_Active
 * and hide the button, and ShowButton's flag keeps the button's Activate and Deactivate calls
 * paired. ApplyOptions turns the SOptions flags into inventory and cursor settings for the on and
 * off states.
 */
#include "game/minigames/MinigameFullScreenSteps.h"

#include "core/Vector2.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/play/Minigame.h"

namespace game {

// Set by Activate and cleared by Deactivate, Finish or the destructor of the steps it points to.
MinigameFullScreenSteps* MinigameFullScreenSteps::s_Active = nullptr;

MinigameFullScreenSteps::MinigameFullScreenSteps() : MinigameFullScreenSteps(SOptions{}) {}

MinigameFullScreenSteps::MinigameFullScreenSteps(const SOptions& options) : m_Options(options)
{
    const CPoint2i screen = CHud::GetScreenSize();
    // Placed from the bottom-right corner: a 1280×800 screen puts it at (1205,620).
    m_Button.Init("windows_button_minigame", "font_16", kButtonCaption, static_cast<float>(screen.X - kButtonRight),
                  static_cast<float>(screen.Y - kButtonBottom));
}

MinigameFullScreenSteps::~MinigameFullScreenSteps()
{
    if (s_Active == this)
        s_Active = nullptr;
}

bool MinigameFullScreenSteps::IsActiveHintButtonAt(const CPoint2i& point)
{
    // False when no steps are active or they have no hint button.
    return s_Active && s_Active->m_HintButton && s_Active->m_HintButton->TakesPressAt(point.X, point.Y);
}

void MinigameFullScreenSteps::Activate(qe::CSceneView* view)
{
    m_View = view;
    MinigameCommon::SetHudHintVisible(false);
    // The first activation always creates a button; later ones keep its charge unless
    // newHintButton is set.
    if (!m_HintButton || m_Options.newHintButton)
        m_HintButton = std::make_unique<CMinigameHintButton>();
    m_HintButton->Layout();
    s_Active = this;
    ShowButton(true);
    ApplyOptions(true);
}

void MinigameFullScreenSteps::Deactivate()
{
    MinigameCommon::StopSkipTimer(m_View);
    MinigameCommon::SetHudHintVisible(true);
    if (s_Active == this)
        s_Active = nullptr;
    ShowButton(false);
    ApplyOptions(false);
}

void MinigameFullScreenSteps::UpdateHintButton()
{
    if (m_HintButton)
        m_HintButton->Update();
}

void MinigameFullScreenSteps::HoldHud()
{
    MinigameCommon::SetHudHintVisible(false);
    ApplyOptions(true, true);
}

void MinigameFullScreenSteps::Draw(lv::graphics::CRenderer& renderer)
{
    m_Button.Draw(renderer);
    if (m_HintButton)
        m_HintButton->Draw(renderer);
}

bool MinigameFullScreenSteps::OnMouseDown(CMinigame& owner, const CPoint2i& point)
{
    // The full-screen button is checked first, so a press over both goes to it.
    if (m_Button.OnClick(point))
    {
        owner.ShowFeedback();
        return true;
    }
    if (m_HintButton && m_HintButton->OnClick(point.X, point.Y))
    {
        // A press on an unready hint button is still consumed but does nothing.
        if (m_HintButton->IsReady())
            owner.Skip();
        return true;
    }
    return false;
}

bool MinigameFullScreenSteps::OnMouseMove(const CPoint2i& point)
{
    // Short-circuit: while the full-screen button reports hover, the hint button does not receive
    // the move.
    if (m_Button.OnMouseMove(point))
        return true;
    return m_HintButton && m_HintButton->OnMouseMove(point.X, point.Y);
}

void MinigameFullScreenSteps::Layout()
{
    const CPoint2i screen = CHud::GetScreenSize();
    m_Button.SetPosition(CVector2(static_cast<float>(screen.X - kButtonRight),
                                  static_cast<float>(screen.Y - kButtonBottom)));
    if (m_HintButton)
        m_HintButton->Layout();
}

void MinigameFullScreenSteps::SayHint() const
{
    // The default -1, or any id not above zero, shows no bubble.
    if (m_SayHint > 0)
        MinigameCommon::ToggleSpeechBubble(m_SayHint);
}

void MinigameFullScreenSteps::Finish()
{
    MinigameCommon::SetHudHintVisible(true);
    MinigameCommon::StopSkipTimer(m_View);
    ApplyOptions(false);
    if (s_Active == this)
        s_Active = nullptr;
    ShowButton(false);
    MinigameCommon::PlaySound(MinigameCommon::kCompletedSound);
}

void MinigameFullScreenSteps::ShowButton(bool shown)
{
    // A repeat call with the same state does nothing, so Deactivate after Finish does not
    // deactivate the button twice.
    if (shown == m_ButtonShown)
        return;
    m_ButtonShown = shown;
    if (shown)
        m_Button.Activate();
    else
        m_Button.Deactivate();
}

void MinigameFullScreenSteps::ApplyOptions(bool active, bool held)
{
    // Inverted: active makes the inventory unavailable.
    if (m_Options.inventoryOff)
        MinigameCommon::SetInventoryAvailable(!active);
    if (m_Options.cursorHidden)
        MinigameCommon::SetCursorHidden(active);
    // Skipped on held frames; when both cursor flags are set, this runs last and shows the cursor
    // at activation.
    if (m_Options.cursorShown && !held)
        MinigameCommon::SetCursorHidden(false);
}

} // namespace game
