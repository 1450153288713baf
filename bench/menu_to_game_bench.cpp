// The switch from the main menu to the game on the built demo content, with ten players in the
// profile store: from the play button's press (a player with a difficulty chosen, so the press
// starts the game at once: the stream's packs mounted, the player's profile file written, the game
// window made, which restores the player's saved game or starts the story) to the end of the game
// window's first frame handed to the window. Beside the switch as built it times the switch after a
// save of the whole store (every player's file and settings.xml, each a durable write), which is
// what starting a game used to write; the current player's file is then written twice, so that
// figure is a little above the old switch. The two kinds alternate, each on a new main menu as
// leaving a game makes one. Prints the medians, their ratio and the spread, and the machine's load
// average before and after, since other programs on the machine move every figure, the disk's
// flushes most of all.
#include "core/FrameLimiter.h"
#include "core/Log.h"
#include "core/TimeSource.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "gui/BaseWidget.h"
#include "platform/SystemInfo.h"
#include "support/BenchStats.h"
#include "support/ProgramFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSwitches = 25; // of each kind
// The first game window of a run loads what the later ones find loaded: one switch of each kind
// runs before the measured ones.
constexpr int kWarmUpSwitches = 1;
constexpr double kFrameMs = 16.0;
constexpr int kMenuFrames = 3;

double g_Now = 1000.0;

// The first three fields of /proc/loadavg (the 1, 5 and 15 minute load), or "unknown".
std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

void Print(const char* what, const std::vector<double>& ms)
{
    const auto [low, high] = std::minmax_element(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms, p90 %7.2f ms, fastest %7.2f ms, slowest %7.2f ms (%zu switches)\n",
                what, benchsupport::Percentile(ms, 0.5), benchsupport::Percentile(ms, 0.9), *low, *high,
                ms.size());
}

// The switches of both kinds in one application; false when the game did not start.
bool MeasureSwitches(std::vector<double>& built, std::vector<double>& wholeStore)
{
    game::CGameApplication application;
    bool ok = application.Init();
    if (ok) {
        lv::core::CFrameLimiter::Instance().SetLimit(0);
        const auto frame = [&](double ms) {
            g_Now += ms;
            application.UpdateFrame();
            application.Render();
        };
        // The first menu of a run plays the splash and the intro; the menus measured come after it.
        frame(kFrameMs);
        auto* first = dynamic_cast<game::CMainMenuWindow*>(application.GetRootWidget().get());
        for (int i = 0; first && i < 1000 && !first->IsIntroRunning(); ++i)
            frame(100);
        game::CProfileManager* store = game::CProfileManager::Instance();
        ok = first && store && store->GetCurrentProfile();
        while (ok && store->GetProfileCount() < game::CProfileManager::kMaxProfiles)
            ok = store->AddProfile(u"Player") != nullptr;
        if (ok) {
            store->GetCurrentValues()->Difficulty = 1;
            ok = store->Save();
        }
        for (int i = 0; ok && i < 2 * (kWarmUpSwitches + kSwitches); ++i) {
            const bool whole = i % 2 == 1;
            const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
            application.SetRootWidget(menu);
            for (int f = 0; f < kMenuFrames; ++f)
                frame(kFrameMs);
            const lv::gui::CBaseWidget::Ptr play = menu->FindChild(CFixedString("play_button"), true);
            if (!play)
                return false;
            const Clock::time_point start = Clock::now();
            if (whole)
                store->Save();
            menu->OnEvent("pressed", play.get());
            frame(kFrameMs);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ok = dynamic_cast<game::CGameWindow*>(application.GetRootWidget().get()) != nullptr;
            if (i >= 2 * kWarmUpSwitches)
                (whole ? wholeStore : built).push_back(ms);
        }
    }
    application.Shutdown();
    lv::core::CLog::Instance().Close();
    return ok;
}

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("menu_to_game_bench"))
        return 1;
    std::error_code error;
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("menu_to_game_bench-" + std::to_string(random()));
    std::filesystem::create_directories(folder / "runtime");
    lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (folder / "runtime").c_str());
    lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (folder / "data").c_str());
    lv::core::CTimeSource::SetProcessClock([] { return g_Now; });
    const std::string loadBefore = LoadAverage();
    std::vector<double> built, wholeStore;
    const bool ok = MeasureSwitches(built, wholeStore);
    const std::string loadAfter = LoadAverage();
    std::filesystem::remove_all(folder, error);
    if (!ok || built.empty() || wholeStore.empty()) {
        std::fprintf(stderr, "menu_to_game_bench: the game did not start from the menu\n");
        return 1;
    }
    std::printf(
        "menu_to_game_bench: the main menu's play button to the game window's first frame, ten players\n");
    Print("as built (the player's own file):", built);
    Print("after a whole-store save (11 files):", wholeStore);
    std::printf("median ratio, as built / whole store: %.3f\n",
                benchsupport::Percentile(built, 0.5) / benchsupport::Percentile(wholeStore, 0.5));
    std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAfter.c_str());
    return 0;
}
