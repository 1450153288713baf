#pragma once
// A game window over a quest built from quest.xml text, with a profile of its own in a folder of
// the system's temporary folder (removed again), for the benchmarks that time the game's own work.
// The window's clock reads `now`.
#include "core/TextConvert.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "support/GameWindowServices.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace benchsupport {

struct CGameBenchWorld
{
    CGameBenchWorld(const char* name, const std::string& questXml, const double* now)
        : Services([now] { return *now; })
    {
        std::random_device random;
        Folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(random()));
        std::filesystem::create_directories(Folder / "saves");
        Ok = Services.Install(
            R"(<?xml version="1.0"?><root><GUI><window id="main_game_window"/></GUI><GUITemplates/></root>)");
        game::CProfileManager::DestroyInstance();
        game::CProfileManager* profiles = game::CProfileManager::CreateInstance(
            game::CProfileManager::Folder(Utf8ToWide((Folder / "saves").string()).c_str()));
        profiles->SetCurrentProfile(profiles->AddProfile(u"Bench"));
        Ok = Ok && Services.LoadQuests(questXml);
        Services.Clock.Tick();
        Window.reset(new game::CGameWindow());
    }
    ~CGameBenchWorld()
    {
        Window.reset();
        game::CProfileManager::DestroyInstance();
        Services.ReleaseQuests();
        std::error_code error;
        std::filesystem::remove_all(Folder, error);
    }
    CGameBenchWorld(const CGameBenchWorld&) = delete;
    CGameBenchWorld& operator=(const CGameBenchWorld&) = delete;

    std::filesystem::path Folder;
    testsupport::CGameWindowServices Services;
    game::CGameWindow::Ptr Window;
    bool Ok = false;
};

} // namespace benchsupport
