// Every window the demo can open, opened from each of its openers on the built demo content: the
// window and the control that closes it (or leads back) lie inside the 1366 x 768 design screen,
// and that control closes it.
#include "GameDemoTestSupport.h"

#include "anim/Clip.h"
#include "anim/TextObject.h"
#include "core/ByteOrder.h"
#include "core/Checksum.h"
#include "core/PathUtils.h"
#include "core/StringTable.h"

#include "game/frontend/CreditsWindow.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/MinigamesWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/MoreGamesDialog.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/ProfilesWindow.h"
#include "game/frontend/ShopWindow.h"
#include "game/play/CursorChoice.h"
#include "game/play/GameOptionsWindow.h"
#include "game/play/SceneStack.h"
#include "gui/BaseWindow.h"
#include "gui/GuiServices.h"
#include "gui/Window.h"
#include "gui/ListWidget.h"
#include "gui/ButtonWidget.h"
#include "gui/CursorManager.h"
#include "gui/CheckboxWidget.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "graphics/LogCapture.h"
#include "graphics/TextureManager.h"
#include "qe/ClipObject.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "platform/Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using lv::gui::CBaseWidget;
using lv::gui::CBaseWindow;

class DemoWindows : public gamedemotest::GameDemoFixture
{
protected:
    // A game in the hall, and the map opened by a click on the compass.
    void OpenTheMapFromTheCompass()
    {
        StartHall();
        const CIntRect compass = m_Window->GetHud().GetCompass().GetRect();
        DispatchClick(CPoint2i(compass.X + compass.Width / 2, compass.Y + compass.Height / 2));
        ASSERT_TRUE(m_Window->GetHud().GetMap().IsOpen());
    }
    // Frames as the application runs them: the dispatcher updates the game window.
    void DispatcherFrames(s32 count)
    {
        for (s32 i = 0; i < count; ++i) {
            gamedemotest::g_Now += 16;
            m_Clock.Tick();
            m_Application->GetInputDispatcher().Update();
        }
    }
    // A click at the middle of the widget.
    void ClickOn(const CBaseWidget::Ptr& widget)
    {
        ASSERT_TRUE(widget);
        const CVector2 at = widget->GetPosition(true) + widget->GetSize() * 0.5f;
        Click(static_cast<s32>(at.X), static_cast<s32>(at.Y));
    }
    // From a new main menu, as the player plays with no difficulty chosen yet: the play button,
    // "hard" and "ok" in the difficulty window; the game window is then the root.
    void PlayChoosingHard()
    {
        game::CProfileManager* store = game::CProfileManager::Instance();
        {
            const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
            m_Application->SetRootWidget(menu);
            m_Application->GetInputDispatcher().Update();
            ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindChild(CFixedString("play_button"), true)));
            const CBaseWindow::Ptr window = menu->GetModalWindow();
            ASSERT_TRUE(window);
            ASSERT_NO_FATAL_FAILURE(ClickOn(window->FindChild(CFixedString("hard"), true)));
            ASSERT_EQ(store->GetCurrentValues()->Difficulty, 2);
            ASSERT_NO_FATAL_FAILURE(ClickOn(window->FindChild(CFixedString("ok"), true)));
        }
        m_Application->GetInputDispatcher().Update();
        ASSERT_NE(dynamic_cast<game::CGameWindow*>(m_Application->GetRootWidget().get()), nullptr)
            << "the game started";
    }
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
    struct SPlaced
    {
        const CBaseWidget* Widget;
        CVector2 At, Size;
    };
    // The visible, enabled buttons and the visible labels with text under the widget; a button's own
    // caption is part of the button.
    static void CollectControls(const CBaseWidget& widget, std::vector<SPlaced>& buttons, std::vector<SPlaced>& labels)
    {
        for (const CBaseWidget::Ptr& child : widget.GetChildren()) {
            if (!child || (child->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Closed)) != 0)
                continue;
            const SPlaced placed{child.get(), child->GetPosition(true), child->GetSize()};
            if (dynamic_cast<const lv::gui::CButtonWidget*>(child.get())) {
                if ((child->GetFlags() & CBaseWidget::Disabled) == 0)
                    buttons.push_back(placed);
                continue;
            }
            if (const auto* label = dynamic_cast<const lv::gui::CLabelWidget*>(child.get()); label && !label->GetText().empty())
                labels.push_back(placed);
            CollectControls(*child, buttons, labels);
        }
    }
    static bool Overlap(const SPlaced& a, const SPlaced& b)
    {
        return a.At.X < b.At.X + b.Size.X && b.At.X < a.At.X + a.Size.X && a.At.Y < b.At.Y + b.Size.Y &&
               b.At.Y < a.At.Y + a.Size.Y;
    }
    static std::string Describe(const SPlaced& placed)
    {
        return std::string(placed.Widget->GetName().GetText()) + " (" + std::to_string(placed.At.X) + ", " +
               std::to_string(placed.At.Y) + ", " + std::to_string(placed.Size.X) + " x " + std::to_string(placed.Size.Y) + ")";
    }
    // No two buttons the player can press overlap, and no button hides a label.
    static void ExpectNothingOverlaps(const CBaseWidget& window, const std::string& what)
    {
        std::vector<SPlaced> buttons, labels;
        CollectControls(window, buttons, labels);
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i], buttons[j]))
                    << what << ": " << Describe(buttons[i]) << " overlaps " << Describe(buttons[j]);
            for (const SPlaced& label : labels)
                EXPECT_FALSE(Overlap(buttons[i], label)) << what << ": " << Describe(buttons[i]) << " covers " << Describe(label);
        }
    }
    // The window and its control on the screen, nothing in it overlapping; pressing the control
    // closes the window.
    static void ExpectClosableOnScreen(const CBaseWindow::Ptr& window, const char* control, const std::string& opener)
    {
        ASSERT_TRUE(window) << opener;
        ExpectOnScreen(*window, opener + ": the window");
        ExpectNothingOverlaps(*window, opener);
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
    // A press and release at the point through the input dispatcher, after a move there.
    void Click(s32 x, s32 y)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(CPoint2i(x, y), 0, 0);
        dispatcher.DispatchMouseDown(CPoint2i(x, y), 0, 0, 0);
        dispatcher.DispatchMouseUp(CPoint2i(x, y), 0, 0, 0);
        dispatcher.Update();
    }
    // A first main menu made the root and its extras button clicked: the extras window it opens.
    game::CExtrasWindow* OpenExtrasFromTheMenu(game::CMainMenuWindow::Ptr& menu)
    {
        menu = game::CMainMenuWindow::Ptr(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        m_Application->GetInputDispatcher().Update();
        const CBaseWidget::Ptr extrasButton = menu->FindChild(CFixedString("extras_button"), true);
        EXPECT_TRUE(extrasButton);
        if (!extrasButton)
            return nullptr;
        const CVector2 at = extrasButton->GetPosition(true) + extrasButton->GetSize() * 0.5f;
        Click(static_cast<s32>(at.X), static_cast<s32>(at.Y));
        return dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get());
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
    for (const char* button : {"play_button", "options_button", "credits_btn", "extras_button", "quit_button"}) {
        const CBaseWidget::Ptr widget = menu->FindChild(CFixedString(button), true);
        ASSERT_TRUE(widget) << button;
        ExpectOnScreen(*widget, std::string("the main menu: ") + button);
    }
    // The demo's more-games offer: the menu lays out with it, and its dialog closes by its button.
    {
        const game::CMainMenuWindow::Ptr promoted(new game::CMainMenuWindow(true, false, false, false));
        ASSERT_TRUE(promoted->IsCrossPromotionAvailable());
        ASSERT_NE(promoted->GetButtonsClip(), nullptr);
        EXPECT_EQ(promoted->GetButtonsClip()->GetName().CompareText("main_menu_buttons_ovk"), 0);
        const CBaseWidget::Ptr more = promoted->FindChild(CFixedString("more_games_button"), false);
        ASSERT_TRUE(more);
        EXPECT_EQ(more->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Disabled), 0u);
        ExpectOnScreen(*more, "the main menu: more_games_button");
        promoted->OnEvent("pressed", more.get());
        const CBaseWindow::Ptr dialog = promoted->GetModalWindow();
        ASSERT_NE(dynamic_cast<game::CMoreGamesDialog*>(dialog.get()), nullptr);
        ExpectOnScreen(*dialog, "the main menu's more-games dialog");
        const CBaseWidget::Ptr close = dialog->FindChild(CFixedString("button_close"), false);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->GetFlags() & CBaseWidget::Hidden, 0u);
        ExpectOnScreen(*close, "the main menu's more-games dialog: button_close");
        dialog->OnEvent("pressed", close.get());
        EXPECT_EQ(promoted->GetModalWindow(), nullptr) << "button_close does not close it";
    }
    const game::CMainMenuWindow::Ptr withExtras(new game::CMainMenuWindow(true, false, true, false));
    ExpectClosableOnScreen(withExtras->GetModalWindow(), "back_btn", "the main menu's extras");
    // The options (closed by OK or Cancel) and the credits the menu's buttons open.
    // The menu as the player sees it: activated, as the dispatcher does for a new root.
    const CBaseWindow::Ptr idle(new game::CMainMenuWindow(true, false, false, false));
    idle->OnActivate();
    ExpectNothingOverlaps(*idle, "the main menu");
    // Play stands centred under the backdrop's panel, which is centred on the design screen.
    const CBaseWidget::Ptr play = idle->FindChild(CFixedString("play_button"), true);
    ASSERT_TRUE(play);
    EXPECT_NEAR(play->GetPosition(true).X + play->GetSize().X / 2, 683.0f, 1.0f);
    for (const auto& [button, close] : {std::pair{"options_button", "ok_button"}, std::pair{"options_button", "cancel_button"},
                                        std::pair{"credits_btn", "back_btn"}}) {
        ExpectClosableOnScreen(Press(idle, button), close, std::string("the main menu's ") + button);
        idle->Update();
        EXPECT_EQ(idle->GetModalWindow(), nullptr) << button << " " << close;
    }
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

    // The players' window from the change-player button, the name's window over it from "new".
    const game::CMainMenuWindow::Ptr players(new game::CMainMenuWindow(true, false, false, false));
    const CBaseWindow::Ptr profiles = Press(players, "change_player_button");
    ASSERT_NE(dynamic_cast<game::CProfilesWindow*>(profiles.get()), nullptr);
    for (const char* button : {"profiles_list", "new", "rename", "delete"})
        ExpectOnScreen(*profiles->FindChild(CFixedString(button), false), std::string("the players' window: ") + button);
    ExpectClosableOnScreen(Press(profiles, "new"), "cancel", "the players' window's new");
    ExpectClosableOnScreen(profiles, "ok", "the main menu's change_player_button");

    // The game window, and every window its buttons open.
    StartHall();
    ExpectOnScreen(*m_Window, "the game window");
    ExpectOnScreen(*m_Window->FindChild(CFixedString("menu_button"), true), "the game window: menu_button");
    ExpectNothingOverlaps(*m_Window, "the game window");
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

// Every check box the main menu's windows show has its box and its mark: the difficulty's two and
// the options' three.
TEST_F(DemoWindows, EveryCheckBoxShowsItsBoxAndItsMark)
{
    const std::function<void(const CBaseWidget&, std::vector<const lv::gui::CCheckboxWidget*>&)> collect =
        [&collect](const CBaseWidget& widget, std::vector<const lv::gui::CCheckboxWidget*>& found) {
            for (const CBaseWidget::Ptr& child : widget.GetChildren()) {
                if (const auto* box = dynamic_cast<const lv::gui::CCheckboxWidget*>(child.get()))
                    found.push_back(box);
                else if (child)
                    collect(*child, found);
            }
        };
    for (const auto& [button, count] : {std::pair{"play_button", 2u}, std::pair{"options_button", 3u}}) {
        const CBaseWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        const CBaseWindow::Ptr window = Press(menu, button);
        ASSERT_TRUE(window) << button;
        std::vector<const lv::gui::CCheckboxWidget*> boxes;
        collect(*window, boxes);
        ASSERT_EQ(boxes.size(), count) << button;
        for (const lv::gui::CCheckboxWidget* box : boxes) {
            const std::string what = std::string(button) + ": " + box->GetName().GetText();
            for (lv::gui::CImageWidget* part : {box->GetBox(), box->GetCheck()}) {
                ASSERT_NE(part, nullptr) << what;
                EXPECT_TRUE(part->GetImage().GetImage()) << what << " has no picture";
                EXPECT_GT(part->GetSize().X, 8.0f) << what;
                EXPECT_GT(part->GetSize().Y, 8.0f) << what;
            }
            // The box a click reaches is the box the player sees.
            EXPECT_GE(box->GetSize().X, box->GetBox()->GetSize().X) << what;
            EXPECT_GE(box->GetSize().Y, box->GetBox()->GetSize().Y) << what;
        }
    }
}

// The credits' lines rise inside the menu's panel only: at every moment of the clip the screen
// around the panel is the bare backdrop, as the main menu shows it.
TEST_F(DemoWindows, TheCreditsStayInsideTheirPanel)
{
    lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
    u32 width = 0, height = 0;
    const auto draw = [&](const std::function<void()>& paint) {
        std::vector<u32> pixels;
        EXPECT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(0xFF000000u));
        paint();
        renderer.Flush();
        u32* read = nullptr;
        EXPECT_TRUE(renderer.ReadPixels(read, width, height, CIntRect()));
        if (read)
            pixels.assign(read, read + width * height);
        std::free(read);
        renderer.EndFrame();
        return pixels;
    };
    CClip backdrop;
    ASSERT_TRUE(backdrop.Load("main_menu", true));
    backdrop.SetPosition(CVector2(683, 384));
    const std::vector<u32> bare = draw([&] { backdrop.Draw(renderer); });
    ASSERT_FALSE(bare.empty());
    const game::CCreditsWindow::Ptr credits(new game::CCreditsWindow());
    credits->OnActivate();
    ASSERT_NE(credits->GetClip(), nullptr);
    // The picture shows the design screen scaled; the panel behind the menu (and the lines) spans
    // x 433 to 933, y 150 to 670 of it: its edges with a margin for the scaling's blur, and the
    // back button in the corner, are left out.
    const float scale = std::min(width / 1366.0f, height / 768.0f);
    const auto outside = [&](u32 x, u32 y) {
        const float dx = (x - (width - 1366 * scale) / 2) / scale, dy = (y - (height - 768 * scale) / 2) / scale;
        return (dy < 146 || dy > 674 || dx < 429 || dx > 937) && dx < 1200;
    };
    for (s32 ms = 0; ms <= 30000; ms += 1000) {
        credits->GetClip()->SetTime(ms);
        const std::vector<u32> shown = draw([&] { credits->Draw(renderer); });
        ASSERT_EQ(shown.size(), bare.size());
        s32 differing = 0;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
                if (outside(x, y) && shown[y * width + x] != bare[y * width + x])
                    ++differing;
        EXPECT_EQ(differing, 0) << "pixels outside the panel at " << ms << " ms";
    }
}

// Every page of the extras, reached from the main menu through the input dispatcher: nothing of the
// menu beneath shows through (the page drawn over black and over white is the same picture), each
// page matches its golden frame, and the back button leads to the main page and then out.
TEST_F(DemoWindows, EveryExtrasPageCoversTheMenuBeneathIt)
{
    game::CMainMenuWindow::Ptr menu;
    game::CExtrasWindow* extras = OpenExtrasFromTheMenu(menu);
    ASSERT_NE(extras, nullptr);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
    const auto draw = [&](u32 clear) {
        std::vector<u32> pixels;
        EXPECT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(clear));
        extras->Draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        u32 width = 0, height = 0;
        EXPECT_TRUE(renderer.ReadPixels(read, width, height, CIntRect()));
        if (read)
            pixels.assign(read, read + width * height);
        std::free(read);
        renderer.EndFrame();
        return pixels;
    };
    // The areas' centres (the main page's hot rectangles); area 0 starts the extras game.
    struct SPage
    {
        s32 Page, X, Y;
        const char* Golden;
    };
    for (const SPage& page : {SPage{game::CExtrasWindow::kMainPage, 0, 0, "extras_main_page"},
                              SPage{1, 735, 210, "extras_achievements_page"}, SPage{2, 557, 412, "extras_wallpapers_page"},
                              SPage{3, 797, 362, "extras_music_page"}, SPage{4, 622, 565, "extras_shop_page"},
                              SPage{5, 865, 525, "extras_gallery_page"}}) {
        SCOPED_TRACE(page.Golden);
        if (page.Page != game::CExtrasWindow::kMainPage) {
            Click(page.X, page.Y);
            ASSERT_EQ(extras->GetPage(), page.Page);
        }
        dispatcher.DispatchMouseMove(CPoint2i(20, 740), 0, 0);
        dispatcher.Update();
        const std::vector<u32> overBlack = draw(0xFF000000u);
        const std::vector<u32> overWhite = draw(0xFFFFFFFFu);
        ASSERT_EQ(overBlack.size(), overWhite.size());
        size_t through = 0;
        for (size_t i = 0; i < overBlack.size(); ++i)
            through += overBlack[i] != overWhite[i];
        EXPECT_EQ(through, 0u) << "pixels of what lies beneath show through";
        Compare(page.Golden, false, menu.get());
        if (page.Page != game::CExtrasWindow::kMainPage) {
            Click(1282, 26);
            EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);
        }
    }
    Click(1282, 26);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
}

// The extras' main page as one designed screen: its six plaques share one size, each centred on
// its clickable area with its label's box centred on it, and no two overlap; the pointer moved
// through the dispatcher to each corner of an area is taken by the window, and the area's glow
// covers the corner.
TEST_F(DemoWindows, TheExtrasPlaquesShareOneSizeAndEachGlowCoversItsArea)
{
    game::CMainMenuWindow::Ptr menu;
    game::CExtrasWindow* extras = OpenExtrasFromTheMenu(menu);
    ASSERT_NE(extras, nullptr);
    const CClip* clip = extras->GetMainClip();
    ASSERT_NE(clip, nullptr);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    // The window's fixed clickable areas (x, y, width, height).
    const CIntRect areas[game::CExtrasWindow::kAreaCount] = {
        {380, 210, 235, 100}, {620, 160, 230, 100}, {445, 365, 225, 95},
        {685, 325, 225, 75},  {500, 510, 245, 110}, {740, 480, 250, 90},
    };
    // An object's extent on the screen: left, top, right, bottom.
    struct SExtent
    {
        float Left, Top, Right, Bottom;
    };
    const auto extent = [clip](const std::string& name) {
        const lv::misc::anim::CClipObject* object = clip->FindObject(name.c_str());
        EXPECT_NE(object, nullptr) << name;
        SExtent e{1e9f, 1e9f, -1e9f, -1e9f};
        if (!object)
            return e;
        const CVector2 at = clip->GetPosition() + object->GetPosition();
        for (const CVector2& corner : object->GetCorners().Corners) {
            e.Left = std::min(e.Left, at.X + corner.X);
            e.Top = std::min(e.Top, at.Y + corner.Y);
            e.Right = std::max(e.Right, at.X + corner.X);
            e.Bottom = std::max(e.Bottom, at.Y + corner.Y);
        }
        return e;
    };
    const SExtent first = extent("plaque_0");
    std::vector<SExtent> plaques;
    for (s32 i = 0; i < game::CExtrasWindow::kAreaCount; ++i) {
        SCOPED_TRACE("area " + std::to_string(i));
        const CIntRect& area = areas[i];
        const float centreX = static_cast<float>(area.X) + static_cast<float>(area.Width) / 2;
        const float centreY = static_cast<float>(area.Y) + static_cast<float>(area.Height) / 2;
        const SExtent plaque = extent("plaque_" + std::to_string(i));
        EXPECT_FLOAT_EQ(plaque.Right - plaque.Left, first.Right - first.Left);
        EXPECT_FLOAT_EQ(plaque.Bottom - plaque.Top, first.Bottom - first.Top);
        EXPECT_FLOAT_EQ((plaque.Left + plaque.Right) / 2, centreX);
        EXPECT_FLOAT_EQ((plaque.Top + plaque.Bottom) / 2, centreY);
        const SExtent label = extent("label_" + std::to_string(i));
        EXPECT_FLOAT_EQ((label.Left + label.Right) / 2, centreX);
        EXPECT_FLOAT_EQ((label.Top + label.Bottom) / 2, centreY);
        for (const SExtent& other : plaques)
            EXPECT_TRUE(plaque.Right <= other.Left || other.Right <= plaque.Left || plaque.Bottom <= other.Top ||
                        other.Bottom <= plaque.Top)
                << "the plaque overlaps another";
        plaques.push_back(plaque);
        const SExtent glow = extent("glow_" + std::to_string(i));
        for (const CPoint2i corner : {CPoint2i(area.X, area.Y), CPoint2i(area.X + area.Width - 1, area.Y),
                                      CPoint2i(area.X, area.Y + area.Height - 1),
                                      CPoint2i(area.X + area.Width - 1, area.Y + area.Height - 1)}) {
            dispatcher.DispatchMouseMove(corner, 0, 0);
            dispatcher.Update();
            // Where two areas overlap the later one takes the pointer.
            s32 hovered = -1;
            for (s32 j = 0; j < game::CExtrasWindow::kAreaCount; ++j)
                if (areas[j].Contains(corner.X, corner.Y))
                    hovered = j;
            EXPECT_EQ(extras->GetHoveredArea(), hovered) << corner.X << "," << corner.Y;
            const float x = static_cast<float>(corner.X), y = static_cast<float>(corner.Y);
            EXPECT_TRUE(x >= glow.Left && x + 1 <= glow.Right && y >= glow.Top && y + 1 <= glow.Bottom)
                << "the glow leaves out " << corner.X << "," << corner.Y;
        }
    }
}

// Every notebook and panel look the candy shop sells has its pictures: the HUD's notebook in each
// of its states and the open notepad's book for the white, pearl grey and silver notepads; the
// corner's trim, the notepad's cover edges, the inventory's panels in each of its modes and the
// search's panel for the walnut, copper and rose panels (a bought look without them left its part
// of the HUD blank).
TEST_F(DemoWindows, EveryNotebookAndPanelLookOfTheShopHasItsPictures)
{
    struct SPicture
    {
        const char* Clip;
        const char* Object;
    };
    const SPicture pictures[] = {
        {"notebook_normal_", "book"},  {"notebook_cursor_", "book"}, {"notebook_news_", "book"},
        {"notebook_news_cursor_", "book"}, {"notebook_new_message_", "book"}, {"book_main_", "book"},
        {"hud_left_front_", "trim"},   {"book_front_", "edges"},     {"game_inventory_", "panel"},
        {"game_inventory_action_hog_", "panel"}, {"game_inventory_text_hog_", "panel"},
    };
    for (s32 look = 1; look <= game::CExtrasWindow::kShopSize; ++look)
        for (const SPicture& picture : pictures) {
            const std::string name = picture.Clip + std::to_string(look);
            CClip clip;
            EXPECT_TRUE(clip.Load(name.c_str(), true)) << name;
            EXPECT_NE(clip.FindObject(picture.Object), nullptr) << name;
        }
    // The search's panel is a picture of its own, taken by its name.
    for (s32 look = 1; look <= game::CExtrasWindow::kShopSize; ++look) {
        const std::string name = "gui_park_inventory_hog_inv_" + std::to_string(look);
        EXPECT_NE(lv::graphics::CTextureManager::Instance().GetImage(name.c_str()), nullptr) << name;
    }
}

// The candy shop as a player meets it, through the input dispatcher: every one of the nine
// looks has its name in its cell, and the pointer over a look not chosen lights that cell alone
// and shows under the grid the one line saying what the look changes.
TEST_F(DemoWindows, EveryShopLookHasANameAndTheHoveredOneItsGlowAndLine)
{
    game::CMainMenuWindow::Ptr menu;
    game::CExtrasWindow* extras = OpenExtrasFromTheMenu(menu);
    ASSERT_NE(extras, nullptr);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    Click(622, 565);
    ASSERT_EQ(extras->GetPage(), 4);
    const CClip* items = extras->GetShopItemsClip();
    ASSERT_NE(items, nullptr);
    const auto object = [&](const std::string& name) { return items->FindObject(name.c_str()); };
    // The cell's name text, and whether its glow and its line are shown.
    const auto cell = [](s32 k, s32 r) { return std::to_string(k + 1) + "_" + std::to_string(r + 1); };
    std::vector<std::string> names;
    for (s32 k = 0; k < 3; ++k)
        for (s32 r = 0; r < 3; ++r) {
            SCOPED_TRACE(cell(k, r));
            const auto* name = dynamic_cast<const lv::misc::anim::CTextObject*>(object("name_" + cell(k, r)));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->IsVisible());
            EXPECT_FALSE(name->GetText().empty());
            names.push_back(WideToUtf8(name->GetText()));
            ASSERT_NE(object("over_" + cell(k, r)), nullptr);
            ASSERT_NE(object("over_" + cell(k, r) + "_tip"), nullptr);
        }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "two looks share a name";
    for (s32 k = 0; k < 3; ++k)
        for (s32 r = 0; r < 3; ++r) {
            SCOPED_TRACE(cell(k, r));
            // The cell's centre on the design screen: the grid starts at (240, 135), cells of
            // 275 x 155 with gaps of 30.
            dispatcher.DispatchMouseMove(CPoint2i(240 + 305 * k + 137, 135 + 185 * r + 77), 0, 0);
            extras->Update();
            // Row 0 is the chosen look of every column in a new profile: no glow over it.
            const bool lit = r != 0;
            for (s32 k2 = 0; k2 < 3; ++k2)
                for (s32 r2 = 0; r2 < 3; ++r2) {
                    const bool here = lit && k2 == k && r2 == r;
                    EXPECT_EQ(object("over_" + cell(k2, r2))->IsVisible(), here) << cell(k2, r2);
                    EXPECT_EQ(object("over_" + cell(k2, r2) + "_tip")->IsVisible(), here) << cell(k2, r2);
                }
        }
    // The pointer on the rose panels: the golden frame of the hovered shop.
    dispatcher.DispatchMouseMove(CPoint2i(622, 565), 0, 0);
    extras->Update();
    Compare("extras_shop_hovered", false, menu.get());
}

// A page of the extras turned under a still pointer: what now lies under it answers at once, as
// after a move. The shop opened by a click on its plaque lights the look under the pointer and
// shows the hand, and a second click there without a move asks for that look.
TEST_F(DemoWindows, AnExtrasPageTurnedUnderAStillPointerAnswersForWhatLiesUnderIt)
{
    const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    m_Application->SetRootWidget(menu);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    dispatcher.Update();
    const auto press = [&](s32 x, s32 y) {
        dispatcher.DispatchMouseDown(CPoint2i(x, y), 0, 0, 0);
        dispatcher.DispatchMouseUp(CPoint2i(x, y), 0, 0, 0);
        dispatcher.Update();
        dispatcher.Update();
    };
    const CBaseWidget::Ptr extrasButton = menu->FindChild(CFixedString("extras_button"), true);
    ASSERT_TRUE(extrasButton);
    const CVector2 at = extrasButton->GetPosition(true) + extrasButton->GetSize() * 0.5f;
    dispatcher.DispatchMouseMove(CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y)), 0, 0);
    press(static_cast<s32>(at.X), static_cast<s32>(at.Y));
    auto* extras = dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(extras, nullptr);
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    // The shop's plaque; under it, on the shop's page, the rose panels (column 2, row 3).
    dispatcher.DispatchMouseMove(CPoint2i(622, 565), 0, 0);
    dispatcher.Update();
    press(622, 565);
    ASSERT_EQ(extras->GetPage(), 4);
    const CClip* items = extras->GetShopItemsClip();
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->FindObject("over_2_3")->IsVisible());
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    press(622, 565);
    auto* question = dynamic_cast<game::CGenericDialog*>(extras->GetModalWindow().get());
    EXPECT_NE(question, nullptr) << "a second click without a move asks for the look";
    if (question) {
        const CBaseWidget::Ptr ok = question->FindChild(CFixedString("ok_button"), true);
        ASSERT_TRUE(ok);
        const CVector2 okAt = ok->GetPosition(true) + ok->GetSize() * 0.5f;
        dispatcher.DispatchMouseMove(CPoint2i(static_cast<s32>(okAt.X), static_cast<s32>(okAt.Y)), 0, 0);
        press(static_cast<s32>(okAt.X), static_cast<s32>(okAt.Y));
        EXPECT_EQ(extras->GetModalWindow(), nullptr);
    }
}

// Every game the game window starts (the story, its closing screen, the bonus part and the extras)
// finds its level in the music, ambient sound and popup lists: no error box greets the player.
TEST_F(DemoWindows, EveryGameTheDemoStartsFindsItsLevelInTheLevelLists)
{
    StartHall();
    const s32 count = qe::CQuestData::Instance().GetQuestCount();
    ASSERT_GE(count, 4);
    for (s32 index = 0; index < count; ++index) {
        CScratchLogCapture log;
        ASSERT_TRUE(m_Window->StartQuestByIndex(index)) << index;
        const std::string name = m_Window->GetQuest()->GetName().GetText();
        // The minigames window shows its quest's scene itself, without the level's media.
        if (name == "minigames")
            continue;
        EXPECT_FALSE(log.Contains("Can't find level")) << name << ":\n" << log.Text();
    }
}

TEST_F(DemoWindows, PlayersWindowsGoldenFrames)
{
    // Over the main menu: the players' window with two players, the second selected, then the
    // name's window over it with a typed name.
    game::CProfileManager* store = game::CProfileManager::Instance();
    ASSERT_NE(store, nullptr);
    store->AddProfile(u"Ann");
    const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    m_Application->SetRootWidget(menu);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    dispatcher.Update();
    // Both only centre themselves when shown: no open sound, though their template has one.
    std::vector<std::string> sounds;
    lv::gui::CGuiServices& services = lv::gui::CGuiServices::Instance();
    struct SRestore
    {
        lv::gui::CGuiServices& Services;
        std::function<void(const char*)> PlaySound;
        ~SRestore() { Services.PlaySound = PlaySound; }
    } restore{services, services.PlaySound};
    services.PlaySound = [&sounds](const char* name) {
        if (name && *name)
            sounds.push_back(name);
    };
    const CBaseWindow::Ptr profiles = Press(menu, "change_player_button");
    auto* window = dynamic_cast<game::CProfilesWindow*>(profiles.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetList()->GetLineCount(), 2u);
    window->GetList()->SetSelectedIndex(1, true);
    Compare("profiles_window", false, menu.get());
    const CBaseWindow::Ptr edit = Press(profiles, "new");
    ASSERT_NE(edit, nullptr);
    for (const char16_t c : std::u16string(u"Ben Ray"))
        dispatcher.DispatchChar(c, 0, 0);
    Compare("edit_profile_window", false, menu.get());
    EXPECT_TRUE(sounds.empty()) << sounds.front();
    // Replaced, the name's window closes with the template's close sound; the same template shown
    // as a plain window opens with its open sound (the same sound in the demo).
    const lv::gui::CWindow::Ptr plain(new lv::gui::CWindow());
    const bool loaded = plain->LoadWindow("edit_profile");
    profiles->ShowModal(plain);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(sounds, (std::vector<std::string>{"gui_window_open_close", "gui_window_open_close"}));
}

// The demo's hint lamps, the HUD's in each look and the full-screen puzzles' own: from the first
// frame of its recharge a lamp does not look like the lamp that is ready; the recharge then fills
// it.
TEST_F(DemoWindows, ARechargingHintLampNeverLooksReady)
{
    StartHall();
    lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
    const auto drawn = [&renderer](const char* name, s32 time) {
        CClip clip;
        EXPECT_TRUE(clip.Load(name, true)) << name;
        clip.SetSize(clip.GetRectSize());
        clip.SetPosition(CVector2(683, 384));
        clip.Stop();
        clip.SetTime(time);
        std::vector<u32> pixels;
        if (!renderer.BeginFrame())
            return pixels;
        renderer.Clear(CColor(0xFF000000u));
        clip.Draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        u32 width = 0, height = 0;
        if (renderer.ReadPixels(read, width, height, CIntRect()))
            pixels.assign(read, read + width * height);
        std::free(read);
        renderer.EndFrame();
        return pixels;
    };
    const auto differing = [](const std::vector<u32>& a, const std::vector<u32>& b) {
        size_t count = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count;
    };
    const std::pair<const char*, const char*> lamps[] = {{"hint_normal_1", "hint_resume_1"},
                                                         {"hint_normal_2", "hint_resume_2"},
                                                         {"hint_normal_3", "hint_resume_3"},
                                                         {"hint_minigame_normal", "hint_minigame_resume"}};
    for (const auto& [ready, charging] : lamps) {
        const std::vector<u32> readyPixels = drawn(ready, 0);
        ASSERT_FALSE(readyPixels.empty());
        // Most of the lantern's face differs at the start of the recharge, and more than that
        // once the fill has risen.
        const size_t atStart = differing(readyPixels, drawn(charging, 0));
        EXPECT_GT(atStart, 3000u) << charging;
        EXPECT_GT(differing(drawn(charging, 0), drawn(charging, 30300)), 1000u) << charging;
    }
}

// The guide button beside the hint lamp, clicked as the player clicks it, hands the strategy guide
// the demo ships beside the program to the desktop's opener.
TEST_F(DemoWindows, TheHudsGuideButtonOpensTheDemosGuide)
{
    StartHall();
    std::vector<std::string> opened;
    lv::platform::SetDesktopOpenRecorder([&opened](const std::string& target) { opened.push_back(target); });
    struct SStopRecording
    {
        ~SStopRecording() { lv::platform::SetDesktopOpenRecorder({}); }
    } stop;
    const CIntRect rect = m_Window->GetHud().GetGuide().GetRect();
    const CPoint2i point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    dispatcher.DispatchMouseMove(point, 0, 0);
    Frame(16);
    EXPECT_TRUE(opened.empty());
    dispatcher.DispatchMouseDown(point, 0, 0, 0);
    dispatcher.DispatchMouseUp(point, 0, 0, 0);
    Frame(16);
    const std::filesystem::path guide = std::filesystem::current_path() / "guide.html";
    ASSERT_TRUE(std::filesystem::is_regular_file(guide));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]), std::filesystem::canonical(guide));
}

// On the map opened from the compass, a click on a place the player has not been to yet is
// answered by the hero instead of being ignored; the map stays open.
TEST_F(DemoWindows, TheMapAnswersAClickOnAPlaceNotYetVisited)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMapFromTheCompass());
    const auto click = [this](const CPoint2i& point) { DispatchClick(point); };
    game::CHud& hud = m_Window->GetHud();
    const game::CHudMap& map = hud.GetMap();
    ASSERT_EQ(map.GetChapter(0).Visited[1], 0) << "the pond";
    hud.GetSpeechBubble().Hide();
    click(CPoint2i(636, 240));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_TRUE(hud.GetSpeechBubble().IsActive());
    EXPECT_EQ(std::u16string(hud.GetSpeechBubble().GetText().GetText()),
              std::u16string(lv::core::CStringTable::Instance().GetString(game::CHudMap::kFarAwayTextId)));
    EXPECT_NE(std::u16string(hud.GetSpeechBubble().GetText().GetText()), u"");
}

// The map offers the player only what the demo has: each chapter tab, clicked, shows a map of
// its own part, and each place drawn on the map (and each name written on it) is a scene the
// player can reach.
TEST_F(DemoWindows, TheMapOffersOnlyPartsAndPlacesTheDemoHas)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMapFromTheCompass());
    const auto click = [this](const CPoint2i& point) { DispatchClick(point); };
    game::CHud& hud = m_Window->GetHud();
    const game::CHudMap& map = hud.GetMap();
    ASSERT_NE(map.GetChaptersClip(), nullptr);
    // The tabs, as their clip places them (a click on a tab reaches the map at the same point).
    std::vector<std::pair<s32, CPoint2i>> tabs;
    for (CClipObjectIterator it = map.GetChaptersClip()->GetObjectIterator(); !it.IsAtEnd(); it++) {
        const std::string name = (*it)->GetName().GetText();
        if (name.rfind("tab_", 0) != 0)
            continue;
        const lv::misc::anim::CClipObject* tab = *it;
        s32 left = 1366, right = -1, top = 768, bottom = -1;
        for (s32 y = 0; y < 120; y += 2)
            for (s32 x = 0; x < 1366; x += 2)
                if (tab->HitTest(CVector2(static_cast<float>(x), static_cast<float>(y)))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << name;
        tabs.emplace_back(std::atoi(name.c_str() + 4), CPoint2i((left + right) / 2, (top + bottom) / 2));
    }
    ASSERT_FALSE(tabs.empty());
    for (const auto& [part, at] : tabs) {
        click(at);
        ASSERT_TRUE(map.IsOpen()) << "tab " << part;
        EXPECT_EQ(map.GetShownChapter(), part - 1) << "tab " << part;
        ASSERT_NE(map.GetChapterClip(), nullptr);
        EXPECT_STREQ(map.GetChapterClip()->GetName().GetText(), ("map_" + std::to_string(part)).c_str())
            << "tab " << part << " shows the map of another part";
    }
    // Every place drawn is a scene of the quest, and every name written names a drawn place.
    const game::CHudMap::SChapter& chapter = map.GetChapter(map.GetShownChapter());
    s32 drawn = 0;
    for (s32 i = 0; i < chapter.LocationCount; ++i) {
        const char* place = chapter.Names[i].GetText();
        if (!map.GetChapterClip()->FindObject(place))
            continue;
        ++drawn;
        EXPECT_NE(m_Window->GetQuest()->FindScene(place), nullptr) << place << " is drawn but has no scene";
    }
    s32 names = 0;
    for (CClipObjectIterator it = map.GetChapterClip()->GetObjectIterator(); !it.IsAtEnd(); it++)
        names += dynamic_cast<const lv::misc::anim::CTextObject*>(*it) ? 1 : 0;
    EXPECT_GE(drawn, 3);
    EXPECT_EQ(names, drawn) << "each name on the map belongs to a place drawn there";
}

// The notebook opened from its button before any note lies open on its first spread: its pages
// numbered and its first page saying what the book is for.
// Before its first note the notebook opens on its book and cover alone: no note, no page numbers.
TEST_F(DemoWindows, TheNotebookBeforeAnyNoteOpensOnItsBookAlone)
{
    StartHall();
    game::CHud& hud = m_Window->GetHud();
    ASSERT_LT(hud.GetNotepad().GetCurrentSpread(), 0);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    const CIntRect rect = hud.GetNotebookButton().GetRect();
    const CPoint2i point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    dispatcher.DispatchMouseMove(point, 0, 0);
    Frame(16);
    dispatcher.DispatchMouseDown(point, 0, 0, 0);
    dispatcher.DispatchMouseUp(point, 0, 0, 0);
    Frame(16);
    const game::CHudNotepad& notepad = hud.GetNotepad();
    ASSERT_TRUE(notepad.IsOpen());
    ASSERT_NE(notepad.GetNoteClip(), nullptr);
    EXPECT_EQ(notepad.GetNoteClip()->GetObjectCount(), 0u);
    Compare("notebook_before_any_note");
}

} // namespace

namespace {

class DemoShopWindows : public DemoWindows
{
protected:
    // One frame of ms milliseconds for the window alone.
    void WindowFrame(CBaseWidget& window, s32 ms)
    {
        gamedemotest::g_Now += ms;
        m_Clock.Tick();
        window.Update();
    }
};

} // namespace

// The minigames window over its scene; the shop window's cup page with an open cup's tooltip and,
// with the story completed, a wallpaper opened with its buttons.
TEST_F(DemoShopWindows, MinigamesAndShopWindowsGoldenFrames)
{
    const game::MinigamesWindow::Ptr minigames(new game::MinigamesWindow());
    minigames->LoadQuest();
    ASSERT_NE(minigames->GetSceneView().GetScene(), nullptr);
    WindowFrame(*minigames, 16);
    Compare("demo_minigames_window", false, minigames.get());

    game::CProfileManager* store = game::CProfileManager::Instance();
    ASSERT_NE(store, nullptr);
    if (!store->GetCurrentProfile())
        store->SetCurrentProfile(store->AddProfile(u"Ann"));
    game::SProfileValues& values = *store->GetCurrentValues();
    values.Standart = true;
    values.Bonus = false;
    values.Achievements[3] = 12;
    values.Achievements[5] = 1;
    const CBaseWindow::Ptr owner(new CBaseWindow(CFixedString("owner")));
    const game::CShopWindow::Ptr shop(new game::CShopWindow());
    owner->ShowModal(shop);
    WindowFrame(*owner, 16);
    shop->OnMouseMove(CPoint2i(600, 650), 0, 0);
    shop->OnMouseDown(CPoint2i(600, 650), 0, 0, 0);
    ASSERT_EQ(shop->GetPage(), game::CShopWindow::kCupPage);
    shop->OnMouseMove(CPoint2i(750, 480), 0, 0);
    ASSERT_EQ(shop->GetHovered(), 3);
    WindowFrame(*owner, 16);
    Compare("demo_shop_cup_tooltip", false, owner.get());

    shop->OnEvent("pressed", shop->FindChild(CFixedString("back_btn"), true).get());
    shop->OnMouseMove(CPoint2i(500, 380), 0, 0);
    shop->OnMouseDown(CPoint2i(500, 380), 0, 0, 0);
    ASSERT_EQ(shop->GetPage(), game::CShopWindow::kWallpaperPage);
    shop->OnMouseMove(CPoint2i(1000, 400), 0, 0);
    shop->OnMouseDown(CPoint2i(1000, 400), 0, 0, 0);
    for (int i = 0; i < 63; ++i)
        WindowFrame(*owner, 16);
    ASSERT_FALSE(shop->IsWallpaperAnimating());
    Compare("demo_shop_wallpaper_open", false, owner.get());
}

// Every plaque of the puzzle hall says what lies behind it: a label of its own, shown, centred on
// the plaque and under or on it, with the words of the place it opens.
TEST_F(DemoWindows, EveryPlaqueOfThePuzzleHallSaysWhatLiesBehindIt)
{
    StartHall();
    qe::CScene* hall = m_Window->GetSceneStack().GetQuest()->FindScene("puzzle_hall");
    ASSERT_NE(hall, nullptr);
    std::vector<std::string> labels;
    for (const qe::CSceneObject* plaque : hall->GetObjects()) {
        const std::string name = plaque->GetNameCStr();
        const size_t suffix = name.rfind("_plaque");
        if (suffix == std::string::npos || suffix + 7 != name.size())
            continue;
        SCOPED_TRACE(name);
        const auto* label =
            dynamic_cast<const qe::CClipObject*>(hall->FindObject((name.substr(0, suffix) + "_label").c_str()));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->HasFlags(qe::CSceneObject::kHidden));
        EXPECT_NEAR(label->GetPosition().X, plaque->GetPosition().X, 1.0f);
        EXPECT_GE(label->GetPosition().Y, plaque->GetPosition().Y);
        EXPECT_LE(label->GetPosition().Y, plaque->GetPosition().Y + plaque->GetSize().Y / 2 + 30);
        const auto* text = dynamic_cast<const lv::misc::anim::CTextObject*>(label->GetClip().FindObject("line"));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->GetText().empty());
        labels.push_back(WideToUtf8(text->GetText()));
    }
    EXPECT_EQ(labels.size(), 17u);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end());
}

namespace {

// The first label under the widget that shows the text, if any.
const lv::gui::CLabelWidget* FindLabelShowing(const CBaseWidget& widget, const WString& text)
{
    for (const CBaseWidget::Ptr& child : widget.GetChildren()) {
        if (!child)
            continue;
        if (const auto* label = dynamic_cast<const lv::gui::CLabelWidget*>(child.get());
            label && label->GetText() == text)
            return label;
        if (const lv::gui::CLabelWidget* found = FindLabelShowing(*child, text))
            return found;
    }
    return nullptr;
}

} // namespace

// A window the main menu's buttons open takes the still pointer at once: the button that opened
// it is no longer lit beneath it and the cursor is the arrow over its empty space; closed by its
// own button, the window leaves the opener dark and the arrow.
TEST_F(DemoWindows, AWindowOpenedOrClosedUnderAStillPointerLeavesTheOpenerDark)
{
    const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    m_Application->SetRootWidget(menu);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    dispatcher.Update();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const auto centre = [](const CBaseWidget& widget) {
        const CVector2 at = widget.GetPosition(true) + widget.GetSize() * 0.5f;
        return CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y));
    };
    for (const auto& [opener, close] :
         {std::pair{"credits_btn", "back_btn"}, std::pair{"change_player_button", "ok"}}) {
        const auto* button =
            dynamic_cast<lv::gui::CButtonWidget*>(menu->FindChild(CFixedString(opener), true).get());
        ASSERT_NE(button, nullptr) << opener;
        const CPoint2i at = centre(*button);
        Click(at.X, at.Y);
        const CBaseWindow::Ptr window = menu->GetModalWindow();
        ASSERT_TRUE(window) << opener;
        EXPECT_EQ(button->GetState(), lv::gui::CButtonWidget::StateNormal)
            << opener << " still lit under its window";
        EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer) << opener;

        const CBaseWidget::Ptr closeButton = window->FindChild(CFixedString(close), true);
        ASSERT_TRUE(closeButton) << close;
        const CPoint2i closeAt = centre(*closeButton);
        Click(closeAt.X, closeAt.Y);
        dispatcher.Update();
        ASSERT_EQ(menu->GetModalWindow(), nullptr) << close;
        EXPECT_EQ(button->GetState(), lv::gui::CButtonWidget::StateNormal)
            << opener << " lit after its window closed";
        EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer) << opener;
    }
}

// The difficulty window's words choose as their boxes do: a click on "Hard" or "Easy" sets the
// profile's difficulty and ticks its box alone.
TEST_F(DemoWindows, TheDifficultysWordsChooseLikeTheirBoxes)
{
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Difficulty, 0);
    game::CMainMenuWindow::Ptr menu;
    const CBaseWidget::Ptr play = [&] {
        menu = game::CMainMenuWindow::Ptr(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        m_Application->GetInputDispatcher().Update();
        return menu->FindChild(CFixedString("play_button"), true);
    }();
    ASSERT_TRUE(play);
    const CVector2 playAt = play->GetPosition(true) + play->GetSize() * 0.5f;
    Click(static_cast<s32>(playAt.X), static_cast<s32>(playAt.Y));
    const CBaseWindow::Ptr window = menu->GetModalWindow();
    ASSERT_TRUE(window);
    const auto* easy =
        dynamic_cast<const lv::gui::CCheckboxWidget*>(window->FindChild(CFixedString("easy"), true).get());
    const auto* hard =
        dynamic_cast<const lv::gui::CCheckboxWidget*>(window->FindChild(CFixedString("hard"), true).get());
    ASSERT_NE(easy, nullptr);
    ASSERT_NE(hard, nullptr);
    ASSERT_EQ(values->Difficulty, 1);
    const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
    // Hard, then Easy twice: a click on the chosen word keeps it.
    for (const auto& [id, difficulty] : {std::pair{1909, 2}, std::pair{1908, 1}, std::pair{1908, 1}}) {
        const WString word = strings.GetString(id);
        const lv::gui::CLabelWidget* label = FindLabelShowing(*window, word);
        ASSERT_NE(label, nullptr) << id;
        // The middle of the word as drawn: from the label's left, as wide as its text.
        const CVector2 at = label->GetPosition(true);
        const float width = std::min(label->GetPreferredSize().X, label->GetSize().X);
        Click(static_cast<s32>(at.X + width / 2), static_cast<s32>(at.Y + label->GetSize().Y / 2));
        EXPECT_EQ(values->Difficulty, difficulty) << "a click on " << WideToUtf8(word);
        EXPECT_EQ(hard->IsChecked(), difficulty == 2) << WideToUtf8(word);
        EXPECT_EQ(easy->IsChecked(), difficulty == 1) << WideToUtf8(word);
    }
}

// Mended: the difficulty chosen in its window reached the profile file only at the next save of
// the store, so a game that ended without quitting (a crash, a kill) asked for it again and went
// on in Easy. Starting the game from the menu stores it.
TEST_F(DemoWindows, TheDifficultyChosenOutlastsAGameEndedWithoutQuitting)
{
    game::CProfileManager* store = game::CProfileManager::Instance();
    // A returning player whose profile is on disk without a difficulty yet.
    ASSERT_EQ(store->GetCurrentValues()->Difficulty, 0);
    ASSERT_TRUE(store->Save());
    const std::string uid = store->GetCurrentProfile()->GetUid();
    const game::CProfileManager::Folder folder = store->GetFolder();
    ASSERT_NO_FATAL_FAILURE(PlayChoosingHard());
    // The game ends without its quit, which would save the store: nothing more is written.
    m_Application.reset();
    game::CProfileManager::DestroyInstance();
    game::CProfileManager* next = game::CProfileManager::CreateInstance(folder);
    next->Load();
    ASSERT_NE(next->GetCurrentProfile(), nullptr);
    EXPECT_EQ(next->GetCurrentProfile()->GetUid(), uid);
    EXPECT_EQ(next->GetCurrentValues()->Difficulty, 2) << "Hard, as chosen";
}

namespace {

// The saved game an older version leaves when an update renamed the scene the player stood in:
// the header names a scene this version does not have, and the checksum holds, made again.
std::string SavedInARenamedScene(std::string bytes, const char* scene)
{
    u8* data = reinterpret_cast<u8*>(bytes.data());
    // The checksum follows the sections, where the checksum of the file up to and with it is 0.
    const size_t header = static_cast<size_t>(game::CGameWindow::kSaveHeaderSize);
    EXPECT_GT(bytes.size(), header + 4);
    if (bytes.size() <= header + 4)
        return bytes;
    const size_t sections = header + lv::core::ReadU32(data + 192);
    u32 crc = lv::core::Crc32(data, sections);
    size_t at = sections;
    while (at + 4 <= bytes.size() && lv::core::Crc32Update(crc, data + at, 4) != 0)
        crc = lv::core::Crc32Update(crc, data + at++, 1);
    EXPECT_LE(at + 4, bytes.size()) << "no checksum found";
    if (at + 4 > bytes.size())
        return bytes;
    EXPECT_TRUE(CFixedString(scene).WriteRecord(data + 96));
    lv::core::WriteU32(data + at, lv::core::Crc32(data, at));
    return bytes;
}

} // namespace

// Mended: a saved game of another version was refused without a word: Play started the new
// game's tour, and only the log said why. Play now shows over the menu, in English and German,
// that the game was saved by another version; its OK starts the new game, and the awards stay
// as they were.
TEST_F(DemoWindows, AnotherVersionsSaveIsToldBeforeTheNewGameStartsAndTheAwardsStay)
{
    WalkTo({"room2"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(EndTheGame(gamedemotest::EGameEnd::Close));
    const std::filesystem::path file(WideToUtf8(m_Window->GetSaveFilePath()));
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_STREQ(bytes.c_str() + 96 + 8, "room2");
    const std::string older = SavedInARenamedScene(bytes, "old_room");
    ASSERT_FALSE(HasFatalFailure());

    game::CProfileManager* store = game::CProfileManager::Instance();
    game::SProfileValues* values = store->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    const WString name(store->GetCurrentProfile()->GetName().GetText());
    struct SLanguage
    {
        const char* Code;
        WString Message;
    };
    const SLanguage languages[] = {
        {"", name + u"'s game was saved by another version of the game. A new game starts."},
        {"de", u"Das Spiel von " + name +
                   u" wurde mit einer anderen Version des Spiels gespeichert. Ein neues Spiel beginnt."}};
    for (const SLanguage& language : languages) {
        SCOPED_TRACE(*language.Code ? language.Code : "en");
        // The game's strings of that language; the file system stays while the table holds its
        // views, and the English table comes back however the case ends.
        std::unique_ptr<lv::core::CFileSystem> translated;
        struct SEnglishAgain
        {
            ~SEnglishAgain() { lv::core::CStringTable::Instance().Load(); }
        } englishAgain;
        if (*language.Code) {
            translated = std::make_unique<lv::core::CFileSystem>(language.Code);
            ASSERT_TRUE(translated->MountPack(GAME_DEMO_PACK));
            lv::core::CStringTable::Instance().Load(*translated);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << older;
        // A returning player with a difficulty and awards.
        values->Difficulty = 1;
        for (u16& award : values->Achievements)
            award = 77;

        const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        m_Window.reset();
        m_Application->GetInputDispatcher().Update();
        ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindChild(CFixedString("play_button"), true)));
        EXPECT_EQ(m_Application->GetRootWidget().get(), menu.get())
            << "the game started before the player was told";
        const CBaseWindow::Ptr shown = menu->GetModalWindow();
        auto* message = dynamic_cast<game::CGenericDialog*>(shown.get());
        ASSERT_NE(message, nullptr) << "nothing was said";
        ASSERT_NE(message->GetMessageLabel(), nullptr);
        EXPECT_EQ(WString(message->GetMessageLabel()->GetText()), language.Message);
        for (const u16 award : values->Achievements)
            EXPECT_EQ(award, 77);

        ASSERT_NO_FATAL_FAILURE(ClickOn(message->FindChild(CFixedString("ok_button"), true)));
        m_Application->GetInputDispatcher().Update();
        m_Window = dynamic_cast<game::CGameWindow*>(m_Application->GetRootWidget().get());
        ASSERT_NE(m_Window, nullptr) << "OK started no game";
        EXPECT_TRUE(m_Window->IsStarted());
        const qe::CScene* scene = m_Window->GetSceneStack().GetMainView()->GetScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_STREQ(scene->GetName().GetText(), "hall") << "not a new game";
        for (const u16 award : values->Achievements)
            EXPECT_EQ(award, 77);
    }
}

// Mended: the shop's extras game went on past another build's save without a word, and a damaged
// save with no backup that loads left a game window that never started as the whole screen.
// Every road into a game that continues the player's saved game, taken by clicking, now treats a
// save it cannot continue as the main menu does: the player reads why, and OK starts a new game.
// The extras window's game never continues a saved game: it starts at once, whatever the files.
TEST_F(DemoWindows, EveryRoadIntoAGameTellsASaveItCannotContinueAndOkStartsANewGame)
{
    // A saved game as the game writes it, then damaged (a changed byte its checksum catches) or
    // another build's (a scene an update renamed, the checksum whole).
    ASSERT_NO_FATAL_FAILURE(StartHall());
    m_Window->WriteFreshSaveFile();
    ASSERT_TRUE(game::CSaveFileWriter::Instance().Wait());
    const std::string storySave = WideToUtf8(m_Window->GetSaveFilePath());
    std::string whole;
    {
        std::ifstream in(storySave, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t header = static_cast<size_t>(game::CGameWindow::kSaveHeaderSize);
    ASSERT_GT(whole.size(), header + 4);
    std::string damaged = whole;
    damaged[header] = static_cast<char>(damaged[header] ^ 0x5A);
    const std::string refused = SavedInARenamedScene(whole, "old_room");
    ASSERT_FALSE(HasFatalFailure());

    game::CProfileManager* store = game::CProfileManager::Instance();
    game::SProfileValues* values = store->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    const WString name(store->GetCurrentProfile()->GetName().GetText());
    enum class ERoad
    {
        Play,
        Difficulty,
        Shop,
        Extras
    };
    struct SRoad
    {
        const char* Name;
        ERoad Road;
        // The letter the game mode adds to the saved game's name.
        const char* Letter;
        const char* Quest;
        bool Continues;
    };
    const SRoad roads[] = {{"the main menu's play", ERoad::Play, "", "demo", true},
                           {"the difficulty window's OK", ERoad::Difficulty, "", "demo", true},
                           {"the shop's extras game", ERoad::Shop, "c", "demo_extras", true},
                           {"the extras window's game", ERoad::Extras, "c", "demo_extras", false}};
    struct SSave
    {
        const char* Name;
        const std::string& Bytes;
        WString Message;
        // A damaged save takes the awards with it; another build's was whole.
        bool AwardsKept;
    };
    const SSave saves[] = {
        {"damaged", damaged, u"Can't load " + name + u"'s game. A new game starts.", false},
        {"another build's", refused, name + u"'s game was saved by another version of the game. A new game starts.",
         true}};
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    // One road with one save; a fatal failure ends the row, not the table.
    const auto take = [&](const SRoad& road, const SSave& save) {
        // No backup that loads: a damaged one beside the save. A write of the game before
        // lands first.
        ASSERT_TRUE(game::CSaveFileWriter::Instance().Wait());
        const std::string path = storySave + road.Letter;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << save.Bytes;
        std::ofstream(path + ".bp", std::ios::binary | std::ios::trunc) << damaged;
        values->Difficulty = road.Road == ERoad::Difficulty ? 0 : 1;
        for (u16& award : values->Achievements)
            award = 77;

        const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        m_Window.reset();
        dispatcher.Update();
        switch (road.Road) {
        case ERoad::Play: ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindChild(CFixedString("play_button"), true))); break;
        case ERoad::Difficulty: {
            ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindChild(CFixedString("play_button"), true)));
            const CBaseWindow::Ptr difficulty = menu->GetModalWindow();
            ASSERT_TRUE(difficulty);
            ASSERT_NO_FATAL_FAILURE(ClickOn(difficulty->FindChild(CFixedString("ok"), true)));
            break;
        }
        case ERoad::Shop: {
            // Nothing of the game opens the shop: it is shown over the menu, as the extras are.
            const game::CShopWindow::Ptr shop(new game::CShopWindow());
            menu->ShowModal(shop);
            dispatcher.Update();
            // The middle of the extras game's area.
            const CVector2 at = shop->GetPosition(true) + CVector2(867 + 338 / 2, 578 + 270 / 2);
            Click(static_cast<s32>(at.X), static_cast<s32>(at.Y));
            break;
        }
        case ERoad::Extras:
            ASSERT_NO_FATAL_FAILURE(ClickOn(menu->FindChild(CFixedString("extras_button"), true)));
            ASSERT_NE(dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get()), nullptr);
            Click(497, 260);
            break;
        }
        if (road.Continues) {
            EXPECT_EQ(m_Application->GetRootWidget().get(), menu.get())
                << "the game started before the player was told";
            const CBaseWindow::Ptr shown = m_Application->GetTopWindow();
            auto* message = dynamic_cast<game::CGenericDialog*>(shown.get());
            ASSERT_NE(message, nullptr) << "nothing was said";
            ASSERT_NE(message->GetMessageLabel(), nullptr);
            EXPECT_EQ(WString(message->GetMessageLabel()->GetText()), save.Message);
            ASSERT_NO_FATAL_FAILURE(ClickOn(message->FindChild(CFixedString("ok_button"), true)));
            dispatcher.Update();
        }
        m_Window = dynamic_cast<game::CGameWindow*>(m_Application->GetRootWidget().get());
        ASSERT_NE(m_Window, nullptr) << "no game";
        EXPECT_EQ(game::CGameWindow::GetInstance(), m_Window.get());
        EXPECT_TRUE(m_Window->IsStarted());
        const qe::CQuest* quest = m_Window->GetQuest();
        ASSERT_NE(quest, nullptr) << "a game window that never started";
        EXPECT_STREQ(quest->GetName().GetText(), road.Quest);
        const qe::CScene* scene = m_Window->GetSceneStack().GetMainView()->GetScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene, quest->GetStartScene()) << "not a new game";
        for (const u16 award : values->Achievements)
            EXPECT_EQ(award, road.Continues && !save.AwardsKept ? 0 : 77);
    };
    for (const SRoad& road : roads)
        for (const SSave& save : saves) {
            SCOPED_TRACE(std::string(road.Name) + ", " + save.Name);
            take(road, save);
        }
}

// Starting a game stores the chosen difficulty in the player's own file and writes nothing
// else: with ten players, rewriting every file and settings.xml, each a durable write, made the
// click that starts the game wait for the disk once per player. Every file is dated back after
// the store is saved, so a rewrite shows in its time; the other players also hold a change in
// memory that only a whole save would put in their files.
TEST_F(DemoWindows, StartingAGameWritesOnlyThePlayersOwnFile)
{
    game::CProfileManager* store = game::CProfileManager::Instance();
    ASSERT_EQ(store->GetCurrentValues()->Difficulty, 0);
    while (store->GetProfileCount() < game::CProfileManager::kMaxProfiles)
        ASSERT_NE(store->AddProfile(u"Other"), nullptr);
    ASSERT_TRUE(store->Save());
    const game::CProfile* current = store->GetCurrentProfile();
    const auto fileOf = [store](const game::CProfile* profile) {
        WChar path[game::CProfileManager::kPathCapacity];
        EXPECT_TRUE(profile ? store->GetProfileFilePath(profile, path, game::CProfileManager::kPathCapacity)
                            : store->GetSettingsPath(path, game::CProfileManager::kPathCapacity));
        return std::filesystem::path(lv::core::PathToUtf8(WStringView(path)));
    };
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct SFile
    {
        std::filesystem::path Path;
        std::string Bytes;
    };
    std::vector<SFile> others;
    const auto past = std::filesystem::last_write_time(fileOf(current)) - std::chrono::hours(24);
    for (s32 i = 0; i < store->GetProfileCount(); ++i) {
        game::CProfile* profile = store->GetProfile(i);
        std::filesystem::last_write_time(fileOf(profile), past);
        if (profile != current) {
            others.push_back({fileOf(profile), read(fileOf(profile))});
            profile->GetValues().Candies = 7;
        }
    }
    others.push_back({fileOf(nullptr), read(fileOf(nullptr))});
    std::filesystem::last_write_time(others.back().Path, past);
    ASSERT_EQ(others.size(), 10u);

    ASSERT_NO_FATAL_FAILURE(PlayChoosingHard());
    EXPECT_NE(std::filesystem::last_write_time(fileOf(current)), past) << "the player's file was written";
    EXPECT_NE(read(fileOf(current)).find("difficulty=\"2\""), std::string::npos) << read(fileOf(current));
    for (const SFile& file : others) {
        EXPECT_EQ(std::filesystem::last_write_time(file.Path), past) << file.Path << " was written again";
        EXPECT_EQ(read(file.Path), file.Bytes) << file.Path;
    }
}

// The options window's words tick as their boxes do: a click on "Full screen" or "Custom
// cursors" flips its box and a second click flips it back; the greyed aspect box's word does
// nothing, as its box does.
TEST_F(DemoWindows, TheOptionsWordsTickLikeTheirBoxes)
{
    const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    m_Application->SetRootWidget(menu);
    m_Application->GetInputDispatcher().Update();
    const CBaseWidget::Ptr opener = menu->FindChild(CFixedString("options_button"), true);
    ASSERT_TRUE(opener);
    const CVector2 openerAt = opener->GetPosition(true) + opener->GetSize() * 0.5f;
    Click(static_cast<s32>(openerAt.X), static_cast<s32>(openerAt.Y));
    const CBaseWindow::Ptr window = menu->GetModalWindow();
    ASSERT_NE(dynamic_cast<game::COptionsWindow*>(window.get()), nullptr);
    const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
    for (const auto& [id, box] :
         {std::pair{1932, "full_screen_checkbox"}, std::pair{1933, "custom_cursor_checkbox"},
          std::pair{1934, "preserve_aspect_ratio_checkbox"}}) {
        const auto* checkbox =
            dynamic_cast<const lv::gui::CCheckboxWidget*>(window->FindChild(CFixedString(box), true).get());
        ASSERT_NE(checkbox, nullptr) << box;
        const WString word = strings.GetString(id);
        const lv::gui::CLabelWidget* label = FindLabelShowing(*window, word);
        ASSERT_NE(label, nullptr) << id;
        const CVector2 at = label->GetPosition(true);
        const float width = std::min(label->GetPreferredSize().X, label->GetSize().X);
        const CPoint2i middle(static_cast<s32>(at.X + width / 2),
                              static_cast<s32>(at.Y + label->GetSize().Y / 2));
        const bool enabled = (checkbox->GetFlags() & CBaseWidget::Disabled) == 0;
        const bool before = checkbox->IsChecked();
        Click(middle.X, middle.Y);
        EXPECT_EQ(checkbox->IsChecked(), enabled ? !before : before) << "a click on " << WideToUtf8(word);
        Click(middle.X, middle.Y);
        EXPECT_EQ(checkbox->IsChecked(), before) << "a second click on " << WideToUtf8(word);
    }
    EXPECT_EQ(window->GetFlags() & CBaseWidget::Closed, 0u);
}

// The HUD's notebook button asks for the hand while it is lit. A message opened over it under a
// still pointer leaves the arrow, and the button lights again when the message goes; the notebook
// it opens covers it, and once the notebook is closed from its own button the hand is gone.
TEST_F(DemoWindows, WhatCoversTheLitNotebookButtonTakesItsHand)
{
    StartHall();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const auto centre = [](const CIntRect& rect) {
        return CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    };
    const auto click = [&](const CPoint2i& point) {
        dispatcher.DispatchMouseMove(point, 0, 0);
        DispatcherFrames(1);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        DispatcherFrames(2);
    };
    game::CHud& hud = m_Window->GetHud();
    const CPoint2i notebookButton = centre(hud.GetNotebookButton().GetRect());
    dispatcher.DispatchMouseMove(notebookButton, 0, 0);
    DispatcherFrames(2);
    ASSERT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);

    game::CHud::ShowOkMessage(1);
    const CBaseWindow::Ptr message = m_Window->GetModalWindow();
    ASSERT_TRUE(message);
    DispatcherFrames(3);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer) << "under the message";
    message->OnEvent("pressed", message->FindChild(CFixedString("ok_button"), true).get());
    DispatcherFrames(2);
    ASSERT_EQ(m_Window->GetModalWindow(), nullptr);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand) << "the message gone";

    click(notebookButton);
    ASSERT_TRUE(hud.GetNotepad().IsOpen());
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer) << "under the open notebook";
    click(centre(hud.GetNotepad().GetCloseButton().GetRect()));
    ASSERT_FALSE(hud.GetNotepad().IsOpen());
    DispatcherFrames(2);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer) << "the notebook closed";
}

// The HUD's buttons in the hall: moved straight from one lit button onto its neighbour, the
// pointer leaves the first dark and lights the second, with the hand.
TEST_F(DemoWindows, EachHudButtonGoesDarkWhenThePointerMovesStraightOntoItsNeighbour)
{
    StartHall();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    game::CHud& hud = m_Window->GetHud();
    struct SButton
    {
        const char* Name;
        CIntRect Rect;
        std::function<bool()> Lit;
    };
    using game::CHudCompass;
    using game::CHudNotebookButton;
    using game::CHudTaskList;
    const std::vector<SButton> buttons = {
        {"notebook", hud.GetNotebookButton().GetRect(),
         [&] {
             const s32 state = hud.GetNotebookButton().GetState();
             return state == CHudNotebookButton::kStateOver || state == CHudNotebookButton::kStateNewsOver;
         }},
        {"task list", hud.GetTaskList().GetRect(),
         [&] {
             const s32 state = hud.GetTaskList().GetState();
             return state == CHudTaskList::kStateOver || state == CHudTaskList::kStateNewOver;
         }},
        {"compass", hud.GetCompass().GetRect(),
         [&] { return hud.GetCompass().GetState() == CHudCompass::kStateOver; }},
    };
    const auto centre = [](const CIntRect& rect) {
        return CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    };
    const auto move = [&](const CPoint2i& point) {
        cursors.SetMousePosition(point);
        dispatcher.DispatchMouseMove(point, 0, 0);
        cursors.Update();
        gamedemotest::g_Now += 16;
        m_Clock.Tick();
        dispatcher.Update();
    };
    for (const SButton& from : buttons)
        for (const SButton& to : buttons) {
            if (&from == &to)
                continue;
            SCOPED_TRACE(std::string(from.Name) + " to " + to.Name);
            ASSERT_GT(to.Rect.Width, 0);
            ASSERT_FALSE(from.Rect.Contains(centre(to.Rect).X, centre(to.Rect).Y));
            move(CPoint2i(683, 300));
            move(centre(from.Rect));
            ASSERT_TRUE(from.Lit());
            move(centre(to.Rect));
            EXPECT_FALSE(from.Lit());
            EXPECT_TRUE(to.Lit());
            EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
        }
}

// What lies under a still pointer changes in the game itself: a move made while the fade into
// the search room holds the pointer, the search's completion message gone by its button, the door
// to the puzzle hall opening it through its fade. Once each change is over the cursor is the one a
// move to the same point gives.
TEST_F(DemoWindows, WhatTheGameChangesUnderAStillPointerTakesItsCursor)
{
    StartHall();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    // A move as the window system's reaches the dispatcher.
    const auto move = [&](const CPoint2i& point) {
        cursors.SetMousePosition(point);
        dispatcher.DispatchMouseMove(point, 0, 0);
        cursors.Update();
        DispatcherFrames(1);
    };
    const auto click = [&](const CPoint2i& point) {
        move(point);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
    };
    // The cursor now is the one a move to the same point gives, and not the plain pointer.
    const auto expectAsAfterAMove = [&](const CPoint2i& point, s32 expected, const char* what) {
        const s32 still = cursors.GetCursor();
        move(point);
        EXPECT_EQ(cursors.GetCursor(), expected) << what << ": a move there";
        EXPECT_EQ(still, expected) << what;
    };
    // The door to the search room; during the fade the pointer goes to the room's way back.
    click(CPoint2i(1080, 385));
    DispatcherFrames(10);
    const CPoint2i wayBack(80, 740);
    move(wayBack);
    DispatcherFrames(60);
    ASSERT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHog);
    expectAsAfterAMove(wayBack, game::CCursorChoice::kCursorArrow, "the fade over");

    for (const CPoint2i item : {CPoint2i(470, 440), CPoint2i(1080, 250), CPoint2i(760, 360)}) {
        click(item);
        DispatcherFrames(100);
    }
    const CPoint2i button(683, 474);
    move(button);
    ASSERT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand) << "the completion message's button";
    click(button);
    DispatcherFrames(2);
    expectAsAfterAMove(button, lv::gui::CCursorManager::kPointer, "the completion message gone");
    DispatcherFrames(100);
    ASSERT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeNormal);

    // The puzzle hall's door, and there its plaque under the pointer.
    const CPoint2i door(860, 150);
    click(door);
    DispatcherFrames(60);
    const qe::CScene* shown = m_Window->GetSceneStack().GetTopView()->GetScene();
    ASSERT_NE(shown, nullptr);
    ASSERT_STREQ(shown->GetName().GetText(), "puzzle_hall");
    expectAsAfterAMove(door, game::CCursorChoice::kCursorMagnifier, "the puzzle hall opened");
}
