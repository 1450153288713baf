// The pause menu over the game window: its place, resume, the options and extras windows opened
// over it, and the way back to the main menu.
#include "GameWindowTestSupport.h"

#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/OptionsWindow.h"
#include "game/play/GameOptionsWindow.h"
#include "game/play/SceneStack.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PauseMenu : public gamewindowtest::GameWindowFixture
{
protected:
    // The window started, with the pause menu open from "menu_button".
    lv::gui::CBaseWindow::Ptr OpenPauseMenu()
    {
        MakeWindow();
        EXPECT_TRUE(Window->StartGame(false, false, false, false));
        Frame(16);
        Press("menu_button");
        lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
        EXPECT_NE(dynamic_cast<game::CGameOptionsWindow*>(menu.get()), nullptr);
        return menu;
    }
    static void PressIn(const lv::gui::CBaseWindow::Ptr& window, const char* name)
    {
        const lv::gui::CBaseWidget::Ptr button = window->FindChild(CFixedString(name), true);
        ASSERT_TRUE(button) << name;
        window->OnEvent("pressed", button.get());
    }
    CRecordingVoice* VoiceOf(const char* file)
    {
        for (const auto& voice : Pool.m_Voices)
            if (voice->m_OpenedFile.find(file) != std::string::npos)
                return voice.get();
        return nullptr;
    }
};

TEST_F(PauseMenu, IsCentredOnTheDesignSizeInItsParentsCoordinates)
{
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Window->SetPosition(30, 20);
    Press("menu_button");
    const lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetPosition().X, (1366 - 400) / 2 - 30);
    EXPECT_EQ(menu->GetPosition().Y, (768 - 300) / 2 - 20);
}

TEST_F(PauseMenu, ResumeStopsItsSoundResumesTheOthersAndRefreshesTheMenuButtons)
{
    DeclareSounds(R"(<sound id="main_menu_options" file="options.ogg"/><sound id="wind" file="wind.ogg"/>)",
                  {"options.ogg", "wind.ogg"});
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frame(16);
    Audio.Play("wind");
    Audio.Update();
    Press("menu_button");
    Audio.Update();
    const lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
    ASSERT_TRUE(menu);
    CRecordingVoice* wind = VoiceOf("wind");
    CRecordingVoice* options = VoiceOf("options");
    ASSERT_TRUE(wind && options);
    EXPECT_EQ(wind->m_State, CRecordingVoice::StatePaused);
    EXPECT_EQ(options->m_State, CRecordingVoice::StatePlaying);
    ASSERT_TRUE(Shown("menu_back_1"));
    Child("menu_back_1")->AddFlags(lv::gui::CBaseWidget::Hidden);

    PressIn(menu, "resume_btn");
    Audio.Update();
    EXPECT_EQ(wind->m_State, CRecordingVoice::StatePlaying);
    EXPECT_TRUE(options->IsStopped());
    EXPECT_FALSE(Window->IsGamePaused());
    EXPECT_FALSE(Window->IsPauseMenuOpen());
    EXPECT_TRUE(Shown("menu_back_1")); // the menu buttons were refreshed
    EXPECT_TRUE(menu->GetFlags() & lv::gui::CBaseWidget::Closed);
    Frame(16);
    EXPECT_EQ(Window->GetModalWindow(), nullptr);
}

TEST_F(PauseMenu, OptionsAndExtrasOpenOverItAndCloseBackToIt)
{
    const lv::gui::CBaseWindow::Ptr menu = OpenPauseMenu();
    ASSERT_TRUE(menu);
    struct SCase
    {
        const char* Button;
        const char* Close;
    };
    for (const SCase& c : {SCase{"options_btn", "ok_button"}, SCase{"extras_btn", "back_btn"}})
    {
        PressIn(menu, c.Button);
        const lv::gui::CBaseWindow::Ptr over = menu->GetModalWindow();
        ASSERT_TRUE(over) << c.Button;
        if (std::string(c.Button) == "options_btn")
            EXPECT_NE(dynamic_cast<game::COptionsWindow*>(over.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<game::CExtrasWindow*>(over.get()), nullptr);
        PressIn(over, c.Close);
        Frame(16);
        EXPECT_EQ(menu->GetModalWindow(), nullptr) << c.Button;
        EXPECT_EQ(Window->GetModalWindow(), menu) << c.Button;
        EXPECT_TRUE(Window->IsGamePaused()) << c.Button;
    }
}

TEST_F(PauseMenu, MainMenuButtonReturnsThroughReturnToMainMenu)
{
    const lv::gui::CBaseWindow::Ptr menu = OpenPauseMenu();
    ASSERT_TRUE(menu);
    const s32 writes = Window->GetSaveWriteCount();
    PressIn(menu, "main_menu_btn");
    EXPECT_FALSE(Window->IsGamePaused());
    EXPECT_FALSE(Window->IsPauseMenuOpen());
    EXPECT_EQ(Window->GetSaveWriteCount(), writes + 1);
    EXPECT_NE(RootMenu(), nullptr);
}

// The extras window inside a running game: its tutorial steps, the extras game it starts and
// the HUD's button that opens it.
class ExtrasInGame : public PauseMenu
{
protected:
    game::CExtrasWindow::Ptr OpenExtras()
    {
        game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(true, false));
        Window->ShowModal(extras);
        return extras;
    }
    static void ClickAt(game::CExtrasWindow& extras, s32 x, s32 y)
    {
        extras.OnMouseMove(CPoint2i(x, y), 0, 0);
        extras.OnMouseUp(CPoint2i(x, y), 0, 0, 0);
    }
    static void Back(game::CExtrasWindow& extras)
    {
        extras.OnEvent("pressed", extras.FindChild(CFixedString("back_btn"), true).get());
    }
    static bool IsClosed(const lv::gui::CBaseWidget& widget) { return (widget.GetFlags() & lv::gui::CBaseWidget::Closed) != 0; }
    // The centres of the extras game's area and of the shop's.
    static constexpr s32 kGameX = 380 + 117, kGameY = 210 + 50;
    static constexpr s32 kShopX = 500 + 122, kShopY = 510 + 55;
    static constexpr s32 kAchievementsX = 620 + 115, kAchievementsY = 160 + 50;
    // The HUD's extras button.
    const CVector2 kButton{143, 693};
};

TEST_F(ExtrasInGame, TheExtrasGameReplacesTheTreeOrLeavesTheWindowOnItsPageWhenItCannotStart)
{
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    // The fixture's quests have no record 3: the extras game cannot start.
    game::CExtrasWindow::Ptr extras = OpenExtras();
    ClickAt(*extras, kGameX, kGameY);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kPageGame);
    EXPECT_EQ(game::CGameWindow::GetInstance(), Window.get());
    EXPECT_EQ(Root(), Window);
    Back(*extras);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);

    LoadQuests(gamewindowtest::QuestXml(4));
    // The running game goes on the new quest data: the extras game writes it before it starts.
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    ClickAt(*extras, kGameX, kGameY);
    const lv::gui::CBaseWindow::Ptr root = Root();
    auto* extrasGame = dynamic_cast<game::CGameWindow*>(root.get());
    ASSERT_NE(extrasGame, nullptr);
    EXPECT_NE(extrasGame, Window.get());
    EXPECT_EQ(extrasGame->GetGameMode(), 3);
    EXPECT_EQ(game::CGameWindow::GetInstance(), extrasGame);
}

TEST_F(ExtrasInGame, TutorialStepsLeadThroughTheShopAndBack)
{
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Window->SetTutorialStep(15);
    game::CExtrasWindow::Ptr extras = OpenExtras();
    ASSERT_NE(extras->GetTutorialClip(), nullptr);
    // At step 15 only the shop's area reacts, and back does nothing.
    ClickAt(*extras, kAchievementsX, kAchievementsY);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);
    Back(*extras);
    EXPECT_FALSE(IsClosed(*extras));
    EXPECT_EQ(Window->GetTutorialStep(), 15);
    ClickAt(*extras, kShopX, kShopY);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kPageShop);
    EXPECT_EQ(Window->GetTutorialStep(), 13);
    // At step 13 no shop cell reacts.
    const u16 state = extras->GetShopState();
    ClickAt(*extras, 240 + 305 + 137, 135 + 185 + 77);
    EXPECT_EQ(extras->GetModalWindow(), nullptr);
    EXPECT_EQ(extras->GetShopState(), state);
    Back(*extras);
    EXPECT_EQ(Window->GetTutorialStep(), 16);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);
    EXPECT_FALSE(IsClosed(*extras));
    Back(*extras);
    EXPECT_EQ(Window->GetTutorialStep(), 8);
    EXPECT_TRUE(IsClosed(*extras));
}

TEST_F(ExtrasInGame, HudButtonOpensTheExtrasOutsideTheTutorialAndAtItsStep)
{
    DeclareSounds(R"(<sound id="gui_extras_open" file="extras_open.ogg"/>)", {"extras_open.ogg"});
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    game::CHudExtrasButton& button = Window->GetHud().GetExtrasButton();
    EXPECT_EQ(button.GetSaveSize(), 0);
    EXPECT_FALSE(button.OnClick(CVector2(120, 693)));

    // A tutorial step other than 12 takes the click and opens nothing; hovering keeps the look
    // during steps 0 to 11.
    Window->SetTutorialStep(5);
    EXPECT_TRUE(button.OnMouseMove(kButton));
    EXPECT_EQ(button.GetState(), game::CHudExtrasButton::kStateNormal);
    EXPECT_TRUE(button.OnClick(kButton));
    EXPECT_EQ(Window->GetModalWindow(), nullptr);
    EXPECT_EQ(Window->GetTutorialStep(), 5);

    Window->SetTutorialStep(12);
    EXPECT_TRUE(button.OnMouseMove(kButton));
    EXPECT_EQ(button.GetState(), game::CHudExtrasButton::kStateOver);
    EXPECT_FALSE(button.OnMouseMove(CVector2(300, 300)));
    EXPECT_EQ(button.GetState(), game::CHudExtrasButton::kStateNormal);
    EXPECT_TRUE(button.OnClick(kButton));
    EXPECT_EQ(Window->GetTutorialStep(), 15);
    auto* extras = dynamic_cast<game::CExtrasWindow*>(Window->GetModalWindow().get());
    ASSERT_NE(extras, nullptr);
    EXPECT_TRUE(extras->IsOpenedFromGame());
    EXPECT_FALSE(extras->GetSkipUpdate());
    EXPECT_NE(extras->GetTutorialClip(), nullptr);
    Audio.Update();
    ASSERT_NE(VoiceOf("extras_open"), nullptr);
    EXPECT_EQ(VoiceOf("extras_open")->m_State, CRecordingVoice::StatePlaying);
    Window->CloseModal();

    // Outside a tutorial a click through the game window opens it.
    Window->EndTutorial(true);
    ASSERT_LT(Window->GetTutorialStep(), 0);
    Frame(16);
    Click(143, 693);
    EXPECT_NE(dynamic_cast<game::CExtrasWindow*>(Window->GetModalWindow().get()), nullptr);
}

// Mended: the extras game, started from the pause menu's extras by a click, replaced the running
// game without writing it: a walk into another room since the quest last asked for a save was
// gone, and Play went on from an older game. The running game is written first.
TEST_F(ExtrasInGame, TheExtrasGameStartedFromThePauseMenuWritesTheRunningGameFirst)
{
    LoadQuests(gamewindowtest::QuestXml(4));
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frame(16);
    Window->OpenScene("room2", false, false);
    Frames(5, 100);
    ASSERT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "room2");
    const s32 requests = Window->GetSaveRequestCount();
    Press("menu_button");
    const lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
    ASSERT_NE(dynamic_cast<game::CGameOptionsWindow*>(menu.get()), nullptr);
    PressIn(menu, "extras_btn");
    ASSERT_NE(dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get()), nullptr);
    lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
    const CPoint2i game(kGameX, kGameY);
    dispatcher.DispatchMouseMove(game, 0, 0);
    dispatcher.DispatchMouseDown(game, 0, 0, 0);
    dispatcher.DispatchMouseUp(game, 0, 0, 0);
    auto* extrasGame = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(extrasGame, nullptr);
    ASSERT_NE(extrasGame, Window.get());
    EXPECT_EQ(Window->GetSaveRequestCount(), requests) << "no save was asked for on the way";

    // Back in the main menu, Play: the game goes on in the room it was left in.
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    EXPECT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "room2");
}

} // namespace
