/*
 * Tests CApplication against a recording platform layer and a recording Direct3D layer, checking
 * what it does with window messages, screen-mode requests, start failures and shutdown. Before
 * each test the fixture moves into a fresh temporary run folder, points the XDG data and cache
 * homes inside it, writes game.xml and installs the recording Direct3D factory. CTestApplication
 * counts quits and updates and keeps running and screen-mode events as strings. Tests build it
 * with Initialised or Started, send messages through Platform, and compare Platform.Calls, the log
 * file, captured standard error or the draws recorded in D3d.
 */
#include "core/TempFolder.h"
#include "gui/RecordingWindow.h"
#include "support/AllocationCount.h"
#include "support/FreshProcess.h"
#include "support/RecordingSystemIntegration.h"

#include "app/Application.h"
#include "app/StandaloneApplicationWindows.h"
#include "content/OggVorbisWriter.h"
#include "core/InputRecord.h"
#include "core/Log.h"
#include "core/SaveFailureNotice.h"
#include "core/TextConvert.h"
#include "core/ThreadPool.h"
#include "core/TimeSystem.h"
#include "core/TimerGroup.h"
#include "graphics/Flash.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderLog.h"
#include "graphics/Renderer.h"
#include "graphics/Vertex.h"
#include "gui/InputDispatcher.h"
#include "gui/InputRecorder.h"
#include "gui/InputReplayer.h"
#include "platform/d3d9/GlProgramCache.h"
#include "platform/TerminationSignals.h"
#include "platform/d3d9/RecordingDirect3D.h"
#include "sound/AudioManager.h"
#include "sound/SoundDeclarations.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using lv::core::CApplication;

namespace {

// Each hook records its call so tests can assert order and counts. Of these overrides, only
// OnScreenModeChanged also calls the base, so the application's own handling of a finished change
// still runs.
class CTestApplication : public CApplication
{
public:
    void OnQuit() override
    {
        // Counted before DuringQuit runs, so anything DuringQuit sends sees this quit already
        // counted.
        ++Quits;
        if (DuringQuit)
            DuringQuit();
    }
    void Update() override
    {
        // Counted before OnUpdate runs, so OnUpdate sees Updates == 1 on the first frame;
        // ARequestEndsALoopWithoutAWindow relies on that.
        ++Updates;
        if (OnUpdate)
            OnUpdate();
    }
    void OnRunningChanged(bool running) override { RunningChanges.push_back(running); }
    void OnScreenModeChanging(bool fullscreen, bool flag, s32 width, s32 height) override
    {
        // Events are kept as text so a whole sequence can be compared with one vector.
        ModeEvents.push_back(Describe("changing", fullscreen, flag, width, height));
    }
    void OnScreenModeChanged(bool fullscreen, bool flag, s32 width, s32 height) override
    {
        ModeEvents.push_back(Describe("changed", fullscreen, flag, width, height));
        CApplication::OnScreenModeChanged(fullscreen, flag, width, height);
    }
    void OnWindowMade() override
    {
        // Notes whether a window handle and a device exist when the hook fires; a made window is
        // expected to read "window yes, device no".
        ModeEvents.push_back(std::string("window made, window ") + (GetWindowHandle() ? "yes" : "no") +
                             ", device " + (lv::graphics::GetGraphicsDevice().GetDevice() ? "yes" : "no"));
    }

    // std::to_string prints the bools as 0 or 1, so Describe("changing", false, true, 1366, 768)
    // gives "changing 0 1 1366 768".
    static std::string Describe(const char* what, bool fullscreen, bool flag, s32 width, s32 height)
    {
        return std::string(what) + " " + std::to_string(fullscreen) + " " + std::to_string(flag) + " " +
               std::to_string(width) + " " + std::to_string(height);
    }

    s32 Quits = 0;
    s32 Updates = 0;
    // Both hooks are optional: an empty std::function is checked before it is called.
    std::function<void()> DuringQuit;
    std::function<void()> OnUpdate;
    std::vector<bool> RunningChanges;
    std::vector<std::string> ModeEvents;
};

class Application : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can return to it; every test runs from inside the temporary folder.
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::create_directories(Folder.Path() / "run");
        // Relative paths such as game.xml, properties/sounds.xml and "replay" now resolve inside
        // this test's run folder.
        std::filesystem::current_path(Folder.Path() / "run");
        // The user data folder becomes data/<company>/<product> under the temporary folder, and
        // the cache folder sits the same way under cache.
        setenv("XDG_DATA_HOME", (Folder.Path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Folder.Path() / "cache").c_str(), 1);
        // Version 105 is what makes the first test expect the title "Game 1.5".
        WriteGameXml(R"(<settings company="Co" product="Game" version="105"/>)");
        // Installed before any application exists, so every device the tests make goes through the
        // recording layer; D3d keeps what it records.
        D3d = lv::platform::InstallRecordingDirect3D();
        // A log left open by an earlier test is closed, so the next application opens its own log
        // in this test's data folder.
        lv::core::CLog::Instance().Close();
        // The replayer is a process-wide instance and could still be playing from an earlier test.
        lv::gui::CInputReplayer::Instance().Stop();
    }
    void TearDown() override
    {
        // The application is destroyed first, while the recording factory is still installed and
        // the current directory is still the temporary one. Its shutdown therefore runs against
        // the same layers and folders as the test.
        App.reset();
        lv::core::CLog::Instance().Close();
        // Removes the recording factory so later tests do not share its log.
        lv::platform::SetDirect3DFactory(nullptr);
        std::filesystem::current_path(m_SavedDirectory);
    }

    void WriteGameXml(const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before an application reads it. Callers pass only the settings element.
        std::ofstream(Folder.Path() / "run" / "game.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                          << text;
    }

    // The application with the recording platform layer, initialised; no screen mode yet.
    CTestApplication& Initialised()
    {
        // Any earlier application is destroyed by the assignment, so only one instance is
        // registered at a time.
        App = std::make_unique<CTestApplication>();
        // Set before Init, which calls into the platform layer.
        App->SetSystemIntegration(&Platform);
        // 1366 x 768 is the design size that the letterbox and work-area fitting tests compute
        // from.
        App->GetRenderer().SetSourceSize(1366, 768);
        // EXPECT_TRUE does not abort, so a failed Init still returns the application to the test.
        EXPECT_TRUE(App->Init());
        return *App;
    }

    // The application with the recording platform layer, active and with a windowed screen.
    CTestApplication& Started()
    {
        App = std::make_unique<CTestApplication>();
        App->SetSystemIntegration(&Platform);
        App->GetRenderer().SetSourceSize(1366, 768);
        EXPECT_TRUE(App->Init());
        App->SetScreenMode(false, true, 1366, 768);
        // Cleared so the test sees only the platform calls it causes itself.
        Platform.Calls.clear();
        return *App;
    }

    CWindowMessage Record(u32 message, WPARAM wParam = 0)
    {
        return CWindowMessage{nullptr, message, wParam, 0, 0, 0};
    }

    CTempFolder Folder;
    // Declared before App, so even without TearDown the application is destroyed before the
    // integration it points at.
    CRecordingSystemIntegration Platform;
    std::shared_ptr<lv::platform::CRecordingLog> D3d;
    std::unique_ptr<CTestApplication> App;

private:
    std::filesystem::path m_SavedDirectory;
};

// Splits on '\n' and drops any text after the last newline: "a\nb" gives {"a"}, and empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

TEST_F(Application, ConstructionReadsGameXmlAndOpensTheLogInTheUserFolder)
{
    // Printed while the log is closed; the new file must still start with the log's and the
    // application's own lines, checked below.
    lv::core::CLog::Instance().Print("app", 1, "before the application");
    App = std::make_unique<CTestApplication>();
    // The version reads as hundreds, then the remainder: 105 gives 1.5, and 150 gives 1.50 in the
    // next test.
    EXPECT_EQ(App->GetWindowTitle(), u"Game 1.5");
    EXPECT_EQ(App->GetProduct(), u"Game");
    // The instance registers itself on construction and clears itself on destruction, as checked
    // after the reset.
    EXPECT_EQ(CApplication::Instance(), App.get());
    EXPECT_EQ(App->GetUserDataFolder(), Utf8ToWide((Folder.Path() / "data" / "Co" / "Game").string()));
    // Render snapshots go there too.
    EXPECT_EQ(lv::graphics::CRenderLog::GetSnapshotFolder(), App->GetUserDataFolder());
    // Compiled programs are kept in the cache folder, apart from the player's data.
    EXPECT_EQ(lv::platform::CGlProgramCache::GetFolder(),
              (Folder.Path() / "cache" / "Co" / "Game" / "gl-programs").string());
    // Flushed so the file holds the lines before it is read.
    lv::core::CLog::Instance().Flush();
    const std::vector<std::string> lines = Lines(Folder.Read("data/Co/Game/log.lvlog"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("log created"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[app]"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("app created"), std::string::npos) << lines[1];
    App.reset();
    EXPECT_EQ(CApplication::Instance(), nullptr);
    // No Flush here: once the application is gone, the file already holds its destructor's line.
    EXPECT_NE(Folder.Read("data/Co/Game/log.lvlog").find("app destroyed"), std::string::npos);
}

TEST_F(Application, WindowTitleComesFromGameXml)
{
    const std::pair<const char*, const char16_t*> cases[] = {
        {R"(<settings product="Game" version="150"/>)", u"Game 1.50"},
        {R"(<settings product="Game" version="105" full_version="1.0.5 beta"/>)", u"Game 1.0.5 beta"},
        {R"(<settings product="Game" version="105" window_title="My Game"/>)", u"My Game"},
        {R"(<settings/>)", u" 0.0"},
    };
    // game.xml is rewritten before each construction because the title is read when the
    // application is made. The reset keeps one instance at a time.
    for (const auto& [xml, title] : cases) {
        WriteGameXml(xml);
        App = std::make_unique<CTestApplication>();
        EXPECT_EQ(App->GetWindowTitle(), title) << xml;
        App.reset();
    }
}

TEST_F(Application, InitFailsOnAnotherInstanceOrAPlatformFailure)
{
    App = std::make_unique<CTestApplication>();
    App->SetSystemIntegration(&Platform);
    // A refused single-instance check makes Init fail before the platform's Init is ever called.
    Platform.SingleInstanceResult = false;
    EXPECT_FALSE(App->Init());
    EXPECT_EQ(Platform.Count("Init"), 0u);
    // The other instance comes to the front: this start did what it should.
    EXPECT_EQ(App->GetExitCode(), 0);
    Platform.SingleInstanceResult = true;
    // A platform Init failure sets exit code 1, unlike the hand-over above.
    Platform.InitResult = false;
    EXPECT_FALSE(App->Init());
    EXPECT_EQ(App->GetExitCode(), 1);
    Platform.InitResult = true;
    // Init on the same object succeeds after two failures, so a failed start can be retried.
    EXPECT_TRUE(App->Init());
    // A successful Init makes the thread pool, and Shutdown removes it again.
    EXPECT_NE(lv::mt::CThreadPool::Instance(), nullptr);
    App->Shutdown();
    EXPECT_EQ(lv::mt::CThreadPool::Instance(), nullptr);
    lv::core::CLog::Instance().Flush();
    const std::string log = Folder.Read("data/Co/Game/log.lvlog");
    EXPECT_NE(log.find("error in m_SystemIntegration->Init"), std::string::npos);
    EXPECT_NE(log.find("app init complete..."), std::string::npos);
    EXPECT_NE(log.find("shutdown complete..."), std::string::npos);
    EXPECT_EQ(Platform.Count("Shutdown"), 1u);
    // A second Shutdown calls no platform Shutdown and leaves the exit code at 0.
    App->Shutdown();
    EXPECT_EQ(Platform.Count("Shutdown"), 1u);
    EXPECT_EQ(App->GetExitCode(), 0);
}

// A user folder that cannot be made or written (permission bits would not stop root): the start
// says so once, naming the folder, after the single-instance check (a start that hands over to
// the running copy says nothing), and goes on; the log, with no folder to keep it in, goes to
// standard error. A folder that can be written keeps nothing of the check.
TEST_F(Application, AUserFolderThatCannotBeWrittenIsToldAtTheStartAndTheLogGoesToStandardError)
{
    // A plain file used as a path component makes "file/data" impossible to create.
    Folder.Write("file", "x");
    // A file sits where the Co/Game folder would be made.
    Folder.Write("other/Co/Game", "a file in the folder's place");
    const struct
    {
        const char* Name;
        std::filesystem::path DataHome;
        const char* Problem;
    } cases[] = {
        {"below a file", Folder.Path() / "file" / "data", "Not a directory"},
        {"a file in its place", Folder.Path() / "other", "Not a directory"},
        {"writable", Folder.Path() / "data", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The notice is process-wide; it is reset so each case may be told afresh.
        lv::core::CSaveFailureNotice::Instance().Reset();
        setenv("XDG_DATA_HOME", c.DataHome.c_str(), 1);
        const std::string folder = (c.DataHome / "Co" / "Game").string();
        // The expected line comes from the same FolderLine helper, so the test does not depend on
        // its wording.
        const std::string told = lv::core::CSaveFailureNotice::FolderLine(folder, c.Problem);
        // Capture starts before construction because the application opens the log, and so reports
        // the folder, as it is made.
        testing::internal::CaptureStderr();
        App = std::make_unique<CTestApplication>();
        App->SetSystemIntegration(&Platform);
        // This first Init hands over to the running copy and must report nothing; the second one
        // goes on.
        Platform.SingleInstanceResult = false;
        EXPECT_FALSE(App->Init());
        Platform.SingleInstanceResult = true;
        EXPECT_TRUE(App->Init());
        App.reset();
        const std::string output = testing::internal::GetCapturedStderr();
        lv::core::CLog::Instance().Close();
        // An empty Problem marks the writable case.
        if (*c.Problem == '\0') {
            EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
            // Only the log: the check's own file went again.
            std::vector<std::string> names;
            // Listed after the application is gone and the log is closed.
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"log.lvlog"});
            continue;
        }
        // The trailing newline makes the match a whole line.
        const size_t at = output.find(told + "\n");
        ASSERT_NE(at, std::string::npos) << output;
        // Once: not by the start that handed over, nor again by the log.
        EXPECT_EQ(output.find(told, at + 1), std::string::npos) << output;
        // With no folder for the file, the log's own lines, prefixed "[app][1]: ", appear on
        // standard error.
        EXPECT_NE(output.find("[app][1]: app created\n"), std::string::npos) << output;
        EXPECT_NE(output.find("[app][1]: app init complete...\n"), std::string::npos) << output;
        EXPECT_NE(output.find("[app][1]: app destroyed\n"), std::string::npos) << output;
        // Nothing was made at the unwritable path.
        EXPECT_FALSE(std::filesystem::is_directory(folder));
    }
}

// Every save reports how it went to the save failure notice, the first time in the frame of the
// first autosave: made with the application, it allocates nothing there. In a process of its
// own: nothing has made it before.
TEST_F(Application, TheSaveFailureNoticeIsMadeWithTheApplication)
{
    if (!testsupport::CAllocationCount::IsAvailable())
        GTEST_SKIP() << "allocations are counted through the sanitizer runtime";
    GAME_RUN_IN_FRESH_PROCESS();
    App = std::make_unique<CTestApplication>();
    // Counting starts after construction, so only the report below is measured.
    const testsupport::CAllocationCount allocations;
    // Zero allocations means the notice's storage already existed when the first report came.
    lv::core::CSaveFailureNotice::Instance().WriteEnded("saves/player.save", true, 0);
    EXPECT_EQ(allocations.Get(), 0u);
}

// Without a window system the start ends before anything else (the single-instance lock, the
// display modes) and the program's exit status says it failed. Its end asks for no graphics
// device, which would only try to start the window system again. In a process of its own: no
// device made before.
TEST_F(Application, InitEndsFirstThingWithoutAWindowSystem)
{
    GAME_RUN_IN_FRESH_PROCESS();
    App = std::make_unique<CTestApplication>();
    App->SetSystemIntegration(&Platform);
    // Opening the window system is the first platform call, and here it fails.
    Platform.OpenWindowSystemResult = false;
    EXPECT_FALSE(App->Init());
    EXPECT_EQ(App->GetExitCode(), 1);
    // No other platform call was made: no single-instance check, no Init.
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"OpenWindowSystem"});
    App->Shutdown();
    // Shutdown after this failed start keeps exit code 1.
    EXPECT_EQ(App->GetExitCode(), 1);
    App.reset();
    EXPECT_FALSE(lv::graphics::IsGraphicsDeviceMade());
}

TEST_F(Application, MinimisingPausesSoundAndFlashOnceAndRestoringResumesOnce)
{
    Started();
    auto& audio = lv::sound::GetAudioManager();
    auto* root = lv::core::CTimeSystem::Instance().GetRootGroup();
    // The audio manager, Flash and the time system are process-wide, so levels are compared with
    // what they held before the test.
    const s32 audioBase = audio.GetPauseAllLevel();
    const s32 flashBase = lv::graphics::CFlash::GetPauseAllLevel();
    const u8 rootBase = root->GetPauseCount();
    // Two minimises in a row add one pause level, not two.
    for (int i = 0; i < 2; ++i) {
        Platform.Send(WM_SIZE, SIZE_MINIMIZED);
        EXPECT_EQ(audio.GetPauseAllLevel(), audioBase + 1);
        EXPECT_EQ(lv::graphics::CFlash::GetPauseAllLevel(), flashBase + 1);
        EXPECT_EQ(root->GetPauseCount(), rootBase + 1);
        EXPECT_FALSE(App->IsActive());
    }
    Platform.Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_EQ(audio.GetPauseAllLevel(), audioBase);
    EXPECT_EQ(lv::graphics::CFlash::GetPauseAllLevel(), flashBase);
    EXPECT_EQ(root->GetPauseCount(), rootBase);
    // One change each way despite the repeated minimise.
    EXPECT_EQ(App->RunningChanges, (std::vector<bool>{false, true}));
}

// The process's audio manager outlives an application: a looping sound it left playing would be
// heard under the next application in the process and keep its voice from it.
TEST_F(Application, ShutdownEndsTheSoundsStillPlaying)
{
    Started();
    const std::vector<u8> tone =
        lv::content::EncodeOggVorbis(lv::content::MakeTone(1, 44100, 0.5, 441, 0.5f));
    ASSERT_FALSE(tone.empty());
    // Both files go under run, the current directory, where declarations.Load() with no path finds
    // properties/sounds.xml.
    Folder.Write("run/app_loop.ogg", std::string(tone.begin(), tone.end()));
    Folder.Write(
        "run/properties/sounds.xml",
        "<?xml version=\"1.0\"?>\n<sounds><sound id=\"app_loop\" file=\"app_loop.ogg\"/></sounds>\n");
    lv::sound::CSoundDeclarations declarations;
    ASSERT_TRUE(declarations.Load());
    auto& audio = lv::sound::GetAudioManager();
    audio.LoadSoundTypes(declarations);
    const s32 loop = audio.Play("app_loop", -2.0f, -2.0f, -2, -1);
    // Play returns a nonzero handle for a started sound.
    ASSERT_NE(loop, 0);
    // One audio update runs before the sound is checked as playing.
    audio.Update();
    ASSERT_TRUE(audio.IsPlaying(loop));
    // Only the application is destroyed; the audio manager lives on and must have nothing left
    // playing.
    App.reset();
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.GetPlayingCount(), 0);
    EXPECT_EQ(audio.FindSoundType("app_loop")->GetPlayingCount(), 0);
}

TEST_F(Application, MaximiseBecomesARestore)
{
    Started();
    Platform.Send(WM_SIZE, SIZE_MAXIMIZED);
    // 0x112 is WM_SYSCOMMAND and 61728 is SC_RESTORE (0xF120): the maximise is answered by posting
    // a restore, and the WM_SIZE itself gets no default processing.
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"PostMessage 0x112 61728 0"});
}

TEST_F(Application, InactiveTurnSleepsWithoutFrame)
{
    Started();
    // Deactivation is handled in full: it returns 0 and is not passed to default processing.
    EXPECT_EQ(Platform.Send(WM_ACTIVATEAPP, 0), 0);
    EXPECT_FALSE(App->IsActive());
    EXPECT_EQ(Platform.Count("Default"), 0u);
    // An inactive frame sleeps 50 ms instead of calling Update, and the root time group stays
    // paused.
    App->UpdateFrame();
    EXPECT_EQ(Platform.SleptMs, 50u);
    EXPECT_EQ(App->Updates, 0);
    EXPECT_TRUE(lv::core::CTimeSystem::Instance().GetRootGroup()->IsPaused());
    Platform.Send(WM_ACTIVATEAPP, 1);
    App->UpdateFrame();
    EXPECT_EQ(App->Updates, 1);
    // After reactivation the frame runs Update without sleeping, so the total stays at 50.
    EXPECT_EQ(Platform.SleptMs, 50u);
}

TEST_F(Application, LockedSessionStopsRunningWhileFramesGoOn)
{
    Started();
    // A session lock stops running but keeps the application active, and it pauses sound through
    // the application.
    EXPECT_EQ(Platform.Send(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK), 0);
    EXPECT_FALSE(App->IsRunning());
    EXPECT_TRUE(App->IsActive());
    EXPECT_TRUE(App->IsSoundPausedByApplication());
    App->UpdateFrame();
    // Frames still run Update while locked.
    EXPECT_EQ(App->Updates, 1);
    // Any other change code clears the lock.
    Platform.Send(WM_WTSSESSION_CHANGE, 5);
    EXPECT_TRUE(App->IsRunning());
    EXPECT_FALSE(App->IsSoundPausedByApplication());
}

TEST_F(Application, CloseRunsOnQuitOnceAndTheLoopEndsBeforeAnotherFrame)
{
    Started();
    // Posted before Run, so WM_CLOSE is the first message the loop takes.
    Platform.PostMessage(nullptr, WM_CLOSE, 0, 0);
    App->Run();
    EXPECT_EQ(App->Quits, 1);
    // The loop ended before its first frame: no Update and no platform turn.
    EXPECT_EQ(App->Updates, 0);
    EXPECT_EQ(Platform.Turns, 0);
    // 0x10 is WM_CLOSE, passed to default processing exactly once.
    EXPECT_EQ(Platform.Count("Default 0x10"), 1u);
}

TEST_F(Application, MessageSentDuringQuitDoesNotDisturbTheCloseMessage)
{
    Started();
    // A WM_SIZE is sent from inside OnQuit while the close is still being handled.
    App->DuringQuit = [&] { Platform.Send(WM_SIZE, SIZE_RESTORED); };
    Platform.Send(WM_CLOSE);
    // The nested WM_SIZE (0x5) gets its default first, then the quit is requested, then the close
    // still gets its own default, with its parameters unchanged.
    EXPECT_EQ(Platform.Calls,
              (std::vector<std::string>{"Default 0x5 0 0", "RequestQuit", "Default 0x10 0 0"}));
}

TEST_F(Application, CtrlAltPTogglesReplayOtherwiseTheKeyGoesToTheGui)
{
    auto& app = Started();
    std::vector<std::string> log;
    boost::intrusive_ptr<CRecordingWindow> root(new CRecordingWindow("root", log));
    app.SetRootWidget(root);
    // A frame runs so that the root widget is in place before keys are sent.
    app.UpdateFrame();
    ASSERT_EQ(app.GetRootWidget(), root);
    log.clear();

    const std::vector<lv::core::CInputRecord> records = {
        lv::core::CInputRecord::Key(0, lv::core::CInputRecord::KeyDown, 'A', 0, 0)};
    const std::string image = lv::core::WriteInputRecording(records);
    // Written to the current directory as "replay"; the one record written here is what
    // GetRecordCount reports once replay starts.
    std::ofstream("replay", std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));

    auto& replayer = lv::gui::CInputReplayer::Instance();
    // Ctrl alone, then Alt alone: 'P' reaches the root widget and default processing each time,
    // and no replay starts.
    for (const std::set<s32>& keys : {std::set<s32>{VK_CONTROL}, std::set<s32>{VK_MENU}}) {
        Platform.KeysDown = keys;
        Platform.Send(WM_KEYDOWN, 'P');
        EXPECT_FALSE(replayer.IsPlaying());
    }
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Platform.Count("Default 0x100"), 2u);

    Platform.KeysDown = {VK_CONTROL, VK_MENU};
    // With both modifiers down the key is taken (result 1) and replay starts with the one recorded
    // key.
    EXPECT_EQ(Platform.Send(WM_KEYDOWN, 'P'), 1);
    EXPECT_TRUE(replayer.IsPlaying());
    EXPECT_EQ(replayer.GetRecordCount(), 1u);
    // F1 pressed while replay plays stops it and is taken as well.
    EXPECT_EQ(Platform.Send(WM_KEYDOWN, VK_F1), 1);
    EXPECT_FALSE(replayer.IsPlaying());
    // Neither taken key reached the GUI log or default processing.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Platform.Count("Default 0x100"), 2u);
}

TEST_F(Application, MenuKeyIsSwallowed)
{
    Started();
    // SC_KEYMENU is dropped, while SC_RESTORE (61728) goes to default processing.
    Platform.Send(WM_SYSCOMMAND, SC_KEYMENU);
    Platform.Send(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"Default 0x112 61728 0"});
}

TEST_F(Application, TopWindowFollowsModalWindows)
{
    auto& app = Started();
    // No root widget yet, so there is no top window.
    EXPECT_EQ(app.GetTopWindow(), nullptr);
    std::vector<std::string> log;
    boost::intrusive_ptr<CRecordingWindow> root(new CRecordingWindow("root", log));
    boost::intrusive_ptr<CRecordingWindow> dialog(new CRecordingWindow("dialog", log));
    boost::intrusive_ptr<CRecordingWindow> question(new CRecordingWindow("question", log));
    app.SetRootWidget(root);
    // The dispatcher's update is what makes the new root the top window.
    app.GetInputDispatcher().Update();
    EXPECT_EQ(app.GetTopWindow(), root);
    root->ShowModal(dialog);
    // With modals nested two deep, the top window is the innermost one.
    dialog->ShowModal(question);
    EXPECT_EQ(app.GetTopWindow(), question);
}

TEST_F(Application, AfterShutdownMessagesOnlyGetDefaultProcessing)
{
    Started();
    App->Shutdown();
    Platform.Calls.clear();
    // After Shutdown, WM_CLOSE reaches neither OnQuit nor RequestQuit.
    Platform.Send(WM_CLOSE);
    EXPECT_EQ(App->Quits, 0);
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"Default 0x10 0 0"});
}

TEST_F(Application, FullScreenRequestsUseListedModes)
{
    // The listed order matters: a size that matches no mode falls back to the last listed one,
    // 1280 x 720.
    D3d->Modes = {
        {1024, 768, 60, D3DFMT_X8R8G8B8}, {1600, 900, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}};
    Platform.DesktopWidth = 1600;
    Platform.DesktopHeight = 900;
    Started();
    // The adapter answers once the device exists.
    App->GetRenderer().EnumDisplayModes();
    struct Case
    {
        s32 width, height;
        const char* window;
    } cases[] = {
        {1366, 768, "CreateOrResizeWindow 1 1 1280 720"}, // missing: the last listed mode
        {0, 0, "CreateOrResizeWindow 1 1 1600 900"},      // the desktop size
        {768, 1024, "CreateOrResizeWindow 1 1 768 1024"}, // listed the other way round
    };
    for (const Case& c : cases) {
        Platform.Calls.clear();
        App->SetScreenMode(true, true, c.width, c.height);
        // Each request resizes the window exactly once.
        EXPECT_EQ(Platform.Count("CreateOrResizeWindow"), 1u);
        EXPECT_EQ(Platform.Calls.front(), c.window) << c.width << "x" << c.height;
    }
    // The stored request is the last one as given, 768 x 1024, and not a size taken from the mode
    // list.
    s32 w = 0, h = 0;
    App->GetRequestedWindowSize(w, h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
}

TEST_F(Application, ScreenModeChangeReportsOnlyRealChanges)
{
    Started();
    App->ModeEvents.clear();
    // Asking for the current mode still reports "changing", but returns false and reports no
    // "changed".
    EXPECT_FALSE(App->SetScreenMode(false, true, 1366, 768));
    EXPECT_TRUE(App->SetScreenMode(false, true, 1024, 600));
    Platform.CreateWindowResult = false;
    // When the window cannot be made, the change returns false and reports no "changed".
    EXPECT_FALSE(App->SetScreenMode(false, true, 800, 600));
    const std::vector<std::string> expected = {"changing 0 1 1366 768", "changing 0 1 1024 600",
                                               "changed 0 1 1024 600", "changing 0 1 800 600"};
    EXPECT_EQ(App->ModeEvents, expected);
    // A failed change leaves the root time group running.
    EXPECT_FALSE(lv::core::CTimeSystem::Instance().GetRootGroup()->IsPaused());
}

// A start whose screen mode made no window, or no device in its window, goes no further: the
// player is told what is missing, the platform (its window and single-instance lock) goes before
// the box, and the exit status is 1. Frames that try the device again say so once. In a process
// of its own: nothing else's window or device error.
TEST_F(Application, AStartWithoutAWindowOrADeviceEndsSayingWhy)
{
    GAME_RUN_IN_FRESH_PROCESS();
    Initialised();
    // The first screen mode makes no window.
    Platform.CreateWindowResult = false;
    App->SetScreenMode(false, true, 1366, 768);
    Platform.Calls.clear();
    testing::internal::CaptureStderr();
    // The failure is told on standard error, and the platform is shut down before
    // CheckGraphicsStart returns.
    EXPECT_FALSE(App->CheckGraphicsStart());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("The game cannot start: its window could not be made."),
              std::string::npos);
    EXPECT_EQ(App->GetExitCode(), 1);
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"Shutdown"});

    Platform.CreateWindowResult = true;
    // Now the window is made, but device creation fails.
    D3d->Results["CreateDevice"] = D3DERR_NOTAVAILABLE;
    App->SetScreenMode(false, true, 1024, 768);
    ASSERT_NE(App->GetWindowHandle(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(App->CheckGraphicsStart());
    testing::internal::GetCapturedStderr();
    // Twenty frames that retry the device add no further failure or InitGraphics lines to the log.
    for (int frame = 0; frame < 20; ++frame)
        App->Render();
    lv::core::CLog::Instance().Flush();
    const std::string log = Folder.Read("data/Co/Game/log.lvlog");
    EXPECT_NE(log.find("The game cannot start: its graphics device could not be made."), std::string::npos);
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Create D3D device failed"), 1u);
    EXPECT_EQ(count("CRenderer::InitGraphics called"), 1u);
    // Once a device is made, a later failure is told again.
    D3d->Results.erase("CreateDevice");
    App->Render();
    ASSERT_NE(lv::graphics::GetGraphicsDevice().GetDevice(), nullptr);
    EXPECT_TRUE(App->CheckGraphicsStart());
}

// A request to end the program while the loop runs without a window (nothing to close) ends the
// loop the way a close does.
TEST_F(Application, ARequestEndsALoopWithoutAWindow)
{
    GAME_RUN_IN_FRESH_PROCESS();
    // Termination signals are installed, so the SIGTERM below reaches the loop instead of ending
    // the process.
    lv::platform::InstallTerminationSignals();
    App = std::make_unique<CTestApplication>();
    // The standalone platform layer is used in place of the recording one: the loop runs with no
    // window to close.
    lv::core::CStandaloneApplicationWindows platform(false);
    App->SetSystemIntegration(&platform);
    // The loop's guard against a hang: the test fails rather than waits for good.
    App->OnUpdate = [&] {
        if (App->Updates == 1)
            std::raise(SIGTERM);
        if (App->Updates > 200)
            platform.RequestQuit();
    };
    App->Run();
    EXPECT_EQ(App->Quits, 1);
    EXPECT_LE(App->Updates, 2);
    // The integration is a local about to go out of scope, so the application must stop pointing
    // at it.
    App->SetSystemIntegration(nullptr);
}

TEST_F(Application, TheWindowIsReportedMadeOnceBeforeItsDeviceIsMade)
{
    Initialised();
    // A window that fails to be made is not reported; the next change that makes it is, once.
    Platform.CreateWindowResult = false;
    App->SetScreenMode(false, true, 1366, 768);
    Platform.CreateWindowResult = true;
    App->SetScreenMode(false, true, 1366, 768);
    App->SetScreenMode(false, true, 1024, 600);
    const std::vector<std::string> expected = {"changing 0 1 1366 768", "changing 0 1 1366 768",
                                               "window made, window yes, device no", "changed 0 1 1366 768",
                                               "changing 0 1 1024 600", "changed 0 1 1024 600"};
    EXPECT_EQ(App->ModeEvents, expected);
    // The device exists once the window has been made.
    EXPECT_NE(lv::graphics::GetGraphicsDevice().GetDevice(), nullptr);
}

TEST_F(Application, WindowedRequestLargerThanTheWorkAreaShrinksInTheDesignAspect)
{
    Platform.WorkArea = CIntRect(0, 0, 1366, 768);
    Started();
    App->SetScreenMode(false, true, 2000, 1500);
    // 1366 - 16 - 15 = 1335 wide and 768 - 39 - 15 = 714 high, then 714 * 1366 / 768 wide.
    EXPECT_EQ(Platform.Calls.front(), "CreateOrResizeWindow 0 1 1269 714");
    const CIntRect client = Platform.ClientRect;
    // The client area keeps the 1366 x 768 design aspect to within 0.002.
    EXPECT_NEAR(static_cast<double>(client.Width) / client.Height, 1366.0 / 768.0, 0.002);

    struct Case
    {
        CIntRect work;
        s32 dpi, width, height, fitWidth, fitHeight;
    } cases[] = {
        {CIntRect(0, 0, 1920, 1040), 96, 1366, 768, 1366, 768},  // fits
        {CIntRect(0, 0, 1920, 1040), 144, 1000, 500, 1500, 750}, // scaled by the DPI, still fits
        {CIntRect(0, 0, 10, 10), 96, 1366, 768, 1, 1},           // smaller than the frame
    };
    for (const Case& c : cases) {
        Platform.WorkArea = c.work;
        Platform.DpiX = Platform.DpiY = c.dpi;
        s32 w = c.width, h = c.height;
        App->FitWindowToWorkArea(w, h);
        EXPECT_EQ(w, c.fitWidth) << c.dpi;
        EXPECT_EQ(h, c.fitHeight) << c.dpi;
    }
}

TEST_F(Application, FullScreenWithoutListedModesKeepsTheRequestedSize)
{
    // No Init: the renderer has listed no display modes.
    App = std::make_unique<CTestApplication>();
    App->SetSystemIntegration(&Platform);
    App->SetScreenMode(true, true, 1280, 720);
    App->SetScreenMode(true, true, 0, 0);
    // 1280 x 720 is kept as asked, and 0 x 0 becomes 1920 x 1080.
    EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"CreateOrResizeWindow 1 1 1280 720",
                                                        "CreateOrResizeWindow 1 1 1920 1080"}));
}

namespace {

// The corners drawn in one colour during the recorded frames, in back-buffer pixels.
std::set<std::pair<s32, s32>> DrawnCorners(const lv::platform::CRecordingLog& log, u32 argb)
{
    std::set<std::pair<s32, s32>> corners;
    for (const auto& draw : log.Draws) {
        // Each draw keeps raw vertex bytes; only whole CVertex records are read.
        const auto* v = reinterpret_cast<const lv::graphics::CVertex*>(draw.Vertices.data());
        for (size_t i = 0; i < draw.Vertices.size() / sizeof(lv::graphics::CVertex); ++i)
            if (v[i].diffuse == argb)
                corners.insert({static_cast<s32>(v[i].x), static_cast<s32>(v[i].y)});
    }
    return corners;
}

} // namespace

TEST_F(Application, FrameDrawsThePlayIndicatorAndTheLetterboxBars)
{
    Started();
    // A 1366 x 768 design in a 1024 x 768 window: bars of 96 pixels above and below.
    App->SetScreenMode(false, true, 1024, 768);
    // Replay and recording are both on for the one frame, so both indicators are drawn.
    lv::gui::CInputReplayer::Instance().Start();
    lv::gui::CInputRecorder::Instance().Start();
    D3d->Draws.clear();
    App->Render();
    lv::gui::CInputReplayer::Instance().Stop();
    lv::gui::CInputRecorder::Instance().Stop();
    // The red quad starts at the top-left of the picture, just below the top bar.
    EXPECT_TRUE(DrawnCorners(*D3d, 0xFFFF0000u).count({0, 96}));
    const auto green = DrawnCorners(*D3d, 0xFF00FF00u);
    EXPECT_TRUE(green.count({0, 96})) << green.size();
    // Either column is accepted, as the renderer may round this corner either way.
    EXPECT_TRUE(green.count({29, 114}) || green.count({30, 114}));
    EXPECT_TRUE(green.count({0, 133}));
    const auto black = DrawnCorners(*D3d, 0xFF000000u);
    // Pixel edges as the renderer rounds them: the bars span rows 0-96 and 671-767.
    for (s32 y : {0, 96, 671, 767})
        EXPECT_TRUE(black.count({0, y})) << y;
    // Eight corners: two bar quads with four distinct corners each, and no other black geometry.
    EXPECT_EQ(black.size(), 8u);
}
