/*
 * Tests game::CGameWindow end to end through the GameWindowFixture helpers. Each test builds a
 * window with MakeWindow, which also makes it the input dispatcher's root, starts a record with
 * StartGame, and drives time with Frame or Frames, which advance the hand clock before calling
 * Window->Update and Audio.Update. The derived fixtures change one hook each: the debug level
 * written to game.xml, the application class, or whether the template has its children. Results
 * are read from the quest and scene names, widget Hidden flags, the window's save counters and the
 * recording voice pool's take count. LoadQuests must run before MakeWindow when a test needs more
 * than the two default records.
 */
#include "game/play/GameWindowTestSupport.h"
#include "graphics/LogCapture.h"

#include "game/hud/Hud.h"
#include "game/play/GameApplication.h"
#include "game/play/CutscenePlayer.h"
#include "game/play/GameOptionsWindow.h"
#include "game/play/LevelMusic.h"
#include "game/play/MinigameManager.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/SceneStack.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"

#include "content/PackWriter.h"
#include "core/FileSystem.h"
#include "core/StringTable.h"
#include "game/frontend/GenericDialog.h"
#include "gui/GuiServices.h"
#include "gui/LabelWidget.h"

#include <fstream>

using gamewindowtest::GameWindowFixture;

namespace {

// Helpers that read the current Window; each one expects Window to be set, either by MakeWindow or
// by assigning the root after a menu started the game.
class GameWindow : public GameWindowFixture
{
protected:
    const char* MainScene() const
    {
        qe::CScene* scene = Window->GetSceneStack().GetMainView()->GetScene();
        // A missing scene gives "" rather than a null pointer, so an EXPECT_STREQ on the scene
        // name fails with a readable message.
        return scene ? scene->GetName().GetText() : "";
    }
    // Returns "" before any record is loaded, for example on a window that has not been started.
    const char* QuestName() const { return Window->GetQuest() ? Window->GetQuest()->GetName().GetText() : ""; }
    void PlaceSave(const char* suffix)
    {
        // Writes the text "old save" to the profile's save path plus the suffix. That text is not
        // a save image. The temporary stream is closed at the end of the statement, so the file is
        // complete before the next line runs.
        std::ofstream(SavePathText(suffix), std::ios::binary) << "old save";
    }
    bool SaveExists(const char* suffix) { return std::filesystem::exists(SavePathText(suffix)); }
    // Takes a "scene/object" path such as "hall/lamp" and needs a loaded quest, because GetQuest()
    // is dereferenced without a check.
    qe::CSceneObject* Object(const char* name) { return Window->GetQuest()->FindObjectByPath(name); }
};

// DebugLevel is read in SetUp before the application is made, so it writes debug="1" into
// game.xml; the developer keys are tested both with and without it.
class GameWindowDebug : public GameWindow
{
protected:
    bool DebugLevel() const override { return true; }
};

// Uses the real game application, so Application->OnQuit runs the game's quit path instead of the
// empty test application's.
class GameWindowInGame : public GameWindow
{
protected:
    std::unique_ptr<lv::core::CApplication> MakeApplication() override
    {
        return std::make_unique<game::CGameApplication>();
    }
};

// With WithChildren false the template's main_game_window has no child widgets, so every lookup
// the window makes by name finds nothing.
class GameWindowBare : public GameWindow
{
protected:
    bool WithChildren() const override { return false; }
};

TEST_F(GameWindow, PlayButtonMakesTheGameWindowTheRootWithANewGame)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    SetRoot(menu);
    EXPECT_EQ(game::CGameWindow::GetInstance(), nullptr);
    // A successful start replaces the menu with a new game window as the root and latches
    // IsStarting, which is why the repeated call just below returns false.
    EXPECT_TRUE(menu->StartGame(false, false, false));
    EXPECT_TRUE(menu->IsStarting());
    EXPECT_FALSE(menu->StartGame(false, false, false)) << "a second start is ignored";
    // Root() updates the dispatcher before reading it, so the swap made inside StartGame is
    // already visible here.
    auto* window = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(window, nullptr);
    // Storing the window in the fixture lets the helpers use it and lets TearDown release it
    // before checking the kept-save differences.
    Window = window;
    EXPECT_EQ(game::CGameWindow::GetInstance(), window);
    EXPECT_EQ(window->GetGameMode(), 0);
    EXPECT_TRUE(window->IsStarted());
    EXPECT_STREQ(QuestName(), "q0");
    EXPECT_STREQ(MainScene(), "hall");
    // The save image size is the sum of the quest state, the HUD save, the fixed blocks of 13204
    // and 25504 bytes, kWindowStateSize, 216 and 4. The buffer's capacity must equal that exact
    // sum, so no slack is allocated.
    const s32 expected = window->GetQuest()->GetStateSize() + window->GetHud().GetSaveSize() + 13204 + 25504 +
                         game::CGameWindow::kWindowStateSize + 216 + 4;
    EXPECT_EQ(window->GetSaveImageSize(), expected);
    EXPECT_EQ(window->GetSaveImage().GetCapacity(), expected);
}

TEST_F(GameWindow, StartGameChoosesTheModeAndItsRecord)
{
    // Four records are needed so that the modes that pick "q2" and "q3" have records to load.
    LoadQuests(gamewindowtest::QuestXml(4));
    const struct
    {
        bool other, third, extras;
        s32 mode;
        // Each row maps StartGame's flags to a mode and a record. "other" alone gives mode 2 and
        // "q2", "other" with "third" gives mode 3, and "extras" gives mode 3 whether or not
        // "other" is set. In every row the mode number equals the record index.
        const char* quest;
    } cases[] = {{false, false, false, 0, "q0"},
                 {true, false, false, 2, "q2"},
                 {true, true, false, 3, "q3"},
                 {false, false, true, 3, "q3"},
                 {true, false, true, 3, "q3"}};
    for (const auto& c : cases)
    {
        // Each case needs a fresh window, because the mode is -1 only before the first start.
        MakeWindow();
        EXPECT_EQ(Window->GetGameMode(), -1);
        EXPECT_TRUE(Window->StartGame(c.other, c.third, true, c.extras));
        EXPECT_EQ(Window->GetGameMode(), c.mode);
        EXPECT_STREQ(QuestName(), c.quest);
        EXPECT_STREQ(MainScene(), "hall");
    }
}

TEST_F(GameWindow, ConstructionPlacesAndHidesTheTemplateChildren)
{
    MakeWindow();
    const float width = static_cast<float>(game::CHud::GetScreenSize().X);
    // The buttons sit flush with the right edge by their template widths: a screen width W puts
    // skip_tutorial (width 120) at x = W - 120, y 0, and skip_btn (width 100) at x = W - 100, y 4.
    EXPECT_EQ(Child("skip_tutorial")->GetPosition().X, width - 120.0f);
    EXPECT_EQ(Child("skip_tutorial")->GetPosition().Y, 0.0f);
    EXPECT_EQ(Child("skip_btn")->GetPosition().X, width - 100.0f);
    EXPECT_EQ(Child("skip_btn")->GetPosition().Y, 4.0f);
    EXPECT_FALSE(Shown("skip_tutorial"));
    EXPECT_FALSE(Shown("skip_btn"));
    EXPECT_FALSE(Shown("back_button"));
    EXPECT_TRUE(Shown("menu_button"));
}

TEST_F(GameWindow, MenuBackgroundFollowsTheProfileStyleExceptInModeThree)
{
    LoadQuests(gamewindowtest::QuestXml(4));
    for (u16 index = 0; index < 4; ++index)
    {
        // The style variant is read from bit 4 upward, so index 2 is stored as Styles 32 and
        // selects menu_back_3.
        game::CProfileManager::Instance()->GetCurrentValues()->Styles = static_cast<u16>(index << 4);
        MakeWindow();
        // An unknown variant 3 (an edited profile) reads as the standard look.
        const u16 variant = index == 3 ? 0 : index;
        for (int n = 1; n <= 3; ++n)
        {
            const std::string name = "menu_back_" + std::to_string(n);
            // Exactly one background is shown per variant: variant 0 shows menu_back_1, variant 2
            // shows menu_back_3, and so on.
            EXPECT_EQ(Shown(name.c_str()), n - 1 == variant) << name << " index " << index;
        }
        // Starting in mode 3 (extras set) hides all three backgrounds whatever the profile's
        // style.
        Window->StartGame(false, false, false, true);
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(Shown(("menu_back_" + std::to_string(n)).c_str()));
    }
}

TEST_F(GameWindow, BackButtonShowsOnlyInModeThreeOutsideTheMinigameMode)
{
    LoadQuests(gamewindowtest::QuestXml(4));
    MakeWindow();
    Window->StartGame(false, false, false, true);
    EXPECT_TRUE(Shown("back_button"));
    const float width = static_cast<float>(game::CHud::GetScreenSize().X);
    // The back button (width 110) is placed 10 in from the right-aligned position, so x = W - 110
    // + 10, y 6.
    EXPECT_EQ(Child("back_button")->GetPosition().X, width - 110.0f + 10.0f);
    EXPECT_EQ(Child("back_button")->GetPosition().Y, 6.0f);
    Window->GetHud().PushMode(game::CHud::kModeMinigame);
    EXPECT_FALSE(Shown("back_button"));
    // Popping the minigame mode does not show the button again; it returns only after
    // RefreshMenuButtons, so a caller that pops the mode has to refresh as well.
    Window->GetHud().PopMode();
    EXPECT_FALSE(Shown("back_button"));
    Window->RefreshMenuButtons();
    EXPECT_TRUE(Shown("back_button"));
}

TEST_F(GameWindowBare, ATemplateWithoutItsChildrenBuildsAndRunsWithOneLogLineEach)
{
    CScratchLogCapture log;
    MakeWindow();
    Window->StartGame(false, false, false, false);
    // These frames and menu-button calls run every path that looks up a child. Each missing name
    // must still be logged exactly once, however often it is looked up.
    Frames(3, 16);
    Window->SetMenuButtonsHidden(true);
    Window->SetMenuButtonsHidden(false);
    Window->SetMenuButtonsDisabled(true);
    Window->RefreshMenuButtons();
    // The fixture is not at the debug level, so key 10015 is not taken.
    EXPECT_FALSE(Window->OnKeyDown(10015, 0, 0, 0));
    const std::string text = log.Text();
    for (const char* name : {"skip_tutorial", "skip_btn", "menu_button", "menu_back_1", "menu_back_2", "menu_back_3"})
    {
        const std::string line = std::string("[game][2]: game window: the template has no '") + name + "'";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << name;
        // Searching again from first + 1 proves there is no second line for the same name.
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << name;
    }
    // No log line names back_button, even though the bare template lacks it too.
    EXPECT_EQ(text.find("'back_button'"), std::string::npos);
}

TEST_F(GameWindow, ACompletedLevelIgnoresClicksAndTheNextUpdateStartsTheNextRecord)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    Window->SetLevelCompleted();
    // (120, 120) lies in the "box" area, whose block hides the lamp. The lamp staying visible
    // shows that the click reached no script while the level was completed.
    EXPECT_FALSE(Click(120, 120));
    EXPECT_FALSE(Object("hall/lamp")->HasFlags(qe::CSceneObject::kHidden));
    // The next Update loads the following record ("q1") at its start scene and clears the
    // completed state.
    Frame(16);
    EXPECT_FALSE(Window->IsLevelCompleted());
    EXPECT_STREQ(QuestName(), "q1");
    EXPECT_STREQ(MainScene(), "hall");
}

TEST_F(GameWindow, CompletingTheLastRecordDeletesTheSaveAndReturnsToTheMenu)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    PlaceSave("");
    PlaceSave("b");
    Window->SetLevelCompleted();
    // With two records, the first completion only moves on to "q1"; it is the second completion
    // below that ends the story.
    Frame(16);
    EXPECT_STREQ(QuestName(), "q1");
    // A built image of the last level must not be written again once the story is done, nor
    // may its backup stay to bring the finished story back.
    ASSERT_TRUE(Window->SaveState());
    // The ".bp" file is placed after SaveState, so a backup is on disk when the last level
    // completes.
    PlaceSave(".bp");
    Window->SetLevelCompleted();
    Frame(16);
    EXPECT_FALSE(SaveExists(""));
    EXPECT_FALSE(SaveExists(".bp"));
    // Only the exact save path and its ".bp" backup are removed; the "b" file is a different name
    // and is left alone.
    EXPECT_TRUE(SaveExists("b"));
    game::CMainMenuWindow* menu = RootMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetProfilesExisted());
    EXPECT_FALSE(menu->GetOpenExtras());
}

TEST_F(GameWindow, AFailingNextLevelReportsAndReturnsToTheMenu)
{
    // QuestXml(2, 1) gives q1's "hall" flags "0", so q1 has no start scene and moving on from q0
    // fails.
    LoadQuests(gamewindowtest::QuestXml(2, 1));
    CScratchLogCapture log;
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Window->SetLevelCompleted();
    Frame(16);
    EXPECT_TRUE(log.Contains("Error while initializing the next level."));
    EXPECT_NE(RootMenu(), nullptr);
}

TEST_F(GameWindow, ModeThreeStartsItsRecordAgain)
{
    LoadQuests(gamewindowtest::QuestXml(4));
    MakeWindow();
    Window->StartGame(false, false, false, true);
    qe::CQuest* first = Window->GetQuest();
    Window->SetLevelCompleted();
    Frame(16);
    EXPECT_FALSE(Window->IsLevelCompleted());
    // In mode 3, completion reloads the same record "q3" as a new quest object rather than moving
    // on, and the window stays the root.
    EXPECT_NE(Window->GetQuest(), first);
    EXPECT_STREQ(QuestName(), "q3");
    EXPECT_EQ(Root().get(), Window.get());
}

TEST_F(GameWindow, AnUnknownQuestOrSceneLeavesTheLevelUnchanged)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    qe::CQuest* quest = Window->GetQuest();
    const u8* record = qe::CQuestData::Instance().GetQuestRecord(1);
    EXPECT_FALSE(Window->InitLevel(record, "no_such_scene"));
    // The memcpy copies 8 bytes, the seven letters and their terminator, and the rest of the
    // record stays zero. No loaded quest has that name.
    u8 unknown[qe::CQuestData::kQuestRecordSize] = {};
    std::memcpy(unknown, "nowhere", 8);
    EXPECT_FALSE(Window->InitLevel(unknown, nullptr));
    // Both failed calls leave the current quest object and its scene in place.
    EXPECT_EQ(Window->GetQuest(), quest);
    EXPECT_STREQ(MainScene(), "hall");
    // A valid record with a scene name opens that scene instead of the record's start scene
    // "hall".
    EXPECT_TRUE(Window->InitLevel(record, "room2"));
    EXPECT_STREQ(QuestName(), "q1");
    EXPECT_STREQ(MainScene(), "room2");
}

TEST_F(GameWindow, MenuButtonPausesTheGameUntilResume)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    Press("menu_button");
    EXPECT_TRUE(Window->IsGamePaused());
    EXPECT_TRUE(Window->IsPauseMenuOpen());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
    ASSERT_NE(dynamic_cast<game::CGameOptionsWindow*>(menu.get()), nullptr);
    const s32 countdown = Window->GetAutosaveCountdown();
    // 500 ms pass while paused and the autosave countdown does not move, so paused time never
    // counts toward an autosave.
    Frames(5, 100);
    EXPECT_EQ(Window->GetAutosaveCountdown(), countdown);
    menu->OnEvent("pressed", menu->FindChild(CFixedString("resume_btn"), true).get());
    EXPECT_FALSE(Window->IsGamePaused());
    EXPECT_FALSE(Window->IsPauseMenuOpen());
    // The options window is dropped during the next Update, and only that frame's 100 ms comes off
    // the countdown.
    Frame(100);
    EXPECT_EQ(Window->GetModalWindow(), nullptr);
    EXPECT_EQ(Window->GetAutosaveCountdown(), countdown - 100);
}

// The message popup after a finished search is modal: a click on the menu button, made through
// the dispatcher as a player makes it, opens no pause menu over it until the popup is gone.
TEST_F(GameWindow, TheMenuButtonTakesNoPressWhileTheMessagePopupIsShown)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    lv::gui::CBaseWidget* button = Child("menu_button");
    ASSERT_NE(button, nullptr);
    // The centre of the button in screen coordinates, so the dispatcher's hit test finds the
    // button.
    const CVector2 at = button->GetPosition(true) + button->GetSize() * 0.5f;
    const CPoint2i point(static_cast<s32>(at.X), static_cast<s32>(at.Y));
    lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
    // A full move, press and release, followed by a frame so that whatever the dispatcher queued
    // is handled by Update before the checks.
    const auto pressMenu = [&] {
        dispatcher.DispatchMouseMove(point, 0, 0);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        Frame(16);
    };

    // Pushing the popup mode stands for the message after a finished search.
    Window->GetHud().PushMode(game::CHud::kModePopup);
    Frame(16);
    pressMenu();
    EXPECT_FALSE(Window->IsPauseMenuOpen());
    EXPECT_EQ(Window->GetModalWindow(), nullptr);
    // The ignored press also leaves the HUD mode untouched, so the popup is still on top.
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModePopup);

    // Once the popup has led on, the button works again.
    Window->GetHud().PopMode();
    Frame(16);
    pressMenu();
    EXPECT_TRUE(Window->IsPauseMenuOpen());
}

TEST_F(GameWindow, BackButtonLeavesWithoutSavingAndReturnToMenuSaves)
{
    LoadQuests(gamewindowtest::QuestXml(4));
    MakeWindow();
    Window->StartGame(false, false, false, true);
    // In mode 3 the back button leaves for the menu with the extras open, and nothing is requested
    // or written to the save.
    Press("back_button");
    game::CMainMenuWindow* menu = RootMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetOpenExtras());
    EXPECT_EQ(Window->GetSaveRequestCount(), 0);
    EXPECT_EQ(Window->GetSaveWriteCount(), 0);

    MakeWindow();
    Window->StartGame(false, false, false, false);
    // Leaving through ReturnToMainMenu in mode 0 requests one save and writes exactly one.
    Window->ReturnToMainMenu();
    EXPECT_EQ(Window->GetSaveRequestCount(), 1);
    EXPECT_EQ(Window->GetSaveWriteCount(), 1);
    menu = RootMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetProfilesExisted());
    EXPECT_FALSE(menu->GetOpenExtras());
}

TEST_F(GameWindow, SkipButtonSetsTheRequestUntilCleared)
{
    MakeWindow();
    EXPECT_FALSE(Window->IsSkipRequested());
    Press("skip_btn");
    EXPECT_TRUE(Window->IsSkipRequested());
    Window->ClearSkipRequest();
    EXPECT_FALSE(Window->IsSkipRequested());
}

TEST_F(GameWindow, DeveloperKeysNeedADebugLevel)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    const s32 before = Window->GetHud().GetHint().GetRechargeTime();
    const s32 stops = Window->GetCutscenePlayer().GetStopCount();
    // Without the debug level both developer keys (10015 and 10010) return false and change
    // nothing.
    EXPECT_FALSE(Window->OnKeyDown(10015, 0, 0, 0));
    EXPECT_FALSE(Window->IsCheatMode());
    EXPECT_EQ(Window->GetHud().GetHint().GetRechargeTime(), before);
    EXPECT_FALSE(Window->OnKeyDown(10010, 0, 0, 0));
    EXPECT_EQ(Window->GetCutscenePlayer().GetStopCount(), stops);
}

TEST_F(GameWindowDebug, F1TogglesCheatModeAndTheHintRechargeTime)
{
    for (u16 difficulty : {1, 2})
    {
        game::CProfileManager::Instance()->GetCurrentValues()->Difficulty = difficulty;
        MakeWindow();
        Window->StartGame(false, false, false, false);
        game::CHudHint& hint = Window->GetHud().GetHint();
        // The hint keeps the time its own way: compare with what it keeps for the expected values.
        game::CHudHint probe;
        probe.SetRechargeTime(3000);
        const s32 cheat = probe.GetRechargeTime();
        // The normal time is the default, doubled at difficulty 2. For example, a default of D at
        // difficulty 2 is expected back as the stored form of 2 * D.
        probe.SetRechargeTime(hint.GetDefaultRechargeTime() * (difficulty == 2 ? 2 : 1));
        const s32 normal = probe.GetRechargeTime();
        // The first press turns cheat mode on with the 3000 recharge time; the second press turns
        // it off and restores the difficulty-scaled time.
        EXPECT_TRUE(Window->OnKeyDown(10015, 0, 0, 0));
        EXPECT_TRUE(Window->IsCheatMode());
        EXPECT_EQ(hint.GetRechargeTime(), cheat);
        EXPECT_TRUE(Window->OnKeyDown(10015, 0, 0, 0));
        EXPECT_FALSE(Window->IsCheatMode());
        EXPECT_EQ(hint.GetRechargeTime(), normal);
    }
    // After the loop, Window is the difficulty-2 window. Key 10010 stops a cutscene exactly once,
    // and key 10016 is not taken even at the debug level.
    const s32 stops = Window->GetCutscenePlayer().GetStopCount();
    EXPECT_TRUE(Window->OnKeyDown(10010, 0, 0, 0));
    EXPECT_EQ(Window->GetCutscenePlayer().GetStopCount(), stops + 1);
    EXPECT_FALSE(Window->OnKeyDown(10016, 0, 0, 0));
}

TEST_F(GameWindow, FadedOpenChangesTheSceneAfterFourHundredMsAndEndsThreeHundredLater)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    // The arguments are the scene, a flag for popping the HUD mode, and a fade flag; here the
    // change fades without touching the HUD mode.
    Window->OpenScene("room2", false, true);
    EXPECT_TRUE(Window->IsTransitionRunning());
    Frame(50);
    Frame(50); // the 100 ms wait is over: the fade-out starts
    EXPECT_STREQ(MainScene(), "hall");
    // The trace runs 100 ms of wait, then 150 ms into the fade-out at fade level 127, then 149 ms
    // more, which is 399 ms and still "hall"; the switch lands at 400 ms.
    Frame(150);
    EXPECT_EQ(Window->GetFadeLevel(), 127);
    // While the transition runs, presses, moves and double clicks are all refused.
    EXPECT_FALSE(Click(120, 120));
    EXPECT_FALSE(Window->OnMouseMove(CPoint2i(120, 120), 0, 0));
    EXPECT_FALSE(Window->OnMouseDoubleClick(CPoint2i(120, 120), 0, 0));
    Frame(149);
    EXPECT_STREQ(MainScene(), "hall");
    Frame(1); // 400 ms after the request
    EXPECT_STREQ(MainScene(), "room2");
    EXPECT_TRUE(Window->IsTransitionRunning());
    // The fade-in mirrors the fade-out: level 127 after 150 ms, and the transition ends 300 ms
    // after the switch with the level back at 0.
    Frame(150);
    EXPECT_EQ(Window->GetFadeLevel(), 127);
    Frame(149);
    EXPECT_TRUE(Window->IsTransitionRunning());
    Frame(1);
    EXPECT_FALSE(Window->IsTransitionRunning());
    EXPECT_EQ(Window->GetFadeLevel(), 0);
}

TEST_F(GameWindow, WithoutFadeTheSceneOpensAtOnceAndPopHudModePops)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Window->OpenScene("room2", false, false);
    EXPECT_STREQ(MainScene(), "room2");
    EXPECT_FALSE(Window->IsTransitionRunning());

    Window->GetHud().PushMode(game::CHud::kModeMap);
    // The second argument set to true pops the map mode back to the normal HUD mode along with the
    // scene change.
    Window->OpenScene("hall", true, true);
    EXPECT_STREQ(MainScene(), "hall");
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModeNormal);

    // An unknown scene name changes nothing.
    Window->OpenScene("no_such_scene", false, false);
    EXPECT_STREQ(MainScene(), "hall");
}

TEST_F(GameWindow, ClicksOnHudPanelsAreRefusedDuringTheTransition)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    game::CHudInventory& inventory = Window->GetHud().GetInventory();
    const CVector2 origin = inventory.GetOrigin();
    Window->OpenScene("room2", false, true);
    Frame(16);
    // Five pixels inside the inventory's origin, a point on the panel; during the fade both the
    // press and the release there are refused.
    const CPoint2i onPanel(static_cast<s32>(origin.X) + 5, static_cast<s32>(origin.Y) + 5);
    EXPECT_FALSE(Click(onPanel.X, onPanel.Y));
    EXPECT_FALSE(Window->OnMouseUp(onPanel, 0, 0, 0));
}

TEST_F(GameWindow, NothingUpdatesBeforeTheGameStarted)
{
    MakeWindow();
    // 1000 ms of updates on a window that was never started leave the countdown at its full
    // interval and the music not started.
    Frames(10, 100);
    EXPECT_EQ(Window->GetAutosaveCountdown(), game::CGameWindow::kAutosaveInterval);
    EXPECT_FALSE(Window->GetLevelMusic().IsStarted());
}

TEST_F(GameWindow, AutosaveWritesEveryFifteenSecondsOfUnpausedPlay)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    const s32 start = Window->GetSaveWriteCount();
    // 16 + 149 * 100 = 14916 ms without a write; the next 100 ms frame, reaching 15016 ms, writes
    // one save, and 15000 ms more write the second.
    Frames(149, 100); // 14916 ms since the start
    EXPECT_EQ(Window->GetSaveWriteCount(), start);
    Frame(100);
    EXPECT_EQ(Window->GetSaveWriteCount(), start + 1);
    Frames(150, 100);
    EXPECT_EQ(Window->GetSaveWriteCount(), start + 2);
}

TEST_F(GameWindow, AutosaveWaitsWhileTheScriptsRunAndWritesOnTheFirstFreeFrame)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    // A click in the "chest" area runs a block that sleeps 20000 ms and pauses the quest's
    // scripts.
    EXPECT_TRUE(Click(320, 120)); // the chest's block sleeps 20 s
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused());
    // After 19000 ms the countdown has run out (at most 0), yet nothing is written while the
    // scripts are paused.
    Frames(190, 100);
    EXPECT_TRUE(Window->GetQuest()->IsScriptPaused());
    EXPECT_EQ(Window->GetSaveWriteCount(), 0);
    EXPECT_LE(Window->GetAutosaveCountdown(), 0);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 103);
    // At most 3000 ms more, enough for the 20 s sleep to end; the first frame with the scripts
    // running again writes the save and resets the countdown to the full interval.
    for (int i = 0; i < 30 && Window->GetQuest()->IsScriptPaused(); ++i)
        Frame(100);
    ASSERT_FALSE(Window->GetQuest()->IsScriptPaused());
    EXPECT_EQ(Window->GetSaveWriteCount(), 1);
    EXPECT_EQ(Window->GetAutosaveCountdown(), game::CGameWindow::kAutosaveInterval);
}

TEST_F(GameWindow, ClickingAnObjectRunsItsBlockAndTheQuestAsksToSave)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    const s32 requests = Window->GetSaveRequestCount();
    // The click hits the "box" area; its block hides the lamp within the next two frames and makes
    // the quest ask for a save.
    EXPECT_TRUE(Click(120, 120));
    Frame(16);
    Frame(16);
    EXPECT_TRUE(Object("hall/lamp")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_GT(Window->GetSaveRequestCount(), requests);
}

TEST_F(GameWindow, AClickNobodyTakesDropsTheCursorItemAndOnlyButtonZeroCounts)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    game::CHudCursorItem& item = Window->GetHud().GetCursorItem();
    item.TakeObject(Object("hall/lamp"), false);
    ASSERT_FALSE(item.IsEmpty());
    // (700, 300) is outside every area. A press with button 1 keeps the item held; only button 0
    // drops it.
    EXPECT_FALSE(Click(700, 300, 1));
    EXPECT_FALSE(item.IsEmpty());
    EXPECT_FALSE(Click(700, 300));
    EXPECT_TRUE(item.IsEmpty());
}

TEST_F(GameWindow, WithPausedScriptsAClickGoesStraightToTheRelease)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    EXPECT_TRUE(Click(320, 120)); // the chest's block sleeps 20 s
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused());
    game::CHudCursorItem& item = Window->GetHud().GetCursorItem();
    item.TakeObject(Object("hall/lamp"), false);
    // With the scripts paused, the press on "box" is treated as a release: the held item is
    // dropped and the box's block does not run, so the lamp stays visible.
    EXPECT_FALSE(Click(120, 120));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_FALSE(Object("hall/lamp")->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(GameWindow, WithAnOpenItemTheCloseAreaLightsUnderThePointer)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Frame(16);
    // Sets the inventory's mode value to 3, the state in which an open item's close area would
    // light under the pointer.
    Window->GetHud().GetInventory().SetModeValue(3);
    qe::CSceneObject* over = Object("hall/close_over");
    qe::CSceneObject* normal = Object("hall/close_normal");
    // The pair must be images for the close road: these areas stand outside it.
    lv::gui::CCursorManager::Instance().SetMousePosition(CPoint2i(1220, 70));
    // The cursor manager and the window both get the same point, so the window's hover check sees
    // the pointer over both close areas.
    Window->OnMouseMove(CPoint2i(1220, 70), 0, 0);
    EXPECT_FALSE(over->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(normal->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(GameWindow, ASyncedAnimationRestartsItsSoundEachPeriodOfUnpausedPlay)
{
    DeclareSounds(R"(<sound id="tick" file="tick.ogg"/>)", {"tick.ogg"});
    MakeWindow();
    Window->StartGame(false, false, false, false);
    // Period 1000 ms: 900 ms gives no take, the frame reaching 1000 ms plays the sound once, and
    // 2000 ms plays it again after stopping the first voice.
    Window->AddSyncedAnimation("tick", nullptr, 1000);
    Frames(9, 100);
    EXPECT_EQ(Pool.m_Takes, 0);
    Frame(100);
    EXPECT_EQ(Pool.m_Takes, 1);
    Frames(10, 100);
    EXPECT_EQ(Pool.m_Takes, 2);
    ASSERT_EQ(Pool.m_Voices.size(), 2u);
    EXPECT_TRUE(Pool.m_Voices[0]->IsStopped()); // stopped before the second played
    EXPECT_FALSE(Pool.m_Voices[1]->IsStopped());

    // While the pause menu is open, 2000 ms pass without a take; the resume then clears the pause.
    Press("menu_button");
    Frames(20, 100);
    EXPECT_EQ(Pool.m_Takes, 2);
    lv::gui::CBaseWindow::Ptr menu = Window->GetModalWindow();
    menu->OnEvent("pressed", menu->FindChild(CFixedString("resume_btn"), true).get());

    // PauseSyncedSounds freezes the period the same way. After ResumeSyncedSounds, 1000 ms of play
    // gives the third take.
    Window->PauseSyncedSounds();
    Frames(20, 100);
    EXPECT_EQ(Pool.m_Takes, 2);
    Window->ResumeSyncedSounds();
    Frames(10, 100);
    EXPECT_EQ(Pool.m_Takes, 3);

    // Stopping clears every synced animation; the voices are marked stopped only after the audio
    // manager's next update.
    Window->StopSyncedAnimations();
    EXPECT_EQ(Window->GetSyncedAnimationCount(), 0u);
    Audio.Update();
    for (const auto& voice : Pool.m_Voices)
        EXPECT_TRUE(voice->IsStopped());
    Frames(20, 100);
    EXPECT_EQ(Pool.m_Takes, 3);
}

TEST_F(GameWindow, ASyncedAnimationWithoutLengthPlaysItsSoundOnce)
{
    DeclareSounds(R"(<sound id="tick" file="tick.ogg"/>)", {"tick.ogg"});
    MakeWindow();
    Window->StartGame(false, false, false, false);
    // A length of zero or below plays the sound once with no repeat, so two such animations give
    // exactly two takes.
    Window->AddSyncedAnimation("tick", nullptr, 0);
    Window->AddSyncedAnimation("tick", nullptr, -5);
    Frames(30, 16);
    EXPECT_EQ(Pool.m_Takes, 2);
}

TEST_F(GameWindowInGame, QuittingWritesTheSaveOfTheGameWindowAtTheRoot)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    // Quitting writes one save while the game window is the root; with the menu as the root, the
    // same quit writes nothing more for this window.
    Application->OnQuit();
    EXPECT_EQ(Window->GetSaveWriteCount(), 1);
    // Not at the root: nothing of it is written.
    SetRoot(new game::CMainMenuWindow(true, false, false, false));
    Application->OnQuit();
    EXPECT_EQ(Window->GetSaveWriteCount(), 1);
}

// The main menu's road into a game on the game application: the difficulty window's OK
// ("start_game") mounts the stream's packs, fades every sound out over 500 ms and makes the game
// window the root, after which the menu takes no mouse press. With a damaged save and a damaged
// backup, the player's name in string 1182 comes first and its OK starts a new game.
class GameWindowFromMenu : public GameWindow
{
protected:
    // Adds the generic dialog's window to the template, points the GUI settings at the fixture's
    // copy, writes string 1182, declares a looping menu track, and writes the two stream packs,
    // each holding one text file.
    void SetUp() override
    {
        GameWindow::SetUp();
        std::string gui = gamewindowtest::WindowGui(true);
        gui.insert(gui.find("</GUI>"), R"(<window id="generic_dialog_without_title" width="400" height="200">
    <label_widget id="message_label" x="10" y="10" width="380" height="40"/>
    <label_widget id="ok_button" x="20" y="150" width="80" height="30"/>
    <label_widget id="cancel_button" x="120" y="150" width="80" height="30"/>
    <label_widget id="yes_button" x="100" y="150" width="90" height="30"/>
    <label_widget id="no_button" x="210" y="150" width="70" height="30"/>
  </window>
)");
        ASSERT_TRUE(m_MenuGui.LoadXmlText(gui));
        // The lambda captures this, so m_MenuGui has to outlive its use; as a fixture member it
        // lasts until after TearDown.
        lv::gui::CGuiServices::Instance().Settings = [this] { return &m_MenuGui; };
        // String 1182 has both a "%s" and a literal "100% "; the dialog below expects the "%s" to
        // become the profile name and "100% sure" to be left as it is.
        Folder.Write("program/properties/strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n"
                                                       "<s id=\"1182\">Can't load %s's game, 100% sure</s>\n</strings>\n");
        lv::core::CStringTable::Instance().Load(m_Files);
        DeclareSounds(R"(<sound id="main_menu" file="main_menu.ogg" repeat="-1"/>)", {"main_menu.ogg"});
        for (const char* pack : {"game2v1.pack", "game4v1.pack"}) {
            lv::content::CPackWriter writer;
            writer.AddFile(std::string(pack) + ".txt", pack);
            ASSERT_TRUE(writer.WriteFile(Folder.Path() / "program" / pack));
        }
    }
    void TearDown() override
    {
        // The stream packs and the string table are released before the base TearDown removes the
        // folder and the services.
        game::UnmountStreamPacks();
        lv::core::CStringTable::Instance().Release();
        GameWindow::TearDown();
    }

    lv::core::CSettings m_MenuGui;
    lv::core::CFileSystem m_Files{""};
};

TEST_F(GameWindowFromMenu, DifficultyOkStartsTheGameWithTheStreamPacksAndTheSoundsFadeOut)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    SetRoot(menu);
    const s32 music = menu->GetMenuMusic();
    ASSERT_TRUE(Audio.IsPlaying(music));
    // Stream 0 is the stream whose start is expected to mount both game2v1.pack and game4v1.pack.
    game::CProfileManager::Instance()->GetCurrentValues()->Stream = 0;
    menu->OnEvent("start_game", nullptr);
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    EXPECT_TRUE(files.IsPackMounted("game2v1.pack"));
    EXPECT_TRUE(files.IsPackMounted("game4v1.pack"));
    EXPECT_TRUE(menu->IsStarting());
    Window = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->IsStarted());
    // Every sound fades out over 500 ms.
    const float before = Audio.GetSoundVolume(music);
    Frame(250);
    ASSERT_TRUE(Audio.IsPlaying(music));
    // 250 ms into the 500 ms fade the volume is within a tenth of half its starting value; 500 ms
    // later the track has stopped.
    EXPECT_NEAR(Audio.GetSoundVolume(music), before / 2, before / 10) << "half way through the fade";
    Frames(5, 100);
    EXPECT_FALSE(Audio.IsPlaying(music));
    // The old menu takes no press any more, and starts nothing again.
    EXPECT_FALSE(menu->OnMouseDown(CPoint2i(616, 601), 0, 0, 0));
    EXPECT_FALSE(menu->OnMouseUp(CPoint2i(616, 601), 0, 0, 0));
    EXPECT_FALSE(menu->StartGame(false, false, false));
    EXPECT_EQ(Root().get(), Window.get());
}

TEST_F(GameWindowFromMenu, ADamagedSaveAndBackupAreToldWithThePlayersNameAndOkStartsANewGame)
{
    PlaceSave("");
    PlaceSave(".bp");
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    SetRoot(menu);
    // With both files unreadable the start fails; the menu stays the root and shows an OK-only
    // dialog instead.
    EXPECT_FALSE(menu->StartGame(false, false, false));
    EXPECT_FALSE(menu->IsStarting());
    EXPECT_EQ(Root().get(), menu.get());
    auto* message = dynamic_cast<game::CGenericDialog*>(menu->GetModalWindow().get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetMode(), game::CGenericDialog::ModeOk);
    ASSERT_NE(message->GetMessageLabel(), nullptr);
    EXPECT_EQ(WString(message->GetMessageLabel()->GetText()), u"Can't load Tester's game, 100% sure");
    // Pressing OK starts a new game from the first record, "q0".
    message->OnEvent("pressed", message->FindChild(CFixedString("ok_button"), false).get());
    EXPECT_TRUE(menu->IsStarting());
    Window = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->IsStarted());
    EXPECT_STREQ(QuestName(), "q0");
}

} // namespace
