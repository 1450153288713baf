// The saved game's price on the main thread: SaveState (the image built) plus StartSaveFileWrite
// (the image handed to the save writer's thread), for the demo quest, for generated quests of 100
// scenes and 20,000 objects and of 1,000 scenes and 200,000 objects, and for the largest HUD
// state (three text searches, three action searches of 20 entries, 20 interactive items and a
// carried object). That frame-side price is the one against the goal of one 16 ms frame. The
// background write (a temporary file beside the save, fsync, the previous save kept as ".bp", the
// rename and the folder's fsync) is timed apart, from the hand-over until it is on disk, and so
// are the same bytes written plainly (fopen, fwrite, fclose: no temporary file, no fsync). Each
// round waits for the last write before it starts, as the game's autosaves, 15 s apart, do, and
// changes an object of one scene first; a save keeps the bytes of the scenes unchanged since, so
// the most a save costs (every scene saved again) is timed apart.
// Prints the median and p99 of each. The files go to a folder in the system's temporary folder,
// so the disk under it decides the fsync's cost. Beside it, the image's checksum one table step a
// byte against the checksum the save uses.
#include "core/Checksum.h"
#include "core/TextConvert.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudInventory.h"
#include "game/play/GameWindow.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "support/BigQuestXml.h"
#include "support/GameBenchWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <time.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

double g_SaveBenchNow = 0.0;

std::string SaveBenchDemoXml()
{
    std::ifstream in(GAME_SOURCE_FOLDER "/demo/properties/quest.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A hall (the start scene) with a key and 20 items, and three search scenes of a "Text_hog_" group
// and 20 "Action_hog" groups each.
std::string SaveBenchHudXml()
{
    const auto image = [](const std::string& id, const std::string& guid) {
        return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"none\"/>";
    };
    std::string structure = "<quest id=\"hud\"><scene id=\"hall\" guid=\"1\" flags=\"1\" size=\"1366 768\" "
                            "work_area=\"0 0 1366 768\"/><scene id=\"room\" guid=\"2\" size=\"1366 768\" "
                            "work_area=\"0 0 1366 768\"/>";
    std::string content = "<scene_content guid=\"1\"><objects>" + image("key", "1k");
    for (int i = 1; i <= 20; ++i)
        content += image(std::to_string(1000 + i), "1i" + std::to_string(i));
    content += "</objects></scene_content><scene_content guid=\"2\"><objects/></scene_content>";
    for (int s = 1; s <= 3; ++s)
    {
        const std::string tag = std::to_string(s), guid = std::to_string(10 + s);
        structure += "<scene id=\"hog_" + tag + "\" guid=\"" + guid + "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        content += "<scene_content guid=\"" + guid + "\"><objects><group id=\"Text_hog_" + tag + "_5_820\" guid=\"t" + tag + "\"/>";
        for (int i = 1; i <= 20; ++i)
        {
            const std::string g = "g" + tag + "_" + std::to_string(i);
            content += "<group id=\"Action_hog_" + std::to_string(i) + "\" guid=\"" + g + "\">" + image("__inv", g + "i") +
                       image("outline", g + "o") + "</group>";
        }
        content += "</objects></scene_content>";
    }
    structure += "</quest>";
    return "<?xml version=\"1.0\"?><quest_data><Structure>" + structure + "</Structure>" + content + "</quest_data>";
}

// Fills the inventory and the cursor item to the most the HUD section holds.
bool SaveBenchFillHud(game::CGameWindow& window)
{
    game::CHudInventory& inventory = window.GetHud().GetInventory();
    qe::CQuest& quest = *window.GetQuest();
    for (const char* scene : {"hog_1", "hog_2", "hog_3"})
        inventory.SetMode(game::CHudInventory::kModeTextSearch, scene);
    for (const char* scene : {"hog_1", "hog_2", "hog_3"})
        inventory.SetMode(game::CHudInventory::kModeActionSearch, scene);
    for (int i = 1; i <= 20; ++i)
        inventory.AddInteractiveItem(quest.FindObjectByPath(("hall/" + std::to_string(1000 + i)).c_str()),
                                     CFixedString("room"));
    inventory.LandFlyingItems();
    window.GetHud().GetCursorItem().TakeObject(quest.FindObjectByPath("hall/key"), true);
    return inventory.GetItemCount() == 20 && inventory.GetActionSearch(2).EntryCount == 20 &&
           inventory.GetTextSearch(2).Remaining == 5 && !window.GetHud().GetCursorItem().IsEmpty();
}

// The game window on that quest, its quest started.
struct CSaveBenchWorld : benchsupport::CGameBenchWorld
{
    explicit CSaveBenchWorld(const std::string& questXml)
        : CGameBenchWorld("save_game_bench", questXml, &g_SaveBenchNow)
    {
        Ok = Ok && Window->StartQuestByIndex(0);
    }
};

double SaveBenchPercentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[at];
}

// The calling thread's processor time, to the nanosecond (the kernel's resource usage counts
// whole ticks for a running thread).
double SaveBenchThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double SaveBenchMsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RunSaveBench(benchmark::State& state, const char* name, const std::string& questXml,
                  const std::function<bool(game::CGameWindow&)>& prepare = {})
{
    CSaveBenchWorld world(questXml);
    if (!world.Ok)
    {
        state.SkipWithError("the quest did not start");
        return;
    }
    game::CGameWindow& window = *world.Window;
    if (prepare && !prepare(window))
    {
        state.SkipWithError("the state to save was not built");
        return;
    }
    constexpr int kRounds = 100;
    std::vector<double> frame, background, plain, built, frameCpu, frameThreadCpu;
    const std::string plainPath = (world.Folder / "plain.save").string();
    for (auto _ : state)
    {
        for (int i = 0; i < kRounds; ++i)
        {
            window.SetTutorialStep(i % 5);
            // As play does between autosaves: something of a scene changed (one scene each round,
            // so every scene is saved again in turn).
            if (qe::CQuest* quest = window.GetQuest(); quest && quest->GetSceneCount() > 0)
            {
                qe::CScene* scene = quest->GetScene(i % quest->GetSceneCount());
                if (scene->GetObjectCount() > 0)
                    scene->GetObject(0)->ToggleFlags(qe::CSceneObject::kDisabled);
            }
            const std::clock_t cpuStart = std::clock();
            const double threadCpuStart = SaveBenchThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (!window.SaveState())
                state.SkipWithError("SaveState refused");
            const auto handed = std::chrono::steady_clock::now();
            built.push_back(SaveBenchMsSince(start));
            window.StartSaveFileWrite();
            frame.push_back(SaveBenchMsSince(start));
            // The process's processor time: the writer's thread has not begun (the save has to
            // wake it), so this is nearly all the frame's own work.
            frameCpu.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
            frameThreadCpu.push_back(SaveBenchThreadCpuMs() - threadCpuStart);
            if (!window.FinishSaveFileWrite())
                state.SkipWithError("the save was not written");
            background.push_back(SaveBenchMsSince(handed));

            const qe::CByteBuffer& image = window.GetSaveImage();
            const auto plainStart = std::chrono::steady_clock::now();
            if (FILE* file = std::fopen(plainPath.c_str(), "wb"))
            {
                std::fwrite(image.GetData(), 1, static_cast<size_t>(image.GetCapacity()), file);
                std::fclose(file);
            }
            plain.push_back(SaveBenchMsSince(plainStart));
        }
    }
    // The most a save costs: every scene changed since the last one, so every scene is saved again.
    std::vector<double> whole;
    for (int i = 0; i < 20; ++i)
    {
        window.ForgetKeptScenes();
        const auto start = std::chrono::steady_clock::now();
        if (!window.SaveState())
            state.SkipWithError("SaveState refused");
        whole.push_back(SaveBenchMsSince(start));
    }
    std::printf("%s: SaveState with every scene saved again median %.3f ms, p99 %.3f ms\n", name,
                SaveBenchPercentile(whole, 0.5), SaveBenchPercentile(whole, 0.99));
    // The checksum alone, both forms over the same image, taken in turns.
    const qe::CByteBuffer& image = window.GetSaveImage();
    std::vector<double> byTable, used;
    for (int i = 0; i < 20; ++i)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lv::core::Crc32ByTable(0, image.GetData(), static_cast<size_t>(image.GetCapacity())));
        byTable.push_back(SaveBenchMsSince(start));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lv::core::Crc32(image.GetData(), static_cast<size_t>(image.GetCapacity())));
        used.push_back(SaveBenchMsSince(start));
    }
    const double table50 = SaveBenchPercentile(byTable, 0.5), used50 = SaveBenchPercentile(used, 0.5);
    std::printf("%s: checksum of the image: by table median %.3f ms, as saved %.3f ms (x%.1f faster)\n", name,
                table50, used50, used50 > 0 ? table50 / used50 : 0.0);
    std::printf("%s: SaveState alone median %.3f ms, p99 %.3f ms\n", name, SaveBenchPercentile(built, 0.5),
                SaveBenchPercentile(built, 0.99));
    const double frame50 = SaveBenchPercentile(frame, 0.5), frame99 = SaveBenchPercentile(frame, 0.99);
    const double write50 = SaveBenchPercentile(background, 0.5), write99 = SaveBenchPercentile(background, 0.99);
    const double plain50 = SaveBenchPercentile(plain, 0.5), plain99 = SaveBenchPercentile(plain, 0.99);
    state.counters["bytes"] = window.GetSaveImage().GetCapacity();
    state.counters["frame_p50_ms"] = frame50;
    state.counters["frame_p99_ms"] = frame99;
    state.counters["write_p50_ms"] = write50;
    state.counters["write_p99_ms"] = write99;
    state.counters["plain_p50_ms"] = plain50;
    state.counters["plain_p99_ms"] = plain99;
    std::printf("%s: %d-byte save: on the frame (SaveState + StartSaveFileWrite) median %.3f ms, p99 %.3f ms "
                "(goal: p99 under 16 ms: %s)\n",
                name, window.GetSaveImage().GetCapacity(), frame50, frame99, frame99 < 16.0 ? "met" : "missed");
    std::printf("%s: processor time on the frame median %.3f ms, p99 %.3f ms (the rest is waiting for a processor)\n",
                name, SaveBenchPercentile(frameCpu, 0.5), SaveBenchPercentile(frameCpu, 0.99));
    std::printf("%s: the frame's own thread's processor time median %.3f ms, p99 %.3f ms (the process's above counts "
                "its other threads too)\n",
                name, SaveBenchPercentile(frameThreadCpu, 0.5), SaveBenchPercentile(frameThreadCpu, 0.99));
    std::printf("%s: in the background: durable write median %.3f ms, p99 %.3f ms; plain write median %.3f ms, "
                "p99 %.3f ms; durability costs x%.1f at the median\n",
                name, write50, write99, plain50, plain99, plain50 > 0 ? write50 / plain50 : 0.0);
}

void BM_SaveDemo(benchmark::State& state)
{
    RunSaveBench(state, "demo", SaveBenchDemoXml());
}
BENCHMARK(BM_SaveDemo)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveHundredScenesTwentyThousandObjects(benchmark::State& state)
{
    RunSaveBench(state, "100 scenes, 20000 objects", benchsupport::BigQuestXml(100));
}
BENCHMARK(BM_SaveHundredScenesTwentyThousandObjects)->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest state: about five megabytes of image.
void BM_SaveThousandScenesTwoHundredThousandObjects(benchmark::State& state)
{
    RunSaveBench(state, "1000 scenes, 200000 objects", benchsupport::BigQuestXml(1000));
}
BENCHMARK(BM_SaveThousandScenesTwoHundredThousandObjects)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveLargestHudState(benchmark::State& state)
{
    RunSaveBench(state, "largest HUD state", SaveBenchHudXml(), SaveBenchFillHud);
}
BENCHMARK(BM_SaveLargestHudState)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
