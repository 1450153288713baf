#include "game/minigames/MinigameHintButton.h"

#include "MinigameRig.h"

#include "game/frontend/GenericDialog.h"
#include "game/frontend/Profile.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "gui/LabelWidget.h"

#include <memory>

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
