// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "qe/SceneView.h"

namespace {

class PuzzleHallGolden : public gamedemotest::GameDemoFixture
{
protected:
    // The demo's puzzle hall (or another hall), then the close-up of that lock.
    void OpenLock(const char* scene, const char* hall = "puzzle_hall")
    {
        StartHall();
        ASSERT_TRUE(m_Window->OpenScene(hall, false, false));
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
    // A scene point of the top close-up on the screen.
    CPoint2i OnScreen(float x, float y)
    {
        const CVector2 p = m_Window->GetSceneStack().GetTopView()->SceneToView(CVector2(x, y));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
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

TEST_F(PuzzleHallGolden, TheMemoryPairsWithTwoTilesOpen)
{
    OpenLock("memory_pairs", "pairs_and_keys_hall");
    auto* tiles = Live<game::MinigameAssociate2Blocks>();
    ASSERT_NE(tiles, nullptr);
    ASSERT_TRUE(tiles->IsActive());
    // Tiles 1 and 12, a pair, turned over one after the other.
    for (const CPoint2i tile : {OnScreen(90.0f, 90.0f), OnScreen(390.0f, 290.0f)})
    {
        tiles->OnMouseDown(tile);
        for (int i = 0; i < 27; ++i)
            Frame(16);
    }
    ASSERT_TRUE(tiles->IsOpen(0));
    ASSERT_TRUE(tiles->IsOpen(11));
    Compare("minigame_memory_pairs");
}

TEST_F(PuzzleHallGolden, TheKeysDuringTheChainsRun)
{
    OpenLock("key_compare", "pairs_and_keys_hall");
    auto* keys = Live<game::MinigameKeyCompare>();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->IsActive());
    ASSERT_TRUE(keys->OnMouseDown(OnScreen(450.0f, 505.0f)));
    // Past the slide in: the keys against their parts, the one fitting slot shining.
    for (int i = 0; i < 60; ++i)
        Frame(16);
    ASSERT_TRUE(keys->IsComparing());
    Compare("minigame_key_compare");
}
