// Every window the demo can open, opened from each of its openers on the built demo content: the
// window and the control that closes it (or leads back) lie inside the 1366 x 768 design screen,
// and that control closes it.
#include "GameDemoTestSupport.h"

#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameOptionsWindow.h"
#include "gui/BaseWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::gui::CBaseWidget;
using lv::gui::CBaseWindow;

class DemoWindows : public gamedemotest::GameDemoFixture
{
protected:
    // The widget's rectangle on the screen lies inside the design screen.
    static void ExpectOnScreen(const CBaseWidget& widget, const std::string& what)
    {
        const CVector2 at = widget.GetPosition(true);
        const CVector2 size = widget.GetSize();
        EXPECT_GT(size.X, 0.0f) << what;
        EXPECT_GT(size.Y, 0.0f) << what;
        EXPECT_GE(at.X, 0.0f) << what;
        EXPECT_GE(at.Y, 0.0f) << what;
        EXPECT_LE(at.X + size.X, 1366.0f) << what << " ends at x " << at.X + size.X;
        EXPECT_LE(at.Y + size.Y, 768.0f) << what << " ends at y " << at.Y + size.Y;
    }
    // The window and its control on the screen; pressing the control closes the window.
    static void ExpectClosableOnScreen(const CBaseWindow::Ptr& window, const char* control, const std::string& opener)
    {
        ASSERT_TRUE(window) << opener;
        ExpectOnScreen(*window, opener + ": the window");
        const CBaseWidget::Ptr button = window->FindChild(CFixedString(control), true);
        ASSERT_TRUE(button) << opener << ": " << control;
        EXPECT_EQ(button->GetFlags() & CBaseWidget::Hidden, 0u) << opener << ": " << control;
        ExpectOnScreen(*button, opener + ": " + control);
        window->OnEvent("pressed", button.get());
        EXPECT_NE(window->GetFlags() & CBaseWidget::Closed, 0u) << opener << ": " << control << " does not close it";
    }
    CBaseWindow::Ptr OpenPauseMenu()
    {
        m_Window->OnEvent("pressed", m_Window->FindChild(CFixedString("menu_button"), true).get());
        Frame(16);
        CBaseWindow::Ptr menu = m_Window->GetModalWindow();
        EXPECT_NE(dynamic_cast<game::CGameOptionsWindow*>(menu.get()), nullptr);
        return menu;
    }
    static CBaseWindow::Ptr Press(const CBaseWindow::Ptr& window, const char* name)
    {
        const CBaseWidget::Ptr button = window->FindChild(CFixedString(name), true);
        EXPECT_TRUE(button) << name;
        if (button)
            window->OnEvent("pressed", button.get());
        return window->GetModalWindow();
    }
};

TEST_F(DemoWindows, EveryWindowAndItsWayOutLieOnTheDesignScreen)
{
    // The application's first window (made by its first frame), and the main menu asked to open
    // the extras.
    m_Application->UpdateFrame();
    auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
    ASSERT_NE(menu, nullptr);
    ExpectOnScreen(*menu, "the main menu");
    for (const char* button : {"play_button", "options_button", "extras_button", "quit_button"}) {
        const CBaseWidget::Ptr widget = menu->FindChild(CFixedString(button), true);
        ASSERT_TRUE(widget) << button;
        ExpectOnScreen(*widget, std::string("the main menu: ") + button);
    }
    const game::CMainMenuWindow::Ptr withExtras(new game::CMainMenuWindow(true, false, true, false));
    ExpectClosableOnScreen(withExtras->GetModalWindow(), "back_btn", "the main menu's extras");
    // The menu's buttons, on the menu a game left for (no intro: its buttons answer at once): the
    // extras, the difficulty asked before a profile's first game, the quit question, and the
    // message of a finished story.
    struct SMenuCase
    {
        const char* Button;
        const char* Close;
        bool StoryOver;
    };
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Difficulty, 0);
    for (const SMenuCase& c :
         {SMenuCase{"extras_button", "back_btn", false}, SMenuCase{"play_button", "cancel", false},
          SMenuCase{"quit_button", "no_button", false}, SMenuCase{"play_button", "ok_button", true}}) {
        values->Standart = c.StoryOver;
        const CBaseWindow::Ptr idleMenu(new game::CMainMenuWindow(true, false, false, false));
        ExpectClosableOnScreen(Press(idleMenu, c.Button), c.Close,
                               std::string("the main menu's ") + c.Button);
    }
    values->Standart = false;

    // The game window, and every window its buttons open.
    StartHall();
    ExpectOnScreen(*m_Window, "the game window");
    ExpectOnScreen(*m_Window->FindChild(CFixedString("menu_button"), true), "the game window: menu_button");
    CBaseWindow::Ptr pause = OpenPauseMenu();
    struct SCase
    {
        const char* Button;
        const char* Close;
    };
    for (const SCase& c : {SCase{"options_btn", "ok_button"}, SCase{"extras_btn", "back_btn"}}) {
        const CBaseWindow::Ptr over = Press(pause, c.Button);
        ExpectClosableOnScreen(over, c.Close, std::string("the pause menu's ") + c.Button);
        Frame(16);
        EXPECT_EQ(pause->GetModalWindow(), nullptr) << c.Button;
    }
    // Escape leaves the extras too: sent to the game window, it reaches the top window.
    const CBaseWindow::Ptr extras = Press(pause, "extras_btn");
    ASSERT_NE(dynamic_cast<game::CExtrasWindow*>(extras.get()), nullptr);
    m_Window->OnKeyDown(lv::gui::CInputDispatcher::KeyEscape, 0, 0, 0);
    Frame(16);
    EXPECT_EQ(pause->GetModalWindow(), nullptr) << "Escape left the extras open";
    ExpectClosableOnScreen(pause, "resume_btn", "the game window's menu_button");
    Frame(16);
    ASSERT_EQ(m_Window->GetModalWindow(), nullptr);

    // The tutorial's skip question and the HUD's message.
    m_Window->OnEvent("pressed", m_Window->FindChild(CFixedString("skip_tutorial"), true).get());
    ExpectClosableOnScreen(m_Window->GetModalWindow(), "no_button", "the game window's skip_tutorial");
    Frame(16);
    ASSERT_EQ(m_Window->GetModalWindow(), nullptr);
    game::CHud::ShowOkMessage(1);
    ExpectClosableOnScreen(m_Window->GetModalWindow(), "ok_button", "the HUD's message");
}

} // namespace
