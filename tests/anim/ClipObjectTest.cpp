/*
 * Tests for clip objects, each loaded from a clips item that CTestClips builds from XML. A test
 * either starts the object as a clip would (Start), then moves its clock and applies its key frame
 * (RunTo), or keeps it stopped and calls SetTime directly. It then checks the values the object
 * gathers in Positions and its clock, state and properties. The cases are loop, ping-pong,
 * reverse, held keys, emit flags, stopped objects, passes of no length, key times at the 32-bit
 * limits, loading and copies. The file ends with checks of CClipTransform and CBoundingQuad alone.
 */
#include "ClipTestSupport.h"
#include "anim/BoundingQuad.h"
#include "anim/ClipTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace lv::misc::anim;

namespace {

// Shared by every test; the placement check below shows that it maps (3, 4) to itself, so the
// positions expected here are the key points' own.
const CClipTransform Identity;

// Key points at 0, 500 and 1000 at x = 0, 100 and 200; `mode` and `reverse` as the item gives.
std::string ThreeKeys(int mode, int reverse, bool interpolate = true)
{
    // Without itpl a key point holds its state until the next one, which
    // KeyWithoutInterpolationHoldsUntilTheNext relies on.
    const std::string itpl = interpolate ? " itpl=\"true\"" : "";
    return "<Clip id=\"c\"><image vis=\"true\" at=\"" + std::to_string(mode) + "\" ad=\"" + std::to_string(reverse) +
           "\"><kp t=\"0\" p=\"0 0\" c=\"-1\"" + itpl + "/><kp t=\"500\" p=\"100 0\" c=\"-1\"" + itpl +
           "/><kp t=\"1000\" p=\"200 0\" c=\"-1\"" + itpl + "/></image></Clip>";
}

// As a clip starts its objects: stopped at time 0 showing the first state, then playing.
void Start(CRecordingObject& object, const CClipItem& item)
{
    // Loading comes first: the clock calls below act on the key points it brings.
    object.LoadFromDefinition(item, nullptr);
    object.SetTimeKeepEvents(0, true, Identity);
    object.Play();
    // Cleared after Play, so the first RunTo of a test returns only what its own step produced.
    object.Positions.clear();
}

// Moves the object's clock to `ms` and lets it catch up, as a frame does.
std::vector<float> RunTo(CRecordingObject& object, s32 ms)
{
    // Cleared first, so the returned list holds only this step's values, and an unchanged clock
    // gives an empty one.
    object.Positions.clear();
    object.SetTimeKeepEvents(ms, false, Identity);
    // The expected values appear only after both calls: the clock move, then the key-frame apply.
    object.ApplyKeyFrame(Identity);
    return object.Positions;
}

using Xs = std::vector<float>;

} // namespace

TEST(ClipObjectTest, LoopAppliesLastAndFirstKeyAtTheSeamAndInterpolatesAfterIt)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimLoop, 0));
    CRecordingObject object;
    Start(object, clips.Item("c"));
    EXPECT_EQ(object.GetDuration(), 1000);
    EXPECT_EQ(RunTo(object, 0), Xs({0}));
    // From 0 to 750 the clock passes the key at 500 (x = 100), then blends halfway towards 200.
    EXPECT_EQ(RunTo(object, 750), Xs({100, 150}));
    EXPECT_EQ(RunTo(object, 1000), Xs({200, 0})) << "the last key point, then the first of the next pass";
    EXPECT_EQ(RunTo(object, 1250), Xs({50})) << "halfway between the first two key points";
    // 1250 wraps to 250 in a pass of 1000.
    EXPECT_EQ(object.GetAnimationTime(), 250);
    // From 1250 the clock crosses 1500 (100), the seam at 2000 (200, 0), 2500 (100), the seam at
    // 3000 (200, 0), then blends 100 ms into the next pass: 200 * 100 / 1000 = 20.
    EXPECT_EQ(RunTo(object, 3100), Xs({100, 200, 0, 100, 200, 0, 20}));
    EXPECT_EQ(RunTo(object, 3100), Xs()) << "an unchanged clock evaluates nothing";
}

TEST(ClipObjectTest, PingPongRunsForwardThenBackward)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimPingPong, 0));
    CRecordingObject object;
    Start(object, clips.Item("c"));
    // A round trip is twice the key points' span of 1000.
    EXPECT_EQ(object.GetDuration(), 2000);
    // Forward through all three keys, then 250 ms back from the last: 200 - 50 = 150.
    EXPECT_EQ(RunTo(object, 1250), Xs({0, 100, 200, 150}));
    EXPECT_EQ(RunTo(object, 1500), Xs({100}));
    // At 1500 the backward half is 500 ms from the end, exactly on the middle key.
    EXPECT_EQ(object.GetAnimationTime(), 500);
    EXPECT_EQ(RunTo(object, 1750), Xs({50}));
    EXPECT_EQ(RunTo(object, 2250), Xs({0, 50})) << "the second round trip starts forward again";
}

TEST(ClipObjectTest, ReverseOnceStartsAtTheLastKeyAndEndsAtTheFirst)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimOnce, 1));
    CRecordingObject object;
    Start(object, clips.Item("c"));
    // Reversed, time 0 already shows the last key, and the animation time starts at the full 1000.
    EXPECT_EQ(RunTo(object, 0), Xs({200}));
    EXPECT_EQ(object.GetAnimationTime(), 1000);
    EXPECT_EQ(RunTo(object, 250), Xs({150}));
    // The middle key is passed on the way, then the first one ends the run.
    EXPECT_EQ(RunTo(object, 1000), Xs({100, 0}));
    EXPECT_EQ(RunTo(object, 5000), Xs()) << "a once animation stays at its end";
    EXPECT_EQ(object.GetAnimationTime(), 0);
}

TEST(ClipObjectTest, KeyWithoutInterpolationHoldsUntilTheNext)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimOnce, 0, false));
    CRecordingObject object;
    Start(object, clips.Item("c"));
    EXPECT_EQ(RunTo(object, 0), Xs({0}));
    // A clock short of the next key gives no new value, and the position stays at the first key.
    EXPECT_EQ(RunTo(object, 499), Xs());
    EXPECT_EQ(object.GetPosition().X, 0);
    EXPECT_EQ(RunTo(object, 500), Xs({100}));
}

TEST(ClipObjectTest, EmitFlagsApplyOnlyAroundTheirKeyPoints)
{
    const CTestClips clips(R"(<Clip id="c"><particle vis="true">
        <kp t="0" cf="1" fl="1" itpl="true"/><kp t="10000" cf="2" fl="2"/></particle></Clip>)");
    CRecordingObject object;
    object.LoadFromDefinition(clips.Item("c"), nullptr);
    object.Stop();
    const struct
    {
        s32 time;
        s32 emit;
        s32 mirror;
    } table[] = {{0, 1, 1}, {5, 1, 1}, {11, 0, 1}, {5000, 0, 1}, {9989, 0, 1}, {9995, 2, 2}, {10000, 2, 2}};
    for (const auto& row : table) {
        object.SetTime(row.time, true, Identity);
        EXPECT_EQ(object.GetEmitFlags(), row.emit) << row.time;
        EXPECT_EQ(object.GetFlipFlags(), row.mirror) << row.time;
    }
}

TEST(ClipObjectTest, StoppedObjectShowsTheStateAtItsClockAndNothingBeforeItsFirstKey)
{
    const CTestClips clips(R"(<Clip id="c"><image vis="true" p="-7 0">
        <kp t="500" p="10 0" itpl="true"/><kp t="1000" p="20 0"/></image></Clip>)");
    CRecordingObject object;
    object.LoadFromDefinition(clips.Item("c"), nullptr);
    object.Stop();
    object.Positions.clear();
    object.SetTime(100, true, Identity);
    // The p attribute's -7 stays until the clock reaches the first key at 500.
    EXPECT_EQ(object.Positions, Xs()) << "before the first key point nothing changes";
    EXPECT_EQ(object.GetPosition().X, -7);
    object.SetTime(750, true, Identity);
    EXPECT_EQ(object.Positions, Xs({15}));
    object.SetTime(3000, true, Identity);
    // Positions is not cleared between these calls, so 3000 appends the last key's 20 after 750's
    // blend of 15.
    EXPECT_EQ(object.Positions, Xs({15, 20}));
    EXPECT_EQ(object.GetState(), CClipObject::StateStopped);
    EXPECT_EQ(object.GetCurrentTime(), 3000);
}

// The state of a clip object: Play, Pause and Stop move the clock only as they should.
TEST(ClipObjectTest, PlaybackStates)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimOnce, 0));
    CRecordingObject object;
    EXPECT_EQ(object.GetState(), CClipObject::StateStopped);
    Start(object, clips.Item("c"));
    RunTo(object, 300);
    object.Pause();
    EXPECT_EQ(object.GetState(), CClipObject::StatePaused);
    EXPECT_EQ(object.GetCurrentTime(), 300);
    object.Play();
    EXPECT_EQ(object.GetState(), CClipObject::StatePlaying);
    // After Play from a pause at 300, the last event time is one below the clock.
    EXPECT_EQ(object.GetLastEventTime(), 299);
    object.Stop();
    EXPECT_EQ(object.GetState(), CClipObject::StateStopped);
    EXPECT_EQ(object.GetCurrentTime(), 0);
    // Stop puts the clock back to 0 and the last event time to -1.
    EXPECT_EQ(object.GetLastEventTime(), -1);

    // Without key points the clock and state stay as they are.
    const CTestClips empty(R"(<Clip id="e"><image vis="true" p="3 4"/></Clip>)");
    CRecordingObject still;
    still.LoadFromDefinition(empty.Item("e"), nullptr);
    still.Pause();
    // Pause does not change the state of an object without key points, and SetTime moves nothing.
    still.SetTime(50, true, Identity);
    EXPECT_EQ(still.GetState(), CClipObject::StateStopped);
    EXPECT_EQ(still.GetPosition(), CVector2(3, 4));
    EXPECT_EQ(still.GetDuration(), 0);
    EXPECT_EQ(still.GetAnimationTime(), 0);
}

// A loop or ping-pong animation whose last key point lies at time 0 has passes of no length:
// it is shown as a single key point instead of dividing by zero or never finishing a pass.
TEST(ClipObjectTest, LoopWithoutLengthActsAsASingleKeyPoint)
{
    // (The last set runs its passes backwards, which could never be counted either.)
    for (const char* keys : {R"(<kp t="0" p="1 0"/><kp t="0" p="2 0"/>)", R"(<kp t="900" p="1 0"/><kp t="0" p="2 0"/>)",
                             R"(<kp t="-5" p="1 0"/><kp t="0" p="2 0"/>)", R"(<kp t="1000" p="1 0"/><kp t="500" p="2 0"/>)"}) {
        for (int mode : {CClipObject::AnimLoop, CClipObject::AnimPingPong}) {
            SCOPED_TRACE(std::string(keys) + " mode " + std::to_string(mode));
            const CTestClips clips("<Clip id=\"c\"><image at=\"" + std::to_string(mode) + "\">" + keys +
                                   "</image></Clip>");
            CRecordingObject object;
            Start(object, clips.Item("c"));
            // In each case the first key's x of 1 is shown once, and later clock moves add
            // nothing.
            EXPECT_EQ(RunTo(object, 10), Xs({1}));
            EXPECT_EQ(RunTo(object, 5000), Xs());
            // Only sets whose second key lies at 0 are checked for an animation time of 0.
            if (object.GetKeyPoints()[1].Time == 0) {
                EXPECT_EQ(object.GetAnimationTime(), 0);
            }
        }
    }
}

// A damaged or hostile clips image may carry key times at the 32-bit limits: the spans between
// them and the doubled ping-pong pass do not fit 32 bits.
TEST(ClipObjectTest, KeyTimesAtTheIntegerLimitsPlayAndShowTheirState)
{
    for (int mode : {CClipObject::AnimOnce, CClipObject::AnimLoop, CClipObject::AnimPingPong}) {
        SCOPED_TRACE(mode);
        const CTestClips clips("<Clip id=\"c\"><image at=\"" + std::to_string(mode) +
                               "\"><kp t=\"-2147483648\" p=\"0 0\" itpl=\"true\"/>"
                               "<kp t=\"2147483647\" p=\"100 0\"/></image></Clip>");
        CRecordingObject object;
        Start(object, clips.Item("c"));
        // The span from -2^31 to 2^31 - 1 does not fit s32, so the duration is held at the s32
        // maximum.
        EXPECT_EQ(object.GetDuration(), 2147483647) << "held at the limit";
        // The first key point, then a blend a thousand milliseconds into a span of 2^32 - 1.
        const Xs early = RunTo(object, 1000);
        ASSERT_EQ(early.size(), 2u);
        EXPECT_NEAR(early[1], 100.0 * 1000 / 4294967295.0, 1e-6);
        // A later clock gives the blend alone, the first key having been applied already.
        const Xs late = RunTo(object, 2000000000);
        ASSERT_EQ(late.size(), 1u);
        EXPECT_NEAR(late[0], 100.0 * 2000000000 / 4294967295.0, 1e-3);
        // Stopped, the clock at 0 lies halfway between the two key times.
        object.Stop();
        object.SetTime(0, true, Identity);
        // 0 is 2^31 past the first key time, so x = 100 * 2147483648 / 4294967295, within 1e-3 of
        // 50.
        EXPECT_NEAR(object.GetPosition().X, 50, 1e-3f);
    }
}

TEST(ClipObjectTest, LoadTakesTheItemsPlacementAndModes)
{
    const CTestClips clips(R"(<Clip id="c"><image id="pic" p="5 6" py="-1 -2 3 -2 3 4 -1 4" a="0.25" c="-256"
        flip="3" uflags="9" at="2" ad="1" add_b="true" path="missing"/></Clip>)");
    CRecordingObject object;
    object.LoadFromDefinition(clips.Item("c"), nullptr);
    EXPECT_STREQ(object.GetName().GetText(), "pic");
    EXPECT_EQ(object.GetPosition(), CVector2(5, 6));
    // The py corners run from -1 to 3 in x and -2 to 4 in y, a size of 4 by 6.
    EXPECT_EQ(object.GetSize(), CVector2(4, 6));
    EXPECT_FLOAT_EQ(object.GetAngle(), 0.25f);
    // c = -256 read as 32 bits is 0xFFFFFF00.
    EXPECT_EQ(object.GetColor(), CColor(0xFFFFFF00u));
    EXPECT_EQ(object.GetFlipFlags(), 3);
    EXPECT_EQ(object.GetUserFlags(), 9);
    EXPECT_EQ(object.GetAnimMode(), CClipObject::AnimPingPong);
    EXPECT_TRUE(object.IsReverse());
    EXPECT_TRUE(object.IsAdditiveBlend());
    // The item sets no vis, so the object starts hidden until SetActive.
    EXPECT_FALSE(object.IsVisible());
    EXPECT_EQ(object.GetParent(), nullptr);
    object.SetAnimMode(-1);
    object.SetAnimMode(3);
    object.SetReverse(2);
    // Out-of-range arguments (-1, 3 and 2) leave the mode and the reverse flag as loaded.
    EXPECT_EQ(object.GetAnimMode(), CClipObject::AnimPingPong);
    EXPECT_TRUE(object.IsReverse());
    object.RemoveFlipFlags(1);
    // Removing bit 1 from flip flags 3 leaves 2.
    EXPECT_EQ(object.GetFlipFlags(), 2);
    object.SetActive(true);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_TRUE(object.HitTest(CVector2(6, 7)));
    EXPECT_FALSE(object.HitTest(CVector2(0, 0)));
}

TEST(ClipObjectTest, CopiesKeepTheirOwnKeyPointsAndClock)
{
    const CTestClips clips(ThreeKeys(CClipObject::AnimOnce, 0));
    CRecordingObject object;
    Start(object, clips.Item("c"));
    // The keys are made owned before Clone, and the copy's array is expected to be a different
    // one.
    object.MakeKeyPointsOwned();
    object.Pause();
    std::unique_ptr<CClipObject> copy(object.Clone());
    EXPECT_NE(copy->GetKeyPoints(), object.GetKeyPoints());
    EXPECT_EQ(copy->GetKeyPoints()[2].Position, CVector2(200, 0));
    // Releasing the original's key points leaves the copy's three intact.
    object.ReleaseKeyPoints();
    EXPECT_EQ(copy->GetKeyPointCount(), 3u);
    copy->SetTime(700, false, Identity);
    EXPECT_EQ(copy->GetCurrentTime(), 700);
    // The copy's clock moves without the original's.
    EXPECT_NE(object.GetCurrentTime(), 700);
}

TEST(ClipObjectTest, ClipTransformPlacesPointsAnglesAndCorners)
{
    EXPECT_EQ(Identity.TransformPoint(CVector2(3, 4)), CVector2(3, 4));
    const float half = std::numbers::pi_v<float> / 2;
    const CClipTransform placed(CVector2(2, -1), CVector2(100, 50), CVector2(1, 1), half);
    const CVector2 p = placed.TransformPoint(CVector2(2, 3)); // (3, 4) -> (6, -4) -> turned (4, 6)
    EXPECT_NEAR(p.X, 104, 1e-4);
    EXPECT_NEAR(p.Y, 56, 1e-4);
    EXPECT_FLOAT_EQ(placed.TransformAngle(0.5f), 0.5f + half);
    const CQuad corners = placed.TransformCorners(CQuad(-1, -1, 2, 2), 0);
    EXPECT_NEAR(corners.Corners[2].X, 2, 1e-5);
    EXPECT_NEAR(corners.Corners[2].Y, -1, 1e-5);

    // Key-frame states go through the transform.
    const CTestClips clips(ThreeKeys(CClipObject::AnimOnce, 0));
    CRecordingObject object;
    object.LoadFromDefinition(clips.Item("c"), nullptr);
    object.Stop();
    object.SetTime(500, true, CClipTransform(CVector2(1, 1), CVector2(10, 0), CVector2(), 0));
    // The middle key's state (100, 0) at 500 comes out as (110, 0) through the transform.
    EXPECT_EQ(object.GetPosition(), CVector2(110, 0));
}

TEST(ClipObjectTest, BoundingQuadTurnsAboutItsPosition)
{
    const CBoundingQuad quad(CVector2(10, 20), CQuad(-2, -1, 4, 2), std::numbers::pi_v<float>);
    const CQuad corners = quad.GetCorners();
    // Corner (-2, -1) turned by pi is (2, 1), placed at (10, 20): (12, 21).
    EXPECT_NEAR(corners.Corners[0].X, 12, 1e-5);
    EXPECT_NEAR(corners.Corners[0].Y, 21, 1e-5);
    EXPECT_TRUE(quad.ContainsPoint(CVector2(11.5f, 20.5f)));
    // (13, 20) is 3 from the position along x, beyond the rect's half-width of 2.
    EXPECT_FALSE(quad.ContainsPoint(CVector2(13, 20)));
    CVector2 uv;
    quad.ToUV(uv, CVector2(11, 20.5f)); // turned back: (-1, -0.5) inside (-2, -1, 4, 2)
    // Turned back, the point is (-1, -0.5); (-1 + 2) / 4 = 0.25 and (-0.5 + 1) / 2 = 0.25.
    EXPECT_NEAR(uv.X, 0.25f, 1e-5);
    EXPECT_NEAR(uv.Y, 0.25f, 1e-5);
    CVector2 back;
    quad.FromUV(back, uv);
    // FromUV turns the uv back into the point given to ToUV.
    EXPECT_NEAR(back.X, 11, 1e-4);
    EXPECT_NEAR(back.Y, 20.5f, 1e-4);
}
