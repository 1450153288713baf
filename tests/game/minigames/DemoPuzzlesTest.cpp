// Demo puzzle scenes that no other test plays: each opened the way a player reaches it and
// solved through the input dispatcher on the built demo.
#include "SwapPuzzleRig.h"
#include "WireTiling.h"

#include "core/StringTable.h"
#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameOpenEyes.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/play/MinisceneView.h"
#include "qe/AreaObject.h"
#include "qe/BlockBase.h"
#include "qe/CommandBase.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

class DemoPuzzleRig : public swappuzzlerig::SwapPuzzleRig
{
protected:
    // The hall, then the rooms of the route, then the puzzle's scene; the fades are over.
    template <typename T> T* Open(std::vector<const char*> route, const char* scene)
    {
        route.push_back(scene);
        WalkTo(route);
        m_Scene = scene;
        return Live<T>();
    }
    // After the last move has played out for waitMs: the completion sound once and the block done.
    void ExpectSolved(const char* block, s32 waitMs = 64)
    {
        Wait(waitMs);
        EXPECT_EQ(CompletionSounds(), 1);
        EXPECT_TRUE(BlockDone(block));
    }
    // A scene point of an object of the open scene.
    static CPoint2i PointOf(const qe::CSceneObject* object)
    {
        const CVector2 p = object->GetPosition();
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
};

} // namespace

// The hexagons: each part clicked on until it is back in state 0, one turn at a time; the last
// turn solves it with the completion sound once and the block done.
TEST_F(DemoPuzzleRig, HexagonsSolvedPartByPart)
{
    auto* hexagons = Open<game::MinigameHexagonRotate>({"puzzle_hall", "rotation_hall"}, "hexagon_rotate");
    ASSERT_NE(hexagons, nullptr);
    const s32 states = hexagons->GetStateCount();
    // The points and clicks first: the minigame goes once its block is done.
    std::vector<CPoint2i> clicks;
    for (s32 part = 0; part < game::MinigameHexagonRotate::kPartCount; ++part)
    {
        ASSERT_NE(hexagons->GetPart(part), nullptr) << part;
        const CPoint2i at = PointOf(hexagons->GetPart(part));
        ASSERT_EQ(hexagons->HitPart(ToScreen(at)), part) << part;
        for (s32 k = 0; k < (states - hexagons->GetState(part)) % states; ++k)
            clicks.push_back(at);
    }
    const s32 turn = hexagons->GetTurnLength();
    for (const CPoint2i& at : clicks)
    {
        ASSERT_EQ(Live<game::MinigameHexagonRotate>(), hexagons);
        ASSERT_FALSE(hexagons->IsDone());
        ClickAt(at);
        ASSERT_TRUE(hexagons->IsTurning());
        Wait(turn + 32);
    }
    EXPECT_FALSE(clicks.empty());
    ExpectSolved("hexagon_rotate_puzzle");
}

// The green board: each cell clicked on until it is back in state 0, one turn at a time; the
// last turn solves it with the completion sound once and the block done.
TEST_F(DemoPuzzleRig, GreenBoardSolvedCellByCell)
{
    auto* board = Open<game::ManyPartsMinigame>({"hidden_buttons_hall"}, "green_tablo");
    ASSERT_NE(board, nullptr);
    std::vector<CPoint2i> clicks;
    for (s32 y = 0; y < game::ManyPartsMinigame::kSize; ++y)
        for (s32 x = 0; x < game::ManyPartsMinigame::kSize; ++x)
        {
            const CVector2 corner = board->CellCorner(x, y);
            const CPoint2i at(static_cast<s32>(corner.X) + 20, static_cast<s32>(corner.Y) + 20);
            ASSERT_EQ(board->CellAt(at), CPoint2i(x, y));
            for (s32 k = 0; k < (game::ManyPartsMinigame::kStates - board->GetState(x, y)) % game::ManyPartsMinigame::kStates; ++k)
                clicks.push_back(at);
        }
    ASSERT_FALSE(clicks.empty());
    const s32 turn = board->GetTurnLength();
    for (const CPoint2i& at : clicks)
    {
        ASSERT_EQ(Live<game::ManyPartsMinigame>(), board);
        ASSERT_FALSE(board->IsDone());
        ClickOnScreen(at);
        ASSERT_TRUE(board->IsTurning());
        Wait(turn + 32);
    }
    ExpectSolved("green_tablo_puzzle");
}

// The tower: the shortest moves under its rules (a peg's top tile to another peg, the middle peg
// holding at most two) from the demo's start to every tile on the right peg in the left peg's
// order, each a press on the peg's top tile, a drag and a release over the target peg's slot.
TEST_F(DemoPuzzleRig, TowerSolvedByTheShortestMoves)
{
    using Tower = game::MinigameHanoyTower;
    auto* tower = Open<Tower>({"puzzle_hall", "placing_puzzles"}, "hanoy_tower");
    ASSERT_NE(tower, nullptr);
    using Stacks = std::array<std::vector<s32>, 3>;
    Stacks start;
    for (s32 peg = 0; peg < 3; ++peg)
        for (s32 level = 0; level < Tower::kTileCount; ++level)
            if (tower->GetStack(peg, level) >= 0)
                start[static_cast<size_t>(peg)].push_back(tower->GetStack(peg, level));
    Stacks goal;
    for (s32 tile = 0; tile < Tower::kTileCount; ++tile)
        goal[2].push_back(tile);
    std::map<Stacks, std::pair<Stacks, std::pair<s32, s32>>> from;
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
                if (a == b || state[static_cast<size_t>(a)].empty() || (b == 1 && state[1].size() >= 2))
                    continue;
                Stacks next = state;
                next[static_cast<size_t>(b)].push_back(next[static_cast<size_t>(a)].back());
                next[static_cast<size_t>(a)].pop_back();
                if (from.emplace(next, std::make_pair(state, std::make_pair(a, b))).second)
                    open.push(next);
            }
    }
    ASSERT_TRUE(from.count(goal));
    std::vector<std::pair<s32, s32>> moves;
    for (Stacks st = goal; st != start; st = from[st].first)
        moves.insert(moves.begin(), from[st].second);
    ASSERT_FALSE(moves.empty());
    for (size_t m = 0; m < moves.size(); ++m)
    {
        ASSERT_EQ(Live<Tower>(), tower) << m;
        const auto [a, b] = moves[m];
        s32 top = Tower::kTileCount - 1;
        while (top > 0 && tower->GetStack(a, top) < 0)
            --top;
        const CVector2 tile = tower->GetTile(tower->GetStack(a, top))->GetPosition();
        const CPoint2i press = ToScreen(CPoint2i(static_cast<s32>(tile.X), static_cast<s32>(tile.Y)));
        ASSERT_EQ(tower->PegUnder(press), a) << m;
        const CVector2 slot = tower->GetSlot(b, 0);
        const CPoint2i release = ToScreen(CPoint2i(static_cast<s32>(slot.X), static_cast<s32>(slot.Y) - 100));
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(press, 0, 0);
        dispatcher.DispatchMouseDown(press, 0, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseMove(release, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseUp(release, 0, 0, 0);
        Frame(16);
    }
    ExpectSolved("hanoy_tower_game");
}

// The open eyes: a walk through every eye by its neighbour lists (found by a depth-first search),
// each eye clicked on its own picture; the last opens the puzzle with the completion sound once
// and the block done.
TEST_F(DemoPuzzleRig, OpenEyesSolvedByAWalkThroughEveryEye)
{
    using Eyes = game::MinigameOpenEyes;
    auto* eyes = Open<Eyes>({"hidden_buttons_hall"}, "open_eyes");
    ASSERT_NE(eyes, nullptr);
    std::vector<s32> path;
    bool used[Eyes::kEyes] = {};
    std::function<bool(s32)> walk = [&](s32 eye) {
        used[eye] = true;
        path.push_back(eye);
        if (static_cast<s32>(path.size()) == Eyes::kEyes)
            return true;
        for (const s32 next : Eyes::Neighbours(eye))
            if (!used[next] && walk(next))
                return true;
        used[eye] = false;
        path.pop_back();
        return false;
    };
    for (s32 start = 0; start < Eyes::kEyes && path.empty(); ++start)
        walk(start);
    ASSERT_EQ(path.size(), static_cast<size_t>(Eyes::kEyes));
    std::vector<CPoint2i> points;
    for (const s32 eye : path)
    {
        ASSERT_NE(eyes->GetEye(eye), nullptr) << eye;
        points.push_back(PointOf(eyes->GetEye(eye)));
    }
    for (size_t i = 0; i < points.size(); ++i)
    {
        ASSERT_EQ(Live<Eyes>(), eyes) << i;
        ClickAt(points[i]);
        Frame(16);
        if (i + 1 < points.size())
        {
            ASSERT_EQ(eyes->GetCurrentEye(), path[i]) << i;
        }
    }
    ExpectSolved("open_eyes_puzzle");
}

// The open eyes' lines as the demo draws them are its moves: every "line_*" object of the scene
// (and of its replay's copy) joins two eyes that are neighbours, lies between them, and every
// pair of neighbours has one.
TEST_F(DemoPuzzleRig, EveryLineOfTheEyesIsAMoveAndEveryMoveALine)
{
    using Eyes = game::MinigameOpenEyes;
    StartHall();
    std::set<std::pair<s32, s32>> moves;
    for (s32 eye = 0; eye < Eyes::kEyes; ++eye)
        for (const s32 next : Eyes::Neighbours(eye))
            moves.emplace(std::min(eye, next), std::max(eye, next));
    // The story's scene and the extras' copy the replay list opens.
    const std::unique_ptr<qe::CQuest> story(qe::CQuestData::Instance().CreateQuest("demo", nullptr, nullptr));
    const std::unique_ptr<qe::CQuest> extras(qe::CQuestData::Instance().CreateQuest("demo_extras", nullptr, nullptr));
    ASSERT_NE(story, nullptr);
    ASSERT_NE(extras, nullptr);
    for (const auto& [quest, name] :
         {std::pair{story.get(), "open_eyes"}, std::pair{extras.get(), "puzzle_carousel_eyes"}})
    {
        qe::CScene* scene = quest->FindScene(name);
        ASSERT_NE(scene, nullptr) << name;
        std::set<std::pair<s32, s32>> lines;
        for (s32 i = 0; i < scene->GetObjectCount(); ++i)
        {
            const qe::CSceneObject* line = scene->GetObject(i);
            const std::string id = line->GetNameCStr();
            if (id.rfind("line_", 0) != 0)
                continue;
            const s32 a = std::atoi(id.c_str() + 5) - 1;
            const s32 b = std::atoi(id.c_str() + 8) - 1;
            EXPECT_TRUE(lines.emplace(std::min(a, b), std::max(a, b)).second) << name << " " << id;
            EXPECT_TRUE(moves.count({std::min(a, b), std::max(a, b)})) << name << " " << id << " is no move";
            const qe::CSceneObject* from = scene->FindObject(game::MinigameCommon::PaddedName("eye_", a + 1).GetText());
            const qe::CSceneObject* to = scene->FindObject(game::MinigameCommon::PaddedName("eye_", b + 1).GetText());
            ASSERT_NE(from, nullptr) << name << " " << id;
            ASSERT_NE(to, nullptr) << name << " " << id;
            const CVector2 middle = (from->GetPosition() + to->GetPosition()) * 0.5f;
            EXPECT_NEAR(line->GetPosition().X, middle.X, 1.0f) << name << " " << id;
            EXPECT_NEAR(line->GetPosition().Y, middle.Y, 1.0f) << name << " " << id;
            const CVector2 d = to->GetPosition() + from->GetPosition() * -1.0f;
            // Drawn along the pair, either way round.
            const float turn = std::remainder(line->GetAngle() - std::atan2(d.Y, d.X), std::numbers::pi_v<float>);
            EXPECT_NEAR(turn, 0.0f, 0.02f) << name << " " << id;
        }
        for (const auto& [a, b] : moves)
            EXPECT_TRUE(lines.count({a, b})) << name << ": no line joins eyes " << a + 1 << " and " << b + 1;
    }
}

// The clock's hands turn by a press anywhere along them: far from the hub and beside the thin
// painted blade. Its hint button, where the full-screen puzzles have theirs, shows the clock's
// hint line and hides it again.
TEST_F(DemoPuzzleRig, TheClockTakesAPressAlongAHandAndShowsItsHint)
{
    using Clock = game::ClockWithDataMinigame;
    auto* clock = Open<Clock>({"puzzle_hall"}, "clock_lock");
    ASSERT_NE(clock, nullptr);
    qe::CScene* scene = m_Window->GetSceneStack().GetQuest()->FindScene("clock_lock");
    ASSERT_NE(scene, nullptr);
    // From the hub towards the tip, scene units: near the long hand's tip, well out on the short.
    const float reach[2] = {56.0f, 36.0f};
    for (s32 hand = 0; hand < 2; ++hand)
    {
        const qe::CSceneObject* object = scene->FindObject(hand == 0 ? "arrow1" : "arrow2");
        ASSERT_NE(object, nullptr) << hand;
        const s32 before = clock->GetHand(hand);
        const float angle = Clock::HandAngle(hand, static_cast<float>(before));
        const CVector2 along(std::sin(angle), -std::cos(angle));
        const CVector2 aside(std::cos(angle), std::sin(angle));
        const CVector2 at = object->GetPosition() + along * reach[hand] + aside * 4.0f;
        ClickAt(CPoint2i(static_cast<s32>(std::lround(at.X)), static_cast<s32>(std::lround(at.Y))));
        Wait(400);
        EXPECT_EQ(clock->GetHand(hand), (before + 1) % Clock::kHandSteps) << hand;
    }

    ASSERT_TRUE(clock->HasHintCaption());
    const CIntRect& rect = clock->GetHintCaption().GetRect();
    const CPoint2i button(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    game::CHudSpeechBubble& bubble = m_Window->GetHud().GetSpeechBubble();
    ASSERT_FALSE(bubble.IsActive());
    ClickOnScreen(button);
    Frame(16);
    ASSERT_TRUE(bubble.IsActive());
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(lv::core::CStringTable::Instance().GetString(3334)));
    ClickOnScreen(button);
    Frame(16);
    EXPECT_FALSE(bubble.IsActive());
}

// The clock turned by the player's presses until every wheel, track and hand stands on its gold
// mark: the close-up closes, the plaque shows its seal and the hero's line speaks of those marks
// (the golden shows it in the gallery).
TEST_F(DemoPuzzleRig, TheClockSolvedByItsPressesSaysItStandsOnTheGoldMarks)
{
    using Clock = game::ClockWithDataMinigame;
    // The scripts' sleep after the solve counts the test clock's time.
    struct SScriptClock
    {
        explicit SScriptClock(lv::core::CTimeSystem* time) { qe::scripts::CCommandBase::SetTimeSystem(time); }
        ~SScriptClock() { qe::scripts::CCommandBase::SetTimeSystem(nullptr); }
    } scriptClock(&m_Clock);
    auto* clock = Open<Clock>({"puzzle_hall", "wheel_lock_hall"}, "clock_lock");
    ASSERT_NE(clock, nullptr);
    qe::CScene* scene = m_Window->GetSceneStack().GetQuest()->FindScene("clock_lock");
    ASSERT_NE(scene, nullptr);
    const auto press = [&](const CVector2& at) {
        ClickAt(CPoint2i(static_cast<s32>(std::lround(at.X)), static_cast<s32>(std::lround(at.Y))));
        Wait(400);
    };
    const auto pressTimes = [&](const char* area, s32 times) {
        const qe::CSceneObject* object = scene->FindObject(area);
        ASSERT_NE(object, nullptr) << area;
        for (s32 k = 0; k < times; ++k)
            press(object->GetPosition());
    };
    const auto steps = [](s32 from, s32 to, s32 count) { return (to - from + count) % count; };
    for (s32 n = 0; n < Clock::kNumberCount; ++n)
    {
        const std::string area = "area_time" + std::to_string(n + 1);
        const s32 times = steps(Clock::kStartNumbers[n], Clock::kTargetNumbers[n], Clock::kNumberSteps);
        pressTimes(area.c_str(), times);
        EXPECT_EQ(clock->GetNumber(n), Clock::kTargetNumbers[n]) << n;
    }
    pressTimes("area_month", steps(Clock::kStartMonth, Clock::kTargetMonth, Clock::kMonthSteps));
    EXPECT_EQ(clock->GetMonth(), Clock::kTargetMonth);
    // Each hand pressed well out along its blade, wherever it points by then; the last press
    // solves the clock, which goes with its block.
    for (s32 hand = 0; hand < 2; ++hand)
    {
        const qe::CSceneObject* object = scene->FindObject(hand == 0 ? "arrow1" : "arrow2");
        ASSERT_NE(object, nullptr) << hand;
        const s32 from = clock->GetHand(hand);
        const s32 presses = steps(from, Clock::kTargetHands[hand], Clock::kHandSteps);
        for (s32 k = 0; k < presses; ++k)
        {
            const float angle = Clock::HandAngle(hand, static_cast<float>((from + k) % Clock::kHandSteps));
            const CVector2 along(std::sin(angle), -std::cos(angle));
            press(object->GetPosition() + along * (hand == 0 ? 50.0f : 32.0f));
        }
        if (hand == 0)
        {
            EXPECT_EQ(clock->GetHand(hand), Clock::kTargetHands[hand]);
        }
    }
    // The last step solved it; the block's end waits a moment, then closes the close-up and speaks.
    Wait(2500);
    EXPECT_TRUE(BlockDone("clock_puzzle"));
    EXPECT_EQ(m_Window->GetSceneStack().GetTopView(), m_Window->GetSceneStack().GetMainView());
    game::CHudSpeechBubble& bubble = m_Window->GetHud().GetSpeechBubble();
    ASSERT_TRUE(bubble.IsActive());
    const WChar* line = lv::core::CStringTable::Instance().GetString(3212);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(line));
    Compare("wheel_lock_hall_clock_solved_line");
}

// The turtle's board after its reset pad is pressed and the blink is over: each block and the
// mark of its goal still in its own colour.
TEST_F(DemoPuzzleRig, TheTurtlesBlocksKeepTheirColoursThroughTheResetBlink)
{
    using Turtle = game::MinigameTurtleMoveBlocks;
    auto* turtle = Open<Turtle>({"turtle_zombie_hall"}, "turtle_with_blocks");
    ASSERT_NE(turtle, nullptr);
    ClickAt(CPoint2i(780, 560));
    Frame(16);
    ASSERT_TRUE(turtle->IsBusy());
    Wait(800);
    ASSERT_FALSE(turtle->IsBusy());
    Compare("minigame_turtle_after_reset");
}

// The fish puzzle: each part picked up at its position, carried by whole units to its place and
// put down there, where it is fixed; the last fixes the fish with the completion sound once and
// the block done.
TEST_F(DemoPuzzleRig, FishPuzzleSolvedPartByPart)
{
    using Fish = game::MinigameFishPuzzle;
    auto* fish = Open<Fish>({"puzzle_hall", "placing_puzzles"}, "fish_puzzle");
    ASSERT_NE(fish, nullptr);
    for (s32 k = 0; k < Fish::kPartCount; ++k)
    {
        ASSERT_EQ(Live<Fish>(), fish) << k;
        ASSERT_NE(fish->GetParts().GetPiece(k), nullptr) << k;
        const CVector2 from = fish->GetParts().GetPiece(k)->GetPosition();
        const CPoint2i press(static_cast<s32>(from.X), static_cast<s32>(from.Y));
        ClickAt(press);
        ASSERT_EQ(fish->GetParts().GetHeld(), k) << k;
        const CPoint2i to = press + CPoint2i(static_cast<s32>(Fish::kTargets[k][0] - from.X),
                                             static_cast<s32>(Fish::kTargets[k][1] - from.Y));
        MoveTo(to);
        Frame(16);
        ClickAt(to);
        Frame(16);
        if (k + 1 < Fish::kPartCount)
        {
            ASSERT_TRUE(fish->IsFixed(k)) << k;
        }
    }
    ExpectSolved("fish_puzzle_game");
}

// The wires: a tiling of the board by the eight pieces as they lie, each piece picked at its
// centre in the tray and dropped with its top-left on its cell; the last drop fills the board
// with the completion sound once and the block done.
TEST_F(DemoPuzzleRig, WiresFillTheBoard)
{
    using Wires = game::ProvodaPlaceMinigame;
    std::array<std::array<s32, 6>, 5> board;
    for (auto& line : board)
        line.fill(-1);
    std::vector<wiretiling::SPlacement> tiling;
    ASSERT_TRUE(wiretiling::SearchTiling(board, 0, tiling));
    auto* wires = Open<Wires>({"puzzle_hall"}, "provoda_place");
    ASSERT_NE(wires, nullptr);
    const CVector2 origin = wires->GetOrigin();
    for (size_t i = 0; i < tiling.size(); ++i)
    {
        const wiretiling::SPlacement& p = tiling[i];
        ASSERT_EQ(Live<Wires>(), wires) << i;
        ClickAt(PointOf(wires->GetPiece(p.piece)));
        ASSERT_EQ(wires->GetHeld(), p.piece) << i;
        // Picked at its centre, held by the grab offset (2, -4).
        const CPoint2i to(static_cast<s32>(origin.X + Wires::kCell * static_cast<float>(p.column) +
                                           Wires::kCell / 2 * static_cast<float>(Wires::kSizes[p.piece][0]) - 2.0f),
                          static_cast<s32>(origin.Y + Wires::kCell * static_cast<float>(p.row) +
                                           Wires::kCell / 2 * static_cast<float>(Wires::kSizes[p.piece][1]) + 4.0f));
        MoveTo(to);
        Frame(16);
        ClickAt(to);
        Frame(16);
    }
    ExpectSolved("provoda_place_game");
}

// The chain reaction: each of the six parts taken from its shelf place and put into its place in
// the machine, then the start pressed; the run ends in the completion sound once and the block
// done.
TEST_F(DemoPuzzleRig, ChainReactionRunsToTheEnd)
{
    using Physics = game::MinigamePhysics;
    auto* chain = Open<Physics>({"chain_colouring_hall"}, "physics_objects");
    ASSERT_NE(chain, nullptr);
    const auto point = [](const CVector2& p) { return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y)); };
    for (s32 part = 0; part <= Physics::kBucket; ++part)
    {
        ClickAt(point(chain->GetPlacePosition(2 * part + 1)));
        Frame(50);
        ClickAt(point(chain->GetPlacePosition(2 * part)));
        Frame(50);
        ASSERT_TRUE(chain->IsInPlace(part)) << part;
    }
    ASSERT_TRUE(chain->AreAllInPlace());
    ASSERT_NE(chain->GetStartArea(), nullptr);
    ClickAt(point(chain->GetStartArea()->GetPosition()));
    for (s32 guard = 0; guard < 1000 && Live<Physics>() == chain && !chain->IsDone(); ++guard)
        Frame(50);
    ExpectSolved("physics_game");
}

// The keys: on each side the keys swapped into their own slots (a key dropped on another slot of
// its side swaps the two), then the start area pressed: the chain's run finds them arranged.
TEST_F(DemoPuzzleRig, KeysArrangedThenCompared)
{
    auto* keys = Open<game::MinigameKeyCompare>({"pairs_and_keys_hall"}, "key_compare");
    ASSERT_NE(keys, nullptr);
    for (s32 slot = 0; slot < 10; ++slot)
    {
        if (keys->GetKeyIn(slot) == slot)
            continue;
        s32 from = -1;
        for (s32 s = 0; s < 10; ++s)
            if (keys->GetKeyIn(s) == slot)
                from = s;
        ASSERT_GE(from, 0);
        // A point on the picture of each key (its middle may be a gap in it).
        const auto pointOn = [&](s32 at) {
            const CVector2& p = keys->GetSlotPosition(at);
            for (s32 dy = -20; dy <= 20; dy += 2)
                for (s32 dx = -60; dx <= 60; dx += 2)
                {
                    const CPoint2i point(static_cast<s32>(p.X) + dx, static_cast<s32>(p.Y) + dy);
                    if (keys->SlotAt(ToScreen(point)) == at)
                        return point;
                }
            return CPoint2i(-1, -1);
        };
        const CPoint2i press = pointOn(from);
        const CPoint2i drop = pointOn(slot);
        ASSERT_GE(press.X, 0) << from;
        ASSERT_GE(drop.X, 0) << slot;
        ClickAt(press);
        Frame(16);
        MoveTo(drop);
        Frame(16);
        ClickAt(drop);
        Frame(16);
        ASSERT_EQ(keys->GetKeyIn(slot), slot) << slot;
    }
    ASSERT_TRUE(keys->IsArranged());
    ClickAt(CPoint2i(450, 505));
    ExpectSolved("key_compare_puzzle", 2000);
}

// Refusals through the dispatcher: a click during a hexagon's turn, a click during a green board
// cell's turn and a click on another cell then are swallowed; each part or cell turns once.
TEST_F(DemoPuzzleRig, ClicksDuringATurnAreSwallowed)
{
    auto* hexagons = Open<game::MinigameHexagonRotate>({"puzzle_hall", "rotation_hall"}, "hexagon_rotate");
    ASSERT_NE(hexagons, nullptr);
    const CPoint2i part = PointOf(hexagons->GetPart(0));
    const s32 before = hexagons->GetState(0);
    ClickAt(part);
    Frame(16);
    ASSERT_TRUE(hexagons->IsTurning());
    ClickAt(part);
    ClickAt(PointOf(hexagons->GetPart(1)));
    const s32 other = hexagons->GetState(1);
    Wait(hexagons->GetTurnLength() + 64);
    EXPECT_FALSE(hexagons->IsTurning());
    EXPECT_EQ(hexagons->GetState(0), (before + 1) % hexagons->GetStateCount());
    EXPECT_EQ(hexagons->GetState(1), other);

    auto* board = Open<game::ManyPartsMinigame>({"hidden_buttons_hall"}, "green_tablo");
    ASSERT_NE(board, nullptr);
    const auto cell = [&](s32 x, s32 y) {
        const CVector2 corner = board->CellCorner(x, y);
        return CPoint2i(static_cast<s32>(corner.X) + 20, static_cast<s32>(corner.Y) + 20);
    };
    const s32 first = board->GetState(0, 0);
    const s32 second = board->GetState(1, 0);
    ClickOnScreen(cell(0, 0));
    Frame(16);
    ASSERT_TRUE(board->IsTurning());
    ClickOnScreen(cell(0, 0));
    ClickOnScreen(cell(1, 0));
    Wait(board->GetTurnLength() + 64);
    EXPECT_FALSE(board->IsTurning());
    EXPECT_EQ(board->GetState(0, 0), (first + 1) % game::ManyPartsMinigame::kStates);
    EXPECT_EQ(board->GetState(1, 0), second);
}

// Refusals through the dispatcher: with an eye open, a click on an eye that is not its neighbour
// opens nothing; a key dropped on a slot of the other side goes back without a swap.
TEST_F(DemoPuzzleRig, AFarEyeAndAKeyOfTheOtherSideAreRefused)
{
    using Eyes = game::MinigameOpenEyes;
    auto* eyes = Open<Eyes>({"hidden_buttons_hall"}, "open_eyes");
    ASSERT_NE(eyes, nullptr);
    ClickAt(PointOf(eyes->GetEye(0)));
    Frame(16);
    ASSERT_EQ(eyes->GetCurrentEye(), 0);
    const std::vector<s32>& near = Eyes::Neighbours(0);
    s32 far = -1;
    for (s32 e = 1; e < Eyes::kEyes && far < 0; ++e)
        if (std::find(near.begin(), near.end(), e) == near.end())
            far = e;
    ASSERT_GE(far, 0);
    ClickAt(PointOf(eyes->GetEye(far)));
    Frame(16);
    EXPECT_EQ(eyes->GetCurrentEye(), 0);
    EXPECT_TRUE(eyes->GetEye(far)->HasFlags(qe::CSceneObject::kHidden));

    auto* keys = Open<game::MinigameKeyCompare>({"pairs_and_keys_hall"}, "key_compare");
    ASSERT_NE(keys, nullptr);
    const auto pointOn = [&](s32 at) {
        const CVector2& p = keys->GetSlotPosition(at);
        for (s32 dy = -20; dy <= 20; dy += 2)
            for (s32 dx = -60; dx <= 60; dx += 2)
            {
                const CPoint2i point(static_cast<s32>(p.X) + dx, static_cast<s32>(p.Y) + dy);
                if (keys->SlotAt(ToScreen(point)) == at)
                    return point;
            }
        return CPoint2i(-1, -1);
    };
    std::vector<s32> before;
    for (s32 slot = 0; slot < 10; ++slot)
        before.push_back(keys->GetKeyIn(slot));
    const CPoint2i left = pointOn(0);
    const CPoint2i right = pointOn(5);
    ASSERT_GE(left.X, 0);
    ASSERT_GE(right.X, 0);
    ClickAt(left);
    Frame(16);
    MoveTo(right);
    Frame(16);
    ClickAt(right);
    Frame(16);
    for (s32 slot = 0; slot < 10; ++slot)
        EXPECT_EQ(keys->GetKeyIn(slot), before[static_cast<size_t>(slot)]) << slot;
}

// The scroll notepad has no solution of its own: its close-up's frame shows the skip controls
// while it is open, and a press on the skip button finishes it; the frame's controls go, and the
// plaque of the puzzle hall opens the notepad no more.
TEST_F(DemoPuzzleRig, ScrollNotepadFinishedByTheSkipButtonOfItsCloseUp)
{
    // The hall's small door to the puzzle hall, then the notepad's plaque there.
    StartHall();
    ClickOnScreen(CPoint2i(867, 189));
    Wait(2000);
    ClickOnScreen(CPoint2i(231, 130));
    Wait(1000);
    m_Scene = "scroll_notepad";
    auto* notepad = Live<game::ScrollLocationNotepad>();
    ASSERT_NE(notepad, nullptr);
    auto* view = dynamic_cast<game::CMinisceneView*>(m_Window->GetSceneStack().GetTopView());
    ASSERT_NE(view, nullptr);
    ASSERT_STREQ(view->GetScene()->GetName().GetText(), "scroll_notepad");
    ASSERT_TRUE(view->IsSkipRunning());
    const CIntRect skip = view->GetSkipRect();
    ASSERT_GT(skip.Width, 0);
    ClickOnScreen(CPoint2i(skip.X + skip.Width / 2, skip.Y + skip.Height / 2));
    EXPECT_TRUE(notepad->IsDone());
    EXPECT_FALSE(view->IsSkipRunning());
    Wait(64);
    EXPECT_TRUE(BlockDone("scroll_notepad_pages"));
    EXPECT_EQ(Live<game::ScrollLocationNotepad>(), nullptr);
    qe::scripts::CBlockBase* door = nullptr;
    qe::CScene* hall = m_Window->GetSceneStack().GetQuest()->FindScene("puzzle_hall");
    for (u32 i = 0; i < hall->GetBlockCount(); ++i)
        if (std::strcmp(hall->GetBlocks()[i]->GetId(), "open_scroll_notepad") == 0)
            door = hall->GetBlocks()[i];
    ASSERT_NE(door, nullptr);
    // Locked: the plaque leads nowhere now.
    EXPECT_EQ(door->GetFlags() & 1, 1);
}
