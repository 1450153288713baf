#include "game/minigames/FishInsert.h"

#include "MinigameRig.h"

#include "core/ContentTestSupport.h"
#include "game/hud/HudSpeechBubble.h"

#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using game::FishInsert;

// Slot n's home in the 700 x 512 pond, with its area around it; shadows lie 5, 8 below.
CPoint2i Home(s32 slot)
{
    return CPoint2i(150 + 150 * slot, 250);
}

std::string PondQuestXml(const std::vector<std::pair<std::string, std::string>>& args)
{
    std::string objects;
    for (s32 i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i + 1);
        const CPoint2i home = Home(i);
        objects += "<image id=\"fish_" + n + "\" guid=\"f" + n + "\" image_id=\"lamp\" offset=\"" +
                   std::to_string(home.X) + " " + std::to_string(home.Y) + "\" size=\"60 30\"/>";
        objects += "<image id=\"fish_" + n + "_shadow\" guid=\"s" + n + "\" image_id=\"lamp\" offset=\"" +
                   std::to_string(home.X + 5) + " " + std::to_string(home.Y + 8) + "\" size=\"60 30\"/>";
        objects += Area("area_fish_" + n, "a" + n, home.X, home.Y, 50);
    }
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="pond" guid="14" flags="2" size="700 512" work_area="0 0 700 512"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="14"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("k1", "m03_fish_insert", args) +
           "</scripts></scene_content></quest_data>";
}

class FishRig : public MinigameRig
{
protected:
    FishInsert* OpenPond(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        StartQuestXml(PondQuestXml(args));
        OpenPuzzleScene("pond");
        return LiveOf<FishInsert>();
    }
    CPoint2i Screen(const CPoint2i& scenePoint) { return ToScreen("pond", scenePoint); }
    // Lifts the fish of slot a and puts it down on slot b (1-based).
    void Swap(s32 a, s32 b)
    {
        ClickAt(Screen(Home(a - 1)));
        Frame(16);
        MoveTo(Screen(Home(b - 1)));
        Frame(16);
        ClickAt(Screen(Home(b - 1)));
        Frame(16);
    }
    void ExpectArranged(FishInsert& game)
    {
        for (s32 s = 0; s < 4; ++s)
        {
            const s32 f = game.GetFishIn(s);
            EXPECT_EQ(game.GetFish(f)->GetPosition().X, static_cast<float>(Home(s).X)) << s;
            EXPECT_EQ(game.GetFish(f)->GetPosition().Y, static_cast<float>(Home(s).Y)) << s;
            EXPECT_EQ(game.GetFish(f)->GetDepth(), 0.2f);
            EXPECT_EQ(game.GetShadow(f)->GetPosition().X, static_cast<float>(Home(s).X + 5)) << s;
            EXPECT_FALSE(game.GetShadow(f)->HasFlags(qe::CSceneObject::kHidden));
        }
    }
};

} // namespace

// Swaps of slots (1, 2), (2, 4), (3, 4) solve it through Skip: no sound, the hint unlocked.
TEST_F(FishRig, ThreeSwapsSolveItSilently)
{
    auto* game = OpenPond();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Hud().GetHint().IsLocked());
    ExpectArranged(*game);
    Played();
    Swap(1, 2);
    Swap(2, 4);
    EXPECT_FALSE(game->IsDone());
    Swap(3, 4);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 0u);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_EQ(LiveOf<FishInsert>(), nullptr);
    EXPECT_TRUE(BlockOf("pond", "k1")->IsDone());
}

// The "pass" arguments set the targets: one swap of slots 1 and 2 is then the solution.
TEST_F(FishRig, PassArgumentsMakeOneSwapTheSolution)
{
    auto* game = OpenPond({{"pass1", "2"}, {"pass2", "1"}, {"pass3", "3"}, {"pass4", "4"}});
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetTarget(0), 1);
    EXPECT_EQ(game->GetTarget(3), 3);
    Swap(1, 2);
    EXPECT_TRUE(BlockOf("pond", "k1")->IsDone());
}

// Bad input: a "pass" set that is not 1..4 each once (int's extremes, a repeat, 0 and 5) is
// refused with a line naming the minigame; the default order stands and the default swaps solve it.
TEST_F(FishRig, PassSetsThatAreNotAnOrderAreRefusedAndTheDefaultSolves)
{
    const CLogCapture log(Folder);
    const std::vector<std::vector<std::pair<std::string, std::string>>> sets = {
        {{"pass1", "-2147483648"}, {"pass2", "4"}, {"pass3", "1"}, {"pass4", "3"}},
        {{"pass1", "2147483647"}, {"pass2", "4"}, {"pass3", "1"}, {"pass4", "3"}},
        {{"pass1", "2"}, {"pass2", "2"}, {"pass3", "1"}, {"pass4", "3"}},
        {{"pass1", "0"}, {"pass2", "1"}, {"pass3", "2"}, {"pass4", "3"}},
        {{"pass3", "5"}},
    };
    size_t lines = 0;
    for (const auto& set : sets)
    {
        SCOPED_TRACE(set.front().second);
        auto* game = OpenPond(set);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(log.Count("m03_fish_insert: \"pass1\"..\"pass4\""), ++lines);
        for (s32 s = 0; s < 4; ++s)
            EXPECT_EQ(game->GetTarget(s), FishInsert::kDefaultTargets[s]) << s;
        Swap(1, 2);
        Swap(2, 4);
        Swap(3, 4);
        EXPECT_TRUE(BlockOf("pond", "k1")->IsDone());
    }
}

// A lifted fish rises 2, -2, hides its shadow and the cursor and follows the pointer; dropped on
// no slot or carried out of the 700 x 512 area it goes home; Deactivate shows the cursor again.
TEST_F(FishRig, ALiftedFishFollowsAndGoesHomeWhenDroppedNowhereOrCarriedOut)
{
    auto* game = OpenPond();
    ASSERT_NE(game, nullptr);
    lv::gui::CCursorManager& cursor = lv::gui::CCursorManager::Instance();
    const struct
    {
        const char* name;
        CPoint2i to;
        bool click;
    } cases[] = {
        {"on no slot", {350, 450}, true},
        {"out to the right", {705, 300}, false},
        {"out at the bottom", {300, 515}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClickAt(Screen(Home(1)));
        ASSERT_EQ(game->GetHeldSlot(), 1);
        EXPECT_TRUE(cursor.IsHidden());
        qe::CImageObject* fish = game->GetFish(1);
        EXPECT_EQ(fish->GetPosition().X, static_cast<float>(Home(1).X + 2));
        EXPECT_EQ(fish->GetPosition().Y, static_cast<float>(Home(1).Y - 2));
        EXPECT_TRUE(game->GetShadow(1)->HasFlags(qe::CSceneObject::kHidden));
        MoveTo(Screen(CPoint2i(320, 120)));
        Frame(16);
        EXPECT_EQ(fish->GetPosition().X, static_cast<float>(320 + 2));
        EXPECT_EQ(fish->GetPosition().Y, static_cast<float>(120 - 2));
        MoveTo(Screen(c.to));
        Frame(16);
        if (c.click)
            ClickAt(Screen(c.to));
        EXPECT_EQ(game->GetHeldSlot(), -1);
        EXPECT_FALSE(cursor.IsHidden());
        ExpectArranged(*game);
        MoveTo(Screen(CPoint2i(20, 20)));
        Frame(16);
    }
    ClickAt(Screen(Home(0)));
    EXPECT_TRUE(cursor.IsHidden());
    game->Deactivate();
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    EXPECT_EQ(game->GetHintObject(""), Scene("pond")->FindObject("area_fish_1"));
}

// A fish carried out of the pond over the feedback corner is only dropped: the corner's text is
// not toggled, the fish goes home and the cursor shows again.
TEST_F(FishRig, AFishCarriedOverTheFeedbackCornerIsOnlyDropped)
{
    auto* game = OpenPond({{"feedback", "902"}});
    ASSERT_NE(game, nullptr);
    ClickAt(Screen(Home(1)));
    ASSERT_EQ(game->GetHeldSlot(), 1);
    Frame(16);
    // The HUD hint, shown over the corner, takes the pointer's moves there: hidden (as a script
    // can hide it), it lets them through to the puzzle.
    Hud().GetHint().SetVisible(false);
    MoveTo(CPoint2i(1300, 700));
    Frame(16);
    Frame(16);
    EXPECT_EQ(game->GetHeldSlot(), -1);
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    ExpectArranged(*game);
}
