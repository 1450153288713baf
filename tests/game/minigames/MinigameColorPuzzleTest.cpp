#include "game/minigames/MinigameColorPuzzle.h"

#include "PlacingPuzzlesRig.h"

#include "graphics/LogCapture.h"

using namespace placingrig;

namespace {

using Colour = game::MinigameColorPuzzle;

class ColourPuzzleRig : public PlacingRig
{
protected:
    Colour* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        return OpenPuzzle<Colour>("colour_room", "m05_color_puzzle", args);
    }
    qe::CImageObject* Piece(Colour* puzzle, s32 k) { return puzzle->GetPieces().GetPiece(k); }
    CVector2 Target(s32 k) { return CVector2(Colour::kTargets[k][0], Colour::kTargets[k][1]); }
    // A click on the piece's centre picks it up, the pointer carries it by (dx, dy), a click there
    // puts it down.
    void Carry(Colour* puzzle, s32 k, float dx, float dy)
    {
        const CVector2 from = Piece(puzzle, k)->GetPosition();
        ClickAt(Screen(from));
        DragTo(Screen(from.X + dx, from.Y + dy));
        ClickAt(Screen(from.X + dx, from.Y + dy));
    }
};

} // namespace

// Each piece carried from its place in the row to its target: the take and place sounds per
// piece, the completion sound once, the block done, the cursor shown and the inventory usable.
TEST_F(ColourPuzzleRig, SolvedByCarryingEachPieceToItsTarget)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(puzzle->IsActive());
    EXPECT_FALSE(InventoryAvailable());
    Played();
    for (s32 k = 0; k < Colour::kPieceCount; ++k)
    {
        ASSERT_FALSE(puzzle->IsDone()) << k;
        const CVector2 from = Piece(puzzle, k)->GetPosition();
        EXPECT_EQ(from, ColourStart(k));
        Carry(puzzle, k, static_cast<float>(static_cast<s32>(Target(k).X - from.X)),
              static_cast<float>(static_cast<s32>(Target(k).Y - from.Y)));
        if (k + 1 < Colour::kPieceCount)
        {
            EXPECT_EQ(Piece(puzzle, k)->GetPosition(), Target(k)) << k;
            EXPECT_FALSE(CursorHidden());
        }
    }
    Frames(2, 16);
    const std::vector<std::string> played = Played();
    EXPECT_EQ(CountPlayed(played, Colour::kTakeSound), 11u);
    EXPECT_EQ(CountPlayed(played, Colour::kPlaceSound), 11u);
    EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("colour_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Colour>(), nullptr);
    EXPECT_FALSE(CursorHidden());
    EXPECT_TRUE(InventoryAvailable());
    EXPECT_TRUE(Hud().GetHint().IsVisible());
}

// The place error's edge: 9.9 units from the target snaps, exactly 10 stays where dropped (and a
// "place_error" argument moves the edge). The picking click is not handled, the dropping click is.
TEST_F(ColourPuzzleRig, SnapsOnlyCloserThanThePlaceError)
{
    struct SCase
    {
        const char* placeError;
        float offset;
        bool snaps;
    };
    for (const SCase& c : {SCase{nullptr, 9.9f, true}, SCase{nullptr, 10.0f, false}, SCase{"20", 19.5f, true},
                           SCase{"20", 20.0f, false}})
    {
        SCOPED_TRACE(c.offset);
        auto* puzzle = c.placeError ? Open({{"place_error", c.placeError}}) : Open();
        ASSERT_NE(puzzle, nullptr);
        // Piece 01 moved so that a whole-unit drag ends `offset` left of its target.
        const CVector2 target = Target(0);
        Piece(puzzle, 0)->SetPosition(CVector2(400.0f + 0.5f - c.offset + 0.0f, 500.0f));
        const CVector2 from = Piece(puzzle, 0)->GetPosition();
        const CPoint2i press = Screen(from);
        EXPECT_FALSE(puzzle->OnMouseDown(press));
        EXPECT_TRUE(CursorHidden());
        const float dx = target.X - 0.5f - 400.0f;
        MoveTo(press + CPoint2i(static_cast<s32>(dx), static_cast<s32>(target.Y - 500.0f)));
        Frame(16);
        EXPECT_TRUE(puzzle->OnMouseDown(press));
        EXPECT_FALSE(CursorHidden());
        const CVector2 at = Piece(puzzle, 0)->GetPosition();
        EXPECT_NEAR(at.X, c.snaps ? target.X : target.X - c.offset, 1e-4f);
        EXPECT_FLOAT_EQ(at.Y, target.Y);
        EXPECT_FALSE(puzzle->GetPieces().IsHolding());
    }
}

// Carried beyond X 280..1100 or Y 90..570 the piece drops at once, back where it was picked up,
// with the place sound; inside the area it keeps following.
TEST_F(ColourPuzzleRig, LeavingTheAllowedAreaSendsThePieceBack)
{
    struct SCase
    {
        float x, y;
        bool returns;
    };
    for (const SCase& c : {SCase{279.0f, 300.0f, true}, SCase{281.0f, 300.0f, false}, SCase{1101.0f, 300.0f, true},
                           SCase{1099.0f, 300.0f, false}, SCase{700.0f, 89.0f, true}, SCase{700.0f, 91.0f, false},
                           SCase{700.0f, 571.0f, true}, SCase{700.0f, 569.0f, false}})
    {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        auto* puzzle = Open();
        ASSERT_NE(puzzle, nullptr);
        const CVector2 from = Piece(puzzle, 4)->GetPosition();
        // Grabbed 7 units right of and 3 below its centre.
        ClickAt(Screen(from.X + 7.0f, from.Y + 3.0f));
        ASSERT_EQ(puzzle->GetPieces().GetHeld(), 4);
        Played();
        DragTo(Screen(c.x + 7.0f, c.y + 3.0f));
        const std::vector<std::string> played = Played();
        EXPECT_EQ(puzzle->GetPieces().IsHolding(), !c.returns);
        if (c.returns)
        {
            EXPECT_EQ(Piece(puzzle, 4)->GetPosition(), from);
            EXPECT_EQ(CountPlayed(played, Colour::kPlaceSound), 1u);
            EXPECT_FALSE(CursorHidden());
        }
        else
        {
            EXPECT_EQ(Piece(puzzle, 4)->GetPosition(), CVector2(c.x, c.y));
        }
    }
}

// A piece put down on a place that a placed piece fills goes back to its slot in the row, with the
// place sound, where the next click picks it up again; put down on its own place beside a placed
// neighbour it snaps, and on a free place or a loose piece it stays where it is dropped.
TEST_F(ColourPuzzleRig, APieceDroppedOnATakenPlaceGoesBackToItsSlot)
{
    enum EEnd
    {
        kBack,
        kSnaps,
        kStays
    };
    struct SCase
    {
        const char* what;
        s32 placed;
        s32 carried;
        CVector2 drop;
        EEnd end;
    };
    const SCase cases[] = {
        {"onto the placed piece", 0, 5, Target(0), kBack},
        {"half off the placed piece", 0, 5, Target(0) + CVector2(15.0f, -12.0f), kBack},
        {"on its own place beside a placed one", 2, 3, Target(3), kSnaps},
        {"on a free place", 0, 5, Target(1), kStays},
        {"on a loose piece", 0, 5, CVector2(700.0f, 420.0f), kStays},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* puzzle = Open();
        ASSERT_NE(puzzle, nullptr);
        const CVector2 home = Target(c.placed);
        Carry(puzzle, c.placed, home.X - ColourStart(c.placed).X, home.Y - ColourStart(c.placed).Y);
        ASSERT_EQ(Piece(puzzle, c.placed)->GetPosition(), home);
        // A loose piece lies in the room away from its place.
        Piece(puzzle, 8)->SetPosition(CVector2(700.0f, 420.0f));
        const CVector2 slot = ColourStart(c.carried);
        Played();
        Carry(puzzle, c.carried, static_cast<float>(static_cast<s32>(c.drop.X - slot.X)),
              static_cast<float>(static_cast<s32>(c.drop.Y - slot.Y)));
        EXPECT_FALSE(puzzle->GetPieces().IsHolding());
        EXPECT_FALSE(CursorHidden());
        EXPECT_EQ(CountPlayed(Played(), Colour::kPlaceSound), 1u);
        EXPECT_EQ(Piece(puzzle, c.placed)->GetPosition(), home);
        const CVector2 at = Piece(puzzle, c.carried)->GetPosition();
        if (c.end == kBack)
        {
            EXPECT_EQ(at, slot);
            ClickAt(Screen(slot));
            EXPECT_EQ(puzzle->GetPieces().GetHeld(), c.carried);
        }
        else if (c.end == kSnaps)
        {
            EXPECT_EQ(at, Target(c.carried));
        }
        else
        {
            EXPECT_NEAR(at.X, c.drop.X, 1.0f);
            EXPECT_NEAR(at.Y, c.drop.Y, 1.0f);
        }
    }
}

// Overlapping pieces give the lower number; a click on empty space is not handled; pieces that
// already lie within the place error count as placed, so the one piece carried home solves it.
TEST_F(ColourPuzzleRig, OverlapsAndPiecesAlreadyInPlace)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    Piece(puzzle, 6)->SetPosition(ColourStart(3));
    EXPECT_EQ(puzzle->GetPieces().PieceAt(puzzle->GetSteps().GetView(), Screen(ColourStart(3))), 3);
    Piece(puzzle, 6)->SetPosition(ColourStart(6));
    EXPECT_FALSE(puzzle->OnMouseDown(Screen(700.0f, 200.0f)));
    EXPECT_FALSE(puzzle->GetPieces().IsHolding());

    for (s32 k = 1; k < Colour::kPieceCount; ++k)
        Piece(puzzle, k)->SetPosition(Target(k) + CVector2(6.0f, -8.0f));
    EXPECT_FALSE(puzzle->AreAllPlaced());
    Played();
    const CVector2 from = Piece(puzzle, 0)->GetPosition();
    Carry(puzzle, 0, Target(0).X - 0.5f - from.X, Target(0).Y - from.Y);
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("colour_room", "b1")->IsDone());
    // The others stay where they lay.
    EXPECT_EQ(Scene("colour_room")->FindImageObject("object_02")->GetPosition(), Target(1) + CVector2(6.0f, -8.0f));
}

// Solved it ignores presses, the player's clicks included; the hint object is never returned.
TEST_F(ColourPuzzleRig, SolvedIgnoresPressesAndPointsNoHint)
{
    auto* puzzle = Open({{"hint_obj", "object_03"}});
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetStoredHintObject(), Piece(puzzle, 2));
    EXPECT_EQ(puzzle->GetHintObject(""), nullptr);
    puzzle->Skip();
    EXPECT_TRUE(puzzle->IsDone());
    // The player's click on a piece takes nothing: no take sound, the cursor shown, the piece still.
    // The piece is laid mid-room first.
    const CVector2 at(700.0f, 300.0f);
    Piece(puzzle, 0)->SetPosition(at);
    Played();
    ClickAt(Screen(at));
    EXPECT_FALSE(puzzle->GetPieces().IsHolding());
    EXPECT_EQ(CountPlayed(Played(), Colour::kTakeSound), 0u);
    EXPECT_FALSE(CursorHidden());
    EXPECT_FALSE(puzzle->OnMouseDown(Screen(at)));
    // The minigame is gone after this frame; its piece stays in the scene where it lay.
    DragTo(Screen(at.X + 30.0f, at.Y - 30.0f));
    EXPECT_EQ(Scene("colour_room")->FindImageObject("object_01")->GetPosition(), at);
}

// The cursor stays hidden while a piece is carried, frame after frame, and shows on the drop.
TEST_F(ColourPuzzleRig, TheCursorStaysHiddenWhileAPieceIsCarried)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    const CVector2 from = Piece(puzzle, 0)->GetPosition();
    ClickAt(Screen(from));
    ASSERT_TRUE(puzzle->GetPieces().IsHolding());
    for (s32 i = 1; i <= 6; ++i)
    {
        DragTo(Screen(from.X + static_cast<float>(4 * i), from.Y - static_cast<float>(4 * i)));
        EXPECT_TRUE(CursorHidden()) << i;
    }
    ClickAt(Screen(from.X + 24.0f, from.Y - 24.0f));
    EXPECT_FALSE(CursorHidden());
}

// Bad input: a "place_error" of 0 or less is logged when the puzzle loads; a piece carried onto
// its target then stays where it is dropped, unplaced.
TEST_F(ColourPuzzleRig, APlaceErrorOfZeroOrLessIsLogged)
{
    for (const char* error : {"0", "-5"})
    {
        SCOPED_TRACE(error);
        CScratchLogCapture log;
        auto* puzzle = Open({{"place_error", error}});
        ASSERT_NE(puzzle, nullptr);
        EXPECT_TRUE(log.Contains(std::string("m05_color_puzzle: \"place_error\" ") + error + " is not above 0"));
        const CVector2 from = Piece(puzzle, 0)->GetPosition();
        Carry(puzzle, 0, static_cast<float>(static_cast<s32>(Target(0).X - from.X)),
              static_cast<float>(static_cast<s32>(Target(0).Y - from.Y)));
        EXPECT_FALSE(puzzle->IsDone());
    }
    CScratchLogCapture log;
    ASSERT_NE(Open({{"place_error", "0.5"}}), nullptr);
    EXPECT_FALSE(log.Contains("place_error"));
}
