#pragma once
// What a fuzz target needs to run game windows on the demo quest from the sources: the game
// window's services (see GameWindowServices.h) on a clock of its own and an audio manager without
// voices, and the demo's quest data and scripts compiled.
#include "support/GameWindowServices.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fuzzsupport {

class CDemoQuestSetup
{
public:
    CDemoQuestSetup()
    {
        if (!Services.Install(R"(<?xml version="1.0"?>
<root><GUI><window id="main_game_window">
<button_widget id="skip_tutorial" width="120" height="30"/><button_widget id="skip_btn" width="100" height="40"/>
<button_widget id="back_button" width="110" height="44"/></window></GUI><GUITemplates/></root>)"))
            __builtin_trap();
        std::ifstream in(GAME_SOURCE_FOLDER "/demo/properties/quest.xml", std::ios::binary);
        std::stringstream xml;
        xml << in.rdbuf();
        if (!Services.LoadQuests(xml.str()))
            __builtin_trap();
        Services.Clock.Tick();
    }
    CDemoQuestSetup(const CDemoQuestSetup&) = delete;
    CDemoQuestSetup& operator=(const CDemoQuestSetup&) = delete;

    double Now = 0.0;
    testsupport::CGameWindowServices Services{[this] { return Now; }};
};

// Writes the seed made by `make` as `name` into the first corpus folder of the command line,
// when the first argument that is no option is a folder.
inline void WriteSeedToCorpus(int argc, char** argv, const char* name, const std::function<std::string()>& make)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-')
            continue;
        std::error_code error;
        if (std::filesystem::is_directory(arg, error))
        {
            const std::string seed = make();
            std::ofstream(std::filesystem::path(arg) / name, std::ios::binary)
                .write(seed.data(), static_cast<std::streamsize>(seed.size()));
        }
        return;
    }
}

} // namespace fuzzsupport
