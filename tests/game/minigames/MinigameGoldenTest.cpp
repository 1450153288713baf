// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameStonesMove.h"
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

// The rotation puzzles' close-ups open from their room behind the puzzle hall's top plaque; the
// miniscene's corner lies at (383, 184) on the screen.
class RotationPuzzleGolden : public PuzzleHallGolden
{
protected:
    void OpenRotationPuzzle(const char* scene)
    {
        StartHall();
        for (const char* step : {"puzzle_hall", "rotation_hall", scene})
        {
            ASSERT_TRUE(m_Window->OpenScene(step, false, false)) << step;
            for (int i = 0; i < 30; ++i)
                Frame(16);
        }
    }
    static CPoint2i OnScreen(s32 x, s32 y) { return CPoint2i(383 + x, 184 + y); }
};

TEST_F(RotationPuzzleGolden, TheHexagonsMidTurn)
{
    OpenRotationPuzzle("hexagon_rotate");
    auto* hexagons = Live<game::MinigameHexagonRotate>();
    ASSERT_NE(hexagons, nullptr);
    ASSERT_TRUE(hexagons->IsActive());
    // Part 01 (state 1) halfway through its turn to state 2, drawn over its neighbours.
    ASSERT_TRUE(hexagons->OnMouseDown(OnScreen(73, 140)));
    Frame(100);
    Frame(100);
    ASSERT_TRUE(hexagons->IsTurning());
    ASSERT_EQ(hexagons->GetTurningPart(), 0);
    Compare("minigame_hexagon_rotate");
}

TEST_F(RotationPuzzleGolden, TheStonesMidMoveWithDarkGlows)
{
    OpenRotationPuzzle("stones_on_rings");
    auto* stones = Live<game::MinigameStonesMove>();
    ASSERT_NE(stones, nullptr);
    ASSERT_TRUE(stones->IsActive());
    const CPoint2i red = OnScreen(70, 350);
    const CPoint2i blue = OnScreen(530, 350);
    // Red, red, blue light the second red target and the first blue one.
    for (const CPoint2i& button : {red, red, blue})
    {
        stones->OnMouseDown(button);
        ASSERT_TRUE(stones->IsMoving());
        for (int i = 0; i < 13; ++i)
            Frame(100);
        ASSERT_FALSE(stones->IsMoving());
    }
    ASSERT_TRUE(stones->IsGlowing(1));
    ASSERT_TRUE(stones->IsGlowing(2));
    // The red ring halfway round: its glows dark, the blue one still lit.
    stones->OnMouseDown(red);
    for (int i = 0; i < 6; ++i)
        Frame(100);
    ASSERT_TRUE(stones->IsMoving());
    ASSERT_FALSE(stones->IsGlowing(1));
    ASSERT_TRUE(stones->IsGlowing(2));
    Compare("minigame_stones_on_rings");
}
