// SIGTERM, SIGINT and SIGHUP become requests to end the program, one each; SIGINT or SIGHUP that
// the starting process had ignored stays ignored. The window layer turns each request into the
// close of the main window at its next look at events, and keeps a request that comes before
// there is a window.
#include "platform/TerminationSignals.h"

#include "platform/Win32Window.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <vector>

using namespace lv::platform;

TEST(TerminationSignals, EachSignalIsARequestAndAnIgnoredOneStaysIgnored)
{
    GAME_RUN_IN_FRESH_PROCESS();
    // As nohup, or a background job of a script, starts a program; SIGTERM ignored and blocked
    // by a launcher is heard all the same.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, nullptr), 0);
    InstallTerminationSignals();
    EXPECT_FALSE(IsTerminationRequested());
    std::raise(SIGINT);
    std::raise(SIGHUP);
    EXPECT_EQ(GetTerminationRequests(), 0u);
    std::raise(SIGTERM);
    EXPECT_EQ(GetTerminationRequests(), 1u);
    std::raise(SIGTERM);
    EXPECT_EQ(GetTerminationRequests(), 2u);
    EXPECT_TRUE(IsTerminationRequested());
    // Both taken at once: one quit.
    EXPECT_TRUE(TakeTerminationRequest());
    EXPECT_FALSE(TakeTerminationRequest());
}

TEST(TerminationSignals, AClosedTerminalIsARequest)
{
    GAME_RUN_IN_FRESH_PROCESS();
    InstallTerminationSignals();
    std::raise(SIGHUP);
    EXPECT_EQ(GetTerminationRequests(), 1u);
    std::raise(SIGINT);
    EXPECT_EQ(GetTerminationRequests(), 2u);
}

// What a launcher leaves blocked or ignored through exec is taken back: blocked signals, an
// ignored SIGCHLD; a pipe whose reader went away fails the write instead of ending the process.
TEST(TerminationSignals, WhatALauncherHandsOnIsTakenBack)
{
    GAME_RUN_IN_FRESH_PROCESS();
    std::signal(SIGCHLD, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGCHLD);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, nullptr), 0);
    TakeBackInheritedSignals();
    sigset_t now;
    ASSERT_EQ(sigprocmask(SIG_BLOCK, nullptr, &now), 0);
    EXPECT_FALSE(sigismember(&now, SIGUSR1));
    EXPECT_FALSE(sigismember(&now, SIGCHLD));
    struct sigaction child = {};
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &child), 0);
    EXPECT_EQ(child.sa_handler, SIG_DFL);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

namespace {

std::vector<MSG> g_Closes;

LRESULT RecordCloses(HWND window, u32 message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        g_Closes.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    // The default handling of a close would destroy the window.
    return message == WM_CLOSE ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

// The closes among everything waiting now.
size_t DispatchAndCountCloses()
{
    g_Closes.clear();
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return g_Closes.size();
}

} // namespace

TEST(TerminationSignals, ARequestClosesTheMainWindowOnceAndWaitsForIt)
{
    GAME_RUN_IN_FRESH_PROCESS();
    InstallTerminationSignals();
    // Before the window system runs, and before the window exists: kept for the window.
    std::raise(SIGINT);
    EXPECT_EQ(DispatchAndCountCloses(), 0u);
    WNDCLASSW windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = &RecordCloses;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = u"TerminationTest";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    EXPECT_EQ(DispatchAndCountCloses(), 0u);
    HWND window = CreateWindowExW(0, u"TerminationTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(DispatchAndCountCloses(), 1u);
    EXPECT_EQ(g_Closes[0].hwnd, window);
    EXPECT_EQ(DispatchAndCountCloses(), 0u);
    // Every later request closes it again; two before the next look at events, once.
    std::raise(SIGTERM);
    EXPECT_EQ(DispatchAndCountCloses(), 1u);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(DispatchAndCountCloses(), 1u);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassW(u"TerminationTest", GetModuleHandleW(nullptr)));
}
