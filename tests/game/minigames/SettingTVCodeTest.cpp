#include "game/minigames/SettingTVCode.h"

#include "SceneLockRig.h"

#include "graphics/LogCapture.h"
#include "qe/ClipObject.h"

using namespace scenelockrig;

namespace {

class TvRig : public SceneLockRig
{
protected:
    game::SettingTVCode* Open(const Args& args = {}, const std::string& without = "")
    {
        SLockBlocks blocks;
        blocks.tv = minigametest::Block("t1", "s06_tv_setting", args);
        blocks.tvWithout = without;
        OpenLock(blocks, "tv_closeup");
        return LiveOf<game::SettingTVCode>();
    }
    // A click on dial n's press area (1 to 3) and its 100 ms turn.
    void Turn(s32 n)
    {
        ClickAt(At(DialPress(n - 1)));
        Frame(100);
    }
};

} // namespace

// Without "pass" parameters the target is 0, 0, 0, yet only a turn runs the check: nine turns of
// one dial bring it round and tune the set, with the completion sound. Each turn moves the dial
// one ninth of its clip and swings the knob between its rest poses 0 and K / 2.
TEST_F(TvRig, NineTurnsOfOneDialTuneTheSetWithoutPasses)
{
    auto* tv = Open();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->GetDials().GetDuration(), 900.0f);
    EXPECT_FALSE(tv->IsSolved() && tv->IsDone());
    Played();
    for (s32 turn = 1; turn <= 9; ++turn)
    {
        ASSERT_FALSE(tv->IsDone()) << turn;
        ClickAt(At(DialPress(1)));
        Frame(50);
        // Mid-turn: the dial between two positions, the knob half-way through its swing.
        EXPECT_EQ(ClipTime(tv->GetDials().GetClip(1)), (turn - 1) * 100 + 50) << turn;
        EXPECT_EQ(ClipTime(tv->GetKnob(1)), 25 + 200 * tv->GetPhase(1)) << turn;
        Frame(50);
        EXPECT_EQ(tv->GetPosition(1), turn % 9);
        EXPECT_EQ(tv->GetPhase(1), turn % 2);
        EXPECT_EQ(ClipTime(tv->GetKnob(1)), turn % 2 ? 200 : 0);
        EXPECT_EQ(ClipTime(tv->GetDials().GetClip(1)), (turn % 9) * 100);
    }
    EXPECT_TRUE(tv->IsDone());
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
}

// A scene lacking a knob, a dial or a press area: logged once with the lock and the object's
// name; that dial cannot turn, the others still can, and the set can never be tuned.
TEST_F(TvRig, AMissingObjectIsLoggedOnceAndItsDialCannotTurn)
{
    const char* const missing[] = {"anim_set_1", "circle_1", "area_press_1"};
    for (const char* name : missing)
    {
        SCOPED_TRACE(name);
        CScratchLogCapture log;
        auto* tv = Open({}, name);
        ASSERT_NE(tv, nullptr);
        EXPECT_FALSE(tv->IsUsable(0));
        for (s32 i = 0; i < 9; ++i)
            Turn(1);
        EXPECT_EQ(tv->GetPosition(0), 0);
        Turn(2);
        EXPECT_EQ(tv->GetPosition(1), 1);
        for (s32 i = 0; i < 8; ++i)
            Turn(2);
        EXPECT_EQ(tv->GetPosition(1), 0);
        EXPECT_FALSE(tv->IsDone());
        const std::string text = log.Text();
        const std::string line = std::string("s06_tv_setting: scene object '") + name + "' is missing";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos);
    }
}

// Bad input: a "pass" outside 0..8 is logged with the lock when the puzzle loads; the dial still
// turns through its nine positions and the set cannot be tuned.
TEST_F(TvRig, ATargetOutsideTheNinePositionsIsLogged)
{
    for (const char* pass : {"9", "-1", "2147483647"})
    {
        SCOPED_TRACE(pass);
        CScratchLogCapture log;
        auto* tv = Open({{"pass2", pass}});
        ASSERT_NE(tv, nullptr);
        EXPECT_TRUE(log.Contains(std::string("s06_tv_setting: \"pass2\" ") + pass + " is not 0..8"));
        EXPECT_FALSE(log.Contains("\"pass1\""));
        for (s32 i = 0; i < 9; ++i)
            Turn(2);
        EXPECT_EQ(tv->GetPosition(1), 0);
        EXPECT_FALSE(tv->IsDone());
    }
}
