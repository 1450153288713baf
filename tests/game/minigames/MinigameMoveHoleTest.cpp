#include "game/minigames/MinigameMoveHole.h"

#include "SwapPuzzleRig.h"

#include "game/minigames/MinigameHintButton.h"
#include "qe/ImageObject.h"

#include <array>
#include <deque>
#include <map>
#include <vector>

using namespace swappuzzlerig;

namespace {

using game::MinigameMoveHole;
using Board = std::array<s32, 9>;

// The cells next to the hole in the puzzle's own order: left, right, above, below.
std::vector<s32> Movable(const Board& board)
{
    s32 h = 0;
    while (board[h] >= 0)
        ++h;
    std::vector<s32> cells;
    if (h % 3 != 0)
        cells.push_back(h - 1);
    if (h % 3 != 2)
        cells.push_back(h + 1);
    if (h / 3 != 0)
        cells.push_back(h - 3);
    if (h / 3 != 2)
        cells.push_back(h + 3);
    return cells;
}

Board Slide(Board board, s32 cell)
{
    for (s32& c : board)
        if (c < 0)
            c = board[cell];
    board[cell] = -1;
    return board;
}

// A breadth-first search over the slides: the cells to click, in order, of a shortest solution.
std::vector<s32> ShortestSolution(const Board& start)
{
    const Board goal{0, 1, 2, 3, 4, 5, 6, 7, -1};
    std::map<Board, std::pair<Board, s32>> from;
    std::deque<Board> queue{start};
    from[start] = {start, -1};
    while (!queue.empty())
    {
        const Board board = queue.front();
        queue.pop_front();
        if (board == goal)
        {
            std::vector<s32> clicks;
            for (Board b = board; b != start; b = from[b].first)
                clicks.insert(clicks.begin(), from[b].second);
            return clicks;
        }
        for (const s32 cell : Movable(board))
        {
            const Board next = Slide(board, cell);
            if (from.emplace(next, std::make_pair(board, cell)).second)
                queue.push_back(next);
        }
    }
    return {};
}

Board BoardOf(const MinigameMoveHole& puzzle)
{
    Board board{};
    for (s32 c = 0; c < 9; ++c)
        board[c] = puzzle.GetPartAt(c);
    return board;
}

class MoveHoleRig : public SwapPuzzleRig
{
protected:
    MinigameMoveHole* Open()
    {
        OpenPuzzle("move_hole");
        return Live<MinigameMoveHole>();
    }
    // The centre of the part in a cell, in scene points.
    CPoint2i CentreOf(const MinigameMoveHole& puzzle, s32 cell)
    {
        const CVector2 p = puzzle.GetCellPosition(cell);
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
};

} // namespace

// A search finds a shortest solution of six slides; clicked in turn they solve it: the sound
// once, the block done, the parts in order with the hole bottom right.
TEST_F(MoveHoleRig, AShortestSolutionOfSixSlides)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetCellPosition(8), CVector2(493, 396));
    EXPECT_EQ(puzzle->GetCellPosition(0), CVector2(293, 196));
    const std::vector<s32> clicks = ShortestSolution(BoardOf(*puzzle));
    ASSERT_EQ(clicks.size(), 6u);
    for (const s32 cell : clicks)
    {
        ASSERT_FALSE(puzzle->IsDone());
        ClickAndWait(CentreOf(*puzzle, cell), 520);
    }
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("move_hole_block"));
}

// At the start only the parts named 1, 6, 5 and 7 (left of, right of, above and below the hole)
// move; a click on another part (a direct press or the player's) is not handled; the hand shows only over a movable part; a long
// frame advances a slide by 100 ms and clicks during it (the player's too) are swallowed.
TEST_F(MoveHoleRig, OnlyThePartsBesideTheHoleMove)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    for (s32 cell = 0; cell < 9; ++cell)
    {
        if (cell == 4)
            continue;
        const s32 named = puzzle->GetPartAt(cell) + 1;
        const bool movable = named == 1 || named == 6 || named == 5 || named == 7;
        EXPECT_EQ(puzzle->NeighbourAt(ToScreen(CentreOf(*puzzle, cell))), movable ? cell : -1) << named;
        EXPECT_EQ(CursorOver(CentreOf(*puzzle, cell)) == 101, movable) << named;
        if (!movable)
        {
            EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CentreOf(*puzzle, cell))));
            EXPECT_FALSE(puzzle->IsSliding());
            // Nor does the player's click move it.
            ClickAt(CentreOf(*puzzle, cell));
            EXPECT_FALSE(puzzle->IsSliding());
            EXPECT_EQ(puzzle->GetHole(), 4);
        }
    }
    // Where the parts left and right of the hole overlap, the left one is taken, even over the
    // right one's own cell.
    puzzle->GetPart(puzzle->GetPartAt(3))->SetPosition(puzzle->GetCellPosition(5));
    EXPECT_EQ(puzzle->NeighbourAt(ToScreen(CentreOf(*puzzle, 5))), 3);
    puzzle->PlaceParts();

    // The part above the hole slides down.
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CentreOf(*puzzle, 1))));
    ASSERT_TRUE(puzzle->IsSliding());
    Frame(250);
    EXPECT_EQ(puzzle->GetElapsed(), 100);
    EXPECT_EQ(puzzle->GetPart(4)->GetPosition(), CVector2(393, 196 + 20));
    ClickAt(CentreOf(*puzzle, 3));
    EXPECT_TRUE(puzzle->OnMouseDown(ToScreen(CentreOf(*puzzle, 3))));
    Wait(420);
    EXPECT_FALSE(puzzle->IsSliding());
    EXPECT_EQ(puzzle->GetHole(), 1);
    EXPECT_EQ(puzzle->GetPartAt(4), 4);
    EXPECT_EQ(puzzle->GetPart(4)->GetPosition(), CVector2(393, 296));
}

// A press on the hint button once it is ready (45 s in) completes the block without moving any
// part: the sound once, the HUD back.
TEST_F(MoveHoleRig, AReadyHintButtonSkipsWithoutMovingAPart)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    for (s32 i = 0; i < 460; ++i)
        Frame(100);
    ASSERT_TRUE(puzzle->GetSteps().GetHintButton()->IsReady());
    const CVector2 before = puzzle->GetPart(0)->GetPosition();
    ClickOnScreen(CPoint2i(1366 - 60, 768 - 60));
    EXPECT_TRUE(puzzle->IsDone());
    EXPECT_FALSE(puzzle->IsSliding());
    EXPECT_EQ(puzzle->GetPartAt(3), 0);
    EXPECT_EQ(puzzle->GetPart(0)->GetPosition(), before);
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_NE(m_Window->GetHud().GetMode(), game::CHud::kModeMinigame);
    Wait(32);
    EXPECT_TRUE(BlockDone("move_hole_block"));
    EXPECT_EQ(Live<MinigameMoveHole>(), nullptr);
}
