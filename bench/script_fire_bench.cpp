// What blocks firing cost a frame in the game window on a generated quest of 1,000 scenes (about
// five megabytes of saved game): 100 fires in one frame (100 uses of levers, each heard by a
// block of another scene), and a game's first tick with 100 cycles (each heard by a block).
// Each prints the images of the game built in that frame and the frame's time, beside the same
// frame without the fires. Every image of the game is a whole saved game: a burst of fires must
// not build one or two for each.
// Then how an image's cost grows with the quest's blocks: the same quest with 9 and with 36 blocks
// in every scene (9,000 and 36,000), an image built after one scene's object and one block of
// another changed, and one lever's fire with its two images and the frame's tick; an image after
// a step that changed every scene's script set (the bytes of every set written again), and apart
// the image after that one, where one set changed; and an image of the 1,000 scenes with only
// the levers' 200 blocks, after one scene's object and one block changed (where the scenes and
// sets kept from the last image are most of the work).
// scripts/bench-images-vs-base runs the images' cases beside the same benchmark built on an
// earlier commit.
#include "game/play/GameWindow.h"
#include "qe/ActionBlock.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"
#include "support/BenchStats.h"
#include "support/BigQuestXml.h"
#include "support/BigScriptQuestXml.h"
#include "support/GameBenchWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFires = 100;
double g_FireBenchNow = 0.0;

// The big quest with scripts in its first two scenes: scene0's scripts, then scene1's.
std::string FireBenchXml(const std::string& scene0Scripts, const std::string& scene1Scripts)
{
    std::string xml = benchsupport::BigQuestXml(1000);
    const std::string end = "</objects></scene_content>";
    size_t at = xml.find(end);
    xml.replace(at, end.size(), "</objects><scripts>" + scene0Scripts + "</scripts></scene_content>");
    at = xml.find(end, at);
    xml.replace(at, end.size(), "</objects><scripts>" + scene1Scripts + "</scripts></scene_content>");
    return xml;
}

// 100 levers (areas a0 to a99 of scene0, usable again and again), each heard by an action block
// of scene1 that only records it.
std::string LeversXml()
{
    std::string levers, listeners;
    for (int i = 0; i < kFires; ++i)
    {
        const std::string n = std::to_string(i);
        levers += "<environment_block guid=\"L" + n + "\" id=\"lever" + n + "\" object=\"a" + n +
                  "\"><commands active_object=\"\"><show a1=\"scene0/a" + n + "\"/></commands></environment_block>";
        listeners += "<action_block guid=\"H" + n + "\" id=\"heard" + n + "\" object=\"a" + n +
                     "\" active_object=\"\"><condition_inputs><i guid=\"L" + n +
                     "\"/></condition_inputs><correct_commands><show a1=\"scene1/a0\"/></correct_commands></action_block>";
    }
    return FireBenchXml(levers, listeners);
}

// 100 cycles, each heard by an action block; with `heard` false nothing listens to them.
std::string CyclesXml(bool heard)
{
    std::string cycles, listeners;
    for (int i = 0; i < kFires; ++i)
    {
        const std::string n = std::to_string(i);
        cycles += "<cycle guid=\"C" + n + "\" id=\"cycle" + n + "\"><column><action_block guid=\"M" + n + "\" id=\"member" +
                  n + "\" object=\"a" + n + "\" active_object=\"\"><correct_commands><show a1=\"scene0/a0\"/>"
                  "</correct_commands></action_block></column></cycle>";
        if (heard)
            listeners += "<action_block guid=\"H" + n + "\" id=\"heard" + n + "\" object=\"a" + n +
                         "\" active_object=\"\"><condition_inputs><i guid=\"C" + n +
                         "\"/></condition_inputs><correct_commands><show a1=\"scene1/a0\"/></correct_commands></action_block>";
    }
    return FireBenchXml(cycles, listeners);
}

// The game window on that quest; each frame 16 ms after the last.
struct CFireBenchWorld : benchsupport::CGameBenchWorld
{
    explicit CFireBenchWorld(const std::string& questXml)
        : CGameBenchWorld("script_fire_bench", questXml, &g_FireBenchNow)
    {
    }
    void Frame()
    {
        g_FireBenchNow += 16.0;
        Services.Clock.Tick();
        Window->Update();
    }
    // The game started and its first two frames run; false (the benchmark skipped) otherwise.
    bool Start(benchmark::State& state)
    {
        if (!Ok || !Window->StartGame(false, false, false, false) || !Window->GetQuest())
        {
            state.SkipWithError("the quest did not start");
            return false;
        }
        Frame();
        Frame();
        return true;
    }
};

double FireBenchMsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PrintFrames(const char* name, const std::vector<double>& with, const std::vector<double>& images,
                 const std::vector<double>& without)
{
    std::printf("%s: images built in the frame median %.0f, most %.0f; frame median %.3f ms, p99 %.3f ms; "
                "the same frame without the fires median %.3f ms, p99 %.3f ms\n",
                name, benchsupport::Percentile(images, 0.5), benchsupport::Percentile(images, 1.0), benchsupport::Percentile(with, 0.5),
                benchsupport::Percentile(with, 0.99), benchsupport::Percentile(without, 0.5), benchsupport::Percentile(without, 0.99));
}

// 100 levers used in one frame, then the frame's update; beside it a frame with no use.
void BM_HundredFiresInOneFrame(benchmark::State& state)
{
    CFireBenchWorld world(LeversXml());
    if (!world.Start(state))
        return;
    game::CGameWindow& window = *world.Window;
    qe::scripts::CScriptSet* set = window.GetQuest()->FindScene("scene0")->GetScriptSet();
    qe::CScene* scene = window.GetQuest()->FindScene("scene0");
    std::vector<double> with, without, images;
    for (auto _ : state)
    {
        for (int round = 0; round < 50; ++round)
        {
            auto start = std::chrono::steady_clock::now();
            world.Frame();
            without.push_back(FireBenchMsSince(start));
            const s32 before = window.GetSaveRequestCount();
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFires; ++i)
                set->OnObjectUsed(scene->FindObject(("a" + std::to_string(i)).c_str()), "");
            world.Frame();
            with.push_back(FireBenchMsSince(start));
            images.push_back(window.GetSaveRequestCount() - before);
            // What a burst left for the next frame is built there, not counted against this one.
            world.Frame();
        }
    }
    PrintFrames("100 fires in one frame", with, images, without);
    state.counters["images"] = benchsupport::Percentile(images, 0.5);
    state.counters["frame_p50_ms"] = benchsupport::Percentile(with, 0.5);
    state.counters["frame_p99_ms"] = benchsupport::Percentile(with, 0.99);
    state.counters["idle_frame_p50_ms"] = benchsupport::Percentile(without, 0.5);
}
BENCHMARK(BM_HundredFiresInOneFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// A game's first tick where 100 cycles fire (each heard), beside the same first tick where
// nothing hears them.
void BM_FirstTickWithHundredCycles(benchmark::State& state)
{
    const auto firstTicks = [&state](const std::string& xml, std::vector<double>& times, std::vector<double>& images) {
        CFireBenchWorld world(xml);
        if (!world.Ok)
        {
            state.SkipWithError("the quest did not build");
            return;
        }
        for (int round = 0; round < 20; ++round)
        {
            // A new game: its scripts' first tick is the next frame's.
            if (round == 0)
                world.Window->StartGame(false, false, false, false);
            else
                world.Window->StartQuest();
            if (!world.Window->GetQuest() || world.Window->GetQuest()->GetScriptEnvironment()->IsRefreshed())
            {
                state.SkipWithError("the quest did not start");
                return;
            }
            const s32 before = world.Window->GetSaveRequestCount();
            const auto start = std::chrono::steady_clock::now();
            world.Frame();
            times.push_back(FireBenchMsSince(start));
            images.push_back(world.Window->GetSaveRequestCount() - before);
        }
    };
    std::vector<double> with, withImages, without, withoutImages;
    for (auto _ : state)
    {
        firstTicks(CyclesXml(true), with, withImages);
        firstTicks(CyclesXml(false), without, withoutImages);
    }
    PrintFrames("first tick with 100 cycles", with, withImages, without);
    state.counters["images"] = benchsupport::Percentile(withImages, 0.5);
    state.counters["frame_p50_ms"] = benchsupport::Percentile(with, 0.5);
    state.counters["unheard_frame_p50_ms"] = benchsupport::Percentile(without, 0.5);
}
BENCHMARK(BM_FirstTickWithHundredCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The quest with 9 blocks a scene times the argument. Each round: one image built (SaveState)
// after an object of one scene and an action block of another changed (as play changes a little
// between images), then scene0's lever used and the frame's tick, which builds the fire's two
// images (the notice pending, then heard by the previous scene's door and the next scene's use).
void BM_ImageAndFireByBlocks(benchmark::State& state)
{
    constexpr int kScenes = 1000;
    constexpr int kRounds = 500;
    CFireBenchWorld world(benchsupport::BigScriptQuestXml(kScenes, static_cast<int>(state.range(0))));
    if (!world.Start(state))
        return;
    game::CGameWindow& window = *world.Window;
    qe::CQuest& quest = *window.GetQuest();
    const u32 blocks = quest.GetScriptEnvironment()->GetTotalBlockCount();
    qe::CScene* scene0 = quest.FindScene("scene0");
    qe::scripts::CScriptSet* set0 = scene0->GetScriptSet();
    qe::CSceneObject* lever = scene0->FindObject("a4");
    if (!set0 || !lever || !set0->FindBlock("lever0"))
    {
        state.SkipWithError("the quest has no lever");
        return;
    }
    std::vector<double> image, fire, images;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            qe::CScene* changed = quest.GetScene((round * 7) % kScenes);
            changed->GetObject(0)->ToggleFlags(qe::CSceneObject::kDisabled);
            qe::scripts::CBlockBase* take =
                quest.GetScene((round * 7 + 500) % kScenes)->GetScriptSet()->FindBlock("take0");
            if (take->GetFlags() & qe::scripts::CActionBlock::kBlocked)
                take->Unblock();
            else
                take->Block();
            auto start = std::chrono::steady_clock::now();
            if (!window.SaveState())
            {
                state.SkipWithError("SaveState refused");
                return;
            }
            image.push_back(FireBenchMsSince(start));

            const s32 before = window.GetSaveRequestCount();
            start = std::chrono::steady_clock::now();
            set0->OnObjectUsed(lever, "");
            world.Frame();
            fire.push_back(FireBenchMsSince(start));
            images.push_back(window.GetSaveRequestCount() - before);
            world.Frame();
        }
    }
    std::printf(
        "%u blocks: an image median %.3f ms, p99 %.3f ms; a lever fire with its images and the tick median "
        "%.3f ms, p99 %.3f ms; images per fire %.0f\n",
        blocks, benchsupport::Percentile(image, 0.5), benchsupport::Percentile(image, 0.99),
        benchsupport::Percentile(fire, 0.5), benchsupport::Percentile(fire, 0.99),
        benchsupport::Percentile(images, 0.5));
    state.counters["blocks"] = blocks;
    state.counters["image_p50_ms"] = benchsupport::Percentile(image, 0.5);
    state.counters["image_p99_ms"] = benchsupport::Percentile(image, 0.99);
    state.counters["fire_p50_ms"] = benchsupport::Percentile(fire, 0.5);
    state.counters["fire_p99_ms"] = benchsupport::Percentile(fire, 0.99);
}
BENCHMARK(BM_ImageAndFireByBlocks)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// Images of a started quest: each round `steps` changes, each followed by an image and a frame;
// the last round's image is timed alone. Prints "<label>: an image median .., p99 ..".
template <typename FChange>
void TimeImages(benchmark::State& state, CFireBenchWorld& world, const std::string& label, int steps,
                const FChange& change)
{
    constexpr int kRounds = 500;
    game::CGameWindow& window = *world.Window;
    std::vector<double> image;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            for (int step = 0; step < steps; ++step)
            {
                change(round, step);
                const auto start = std::chrono::steady_clock::now();
                if (!window.SaveState())
                {
                    state.SkipWithError("SaveState refused");
                    return;
                }
                if (step == steps - 1)
                    image.push_back(FireBenchMsSince(start));
                world.Frame();
            }
        }
    }
    std::printf("%s: an image median %.3f ms, p99 %.3f ms\n", label.c_str(),
                benchsupport::Percentile(image, 0.5), benchsupport::Percentile(image, 0.99));
    state.counters["image_p50_ms"] = benchsupport::Percentile(image, 0.5);
    state.counters["image_p99_ms"] = benchsupport::Percentile(image, 0.99);
}

// The quest with 9 blocks a scene times the first argument. Each round one block of every scene's
// set is blocked or unblocked in turn, so that every set's bytes are written again, and the image
// after it is timed; with the second argument 1, that image is not timed, and one block of one set
// changes before the next image, which is.
void BM_ImageAfterEverySetChanged(benchmark::State& state)
{
    CFireBenchWorld world(benchsupport::BigScriptQuestXml(1000, static_cast<int>(state.range(0))));
    if (!world.Start(state))
        return;
    qe::CQuest& quest = *world.Window->GetQuest();
    std::vector<qe::scripts::CBlockBase*> takes, uses;
    for (s32 i = 0; i < quest.GetSceneCount(); ++i)
    {
        takes.push_back(quest.GetScene(i)->GetScriptSet()->FindBlock("take0"));
        uses.push_back(quest.GetScene(i)->GetScriptSet()->FindBlock("use0"));
    }
    const bool next = state.range(1) != 0;
    const std::string label = std::to_string(quest.GetScriptEnvironment()->GetTotalBlockCount()) +
                              (next ? " blocks, the next image" : " blocks, every set changed");
    const auto toggle = [](qe::scripts::CBlockBase* block) {
        if (block->GetFlags() & qe::scripts::CActionBlock::kBlocked)
            block->Unblock();
        else
            block->Block();
    };
    TimeImages(state, world, label, next ? 2 : 1, [&](int round, int step) {
        if (step == 0)
            for (qe::scripts::CBlockBase* take : takes)
                toggle(take);
        else
            toggle(uses[static_cast<size_t>(round * 7) % uses.size()]);
    });
}
BENCHMARK(BM_ImageAfterEverySetChanged)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The 1,000 scenes with only the levers and their listeners (200 blocks, in two scenes); before
// each image an object of one scene and a listener's flags changed.
void BM_ImageOfFewBlocks(benchmark::State& state)
{
    CFireBenchWorld world(LeversXml());
    if (!world.Start(state))
        return;
    qe::CQuest& quest = *world.Window->GetQuest();
    qe::scripts::CBlockBase* heard = quest.FindScene("scene1")->GetScriptSet()->FindBlock("heard0");
    if (!heard)
    {
        state.SkipWithError("the quest has no listener");
        return;
    }
    const std::string label = std::to_string(quest.GetSceneCount()) + " scenes, " +
                              std::to_string(quest.GetScriptEnvironment()->GetTotalBlockCount()) + " blocks";
    TimeImages(state, world, label, 1, [&quest, heard](int round, int) {
        qe::CScene* changed = quest.GetScene((round * 7) % quest.GetSceneCount());
        changed->GetObject(0)->ToggleFlags(qe::CSceneObject::kDisabled);
        if (round % 2)
            heard->Unblock();
        else
            heard->Block();
    });
}
BENCHMARK(BM_ImageOfFewBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
