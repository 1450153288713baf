// The game window's tutorial (steps, tips, the end fade, the skip question and the click filter)
// and its achievements (awards kept in the profile, the popup).
#include "SceneStackTestSupport.h"

#include "anim/Clip.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "graphics/LogCapture.h"
#include "gui/CursorManager.h"

#include <filesystem>

using scenestacktest::StackFixture;

namespace {

// Adds helpers for the tutorial and achievement state to the stack fixture; every test here starts
// its own window through Start or MakeWindow, so the tip and popup clips belong to that window.
class Tutorial : public StackFixture
{
protected:
    void TearDown() override
    {
        // One test sets the HUD's fallback screen size to 1200; restoring 1366 x 768 here keeps
        // every later test laid out at full width.
        game::CHud::SetFallbackScreenSize(1366, 768);
        StackFixture::TearDown();
    }
    // Dereferences the current profile's values without a check, so a current profile must exist;
    // the tests write difficulty and award slots straight into it.
    game::SProfileValues& Values() { return *game::CProfileManager::Instance()->GetCurrentValues(); }
    // Dereferences the tip clip, so it is only called while a tip is shown.
    const char* TipName() { return Window->GetTutorialClip()->GetName().GetText(); }
    // Dereferences the popup clip, which is null once the popup has ended, so it is only called
    // while a popup is shown.
    const char* PopupName() { return Window->GetAchievementClip()->GetName().GetText(); }
    // Empties the profile folder, so that a save is seen by the files it writes.
    void ClearProfileFiles()
    {
        // directory_iterator throws if the saves folder is missing, so this needs the folder the
        // window's profiles are kept in.
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Path() / "saves"))
            std::filesystem::remove_all(entry.path());
    }
    // Paired with ClearProfileFiles: a non-empty folder after an award means a save happened
    // during that award.
    bool ProfilesSaved() { return !std::filesystem::is_empty(Folder.Path() / "saves"); }
};

TEST_F(Tutorial, SetTutorialStepShowsItsTipAndTheSkipButton)
{
    // The second width checks the shift of the centred steps: at 1200, step 0 gives 1200 * 0.5 +
    // (1366 - 1200) / 2 = 600 + 83 = 683, while an unshifted step stays at 600.
    for (s32 width : {1366, 1200})
    {
        game::CHud::SetFallbackScreenSize(width, 768);
        // Start makes a fresh window for each width, so the new fallback size is the one its HUD
        // lays out with.
        Start();
        // Steps 0 to 13 show tips tutorial_1 to tutorial_14; the skip button is hidden only at
        // steps 1 and 3, and the tip's height is always 768 / 2.
        for (s32 step = 0; step < 14; ++step)
        {
            SCOPED_TRACE(testing::Message() << "width " << width << " step " << step);
            Window->SetTutorialStep(step);
            EXPECT_EQ(Window->GetTutorialStep(), step);
            EXPECT_EQ(Shown("skip_tutorial"), step != 1 && step != 3);
            EXPECT_EQ(std::string(TipName()), "tutorial_" + std::to_string(step + 1));
            const bool shifted = step == 0 || step == 2 || step == 4;
            const float x = static_cast<float>(width) * 0.5f + (shifted ? static_cast<float>((1366 - width) / 2) : 0.0f);
            EXPECT_FLOAT_EQ(Window->GetTutorialClip()->GetPosition().X, x);
            EXPECT_FLOAT_EQ(Window->GetTutorialClip()->GetPosition().Y, 384.0f);
        }
    }
}

TEST_F(Tutorial, OnDifficultyTwoAdvancingEndsTheTutorialExceptAtStepFourteen)
{
    Values().Difficulty = 2;
    Start();
    // The save count before the step, so exactly one save request can be told apart from none.
    const s32 saves = Window->GetSaveRequestCount();
    Window->SetTutorialStep(5);
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_FALSE(Shown("skip_tutorial"));
    EXPECT_EQ(Window->GetTutorialEndDelay(), 0);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
    // A tour running when the game turns hard still ends with its last word.
    Values().Difficulty = 1;
    // Step 13 is set while the game is still at difficulty 1, so the hard-game rule applies only
    // to the advance; that advance still ends with the 5000 ms fade rather than at once.
    Window->SetTutorialStep(13);
    Values().Difficulty = 2;
    Window->AdvanceTutorial();
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 5000);
}

// The last step's tip ends a running tour only: once the tour has ended (its last word faded), was
// skipped, or never ran (the hard game), asking for the last step shows no tip and saves nothing.
TEST_F(Tutorial, AFinishedTourNeverShowsItsLastTipAgain)
{
    // Each road reaches a step of -1 by a different path before the last step is asked for again.
    for (const char* road : {"ended", "skipped", "hard"}) {
        SCOPED_TRACE(road);
        Values().Difficulty = std::string(road) == "hard" ? 2 : 1;
        Start();
        if (std::string(road) == "ended") {
            Window->SetTutorialStep(13);
            Window->AdvanceTutorial();
            ASSERT_EQ(Window->GetTutorialEndDelay(), 5000);
            // Sixty 100 ms frames outlast the 5000 ms delay, so the last word has fully faded
            // before step 14 is asked for.
            Frames(60, 100);
            ASSERT_EQ(Window->GetTutorialEndDelay(), 0);
        } else if (std::string(road) == "skipped") {
            Window->SetTutorialStep(6);
            Window->AnswerSkipTutorial(true);
        }
        ASSERT_EQ(Window->GetTutorialStep(), -1);
        const s32 saves = Window->GetSaveRequestCount();
        Window->SetTutorialStep(14);
        EXPECT_EQ(Window->GetTutorialStep(), -1);
        EXPECT_EQ(Window->GetTutorialEndDelay(), 0) << "the last tip came back";
        EXPECT_FALSE(Shown("skip_tutorial"));
        EXPECT_EQ(Window->GetSaveRequestCount(), saves);
    }
}

TEST_F(Tutorial, StepFourteenFadesOverFiveSecondsAndAQuickEndOverOne)
{
    Start();
    Window->SetTutorialStep(13);
    const s32 saves = Window->GetSaveRequestCount();
    // Advancing from step 13 ends the tour with the long fade and one save request.
    Window->AdvanceTutorial();
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 5000);
    EXPECT_FALSE(Shown("skip_tutorial"));
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
    EXPECT_EQ(Window->GetTutorialTipAlpha(), 255);

    // A second end during the delay changes nothing.
    Frame(100);
    // With the delay already at 4900 after one 100 ms frame, this second end must neither restart
    // the delay nor ask for another save.
    Window->EndTutorial(true);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 4900);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);

    // The tip fades over the last 1250 ms.
    Frames(41, 100);
    // 4900 - 41 * 100 = 800 ms left.
    EXPECT_EQ(Window->GetTutorialEndDelay(), 800);
    // The fade has run 1250 - 800 = 450 ms, so alpha is (1 - 450 / 1250) * 255 = 0.64 * 255,
    // truncated to 163.
    EXPECT_EQ(Window->GetTutorialTipAlpha(), static_cast<s32>((1.0f - 450.0f / 1250.0f) * 255.0f));
    // Ten more frames take 1000 ms against 800 left; the delay stops at 0 rather than going
    // negative.
    Frames(10, 100);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 0);
    EXPECT_EQ(Window->GetTutorialTipAlpha(), 0);

    Window->SetTutorialStep(6);
    // A quick end from a running step (6) fades over 1000 ms instead of 5000.
    Window->EndTutorial(true);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 1000);
}

TEST_F(Tutorial, OpeningASceneAfterTheTutorialCutsTheTipsFade)
{
    Start();
    Window->SetTutorialStep(6);
    // Opening a miniscene while the tour runs leaves the step alone.
    Window->OpenScene("closeup", false, false);
    EXPECT_EQ(Window->GetTutorialStep(), 6);
    // A non-quick end starts the 5000 ms fade; the next scene opened cuts both the step and the
    // fade to nothing.
    Window->EndTutorial(false);
    ASSERT_EQ(Window->GetTutorialEndDelay(), 5000);
    Window->OpenScene("mini2", false, false);
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 0);
}

TEST_F(Tutorial, TheSkipQuestionAsksAndItsYesEndsTheTutorialAtOnce)
{
    Start();
    Window->SetTutorialStep(5);
    // Pressing skip asks a yes/no question as the window's modal dialog rather than ending the
    // tour at once.
    Press("skip_tutorial");
    EXPECT_TRUE(Window->IsSkipTutorialQuestionShown());
    auto* dialog = dynamic_cast<game::CGenericDialog*>(Window->GetModalWindow().get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), game::CGenericDialog::ModeYesNo);

    // No closes the question and keeps step 5; yes then ends the tour with no fade and one save
    // request.
    Window->AnswerSkipTutorial(false);
    EXPECT_FALSE(Window->IsSkipTutorialQuestionShown());
    EXPECT_EQ(Window->GetTutorialStep(), 5);

    const s32 saves = Window->GetSaveRequestCount();
    Window->AnswerSkipTutorial(true);
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_EQ(Window->GetTutorialEndDelay(), 0);
    EXPECT_FALSE(Shown("skip_tutorial"));
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
}

// The pointer over an object tells what a click there does: while a tip holds the scene's clicks,
// only the tip's own object shows the hand (the porch's door once showed it and took no click).
TEST_F(Tutorial, TheClickFilterLetsThroughOnlyTheStepsObject)
{
    struct SCase
    {
        s32 step;
        const char* scene;
        // The scenes' areas are at x 200, 400 and 600: in HOME_ENTER area_open_mailbox, area_hog
        // and other; in home_enter_hidden area_take_petard and area_rats.
        s32 x; // the object clicked, at y 200
        // Both what the pointer shows (the hand) and whether the click reached the object's block,
        // which hides the hall's lamp.
        bool taken;
    };
    // Steps 5 and 6 pass only the mailbox, 9 only the hog, 10 only the petard and 11 only the
    // rats; steps 0 and 4 pass none here, and steps 7 and 12 and a step of -1 pass "other".
    const SCase cases[] = {
        {0, "HOME_ENTER", 200, false},          {4, "HOME_ENTER", 200, false},
        {5, "HOME_ENTER", 200, true},           {5, "HOME_ENTER", 600, false},
        {6, "HOME_ENTER", 200, true},           {6, "HOME_ENTER", 400, false},
        {9, "HOME_ENTER", 400, true},           {9, "HOME_ENTER", 200, false},
        {10, "home_enter_hidden", 200, true},   {10, "home_enter_hidden", 400, false},
        {11, "home_enter_hidden", 400, true},   {11, "home_enter_hidden", 200, false},
        {7, "HOME_ENTER", 600, true},           {12, "HOME_ENTER", 600, true},
        {-1, "HOME_ENTER", 600, true},
    };
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " x " << c.x);
        // A new window and game per case; cases expecting no click come after cases that hid the
        // lamp, so each needs the lamp shown again.
        Start();
        Window->OpenScene(c.scene, false, false);
        // Runs the opened scene's frames, as Start does for the hall, before the step is set.
        Frames(40, 16);
        // A step of -1 leaves the step as Start left it, the case with no tip set.
        if (c.step >= 0)
            Window->SetTutorialStep(c.step);
        lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
        const CPoint2i at(c.x, 200);
        dispatcher.DispatchMouseMove(at, 0, 0);
        // The move is only handled on Update, so the cursor is read after it.
        dispatcher.Update();
        EXPECT_EQ(cursors.GetCursor(),
                  c.taken ? lv::gui::CCursorManager::kHand : lv::gui::CCursorManager::kPointer);
        dispatcher.DispatchMouseDown(at, 0, 0, 0);
        // A down and up at the same point make the click; the two frames after Update let the
        // block's hide command reach the lamp.
        dispatcher.DispatchMouseUp(at, 0, 0, 0);
        dispatcher.Update();
        Frames(2, 16);
        EXPECT_EQ(LampHidden(), c.taken);
    }
}

TEST_F(Tutorial, AnAwardIsKeptInTheProfileAndShowsItsPopupForFiveSeconds)
{
    Start();
    ClearProfileFiles();
    Window->AwardAchievement("collector");
    // Collector is slot 0 of the fifteen ids; an award stores 1001 there.
    EXPECT_EQ(Values().Achievements[0], 1001);
    EXPECT_TRUE(ProfilesSaved());
    ASSERT_TRUE(Window->IsAchievementPopupShown());
    EXPECT_STREQ(PopupName(), "achive_collector");
    // The popup is centred on the 1366 x 768 screen: 683 x 384.
    EXPECT_FLOAT_EQ(Window->GetAchievementClip()->GetPosition().X, 683.0f);
    EXPECT_FLOAT_EQ(Window->GetAchievementClip()->GetPosition().Y, 384.0f);
    // Long frames count 100 ms each.
    Frames(49, 400);
    EXPECT_EQ(Window->GetAchievementPopupElapsed(), 4900);
    EXPECT_TRUE(Window->IsAchievementPopupShown());
    Frame(40);
    // 4900 + 40 + 60 reaches 5000 ms, which ends the popup and releases its clip.
    Frame(60);
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    EXPECT_EQ(Window->GetAchievementClip(), nullptr);

    // Again: no popup, but the profiles are saved.
    ClearProfileFiles();
    // An award already held at 1001 shows nothing, though the profiles are still written.
    Window->AwardAchievement("collector");
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    EXPECT_TRUE(ProfilesSaved());
}

// Mended: an award already earned and raised past the mark (as the detective popup leaves eagle
// eye and detective) came back to the mark, with its popup once more. With or without its popup
// clip, an earned award keeps its value and shows nothing; the profiles are still saved.
TEST_F(Tutorial, AnAwardEarnedPastTheMarkKeepsItsValueAndShowsNoPopup)
{
    Start();
    // Each pass reloads the clip image at its end, so the pass without clips and the tests after
    // it find the clips again.
    for (const bool withClip : {true, false}) {
        SCOPED_TRACE(withClip ? "with its clip" : "without its clip");
        lv::misc::anim::CClipManager& clips = lv::misc::anim::CClipManager::Instance();
        if (!withClip)
            clips.Release();
        // Eagle eye is slot 1; 1002 is the value the detective popup raises an earned award to.
        Values().Achievements[1] = 1002;
        ClearProfileFiles();
        Window->AwardAchievement("eagle_eye");
        EXPECT_EQ(Values().Achievements[1], 1002);
        EXPECT_FALSE(Window->IsAchievementPopupShown());
        EXPECT_TRUE(ProfilesSaved());
        const std::vector<u8>& image = scenestacktest::StackClipImage();
        ASSERT_TRUE(clips.LoadImage(image.data(), static_cast<u32>(image.size())));
    }
}

TEST_F(Tutorial, AwardsOutsideTheFifteenOrWithoutAClip)
{
    Start();
    ClearProfileFiles();
    // "unlisted" has a clip but is not among the fifteen ids: no popup, yet the profiles are
    // saved.
    Window->AwardAchievement("unlisted");
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    EXPECT_TRUE(ProfilesSaved());
    ClearProfileFiles();
    // An id with neither a clip nor a slot saves nothing.
    Window->AwardAchievement("no_such_award");
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    EXPECT_FALSE(ProfilesSaved());
    // Neither award touched any slot.
    for (u16 value : Values().Achievements)
        EXPECT_EQ(value, 0);
}

// Mended: an award whose popup clip was missing was not recorded at all.
TEST_F(Tutorial, AnAwardWithoutItsPopupClipIsStillRecordedAndLoggedOnce)
{
    Start();
    ClearProfileFiles();
    lv::misc::anim::CClipManager& clips = lv::misc::anim::CClipManager::Instance();
    // Releasing every clip makes the ranger popup clip missing for both awards.
    clips.Release();
    CScratchLogCapture log;
    Window->AwardAchievement("ranger");
    Window->AwardAchievement("ranger");
    const std::vector<u8>& image = scenestacktest::StackClipImage();
    ASSERT_TRUE(clips.LoadImage(image.data(), static_cast<u32>(image.size())));
    // Ranger is slot 9; the award is still stored without its clip.
    EXPECT_EQ(Values().Achievements[9], 1001);
    EXPECT_TRUE(ProfilesSaved());
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    const std::string text = log.Text();
    const std::string line = "has no popup clip 'achive_ranger'";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // Searching again from just past the first match shows the missing clip was logged for the
    // first award only.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
}

TEST_F(Tutorial, GameModeThreeAwardsNothing)
{
    MakeWindow();
    // These start arguments give game mode 3, in which an award neither changes its slot nor
    // saves.
    ASSERT_TRUE(Window->StartGame(true, true, false, false));
    ASSERT_EQ(Window->GetGameMode(), 3);
    ClearProfileFiles();
    Window->AwardAchievement("engineer");
    // Engineer is slot 14 of the fifteen ids.
    EXPECT_EQ(Values().Achievements[14], 0);
    EXPECT_FALSE(Window->IsAchievementPopupShown());
    EXPECT_FALSE(ProfilesSaved());
}

TEST_F(Tutorial, TheDetectivePopupFollowsEagleEyeAndDetective)
{
    struct SCase
    {
        u16 eagleEye, detective;
        const char* clip;
        u16 eagleEyeAfter, detectiveAfter;
    };
    // A slot at 1001 is raised to 1002 and picks the clip: both earned give the pair, only eagle
    // eye gives sniper, otherwise detective; a detective slot of 0 becomes 1, and any other
    // unearned value is kept.
    const SCase cases[] = {
        {1001, 1001, "achive_detective_sniper", 1002, 1002},
        {1001, 7, "achive_sniper", 1002, 7},
        {0, 1001, "achive_detective", 0, 1002},
        {3, 0, "achive_detective", 3, 1},
    };
    // One window for all cases, so each call replaces the previous popup, whose name is checked
    // anew.
    Start();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.clip);
        Values().Achievements[1] = c.eagleEye;
        Values().Achievements[2] = c.detective;
        Window->ShowDetectiveAchievement();
        EXPECT_TRUE(Window->IsAchievementPopupShown());
        EXPECT_STREQ(PopupName(), c.clip);
        EXPECT_EQ(Values().Achievements[1], c.eagleEyeAfter);
        EXPECT_EQ(Values().Achievements[2], c.detectiveAfter);
        EXPECT_FLOAT_EQ(Window->GetAchievementClip()->GetPosition().X, 683.0f);
    }
}

TEST_F(Tutorial, AMinisceneComingOnTopHidesThePopup)
{
    Start();
    Window->AwardAchievement("explorer");
    ASSERT_TRUE(Window->IsAchievementPopupShown());
    // closeup is a miniscene (flag 2); it coming on top of the stack hides the popup.
    Window->OpenScene("closeup", false, false);
    EXPECT_FALSE(Window->IsAchievementPopupShown());
}

} // namespace

namespace {

TEST_F(Tutorial, TheTaskButtonAdvancesStepFourAfterItsDelayAndTheCompassKeepsStillInTheTutorial)
{
    Start();
    game::CHudTaskList& tasks = Window->GetHud().GetTaskList();
    const CVector2 button(130, 650);
    Window->SetTutorialStep(3);
    // At step 3 the task button takes the click but opens no box.
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_FALSE(tasks.IsBoxShown());
    Window->SetTutorialStep(4);
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_TRUE(tasks.IsBoxShown());
    // At step 4 the box opens and the step waits 1500 ms before advancing.
    EXPECT_EQ(tasks.GetTutorialDelay(), 1500);
    // Clicks in the delay are taken without effect.
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_TRUE(tasks.IsBoxShown());
    // 1000 ms is short of the delay, so the step stays at 4; five 100 ms frames more pass 1500 and
    // advance to 5.
    Frame(1000);
    EXPECT_EQ(Window->GetTutorialStep(), 4);
    Frames(5, 100);
    EXPECT_EQ(Window->GetTutorialStep(), 5);
    EXPECT_EQ(tasks.GetTutorialDelay(), 0);

    // The compass takes moves over it during steps 0, 1 and 3 to 10 without changing look.
    game::CHudCompass& compass = Window->GetHud().GetCompass();
    // The same point as the map button, which HUD clicks at (150, 740) reach in the next tests.
    const CVector2 inside(150, 740);
    for (const s32 step : {0, 1, 3, 10, 2, 11}) {
        Window->SetTutorialStep(step);
        // The compass state and the cursor are reset each pass, so a lit step cannot carry its
        // look into the next.
        compass.SetState(game::CHudCompass::kStateNormal);
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kPointer);
        EXPECT_TRUE(compass.OnMouseMove(inside)) << step;
        // Only steps 2 and 11 change state and cursor; the others take the move and keep the look
        // set just before.
        const bool lit = step == 2 || step == 11;
        EXPECT_EQ(compass.GetState(), lit ? 2 : 1) << step;
        EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), lit ? 101 : 100) << step;
    }
}

TEST_F(Tutorial, TheMapButtonOpensOnlyAtStepTwoAndClosingAtStepThreeAdvances)
{
    Start();
    game::CHud& hud = Window->GetHud();
    game::CHudMap& map = hud.GetMap();
    const CVector2 button(150, 740);
    // At any step but 2 the map button takes the move and the click without opening the map or
    // changing the step.
    for (const s32 step : {0, 1, 3, 5})
    {
        Window->SetTutorialStep(step);
        EXPECT_TRUE(hud.OnMouseMove(button)) << step;
        EXPECT_TRUE(hud.OnClick(button)) << step;
        EXPECT_FALSE(map.IsOpen()) << step;
        EXPECT_EQ(hud.GetMode(), game::CHud::kModeNormal) << step;
        EXPECT_EQ(Window->GetTutorialStep(), step);
    }
    Window->SetTutorialStep(2);
    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), game::CHud::kModeMap);
    // Opening the map at step 2 advances to step 3.
    EXPECT_EQ(Window->GetTutorialStep(), 3);
    // The player's own location closes the map without travel and advances the tutorial.
    ASSERT_TRUE(hud.OnClick(CVector2(620, 605)));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), game::CHud::kModeNormal);
    EXPECT_EQ(Window->GetTutorialStep(), 4);
    EXPECT_STREQ(TopName(), "hall");
}

TEST_F(Tutorial, TheNotebookOpensTheNotepadAtStepZeroOnly)
{
    Start();
    game::CHud& hud = Window->GetHud();
    game::CHudNotepad& notepad = hud.GetNotepad();
    const CVector2 button(60, 700);
    Window->SetTutorialStep(1);
    // At step 1 the notebook button itself refuses the click.
    EXPECT_FALSE(hud.GetNotebookButton().OnClick(button));
    EXPECT_FALSE(notepad.IsOpen());
    Window->SetTutorialStep(0);
    // At step 0 a HUD click opens the notepad and advances to step 1.
    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_TRUE(notepad.IsOpen());
    EXPECT_EQ(hud.GetMode(), game::CHud::kModeNotepad);
    EXPECT_EQ(Window->GetTutorialStep(), 1);
    // Closing along the bottom at step 1 advances again.
    EXPECT_TRUE(hud.OnClick(CVector2(300, 750)));
    EXPECT_FALSE(notepad.IsOpen());
    EXPECT_EQ(hud.GetMode(), game::CHud::kModeNormal);
    EXPECT_EQ(Window->GetTutorialStep(), 2);
}

// Travel: another visited, unlocked location pops the map's mode, stops the synchronised
// animations, puts the inventory back to normal and opens that location's scene; a location
// whose scene holds active blocks shows something to do.
TEST_F(Tutorial, TheMapTravelsToAnotherLocation)
{
    Start();
    game::CHud& hud = Window->GetHud();
    game::CHudMap& map = hud.GetMap();
    // Makes POND current, so HOME_ENTER becomes a place to travel to.
    map.SetCurrentLocation("POND");
    // One synced animation, so a count of 0 afterwards shows travel stopped it.
    Window->AddSyncedAnimation("tick", nullptr, 500);
    hud.GetInventory().SetModeValue(game::CHudInventory::kModeInteractive);
    ASSERT_TRUE(hud.OnClick(CVector2(150, 740)));
    ASSERT_TRUE(map.IsOpen());
    // Locations keep the map clip's order: HOME_ENTER 0, POND 1, USHER 2, PARK 3.
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    EXPECT_EQ(map.GetActionFlag(0), 0);
    EXPECT_EQ(map.GetActionFlag(1), -1);
    // Clicking HOME_ENTER's spot at (620, 605) travels there.
    ASSERT_TRUE(hud.OnClick(CVector2(620, 605)));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), game::CHud::kModeNormal);
    EXPECT_EQ(map.GetCurrentLocation(), 0);
    EXPECT_EQ(map.GetSelectedLocation(), -1);
    EXPECT_EQ(Window->GetSyncedAnimationCount(), 0u);
    EXPECT_EQ(hud.GetInventory().GetMode(), game::CHudInventory::kModeNormal);
    // The location's scene opens over the following frames, after which it is on top.
    Frames(40, 16);
    EXPECT_STREQ(TopName(), "HOME_ENTER");
}

} // namespace
