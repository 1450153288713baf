// A program started afresh in a child process: its arguments, the environment changed for it
// alone, its exit code, and a program that cannot be started.
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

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
