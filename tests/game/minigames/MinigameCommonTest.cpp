/*
 * Tests the shared minigame helpers against the rig's scenes: numbered and zero-padded object
 * names, step times of a clip, collecting numbered object series, hit tests, view-to-scene mapping
 * and the frame delta with its cap. It also tests two small parts built on them: the wheel lock's
 * turn timing and wrap, and the carry that moves a picked object with the pointer.
 */
#include "game/minigames/MinigameCommon.h"

#include "MinigameRig.h"

#include "game/minigames/MinigameCarry.h"
#include "game/minigames/MinigameWheelLock.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

// Adds nothing to the rig, so the fixture tests below get their own suite name.
class MinigameCommonRig : public MinigameRig
{
};

} // namespace

TEST(MinigameCommon, NamesAndClipSteps)
{
    const struct
    {
        CFixedString made;
        const char* expected;
    } names[] = {
        {game::MinigameCommon::NumberedName("area_", 7), "area_7"},
        {game::MinigameCommon::NumberedName("left", 12, "_over"), "left12_over"},
        {game::MinigameCommon::PaddedName("piece_", 3), "piece_03"},
        {game::MinigameCommon::PaddedName("piece_", 10, "_a"), "piece_10_a"},
    };
    for (const auto& n : names)
        EXPECT_STREQ(n.made.GetText(), n.expected);
    // trunc(step x D / N).
    EXPECT_EQ(game::MinigameCommon::StepTime(1000, 1, 3), 333);
    // 2000 / 3 is 666.67, so the result is truncated, not rounded.
    EXPECT_EQ(game::MinigameCommon::StepTime(1000, 2, 3), 666);
    // 4 × 999 / 5 is 799.2, which truncates to 799.
    EXPECT_EQ(game::MinigameCommon::StepTime(999, 4, 5), 799);
    // Zero steps gives 0 instead of dividing by zero.
    EXPECT_EQ(game::MinigameCommon::StepTime(1000, 1, 0), 0);
}

// Series stop at the first gap; points go through the view, truncated; the capped delta.
TEST_F(MinigameCommonRig, SeriesViewPointsAndTheCappedDelta)
{
    StartPuzzles("");
    qe::CScene* room = Scene("lock_room");
    std::vector<qe::CClipObject*> lefts;
    game::MinigameCommon::CollectClips(room, "left", lefts);
    EXPECT_EQ(lefts.size(), 6u);
    std::vector<qe::CAreaObject*> presses;
    game::MinigameCommon::CollectAreas(Scene("code_closeup"), "area_press_", presses);
    EXPECT_EQ(presses.size(), 5u);
    std::vector<qe::CImageObject*> none;
    game::MinigameCommon::CollectImages(room, "left", none);
    // The "left" series holds no image objects, so collecting images leaves the list empty.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(game::MinigameCommon::FirstHit(lefts, PieceCentre(3)), 3);
    // (5, 5) lies on none of the clips, so the hit test returns -1.
    EXPECT_EQ(game::MinigameCommon::FirstHit(lefts, CPoint2i(5, 5)), -1);

    OpenPuzzleScene("code_closeup");
    qe::CSceneView* view = game::CHud::GetTopView(&Window->GetSceneStack());
    ASSERT_NE(view, nullptr);
    const CPoint2i screen = ToScreen("code_closeup", CPoint2i(100, 300));
    EXPECT_EQ(game::MinigameCommon::ViewToScene(view, screen), CPoint2i(100, 300));
    // With no view, the point comes back unchanged.
    EXPECT_EQ(game::MinigameCommon::ViewToScene(nullptr, CPoint2i(7, 9)), CPoint2i(7, 9));

    Frame(40);
    EXPECT_EQ(game::MinigameCommon::CappedFrameDelta(), 40);
    Frame(500);
    EXPECT_EQ(game::MinigameCommon::FrameDelta(), 500);
    // The raw delta stays 500; the capped one stops at 100.
    EXPECT_EQ(game::MinigameCommon::CappedFrameDelta(), 100);
}

// Wheels step through their symbols and wrap; a turn takes one symbol's share of the duration.
TEST_F(MinigameCommonRig, TheWheelLockTurnsAndWraps)
{
    StartPuzzles("");
    std::vector<qe::CClipObject*> wheels;
    game::MinigameCommon::CollectClips(Scene("code_closeup"), "symbols", wheels);
    ASSERT_EQ(wheels.size(), 5u);
    game::MinigameWheelLock lock;
    lock.Reset(5);
    lock.AddWheel(wheels[0], 4, 0);
    lock.AddWheel(wheels[1], 1, 1);
    lock.SetDuration(1000.0f);
    EXPECT_FALSE(lock.IsSolved());
    // Five symbols share 1000 ms, 200 each, so three symbols take 600.
    EXPECT_EQ(lock.SymbolTime(3), 600);
    // Only wheels 0 and 1 were added, so wheel 2 cannot begin.
    EXPECT_FALSE(lock.Begin(2));
    ASSERT_TRUE(lock.Begin(0));
    // Wheel 1 cannot begin while wheel 0 is turning.
    EXPECT_FALSE(lock.Begin(1));
    EXPECT_FALSE(lock.Advance(150.0f));
    EXPECT_TRUE(lock.IsTurning());
    // 150 + 60 = 210 passes one symbol's 200 ms, and 4 steps on to 0 with five symbols.
    EXPECT_TRUE(lock.Advance(60.0f));
    EXPECT_FALSE(lock.IsTurning());
    EXPECT_EQ(lock.GetValue(0), 0);
    EXPECT_TRUE(lock.IsSolved());
}

// A carried piece follows the pointer with its grab offset and goes back when returned.
TEST_F(MinigameCommonRig, TheCarryFollowsAndReturns)
{
    StartPuzzles("");
    qe::CSceneObject* piece = Scene("lock_room")->FindObject("left1");
    ASSERT_NE(piece, nullptr);
    const CVector2 origin = piece->GetPosition();
    game::MinigameCarry carry;
    carry.Pick(piece, CPoint2i(static_cast<s32>(origin.X) + 10, static_cast<s32>(origin.Y) + 5));
    EXPECT_TRUE(carry.IsCarrying());
    // The grab offset of (10, 5) is kept, so the piece lands at (500, 400).
    carry.Move(CPoint2i(510, 405));
    EXPECT_EQ(piece->GetPosition().X, 500.0f);
    EXPECT_EQ(piece->GetPosition().Y, 400.0f);
    carry.Return();
    EXPECT_FALSE(carry.IsCarrying());
    EXPECT_EQ(piece->GetPosition().X, origin.X);
    carry.Pick(piece, CPoint2i(0, 0));
    EXPECT_EQ(carry.Drop(), piece);
    // A second drop with nothing carried returns null.
    EXPECT_EQ(carry.Drop(), nullptr);
}
