#include "game/minigames/FlowerInsertMinigame.h"

#include "MinigameRig.h"

#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/MinigameHintButton.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

// Spot k (and its inserted flower) centred at (100 k, 150); flower n lies at (50 n, 450), but
// flower 5 lies on spot 4.
CPoint2i FlowerSpotCentre(s32 k)
{
    return CPoint2i(100 * k, 150);
}
CPoint2i FlowerHome(s32 n)
{
    return n == 5 ? FlowerSpotCentre(4) : CPoint2i(50 * n, 450);
}

class FlowerInsertRig : public MinigameRig
{
protected:
    game::FlowerInsertMinigame* OpenFlowers(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 n = 1; n <= 10; ++n)
            objects += SolidImage("flower_" + std::to_string(n), "ff" + std::to_string(n), FlowerHome(n));
        for (s32 k = 1; k <= 4; ++k)
        {
            const std::string image = SolidImage("insert" + std::to_string(k), "fi" + std::to_string(k), FlowerSpotCentre(k));
            objects += image.substr(0, image.size() - 2) + " object_flags=\"2\"/>";
            objects += Area("area_" + std::to_string(k), "fs" + std::to_string(k), FlowerSpotCentre(k).X, FlowerSpotCentre(k).Y, 30);
        }
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i65_fl", "s05_flower_insert", args)));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<game::FlowerInsertMinigame>();
    }
    // Picks the flower lying at `from` up, carries it to `to` and presses there.
    void Carry(const CPoint2i& from, const CPoint2i& to)
    {
        ClickAt(from);
        Frame(16);
        MoveTo(to);
        Frame(16);
        ClickAt(to);
        Frame(16);
    }
    bool Hidden(qe::CSceneObject* object) { return object->HasFlags(qe::CSceneObject::kHidden); }
};

} // namespace

// Flowers 1 to 4 on spots 1 to 4: each shows its inserted flower and hides itself; the last drop
// completes the puzzle and picks up nothing, though flower 5 lies under it, and the cursor shows.
TEST_F(FlowerInsertRig, FourRightDropsSolveIt)
{
    auto* flowers = OpenFlowers();
    ASSERT_NE(flowers, nullptr);
    Played();
    for (s32 k = 1; k <= 4; ++k)
    {
        ASSERT_FALSE(flowers->IsDone()) << k;
        ClickAt(FlowerHome(k));
        EXPECT_EQ(flowers->GetHeld(), k - 1);
        EXPECT_TRUE(lv::gui::CCursorManager::Instance().IsHidden());
        EXPECT_FLOAT_EQ(flowers->GetFlower(k - 1)->GetDepth(), 0.5f);
        Frame(16);
        MoveTo(FlowerSpotCentre(k));
        Frame(16);
        EXPECT_EQ(flowers->GetFlower(k - 1)->GetPosition(),
                  CVector2(static_cast<float>(FlowerSpotCentre(k).X), static_cast<float>(FlowerSpotCentre(k).Y)));
        ClickAt(FlowerSpotCentre(k));
        EXPECT_FALSE(Hidden(flowers->GetInserted(k - 1)));
        EXPECT_TRUE(Hidden(flowers->GetFlower(k - 1)));
        if (k < 4)
            Frame(16);
    }
    EXPECT_TRUE(flowers->IsDone());
    EXPECT_EQ(flowers->GetHeld(), -1);
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_NE(flowers->GetFlower(4)->GetDepth(), 0.5f);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    // After the solution presses go on to the scene.
    EXPECT_FALSE(flowers->OnMouseDown(FlowerHome(5)));
    Frames(3, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "i65_fl")->IsDone());
}

// A wrong flower or a wrong spot sends the flower home with the "say_wrong" text; the same press
// picks up a flower lying under the pointer.
TEST_F(FlowerInsertRig, WrongDropsGoHome)
{
    struct SCase
    {
        s32 flower;
        CPoint2i to;
        s32 pickedAfter;
    };
    const SCase cases[] = {{2, FlowerSpotCentre(3), -1}, {6, FlowerSpotCentre(1), -1}, {10, FlowerSpotCentre(2), -1},
                           {2, FlowerSpotCentre(4), 4}};
    for (const SCase& c : cases)
    {
        auto* flowers = OpenFlowers({{"say_wrong", "902"}});
        ASSERT_NE(flowers, nullptr);
        game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
        Carry(FlowerHome(c.flower), c.to);
        const s32 n = c.flower - 1;
        EXPECT_EQ(flowers->GetFlower(n)->GetPosition(), flowers->GetHome(n)) << c.flower;
        EXPECT_FLOAT_EQ(flowers->GetFlower(n)->GetDepth(), 0.3f);
        EXPECT_FALSE(Hidden(flowers->GetFlower(n)));
        EXPECT_EQ(flowers->GetHeld(), c.pickedAfter) << c.flower;
        EXPECT_TRUE(bubble.IsActive());
        EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Match the symbols"));
        for (s32 k = 0; k < 4; ++k)
            EXPECT_TRUE(Hidden(flowers->GetInserted(k)));
        EXPECT_FALSE(flowers->IsDone());
    }
}

// A drop on empty ground returns the flower and is not handled; a held flower carried out of the
// 540 x 512 field is dropped at once.
TEST_F(FlowerInsertRig, EmptyGroundAndLeavingTheFieldDropTheFlower)
{
    auto* flowers = OpenFlowers();
    ASSERT_NE(flowers, nullptr);
    ClickAt(FlowerHome(1));
    Frame(16);
    MoveTo(CPoint2i(260, 300));
    Frame(16);
    EXPECT_FALSE(flowers->OnMouseDown(CPoint2i(260, 300)));
    EXPECT_EQ(flowers->GetHeld(), -1);
    EXPECT_EQ(flowers->GetFlower(0)->GetPosition(), flowers->GetHome(0));
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());

    ClickAt(FlowerHome(3));
    Frame(16);
    MoveTo(CPoint2i(520, 300));
    Frame(16);
    EXPECT_EQ(flowers->GetHeld(), 2);
    MoveTo(CPoint2i(560, 300));
    Frame(16);
    EXPECT_EQ(flowers->GetHeld(), -1);
    EXPECT_EQ(flowers->GetFlower(2)->GetPosition(), flowers->GetHome(2));
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
}

// A flower carried out of the field over the ready hint button, or over the full-screen button,
// is only dropped: the puzzle is not skipped, no hint is spent, the "say_hint" text is not
// toggled, the flower goes home and the cursor shows again. A press on the button still skips.
TEST_F(FlowerInsertRig, AFlowerCarriedOverTheButtonsIsOnlyDropped)
{
    auto* flowers = OpenFlowers({{"say_hint", "901"}});
    ASSERT_NE(flowers, nullptr);
    for (s32 i = 0; i < 460; ++i)
        Frame(100);
    game::CMinigameHintButton* hint = flowers->GetSteps().GetHintButton();
    ASSERT_TRUE(hint->IsReady());
    const CIntRect area = hint->GetPressArea();
    const CPoint2i overHint(area.X + area.Width / 2, area.Y + area.Height / 2);
    const CIntRect full = flowers->GetSteps().GetButton().GetRect();
    const CPoint2i overFull(full.X + full.Width / 2, full.Y + full.Height / 2);
    for (const CPoint2i& over : {overHint, overFull})
    {
        ClickAt(FlowerHome(1));
        ASSERT_EQ(flowers->GetHeld(), 0);
        Frame(16);
        MoveTo(over);
        Frame(16);
        Frame(16);
        EXPECT_EQ(flowers->GetHeld(), -1);
        EXPECT_FALSE(flowers->IsDone());
        EXPECT_TRUE(hint->IsReady());
        EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
        EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
        EXPECT_EQ(flowers->GetFlower(0)->GetPosition(), flowers->GetHome(0));
        MoveTo(CPoint2i(260, 300));
        Frame(16);
    }
    ClickAt(overHint);
    Frames(3, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "i65_fl")->IsDone());
}
