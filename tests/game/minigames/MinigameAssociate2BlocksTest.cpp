#include "game/minigames/MinigameAssociate2Blocks.h"

#include "MinigameRig.h"

using namespace minigamerig;

namespace {

// Tile n (1-based) centred on a grid of eight columns 60 apart.
CPoint2i TileCentre(s32 n)
{
    return CPoint2i(200 + 60 * ((n - 1) % 8), 200 + 60 * ((n - 1) / 8));
}

class MemoryPairsRig : public MinigameRig
{
protected:
    game::MinigameAssociate2Blocks* OpenTiles(const std::vector<std::pair<std::string, std::string>>& args = {},
                                              const char* firstClip = "tile_turn")
    {
        std::string objects;
        for (s32 n = 1; n <= 16; ++n)
            objects += Clip(n < 10 ? "tile_0" + std::to_string(n) : "tile_" + std::to_string(n),
                            "ft" + std::to_string(n), n == 1 ? firstClip : "tile_turn", TileCentre(n), "40 40");
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i65_m", "s13_associate_2_blocks", args)));
        OpenPuzzleScene("puzzle_room");
        return LiveOf<game::MinigameAssociate2Blocks>();
    }
    // A click on a tile and the 400 ms of its turn.
    void Open(s32 n) { ClickAndWait(TileCentre(n), 420); }
};

} // namespace

// 1 and 12 stay open; 1 cannot be chosen again; 2 and 3 stay open for the 500 ms pause after the
// second opened, then both turn back; presses during a turn or the pause are not handled. The
// refused presses are given directly and as the player's clicks.
TEST_F(MemoryPairsRig, APairStaysOpenAWrongPairTurnsBack)
{
    auto* tiles = OpenTiles();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetTileLength(), 400);
    EXPECT_EQ(tiles->GetWrongPause(), 500);
    Played();
    Open(1);
    EXPECT_TRUE(tiles->IsOpen(0));
    EXPECT_EQ(tiles->GetFirst(), 0);
    EXPECT_FALSE(tiles->IsBusy());
    EXPECT_EQ(tiles->HitTest(TileCentre(1)), -1);
    EXPECT_FALSE(tiles->OnMouseDown(TileCentre(1)));
    EXPECT_FALSE(tiles->IsBusy());
    // The player's click on the open tile is refused too: no turn, no sound.
    ClickAt(TileCentre(1));
    EXPECT_FALSE(tiles->IsBusy());
    EXPECT_EQ(tiles->GetFirst(), 0);
    EXPECT_EQ(CountPlayed(Played(), game::MinigameAssociate2Blocks::kTurnSound), 1u);
    Open(12);
    EXPECT_TRUE(tiles->IsOpen(0));
    EXPECT_TRUE(tiles->IsOpen(11));
    EXPECT_EQ(tiles->GetFirst(), -1);
    EXPECT_EQ(tiles->GetSecond(), -1);
    EXPECT_EQ(CountPlayed(Played(), game::MinigameAssociate2Blocks::kTurnSound), 1u);

    Open(2);
    ClickAt(TileCentre(3));
    Frame(16);
    // Mid-turn: a press is not handled and chooses nothing.
    ClickAt(TileCentre(5));
    EXPECT_FALSE(tiles->OnMouseDown(TileCentre(5)));
    Frames(25, 16);
    EXPECT_TRUE(tiles->IsOpen(1));
    EXPECT_TRUE(tiles->IsOpen(2));
    EXPECT_TRUE(tiles->IsBusy());
    Frames(31, 16);
    ClickAt(TileCentre(5));
    EXPECT_FALSE(tiles->OnMouseDown(TileCentre(5)));
    EXPECT_FALSE(tiles->IsClosing());
    EXPECT_GT(tiles->GetPause(), 0);
    Frame(16);
    EXPECT_TRUE(tiles->IsClosing());
    Frames(26, 16);
    EXPECT_FALSE(tiles->IsBusy());
    EXPECT_FALSE(tiles->IsOpen(1));
    EXPECT_FALSE(tiles->IsOpen(2));
    EXPECT_FALSE(tiles->IsOpen(4));
    EXPECT_TRUE(tiles->IsOpen(0));
    EXPECT_EQ(tiles->GetFirst(), -1);
    EXPECT_EQ(tiles->GetSecond(), -1);
}

// The eight pairs solve it: the sound once, the block done; "wait_time" sets the pause.
TEST_F(MemoryPairsRig, TheEightPairsSolveIt)
{
    auto* tiles = OpenTiles({{"wait_time", "250"}});
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetWrongPause(), 250);
    Played();
    const s32 pairs[8][2] = {{1, 12}, {2, 4}, {3, 14}, {5, 7}, {6, 15}, {8, 10}, {9, 16}, {11, 13}};
    for (const auto& pair : pairs)
    {
        ASSERT_FALSE(tiles->IsDone());
        Open(pair[0]);
        ClickAt(TileCentre(pair[1]));
        // The last pair's turn solves it: nothing of the deleted minigame is read after.
        Frames(26, 16);
        if (pair[0] == 11)
            break;
        Frames(1, 16);
    }
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    Frames(3, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "i65_m")->IsDone());
}

// A tile clip of no length turns at once instead of dividing by its length.
TEST_F(MemoryPairsRig, ATileClipOfNoLengthTurnsAtOnce)
{
    auto* tiles = OpenTiles({}, "tile_flat");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetTileLength(), 0);
    ClickAt(TileCentre(1));
    EXPECT_TRUE(tiles->IsBusy());
    Frame(0);
    EXPECT_FALSE(tiles->IsBusy());
    EXPECT_TRUE(tiles->IsOpen(0));
}
