// A puzzle of the demo solved on screen stands a moment with the board it was solved with before
// its answer closes it. A game ended in that moment, by the window's close button or by the quit
// the program is told (SIGTERM), continues with that board on screen, as the game played on shows
// it, and the answer goes on: the symbol lock solved by the player's clicks, and every puzzle whose
// board lies in the look of its pictures solved as the frame's skip solves it.
#include "GameDemoTestSupport.h"

#include "core/StringTable.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/play/SceneStack.h"
#include "qe/BlockBase.h"
#include "qe/ClipObject.h"
#include "qe/CommandBase.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gamedemotest::EGameEnd;

class DemoSolvedBoardRig : public gamedemotest::DemoPlayFixture
{
protected:
    // A quick solve earns "Puzzle master"; earned before, its popup does not cover the board.
    static void PuzzleMasterEarned()
    {
        game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
        ASSERT_NE(values, nullptr);
        values->Achievements[5] = game::SProfileValues::kAchievementEarned;
    }
    // The game window's frame as drawn now.
    std::vector<u32> Picture()
    {
        std::vector<u32> pixels;
        u32 width = 0, height = 0;
        Drawn(pixels, width, height);
        return pixels;
    }
    static s32 Differing(const std::vector<u32>& a, const std::vector<u32>& b)
    {
        if (a.size() != b.size())
            return -1;
        s32 count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += (a[i] | 0xFF000000u) != (b[i] | 0xFF000000u) ? 1 : 0;
        return count;
    }
};

// The symbol lock's plaque in the puzzle hall, its press areas under its five wheels (each press
// turns a wheel one symbol on), and the hero's line once it is open.
const CPoint2i kCodeLockPlaque{916, 330};
constexpr s32 kWheelPressX[5] = {483, 583, 683, 783, 883};
constexpr s32 kWheelPressY = 484;
constexpr s32 kWheelPresses[5] = {3, 4, 4, 2, 4};
constexpr s32 kCodeLockLine = 3033;

struct SLockEnd
{
    const char* name;
    EGameEnd end;
    s32 after; // ms from the solve to the end of the game
};

std::ostream& operator<<(std::ostream& out, const SLockEnd& c)
{
    return out << c.name;
}

class DemoSymbolLockEnded : public DemoSolvedBoardRig, public testing::WithParamInterface<SLockEnd>
{
protected:
    // The symbol each wheel of the lock shows: the frame its clip holds, in fifths of the clip.
    std::vector<s32> WheelSymbols()
    {
        std::vector<s32> symbols;
        qe::CScene* scene = m_Window->GetQuest()->FindScene("code_lock");
        for (s32 n = 1; n <= 5; ++n) {
            qe::CClipObject* wheel =
                scene ? scene->FindClipObject(("symbols" + std::to_string(n)).c_str()) : nullptr;
            const s32 step = wheel ? wheel->GetDuration() / 5 : 0;
            if (step <= 0 || wheel->GetClip().GetObjectIterator().IsAtEnd()) {
                symbols.push_back(-1);
                continue;
            }
            symbols.push_back((*wheel->GetClip().GetObjectIterator())->GetLastEventTime() / step);
        }
        return symbols;
    }
    // The game ended as asked, and continued in a fresh game window as the Play button does.
    void EndAndContinue(EGameEnd end)
    {
        EndTheGame(end);
        StartHall();
    }
};

} // namespace

// Solved by the player's clicks, the lock shows its code; a tenth or three tenths of a second later
// the game ends. The continued game shows the lock's close-up with the code, as the game played on
// did, ended again at once still so; then the answer goes on: the close-up closes, the plaque has
// its seal, the hero says so, and the plaque opens the lock no more.
TEST_P(DemoSymbolLockEnded, TheContinuedLockShowsTheCodeItWasSolvedWith)
{
    const SLockEnd& c = GetParam();
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(PuzzleMasterEarned());
    ClickAt(kCodeLockPlaque);
    Wait(600);
    ASSERT_EQ(TopScene(), "code_lock");
    ASSERT_EQ(WheelSymbols(), (std::vector<s32>{2, 2, 3, 1, 0})) << "the lock does not start as it should";
    for (s32 wheel = 0; wheel < 5; ++wheel)
        for (s32 k = 0; k < kWheelPresses[wheel]; ++k) {
            ASSERT_FALSE(BlockDone("code_lock", "code_lock_puzzle"));
            ClickAt(CPoint2i(kWheelPressX[wheel], kWheelPressY));
            if (wheel < 4 || k + 1 < kWheelPresses[wheel])
                Wait(250);
        }
    for (s32 i = 0; i < 30 && !BlockDone("code_lock", "code_lock_puzzle"); ++i)
        Frame(16);
    ASSERT_TRUE(BlockDone("code_lock", "code_lock_puzzle")) << "the last turn did not open the lock";
    Wait(c.after);
    ASSERT_EQ(TopScene(), "code_lock");
    const std::vector<s32> code{0, 1, 2, 3, 4};
    ASSERT_EQ(WheelSymbols(), code);
    EXPECT_FALSE(Shown("puzzle_hall", "code_lock_seal"));
    const std::vector<u32> playedOn = Picture();

    EndAndContinue(c.end);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TopScene(), "code_lock");
    EXPECT_TRUE(BlockDone("code_lock", "code_lock_puzzle"));
    EXPECT_EQ(WheelSymbols(), code) << "the continued lock does not show the code it was solved with";
    EXPECT_EQ(Differing(Picture(), playedOn), 0) << "the continued frame is not the game played on's";
    Compare("demo_code_lock_continued_solved");
    EXPECT_FALSE(Shown("puzzle_hall", "code_lock_seal"));

    // Ended again at once, while the answer still waits.
    EndAndContinue(c.end);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TopScene(), "code_lock");
    EXPECT_EQ(WheelSymbols(), code) << "a second continue lost the code";

    Wait(2000);
    EXPECT_EQ(TopScene(), "puzzle_hall") << "the answer did not close the lock";
    EXPECT_TRUE(Shown("puzzle_hall", "code_lock_seal"));
    EXPECT_TRUE(BlockDone("puzzle_hall", "code_lock_solved"));
    EXPECT_EQ(Said(), Line(kCodeLockLine));
    ClickAt(kCodeLockPlaque);
    Wait(600);
    EXPECT_EQ(TopScene(), "puzzle_hall") << "the plaque opened the solved lock again";
}

INSTANTIATE_TEST_SUITE_P(DemoPuzzles, DemoSymbolLockEnded,
                         testing::Values(SLockEnd{"ClosedATenthLater", EGameEnd::Close, 100},
                                         SLockEnd{"QuitThreeTenthsLater", EGameEnd::Quit, 300}),
                         [](const testing::TestParamInfo<SLockEnd>& info) {
                             return std::string(info.param.name);
                         });

namespace {

struct SBoardCase
{
    std::vector<const char*> route; // the rooms before the puzzle, in the order a player opens them
    const char* scene;
    const char* block;
};

std::ostream& operator<<(std::ostream& out, const SBoardCase& c)
{
    return out << c.scene;
}

class DemoBoardEnded : public DemoSolvedBoardRig, public testing::WithParamInterface<SBoardCase>
{
};

} // namespace

// The puzzle solved as it stands (the frame's skip solves it so, the board left as it was); a tenth
// of a second later the program is told to quit. The continued game shows the puzzle's close-up
// exactly as the game played on showed it when it ended.
TEST_P(DemoBoardEnded, TheContinuedPuzzleShowsTheBoardItWasSolvedWith)
{
    const SBoardCase& c = GetParam();
    std::vector<const char*> route = c.route;
    route.push_back(c.scene);
    WalkTo(route);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(PuzzleMasterEarned());
    Wait(600);
    ASSERT_EQ(TopScene(), c.scene);
    qe::scripts::CBlockBase* block = Block(c.scene, c.block);
    ASSERT_NE(block, nullptr);
    block->Activate();
    Frame(16);
    ASSERT_TRUE(BlockDone(c.scene, c.block));
    Wait(100);
    ASSERT_EQ(TopScene(), c.scene);
    const std::vector<u32> playedOn = Picture();

    EndTheGame(EGameEnd::Quit);
    StartHall();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TopScene(), c.scene);
    EXPECT_EQ(Differing(Picture(), playedOn), 0)
        << "the continued board is not the one the game played on showed";
}

INSTANTIATE_TEST_SUITE_P(
    DemoPuzzles, DemoBoardEnded,
    testing::Values(
        // Wheels and dials: the frames their clips hold.
        SBoardCase{{"puzzle_hall"}, "code_lock", "code_lock_puzzle"},
        SBoardCase{{"puzzle_hall"}, "three_wheel_lock", "three_wheel_lock_puzzle"},
        SBoardCase{{"puzzle_hall", "wheel_lock_hall"}, "clock_lock", "clock_puzzle"},
        SBoardCase{{"puzzle_hall", "wheel_lock_hall"}, "flower_code_lock", "flower_code_puzzle"},
        SBoardCase{{"puzzle_hall", "wheel_lock_hall"}, "heart_code_lock", "heart_code_puzzle"},
        SBoardCase{{"puzzle_hall", "wheel_lock_hall"}, "lever_code_lock", "lever_code_puzzle"},
        SBoardCase{{"puzzle_hall", "hidden_buttons_hall"}, "hidden_buttons", "hidden_buttons_puzzle"},
        // Pieces moved, turned or mirrored.
        SBoardCase{{"puzzle_hall"}, "mexicans", "mexicans_puzzle"},
        SBoardCase{{"puzzle_hall", "swap_puzzle_hall"}, "dadly_puzzle", "dadly_puzzle_block"},
        SBoardCase{{"puzzle_hall", "swap_puzzle_hall"}, "lion_puzzle", "lion_puzzle_block"},
        SBoardCase{{"puzzle_hall", "swap_puzzle_hall"}, "move_hole", "move_hole_block"},
        SBoardCase{{"puzzle_hall", "swap_puzzle_hall"}, "snake_puzzle", "snake_puzzle_block"},
        SBoardCase{{"puzzle_hall", "pairs_and_keys_hall"}, "memory_pairs", "memory_pairs_puzzle"},
        SBoardCase{{"puzzle_hall", "pairs_and_keys_hall"}, "key_compare", "key_compare_puzzle"},
        SBoardCase{{"puzzle_hall", "carry_hall"}, "girl_with_ghost", "girl_with_ghost_puzzle"},
        SBoardCase{{"puzzle_hall", "rotation_hall"}, "hexagon_rotate", "hexagon_rotate_puzzle"},
        SBoardCase{{"puzzle_hall", "rotation_hall"}, "rulers", "rulers_puzzle"},
        SBoardCase{{"puzzle_hall", "rotation_hall"}, "rocket", "rocket_puzzle"},
        SBoardCase{{"puzzle_hall", "turtle_zombie_hall"}, "turtle_with_blocks", "turtle_game"},
        SBoardCase{{"puzzle_hall", "turtle_zombie_hall"}, "zombie_attack", "zombie_game"},
        // Parts of a clip shown or hidden, and tints.
        SBoardCase{{"puzzle_hall", "swap_puzzle_hall"}, "sudoku", "sudoku_block"},
        SBoardCase{{"puzzle_hall", "carry_hall"}, "flask_filling", "flask_filling_puzzle"},
        SBoardCase{{"puzzle_hall", "chain_colouring_hall"}, "raskraska", "raskraska_game"}),
    [](const testing::TestParamInfo<SBoardCase>& info) {
        std::string name;
        bool upper = true;
        for (const char* p = info.param.scene; *p; ++p) {
            if (*p == '_') {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(*p - ('a' <= *p && *p <= 'z' ? 'a' - 'A' : 0)) : *p;
            upper = false;
        }
        return name;
    });
