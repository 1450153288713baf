#include "game/minigames/DadlyPuzzleMinigame.h"

#include "SwapPuzzleRig.h"

#include "qe/ImageObject.h"

using namespace swappuzzlerig;

namespace {

// The demo lays the grid out from (149, 59) in cells of 78.
CPoint2i CellCentre(s32 cell)
{
    return CPoint2i(149 + 78 * (cell % 5) + 39, 59 + 78 * (cell / 5) + 39);
}

class DadlyPuzzleRig : public SwapPuzzleRig
{
protected:
    game::DadlyPuzzleMinigame* Open()
    {
        OpenPuzzle("dadly_puzzle");
        return Live<game::DadlyPuzzleMinigame>();
    }
    // Two clicks and the 400 ms of the swap.
    void Swap(s32 from, s32 to)
    {
        ClickAt(CellCentre(from));
        ClickAndWait(CellCentre(to), 420);
    }
};

} // namespace

// Columns 0 and 1, rows 1 and 2, rows 3 and 4 solve it: the sound once, the block done, every
// part home.
TEST_F(DadlyPuzzleRig, ThreeSwapsSolveIt)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(puzzle->IsActive());
    EXPECT_EQ(puzzle->GetHitCorner(), CPoint2i(151, 61));
    EXPECT_EQ(puzzle->GetPartAt(0), 1);
    EXPECT_EQ(puzzle->GetPart(1)->GetPosition(), CVector2(149 + 39, 59 + 39));
    Swap(0, 1);
    EXPECT_EQ(puzzle->GetPartAt(0), 0);
    Swap(5, 10);
    ASSERT_FALSE(puzzle->IsDone());
    EXPECT_EQ(CompletionSounds(), 0);
    Swap(20, 15);
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("dadly_puzzle_block"));
    Wait(100);
    EXPECT_EQ(Live<game::DadlyPuzzleMinigame>(), nullptr);
    EXPECT_NE(m_Window->GetHud().GetMode(), game::CHud::kModeMinigame);
}

// A selection lights its cell; the last cell of a row then the first of the next is no move; the
// selected cell itself is no move; the grid's edge line is in no cell; a swap runs 100 ms per
// long frame, ignores clicks (the player's too) and animates the two columns towards each other.
TEST_F(DadlyPuzzleRig, SelectionsNeighboursAndTheSwap)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    const CPoint2i corner = puzzle->GetHitCorner();
    struct SHit
    {
        CPoint2i point;
        s32 cell;
    };
    for (const SHit& hit : {SHit{{corner.X, corner.Y + 30}, -1}, SHit{{corner.X + 30, corner.Y}, -1},
                            SHit{{corner.X + 1, corner.Y + 1}, 0}, SHit{{corner.X + 390, corner.Y + 30}, -1},
                            SHit{{corner.X + 389, corner.Y + 389}, 24}, SHit{{corner.X + 78, corner.Y + 78}, 6}})
        EXPECT_EQ(puzzle->CellAt(ToScreen(hit.point)), hit.cell) << hit.point.X << " " << hit.point.Y;

    EXPECT_TRUE(puzzle->GetLight()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(puzzle->OnMouseDown(ToScreen(CellCentre(9))));
    EXPECT_EQ(puzzle->GetSelected(), 9);
    EXPECT_FALSE(puzzle->GetLight()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(puzzle->GetLight()->GetPosition(), CVector2(CellCentre(9).X, CellCentre(9).Y));
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CellCentre(10))));
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CellCentre(9))));
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CellCentre(2))));
    EXPECT_EQ(puzzle->GetSelected(), 9);
    EXPECT_FALSE(puzzle->IsSwapping());
    // The player's click on a cell that is no neighbour is refused as well.
    const s32 atTwo = puzzle->GetPartAt(2);
    ClickAt(CellCentre(2));
    EXPECT_EQ(puzzle->GetSelected(), 9);
    EXPECT_FALSE(puzzle->IsSwapping());
    EXPECT_EQ(puzzle->GetPartAt(2), atTwo);

    // The left neighbour: columns 3 and 4, line A the right one.
    ClickAt(CellCentre(8));
    ASSERT_TRUE(puzzle->IsSwapping());
    EXPECT_TRUE(puzzle->GetLight()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(puzzle->GetLineA(), CPoint2i(-1, 4));
    EXPECT_EQ(puzzle->GetLineB(), CPoint2i(-1, 3));
    Frame(250);
    EXPECT_EQ(puzzle->GetElapsed(), 100);
    // A quarter of the way: column 4's part left of its cell, column 3's right of it.
    const s32 partA = puzzle->GetPartAt(4);
    const s32 partB = puzzle->GetPartAt(3);
    EXPECT_FLOAT_EQ(puzzle->GetPart(partA)->GetPosition().X, (4 - 0.25f) * 78 + 149 + 39);
    EXPECT_FLOAT_EQ(puzzle->GetPart(partB)->GetPosition().X, (3 + 0.25f) * 78 + 149 + 39);
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CellCentre(0))));
    // The player's click on the other neighbour of the cell still selected starts no second swap.
    ClickAt(CellCentre(14));
    EXPECT_EQ(puzzle->GetElapsed(), 100);
    EXPECT_EQ(puzzle->GetLineA(), CPoint2i(-1, 4));
    EXPECT_TRUE(puzzle->GetLight()->HasFlags(qe::CSceneObject::kHidden));
    Wait(320);
    EXPECT_FALSE(puzzle->IsSwapping());
    EXPECT_EQ(puzzle->GetSelected(), -1);
    EXPECT_EQ(puzzle->GetPartAt(4), partB);
    EXPECT_EQ(puzzle->GetPartAt(3), partA);
    EXPECT_EQ(puzzle->GetPart(partA)->GetPosition(), CVector2(CellCentre(3).X, CellCentre(3).Y));

    // The hand shows over any cell with nothing selected, then only over the selection's
    // neighbours.
    EXPECT_EQ(CursorOver(CellCentre(12)), 101);
    EXPECT_NE(CursorOver(CPoint2i(30, 30)), 101);
    ClickAt(CellCentre(12));
    EXPECT_EQ(CursorOver(CellCentre(17)), 101);
    EXPECT_NE(CursorOver(CellCentre(14)), 101);
    puzzle->Skip();
    EXPECT_TRUE(puzzle->IsDone());
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen(CellCentre(0))));
}
