#include "game/minigames/MinigameGearsWithChain.h"

#include "MahjongHallRig.h"

#include "game/minigames/MinigameCommon.h"
#include "qe/ImageObject.h"

#include <array>
#include <deque>
#include <map>
#include <vector>

using game::MinigameGearsWithChain;

namespace {

// The puzzle's rules written out again from its description, for the search: the arrows' moves,
// the moves that turn gears (blue 1, 2, 3, yellow, then red 1, 2, 3) and the blocked paths.
constexpr s32 kGearMoves[6][3] = {{4, 2, 0}, {3, 1, 0}, {5, 4, 2}, {1, 3, 0}, {3, 6, 0}, {5, 0, 0}};
struct STurn
{
    s32 lever, from, to;
    std::array<s32, 7> delta;
};
const STurn kTurns[] = {
    {1, 4, 1, {1, 0, 0, 1, -1, 0, 0}}, {1, 1, 4, {-1, 0, 0, -1, 1, 0, 0}},
    {2, 1, 2, {0, 1, 0, 0, 0, 0, 1}},  {2, 2, 1, {0, -1, 0, 0, 0, 0, -1}},
    {2, 4, 3, {0, 0, 1, 0, 0, 1, 0}},  {2, 3, 4, {0, 0, -1, 0, 0, -1, 0}},
};

struct SState
{
    std::array<s32, 2> lever{1, 1};
    std::array<s32, 7> gears{};
    auto operator<=>(const SState&) const = default;
};

bool Blocked(const SState& s, s32 lever, s32 from, s32 to)
{
    auto between = [&](s32 a, s32 b) { return (from == a && to == b) || (from == b && to == a); };
    const bool yellowOff = s.gears[3] != 2;
    if (lever == 1)
        return (between(1, 2) && s.gears[1] % 2 == 0) || (between(3, 5) && s.gears[0] % 2 == 0);
    return (from == 4 && yellowOff) || (between(2, 3) && s.gears[2] % 2 == 0) ||
           ((from == 1 || from == 3) && to == 4 && yellowOff);
}

struct SMove
{
    s32 lever;
    s32 arrow;
};

// A breadth-first search over the levers' moves: the (lever, arrow) clicks of a shortest way to
// both levers at position 6.
std::vector<SMove> ShortestLeverSolution()
{
    std::map<SState, std::pair<SState, SMove>> from;
    std::deque<SState> queue{SState{}};
    from[SState{}] = {SState{}, {0, 0}};
    while (!queue.empty()) {
        const SState s = queue.front();
        queue.pop_front();
        if (s.lever[0] == 6 && s.lever[1] == 6) {
            std::vector<SMove> moves;
            for (SState at = s; at != SState{}; at = from[at].first)
                moves.insert(moves.begin(), from[at].second);
            return moves;
        }
        for (s32 lever = 1; lever <= 2; ++lever)
            for (s32 arrow = 1; arrow <= 3; ++arrow) {
                const s32 p = s.lever[lever - 1];
                const s32 to = kGearMoves[p - 1][arrow - 1];
                if (to == 0 || Blocked(s, lever, p, to))
                    continue;
                SState next = s;
                next.lever[lever - 1] = to;
                for (const STurn& turn : kTurns)
                    if (turn.lever == lever && turn.from == p && turn.to == to)
                        for (s32 g = 0; g < 7; ++g)
                            next.gears[g] = (next.gears[g] + turn.delta[g] + 4) % 4;
                if (from.emplace(next, std::make_pair(s, SMove{lever, arrow})).second)
                    queue.push_back(next);
            }
    }
    return {};
}

// The scene point of an object's centre.
CPoint2i Centre(const qe::CImageObject* object)
{
    const CVector2 at = object->GetPosition();
    return CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y));
}

class GearsRig : public mahjonghallrig::MahjongHallRig
{
protected:
    MinigameGearsWithChain* Open()
    {
        OpenFromAlcove("gears_with_chain");
        m_Gears = Live<MinigameGearsWithChain>();
        return m_Gears;
    }
    // Where the demo lays out a lever's image at a position and the arrows beside it (all from 1),
    // in scene points.
    CPoint2i LeverCentre(s32 lever, s32 position) const
    {
        return Centre(m_Gears->GetLever(lever - 1, position - 1));
    }
    CPoint2i ArrowCentre(s32 lever, s32 position, s32 arrow) const
    {
        return Centre(m_Gears->GetArrow(lever - 1, position - 1, arrow - 1));
    }
    // Selects the lever when it is not selected, then clicks the arrow and lets the move end.
    void Move(MinigameGearsWithChain& gears, s32 lever, s32 arrow)
    {
        const s32 position = gears.LeverPosition(lever - 1) + 1;
        if (gears.GetSelection().X != lever - 1)
            ClickAt(LeverCentre(lever, position));
        ASSERT_EQ(gears.GetSelection(), CPoint2i(lever - 1, position - 1));
        ASSERT_TRUE(game::MinigameCommon::IsShown(gears.GetArrow(lever - 1, position - 1, arrow - 1)))
            << lever << " " << position;
        ClickAt(ArrowCentre(lever, position, arrow));
        ASSERT_TRUE(gears.IsMoving());
        // The move that solves it lets the host dispose of the minigame.
        while (Live<MinigameGearsWithChain>() && gears.IsMoving() && !gears.IsDone())
            Frame(16);
    }

    MinigameGearsWithChain* m_Gears = nullptr;
};

} // namespace

// From the start (every gear at 0) exactly the Part's paths are blocked: lever 1 between 1 and 2
// and between 3 and 5; lever 2 from and to 4 and between 2 and 3. A click on a lever shows its
// free arrows only.
TEST_F(GearsRig, TheBlockedArrowsAtTheStart)
{
    auto* gears = Open();
    ASSERT_NE(gears, nullptr);
    for (s32 lever = 0; lever < 2; ++lever)
        for (s32 p = 0; p < 6; ++p)
            for (s32 k = 0; k < 3; ++k) {
                const s32 to = MinigameGearsWithChain::kMoves[p][k];
                if (to < 0)
                    continue;
                const bool blocked = lever == 0
                                         ? ((p == 0 && to == 1) || (p == 1 && to == 0) ||
                                            (p == 2 && to == 4) || (p == 4 && to == 2))
                                         : (p == 3 || to == 3 || (p == 1 && to == 2) || (p == 2 && to == 1));
                EXPECT_EQ(gears->IsBlocked(lever, p, k), blocked)
                    << lever + 1 << ": " << p + 1 << " -> " << to + 1;
            }
    ClickAt(LeverCentre(1, 1));
    EXPECT_EQ(gears->GetSelection(), CPoint2i(0, 0));
    EXPECT_TRUE(game::MinigameCommon::IsShown(gears->GetArrow(0, 0, 0)));
    EXPECT_FALSE(game::MinigameCommon::IsShown(gears->GetArrow(0, 0, 1)));
    ClickAt(LeverCentre(2, 1));
    EXPECT_EQ(gears->GetSelection(), CPoint2i(1, 0));
    EXPECT_FALSE(game::MinigameCommon::IsShown(gears->GetArrow(0, 0, 0)));
    EXPECT_FALSE(game::MinigameCommon::IsShown(gears->GetArrow(1, 0, 0)));
    EXPECT_TRUE(game::MinigameCommon::IsShown(gears->GetArrow(1, 0, 1)));
    // The selected lever clicked again away from its arrows does nothing.
    EXPECT_FALSE(gears->OnMouseDown(ToScreen(LeverCentre(2, 1))));
    EXPECT_EQ(gears->GetSelection(), CPoint2i(1, 0));
}

// Lever 1 from 1 to 4 turns blue 1 and yellow back and red 1 forward, driving chain 1 back with
// its sound once; the click on the arrow starts the move but is not handled, nor are clicks during
// it (direct or the player's); the way back leaves every gear where it was.
TEST_F(GearsRig, Lever1ThereAndBackLeavesTheGears)
{
    auto* gears = Open();
    ASSERT_NE(gears, nullptr);
    const CPoint2i start = LeverCentre(1, 1);
    ClickAt(start);
    const s32 sounds = Playing("locations_park_m08_panic_room_gear_chain1");
    EXPECT_FALSE(gears->OnMouseDown(ToScreen(ArrowCentre(1, 1, 1))));
    ASSERT_TRUE(gears->IsMoving());
    EXPECT_FALSE(game::MinigameCommon::IsShown(gears->GetArrow(0, 0, 0)));
    // The player's click on another lever mid-move selects nothing, nor does a direct press.
    ClickAt(LeverCentre(2, 1));
    EXPECT_EQ(gears->GetSelection(), CPoint2i(0, 0));
    EXPECT_FALSE(game::MinigameCommon::IsShown(gears->GetArrow(1, 0, 1)));
    EXPECT_FALSE(gears->OnMouseDown(ToScreen(LeverCentre(2, 1))));
    EXPECT_EQ(gears->GetSelection(), CPoint2i(0, 0));
    s32 most = 0;
    while (gears->IsMoving()) {
        Frame(16);
        most = std::max(most, Playing("locations_park_m08_panic_room_gear_chain1") - sounds);
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(gears->LeverPosition(0), 3);
    EXPECT_EQ(gears->GetBlueState(MinigameGearsWithChain::kBlue1), 3);
    EXPECT_EQ(gears->GetBlueState(MinigameGearsWithChain::kYellow), 3);
    EXPECT_EQ(gears->GetRedState(0), 1);
    EXPECT_LT(gears->GetChainTime(0), MinigameGearsWithChain::kChainStart);
    EXPECT_FLOAT_EQ(gears->GetRedGear(0)->GetAngle(), 1.5707964f);
    EXPECT_FLOAT_EQ(gears->GetBlueGear(MinigameGearsWithChain::kYellow)->GetAngle(), 3 * 1.5707964f);

    Move(*gears, 1, 1);
    EXPECT_EQ(gears->LeverPosition(0), 0);
    for (s32 g = 0; g < MinigameGearsWithChain::kBlueGears; ++g) {
        EXPECT_EQ(gears->GetBlueState(g), 0) << g;
        EXPECT_FLOAT_EQ(gears->GetBlueGear(g)->GetAngle(), 0.0f) << g;
    }
    for (s32 g = 0; g < MinigameGearsWithChain::kRedGears; ++g) {
        EXPECT_EQ(gears->GetRedState(g), 0) << g;
        EXPECT_FLOAT_EQ(gears->GetRedGear(g)->GetAngle(), 0.0f) << g;
    }
    EXPECT_EQ(Centre(gears->GetLever(0, 0)), start);
}

// A search over the rules finds the shortest solution of 18 lever moves; played through the
// dispatcher it solves the puzzle: the sound once and the block done.
TEST_F(GearsRig, TheShortestSolutionOf18Moves)
{
    const std::vector<SMove> moves = ShortestLeverSolution();
    ASSERT_EQ(moves.size(), 18u);
    auto* gears = Open();
    ASSERT_NE(gears, nullptr);
    for (const SMove& move : moves) {
        ASSERT_NE(Live<MinigameGearsWithChain>(), nullptr);
        ASSERT_FALSE(gears->IsDone());
        Move(*gears, move.lever, move.arrow);
    }
    EXPECT_EQ(CompletionSounds(), 1);
    Wait(32);
    EXPECT_TRUE(BlockDone("gears_with_chain_game"));
    EXPECT_EQ(Live<MinigameGearsWithChain>(), nullptr);
}

// The player's clicks from the alcove, as the end-to-end replay plays them (screen points, the
// close-up centred at (233, 104)): the plaque opens the close-up, then the shortest solution, a
// lever clicked when another was selected and an arrow for each move, each move waited out. At
// the start lever 1 is selected with its one free arrow; mid-move the coupled gears and the chain
// turn; both levers on their golden rings solve it, the close-up stands, then closes, and the
// plaque shows its seal.
const char kGearsPlay[] = "at 0 move 476 330\n"
                          "at 200 click 476 330\n"
                          "at 1000 move 363 204\n"
                          "at 1100 click 363 204\n"
                          "at 1200 checkpoint gears_play_start\n"
                          "at 1300 move 363 250\n"
                          "at 1400 click 363 250\n"
                          "at 2150 move 409 324\n"
                          "at 2250 click 409 324\n"
                          "at 3250 move 543 278\n"
                          "at 3350 click 543 278\n"
                          "at 4100 move 363 564\n"
                          "at 4200 click 363 564\n"
                          "at 4400 move 409 564\n"
                          "at 4500 click 409 564\n"
                          "at 5500 move 543 204\n"
                          "at 5600 click 543 204\n"
                          "at 5800 move 497 204\n"
                          "at 5900 click 497 204\n"
                          "at 6900 move 363 250\n"
                          "at 7000 click 363 250\n"
                          "at 7750 move 409 324\n"
                          "at 7850 click 409 324\n"
                          "at 8850 move 543 278\n"
                          "at 8950 click 543 278\n"
                          "at 9700 move 497 204\n"
                          "at 9800 click 497 204\n"
                          "at 10800 move 543 564\n"
                          "at 10900 click 543 564\n"
                          "at 11100 move 497 564\n"
                          "at 11200 click 497 564\n"
                          "at 12200 move 363 518\n"
                          "at 12300 click 363 518\n"
                          "at 13050 move 409 444\n"
                          "at 13150 click 409 444\n"
                          "at 14150 move 363 204\n"
                          "at 14250 click 363 204\n"
                          "at 14450 move 363 250\n"
                          "at 14550 click 363 250\n"
                          "at 15300 move 409 324\n"
                          "at 15400 click 409 324\n"
                          "at 16400 move 589 324\n"
                          "at 16500 click 589 324\n"
                          "at 17500 move 769 324\n"
                          "at 17600 click 769 324\n"
                          "at 18600 move 543 444\n"
                          "at 18700 click 543 444\n"
                          "at 18900 move 589 444\n"
                          "at 19000 click 589 444\n"
                          "at 20000 move 769 444\n"
                          "at 20100 click 769 444\n"
                          "at 21000 checkpoint gears_play_solved\n"
                          "at 23000 checkpoint gears_play_closed\n";

TEST_F(GearsRig, SolvedByThePlayersClicksFromTheAlcove)
{
    PlayFromAlcove("gears_with_chain", kGearsPlay);
    PlayTo("gears_play_start");
    auto* gears = Live<MinigameGearsWithChain>();
    ASSERT_NE(gears, nullptr);
    EXPECT_EQ(gears->GetSelection(), CPoint2i(0, 0));
    EXPECT_TRUE(game::MinigameCommon::IsShown(gears->GetArrow(0, 0, 0)));
    Compare("gears_play_start");
    // Frame by frame into lever 1's first move, until the coupled gears are partly turned.
    const float quarter = 1.5707964f;
    for (s32 i = 0; i < 200 && gears->GetRedGear(0)->GetAngle() < 0.4f * quarter; ++i)
        ReplayFrame();
    ASSERT_TRUE(gears->IsMoving());
    EXPECT_LT(gears->GetRedGear(0)->GetAngle(), quarter);
    EXPECT_LT(gears->GetChainTime(0), MinigameGearsWithChain::kChainStart);
    Compare("gears_play_turning");
    PlayTo("gears_play_solved");
    EXPECT_EQ(Live<MinigameGearsWithChain>(), nullptr);
    EXPECT_TRUE(BlockDone("gears_with_chain_game"));
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_FALSE(Hidden("gears_with_chain/lever1_6"));
    EXPECT_FALSE(Hidden("gears_with_chain/lever2_6"));
    // Solved, no lever shows an arrow: the one back from position 6 is gone too.
    for (s32 p = 1; p <= 6; ++p)
        for (s32 k = 1; k <= 3; ++k)
            for (const char* copy : {"", "_copy1"}) {
                const std::string arrow =
                    "gears_with_chain/arrow_" + std::to_string(p) + "_" + std::to_string(k) + copy;
                EXPECT_TRUE(Hidden(arrow.c_str())) << arrow;
            }
    Compare("gears_play_solved");
    PlayTo("gears_play_closed");
    EXPECT_EQ(m_Window->GetSceneStack().GetMinisceneCount(), 0);
    EXPECT_FALSE(Hidden("mahjong_hall/gears_seal"));
}
