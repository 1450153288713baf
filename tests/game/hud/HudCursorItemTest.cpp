/*
 * Checks the cursor item that carries one scene object at a time. Taking an object can hide its
 * source. Release shows the source again, while DropIfHolding leaves it hidden. A new take
 * releases the old object first and puts an input delay on the attached inventory. A group is
 * drawn through its "__cursor" or "__inv" child. A save writes the hidden source's path as a name
 * string, and a load shows that object again and leaves the cursor empty. Each test gets a fresh
 * HUD quest from SetUp, and objects are looked up by "scene/object" path.
 */
#include "HudTestSupport.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudInventory.h"
#include "graphics/LogCapture.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/QuestData.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"

#include <gtest/gtest.h>

namespace {

class HudCursorItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh quest for every test, so hidden flags set on objects by one test never reach the
        // next.
        m_Quest = hudtest::CreateHudQuest();
        ASSERT_NE(m_Quest, nullptr);
    }
    // Tests dereference the result without a check, so every path used must exist in the HUD test
    // quest.
    qe::CSceneObject* Object(const char* path) const { return m_Quest->FindObjectByPath(path); }

    std::unique_ptr<qe::CQuest> m_Quest;
};

TEST_F(HudCursorItemTest, TakeHidesTheSourceAndReleaseShowsIt)
{
    game::CHudCursorItem cursor;
    qe::CSceneObject* key = Object("hall/key");
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_TRUE(cursor.GetObjectName().IsEmpty());
    // The second argument asks the cursor to hide the source while it is carried.
    cursor.TakeObject(key, true);
    EXPECT_EQ(cursor.GetObject(), key);
    EXPECT_TRUE(key->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_STREQ(cursor.GetObjectName().GetText(), "hall/key");
    cursor.Release();
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_FALSE(key->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(HudCursorItemTest, TakingAnotherObjectReleasesTheFirstAndDelaysTheInventory)
{
    game::CHudInventory inventory;
    game::CHudCursorItem cursor;
    cursor.SetInventory(&inventory);
    qe::CSceneObject* key = Object("hall/key");
    cursor.TakeObject(key, true);
    // Taking the coin while holding the key releases the key first, which shows it again and sets
    // the inventory's delay.
    cursor.TakeObject(Object("hall/coin"), false);
    EXPECT_FALSE(key->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(cursor.GetObject(), Object("hall/coin"));
    // The delay is read straight after the swap, with no clock advanced, so it is exactly the
    // value the take set.
    EXPECT_EQ(inventory.GetInputDelay(), 100);
}

TEST_F(HudCursorItemTest, GroupsShowTheirCursorOrInventoryChild)
{
    game::CHudCursorItem cursor;
    qe::CSceneObject* bag = Object("hall/bag");
    cursor.TakeObject(bag, false);
    EXPECT_EQ(cursor.GetObject(), bag);
    // The carried object stays the group itself, while the shown object is its child, so GetObject
    // and GetShownObject differ for groups.
    EXPECT_EQ(cursor.GetShownObject(), bag->FindChild(CFixedString("__cursor")));
    qe::CSceneObject* box = Object("hall/box");
    cursor.TakeObject(box, false);
    EXPECT_EQ(cursor.GetShownObject(), box->FindChild(CFixedString("__inv")));
}

TEST_F(HudCursorItemTest, GroupWithoutPictureIsRefusedAndKeepsWhatIsCarried)
{
    CScratchLogCapture log;
    game::CHudCursorItem cursor;
    cursor.TakeObject(Object("hall/key"), true);
    // The refused take only logs. The key stays carried and stays hidden, so an earlier take is
    // never lost to a bad group.
    cursor.TakeObject(Object("hall/empty"), false);
    EXPECT_TRUE(log.Contains("Group 'empty' doesn't contain __inv child."));
    EXPECT_EQ(cursor.GetObject(), Object("hall/key"));
    EXPECT_TRUE(Object("hall/key")->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(HudCursorItemTest, DropIfHoldingClearsWithoutShowingTheSource)
{
    game::CHudInventory inventory;
    game::CHudCursorItem cursor;
    cursor.SetInventory(&inventory);
    qe::CSceneObject* key = Object("hall/key");
    cursor.TakeObject(key, true);
    // An object that is not carried gives false and changes nothing.
    EXPECT_FALSE(cursor.DropIfHolding(Object("hall/coin")));
    EXPECT_TRUE(cursor.DropIfHolding(key));
    EXPECT_TRUE(cursor.IsEmpty());
    // Unlike Release, dropping leaves the source hidden and puts no delay on the inventory, which
    // stays at 0.
    EXPECT_TRUE(key->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(inventory.GetInputDelay(), 0);
}

TEST_F(HudCursorItemTest, RingCentreFollowsThePointerWithItsOffset)
{
    game::CHudCursorItem cursor;
    // A pointer at (10, 20) gives a centre at (80, 90), so a default cursor places the ring 70
    // units right of and below the pointer.
    const CVector2 centre = cursor.GetRingCentre(CVector2(10, 20));
    EXPECT_EQ(centre.X, 80);
    EXPECT_EQ(centre.Y, 90);
}

TEST_F(HudCursorItemTest, SavesOnlyHiddenSourcesAndLoadsThemVisible)
{
    struct SCase
    {
        bool hide;
        const char* saved;
    };
    // Hiding the source saves its path, and a visible source saves an empty name, so only hidden
    // sources come back on load.
    for (const SCase c : {SCase{true, "hall/key"}, SCase{false, ""}}) {
        game::CHudCursorItem cursor;
        cursor.TakeObject(Object("hall/key"), c.hide);
        qe::CByteBuffer buffer;
        buffer.Allocate(static_cast<s32>(cursor.GetMaxSaveSize()));
        cursor.Save(buffer);
        // The saved piece is 192 bytes whether a path or an empty name was written.
        ASSERT_EQ(buffer.GetLength(), 192);
        cursor.Release();

        // A separate reader peeks at the first name, so the reader used for Load starts at the
        // beginning.
        qe::CBinaryReader peek(buffer.GetData(), buffer.GetLength());
        EXPECT_STREQ(peek.ReadNameString().GetText(), c.saved);

        // The key is hidden before the load so the check below can see whether Load showed it: a
        // saved hidden source comes back visible.
        Object("hall/key")->AddFlags(qe::CSceneObject::kHidden);
        game::CHudCursorItem loaded;
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        EXPECT_TRUE(loaded.Load(reader, *m_Quest));
        EXPECT_TRUE(loaded.IsEmpty());
        // When the key was saved hidden, the load shows it. With an empty name the load touches
        // nothing and the key stays hidden.
        EXPECT_EQ(Object("hall/key")->HasFlags(qe::CSceneObject::kHidden), !c.hide);
        Object("hall/key")->RemoveFlags(qe::CSceneObject::kHidden);
    }
}

TEST_F(HudCursorItemTest, LoadFailsForAMissingObject)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(192);
    // Two name strings in the order Save writes them. The first names an object that is not in the
    // quest.
    buffer.WriteNameString(CFixedString("hall/gone"));
    buffer.WriteNameString(CFixedString(""));
    game::CHudCursorItem cursor;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    EXPECT_FALSE(cursor.Load(reader, *m_Quest));
    // A reader cut to 100 of the 192 bytes has to fail as well.
    qe::CBinaryReader truncated(buffer.GetData(), 100);
    EXPECT_FALSE(cursor.Load(truncated, *m_Quest));
}

} // namespace

// Mended: a shown object that is neither an image nor a clip (an area, or a group's such "__inv")
// carries nothing, yet its source was hidden first, and with nothing carried no release ever
// showed it again; a saved cursor piece naming such a group did the same on load.
TEST(HudCursorItemNothingCarried, TheSourceStaysShown)
{
    // A one-scene quest with an area "spot" and a group "odd" whose "__inv" child is also an area,
    // so neither can be carried.
    qe::CQuestData data;
    ASSERT_TRUE(data.BuildFromXmlText(R"(<?xml version="1.0"?><quest_data><Structure><quest id="q">
<scene id="hall" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="1"><objects>
<area id="spot" guid="a1" offset="10 10" size="20 20"><point offset="0 0"/><point offset="20 0"/><point offset="20 20"/></area>
<group id="odd" guid="g1"><area id="__inv" guid="g2" offset="0 0" size="4 4"><point offset="0 0"/><point offset="4 0"/><point offset="4 4"/></area></group>
</objects></scene_content></quest_data>)"));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("q", nullptr, nullptr));
    ASSERT_NE(quest, nullptr);
    for (const char* path : {"hall/spot", "hall/odd"}) {
        SCOPED_TRACE(path);
        qe::CSceneObject* object = quest->FindObjectByPath(path);
        ASSERT_NE(object, nullptr);
        game::CHudCursorItem cursor;
        // The cursor is asked to hide the source, but it stays empty and the source stays shown.
        cursor.TakeObject(object, true);
        EXPECT_TRUE(cursor.IsEmpty());
        EXPECT_FALSE(object->HasFlags(qe::CSceneObject::kHidden));
        cursor.Release();
        EXPECT_FALSE(object->HasFlags(qe::CSceneObject::kHidden));

        qe::CByteBuffer buffer;
        buffer.Allocate(192);
        // A saved piece naming the object loads without error and still leaves the object shown.
        buffer.WriteNameString(CFixedString(path));
        buffer.WriteNameString(CFixedString(""));
        game::CHudCursorItem loaded;
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        EXPECT_TRUE(loaded.Load(reader, *quest));
        EXPECT_FALSE(object->HasFlags(qe::CSceneObject::kHidden));
    }
}
