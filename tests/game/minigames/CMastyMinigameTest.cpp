#include "game/minigames/CMastyMinigame.h"

#include "RotationPuzzleRig.h"

#include "anim/ClipObject.h"
#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"

using namespace rotationrig;

namespace {

// Rulers of the rig's 900 ms clip (one position 225 ms) at (200 + 200 k, 300), their press areas
// below them.
CPoint2i AreaCentre(s32 ruler)
{
    return CPoint2i(200 + 200 * ruler, 520);
}

class RulersRig : public RotationPuzzleRig
{
protected:
    game::CMastyMinigame* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 k = 0; k < 4; ++k)
        {
            const std::string n = std::to_string(k + 1);
            objects += minigamerig::Clip("ruler" + n, "r" + n, "piece_anim", CPoint2i(200 + 200 * k, 300), "80 80");
            objects += minigamerig::Area("area_press_" + n, "a" + n, AreaCentre(k).X, AreaCentre(k).Y, 40);
        }
        OpenRoom(objects, minigametest::Block("m1", "s11_masty", args));
        return LiveOf<game::CMastyMinigame>();
    }
    // The time the ruler's clip shows.
    static s32 ClipTime(game::CMastyMinigame& rulers, s32 ruler)
    {
        return rulers.GetRuler(ruler)->GetClip().FindObject("p")->GetCurrentTime();
    }
    std::vector<s32> Positions(game::CMastyMinigame& rulers)
    {
        return {rulers.GetPosition(0), rulers.GetPosition(1), rulers.GetPosition(2), rulers.GetPosition(3)};
    }
};

} // namespace

// Three clicks on area 1, two on area 2 and three on area 4 solve it in any order; area 3 is not
// needed. The sound plays once and the block is done.
TEST_F(RulersRig, SolvedByThreeTwoAndThreeClicksInAnyOrder)
{
    for (const std::vector<s32>& order : {std::vector<s32>{0, 0, 0, 1, 1, 3, 3, 3}, std::vector<s32>{3, 1, 0, 3, 0, 1, 3, 0}})
    {
        auto* rulers = Open();
        ASSERT_NE(rulers, nullptr);
        EXPECT_EQ(rulers->GetClipLength(), 900.0f);
        EXPECT_EQ(Positions(*rulers), (std::vector<s32>{1, 0, 1, 2}));
        EXPECT_EQ(ClipTime(*rulers, 3), 450);
        Played();
        for (s32 area : order)
        {
            ASSERT_FALSE(rulers->IsDone());
            ClickAndWait(AreaCentre(area), 240);
        }
        ExpectCompleted(Played());
        EXPECT_EQ(LiveOf<game::CMastyMinigame>(), nullptr);
    }
}

// A click turns its ruler forward and only its direct neighbours back.
TEST_F(RulersRig, AClickTurnsItsRulerAndItsNeighbours)
{
    struct SCase
    {
        s32 area;
        std::vector<s32> after;
    };
    for (const SCase& c : {SCase{0, {2, 3, 1, 2}}, SCase{1, {0, 1, 0, 2}}, SCase{2, {1, 3, 2, 1}}, SCase{3, {1, 0, 0, 3}}})
    {
        auto* rulers = Open();
        ASSERT_NE(rulers, nullptr);
        ClickAndWait(AreaCentre(c.area), 240);
        EXPECT_EQ(Positions(*rulers), c.after) << c.area;
        for (s32 k = 0; k < 4; ++k)
            EXPECT_EQ(ClipTime(*rulers, k), rulers->PositionTime(c.after[k])) << c.area << " " << k;
    }
}

// Ruler 2 stands at 0: turned back by a click on area 1 its clip runs from 900 down to 675 while
// ruler 1 runs forward from 225; clicks during the turn are not handled; the hand shows over a
// press area only while no turn runs; after the solution clicks are not handled. The refused
// clicks are a player's, through the dispatcher, as well as direct presses.
TEST_F(RulersRig, ANeighbourAtZeroTurnsBackFromTheClipsEnd)
{
    auto* rulers = Open();
    ASSERT_NE(rulers, nullptr);
    lv::gui::CCursorManager& cursor = lv::gui::CCursorManager::Instance();
    MoveTo(AreaCentre(2));
    Frame(16);
    EXPECT_EQ(cursor.GetCursor(), 101);
    ClickAt(AreaCentre(0));
    ASSERT_TRUE(rulers->IsTurning());
    EXPECT_EQ(rulers->GetTurningRuler(), 0);
    Frame(16);
    EXPECT_EQ(ClipTime(*rulers, 0), 225 + 16);
    EXPECT_EQ(ClipTime(*rulers, 1), 900 - 16);
    cursor.SetCursor(0);
    Frame(100);
    EXPECT_EQ(ClipTime(*rulers, 1), 900 - 116);
    EXPECT_EQ(ClipTime(*rulers, 2), 225);
    EXPECT_NE(cursor.GetCursor(), 101);
    // A player's click on another area during the turn is refused: ruler 4 stays where it was.
    ClickAt(AreaCentre(3));
    EXPECT_EQ(rulers->GetTurningRuler(), 0);
    EXPECT_EQ(ClipTime(*rulers, 3), 450);
    EXPECT_FALSE(rulers->OnMouseDown(AreaCentre(3)));
    EXPECT_EQ(rulers->GetTurningRuler(), 0);
    // One long frame (not capped) ends the turn.
    Frame(200);
    EXPECT_FALSE(rulers->IsTurning());
    EXPECT_EQ(ClipTime(*rulers, 1), 675);
    EXPECT_EQ(Positions(*rulers), (std::vector<s32>{2, 3, 1, 2}));
    // Off every area: not handled.
    EXPECT_FALSE(rulers->OnMouseDown(CPoint2i(1300, 300)));
    rulers->Skip();
    EXPECT_FALSE(rulers->OnMouseDown(AreaCentre(0)));
    EXPECT_FALSE(rulers->IsTurning());
    // Nor does a click after the solution turn anything.
    ClickAt(AreaCentre(0));
    EXPECT_FALSE(rulers->IsTurning());
    EXPECT_EQ(Positions(*rulers), (std::vector<s32>{2, 3, 1, 2}));
}

// The hint points at the first ruler while inactive and at the "hint_obj" object while active;
// the press areas are left out of the scene's own click handling.
TEST_F(RulersRig, TheHintObjectAndThePressAreas)
{
    auto* rulers = Open({{"hint_obj", "say_target"}});
    ASSERT_NE(rulers, nullptr);
    EXPECT_EQ(rulers->GetHintObject(""), Scene("puzzle_room")->FindObject("say_target"));
    EXPECT_NE(rulers->GetArea(2)->GetFlags() & 1, 0);
    rulers->Deactivate();
    EXPECT_EQ(rulers->GetHintObject(""), rulers->GetRuler(0));
    rulers->Activate(game::CHud::GetTopView(&Window->GetSceneStack()));
}
