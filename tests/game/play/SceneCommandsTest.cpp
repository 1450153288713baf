/*
 * Drives scene script commands through the fixture's Run and checks what they leave behind: the
 * main scene and its fades, the HUD map's current and visited locations, the popup clipping flag,
 * object flag bits, clicks handed to the running search, and the log text of failures. Tests that
 * need their own quest build it from XML text, compile its scripts, make a window, start the game
 * and then click its doors. Frames advances the game so that fades can finish before the main
 * scene is checked.
 */
#include "game/play/GameCommandTestSupport.h"

#include "game/hud/Hud.h"
#include "game/play/Hog.h"
#include "gui/CursorManager.h"
#include "graphics/LogCapture.h"

using gamecommandtest::GameCommandFixture;

namespace {

using qe::CSceneObject;
using SceneCommands = GameCommandFixture;

TEST_F(SceneCommands, OpenSceneFadesIntoTheSceneAndTheMapRecordsIt)
{
    game::CHudMap& map = Window->GetHud().GetMap();
    Window->SetPopupClipping(true);
    // On the map, POND is location 1 of chapter 0, as the checks below show, and popup clipping is
    // already cleared before the fade has run.
    Run("open_scene", {"POND"});
    EXPECT_FALSE(Window->GetPopupClipping());
    EXPECT_EQ(map.GetCurrentChapter(), 0);
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    EXPECT_TRUE(map.GetChapter(0).Visited[1]);
    // The fade: the hall stays until the picture is black.
    EXPECT_TRUE(Window->IsTransitionRunning());
    EXPECT_STREQ(MainScene(), "hall");
    // 50 frames of 16 ms each, about 800 ms in all, let the fade reach black and swap in the new
    // scene.
    Frames(50, 16);
    EXPECT_STREQ(MainScene(), "POND");
    EXPECT_FALSE(Window->IsTransitionRunning());
}

TEST_F(SceneCommands, OpenSceneWithoutFadeStopsTheSynchronisedAnimationsOnlyWhenAsked)
{
    game::CHudMap& map = Window->GetHud().GetMap();
    Window->SetPopupClipping(true);
    // This single synced animation lets the count checks below show whether a no-fade open dropped
    // it.
    Window->AddSyncedAnimation("tick", nullptr, 500);
    // With no fade, the scene is swapped at once, so no Frames call is needed before checking it.
    Run("open_scene_no_fade", {"POND", "false"});
    EXPECT_STREQ(MainScene(), "POND");
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    Run("open_scene_no_fade", {"room2", "false"});
    EXPECT_STREQ(MainScene(), "room2");
    EXPECT_EQ(Window->GetSyncedAnimationCount(), 1u);
    // Unlike open_scene, the no-fade variant leaves popup clipping set.
    EXPECT_TRUE(Window->GetPopupClipping());
    // "True" keeps the animation and only "true" drops it, so the second argument is matched
    // case-sensitively.
    Run("open_scene_no_fade", {"hall", "True"});
    EXPECT_STREQ(MainScene(), "hall");
    EXPECT_EQ(Window->GetSyncedAnimationCount(), 1u);
    Run("open_scene_no_fade", {"room2", "true"});
    EXPECT_EQ(Window->GetSyncedAnimationCount(), 0u);
}

// Mended: a scene the quest lacks opened nothing, said nothing and still became the map's
// current location.
TEST_F(SceneCommands, AnUnknownSceneIsLoggedWithItsCommandAndLeavesTheMapAlone)
{
    // "USHER" is a location of the map that this quest lacks.
    game::CHudMap& map = Window->GetHud().GetMap();
    // Location 0 is set first, so a wrongly recorded USHER, which sits at index 2 of chapter 0,
    // would show as a changed current location.
    map.SetCurrentLocation("HOME_ENTER");
    for (const char* command : {"open_scene", "open_scene_no_fade"})
    {
        // Each command gets a fresh capture, so each message is checked against that command's own
        // log.
        CScratchLogCapture log;
        if (std::string(command) == "open_scene")
            Run(command, {"USHER"});
        else
            Run(command, {"USHER", "false"});
        EXPECT_TRUE(log.Contains(std::string(command) + " in scene 'hall': the quest 'q0' has no scene 'USHER'")) << log.Text();
        EXPECT_EQ(map.GetCurrentLocation(), 0) << command;
        EXPECT_FALSE(map.GetChapter(0).Visited[2]) << command;
        // The frames give any fade time to run, and the hall must still be the main scene
        // afterwards.
        Frames(50, 16);
        EXPECT_STREQ(MainScene(), "hall");
    }
}

TEST_F(SceneCommands, ADoorToAnUnknownSceneIsLoggedWithItsBlock)
{
    // The quest q9 has only the hall, and the door's block names PARK, which is not a scene of
    // this quest.
    const std::string xml = R"(<?xml version="1.0"?><quest_data><Structure><quest id="q9">
<scene id="hall" guid="91" flags="1" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="91"><objects>)" + gamecommandtest::Area("door", "d1", 120, 120) +
                            R"(</objects><scripts><scene_block guid="d2" id="to cellar" object="door" scene="PARK"/>)"
                            R"(</scripts></scene_content></quest_data>)";
    // Quest structure and scripts come from the same text: BuildFromXmlText makes the scenes and
    // Compile makes the door blocks.
    ASSERT_TRUE(qe::CQuestData::Instance().BuildFromXmlText(xml));
    lv::core::CSettings scripts;
    ASSERT_TRUE(scripts.LoadXmlText(xml));
    qe::CScriptData::Instance().Compile(scripts.GetFirstChild());
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Window->GetQuest()->RefreshScripts();
    Frames(40, 16);
    game::CHudMap& map = Window->GetHud().GetMap();
    map.SetCurrentLocation("HOME_ENTER");
    CScratchLogCapture log;
    EXPECT_TRUE(Click(120, 120));
    Frames(50, 16);
    // The message names the block, the scene it sits in and the scene it points to.
    EXPECT_TRUE(log.Contains("Scene block 'to cellar' in scene 'hall' names the scene 'PARK'")) << log.Text();
    EXPECT_EQ(map.GetCurrentLocation(), 0);
    // PARK is location 3 on the map, and the failed door must leave it unvisited.
    EXPECT_FALSE(map.GetChapter(0).Visited[3]);
    EXPECT_STREQ(MainScene(), "hall");
}

// A door of the quest's own leads to a location of the map: the map records the visit as the
// open_scene command does, and the location's way back to a scene off the map keeps it.
TEST_F(SceneCommands, ADoorToALocationMarksItVisitedOnTheMap)
{
    // Unlike the test above, PARK is a scene of this quest, and it has a way back to the hall at
    // 300,300.
    const std::string xml = R"(<?xml version="1.0"?><quest_data><Structure><quest id="q8">
<scene id="hall" guid="81" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="PARK" guid="82" flags="0" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="81"><objects>)" + gamecommandtest::Area("door", "d1", 120, 120) +
                            R"(</objects><scripts><scene_block guid="d2" id="to park" object="door" scene="PARK"/>)"
                            R"(</scripts></scene_content><scene_content guid="82"><objects>)" +
                            gamecommandtest::Area("way", "d3", 300, 300) +
                            R"(</objects><scripts><scene_block guid="d4" id="back" object="way" scene="hall"/>)"
                            R"(</scripts></scene_content></quest_data>)";
    ASSERT_TRUE(qe::CQuestData::Instance().BuildFromXmlText(xml));
    lv::core::CSettings scripts;
    ASSERT_TRUE(scripts.LoadXmlText(xml));
    qe::CScriptData::Instance().Compile(scripts.GetFirstChild());
    MakeWindow();
    Window->StartGame(false, false, false, false);
    Window->GetQuest()->RefreshScripts();
    Frames(40, 16);
    game::CHudMap& map = Window->GetHud().GetMap();
    // PARK starts unvisited, so the later check proves that the click marked it.
    ASSERT_FALSE(map.GetChapter(0).Visited[3]);
    EXPECT_TRUE(Click(120, 120));
    Frames(50, 16);
    EXPECT_STREQ(MainScene(), "PARK");
    EXPECT_TRUE(map.GetChapter(0).Visited[3]);
    EXPECT_EQ(map.GetCurrentChapter(), 0);
    EXPECT_EQ(map.GetCurrentLocation(), 3);
    EXPECT_TRUE(Click(300, 300));
    Frames(50, 16);
    EXPECT_STREQ(MainScene(), "hall");
    EXPECT_EQ(map.GetCurrentLocation(), 3);
}

TEST_F(SceneCommands, CloseMinisceneClosesByNameThroughTheStackAndClearsTheClipping)
{
    CScratchLogCapture log;
    Window->SetPopupClipping(true);
    // Both failure paths still clear the flag, which is set to true again before each call.
    Run("close_miniscene", {"nope"});
    EXPECT_TRUE(log.Contains("Scene not found: 'nope'."));
    EXPECT_FALSE(Window->GetPopupClipping());
    Window->SetPopupClipping(true);
    // The hall is the main scene, and close_miniscene refuses to close it.
    Run("close_miniscene", {"hall"});
    EXPECT_TRUE(log.Contains("Can't close main scene: 'hall'."));
    EXPECT_FALSE(Window->GetPopupClipping());
}

TEST_F(SceneCommands, EnableAndDisableUseRulePAndWarnOfMissingObjects)
{
    CScratchLogCapture log;
    // The object named "g.c" and the child c of group g share one path, and the prefix decides
    // which one a command touches.
    CSceneObject* whole = Object("hall/g.c");
    CSceneObject* child = Child("hall/g", "c");
    whole->SetFlags(7);
    child->SetFlags(7);
    // With the scene prefix, enable finds the object named g.c and clears its bit 0, turning 7
    // into 6, while the child stays at 7.
    Run("enable", {"hall/g.c"});
    EXPECT_EQ(whole->GetFlags(), 6);
    EXPECT_EQ(child->GetFlags(), 7);
    // Without the scene prefix, g.c reaches the child c of group g.
    Run("enable", {"g.c"});
    EXPECT_EQ(child->GetFlags(), 6);
    // An object in another scene is reached through its scene prefix.
    Run("disable", {"room2/far"});
    EXPECT_EQ(Object("room2/far")->GetFlags(), 1);
    Run("enable", {"nowhere/x"});
    // Warnings reach the log as a caption line and a message line.
    EXPECT_TRUE(log.Contains("caption: Warning"));
    EXPECT_TRUE(log.Contains("message: Enable command failed. Can't find 'nowhere/x' object"));
    Run("disable", {"ghost"});
    EXPECT_TRUE(log.Contains("message: Disable command failed. Can't find 'ghost' object"));
}

TEST_F(SceneCommands, FlagCommandsChangeTheirBitsOneAfterTheOther)
{
    // restore clears bits 1 and 2 (7 to 1, 0x16 to 0x10); hog_toggle clears bits 0 and 1 (7 to 4,
    // and 0x10 stays); hog_clear_obj sets bits 0 and 1 (4 to 7, 0 to 3); hog_invert_obj flips bits
    // 0 and 1 (1 to 2, 6 to 5).
    const struct
    {
        const char* command;
        u16 before;
        u16 after;
    } cases[] = {
        {"restore", 7, 1},       {"restore", 0x16, 0x10}, {"hog_toggle", 7, 4},    {"hog_toggle", 0x10, 0x10},
        {"hog_clear_obj", 4, 7}, {"hog_clear_obj", 0, 3}, {"hog_invert_obj", 1, 2}, {"hog_invert_obj", 6, 5},
    };
    CSceneObject* pic = Object("hall/pic");
    for (const auto& c : cases) {
        pic->SetFlags(c.before);
        Run(c.command, {"pic"});
        EXPECT_EQ(pic->GetFlags(), c.after) << c.command << " " << c.before;
        // The second argument is not read.
        pic->SetFlags(c.before);
        // The same result with the scene prefix shows that both path forms reach pic.
        Run(c.command, {"hall/pic", "whatever"});
        EXPECT_EQ(pic->GetFlags(), c.after) << c.command << " " << c.before;
    }
    // Rule F reaches a group's child; a missing object changes nothing and says nothing.
    CSceneObject* child = Child("hall/g", "c");
    child->SetFlags(7);
    Run("restore", {"hall/g.c"});
    EXPECT_EQ(child->GetFlags(), 1);
    // Here the prefixed path went to the child and left the object named g.c at 0, unlike enable
    // above.
    EXPECT_EQ(Object("hall/g.c")->GetFlags(), 0);
    Run("hog_clear_obj", {"nowhere/pic"});
    // Since the command XORs bits 0 and 1, inverting twice gives back every value tried, and bit 4
    // of 0x13 is never touched.
    for (u16 flags : {0, 1, 2, 3, 5, 0x13}) {
        pic->SetFlags(flags);
        Run("hog_invert_obj", {"pic"});
        Run("hog_invert_obj", {"pic"});
        EXPECT_EQ(pic->GetFlags(), flags);
    }
}

TEST_F(SceneCommands, ActionHogCommandsTouchOnlyTheHiddenBitOfTheGroupsPictures)
{
    CSceneObject* inv = Child("hall/pair", "__inv");
    CSceneObject* outline = Child("hall/pair", "outline");
    inv->SetFlags(1);
    outline->SetFlags(4);
    // The exact "true" sets bit 1 on the outline (4 to 6) and leaves __inv alone.
    Run("action_hog_obj_state", {"hall/pair", "true"});
    EXPECT_EQ(inv->GetFlags(), 1);
    EXPECT_EQ(outline->GetFlags(), 6);
    // Any other value, here "TRUE", sets bit 1 on __inv (1 to 3) and clears it on the outline (6
    // to 4).
    Run("action_hog_obj_state", {"pair", "TRUE"});
    EXPECT_EQ(inv->GetFlags(), 3);
    EXPECT_EQ(outline->GetFlags(), 4);
    Run("action_hog_obj_state", {"pair", "true"});
    // remove sets bit 1 on __inv, which is already set here, and the outline keeps the 6 left by
    // the "true" just before.
    Run("action_hog_obj_remove", {"pair"});
    EXPECT_EQ(inv->GetFlags(), 3);
    EXPECT_EQ(outline->GetFlags(), 6);

    // An image is no group; a group without an outline reports it and goes on.
    CSceneObject* pic = Object("hall/pic");
    pic->SetFlags(0);
    Run("action_hog_obj_remove", {"pic"});
    Run("action_hog_obj_state", {"pic", "false"});
    EXPECT_EQ(pic->GetFlags(), 0);
    CScratchLogCapture log;
    // half has no outline, so state logs an error and leaves __inv at 0.
    Run("action_hog_obj_state", {"half", "true"});
    EXPECT_TRUE(log.Contains("caption: Error"));
    EXPECT_TRUE(log.Contains("outline"));
    EXPECT_EQ(Child("hall/half", "__inv")->GetFlags(), 0);
    // remove still sets bit 1 on __inv (0 to 2) even though the group has no outline.
    Run("action_hog_obj_remove", {"half"});
    EXPECT_EQ(Child("hall/half", "__inv")->GetFlags(), 2);
}

// A search that records the clicks it gets instead of playing them.
class CClickRecordingHog : public game::CHog
{
public:
    bool OnMouseDown(const CPoint2i& point) override
    {
        m_Clicks.push_back({point.X, point.Y, 1});
        return true;
    }
    // A direct click is tagged 2 when adjusted and 3 when not.
    bool ClickAt(s32 x, s32 y, bool adjust) override
    {
        m_Clicks.push_back({x, y, adjust ? 2 : 3});
        return true;
    }
    // Each entry holds x, y and a tag that tells which path received the click: 1 for OnMouseDown,
    // 2 or 3 for ClickAt.
    std::vector<std::vector<s32>> m_Clicks;
};

TEST_F(SceneCommands, HiddenClickClicksTheRunningSearchOnlyInItsHudMode)
{
    // This runs before any search exists.
    Run("hidden_click", {});
    CClickRecordingHog hog;
    // Calling the base Update makes this object the instance that GetInstance returns.
    hog.CHog::Update(); // the search that runs
    ASSERT_EQ(game::CHog::GetInstance(), &hog);
    lv::gui::CCursorManager::Instance().SetMousePosition(CPoint2i(40, 50));
    Run("hidden_click", {});
    Run("hidden_click", {"7", "8"});
    // Outside hog HUD mode, none of these calls reach the search.
    EXPECT_TRUE(hog.m_Clicks.empty());
    Window->GetHud().PushMode(game::CHud::kModeHog);
    Run("hidden_click", {});
    Run("hidden_click", {"7", "8"});
    Run("hidden_click", {"7", "8", "9"});
    Run("hidden_click", {"7"});
    // With no arguments, the click goes to the cursor through OnMouseDown; with exactly two, it
    // goes through an unadjusted ClickAt; three arguments or one are ignored.
    const std::vector<std::vector<s32>> expected = {{40, 50, 1}, {7, 8, 3}};
    EXPECT_EQ(hog.m_Clicks, expected);
}

TEST_F(SceneCommands, PopupClippingSetsTheFlag)
{
    // Only the lowercase "true" sets the flag, and "True" clears it.
    Run("popup_clipping", {"true"});
    EXPECT_TRUE(Window->GetPopupClipping());
    Run("popup_clipping", {"True"});
    EXPECT_FALSE(Window->GetPopupClipping());
}

} // namespace
