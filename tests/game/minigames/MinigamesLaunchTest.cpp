#include "game/minigames/MinigamesLaunch.h"

#include "MinigameRig.h"

#include "anim/ClipObject.h"
#include "game/play/SceneStack.h"
#include "qe/SceneView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace minigamerig;

namespace {

const CPoint2i kLeft = kLauncherLeft;
const CPoint2i kRight = kLauncherRight;

// The extras screen "extras" (start), the first two puzzle scenes its slots open and the close-up
// of the second slot of page 1.
std::string LauncherQuestXml()
{
    const std::string objects = LauncherObjects();
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="extras">
<scene id="extras" guid="21" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_dog_hidden_minigame" guid="22" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_backstage_chair_lock" guid="23" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_bridge_minigame" guid="24" flags="2" size="600 400" work_area="0 0 600 400"/>
</quest></Structure>
<scene_content guid="21"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("l1", "minigames_launcher", {}) +
           R"(</scripts></scene_content>
<scene_content guid="22"><objects/><scripts/></scene_content>
<scene_content guid="23"><objects/><scripts/></scene_content>
<scene_content guid="24"><objects/><scripts/></scene_content></quest_data>)";
}

class LauncherRig : public MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        game::MinigamesLaunch::SetPage(0);
    }
    game::MinigamesLaunch* Open()
    {
        StartQuestXml(LauncherQuestXml());
        return LiveOf<game::MinigamesLaunch>();
    }
    bool ItemActive(game::MinigamesLaunch& launcher, const char* name)
    {
        const lv::misc::anim::CClipObject* item = launcher.GetBack()->GetClip().FindObject(name);
        return item && item->IsVisible();
    }
    // Which of page_1..3, left and right are active, as a word of 0 and 1.
    std::string Items(game::MinigamesLaunch& launcher)
    {
        std::string word;
        for (const char* name : {"page_1", "page_2", "page_3", "left", "right"})
            word += ItemActive(launcher, name) ? '1' : '0';
        return word;
    }
    const char* TopScene()
    {
        qe::CSceneView* view = Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
    // The pointer over a point for one frame, then a press there; the launcher's answer.
    bool HoverAndPress(game::MinigamesLaunch& launcher, const CPoint2i& point)
    {
        MoveTo(point);
        Frame(16);
        return launcher.OnMouseDown(point);
    }
};

} // namespace

// Each frame pushes HUD mode 9 and hides the menu buttons; page 0 shows its page and the right
// arrow only; the inactive left arrow ignores a press, the player's click included; hovering highlights the slot; "front" is
// hidden while the launcher is active.
TEST_F(LauncherRig, TheFirstPageAndItsInactiveLeftArrow)
{
    auto* launcher = Open();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->IsActive());
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeHidden);
    EXPECT_FALSE(Shown("menu_button"));
    EXPECT_EQ(Items(*launcher), "10001");
    EXPECT_EQ(launcher->GetHintObject(""), nullptr);
    EXPECT_TRUE(Scene("extras")->FindObject("front")->HasFlags(qe::CSceneObject::kHidden));

    const s32 saves = Window->GetSaveRequestCount();
    // The player's click on it turns nothing, nor does a direct press.
    ClickAt(kLeft);
    Frame(16);
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 0);
    EXPECT_EQ(Items(*launcher), "10001");
    EXPECT_EQ(Window->GetSaveRequestCount(), saves);
    EXPECT_STREQ(TopScene(), "extras");
    EXPECT_FALSE(HoverAndPress(*launcher, kLeft));
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 0);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves);

    MoveTo(LauncherSlotCentre(5));
    Frame(16);
    EXPECT_EQ(launcher->GetHovered(), 5);
    EXPECT_TRUE(ItemActive(*launcher, "select_06"));
    EXPECT_FALSE(ItemActive(*launcher, "select_01"));
    MoveTo(CPoint2i(683, 700));
    Frame(16);
    EXPECT_EQ(launcher->GetHovered(), -1);
    EXPECT_FALSE(ItemActive(*launcher, "select_06"));

    launcher->Deactivate();
    EXPECT_FALSE(Scene("extras")->FindObject("front")->HasFlags(qe::CSceneObject::kHidden));
}

// A turn is handled and saves once; page 2 shows the left arrow only and its right arrow
// ignores a press.
TEST_F(LauncherRig, PageTurnsAreHandledAndSaveOnce)
{
    auto* launcher = Open();
    ASSERT_NE(launcher, nullptr);
    s32 saves = Window->GetSaveRequestCount();
    EXPECT_TRUE(HoverAndPress(*launcher, kRight));
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
    EXPECT_EQ(Items(*launcher), "01011");
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
    EXPECT_TRUE(HoverAndPress(*launcher, kRight));
    EXPECT_EQ(Items(*launcher), "00110");
    saves = Window->GetSaveRequestCount();
    EXPECT_FALSE(HoverAndPress(*launcher, kRight));
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 2);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves);
    EXPECT_TRUE(HoverAndPress(*launcher, kLeft));
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
}

// Entries 11, 14 and 29 to 35 hold no puzzle: a click there opens nothing. A click on a slot
// opens its scene through the transition and is not handled.
TEST_F(LauncherRig, EmptySlotsDoNothingAndASlotOpensItsScene)
{
    auto* launcher = Open();
    ASSERT_NE(launcher, nullptr);
    const struct
    {
        s32 page;
        s32 slot;
    } empty[] = {{0, 11}, {1, 2}, {2, 5}, {2, 6}, {2, 11}};
    for (const auto& e : empty)
    {
        game::MinigamesLaunch::SetPage(e.page);
        EXPECT_STREQ(game::MinigamesLaunch::kPuzzleIds[e.page * 12 + e.slot], "");
        EXPECT_FALSE(HoverAndPress(*launcher, LauncherSlotCentre(e.slot)));
        Frames(40, 16);
        EXPECT_STREQ(TopScene(), "extras") << e.page << " " << e.slot;
    }
    game::MinigamesLaunch::SetPage(0);
    EXPECT_FALSE(HoverAndPress(*launcher, LauncherSlotCentre(0)));
    // The transition fades the launcher out before the puzzle shows.
    Frame(16);
    EXPECT_STREQ(TopScene(), "extras");
    Frames(60, 16);
    EXPECT_STREQ(TopScene(), "puzzle_dog_hidden_minigame");
    EXPECT_FALSE(launcher->IsActive());
}

// A puzzle opened from the list lies over it in a close-up: while it is open the list's page
// arrows are hidden; closed by a click beside it, the list shows them again.
TEST_F(LauncherRig, ThePageArrowsHideWhileAPuzzleLiesOverTheList)
{
    auto* launcher = Open();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(HoverAndPress(*launcher, kRight));
    ASSERT_EQ(Items(*launcher), "01011");
    // On the slot, inside the close-up's frame to be.
    const CPoint2i slot = LauncherSlotCentre(1) + CPoint2i(0, 20);
    MoveTo(slot);
    Frame(16);
    ClickAt(slot);
    Frames(60, 16);
    ASSERT_STREQ(TopScene(), "puzzle_bridge_minigame");
    EXPECT_FALSE(launcher->IsActive());
    EXPECT_EQ(Items(*launcher), "01000");
    ClickAt(CPoint2i(40, 700));
    Frames(60, 16);
    ASSERT_STREQ(TopScene(), "extras");
    EXPECT_TRUE(launcher->IsActive());
    EXPECT_EQ(Items(*launcher), "01011");
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
}

// The page outlives the launcher: a new one opens on the page last shown, and its loading shows
// (and saves) it once more. Only Skip completes; afterwards every click is swallowed.
TEST_F(LauncherRig, ANewLauncherOpensOnTheLastPageAndOnlySkipCompletes)
{
    auto* launcher = Open();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(HoverAndPress(*launcher, kRight));
    launcher = Open();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
    EXPECT_EQ(Items(*launcher), "01011");
    const s32 saves = Window->GetSaveRequestCount();
    launcher->Load();
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);

    Frames(60, 16);
    EXPECT_FALSE(BlockOf("extras", "l1")->IsDone());
    launcher->Skip();
    EXPECT_TRUE(launcher->IsDone());
    EXPECT_TRUE(launcher->OnMouseDown(kLeft));
    EXPECT_EQ(game::MinigamesLaunch::GetPage(), 1);
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("extras", "l1")->IsDone());
}

// The demo's replay list calls each puzzle by the name its plaque in the halls shows: a slot's
// name (the page clip's "name_" text) is the text of the label under the plaque whose door opens
// the story's puzzle that the slot's scene replays (the same minigame block). Read from the demo's
// sources as their author wrote them.
TEST(DemoReplayList, EverySlotIsNamedAsItsPuzzlesPlaque)
{
    using Group = lv::core::CSettingsGroup;
    const auto source = [](const char* path) {
        std::ifstream in(std::filesystem::path(GAME_TESTS_DIR) / "../demo/properties" / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    lv::core::CSettings quest, clips;
    ASSERT_TRUE(quest.LoadXmlText(source("quest.xml")));
    ASSERT_TRUE(clips.LoadXmlText(source("clips.xml")));
    const Group& data = quest.GetFirstChild();
    const Group& clipSet = clips.GetFirstChild();
    const auto named = [](const Group& element, const char* name) { return element.GetName().CompareText(name) == 0; };

    // Scenes by guid; per quest the scenes' contents.
    std::map<std::string, std::string> sceneOfGuid, questOfScene;
    for (const Group::Ptr& record : data.GetChild("Structure").GetChildren())
        for (const Group::Ptr& scene : record->GetChildren()) {
            sceneOfGuid[scene->GetAttribute("guid")] = scene->GetAttribute("id");
            questOfScene[scene->GetAttribute("id")] = record->GetAttribute("id");
        }
    std::map<std::string, const Group*> contentOf;
    for (const Group::Ptr& content : data.GetChildren())
        if (named(*content, "scene_content") && sceneOfGuid.count(content->GetAttribute("guid")))
            contentOf[sceneOfGuid[content->GetAttribute("guid")]] = content.get();
    const auto puzzleOf = [&](const std::string& scene) -> std::string {
        const auto content = contentOf.find(scene);
        if (content == contentOf.end())
            return "";
        for (const Group::Ptr& block : content->second->GetChild("scripts").GetChildren())
            if (named(*block, "minigame_block"))
                return block->GetAttribute("minigame") + "/" + block->GetAttribute("id");
        return "";
    };
    const auto clipText = [&](const std::string& clip, const std::string& text) -> std::string {
        const Group* found = clipSet.FindChildByAttribute("Clip", "id", clip);
        const Group* item = found ? found->FindChildByAttribute("text", "id", text) : nullptr;
        return item ? item->GetAttribute("tx") : "(none)";
    };
    // The label of the plaque whose door opens that story scene.
    const auto plaqueName = [&](const std::string& scene) -> std::string {
        for (const auto& [hall, content] : contentOf) {
            if (questOfScene[hall] != "demo")
                continue;
            for (const Group::Ptr& block : content->GetChild("scripts").GetChildren()) {
                if (!named(*block, "scene_block") || block->GetAttribute("scene") != scene)
                    continue;
                std::string label = block->GetAttribute("object");
                label = label.substr(0, label.rfind("_plaque")) + "_label";
                if (const Group* clip = content->GetChild("objects").FindChildByAttribute("clip", "id", label))
                    return clipText(clip->GetAttribute("clip_id"), "line");
            }
        }
        return "(no plaque)";
    };

    s32 slots = 0;
    for (s32 entry = 0; entry < game::MinigamesLaunch::kEntryCount; ++entry) {
        const std::string replay = game::MinigamesLaunch::kPuzzleIds[entry];
        if (replay.empty())
            continue;
        ++slots;
        SCOPED_TRACE(replay);
        const std::string puzzle = puzzleOf(replay);
        ASSERT_FALSE(puzzle.empty()) << "the replay holds no puzzle";
        std::string story;
        for (const auto& [scene, content] : contentOf)
            if (questOfScene[scene] == "demo" && puzzleOf(scene) == puzzle)
                story = scene;
        ASSERT_FALSE(story.empty()) << "no puzzle of the story is " << puzzle;
        char name[16];
        std::snprintf(name, sizeof(name), "name_%02d", entry % 12 + 1);
        EXPECT_EQ(clipText("extras_launcher_page_" + std::to_string(entry / 12 + 1), name), plaqueName(story))
            << "the list names " << story << " otherwise than its plaque";
    }
    EXPECT_EQ(slots, 27);
}
