#include "game/minigames/LionPuzzleMinigame.h"

#include "SwapPuzzleRig.h"

#include "qe/ImageObject.h"

#include <array>
#include <vector>

using namespace swappuzzlerig;

namespace {

using game::LionPuzzleMinigame;

// The grid as tile per cell (row by row), and a button press (direction, number).
using Grid = std::array<s32, 16>;
struct SPress
{
    s32 direction;
    s32 number;
};

// The puzzle's own move: the line of the button shifts one cell in its direction, cyclically.
Grid Shift(const Grid& grid, const SPress& press)
{
    static const s32 dx[4] = {1, 0, -1, 0};
    static const s32 dy[4] = {0, 1, 0, -1};
    Grid out = grid;
    for (s32 k = 0; k < 4; ++k)
    {
        const bool horizontal = dx[press.direction] != 0;
        const s32 column = horizontal ? k : press.number;
        const s32 row = horizontal ? press.number : k;
        const s32 toColumn = (column + dx[press.direction] + 4) % 4;
        const s32 toRow = (row + dy[press.direction] + 4) % 4;
        out[toRow * 4 + toColumn] = grid[row * 4 + column];
    }
    return out;
}

bool IsHome(const Grid& grid)
{
    for (s32 c = 0; c < 16; ++c)
        if (grid[c] != c)
            return false;
    return true;
}

// Depth-first search with a growing depth limit: the first solution found is a shortest one.
bool Search(const Grid& grid, s32 depth, std::vector<SPress>& path)
{
    if (IsHome(grid))
        return true;
    if (depth == 0)
        return false;
    for (s32 d = 0; d < 4; ++d)
        for (s32 n = 0; n < 4; ++n)
        {
            path.push_back({d, n});
            if (Search(Shift(grid, {d, n}), depth - 1, path))
                return true;
            path.pop_back();
        }
    return false;
}

Grid GridOf(const LionPuzzleMinigame& puzzle)
{
    Grid grid{};
    for (s32 k = 0; k < 16; ++k)
        grid[puzzle.GetCell(k).Y * 4 + puzzle.GetCell(k).X] = k;
    return grid;
}

// The demo's arrow buttons: right ones left of the rows, down ones above the columns.
CPoint2i ButtonCentre(const SPress& press)
{
    const s32 n = press.number;
    switch (press.direction)
    {
    case LionPuzzleMinigame::kRight:
        return CPoint2i(100, 140 + 80 * n);
    case LionPuzzleMinigame::kDown:
        return CPoint2i(180 + 80 * n, 60);
    case LionPuzzleMinigame::kLeft:
        return CPoint2i(500, 140 + 80 * n);
    default:
        return CPoint2i(180 + 80 * n, 460);
    }
}

class LionPuzzleRig : public SwapPuzzleRig
{
protected:
    LionPuzzleMinigame* Open()
    {
        OpenPuzzle("lion_puzzle");
        return Live<LionPuzzleMinigame>();
    }
    void Press(const SPress& press) { ClickAndWait(ButtonCentre(press), 520); }
};

} // namespace

// A search over the shifts finds a shortest solution of five; played through the buttons it
// solves the puzzle: the sound once, the block done.
TEST_F(LionPuzzleRig, AShortestSolutionOfFiveShifts)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    std::vector<SPress> path;
    s32 limit = 0;
    while (!Search(GridOf(*puzzle), limit, path) && limit < 6)
        ++limit;
    ASSERT_EQ(path.size(), 5u);
    for (const SPress& press : path)
    {
        ASSERT_FALSE(puzzle->IsDone());
        EXPECT_EQ(CompletionSounds(), 0);
        Press(press);
    }
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("lion_puzzle_block"));
}

// Four shifts of one line, or right then left, restore the grid.
TEST_F(LionPuzzleRig, ShiftsThatRestoreTheGrid)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    const Grid start = GridOf(*puzzle);
    const std::vector<std::vector<SPress>> cases = {
        {{LionPuzzleMinigame::kDown, 2}, {LionPuzzleMinigame::kDown, 2}, {LionPuzzleMinigame::kDown, 2},
         {LionPuzzleMinigame::kDown, 2}},
        {{LionPuzzleMinigame::kRight, 1}, {LionPuzzleMinigame::kLeft, 1}},
        {{LionPuzzleMinigame::kUp, 0}, {LionPuzzleMinigame::kDown, 0}},
    };
    for (const auto& presses : cases)
    {
        Grid expected = start;
        for (size_t i = 0; i < presses.size(); ++i)
        {
            Press(presses[i]);
            expected = Shift(expected, presses[i]);
            EXPECT_EQ(GridOf(*puzzle), expected) << i;
        }
        EXPECT_EQ(GridOf(*puzzle), start);
        EXPECT_FALSE(puzzle->IsShifting());
    }
    for (s32 k = 0; k < 16; ++k)
        EXPECT_EQ(puzzle->GetTile(k)->GetPosition(),
                  CVector2(140.0f + 80 * puzzle->GetCell(k).X + 39, 100.0f + 80 * puzzle->GetCell(k).Y + 39));
}

// During a shift the pressed button stays hidden, the "_copy1" twin of the tile leaving the grid
// slides in from outside, clicks are ignored (also on another button); a frame longer than the
// shift ends it in that frame.
TEST_F(LionPuzzleRig, TheShiftAndItsWrapCopy)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(CursorOver(ButtonCentre({LionPuzzleMinigame::kRight, 0})), 101);
    EXPECT_NE(CursorOver(CPoint2i(300, 260)), 101);
    // Row 0 right: the tile in column 3 of row 0 ("07") wraps round.
    const SPress press{LionPuzzleMinigame::kRight, 0};
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(ButtonCentre(press))));
    ASSERT_TRUE(puzzle->IsShifting());
    qe::CImageObject* button = puzzle->GetButton(press.direction, press.number);
    EXPECT_TRUE(button->HasFlags(qe::CSceneObject::kHidden));
    qe::CImageObject* copy = puzzle->GetCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, m_Window->GetSceneStack().GetQuest()->FindScene("lion_puzzle")->FindObject("07_copy1"));
    EXPECT_FALSE(copy->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(copy->GetPosition(), CVector2(140 - 80 + 39, 100 + 39));
    Frame(250);
    EXPECT_EQ(copy->GetPosition(), CVector2(140 - 40 + 39, 100 + 39));
    EXPECT_EQ(puzzle->GetTile(6)->GetPosition(), CVector2(140 + 240 + 40 + 39, 100 + 39));
    EXPECT_TRUE(button->HasFlags(qe::CSceneObject::kHidden));
    ClickAt(ButtonCentre({LionPuzzleMinigame::kDown, 1}));
    EXPECT_EQ(puzzle->GetPressed(), CPoint2i(press.direction, press.number));
    EXPECT_EQ(puzzle->GetElapsed(), 250);
    Frame(1000);
    EXPECT_FALSE(puzzle->IsShifting());
    EXPECT_FALSE(button->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(copy->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(puzzle->GetCopy(), nullptr);
    EXPECT_EQ(puzzle->GetCell(6), CPoint2i(0, 0));
    EXPECT_EQ(puzzle->GetCell(3), CPoint2i(1, 0));
}
