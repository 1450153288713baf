#include "game/minigames/MinigamesLaunch.h"

#include "MinigameRig.h"

#include "anim/ClipObject.h"
#include "game/play/SceneStack.h"
#include "qe/SceneView.h"

using namespace minigamerig;

namespace {

const CPoint2i kLeft = kLauncherLeft;
const CPoint2i kRight = kLauncherRight;

// The extras screen "extras" (start) and the first two puzzle scenes its slots open.
std::string LauncherQuestXml()
{
    const std::string objects = LauncherObjects();
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="extras">
<scene id="extras" guid="21" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_dog_hidden_minigame" guid="22" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_backstage_chair_lock" guid="23" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure>
<scene_content guid="21"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("l1", "minigames_launcher", {}) +
           R"(</scripts></scene_content>
<scene_content guid="22"><objects/><scripts/></scene_content>
<scene_content guid="23"><objects/><scripts/></scene_content></quest_data>)";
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
