// The quest compiler the content build runs on quest.xml.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../core/TempFolder.h"
#include "QuestCompile.h"

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The demo's quest compiles: its scenes share their guids with their contents and its inputs
// lists refer to blocks by theirs. The same quest with a door block given the candy's guid is
// refused, naming both, and writes nothing.
TEST(QuestCompile, AGuidGivenTwiceIsRefusedWithItsTwoHolders)
{
    const std::string demo = ReadText(std::filesystem::path(GAME_TESTS_DIR) / "../demo/properties/quest.xml");
    ASSERT_NE(demo.find("guid=\"h1pb\""), std::string::npos);
    ASSERT_NE(demo.find("<image id=\"candy\" guid=\"h1y\""), std::string::npos);
    CTempFolder folder;
    struct SCase
    {
        const char* name;
        std::string text;
        bool compiles;
    } cases[] = {
        {"demo", demo, true},
        {"repeated", std::string(demo).replace(demo.find("guid=\"h1pb\""), 11, "guid=\"h1y\""), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path xml = folder.Path() / (std::string(c.name) + ".xml");
        const std::filesystem::path data = folder.Path() / (std::string(c.name) + ".bindump");
        const std::filesystem::path scripts = folder.Path() / (std::string(c.name) + "_script.bindump");
        std::ofstream(xml, std::ios::binary) << c.text;
        std::string error;
        EXPECT_EQ(questcompile::CompileQuestXml(xml, data, scripts, nullptr, &error), c.compiles) << error;
        EXPECT_EQ(std::filesystem::exists(data), c.compiles);
        if (!c.compiles) {
            EXPECT_NE(error.find("the guid \"h1y\" names both image \"candy\" and scene_block \"door_to_puzzle_hall\""),
                      std::string::npos)
                << error;
        }
    }
}

} // namespace
