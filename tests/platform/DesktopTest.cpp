#include "platform/Desktop.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/TempFolder.h"
#include "support/WaitUntil.h"

using namespace lv::platform;

namespace {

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
                                 "  if [ -f '" + dir + "/go' ]; then state=on_time; break; fi\n  sleep 0.05\ndone\n"
                                 "printf '%s|' \"$state\" \"$#\" \"$@\" > '" + dir + "/args.tmp'\n"
                                 "mv '" + dir + "/args.tmp' '" + dir + "/args'\n");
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
