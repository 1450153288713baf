#pragma once
// What a game window reads from the process rather than from its parent: the GUI services (the
// template of "main_game_window" and a time), one clock for the window, the HUD and the quest
// commands, and an audio manager; and the quest data and scripts it plays. Tests, benchmarks and
// fuzz targets that run game windows without the game application hold one of these while their
// windows live. Needs no test framework.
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

#include <string>
#include <utility>

namespace testsupport {

class CGameWindowServices
{
public:
    // `now` is the clock's time in milliseconds; without a voice pool the audio plays nothing.
    explicit CGameWindowServices(lv::core::CTimeSource::Clock now, lv::sound::CVoicePool* pool = nullptr)
        : Clock(std::move(now)), Audio(Clock, pool)
    {
    }
    ~CGameWindowServices() { Uninstall(); }
    CGameWindowServices(const CGameWindowServices&) = delete;
    CGameWindowServices& operator=(const CGameWindowServices&) = delete;

    // Loads the GUI template (a document with the groups "GUI" and "GUITemplates") and points the
    // GUI services, the game window, the HUD and the commands at this clock and audio. False when
    // the template does not load.
    bool Install(const char* guiXml)
    {
        lv::gui::CWidgetFactory::RegisterWidgetTypes();
        if (!Gui.LoadXmlText(guiXml))
            return false;
        lv::gui::CGuiServices& gui = lv::gui::CGuiServices::Instance();
        gui.Reset();
        gui.Settings = [this] { return &Gui; };
        gui.Time = [this] { return Clock.GetTime(); };
        game::CGameWindow::SetClock(&Clock);
        game::CGameWindow::SetAudio(&Audio);
        game::CHud::SetClock(&Clock);
        qe::scripts::CCommandBase::SetTimeSystem(&Clock);
        return true;
    }
    // Points them at nothing again, so that no later window reads this object once it is gone.
    void Uninstall()
    {
        game::CGameWindow::SetClock(nullptr);
        game::CGameWindow::SetAudio(nullptr);
        game::CHud::SetClock(nullptr);
        qe::scripts::CCommandBase::SetTimeSystem(nullptr);
        lv::gui::CGuiServices::Instance().Reset();
    }

    // Builds the quest data from quest.xml text and compiles its scripts. False when the text
    // does not build; the scripts are then left as they were.
    bool LoadQuests(const std::string& xml)
    {
        if (!qe::CQuestData::Instance().BuildFromXmlText(xml) || !Quests.LoadXmlText(xml))
            return false;
        qe::CScriptData::Instance().Compile(Quests.GetFirstChild());
        return true;
    }
    static void ReleaseQuests()
    {
        qe::CQuestData::Instance().Clear();
        qe::CScriptData::Instance().Release();
    }

    lv::core::CTimeSystem Clock;
    lv::sound::CAudioManager Audio;
    lv::core::CSettings Gui;
    lv::core::CSettings Quests;
};

} // namespace testsupport
