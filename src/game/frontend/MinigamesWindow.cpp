/*
 * Shows a quest scene behind the window's own widgets. The constructor loads the template and
 * places it; LoadQuest must be called afterwards for the scene view to show anything. From then
 * on, Update and Draw advance and paint the view before the widgets. The only way out is releasing
 * the back button, which replaces this window as the application's root with a fresh main menu.
 */
#include "game/frontend/MinigamesWindow.h"

#include "app/Application.h"
#include "game/frontend/MainMenuWindow.h"
#include "gui/GuiServices.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"

#include <cstring>

namespace game {

namespace {

const char kMinigamesQuest[] = "minigames";
const char kLaunchScene[] = "main_scene_launch";
const char kMinigamesBackButton[] = "back_button";

} // namespace

MinigamesWindow::MinigamesWindow() : lv::gui::CBaseWindow(CFixedString())
{
    LoadWindow("minigame_window");
    Layout();
}

MinigamesWindow::~MinigamesWindow() = default;

void MinigamesWindow::Layout()
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    m_View.SetViewSize(screen.X, screen.Y);
    // Example: a 1024-wide design size and a 100-wide button give x = 934, so the button's right
    // edge lies 10 past the screen's.
    if (const lv::gui::CBaseWidget::Ptr back = FindChild(CFixedString(kMinigamesBackButton), false))
        back->SetPosition(static_cast<float>(screen.X) - back->GetSize().X + 10, 6);
}

void MinigamesWindow::LoadQuest()
{
    // The unique pointer owns the created quest; if creation fails there is no quest, so presses
    // skip it and no scene is set.
    m_Quest.reset(qe::CQuestData::Instance().CreateQuest(kMinigamesQuest, this, nullptr));
    if (!m_Quest)
        return;
    if (qe::CScene* scene = m_Quest->FindScene(kLaunchScene))
        m_View.SetScene(scene);
}

void MinigamesWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName || !sender || std::strcmp(eventName, "pressed") != 0 ||
        sender->GetName().CompareText(kMinigamesBackButton) != 0)
        return;
    // Profiles existed, no intro, and the extras open with their argument true; without an
    // application the new menu is released with its pointer.
    const lv::gui::CBaseWindow::Ptr menu(new CMainMenuWindow(true, false, true, true));
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->SetRootWidget(menu);
}

bool MinigamesWindow::OnMouseMove(const CPoint2i&, s32, u8)
{
    return false;
}

bool MinigamesWindow::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (m_Quest)
        m_Quest->IsScriptPaused();
    // The window's own buttons still take the press (a back button that never arms could not
    // be released on), but the press stays unhandled and never reaches the scene.
    lv::gui::CBaseWindow::OnMouseDown(point, button, keyFlags, pass);
    return false;
}

bool MinigamesWindow::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    return lv::gui::CBaseWindow::OnMouseUp(point, button, keyFlags, pass);
}

void MinigamesWindow::Draw(lv::graphics::CRenderer& renderer)
{
    m_View.Render(renderer);
    lv::gui::CBaseWindow::Draw(renderer);
}

void MinigamesWindow::Update()
{
    m_View.Update();
    lv::gui::CBaseWindow::Update();
}

void MinigamesWindow::OnActivate()
{
    Layout();
}

} // namespace game
