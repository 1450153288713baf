// The build registers every test with the variables that keep it off the sound card and the
// screen and its files in the build folder; `ctest` run by hand must get all of them, not only
// what a wrapper script exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(TestEnvironment, EveryVariableOfTheTestSetUpArrives)
{
    struct Case
    {
        const char* Name;
        const char* Expected; // null: any absolute path ending in the folder below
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
            const std::string path(value);
            EXPECT_EQ(path.front(), '/');
            EXPECT_TRUE(path.ends_with("/test-tmp")) << path;
        }
    }
}
