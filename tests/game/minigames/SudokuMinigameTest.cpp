#include "game/minigames/SudokuMinigame.h"

#include "MinigameRig.h"
#include "SwapPuzzleRig.h"

#include "anim/ClipsBuilder.h"
#include "game/minigames/MinigameCommon.h"
#include "graphics/LogCapture.h"
#include "qe/ClipObject.h"

#include <algorithm>
#include <cstring>

namespace {

using game::SudokuMinigame;

// The demo's board: cell i at (210 + 70 column, 56 + 100 row).
CPoint2i CellCentre(s32 cell)
{
    return CPoint2i(210 + 70 * (cell % 5), 56 + 100 * (cell / 5));
}

// The Latin square the givens belong to: (3 row + column) mod 5.
s32 Target(s32 cell)
{
    return (3 * (cell / 5) + cell % 5) % 5;
}

class SudokuRig : public swappuzzlerig::SwapPuzzleRig
{
protected:
    SudokuMinigame* Open()
    {
        OpenPuzzle("sudoku");
        return Live<SudokuMinigame>();
    }
    // A click and the 300 ms of the change.
    void Turn(s32 cell) { ClickAndWait(CellCentre(cell), 320); }
};

} // namespace

// The starting board lights nothing; five clicks bring a cell back; a row lights as soon as its
// values differ, though no column does; clicks completing the Latin square solve it.
TEST_F(SudokuRig, ClicksCompletingALatinSquareSolveIt)
{
    auto* sudoku = Open();
    ASSERT_NE(sudoku, nullptr);
    EXPECT_EQ(sudoku->GetSymbolLength(), 1000);
    for (s32 cell = 0; cell < SudokuMinigame::kCells; ++cell)
        EXPECT_FALSE(sudoku->IsShining(cell)) << cell;
    EXPECT_EQ(sudoku->GetValue(8), 1);
    for (s32 k = 0; k < 5; ++k)
        Turn(8);
    EXPECT_EQ(sudoku->GetValue(8), 1);

    // Row 0 first: it lights, column 0 does not.
    for (s32 cell = 0; cell < SudokuMinigame::kCells; ++cell)
    {
        for (s32 k = sudoku->GetValue(cell); k != Target(cell); k = (k + 1) % 5)
        {
            ASSERT_FALSE(sudoku->IsDone());
            Turn(cell);
        }
        if (cell == 4)
        {
            EXPECT_TRUE(sudoku->IsShining(0));
            EXPECT_TRUE(sudoku->IsShining(4));
            EXPECT_FALSE(sudoku->IsShining(5));
        }
    }
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("sudoku_block"));
    EXPECT_EQ(Live<SudokuMinigame>(), nullptr);
}

// The board's first frame shows the four givens among the circles, each cell a well of its own
// (an empty well looks nothing like a circle), before any click.
TEST_F(SudokuRig, TheFirstFrameShowsTheGivens)
{
    auto* sudoku = Open();
    ASSERT_NE(sudoku, nullptr);
    EXPECT_EQ(sudoku->GetValue(8), 1);
    EXPECT_EQ(sudoku->GetValue(11), 2);
    EXPECT_EQ(sudoku->GetValue(19), 3);
    EXPECT_EQ(sudoku->GetValue(22), 4);
    Compare("minigame_sudoku_first_frame");
}

// A change runs 300 ms of frames, uncapped: one long frame ends it; clicks during it (a direct
// press or the player's) change nothing; the hand shows over a cell.
TEST_F(SudokuRig, AChangeAndItsClip)
{
    auto* sudoku = Open();
    ASSERT_NE(sudoku, nullptr);
    ClickAt(CellCentre(11));
    ASSERT_TRUE(sudoku->IsChanging());
    Frame(150);
    EXPECT_TRUE(sudoku->IsChanging());
    ClickAt(CellCentre(12));
    EXPECT_FALSE(sudoku->OnMouseDown(ToScreen(CellCentre(12))));
    Frame(400);
    EXPECT_FALSE(sudoku->IsChanging());
    EXPECT_EQ(sudoku->GetValue(11), 3);
    EXPECT_EQ(sudoku->GetValue(12), 0);
    EXPECT_EQ(CursorOver(CellCentre(12)), 101);
    EXPECT_NE(CursorOver(CPoint2i(100, 30)), 101);
}

namespace {

// Cells of 1000 ms clips with a "shine" object, and one clip without it, for the board built in
// the test's own scene.
const char kSudokuClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="sudoku_cell" w="60" h="60">
  <image id="shine" i_id="shine" p="0 0" vis="true"/>
  <image id="s" i_id="symbol" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1000" p="0 0"/></image>
</Clip>
<Clip id="sudoku_plain" w="60" h="60">
  <image id="s" i_id="symbol" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="500" p="0 0"/></image>
</Clip>
</clips>)";

class SudokuBadBoardRig : public minigamerig::MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(minigamerig::kRigClips, std::strlen(minigamerig::kRigClips)));
        ASSERT_TRUE(builder.AddXml(kSudokuClips, std::strlen(kSudokuClips)));
        m_Clips = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_Clips.data(), static_cast<u32>(m_Clips.size())));
    }
    // The board in the hall, cell i at (100 + 70 column, 100 + 70 row), without the cells left
    // out; the plain cells have no "shine".
    static std::string Board(const std::vector<s32>& missing, const std::vector<s32>& plain)
    {
        std::string objects;
        for (s32 i = 0; i < SudokuMinigame::kCells; ++i)
        {
            if (std::find(missing.begin(), missing.end(), i) != missing.end())
                continue;
            const bool isPlain = std::find(plain.begin(), plain.end(), i) != plain.end();
            objects += minigamerig::Clip(game::MinigameCommon::PaddedName("bar_", i + 1).GetText(),
                                         "b" + std::to_string(i + 10), isPlain ? "sudoku_plain" : "sudoku_cell",
                                         CellAt(i), "60 60");
        }
        return objects;
    }
    static CPoint2i CellAt(s32 i) { return CPoint2i(100 + 70 * (i % 5), 100 + 70 * (i / 5)); }

private:
    std::vector<u8> m_Clips;
};

} // namespace

// Without "bar_02" every cell takes its symbol length from the first cell present ("bar_01"),
// logged once; a missing other cell is left out of hits and highlights but its value counts; a
// cell without "shine" is simply never lit; a board with no cell at all draws and hits nothing.
TEST_F(SudokuBadBoardRig, MissingCellsAndHighlights)
{
    CScratchLogCapture log;
    // Row 1 without its cell 8 (whose value is 1), cell 6 without a shine.
    StartPuzzles(minigametest::Block("u1", "m34_sudoku", {}), "", "", Board({1, 8}, {6}));
    auto* sudoku = LiveOf<SudokuMinigame>();
    ASSERT_NE(sudoku, nullptr);
    EXPECT_EQ(sudoku->GetSymbolLength(), 1000);
    EXPECT_EQ(sudoku->GetCell(1), nullptr);
    EXPECT_EQ(sudoku->GetCell(8), nullptr);
    const std::string text = log.Text();
    const std::string line = "no cell 'bar_02'";
    ASSERT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);

    EXPECT_EQ(sudoku->HitCell(CellAt(8)), -1);
    EXPECT_EQ(sudoku->HitCell(CellAt(1)), -1);
    EXPECT_EQ(sudoku->HitCell(CellAt(9)), 9);
    // Row 1 reads 0, 0, 0, 1, 0: cells 5, 7 and 9 to 2, 3 and 4 (cell 6 stays 0) light it.
    for (const auto& [cell, clicks] : {std::pair{5, 2}, std::pair{7, 3}, std::pair{9, 4}})
        for (s32 k = 0; k < clicks; ++k)
            ClickAndWait(CellAt(cell), 320);
    EXPECT_EQ(sudoku->GetValue(5), 2);
    EXPECT_TRUE(sudoku->IsShining(5));
    EXPECT_TRUE(sudoku->IsShining(9));
    EXPECT_FALSE(sudoku->IsShining(6));
    EXPECT_FALSE(sudoku->IsShining(8));
    EXPECT_FALSE(sudoku->IsShining(10));
    // The cell without a shine changes like the others.
    ClickAndWait(CellAt(6), 320);
    EXPECT_EQ(sudoku->GetValue(6), 1);
    EXPECT_FALSE(sudoku->IsShining(6));
    EXPECT_FALSE(sudoku->IsDone());

    StartPuzzles(minigametest::Block("u2", "m34_sudoku", {}));
    auto* empty = LiveOf<SudokuMinigame>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSymbolLength(), 0);
    EXPECT_EQ(empty->HitCell(CellAt(0)), -1);
    ClickAndWait(CellAt(0), 100);
    EXPECT_FALSE(empty->IsChanging());
    EXPECT_FALSE(empty->IsDone());
}
