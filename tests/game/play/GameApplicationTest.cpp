#include "core/TempFolder.h"

#include "anim/ParticleFillStats.h"
#include "anim/ParticleManager.h"
#include "anim/ParticleSystem.h"
#include "app/StandaloneApplicationWindows.h"
#include "core/CrashReport.h"
#include "core/Log.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/play/GameApplication.h"
#include "graphics/Renderer.h"
#include "gui/BaseWindow.h"
#include "gui/InputDispatcher.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/SyntheticInput.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Window.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <thread>

using game::CGameApplication;

namespace {

// Counts the frames it runs.
class CCountingGame : public CGameApplication
{
public:
    void Update() override
    {
        ++Frames;
        CGameApplication::Update();
    }
    std::atomic<s32> Frames{0};
};

// Makes the program folder under `root` the working folder, with "data" under it as the user
// data and "runtime" as the lock folder.
void EnterLockTestFolder(const std::filesystem::path& root)
{
    std::filesystem::current_path(root / "program");
    lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (root / "data").c_str());
    lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (root / "runtime").c_str());
}

// A program folder with game.xml, the user data under it, and the lock folder of its own.
class GameApplication : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::create_directories(Folder.Path() / "program");
        std::filesystem::create_directories(Folder.Path() / "runtime");
        Folder.Write("program/game.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<settings company="Lumivane" product="Lock Test" version="105" window_title="Caption From Game Xml"/>)");
        // The player's settings keep the game in a window of its design size.
        Folder.Write("data/Lumivane/Lock Test/saves/settings.xml",
                     "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\"/>\n");
        EnterLockTestFolder(Folder.Path());
    }
    void TearDown() override
    {
        game::CProfileManager::DestroyInstance();
        lv::core::CLog::Instance().Close();
        std::filesystem::current_path(m_SavedDirectory);
    }

    void UseDataFolder(const std::string& name)
    {
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (Folder.Path() / name).c_str());
    }
    std::string Log(const std::string& dataFolder)
    {
        return Folder.Read(dataFolder + "/Lumivane/Lock Test/log.lvlog");
    }
    bool WaitForLog(const std::string& dataFolder, const std::string& text)
    {
        return testsupport::WaitUntil([&] { return Log(dataFolder).find(text) != std::string::npos; });
    }

    CTempFolder Folder;
    std::filesystem::path m_SavedDirectory;
};

// Pushes a quit event from a thread of its own, as the window system does when the session
// ends, once the condition holds (or the hang guard runs out).
class CQuitLater
{
public:
    explicit CQuitLater(std::function<bool()> when)
        : m_Thread([this, when = std::move(when)] {
              testsupport::WaitUntil(when);
              lv::platform::SSyntheticEvent quit;
              quit.Type = lv::platform::ESyntheticEvent::Quit;
              m_Pushed = lv::platform::PushSyntheticEvent(quit);
          })
    {
    }
    ~CQuitLater() { Join(); }
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    bool Pushed() const { return m_Pushed; }

private:
    std::atomic<bool> m_Pushed{false};
    std::thread m_Thread;
};

} // namespace

TEST_F(GameApplication, OpensItsDesignSizedWindowTitledFromGameXmlAndQuitsOnAQuitEvent)
{
    {
        CCountingGame application;
        ASSERT_TRUE(application.Init());
        HWND window = application.GetSystemIntegration()->GetWindowHandle();
        ASSERT_NE(window, nullptr);
        RECT client;
        ASSERT_TRUE(lv::platform::GetClientRect(window, &client));
        EXPECT_EQ(client.right, 1366);
        EXPECT_EQ(client.bottom, 768);
        WChar title[64];
        lv::platform::GetWindowTextW(window, title, 64);
        EXPECT_EQ(WString(title), u"Caption From Game Xml");

        // The quit comes once the loop has run a second's frames, however long they take.
        constexpr s32 kFrames = 60;
        const double start = lv::platform::MonotonicMs();
        CQuitLater quit([&] { return application.Frames.load() >= kFrames; });
        application.Run();
        const double end = lv::platform::MonotonicMs();
        quit.Join();
        // Run returning at all shows the quit event ended the loop; how soon depends on the
        // machine's load, so it is not measured here.
        ASSERT_TRUE(quit.Pushed());
        ASSERT_GE(application.Frames.load(), kFrames);
        // The frame limiter holds the loop at 60 frames per second at most: a slower machine
        // only makes the frames fewer for the time.
        const double seconds = (end - start) / 1000.0;
        EXPECT_LE(application.Frames.load(), static_cast<s32>(seconds * 60 * 1.2) + 5) << seconds << " s";
        application.Shutdown();
    }
    const std::string log = Log("data");
    EXPECT_NE(log.find("[game][1]: OnQuit"), std::string::npos) << log;
    EXPECT_LT(log.find("OnQuit"), log.find("shutdown..."));
}

// Mended: after a narrow full screen narrowed the design width, a window never got 1366 back.
TEST_F(GameApplication, AWindowAfterANarrowFullScreenGetsTheWholeDesignWidthBack)
{
    CCountingGame application;
    ASSERT_TRUE(application.Init());
    application.OnScreenModeChanged(true, false, 1024, 768);
    EXPECT_EQ(application.GetRenderer().GetSourceSize(), CPoint2i(1024, 768));
    application.OnScreenModeChanged(false, false, 1366, 768);
    EXPECT_EQ(application.GetRenderer().GetSourceSize(), CPoint2i(1366, 768));
    application.Shutdown();
}

namespace {

// A root window that keeps where the presses reach it, in design coordinates.
class CPressProbe : public lv::gui::CBaseWindow
{
public:
    CPressProbe() : CBaseWindow(CFixedString("probe")) {}
    bool OnMouseDown(const CPoint2i& point, s32, s32, u8 pass) override
    {
        if (pass == 0)
            Presses.push_back(point);
        return true;
    }
    std::vector<CPoint2i> Presses;
};

// Hands every waiting window-system event to the window, as the message loop does.
void DispatchWaitingMessages()
{
    lv::platform::MSG msg;
    for (int i = 0; i < 1000 && lv::platform::PeekMessageW(&msg, nullptr, 0, 0, lv::platform::PM_REMOVE);
         ++i) {
        lv::platform::TranslateMessage(&msg);
        lv::platform::DispatchMessageW(&msg);
    }
}

} // namespace

// Mended: a window that the window system resized (a window manager, the player dragging an
// edge) showed its picture stretched but kept the old mouse mapping, so presses landed beside
// what the player saw.
TEST_F(GameApplication, AWindowResizedFromOutsideMapsTheMouseOntoItsNewPicture)
{
    CCountingGame application;
    ASSERT_TRUE(application.Init());
    application.GetRenderer().SetPreserveAspectRatio(true);
    HWND window = application.GetSystemIntegration()->GetWindowHandle();
    ASSERT_NE(window, nullptr);
    DispatchWaitingMessages();
    boost::intrusive_ptr<CPressProbe> probe(new CPressProbe);
    application.SetRootWidget(probe);
    application.GetInputDispatcher().Update();
    const u32 sdlWindow = lv::platform::GetSdlWindowId(window);
    const auto pressAt = [&](s32 x, s32 y) {
        lv::platform::SSyntheticEvent press;
        press.Type = lv::platform::ESyntheticEvent::ButtonDown;
        press.X = x;
        press.Y = y;
        EXPECT_TRUE(lv::platform::PushSyntheticEvent(press, sdlWindow));
        press.Type = lv::platform::ESyntheticEvent::ButtonUp;
        EXPECT_TRUE(lv::platform::PushSyntheticEvent(press, sdlWindow));
        probe->Presses.clear();
        DispatchWaitingMessages();
        return probe->Presses.empty() ? CPoint2i(-1, -1) : probe->Presses.back();
    };
    EXPECT_EQ(pressAt(683, 384), CPoint2i(683, 384));

    const struct
    {
        s32 width, height; // the new client size
        s32 x, y;          // a press in window pixels
        CPoint2i design;   // where it lands in the 1366 x 768 picture
    } cases[] = {
        {683, 384, 100, 50, CPoint2i(200, 100)},     // half the size
        {1366, 968, 683, 484, CPoint2i(683, 384)},   // taller: bars of 100 above and below
        {1566, 768, 120, 10, CPoint2i(20, 10)},      // wider: bars of 100 left and right
        {1366, 768, 1000, 700, CPoint2i(1000, 700)}, // back to the design size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_TRUE(lv::platform::ResizeWindowFromOutside(window, c.width, c.height));
        DispatchWaitingMessages();
        RECT client;
        ASSERT_TRUE(lv::platform::GetClientRect(window, &client));
        ASSERT_EQ(client.right, c.width);
        ASSERT_EQ(client.bottom, c.height);
        EXPECT_EQ(application.GetRenderer().GetWidth(), c.width);
        EXPECT_EQ(application.GetRenderer().GetHeight(), c.height);
        EXPECT_EQ(pressAt(c.x, c.y), c.design);
    }
    application.Shutdown();
}

// Start-up takes the debug level for the particles, loads the particle definitions and lets
// every frame open a new sample of the particle fill statistics.
TEST_F(GameApplication, StartUpLoadsParticlesAndFramesShiftTheirFillStatistics)
{
    using namespace lv::misc::anim;
    Folder.Write("program/game.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<settings company="Lumivane" product="Lock Test" version="105" debug="2"/>)");
    Folder.Write("program/properties/particle.xml", R"(<?xml version="1.0"?>
<effects><particle id="smoke"/></effects>)");
    {
        CCountingGame application;
        ASSERT_TRUE(application.Init());
        EXPECT_EQ(CParticleSystem::GetDebugLevel(), 2);
        EXPECT_NE(CParticleManager::Instance().FindParticle("smoke"), nullptr);
        CParticleFillStats* stats = GetParticleFillStats();
        // The statistics are the process's: frames of earlier tests leave their samples behind.
        for (u32 frame = 0; frame < CParticleFillStats::kFrames; ++frame)
            stats->BeginFrame();
        stats->AddFill("smoke", 5, 1);
        CQuitLater quit([&] { return application.Frames.load() >= 2; });
        application.Run();
        quit.Join();
        ASSERT_GE(application.Frames.load(), 2);
        const CParticleFillStats::History& history = stats->GetFillHistory();
        EXPECT_EQ(history[0], 0.0f) << "frames moved the sample into the past";
        EXPECT_FLOAT_EQ(std::accumulate(history.begin(), history.end(), 0.0f), 5.0f);
        application.Shutdown();
    }
    CParticleSystem::SetDebugLevel(0);
    lv::misc::anim::CParticleManager::Instance().Release();
}

namespace {

// The first instance's test, and where it finds the folder of the test that started it.
constexpr char kFirstInstanceTest[] = "GameApplicationFirstInstance.DISABLED_RunsUntilKilled";
constexpr char kFirstInstanceFolderVariable[] = "GAME_TEST_FIRST_INSTANCE_FOLDER";

} // namespace

// The first instance of the test below, started by it as a program of its own: runs the game in
// that test's folder until killed (or until the hang guard).
TEST(GameApplicationFirstInstance, DISABLED_RunsUntilKilled)
{
    const std::string folder = lv::platform::GetEnvironmentValue(kFirstInstanceFolderVariable);
    if (folder.empty())
        GTEST_SKIP() << "started by GameApplication.SecondInstanceIsRefusedAndTheFirstComesToTheFront only";
    EnterLockTestFolder(folder);
    CGameApplication application;
    ASSERT_TRUE(application.Init());
    // Lets the test see that the start is complete.
    lv::core::CLog::Instance().Flush();
    CQuitLater quit([] { return false; });
    application.Run();
    application.Shutdown();
}

TEST_F(GameApplication, SecondInstanceIsRefusedAndTheFirstComesToTheFront)
{
    // The first instance is this program started anew, not a copy of this process: a copy keeps
    // the locks that threads of earlier tests (the graphics driver's) held at the copy, and may
    // wait on one of them for ever.
    lv::platform::CChildProcess first;
    ASSERT_TRUE(first.StartProgram(
        lv::platform::GetExecutablePath(),
        {std::string("--gtest_filter=") + kFirstInstanceTest, "--gtest_also_run_disabled_tests"},
        {{kFirstInstanceFolderVariable, Folder.Path().string()}}, Folder / "first.txt"));
    lv::platform::SChildExit exit;
    bool firstEnded = false;
    // Up, or ended without coming up: then there is nothing to wait for.
    const auto upOrEnded = [&] {
        return Log("data").find("screen mode changed") != std::string::npos ||
               (firstEnded = first.Wait(0, exit));
    };
    ASSERT_TRUE(testsupport::WaitUntil(upOrEnded) && !firstEnded)
        << Log("data") << "\nThe first instance" << (firstEnded ? " ended" : "") << ":\n"
        << Folder.Read("first.txt");

    // The second instance writes its log elsewhere, so that both logs can be read.
    UseDataFolder("data2");
    {
        CGameApplication second;
        EXPECT_FALSE(second.Init());
        second.Shutdown();
    }
    EXPECT_TRUE(WaitForLog("data", "another instance was started")) << Log("data");

    first.Kill();
    ASSERT_TRUE(first.Wait(testsupport::kHangGuardMs, exit));
    EXPECT_TRUE(exit.Signalled);

    UseDataFolder("data3");
    {
        CGameApplication third;
        EXPECT_TRUE(third.Init());
        third.Shutdown();
    }
}

TEST_F(GameApplication, EmptyProductSkipsTheSingleInstanceCheck)
{
    lv::core::CStandaloneApplicationWindows platform(false);
    // No application: no product.
    EXPECT_TRUE(platform.CheckSingleInstance());
    EXPECT_EQ(platform.GetNotifyMessage(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "runtime"));
    EXPECT_EQ(platform.ComputeStyle(true), 0x90080000u);
    EXPECT_EQ(platform.ComputeStyle(false), 0x90CA0000u);
    EXPECT_EQ(lv::core::CStandaloneApplicationWindows(true).ComputeStyle(false), 0x90CF0000u);
}

namespace {

__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadThrough(volatile int* pointer)
{
    return *pointer;
}

volatile int* volatile g_NoWhere = nullptr;

} // namespace

TEST_F(GameApplication, CrashLeavesItsReportInTheUserFolder)
{
    EXPECT_EXIT(
        {
            lv::core::InstallCrashHandler();
            CGameApplication application;
            ReadThrough(g_NoWhere);
        },
        testing::KilledBySignal(SIGSEGV), "");
    size_t dumps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path() / "data" / "Lumivane" / "Lock Test")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crashdump-", 0) == 0 && entry.path().extension() == ".dmp") {
            ++dumps;
            EXPECT_NE(Folder.Read("data/Lumivane/Lock Test/" + name).find("Back-trace:"), std::string::npos);
        }
    }
    EXPECT_EQ(dumps, 1u);
}

// The carried item's ring follows the pointer in design coordinates; over a letterbox bar the
// pointer is held at the picture's nearest edge, so the ring stays by the picture instead of
// running off into the bar (or past the screen).
TEST_F(GameApplication, OverALetterboxBarTheCarriedItemsRingStaysAtThePicturesNearestEdge)
{
    CCountingGame application;
    ASSERT_TRUE(application.Init());
    application.GetRenderer().SetPreserveAspectRatio(true);
    HWND window = application.GetSystemIntegration()->GetWindowHandle();
    ASSERT_NE(window, nullptr);
    DispatchWaitingMessages();
    const u32 sdlWindow = lv::platform::GetSdlWindowId(window);
    const game::CHudCursorItem cursor;
    const struct
    {
        s32 width, height; // the client size
        s32 x, y;          // the pointer in window pixels
        CVector2 design;   // where the HUD places it in the 1366 x 768 picture
    } cases[] = {
        // Bars of 100 left and right: the pointer in the left bar, in the right one, on the picture.
        {1566, 768, 30, 300, CVector2(0, 300)},
        {1566, 768, 1540, 500, CVector2(1366, 500)},
        {1566, 768, 600, 400, CVector2(500, 400)},
        // Bars of 100 above and below.
        {1366, 968, 400, 40, CVector2(400, 0)},
        {1366, 968, 900, 940, CVector2(900, 768)},
        {1366, 968, 683, 484, CVector2(683, 384)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.x) +
                     ", " + std::to_string(c.y));
        ASSERT_TRUE(lv::platform::ResizeWindowFromOutside(window, c.width, c.height));
        lv::platform::SSyntheticEvent move;
        move.Type = lv::platform::ESyntheticEvent::MouseMove;
        move.X = c.x;
        move.Y = c.y;
        ASSERT_TRUE(lv::platform::PushSyntheticEvent(move, sdlWindow));
        DispatchWaitingMessages();
        ASSERT_EQ(application.GetRenderer().GetWidth(), c.width);
        const CVector2 pointer = game::CHud::GetPointerPosition();
        EXPECT_FLOAT_EQ(pointer.X, c.design.X);
        EXPECT_FLOAT_EQ(pointer.Y, c.design.Y);
        const CVector2 ring = cursor.GetRingCentre(pointer);
        EXPECT_FLOAT_EQ(ring.X, c.design.X + 70);
        EXPECT_FLOAT_EQ(ring.Y, c.design.Y + 70);
    }
    application.Shutdown();
}
