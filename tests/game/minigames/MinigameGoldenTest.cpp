// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/S14CodeLock.h"
#include "game/play/MinigameManager.h"

namespace {

class PuzzleHallGolden : public gamedemotest::GameDemoFixture
{
protected:
    // The demo's puzzle hall, then the close-up of that lock.
    void OpenLock(const char* scene)
    {
        StartHall();
        ASSERT_TRUE(m_Window->OpenScene("puzzle_hall", false, false));
        for (int i = 0; i < 20; ++i)
            Frame(16);
        ASSERT_TRUE(m_Window->OpenScene(scene, false, false));
        for (int i = 0; i < 30; ++i)
            Frame(16);
    }
    template <typename T> T* Live()
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
            if (T* minigame = dynamic_cast<T*>(host.GetLive(i)))
                return minigame;
        return nullptr;
    }
};

} // namespace

TEST_F(PuzzleHallGolden, TheRotatedLockWithItsButtons)
{
    OpenLock("rotated_lock");
    auto* lock = Live<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeMinigame);
    // A right piece mid-turn and the hint button charging.
    for (int i = 0; i < 120; ++i)
        Frame(100);
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(833, 224)));
    Frame(100);
    Frame(50);
    ASSERT_TRUE(lock->IsTurning());
    Compare("minigame_rotated_lock");
}

TEST_F(PuzzleHallGolden, TheFiveWheelLockMidTurn)
{
    OpenLock("code_lock");
    auto* lock = Live<game::PredatorCode>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
    // The third wheel's press area, in the miniscene centred on the screen.
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(383 + 300, 184 + 300)));
    Frame(16);
    Frame(90);
    ASSERT_TRUE(lock->GetWheels().IsTurning());
    Compare("minigame_five_wheel_lock");
}

// The clock with a date part-way: numbers 1 and 2 and the month turned, the first hand mid-step.
TEST_F(PuzzleHallGolden, TheClockMidState)
{
    OpenLock("clock_lock");
    auto* clock = Live<game::ClockWithDataMinigame>();
    ASSERT_NE(clock, nullptr);
    // Scene points of the close-up centred on the screen.
    auto press = [&](s32 x, s32 y) {
        ASSERT_TRUE(clock->OnMouseDown(CPoint2i(383 + x, 184 + y)));
        for (int i = 0; i < 6; ++i)
            Frame(50);
    };
    press(70, 175);
    press(150, 175);
    press(150, 175);
    press(500, 140);
    EXPECT_EQ(clock->GetNumber(0), 1);
    EXPECT_EQ(clock->GetNumber(1), 3);
    EXPECT_EQ(clock->GetMonth(), 3);
    ASSERT_TRUE(clock->OnMouseDown(CPoint2i(383 + 160, 184 + 300)));
    Frame(50);
    Frame(50);
    ASSERT_TRUE(clock->IsBusy());
    Compare("minigame_clock_mid_state");
}

// The lever lock with its middle lever pulled while its wheel turns.
TEST_F(PuzzleHallGolden, TheLeverLockWithAPulledLever)
{
    OpenLock("lever_code_lock");
    auto* lock = Live<game::S14CodeLock>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(383 + 300, 184 + 300)));
    Frame(16);
    Frame(80);
    ASSERT_TRUE(lock->IsLeverPulled(1));
    Compare("minigame_lever_lock_pulled");
}
