#include "platform/Display.h"

#include "platform/ChildProcess.h"
#include "platform/DisplayEnvironment.h"
#include "platform/DisplayModes.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Window.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace lv::platform;

using platformtest::CDisplayEnvironment;

TEST(Display, WindowSystemInTheEnvironmentUnlessDrawingOffscreen)
{
    struct SCase
    {
        const char* Display;
        const char* Wayland;
        const char* Driver;
        bool Expected;
    };
    const SCase cases[] = {
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {":0", nullptr, "x11", true},
        {":0", nullptr, "offscreen", false},
        {nullptr, "wayland-0", "OFFSCREEN", false},
        {":0", nullptr, "dummy", false},
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
    };
    CDisplayEnvironment environment;
    for (const SCase& c : cases) {
        environment.Set(c.Display, c.Wayland, c.Driver);
        EXPECT_EQ(HasDisplay(), c.Expected) << (c.Display ? c.Display : "-") << " " << (c.Wayland ? c.Wayland : "-")
                                            << " " << (c.Driver ? c.Driver : "-");
    }
}

TEST(Display, MessageBoxWithoutDisplayGoesToStandardError)
{
    CDisplayEnvironment environment;
    environment.Set(nullptr, nullptr, "offscreen");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowSystemMessageBox("Version", "line one\nline two"), kIdOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Version: line one\nline two\n");
}

TEST(Display, TheDisplaysNamedForMessages)
{
    const struct
    {
        const char* Display;
        const char* Wayland;
        const char* Expected;
    } cases[] = {
        {":1", nullptr, "display \":1\""},
        {nullptr, "wayland-0", "display \"wayland-0\""},
        {"host:10.0", "wayland-1", "display \"host:10.0\" (or the Wayland display \"wayland-1\")"},
        {"", nullptr, "no display is named (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    };
    CDisplayEnvironment environment;
    for (const auto& c : cases) {
        environment.Set(c.Display, c.Wayland, nullptr);
        EXPECT_EQ(DescribeDisplay(), c.Expected);
    }
}

namespace {

// A display number that no X server on this machine serves (no lock, no socket of that number).
std::string UnservedDisplay()
{
    std::ifstream sockets("/proc/net/unix");
    const std::string listed((std::istreambuf_iterator<char>(sockets)), std::istreambuf_iterator<char>());
    for (int n = 300; n < 400; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            listed.find("/tmp/.X11-unix/X" + number + "\n") == std::string::npos)
            return ":" + number;
    }
    return {};
}

} // namespace

// SDL draws offscreen when no window system answers; only a driver asked for by name may do so.
TEST(Display, TheWindowSystemStartsOffscreenOnlyWhenAskedTo)
{
    GAME_RUN_IN_FRESH_PROCESS();
    const std::string display = UnservedDisplay();
    ASSERT_FALSE(display.empty());
    CDisplayEnvironment environment;
    environment.Set(display.c_str(), nullptr, nullptr);
    if (InitVideo()) {
        // Only a window system of the machine's own (a console's) may answer here, never SDL's
        // offscreen fallback, which draws where nobody sees it.
        ASSERT_FALSE(IsOffscreenVideo()) << "the start fell back to drawing offscreen";
        GTEST_SKIP() << "a window system answers without a display (a console's own)";
    }
    EXPECT_EQ(std::string(GetWindowSystemError()),
              "cannot open display \"" + display + "\": no window system answers there");
    environment.Set(nullptr, nullptr, nullptr);
    ASSERT_FALSE(InitVideo());
    EXPECT_EQ(std::string(GetWindowSystemError()),
              "cannot open a display: no display is named (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    environment.Set(display.c_str(), nullptr, "offscreen");
    EXPECT_TRUE(InitVideo()) << GetWindowSystemError();
    EXPECT_TRUE(IsOffscreenVideo());
}

namespace {

std::thread::id g_WindowSystemThread;

} // namespace

// The X server's connection found broken on a thread other than the window system's (Xlib calls
// its handler on whichever thread met the break): that thread only marks the display lost and
// waits, as the window system's thread may be changing what the save keeps. The program ends on
// the window system's thread, at its next look for window events, with what the hook said: 7
// there, 8 elsewhere. Run in a process of its own by the test below.
TEST(Display, DISABLED_LosesItsDisplayOnAnotherThread)
{
    CDisplayEnvironment environment;
    environment.Set(nullptr, nullptr, "offscreen");
    ASSERT_TRUE(InitVideo()) << GetWindowSystemError();
    g_WindowSystemThread = std::this_thread::get_id();
    SetDisplayLostHook([](const char*) { return std::this_thread::get_id() == g_WindowSystemThread ? 7 : 8; });
    std::thread([] { OnXConnectionBroken(); }).detach();
    while (!IsDisplayLost())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Nothing ended the program meanwhile: its next look for window events does.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    ADD_FAILURE() << "the look for window events went on after the display was lost";
}

TEST(Display, ALostDisplayFoundOnAnotherThreadEndsTheProgramOnTheWindowSystemsThread)
{
    CChildProcess child;
    ASSERT_TRUE(child.StartProgram(GetExecutablePath(),
                                   {"--gtest_filter=Display.DISABLED_LosesItsDisplayOnAnotherThread",
                                    "--gtest_also_run_disabled_tests"},
                                   {}));
    SChildExit exit;
    // The limit only ends a hang.
    ASSERT_TRUE(child.Wait(testsupport::kFreshProcessGuardMs, exit));
    EXPECT_TRUE(exit.Exited);
    EXPECT_EQ(exit.Code, 7) << "8: the save ran on the thread that met the break; 1: the program went on";
}
