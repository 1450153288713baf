#include "game/minigames/MinigameFishPuzzle.h"

#include "PlacingPuzzlesRig.h"

using namespace placingrig;

namespace {

using Fish = game::MinigameFishPuzzle;

class FishPuzzleRig : public PlacingRig
{
protected:
    Fish* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        return OpenPuzzle<Fish>("fish_room", "m33_fish_puzzle", args);
    }
    qe::CImageObject* Part(Fish* fish, s32 k) { return fish->GetParts().GetPiece(k); }
    CVector2 Target(s32 k) { return CVector2(Fish::kTargets[k][0], Fish::kTargets[k][1]); }
};

} // namespace

// Each part carried from its start to its place: fixed there, the completion sound once, the
// block done. The held part rides above the rest, "greed" lies between.
TEST_F(FishPuzzleRig, SolvedByCarryingEachPartToItsPlace)
{
    auto* fish = Open();
    ASSERT_NE(fish, nullptr);
    EXPECT_FALSE(InventoryAvailable());
    EXPECT_FLOAT_EQ(Scene("fish_room")->FindImageObject("greed")->GetDepth(), Fish::kGreedDepth);
    Played();
    for (s32 k = 0; k < Fish::kPartCount; ++k)
    {
        ASSERT_FALSE(fish->IsDone()) << k;
        const CVector2 from = Part(fish, k)->GetPosition();
        EXPECT_EQ(from, FishStart(k));
        EXPECT_FLOAT_EQ(Part(fish, k)->GetDepth(), Fish::kRestingDepth);
        ClickAt(Screen(from));
        ASSERT_EQ(fish->GetParts().GetHeld(), k);
        EXPECT_FLOAT_EQ(Part(fish, k)->GetDepth(), Fish::kHeldDepth);
        const CVector2 to(from.X + static_cast<float>(static_cast<s32>(Target(k).X - from.X)),
                          from.Y + static_cast<float>(static_cast<s32>(Target(k).Y - from.Y)));
        DragTo(Screen(to));
        ClickAt(Screen(to));
        if (k + 1 < Fish::kPartCount)
        {
            EXPECT_TRUE(fish->IsFixed(k));
            EXPECT_EQ(Part(fish, k)->GetPosition(), Target(k));
            EXPECT_FLOAT_EQ(Part(fish, k)->GetDepth(), Fish::kRestingDepth);
        }
    }
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("fish_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Fish>(), nullptr);
    EXPECT_FALSE(CursorHidden());
    EXPECT_TRUE(InventoryAvailable());
}

// One unit short of the place error snaps and fixes the part for good; at exactly the error the
// part flies back to its start. The pick is not handled, the drop is, wherever it lands. A fixed
// part is not picked up again, by a direct press nor by the player's click.
TEST_F(FishPuzzleRig, FixedUnderTheErrorBackToTheStartAtIt)
{
    for (const float offset : {9.0f, 10.0f})
    {
        SCOPED_TRACE(offset);
        auto* fish = Open();
        ASSERT_NE(fish, nullptr);
        // Moved after the load: a whole-unit drag then ends exactly `offset` left of the place.
        const CVector2 start = Part(fish, 1)->GetPosition();
        Part(fish, 1)->SetPosition(CVector2(360.0f, 560.5f));
        const CPoint2i press = Screen(360.0f, 560.0f);
        EXPECT_FALSE(fish->OnMouseDown(press));
        EXPECT_TRUE(CursorHidden());
        const CVector2 target = Target(1);
        const CPoint2i to = press + CPoint2i(static_cast<s32>(target.X - offset - 360.0f), -230);
        MoveTo(to);
        Frame(16);
        EXPECT_TRUE(fish->OnMouseDown(to));
        EXPECT_FALSE(CursorHidden());
        EXPECT_EQ(fish->IsFixed(1), offset < 10.0f);
        EXPECT_EQ(Part(fish, 1)->GetPosition(), offset < 10.0f ? target : start);
        // A fixed part cannot be picked up again.
        if (fish->IsFixed(1))
        {
            ClickAt(Screen(target));
            EXPECT_FALSE(fish->GetParts().IsHolding());
            EXPECT_FALSE(CursorHidden());
            DragTo(Screen(200.0f, 100.0f));
            EXPECT_EQ(Part(fish, 1)->GetPosition(), target);
            EXPECT_FALSE(fish->OnMouseDown(Screen(target)));
            EXPECT_FALSE(fish->GetParts().IsHolding());
        }
    }
}

// Fixed parts are ignored by the hit test: a loose part under a fixed one is picked through it.
TEST_F(FishPuzzleRig, ALoosePartUnderAFixedOneIsPickedThroughIt)
{
    auto* fish = Open();
    ASSERT_NE(fish, nullptr);
    // Part 01 fixed at its place, part 02 laid loose on the same spot.
    const CVector2 from = Part(fish, 0)->GetPosition();
    ClickAt(Screen(from));
    const CVector2 to(from.X + static_cast<float>(static_cast<s32>(Target(0).X - from.X)),
                      from.Y + static_cast<float>(static_cast<s32>(Target(0).Y - from.Y)));
    DragTo(Screen(to));
    ClickAt(Screen(to));
    ASSERT_TRUE(fish->IsFixed(0));
    Part(fish, 1)->SetPosition(Target(0));
    ClickAt(Screen(Target(0)));
    EXPECT_EQ(fish->GetParts().GetHeld(), 1);
    // Put down away from its place: it flies back to its start position of the load.
    DragTo(Screen(200.0f, 100.0f));
    ClickAt(Screen(200.0f, 100.0f));
    EXPECT_EQ(Part(fish, 1)->GetPosition(), FishStart(1));
    EXPECT_FALSE(fish->IsFixed(1));
    EXPECT_EQ(fish->GetHintObject(""), nullptr);
}

// The cursor stays hidden while a part is carried, frame after frame, and shows on the drop.
TEST_F(FishPuzzleRig, TheCursorStaysHiddenWhileAPartIsCarried)
{
    auto* fish = Open();
    ASSERT_NE(fish, nullptr);
    const CVector2 from = Part(fish, 0)->GetPosition();
    ClickAt(Screen(from));
    ASSERT_TRUE(fish->GetParts().IsHolding());
    for (s32 i = 1; i <= 6; ++i)
    {
        DragTo(Screen(from.X + static_cast<float>(4 * i), from.Y - static_cast<float>(4 * i)));
        EXPECT_TRUE(CursorHidden()) << i;
    }
    ClickAt(Screen(from.X + 24.0f, from.Y - 24.0f));
    EXPECT_FALSE(CursorHidden());
}
