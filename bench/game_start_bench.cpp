// The game's start-up with the demo content: from the construction of the game application to
// its first main-menu frame handed to the window (framework, content, profiles, quest, main menu;
// the moment the device swaps, as the peers below take theirs right after their swap), against the
// framework-only start of the frame benchmark (window, renderer, textures, fonts, particles and
// sounds from the same game.pack, then one presented frame) and against two bare SDL2 windows with an
// OpenGL 3.3 core context, each its own program timed from its main: bare_gl_clear clears once and
// presents once (the floor, and the ratio that counts: goal 1.5 or less), bare_gl_start also
// compiles a shader and draws a triangle. Every start runs in a fresh process, since the loaders
// keep what they loaded for the whole process; the medians and their ratios are printed, with the
// spread of each (fastest and slowest start, and the ratio of the game's start to the clear-and-swap
// start taken beside it) and the machine's load average before and after, since other programs on
// the machine move every figure. The triangle window's own ratio to the clear-and-swap window is
// what any program pays for drawing its first picture through a shader.
#include "anim/ParticleManager.h"
#include "core/Log.h"
#include "core/StartupPhases.h"
#include "core/ThreadPool.h"
#include "game/play/GameApplication.h"
#include "graphics/DeclarationSet.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/RendererHost.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/SdlWindow.h"
#include "platform/SystemInfo.h"
#include "platform/d3d9/GlDevice.h"
#include "sound/AudioManager.h"
#include "sound/SoundDeclarations.h"
#include "support/BenchRendererHost.h"
#include "support/ProgramFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStarts = 9;
constexpr s32 kStartWidth = 1366, kStartHeight = 768;

struct SStartRun
{
    std::filesystem::path Result; // the child writes its milliseconds here
};

s32 WriteStartResult(const SStartRun& run, double ms)
{
    std::ofstream(run.Result) << ms;
    return ms > 0 ? 0 : 1;
}

// A phase's name and its milliseconds since the start's beginning.
using PhaseTimes = std::vector<std::pair<std::string, double>>;

// The milliseconds, then one line per start-up phase the program marked: name, tab, milliseconds.
s32 WriteStartResult(const SStartRun& run, double ms, s64 startUs)
{
    std::ofstream out(run.Result);
    out << ms << '\n';
    for (const lv::core::SStartupPhase& phase : lv::core::GetStartupPhases())
        out << phase.Name << '\t' << static_cast<double>(phase.Us - startUs) / 1000.0 << '\n';
    return ms > 0 ? 0 : 1;
}

// The game as the program runs it, up to its first drawn frame with the main menu as the root.
s32 GameStart(void* context)
{
    const s64 startUs = lv::platform::MonotonicUs();
    double ms = -1;
    {
        game::CGameApplication application;
        if (application.Init()) {
            application.UpdateFrame();
            lv::core::MarkStartupPhase("first frame updated");
            application.Render();
            const s64 presentedUs = lv::platform::CGlDevice::GetFirstPresentUs();
            if (application.GetRootWidget() && presentedUs > 0)
                ms = static_cast<double>(presentedUs - startUs) / 1000.0;
        }
        application.Shutdown();
    }
    lv::core::CLog::Instance().Close();
    return WriteStartResult(*static_cast<SStartRun*>(context), ms, startUs);
}

// The frame benchmark's start on the framework alone.
s32 FrameworkStart(void* context)
{
    const s64 startUs = lv::platform::MonotonicUs();
    HWND window = lv::platform::CreateSdlWindow("start bench", kStartWidth, kStartHeight, false);
    if (!window)
        return 1;
    double ms = -1;
    {
        benchsupport::CBenchRendererHost host(kStartWidth, kStartHeight, window);
        lv::graphics::CRenderer renderer;
        renderer.SetHost(&host);
        renderer.SetSourceSize(kStartWidth, kStartHeight);
        lv::mt::CThreadPool pool(2);
        if (renderer.SetMode(false, true, kStartWidth, kStartHeight)) {
            pool.Start();
            lv::graphics::CTextureDeclarations& declarations = lv::graphics::CTextureDeclarations::Instance();
            declarations.Load();
            lv::graphics::CTextureManager::Instance().Init(&declarations);
            lv::graphics::CImageHandle* background =
                lv::graphics::CTextureManager::Instance().GetImage("background");
            auto fonts = lv::graphics::CDeclarationSet::Create();
            fonts->LoadFile("properties/fonts.xml", nullptr);
            lv::core::CFontManager::Instance()->LoadAll(*fonts, nullptr);
            lv::graphics::CFont* font = lv::core::CFontManager::Instance()->FindFont("font_16");
            lv::misc::anim::CParticleManager::Instance().Load();
            lv::sound::CSoundDeclarations sounds;
            sounds.Load();
            lv::sound::GetAudioManager().LoadSoundTypes(sounds);
            renderer.BeginFrame();
            if (background)
                renderer.DrawImage(background, 0, 0, 0, CColor());
            renderer.RenderText(font, u"Demo Adventure", CIntRect(40, 30, 600, 40), 0, 0, CColor(),
                                CColor(0u), CColor(), CColor(0u), -1, -1);
            renderer.EndFrame();
            const s64 presentedUs = lv::platform::CGlDevice::GetFirstPresentUs();
            if (background && font && presentedUs > 0)
                ms = static_cast<double>(presentedUs - startUs) / 1000.0;
        }
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
    }
    lv::platform::DestroySdlWindow(window);
    return WriteStartResult(*static_cast<SStartRun*>(context), ms);
}

// A bare window's start as its own program.
s32 PeerProgramStart(const char* program, void* context)
{
    const std::string command =
        std::string("'") + program + "' '" + static_cast<SStartRun*>(context)->Result.string() + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

s32 BareClearStart(void* context)
{
    return PeerProgramStart(BARE_GL_CLEAR_PROGRAM, context);
}

s32 BareTriangleStart(void* context)
{
    return PeerProgramStart(BARE_GL_START_PROGRAM, context);
}

// One start in a fresh process, or a negative value when it failed.
double TimedStart(lv::platform::CChildProcess::Body body, const std::filesystem::path& folder, const char* name,
                  int index, PhaseTimes* phases = nullptr)
{
    SStartRun run{folder / (std::string(name) + std::to_string(index) + ".ms")};
    // A fresh user folder each time: every game start is a first start for the player's data.
    // The cache folder ($XDG_CACHE_HOME) is the machine's, as for the peers: the driver's own
    // shader cache and the game's kept programs there are warm after the first start, as they
    // are for a player.
    const std::filesystem::path data = folder / (std::string(name) + "-data-" + std::to_string(index));
    lv::platform::SetEnvironmentValue("XDG_DATA_HOME", data.c_str());
    lv::platform::CChildProcess child;
    lv::platform::SChildExit exit;
    if (!child.Start(body, &run) || !child.Wait(120000, exit) || !exit.Exited || exit.Code != 0)
        return -1;
    double ms = -1;
    std::ifstream in(run.Result);
    in >> ms;
    std::string line;
    std::getline(in, line);
    while (phases && std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            phases->emplace_back(line.substr(0, tab), std::atof(line.c_str() + tab + 1));
    }
    return ms;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The fastest and the slowest of the values.
std::pair<double, double> Spread(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

// The first three fields of /proc/loadavg (the 1, 5 and 15 minute load), or "unknown".
std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("game_start_bench"))
        return 1;
    std::error_code error;
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("game_start_bench-" + std::to_string(random()));
    std::filesystem::create_directories(folder / "runtime");
    lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (folder / "runtime").c_str());
    const std::string loadBefore = LoadAverage();
    // The four kinds of start take turns, so that a change in the machine's load between them
    // weighs on each alike.
    std::vector<double> games, frameworks, clears, bares;
    // The game's phases, in the order of its first start, with their times of every start.
    std::vector<std::string> phaseOrder;
    std::map<std::string, std::vector<double>> phaseTimes;
    bool failed = false;
    for (int i = 0; i < kStarts && !failed; ++i) {
        PhaseTimes phases;
        games.push_back(TimedStart(&GameStart, folder, "game", i, &phases));
        for (const auto& [phase, ms] : phases) {
            std::vector<double>& times = phaseTimes[phase];
            if (times.empty() && i == 0)
                phaseOrder.push_back(phase);
            times.push_back(ms);
        }
        frameworks.push_back(TimedStart(&FrameworkStart, folder, "framework", i));
        clears.push_back(TimedStart(&BareClearStart, folder, "clear", i));
        bares.push_back(TimedStart(&BareTriangleStart, folder, "bare", i));
        failed = games.back() <= 0 || frameworks.back() <= 0 || clears.back() <= 0 || bares.back() <= 0;
    }
    const std::string loadAfter = LoadAverage();
    const double game = failed ? -1 : Median(games);
    const double framework = failed ? -1 : Median(frameworks);
    const double clear = failed ? -1 : Median(clears);
    const double bare = failed ? -1 : Median(bares);
    std::filesystem::remove_all(folder, error);
    if (game <= 0 || framework <= 0 || clear <= 0 || bare <= 0) {
        std::fprintf(stderr,
                     "game_start_bench: a start failed (game %.1f ms, framework %.1f ms, clear %.1f ms, "
                     "triangle %.1f ms)\n",
                     game, framework, clear, bare);
        return 1;
    }
    const auto [gameLow, gameHigh] = Spread(games);
    const auto [frameworkLow, frameworkHigh] = Spread(frameworks);
    const auto [clearLow, clearHigh] = Spread(clears);
    const auto [bareLow, bareHigh] = Spread(bares);
    // Each game start against the clear-and-swap start of the same turn.
    std::vector<double> turnRatios;
    for (size_t i = 0; i < games.size(); ++i)
        turnRatios.push_back(games[i] / clears[i]);
    const auto [ratioLow, ratioHigh] = Spread(turnRatios);
    std::printf("load average before: %s; after: %s\n", loadBefore.c_str(), loadAfter.c_str());
    std::printf("game start (construction to first main-menu frame), median of %d: %.1f ms (%.1f-%.1f)\n", kStarts,
                game, gameLow, gameHigh);
    std::printf("framework-only start (frame benchmark's start), median of %d: %.1f ms (%.1f-%.1f)\n", kStarts,
                framework, frameworkLow, frameworkHigh);
    std::printf("bare SDL2 window with an OpenGL 3.3 core context, one clear and one swap, main to first "
                "frame, median of %d: %.1f ms (%.1f-%.1f)\n",
                kStarts, clear, clearLow, clearHigh);
    std::printf("bare SDL2 window with an OpenGL 3.3 core context drawing a shaded triangle, main to first "
                "frame, median of %d: %.1f ms (%.1f-%.1f)\n",
                kStarts, bare, bareLow, bareHigh);
    // Where the game's start went: each phase's median time since the construction began.
    std::printf("game start phases (median ms since construction):");
    for (const std::string& phase : phaseOrder)
        std::printf(" %s %.1f;", phase.c_str(), Median(phaseTimes[phase]));
    std::printf(" first main-menu frame %.1f\n", game);
    std::printf("ratio game / framework: %.2f\n", game / framework);
    std::printf("ratio game / bare triangle window: %.2f\n", game / bare);
    std::printf("ratio bare triangle window / bare clear-and-swap window (the first shaded draw alone): %.2f\n",
                bare / clear);
    std::printf("ratio game / bare clear-and-swap window, start by start: %.2f-%.2f\n", ratioLow, ratioHigh);
    std::printf("ratio game / bare clear-and-swap window (the one that counts, goal 1.50 or less): %.2f\n",
                game / clear);
    return 0;
}
