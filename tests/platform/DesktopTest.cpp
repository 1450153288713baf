#include "platform/Desktop.h"

#include "platform/ChildProcess.h"
#include "platform/GivenProcessState.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/TempFolder.h"
#include "support/ShellQuote.h"
#include "support/WaitUntil.h"

extern char** environ;

using namespace lv::platform;

namespace {

// Set for this test program started as the desktop's opener: before anything of the program runs
// (its signals and environment as the exec gave them), it writes the signal lines of its status
// and its environment into the file the variable names, and ends.
constexpr char kOpenerRecordVariable[] = "GAME_TEST_OPENER_RECORD";

std::string SignalLines(const char* statusPath)
{
    std::ifstream in(statusPath);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigIgn:", 0) == 0 || line.rfind("SigBlk:", 0) == 0)
            lines += line + "\n";
    }
    return lines;
}

void WriteFileWhole(const std::string& path, const std::string& text)
{
    {
        std::ofstream out(path + ".tmp", std::ios::binary);
        out << text;
    }
    std::filesystem::rename(path + ".tmp", path);
}

const struct SRecordingOpener
{
    SRecordingOpener()
    {
        const char* record = std::getenv(kOpenerRecordVariable);
        if (!record || !*record)
            return;
        std::ifstream in("/proc/self/environ", std::ios::binary);
        std::ostringstream environment;
        environment << in.rdbuf();
        WriteFileWhole(record, SignalLines("/proc/self/status") + "--\n" + environment.str());
        ::_exit(0);
    }
} g_RecordingOpener;

// Puts the variables back as they were.
class CSavedEnvironment
{
public:
    explicit CSavedEnvironment(std::vector<const char*> names) : m_Names(std::move(names))
    {
        for (const char* name : m_Names) {
            const char* value = std::getenv(name);
            m_Values.emplace_back(value != nullptr, value ? value : "");
        }
    }
    ~CSavedEnvironment()
    {
        for (size_t i = 0; i < m_Names.size(); ++i)
            SetEnvironmentValue(m_Names[i], m_Values[i].first ? m_Values[i].second.c_str() : nullptr);
    }

private:
    std::vector<const char*> m_Names;
    std::vector<std::pair<bool, std::string>> m_Values;
};

std::string ReadWhenThere(const std::filesystem::path& path)
{
    EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(path); }))
        << path << " never came";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Desktop, RecorderTakesTheTargetsWhileSet)
{
    std::vector<std::string> opened;
    SetDesktopOpenRecorder([&opened](const std::string& target) { opened.push_back(target); });
    EXPECT_TRUE(OpenWithDesktop("https://example.org/a b"));
    EXPECT_TRUE(OpenForEditing("/tmp/notes.txt"));
    EXPECT_FALSE(OpenWithDesktop(""));
    EXPECT_FALSE(OpenWithDesktop(nullptr));
    SetDesktopOpenRecorder({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b", "/tmp/notes.txt"}));
}

// A stand-in opener on PATH records its arguments: the target arrives as one argument, shell
// characters and all. The opener waits for a file the test makes only after the call returned
// (up to the hang guard), so a call that waited for the opener would find "late" in the record.
TEST(Desktop, TheOpenerGetsTheTargetAsItsOnlyArgumentAndIsNotWaitedFor)
{
    CSavedEnvironment saved({"PATH", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    CTempFolder folder;
    const std::string dir = folder.Path().string();
    const std::string polls = std::to_string(testsupport::kHangGuardMs / 50);
    folder.Write("bin/xdg-open", "#!/bin/sh\nstate=late\nfor i in $(seq " + polls + "); do\n"
                                 "  if [ -f " + testsupport::ShellQuoted(dir + "/go") +
                                 " ]; then state=on_time; break; fi\n  sleep 0.05\ndone\n"
                                 "printf '%s|' \"$state\" \"$#\" \"$@\" > " + testsupport::ShellQuoted(dir + "/args.tmp") +
                                 "\nmv " + testsupport::ShellQuoted(dir + "/args.tmp") + " " +
                                 testsupport::ShellQuoted(dir + "/args") + "\n");
    std::filesystem::permissions(folder.Path() / "bin/xdg-open", std::filesystem::perms::owner_all);
    SetEnvironmentValue("PATH", (dir + "/bin:/usr/bin:/bin").c_str());
    SetEnvironmentValue("SDL_VIDEODRIVER", nullptr);

    SetEnvironmentValue("DISPLAY", nullptr);
    SetEnvironmentValue("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(OpenWithDesktop("https://example.org")) << "without a display nothing is opened";

    SetEnvironmentValue("DISPLAY", ":99");
    const std::string target = "https://example.org/?a=1&b=$(touch '" + dir + "/x'); echo 'hi' > " + dir + "/y";
    ASSERT_TRUE(OpenWithDesktop(target.c_str()));
    folder.Write("go", "");
    EXPECT_EQ(ReadWhenThere(folder.Path() / "args"), "on_time|1|" + target + "|");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "y"));
}

// The game changes its own signals and environment as it starts and plays (SIGPIPE ignored,
// blocked signals taken back, a session bus that does not answer pointed at "disabled:"); the
// browser it opens gets none of that: it starts with the ignored and blocked signals and the
// environment the game was started with. This test program stands in for the opener and records
// what it got. The game's part runs in a child, whose signals the test may change.
TEST(Desktop, TheOpenerStartsWithTheSignalsAndEnvironmentTheGameWasGiven)
{
    CTempFolder folder;
    const std::string given = (folder.Path() / "given").string();
    const std::string record = (folder.Path() / "record").string();
    struct SPaths
    {
        std::string Given, Record;
    } paths{given, record};
    CChildProcess game;
    ASSERT_TRUE(game.Start(
        [](void* context) -> s32 {
            const SPaths& paths = *static_cast<const SPaths*>(context);
            // As a launcher may start the game: nohup's ignored SIGHUP, a script's ignored SIGINT,
            // a signal left blocked, a variable of its own.
            ::signal(SIGHUP, SIG_IGN);
            ::signal(SIGINT, SIG_IGN);
            ::signal(SIGPIPE, SIG_DFL);
            ::signal(SIGCHLD, SIG_DFL);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGUSR2);
            ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
            SetEnvironmentValue(kOpenerRecordVariable, paths.Record.c_str());
            SetEnvironmentValue("GAME_TEST_GIVEN", "as given");
            SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/given-bus");
            std::string environment;
            for (char** variable = environ; *variable; ++variable)
                environment += std::string(*variable) + '\0';
            WriteFileWhole(paths.Given, SignalLines("/proc/self/status") + "--\n" + environment);

            KeepGivenProcessState();
            // What the game does to itself afterwards.
            TakeBackInheritedSignals();
            ::signal(SIGHUP, SIG_DFL);
            SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", "disabled:");
            SetEnvironmentValue("GAME_TEST_GIVEN", nullptr);
            SetEnvironmentValue("DISPLAY", ":99");
            SetEnvironmentValue("WAYLAND_DISPLAY", nullptr);
            SetEnvironmentValue("SDL_VIDEODRIVER", nullptr);
            SetDesktopOpener(GetExecutablePath());
            if (!OpenWithDesktop("https://example.org/"))
                return 2;
            return testsupport::WaitUntil([&] { return std::filesystem::exists(paths.Record); }) ? 0 : 3;
        },
        &paths));
    SChildExit exit;
    ASSERT_TRUE(game.Wait(testsupport::kHangGuardMs, exit));
    ASSERT_TRUE(exit.Exited && exit.Code == 0) << exit.Code << " " << exit.Signal;
    const std::string expected = ReadWhenThere(given);
    const std::string got = ReadWhenThere(record);
    // The launcher's state is what the test set: ignored SIGHUP (bit 0) and SIGINT (bit 1), not
    // SIGPIPE (bit 12); SIGUSR2 (bit 11) blocked.
    const size_t ignored = expected.find("SigIgn:");
    ASSERT_NE(ignored, std::string::npos) << expected;
    const u64 ignoredBits = std::stoull(expected.substr(ignored + 7, 18), nullptr, 16);
    EXPECT_EQ(ignoredBits & 0x3u, 0x3u) << expected;
    EXPECT_EQ(ignoredBits & (1u << 12), 0u) << expected;
    EXPECT_NE(expected.find("SigBlk:\t0000000000000800\n"), std::string::npos) << expected;
    EXPECT_NE(expected.find("GAME_TEST_GIVEN=as given"), std::string::npos);
    EXPECT_EQ(got, expected);
}
