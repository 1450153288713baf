#include "game/minigames/SnakePuzzleMinigame.h"

#include "SwapPuzzleRig.h"

#include "qe/ImageObject.h"

#include <utility>
#include <vector>

using namespace swappuzzlerig;

namespace {

using game::SnakePuzzleMinigame;

class SnakePuzzleRig : public SwapPuzzleRig
{
protected:
    SnakePuzzleMinigame* Open()
    {
        OpenPuzzle("snake_puzzle");
        return Live<SnakePuzzleMinigame>();
    }
    static CPoint2i SlotCentre(const SnakePuzzleMinigame& puzzle, s32 slot)
    {
        const CVector2 p = puzzle.GetSlotPosition(slot);
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
    // Picks the piece of one slot up and puts it down on another, a few frames between.
    void Carry(const SnakePuzzleMinigame& puzzle, s32 from, s32 to)
    {
        ClickAndWait(SlotCentre(puzzle, from), 48);
        MoveTo(SlotCentre(puzzle, to));
        Wait(32);
        ClickAndWait(SlotCentre(puzzle, to), 32);
    }
};

} // namespace

// Swaps that each bring one piece home solve it in eleven (eighteen pieces in seven cycles): the
// sound once, the block done, the cursor shown again.
TEST_F(SnakePuzzleRig, ElevenSwapsSolveIt)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    // Each swap brings the piece that belongs in the first wrong slot home.
    s32 contents[SnakePuzzleMinigame::kPieces];
    for (s32 slot = 0; slot < SnakePuzzleMinigame::kPieces; ++slot)
        contents[slot] = puzzle->GetContent(slot);
    std::vector<std::pair<s32, s32>> swaps;
    for (s32 slot = 0; slot < SnakePuzzleMinigame::kPieces; ++slot)
    {
        if (contents[slot] == slot)
            continue;
        s32 from = 0;
        while (contents[from] != slot)
            ++from;
        std::swap(contents[from], contents[slot]);
        swaps.emplace_back(from, slot);
    }
    ASSERT_EQ(swaps.size(), 11u);
    for (const auto& [from, to] : swaps)
    {
        ASSERT_FALSE(puzzle->IsDone());
        Carry(*puzzle, from, to);
    }
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("snake_puzzle_block"));
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
}

// A carried piece follows the mouse with the cursor hidden; dropped on the background or on its
// own slot it returns home without a swap; carried out of the scene rectangle it is dropped.
TEST_F(SnakePuzzleRig, DropsThatSwapNothing)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const s32 piece = puzzle->GetContent(3);
    const CPoint2i from = SlotCentre(*puzzle, 3);
    ClickAt(from);
    ASSERT_EQ(puzzle->GetCarried(), 3);
    EXPECT_TRUE(cursors.IsHidden());
    EXPECT_EQ(puzzle->GetPiece(piece)->GetPosition(), CVector2(static_cast<float>(from.X + 2), static_cast<float>(from.Y - 4)));
    MoveTo(CPoint2i(from.X + 10, from.Y + 5));
    Frame(16);
    EXPECT_EQ(puzzle->GetPiece(piece)->GetPosition(), CVector2(static_cast<float>(from.X + 12), static_cast<float>(from.Y + 1)));

    struct SDrop
    {
        const char* what;
        CPoint2i point;
    };
    for (const SDrop& drop : {SDrop{"background", CPoint2i(30, 30)}, SDrop{"itself", from}})
    {
        if (puzzle->GetCarried() < 0)
            ClickAt(from);
        ASSERT_EQ(puzzle->GetCarried(), 3) << drop.what;
        MoveTo(drop.point);
        Frame(16);
        ClickAt(drop.point);
        EXPECT_EQ(puzzle->GetCarried(), -1) << drop.what;
        EXPECT_EQ(puzzle->GetContent(3), piece) << drop.what;
        EXPECT_EQ(puzzle->GetPiece(piece)->GetPosition(), puzzle->GetSlotPosition(3)) << drop.what;
        EXPECT_FALSE(cursors.IsHidden()) << drop.what;
    }

    // Out of 0..700 x 0..512: dropped at once where it last was, nothing swapped.
    ClickAt(from);
    ASSERT_EQ(puzzle->GetCarried(), 3);
    MoveTo(CPoint2i(-20, from.Y));
    Frame(16);
    EXPECT_EQ(puzzle->GetCarried(), -1);
    EXPECT_EQ(puzzle->GetContent(3), piece);
    EXPECT_FALSE(cursors.IsHidden());
    EXPECT_FALSE(puzzle->IsDone());
}
