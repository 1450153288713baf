/*
 * Builds the credits window from its layout and plays the clip behind it. The window closes when
 * the back button is pressed. Pressing back releases the clip first, and from then on Update and
 * Draw leave it out.
 */
#include "game/frontend/CreditsWindow.h"

#include "anim/Clip.h"
#include "gui/GuiServices.h"

#include <cstring>

namespace game {

namespace {

const char kCreditsClip[] = "credits";
constexpr float kBackButtonInset = 144;
constexpr float kBackButtonTop = 6;

} // namespace

CCreditsWindow::CCreditsWindow()
{
    LoadWindow("credits_window");
    m_Clip = std::make_unique<CClip>();
    m_Clip->Load(kCreditsClip, true);
    m_Clip->SetTime(0);
    m_Clip->Play();
    ApplyLayout();
}

CCreditsWindow::~CCreditsWindow() = default;

void CCreditsWindow::Layout()
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    // On a 1024-wide screen the button goes to x 880, y 6. Without back_btn, only the clip is
    // moved.
    if (const lv::gui::CBaseWidget::Ptr back = FindChild(CFixedString("back_btn"), true))
        back->SetPosition(static_cast<float>(screen.X) - kBackButtonInset, kBackButtonTop);
    if (m_Clip)
        m_Clip->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
}

void CCreditsWindow::OnActivate()
{
    Layout();
}

void CCreditsWindow::Update()
{
    if (m_Clip)
        m_Clip->Update();
}

void CCreditsWindow::Draw(lv::graphics::CRenderer& renderer)
{
    if (m_Clip)
        m_Clip->Draw(renderer);
    lv::gui::CWindow::Draw(renderer);
}

void CCreditsWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (eventName && sender && std::strcmp(eventName, "pressed") == 0 &&
        sender->GetName().CompareText("back_btn") == 0) {
        // The clip is released before the window is flagged closed, so it stops at once.
        m_Clip.reset();
        AddFlags(Closed);
    }
}

} // namespace game
