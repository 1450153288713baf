#include "HudClock.h"
#include "HudTestSupport.h"
#include "anim/Clip.h"
#include "core/StringTable.h"
#include "game/hud/HudCompass.h"
#include "game/hud/HudGuide.h"
#include "game/hud/HudMap.h"
#include "game/hud/HudNotepad.h"
#include "game/hud/HudTaskList.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HudPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override { hudtest::DeclareHudContent(); }
    hudtest::CHudClock m_Clock;
};

TEST_F(HudPanelsTest, NotepadFillsTheFirstFreeEntryAndOverwritesTheLast)
{
    game::CHudNotepad notepad;
    EXPECT_EQ(notepad.GetCurrentSpread(), -1);
    EXPECT_EQ(notepad.GetNote(0), -1);
    notepad.AddNote("12");
    notepad.AddNote("7");
    EXPECT_EQ(notepad.GetNote(0), 12);
    EXPECT_EQ(notepad.GetNote(1), 7);
    EXPECT_EQ(notepad.GetCurrentSpread(), 1);
    for (int i = 2; i < 72; ++i)
        notepad.AddNote(std::to_string(i).c_str());
    EXPECT_EQ(notepad.GetNote(68), 68);
    EXPECT_EQ(notepad.GetNote(69), 71);
    EXPECT_EQ(notepad.GetCurrentSpread(), 69);
}

TEST_F(HudPanelsTest, TaskListStoresThreeTasksAndFlagsTheNewOne)
{
    game::CHudTaskList tasks;
    EXPECT_FALSE(tasks.HasNewTask());
    for (s32 id : {501, 502, 503, 504})
        tasks.AddTask(id);
    EXPECT_TRUE(tasks.HasNewTask());
    EXPECT_EQ(tasks.GetState(), 2);
    EXPECT_EQ(tasks.GetTask(0), 501);
    EXPECT_EQ(tasks.GetTask(2), 503);
    tasks.RemoveTask(502);
    EXPECT_EQ(tasks.GetTask(1), -1);
    tasks.AddTask(505);
    EXPECT_EQ(tasks.GetTask(1), 505);

    tasks.ShowBox(1000);
    m_Clock.Advance(999);
    tasks.Update();
    EXPECT_TRUE(tasks.IsBoxShown());
    m_Clock.Advance(1);
    tasks.Update();
    EXPECT_FALSE(tasks.IsBoxShown());
    tasks.ShowBox(1000);
    tasks.CancelAutoClose();
    EXPECT_FALSE(tasks.IsBoxShown());

    // A click on the button shows the box for at least 5000 ms and marks the task seen; a
    // second click hides it; clicks beside the button are not taken.
    const CVector2 button(124, 635), beside(160, 635);
    EXPECT_FALSE(tasks.OnClick(beside));
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_TRUE(tasks.IsBoxShown());
    EXPECT_FALSE(tasks.HasNewTask());
    EXPECT_EQ(tasks.GetState(), game::CHudTaskList::kStateOver);
    EXPECT_STREQ(tasks.GetClip().GetName().GetText(), "task_over");
    m_Clock.Advance(4999);
    tasks.Update();
    EXPECT_TRUE(tasks.IsBoxShown());
    m_Clock.Advance(1);
    tasks.Update();
    EXPECT_FALSE(tasks.IsBoxShown());
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_FALSE(tasks.IsBoxShown());

    // The look follows the pointer: 0 <-> 1, and 2 <-> 3 while a new task waits.
    EXPECT_FALSE(tasks.OnMouseMove(beside));
    EXPECT_EQ(tasks.GetState(), game::CHudTaskList::kStateNormal);
    EXPECT_STREQ(tasks.GetClip().GetName().GetText(), "task_normal");
    tasks.AddTask(506);
    EXPECT_STREQ(tasks.GetClip().GetName().GetText(), "task_new_normal");
    EXPECT_TRUE(tasks.OnMouseMove(button));
    EXPECT_EQ(tasks.GetState(), game::CHudTaskList::kStateNewOver);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
    EXPECT_FALSE(tasks.OnMouseMove(beside));
    EXPECT_EQ(tasks.GetState(), game::CHudTaskList::kStateNew);
}

TEST_F(HudPanelsTest, TaskBoxGrowsWithItsLinesAndShowsTheNoTaskLineAlone)
{
    // The frame image is absent here: the box is 49 per line plus 20 high, its bottom at 585.
    game::CHudTaskList tasks;
    EXPECT_EQ(tasks.GetBoxRect(), CIntRect(174, 585 - 69, 800, 69));
    tasks.AddTask(501);
    tasks.AddTask(502);
    EXPECT_EQ(tasks.GetBoxRect(), CIntRect(174, 585 - 118, 800, 118));
    tasks.AddTask(503);
    EXPECT_EQ(tasks.GetBoxRect(), CIntRect(174, 585 - 167, 800, 167));
}

TEST_F(HudPanelsTest, TaskListPieceKeepsTheSlotsAndTheNewTaskLook)
{
    for (const bool news : {true, false}) {
        game::CHudTaskList tasks;
        tasks.AddTask(501);
        tasks.AddTask(503);
        tasks.RemoveTask(501);
        if (!news)
            tasks.OnClick(CVector2(130, 640));
        qe::CByteBuffer buffer;
        buffer.Allocate(static_cast<s32>(tasks.GetMaxSaveSize()));
        tasks.Save(buffer);
        ASSERT_FALSE(buffer.HasOverflowed());
        EXPECT_EQ(buffer.GetLength(), 16);
        game::CHudTaskList loaded;
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        ASSERT_TRUE(loaded.Load(reader));
        EXPECT_EQ(loaded.HasNewTask(), news);
        EXPECT_EQ(loaded.GetState(), news ? game::CHudTaskList::kStateNew : game::CHudTaskList::kStateNormal);
        EXPECT_EQ(loaded.GetTask(0), -1);
        EXPECT_EQ(loaded.GetTask(1), 503);
        EXPECT_EQ(loaded.GetTask(2), -1);
        // Cut short: refused, nothing changed.
        qe::CBinaryReader cut(buffer.GetData(), 15);
        game::CHudTaskList untouched;
        EXPECT_FALSE(untouched.Load(cut));
        EXPECT_EQ(untouched.GetTask(1), -1);
    }
}

TEST_F(HudPanelsTest, GuideDeclinesClicksAndChangesItsLookOnceEachWay)
{
    game::CHudGuide guide;
    const CIntRect& rect = guide.GetRect();
    EXPECT_EQ(rect, CIntRect(1366 - 180, 768 - 60, 60, 60));
    EXPECT_STREQ(guide.GetClip().GetName().GetText(), "guide_normal");
    EXPECT_FLOAT_EQ(guide.GetClip().GetPosition().X, 1366 - 150);
    EXPECT_FLOAT_EQ(guide.GetClip().GetPosition().Y, 768 - 30);
    const CVector2 inside(1200, 740), outside(1100, 740);
    EXPECT_FALSE(guide.OnClick(inside));

    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    EXPECT_TRUE(guide.OnMouseMove(inside));
    EXPECT_STREQ(guide.GetClip().GetName().GetText(), "guide_over");
    EXPECT_EQ(cursors.GetCursor(), 101);
    // A second move inside keeps the loaded clip (its objects stay) but sets the hand again.
    const auto* picture = *guide.GetClip().GetObjectIterator();
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    EXPECT_TRUE(guide.OnMouseMove(inside));
    EXPECT_EQ(*guide.GetClip().GetObjectIterator(), picture);
    EXPECT_EQ(cursors.GetCursor(), 101);
    EXPECT_FALSE(guide.OnMouseMove(outside));
    EXPECT_STREQ(guide.GetClip().GetName().GetText(), "guide_normal");
    const auto* normal = *guide.GetClip().GetObjectIterator();
    EXPECT_FALSE(guide.OnMouseMove(outside));
    EXPECT_EQ(*guide.GetClip().GetObjectIterator(), normal);

    // Its piece: the two page indices.
    guide.SetPages(12, -5);
    qe::CByteBuffer buffer;
    buffer.Allocate(static_cast<s32>(guide.GetMaxSaveSize()));
    guide.Save(buffer);
    EXPECT_EQ(buffer.GetLength(), 8);
    game::CHudGuide loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader));
    EXPECT_EQ(loaded.GetPage(), 12);
    EXPECT_EQ(loaded.GetSymbolPage(), -5);
}

TEST_F(HudPanelsTest, CompassLightsUnderThePointerAndReportsLeavingOnce)
{
    game::CHudCompass compass;
    EXPECT_EQ(compass.GetState(), game::CHudCompass::kStateNormal);
    EXPECT_STREQ(compass.GetClip().GetName().GetText(), "compas_normal");
    EXPECT_FLOAT_EQ(compass.GetClip().GetPosition().Y, 768 - 30);
    const CVector2 inside(150, 740), outside(300, 740);
    EXPECT_FALSE(compass.OnClick(inside));
    EXPECT_TRUE(compass.OnMouseMove(inside));
    EXPECT_EQ(compass.GetState(), game::CHudCompass::kStateOver);
    EXPECT_STREQ(compass.GetClip().GetName().GetText(), "compas_over");
    EXPECT_TRUE(compass.OnMouseMove(outside));
    EXPECT_EQ(compass.GetState(), game::CHudCompass::kStateNormal);
    EXPECT_FALSE(compass.OnMouseMove(outside));
}

TEST_F(HudPanelsTest, MapMarksOnlyItsOwnLocations)
{
    game::CHudMap map;
    map.AddLocation("hall", 3);
    map.AddLocation("yard", 1);
    map.SetCurrentLocation("cellar");
    EXPECT_EQ(map.GetCurrentLocation(), -1);
    map.SetCurrentLocation("yard");
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    EXPECT_TRUE(map.FindLocation("yard")->Visited);
    EXPECT_FALSE(map.FindLocation("hall")->Visited);
    map.SetLocationLocked("hall", true);
    EXPECT_TRUE(map.FindLocation("hall")->Locked);
    map.DecrementLocationCount("hall");
    map.DecrementLocationCount("nowhere");
    EXPECT_EQ(map.FindLocation("hall")->Count, 2);
    EXPECT_EQ(map.FindLocation("nowhere"), nullptr);
}

} // namespace
