#pragma once
// Runs a test of this test program again in a new process of its own (started afresh, not a
// copy of this one): process-wide state such as the first main menu's flag or the time system
// is then as at a program start. The child's output is shown on this process's terminal once
// the child ends, with its skip marker changed: CTest takes that marker anywhere in a test's
// output as a skip of the whole entry, which would hide this process's failure behind a skip
// the child saw.
//
// The child's exit code alone cannot tell a test that ran from one that skipped or matched no
// test at all (both end with 0), so the child also writes the test framework's report, and
// only a report of that one test, run to its end, counts as having run.
#include "core/TempFolder.h"
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Set in the child's environment: the test runs its body instead of starting another child.
inline constexpr char kFreshProcessVariable[] = "GAME_TEST_FRESH_PROCESS";

inline bool InFreshProcess()
{
    return !lv::platform::GetEnvironmentValue(kFreshProcessVariable).empty();
}

// The full name of the test that runs now, as a filter names it.
inline std::string CurrentTestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// How the test in the child ended, from the XML report the child wrote.
enum class EFreshRunReport
{
    Completed,
    Skipped,
    Unreadable, // no report, or not of exactly that one test
};

// The report must hold exactly the one test, "Suite.Name"; `skipped` receives the reason of a
// skip (the framework writes it after the skip's file and line).
inline EFreshRunReport ReadFreshRunReport(const std::string& report, const std::string& test,
                                          std::string& skipped)
{
    const size_t dot = test.find('.');
    if (dot == std::string::npos)
        return EFreshRunReport::Unreadable;
    const std::string opening = "<testcase name=\"" + test.substr(dot + 1) + "\" ";
    const size_t at = report.find(opening);
    if (at == std::string::npos || report.find("<testcase ", at + 1) != std::string::npos ||
        report.find("<testcase ") != at)
        return EFreshRunReport::Unreadable;
    const std::string tag = report.substr(at, report.find('>', at) - at);
    if (tag.find(" classname=\"" + test.substr(0, dot) + "\"") == std::string::npos ||
        tag.find(" status=\"run\"") == std::string::npos)
        return EFreshRunReport::Unreadable;
    if (tag.find(" result=\"completed\"") != std::string::npos)
        return EFreshRunReport::Completed;
    if (tag.find(" result=\"skipped\"") == std::string::npos)
        return EFreshRunReport::Unreadable;
    const size_t text = report.find("<![CDATA[", at);
    const size_t end = text == std::string::npos ? text : report.find("]]>", text);
    skipped = end == std::string::npos ? std::string() : report.substr(text + 9, end - text - 9);
    if (const size_t line = skipped.find('\n'); line != std::string::npos)
        skipped.erase(0, line + 1);
    if (skipped.empty())
        skipped = "no reason given";
    return EFreshRunReport::Skipped;
}

// How long a test run again in a process of its own may take: a whole test, however slowly a
// loaded machine runs it (the end-to-end replays take many minutes on two busy cores). The
// limit only ends a hang.
inline constexpr s32 kFreshProcessGuardMs = 3 * 3600 * 1000;

// One test of this program in a new process: started, then waited for.
class CFreshTestProcess
{
public:
    // Starts the named test (disabled ones too) with the extra environment.
    testing::AssertionResult Start(const std::string& test,
                                   std::vector<std::pair<std::string, std::string>> environment = {})
    {
        m_Test = test;
        environment.emplace_back(kFreshProcessVariable, "1");
        std::error_code ignored;
        std::filesystem::remove(Report(), ignored);
        if (!m_Child.StartProgram(lv::platform::GetExecutablePath(),
                                  {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests",
                                   "--gtest_output=xml:" + Report().string()},
                                  environment, Output().string()))
            return testing::AssertionFailure() << "cannot start the test program for " << test;
        return testing::AssertionSuccess();
    }

    // Waits for the test to end: success when it ran to its end and passed within the time. A test
    // that skipped in its process fails, unless `skipped` is given: it then receives the reason.
    testing::AssertionResult Finish(s32 timeoutMs = kFreshProcessGuardMs, std::string* skipped = nullptr)
    {
        lv::platform::SChildExit exit;
        const bool ended = m_Child.Wait(timeoutMs, exit);
        RelayOutput();
        if (!ended)
            return testing::AssertionFailure() << m_Test << " did not end within " << timeoutMs << " ms";
        if (!exit.Exited || exit.Code != 0)
            return testing::AssertionFailure()
                   << m_Test << " in its own process: " << (exit.Exited ? "exit code " : "signal ")
                   << (exit.Exited ? exit.Code : exit.Signal);
        std::ifstream in(Report(), std::ios::binary);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        switch (ReadFreshRunReport(report, m_Test, reason)) {
        case EFreshRunReport::Completed:
            return testing::AssertionSuccess();
        case EFreshRunReport::Skipped:
            if (!skipped)
                return testing::AssertionFailure() << m_Test << " skipped in its own process: " << reason;
            *skipped = "skipped in its own process: " + reason;
            return testing::AssertionSuccess();
        case EFreshRunReport::Unreadable:
            break;
        }
        return testing::AssertionFailure()
               << m_Test << " in its own process left no report of its run in " << Report() << ":\n"
               << report;
    }

    // The process the test runs in, for a test that acts on it while it runs.
    lv::platform::CChildProcess& Child() { return m_Child; }

    // The skip marker as the framework writes it, and as a child's output shows it here.
    static constexpr char kSkipMarker[] = "[  SKIPPED ]";
    static constexpr char kChildSkipMarker[] = "[  skipped ]";

private:
    std::filesystem::path Report() const { return m_Folder.Path() / "report.xml"; }
    std::filesystem::path Output() const { return m_Folder.Path() / "output.txt"; }

    void RelayOutput() const
    {
        std::ifstream in(Output(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = text.find(kSkipMarker); at != std::string::npos; at = text.find(kSkipMarker, at))
            text.replace(at, sizeof(kSkipMarker) - 1, kChildSkipMarker);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }

    CTempFolder m_Folder;
    std::string m_Test;
    // Last: a child still running is ended before its folder goes.
    lv::platform::CChildProcess m_Child;
};

// Runs the named test in a new process of this program with the extra environment and waits for
// it (Start and Finish above).
inline testing::AssertionResult
RunTestInNewProcess(const std::string& test,
                    std::vector<std::pair<std::string, std::string>> environment = {},
                    s32 timeoutMs = kFreshProcessGuardMs, std::string* skipped = nullptr)
{
    CFreshTestProcess child;
    const testing::AssertionResult started = child.Start(test, std::move(environment));
    return started ? child.Finish(timeoutMs, skipped) : started;
}

} // namespace testsupport

// At the start of a test whose body needs a fresh process: outside one, the test runs itself
// again in a new process and takes that run's result, a skip there included.
#define GAME_RUN_IN_FRESH_PROCESS()                                                                          \
    if (!testsupport::InFreshProcess()) {                                                                    \
        std::string skippedInChild;                                                                          \
        EXPECT_TRUE(testsupport::RunTestInNewProcess(testsupport::CurrentTestName(), {},                     \
                                                     testsupport::kFreshProcessGuardMs, &skippedInChild));   \
        if (!skippedInChild.empty())                                                                         \
            GTEST_SKIP() << skippedInChild;                                                                  \
        return;                                                                                              \
    }
