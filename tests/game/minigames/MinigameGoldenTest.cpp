// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked; the wire board half filled with a piece carried and the
// tower with a tile lifted.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/play/MinigameManager.h"
#include "qe/ImageObject.h"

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

// The wire board half filled (pieces 1, 3, 5 and 8 on it) with piece 2 carried over it.
TEST_F(PuzzleHallGolden, TheWireBoardHalfFilledWithAPieceCarried)
{
    OpenLock("provoda_place");
    auto* wires = Live<game::ProvodaPlaceMinigame>();
    ASSERT_NE(wires, nullptr);
    ASSERT_TRUE(wires->IsActive());
    // The 700 x 512 close-up lies at (333, 128) on the screen.
    const auto screen = [](float x, float y) { return CPoint2i(333 + static_cast<s32>(x), 128 + static_cast<s32>(y)); };
    // Each piece picked at its centre and dropped so that its top-left lands on the cell.
    const auto place = [&](s32 piece, s32 column, s32 row) {
        const CVector2 at = wires->GetPiece(piece)->GetPosition();
        ASSERT_TRUE(wires->OnMouseDown(screen(at.X, at.Y)));
        const CPoint2i to = screen(225.0f + 48.0f * column + 24.0f * game::ProvodaPlaceMinigame::kSizes[piece][0] - 2.0f,
                                   137.0f + 48.0f * row + 24.0f * game::ProvodaPlaceMinigame::kSizes[piece][1] + 4.0f);
        wires->OnMouseMove(to);
        Frame(16);
        ASSERT_TRUE(wires->OnMouseDown(to));
    };
    place(0, 0, 0);
    place(2, 1, 0);
    place(4, 3, 0);
    place(7, 4, 2);
    ASSERT_EQ(wires->GetCell(5, 4), 7);
    const CVector2 at = wires->GetPiece(1)->GetPosition();
    ASSERT_TRUE(wires->OnMouseDown(screen(at.X, at.Y)));
    wires->OnMouseMove(screen(330.0f, 330.0f));
    Frame(16);
    Frame(16);
    ASSERT_EQ(wires->GetHeld(), 1);
    Compare("minigame_wire_board_carried");
}

// The tower with the top tile moved to the right post and the next one lifted over the middle.
TEST_F(PuzzleHallGolden, TheTowerWithATileLifted)
{
    OpenLock("hanoy_tower");
    auto* tower = Live<game::MinigameHanoyTower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->IsActive());
    // The 1200 x 620 close-up lies at (83, 74) on the screen.
    ASSERT_TRUE(tower->OnMouseDown(CPoint2i(83 + 370, 74 + 340)));
    ASSERT_TRUE(tower->OnMouseUp(CPoint2i(83 + 1025, 74 + 300)));
    ASSERT_EQ(tower->GetStack(2, 0), 5);
    ASSERT_TRUE(tower->OnMouseDown(CPoint2i(83 + 370, 74 + 380)));
    tower->OnMouseMove(CPoint2i(83 + 700, 74 + 360));
    Frame(16);
    Frame(16);
    ASSERT_EQ(tower->GetHeld(), CPoint2i(0, 4));
    Compare("minigame_tower_tile_lifted");
}
