// The demo's full-screen puzzles that animate a move or carry a piece, left in the middle of one
// (the view goes back to the room it was reached from, as the map's travel does) and opened
// again: under the sanitizers, the puzzle is active again, finishes or drops the move (or still
// carries the piece, which the next press puts down), the cursor is never left hidden, and the
// puzzle takes the next move.
#include "SwapPuzzleRig.h"

#include "game/minigames/CMastyMinigame.h"
#include "game/minigames/CRocetMinigame.h"
#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/FingerTrapMinigame.h"
#include "game/minigames/FlowerInsertMinigame.h"
#include "game/minigames/HiddenButtonsMinigame.h"
#include "game/minigames/LionPuzzleMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameColorPuzzle.h"
#include "game/minigames/MinigameColorStones.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameGearsWithChain.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameLabyrinthWithLight.h"
#include "game/minigames/MinigameMoveHole.h"
#include "game/minigames/MinigameOpenEyes.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameRaskraska.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameStonesMove.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/SnakePuzzleMinigame.h"
#include "game/minigames/SudokuMinigame.h"
#include "qe/SceneObject.h"

#include <vector>

namespace {

// One parameterised case, written with designated initialisers so each entry sets only what
// differs from the defaults below. C++20 requires those initialisers in declaration order, which
// is why every entry lists `moving` before `settle`, `runs`, `kept` and the rest.
struct SLeaveCase
{
    // Printed by `operator<<` in failure messages and used by the instantiation's name generator
    // as the test-name suffix. Each name must therefore be unique and made only of characters
    // googletest accepts in test names.
    const char* name;
    // `WalkTo` opens these in turn. Its last room is also where the test leaves to, so the list
    // must not be empty.
    std::vector<const char*> route; // the rooms before the puzzle, in the order a player opens them
    // Opened with `OpenScene` and also matched by name in `LiveOfScene` to find the minigame that
    // runs it.
    const char* scene;
    std::vector<CPoint2i> presses; // scene points of the presses that start a move
    // True while a move runs or a piece is held. The test asserts it true before leaving, expects
    // it to equal `kept` after coming back, and expects it false at the end.
    bool (*moving)(game::CMinigame*);
    s32 settle = 0;                    // ms the puzzle runs before it takes a move (a countdown)
    s32 runs = 2000;                   // ms after coming back in which a move finishes
    // When true, the test also plays `finish` after coming back and then expects `moving` to be
    // false.
    bool kept = false;                 // the carried piece is still carried on coming back
    // Also played at the very end whenever the second move still leaves a piece carried, so cases
    // with `kept` false can set it too.
    std::vector<CPoint2i> finish = {}; // the presses that put a carried piece down
    std::vector<CPoint2i> again = {};  // the presses of the next move; empty: the first move's
    // Applied after the last press in two steps, half then whole, with a frame after each.
    CPoint2i carry{0, 0};              // the mouse moves this far with a piece picked up
    // Only the last press is sent as a move and a button down, with no release.
    bool drag = false; // the piece is held while the button is down (the last press is only a press)
    // On coming back: the move has finished (or been dropped) the way the puzzle's rules say.
    bool (*after)(game::CMinigame*) = nullptr;
};

// Yields null when the minigame is of another type. The `after` lambdas call through the result
// directly, so each case's type must match the minigame its scene hosts.
template <typename T> T* As(game::CMinigame* minigame)
{
    return dynamic_cast<T*>(minigame);
}

// Turns a const bool member function into the plain function pointer `SLeaveCase::moving` takes;
// each type and method pair gets its own instantiation.
template <typename T, bool (T::*Busy)() const> bool Moving(game::CMinigame* minigame)
{
    const T* puzzle = dynamic_cast<const T*>(minigame);
    // A failed cast gives false, so a scene hosting another type fails the "moving" assertion
    // instead of calling through null.
    return puzzle && (puzzle->*Busy)();
}

// googletest prints a parameter with this operator when one is available; printing only the name
// keeps messages short.
std::ostream& operator<<(std::ostream& out, const SLeaveCase& c)
{
    return out << c.name;
}

// `GetParam` gives the current case, and the SwapPuzzleRig base supplies the window, the input and
// the frame and wait helpers.
class LeaveMidMoveRig : public swappuzzlerig::SwapPuzzleRig, public testing::WithParamInterface<SLeaveCase>
{
protected:
    // Linear scan of the host's live minigames, skipping any without a scene; gives the first
    // whose scene name equals `scene`, or null. Comparing its result with the minigame found
    // before leaving shows whether the same object survived.
    game::CMinigame* LiveOfScene(const char* scene)
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i) {
            game::CMinigame* minigame = host.GetLive(i);
            // Names are compared as C strings, so the match is exact and case-sensitive.
            if (minigame->GetScene() && std::strcmp(minigame->GetScene()->GetName().GetText(), scene) == 0)
                return minigame;
        }
        return nullptr;
    }
    void Move(const SLeaveCase& c, const std::vector<CPoint2i>& presses)
    {
        // Each press is followed by a 16 ms frame, so the puzzle handles it before the next press
        // arrives.
        for (std::size_t i = 0; i < presses.size(); ++i) {
            // For a drag the pointer is moved to the point before the button goes down, and the
            // button is left down so the piece stays held while `carry` moves the mouse.
            if (c.drag && i + 1 == presses.size()) {
                const CPoint2i screen = ToScreen(presses[i]);
                m_Application->GetInputDispatcher().DispatchMouseMove(screen, 0, 0);
                m_Application->GetInputDispatcher().DispatchMouseDown(screen, 0, 0, 0);
            } else
                ClickAt(presses[i]);
            Frame(16);
        }
        // A zero `carry` skips this. With `{25, -40}` from (260, 390) the mouse goes to (272,
        // 370), since 25 / 2 is 12 in integer division, and then to (285, 350).
        if (c.carry.X != 0 || c.carry.Y != 0) {
            const CPoint2i& last = presses.back();
            MoveTo(CPoint2i(last.X + c.carry.X / 2, last.Y + c.carry.Y / 2));
            Frame(16);
            MoveTo(CPoint2i(last.X + c.carry.X, last.Y + c.carry.Y));
            Frame(16);
        }
    }
    // Reads the global cursor manager, whose state lives across scenes. That is why a cursor
    // hidden in the puzzle would still be hidden in the room left to.
    bool CursorHidden() const { return lv::gui::CCursorManager::Instance().IsHidden(); }
    void LeaveAndComeBack(s32 awayMs);
};

// Away for that long: 480 ms lets the other room settle, one frame comes back at once.
void LeaveMidMoveRig::LeaveAndComeBack(s32 awayMs)
{
    // Shared by both tests; only the time spent away differs.
    const SLeaveCase& c = GetParam();
    // Opens each room of the route, so the puzzle is reached the way a player reaches it and
    // `route.back()` is the room it was opened from.
    WalkTo(c.route);
    ASSERT_TRUE(m_Window->OpenScene(c.scene, false, false));
    // 480 ms lets the puzzle's opening settle, plus `settle` for puzzles with a countdown. For the
    // zombie case that is 480 + 1600 = 2080 ms.
    Wait(480 + c.settle);
    // Set before the first press, since the presses are points in this scene.
    m_Scene = c.scene;
    game::CMinigame* minigame = LiveOfScene(c.scene);
    ASSERT_NE(minigame, nullptr);
    ASSERT_TRUE(minigame->IsActive());
    Move(c, c.presses);
    Frame(16);
    // Without a move in progress at this point, the rest would test nothing, so the case stops
    // here.
    ASSERT_TRUE(c.moving(minigame));
    // Opening the room before the puzzle leaves it the way the map's travel does, with the move
    // still running.
    ASSERT_TRUE(m_Window->OpenScene(c.route.back(), false, false));
    Wait(awayMs);
    // A puzzle that is not showing must not stay active.
    EXPECT_FALSE(minigame->IsActive());
    EXPECT_FALSE(CursorHidden()) << "the room left to is played with no cursor";
    ASSERT_TRUE(m_Window->OpenScene(c.scene, false, false));
    // Long enough, by the case's `runs`, for a resumed move to end; `ChainReactionRun` raises it
    // to 4500 ms.
    Wait(c.runs);
    // The same object must still be live, neither replaced nor dropped from the host.
    ASSERT_EQ(LiveOfScene(c.scene), minigame);
    EXPECT_TRUE(minigame->IsActive());
    // Held pieces of `kept` cases must still be held; every other move must have finished or been
    // dropped.
    EXPECT_EQ(c.moving(minigame), c.kept);
    if (c.after) {
        EXPECT_TRUE(c.after(minigame)) << "the move left behind is neither finished nor dropped";
    }
    // The finishing presses put the carried piece down; the wait then lets any animation of the
    // drop end.
    if (c.kept) {
        for (const CPoint2i& press : c.finish) {
            ClickAt(press);
            Frame(16);
        }
        Wait(c.runs);
        EXPECT_FALSE(c.moving(minigame)) << "the carried piece is not put down";
    }
    EXPECT_FALSE(CursorHidden());
    // With `again` empty the first move's presses are reused, which suits puzzles where the same
    // press starts another move.
    Move(c, c.again.empty() ? c.presses : c.again);
    Frame(16);
    // Fails when leaving mid-move left the puzzle stuck in a state that takes no input.
    EXPECT_TRUE(c.moving(minigame)) << "the next move does not start";
    Wait(c.runs);
    EXPECT_EQ(LiveOfScene(c.scene), minigame);
    // A piece carried again is put down as well: the puzzle plays on, and the cursor comes back.
    if (c.moving(minigame)) {
        // Same presses as `finish` above, so cases with `kept` false that still carry after the
        // second move also need `finish` set.
        for (const CPoint2i& press : c.finish) {
            ClickAt(press);
            Frame(16);
        }
        Wait(c.runs);
    }
    // By now every move has ended and no piece is held.
    EXPECT_FALSE(c.moving(minigame));
    EXPECT_FALSE(CursorHidden());
}

// Away for 480 ms, enough for the room left to to settle before the puzzle shows again.
TEST_P(LeaveMidMoveRig, LeavingInTheMiddleOfAMoveAndComingBack)
{
    LeaveAndComeBack(480);
}

// Away for a single 16 ms frame, so the puzzle is hidden and shown again almost at once.
TEST_P(LeaveMidMoveRig, LeavingForOneFrameInTheMiddleOfAMove)
{
    LeaveAndComeBack(16);
}

// Every case below runs under both tests, named by its `name` field.
INSTANTIATE_TEST_SUITE_P(
    DemoPuzzles, LeaveMidMoveRig,
    testing::Values(
        SLeaveCase{
            .name = "RotatedLock",
            .route = {"puzzle_hall"},
            .scene = "rotated_lock",
            .presses = {{450, 40}},
            .moving = Moving<game::MinigameRotateLeftRight, &game::MinigameRotateLeftRight::IsTurning>},
        SLeaveCase{.name = "RowAndColumnSwap",
                   .route = {"puzzle_hall", "swap_puzzle_hall"},
                   .scene = "dadly_puzzle",
                   .presses = {{188, 98}, {266, 98}},
                   .moving = Moving<game::DadlyPuzzleMinigame, &game::DadlyPuzzleMinigame::IsSwapping>},
        SLeaveCase{.name = "Hexagons",
                   .route = {"puzzle_hall", "rotation_hall"},
                   .scene = "hexagon_rotate",
                   .presses = {{143, 140}},
                   .moving = Moving<game::MinigameHexagonRotate, &game::MinigameHexagonRotate::IsTurning>},
        SLeaveCase{.name = "GreenBoard",
                   .route = {"hidden_buttons_hall"},
                   .scene = "green_tablo",
                   .presses = {{382, 289}},
                   .moving = Moving<game::ManyPartsMinigame, &game::ManyPartsMinigame::IsTurning>},
        SLeaveCase{.name = "KeysChainRun",
                   .route = {"pairs_and_keys_hall"},
                   .scene = "key_compare",
                   .presses = {{450, 505}},
                   .moving = Moving<game::MinigameKeyCompare, &game::MinigameKeyCompare::IsComparing>},
        // Timed moves that go on where they stood when the puzzle is shown again.
        SLeaveCase{
            .name = "FingerTrapPress",
            .route = {"puzzle_hall"},
            .scene = "finger_trap",
            .presses = {{460, 200}},
            .moving = Moving<game::FingerTrapMinigame, &game::FingerTrapMinigame::IsBusy>,
            .again = {{220, 200}},
            .after = [](game::CMinigame* m) { return As<game::FingerTrapMinigame>(m)->GetProgress() == 1; }},
        SLeaveCase{.name = "LionRowShift",
                   .route = {"puzzle_hall", "swap_puzzle_hall"},
                   .scene = "lion_puzzle",
                   .presses = {{100, 140}},
                   .moving = Moving<game::LionPuzzleMinigame, &game::LionPuzzleMinigame::IsShifting>,
                   .after =
                       [](game::CMinigame* m) {
                           // Coming back must leave the row shift applied, with cell 3 at (1, 0).
                           return As<game::LionPuzzleMinigame>(m)->GetCell(3) == CPoint2i(1, 0);
                       }},
        SLeaveCase{.name = "EightTileSlide",
                   .route = {"puzzle_hall", "swap_puzzle_hall"},
                   .scene = "move_hole",
                   .presses = {{393, 196}},
                   .moving = Moving<game::MinigameMoveHole, &game::MinigameMoveHole::IsSliding>,
                   .again = {{393, 296}},
                   .after = [](game::CMinigame* m) { return As<game::MinigameMoveHole>(m)->GetHole() == 1; }},
        SLeaveCase{.name = "SudokuSymbolTurn",
                   .route = {"puzzle_hall", "swap_puzzle_hall"},
                   .scene = "sudoku",
                   .presses = {{210, 56}},
                   .moving = Moving<game::SudokuMinigame, &game::SudokuMinigame::IsChanging>,
                   .after = [](game::CMinigame* m) { return As<game::SudokuMinigame>(m)->GetValue(0) == 1; }},
        SLeaveCase{.name = "RocketQuarterTurn",
                   .route = {"puzzle_hall", "rotation_hall"},
                   .scene = "rocket",
                   .presses = {{150, 200}},
                   .moving = Moving<game::CRocetMinigame, &game::CRocetMinigame::IsMoving>,
                   .after = [](game::CMinigame* m) { return As<game::CRocetMinigame>(m)->GetCell(7) == 1; }},
        SLeaveCase{
            .name = "RulersTurn",
            .route = {"puzzle_hall", "rotation_hall"},
            .scene = "rulers",
            .presses = {{105, 340}},
            .moving = Moving<game::CMastyMinigame, &game::CMastyMinigame::IsTurning>,
            .after = [](game::CMinigame* m) { return As<game::CMastyMinigame>(m)->GetPosition(0) == 2; }},
        SLeaveCase{
            .name = "StonesRingMove",
            .route = {"puzzle_hall", "rotation_hall"},
            .scene = "stones_on_rings",
            .presses = {{70, 350}},
            .moving = Moving<game::MinigameStonesMove, &game::MinigameStonesMove::IsMoving>,
            .after = [](game::CMinigame* m) { return As<game::MinigameStonesMove>(m)->GetStoneOn(1) == 0; }},
        SLeaveCase{
            .name = "MemoryTileTurn",
            .route = {"pairs_and_keys_hall"},
            .scene = "memory_pairs",
            .presses = {{90, 90}},
            .moving = Moving<game::MinigameAssociate2Blocks, &game::MinigameAssociate2Blocks::IsBusy>,
            .again = {{390, 290}},
            .after = [](game::CMinigame* m) { return As<game::MinigameAssociate2Blocks>(m)->IsOpen(0); }},
        SLeaveCase{
            .name = "HiddenButtonsStripSlide",
            .route = {"hidden_buttons_hall"},
            .scene = "hidden_buttons",
            .presses = {{530, 20}},
            .moving = Moving<game::HiddenButtonsMinigame, &game::HiddenButtonsMinigame::IsSliding>,
            .after =
                [](game::CMinigame* m) { return As<game::HiddenButtonsMinigame>(m)->GetOffset(0, 0) == 0; }},
        SLeaveCase{
            .name = "ColourStoneFlip",
            .route = {"hidden_buttons_hall"},
            .scene = "color_stones",
            .presses = {{150, 110}},
            .moving =
                [](game::CMinigame* m) {
                    // Counts as moving during either the flip or the animation, so the check
                    // covers whichever of the two is running.
                    auto* stones = dynamic_cast<game::MinigameColorStones*>(m);
                    return stones && (stones->IsFlipping() || stones->IsAnimating());
                },
            .after = [](game::CMinigame* m) { return As<game::MinigameColorStones>(m)->GetSide(0) == 0; }},
        SLeaveCase{
            .name = "OpenEyesReset",
            .route = {"hidden_buttons_hall"},
            .scene = "open_eyes",
            .presses = {{610, 475}},
            .moving = Moving<game::MinigameOpenEyes, &game::MinigameOpenEyes::IsResetting>,
            .after = [](game::CMinigame* m) { return As<game::MinigameOpenEyes>(m)->GetCurrentEye() == -1; }},
        SLeaveCase{
            .name = "GearsLeverMove",
            .route = {"puzzle_hall", "mahjong_hall"},
            .scene = "gears_with_chain",
            .presses = {{130, 100}, {130, 146}},
            .moving = Moving<game::MinigameGearsWithChain, &game::MinigameGearsWithChain::IsMoving>,
            .again = {{130, 174}},
            .after =
                [](game::CMinigame* m) { return As<game::MinigameGearsWithChain>(m)->GetBlueState(0) == 3; }},
        SLeaveCase{.name = "TurtleStep",
                   .route = {"turtle_zombie_hall"},
                   .scene = "turtle_with_blocks",
                   .presses = {{780, 320}},
                   .moving = Moving<game::MinigameTurtleMoveBlocks, &game::MinigameTurtleMoveBlocks::IsBusy>,
                   .after =
                       [](game::CMinigame* m) {
                           // This case and `TurtleBoardBlink` open the same scene with different
                           // presses; each expects its own cell for the turtle.
                           return As<game::MinigameTurtleMoveBlocks>(m)->GetTurtleCell() == CPoint2i(2, 7);
                       }},
        SLeaveCase{
            .name = "ColouringBrushStroke",
            .route = {"chain_colouring_hall"},
            .scene = "raskraska",
            .presses = {{433, 655}, {430, 170}},
            .moving = Moving<game::MinigameRaskraska, &game::MinigameRaskraska::IsPainting>,
            .again = {{558, 655}, {480, 450}},
            .after =
                [](game::CMinigame* m) {
                    // The stroke counts as painted once the object `yellow_01` is no longer
                    // hidden.
                    return !m->GetScene()->FindObject("yellow_01")->HasFlags(qe::CSceneObject::kHidden);
                }},
        SLeaveCase{.name = "ChainReactionRun",
                   .route = {"chain_colouring_hall"},
                   .scene = "physics_objects",
                   .presses = {{1200, 480}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* machine = dynamic_cast<game::MinigamePhysics*>(m);
                           // Any state other than 0 and 5 counts as a move; the `after` check
                           // expects 5 once the longer `runs` has passed.
                           return machine && machine->GetState() != 0 && machine->GetState() != 5;
                       },
                   .runs = 4500,
                   .after = [](game::CMinigame* m) { return As<game::MinigamePhysics>(m)->GetState() == 5; }},
        SLeaveCase{
            .name = "TurtleBoardBlink",
            .route = {"turtle_zombie_hall"},
            .scene = "turtle_with_blocks",
            .presses = {{780, 560}},
            .moving = Moving<game::MinigameTurtleMoveBlocks, &game::MinigameTurtleMoveBlocks::IsBlinking>,
            .after =
                [](game::CMinigame* m) {
                    // After the blink ends the turtle must stand at (2, 8), unlike the step case's
                    // (2, 7).
                    return As<game::MinigameTurtleMoveBlocks>(m)->GetTurtleCell() == CPoint2i(2, 8);
                }},
        SLeaveCase{.name = "LabyrinthLightDelay",
                   .route = {"puzzle_hall", "mahjong_hall"},
                   .scene = "labyrinth_with_light",
                   .presses = {{150, 530}, {510, 185}},
                   .moving = Moving<game::MinigameLabyrinthWithLight,
                                    &game::MinigameLabyrinthWithLight::IsLightDelayRunning>,
                   .again = {{238, 530}, {510, 290}}},
        // A rake carried when the view changes: every showing starts the defence over with
        // the countdown, and the rake goes back to its cell.
        SLeaveCase{.name = "ZombieRakeCarried",
                   .route = {"turtle_zombie_hall"},
                   .scene = "zombie_attack",
                   .presses = {{874, 643}},
                   .moving =
                       [](game::CMinigame* m) {
                           // A non-negative index means a rake is held. `kept` is false here, so
                           // coming back must leave no rake carried and the phase back at playing.
                           auto* zombies = dynamic_cast<game::MinigameZombieAttack*>(m);
                           return zombies && zombies->GetCarried() >= 0;
                       },
                   .settle = 1600,
                   .finish = {{874, 600}},
                   .carry = {0, -40},
                   .after =
                       [](game::CMinigame* m) {
                           return As<game::MinigameZombieAttack>(m)->GetPhase() ==
                                  game::MinigameZombieAttack::kPlaying;
                       }},
        // Carried pieces: the flower insert lets go of its flower when shown again; the
        // others still carry theirs, and the next press puts it down.
        SLeaveCase{.name = "FlowerCarried",
                   .route = {"pairs_and_keys_hall"},
                   .scene = "flower_insert",
                   .presses = {{260, 390}},
                   .moving =
                       [](game::CMinigame* m) {
                           // `kept` is false, so the flower must be let go on coming back;
                           // `finish` puts down the one picked up by `again` at the end.
                           auto* flowers = dynamic_cast<game::FlowerInsertMinigame*>(m);
                           return flowers && flowers->GetHeld() >= 0;
                       },
                   .finish = {{285, 250}},
                   .again = {{285, 350}},
                   .carry = {25, -40}},
        SLeaveCase{.name = "SnakePieceCarried",
                   .route = {"puzzle_hall", "swap_puzzle_hall"},
                   .scene = "snake_puzzle",
                   .presses = {{125, 166}},
                   .moving =
                       [](game::CMinigame* m) {
                           // `kept` is true: the piece is still held on coming back, and the press
                           // at (650, 460) puts it down.
                           auto* snake = dynamic_cast<game::SnakePuzzleMinigame*>(m);
                           return snake && snake->GetCarried() >= 0;
                       },
                   .kept = true,
                   .finish = {{650, 460}},
                   .carry = {20, 30}},
        SLeaveCase{.name = "WireCarried",
                   .route = {"puzzle_hall", "placing_puzzles"},
                   .scene = "provoda_place",
                   .presses = {{60, 100}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* wires = dynamic_cast<game::ProvodaPlaceMinigame*>(m);
                           return wires && wires->GetHeld() >= 0;
                       },
                   .kept = true,
                   .finish = {{650, 480}},
                   .carry = {30, 20}},
        SLeaveCase{.name = "ColourPieceCarried",
                   .route = {"puzzle_hall", "placing_puzzles"},
                   .scene = "colour_puzzle",
                   .presses = {{320, 150}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* colours = dynamic_cast<game::MinigameColorPuzzle*>(m);
                           // Held pieces are read through the piece set's `IsHolding`, not through
                           // an index on the minigame.
                           return colours && colours->GetPieces().IsHolding();
                       },
                   .kept = true,
                   .finish = {{350, 180}},
                   .again = {{350, 180}},
                   .carry = {30, 30}},
        SLeaveCase{.name = "FishPartCarried",
                   .route = {"puzzle_hall", "placing_puzzles"},
                   .scene = "fish_puzzle",
                   .presses = {{80, 145}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* fish = dynamic_cast<game::MinigameFishPuzzle*>(m);
                           return fish && fish->GetParts().IsHolding();
                       },
                   .kept = true,
                   .finish = {{110, 115}},
                   .carry = {30, -30}},
        SLeaveCase{.name = "TowerTileDragged",
                   .route = {"puzzle_hall", "placing_puzzles"},
                   .scene = "hanoy_tower",
                   .presses = {{268, 320}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* tower = dynamic_cast<game::MinigameHanoyTower*>(m);
                           // A held tile shows as a non-negative X; `drag` keeps the button down,
                           // so the tile is carried by the mouse move alone.
                           return tower && tower->GetHeld().X >= 0;
                       },
                   .kept = true,
                   .finish = {{268, 260}},
                   .carry = {0, -60},
                   .drag = true},
        SLeaveCase{
            .name = "ChainReactionPartCarried",
            .route = {"chain_colouring_hall"},
            .scene = "physics_objects",
            .presses = {{333, 630}},
            .moving = [](game::CMinigame* m) { return As<game::MinigamePhysics>(m)->GetSourcePlace() >= 0; },
            .kept = true,
            .finish = {{360, 330}},
            .again = {{360, 330}},
            .carry = {40, -60}},
        SLeaveCase{.name = "LabyrinthChipCarried",
                   .route = {"puzzle_hall", "mahjong_hall"},
                   .scene = "labyrinth_with_light",
                   .presses = {{150, 530}},
                   .moving =
                       [](game::CMinigame* m) {
                           auto* labyrinth = dynamic_cast<game::MinigameLabyrinthWithLight*>(m);
                           // A chip counts as held if either coordinate is non-negative.
                           return labyrinth && (labyrinth->GetHeld().X >= 0 || labyrinth->GetHeld().Y >= 0);
                       },
                   .kept = true,
                   .finish = {{180, 490}},
                   .carry = {30, -40}}),
    [](const testing::TestParamInfo<SLeaveCase>& info) { return std::string(info.param.name); });

} // namespace
