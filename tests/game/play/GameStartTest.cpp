// The game's start-up with the built demo content: the program folder holds game.pack and
// game.xml, the user folder is a temporary one.
#include "core/TempFolder.h"

#include "app/StandaloneApplicationWindows.h"
#include "core/FileSystem.h"
#include "core/FrameLimiter.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/StartupPhases.h"
#include "core/TextConvert.h"
#include "core/TimeSource.h"
#include "core/TimeSystem.h"
#include "game/frontend/CreditsWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/WindowPreviewerArgs.h"
#include "game/play/GameApplication.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CheckboxWidget.h"
#include "gui/LabelWidget.h"
#include "platform/Desktop.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Window.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"
#include "sound/AudioManager.h"
#include "support/FreshProcess.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using game::CGameApplication;
using game::CMainMenuWindow;
using game::CProfileManager;

namespace {

const char kDemoUserFolder[] = "data/Lumivane/Demo Adventure";

class DemoStart : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::create_directories(Folder.Path() / "program");
        std::filesystem::create_directories(Folder.Path() / "runtime");
        std::filesystem::copy_file(GAME_DEMO_PACK, Folder.Path() / "program" / "game.pack");
        // The demo's more-games offer lies beside the program with the pack.
        const std::filesystem::path built = std::filesystem::path(GAME_DEMO_PACK).parent_path();
        std::filesystem::create_directories(Folder.Path() / "program/ovk");
        for (const char* name : {"ovk.xml", "ovk/more_games.png"})
            std::filesystem::copy_file(built / name, Folder.Path() / "program" / name);
        WriteGameXml("");
        std::filesystem::current_path(Folder.Path() / "program");
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (Folder.Path() / "data").c_str());
        lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (Folder.Path() / "runtime").c_str());
        // A program start mounts the pack of its working folder as the process's file system is
        // made; in a process that made it before, in another folder, this folder's pack is
        // mounted here.
        lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
        files.UnmountPack("game.pack");
        ASSERT_TRUE(files.MountPack("game.pack"));
        CProfileManager::DestroyInstance();
    }
    void TearDown() override
    {
        CProfileManager::DestroyInstance();
        lv::core::CLog::Instance().Close();
        // A test after this one reads its own files.
        lv::core::CFileSystem::Instance().UnmountPack("game.pack");
        std::filesystem::current_path(m_SavedDirectory);
    }

    void WriteGameXml(const std::string& attributes)
    {
        Folder.Write("program/game.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings company=\"Lumivane\" "
                                         "product=\"Demo Adventure\" version=\"100\" all_on_demand=\"true\" " +
                                             attributes + "/>\n");
    }
    // A windowed start, so the window keeps the design size.
    void StartWindowed()
    {
        Folder.Write(std::string(kDemoUserFolder) + "/saves/settings.xml",
                     "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\"/>\n");
    }
    std::string Log() const { return Folder.Read(std::string(kDemoUserFolder) + "/log.lvlog"); }
    std::string Saves(const std::string& name) const
    {
        return Folder.Read(std::string(kDemoUserFolder) + "/saves/" + name);
    }
    // Through the main window's procedure, as the window system delivers it.
    static void SendSysCommand(CGameApplication& application, LPARAM key)
    {
        lv::core::CStandaloneApplicationWindows::WindowProc(application.GetSystemIntegration()->GetWindowHandle(),
                                                            WM_SYSCOMMAND, SC_KEYMENU, key);
    }
    static void SendAltEnter(CGameApplication& application) { SendSysCommand(application, 13); }

    CTempFolder Folder;
    std::filesystem::path m_SavedDirectory;
};

// Counts the main menu's layouts.
class CCountingMenu : public CMainMenuWindow
{
public:
    CCountingMenu() : CMainMenuWindow(true, false, false, false) {}
    void Layout() override { ++Layouts; }
    int Layouts = 0;
};

} // namespace

TEST_F(DemoStart, LoadsTheDemoContentAndOpensTheMainMenu)
{
    StartWindowed();
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        // The start marks its phases for the start-up benchmark, in the order they happen (the
        // last eight marks are this start's).
        const std::vector<lv::core::SStartupPhase> phases = lv::core::GetStartupPhases();
        ASSERT_GE(phases.size(), 8u);
        const std::vector<std::string> expected = {"app init",     "app init complete", "content loaded",
                                                   "window made",  "device made",       "profiles and window",
                                                   "quest loaded", "main menu made"};
        for (size_t i = 0; i < expected.size(); ++i) {
            const lv::core::SStartupPhase& phase = phases[phases.size() - expected.size() + i];
            EXPECT_EQ(phase.Name, expected[i]);
            if (i > 0) {
                EXPECT_GE(phase.Us, phases[phases.size() - expected.size() + i - 1].Us) << phase.Name;
            }
        }
        const lv::core::CSettings& settings = application.GetSettings();
        EXPECT_NE(settings.FindChild("GUI", true), nullptr);
        EXPECT_NE(settings.FindChild("GUITemplates", true), nullptr);
        EXPECT_NE(lv::core::CFontManager::Instance()->FindFont("font_16"), nullptr);
        // The main menu plays "main_menu_music" with its intro film and "main_menu" after it.
        for (const char* sound : {"gui_button_press", "gui_window_open_close", "tone_a", "main_menu", "main_menu_music"})
            EXPECT_TRUE(lv::sound::GetAudioManager().HasSound(sound)) << sound;
        std::unique_ptr<qe::CQuest> quest(qe::CQuestData::Instance().CreateQuest("demo", nullptr, nullptr));
        EXPECT_NE(quest, nullptr);
        EXPECT_TRUE(qe::CScriptData::Instance().FindQuest(CFixedString("demo")).IsValid());
        CProfileManager* profiles = CProfileManager::Instance();
        ASSERT_NE(profiles, nullptr);
        EXPECT_NE(profiles->GetCurrentProfile(), nullptr);
        EXPECT_EQ(profiles->GetScreenMode(), 0);

        application.UpdateFrame();
        auto* menu = dynamic_cast<CMainMenuWindow*>(application.GetRootWidget().get());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->GetIntro());
        // "quit_button" asks; its Yes quits: the quit hook saves the profiles and the loop is
        // told to end.
        lv::gui::CBaseWidget* quit = menu->FindChild(CFixedString("quit_button"), true).get();
        ASSERT_NE(quit, nullptr);
        // No leaves everything as it was.
        menu->OnEvent("pressed", quit);
        lv::gui::CBaseWindow::Ptr question = menu->GetModalWindow();
        ASSERT_NE(question, nullptr);
        question->OnEvent("pressed", question->FindChild(CFixedString("no_button"), false).get());
        application.UpdateFrame();
        EXPECT_EQ(menu->GetModalWindow(), nullptr);
        EXPECT_FALSE(static_cast<lv::core::CStandaloneApplicationWindows*>(application.GetSystemIntegration())
                         ->IsQuitRequested());
        EXPECT_EQ(Saves("settings.xml").find("current_profile_uid"), std::string::npos) << "nothing written";
        menu->OnEvent("pressed", quit);
        question = menu->GetModalWindow();
        ASSERT_NE(question, nullptr);
        auto* asked = dynamic_cast<game::CGenericDialog*>(question.get());
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->GetMode(), game::CGenericDialog::ModeYesNo);
        EXPECT_EQ(WString(asked->GetMessageLabel()->GetText()), u"Do you really want to quit?");
        EXPECT_FALSE(static_cast<lv::core::CStandaloneApplicationWindows*>(application.GetSystemIntegration())
                         ->IsQuitRequested());
        question->OnEvent("pressed", question->FindChild(CFixedString("yes_button"), false).get());
        EXPECT_TRUE(static_cast<lv::core::CStandaloneApplicationWindows*>(application.GetSystemIntegration())
                        ->IsQuitRequested());
        EXPECT_NE(Saves("settings.xml").find("current_profile_uid"), std::string::npos);
        application.Shutdown();
    }
    EXPECT_EQ(Log().find("[3]:"), std::string::npos) << Log();
}

// The window previewer's options ask for a preview, yet the program still starts as always: no
// option but "--version" changes the start-up.
TEST_F(DemoStart, PreviewerOptionsOnTheCommandLineStillOpenTheMainMenu)
{
    const char* const argv[] = {"game", "-widget_id", "options_window", "-widget_template", "plain"};
    lv::platform::SetCommandLineArguments(5, argv);
    ASSERT_TRUE(IsWindowPreviewRequested());
    StartWindowed();
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        application.UpdateFrame();
        EXPECT_NE(dynamic_cast<CMainMenuWindow*>(application.GetRootWidget().get()), nullptr);
        application.Shutdown();
    }
    EXPECT_EQ(Log().find("[3]:"), std::string::npos) << Log();
}

TEST_F(DemoStart, FirstStartMakesTheDefaultProfileAndTheSecondReadsIt)
{
    std::string uid;
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        CProfileManager* profiles = CProfileManager::Instance();
        ASSERT_EQ(profiles->GetProfileCount(), 1);
        EXPECT_EQ(WString(profiles->GetCurrentProfile()->GetName().GetText()), u"Player");
        uid = profiles->GetCurrentProfile()->GetUid();
        EXPECT_FALSE(application.GetProfilesExisted());
        lv::core::CLog::Instance().Flush();
        EXPECT_EQ(Log().find("[3]:"), std::string::npos) << "a first start is no error: " << Log();
        application.UpdateFrame();
        auto* menu = dynamic_cast<CMainMenuWindow*>(application.GetRootWidget().get());
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->GetProfilesExisted());
        // The quit hook saves the profiles (no game window is open).
        application.OnQuit();
        EXPECT_NE(Saves(uid + ".prf").find("name=\"Player\" uid=\"" + uid + "\""), std::string::npos);

        WChar path[CProfileManager::kPathCapacity];
        ASSERT_TRUE(profiles->GetSaveFilePath(profiles->GetCurrentProfile(), path, CProfileManager::kPathCapacity));
        EXPECT_EQ(WString(path), profiles->GetFolder().GetText() + WString(u"/") + Utf8ToWide(uid) + u".save");
        EXPECT_FALSE(profiles->GetSaveFilePath(profiles->GetCurrentProfile(), path, 8));
        application.Shutdown();
    }
    CProfileManager::DestroyInstance();
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        EXPECT_TRUE(application.GetProfilesExisted());
        ASSERT_EQ(CProfileManager::Instance()->GetProfileCount(), 1);
        EXPECT_EQ(CProfileManager::Instance()->GetCurrentProfile()->GetUid(), uid);
        application.UpdateFrame();
        auto* menu = dynamic_cast<CMainMenuWindow*>(application.GetRootWidget().get());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->GetProfilesExisted());
        application.Shutdown();
    }
}

// The application of a first start, noting each screen mode it is asked for and whether a window
// existed before.
class CModeNotingApplication : public CGameApplication
{
public:
    void OnScreenModeChanging(bool fullscreen, bool flag, s32 width, s32 height) override
    {
        Modes.push_back(std::string(fullscreen ? "full screen" : "window") +
                        (GetSystemIntegration()->GetWindowHandle() ? " over a window" : " made"));
        CGameApplication::OnScreenModeChanging(fullscreen, flag, width, height);
    }
    std::vector<std::string> Modes;
};

TEST_F(DemoStart, AFirstStartMakesItsWindowOnceInFullScreen)
{
    // No settings yet: the profiles' full screen makes the window, no window is shown before.
    CModeNotingApplication application;
    ASSERT_TRUE(application.Init());
    application.UpdateFrame();
    EXPECT_EQ(application.Modes, std::vector<std::string>{"full screen made"});
    EXPECT_TRUE(application.GetRenderer().IsFullscreen());
    application.Shutdown();
}

TEST_F(DemoStart, AltEnterFlipsTheScreenModeExceptOverTheOptionsWindow)
{
    StartWindowed();
    CGameApplication application;
    ASSERT_TRUE(application.Init());
    application.UpdateFrame();
    CProfileManager* profiles = CProfileManager::Instance();
    ASSERT_EQ(profiles->GetScreenMode(), 0);

    SendAltEnter(application);
    EXPECT_EQ(profiles->GetScreenMode(), 1);
    EXPECT_TRUE(application.GetRenderer().IsFullscreen());
    EXPECT_NE(Saves("settings.xml").find("screen_mode=\"1\""), std::string::npos);

    // Any other mode goes back to a window.
    profiles->SetScreenMode(7);
    SendAltEnter(application);
    EXPECT_EQ(profiles->GetScreenMode(), 0);
    EXPECT_FALSE(application.GetRenderer().IsFullscreen());
    EXPECT_NE(Saves("settings.xml").find("screen_mode=\"0\""), std::string::npos);

    // Over the options window (or a window shown over it) nothing changes.
    game::COptionsWindow::Ptr options(new game::COptionsWindow());
    application.GetRootWidget()->ShowModal(options);
    lv::gui::CBaseWindow::Ptr above(new lv::gui::CBaseWindow(CFixedString("above")));
    options->ShowModal(above);
    ASSERT_EQ(application.GetTopWindow(), above);
    SendAltEnter(application);
    EXPECT_EQ(profiles->GetScreenMode(), 0);

    // Other system commands are left to the framework.
    application.GetRootWidget()->CloseModal();
    SendSysCommand(application, 32);
    EXPECT_EQ(profiles->GetScreenMode(), 0);
    application.Shutdown();
}

TEST_F(DemoStart, SurveyLinkOpensAfterShutdownOnlyForExactlyTrue)
{
    Folder.Write("program/link.txt", "https://example.org/survey\nmore text\n");
    for (const char* value : {"true", "True"}) {
        SCOPED_TRACE(value);
        WriteGameXml(std::string("survey=\"") + value + "\"");
        StartWindowed();
        {
            CGameApplication application;
            ASSERT_TRUE(application.Init());
            application.Shutdown();
        }
        lv::core::CLog::Instance().Flush();
        const std::string log = Log();
        const size_t link = log.find("survey link: https://example.org/survey\r");
        if (std::string(value) == "true") {
            ASSERT_NE(link, std::string::npos) << log;
            EXPECT_LT(log.find("shutdown..."), link);
            // The destructor shuts down again: the link opens once all the same.
            EXPECT_EQ(log.find("survey link:", link + 1), std::string::npos) << log;
        } else {
            EXPECT_EQ(link, std::string::npos) << log;
        }
        lv::core::CLog::Instance().Close();
        std::filesystem::remove_all(Folder.Path() / "data");
        CProfileManager::DestroyInstance();
    }
}

// What the shutdown hands to the desktop, for each "link.txt" (null: no file).
TEST_F(DemoStart, SurveyLinkHandsOnlyWebLinksToTheDesktop)
{
    std::vector<std::string> opened;
    lv::platform::SetDesktopOpenRecorder([&opened](const std::string& target) { opened.push_back(target); });
    const std::string longLink = "https://" + std::string(2000, 'w');
    const struct
    {
        const char* Survey;
        const char* File;
        std::string Expected;
        bool Refused;
    } cases[] = {
        {"true", "https://example.org/s?id=1\nmore text\n", "https://example.org/s?id=1", false},
        {"true", "  http://example.org/a\r\n", "http://example.org/a", false},
        {"True", "https://example.org/s?id=1\n", "", false},
        {"true", nullptr, "", false},
        {"true", "", "", false},
        {"true", "\n \n", "", false},
        {"true", "file:///etc/passwd", "", true},
        {"true", "/usr/bin/xterm", "", true},
        {"true", "x.desktop", "", true},
        {"true", "ftp://h/x", "", true},
        {"true", "HTTPS://example.org", "", true},
        {"true", longLink.c_str(), longLink.substr(0, 1023), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Survey) + " " + (c.File ? std::string(c.File).substr(0, 40) : "(no file)"));
        std::filesystem::remove(Folder.Path() / "program" / "link.txt");
        if (c.File)
            Folder.Write("program/link.txt", c.File);
        WriteGameXml(std::string("survey=\"") + c.Survey + "\"");
        StartWindowed();
        opened.clear();
        {
            CGameApplication application;
            ASSERT_TRUE(application.Init());
            application.Shutdown();
        }
        lv::core::CLog::Instance().Flush();
        const std::string log = Log();
        if (c.Expected.empty())
            EXPECT_TRUE(opened.empty()) << opened.front();
        else
            EXPECT_EQ(opened, std::vector<std::string>{c.Expected});
        const std::string refusal = "[game][2]: Not a web link, not opened: \"" + std::string(c.File ? c.File : "");
        const size_t refused = log.find(refusal);
        EXPECT_EQ(refused != std::string::npos, c.Refused) << log;
        if (refused != std::string::npos)
            EXPECT_EQ(log.find("Not a web link", refused + refusal.size()), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Not a web link"), std::string::npos) << log;
        lv::core::CLog::Instance().Close();
        std::filesystem::remove_all(Folder.Path() / "data");
        CProfileManager::DestroyInstance();
    }
    lv::platform::SetDesktopOpenRecorder({});
}

TEST_F(DemoStart, NarrowFullScreenNarrowsTheDesignWidthAndLaysTheRootOut)
{
    StartWindowed();
    CGameApplication application;
    ASSERT_TRUE(application.Init());
    boost::intrusive_ptr<CCountingMenu> menu(new CCountingMenu());
    application.SetRootWidget(menu);
    application.UpdateFrame();
    const int before = menu->Layouts;

    application.OnScreenModeChanged(false, true, 1280, 768);
    EXPECT_EQ(application.GetRenderer().GetSourceSize().X, 1366);
    application.OnScreenModeChanged(true, true, 1366, 768);
    EXPECT_EQ(application.GetRenderer().GetSourceSize().X, 1366);
    application.OnScreenModeChanged(true, true, 1280, 1024);
    EXPECT_EQ(application.GetRenderer().GetSourceSize().X, 1280);
    EXPECT_EQ(application.GetRenderer().GetSourceSize().Y, 768);
    EXPECT_EQ(menu->Layouts, before + 3);
    application.Shutdown();
}

namespace {

// The clock of the start-up golden test's process.
double g_StartNow = 1000.0;

// The frame the application draws now, read back from the OpenGL layer and compared with its
// reference image (GAME_UPDATE_GOLDEN=1 writes the reference instead).
void ExpectStartFrame(CGameApplication& application, const char* golden)
{
    lv::graphics::CRenderer& renderer = application.GetRenderer();
    ASSERT_TRUE(renderer.BeginFrame());
    renderer.Clear(CColor(0xFF000000u));
    application.Draw(renderer);
    renderer.Flush();
    u32* read = nullptr;
    u32 width = 0, height = 0;
    ASSERT_TRUE(renderer.ReadPixels(read, width, height, CIntRect()));
    std::vector<DWORD> actual(read, read + width * height);
    std::free(read);
    renderer.EndFrame();
    ASSERT_EQ(width, 1366u);
    ASSERT_EQ(height, 768u);
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), golden, width, height, actual);
}

} // namespace

// The demo's first main menu through the real OpenGL layer, on a clock of the test's own in a
// process of its own (the first menu of the process shows the splash): the first logo at full
// strength, the menu at 900 ms left of the intro film, the idle menu after it, and the
// difficulty window its play button opens on a first start.
TEST_F(DemoStart, SplashIntroIdleMenuAndDifficultyWindowMatchTheirReferenceImages)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartWindowed();
    lv::core::CTimeSource::SetProcessClock([] { return g_StartNow; });
    const double before = lv::core::CTimeSystem::Instance().GetRawTimeMs();
    g_StartNow += 5.0;
    ASSERT_EQ(lv::core::CTimeSystem::Instance().GetRawTimeMs() - before, 5.0) << "the time system runs on another clock";
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        lv::core::CFrameLimiter::Instance().SetLimit(0);
        const auto frame = [&](double ms) {
            g_StartNow += ms;
            application.UpdateFrame();
        };
        frame(16);
        auto* menu = dynamic_cast<CMainMenuWindow*>(application.GetRootWidget().get());
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetBranch(), nullptr);
        while (menu->GetBranch() && menu->GetBranch()->GetElapsed() < 2000)
            frame(16);
        ASSERT_NE(menu->GetBranch(), nullptr);
        ExpectStartFrame(application, "demo_splash_logo");

        for (int i = 0; i < 2000 && !menu->IsIntroRunning(); ++i)
            frame(16);
        ASSERT_TRUE(menu->IsIntroRunning());
        // The menu takes a frame's time on the next frame (its update comes before the clock's
        // tick): the time given now counts one frame later.
        while (menu->GetCountdown() - 32 > 900)
            frame(16);
        frame(menu->GetCountdown() - 16 - 900);
        frame(0);
        ASSERT_EQ(menu->GetCountdown(), 900);
        ExpectStartFrame(application, "demo_intro_900ms_left");

        for (int i = 0; i < 200 && menu->IsIntroRunning(); ++i)
            frame(16);
        ASSERT_FALSE(menu->IsIntroRunning());
        EXPECT_NE(menu->GetMenuMusic(), 0);
        frame(16);
        ExpectStartFrame(application, "demo_main_menu");

        // The demo's more-games offer: its dialog over the menu, closed again by its button.
        ASSERT_TRUE(menu->IsCrossPromotionAvailable());
        menu->OnEvent("pressed", menu->FindChild(CFixedString("more_games_button"), false).get());
        ASSERT_NE(menu->GetModalWindow(), nullptr);
        frame(16);
        ExpectStartFrame(application, "demo_more_games_dialog");
        const lv::gui::CBaseWindow::Ptr dialog = menu->GetModalWindow();
        dialog->OnEvent("pressed", dialog->FindChild(CFixedString("button_close"), false).get());
        ASSERT_EQ(menu->GetModalWindow(), nullptr);

        // A first start has no difficulty yet: play asks for it.
        menu->OnEvent("pressed", menu->FindChild(CFixedString("play_button"), false).get());
        ASSERT_NE(menu->GetModalWindow(), nullptr);
        frame(16);
        ExpectStartFrame(application, "demo_difficulty_window");
        application.Shutdown();
    }
    lv::core::CTimeSource::SetProcessClock({});
}

// The demo's options window over an idle main menu in a window (its aspect box forced on and
// greyed out) and the credits window with its clip five seconds in, on a clock of the test's own
// in a process of its own.
TEST_F(DemoStart, OptionsAndCreditsWindowsMatchTheirReferenceImages)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartWindowed();
    lv::core::CTimeSource::SetProcessClock([] { return g_StartNow; });
    {
        CGameApplication application;
        ASSERT_TRUE(application.Init());
        lv::core::CFrameLimiter::Instance().SetLimit(0);
        const auto frame = [&](double ms) {
            g_StartNow += ms;
            application.UpdateFrame();
        };
        frame(16);
        // A menu of a later visit: no splash, no intro.
        const CMainMenuWindow::Ptr menu(new CMainMenuWindow(true, false, false, false));
        application.SetRootWidget(menu);
        frame(16);
        ASSERT_EQ(application.GetRootWidget(), menu);
        const auto press = [](const lv::gui::CBaseWindow::Ptr& window, const char* name) {
            const lv::gui::CBaseWidget::Ptr button = window->FindChild(CFixedString(name), true);
            ASSERT_TRUE(button) << name;
            window->OnEvent("pressed", button.get());
        };

        press(menu, "options_button");
        auto* options = dynamic_cast<game::COptionsWindow*>(menu->GetModalWindow().get());
        ASSERT_NE(options, nullptr);
        ASSERT_NE(options->GetAspectBox(), nullptr);
        EXPECT_TRUE(options->GetAspectBox()->IsChecked());
        EXPECT_NE(options->GetAspectBox()->GetFlags() & lv::gui::CBaseWidget::Disabled, 0u);
        frame(16);
        ExpectStartFrame(application, "demo_options_window");
        press(menu->GetModalWindow(), "cancel_button");
        frame(16);
        ASSERT_EQ(menu->GetModalWindow(), nullptr);

        press(menu, "credits_btn");
        ASSERT_NE(dynamic_cast<game::CCreditsWindow*>(menu->GetModalWindow().get()), nullptr);
        for (int i = 0; i < 5000 / 16; ++i)
            frame(16);
        ExpectStartFrame(application, "demo_credits_window");
        application.Shutdown();
    }
    lv::core::CTimeSource::SetProcessClock({});
}
