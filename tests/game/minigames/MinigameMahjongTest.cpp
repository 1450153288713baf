#include "game/minigames/MinigameMahjong.h"

#include "MahjongHallRig.h"
#include "MinigameRig.h"

#include "core/ContentTestSupport.h"
#include "qe/ImageObject.h"

using game::MinigameMahjong;

namespace {

constexpr s32 kTiger = 8;
constexpr s32 kDragon = 0;

// The demo's board: a tiger on layer 1 at column 0, a dragon closed on both sides at column 2,
// a dragon at column 4 covered by the top layer's tiger one row below. Points on each tile's
// own part.
const CPoint2i kSideTiger(332, 240);
const CPoint2i kMiddleDragon(450, 240);
const CPoint2i kCoveredDragon(568, 232);
const CPoint2i kTopTiger(568, 316);
const CPoint2i kButton(780, 440);

class MahjongDemoRig : public mahjonghallrig::MahjongHallRig
{
protected:
    MinigameMahjong* Open()
    {
        OpenFromAlcove("mahjong");
        return Live<MinigameMahjong>();
    }
    MinigameMahjong::STile Free(MinigameMahjong& mahjong, const CPoint2i& scenePoint)
    {
        return mahjong.FindFreeTileAt(ToScreen(scenePoint));
    }
    // The four tiles in a fixed order.
    qe::CImageObject* Tile(MinigameMahjong& mahjong, s32 n)
    {
        static const s32 cells[4][3] = {{1, 0, 2}, {1, 2, 2}, {1, 4, 2}, {0, 4, 3}};
        return mahjong.GetTile(cells[n][0], cells[n][1], cells[n][2]);
    }
};

const MinigameMahjong::STile kNoTile{-1, CPoint2i(-1, -1)};

} // namespace

// The board as laid out; the covered dragon cannot be selected and a click on it with a tile
// selected drops the selection with the miss sound, as does the selected tile clicked again; the
// closed dragon is free once the tiger on its left has gone; clicks while a pair pulses are
// handled without effect; the last pair ends in the completion sound once and the block done.
TEST_F(MahjongDemoRig, TwoPairsClearTheBoard)
{
    auto* mahjong = Open();
    ASSERT_NE(mahjong, nullptr);
    EXPECT_EQ(mahjong->GetKind(1, 0, 2), kTiger);
    EXPECT_EQ(mahjong->GetKind(1, 2, 2), kDragon);
    EXPECT_EQ(mahjong->GetKind(1, 4, 2), kDragon);
    EXPECT_EQ(mahjong->GetKind(0, 4, 3), kTiger);
    EXPECT_EQ(Free(*mahjong, kCoveredDragon), kNoTile);
    EXPECT_EQ(Free(*mahjong, kMiddleDragon), kNoTile);
    EXPECT_EQ(Free(*mahjong, kSideTiger), (MinigameMahjong::STile{1, CPoint2i(0, 2)}));
    EXPECT_EQ(Free(*mahjong, kTopTiger), (MinigameMahjong::STile{0, CPoint2i(4, 3)}));
    EXPECT_FALSE(mahjong->OnMouseDown(ToScreen(kCoveredDragon)));

    ClickAt(kSideTiger);
    EXPECT_EQ(mahjong->GetFirst(), (MinigameMahjong::STile{1, CPoint2i(0, 2)}));
    EXPECT_FALSE(mahjong->GetShine()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(mahjong->GetShine()->GetPosition(), Tile(*mahjong, 0)->GetPosition());
    s32 misses = Playing("locations_park_m03_pond_block_miss");
    EXPECT_TRUE(mahjong->OnMouseDown(ToScreen(kCoveredDragon)));
    EXPECT_EQ(mahjong->GetFirst(), kNoTile);
    EXPECT_TRUE(mahjong->GetShine()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Playing("locations_park_m03_pond_block_miss"), misses + 1);
    ClickAt(kSideTiger);
    misses = Playing("locations_park_m03_pond_block_miss");
    ClickAt(kSideTiger);
    EXPECT_EQ(mahjong->GetFirst(), kNoTile);
    EXPECT_EQ(Playing("locations_park_m03_pond_block_miss"), misses + 1);

    ClickAt(kTopTiger);
    const s32 matches = Playing("locations_park_m03_pond_block_match");
    ClickAt(kSideTiger);
    EXPECT_EQ(Playing("locations_park_m03_pond_block_match"), matches + 1);
    ASSERT_TRUE(mahjong->IsMatching());
    EXPECT_TRUE(mahjong->OnMouseDown(ToScreen(kButton)));
    EXPECT_FALSE(mahjong->IsResetting());
    EXPECT_EQ(mahjong->GetFirst(), (MinigameMahjong::STile{0, CPoint2i(4, 3)}));
    // About a quarter through the pulse (256 ms) the pair is near its faintest.
    Wait(250);
    EXPECT_EQ(Tile(*mahjong, 0)->GetColor().A, 65);
    Wait(780);
    EXPECT_FALSE(mahjong->IsMatching());
    EXPECT_TRUE(Tile(*mahjong, 0)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Tile(*mahjong, 3)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Tile(*mahjong, 0)->GetColor().A, 255);
    EXPECT_EQ(Free(*mahjong, kMiddleDragon), (MinigameMahjong::STile{1, CPoint2i(2, 2)}));

    ClickAt(kMiddleDragon);
    ClickAt(kCoveredDragon);
    ASSERT_TRUE(mahjong->IsMatching());
    // The last frame of the pulse solves it; the host lets the minigame go once its block is done.
    while (Live<MinigameMahjong>() && !mahjong->IsDone())
        Frame(16);
    EXPECT_EQ(CompletionSounds(), 1);
    Wait(32);
    EXPECT_TRUE(BlockDone("mahjong_game"));
    EXPECT_EQ(Live<MinigameMahjong>(), nullptr);
}

// The reset button drops the selection and, just over 300 ms later, lays every tile out again,
// unmatched and opaque, and shows itself again.
TEST_F(MahjongDemoRig, TheResetButtonRestoresEveryTile)
{
    auto* mahjong = Open();
    ASSERT_NE(mahjong, nullptr);
    ClickAt(kTopTiger);
    ClickAt(kSideTiger);
    Wait(1020);
    ASSERT_TRUE(mahjong->IsMatched(1, 0, 2));
    ClickAt(kMiddleDragon);
    ASSERT_EQ(mahjong->GetFirst().layer, 1);
    const s32 resets = Playing("locations_park_m03_pond_reset");
    ClickAt(kButton);
    EXPECT_EQ(Playing("locations_park_m03_pond_reset"), resets + 1);
    EXPECT_TRUE(mahjong->IsResetting());
    EXPECT_EQ(mahjong->GetFirst(), kNoTile);
    qe::CImageObject* button = mahjong->GetButton();
    EXPECT_TRUE(button->HasFlags(qe::CSceneObject::kHidden));
    for (s32 i = 0; i < 18; ++i)
        Frame(16);
    EXPECT_TRUE(mahjong->IsResetting());
    EXPECT_TRUE(Tile(*mahjong, 0)->HasFlags(qe::CSceneObject::kHidden));
    Frame(16);
    EXPECT_FALSE(mahjong->IsResetting());
    EXPECT_FALSE(button->HasFlags(qe::CSceneObject::kHidden));
    for (s32 n = 0; n < 4; ++n) {
        EXPECT_FALSE(Tile(*mahjong, n)->HasFlags(qe::CSceneObject::kHidden)) << n;
        EXPECT_EQ(Tile(*mahjong, n)->GetColor().A, 255) << n;
    }
    EXPECT_FALSE(mahjong->IsMatched(1, 0, 2));
    EXPECT_FALSE(mahjong->IsMatched(0, 4, 3));
    EXPECT_EQ(Free(*mahjong, kMiddleDragon), kNoTile);
}

namespace {

// A tile's centre in the fixture room for a cell of the board.
CPoint2i BoardCellCentre(s32 column, s32 row)
{
    return CPoint2i(344 + 59 * column, 130 + static_cast<s32>(59.5f * static_cast<float>(row)));
}

class MahjongFixtureRig : public minigamerig::MinigameRig
{
};

} // namespace

// Bad input: tiles placed off the board (a column past 12, a row above 0) are logged with their
// names and left out; the rest of the board plays. A layer-0 tile is free with tiles beside it.
TEST_F(MahjongFixtureRig, TilesOffTheBoardAreLoggedAndTheRestPlays)
{
    using minigamerig::SolidImage;
    std::string objects;
    objects += SolidImage("1_fish_01", "t1", BoardCellCentre(2, 2));
    objects += SolidImage("1_panda_01", "t2", BoardCellCentre(4, 2));
    objects += SolidImage("1_fish_02", "t3", BoardCellCentre(6, 2));
    objects += SolidImage("1_panda_02", "t4", BoardCellCentre(8, 2));
    objects += SolidImage("1_dragon_01", "t5", BoardCellCentre(13, 2));
    objects += SolidImage("3_dragon_02", "t6", CPoint2i(400, 20));
    objects += SolidImage("shine", "t7", CPoint2i(1200, 700));
    objects += SolidImage("button", "t8", CPoint2i(1000, 700));
    objects += minigamerig::Area("button_area", "t9", 1000, 700, 20);
    const CLogCapture log(Folder);
    StartQuestXml(minigamerig::PuzzleRoomQuestXml(objects, minigametest::Block("i68_mj", "m03_mahjong", {})));
    OpenPuzzleScene("puzzle_room");
    minigamerig::MakeSolidTileOpaque();
    auto* mahjong = LiveOf<MinigameMahjong>();
    ASSERT_NE(mahjong, nullptr);
    EXPECT_EQ(log.Count("'1_dragon_01'"), 1u);
    EXPECT_EQ(log.Count("'3_dragon_02'"), 1u);
    for (s32 layer = 0; layer < MinigameMahjong::kLayers; ++layer)
        for (s32 column = 0; column < MinigameMahjong::kColumns; ++column)
            for (s32 row = 0; row < MinigameMahjong::kRows; ++row)
                EXPECT_NE(mahjong->GetKind(layer, column, row), kDragon);
    EXPECT_EQ(mahjong->FindFreeTileAt(BoardCellCentre(4, 2)), (MinigameMahjong::STile{0, CPoint2i(4, 2)}));
    for (const auto& [a, b] : {std::pair{BoardCellCentre(4, 2), BoardCellCentre(8, 2)},
                               {BoardCellCentre(2, 2), BoardCellCentre(6, 2)}}) {
        ClickAt(a);
        ClickAt(b);
        Frames(70, 16);
    }
    EXPECT_EQ(LiveOf<MinigameMahjong>(), nullptr);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("puzzle_room", "i68_mj")->IsDone());
}

// The view changes while a matched pair pulses (the player goes back to the alcove and returns):
// the pulse goes on when he is back and removes that pair as if he had stayed; the rest plays.
TEST_F(MahjongDemoRig, LeavingWhileAPairPulsesRemovesThatPairOnReturn)
{
    auto* mahjong = Open();
    ASSERT_NE(mahjong, nullptr);
    ClickAt(kTopTiger);
    ClickAt(kSideTiger);
    ASSERT_TRUE(mahjong->IsMatching());
    Wait(200);
    ASSERT_TRUE(m_Window->OpenScene("mahjong_hall", false, false));
    Wait(480);
    ASSERT_TRUE(m_Window->OpenScene("mahjong", false, false));
    Wait(1100);
    ASSERT_EQ(Live<MinigameMahjong>(), mahjong);
    EXPECT_FALSE(mahjong->IsMatching());
    EXPECT_TRUE(Tile(*mahjong, 0)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Tile(*mahjong, 3)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(Tile(*mahjong, 1)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Tile(*mahjong, 0)->GetColor().A, 255);
    EXPECT_EQ(Free(*mahjong, kMiddleDragon), (MinigameMahjong::STile{1, CPoint2i(2, 2)}));
    ClickAt(kMiddleDragon);
    ClickAt(kCoveredDragon);
    Wait(1100);
    EXPECT_TRUE(BlockDone("mahjong_game"));
}
