#pragma once
// What a fuzz target needs to run game windows on the demo quest from the sources: the game
// window's template, the GUI services, one clock for the window, the HUD and the commands, an
// audio manager without voices, and the demo's quest data and scripts compiled.
#include "core/Settings.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "gui/GuiServices.h"
#include "gui/WidgetFactory.h"
#include "qe/CommandBase.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"
#include "sound/AudioManager.h"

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
        lv::gui::CWidgetFactory::RegisterWidgetTypes();
        if (!Gui.LoadXmlText(R"(<?xml version="1.0"?>
<root><GUI><window id="main_game_window">
<button_widget id="skip_tutorial" width="120" height="30"/><button_widget id="skip_btn" width="100" height="40"/>
<button_widget id="back_button" width="110" height="44"/></window></GUI><GUITemplates/></root>)"))
            __builtin_trap();
        lv::gui::CGuiServices& gui = lv::gui::CGuiServices::Instance();
        gui.Settings = [this] { return &Gui; };
        gui.Time = [this] { return Clock.GetTime(); };
        game::CGameWindow::SetClock(&Clock);
        game::CGameWindow::SetAudio(&Audio);
        game::CHud::SetClock(&Clock);
        qe::scripts::CCommandBase::SetTimeSystem(&Clock);

        std::ifstream in(GAME_SOURCE_FOLDER "/demo/properties/quest.xml", std::ios::binary);
        std::stringstream xml;
        xml << in.rdbuf();
        if (!qe::CQuestData::Instance().BuildFromXmlText(xml.str()) || !Quests.LoadXmlText(xml.str()))
            __builtin_trap();
        qe::CScriptData::Instance().Compile(Quests.GetFirstChild());
        Clock.Tick();
    }
    CDemoQuestSetup(const CDemoQuestSetup&) = delete;
    CDemoQuestSetup& operator=(const CDemoQuestSetup&) = delete;

    double Now = 0.0;
    lv::core::CTimeSystem Clock{[this] { return Now; }};
    lv::sound::CAudioManager Audio{Clock, nullptr};
    lv::core::CSettings Gui;
    lv::core::CSettings Quests;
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
