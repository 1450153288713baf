#include "game/minigames/MinigameHanoyTower.h"

#include "PlacingPuzzlesRig.h"

#include "qe/ClipObject.h"

#include <array>
#include <map>
#include <queue>

using namespace placingrig;

namespace {

using Tower = game::MinigameHanoyTower;
using Stacks = std::array<std::vector<s32>, 3>;
using TowerMove = std::pair<s32, s32>;

// The shortest sequence of moves (from peg, to peg) under the tower's rules: the top tile of a
// peg to any other peg, the middle peg holding at most two; the goal is every tile on the right
// peg in the starting order.
std::vector<TowerMove> SearchSolution()
{
    Stacks start;
    for (s32 j = 0; j < 6; ++j)
        start[0].push_back(j);
    Stacks goal;
    goal[2] = start[0];
    std::map<Stacks, std::pair<Stacks, TowerMove>> from;
    std::queue<Stacks> open;
    from[start] = {start, {-1, -1}};
    open.push(start);
    while (!open.empty() && !from.count(goal))
    {
        const Stacks state = open.front();
        open.pop();
        for (s32 a = 0; a < 3; ++a)
            for (s32 b = 0; b < 3; ++b)
            {
                if (a == b || state[a].empty() || (b == 1 && state[1].size() >= 2))
                    continue;
                Stacks next = state;
                next[b].push_back(next[a].back());
                next[a].pop_back();
                if (from.emplace(next, std::make_pair(state, TowerMove(a, b))).second)
                    open.push(next);
            }
    }
    std::vector<TowerMove> moves;
    if (!from.count(goal))
        return moves;
    for (Stacks s = goal; s != start; s = from[s].first)
        moves.insert(moves.begin(), from[s].second);
    return moves;
}

class TowerRig : public PlacingRig
{
protected:
    Tower* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        return OpenPuzzle<Tower>("tower_room", "s22_hanoy_tower", args);
    }
    static float PegX(s32 peg) { return 370.0f + (peg == 0 ? 0.0f : peg == 1 ? 330.0f : 655.0f); }
    // Press on the bottom tile of the peg (any tile lifts the top one), carry, release over x.
    void Drag(Tower* tower, s32 peg, float x)
    {
        s32 bottom = tower->GetStack(peg, 0);
        ASSERT_GE(bottom, 0);
        const CVector2 p = tower->GetTile(bottom)->GetPosition();
        PressAt(Screen(p));
        DragTo(Screen(x, 300.0f));
        ReleaseAt(Screen(x, 300.0f));
    }
    // Each shine shows exactly when its tile stands on the right peg at its own level.
    void ExpectShines(Tower* tower)
    {
        for (s32 i = 0; i < 6; ++i)
            EXPECT_EQ(!tower->GetShine(i)->HasFlags(qe::CSceneObject::kHidden), tower->GetStack(2, i) == i) << i;
    }
};

} // namespace

// The search finds 19 moves; played through the dispatcher they solve the tower: the HUD hint
// and the inventory stay usable all the while, the completion sound plays once, the block is done.
TEST_F(TowerRig, TheNineteenMoveSolutionSolvesIt)
{
    const std::vector<TowerMove> moves = SearchSolution();
    ASSERT_EQ(moves.size(), 19u);
    auto* tower = Open();
    ASSERT_NE(tower, nullptr);
    Played();
    for (size_t m = 0; m < moves.size(); ++m)
    {
        ASSERT_FALSE(tower->IsDone()) << m;
        const s32 a = moves[m].first;
        const s32 b = moves[m].second;
        s32 top = 5;
        while (top > 0 && tower->GetStack(a, top) < 0)
            --top;
        const s32 tile = tower->GetStack(a, top);
        Drag(tower, a, PegX(b));
        if (m + 1 == moves.size())
            break;
        Frame(16);
        EXPECT_TRUE(Hud().GetHint().IsVisible());
        EXPECT_TRUE(InventoryAvailable());
        EXPECT_EQ(tower->GetStack(a, top), -1) << m;
        s32 level = 0;
        while (level < 5 && tower->GetStack(b, level) != tile)
            ++level;
        ASSERT_EQ(tower->GetStack(b, level), tile) << m;
        const bool lowered = (tile == 5) != (level == 5);
        EXPECT_EQ(tower->GetTile(tile)->GetPosition(), tower->GetSlot(b, level) + CVector2(0.0f, lowered ? 0.5f : 0.0f));
        EXPECT_FLOAT_EQ(tower->GetTile(tile)->GetDepth(), Tower::kRestingDepth);
        ExpectShines(tower);
    }
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("tower_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Tower>(), nullptr);
    EXPECT_FALSE(CursorHidden());
    EXPECT_TRUE(InventoryAvailable());
}

// A press on any tile lifts the peg's top tile (hidden cursor, depth 0.7); releases left of 200,
// right of 1150, on the same peg or as a third tile on the middle peg return it to its slot,
// whether released by a direct call or by the player through the dispatcher.
TEST_F(TowerRig, RefusedReleasesReturnTheTile)
{
    auto* tower = Open();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetSlot(1, 0), TowerSlot(0) + CVector2(330.0f, 0.0f));
    EXPECT_EQ(tower->GetSlot(2, 3), TowerSlot(3) + CVector2(655.0f, 0.0f));
    // Two tiles on the middle peg first.
    Drag(tower, 0, PegX(1));
    Drag(tower, 0, PegX(1));
    ASSERT_EQ(tower->GetStack(1, 1), 4);
    ASSERT_EQ(tower->GetStack(0, 3), 3);
    for (const float x : {199.0f, 1151.0f, 520.0f, 700.0f})
    {
        SCOPED_TRACE(x);
        const CVector2 p = tower->GetTile(0)->GetPosition();
        ASSERT_TRUE(tower->OnMouseDown(Screen(p)));
        EXPECT_EQ(tower->GetHeld(), CPoint2i(0, 3));
        EXPECT_TRUE(CursorHidden());
        EXPECT_FLOAT_EQ(tower->GetTile(3)->GetDepth(), Tower::kHeldDepth);
        DragTo(Screen(x, 200.0f));
        EXPECT_NE(tower->GetTile(3)->GetPosition(), tower->GetSlot(0, 3));
        EXPECT_TRUE(tower->OnMouseUp(Screen(x, 200.0f)));
        EXPECT_EQ(tower->GetStack(0, 3), 3);
        EXPECT_EQ(tower->GetTile(3)->GetPosition(), tower->GetSlot(0, 3));
        EXPECT_FALSE(CursorHidden());
    }
    // A player's drag of a third tile onto the middle peg is refused the same way.
    Drag(tower, 0, PegX(1));
    EXPECT_EQ(tower->GetStack(0, 3), 3);
    EXPECT_EQ(tower->GetStack(1, 2), -1);
    EXPECT_EQ(tower->GetTile(3)->GetPosition(), tower->GetSlot(0, 3));
    EXPECT_FLOAT_EQ(tower->GetTile(3)->GetDepth(), Tower::kRestingDepth);
    EXPECT_FALSE(CursorHidden());
    // At 200 and 1150 themselves the drop zones take it; a missed release is taken by the next press.
    ASSERT_TRUE(tower->OnMouseDown(Screen(TowerSlot(0))));
    EXPECT_TRUE(tower->OnMouseDown(Screen(1150.0f, 200.0f)));
    EXPECT_EQ(tower->GetStack(2, 0), 3);
    EXPECT_FALSE(tower->OnMouseUp(Screen(1150.0f, 200.0f)));
    // A press beside every tile is not handled.
    EXPECT_FALSE(tower->OnMouseDown(Screen(1100.0f, 60.0f)));
}

// A shine lights only on the right peg at its tile's own level; the hint object is the "hint_obj"
// object while active, else the shine of the bottom tile.
TEST_F(TowerRig, ShinesAndTheHintObject)
{
    StartQuestXml(PlacingQuestXml("", "", minigametest::Block("b1", "s22_hanoy_tower", {{"hint_obj", "tile_3"}}), ""));
    auto* tower = LiveOf<Tower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetHintObject(""), tower->GetShine(0));
    OpenPuzzleScene("tower_room");
    m_Room = "tower_room";
    MakePiecesOpaque();
    EXPECT_EQ(tower->GetHintObject(""), Scene("tower_room")->FindObject("tile_3"));
    ExpectShines(tower);
    // The top tile (number 1) to the right peg's bottom: not its level, no shine.
    Drag(tower, 0, PegX(2));
    EXPECT_EQ(tower->GetStack(2, 0), 5);
    ExpectShines(tower);
    // Tile 4 on it at level 1: still none (the shines that light are checked along the solution).
    Drag(tower, 0, PegX(2));
    EXPECT_EQ(tower->GetStack(2, 1), 4);
    ExpectShines(tower);
    EXPECT_TRUE(tower->GetShine(0)->HasFlags(qe::CSceneObject::kHidden));
}

// The HUD hint stays shown over the tower's own hint button: a press on the ready button is the
// tower's, which it takes as a skip.
TEST_F(TowerRig, TheReadyHintButtonUnderTheHudHintSkips)
{
    auto* tower = Open();
    ASSERT_NE(tower, nullptr);
    PressChargedHintButton(tower->GetSteps());
    EXPECT_TRUE(BlockOf("tower_room", "b1")->IsDone());
}
