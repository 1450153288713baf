#include "game/minigames/MinigameTurtleMoveBlocks.h"

#include "RotationPuzzleRig.h"

#include "anim/Clip.h"
#include "game/hud/HudInventory.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

using namespace rotationrig;
using Turtle = game::MinigameTurtleMoveBlocks;

namespace {

// A step of the turtle of 200 ms, settling of 300 ms.
const char kTurtleClips[] = R"(<?xml version="1.0" encoding="utf-8"?><clips>
<Clip id="turtle_walk" w="42" h="42"><image id="t" i_id="piece" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="200" p="0 -42"/></image></Clip>
<Clip id="block_settle" w="42" h="42"><image id="s" i_id="piece" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="300" p="0 0"/></image></Clip>
</clips>)";

const CPoint2i kTurtleButtons[4] = {CPoint2i(120, 400), CPoint2i(260, 400), CPoint2i(190, 330), CPoint2i(190, 470)};
const CPoint2i kTurtleResetAt(190, 600);

// The board as the game's table gives it, by the test's own hand: rocks, nest, the rest free.
s32 BoardValue(s32 x, s32 y)
{
    if (x < 0 || x >= 7 || y < 0 || y >= 9)
        return 0;
    static const std::array<std::array<s32, 2>, 9> rocks = {
        {{0, 1}, {4, 1}, {5, 1}, {3, 3}, {2, 4}, {4, 5}, {6, 5}, {4, 6}, {4, 7}}};
    if (y == 8)
        return x == 2 ? 1 : 2;
    for (const auto& r : rocks)
        if (r[0] == x && r[1] == y)
            return 2;
    if ((x == 5 && y == 5) || ((x == 5 || x == 6) && (y == 6 || y == 7)))
        return 3;
    return 1;
}

// Turtle x, y, then each block's x, y; a block on its goal has settled.
using SBoard = std::array<s32, 8>;
const SBoard kBoardStart = {2, 8, 2, 2, 2, 5, 4, 2};
const s32 kGoals[3][2] = {{0, 6}, {6, 4}, {5, 0}};
const s32 kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool OnGoal(const SBoard& b, s32 k)
{
    return b[2 + 2 * k] == kGoals[k][0] && b[3 + 2 * k] == kGoals[k][1];
}
s32 BlockOn(const SBoard& b, s32 x, s32 y)
{
    for (s32 k = 0; k < 3; ++k)
        if (b[2 + 2 * k] == x && b[3 + 2 * k] == y)
            return k;
    return -1;
}

// Why a press leaves the board as it is, or "" when it moves.
std::string Refusal(const SBoard& b, s32 dir)
{
    const s32 tx = b[0] + kDirs[dir][0];
    const s32 ty = b[1] + kDirs[dir][1];
    const s32 value = BoardValue(tx, ty);
    if (value == 0)
        return "turtle off the grid";
    if (value == 2)
        return "turtle into rock";
    if (value == 3)
        return OnGoal(b, 0) && OnGoal(b, 1) && OnGoal(b, 2) ? "" : "nest closed";
    const s32 block = BlockOn(b, tx, ty);
    if (block < 0)
        return "";
    if (OnGoal(b, block))
        return "settled block";
    const s32 bx = tx + kDirs[dir][0];
    const s32 by = ty + kDirs[dir][1];
    const s32 behind = BoardValue(bx, by);
    if (behind == 0)
        return "block off the grid";
    if (behind == 2)
        return "block into rock";
    if (behind == 3)
        return "block into the nest";
    if (BlockOn(b, bx, by) >= 0)
        return "block into a block";
    return "";
}

SBoard Press(const SBoard& b, s32 dir)
{
    if (!Refusal(b, dir).empty())
        return b;
    SBoard next = b;
    next[0] += kDirs[dir][0];
    next[1] += kDirs[dir][1];
    const s32 block = BlockOn(b, next[0], next[1]);
    if (block >= 0)
    {
        next[2 + 2 * block] += kDirs[dir][0];
        next[3 + 2 * block] += kDirs[dir][1];
    }
    return next;
}

u32 Pack(const SBoard& b)
{
    u32 key = 0;
    for (s32 i = 0; i < 4; ++i)
        key = key * 64u + static_cast<u32>(b[2 * i] * 9 + b[2 * i + 1]);
    return key;
}

// Every board reachable from the start, breadth first: the order met and the press that led to
// each.
struct SSearch
{
    std::vector<SBoard> order;
    std::unordered_map<u32, std::pair<u32, s32>> from;

    // Searches until a board `accept` takes (or, without one, through every board).
    explicit SSearch(const std::function<bool(const SBoard&)>& accept = nullptr)
    {
        from[Pack(kBoardStart)] = {0u, -1};
        order.push_back(kBoardStart);
        for (size_t i = 0; i < order.size(); ++i)
        {
            const SBoard board = order[i];
            if (accept && accept(board))
            {
                order.resize(i + 1);
                return;
            }
            for (s32 d = 0; d < 4; ++d)
            {
                const SBoard next = Press(board, d);
                if (from.emplace(Pack(next), std::make_pair(Pack(board), d)).second)
                    order.push_back(next);
            }
        }
    }
    std::vector<s32> PathTo(const SBoard& board)
    {
        std::vector<s32> presses;
        for (u32 at = Pack(board); from[at].second >= 0; at = from[at].first)
            presses.insert(presses.begin(), from[at].second);
        return presses;
    }
};

// A shortest list of presses from the start to a board the test accepts; empty when none.
std::vector<s32> ShortestPresses(const std::function<bool(const SBoard&)>& accept)
{
    SSearch search(accept);
    return accept(search.order.back()) ? search.PathTo(search.order.back()) : std::vector<s32>{};
}

bool Solved(const SBoard& b)
{
    return OnGoal(b, 0) && OnGoal(b, 1) && OnGoal(b, 2) && b[0] == 5 && b[1] == 6;
}

class TurtleRig : public RotationPuzzleRig
{
protected:
    void SetUp() override
    {
        RotationPuzzleRig::SetUp();
        LoadClipsWithRigs(kTurtleClips);
    }
    Turtle* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects = minigamerig::Clip("anim_turtle", "tt", "turtle_walk", CPoint2i(100, 100), "42 42");
        const char* colours[3] = {"red", "yellow", "blue"};
        for (s32 k = 0; k < 3; ++k)
        {
            objects += minigamerig::Clip(std::string("anim_") + colours[k], "ts" + std::to_string(k), "block_settle",
                                         CPoint2i(100, 200), "42 42");
            objects += Image(std::string("box_") + colours[k], "tb" + std::to_string(k), CPoint2i(100, 300), 42, 42);
        }
        const char* buttons[4] = {"button_left", "button_right", "button_up", "button_down"};
        for (s32 d = 0; d < 4; ++d)
            objects += Image(buttons[d], "td" + std::to_string(d), kTurtleButtons[d], 60, 60);
        objects += Image("reset", "tr", kTurtleResetAt, 80, 40);
        OpenRoom(objects, minigametest::Block("m1", "s15_turtle_with_blocks", args));
        return LiveOf<Turtle>();
    }
    static bool Hidden(qe::CSceneObject* object) { return (object->GetFlags() & 2) != 0; }
    static SBoard BoardOf(const Turtle& turtle)
    {
        SBoard b{turtle.GetTurtleCell().X, turtle.GetTurtleCell().Y};
        for (s32 k = 0; k < 3; ++k)
        {
            b[2 + 2 * k] = turtle.GetBlockCell(k).X;
            b[3 + 2 * k] = turtle.GetBlockCell(k).Y;
        }
        return b;
    }
    // Presses through the dispatcher, each played out with frames of 50 ms; the press that solves
    // the puzzle lets the host delete the minigame, so nothing is asked of it after that.
    void Play(const std::vector<s32>& presses)
    {
        for (s32 dir : presses)
        {
            Turtle* turtle = LiveOf<Turtle>();
            ASSERT_NE(turtle, nullptr);
            ASSERT_FALSE(turtle->IsBusy());
            ClickAt(kTurtleButtons[dir]);
            for (s32 i = 0; i < 40 && LiveOf<Turtle>() && LiveOf<Turtle>()->IsBusy(); ++i)
                Frame(50);
        }
    }
};

} // namespace

// The test's own search over the board finds a shortest solution of 79 presses; played through
// the dispatcher it ends with the turtle on (5, 6): the sound once, the block done.
TEST_F(TurtleRig, SolvedByAShortestSolutionOf79Presses)
{
    Turtle* turtle = Open();
    ASSERT_NE(turtle, nullptr);
    EXPECT_EQ(turtle->GetStepLength(), 200);
    for (s32 x = 0; x < 7; ++x)
        for (s32 y = 0; y < 9; ++y)
            EXPECT_EQ(std::min(turtle->GetCell(x, y), 3), BoardValue(x, y)) << x << "," << y;
    EXPECT_EQ(BoardOf(*turtle), kBoardStart);
    EXPECT_EQ(turtle->GetTurtle()->GetPosition(), CVector2(363.0f + 84.0f + 21.0f, 219.0f + 336.0f + 21.0f));
    EXPECT_EQ(turtle->GetBlock(1)->GetPosition(), CVector2(363.0f + 84.0f + 21.0f, 219.0f + 210.0f + 21.0f));
    const std::vector<s32> presses = ShortestPresses(Solved);
    ASSERT_EQ(presses.size(), 79u);
    // Every block settles before the last press; the press into the nest solves it.
    Played();
    std::vector<s32> allButLast(presses.begin(), presses.end() - 1);
    Play(allButLast);
    turtle = LiveOf<Turtle>();
    ASSERT_NE(turtle, nullptr);
    for (s32 k = 0; k < 3; ++k)
        EXPECT_EQ(turtle->GetBlockState(k), Turtle::kSettled) << k;
    EXPECT_FALSE(turtle->IsDone());
    Play({presses.back()});
    Wait(100);
    ExpectCompleted(Played());
    EXPECT_EQ(LiveOf<Turtle>(), nullptr);
}

// "down" at the start turns the turtle without a move; every kind of refused press turns it and
// leaves the board as it was, the nest included until all three blocks have arrived.
TEST_F(TurtleRig, RefusedPressesOnlyTurnTheTurtle)
{
    Turtle* turtle = Open();
    ASSERT_NE(turtle, nullptr);
    ClickAt(kTurtleButtons[3]);
    EXPECT_TRUE(turtle->IsBusy());
    EXPECT_TRUE(Hidden(turtle->GetButton(3)));
    Frame(400);
    EXPECT_EQ(turtle->GetElapsed(), 100);
    Wait(300);
    EXPECT_FALSE(turtle->IsBusy());
    EXPECT_FALSE(Hidden(turtle->GetButton(3)));
    EXPECT_EQ(BoardOf(*turtle), kBoardStart);
    EXPECT_FLOAT_EQ(turtle->GetTurtle()->GetAngle(), std::numbers::pi_v<float>);

    // The first board met where a press meets each refusal. No block ever stands on (5, 4), the
    // nest's only side that is not rock, so none can be pushed into the nest on this board.
    SSearch all;
    const char* kinds[] = {"settled block", "block off the grid", "block into rock", "block into a block",
                           "nest closed", "block into the nest"};
    for (const char* kind : kinds)
    {
        s32 dir = -1;
        SBoard at{};
        for (const SBoard& b : all.order)
        {
            for (s32 d = 0; d < 4 && dir < 0; ++d)
                if (Refusal(b, d) == kind)
                    dir = d;
            if (dir >= 0)
            {
                at = b;
                break;
            }
        }
        if (std::string(kind) == "block into the nest")
        {
            EXPECT_LT(dir, 0);
            continue;
        }
        ASSERT_GE(dir, 0) << kind;
        const std::vector<s32> path = all.PathTo(at);
        turtle = Open();
        ASSERT_NE(turtle, nullptr);
        Play(path);
        const SBoard before = BoardOf(*turtle);
        ASSERT_EQ(Refusal(before, dir), kind);
        Play({dir});
        EXPECT_EQ(BoardOf(*turtle), before) << kind;
        const float angles[4] = {-std::numbers::pi_v<float> / 2, std::numbers::pi_v<float> / 2, 0.0f,
                                 std::numbers::pi_v<float>};
        EXPECT_FLOAT_EQ(turtle->GetTurtle()->GetAngle(), angles[dir]) << kind;
        for (s32 k = 0; k < 3; ++k)
            EXPECT_EQ(turtle->GetBlockState(k) != Turtle::kLoose, OnGoal(before, k)) << kind << k;
    }
}

// A push onto the goal settles the block: the settle clip plays, then hides, and the block stays.
// The reset blinks the pieces out at a quarter and three quarters of its length, then everything
// stands at the start again.
TEST_F(TurtleRig, SettlingAndTheResetBlink)
{
    Turtle* turtle = Open({{"blink_anim_len", "400"}});
    ASSERT_NE(turtle, nullptr);
    EXPECT_EQ(turtle->GetBlinkLength(), 400);
    const std::vector<s32> path = ShortestPresses([](const SBoard& b) { return OnGoal(b, 0); });
    ASSERT_FALSE(path.empty());
    std::vector<s32> prefix(path.begin(), path.end() - 1);
    Play(prefix);
    ClickAt(kTurtleButtons[path.back()]);
    EXPECT_EQ(turtle->GetBlockState(0), Turtle::kArrived);
    Wait(200 + 50);
    // Walk done: the settle clip runs from 0.
    Wait(100);
    EXPECT_TRUE(turtle->IsBusy());
    EXPECT_FALSE(Hidden(turtle->GetSettleClip(0)));
    Wait(400);
    EXPECT_FALSE(turtle->IsBusy());
    EXPECT_EQ(turtle->GetBlockState(0), Turtle::kSettled);
    EXPECT_TRUE(Hidden(turtle->GetSettleClip(0)));
    EXPECT_FALSE(Hidden(turtle->GetBlock(0)));
    EXPECT_EQ(turtle->GetBlock(0)->GetPosition(), CVector2(363.0f + 21.0f, 219.0f + 252.0f + 21.0f));

    ClickAt(kTurtleResetAt);
    EXPECT_TRUE(turtle->IsBlinking());
    EXPECT_TRUE(Hidden(turtle->GetReset()));
    // Presses wait while the board blinks, the player's clicks too: no button goes down, the turtle
// stands at the start after the blink.
    ClickAt(kTurtleButtons[0]);
    EXPECT_TRUE(turtle->OnMouseDown(kTurtleButtons[0]));
    EXPECT_FALSE(Hidden(turtle->GetButton(0)));
    const struct
    {
        s32 at;
        s32 alpha;
    } samples[] = {{50, static_cast<s32>(255.0 * std::pow(std::cos(2.0 * std::numbers::pi * 50 / 400), 2))},
                   {100, 0}, {200, 255}, {300, 0}};
    s32 time = 0;
    for (const auto& s : samples)
    {
        Frame(s.at - time);
        time = s.at;
        EXPECT_EQ(turtle->GetTurtle()->GetClip().GetColor().A, s.alpha) << s.at;
        EXPECT_EQ(turtle->GetBlock(2)->GetColor().A, s.alpha) << s.at;
        EXPECT_EQ(turtle->GetSettleClip(1)->GetClip().GetColor().A, s.alpha) << s.at;
    }
    Frame(100);
    EXPECT_FALSE(turtle->IsBlinking());
    EXPECT_FALSE(turtle->IsBusy());
    EXPECT_EQ(BoardOf(*turtle), kBoardStart);
    for (s32 k = 0; k < 3; ++k)
    {
        EXPECT_EQ(turtle->GetBlockState(k), Turtle::kLoose);
        EXPECT_FALSE(Hidden(turtle->GetSettleClip(k)));
        EXPECT_EQ(turtle->GetBlock(k)->GetColor().A, 255);
    }
    EXPECT_FALSE(Hidden(turtle->GetReset()));
    EXPECT_FLOAT_EQ(turtle->GetTurtle()->GetAngle(), 0.0f);
    EXPECT_EQ(turtle->GetTurtle()->GetPosition(), CVector2(363.0f + 84.0f + 21.0f, 219.0f + 336.0f + 21.0f));
}

// The hint points at the turtle while inactive; a skip puts every piece on the solution.
TEST_F(TurtleRig, HintObjectAndSkip)
{
    Turtle* turtle = Open({{"hint_obj", "say_target"}, {"say_hint", "901"}});
    ASSERT_NE(turtle, nullptr);
    EXPECT_EQ(turtle->GetHintObject(""), Scene("puzzle_room")->FindObject("say_target"));
    EXPECT_EQ(Hud().GetInventory().GetState(), game::CHudInventory::kUnavailable);
    turtle->Deactivate();
    EXPECT_EQ(turtle->GetHintObject(""), turtle->GetTurtle());
    EXPECT_NE(Hud().GetInventory().GetState(), game::CHudInventory::kUnavailable);
    turtle->Activate(&MainView());
    Played();
    turtle->Skip();
    EXPECT_EQ(turtle->GetTurtleCell(), CPoint2i(5, 6));
    EXPECT_EQ(turtle->GetBlockCell(2), CPoint2i(5, 0));
    EXPECT_EQ(turtle->GetBlock(2)->GetPosition(), CVector2(363.0f + 210.0f + 21.0f, 219.0f + 21.0f));
    EXPECT_TRUE(Hidden(turtle->GetSettleClip(0)));
    Wait(100);
    ExpectCompleted(Played());
}
