#include "game/minigames/CRocetMinigame.h"

#include "RotationPuzzleRig.h"

#include "qe/ImageObject.h"

#include <array>

using namespace rotationrig;

namespace {

using SCells = std::array<s32, 8>;

// One press of button b: the piece in the group's first cell moves to its second, and so on round.
SCells RocketPress(const SCells& cells, s32 b)
{
    SCells next = cells;
    for (s32& cell : next)
        for (s32 i = 0; i < 4; ++i)
            if (cell == game::CRocetMinigame::kGroups[b][i])
            {
                cell = game::CRocetMinigame::kGroups[b][(i + 1) % 4];
                break;
            }
    return next;
}

// A shortest list of presses from the start to every piece in its own cell.
std::vector<s32> ShortestSolution(const SCells& start)
{
    const SCells goal = {0, 1, 2, 3, 4, 5, 6, 7};
    return ShortestMoves<SCells>(start, 3, RocketPress, [&](const SCells& cells) { return cells == goal; });
}

// Button 1 sits 0.1 right of its block's centre, so that a click can land 24.9 away.
const CPoint2i kButton2(349, 252);

class RocketRig : public RotationPuzzleRig
{
protected:
    game::CRocetMinigame* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 k = 0; k < 8; ++k)
            objects += Image(std::to_string(k + 1), "p" + std::to_string(k), CPoint2i(700, 600), 80, 80);
        objects += "<image id=\"button1\" guid=\"b1\" color=\"-1\" image_id=\"windows_button_minigame\" "
                   "offset=\"199.1 252\" size=\"40 40\"/>";
        objects += Image("button2", "b2", kButton2, 40, 40) + Image("button3", "b3", CPoint2i(499, 252), 40, 40);
        OpenRoom(objects, minigametest::Block("m1", "s05_rocket", args));
        return LiveOf<game::CRocetMinigame>();
    }
    static SCells Cells(const game::CRocetMinigame& rocket)
    {
        SCells cells;
        for (s32 k = 0; k < 8; ++k)
            cells[k] = rocket.GetCell(k);
        return cells;
    }
    static bool Hidden(qe::CSceneObject* object) { return (object->GetFlags() & 2) != 0; }
};

} // namespace

// A breadth-first search over the buttons' own turns finds a shortest solution of 8 presses;
// played through the dispatcher it solves the rocket: the sound once, the block done.
TEST_F(RocketRig, SolvedByAShortestSolutionOfEightPresses)
{
    auto* rocket = Open({{"move_time", "200"}});
    ASSERT_NE(rocket, nullptr);
    const SCells start = Cells(*rocket);
    EXPECT_EQ(start, (SCells{5, 2, 3, 7, 1, 4, 6, 0}));
    EXPECT_FALSE(rocket->IsSolved());
    // The pieces stand at their cells, shown and out of the scene's click handling.
    EXPECT_EQ(rocket->GetPiece(0)->GetPosition(), CVector2(124.0f + 150.0f, 177.0f + 150.0f));
    EXPECT_EQ(rocket->GetPiece(0)->GetFlags(), 1);
    const std::vector<s32> presses = ShortestSolution(start);
    ASSERT_EQ(presses.size(), 8u);
    const CPoint2i buttons[3] = {CPoint2i(199, 252), kButton2, CPoint2i(499, 252)};
    Played();
    for (size_t i = 0; i < presses.size(); ++i)
    {
        ASSERT_FALSE(rocket->IsDone());
        ClickAt(buttons[presses[i]]);
        ASSERT_TRUE(rocket->IsMoving());
        // The last move solves it and the host deletes the minigame.
        Wait(220);
    }
    ExpectCompleted(Played());
    EXPECT_EQ(LiveOf<game::CRocetMinigame>(), nullptr);
}

// A click less than 25 units from a button's centre starts a move, 25 does not; the press is
// still reported as not handled.
TEST_F(RocketRig, AButtonTakesClicksWithinItsRadius)
{
    struct SCase
    {
        CPoint2i point;
        s32 button;
    };
    auto* rocket = Open();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->GetButtonCentre(0), CVector2(199.1f, 252.0f));
    for (const SCase& c : {SCase{CPoint2i(224, 252), 0}, SCase{CPoint2i(175, 252), 0}, SCase{CPoint2i(174, 252), -1},
                           SCase{CPoint2i(374, 252), -1}, SCase{CPoint2i(349, 277), -1}, SCase{CPoint2i(349, 276), 1},
                           SCase{CPoint2i(364, 272), -1}, SCase{CPoint2i(499, 252), 2}})
        EXPECT_EQ(rocket->HitButton(c.point), c.button) << c.point.X << "," << c.point.Y;
    ClickAt(CPoint2i(374, 252));
    EXPECT_FALSE(rocket->IsMoving());
    EXPECT_FALSE(rocket->OnMouseDown(CPoint2i(224, 252)));
    EXPECT_TRUE(rocket->IsMoving());
    EXPECT_EQ(rocket->GetPressedButton(), 0);
}

// The pressed button is hidden for exactly one move; mid-move the group's first piece has moved
// right by its share of a cell; clicks during a move are ignored.
TEST_F(RocketRig, TheButtonHidesForExactlyOneMove)
{
    auto* rocket = Open();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->GetMoveLength(), 1000.0f);
    ClickAt(kButton2);
    ASSERT_TRUE(rocket->IsMoving());
    EXPECT_TRUE(Hidden(rocket->GetButton(1)));
    // Cell 1 (the group's first) holds piece 4.
    Frame(500);
    EXPECT_EQ(rocket->GetPiece(4)->GetPosition(), CVector2(274.0f + 75.0f, 177.0f));
    // A player's click on another button mid-move is refused as well.
    ClickAt(CPoint2i(199, 252));
    EXPECT_EQ(rocket->GetPressedButton(), 1);
    EXPECT_FALSE(Hidden(rocket->GetButton(0)));
    EXPECT_FALSE(rocket->OnMouseDown(CPoint2i(199, 252)));
    EXPECT_EQ(rocket->GetPressedButton(), 1);
    Frame(499);
    EXPECT_TRUE(rocket->IsMoving());
    EXPECT_TRUE(Hidden(rocket->GetButton(1)));
    Frame(1);
    EXPECT_FALSE(rocket->IsMoving());
    EXPECT_FALSE(Hidden(rocket->GetButton(1)));
    EXPECT_EQ(Cells(*rocket), (SCells{1, 6, 3, 7, 2, 4, 5, 0}));
    EXPECT_EQ(rocket->GetPiece(4)->GetPosition(), rocket->CellPosition(2));
}

// "move_time" sets the move's length and one long frame ends a move at once; the grid follows
// its parameters; the hint points at the "hint_obj" object while active, at piece "1" otherwise.
TEST_F(RocketRig, ParametersSetTheMoveAndTheGrid)
{
    auto* rocket = Open({{"move_time", "300"}, {"base_pos_x", "100.5"}, {"offset_y", "120"}, {"hint_obj", "say_target"}});
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->GetMoveLength(), 300.0f);
    EXPECT_EQ(rocket->CellPosition(5), CVector2(250.5f, 297.0f));
    EXPECT_EQ(rocket->GetHintObject(""), Scene("puzzle_room")->FindObject("say_target"));
    ClickAt(CPoint2i(499, 252));
    Frame(299);
    EXPECT_TRUE(rocket->IsMoving());
    Frame(5000);
    EXPECT_FALSE(rocket->IsMoving());
    rocket->Deactivate();
    EXPECT_EQ(rocket->GetHintObject(""), rocket->GetPiece(0));
    rocket->Activate(game::CHud::GetTopView(&Window->GetSceneStack()));
}
