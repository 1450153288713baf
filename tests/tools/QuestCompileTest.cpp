// The quest compiler the content build runs on quest.xml.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/TempFolder.h"
#include "QuestCompile.h"

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SQuestCase
{
    const char* name;
    std::string text;
    const char* refusal; // empty when the quest compiles
};

// Compiles each case's quest.xml: one that compiles writes both images; a refused one writes
// neither and its message holds the refusal.
void ExpectCompiled(const std::vector<SQuestCase>& cases)
{
    CTempFolder folder;
    for (const SQuestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path xml = folder.Path() / (std::string(c.name) + ".xml");
        const std::filesystem::path data = folder.Path() / (std::string(c.name) + ".bindump");
        const std::filesystem::path scripts = folder.Path() / (std::string(c.name) + "_script.bindump");
        std::ofstream(xml, std::ios::binary) << c.text;
        std::string error;
        questcompile::SResult result;
        const bool compiles = *c.refusal == '\0';
        EXPECT_EQ(questcompile::CompileQuestXml(xml, data, scripts, &result, &error), compiles) << error;
        EXPECT_EQ(std::filesystem::exists(data), compiles);
        EXPECT_EQ(std::filesystem::exists(scripts), compiles);
        if (compiles)
            EXPECT_GT(result.scriptBytes, 0u);
        else
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
}

// The demo's quest compiles: its scenes share their guids with their contents and its inputs
// lists refer to blocks by theirs. The same quest with a door block given the candy's guid is
// refused, naming both, and writes nothing.
TEST(QuestCompile, AGuidGivenTwiceIsRefusedWithItsTwoHolders)
{
    const std::string demo = ReadText(std::filesystem::path(GAME_TESTS_DIR) / "../demo/properties/quest.xml");
    ASSERT_NE(demo.find("guid=\"h1pb\""), std::string::npos);
    ASSERT_NE(demo.find("<image id=\"candy\" guid=\"h1y\""), std::string::npos);
    ExpectCompiled({
        {"demo", demo, ""},
        {"repeated", std::string(demo).replace(demo.find("guid=\"h1pb\""), 11, "guid=\"h1y\""),
         "the guid \"h1y\" names both image \"candy\" and scene_block \"door_to_puzzle_hall\""},
    });
}

// Every input list refers to blocks declared elsewhere: an or block's alternatives and a cycle's
// loop name the same blocks as the others' inputs without declaring them again. A block that
// really takes another's guid is still refused, with both holders named.
TEST(QuestCompile, InputListsOfEveryKindReferToBlocksDeclaredElsewhere)
{
    const auto quest = [](const std::string& orGuid) {
        return "<?xml version=\"1.0\"?>\n<quest_data><Structure><quest id=\"main\">"
               "<scene id=\"hall\" guid=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
               "</quest></Structure><scene_content guid=\"1\"><objects>"
               "<image id=\"door\" guid=\"D\" image_id=\"pic\"/><image id=\"lamp\" guid=\"L\" image_id=\"pic\"/>"
               "</objects><scripts>"
               "<action_block guid=\"A\" id=\"open\" object=\"door\" active_object=\"\"/>"
               "<action_block guid=\"B\" id=\"light\" object=\"lamp\" active_object=\"\">"
               "<condition_inputs><i guid=\"A\"/></condition_inputs></action_block>"
               "<or_block guid=\"" + orGuid + "\" id=\"either\"><inputs><i guid=\"A\"/><i guid=\"B\"/></inputs></or_block>"
               "<cycle guid=\"C\" id=\"again\"><unblock_inputs><i guid=\"O\"/></unblock_inputs>"
               "<block_inputs><i guid=\"B\"/></block_inputs><loop_blocks><i guid=\"A\"/><i guid=\"B\"/></loop_blocks>"
               "<column><action_block guid=\"M\" id=\"inner\" object=\"lamp\" active_object=\"\">"
               "<unblock_inputs><i guid=\"C\"/></unblock_inputs></action_block></column></cycle>"
               "</scripts></scene_content></quest_data>\n";
    };
    ExpectCompiled({
        {"lists", quest("O"), ""},
        {"declared_twice", quest("A"), "the guid \"A\" names both action_block \"open\" and or_block \"either\""},
    });
}

} // namespace
