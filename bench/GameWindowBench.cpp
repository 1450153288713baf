// The game frame of the demo's hall: the game application brought up on the built demo content
// (game.pack beside the program, real OpenGL offscreen under SDL_VIDEODRIVER=offscreen, sound on
// ALSOFT_DRIVERS=null), a game window started on the demo quest as the root, and then frames of
// its update and drawing (time tick, window update, begin frame, window draw, end frame), then
// again with a banner and the task box, and with the inventory pinned open holding 20 items, one
// of them flying in, with the map open, and with the hint spent (its target glowing, then the
// recharge). Then the hall once more through the application's own frame (the input
// dispatcher's update, the time tick, the sound, the window's update and drawing, the cursor),
// idle, with the notebook open and with a message open over the notebook as a modal window.
// Prints the steady-state frame time p50 and p99 and the heap allocations per steady-state frame
// (counted by replacing the global operator new over every frame of a case after its first,
// warm-up frames included; the goal is 0).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "core/FrameLimiter.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HudHint.h"
#include "game/hud/HudInventory.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "graphics/Renderer.h"
#include "qe/Quest.h"
#include "qe/SceneObject.h"
#include "support/BenchStats.h"
#include "support/CountingAllocator.h"
#include "support/ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;

using benchsupport::Percentile;

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("GameWindowBench"))
        return 1;
    int result = 0;
    {
        game::CGameApplication application;
        if (!application.Init()) {
            std::fprintf(stderr, "GameWindowBench: the game application did not start\n");
            return 1;
        }
        const game::CGameWindow::Ptr window(new game::CGameWindow());
        window->StartGame(false, false, false, false);
        application.SetRootWidget(window);
        if (!window->GetQuest()) {
            std::fprintf(stderr, "GameWindowBench: the demo quest did not start\n");
            result = 1;
        } else {
            lv::graphics::CRenderer& renderer = application.GetRenderer();
            lv::core::CTimeSystem& time = lv::core::CTimeSystem::Instance();
            // The allocations of a case are counted over every frame after its first: from the
            // second frame after beginCount() to the end of its measure(), warm-up included.
            bool firstOfCase = false;
            u64 caseAllocationsFrom = 0;
            int caseFrames = 0;
            // The window's own update and drawing, or the application's whole frame.
            bool applicationFrame = false;
            const auto frame = [&] {
                if (applicationFrame) {
                    application.UpdateFrame();
                    application.Render();
                } else {
                    time.Tick();
                    window->Update();
                    if (renderer.BeginFrame()) {
                        window->Draw(renderer);
                        renderer.EndFrame();
                    }
                }
                if (firstOfCase) {
                    firstOfCase = false;
                    caseAllocationsFrom = benchsupport::HeapAllocations().load();
                    caseFrames = 0;
                    benchsupport::CountingBegins("warm-up frames");
                    // GAMEWINDOWBENCH_TRACE=n prints the call stacks of the first n allocations counted.
                    if (const char* trace = std::getenv("GAMEWINDOWBENCH_TRACE"))
                        if (benchsupport::AllocationTracesLeft() == 0)
                            benchsupport::AllocationTracesLeft() = std::max(1, std::atoi(trace));
                } else {
                    ++caseFrames;
                }
            };
            const auto beginCount = [&] { firstOfCase = true; };
            std::vector<double> frameMs;
            frameMs.reserve(kMeasuredFrames);
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            // Measures the steady frames and prints their times and allocations; gives the p50.
            const auto measure = [&](const char* what) {
                frameMs.clear();
                benchsupport::CountingBegins(what[0] ? what : " the hall");
                for (int i = 0; i < kMeasuredFrames; ++i) {
                    const Clock::time_point start = Clock::now();
                    frame();
                    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
                // The vector was reserved: what it holds adds no allocation.
                const u64 allocations = benchsupport::HeapAllocations().load() - caseAllocationsFrom;
                benchsupport::CountingEnds();
                std::printf("GameWindowBench: quest \"%s\", %d frames of the hall%s\n",
                            window->GetQuest()->GetName().GetText(), kMeasuredFrames, what);
                std::printf("frame time p50 %.3f ms, p99 %.3f ms\n", Percentile(frameMs, 0.5),
                            Percentile(frameMs, 0.99));
                std::printf("heap allocations per steady-state frame: %.3f over the %d frames after the first (goal 0)\n",
                            caseFrames > 0 ? double(allocations) / double(caseFrames) : 0.0, caseFrames);
                return Percentile(frameMs, 0.5);
            };
            const double plain = measure("");
            // The player skips the tutorial, which the first game starts once its hall is shown:
            // it keeps the map, the hint and the inventory to its own steps, and the cases below
            // would not reach what they measure.
            window->AnswerSkipTutorial(true);
            // The HUD at its busiest in normal play: a banner that stays and the task box open.
            game::CHud& hud = window->GetHud();
            hud.GetSpeechBubble().Say(u"The moon is bright tonight. I should look around the house.", true);
            hud.GetTaskList().AddTask(3001);
            hud.GetTaskList().ShowBox(1 << 30);
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            const double busy = measure(" with a banner and the task box");
            std::printf("frame time p50 with a banner and the task box / without: %.3f\n", plain > 0 ? busy / plain : 0.0);
            // The inventory pinned open with 20 items, the last of them flying in from its scene as
            // the measured frames start.
            game::CHudInventory& inventory = hud.GetInventory();
            const char* const items[] = {"hall/lamp", "hall/2104", "hall/chest_closed", "hall/chest_open"};
            qe::CQuest& quest = *window->GetQuest();
            for (int i = 0; i < 19; ++i)
                inventory.AddItem(quest.FindObjectByPath(items[i % 4]), false);
            inventory.Open(true);
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            inventory.AddItem(quest.FindObjectByPath(items[3]), true);
            std::printf("inventory: %u items, state %d (0 open)\n", inventory.GetItemCount(), inventory.GetState());
            const double open = measure(" with the inventory open, 20 items and a flight");
            std::printf("frame time p50 with the inventory open / without: %.3f\n", plain > 0 ? open / plain : 0.0);
            // The map open over the hall (HUD mode 5): its paper, chapter and markers.
            hud.GetSpeechBubble().Hide();
            hud.GetTaskList().CancelAutoClose();
            hud.GetMap().OnClick(CVector2(150, 740));
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            const double map = measure(hud.GetMap().IsOpen() ? " with the map open" : " (the map did not open)");
            std::printf("frame time p50 with the map open / the hall: %.3f\n", plain > 0 ? map / plain : 0.0);
            // The hint spent over the hall: its target glowing, the button activating, then
            // recharging (its clip set on every frame).
            if (hud.GetMap().IsOpen()) {
                const CIntRect close = hud.GetMap().GetCloseButton().GetRect();
                hud.GetMap().OnClick(CVector2(static_cast<float>(close.X + 5), static_cast<float>(close.Y + 5)));
            }
            game::CHudHint& hint = hud.GetHint();
            const CIntRect button = hint.GetButtonRect();
            hint.OnClick(CVector2(static_cast<float>(button.X + button.Width / 2), static_cast<float>(button.Y + button.Height / 2)));
            std::printf("hint: HUD mode %d, phase %d, target %s\n", hud.GetMode(), hint.GetPhase(),
                        hint.GetTargetObject() ? hint.GetTargetObject()->GetNameCStr() : "none");
            beginCount();
            for (int i = 0; i < 100000 && hint.GetPhase() == 1; ++i)
                frame();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            const double glowing = measure(" with the hint's target glowing and the button recharging");
            std::printf("hint: phase %d after the measured frames\n", hint.GetPhase());
            // A second whole cycle on the shortest recharge: the click's search, the activation,
            // the recharge and the ready button again.
            hint.SetRechargeTime(game::CHudHint::kMinimumRechargeTime);
            frame();
            const u64 cycleBefore = benchsupport::HeapAllocations().load();
            hint.OnClick(CVector2(static_cast<float>(button.X + button.Width / 2), static_cast<float>(button.Y + button.Height / 2)));
            const u64 clickAllocations = benchsupport::HeapAllocations().load() - cycleBefore;
            int cycleFrames = 0;
            for (; cycleFrames < 100000 && hint.GetPhase() != 0; ++cycleFrames)
                frame();
            std::printf("hint: a whole cycle: %llu heap allocations in the click, %llu in its %d frames\n",
                        static_cast<unsigned long long>(clickAllocations),
                        static_cast<unsigned long long>(benchsupport::HeapAllocations().load() - cycleBefore - clickAllocations),
                        cycleFrames);
            std::printf("frame time p50 with the hint glowing and recharging / the hall: %.3f\n",
                        plain > 0 ? glowing / plain : 0.0);

            // The application's own frame, unthrottled: the dispatcher switches the window in as
            // its root at the first, then updates it and looks at its chain of modal windows at
            // every frame.
            inventory.Close();
            lv::core::CFrameLimiter::Instance().SetLimit(0);
            applicationFrame = true;
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            const bool isRoot = application.GetRootWidget() == window;
            const double hall =
                measure(isRoot ? " through the application's frame" : " (the window is not the root)");
            std::printf("frame time p50 through the application's frame / the window's own: %.3f\n",
                        plain > 0 ? hall / plain : 0.0);
            game::CHudNotepad& notepad = hud.GetNotepad();
            notepad.Open();
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            measure(notepad.IsOpen() ? " through the application's frame with the notebook open"
                                     : " through the application's frame (the notebook did not open)");
            game::CHud::ShowOkMessage(1);
            beginCount();
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            measure(window->GetModalWindow() && notepad.IsOpen()
                        ? " through the application's frame with a message open over the notebook"
                        : " through the application's frame (the message did not open over the notebook)");
        }
    }
    return result;
}
