#include "game/minigames/MinigameHintButton.h"

#include "MinigameRig.h"

#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/Profile.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/play/SceneStack.h"
#include "gui/LabelWidget.h"
#include "qe/SceneView.h"

#include <memory>
#include <string>

using namespace minigamerig;

namespace {

class HintButtonRig : public MinigameRig
{
protected:
    game::SProfileValues& Values() { return *game::CProfileManager::Instance()->GetCurrentValues(); }
    // Runs the button for that much minigame time in frames of `step` ms.
    void Run(game::CMinigameHintButton& button, s32 ms, s32 step = 100)
    {
        for (s32 t = 0; t < ms; t += step)
        {
            Now += step;
            Clock.Tick();
            button.Update();
        }
    }
    // The rotated lock in its room, on screen.
    game::MinigameRotateLeftRight* OpenLock()
    {
        StartPuzzles("", minigametest::Block("r1", "s18_rotated_lock", {}));
        OpenPuzzleScene("lock_room");
        return LiveOf<game::MinigameRotateLeftRight>();
    }
};

const CPoint2i kHintPress(1366 - 60, 768 - 60);

// The story (record 0: the hall and "lock_room" with the rotated lock), two records of nothing,
// and the extras game (record 3): the replay list and the first puzzle it lists, the rotated lock
// again.
std::string StoryAndExtrasQuestXml()
{
    const auto scene = [](const char* id, const char* guid, bool start) {
        return std::string("<scene id=\"") + id + "\" guid=\"" + guid + "\"" + (start ? " flags=\"1\"" : "") +
               " size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
    };
    const auto content = [](const char* guid, const std::string& objects, const std::string& scripts) {
        return std::string("<scene_content guid=\"") + guid + "\"><objects>" + objects +
               "</objects><scripts>" + scripts + "</scripts></scene_content>";
    };
    // The replayed lock's pieces under guids of their own.
    std::string replayedLock = RotatedLockObjects();
    for (size_t at = replayedLock.find("guid=\"p"); at != std::string::npos;
         at = replayedLock.find("guid=\"p", at))
        replayedLock[at += 6] = 'x';
    return "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">" + scene("hall", "11", true) +
           scene("lock_room", "12", false) + "</quest><quest id=\"q1\">" + scene("hall1", "31", true) +
           "</quest><quest id=\"q2\">" + scene("hall2", "32", true) + "</quest><quest id=\"extras\">" +
           scene("extras", "21", true) + scene(game::MinigamesLaunch::kPuzzleIds[0], "22", false) +
           "</quest></Structure>" + content("11", "", "") +
           content("12", RotatedLockObjects(), minigametest::Block("r1", "s18_rotated_lock", {})) +
           content("31", "", "") + content("32", "", "") +
           content("21", LauncherObjects(), minigametest::Block("l1", "minigames_launcher", {})) +
           content("22", replayedLock, minigametest::Block("r2", "s18_rotated_lock", {})) + "</quest_data>";
}

} // namespace

// 45 s of capped frame time (90 s on hard) charge it, with "gui_add_hint"; a 500 ms frame
// counts 100 ms; the state clip follows the phase and the hover.
TEST_F(HintButtonRig, ChargesOverCappedFrameTime)
{
    StartPuzzles("");
    for (const s32 difficulty : {1, 2})
    {
        Values().Difficulty = static_cast<u16>(difficulty);
        const s32 full = difficulty == 2 ? 90000 : 45000;
        Played();
        game::CMinigameHintButton button;
        EXPECT_EQ(Played(), (std::vector<std::string>{"gui_hint_minigame"}));
        EXPECT_EQ(button.GetStateClipIndex(), 2);
        Run(button, 500, 500);
        EXPECT_EQ(button.GetTimeInMinigame(), 100);
        EXPECT_EQ(button.GetPhaseTime(), 100);
        Run(button, 900);
        EXPECT_EQ(button.GetPhase(), game::CMinigameHintButton::kPhaseCharging);
        EXPECT_EQ(button.GetStateClipIndex(), 3);
        Run(button, full - 1000 - 100);
        EXPECT_EQ(button.GetPhase(), game::CMinigameHintButton::kPhaseCharging);
        EXPECT_TRUE(Played().empty());
        Run(button, 100);
        EXPECT_EQ(button.GetPhase(), game::CMinigameHintButton::kPhaseReady);
        EXPECT_GE(CountPlayed(Played(), "gui_add_hint"), 1u);
        EXPECT_EQ(button.GetStateClipIndex(), 0);
        EXPECT_TRUE(button.OnMouseMove(kHintPress.X, kHintPress.Y));
        EXPECT_EQ(button.GetStateClipIndex(), 1);
        EXPECT_FALSE(button.OnMouseMove(10, 10));
        // Not used: the time goes to the best time; keep a6 as it was for the next round.
        Values().Achievements[5] = game::SProfileValues::kAchievementEarned;
    }
}

// The best time a6 and the use count a4, one row per case.
TEST_F(HintButtonRig, TheThinkerTimeAndTheUseCount)
{
    StartPuzzles("");
    struct SCase
    {
        const char* what;
        u16 a6Before;
        s32 ms;
        bool pressReady;
        u16 a4Before;
        u16 a6After;
        u16 a4After;
    } const cases[] = {
        {"18.5 s earns thinker", 0, 18500, false, 0, 1001, 0},
        {"25 s stores 250", 0, 25000, false, 0, 250, 0},
        {"a better time replaces", 300, 25000, false, 0, 250, 0},
        {"a worse time stays", 200 + 1, 25000, false, 0, 201, 0},
        {"earned stays", 1001, 18500, false, 0, 1001, 0},
        {"earned past the mark stays", 1002, 18500, false, 0, 1002, 0},
        {"7000 s stores at most 1000", 0, 7000000, false, 0, 1000, 0},
        {"6553.6 s does not wrap", 0, 6553600, false, 0, 1000, 0},
        {"the button leaves a6 and counts a4", 0, 46000, true, 4, 0, 5},
        {"an earned a4 stays", 0, 46000, true, 1001, 0, 1001},
        {"an a4 past the mark stays", 0, 46000, true, 1002, 0, 1002},
    };
    for (const SCase& c : cases)
    {
        Values().Achievements[5] = c.a6Before;
        Values().Achievements[3] = c.a4Before;
        {
            game::CMinigameHintButton button;
            Run(button, c.ms, 100);
            if (c.pressReady)
            {
                ASSERT_TRUE(button.IsReady()) << c.what;
                EXPECT_TRUE(button.OnClick(kHintPress.X, kHintPress.Y)) << c.what;
                EXPECT_TRUE(button.IsReady()) << c.what;
                EXPECT_TRUE(button.IsUsed()) << c.what;
            }
        }
        EXPECT_EQ(Values().Achievements[5], c.a6After) << c.what;
        EXPECT_EQ(Values().Achievements[3], c.a4After) << c.what;
    }
}

// A press before the button is ready is taken and skips nothing; a ready press skips the
// minigame: a4 up, the completion sound, the HUD back, the block done and the minigame deleted.
TEST_F(HintButtonRig, AReadyPressSkipsTheMinigame)
{
    auto* lock = OpenLock();
    ASSERT_NE(lock, nullptr);
    Values().Achievements[3] = 0;
    Frames(10, 16);
    ClickAt(kHintPress);
    Frame(16);
    EXPECT_FALSE(lock->IsDone());
    EXPECT_EQ(LiveOf<game::MinigameRotateLeftRight>(), lock);
    // 45 s of minigame time.
    Frames(460, 100);
    ASSERT_TRUE(lock->GetSteps().GetHintButton()->IsReady());
    Played();
    ClickAt(kHintPress);
    EXPECT_TRUE(lock->IsDone());
    EXPECT_EQ(Values().Achievements[3], 1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"gui_mini_game_completed"}));
    EXPECT_NE(Hud().GetMode(), game::CHud::kModeMinigame);
    EXPECT_TRUE(Hud().GetHint().IsVisible());
    for (s32 i = 0; i < 12; ++i)
        EXPECT_EQ(lock->GetPosition(i), 0);
    Frame(16);
    Frame(16);
    EXPECT_TRUE(BlockOf("lock_room", "r1")->IsDone());
    EXPECT_EQ(LiveOf<game::MinigameRotateLeftRight>(), nullptr);
}

// The profile's look bits 4-5 choose the background clip; their fourth value (an edited
// profile) reads as the first.
TEST_F(HintButtonRig, TheBackgroundFollowsTheProfileLook)
{
    StartPuzzles("");
    const struct
    {
        u16 styles;
        const char* clip;
    } cases[] = {{0x00, "hint_back_1"}, {0x10, "hint_back_2"}, {0x20, "hint_back_3"}, {0x2F, "hint_back_3"},
                 {0x30, "hint_back_1"}, {0x3F, "hint_back_1"}};
    for (const auto& c : cases)
    {
        Values().Styles = c.styles;
        game::CMinigameHintButton button;
        EXPECT_EQ(button.GetBackgroundClip().GetName(), CFixedString(c.clip)) << c.styles;
        Values().Achievements[5] = game::SProfileValues::kAchievementEarned;
    }
}

// A minigame replayed from the extras (game mode 3): the button is neither drawn nor pressable,
// and when it goes away the time spent shows in a dialog whose OK completes the level, unless the
// level is completed already.
TEST_F(HintButtonRig, InAReplayedMinigameTheTimeShowsInADialog)
{
    // The extras game is quest record 3.
    LoadQuests(gamewindowtest::QuestXml(4));
    for (const bool completedBefore : {false, true})
    {
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, true));
        ASSERT_EQ(Window->GetGameMode(), game::CMinigameHintButton::kBonusGameMode);
        if (completedBefore)
            Window->SetLevelCompleted();
        const u16 best = Values().Achievements[5] = 0;
        {
            game::CMinigameHintButton button;
            Run(button, 46000);
            EXPECT_FALSE(button.OnClick(kHintPress.X, kHintPress.Y));
            EXPECT_FALSE(button.OnMouseMove(kHintPress.X, kHintPress.Y));
            EXPECT_EQ(button.GetTimeInMinigame(), 46000);
        }
        EXPECT_EQ(Values().Achievements[5], best);
        auto* dialog = dynamic_cast<game::CGenericDialog*>(Window->GetModalWindow().get());
        if (completedBefore)
        {
            EXPECT_EQ(dialog, nullptr);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetMessageLabel(), nullptr);
        EXPECT_EQ(WideToUtf8(dialog->GetMessageLabel()->GetText()), "Time in the puzzle:\n46 seconds");
        EXPECT_FALSE(Window->IsLevelCompleted());
        dialog->OnEvent("pressed", dialog->FindChild(CFixedString("ok_button"), false).get());
        EXPECT_TRUE(Window->IsLevelCompleted());
    }
}

// Mended: the extras game started from the pause menu over a story puzzle replaced the story's
// game, whose puzzle then went away under the extras game and showed its "Time in the puzzle" as
// if it had been replayed. Only a puzzle replayed from the list shows its time.
TEST_F(HintButtonRig, OnlyAPuzzleReplayedFromTheListShowsItsTime)
{
    game::MinigamesLaunch::SetPage(0);
    ASSERT_NO_FATAL_FAILURE(StartQuestXml(StoryAndExtrasQuestXml()));
    OpenPuzzleScene("lock_room");
    ASSERT_NE(LiveOf<game::MinigameRotateLeftRight>(), nullptr);
    Values().Achievements[5] = 0;
    Frames(100, 100);
    // Pause, Extras, and a click on the extras game.
    {
        const lv::gui::CBaseWindow::Ptr pause = OpenExtrasFromThePauseMenu();
        ASSERT_TRUE(pause);
        ASSERT_NE(dynamic_cast<game::CExtrasWindow*>(pause->GetModalWindow().get()), nullptr);
    }
    ClickAt(CPoint2i(380 + 117, 210 + 50));
    auto* extrasGame = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(extrasGame, nullptr);
    ASSERT_NE(extrasGame, Window.get());
    ASSERT_EQ(extrasGame->GetGameMode(), game::CMinigameHintButton::kBonusGameMode);
    // The story's game goes, its puzzle with it: nothing is recorded anywhere.
    Window = game::CGameWindow::Ptr(extrasGame);
    Frames(40, 16);
    EXPECT_EQ(Window->GetModalWindow(), nullptr) << "a time was shown without a replay";
    EXPECT_EQ(Values().Achievements[5], 0);

    // The first puzzle of the list, solved.
    ASSERT_NE(LiveOf<game::MinigamesLaunch>(), nullptr);
    MoveTo(LauncherSlotCentre(0));
    Frame(16);
    ClickAt(LauncherSlotCentre(0));
    Frames(60, 16);
    ASSERT_STREQ(Window->GetSceneStack().GetTopView()->GetScene()->GetName().GetText(),
                 game::MinigamesLaunch::kPuzzleIds[0]);
    auto* lock = LiveOf<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    for (s32 piece = 0; piece < 12; ++piece)
        for (s32 k = 0; k < (piece < 6 ? 1 : 2); ++k)
            ClickAndWait(PieceCentre(piece), 320);
    Frames(3, 16);
    EXPECT_EQ(LiveOf<game::MinigameRotateLeftRight>(), nullptr);
    auto* dialog = dynamic_cast<game::CGenericDialog*>(Window->GetModalWindow().get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetMessageLabel(), nullptr);
    const std::string text = WideToUtf8(dialog->GetMessageLabel()->GetText());
    EXPECT_EQ(text.rfind("Time in the puzzle:\n", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 8), " seconds") << text;
    EXPECT_EQ(Values().Achievements[5], 0);
}
