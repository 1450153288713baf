#include "game/frontend/ExtrasWindow.h"

#include "gui/GuiServices.h"
#include "gui/InputDispatcher.h"

#include <cstring>

namespace game {

CExtrasWindow::CExtrasWindow(bool openedFromGame, bool skipUpdate)
    : m_OpenedFromGame(openedFromGame), m_SkipUpdate(skipUpdate)
{
    LoadWindow("extras_window");
}

CExtrasWindow::~CExtrasWindow() = default;

void CExtrasWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (eventName && sender && std::strcmp(eventName, "pressed") == 0 &&
        sender->GetName().CompareText("back_btn") == 0)
        AddFlags(Closed);
}

bool CExtrasWindow::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    // Escape leaves as the back button does: a full-screen window must never trap the player.
    if (key == lv::gui::CInputDispatcher::KeyEscape) {
        AddFlags(Closed);
        return true;
    }
    return CWindow::OnKeyDown(key, keyFlags, keyData, pass);
}

void CExtrasWindow::OnActivate()
{
    LayoutToScreen();
}

void CExtrasWindow::LayoutToScreen()
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    CVector2 parent;
    if (lv::gui::CBaseWidget* listener = GetListener())
        parent = listener->GetPosition(true);
    SetPosition(-parent.X, -parent.Y);
    if (const lv::gui::CBaseWidget::Ptr back = FindChild(CFixedString("back_btn"), true))
        back->SetPosition(static_cast<float>(screen.X - 144), 6.0f);
}

} // namespace game
