// Demo puzzle scenes that no other test plays: each opened the way a player reaches it and
// solved through the input dispatcher on the built demo.
#include "SwapPuzzleRig.h"

#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "qe/ImageObject.h"

#include <vector>

namespace {

class DemoPuzzleRig : public swappuzzlerig::SwapPuzzleRig
{
protected:
    // The hall, then the rooms of the route, then the puzzle's scene; the fades are over.
    template <typename T> T* Open(const std::vector<const char*>& route, const char* scene)
    {
        StartHall();
        for (const char* room : route)
        {
            EXPECT_TRUE(m_Window->OpenScene(room, false, false)) << room;
            Wait(480);
        }
        EXPECT_TRUE(m_Window->OpenScene(scene, false, false)) << scene;
        Wait(480);
        m_Scene = scene;
        return Live<T>();
    }
    // A scene point of an object of the open scene.
    static CPoint2i PointOf(const qe::CSceneObject* object)
    {
        const CVector2 p = object->GetPosition();
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
};

} // namespace

// The hexagons: each part clicked on until it is back in state 0, one turn at a time; the last
// turn solves it with the completion sound once and the block done.
TEST_F(DemoPuzzleRig, HexagonsSolvedPartByPart)
{
    auto* hexagons = Open<game::MinigameHexagonRotate>({"puzzle_hall", "rotation_hall"}, "hexagon_rotate");
    ASSERT_NE(hexagons, nullptr);
    const s32 states = hexagons->GetStateCount();
    // The points and clicks first: the minigame goes once its block is done.
    std::vector<CPoint2i> clicks;
    for (s32 part = 0; part < game::MinigameHexagonRotate::kPartCount; ++part)
    {
        ASSERT_NE(hexagons->GetPart(part), nullptr) << part;
        const CPoint2i at = PointOf(hexagons->GetPart(part));
        ASSERT_EQ(hexagons->HitPart(ToScreen(at)), part) << part;
        for (s32 k = 0; k < (states - hexagons->GetState(part)) % states; ++k)
            clicks.push_back(at);
    }
    const s32 turn = hexagons->GetTurnLength();
    for (const CPoint2i& at : clicks)
    {
        ASSERT_EQ(Live<game::MinigameHexagonRotate>(), hexagons);
        ASSERT_FALSE(hexagons->IsDone());
        ClickAt(at);
        ASSERT_TRUE(hexagons->IsTurning());
        Wait(turn + 32);
    }
    EXPECT_FALSE(clicks.empty());
    Wait(64);
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("hexagon_rotate_puzzle"));
}

// The green board: each cell clicked on until it is back in state 0, one turn at a time; the
// last turn solves it with the completion sound once and the block done.
TEST_F(DemoPuzzleRig, GreenBoardSolvedCellByCell)
{
    auto* board = Open<game::ManyPartsMinigame>({"hidden_buttons_hall"}, "green_tablo");
    ASSERT_NE(board, nullptr);
    std::vector<CPoint2i> clicks;
    for (s32 y = 0; y < game::ManyPartsMinigame::kSize; ++y)
        for (s32 x = 0; x < game::ManyPartsMinigame::kSize; ++x)
        {
            const CVector2 corner = board->CellCorner(x, y);
            const CPoint2i at(static_cast<s32>(corner.X) + 20, static_cast<s32>(corner.Y) + 20);
            ASSERT_EQ(board->CellAt(at), CPoint2i(x, y));
            for (s32 k = 0; k < (game::ManyPartsMinigame::kStates - board->GetState(x, y)) % game::ManyPartsMinigame::kStates; ++k)
                clicks.push_back(at);
        }
    ASSERT_FALSE(clicks.empty());
    const s32 turn = board->GetTurnLength();
    for (const CPoint2i& at : clicks)
    {
        ASSERT_EQ(Live<game::ManyPartsMinigame>(), board);
        ASSERT_FALSE(board->IsDone());
        ClickOnScreen(at);
        ASSERT_TRUE(board->IsTurning());
        Wait(turn + 32);
    }
    Wait(64);
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("green_tablo_puzzle"));
}
