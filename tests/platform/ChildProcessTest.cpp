// A program started afresh in a child process: its arguments, the environment changed for it
// alone, its exit code, and a program that cannot be started. A forked child frozen and let go.
#include "core/TempFolder.h"

#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"
#include "support/FreshProcess.h"
#include "support/ProcessState.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

using lv::platform::CChildProcess;
using lv::platform::SChildExit;

TEST(ChildProcess, StartsAProgramWithItsArgumentsAndAnEnvironmentOfItsOwn)
{
    lv::platform::SetEnvironmentValue("GAME_CHILD_TEST_KEPT", "kept");
    lv::platform::SetEnvironmentValue("GAME_CHILD_TEST_VALUE", "parent");
    const struct
    {
        std::string Check;
        s32 Code;
    } cases[] = {
        {"test \"$GAME_CHILD_TEST_VALUE\" = child", 0},
        {"test \"$GAME_CHILD_TEST_KEPT\" = kept", 0},
        {"test \"$GAME_CHILD_TEST_NEW\" = 'a b'", 0},
        {"exit 7", 7},
    };
    for (const auto& c : cases) {
        CChildProcess child;
        ASSERT_TRUE(child.StartProgram("/bin/sh", {"-c", c.Check},
                                       {{"GAME_CHILD_TEST_VALUE", "child"}, {"GAME_CHILD_TEST_NEW", "a b"}}));
        SChildExit exit;
        ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit)) << c.Check;
        EXPECT_TRUE(exit.Exited) << c.Check;
        EXPECT_EQ(exit.Code, c.Code) << c.Check;
    }
    // The caller's own environment is not touched.
    EXPECT_EQ(lv::platform::GetEnvironmentValue("GAME_CHILD_TEST_VALUE"), "parent");
    EXPECT_EQ(lv::platform::GetEnvironmentValue("GAME_CHILD_TEST_NEW"), "");

    CChildProcess missing;
    ASSERT_TRUE(missing.StartProgram("/no/such/program", {}, {}));
    SChildExit exit;
    ASSERT_TRUE(missing.Wait(testsupport::kHangGuardMs, exit));
    EXPECT_EQ(exit.Code, 127);
    CChildProcess none;
    EXPECT_FALSE(none.StartProgram("", {}, {}));
}

namespace {

// Waits until the file exists, then ends with 3.
s32 AwaitTheFile(void* context)
{
    const std::filesystem::path& file = *static_cast<const std::filesystem::path*>(context);
    while (!std::filesystem::exists(file)) {
    }
    return 3;
}

s32 EndAtOnce(void*)
{
    return 4;
}

} // namespace

// A stopped child stands still from the moment Stop returns until it is let go; one that ended
// cannot be stopped, and how it ended stays for Wait.
// With SIGCHLD ignored (as a launcher may hand it on) the kernel reaps the child itself: the wait
// learns that it ended, without how, instead of waiting for it for good. Once the child is gone
// from the process table, a wait with no time at all must say so.
TEST(ChildProcess, AChildReapedWithoutUsHasEnded)
{
    GAME_RUN_IN_FRESH_PROCESS();
    std::signal(SIGCHLD, SIG_IGN);
    CChildProcess child;
    ASSERT_TRUE(child.StartProgram("/bin/sh", {"-c", "exit 0"}, {}));
    const s32 pid = child.GetId();
    ASSERT_TRUE(testsupport::WaitUntil([pid] { return testsupport::ProcessState(std::to_string(pid)) == 0; }));
    SChildExit exit;
    ASSERT_TRUE(child.Wait(0, exit));
    EXPECT_FALSE(exit.Exited);
    EXPECT_FALSE(exit.Signalled);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_FALSE(child.Wait(0, exit));
}

TEST(ChildProcess, AStoppedChildStandsStillUntilItIsLetGo)
{
    CTempFolder folder;
    const std::filesystem::path file = folder.Path() / "go";
    CChildProcess child;
    ASSERT_TRUE(child.Start(&AwaitTheFile, const_cast<std::filesystem::path*>(&file)));
    ASSERT_GT(child.GetId(), 0);
    ASSERT_TRUE(child.Stop());
    EXPECT_EQ(testsupport::ProcessState(std::to_string(child.GetId())), 'T');
    std::ofstream(file) << "go";
    child.Continue();
    SChildExit exit;
    ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
    EXPECT_TRUE(exit.Exited);
    EXPECT_EQ(exit.Code, 3);
    EXPECT_EQ(child.GetId(), -1);

    CChildProcess ended;
    ASSERT_TRUE(ended.Start(&EndAtOnce, nullptr));
    // Stopped and let go for as long as it runs: its end is seen by a stop, and kept for Wait.
    while (ended.Stop())
        ended.Continue();
    ASSERT_TRUE(ended.Wait(0, exit));
    EXPECT_TRUE(exit.Exited);
    EXPECT_EQ(exit.Code, 4);
    EXPECT_FALSE(ended.Stop());
}

// With an output file, the program's output and errors go there, the file made anew; a file that
// cannot be made starts nothing.
TEST(ChildProcess, AProgramsOutputGoesToTheFileGiven)
{
    CTempFolder folder;
    const std::filesystem::path output = folder.Path() / "output.txt";
    std::ofstream(output) << "left from before, longer than what comes";
    CChildProcess child;
    ASSERT_TRUE(child.StartProgram("/bin/sh", {"-c", "echo out; echo err >&2"}, {}, output.string()));
    SChildExit exit;
    ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
    EXPECT_TRUE(exit.Exited && exit.Code == 0);
    EXPECT_EQ(folder.Read("output.txt"), "out\nerr\n");

    CChildProcess nowhere;
    EXPECT_FALSE(
        nowhere.StartProgram("/bin/sh", {"-c", "true"}, {}, (folder.Path() / "no/such/output.txt").string()));
    EXPECT_FALSE(nowhere.IsRunning());
}

TEST(FreshTestProcess, DISABLED_SkipsInItsProcess)
{
    GTEST_SKIP() << "the child's own reason";
}

// A test run again in a process of its own shows that process's output, but never the skip
// marker as the framework writes it: the test runner takes that marker anywhere in an entry's
// output as a skip of the whole entry, which would hide the failure of the test that started it.
TEST(FreshTestProcess, AChildsOutputIsShownWithoutItsSkipMarker)
{
    testing::internal::CaptureStdout();
    const testing::AssertionResult result =
        testsupport::RunTestInNewProcess("FreshTestProcess.DISABLED_SkipsInItsProcess");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result) << "a skip in the child counts as no run";
    EXPECT_NE(output.find("the child's own reason"), std::string::npos) << output;
    EXPECT_NE(output.find(testsupport::CFreshTestProcess::kChildSkipMarker), std::string::npos) << output;
    EXPECT_EQ(output.find(testsupport::CFreshTestProcess::kSkipMarker), std::string::npos) << output;
}
