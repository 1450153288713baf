// Building a large quest: the quest data from the XML, the script data read from the same XML and
// compiled, and the game window started on it, for generated quests of 100 and of 1,000 scenes of
// 200 area objects each. Ten times the scenes should cost about ten times as much: the two sizes
// are built in turns in one run, and the ratio of their medians is printed against its goal (at
// most 11x).
//
// Each timed build also takes down what it made, and each follows an untimed build of its own
// size: the memory a build frees is merged again by the allocator during whatever allocates
// next, so a build that followed one of the other size would pay for that one's memory (the
// small build for the large one's, flattering the ratio).
#include "core/Settings.h"
#include "game/play/GameWindow.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"
#include "support/BigQuestXml.h"
#include "support/GameWindowServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

double g_BuildBenchNow = 0.0;

// The phases of one build, in milliseconds: the quest data from the XML, the XML parsed for the
// scripts, the scripts compiled, the window started, all of it taken down again.
constexpr int kBuildPhases = 5;

struct SBuildTimes
{
    double Phase[kBuildPhases] = {};
    double Total = -1.0; // negative when the quest did not start
};

// One build, timed from the XML text to the started window and on until what it made is
// taken down again.
SBuildTimes BuildOnce(const std::string& xml)
{
    SBuildTimes times;
    const auto start = std::chrono::steady_clock::now();
    auto mark = start;
    const auto lap = [&mark](double& into) {
        const auto now = std::chrono::steady_clock::now();
        into = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    bool ok = qe::CQuestData::Instance().BuildFromXmlText(xml);
    lap(times.Phase[0]);
    auto quests = std::make_unique<lv::core::CSettings>();
    ok = ok && quests->LoadXmlText(xml);
    lap(times.Phase[1]);
    if (ok)
        qe::CScriptData::Instance().Compile(quests->GetFirstChild());
    lap(times.Phase[2]);
    game::CGameWindow::Ptr window(new game::CGameWindow());
    ok = ok && window->StartQuestByIndex(0);
    lap(times.Phase[3]);
    window.reset();
    quests.reset();
    qe::CQuestData::Instance().Clear();
    qe::CScriptData::Instance().Release();
    lap(times.Phase[4]);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.Total = ok ? ms : -1.0;
    return times;
}

double BuildBenchMedian(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void BM_QuestBuildGrowth(benchmark::State& state)
{
    testsupport::CGameWindowServices services{[] { return g_BuildBenchNow; }};
    if (!services.Install(R"(<?xml version="1.0"?><root><GUI><window id="main_game_window"/></GUI><GUITemplates/></root>)"))
    {
        state.SkipWithError("the game window's template did not load");
        return;
    }
    services.Clock.Tick();
    const std::string small = benchsupport::BigQuestXml(100), large = benchsupport::BigQuestXml(1000);
    std::vector<SBuildTimes> smallRuns, largeRuns;
    for (auto _ : state)
    {
        for (int round = 0; round < 5; ++round)
        {
            // The first build of each pair only leaves a heap like the one its own size leaves.
            for (auto [xml, runs] : {std::pair{&small, &smallRuns}, std::pair{&large, &largeRuns}})
            {
                const SBuildTimes settle = BuildOnce(*xml);
                runs->push_back(BuildOnce(*xml));
                if (settle.Total < 0)
                    runs->back().Total = -1.0;
            }
        }
    }
    // The median of one figure over the runs; -1 selects the total.
    const auto median = [](const std::vector<SBuildTimes>& runs, int phase) {
        std::vector<double> values;
        for (const SBuildTimes& run : runs)
            values.push_back(phase < 0 ? run.Total : run.Phase[phase]);
        return BuildBenchMedian(values);
    };
    for (const std::vector<SBuildTimes>* runs : {&smallRuns, &largeRuns})
        for (const SBuildTimes& run : *runs)
            if (run.Total < 0)
            {
                state.SkipWithError("a quest did not start");
                return;
            }
    const double small50 = median(smallRuns, -1), large50 = median(largeRuns, -1);
    const double ratio = small50 > 0 ? large50 / small50 : 0.0;
    state.counters["small_ms"] = small50;
    state.counters["large_ms"] = large50;
    state.counters["ratio"] = ratio;
    const char* names[kBuildPhases] = {"quest data", "script XML", "compile", "start", "teardown"};
    for (int phase = 0; phase < kBuildPhases; ++phase)
    {
        const double a = median(smallRuns, phase), b = median(largeRuns, phase);
        std::printf("  %-10s 100 scenes %.1f ms, 1000 scenes %.1f ms (x%.1f)\n", names[phase], a, b, a > 0 ? b / a : 0.0);
    }
    std::printf("quest build (XML, script compile, start, teardown): 100 scenes median %.1f ms, 1000 scenes median %.1f ms: "
                "x%.1f for 10x the size (goal: at most x11)\n",
                small50, large50, ratio);
}
BENCHMARK(BM_QuestBuildGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
