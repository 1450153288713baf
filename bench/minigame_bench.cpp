// The minigames' steady frame on the demo's puzzle hall: the game application brought up on the
// built demo content (game.pack beside the program, real OpenGL offscreen under
// SDL_VIDEODRIVER=offscreen, sound on ALSOFT_DRIVERS=null), the puzzle scene opened as the game
// opens it, and frames of update and drawing measured twice: the bare scene (its minigame
// deactivated) and the scene with its minigame active. Prints the frame time p50 and p99, the
// heap allocations per steady frame (counted by replacing the global operator new over every
// frame of a case after its first, warm-up frames included; the goal is 0) and the main thread's CPU time per frame beside the bare scene's, as a ratio (goal <= 1.5).
// Cases: the rotated lock with a piece always mid-turn and the hint button charging; the row and
// column swap always mid-swap (25 parts moving, its heaviest frame); the girl with the ghosts with
// every ghost risen and every explosion showing (its heaviest frame); the key comparison with its
// chain always running (keys and lock parts sliding, shines showing); the extras game's launcher on
// its first page with the pointer over a slot (its heaviest frame: the slot found and its highlight
// switched among the twelve each frame); the clock with a date with a number wheel always mid-turn;
// the lyre with a string's clip always playing; the hexagons with a part always mid-turn (21 parts
// drawn in depth order, the turning one above the others); the wire placing with a piece carried
// over a half-filled board, moving every frame; the green board with a cell always mid-turn (24
// cells drawn by the minigame itself); the chain reaction during its run with five parts in the
// machine and the bucket falling (clips, falling parts and the sound schedule: its heaviest frame);
// the labyrinth with light with the light spread again every frame over seven chips (its heaviest
// frame: chips, paths and junction glows shown to match); the zombie defence with every zombie of a
// wave walking (twelve walk clips placed and played each frame, its heaviest frame).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/TimeSystem.h"
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/GirlWithGhostMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameLabyrinthWithLight.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/S19Lyra.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/SceneView.h"
#include "sound/AudioManager.h"
#include "support/BenchStats.h"
#include "support/CountingAllocator.h"
#include "support/ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;

struct SMeasure
{
    double p50 = 0;
    double cpuPerFrame = 0;
};

template <typename T> T* LiveOf(game::CMinigameManager& host)
{
    for (s32 i = 0; i < host.GetLiveCount(); ++i)
        if (T* minigame = dynamic_cast<T*>(host.GetLive(i)))
            return minigame;
    return nullptr;
}

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("minigame_bench"))
        return 1;
    game::CGameApplication application;
    if (!application.Init()) {
        std::fprintf(stderr, "minigame_bench: the game application did not start\n");
        return 1;
    }
    const game::CGameWindow::Ptr window(new game::CGameWindow());
    window->StartGame(false, false, false, false);
    application.SetRootWidget(window);
    lv::graphics::CRenderer& renderer = application.GetRenderer();
    lv::core::CTimeSystem& time = lv::core::CTimeSystem::Instance();
    std::function<void()> beforeFrame;
    // The allocations of a case are counted over every frame after its first: from the second
    // frame after beginCount() to the end of its measure(), warm-up frames included.
    bool firstOfCase = false;
    u64 caseAllocationsFrom = 0;
    int caseFrames = 0;
    // As the application's frame: the clock, the sound instances (a finished one gives its voice
    // back here), then the game.
    const auto frame = [&] {
        time.Tick();
        lv::sound::GetAudioManager().Update();
        if (beforeFrame)
            beforeFrame();
        window->Update();
        if (renderer.BeginFrame()) {
            window->Draw(renderer);
            renderer.EndFrame();
        }
        if (firstOfCase) {
            firstOfCase = false;
            caseAllocationsFrom = benchsupport::HeapAllocations().load();
            caseFrames = 0;
            benchsupport::CountingBegins("warm-up frames");
            // MINIGAME_BENCH_TRACE=n prints the call stacks of the first n allocations counted.
            if (const char* trace = std::getenv("MINIGAME_BENCH_TRACE"))
                if (benchsupport::AllocationTracesLeft() == 0)
                    benchsupport::AllocationTracesLeft() = std::max(1, std::atoi(trace));
        } else {
            ++caseFrames;
        }
    };
    const auto beginCount = [&] { firstOfCase = true; };
    const auto settle = [&] {
        for (int i = 0; i < kWarmUpFrames; ++i)
            frame();
    };
    std::vector<double> frameMs;
    frameMs.reserve(kMeasuredFrames);
    const auto measure = [&](const char* what) {
        frameMs.clear();
        benchsupport::CountingBegins(what);
        const double cpuBefore = benchsupport::ThreadCpuMs();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const Clock::time_point start = Clock::now();
            frame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        SMeasure result;
        result.cpuPerFrame = (benchsupport::ThreadCpuMs() - cpuBefore) / kMeasuredFrames;
        const u64 allocations = benchsupport::HeapAllocations().load() - caseAllocationsFrom;
        benchsupport::CountingEnds();
        result.p50 = benchsupport::Percentile(frameMs, 0.5);
        std::printf("minigame_bench: %d frames of %s\n", kMeasuredFrames, what);
        std::printf("frame time p50 %.3f ms, p99 %.3f ms, main-thread CPU %.3f ms per frame\n", result.p50,
                    benchsupport::Percentile(frameMs, 0.99), result.cpuPerFrame);
        std::printf("heap allocations per steady-state frame: %.3f over the %d frames after the first (goal 0)\n",
                    caseFrames > 0 ? double(allocations) / double(caseFrames) : 0.0, caseFrames);
        return result;
    };

    // The rotated lock: the puzzle hall, then its close-up.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("rotated_lock", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no puzzle hall with a rotated lock\n");
        return 1;
    }
    settle();
    game::CMinigameManager& host = window->GetMinigameHost();
    auto* lock = LiveOf<game::MinigameRotateLeftRight>(host);
    qe::CSceneView* top = window->GetSceneStack().GetTopView();
    if (!lock || !lock->IsActive() || !top) {
        std::fprintf(stderr, "minigame_bench: the rotated lock is not active\n");
        return 1;
    }
    // The bare scene: the same close-up with its minigame deactivated.
    qe::CSceneView elsewhere;
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bare = measure("the rotated lock's close-up without its minigame");
    host.OnSceneShown(top);
    // A right piece always turning (one piece alone never solves the lock), the hint button
    // charging over the measured frames.
    const CPoint2i piece = [&] {
        const CVector2 p = top->SceneToView(CVector2(450.0f, 40.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }();
    beforeFrame = [&] {
        if (!lock->IsTurning())
            lock->OnMouseDown(piece);
    };
    beginCount();
    settle();
    const SMeasure active = measure("the rotated lock mid-turn with the charging hint button");
    std::printf("rotated lock: turning %d, hint button phase %d\n", lock->IsTurning() ? 1 : 0,
                lock->GetSteps().GetHintButton() ? lock->GetSteps().GetHintButton()->GetPhase() : -1);
    std::printf("main-thread CPU per frame, rotated lock / bare scene: %.3f (goal <= 1.5)\n",
                bare.cpuPerFrame > 0 ? active.cpuPerFrame / bare.cpuPerFrame : 0.0);
    std::printf("frame time p50, rotated lock / bare scene: %.3f\n", bare.p50 > 0 ? active.p50 / bare.p50 : 0.0);
    beforeFrame = nullptr;

    // The clock with a date: its close-up in place of the rotated lock's.
    window->GetSceneStack().CloseScene("rotated_lock");
    settle();
    if (!window->OpenScene("clock_lock", false, false)) {
        std::fprintf(stderr, "minigame_bench: the demo has no clock lock\n");
        return 1;
    }
    settle();
    auto* clock = LiveOf<game::ClockWithDataMinigame>(host);
    qe::CSceneView* clockView = window->GetSceneStack().GetTopView();
    if (!clock || !clock->IsActive() || !clockView) {
        std::fprintf(stderr, "minigame_bench: the clock lock is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure clockBare = measure("the clock's close-up without its minigame");
    host.OnSceneShown(clockView);
    // The first number wheel always turning (one wheel alone never solves the clock).
    const CPoint2i number = [&] {
        const CVector2 p = clockView->SceneToView(CVector2(70.0f, 175.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }();
    beforeFrame = [&] {
        if (!clock->IsBusy())
            clock->OnMouseDown(number);
    };
    // The wheel once round (a turn takes about a dozen frames), so that each of its pictures is
    // loaded before the measured frames.
    beginCount();
    for (int i = 0; i < 3; ++i)
        settle();
    const SMeasure clockActive = measure("the clock with a number wheel mid-turn");
    std::printf("clock: busy %d, first number %d\n", clock->IsBusy() ? 1 : 0, clock->GetNumber(0));
    std::printf("main-thread CPU per frame, clock / bare scene: %.3f (goal <= 1.5)\n",
                clockBare.cpuPerFrame > 0 ? clockActive.cpuPerFrame / clockBare.cpuPerFrame : 0.0);
    std::printf("frame time p50, clock / bare scene: %.3f\n",
                clockBare.p50 > 0 ? clockActive.p50 / clockBare.p50 : 0.0);
    beforeFrame = nullptr;

    // The row and column swap: the swap puzzles' room, then its close-up.
    if (!window->OpenScene("swap_puzzle_hall", false, false) || (settle(), !window->OpenScene("dadly_puzzle", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no row and column swap\n");
        return 1;
    }
    settle();
    auto* swap = LiveOf<game::DadlyPuzzleMinigame>(host);
    qe::CSceneView* swapView = window->GetSceneStack().GetTopView();
    if (!swap || !swap->IsActive() || !swapView) {
        std::fprintf(stderr, "minigame_bench: the row and column swap is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareSwap = measure("the row and column swap's close-up without its minigame");
    host.OnSceneShown(swapView);
    // Columns 0 and 1 swapping back and forth (the rows stay shuffled, so it never solves).
    const auto cellPoint = [&](s32 cell) {
        const CVector2 p = swapView->SceneToView(CVector2(149.0f + 78.0f * static_cast<float>(cell) + 39.0f, 98.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    };
    beforeFrame = [&] {
        if (!swap->IsSwapping()) {
            swap->OnMouseDown(cellPoint(0));
            swap->OnMouseDown(cellPoint(1));
        }
    };
    beginCount();
    settle();
    const SMeasure swapping = measure("the row and column swap mid-swap");
    std::printf("row and column swap: swapping %d, solved %d\n", swap->IsSwapping() ? 1 : 0, swap->IsDone() ? 1 : 0);
    std::printf("main-thread CPU per frame, row and column swap / bare scene: %.3f (goal <= 1.5)\n",
                bareSwap.cpuPerFrame > 0 ? swapping.cpuPerFrame / bareSwap.cpuPerFrame : 0.0);
    std::printf("frame time p50, row and column swap / bare scene: %.3f\n",
                bareSwap.p50 > 0 ? swapping.p50 / bareSwap.p50 : 0.0);
    beforeFrame = nullptr;

    // The key comparison: the small hall beside the puzzle hall, then its close-up.
    if (!window->OpenScene("pairs_and_keys_hall", false, false) ||
        (settle(), !window->OpenScene("key_compare", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no key comparison\n");
        return 1;
    }
    settle();
    auto* keys = LiveOf<game::MinigameKeyCompare>(host);
    qe::CSceneView* keysView = window->GetSceneStack().GetTopView();
    if (!keys || !keys->IsActive() || !keysView) {
        std::fprintf(stderr, "minigame_bench: the key comparison is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareKeys = measure("the key comparison's close-up without its minigame");
    host.OnSceneShown(keysView);
    // The chain always running: the keys out of place never solve it, and each run that ends
    // starts the next from the start area.
    const CPoint2i start = [&] {
        const CVector2 p = keysView->SceneToView(CVector2(450.0f, 505.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }();
    beforeFrame = [&] {
        if (!keys->IsComparing())
            keys->OnMouseDown(start);
    };
    beginCount();
    settle();
    const SMeasure running = measure("the key comparison during the chain's run");
    std::printf("key comparison: comparing %d, solved %d\n", keys->IsComparing() ? 1 : 0, keys->IsDone() ? 1 : 0);
    std::printf("main-thread CPU per frame, key comparison / bare scene: %.3f (goal <= 1.5)\n",
                bareKeys.cpuPerFrame > 0 ? running.cpuPerFrame / bareKeys.cpuPerFrame : 0.0);
    std::printf("frame time p50, key comparison / bare scene: %.3f\n",
                bareKeys.p50 > 0 ? running.p50 / bareKeys.p50 : 0.0);
    beforeFrame = nullptr;
    // The girl with the ghosts: the puzzle hall's lower plaque leads to its hall, then its close-up.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("carry_hall", false, false)) ||
        (settle(), !window->OpenScene("girl_with_ghost", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no girl with the ghosts\n");
        return 1;
    }
    settle();
    auto* ghosts = LiveOf<game::GirlWithGhostMinigame>(host);
    qe::CSceneView* ghostsView = window->GetSceneStack().GetTopView();
    if (!ghosts || !ghosts->IsActive() || !ghostsView) {
        std::fprintf(stderr, "minigame_bench: the girl with the ghosts is not active\n");
        return 1;
    }
    // Every ghost risen (3 s at most), then every explosion shown beside its ghost.
    for (int i = 0; i < 2000 && ghosts->GetGhost(2, 2).State != game::GirlWithGhostMinigame::kUp; ++i)
        frame();
    for (s32 r = 0; r < game::GirlWithGhostMinigame::kRows; ++r)
        for (s32 n = 0; n < game::GirlWithGhostMinigame::kPerRow; ++n)
            if (qe::CClipObject* boom = ghosts->GetExplosion(r, n)) {
                boom->RemoveFlags(qe::CSceneObject::kHidden);
                boom->Play();
            }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareGhosts = measure("the girl's close-up without its minigame");
    host.OnSceneShown(ghostsView);
    beginCount();
    settle();
    const SMeasure activeGhosts = measure("the girl with every ghost and explosion showing");
    s32 up = 0;
    for (s32 r = 0; r < game::GirlWithGhostMinigame::kRows; ++r)
        for (s32 n = 0; n < game::GirlWithGhostMinigame::kPerRow; ++n)
            up += ghosts->GetGhost(r, n).State == game::GirlWithGhostMinigame::kUp ? 1 : 0;
    std::printf("girl with ghost: %d ghosts up\n", up);
    std::printf("main-thread CPU per frame, girl with ghost / bare scene: %.3f (goal <= 1.5)\n",
                bareGhosts.cpuPerFrame > 0 ? activeGhosts.cpuPerFrame / bareGhosts.cpuPerFrame : 0.0);
    std::printf("frame time p50, girl with ghost / bare scene: %.3f\n",
                bareGhosts.p50 > 0 ? activeGhosts.p50 / bareGhosts.p50 : 0.0);

    // The lyre: the button locks' side hall, then its close-up.
    if (!window->OpenScene("button_locks_hall", false, false) || (settle(), !window->OpenScene("lyra", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no side hall with a lyre\n");
        return 1;
    }
    settle();
    auto* lyre = LiveOf<game::S19Lyra>(host);
    qe::CSceneView* lyreView = window->GetSceneStack().GetTopView();
    if (!lyre || !lyre->IsActive() || !lyreView) {
        std::fprintf(stderr, "minigame_bench: the lyre is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareLyre = measure("the lyre's close-up without its minigame");
    host.OnSceneShown(lyreView);
    // A string always plucked: the melody's next string while it cannot finish the melody, else
    // a wrong one, whose false note starts it over.
    const auto stringPoint = [&](s32 string) {
        const CVector2 p = lyreView->SceneToView(CVector2(175.0f + 50.0f * static_cast<float>(string), 200.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    };
    beforeFrame = [&] {
        if (lyre->IsAnimating())
            return;
        const s32 next = lyre->GetProgress() + 1;
        lyre->OnMouseDown(stringPoint(next < game::S19Lyra::kStringCount - 1 ? game::S19Lyra::kMelody[next]
                                                                                 : game::S19Lyra::kMelody[0]));
    };
    // Once through the melody to its false note, so that every picture the lyre shows has been
    // loaded before the measured frames.
    bool failed = false;
    for (int i = 0; i < 5000 && !(failed && !lyre->IsAnimating()); ++i) {
        frame();
        failed = failed || (lyre->IsAnimating() && lyre->GetProgress() < 0);
    }
    beginCount();
    settle();
    const SMeasure plucking = measure("the lyre with a string's clip playing");
    std::printf("lyre: animating %d, progress %d, solved %d\n", lyre->IsAnimating() ? 1 : 0, lyre->GetProgress(),
                lyre->IsDone() ? 1 : 0);
    std::printf("main-thread CPU per frame, lyre / bare scene: %.3f (goal <= 1.5)\n",
                bareLyre.cpuPerFrame > 0 ? plucking.cpuPerFrame / bareLyre.cpuPerFrame : 0.0);
    std::printf("frame time p50, lyre / bare scene: %.3f\n", bareLyre.p50 > 0 ? plucking.p50 / bareLyre.p50 : 0.0);
    beforeFrame = nullptr;

    // The hexagons: the rotation puzzles' room, then its close-up.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("rotation_hall", false, false)) ||
        (settle(), !window->OpenScene("hexagon_rotate", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no rotation puzzles' room with the hexagons\n");
        return 1;
    }
    settle();
    auto* hexagons = LiveOf<game::MinigameHexagonRotate>(host);
    qe::CSceneView* hexagonView = window->GetSceneStack().GetTopView();
    if (!hexagons || !hexagons->IsActive() || !hexagonView) {
        std::fprintf(stderr, "minigame_bench: the hexagons are not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareHexagons = measure("the hexagons' close-up without its minigame");
    host.OnSceneShown(hexagonView);
    // Part 02 always turning: it starts upright, so turning it alone never solves the picture.
    const CPoint2i part = [&] {
        const CVector2 p = hexagonView->SceneToView(CVector2(143.0f, 140.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }();
    beforeFrame = [&] {
        if (!hexagons->IsTurning())
            hexagons->OnMouseDown(part);
    };
    beginCount();
    settle();
    const SMeasure turning = measure("the hexagons with a part mid-turn");
    std::printf("hexagons: turning %d\n", hexagons->IsTurning() ? 1 : 0);
    std::printf("main-thread CPU per frame, hexagons / bare scene: %.3f (goal <= 1.5)\n",
                bareHexagons.cpuPerFrame > 0 ? turning.cpuPerFrame / bareHexagons.cpuPerFrame : 0.0);
    std::printf("frame time p50, hexagons / bare scene: %.3f\n", bareHexagons.p50 > 0 ? turning.p50 / bareHexagons.p50 : 0.0);
    beforeFrame = nullptr;

    // The wire placing: the puzzle hall again, then the wire board's close-up.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("provoda_place", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no wire board\n");
        return 1;
    }
    settle();
    auto* wires = LiveOf<game::ProvodaPlaceMinigame>(host);
    qe::CSceneView* board = window->GetSceneStack().GetTopView();
    if (!wires || !wires->IsActive() || !board) {
        std::fprintf(stderr, "minigame_bench: the wire board is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareBoard = measure("the wire board's close-up without its minigame");
    host.OnSceneShown(board);
    const auto toScreen = [&](float x, float y) {
        const CVector2 p = board->SceneToView(CVector2(x, y));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    };
    // Pieces 1, 3, 5 and 8 on the board (half of it), each picked at its centre and dropped with
    // its top-left on the cell; then piece 2 picked up.
    const auto place = [&](s32 piece, s32 column, s32 row) {
        const CVector2 at = wires->GetPiece(piece)->GetPosition();
        wires->OnMouseDown(toScreen(at.X, at.Y));
        const CPoint2i to =
            toScreen(225.0f + 48.0f * static_cast<float>(column) +
                         24.0f * static_cast<float>(game::ProvodaPlaceMinigame::kSizes[piece][0]) - 2.0f,
                     137.0f + 48.0f * static_cast<float>(row) +
                         24.0f * static_cast<float>(game::ProvodaPlaceMinigame::kSizes[piece][1]) + 4.0f);
        wires->OnMouseMove(to);
        frame();
        wires->OnMouseDown(to);
    };
    place(0, 0, 0);
    place(2, 1, 0);
    place(4, 3, 0);
    place(7, 4, 2);
    const CVector2 second = wires->GetPiece(1)->GetPosition();
    wires->OnMouseDown(toScreen(second.X, second.Y));
    // The pointer sways over the board, so the carried piece moves every frame.
    const CPoint2i sway[2] = {toScreen(330.0f, 330.0f), toScreen(345.0f, 320.0f)};
    int swayStep = 0;
    beforeFrame = [&] { wires->OnMouseMove(sway[swayStep++ & 1]); };
    beginCount();
    settle();
    const SMeasure carried = measure("the wire board half filled with a piece carried");
    std::printf("wire board: held piece %d, board full %d\n", wires->GetHeld(), wires->IsBoardFull() ? 1 : 0);
    std::printf("main-thread CPU per frame, wire board / bare scene: %.3f (goal <= 1.5)\n",
                bareBoard.cpuPerFrame > 0 ? carried.cpuPerFrame / bareBoard.cpuPerFrame : 0.0);
    std::printf("frame time p50, wire board / bare scene: %.3f\n", bareBoard.p50 > 0 ? carried.p50 / bareBoard.p50 : 0.0);
    beforeFrame = nullptr;

    // The green board (heavier than the colour stones mid-flip): the hidden buttons' side hall,
    // then its close-up, the board drawn by the minigame itself.
    if (!window->OpenScene("hidden_buttons_hall", false, false) ||
        (settle(), !window->OpenScene("green_tablo", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no green board\n");
        return 1;
    }
    settle();
    auto* greenBoard = LiveOf<game::ManyPartsMinigame>(host);
    qe::CSceneView* greenView = window->GetSceneStack().GetTopView();
    if (!greenBoard || !greenBoard->IsActive() || !greenView) {
        std::fprintf(stderr, "minigame_bench: the green board is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareGreen = measure("the green board's close-up without its minigame");
    host.OnSceneShown(greenView);
    // The middle cell always turning (blank while it turns), the other 24 drawn.
    const CPoint2i middle = [&] {
        const CVector2 p = greenView->SceneToView(CVector2(382.0f, 289.0f));
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    }();
    beforeFrame = [&] {
        if (!greenBoard->IsTurning())
            greenBoard->OnMouseDown(middle);
    };
    beginCount();
    settle();
    const SMeasure turningCell = measure("the green board with a cell mid-turn");
    std::printf("green board: turning %d, solved %d\n", greenBoard->IsTurning() ? 1 : 0, greenBoard->IsDone() ? 1 : 0);
    std::printf("main-thread CPU per frame, green board / bare scene: %.3f (goal <= 1.5)\n",
                bareGreen.cpuPerFrame > 0 ? turningCell.cpuPerFrame / bareGreen.cpuPerFrame : 0.0);
    std::printf("frame time p50, green board / bare scene: %.3f\n", bareGreen.p50 > 0 ? turningCell.p50 / bareGreen.p50 : 0.0);
    beforeFrame = nullptr;

    // The chain reaction: its room behind the chain reaction and colouring hall.
    if (!window->OpenScene("chain_colouring_hall", false, false) || (settle(), !window->OpenScene("physics_objects", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no chain reaction\n");
        return 1;
    }
    settle();
    auto* chain = LiveOf<game::MinigamePhysics>(host);
    qe::CSceneView* machine = window->GetSceneStack().GetTopView();
    if (!chain || !chain->IsActive() || !machine) {
        std::fprintf(stderr, "minigame_bench: the chain reaction is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareMachine = measure("the chain reaction's room without its minigame");
    host.OnSceneShown(machine);
    const auto onScreen = [&](const CVector2& at) {
        const CVector2 p = machine->SceneToView(at);
        return CPoint2i(static_cast<s32>(p.X), static_cast<s32>(p.Y));
    };
    // Every part but the bucket carried from the shelf into the machine, then the start pressed;
    // the measured frames follow the chain from its start (the bucket falls all along).
    for (s32 part = 0; part < game::MinigamePhysics::kBucket; ++part) {
        chain->OnMouseDown(onScreen(chain->GetPlacePosition(2 * part + 1)));
        chain->OnMouseDown(onScreen(chain->GetPlacePosition(2 * part)));
        frame();
    }
    const qe::CAreaObject* button = chain->GetStartArea();
    chain->OnMouseDown(onScreen(button ? button->GetPosition() : CVector2()));
    beginCount();
    for (int i = 0; i < 10000 && chain->GetState() != game::MinigamePhysics::kChainRunning; ++i)
        frame();
    const SMeasure chainRun = measure("the chain reaction during its run");
    std::printf("chain reaction: state %d, chain %d ms, parts in place %d\n", chain->GetState(),
                chain->GetChainElapsed(), chain->IsInPlace(game::MinigamePhysics::kSwingPlank) ? 5 : 0);
    std::printf("main-thread CPU per frame, chain reaction / bare scene: %.3f (goal <= 1.5)\n",
                bareMachine.cpuPerFrame > 0 ? chainRun.cpuPerFrame / bareMachine.cpuPerFrame : 0.0);
    std::printf("frame time p50, chain reaction / bare scene: %.3f\n",
                bareMachine.p50 > 0 ? chainRun.p50 / bareMachine.p50 : 0.0);

    // The labyrinth: the puzzle hall, the alcove, then its close-up. Chips on sockets 10, 16, 11, 9,
    // 3, 4 and 5 carry the light almost to the end; every frame the light is spread again and every
    // chip, path and junction glow shown to match, as a drop and the end of the light's delay do.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("mahjong_hall", false, false)) ||
        (settle(), !window->OpenScene("labyrinth_with_light", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no labyrinth with light\n");
        return 1;
    }
    settle();
    auto* labyrinth = LiveOf<game::MinigameLabyrinthWithLight>(host);
    qe::CSceneView* maze = window->GetSceneStack().GetTopView();
    if (!labyrinth || !labyrinth->IsActive() || !maze) {
        std::fprintf(stderr, "minigame_bench: the labyrinth is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareMaze = measure("the labyrinth's close-up without its minigame");
    host.OnSceneShown(maze);
    for (const s32 socket : {10, 16, 11, 9, 3, 4, 5})
        labyrinth->GetChip(socket - 1)->RemoveFlags(qe::CSceneObject::kHidden);
    beforeFrame = [&] { labyrinth->RecomputeLight(-1); };
    beginCount();
    settle();
    const SMeasure lit = measure("the labyrinth with the light passing");
    std::printf("labyrinth: socket 5 lit %d, socket 13 lit %d\n",
                labyrinth->GetLight(4) == game::MinigameLabyrinthWithLight::kLit ? 1 : 0,
                labyrinth->GetLight(12) == game::MinigameLabyrinthWithLight::kLit ? 1 : 0);
    std::printf("main-thread CPU per frame, labyrinth / bare scene: %.3f (goal <= 1.5)\n",
                bareMaze.cpuPerFrame > 0 ? lit.cpuPerFrame / bareMaze.cpuPerFrame : 0.0);
    std::printf("frame time p50, labyrinth / bare scene: %.3f\n", bareMaze.p50 > 0 ? lit.p50 / bareMaze.p50 : 0.0);
    beforeFrame = nullptr;

    // The zombie defence: the puzzle hall, the turtle and zombie alcove, then the zombies' field.
    if (!window->OpenScene("puzzle_hall", false, false) || (settle(), !window->OpenScene("turtle_zombie_hall", false, false)) ||
        (settle(), !window->OpenScene("zombie_attack", false, false))) {
        std::fprintf(stderr, "minigame_bench: the demo has no zombies' field\n");
        return 1;
    }
    settle();
    using Zombies = game::MinigameZombieAttack;
    auto* zombies = LiveOf<Zombies>(host);
    qe::CSceneView* field = window->GetSceneStack().GetTopView();
    if (!zombies || !zombies->IsActive() || !field) {
        std::fprintf(stderr, "minigame_bench: the zombie defence is not active\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareField = measure("the zombies' field without its minigame");
    host.OnSceneShown(field);
    for (int i = 0; i < 100000 && zombies->GetPhase() != Zombies::kPlaying; ++i)
        frame();
    // Both rakes to the last cells of rows 0 and 1, which no zombie reaches below; the first twelve
    // records (one per zombie) rise at once.
    const auto carry = [&](s32 rake, s32 row) {
        const CVector2 at = zombies->GetRake(rake)->GetPosition();
        const CVector2 from = field->SceneToView(at);
        zombies->OnMouseDown(CPoint2i(static_cast<s32>(from.X), static_cast<s32>(from.Y)));
        const CVector2 cell = Zombies::RakePosition(row, Zombies::kSlotCount - 1);
        const CVector2 to = field->SceneToView(CVector2(cell.X, cell.Y - 10.0f));
        zombies->OnMouseDown(CPoint2i(static_cast<s32>(to.X), static_cast<s32>(to.Y)));
    };
    carry(0, 0);
    carry(1, 1);
    for (s32 i = 0; i < Zombies::kZombieCount; ++i)
        zombies->GetSpawn(i).spawnTime = 0;
    // Nobody walks past step 2: the wave keeps walking and never reaches a rake or a house.
    beforeFrame = [&] {
        for (s32 i = 0; i < Zombies::kZombieCount; ++i)
            zombies->GetSpawn(i).step = std::min(zombies->GetSpawn(i).step, 2);
    };
    const auto walking = [&] {
        s32 count = 0;
        for (s32 i = 0; i < Zombies::kZombieCount; ++i)
            count += zombies->GetSchedule()[static_cast<size_t>(i)].state == Zombies::kWalking ? 1 : 0;
        return count;
    };
    for (int i = 0; i < 100000 && walking() < Zombies::kZombieCount; ++i)
        frame();
    beginCount();
    settle();
    const SMeasure wave = measure("the zombie defence with a wave of twelve zombies walking");
    std::printf("zombie defence: phase %d, zombies walking %d, rakes on (%d, %d) and (%d, %d)\n", zombies->GetPhase(),
                walking(), zombies->GetRakeCell(0).X, zombies->GetRakeCell(0).Y, zombies->GetRakeCell(1).X,
                zombies->GetRakeCell(1).Y);
    std::printf("main-thread CPU per frame, zombie defence / bare scene: %.3f (goal <= 1.5)\n",
                bareField.cpuPerFrame > 0 ? wave.cpuPerFrame / bareField.cpuPerFrame : 0.0);
    std::printf("frame time p50, zombie defence / bare scene: %.3f\n", bareField.p50 > 0 ? wave.p50 / bareField.p50 : 0.0);
    beforeFrame = nullptr;

    // The launcher: the extras game (game mode 3) on its own window's quest record.
    game::MinigamesLaunch::SetPage(0);
    window->StartGame(true, true, false, true);
    settle();
    auto* launcher = LiveOf<game::MinigamesLaunch>(host);
    qe::CSceneView* launcherView = window->GetSceneStack().GetTopView();
    if (!launcher || !launcher->IsActive() || !launcherView) {
        std::fprintf(stderr, "minigame_bench: the extras game shows no launcher\n");
        return 1;
    }
    host.OnSceneShown(&elsewhere);
    beginCount();
    settle();
    const SMeasure bareLauncher = measure("the launcher's screen without its minigame");
    host.OnSceneShown(launcherView);
    // The first slot of the page, hovered.
    launcher->OnMouseMove(CPoint2i(383, 215));
    beginCount();
    settle();
    const SMeasure launcherPage = measure("the launcher's first page with a slot hovered");
    std::printf("launcher: page %d, hovered slot %d\n", game::MinigamesLaunch::GetPage(), launcher->GetHovered());
    std::printf("main-thread CPU per frame, launcher / bare scene: %.3f (goal <= 1.5)\n",
                bareLauncher.cpuPerFrame > 0 ? launcherPage.cpuPerFrame / bareLauncher.cpuPerFrame : 0.0);
    std::printf("frame time p50, launcher / bare scene: %.3f\n",
                bareLauncher.p50 > 0 ? launcherPage.p50 / bareLauncher.p50 : 0.0);
    return 0;
}
