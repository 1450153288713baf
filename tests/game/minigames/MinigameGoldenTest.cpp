// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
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
