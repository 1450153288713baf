#include "game/minigames/ManyPartsMinigame.h"

#include "MinigameRig.h"

#include "core/Random.h"
#include "game/minigames/MinigameHintButton.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using game::ManyPartsMinigame;
constexpr s32 kBoardSize = ManyPartsMinigame::kSize;

// The scene point in the middle of cell (x, y) of the board at (207, 105), cells 70 x 73.5.
CPoint2i CellMiddle(s32 x, s32 y)
{
    return CPoint2i(207 + 70 * x + 35, 105 + static_cast<s32>(73.5f * static_cast<float>(y)) + 36);
}

class GreenBoardRig : public MinigameRig
{
protected:
    // The pieces in a column right of the board, the lamps above it and left of it.
    ManyPartsMinigame* Open(u32 seed, const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 a = 1; a <= kBoardSize; ++a)
            for (s32 b = 1; b <= kBoardSize; ++b)
                objects += SolidImage("element_" + std::to_string(a) + "_" + std::to_string(b),
                                      "fe" + std::to_string(a) + std::to_string(b), CPoint2i(700 + 45 * b, 150 + 45 * a));
        for (s32 n = 1; n <= kBoardSize; ++n)
        {
            const std::string nn = std::to_string(n);
            objects += SolidImage("top_" + nn, "ft" + nn, CPoint2i(242 + 70 * (n - 1), 60));
            objects += SolidImage("top_" + nn + "_false", "fu" + nn, CPoint2i(242 + 70 * (n - 1), 60));
            objects += SolidImage("side_" + nn, "fs" + nn, CPoint2i(160, 141 + 73 * (n - 1)));
            objects += SolidImage("side_" + nn + "_false", "fr" + nn, CPoint2i(160, 141 + 73 * (n - 1)));
        }
        SeedRandom(seed);
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i67_g", "s11_green_tablo", args)));
        OpenPuzzleScene("puzzle_room");
        return LiveOf<ManyPartsMinigame>();
    }
    CPoint2i At(CPoint2i scenePoint) { return ToScreen("puzzle_room", scenePoint); }
    // A click on a cell, then the 200 ms turn.
    void Turn(s32 x, s32 y) { ClickAndWait(At(CellMiddle(x, y)), 208); }
    bool Lit(const char* lamp)
    {
        return !Scene("puzzle_room")->FindImageObject(lamp)->HasFlags(qe::CSceneObject::kHidden);
    }
    // Lit lamp shown and unlit one hidden, or the other way round.
    void ExpectLamp(const std::string& lamp, bool lit)
    {
        EXPECT_EQ(Lit(lamp.c_str()), lit) << lamp;
        EXPECT_EQ(Lit((lamp + "_false").c_str()), !lit) << lamp;
    }
};

} // namespace

// The start comes from the random source, one draw per piece in the order of the piece names;
// seeded alike it is the same; cells show the piece their state's table holds.
TEST_F(GreenBoardRig, TheSeededStartIsReproducible)
{
    SeedRandom(41);
    s32 expected[kBoardSize][kBoardSize];
    for (s32 a = 0; a < kBoardSize; ++a)
        for (s32 b = 0; b < kBoardSize; ++b)
            expected[a][b] = RandomInt() % 3;
    auto* board = Open(41);
    ASSERT_NE(board, nullptr);
    bool mixed = false;
    for (s32 x = 0; x < kBoardSize; ++x)
        for (s32 y = 0; y < kBoardSize; ++y)
        {
            EXPECT_EQ(board->GetState(x, y), expected[x][y]);
            mixed = mixed || board->GetState(x, y) != board->GetState(0, 0);
            EXPECT_EQ(board->GetCellImage(x, y), board->GetPiece(board->GetState(x, y), x, y)->GetImage());
        }
    EXPECT_TRUE(mixed);
    // The tables: state 0 holds the piece of the cell itself (row y + 1, column x + 1), state 1
    // that of ((x + 3) mod 5, (y + 4) mod 5), state 2 that of ((x + 4) mod 5, (y + 2) mod 5).
    qe::CScene* scene = Scene("puzzle_room");
    auto piece = [&](s32 x, s32 y) {
        return scene->FindImageObject(("element_" + std::to_string(y + 1) + "_" + std::to_string(x + 1)).c_str());
    };
    EXPECT_EQ(board->GetPiece(0, 1, 3), piece(1, 3));
    EXPECT_EQ(board->GetPiece(1, 1, 3), piece(4, 2));
    EXPECT_EQ(board->GetPiece(2, 1, 3), piece(0, 0));
}

// Three clicks bring a cell back; a click while a cell turns is ignored and the turning cell is
// not drawn; a column's and a row's lamp light when the last wrong cell turns to 0 and go out
// when one leaves it.
TEST_F(GreenBoardRig, TurnsAndLamps)
{
    auto* board = Open(3);
    ASSERT_NE(board, nullptr);
    for (s32 x = 0; x < kBoardSize; ++x)
        for (s32 y = 0; y < kBoardSize; ++y)
            board->SetState(x, y, (x + y) % 2 + 1);
    board->SetState(0, 0, 2);
    for (s32 k = 1; k < kBoardSize; ++k)
    {
        board->SetState(0, k, 0);
        board->SetState(k, 0, 0);
    }
    board->RefreshImages();
    board->RefreshLamps();
    ExpectLamp("top_1", false);
    ExpectLamp("side_1", false);

    const s32 start = board->GetState(3, 2);
    ClickAt(At(CellMiddle(3, 2)));
    EXPECT_TRUE(board->IsTurning());
    EXPECT_EQ(board->GetTurningCell(), CPoint2i(3, 2));
    EXPECT_FALSE(board->OnMouseDown(At(CellMiddle(1, 1))));
    Frames(13, 16);
    EXPECT_EQ(board->GetState(1, 1), (1 + 1) % 2 + 1);
    EXPECT_FALSE(board->IsTurning());
    EXPECT_EQ(board->GetState(3, 2), (start + 1) % 3);
    Turn(3, 2);
    EXPECT_EQ(board->GetState(3, 2), (start + 2) % 3);
    Turn(3, 2);
    EXPECT_EQ(board->GetState(3, 2), start);

    Turn(0, 0);
    EXPECT_EQ(board->GetState(0, 0), 0);
    ExpectLamp("top_1", true);
    ExpectLamp("side_1", true);
    ExpectLamp("top_2", false);
    Turn(0, 0);
    ExpectLamp("top_1", false);
    ExpectLamp("side_1", false);
}

// Points left of or above the board, or past its fifth cell, hit no cell; the hand shows only
// over the board.
TEST_F(GreenBoardRig, ClicksOffTheBoardHitNothing)
{
    auto* board = Open(5);
    ASSERT_NE(board, nullptr);
    struct SCase
    {
        CPoint2i scene;
        CPoint2i cell;
    };
    for (const SCase& c : {SCase{{206, 150}, {-1, -1}}, SCase{{250, 104}, {-1, -1}}, SCase{{557, 150}, {-1, -1}},
                           SCase{{250, 473}, {-1, -1}}, SCase{{207, 105}, {0, 0}}, SCase{{556, 472}, {4, 4}},
                           SCase{{277, 179}, {1, 1}}, SCase{{276, 178}, {0, 0}}})
    {
        SCOPED_TRACE(std::to_string(c.scene.X) + " " + std::to_string(c.scene.Y));
        EXPECT_EQ(board->CellAt(At(c.scene)), c.cell);
        lv::gui::CCursorManager::Instance().SetCursor(0);
        MoveTo(At(c.scene));
        Frame(16);
        EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor() == 101, c.cell.X >= 0);
        EXPECT_FALSE(board->OnMouseDown(At(c.scene)));
        EXPECT_EQ(board->IsTurning(), c.cell.X >= 0);
        Frames(14, 16);
    }
}

// Turning every cell to 0 solves it: the completion sound once, the block done, every lamp lit,
// the scene's pieces showing the picture. The pieces stay hidden under the board until then
// unless "show_cells" is "true".
TEST_F(GreenBoardRig, EveryCellAtZeroSolvesIt)
{
    for (const char* showCells : {"false", "true", "yes"})
    {
        SCOPED_TRACE(showCells);
        auto* board = Open(11, {{"show_cells", showCells}, {"anim_len", "100"}});
        ASSERT_NE(board, nullptr);
        const bool shown = std::string(showCells) == "true";
        EXPECT_EQ(board->ShowsPieces(), shown);
        EXPECT_EQ(board->GetTurnLength(), 100);
        EXPECT_EQ(!board->GetPiece(0, 2, 2)->HasFlags(qe::CSceneObject::kHidden), shown);
        Played();
        for (s32 x = 0; x < kBoardSize; ++x)
            for (s32 y = 0; y < kBoardSize; ++y)
                for (s32 n = (3 - board->GetState(x, y)) % 3; n > 0; --n)
                {
                    ASSERT_FALSE(board->IsDone());
                    ClickAndWait(At(CellMiddle(x, y)), 112);
                }
        Frames(2, 16);
        EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
        EXPECT_TRUE(BlockOf("puzzle_room", "i67_g")->IsDone());
        for (s32 n = 1; n <= kBoardSize; ++n)
        {
            ExpectLamp("top_" + std::to_string(n), true);
            ExpectLamp("side_" + std::to_string(n), true);
        }
        EXPECT_FALSE(Scene("puzzle_room")->FindImageObject("element_3_4")->HasFlags(qe::CSceneObject::kHidden));
    }
}

// A skip through the ready hint button shows the whole picture and lights every lamp.
TEST_F(GreenBoardRig, AReadyHintButtonShowsTheWholePicture)
{
    auto* board = Open(19);
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->IsSolved());
    Frames(460, 100);
    ASSERT_TRUE(board->GetSteps().GetHintButton()->IsReady());
    Played();
    ClickAt(CPoint2i(1366 - 60, 768 - 60));
    EXPECT_TRUE(board->IsDone());
    EXPECT_TRUE(board->IsSolved());
    EXPECT_EQ(Played(), (std::vector<std::string>{"gui_mini_game_completed"}));
    for (s32 n = 1; n <= kBoardSize; ++n)
    {
        ExpectLamp("top_" + std::to_string(n), true);
        ExpectLamp("side_" + std::to_string(n), true);
    }
    for (s32 a = 1; a <= kBoardSize; ++a)
        EXPECT_FALSE(Scene("puzzle_room")
                         ->FindImageObject(("element_" + std::to_string(a) + "_" + std::to_string(6 - a)).c_str())
                         ->HasFlags(qe::CSceneObject::kHidden));
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "i67_g")->IsDone());
}
