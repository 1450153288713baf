#pragma once
// Runs a test of this test program again in a new process of its own (started afresh, not a
// copy of this one): process-wide state such as the first main menu's flag or the time system
// is then as at a program start. The child's output goes to the same terminal.
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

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

// Runs the named test (disabled ones too) in a new process of this program with the extra
// environment; success when it ran and passed within the time.
inline testing::AssertionResult RunTestInNewProcess(const std::string& test,
                                                    std::vector<std::pair<std::string, std::string>> environment = {},
                                                    s32 timeoutMs = 600000)
{
    environment.emplace_back(kFreshProcessVariable, "1");
    lv::platform::CChildProcess child;
    if (!child.StartProgram(lv::platform::GetExecutablePath(),
                            {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests"}, environment))
        return testing::AssertionFailure() << "cannot start the test program for " << test;
    lv::platform::SChildExit exit;
    if (!child.Wait(timeoutMs, exit))
        return testing::AssertionFailure() << test << " did not end within " << timeoutMs << " ms";
    if (!exit.Exited || exit.Code != 0)
        return testing::AssertionFailure() << test << " in its own process: " << (exit.Exited ? "exit code " : "signal ")
                                           << (exit.Exited ? exit.Code : exit.Signal);
    return testing::AssertionSuccess();
}

} // namespace testsupport

// At the start of a test whose body needs a fresh process: outside one, the test runs itself
// again in a new process and takes that run's result.
#define GAME_RUN_IN_FRESH_PROCESS()                                                                                    \
    if (!testsupport::InFreshProcess()) {                                                                              \
        EXPECT_TRUE(testsupport::RunTestInNewProcess(testsupport::CurrentTestName()));                                 \
        return;                                                                                                        \
    }
