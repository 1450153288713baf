#include "game/minigames/MinigameStonesMove.h"

#include "RotationPuzzleRig.h"

#include "qe/ImageObject.h"

#include <array>
#include <functional>

using namespace rotationrig;
using Stones = game::MinigameStonesMove;

namespace {

using SPlaces = std::array<s32, Stones::kStoneCount>;

// One press: the stone on ring place i moves to ring place i + 1, the last to the first.
SPlaces StonesPress(const SPlaces& places, s32 ring)
{
    SPlaces next = places;
    for (s32 i = 0; i < Stones::kRingSize; ++i)
        next[Stones::kRings[ring][(i + 1) % Stones::kRingSize]] = places[Stones::kRings[ring][i]];
    return next;
}

bool Lit(const SPlaces& places, s32 target)
{
    const Stones::STarget& t = Stones::kTargets[target];
    return places[t.place] == t.stones[0] || places[t.place] == t.stones[1];
}

// A shortest list of presses from the start to a state the test accepts.
std::vector<s32> ShortestPresses(const SPlaces& start, const std::function<bool(const SPlaces&)>& accept)
{
    return ShortestMoves<SPlaces>(start, Stones::kRingCount, StonesPress, accept);
}

bool AllLit(const SPlaces& places)
{
    for (s32 t = 0; t < Stones::kTargetCount; ++t)
        if (!Lit(places, t))
            return false;
    return true;
}

const CPoint2i kButtons[3] = {CPoint2i(300, 420), CPoint2i(500, 420), CPoint2i(700, 420)};

class StonesRig : public RotationPuzzleRig
{
protected:
    Stones* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 k = 0; k < 11; ++k)
            objects += Image((k < 9 ? "stone_0" : "stone_") + std::to_string(k + 1), "s" + std::to_string(k),
                             CPoint2i(150 + 90 * k, 250 + 20 * (k % 3)), 40, 40);
        const char* colours[3] = {"red", "blue", "yellow"};
        for (s32 r = 0; r < 3; ++r)
        {
            objects += Image(std::string("button_") + colours[r], "b" + std::to_string(r), kButtons[r], 60, 40);
            for (s32 n = 1; n <= 2; ++n)
            {
                const std::string suffix = std::to_string(n);
                const CPoint2i at(150 + 120 * (2 * r + n), 650);
                objects += Image(std::string("glow_") + colours[r] + suffix, "g" + std::to_string(r) + suffix, at, 30, 30);
                objects += Image(std::string("glow_") + colours[r] + "_stone" + suffix, "h" + std::to_string(r) + suffix,
                                 CPoint2i(at.X + 40, at.Y), 20, 20);
            }
        }
        OpenRoom(objects, minigametest::Block("m1", "s27_stones_move", args));
        return LiveOf<Stones>();
    }
    static SPlaces Places(const Stones& stones)
    {
        SPlaces places;
        for (s32 p = 0; p < Stones::kStoneCount; ++p)
            places[p] = stones.GetStoneOn(p);
        return places;
    }
    static bool Hidden(qe::CSceneObject* object) { return (object->GetFlags() & 2) != 0; }
    // Plays presses through the dispatcher, each move to its end. A move that solves the puzzle
    // lets the host delete the minigame: nothing is asked of it after the last press then.
    void Play(Stones& stones, const std::vector<s32>& presses, s32 moveMs, bool solves = false)
    {
        for (size_t i = 0; i < presses.size(); ++i)
        {
            ASSERT_FALSE(stones.IsDone());
            ClickAt(kButtons[presses[i]]);
            ASSERT_TRUE(stones.IsMoving());
            Wait(moveMs + 20);
            if (!solves || i + 1 < presses.size())
            {
                ASSERT_FALSE(stones.IsMoving());
            }
        }
    }
};

} // namespace

// A breadth-first search over the rings' own moves finds a shortest solution of 9 presses; played
// through the dispatcher it lights all six glows: the sound once, the block done.
TEST_F(StonesRig, SolvedByAShortestSolutionOfNinePresses)
{
    auto* stones = Open({{"move_time", "200"}});
    ASSERT_NE(stones, nullptr);
    const std::vector<s32> presses = ShortestPresses(Places(*stones), AllLit);
    ASSERT_EQ(presses.size(), 9u);
    Played();
    Play(*stones, presses, 200, true);
    ExpectCompleted(Played());
    EXPECT_EQ(LiveOf<Stones>(), nullptr);
}

// No glow at the start; five presses of one button bring its ring back, while a press of one ring
// changes what the others hold on their shared places.
TEST_F(StonesRig, FivePressesRestoreARing)
{
    auto* stones = Open({{"move_time", "100"}});
    ASSERT_NE(stones, nullptr);
    const SPlaces start = Places(*stones);
    EXPECT_EQ(start, (SPlaces{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (s32 t = 0; t < Stones::kTargetCount; ++t)
    {
        EXPECT_FALSE(stones->IsGlowing(t)) << t;
        EXPECT_TRUE(Hidden(stones->GetGlow(t, 1))) << t;
    }
    EXPECT_EQ(stones->GetPlacePosition(3), CVector2(420.0f, 250.0f));
    for (s32 r = 0; r < 3; ++r)
    {
        Play(*stones, {r}, 100);
        EXPECT_EQ(Places(*stones), StonesPress(start, r)) << r;
        // Stone on the ring's first place now stands where the second place is.
        const s32 first = Stones::kRings[r][0];
        EXPECT_EQ(stones->GetStone(first)->GetPosition(), stones->GetPlacePosition(Stones::kRings[r][1])) << r;
        Play(*stones, {r, r, r, r}, 100);
        EXPECT_EQ(Places(*stones), start) << r;
        EXPECT_EQ(stones->GetStone(first)->GetPosition(), stones->GetPlacePosition(first)) << r;
    }
    // Place 5 lies on all three rings: a red press moves stone 1 onto it.
    Play(*stones, {0}, 100);
    EXPECT_EQ(stones->GetStoneOn(5), 1);
}

// The glows of the moving ring's colour are dark during the move and lit again when the stones
// land; a long frame advances a move by 100 ms only; clicks during a move are not handled.
TEST_F(StonesRig, TheMovingRingsGlowsAreDarkDuringTheMove)
{
    auto* stones = Open({{"move_time", "100"}});
    ASSERT_NE(stones, nullptr);
    // The shortest way to a lit glow, then a press of its colour's button.
    s32 target = -1;
    const std::vector<s32> presses = ShortestPresses(Places(*stones), [&](const SPlaces& places) {
        for (s32 t = 0; t < Stones::kTargetCount; ++t)
            if (Lit(places, t))
            {
                target = t;
                return true;
            }
        return false;
    });
    ASSERT_GE(target, 0);
    Play(*stones, presses, 100);
    ASSERT_TRUE(stones->IsGlowing(target));
    const s32 ring = Stones::kTargets[target].ring;
    const SPlaces before = Places(*stones);
    ClickAt(kButtons[ring]);
    ASSERT_TRUE(stones->IsMoving());
    EXPECT_TRUE(Hidden(stones->GetButton(ring)));
    for (s32 t = 0; t < Stones::kTargetCount; ++t)
        if (Stones::kTargets[t].ring == ring)
        {
            EXPECT_FALSE(stones->IsGlowing(t)) << t;
            EXPECT_TRUE(Hidden(stones->GetGlow(t, 1))) << t;
        }
    // A player's press on another ring's button mid-move is refused: only the first ring turns.
    ClickAt(kButtons[(ring + 1) % 3]);
    EXPECT_EQ(stones->GetMovingRing(), ring);
    EXPECT_FALSE(Hidden(stones->GetButton((ring + 1) % 3)));
    EXPECT_FALSE(stones->OnMouseDown(kButtons[(ring + 1) % 3]));
    EXPECT_EQ(stones->GetMovingRing(), ring);
    Frame(50);
    EXPECT_EQ(stones->GetElapsed(), 50);
    const s32 place = Stones::kRings[ring][0];
    const CVector2 from = stones->GetPlacePosition(place);
    const CVector2 to = stones->GetPlacePosition(Stones::kRings[ring][1]);
    const CVector2 mid = stones->GetStone(stones->GetStoneOn(place))->GetPosition();
    EXPECT_NEAR(mid.X, from.X + (to.X - from.X) * 0.5f, 1e-3f);
    EXPECT_NEAR(mid.Y, from.Y + (to.Y - from.Y) * 0.5f, 1e-3f);
    Frame(250);
    EXPECT_FALSE(stones->IsMoving());
    EXPECT_EQ(Places(*stones), StonesPress(before, ring));
    EXPECT_FALSE(Hidden(stones->GetButton(ring)));
    for (s32 t = 0; t < Stones::kTargetCount; ++t)
        EXPECT_EQ(stones->IsGlowing(t), Lit(Places(*stones), t)) << t;
    // A long frame moves 100 ms only.
    stones->Skip();
    auto* slow = Open();
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->GetMoveLength(), 1200);
    ClickAt(kButtons[0]);
    Frame(400);
    EXPECT_EQ(slow->GetElapsed(), 100);
}

// The hint points at stone 1 while inactive and at the "hint_obj" object while active.
TEST_F(StonesRig, TheHintObjectDependsOnActivity)
{
    auto* stones = Open({{"hint_obj", "say_target"}});
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->GetHintObject(""), Scene("puzzle_room")->FindObject("say_target"));
    stones->Deactivate();
    EXPECT_EQ(stones->GetHintObject(""), stones->GetStone(0));
    stones->Activate(game::CHud::GetTopView(&Window->GetSceneStack()));
}
