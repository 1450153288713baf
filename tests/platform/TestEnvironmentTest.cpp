// The build registers every test with the variables that keep it off the sound card and the
// screen and its files in the build folder; `ctest` run by hand must get all of them, not only
// what a wrapper script exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

TEST(TestEnvironment, EveryVariableOfTheTestSetUpArrives)
{
    struct Case
    {
        const char* Name;
        const char* Expected; // null: the tests' folder, described below
    };
    const Case cases[] = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"ALSOFT_DRIVERS", "null"},
        {"GAME_TEST_TMP", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const char* value = std::getenv(c.Name);
        ASSERT_NE(value, nullptr);
        if (c.Expected) {
            EXPECT_STREQ(value, c.Expected);
        } else {
            // Below the build folder, and named as a user's folder may be: a space, a comma, a
            // letter outside ASCII, so that a test that works only on a plain path fails on
            // every run.
            const std::string path(value);
            EXPECT_EQ(path.front(), '/');
            EXPECT_NE(path.find("/test-tmp/"), std::string::npos) << path;
            EXPECT_NE(path.find(' '), std::string::npos) << path;
            EXPECT_NE(path.find(','), std::string::npos) << path;
            EXPECT_TRUE(std::any_of(path.begin(), path.end(), [](char c) { return (c & 0x80) != 0; })) << path;
        }
    }
}
