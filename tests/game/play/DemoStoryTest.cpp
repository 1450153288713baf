// The demo's story as a player ends it, played with clicks through the input dispatcher: the
// scroll notepad, which the quest is done with once its notes are read; the story's end once the
// puzzle hall's last lock is open, its closing screen and its button back to the main menu; and
// the rulers, whose clue shows them as they lie solved; and games ended just after a solve or
// during the story's end, which continue with the solve kept.
#include "GameDemoTestSupport.h"

#include "core/StringTable.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/hud/HudTaskList.h"
#include "game/minigames/CMastyMinigame.h"
#include "game/play/LevelMusic.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "platform/SyntheticInput.h"
#include "platform/Win32Window.h"
#include "qe/BlockBase.h"
#include "qe/CommandBase.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class DemoStory : public gamedemotest::DemoPlayFixture
{
protected:
    static constexpr s32 kDesignWidth = 1366;
    // The puzzle hall's plaque of the scroll notepad, and a point beside its close-up.
    static inline const CPoint2i kNotepadPlaque{231, 130};
    static inline const CPoint2i kBesideCloseUp{100, 100};
    // The story's task, the notepad's line and the hero's closing line.
    static constexpr s32 kPuzzleHallTask = 3003;
    static constexpr s32 kNotesReadLine = 3029;
    static constexpr s32 kClosingLine = 3890;
    // The HUD's closing mode, which the final button sets.
    static constexpr s32 kModeClosing = 9;

    bool HasTask(s32 id)
    {
        for (s32 slot = 0; slot < game::CHudTaskList::kSlotCount; ++slot)
            if (m_Window->GetHud().GetTaskList().GetTask(slot) == id)
                return true;
        return false;
    }
    // The player opens the scroll notepad from its plaque, turns to its second note and back, and
    // leaves it.
    void ReadTheNotes()
    {
        ClickAt(kNotepadPlaque);
        Wait(600);
        ASSERT_EQ(TopScene(), "scroll_notepad");
        ClickAt(CPoint2i(843, 534));
        Wait(300);
        ClickAt(CPoint2i(523, 534));
        Wait(300);
        ClickAt(kBesideCloseUp);
        Wait(100);
        ASSERT_EQ(TopScene(), "puzzle_hall");
    }
};

} // namespace

// The notepad never ends by itself: reading its notes, turning its pages, ends nothing; leaving its
// close-up does. Its plaque shows the seal, the hero says so, and the plaque opens it no more.
TEST_F(DemoStory, TheNotepadIsDoneOnceThePlayerLeavesItsNotes)
{
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    ClickAt(kNotepadPlaque);
    Wait(600);
    ASSERT_EQ(TopScene(), "scroll_notepad");
    ClickAt(CPoint2i(843, 534));
    Wait(2000);
    EXPECT_FALSE(Shown("puzzle_hall", "scroll_notepad_seal")) << "turning a page ended the notepad";
    EXPECT_FALSE(BlockDone("scroll_notepad", "scroll_notepad_read"));

    ClickAt(kBesideCloseUp);
    Wait(600);
    EXPECT_EQ(TopScene(), "puzzle_hall");
    EXPECT_TRUE(BlockDone("scroll_notepad", "scroll_notepad_read"));
    EXPECT_TRUE(BlockDone("puzzle_hall", "scroll_notepad_solved"));
    EXPECT_TRUE(Shown("puzzle_hall", "scroll_notepad_seal"));
    EXPECT_EQ(Said(), Line(kNotesReadLine));
    // The notepad's own block is never completed: the quest is done with it, not the notepad.
    EXPECT_FALSE(BlockDone("scroll_notepad", "scroll_notepad_pages"));

    ClickAt(kNotepadPlaque);
    Wait(600);
    EXPECT_EQ(TopScene(), "puzzle_hall") << "the plaque opened the read notepad again";
}

// The puzzle hall's six locks: five open, the story goes on; the last (here the notepad, read)
// ends it. A moment later its task is struck and the hero says the closing line; once that is
// read the story's closing screen follows, which marks the player's main part finished and the
// bonus unlocked, and whose button leads back to the main menu.
TEST_F(DemoStory, TheStoryEndsOnceEveryLockOfThePuzzleHallIsOpen)
{
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    m_Window->GetHud().GetTaskList().AddTask(kPuzzleHallTask);
    const char* const locks[][2] = {{"rotated_lock", "rotated_lock_puzzle"},
                                    {"code_lock", "code_lock_puzzle"},
                                    {"mexicans", "mexicans_puzzle"},
                                    {"finger_trap", "finger_trap_puzzle"},
                                    {"three_wheel_lock", "three_wheel_lock_puzzle"}};
    for (const auto& lock : locks) {
        qe::scripts::CBlockBase* block = Block(lock[0], lock[1]);
        ASSERT_NE(block, nullptr) << lock[1];
        block->Activate();
    }
    Wait(12000);
    for (const char* seal : {"rotated_lock_seal", "code_lock_seal", "mexicans_seal", "finger_trap_seal",
                             "three_wheel_lock_seal"})
        EXPECT_TRUE(Shown("puzzle_hall", seal)) << seal;
    EXPECT_FALSE(BlockDone("puzzle_hall", "story_end"));
    EXPECT_TRUE(HasTask(kPuzzleHallTask));
    EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo");

    ReadTheNotes();
    ASSERT_FALSE(HasFatalFailure());
    Wait(600);
    EXPECT_EQ(Said(), Line(kNotesReadLine));
    Wait(2600);
    EXPECT_FALSE(HasTask(kPuzzleHallTask)) << "the story's task was not struck";
    EXPECT_EQ(Said(), Line(kClosingLine));
    EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo");

    Wait(5400);
    ASSERT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo_final");
    EXPECT_EQ(TopScene(), "final_screen");
    EXPECT_EQ(m_Window->GetHud().GetMode(), kModeClosing);
    EXPECT_TRUE(Shown("final_screen", "closing_words"));
    const game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->Standart);
    EXPECT_TRUE(values->Bonus);

    // The final button, at the screen's top right corner.
    Wait(2000);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    const CPoint2i button(1250, 26);
    dispatcher.DispatchMouseMove(button, 0, 0);
    Frame(16);
    dispatcher.DispatchMouseDown(button, 0, 0, 0);
    dispatcher.DispatchMouseUp(button, 0, 0, 0);
    // The new root window takes over at the dispatcher's next update.
    dispatcher.Update();
    EXPECT_NE(dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get()), nullptr)
        << "the closing screen's button did not lead to the main menu";
}

// The rulers, solved by play (three presses on the first, two on the second, three on the fourth),
// lie as the plate above them shows: each ruler's red tip points the way the plate's ruler's does.
TEST_F(DemoStory, TheRulersLieSolvedAsTheirPlateShowsThem)
{
    WalkTo({"puzzle_hall", "rotation_hall", "rulers"});
    ASSERT_FALSE(HasFatalFailure());
    auto* rulers = Live<game::CMastyMinigame>();
    ASSERT_NE(rulers, nullptr);
    // A quick solve earns "Puzzle master"; earned before, its popup does not cover the board.
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    values->Achievements[5] = game::SProfileValues::kAchievementEarned;
    for (const auto& [x, presses] : {std::pair{488, 3}, std::pair{618, 2}, std::pair{878, 3}})
        for (s32 i = 0; i < presses; ++i) {
            ClickAt(CPoint2i(x, 524));
            Wait(300);
        }
    // Solved, the minigame is gone; its close-up stands a moment before its answer closes it.
    ASSERT_TRUE(BlockDone("rulers", "rulers_puzzle"));
    ASSERT_EQ(TopScene(), "rulers") << "the solved rulers closed before they could be seen";
    Compare("demo_rulers_solved");

    std::vector<u32> pixels;
    u32 width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(Drawn(pixels, width, height));

    qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
    ASSERT_NE(view, nullptr);
    const float toPixels = static_cast<float>(width) / kDesignWidth;
    // Where the red of a tip lies in the square of that half size around a scene point: "up",
    // "down", "left" or "right" of it.
    const auto tip = [&](const CVector2& centre, float half) -> std::string {
        const CVector2 c = view->SceneToView(centre) * toPixels;
        const CVector2 corner = view->SceneToView(centre + CVector2(half, half)) * toPixels;
        const float reach = corner.X - c.X;
        double sumX = 0, sumY = 0;
        s32 count = 0;
        for (s32 y = static_cast<s32>(c.Y - reach); y <= static_cast<s32>(c.Y + reach); ++y)
            for (s32 x = static_cast<s32>(c.X - reach); x <= static_cast<s32>(c.X + reach); ++x) {
                if (x < 0 || y < 0 || x >= static_cast<s32>(width) || y >= static_cast<s32>(height))
                    continue;
                const u32 p = pixels[static_cast<size_t>(y) * width + x];
                const u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (r > 150 && g < 90 && b < 90) {
                    sumX += x - c.X;
                    sumY += y - c.Y;
                    ++count;
                }
            }
        if (count == 0)
            return "none";
        const double dx = sumX / count, dy = sumY / count;
        if (std::abs(dx) > std::abs(dy))
            return dx < 0 ? "left" : "right";
        return dy < 0 ? "up" : "down";
    };
    for (s32 k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        const std::string solved = tip(CVector2(105.0f + 130.0f * k, 170.0f), 55.0f);
        EXPECT_NE(solved, "none");
        EXPECT_EQ(solved, tip(CVector2(225.0f + 50.0f * k, 50.0f), 24.0f)) << "the plate shows another turn";
    }
}

namespace {

using gamedemotest::EGameEnd;

class DemoStoryEnded : public DemoStory
{
protected:
    // The puzzle's block solved (as the frame's skip solves it) and the frame in which that lands.
    void Solve(const char* scene, const char* block)
    {
        qe::scripts::CBlockBase* found = Block(scene, block);
        ASSERT_NE(found, nullptr) << block;
        found->Activate();
        Frame(16);
        ASSERT_TRUE(BlockDone(scene, block));
    }
    std::filesystem::path SaveFile()
    {
        return std::filesystem::path(WideToUtf8(m_Window->GetSaveFilePath()));
    }
    // Whether the level music has a track started.
    bool HasMusic()
    {
        const game::CLevelMusic& music = m_Window->GetLevelMusic();
        return music.IsStarted() && music.GetCurrentSoundId() > 0;
    }
};

} // namespace

// A solve reaches the saved game before its answer plays: a game ended at once, half a second or
// a second and a half after it continues with the puzzle solved, and the answer's seal comes.
TEST_F(DemoStoryEnded, APuzzleSolvedJustBeforeTheGameEndsIsSolvedAtTheContinue)
{
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        const char* lock;
        s32 after;
        EGameEnd end;
        CPoint2i plaque;
    };
    const SCase cases[] = {{"rotated_lock", 0, EGameEnd::Quit, {450, 330}},
                           {"code_lock", 500, EGameEnd::Close, {916, 330}},
                           {"finger_trap", 1500, EGameEnd::Quit, {951, 130}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lock << " ended " << c.after << " ms after its solve");
        const std::string puzzle = std::string(c.lock) + "_puzzle", seal = std::string(c.lock) + "_seal";
        Solve(c.lock, puzzle.c_str());
        Wait(c.after);
        EndTheGame(c.end);
        StartHall();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(TopScene(), "puzzle_hall");
        EXPECT_TRUE(BlockDone(c.lock, puzzle.c_str())) << "the solve was lost";
        Wait(3000);
        EXPECT_TRUE(Shown("puzzle_hall", seal.c_str()));
        // The plaque bears the seal, and its way to the solved close-up is closed.
        ClickAt(c.plaque);
        Wait(600);
        EXPECT_EQ(TopScene(), "puzzle_hall") << "the plaque opened the solved close-up again";
    }
    // The notes end as the player leaves them, through an "or" block and no minigame's solve: the
    // start of that answer reaches the save as well.
    ReadTheNotes();
    ASSERT_FALSE(HasFatalFailure());
    // A tenth of a second after the notes were left: their answer waits half a second.
    EndTheGame(EGameEnd::Close);
    StartHall();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TopScene(), "puzzle_hall");
    EXPECT_TRUE(BlockDone("scroll_notepad", "scroll_notepad_read")) << "the notes read were lost";
    Wait(3000);
    EXPECT_TRUE(Shown("puzzle_hall", "scroll_notepad_seal"));
}

// The story's end after its last lock: a game ended 1, 3 or 6 seconds after that solve, while the
// answer and the closing line play, continues into the closing screen with the story's task struck.
// It has its music from its first frame, as the game played on does, though the answer it
// continues holds the scripts.
TEST_F(DemoStoryEnded, AGameEndedDuringTheStoryEndContinuesIntoTheEnd)
{
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    m_Window->GetHud().GetTaskList().AddTask(kPuzzleHallTask);
    for (const char* lock : {"rotated_lock", "code_lock", "finger_trap", "three_wheel_lock"})
        Solve(lock, (std::string(lock) + "_puzzle").c_str());
    Wait(12000);
    ReadTheNotes();
    ASSERT_FALSE(HasFatalFailure());
    Wait(4000);
    EndTheGame(EGameEnd::Close);
    // The game with one lock left, and the player's values as they stand before the end.
    const std::filesystem::path file = SaveFile();
    const std::string beforeTheEnd = m_Folder.Read(std::filesystem::relative(file, m_Folder.Path()).string());
    ASSERT_FALSE(beforeTheEnd.empty());
    const game::SProfileValues values = *game::CProfileManager::Instance()->GetCurrentValues();
    for (const s32 after : {1000, 3000, 6000}) {
        SCOPED_TRACE(testing::Message() << "ended " << after << " ms after the last lock");
        *game::CProfileManager::Instance()->GetCurrentValues() = values;
        // The last round's autosave may still be on its way to the file.
        game::CSaveFileWriter::Instance().Wait();
        m_Folder.Write(std::filesystem::relative(file, m_Folder.Path()).string(), beforeTheEnd);
        StartHall();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo");
        ASSERT_FALSE(BlockDone("mexicans", "mexicans_puzzle"));
        Solve("mexicans", "mexicans_puzzle");
        Wait(after);
        EXPECT_TRUE(HasMusic()) << "the game played on has no music";
        EndTheGame(EGameEnd::Close);
        StartHall();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(m_Window->GetQuest()->IsScriptPaused()) << "the answer does not run at the continue";
        EXPECT_TRUE(HasMusic()) << "the continued game has no music";
        EXPECT_TRUE(BlockDone("mexicans", "mexicans_puzzle")) << "the last lock is closed again";
        Wait(12000);
        EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo_final")
            << "the story's end did not come";
        EXPECT_EQ(TopScene(), "final_screen");
        EXPECT_TRUE(game::CProfileManager::Instance()->GetCurrentValues()->Standart);
    }
}

// Each side hall's plaque in the puzzle hall shows its seal once every puzzle behind it is
// solved: all but one solved leave it bare, the last one seals it.
TEST_F(DemoStory, ASideHallsPlaqueIsSealedOnceEveryPuzzleInItIsSolved)
{
    struct SHall
    {
        const char* seal;
        std::vector<std::pair<const char*, const char*>> puzzles; // (scene, minigame block)
    };
    const SHall halls[] = {
        {"swap_puzzles_seal",
         {{"dadly_puzzle", "dadly_puzzle_block"}, {"lion_puzzle", "lion_puzzle_block"}, {"move_hole", "move_hole_block"},
          {"snake_puzzle", "snake_puzzle_block"}, {"sudoku", "sudoku_block"}}},
        {"rotation_seal",
         {{"hexagon_rotate", "hexagon_rotate_puzzle"}, {"rulers", "rulers_puzzle"}, {"rocket", "rocket_puzzle"},
          {"stones_on_rings", "stones_on_rings_puzzle"}}},
        {"placing_puzzles_seal",
         {{"colour_puzzle", "colour_puzzle_game"}, {"fish_puzzle", "fish_puzzle_game"}, {"hanoy_tower", "hanoy_tower_game"},
          {"provoda_place", "provoda_place_game"}}},
        {"button_locks_seal",
         {{"code_symbols", "code_symbols_puzzle"}, {"notes_code", "notes_code_puzzle"}, {"code_book", "code_book_puzzle"},
          {"lyra", "lyra_puzzle"}, {"tv_setting", "tv_setting_puzzle"}}},
        {"hidden_buttons_hall_seal",
         {{"color_stones", "color_stones_puzzle"}, {"hidden_buttons", "hidden_buttons_puzzle"},
          {"green_tablo", "green_tablo_puzzle"}, {"open_eyes", "open_eyes_puzzle"}}},
        {"wheel_lock_hall_seal",
         {{"clock_lock", "clock_puzzle"}, {"flower_code_lock", "flower_code_puzzle"}, {"heart_code_lock", "heart_code_puzzle"},
          {"lever_code_lock", "lever_code_puzzle"}}},
        {"mahjong_hall_seal",
         {{"gears_with_chain", "gears_with_chain_game"}, {"labyrinth_with_light", "labyrinth_with_light_game"},
          {"mahjong", "mahjong_game"}}},
        {"carry_hall_seal",
         {{"girl_with_ghost", "girl_with_ghost_puzzle"}, {"fish_insert", "fish_insert_puzzle"},
          {"flask_filling", "flask_filling_puzzle"}, {"mushrooms", "mushrooms_puzzle"}}},
        {"chain_colouring_seal", {{"raskraska", "raskraska_game"}, {"physics_objects", "physics_game"}}},
        {"turtle_zombie_seal", {{"turtle_with_blocks", "turtle_game"}, {"zombie_attack", "zombie_game"}}},
        {"pairs_and_keys_seal",
         {{"flower_insert", "flower_insert_puzzle"}, {"memory_pairs", "memory_pairs_puzzle"},
          {"key_compare", "key_compare_puzzle"}}},
    };
    WalkTo({"puzzle_hall"});
    ASSERT_FALSE(HasFatalFailure());
    for (const SHall& hall : halls) {
        SCOPED_TRACE(hall.seal);
        EXPECT_FALSE(Shown("puzzle_hall", hall.seal)) << "sealed before any of its puzzles is solved";
        for (size_t i = 0; i < hall.puzzles.size(); ++i) {
            qe::scripts::CBlockBase* block = Block(hall.puzzles[i].first, hall.puzzles[i].second);
            ASSERT_NE(block, nullptr) << hall.puzzles[i].second;
            block->Activate();
            Wait(2000);
            if (i + 1 < hall.puzzles.size()) {
                EXPECT_FALSE(Shown("puzzle_hall", hall.seal)) << "sealed with " << hall.puzzles[i].first << " solved";
            }
        }
        EXPECT_TRUE(Shown("puzzle_hall", hall.seal)) << "every puzzle solved, the plaque bears no seal";
    }
    // The puzzle hall with every side hall's plaque sealed and the locks' plaques bare.
    Wait(3000);
    Compare("demo_side_halls_sealed");
}
