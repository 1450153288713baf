// The minigames' steady frame on the demo's puzzle hall: the game application brought up on the
// built demo content (game.pack beside the program, real OpenGL offscreen under
// SDL_VIDEODRIVER=offscreen, sound on ALSOFT_DRIVERS=null), the puzzle scene opened as the game
// opens it, and frames of update and drawing measured twice: the bare scene (its minigame
// deactivated) and the scene with its minigame active. Prints the frame time p50 and p99, the
// heap allocations per steady frame (counted by replacing the global operator new; the goal is
// 0) and the main thread's CPU time per frame beside the bare scene's, as a ratio (goal <= 1.5).
// Cases: the rotated lock with a piece always mid-turn and the hint button charging; the wire
// placing with a piece carried over a half-filled board, moving every frame.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/TimeSystem.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "qe/ImageObject.h"
#include "qe/SceneView.h"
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
    const auto frame = [&] {
        time.Tick();
        if (beforeFrame)
            beforeFrame();
        window->Update();
        if (renderer.BeginFrame()) {
            window->Draw(renderer);
            renderer.EndFrame();
        }
    };
    const auto settle = [&] {
        for (int i = 0; i < kWarmUpFrames; ++i)
            frame();
    };
    std::vector<double> frameMs;
    frameMs.reserve(kMeasuredFrames);
    const auto measure = [&](const char* what) {
        frameMs.clear();
        const u64 allocationsBefore = benchsupport::HeapAllocations().load();
        const double cpuBefore = benchsupport::ThreadCpuMs();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const Clock::time_point start = Clock::now();
            frame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        SMeasure result;
        result.cpuPerFrame = (benchsupport::ThreadCpuMs() - cpuBefore) / kMeasuredFrames;
        const u64 allocations = benchsupport::HeapAllocations().load() - allocationsBefore;
        result.p50 = benchsupport::Percentile(frameMs, 0.5);
        std::printf("minigame_bench: %d frames of %s\n", kMeasuredFrames, what);
        std::printf("frame time p50 %.3f ms, p99 %.3f ms, main-thread CPU %.3f ms per frame\n", result.p50,
                    benchsupport::Percentile(frameMs, 0.99), result.cpuPerFrame);
        std::printf("heap allocations per steady-state frame: %.3f (goal 0)\n",
                    double(allocations) / double(kMeasuredFrames));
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
    settle();
    // MINIGAME_BENCH_TRACE=n prints the call stacks of n allocations of the measured frames.
    if (const char* trace = std::getenv("MINIGAME_BENCH_TRACE"))
        benchsupport::AllocationTracesLeft() = std::max(1, std::atoi(trace));
    const SMeasure active = measure("the rotated lock mid-turn with the charging hint button");
    std::printf("rotated lock: turning %d, hint button phase %d\n", lock->IsTurning() ? 1 : 0,
                lock->GetSteps().GetHintButton() ? lock->GetSteps().GetHintButton()->GetPhase() : -1);
    std::printf("main-thread CPU per frame, rotated lock / bare scene: %.3f (goal <= 1.5)\n",
                bare.cpuPerFrame > 0 ? active.cpuPerFrame / bare.cpuPerFrame : 0.0);
    std::printf("frame time p50, rotated lock / bare scene: %.3f\n", bare.p50 > 0 ? active.p50 / bare.p50 : 0.0);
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
    settle();
    const SMeasure carried = measure("the wire board half filled with a piece carried");
    std::printf("wire board: held piece %d, board full %d\n", wires->GetHeld(), wires->IsBoardFull() ? 1 : 0);
    std::printf("main-thread CPU per frame, wire board / bare scene: %.3f (goal <= 1.5)\n",
                bareBoard.cpuPerFrame > 0 ? carried.cpuPerFrame / bareBoard.cpuPerFrame : 0.0);
    std::printf("frame time p50, wire board / bare scene: %.3f\n", bareBoard.p50 > 0 ? carried.p50 / bareBoard.p50 : 0.0);
    beforeFrame = nullptr;
    return 0;
}
