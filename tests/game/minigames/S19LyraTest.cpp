#include "game/minigames/S19Lyra.h"

#include "SceneLockRig.h"

#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"

using namespace scenelockrig;

namespace {

class LyraRig : public SceneLockRig
{
protected:
    game::S19Lyra* Open()
    {
        SLockBlocks blocks;
        blocks.lyre = minigametest::Block("y1", "s19_lyra", {{"hint_obj", "area_6"}});
        OpenLock(blocks, "lyre_closeup");
        return LiveOf<game::S19Lyra>();
    }
    // A pluck of string n (1 to 6) and its 400 ms clip.
    void Pluck(s32 n)
    {
        ClickAt(At(String(n - 1)));
        Frames(4, 100);
    }
    bool Hidden(qe::CSceneObject* object) { return object->HasFlags(qe::CSceneObject::kHidden); }
};

constexpr s32 kMelody[6] = {3, 1, 4, 5, 2, 6};

} // namespace

// A wrong string at any position, the last included, is known when its clip ends: the failure
// clip plays with the strings hidden (presses swallowed), then the melody starts over and the
// whole melody still opens the lyre. The hint is the next string's area.
TEST_F(LyraRig, AWrongStringStartsTheMelodyOver)
{
    struct SCase
    {
        s32 rightBefore;
        s32 wrong;
    };
    const SCase cases[] = {{0, 1}, {2, 6}, {5, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.rightBefore);
        lv::gui::CCursorManager::Instance().SetHidden(true);
        auto* lyre = Open();
        ASSERT_NE(lyre, nullptr);
        EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
        for (s32 i = 0; i < c.rightBefore; ++i)
            Pluck(kMelody[i]);
        EXPECT_EQ(lyre->GetProgress(), c.rightBefore - 1);
        EXPECT_EQ(lyre->GetHintObject(""), lyre->GetArea(kMelody[c.rightBefore] - 1));

        ClickAt(At(String(c.wrong - 1)));
        Frames(3, 100);
        EXPECT_EQ(ClipTime(lyre->GetString(c.wrong - 1)), 300);
        Frame(100);
        EXPECT_EQ(lyre->GetProgress(), -1);
        EXPECT_TRUE(lyre->IsAnimating());
        EXPECT_FALSE(Hidden(lyre->GetFailure()));
        for (s32 k = 0; k < 6; ++k)
            EXPECT_TRUE(Hidden(lyre->GetString(k))) << k;
        EXPECT_EQ(ClipTime(lyre->GetString(c.wrong - 1)), 0);
        Frames(3, 100);
        EXPECT_EQ(ClipTime(lyre->GetFailure()), 300);
        EXPECT_TRUE(lyre->OnMouseDown(At(String(2))));
        Frames(3, 100);
        EXPECT_FALSE(lyre->IsAnimating());
        EXPECT_TRUE(Hidden(lyre->GetFailure()));
        EXPECT_FALSE(Hidden(lyre->GetString(0)));
        EXPECT_EQ(lyre->GetProgress(), -1);
        EXPECT_FALSE(lyre->IsDone());

        for (s32 i = 0; i < 6; ++i)
        {
            ASSERT_FALSE(lyre->IsDone());
            Pluck(kMelody[i]);
        }
        EXPECT_TRUE(lyre->IsDone());
        EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    }
}

// The sixth right string completes only when its clip has ended; the hint follows the melody
// while active and is string area 1 otherwise.
TEST_F(LyraRig, TheLastStringCompletesWhenItsClipEnds)
{
    auto* lyre = Open();
    ASSERT_NE(lyre, nullptr);
    EXPECT_EQ(lyre->GetHintObject(""), Scene("lyre_closeup")->FindObject("area_3"));
    for (s32 i = 0; i < 5; ++i)
        Pluck(kMelody[i]);
    EXPECT_EQ(lyre->GetHintObject(""), Scene("lyre_closeup")->FindObject("area_6"));
    ClickAt(At(String(5)));
    Frames(3, 100);
    EXPECT_FALSE(lyre->IsDone());
    EXPECT_EQ(lyre->GetPlucked(), 5);
    Frame(100);
    EXPECT_TRUE(lyre->IsDone());
    EXPECT_EQ(ClipTime(lyre->GetString(5)), 0);
    lyre->Deactivate();
    EXPECT_EQ(lyre->GetHintObject(""), Scene("lyre_closeup")->FindObject("area_1"));
}
