// The quest compiler the content build runs on quest.xml.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../core/TempFolder.h"
#include "QuestCompile.h"
#include "qe/QuestData.h"
#include "qe/ScriptImage.h"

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
    // Checks the script image of a quest that compiles.
    std::function<void(const std::string& scripts)> check = {};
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
        if (compiles) {
            EXPECT_GT(result.scriptBytes, 0u);
            if (c.check)
                c.check(ReadText(scripts));
        } else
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
        // Two texts the game reads as one guid: a trailing "/" is a zero digit.
        {"same_value", quest("A/"),
         "the guids \"A\" and \"A/\" are one guid and name both action_block \"open\" and or_block \"either\""},
    });
}

// A group's and a cycle's columns name their members: an entry that is a block element is a
// block of its own, compiled in the scene and listed, and any other entry only names a block
// declared elsewhere, so it declares nothing. Two blocks given one guid are still refused.
TEST(QuestCompile, ColumnsNameMembersDeclaredElsewhere)
{
    const auto quest = [](const std::string& innerGuid) {
        return "<?xml version=\"1.0\"?>\n<quest_data><Structure><quest id=\"main\">"
               "<scene id=\"hall\" guid=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
               "</quest></Structure><scene_content guid=\"1\"><objects>"
               "<image id=\"door\" guid=\"D\" image_id=\"pic\"/></objects><scripts>"
               "<action_block guid=\"A\" id=\"open\" object=\"door\" active_object=\"\"/>"
               "<action_block guid=\"J\" id=\"knock\" object=\"door\" active_object=\"\"/>"
               "<group guid=\"G\" id=\"both\"><column><x guid=\"A\"/>"
               "<action_block guid=\"" +
               innerGuid +
               "\" id=\"inner\" object=\"door\" active_object=\"\"/></column>"
               "<column><member guid=\"J\"/></column></group>"
               "<cycle guid=\"S\" id=\"again\"><block_inputs><i guid=\"R\"/></block_inputs>"
               "<loop_blocks><i guid=\"R\"/></loop_blocks><column><x guid=\"J\"/></column></cycle>"
               "<or_block guid=\"R\" id=\"either\"><inputs><i guid=\"A\"/><i guid=\"J\"/></inputs></or_block>"
               "</scripts></scene_content></quest_data>\n";
    };
    const auto guid = [](const char* text) { return qe::CQuestData::ParseGuid(text); };
    const auto members = [&](const std::string& image) {
        using namespace qe::scripts;
        const auto* data = reinterpret_cast<const u8*>(image.data());
        std::string error;
        ASSERT_TRUE(CScriptImage::Validate(data, image.size(), &error)) << error;
        const CSceneRecord scene = CScriptImage::GetFirstQuest(data, image.size()).GetFirstScene();
        EXPECT_EQ(scene.GetBlockCount(EBlockKind::Action), 3u)
            << "the block in the column is a block of its own";
        const CBlockRecord group = scene.GetFirstBlock(EBlockKind::Group);
        const CBlockRecord cycle = scene.GetFirstBlock(EBlockKind::Cycle);
        ASSERT_TRUE(group.IsValid() && cycle.IsValid());
        const SGuidList inGroup = group.GetList(EBlockList::Members);
        ASSERT_EQ(inGroup.count, 3u);
        EXPECT_EQ(inGroup.Get(0), guid("A"));
        EXPECT_EQ(inGroup.Get(1), guid("M"));
        EXPECT_EQ(inGroup.Get(2), guid("J"));
        const SGuidList inCycle = cycle.GetList(EBlockList::Members);
        ASSERT_EQ(inCycle.count, 1u);
        EXPECT_EQ(inCycle.Get(0), guid("J"));
    };
    ExpectCompiled({
        {"members", quest("M"), "", members},
        {"declared_twice", quest("J"),
         "the guid \"J\" names both action_block \"knock\" and action_block \"inner\""},
    });
}

} // namespace
