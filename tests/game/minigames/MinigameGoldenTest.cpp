// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked; the memory pairs with two tiles open and the keys
// during the chain's run; the Mexicans with a doll carried and the girl with the ghosts with an
// explosion playing; the row and column swap mid-swap and the lion rows mid-shift; the scroll
// notepad turned, the extras game's launcher and the closing screen's final button over the
// faded HUD; the clock mid-state and the lever lock pulled; the button locks' side hall: the lyre
// mid-pluck, the book shelf with two books out, and each of its five locks opened by its
// presses; the hexagons mid-turn and the stones mid-move; the wire board half filled with a
// piece carried, the tower with a tile lifted and the fish puzzle beside the corner panel with a
// part carried; the green board mid-game with lamps lit and the
// colour stones mid-flip; the chain reaction with a part held and the colouring's brush over a
// pot and dry; the labyrinth with the light passing and its junctions glowing, and the mahjong with
// a tile selected; the flasks at rest on their stand with their hint tab where every puzzle has it,
// after a pour, spoiled and with the poison made, their liquid rising with each pour in the mix's
// colour and their hint tab saying the recipe.
#include "game/play/GameDemoTestSupport.h"

#include "anim/Clip.h"
#include "anim/ImageObject.h"
#include "core/Random.h"
#include "core/StringTable.h"
#include "core/SystemIntegration.h"
#include "core/TextConvert.h"
#include "game/frontend/ProfileManager.h"
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/FinalBtn.h"
#include "game/minigames/FlaskFilling.h"
#include "game/minigames/GirlWithGhostMinigame.h"
#include "game/minigames/HiddenButtonsMinigame.h"
#include "game/minigames/LionPuzzleMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameColorPuzzle.h"
#include "game/minigames/MinigameColorStones.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameGearsWithChain.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameLabyrinthWithLight.h"
#include "game/minigames/MinigameMahjong.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameRaskraska.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameStonesMove.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/PredatorCode.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/S14CodeLock.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/play/MinigameManager.h"
#include "game/play/MinisceneView.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

class PuzzleHallGolden : public gamedemotest::GameDemoFixture
{
protected:
    // The demo's puzzle hall (or another hall), then the close-up of that lock.
    void OpenLock(const char* scene, const char* hall = "puzzle_hall")
    {
        WalkTo({hall}, 20);
        if (!HasFatalFailure())
            OpenScenes({scene});
    }
    // A scene point of the top close-up on the screen.
    CPoint2i OnScreen(float x, float y)
    {
        const CVector2 p = m_Window->GetSceneStack().GetTopView()->SceneToView(CVector2(x, y));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
    // The top close-up's own area on the screen, inside its frame.
    CIntRect CloseUpRect()
    {
        const auto* view = dynamic_cast<game::CMinisceneView*>(m_Window->GetSceneStack().GetTopView());
        return view ? view->GetViewRect() : CIntRect();
    }
    // What the objects add to the frame, in design units: the pixels that change when they are
    // hidden. Empty (width 0) when they add nothing.
    CIntRect DrawnBy(const std::vector<qe::CSceneObject*>& objects)
    {
        std::vector<u32> shown, hidden;
        u32 width = 0, height = 0;
        Drawn(shown, width, height);
        std::vector<bool> wasHidden;
        for (qe::CSceneObject* object : objects) {
            wasHidden.push_back(object->HasFlags(qe::CSceneObject::kHidden));
            object->AddFlags(qe::CSceneObject::kHidden);
        }
        Drawn(hidden, width, height);
        for (size_t i = 0; i < objects.size(); ++i)
            if (!wasHidden[i])
                objects[i]->RemoveFlags(qe::CSceneObject::kHidden);
        const CIntRect pixels = ChangedPixels(shown, hidden, width, height);
        if (pixels.Width == 0)
            return CIntRect();
        const float toDesign = 1366.0f / static_cast<float>(width);
        const auto design = [toDesign](s32 v) {
            return static_cast<s32>(std::floor(static_cast<float>(v) * toDesign));
        };
        const s32 x0 = design(pixels.X), y0 = design(pixels.Y);
        return CIntRect(x0, y0, design(pixels.X + pixels.Width) - x0, design(pixels.Y + pixels.Height) - y0);
    }
    // The pixels in which two frames of that size differ; empty (width 0) when none does.
    static CIntRect ChangedPixels(const std::vector<u32>& a, const std::vector<u32>& b, u32 width, u32 height)
    {
        if (a.size() != b.size() || a.size() < static_cast<size_t>(width) * height || width == 0)
            return CIntRect();
        s32 left = static_cast<s32>(width), right = -1, top = static_cast<s32>(height), bottom = -1;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
                if (a[static_cast<size_t>(y) * width + x] != b[static_cast<size_t>(y) * width + x]) {
                    left = std::min(left, static_cast<s32>(x));
                    right = std::max(right, static_cast<s32>(x));
                    top = std::min(top, static_cast<s32>(y));
                    bottom = std::max(bottom, static_cast<s32>(y));
                }
        return right < 0 ? CIntRect() : CIntRect(left, top, right + 1 - left, bottom + 1 - top);
    }
};

} // namespace

TEST_F(PuzzleHallGolden, TheRotatedLockWithItsButtons)
{
    OpenLock("rotated_lock");
    auto* lock = Live<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeMinigame);
    // A right piece mid-turn and the hint button charging.
    for (int i = 0; i < 120; ++i)
        Frame(100);
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(833, 224)));
    Frame(100);
    Frame(50);
    ASSERT_TRUE(lock->IsTurning());
    Compare("minigame_rotated_lock");
}

TEST_F(PuzzleHallGolden, TheFiveWheelLockMidTurn)
{
    OpenLock("code_lock");
    auto* lock = Live<game::PredatorCode>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
    // The third wheel's press area, in the miniscene centred on the screen.
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(383 + 300, 184 + 300)));
    Frame(16);
    Frame(90);
    ASSERT_TRUE(lock->GetWheels().IsTurning());
    Compare("minigame_five_wheel_lock");
}

// The flasks at rest on their turning stand, the stand under their feet: nothing of the close-up's
// backdrop lies over them.
TEST_F(PuzzleHallGolden, TheFlasksAtRestOnTheirStand)
{
    OpenLock("flask_filling", "carry_hall");
    ASSERT_STREQ(m_Window->GetSceneStack().GetTopView()->GetScene()->GetName().GetText(), "flask_filling");
    Compare("minigame_flasks_at_rest");
}

TEST_F(PuzzleHallGolden, TheMemoryPairsWithTwoTilesOpen)
{
    OpenLock("memory_pairs", "pairs_and_keys_hall");
    auto* tiles = Live<game::MinigameAssociate2Blocks>();
    ASSERT_NE(tiles, nullptr);
    ASSERT_TRUE(tiles->IsActive());
    // Tiles 1 and 12, a pair, turned over one after the other.
    for (const CPoint2i tile : {OnScreen(90.0f, 90.0f), OnScreen(390.0f, 290.0f)})
    {
        tiles->OnMouseDown(tile);
        for (int i = 0; i < 27; ++i)
            Frame(16);
    }
    ASSERT_TRUE(tiles->IsOpen(0));
    ASSERT_TRUE(tiles->IsOpen(11));
    Compare("minigame_memory_pairs");
}

TEST_F(PuzzleHallGolden, TheKeysDuringTheChainsRun)
{
    OpenLock("key_compare", "pairs_and_keys_hall");
    auto* keys = Live<game::MinigameKeyCompare>();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->IsActive());
    ASSERT_TRUE(keys->OnMouseDown(OnScreen(450.0f, 505.0f)));
    // Past the slide in: the keys against their parts, the one fitting slot shining.
    for (int i = 0; i < 60; ++i)
        Frame(16);
    ASSERT_TRUE(keys->IsComparing());
    Compare("minigame_key_compare");
}

TEST_F(PuzzleHallGolden, TheMexicansWithADollCarried)
{
    OpenLock("mexicans");
    auto* game = Live<game::MexicansMinigame>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsActive());
    // The doll on the second place lifted at its stand point and carried up and to the right, in
    // the miniscene centred on the screen.
    const CPoint2i origin(333, 128);
    const CPoint2i press(origin.X + 240, origin.Y + 221);
    ASSERT_TRUE(game->OnMouseDown(press));
    const CPoint2i carried(press.X + 150, press.Y - 90);
    game->OnMouseMove(carried);
    Frame(16);
    Frame(16);
    ASSERT_EQ(game->GetHeldPlace(), 1);
    Compare("minigame_mexicans_carried");
}

TEST_F(PuzzleHallGolden, TheGirlWithGhostWithAnExplosion)
{
    WalkTo({"puzzle_hall", "carry_hall", "girl_with_ghost"}, 20);
    auto* game = Live<game::GirlWithGhostMinigame>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsActive());
    // Every ghost risen, the middle one of the middle row hit 250 ms ago.
    for (int i = 0; i < 30; ++i)
        Frame(100);
    const CVector2 ghost = game->GetGhostClip(1, 1)->GetPosition();
    EXPECT_FALSE(game->OnMouseDown(CPoint2i(333 + static_cast<s32>(ghost.X), 128 + static_cast<s32>(ghost.Y))));
    ASSERT_EQ(game->GetGhost(1, 1).State, game::GirlWithGhostMinigame::kHit);
    for (int i = 0; i < 5; ++i)
        Frame(50);
    Compare("minigame_girl_with_ghost");
}

// The row and column swap a quarter of the way through swapping columns 0 and 1, the light
// hidden; opened from the swap puzzles' room.
TEST_F(PuzzleHallGolden, TheRowAndColumnSwapMidSwap)
{
    WalkTo({"puzzle_hall", "swap_puzzle_hall", "dadly_puzzle"});
    auto* puzzle = Live<game::DadlyPuzzleMinigame>();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(puzzle->IsActive());
    // Cells 0 and 1 of the miniscene centred on the screen (700 x 512 at (333, 128)).
    ASSERT_TRUE(puzzle->OnMouseDown(CPoint2i(333 + 188, 128 + 98)));
    ASSERT_TRUE(puzzle->OnMouseDown(CPoint2i(333 + 266, 128 + 98)));
    // A quarter of the way: the two columns still apart.
    Frame(100);
    ASSERT_TRUE(puzzle->IsSwapping());
    ASSERT_TRUE(puzzle->GetLight()->HasFlags(qe::CSceneObject::kHidden));
    Compare("minigame_row_column_swap");
}

// The lion rows mid-way through shifting row 1 to the right, the "_copy1" twin of the tile that
// leaves the grid sliding in from the left where its pressed button is hidden.
TEST_F(PuzzleHallGolden, TheLionRowsMidShift)
{
    WalkTo({"puzzle_hall", "swap_puzzle_hall", "lion_puzzle"});
    auto* puzzle = Live<game::LionPuzzleMinigame>();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(puzzle->IsActive());
    EXPECT_FALSE(puzzle->OnMouseDown(CPoint2i(333 + 100, 128 + 220)));
    Frame(100);
    Frame(100);
    ASSERT_TRUE(puzzle->IsShifting());
    ASSERT_NE(puzzle->GetCopy(), nullptr);
    Compare("minigame_lion_rows");
}

// The second note laid over the first, both arrows shown.
TEST_F(PuzzleHallGolden, TheScrollNotepadTurned)
{
    OpenLock("scroll_notepad");
    auto* notepad = Live<game::ScrollLocationNotepad>();
    ASSERT_NE(notepad, nullptr);
    ASSERT_EQ(notepad->GetPageCount(), 3);
    // The right arrow, in the miniscene centred on the screen.
    EXPECT_FALSE(notepad->OnMouseDown(CPoint2i(383 + 460, 184 + 350)));
    Frame(16);
    ASSERT_EQ(notepad->GetPage(), 1);
    Compare("minigame_scroll_notepad");
}

namespace {

class ExtrasGame : public PuzzleHallGolden
{
protected:
    // A player of her own, and the window of the extras game (game mode 3).
    void StartExtras()
    {
        game::CProfileManager* profiles = game::CProfileManager::Instance();
        ASSERT_NE(profiles, nullptr);
        profiles->SetCurrentProfile(profiles->AddProfile(u"Extra"));
        game::MinigamesLaunch::SetPage(0);
        m_Window.reset(new game::CGameWindow());
        ASSERT_TRUE(m_Window->StartGame(true, true, false, false));
        m_Application->SetRootWidget(m_Window);
        m_Application->GetInputDispatcher().Update();
        for (int i = 0; i < 30; ++i)
            Frame(16);
    }
    const char* TopScene()
    {
        qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
};

} // namespace

// Game mode 3 plays quest record 3: the launcher's first page; its first slot opens the replay
// of the rotated lock. The extras game saves beside the main story's save, never over it.
TEST_F(ExtrasGame, TheLauncherOpensAPuzzleAndSavesApart)
{
    StartExtras();
    EXPECT_EQ(m_Window->GetGameMode(), 3);
    ASSERT_NE(m_Window->GetQuest(), nullptr);
    EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo_extras");
    EXPECT_STREQ(TopScene(), "extras_launcher");
    auto* launcher = Live<game::MinigamesLaunch>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(launcher->IsActive());
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHidden);
    Compare("minigame_launcher_first_page");

    // The launcher's page saved the game; the window writes it where mode 3 keeps it.
    EXPECT_TRUE(m_Window->IsSaveImageReady());
    const std::string path = WideToUtf8(m_Window->GetSaveFilePath());
    ASSERT_GE(path.size(), 6u);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    m_Window->WriteSaveFile();
    EXPECT_EQ(path.substr(path.size() - 6), ".savec");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 1)));

    // The first slot, hovered for a frame, then pressed: the puzzle opens through the transition.
    const CPoint2i slot(383, 215);
    m_Application->GetInputDispatcher().DispatchMouseMove(slot, 0, 0);
    Frame(16);
    EXPECT_EQ(launcher->GetHovered(), 0);
    EXPECT_FALSE(launcher->OnMouseDown(slot));
    for (int i = 0; i < 60; ++i)
        Frame(16);
    EXPECT_STREQ(TopScene(), "puzzle_dog_hidden_minigame");
    EXPECT_NE(Live<game::MinigameRotateLeftRight>(), nullptr);
    // The replay's close button stands whole in the top-right corner; the list's page arrow is
    // hidden while the puzzle lies over it.
    Compare("minigame_replay_opened");
    m_Window->WriteSaveFile();
    EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 1)));
}

// The mahjong's tiles lie across the middle of its board, in the story's close-up as in the
// extras game's replay of it.
TEST_F(ExtrasGame, TheMahjongTilesLieInTheBoardsMiddle)
{
    const auto expectCentred = [this]() {
        auto* mahjong = Live<game::MinigameMahjong>();
        ASSERT_NE(mahjong, nullptr);
        std::vector<qe::CSceneObject*> tiles;
        for (s32 layer = 0; layer < game::MinigameMahjong::kLayers; ++layer)
            for (s32 column = 0; column < game::MinigameMahjong::kColumns; ++column)
                for (s32 row = 0; row < game::MinigameMahjong::kRows; ++row)
                    if (qe::CImageObject* tile = mahjong->GetTile(layer, column, row))
                        tiles.push_back(tile);
        ASSERT_EQ(tiles.size(), 4u);
        const CIntRect board = CloseUpRect();
        const CIntRect drawn = DrawnBy(tiles);
        ASSERT_GT(board.Width, 0);
        ASSERT_GT(drawn.Width, 0);
        EXPECT_NEAR(drawn.X + drawn.Width / 2, board.X + board.Width / 2, 3)
            << "the tiles span " << drawn.X << " to " << drawn.X + drawn.Width << " on a board from " << board.X
            << " to " << board.X + board.Width;
    };
    WalkTo({"puzzle_hall", "mahjong_hall", "mahjong"});
    {
        SCOPED_TRACE("the story's");
        expectCentred();
    }
    StartExtras();
    OpenScenes({"puzzle_secret_room_minigame"});
    SCOPED_TRACE("the replay's");
    expectCentred();
}

// The main story's closing screen (quest record 1): the HUD gone transparent, the final button
// alone in the top-right corner, hovered.
TEST_F(PuzzleHallGolden, TheFinalButtonOverTheFadedHud)
{
    StartHall();
    ASSERT_TRUE(m_Window->StartQuestByIndex(1));
    for (int i = 0; i < 30; ++i)
        Frame(16);
    auto* button = Live<game::FinalBtn>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->HasClosed());
    EXPECT_EQ(m_Window->GetHud().GetAlpha(), 0);
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHidden);
    const CIntRect& rect = button->GetRect();
    button->OnMouseMove(CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
    ASSERT_EQ(button->GetHovered(), 1);
    Frame(16);
    Compare("minigame_final_button");
}

// The clock with a date part-way: numbers 1 and 2 and the month turned, the first hand mid-step.
TEST_F(PuzzleHallGolden, TheClockMidState)
{
    OpenLock("clock_lock");
    auto* clock = Live<game::ClockWithDataMinigame>();
    ASSERT_NE(clock, nullptr);
    // Scene points of the close-up centred on the screen.
    auto press = [&](s32 x, s32 y) {
        ASSERT_TRUE(clock->OnMouseDown(CPoint2i(383 + x, 184 + y)));
        for (int i = 0; i < 6; ++i)
            Frame(50);
    };
    press(70, 175);
    press(150, 175);
    press(150, 175);
    press(500, 140);
    EXPECT_EQ(clock->GetNumber(0), 1);
    EXPECT_EQ(clock->GetNumber(1), 3);
    EXPECT_EQ(clock->GetMonth(), 3);
    ASSERT_TRUE(clock->OnMouseDown(CPoint2i(383 + 160, 184 + 300)));
    Frame(50);
    Frame(50);
    ASSERT_TRUE(clock->IsBusy());
    Compare("minigame_clock_mid_state");
}

// The lever lock with its middle lever pulled while its wheel turns.
TEST_F(PuzzleHallGolden, TheLeverLockWithAPulledLever)
{
    OpenLock("lever_code_lock");
    auto* lock = Live<game::S14CodeLock>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(383 + 300, 184 + 300)));
    Frame(16);
    Frame(80);
    ASSERT_TRUE(lock->IsLeverPulled(1));
    Compare("minigame_lever_lock_pulled");
}

namespace {

// The button locks' side hall, then the close-up of one of its locks.
class ButtonLocksGolden : public PuzzleHallGolden
{
protected:
    void OpenButtonLock(const char* scene) { OpenLock(scene, "button_locks_hall"); }
};

} // namespace

TEST_F(ButtonLocksGolden, TheLyreDuringAStringsClip)
{
    OpenButtonLock("lyra");
    auto* lyre = Live<game::S19Lyra>();
    ASSERT_NE(lyre, nullptr);
    ASSERT_TRUE(lyre->IsActive());
    EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
    // The third string, in the miniscene centred on the screen, 50 ms into its quiver.
    ASSERT_TRUE(lyre->OnMouseDown(CPoint2i(383 + 275, 184 + 200)));
    Frame(50);
    ASSERT_TRUE(lyre->IsAnimating());
    EXPECT_EQ(lyre->GetPlucked(), 2);
    Compare("minigame_lyre_pluck");
}

TEST_F(ButtonLocksGolden, TheBookShelfWithTwoBooksPulledOut)
{
    OpenButtonLock("code_book");
    auto* shelf = Live<game::S15CodeBook>();
    ASSERT_NE(shelf, nullptr);
    for (const int x : {150, 250})
    {
        ASSERT_TRUE(shelf->OnMouseDown(CPoint2i(383 + x, 184 + 210)));
        for (int i = 0; i < 4; ++i)
            Frame(100);
    }
    EXPECT_EQ(shelf->GetState(2), 1);
    EXPECT_EQ(shelf->GetState(4), 1);
    EXPECT_FALSE(shelf->IsDone());
    Compare("minigame_book_shelf");
}

// Each lock of the side hall, on the demo's content through the real OpenGL layer, opens by its
// presses fed through the input dispatcher: its block completes and the host lets it go; the HUD
// hint, locked while it runs, is free again.
TEST_F(ButtonLocksGolden, EachLockOfTheSideHallOpensByItsPresses)
{
    struct SCase
    {
        const char* scene;
        // Scene points of the 600 x 400 close-up, centred on the screen at (383, 184).
        std::vector<CPoint2i> presses;
        int waitMs;
    };
    const std::vector<SCase> cases = {
        {"code_symbols", {{200, 140}, {400, 140}, {300, 270}, {500, 270}}, 200},
        {"notes_code", {{76, 200}, {140, 200}, {268, 200}, {396, 200}}, 200},
        {"code_book", {{150, 210}, {250, 210}, {300, 210}, {450, 210}}, 400},
        {"lyra", {{275, 200}, {175, 200}, {325, 200}, {375, 200}, {225, 200}, {425, 200}}, 500},
        {"tv_setting",
         {{150, 280}, {150, 280}, {300, 280}, {300, 280}, {300, 280}, {300, 280}, {450, 280}, {450, 280},
          {450, 280}, {450, 280}, {450, 280}, {450, 280}},
         200},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.scene);
        OpenButtonLock(c.scene);
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        const s32 live = host.GetLiveCount();
        EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
        lv::gui::CInputDispatcher& input = m_Application->GetInputDispatcher();
        for (const CPoint2i& p : c.presses)
        {
            const CPoint2i screen(383 + p.X, 184 + p.Y);
            input.DispatchMouseMove(screen, 0, 0);
            input.DispatchMouseDown(screen, 0, 0, 0);
            input.DispatchMouseUp(screen, 0, 0, 0);
            for (int ms = 0; ms < c.waitMs; ms += 50)
                Frame(50);
        }
        Frame(50);
        EXPECT_EQ(host.GetLiveCount(), live - 1);
        EXPECT_FALSE(m_Window->GetHud().GetHint().IsLocked());
        m_Window.reset();
    }
}

// The rotation puzzles' close-ups open from their room behind the puzzle hall's top plaque; the
// miniscene's corner lies at (383, 184) on the screen.
class RotationPuzzleGolden : public PuzzleHallGolden
{
protected:
    void OpenRotationPuzzle(const char* scene)
    {
        WalkTo({"puzzle_hall", "rotation_hall", scene});
    }
    static CPoint2i OnScreen(s32 x, s32 y) { return CPoint2i(383 + x, 184 + y); }
};

TEST_F(RotationPuzzleGolden, TheHexagonsMidTurn)
{
    OpenRotationPuzzle("hexagon_rotate");
    auto* hexagons = Live<game::MinigameHexagonRotate>();
    ASSERT_NE(hexagons, nullptr);
    ASSERT_TRUE(hexagons->IsActive());
    // Part 01 (state 1) halfway through its turn to state 2, drawn over its neighbours.
    ASSERT_TRUE(hexagons->OnMouseDown(OnScreen(73, 140)));
    Frame(100);
    Frame(100);
    ASSERT_TRUE(hexagons->IsTurning());
    ASSERT_EQ(hexagons->GetTurningPart(), 0);
    Compare("minigame_hexagon_rotate");
}

// The three ring buttons stand clear on the plate: each lies between its rails (its painting runs
// them along 10 to 14 and 386 to 390) and touches no stone on its place.
TEST_F(RotationPuzzleGolden, TheRingButtonsStandClearOfTheRailsAndStones)
{
    OpenRotationPuzzle("stones_on_rings");
    auto* stones = Live<game::MinigameStonesMove>();
    ASSERT_NE(stones, nullptr);
    const s32 upperRail = OnScreen(0, 14).Y;
    const s32 lowerRail = OnScreen(0, 386).Y;
    std::vector<CIntRect> placed;
    for (s32 stone = 0; stone < 11; ++stone)
        placed.push_back(DrawnBy({stones->GetStone(stone)}));
    const char* names[3] = {"red", "blue", "yellow"};
    for (s32 ring = 0; ring < 3; ++ring)
    {
        SCOPED_TRACE(names[ring]);
        const CIntRect button = DrawnBy({stones->GetButton(ring)});
        ASSERT_GT(button.Width, 0);
        EXPECT_GE(button.Y, upperRail);
        EXPECT_LE(button.Y + button.Height, lowerRail);
        for (s32 stone = 0; stone < 11; ++stone)
        {
            const CIntRect& s = placed[static_cast<size_t>(stone)];
            const bool apart = s.X + s.Width <= button.X || button.X + button.Width <= s.X ||
                               s.Y + s.Height <= button.Y || button.Y + button.Height <= s.Y;
            EXPECT_TRUE(apart) << "stone " << stone + 1;
        }
    }
}

TEST_F(RotationPuzzleGolden, TheStonesMidMoveWithDarkGlows)
{
    OpenRotationPuzzle("stones_on_rings");
    auto* stones = Live<game::MinigameStonesMove>();
    ASSERT_NE(stones, nullptr);
    ASSERT_TRUE(stones->IsActive());
    const CPoint2i red = OnScreen(70, 350);
    const CPoint2i blue = OnScreen(530, 350);
    // Red, red, blue light the second red target and the first blue one.
    for (const CPoint2i& button : {red, red, blue})
    {
        stones->OnMouseDown(button);
        ASSERT_TRUE(stones->IsMoving());
        for (int i = 0; i < 13; ++i)
            Frame(100);
        ASSERT_FALSE(stones->IsMoving());
    }
    ASSERT_TRUE(stones->IsGlowing(1));
    ASSERT_TRUE(stones->IsGlowing(2));
    // The red ring halfway round: its glows dark, the blue one still lit.
    stones->OnMouseDown(red);
    for (int i = 0; i < 6; ++i)
        Frame(100);
    ASSERT_TRUE(stones->IsMoving());
    ASSERT_FALSE(stones->IsGlowing(1));
    ASSERT_TRUE(stones->IsGlowing(2));
    Compare("minigame_stones_on_rings");
}

// The wire board half filled (pieces 1, 3, 5 and 8 on it) with piece 2 carried over it.
TEST_F(PuzzleHallGolden, TheWireBoardHalfFilledWithAPieceCarried)
{
    OpenLock("provoda_place");
    auto* wires = Live<game::ProvodaPlaceMinigame>();
    ASSERT_NE(wires, nullptr);
    ASSERT_TRUE(wires->IsActive());
    // The 700 x 512 close-up lies at (333, 128) on the screen.
    const auto screen = [](float x, float y) { return CPoint2i(333 + static_cast<s32>(x), 128 + static_cast<s32>(y)); };
    // Each piece picked at its centre and dropped so that its top-left lands on the cell.
    const auto place = [&](s32 piece, s32 column, s32 row) {
        const CVector2 at = wires->GetPiece(piece)->GetPosition();
        ASSERT_TRUE(wires->OnMouseDown(screen(at.X, at.Y)));
        const CPoint2i to = screen(225.0f + 48.0f * column + 24.0f * game::ProvodaPlaceMinigame::kSizes[piece][0] - 2.0f,
                                   137.0f + 48.0f * row + 24.0f * game::ProvodaPlaceMinigame::kSizes[piece][1] + 4.0f);
        wires->OnMouseMove(to);
        Frame(16);
        ASSERT_TRUE(wires->OnMouseDown(to));
    };
    place(0, 0, 0);
    place(2, 1, 0);
    place(4, 3, 0);
    place(7, 4, 2);
    ASSERT_EQ(wires->GetCell(5, 4), 7);
    const CVector2 at = wires->GetPiece(1)->GetPosition();
    ASSERT_TRUE(wires->OnMouseDown(screen(at.X, at.Y)));
    wires->OnMouseMove(screen(330.0f, 330.0f));
    Frame(16);
    Frame(16);
    ASSERT_EQ(wires->GetHeld(), 1);
    Compare("minigame_wire_board_carried");
}

// The colour puzzle's close-up beside the corner panel: the first piece put in its place in the
// drawing, the seventh carried over it from the tray above.
TEST_F(PuzzleHallGolden, TheColourPuzzleWithAPiecePlacedAndOneCarried)
{
    OpenLock("colour_puzzle", "placing_puzzles");
    auto* colours = Live<game::MinigameColorPuzzle>();
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(colours->IsActive());
    const auto carry = [&](float x, float y, float toX, float toY) {
        colours->OnMouseDown(OnScreen(x, y));
        colours->OnMouseMove(OnScreen(toX, toY));
        Frame(16);
    };
    carry(320.0f, 150.0f, 542.0f, 342.0f);
    colours->OnMouseDown(OnScreen(542.0f, 342.0f));
    Frame(16);
    ASSERT_FALSE(colours->GetPieces().IsHolding());
    carry(680.0f, 150.0f, 800.0f, 300.0f);
    Frame(16);
    ASSERT_TRUE(colours->GetPieces().IsHolding());
    Compare("minigame_colour_puzzle_placing");
}

// The piece in the player's hand lies over the placed ones: the red piece put in its place and
// the blue one carried over it by the player's clicks, the pointer shows blue.
TEST_F(PuzzleHallGolden, TheCarriedColourPieceLiesOverAPlacedOne)
{
    OpenLock("colour_puzzle", "placing_puzzles");
    auto* colours = Live<game::MinigameColorPuzzle>();
    ASSERT_NE(colours, nullptr);
    game::MinigameDragPieces& pieces = colours->GetPieces();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    const auto onScreen = [&](const CVector2& p) { return OnScreen(p.X, p.Y); };
    const CPoint2i place = onScreen(pieces.GetTarget(0));
    DispatchClick(onScreen(pieces.GetPiece(0)->GetPosition()));
    ASSERT_EQ(pieces.GetHeld(), 0);
    dispatcher.DispatchMouseMove(place, 0, 0);
    Frame(16);
    DispatchClick(place);
    ASSERT_FALSE(pieces.IsHolding());
    ASSERT_TRUE(pieces.IsWithinTarget(0));

    DispatchClick(onScreen(pieces.GetPiece(6)->GetPosition()));
    ASSERT_EQ(pieces.GetHeld(), 6);
    dispatcher.DispatchMouseMove(place, 0, 0);
    Frame(16);
    Frame(16);
    ASSERT_EQ(pieces.GetHeld(), 6);
    ASSERT_EQ(onScreen(pieces.GetPiece(6)->GetPosition()), place);

    std::vector<u32> pixels;
    u32 width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(Drawn(pixels, width, height));
    const u32 x = static_cast<u32>(static_cast<float>(place.X) * static_cast<float>(width) / 1366.0f);
    const u32 y = static_cast<u32>(static_cast<float>(place.Y) * static_cast<float>(height) / 768.0f);
    ASSERT_LT(x, width);
    ASSERT_LT(y, height);
    const u32 shown = pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u;
    const u32 blue = pieces.GetPiece(6)->GetColor().ToArgb();
    EXPECT_TRUE(testsupport::GoldenPixelNear(shown, blue, 8))
        << std::hex << "0x" << shown << " at the pointer, the carried piece is 0x" << blue << " and the placed one 0x"
        << pieces.GetPiece(0)->GetColor().ToArgb();
}

// A piece the player has just put down lies over every other, though the data lays it out under
// them: the blue piece put down on free space beside the placed red one, and the green one put in
// its place over the yellow one that fills most of it. Each carried by the player's clicks.
TEST_F(PuzzleHallGolden, APiecePutDownLiesOverItsNeighbour)
{
    OpenLock("colour_puzzle", "placing_puzzles");
    auto* colours = Live<game::MinigameColorPuzzle>();
    ASSERT_NE(colours, nullptr);
    game::MinigameDragPieces& pieces = colours->GetPieces();
    const auto onScreen = [&](const CVector2& p) { return OnScreen(p.X, p.Y); };
    const auto carry = [&](s32 piece, const CVector2& to) {
        DispatchClick(onScreen(pieces.GetPiece(piece)->GetPosition()));
        ASSERT_EQ(pieces.GetHeld(), piece);
        m_Application->GetInputDispatcher().DispatchMouseMove(onScreen(to), 0, 0);
        Frame(16);
        DispatchClick(onScreen(to));
        ASSERT_FALSE(pieces.IsHolding());
    };
    const struct
    {
        s32 placed;
        s32 putDown;
        // Where the second piece goes down and a point on both, from the first one's place.
        CVector2 to;
        CVector2 probe;
        bool inItsPlace;
    } cases[] = {
        {0, 6, CVector2(30.0f, 0.0f), CVector2(14.0f, 0.0f), false},
        {2, 3, CVector2(4.5f, 11.0f), CVector2(2.0f, 6.0f), true},
    };
    for (const auto& c : cases)
    {
        const CVector2 place = pieces.GetTarget(c.placed);
        ASSERT_NO_FATAL_FAILURE(carry(c.placed, place));
        ASSERT_TRUE(pieces.IsWithinTarget(c.placed));
        ASSERT_NO_FATAL_FAILURE(carry(c.putDown, place + c.to));
        ASSERT_EQ(pieces.IsWithinTarget(c.putDown), c.inItsPlace) << c.putDown;
        ASSERT_EQ(onScreen(pieces.GetPiece(c.putDown)->GetPosition()), onScreen(place + c.to)) << c.putDown;
    }
    Frame(16);

    std::vector<u32> pixels;
    u32 width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(Drawn(pixels, width, height));
    for (const auto& c : cases)
    {
        const CPoint2i probe = onScreen(pieces.GetTarget(c.placed) + c.probe);
        const u32 x = static_cast<u32>(static_cast<float>(probe.X) * static_cast<float>(width) / 1366.0f);
        const u32 y = static_cast<u32>(static_cast<float>(probe.Y) * static_cast<float>(height) / 768.0f);
        ASSERT_LT(x, width);
        ASSERT_LT(y, height);
        const u32 shown = pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u;
        const u32 top = pieces.GetPiece(c.putDown)->GetColor().ToArgb();
        EXPECT_TRUE(testsupport::GoldenPixelNear(shown, top, 8))
            << std::hex << "0x" << shown << " where both lie, the piece put down is 0x" << top
            << " and the one beneath 0x" << pieces.GetPiece(c.placed)->GetColor().ToArgb();
    }
    Compare("minigame_colour_puzzle_put_down");
}

// Mended: the lift is the carried piece's alone. A game ended while a piece is in the player's hand
// saves every depth; at the continue the piece lies among the others as the close-up lays them
// out, and is not drawn over whatever it is later put under.
TEST_F(PuzzleHallGolden, APieceCarriedWhenTheGameEndsLiesDownAtTheContinue)
{
    OpenLock("colour_puzzle", "placing_puzzles");
    auto* colours = Live<game::MinigameColorPuzzle>();
    ASSERT_NE(colours, nullptr);
    const auto onScreen = [&](const CVector2& p) { return OnScreen(p.X, p.Y); };
    DispatchClick(onScreen(colours->GetPieces().GetPiece(6)->GetPosition()));
    ASSERT_EQ(colours->GetPieces().GetHeld(), 6);
    EndTheGame(gamedemotest::EGameEnd::Quit);

    OpenLock("colour_puzzle", "placing_puzzles");
    colours = Live<game::MinigameColorPuzzle>();
    ASSERT_NE(colours, nullptr);
    const game::MinigameDragPieces& pieces = colours->GetPieces();
    ASSERT_FALSE(pieces.IsHolding());
    // Each piece lies under the one before it, as the data lists them.
    for (s32 i = 1; i < pieces.GetCount(); ++i)
        EXPECT_LT(pieces.GetPiece(i)->GetDepth(), pieces.GetPiece(i - 1)->GetDepth()) << "piece " << i;
}

// The tower with the top tile moved to the right post and the next one lifted over the middle.
TEST_F(PuzzleHallGolden, TheTowerWithATileLifted)
{
    OpenLock("hanoy_tower");
    auto* tower = Live<game::MinigameHanoyTower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->IsActive());
    ASSERT_TRUE(tower->OnMouseDown(OnScreen(248.0f, 120.0f)));
    ASSERT_TRUE(tower->OnMouseUp(OnScreen(903.0f, 80.0f)));
    ASSERT_EQ(tower->GetStack(2, 0), 5);
    ASSERT_TRUE(tower->OnMouseDown(OnScreen(248.0f, 160.0f)));
    tower->OnMouseMove(OnScreen(578.0f, 140.0f));
    Frame(16);
    Frame(16);
    ASSERT_EQ(tower->GetHeld(), CPoint2i(0, 4));
    Compare("minigame_tower_tile_lifted");
}

// The fish puzzle's close-up, the largest of the story's, beside the corner panel's cut corner:
// three parts fixed in their places, the fourth carried over the net from the tray.
TEST_F(PuzzleHallGolden, TheFishPuzzleWithPartsPlacedAndOneCarried)
{
    OpenLock("fish_puzzle", "placing_puzzles");
    auto* fish = Live<game::MinigameFishPuzzle>();
    ASSERT_NE(fish, nullptr);
    ASSERT_TRUE(fish->IsActive());
    const auto carry = [&](s32 part, float toX, float toY) {
        const CVector2 from = fish->GetParts().GetPiece(part)->GetPosition();
        fish->OnMouseDown(OnScreen(from.X, from.Y));
        fish->OnMouseMove(OnScreen(toX, toY));
        Frame(16);
    };
    using Fish = game::MinigameFishPuzzle;
    for (s32 part = 0; part < 3; ++part) {
        carry(part, Fish::kTargets[part][0], Fish::kTargets[part][1]);
        fish->OnMouseDown(OnScreen(Fish::kTargets[part][0], Fish::kTargets[part][1]));
        Frame(16);
        ASSERT_TRUE(fish->IsFixed(part)) << part;
    }
    carry(3, 600.0f, 300.0f);
    Frame(16);
    ASSERT_TRUE(fish->GetParts().IsHolding());
    Compare("minigame_fish_puzzle_carried");
}

// The parts set in their places keep off the close-up's frame: the blue circle at the fish's right
// end and the diamond at its lowest point, each carried there by the player, lie whole inside the
// close-up, a few units clear of its edges.
TEST_F(PuzzleHallGolden, TheFishPartsInTheirPlacesKeepOffTheFrame)
{
    OpenLock("fish_puzzle", "placing_puzzles");
    auto* fish = Live<game::MinigameFishPuzzle>();
    ASSERT_NE(fish, nullptr);
    const CIntRect view = CloseUpRect();
    ASSERT_GT(view.Width, 0);
    using Fish = game::MinigameFishPuzzle;
    for (const s32 part : {2, 9}) {
        SCOPED_TRACE(part + 1);
        qe::CImageObject* piece = fish->GetParts().GetPiece(part);
        const CVector2 from = piece->GetPosition();
        DispatchClick(OnScreen(from.X, from.Y));
        DispatchClick(OnScreen(Fish::kTargets[part][0], Fish::kTargets[part][1]));
        ASSERT_TRUE(fish->IsFixed(part));
        const CIntRect drawn = DrawnBy({piece});
        ASSERT_GT(drawn.Width, 0);
        EXPECT_GE(drawn.X, view.X + 3);
        EXPECT_GE(drawn.Y, view.Y + 3);
        EXPECT_LE(drawn.X + drawn.Width, view.X + view.Width - 3);
        EXPECT_LE(drawn.Y + drawn.Height, view.Y + view.Height - 3);
    }
}

// The green board from a seeded start with its first column and first row turned home: their
// lamps lit, the board drawn by the minigame itself, a cell of the middle mid-turn (blank).
TEST_F(PuzzleHallGolden, TheGreenBoardMidGameWithLampsLit)
{
    SeedRandom(67);
    OpenLock("green_tablo", "hidden_buttons_hall");
    auto* board = Live<game::ManyPartsMinigame>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->IsActive());
    // The 700 x 512 close-up lies at (333, 128) on the screen; cell (x, y) from (207, 105), 70 x 73.5.
    const auto cell = [](s32 x, s32 y) {
        return CPoint2i(333 + 207 + 70 * x + 35, 128 + 105 + static_cast<s32>(73.5f * static_cast<float>(y)) + 36);
    };
    for (s32 k = 0; k < game::ManyPartsMinigame::kSize; ++k)
        for (const CPoint2i at : {cell(0, k), cell(k, 0)})
            while (board->GetState(board->CellAt(at).X, board->CellAt(at).Y) != 0)
            {
                board->OnMouseDown(at);
                for (int i = 0; i < 14; ++i)
                    Frame(16);
            }
    ASSERT_FALSE(board->IsDone());
    board->OnMouseDown(cell(2, 2));
    Frame(16);
    ASSERT_TRUE(board->IsTurning());
    Compare("minigame_green_board_lamps_lit");
}

// The colour stones with stone 11 a quarter into its flip: its light side squeezed to half height.
TEST_F(PuzzleHallGolden, TheColourStonesMidFlip)
{
    OpenLock("color_stones", "hidden_buttons_hall");
    auto* stones = Live<game::MinigameColorStones>();
    ASSERT_NE(stones, nullptr);
    ASSERT_TRUE(stones->IsActive());
    // Stone k at (150 + 50 (k mod 9), 110 + 52 (k / 9)) in the close-up at (333, 128); a few
    // stones turned to their dark side first.
    const auto stone = [](s32 k) { return CPoint2i(333 + 150 + 50 * (k % 9), 128 + 110 + 52 * (k / 9)); };
    for (const s32 k : {0, 4, 13, 22, 30, 44})
    {
        ASSERT_TRUE(stones->OnMouseDown(stone(k)));
        for (int i = 0; i < 26; ++i)
            Frame(16);
    }
    ASSERT_TRUE(stones->OnMouseDown(stone(10)));
    Frame(100);
    ASSERT_TRUE(stones->IsFlipping());
    Compare("minigame_colour_stones_mid_flip");
}

// The chain reaction with the spring taken from the shelf: it rides in the ring at the system
// cursor while the pointer is over the machine.
TEST_F(PuzzleHallGolden, TheChainReactionWithAPartHeld)
{
    OpenLock("physics_objects", "chain_colouring_hall");
    auto* chain = Live<game::MinigamePhysics>();
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->IsActive());
    ASSERT_TRUE(chain->OnMouseDown(CPoint2i(333, 630)));
    ASSERT_EQ(chain->GetSourcePlace(), 1);
    const CPoint2i pointer(520, 420);
    chain->OnMouseMove(pointer);
    // The system cursor in window pixels, over the same design point.
    lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
    const CVector2 scale = *renderer.GetAspectScale();
    const CFloatRect view = renderer.GetViewportRect();
    lv::core::CSystemIntegration::Current()->SetCursorPos(
        CPoint2i(static_cast<s32>(view.X + 520.0f * scale.X), static_cast<s32>(view.Y + 420.0f * scale.Y)));
    Frame(16);
    Frame(16);
    Compare("minigame_chain_reaction_held");
}

// The colouring with the yellow sun painted (shown in the gatehouse too), green chosen and the
// brush upside down over the blue pot.
TEST_F(PuzzleHallGolden, TheColouringWithTheBrushOverAPot)
{
    OpenLock("raskraska", "chain_colouring_hall");
    auto* colouring = Live<game::MinigameRaskraska>();
    ASSERT_NE(colouring, nullptr);
    ASSERT_TRUE(colouring->IsActive());
    ASSERT_TRUE(colouring->OnMouseDown(CPoint2i(433, 655)));
    ASSERT_TRUE(colouring->OnMouseDown(CPoint2i(430, 170)));
    for (int i = 0; i < 50; ++i)
        Frame(16);
    ASSERT_FALSE(colouring->IsPainting());
    ASSERT_TRUE(colouring->IsColourComplete(0));
    ASSERT_TRUE(colouring->OnMouseDown(CPoint2i(558, 655)));
    colouring->OnMouseMove(CPoint2i(690, 650));
    Frame(16);
    Frame(16);
    ASSERT_NE(colouring->GetBrush()->GetClip().GetFlags() & game::MinigameRaskraska::kUpsideDown, 0);
    Compare("minigame_colouring_over_pot");
}

// The colouring as it opens, before any pot is chosen: the dry brush over the picture, its bare
// bristles at the pointer and the ferrule holding them.
TEST_F(PuzzleHallGolden, TheColouringWithTheDryBrush)
{
    OpenLock("raskraska", "chain_colouring_hall");
    auto* colouring = Live<game::MinigameRaskraska>();
    ASSERT_NE(colouring, nullptr);
    m_Application->GetInputDispatcher().DispatchMouseMove(CPoint2i(700, 300), 0, 0);
    Frame(16);
    Frame(16);
    ASSERT_EQ(colouring->GetSelectedColour(), -1);
    Compare("minigame_colouring_dry_brush");
}

// The fish insert as it opens: the four fish in their hollows, which sit in the middle of the
// stone, as far from its left edge as from its right.
TEST_F(PuzzleHallGolden, TheFishInsertsHollowsInTheMiddleOfTheStone)
{
    OpenLock("fish_insert", "carry_hall");
    ASSERT_STREQ(m_Window->GetSceneStack().GetTopView()->GetScene()->GetName().GetText(), "fish_insert");
    Compare("minigame_fish_insert");
}

// The hidden buttons as they open: the strips over the panel, each alone in its row or column, and
// over the buttons they cover.
TEST_F(PuzzleHallGolden, TheHiddenButtonsStrips)
{
    OpenLock("hidden_buttons", "hidden_buttons_hall");
    ASSERT_STREQ(m_Window->GetSceneStack().GetTopView()->GetScene()->GetName().GetText(), "hidden_buttons");
    auto* puzzle = Live<game::HiddenButtonsMinigame>();
    ASSERT_NE(puzzle, nullptr);
    Compare("minigame_hidden_buttons");
    // A strip covers what lies under it: the buttons 03 and 05 under the strips add nothing to the
    // frame, while an open one (01) shows.
    for (const s32 covered : {2, 4}) {
        qe::CImageObject* button = puzzle->GetButton(covered);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(DrawnBy({button}).Width, 0) << "button " << covered + 1 << " shows through its strip";
    }
    EXPECT_GT(DrawnBy({puzzle->GetButton(0)}).Width, 0);
    // Every strip at each of its four steps (91 units apart along its axis) against every other
    // strip at each of its own: no two ever cover the same place.
    struct SStrip
    {
        s32 axis;
        CVector2 base, half;
    };
    std::vector<SStrip> strips;
    for (s32 axis = 0; axis < 2; ++axis)
        for (s32 s = 0; s < 2; ++s) {
            const qe::CImageObject* strip = puzzle->GetStrip(axis, s);
            ASSERT_NE(strip, nullptr);
            const float back = 91.0f * static_cast<float>(puzzle->GetOffset(axis, s));
            strips.push_back({axis, strip->GetPosition() + (axis == 0 ? CVector2(0.0f, -back) : CVector2(-back, 0.0f)),
                              strip->GetSize() * 0.5f});
        }
    const auto at = [](const SStrip& strip, s32 step) {
        const float along = 91.0f * static_cast<float>(step);
        return strip.base + (strip.axis == 0 ? CVector2(0.0f, along) : CVector2(along, 0.0f));
    };
    for (size_t a = 0; a < strips.size(); ++a)
        for (size_t b = a + 1; b < strips.size(); ++b)
            for (s32 i = 0; i < 4; ++i)
                for (s32 j = 0; j < 4; ++j) {
                    const CVector2 p = at(strips[a], i), q = at(strips[b], j);
                    const bool apart = std::abs(p.X - q.X) >= strips[a].half.X + strips[b].half.X ||
                                       std::abs(p.Y - q.Y) >= strips[a].half.Y + strips[b].half.Y;
                    EXPECT_TRUE(apart) << "strips " << a << " at step " << i << " and " << b << " at step " << j
                                       << " lie over one another";
                }
}

// The brush paints where the pointer points: dry before any pot is chosen (its bare bristles) and
// with a colour chosen, the end of its tip lies on the pointer's hot spot, upright over the picture
// and upside down (the tip at the bottom) over a pot. What the brush adds to the frame is found by
// drawing it once shown and once hidden.
TEST_F(PuzzleHallGolden, TheBrushTipLiesOnThePointer)
{
    OpenLock("raskraska", "chain_colouring_hall");
    auto* colouring = Live<game::MinigameRaskraska>();
    ASSERT_NE(colouring, nullptr);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    qe::CClipObject* brush = colouring->GetBrush();
    ASSERT_NE(brush, nullptr);
    struct SCase
    {
        CPoint2i pointer;
        bool overPot;
        bool dipped;
    };
    for (const SCase& c : {SCase{CPoint2i(700, 300), false, false}, SCase{CPoint2i(690, 650), true, false},
                           SCase{CPoint2i(700, 300), false, true}, SCase{CPoint2i(690, 650), true, true}}) {
        SCOPED_TRACE(c.overPot ? "over a pot" : "over the picture");
        SCOPED_TRACE(c.dipped ? "green" : "dry");
        if (c.dipped && colouring->GetSelectedColour() < 0)
            DispatchClick(CPoint2i(558, 655)); // the green pot
        ASSERT_EQ(colouring->GetSelectedColour(), c.dipped ? 1 : -1);
        dispatcher.DispatchMouseMove(c.pointer, 0, 0);
        Frame(16);
        Frame(16);
        ASSERT_EQ((brush->GetClip().GetFlags() & game::MinigameRaskraska::kUpsideDown) != 0, c.overPot);
        std::vector<u32> shown, hidden;
        u32 width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(Drawn(shown, width, height));
        brush->AddFlags(qe::CSceneObject::kHidden);
        ASSERT_NO_FATAL_FAILURE(Drawn(hidden, width, height));
        brush->RemoveFlags(qe::CSceneObject::kHidden);
        const CIntRect drawn = ChangedPixels(shown, hidden, width, height);
        ASSERT_GT(drawn.Width, 0) << "the brush draws nothing";
        // Back to design units: the tip's end and the brush's middle against the pointer.
        const float toDesign = 1366.0f / static_cast<float>(width);
        const float middle = (static_cast<float>(drawn.X + drawn.X + drawn.Width - 1) * 0.5f) * toDesign;
        const float end = static_cast<float>(c.overPot ? drawn.Y + drawn.Height - 1 : drawn.Y) * toDesign;
        EXPECT_NEAR(middle, static_cast<float>(c.pointer.X), 3.0f);
        EXPECT_NEAR(end, static_cast<float>(c.pointer.Y), 3.0f);
    }
}

// The labyrinth with every chip placed, on sockets 10, 16, 11, 9, 3, 4, 5 and 7: the light
// passing along them, the paths between lit sockets and the junction glows of 11 with 16 and of
// 5 with 7.
TEST_F(PuzzleHallGolden, TheLabyrinthWithTheLightPassing)
{
    WalkTo({"puzzle_hall", "mahjong_hall", "labyrinth_with_light"});
    auto* labyrinth = Live<game::MinigameLabyrinthWithLight>();
    ASSERT_NE(labyrinth, nullptr);
    ASSERT_TRUE(labyrinth->IsActive());
    const s32 sockets[] = {10, 16, 11, 9, 3, 4, 5, 7};
    for (s32 k = 0; k < 8; ++k)
    {
        const CVector2 tray = labyrinth->GetTrayChip(k)->GetPosition();
        const CVector2 socket = labyrinth->GetChip(sockets[k] - 1)->GetPosition();
        labyrinth->OnMouseDown(OnScreen(tray.X, tray.Y));
        const CPoint2i to = OnScreen(socket.X, socket.Y);
        labyrinth->OnMouseMove(to);
        Frame(16);
        labyrinth->OnMouseDown(to);
        for (int i = 0; i < 8; ++i)
            Frame(16);
    }
    ASSERT_EQ(labyrinth->GetLight(6), game::MinigameLabyrinthWithLight::kLit);
    ASSERT_TRUE(labyrinth->GetGlow(0, 1) && !labyrinth->GetGlow(0, 1)->HasFlags(qe::CSceneObject::kHidden));
    ASSERT_TRUE(labyrinth->GetGlow(2, 2) && !labyrinth->GetGlow(2, 2)->HasFlags(qe::CSceneObject::kHidden));
    ASSERT_FALSE(labyrinth->IsDone());
    Compare("minigame_labyrinth_light_passing");
}

// The light carried by the player's chips from the lamp to the golden socket ends there: what its
// two paths without a far end draw, once the solved board shows the light's way, is the socket's own
// glow, clear of the board's edges.
TEST_F(PuzzleHallGolden, TheLightEndsInTheGoldenSocket)
{
    WalkTo({"puzzle_hall", "mahjong_hall", "labyrinth_with_light"});
    auto* labyrinth = Live<game::MinigameLabyrinthWithLight>();
    ASSERT_NE(labyrinth, nullptr);
    // The paths ending in socket 13, and the chips' places, taken before the solved puzzle goes.
    qe::CSceneObject* ends[] = {labyrinth->GetPath(24), labyrinth->GetPath(25)};
    const s32 sockets[] = {10, 16, 11, 9, 3, 4, 5, 13};
    std::vector<std::pair<CVector2, CVector2>> moves;
    for (s32 k = 0; k < 8; ++k)
        moves.emplace_back(labyrinth->GetTrayChip(k)->GetPosition(),
                           labyrinth->GetChip(sockets[k] - 1)->GetPosition());
    for (const auto& [tray, socket] : moves) {
        DispatchClick(OnScreen(tray.X, tray.Y));
        DispatchClick(OnScreen(socket.X, socket.Y));
        for (int i = 0; i < 8; ++i)
            Frame(16);
    }
    for (int i = 0; i < 10; ++i)
        Frame(16);
    ASSERT_EQ(Live<game::MinigameLabyrinthWithLight>(), nullptr) << "not solved";
    for (qe::CSceneObject* end : ends) {
        ASSERT_NE(end, nullptr);
        ASSERT_FALSE(end->HasFlags(qe::CSceneObject::kHidden));
    }
    const CIntRect drawn = DrawnBy({ends[0], ends[1]});
    ASSERT_GT(drawn.Width, 0);
    const CPoint2i socket = OnScreen(840.0f, 60.0f);
    const CIntRect view = CloseUpRect();
    EXPECT_GE(drawn.X, socket.X - 50);
    EXPECT_LE(drawn.X + drawn.Width, socket.X + 50);
    EXPECT_GE(drawn.Y, socket.Y - 50);
    EXPECT_LE(drawn.Y + drawn.Height, socket.Y + 50);
    EXPECT_GT(drawn.Y, view.Y) << "the light runs to the board's top edge";
    EXPECT_LT(drawn.X + drawn.Width, view.X + view.Width) << "the light runs to the board's right edge";
}

// The gears' yellow disc stands beside lever 2's stop 4, not over its socket: at each of its four
// turns it adds nothing to the frame within the socket's rim.
TEST_F(PuzzleHallGolden, TheYellowDiscLiesBesideItsSocket)
{
    WalkTo({"puzzle_hall", "mahjong_hall", "gears_with_chain"});
    auto* gears = Live<game::MinigameGearsWithChain>();
    ASSERT_NE(gears, nullptr);
    qe::CImageObject* disc = gears->GetBlueGear(game::MinigameGearsWithChain::kYellow);
    ASSERT_NE(disc, nullptr);
    const float rest = disc->GetAngle();
    // The socket: the rim of 19 units round the stop, less a unit for the edge's smoothing.
    const CPoint2i stop = OnScreen(130.0f, 340.0f);
    const float rim = 18.0f;
    for (s32 turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        disc->SetAngle(static_cast<float>(turn) * 1.5707964f);
        std::vector<u32> shown, hidden;
        u32 width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(Drawn(shown, width, height));
        disc->AddFlags(qe::CSceneObject::kHidden);
        ASSERT_NO_FATAL_FAILURE(Drawn(hidden, width, height));
        disc->RemoveFlags(qe::CSceneObject::kHidden);
        ASSERT_EQ(shown.size(), hidden.size());
        const float toWindow = static_cast<float>(width) / 1366.0f;
        s32 covered = 0;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                const float dx = static_cast<float>(x) / toWindow - static_cast<float>(stop.X);
                const float dy = static_cast<float>(y) / toWindow - static_cast<float>(stop.Y);
                if (dx * dx + dy * dy <= rim * rim &&
                    shown[static_cast<size_t>(y) * width + x] != hidden[static_cast<size_t>(y) * width + x])
                    ++covered;
            }
        EXPECT_EQ(covered, 0);
    }
    disc->SetAngle(rest);
}

// The mahjong with the top layer's tiger selected: the highlight over it.
TEST_F(PuzzleHallGolden, TheMahjongWithATileSelected)
{
    WalkTo({"puzzle_hall", "mahjong_hall", "mahjong"});
    auto* mahjong = Live<game::MinigameMahjong>();
    ASSERT_NE(mahjong, nullptr);
    ASSERT_TRUE(mahjong->OnMouseDown(CPoint2i(233 + 568, 124 + 316)));
    Frame(16);
    ASSERT_EQ(mahjong->GetFirst().layer, 0);
    Compare("minigame_mahjong_tile_selected");
}

// The turtle mid-way through its first push: up into the red block, after the first seven steps of
// the shortest solution.
TEST_F(PuzzleHallGolden, TheTurtleDuringAPush)
{
    OpenLock("turtle_with_blocks", "turtle_zombie_hall");
    auto* turtle = Live<game::MinigameTurtleMoveBlocks>();
    ASSERT_NE(turtle, nullptr);
    ASSERT_TRUE(turtle->IsActive());
    // The arrow pads left, right, up, down in the close-up.
    const CPoint2i pads[4] = {OnScreen(720.0f, 380.0f), OnScreen(840.0f, 380.0f), OnScreen(780.0f, 320.0f),
                              OnScreen(780.0f, 440.0f)};
    for (s32 d : {2, 0, 2, 2, 2, 2, 1})
    {
        turtle->OnMouseDown(pads[d]);
        for (int i = 0; i < 30 && turtle->IsBusy(); ++i)
            Frame(16);
    }
    ASSERT_EQ(turtle->GetTurtleCell(), CPoint2i(2, 3));
    turtle->OnMouseDown(pads[2]);
    ASSERT_EQ(turtle->GetBlockCell(0), CPoint2i(2, 1));
    for (int i = 0; i < 10; ++i)
        Frame(16);
    ASSERT_TRUE(turtle->IsBusy());
    Compare("minigame_turtle_push");
}

// The zombies' field after the countdown: a rake moved in front of the first zombie, both rakes
// placed, zombies walking mid-step.
TEST_F(PuzzleHallGolden, TheZombieDefenceWithZombiesWalking)
{
    OpenLock("zombie_attack", "turtle_zombie_hall");
    using Zombies = game::MinigameZombieAttack;
    auto* zombies = Live<Zombies>();
    ASSERT_NE(zombies, nullptr);
    ASSERT_TRUE(zombies->IsActive());
    for (int i = 0; i < 40 && zombies->GetPhase() != Zombies::kPlaying; ++i)
        Frame(100);
    ASSERT_EQ(zombies->GetPhase(), Zombies::kPlaying);
    const CVector2 rake = zombies->GetRake(1)->GetPosition();
    ASSERT_TRUE(zombies->OnMouseDown(OnScreen(rake.X, rake.Y)));
    const CVector2 cell = Zombies::RakePosition(0, 4);
    ASSERT_TRUE(zombies->OnMouseDown(OnScreen(cell.X, cell.Y - 10.0f)));
    ASSERT_EQ(zombies->GetRakeCell(1), CPoint2i(0, 4));
    for (int i = 0; i < 52; ++i)
        Frame(100);
    ASSERT_EQ(zombies->GetSchedule()[0].state, Zombies::kWalking);
    Frame(50);
    Compare("minigame_zombie_attack");
}

// The replay list as the player meets it, through the input dispatcher: the three pages turned by
// their arrows both ways, and on each every slot pressed: a slot with a puzzle opens its scene with
// its puzzle live, an empty one does nothing.
TEST_F(ExtrasGame, EveryPageOfTheReplayListAndEachOfItsPuzzlesOpenThroughTheDispatcher)
{
    StartExtras();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    const auto click = [&](const CPoint2i& point) {
        dispatcher.DispatchMouseMove(point, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        for (int i = 0; i < 60; ++i)
            Frame(16);
    };
    const auto livePuzzles = [&] {
        s32 count = 0;
        for (s32 i = 0; i < m_Window->GetMinigameHost().GetLiveCount(); ++i) {
            game::CMinigame* live = m_Window->GetMinigameHost().GetLive(i);
            if (!dynamic_cast<game::MinigamesLaunch*>(live) && live->IsActive())
                ++count;
        }
        return count;
    };
    const CPoint2i left(200, 384), right(1166, 384);
    s32 opened = 0;
    for (s32 page = 0; page < game::MinigamesLaunch::kPageCount; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(game::MinigamesLaunch::GetPage(), page);
        // The first page has its golden above; the pointer rests on the right arrow.
        if (page > 0)
            Compare(("minigame_launcher_page_" + std::to_string(page + 1)).c_str());
        for (s32 slot = 0; slot < game::MinigamesLaunch::kSlotCount; ++slot) {
            const char* id = game::MinigamesLaunch::kPuzzleIds[page * game::MinigamesLaunch::kSlotCount + slot];
            SCOPED_TRACE(id);
            click(CPoint2i(383 + 200 * (slot % 4), 215 + 165 * (slot / 4)));
            if (*id == '\0') {
                EXPECT_STREQ(TopScene(), "extras_launcher");
                continue;
            }
            EXPECT_STREQ(TopScene(), id);
            EXPECT_EQ(livePuzzles(), 1);
            ++opened;
            // Closed as the quest's close command does, to go on with the next slot (the way a
            // player leaves an unsolved replay is tested below).
            m_Window->GetSceneStack().CloseScene(id);
            m_Window->OnTopViewChanged();
            for (int i = 0; i < 30; ++i)
                Frame(16);
            ASSERT_STREQ(TopScene(), "extras_launcher");
        }
        if (page + 1 < game::MinigamesLaunch::kPageCount)
            click(right);
    }
    EXPECT_EQ(opened, 27);
    // The last page's right arrow leads nowhere; its left arrow back to the first page.
    click(right);
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 2);
    click(left);
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
    click(left);
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 0);
}

// Every place of the replay list's pages that holds a puzzle shows a picture of its own with the
// puzzle's name: its board with its pieces, never the bare backdrop of the puzzle's scene (which
// shows the empty board). A place without a puzzle shows neither.
TEST_F(ExtrasGame, EveryPlaceOfTheReplayListShowsItsPuzzlesOwnPicture)
{
    StartExtras();
    qe::CQuest* quest = m_Window->GetQuest();
    ASSERT_NE(quest, nullptr);
    s32 pictures = 0;
    for (s32 page = 0; page < game::MinigamesLaunch::kPageCount; ++page) {
        CClip clip;
        ASSERT_TRUE(clip.Load(("extras_launcher_page_" + std::to_string(page + 1)).c_str(), true));
        for (s32 slot = 0; slot < game::MinigamesLaunch::kSlotCount; ++slot) {
            const char* id =
                game::MinigamesLaunch::kPuzzleIds[page * game::MinigamesLaunch::kSlotCount + slot];
            SCOPED_TRACE(testing::Message() << "page " << page + 1 << " place " << slot + 1 << " " << id);
            const std::string number = (slot < 9 ? "0" : "") + std::to_string(slot + 1);
            const auto* picture = dynamic_cast<const lv::misc::anim::CImageObject*>(
                clip.FindObject(("picture_" + number).c_str()));
            const lv::misc::anim::CClipObject* name = clip.FindObject(("name_" + number).c_str());
            if (*id == '\0') {
                EXPECT_EQ(picture, nullptr);
                EXPECT_EQ(name, nullptr);
                continue;
            }
            ASSERT_NE(picture, nullptr);
            EXPECT_NE(name, nullptr);
            ASSERT_NE(picture->GetImage(), nullptr) << picture->GetResourceName().GetText();
            qe::CScene* scene = quest->FindScene(id);
            ASSERT_NE(scene, nullptr);
            const auto* backdrop = dynamic_cast<const qe::CImageObject*>(scene->FindObject("background"));
            ASSERT_NE(backdrop, nullptr);
            EXPECT_NE(picture->GetImage(), backdrop->GetImage()) << picture->GetResourceName().GetText();
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 27);
}

// Every replayed puzzle left unsolved, through the input dispatcher, by the button in the top-right
// corner: a full-screen puzzle's own extras button ends the level, and the extras game starts it
// again on the replay list, on the page the puzzle was opened from; over a puzzle in its close-up
// the game's back button leads to the main menu's extras.
TEST_F(ExtrasGame, EveryUnsolvedReplayIsLeftByTheButtonInTheTopRightCorner)
{
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    const auto click = [&](const CPoint2i& point) {
        dispatcher.DispatchMouseMove(point, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        for (int i = 0; i < 90; ++i)
            Frame(16);
        dispatcher.Update();
    };
    s32 toList = 0, toMenu = 0;
    for (s32 entry = 0; entry < game::MinigamesLaunch::kEntryCount; ++entry) {
        const char* id = game::MinigamesLaunch::kPuzzleIds[entry];
        if (*id == '\0')
            continue;
        SCOPED_TRACE(id);
        StartExtras();
        const s32 page = entry / game::MinigamesLaunch::kSlotCount;
        const s32 slot = entry % game::MinigamesLaunch::kSlotCount;
        for (s32 p = 0; p < page; ++p)
            click(CPoint2i(1166, 384));
        click(CPoint2i(383 + 200 * (slot % 4), 215 + 165 * (slot / 4)));
        ASSERT_STREQ(TopScene(), id);
        const bool fullScreen = m_Window->GetHud().GetMode() == game::CHud::kModeMinigame;
        click(CPoint2i(1306, 26));
        if (fullScreen) {
            ++toList;
            EXPECT_EQ(m_Application->GetRootWidget().get(), m_Window.get());
            EXPECT_STREQ(TopScene(), "extras_launcher");
            EXPECT_EQ(game::MinigamesLaunch::GetPage(), page);
            auto* launcher = Live<game::MinigamesLaunch>();
            ASSERT_NE(launcher, nullptr);
            EXPECT_TRUE(launcher->IsActive());
        } else {
            ++toMenu;
            EXPECT_NE(dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get()), nullptr);
        }
    }
    EXPECT_EQ(toList + toMenu, 27);
    EXPECT_GT(toList, 0);
    EXPECT_GT(toMenu, 0);
}

// The replay list's last page reached by the right arrow under a still pointer: the arrow goes
// and so does the hand, as after a move; back on the first page by the left arrow, the same.
TEST_F(ExtrasGame, APageTurnedUnderAStillPointerDropsTheHandOfTheArrowThatWent)
{
    StartExtras();
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const auto press = [&](const CPoint2i& point) {
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        for (int i = 0; i < 10; ++i) {
            Frame(16);
            dispatcher.Update();
        }
    };
    const CPoint2i right(1166, 384), left(200, 384);
    dispatcher.DispatchMouseMove(right, 0, 0);
    Frame(16);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    press(right);
    ASSERT_EQ(game::MinigamesLaunch::GetPage(), 1);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    press(right);
    ASSERT_EQ(game::MinigamesLaunch::GetPage(), 2);
    EXPECT_NE(cursors.GetCursor(), lv::gui::CCursorManager::kHand) << "the right arrow is gone";
    dispatcher.DispatchMouseMove(left, 0, 0);
    Frame(16);
    press(left);
    press(left);
    ASSERT_EQ(game::MinigamesLaunch::GetPage(), 0);
    EXPECT_NE(cursors.GetCursor(), lv::gui::CCursorManager::kHand) << "the left arrow is gone";
}

namespace {

class FlasksInTheDemo : public gamedemotest::GameDemoFixture
{
protected:
    game::FlaskFilling* OpenFlasks()
    {
        WalkTo({"carry_hall", "flask_filling"});
        return Live<game::FlaskFilling>();
    }
    const char* TopScene()
    {
        qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
    // A point of the close-up on the screen.
    CPoint2i OnScreen(float x, float y)
    {
        const CVector2 p = m_Window->GetSceneStack().GetTopView()->SceneToView(CVector2(x, y));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }
    // The player's click on a point of the close-up, then that many frames of 16 ms.
    void Click(float x, float y, s32 frames)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        const CPoint2i point = OnScreen(x, y);
        dispatcher.DispatchMouseMove(point, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        for (s32 i = 0; i < frames; ++i)
            Frame(16);
    }
    // The window drawn; the colours (0xAARRGGBB) at points of the close-up.
    std::vector<u32> ColoursAt(const std::vector<CVector2>& scenePoints)
    {
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        std::vector<u32> colours;
        if (!renderer.BeginFrame())
            return colours;
        renderer.Clear(CColor(0xFF000000u));
        m_Window->Draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        u32 width = 0, height = 0;
        if (renderer.ReadPixels(read, width, height, CIntRect()))
        {
            const float scale = static_cast<float>(width) / 1366.0f;
            for (const CVector2& point : scenePoints)
            {
                const CPoint2i screen = OnScreen(point.X, point.Y);
                const u32 x = static_cast<u32>(static_cast<float>(screen.X) * scale);
                const u32 y = static_cast<u32>(static_cast<float>(screen.Y) * scale);
                colours.push_back(x < width && y < height ? read[y * width + x] : 0u);
            }
            std::free(read);
        }
        renderer.EndFrame();
        return colours;
    }
};

// The vessel's floor, its fourth measure and its seventh (the gold line), at its middle.
const std::vector<CVector2> kVesselDepths = {CVector2(120.0f, 466.0f), CVector2(120.0f, 430.0f),
                                            CVector2(120.0f, 394.0f)};

// Blue is the strongest of the three channels, and not by a little.
bool IsBlue(u32 colour)
{
    const s32 r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return b > 150 && b > r + 80 && b > g + 60;
}
// The vessel's dark inside: no channel lit.
bool IsEmpty(u32 colour)
{
    return (colour & 0xFF) < 60 && ((colour >> 8) & 0xFF) < 60 && ((colour >> 16) & 0xFF) < 60;
}
// The poison's green: green the strongest channel by far.
bool IsGreen(u32 colour)
{
    const s32 r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return g > 150 && g > r + 60 && g > b + 60;
}
// The mix's brown: red over green over blue.
bool IsMixed(u32 colour)
{
    const s32 r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return r > 100 && r > g + 15 && g > b;
}

} // namespace

// At rest the vessel is empty (the golden of the close-up at rest is among the puzzles' goldens).
TEST_F(FlasksInTheDemo, AtRest)
{
    auto* flasks = OpenFlasks();
    ASSERT_NE(flasks, nullptr);
    ASSERT_STREQ(TopScene(), "flask_filling");
    for (const u32 colour : ColoursAt(kVesselDepths))
        EXPECT_TRUE(IsEmpty(colour)) << std::hex << colour;
}

// The liquid follows the pours: one blue fills the floor, three blue the vessel to three marks in
// blue; a turn, then a yellow makes the four measures the mix's brown. The turn moves the front mark
// to the second flask (the golden after that pour). The recipe's last measure rises while it is
// poured, through the seventh mark, before the poison's end plays.
TEST_F(FlasksInTheDemo, TheLiquidRisesWithEachPourInTheMixsColour)
{
    auto* flasks = OpenFlasks();
    ASSERT_NE(flasks, nullptr);
    Click(420.0f, 420.0f, 30);
    ASSERT_EQ(flasks->GetMeasures(0), 1);
    std::vector<u32> depths = ColoursAt(kVesselDepths);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_TRUE(IsBlue(depths[0])) << std::hex << depths[0];
    EXPECT_TRUE(IsEmpty(depths[1])) << std::hex << depths[1];
    Click(420.0f, 420.0f, 30);
    Click(420.0f, 420.0f, 30);
    ASSERT_EQ(flasks->GetMeasures(0), 3);
    depths = ColoursAt(kVesselDepths);
    EXPECT_TRUE(IsBlue(depths[0])) << std::hex << depths[0];
    EXPECT_TRUE(IsEmpty(depths[1])) << std::hex << depths[1];
    // The front flask turns the stand: the second flask comes to the front.
    Click(120.0f, 230.0f, 45);
    ASSERT_EQ(flasks->GetFront(), 1);
    Click(520.0f, 420.0f, 30);
    ASSERT_EQ(flasks->GetMixColour(), game::FlaskFilling::kMixed);
    depths = ColoursAt(kVesselDepths);
    EXPECT_TRUE(IsMixed(depths[0])) << std::hex << depths[0];
    EXPECT_TRUE(IsMixed(depths[1])) << std::hex << depths[1];
    EXPECT_TRUE(IsEmpty(depths[2])) << std::hex << depths[2];
    Compare("minigame_flasks_after_a_pour");

    // The second yellow, a turn, the first orange: six measures, the seventh mark still dry.
    Click(520.0f, 420.0f, 30);
    Click(220.0f, 230.0f, 45);
    ASSERT_EQ(flasks->GetFront(), 2);
    Click(620.0f, 420.0f, 30);
    ASSERT_EQ(flasks->GetMeasures(2), 1);
    ASSERT_FALSE(flasks->IsBusy());
    depths = ColoursAt(kVesselDepths);
    EXPECT_FALSE(IsEmpty(depths[1])) << std::hex << depths[1];
    EXPECT_TRUE(IsEmpty(depths[2])) << std::hex << depths[2];
    // The last orange, one frame into its 400 ms pour: the liquid has barely begun to rise.
    Click(620.0f, 420.0f, 1);
    ASSERT_TRUE(flasks->IsBusy());
    EXPECT_TRUE(IsEmpty(ColoursAt(kVesselDepths)[2])) << "the last measure shows before it is poured";
    // Three quarters of the pour in, still pouring: the liquid stands above the seventh mark's middle.
    for (s32 i = 0; i < 18; ++i)
        Frame(16);
    ASSERT_TRUE(flasks->IsBusy());
    ASSERT_EQ(flasks->GetFinal(), nullptr) << "the pour is over";
    const u32 rising = ColoursAt(kVesselDepths)[2];
    EXPECT_FALSE(IsEmpty(rising)) << std::hex << rising << ": the last measure does not rise while it is poured";
}

// The recipe poured: the poison stands in the vessel from its floor to the gold line and stays
// there once its glow has passed, while the solved close-up is still open; its tab is gone.
TEST_F(FlasksInTheDemo, ThePoisonMadeStandsInTheVessel)
{
    auto* flasks = OpenFlasks();
    ASSERT_NE(flasks, nullptr);
    for (s32 i = 0; i < 3; ++i)
        Click(420.0f, 420.0f, 30);
    Click(120.0f, 230.0f, 45);
    for (s32 i = 0; i < 2; ++i)
        Click(520.0f, 420.0f, 30);
    Click(220.0f, 230.0f, 45);
    for (s32 i = 0; i < 2; ++i)
        Click(620.0f, 420.0f, 30);
    // Solved, the puzzle is gone (and its tab with it) while the close-up stays a moment.
    for (s32 i = 0; i < 90 && Live<game::FlaskFilling>() != nullptr; ++i)
        Frame(16);
    ASSERT_EQ(Live<game::FlaskFilling>(), nullptr);
    ASSERT_STREQ(TopScene(), "flask_filling");
    for (const u32 colour : ColoursAt(kVesselDepths))
        EXPECT_TRUE(IsGreen(colour)) << std::hex << colour;
    // Above the gold line the vessel is empty.
    EXPECT_TRUE(IsEmpty(ColoursAt({CVector2(120.0f, 380.0f)})[0]));
    Compare("minigame_flasks_poison_made");
}

// One measure too many: the vessel shakes while the line says the mix is spoiled, then it is empty.
TEST_F(FlasksInTheDemo, AMeasureTooManySaysSoAndEmptiesTheVessel)
{
    auto* flasks = OpenFlasks();
    ASSERT_NE(flasks, nullptr);
    for (s32 i = 0; i < 3; ++i)
        Click(420.0f, 420.0f, 30);
    Click(420.0f, 420.0f, 40);
    ASSERT_TRUE(flasks->IsBusy());
    EXPECT_TRUE(IsBlue(ColoursAt(kVesselDepths)[0]));
    Compare("minigame_flasks_spoiled");
    for (s32 i = 0; i < 120; ++i)
        Frame(16);
    ASSERT_FALSE(flasks->IsBusy());
    EXPECT_EQ(flasks->GetMeasures(0), 0);
    EXPECT_TRUE(IsEmpty(ColoursAt(kVesselDepths)[0]));
}

// The hint tab stands where the full-screen puzzles have theirs, outside the close-up's frame, above
// the lamp; clicked, it says the recipe (the puzzle's line) and leaves the close-up open; the lamp
// still points at the spot to pour.
TEST_F(FlasksInTheDemo, TheHintTabSaysTheRecipe)
{
    auto* flasks = OpenFlasks();
    ASSERT_NE(flasks, nullptr);
    ASSERT_TRUE(flasks->IsTabShown());
    const CIntRect tab = flasks->GetTab().GetRect();
    ASSERT_GT(tab.Width, 0);
    const CPoint2i screen = game::CHud::GetScreenSize();
    const CPoint2i centre(tab.X + tab.Width / 2, tab.Y + tab.Height / 2);
    EXPECT_NEAR(centre.X, screen.X - game::MinigameFullScreenSteps::kButtonRight, 1);
    EXPECT_NEAR(centre.Y, screen.Y - game::MinigameFullScreenSteps::kButtonBottom, 1);
    const auto* view = dynamic_cast<game::CMinisceneView*>(m_Window->GetSceneStack().GetTopView());
    ASSERT_NE(view, nullptr);
    const CIntRect frame = view->GetFrameRect();
    EXPECT_TRUE(tab.X >= frame.X + frame.Width || tab.Y >= frame.Y + frame.Height)
        << "the tab lies on the close-up";
    game::CHudSpeechBubble& bubble = m_Window->GetHud().GetSpeechBubble();
    ASSERT_FALSE(bubble.IsActive());
    DispatchClick(centre);
    for (s32 i = 0; i < 10; ++i)
        Frame(16);
    EXPECT_STREQ(TopScene(), "flask_filling");
    ASSERT_TRUE(bubble.IsActive());
    const WChar* recipe = lv::core::CStringTable::Instance().GetString(3307);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(recipe));
    EXPECT_EQ(flasks->GetMeasures(0), 0);
    EXPECT_EQ(flasks->GetHintObject(""), m_Window->GetSceneStack().GetTopView()->GetScene()->FindObject("area_blue"));
}
