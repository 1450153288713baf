// The images a game builds keep the bytes of the scenes and script sets unchanged since an
// earlier image. A click whose block is heard only by a block of another scene changes nothing of
// that scene's blocks but what the listener heard: the image, built keeping the rest, holds it,
// and the game continued from its file plays on from there.
#include "SceneStackTestSupport.h"

#include "game/play/GameCommands.h"
#include "game/play/SaveFileWriter.h"
#include "qe/ActionBlock.h"
#include "qe/BlockInputSet.h"
#include "qe/ScriptEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An area of 40 x 40 centred there.
std::string KeptImageArea(const std::string& id, const std::string& guid, s32 x, s32 y)
{
    const std::string l = std::to_string(x - 20), r = std::to_string(x + 20), t = std::to_string(y - 20),
                      b = std::to_string(y + 20);
    return "<area id=\"" + id + "\" guid=\"" + guid + "\" offset=\"" + std::to_string(x) + " " +
           std::to_string(y) + "\" size=\"40 40\"><point offset=\"" + l + " " + t + "\"/><point offset=\"" +
           r + " " + t + "\"/><point offset=\"" + r + " " + b + "\"/><point offset=\"" + l + " " + b +
           "\"/></area>";
}

// The hall's lever and bell, usable again and again, each showing the lamp; room2's gate, an
// action that waits for both.
std::string KeptImageQuestXml()
{
    const auto pull = [](const char* guid, const char* id) {
        return std::string("<environment_block guid=\"") + guid + "\" id=\"" + id + "\" object=\"" + id +
               "\"><commands active_object=\"\"><show a1=\"hall/lamp\"/></commands></environment_block>";
    };
    return "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">"
           "<scene id=\"hall\" guid=\"k1\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "<scene id=\"room2\" guid=\"k2\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "</quest></Structure><scene_content guid=\"k1\"><objects>" +
           KeptImageArea("lever", "ko1", 120, 120) + KeptImageArea("bell", "ko2", 220, 120) +
           "<image id=\"lamp\" guid=\"ko3\" image_id=\"solid\" color=\"-1\" offset=\"820 120\" size=\"40 "
           "40\"/>"
           "</objects><scripts>" +
           pull("KL", "lever") + pull("KB", "bell") +
           "</scripts></scene_content><scene_content guid=\"k2\"><objects>" +
           KeptImageArea("gate", "ko4", 120, 120) +
           "</objects><scripts><action_block guid=\"KG\" id=\"gate\" object=\"gate\" active_object=\"\">"
           "<condition_inputs><i guid=\"KL\"/><i guid=\"KB\"/></condition_inputs><correct_commands>"
           "<hide "
           "a1=\"hall/lamp\"/></correct_commands></action_block></scripts></scene_content></quest_data>";
}

class KeptImage : public scenestacktest::StackFixture
{
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        if (HasFatalFailure())
            return;
        game::RegisterGameCommands();
        LoadStackQuest(KeptImageQuestXml());
    }

    qe::scripts::CActionBlock* Gate()
    {
        return static_cast<qe::scripts::CActionBlock*>(
            Window->GetQuest()->GetScriptEnvironment()->FindBlock("gate"));
    }
    u32 GateHeard()
    {
        qe::scripts::CBlockBase::SInputSets sets;
        Gate()->GetInputSets(sets);
        return sets.Count == 2 ? sets.Set[1]->GetReceivedCount() : 0;
    }
};

} // namespace

TEST_F(KeptImage, AFireHeardOnlyInAnotherSceneIsInTheImageAndTheContinuedGame)
{
    Start();
    ASSERT_NE(Gate(), nullptr);
    const u8 gateFlags = Gate()->GetFlags();
    const s32 before = Window->GetSaveRequestCount();
    ClickThrough(CPoint2i(120, 120));
    Frames(2, 16);
    EXPECT_GT(Window->GetSaveRequestCount(), before) << "the lever's fire built no image";
    EXPECT_EQ(GateHeard(), 1u);
    EXPECT_EQ(Gate()->GetFlags(), gateFlags) << "the gate heard more than its input";
    EXPECT_EQ(game::CGameWindow::GetKeptSaveDifferences(), 0) << "an image kept the gate's bytes from before";

    // Quit and continued as the menu's play button continues.
    Window->WriteFreshSaveFile();
    game::CSaveFileWriter::Instance().Wait();
    Window.reset();
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frames(40, 16);
    EXPECT_EQ(GateHeard(), 1u) << "the continued game lost the lever's fire";
    EXPECT_FALSE(Gate()->IsReady());
    ClickThrough(CPoint2i(220, 120));
    Frames(2, 16);
    EXPECT_TRUE(Gate()->IsReady()) << "the bell alone does not free the gate";
}
