// A message box shown by a process of its own: closed with OK, or not shown (its text then goes
// to standard error). A request to end the program takes down the box that shows, with all its
// process started, and keeps any later box from showing. A shell stands in for the box's program:
// the caption "-c" makes the text its script.
#include "platform/MessageBox.h"

#include "core/TempFolder.h"
#include "platform/ChildProcess.h"
#include "platform/DisplayEnvironment.h"
#include "platform/TerminationSignals.h"
#include "support/FreshProcess.h"
#include "support/ProcessState.h"
#include "support/ShellQuote.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace lv::platform;

namespace {

// The box's program for one test, and the display that lets a box show.
class CBoxProgram
{
public:
    CBoxProgram()
    {
        m_Environment.Set(":0", nullptr, nullptr);
        SetMessageBoxProgram("/bin/sh");
    }
    ~CBoxProgram() { SetMessageBoxProgram(""); }
    CBoxProgram(const CBoxProgram&) = delete;
    CBoxProgram& operator=(const CBoxProgram&) = delete;

private:
    platformtest::CDisplayEnvironment m_Environment;
};

// Whether a kill signal waits for the process: it ends at its next turn on a processor, however
// long a busy machine keeps it waiting for one.
bool KillPending(const std::string& pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    const unsigned long long bit = 1ull << (KillSignalNumber() - 1);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            if (std::stoull(line.substr(7), nullptr, 16) & bit)
                return true;
    return false;
}

// A process taken down: gone, ended, or with a kill signal on its way.
bool TakenDown(const std::string& pid)
{
    const char state = testsupport::ProcessState(pid);
    return state == 0 || state == 'Z' || state == 'X' || KillPending(pid);
}

// How long a process that was sent a kill signal may take to show it: nothing of its own work
// is left to it, so seconds are far beyond what any load makes of that.
constexpr std::chrono::seconds kKilledGuard{10};

} // namespace

TEST(MessageBox, ABoxOfItsOwnProcessIsClosedOrItsTextGoesToStandardError)
{
    const struct
    {
        const char* Script;
        const char* Stderr;
    } cases[] = {
        {"exit 0", ""},
        {"exit 3", "-c: exit 3\n"},
        {"kill -9 $$", "-c: kill -9 $$\n"},
    };
    CBoxProgram program;
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowSystemMessageBox("-c", c.Script), kIdOk) << c.Script;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Stderr) << c.Script;
    }
}

TEST(MessageBox, TheProgramsEndTakesDownTheBoxWithWhatItStarted)
{
    GAME_RUN_IN_FRESH_PROCESS();
    InstallTerminationSignals();
    CBoxProgram program;
    CTempFolder folder;
    const std::filesystem::path pid = folder.Path() / "pid";
    // A box that never closes by itself and has a process of its own, as SDL's box has. That
    // process lives as long as this test's process does (its parent's id is the shell's $PPID),
    // so only the take-down can end it before the check below; nor is it left behind.
    const std::string box = "(while kill -0 $PPID 2>/dev/null; do sleep 1; done) & echo $! >" +
                            testsupport::ShellQuoted(pid.string() + ".part") + " && mv " +
                            testsupport::ShellQuoted(pid.string() + ".part") + " " +
                            testsupport::ShellQuoted(pid.string()) + "; wait";
    std::thread signal([&] {
        if (testsupport::WaitUntil([&] { return std::filesystem::exists(pid); }))
            std::raise(SIGTERM);
    });
    testing::internal::CaptureStderr();
    const int result = ShowSystemMessageBox("-c", box.c_str());
    const std::string stderrText = testing::internal::GetCapturedStderr();
    signal.join();
    EXPECT_EQ(result, 0);
    // The text comes last, after the platform's own line about the box.
    const std::string text = "-c: " + box + "\n";
    EXPECT_TRUE(stderrText.size() >= text.size() &&
                stderrText.compare(stderrText.size() - text.size(), text.size(), text) == 0)
        << stderrText;
    ASSERT_TRUE(std::filesystem::exists(pid));
    std::string started;
    std::ifstream(pid) >> started;
    ASSERT_FALSE(started.empty());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return TakenDown(started); }, kKilledGuard))
        << "the box's own process " << started << " lives on";

    // Once the program is told to end, no box shows.
    const std::filesystem::path shown = folder.Path() / "shown";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowSystemMessageBox("-c", ("touch " + testsupport::ShellQuoted(shown.string())).c_str()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(shown));
}
