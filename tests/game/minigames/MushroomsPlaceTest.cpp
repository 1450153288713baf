/*
 * Tests the mushroom-picking puzzle on a forest close-up built from XML: six mushrooms with take
 * areas, six empty places below them, and a rabbit, fern and hollow with clips and areas over the
 * columns of mushrooms 1, 3 and 5. The rig starts the quest, opens the forest over the hall and
 * fetches the live puzzle. The test checks which mushrooms can be picked, how spots uncover them,
 * that presses are swallowed while busy, the pick fade, the filling order and a silent completion.
 */
#include "game/minigames/MushroomsPlace.h"

#include "MinigameRig.h"

#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using game::MushroomsPlace;

// Scene coordinates of mushroom i, 100 apart on row 300; i = 2 gives (280, 300). Its take area is
// centred on the same point.
CPoint2i MushroomAt(s32 i)
{
    return CPoint2i(80 + 100 * i, 300);
}
// The rabbit, the fern and the hollow, above the mushrooms they hide.
CPoint2i SpotAt(s32 spot)
{
    // Only spots 0, 2 and 4 are used, so each sits 180 above mushroom 1, 3 or 5.
    return CPoint2i(80 + 100 * spot, 120);
}

std::string ForestQuestXml()
{
    std::string objects;
    for (s32 i = 0; i < 6; ++i)
    {
        const std::string n = std::to_string(i + 1);
        objects += "<image id=\"mushroom_place_" + n + "\" guid=\"p" + n + "\" image_id=\"lamp\" offset=\"" +
                   std::to_string(80 + 100 * i) + " 460\" size=\"30 30\"/>";
        objects += "<image id=\"mushroom_" + n + "\" guid=\"m" + n + "\" image_id=\"lamp\" offset=\"" +
                   std::to_string(MushroomAt(i).X) + " " + std::to_string(MushroomAt(i).Y) + "\" size=\"30 30\"/>";
        objects += Area("area_take_m_" + n, "t" + n, MushroomAt(i).X, MushroomAt(i).Y, 40);
    }
    // Both the falling and the eye clip are placed at spot 4, so the hollow holds two clips.
    const char* clips[4][2] = {{"anim_rabbit", "0"}, {"anim_fern", "2"}, {"anim_mushroom_falling", "4"}, {"anim_forest_eye", "4"}};
    for (s32 c = 0; c < 4; ++c)
        objects += Clip(clips[c][0], "c" + std::to_string(c), "piece_anim", SpotAt(std::atoi(clips[c][1])), "80 80");
    objects += Area("area_rabbit", "s0", SpotAt(0).X, SpotAt(0).Y, 40);
    objects += Area("area_fern", "s2", SpotAt(2).X, SpotAt(2).Y, 40);
    objects += Area("area_hollow", "s4", SpotAt(4).X, SpotAt(4).Y, 40);
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="forest" guid="14" flags="2" size="700 512" work_area="0 0 700 512"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="14"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("r1", "m05_mushrooms", {}) +
           "</scripts></scene_content></quest_data>";
}

class MushroomRig : public MinigameRig
{
protected:
    MushroomsPlace* OpenForest()
    {
        StartQuestXml(ForestQuestXml());
        // LiveOf may return null if no puzzle is running, which is why every test asserts on it.
        OpenPuzzleScene("forest");
        return LiveOf<MushroomsPlace>();
    }
    // The forest is smaller than the window, so hit tests and clicks take screen points converted
    // here.
    CPoint2i Screen(const CPoint2i& scenePoint) { return ToScreen("forest", scenePoint); }
    bool Hidden(qe::CSceneObject* object) { return object->HasFlags(qe::CSceneObject::kHidden); }
};

} // namespace

// At the start only mushrooms 2, 4 and 6 can be picked; the rabbit, the fern and the hollow
// uncover 1, 3 and 5 (the fern stays in its end pose); six picks fill places 1 to 6 in order and
// complete the block without a sound.
TEST_F(MushroomRig, SpotsUncoverAndSixPicksFillThePlaces)
{
    auto* game = OpenForest();
    ASSERT_NE(game, nullptr);
    for (s32 i = 0; i < 6; ++i)
    {
        // Odd indices (mushrooms 2, 4, 6) answer with their index; covered ones answer -1.
        EXPECT_EQ(game->HitTakeArea(Screen(MushroomAt(i))), i % 2 == 1 ? i : -1) << i;
        EXPECT_TRUE(Hidden(game->GetPlace(i)));
        // Mushroom 5 starts hidden, while 1 and 3 are visible yet not pickable.
        EXPECT_EQ(Hidden(game->GetMushroom(i)), i == 4) << i;
    }
    EXPECT_EQ(game->GetHintObject(""), game->GetTakeArea(1));
    // The hollow offers its second clip first.
    const MushroomsPlace::SSpotHit hollow = game->HitHidingSpot(Screen(SpotAt(4)));
    EXPECT_EQ(hollow.Spot, 4);
    EXPECT_EQ(hollow.Entry, 1);
    Played();
    for (s32 spot : {0, 2})
    {
        ClickAt(Screen(SpotAt(spot)));
        EXPECT_TRUE(game->IsBusy());
        // A press while it plays is swallowed.
        ClickAt(Screen(MushroomAt(1)));
        // True means the press was handled, so it picked nothing.
        EXPECT_TRUE(game->OnMouseDown(Screen(MushroomAt(1))));
        Frames(58, 16);
        EXPECT_FALSE(game->IsBusy());
        EXPECT_EQ(game->HitTakeArea(Screen(MushroomAt(spot))), spot);
    }
    // Neither the direct presses nor the player's clicks picked mushroom 2.
    EXPECT_EQ(game->GetFilled(), 0);
    EXPECT_FALSE(Hidden(game->GetMushroom(1)));
    EXPECT_TRUE(Hidden(game->GetPlace(0)));
    EXPECT_TRUE(Hidden(game->GetSpotClip(0, 0)));
    EXPECT_FALSE(Hidden(game->GetSpotClip(2, 0)));
    ClickAt(Screen(SpotAt(4)));
    Frames(58, 16);
    // After one clip's length the hollow is still busy, playing its clips one after the other.
    EXPECT_TRUE(game->IsBusy());
    EXPECT_TRUE(Hidden(game->GetSpotClip(4, 1)));
    EXPECT_TRUE(Hidden(game->GetMushroom(4)));
    Frames(58, 16);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_TRUE(Hidden(game->GetSpotClip(4, 0)));
    EXPECT_FALSE(Hidden(game->GetMushroom(4)));
    EXPECT_EQ(game->HitTakeArea(Screen(MushroomAt(4))), 4);
    // With mushroom 1 now pickable, the hint moves to the lowest pickable take area.
    EXPECT_EQ(game->GetHintObject(""), game->GetTakeArea(0));

    // A long frame counts 100 ms: the first pick's fade-out at a quarter.
    ClickAt(Screen(MushroomAt(0)));
    Frame(250);
    // 100 ms into a 400 ms fade: (1 - 0.25) * 255 = 191.25, truncated to 191.
    EXPECT_EQ(game->GetMushroom(0)->GetColor().A, static_cast<s32>((1.0f - 100.0f / 400.0f) * 255.0f));
    Frames(60, 16);
    EXPECT_EQ(game->GetFilled(), 1);
    EXPECT_FALSE(Hidden(game->GetPlace(0)));
    EXPECT_TRUE(Hidden(game->GetMushroom(0)));
    for (s32 i = 1; i < 5; ++i)
    {
        ClickAndWait(Screen(MushroomAt(i)), 820);
        EXPECT_EQ(game->GetFilled(), i + 1);
        EXPECT_FALSE(Hidden(game->GetPlace(i)));
        EXPECT_EQ(game->GetPlace(i)->GetColor().A, 255);
    }
    EXPECT_EQ(game->GetHintObject(""), game->GetTakeArea(5));
    ClickAt(Screen(MushroomAt(5)));
    // 49 frames of 16 ms (784 ms) fall short; the 50th frame completes the puzzle.
    Frames(49, 16);
    ASSERT_FALSE(game->IsDone());
    Frame(16);
    EXPECT_TRUE(game->IsDone());
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 0u);
    Frames(2, 16);
    // The script block reports done only a couple of frames after the puzzle itself.
    EXPECT_TRUE(BlockOf("forest", "r1")->IsDone());
}
