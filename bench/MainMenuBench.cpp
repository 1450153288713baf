// The main menu's steady frame on the built demo content (game.pack beside the program, real
// OpenGL offscreen under SDL_VIDEODRIVER=offscreen, sound on ALSOFT_DRIVERS=null): the game
// application's update and drawing of the first main menu while its intro film plays with the
// menu fading in, and of the idle menu after it. Frames follow a clock of the benchmark's own at
// 16 ms a frame. Only the first menu of a process plays the intro, so each intro is measured in
// a process of its own (a fork made before any menu) and the runs are pooled. Prints the frame
// time p50 and p99 and the heap allocations per steady frame (counted by replacing the global
// operator new over every frame of the intro after its first, its last included, and over every
// idle frame after the first once the intro has ended; the goal is 0).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/FrameLimiter.h"
#include "core/Log.h"
#include "core/TimeSource.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/play/GameApplication.h"
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"
#include "support/CountingAllocator.h"
#include "support/ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIntroRuns = 10;
constexpr int kWarmUpFrames = 60;
constexpr int kIdleFrames = 600;
constexpr double kFrameMs = 16.0;
// The intro's first frame loads the menu's clips and opens the film: not steady.
constexpr int kIntroStartFrames = 1;

double g_Now = 1000.0;

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(std::ceil(p * double(values.size())) - 1));
    return values[index];
}

struct SMenuRun
{
    std::filesystem::path Result; // frame times, then the allocation count and the frames counted
    bool Idle = false;            // measure the idle menu after the intro instead of the intro
};

// One process: the application brought up, the splash run through, then the measured frames.
s32 MeasureMenu(void* context)
{
    const SMenuRun& run = *static_cast<SMenuRun*>(context);
    lv::core::CTimeSource::SetProcessClock([] { return g_Now; });
    std::vector<double> frameMs;
    frameMs.reserve(kIdleFrames + 200);
    u64 allocations = 0;
    u64 countedFrames = 0;
    bool measured = false;
    {
        game::CGameApplication application;
        if (application.Init()) {
            lv::core::CFrameLimiter::Instance().SetLimit(0);
            const auto frame = [&](double ms) {
                g_Now += ms;
                application.UpdateFrame();
                application.Render();
            };
            frame(kFrameMs);
            auto* menu = dynamic_cast<game::CMainMenuWindow*>(application.GetRootWidget().get());
            for (int i = 0; menu && i < 1000 && !menu->IsIntroRunning(); ++i)
                frame(100);
            if (menu && menu->IsIntroRunning()) {
                for (int i = 0; i < kIntroStartFrames; ++i)
                    frame(kFrameMs);
                u64 before = benchsupport::HeapAllocations().load();
                if (!run.Idle)
                    benchsupport::CountingBegins("the intro");
                if (run.Idle) {
                    while (menu->IsIntroRunning())
                        frame(kFrameMs);
                    // The first idle frame is the first of this case; the warm-up frames count.
                    frame(kFrameMs);
                    before = benchsupport::HeapAllocations().load();
                    benchsupport::CountingBegins("the idle menu");
                    for (int i = 0; i < kWarmUpFrames; ++i)
                        frame(kFrameMs);
                    countedFrames = kWarmUpFrames;
                }
                for (int i = 0; run.Idle ? i < kIdleFrames : menu->IsIntroRunning(); ++i) {
                    const Clock::time_point start = Clock::now();
                    frame(kFrameMs);
                    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    ++countedFrames;
                }
                allocations = benchsupport::HeapAllocations().load() - before;
                benchsupport::CountingEnds();
                // The intro's last frame ends it (closes the film, stops its music): not steady.
                if (!run.Idle && !frameMs.empty())
                    frameMs.pop_back();
                measured = !frameMs.empty();
            }
        }
        application.Shutdown();
    }
    lv::core::CLog::Instance().Close();
    std::ofstream out(run.Result);
    for (double ms : frameMs)
        out << ms << "\n";
    out << "allocations " << allocations << "\n";
    out << "frames " << countedFrames << "\n";
    return measured ? 0 : 1;
}

// Runs the measurement in a new process; adds its frame times and allocations.
bool RunMenu(SMenuRun& run, std::vector<double>& frameMs, u64& allocations, u64& countedFrames)
{
    lv::platform::CChildProcess child;
    lv::platform::SChildExit exit;
    if (!child.Start(&MeasureMenu, &run) || !child.Wait(300000, exit) || !exit.Exited || exit.Code != 0)
        return false;
    std::ifstream in(run.Result);
    std::string word;
    while (in >> word) {
        if (word == "allocations") {
            u64 count = 0;
            in >> count;
            allocations += count;
        } else if (word == "frames") {
            u64 count = 0;
            in >> count;
            countedFrames += count;
        } else {
            frameMs.push_back(std::atof(word.c_str()));
        }
    }
    return true;
}

void Print(const char* what, const std::vector<double>& frameMs, u64 allocations, u64 countedFrames)
{
    std::printf("MainMenuBench: %zu frames of the main menu %s\n", frameMs.size(), what);
    std::printf("frame time p50 %.3f ms, p99 %.3f ms\n", Percentile(frameMs, 0.5), Percentile(frameMs, 0.99));
    std::printf("heap allocations per steady frame: %.3f over the %llu frames after the first (goal 0)\n",
                countedFrames == 0 ? 0.0 : double(allocations) / double(countedFrames),
                static_cast<unsigned long long>(countedFrames));
}

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("MainMenuBench"))
        return 1;
    std::error_code error;
    std::random_device random;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("main_menu_bench-" + std::to_string(random()));
    std::filesystem::create_directories(folder / "runtime");
    lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (folder / "runtime").c_str());
    lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (folder / "data").c_str());
    std::vector<double> intro, idle;
    u64 introAllocations = 0, idleAllocations = 0, introFrames = 0, idleFrames = 0;
    bool ok = true;
    for (int i = 0; ok && i < kIntroRuns; ++i) {
        SMenuRun run{folder / ("intro" + std::to_string(i) + ".txt"), false};
        ok = RunMenu(run, intro, introAllocations, introFrames);
    }
    SMenuRun idleRun{folder / "idle.txt", true};
    ok = ok && RunMenu(idleRun, idle, idleAllocations, idleFrames);
    std::filesystem::remove_all(folder, error);
    if (!ok) {
        std::fprintf(stderr, "MainMenuBench: a run failed (no menu, no intro, or the application did not start)\n");
        return 1;
    }
    Print(("during the intro film and the fade, " + std::to_string(kIntroRuns) + " starts").c_str(), intro,
          introAllocations, introFrames);
    Print("idle after the intro", idle, idleAllocations, idleFrames);
    return 0;
}
