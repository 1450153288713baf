#include "game/minigames/ProvodaPlaceMinigame.h"

#include "PlacingPuzzlesRig.h"
#include "WireTiling.h"

#include "game/minigames/MinigameHintButton.h"

#include <array>

using namespace placingrig;
using wiretiling::SearchTiling;
using wiretiling::SPlacement;

namespace {

using Wires = game::ProvodaPlaceMinigame;
class WiresRig : public PlacingRig
{
protected:
    Wires* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        return OpenPuzzle<Wires>("wire_room", "s11_provoda_place", args);
    }
    // The scene point to drop at so that a piece picked at its centre lands with its top-left on
    // the cell: the corner is the point plus the grab offset (2, -4) minus half the piece.
    static CVector2 DropPoint(s32 piece, s32 column, s32 row)
    {
        return CVector2(225.0f + 48.0f * static_cast<float>(column) + 24.0f * static_cast<float>(Wires::kSizes[piece][0]) - 2.0f,
                        137.0f + 48.0f * static_cast<float>(row) + 24.0f * static_cast<float>(Wires::kSizes[piece][1]) + 4.0f);
    }
    // A click on the piece's centre, the pointer carried to the point, a click there.
    void Carry(Wires* wires, s32 piece, const CVector2& to)
    {
        ClickAt(Screen(wires->GetPiece(piece)->GetPosition()));
        ASSERT_EQ(wires->GetHeld(), piece);
        DragTo(Screen(to));
        ClickAt(Screen(to));
    }
    void Place(Wires* wires, s32 piece, s32 column, s32 row) { Carry(wires, piece, DropPoint(piece, column, row)); }
    std::vector<s32> Board(Wires* wires)
    {
        std::vector<s32> cells;
        for (s32 r = 0; r < 5; ++r)
            for (s32 c = 0; c < 6; ++c)
                cells.push_back(wires->GetCell(c, r));
        return cells;
    }
    void ExpectInTray(Wires* wires, s32 piece)
    {
        EXPECT_EQ(wires->GetPiece(piece)->GetPosition(), WireTray(piece)) << piece;
        EXPECT_FALSE(wires->GetShadow(piece)->HasFlags(qe::CSceneObject::kHidden)) << piece;
        EXPECT_FLOAT_EQ(wires->GetPiece(piece)->GetDepth(), Wires::kRestingDepth);
        for (const s32 cell : Board(wires))
            EXPECT_NE(cell, piece);
    }
};

} // namespace

// The tiling the search finds, placed piece by piece from the tray, fills the board: each piece
// sits on its cells, the last drop completes the puzzle once with the cursor shown.
TEST_F(WiresRig, ASearchedTilingFillsTheBoard)
{
    std::array<std::array<s32, 6>, 5> board;
    for (auto& line : board)
        line.fill(-1);
    std::vector<SPlacement> tiling;
    ASSERT_TRUE(SearchTiling(board, 0, tiling));
    ASSERT_EQ(tiling.size(), 8u);
    auto* wires = Open();
    ASSERT_NE(wires, nullptr);
    EXPECT_FLOAT_EQ(Scene("wire_room")->FindImageObject("front_shadow_2")->GetDepth(), Wires::kFrontShadowDepth);
    Played();
    for (size_t i = 0; i < tiling.size(); ++i)
    {
        const SPlacement& p = tiling[i];
        ASSERT_FALSE(wires->IsDone()) << i;
        ClickAt(Screen(WireTray(p.piece)));
        ASSERT_EQ(wires->GetHeld(), p.piece);
        EXPECT_TRUE(CursorHidden());
        EXPECT_TRUE(wires->GetShadow(p.piece)->HasFlags(qe::CSceneObject::kHidden));
        EXPECT_FLOAT_EQ(wires->GetPiece(p.piece)->GetDepth(), Wires::kHeldDepth);
        const CVector2 to = DropPoint(p.piece, p.column, p.row);
        DragTo(Screen(to));
        ClickAt(Screen(to));
        if (i + 1 == tiling.size())
            break;
        EXPECT_FALSE(CursorHidden());
        EXPECT_EQ(wires->GetHeld(), -1);
        EXPECT_EQ(wires->GetPiece(p.piece)->GetPosition(),
                  CVector2(225.0f + 48.0f * static_cast<float>(p.column) + 24.0f * static_cast<float>(Wires::kSizes[p.piece][0]),
                           137.0f + 48.0f * static_cast<float>(p.row) + 24.0f * static_cast<float>(Wires::kSizes[p.piece][1])));
        for (s32 r = 0; r < 5; ++r)
            for (s32 c = 0; c < 6; ++c)
                if (board[r][c] == p.piece)
                {
                    EXPECT_EQ(wires->GetCell(c, r), p.piece);
                }
    }
    EXPECT_TRUE(wires->IsDone());
    EXPECT_TRUE(wires->IsBoardFull());
    EXPECT_FALSE(CursorHidden());
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("wire_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Wires>(), nullptr);
}

// Drops that do not fit: off the board's edge or over another piece. A tray piece goes back to the
// tray; a board piece (2, 4 and 7 too, whose masks start empty) back to its former cells; a board
// piece dropped outside the board goes to the tray and frees its cells.
TEST_F(WiresRig, DropsThatDoNotFit)
{
    auto* wires = Open();
    ASSERT_NE(wires, nullptr);
    // From the tray: piece 3 (three wide) at column 4 leaves the board; piece 1 over piece 0.
    Place(wires, 3, 4, 0);
    ExpectInTray(wires, 3);
    Place(wires, 0, 0, 0);
    ASSERT_EQ(wires->GetCell(0, 2), 0);
    Place(wires, 1, 0, 1);
    ExpectInTray(wires, 1);
    EXPECT_EQ(wires->GetCell(0, 1), 0);

    // On the board: 0 at (0, 0), 2 at (1, 0), 4 at (3, 0), 7 at (4, 2); each picked up and dropped
    // over piece 0 returns to its own cells.
    Place(wires, 2, 1, 0);
    Place(wires, 4, 3, 0);
    Place(wires, 7, 4, 2);
    const std::vector<s32> before = Board(wires);
    ASSERT_EQ(wires->GetCell(5, 3), 7);
    ASSERT_EQ(wires->GetCell(3, 1), 4);
    for (const s32 piece : {2, 4, 7, 0})
    {
        SCOPED_TRACE(piece);
        const CVector2 at = wires->GetPiece(piece)->GetPosition();
        // Pressed on one of its own cells.
        s32 column = 0, row = 0;
        for (s32 i = 0; i < 30; ++i)
            if (wires->GetCell(i % 6, i / 6) == piece)
            {
                column = i % 6;
                row = i / 6;
            }
        const CVector2 press(225.0f + 48.0f * static_cast<float>(column) + 20.0f, 137.0f + 48.0f * static_cast<float>(row) + 20.0f);
        ClickAt(Screen(press));
        ASSERT_EQ(wires->GetHeld(), piece);
        EXPECT_NE(Board(wires), before);
        const CVector2 over = press + (piece == 0 ? CVector2(48.0f, 0.0f) : CVector2(-48.0f * static_cast<float>(column), 0.0f));
        DragTo(Screen(over));
        ClickAt(Screen(over));
        EXPECT_EQ(Board(wires), before);
        EXPECT_EQ(wires->GetPiece(piece)->GetPosition(), at);
        EXPECT_EQ(wires->GetPickedCell(), CPoint2i(-1, -1));
    }

    // Piece 7 carried off the board to the tray's corner: back in the tray, its cells free.
    const CVector2 seven = wires->GetPiece(7)->GetPosition();
    ClickAt(Screen(seven));
    ASSERT_EQ(wires->GetHeld(), 7);
    DragTo(Screen(650.0f, 480.0f));
    ClickAt(Screen(650.0f, 480.0f));
    ExpectInTray(wires, 7);
    EXPECT_EQ(wires->GetCell(5, 3), -1);
}

// A press inside a tray piece's box but 20 units or more from its centre picks nothing; a held
// piece carried out of the 700 x 512 area drops at once (back to the tray); a press on the lower
// right of a board cell picks the piece covering that cell.
TEST_F(WiresRig, PicksAndTheCarryArea)
{
    auto* wires = Open();
    ASSERT_NE(wires, nullptr);
    const CVector2 tray = WireTray(0);
    EXPECT_FALSE(wires->OnMouseDown(Screen(tray.X, tray.Y + 21.0f)));
    EXPECT_EQ(wires->GetHeld(), -1);
    EXPECT_TRUE(wires->OnMouseDown(Screen(tray.X, tray.Y + 19.0f)));
    EXPECT_EQ(wires->GetHeld(), 0);
    EXPECT_EQ(wires->GetPiece(0)->GetPosition(), tray + CVector2(2.0f, -4.0f));
    MoveTo(Screen(700.0f, 300.0f));
    Frame(16);
    EXPECT_EQ(wires->GetHeld(), 0);
    MoveTo(Screen(702.0f, 300.0f));
    Frame(16);
    EXPECT_EQ(wires->GetHeld(), -1);
    ExpectInTray(wires, 0);
    EXPECT_FALSE(CursorHidden());

    // Piece 1 (a 2 x 2 block) at (0, 0): a press 40 units into its right column's cell picks it.
    Place(wires, 1, 0, 0);
    ASSERT_EQ(wires->GetCell(1, 1), 1);
    EXPECT_EQ(wires->BoardPieceAt(Screen(225.0f + 48.0f + 40.0f, 137.0f + 48.0f + 40.0f)), 1);
    EXPECT_EQ(wires->BoardPieceAt(Screen(225.0f + 96.0f + 2.0f, 137.0f + 2.0f)), -1);
    EXPECT_EQ(wires->BoardPieceAt(Screen(224.0f, 140.0f)), -1);
}

// Each activation makes a new hint button, so its charge starts over; the hint object is the
// "hint_obj" object while active, else piece 0.
TEST_F(WiresRig, EachActivationMakesANewHintButton)
{
    StartQuestXml(PlacingQuestXml("", "", "", minigametest::Block("b1", "s11_provoda_place", {{"hint_obj", "wire_3"}})));
    auto* wires = LiveOf<Wires>();
    ASSERT_NE(wires, nullptr);
    EXPECT_EQ(wires->GetHintObject(""), wires->GetPiece(0));
    OpenPuzzleScene("wire_room");
    m_Room = "wire_room";
    EXPECT_EQ(wires->GetHintObject(""), wires->GetPiece(2));
    Frames(120, 50);
    ASSERT_NE(wires->GetSteps().GetHintButton(), nullptr);
    const s32 charged = wires->GetSteps().GetHintButton()->GetTimeInMinigame();
    EXPECT_GE(charged, 5000);
    qe::CSceneView* view = wires->GetSteps().GetView();
    wires->Deactivate();
    wires->Activate(view);
    EXPECT_LT(wires->GetSteps().GetHintButton()->GetTimeInMinigame(), 100);
}
