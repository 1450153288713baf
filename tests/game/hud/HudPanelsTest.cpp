/*
 * Tests each HUD panel (notepad, task list, guide, compass, map, notebook button) through its own
 * OnClick, OnMouseMove and Update, or through CHud, which routes input and switches modes. The
 * fixture's clock is advanced to reach timed changes exactly at their boundaries. A recording
 * renderer counts draw calls. Save and Load are tried as round trips through CByteBuffer and
 * CBinaryReader. The cursor manager is a shared instance, so tests set kPointer before checking
 * that a hover sets 101. String tables are loaded from temporary folders to tell speech-bubble
 * answers apart.
 */
#include "HudClock.h"
#include "HudTestSupport.h"
#include "anim/Clip.h"
#include "core/FileSystem.h"
#include "core/StringTable.h"
#include "game/hud/HudCompass.h"
#include "game/hud/HudGuide.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMap.h"
#include "game/hud/HudNotebookButton.h"
#include "game/hud/HudNotepad.h"
#include "game/hud/HudTaskList.h"
#include "gui/CursorManager.h"
#include "gui/RecordingRenderer.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    // An empty notepad reports -1 for both the spread and every entry.
    EXPECT_EQ(notepad.GetCurrentSpread(), -1);
    EXPECT_EQ(notepad.GetNote(0), -1);
    notepad.AddNote("12");
    notepad.AddNote("7");
    EXPECT_EQ(notepad.GetNote(0), 12);
    EXPECT_EQ(notepad.GetNote(1), 7);
    // Notes are stored as numbers; the spread follows the newest entry.
    EXPECT_EQ(notepad.GetCurrentSpread(), 1);
    for (int i = 2; i < 72; ++i)
        notepad.AddNote(std::to_string(i).c_str());
    // 72 notes in all: entries 0 and 1 hold 12 and 7, entries 2..69 hold 2..69, and notes 70 and
    // 71 both overwrite entry 69, leaving 71 there.
    EXPECT_EQ(notepad.GetNote(68), 68);
    EXPECT_EQ(notepad.GetNote(69), 71);
    EXPECT_EQ(notepad.GetCurrentSpread(), 69);
}

TEST_F(HudPanelsTest, TaskListStoresThreeTasksAndFlagsTheNewOne)
{
    game::CHudTaskList tasks;
    EXPECT_FALSE(tasks.HasNewTask());
    // Only three slots: 504 finds none free and is dropped, so slot 2 keeps 503.
    for (s32 id : {501, 502, 503, 504})
        tasks.AddTask(id);
    EXPECT_TRUE(tasks.HasNewTask());
    EXPECT_EQ(tasks.GetState(), 2);
    EXPECT_EQ(tasks.GetTask(0), 501);
    EXPECT_EQ(tasks.GetTask(2), 503);
    // Removing leaves a -1 hole, and the next AddTask fills the first free slot.
    tasks.RemoveTask(502);
    EXPECT_EQ(tasks.GetTask(1), -1);
    tasks.AddTask(505);
    EXPECT_EQ(tasks.GetTask(1), 505);

    tasks.ShowBox(1000);
    // The auto-close fires exactly at 1000 ms: still shown at 999, hidden at 1000.
    m_Clock.Advance(999);
    tasks.Update();
    EXPECT_TRUE(tasks.IsBoxShown());
    m_Clock.Advance(1);
    tasks.Update();
    EXPECT_FALSE(tasks.IsBoxShown());
    tasks.ShowBox(1000);
    // Cancelling the auto-close also hides the box.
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
    // After a click the box holds until 5000 ms, not earlier.
    m_Clock.Advance(4999);
    tasks.Update();
    EXPECT_TRUE(tasks.IsBoxShown());
    m_Clock.Advance(1);
    tasks.Update();
    EXPECT_FALSE(tasks.IsBoxShown());
    // One click shows the box again and the next hides it.
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_TRUE(tasks.OnClick(button));
    EXPECT_FALSE(tasks.IsBoxShown());

    // The look follows the pointer: 0 <-> 1, and 2 <-> 3 while a new task waits.
    EXPECT_FALSE(tasks.OnMouseMove(beside));
    EXPECT_EQ(tasks.GetState(), game::CHudTaskList::kStateNormal);
    EXPECT_STREQ(tasks.GetClip().GetName().GetText(), "task_normal");
    tasks.AddTask(506);
    // The look depends on the new-task flag as well as the pointer: the same state draws
    // "task_new_normal" once 506 arrives.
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
    // No task: the single no-task line gives 49 + 20 = 69. Two tasks give 2 x 49 + 20 = 118, three
    // give 167. Y is 585 minus the height, so the box grows upward.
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
        // Slots 0 and 2 end empty, so the round trip has to keep the holes.
        tasks.RemoveTask(501);
        if (!news)
            tasks.OnClick(CVector2(130, 640));
        qe::CByteBuffer buffer;
        buffer.Allocate(static_cast<s32>(tasks.GetMaxSaveSize()));
        tasks.Save(buffer);
        ASSERT_FALSE(buffer.HasOverflowed());
        // 16 bytes whether or not the news flag is set.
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
    // 60 x 60 in the bottom-right corner, and its clip is placed at the square's centre, (1216,
    // 738).
    EXPECT_EQ(rect, CIntRect(1366 - 180, 768 - 60, 60, 60));
    EXPECT_STREQ(guide.GetClip().GetName().GetText(), "guide_normal");
    EXPECT_FLOAT_EQ(guide.GetClip().GetPosition().X, 1366 - 150);
    EXPECT_FLOAT_EQ(guide.GetClip().GetPosition().Y, 768 - 30);
    const CVector2 inside(1200, 740), outside(1100, 740);
    // The guide never takes a click, even inside its square.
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
    // Leaving returns false but reloads "guide_normal"; a second move outside keeps that clip.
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
    // Two 4-byte page indices; the negative one survives the trip.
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
    // Clicks are declined.
    EXPECT_FALSE(compass.OnClick(inside));
    EXPECT_TRUE(compass.OnMouseMove(inside));
    EXPECT_EQ(compass.GetState(), game::CHudCompass::kStateOver);
    EXPECT_STREQ(compass.GetClip().GetName().GetText(), "compas_over");
    // The move that leaves returns true once, to report the change; the next move outside returns
    // false.
    EXPECT_TRUE(compass.OnMouseMove(outside));
    EXPECT_EQ(compass.GetState(), game::CHudCompass::kStateNormal);
    EXPECT_FALSE(compass.OnMouseMove(outside));
}

TEST_F(HudPanelsTest, MapTableDerivedPointsAndSymbols)
{
    game::CHudMap map;
    // The table's point moved by (-20, -21), the action point by a further (-19, -30).
    struct SCase
    {
        const char* name;
        s32 chapter, location;
        CPoint2i table;
        bool visited;
    };
    const SCase cases[] = {
        {"HOME_ENTER", 0, 0, CPoint2i(620, 605), true}, {"PARK", 0, 3, CPoint2i(427, 421), false},
        {"ARCH", 1, 0, CPoint2i(551, 637), true},       {"RUINS", 1, 6, CPoint2i(831, 170), false},
        {"DOG", 2, 7, CPoint2i(832, 169), false},
    };
    for (const SCase& c : cases) {
        s32 chapter = -1, location = -1;
        // Table points from the cases: HOME_ENTER (620, 605) gives marker (600, 584) and action
        // (581, 554). Without a symbol file every symbol point is (-1, -1) and every count -1.
        ASSERT_TRUE(map.FindLocation(c.name, chapter, location)) << c.name;
        EXPECT_EQ(chapter, c.chapter) << c.name;
        EXPECT_EQ(location, c.location) << c.name;
        const game::CHudMap::SChapter& data = map.GetChapter(chapter);
        EXPECT_EQ(data.Marker[location], CPoint2i(c.table.X - 20, c.table.Y - 21)) << c.name;
        EXPECT_EQ(data.Action[location], CPoint2i(c.table.X - 39, c.table.Y - 51)) << c.name;
        EXPECT_EQ(data.Symbol[location], CPoint2i(-1, -1)) << c.name;
        // HOME_ENTER and ARCH start visited: each is the first location of its chapter.
        EXPECT_EQ(data.Visited[location] != 0, c.visited) << c.name;
        EXPECT_EQ(data.SymbolCounts[location], -1) << c.name;
    }
    // Seven chapters; only the first three hold locations.
    const s32 counts[] = {4, 7, 8, 0, 0, 0, 0};
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        EXPECT_EQ(map.GetChapter(c).LocationCount, counts[c]) << c;
    // A 4-byte chapter, then for each chapter one byte per location and a 4-byte word: 4 + (4 + 4)
    // + (7 + 4) + (8 + 4) + 4 x 4 for the four empty chapters = 51.
    EXPECT_EQ(map.GetSaveSize(), 51);

    // Names off the map change nothing.
    map.SetCurrentLocation("hall");
    map.SetLocationLocked("hall", true);
    EXPECT_EQ(map.GetCurrentChapter(), 0);
    EXPECT_EQ(map.GetCurrentLocation(), 0);
    // A known name moves the current and the shown chapter and marks the location visited.
    map.SetCurrentLocation("FRANK");
    EXPECT_EQ(map.GetCurrentChapter(), 1);
    EXPECT_EQ(map.GetCurrentLocation(), 2);
    EXPECT_EQ(map.GetShownChapter(), 1);
    EXPECT_TRUE(map.GetChapter(1).Visited[2]);
    map.SetLocationLocked("FRANK", true);
    EXPECT_TRUE(map.GetChapter(1).Locked[2]);

    // The symbol file: "POND" with two symbols, "PARK" with none, "XYZ" (no location) ignored.
    const CTempFolder folder;
    std::filesystem::create_directories(folder.Path() / "properties");
    std::ofstream(folder.Path() / "properties" / "symbols.xml")
        << "<?xml version=\"1.0\"?><symbols><location id=\"POND\"><symbol id=\"pond_well\"/>"
           "<symbol id=\"pond_shed\"/></location><location id=\"PARK\"/>"
           "<location id=\"XYZ\"><symbol id=\"pond_well\"/></location></symbols>";
    // The map reads properties/symbols.xml from the working folder when constructed, so the folder
    // is set before "read" is built.
    const CWorkingFolder cwd(folder.Path());
    game::CHudMap read;
    // POND is location 1 of chapter 0, PARK location 3. A location with no entry keeps -1, and XYZ
    // adds no record, leaving POND's two.
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[1], 2);
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[3], 0);
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[0], -1);
    EXPECT_EQ(read.GetChapter(2).SymbolCounts[7], -1);
    ASSERT_EQ(read.GetSymbolRecords().size(), 2u);
    // The argument is a symbol id: its location's count drops. A location name or an id not read
    // changes nothing.
    read.DecrementLocationCount("pond_shed");
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[1], 1);
    read.DecrementLocationCount("XYZ");
    read.DecrementLocationCount("POND");
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[1], 1);
    // Text that is no document leaves every count at -1.
    read.ReadSymbolText("symbols: POND");
    EXPECT_EQ(read.GetChapter(0).SymbolCounts[1], -1);
    EXPECT_TRUE(read.GetSymbolRecords().empty());
}

TEST_F(HudPanelsTest, MapPieceKeepsCountsBitsAndTheChapter)
{
    game::CHudMap map;
    map.ReadSymbolText("<?xml version=\"1.0\"?><symbols><location id=\"POND\"><symbol id=\"a\"/><symbol id=\"b\"/></location>"
                       "<location id=\"DOG\"/></symbols>");
    map.SetCurrentLocation("BRIDGE");
    map.SetCurrentLocation("CAROUSEL");
    map.SetLocationLocked("BRIDGE", true);
    map.SetLocationLocked("POND", true);
    qe::CByteBuffer buffer;
    buffer.Allocate(static_cast<s32>(map.GetMaxSaveSize()));
    map.Save(buffer);
    ASSERT_FALSE(buffer.HasOverflowed());
    // The same 51 bytes as the size worked out above.
    ASSERT_EQ(buffer.GetLength(), 51);
    const u8* bytes = buffer.GetData();
    qe::CBinaryReader head(bytes, 4);
    // The first word is the current chapter: CAROUSEL's, visited last.
    EXPECT_EQ(head.ReadInt32(), 2);
    // Chapter 0: counts -1 (0xFF), 2, -1, -1, then its word (HOME_ENTER visited, POND locked).
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[5], 2);
    qe::CBinaryReader chapter0(bytes + 8, 4);
    // Bit i marks location i visited and bit 16 + i marks it locked: HOME_ENTER is bit 0, POND's
    // lock bit 17.
    EXPECT_EQ(static_cast<u32>(chapter0.ReadInt32()), 0x1u | (1u << 17));
    // Chapter 1: seven counts, then ARCH and BRIDGE visited, BRIDGE locked.
    qe::CBinaryReader chapter1(bytes + 12 + 7, 4);
    EXPECT_EQ(static_cast<u32>(chapter1.ReadInt32()), 0x1u | 0x10u | (1u << 20));

    game::CHudMap loaded;
    qe::CBinaryReader reader(bytes, buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader));
    // Load consumes exactly what Save wrote.
    EXPECT_EQ(reader.GetRemaining(), 0);
    EXPECT_EQ(loaded.GetCurrentChapter(), 2);
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 i = 0; i < map.GetChapter(c).LocationCount; ++i) {
            EXPECT_EQ(loaded.GetChapter(c).Visited[i], map.GetChapter(c).Visited[i]) << c << "/" << i;
            EXPECT_EQ(loaded.GetChapter(c).Locked[i], map.GetChapter(c).Locked[i]) << c << "/" << i;
            EXPECT_EQ(loaded.GetChapter(c).SymbolCounts[i], map.GetChapter(c).SymbolCounts[i]) << c << "/" << i;
        }
    // DOG's empty entry keeps count 0, distinct from -1.
    EXPECT_EQ(loaded.GetChapter(2).SymbolCounts[7], 0);
}

TEST_F(HudPanelsTest, MapOpensShowsItsChapterAndAnswersClicks)
{
    // The map's two answers, told apart by their texts.
    const CTempFolder strings;
    std::filesystem::create_directories(strings.Path() / "properties");
    std::ofstream(strings.Path() / "properties" / "strings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"316\">Closed</s>\n"
           "<s id=\"435\">Too far</s>\n</strings>\n";
    {
        const CWorkingFolder cwd(strings.Path());
        lv::core::CFileSystem files("");
        lv::core::CStringTable::Instance().Load(files);
    }
    const auto said = [](game::CHud& shown) {
        const auto& text = shown.GetSpeechBubble().GetText();
        return std::u16string(text.GetText());
    };
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudMap& map = hud.GetMap();
    map.SetCurrentLocation("PARK");
    map.SetCurrentLocation("POND");
    map.SetCurrentLocation("HOME_ENTER");
    map.SetLocationLocked("POND", true);
    const CVector2 button(150, 740), pond(636, 240), home(620, 605), park(427, 421);
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    // The map button's hover sets the hand cursor; (300, 740) is outside it.
    EXPECT_TRUE(map.OnMouseMove(button));
    EXPECT_EQ(cursors.GetCursor(), 101);
    EXPECT_FALSE(map.OnMouseMove(CVector2(300, 740)));
    EXPECT_FALSE(map.OnClick(CVector2(300, 740)));

    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_TRUE(map.IsOpen());
    // Mode 5 is the map. The chapter clip is named from the chapter plus one, and the chapters
    // clip sits at 683, half of 1366.
    EXPECT_EQ(hud.GetMode(), 5);
    EXPECT_EQ(map.GetShownChapter(), 0);
    ASSERT_NE(map.GetChapterClip(), nullptr);
    EXPECT_STREQ(map.GetChapterClip()->GetName().GetText(), "map_1");
    EXPECT_FLOAT_EQ(map.GetChaptersClip()->GetPosition().X, 683);
    // Visited locations' spots are off; a visited, locked one shows its "_fade" spot.
    const auto active = [&map](const char* name) { return map.GetChapterClip()->FindObject(name)->IsVisible(); };
    EXPECT_FALSE(active("HOME_ENTER"));
    EXPECT_FALSE(active("POND"));
    EXPECT_TRUE(active("USHER"));
    EXPECT_TRUE(active("POND_fade"));
    EXPECT_FALSE(active("HOME_ENTER_fade"));
    EXPECT_FALSE(active("PARK_fade"));
    // Hits are tested at the table points of HOME_ENTER and PARK; a locked location adds
    // kLockedHitBits to its index.
    EXPECT_EQ(map.HitLocation(pond), 1 | game::CHudMap::kLockedHitBits);
    EXPECT_EQ(map.HitLocation(park), 3);
    EXPECT_EQ(map.HitLocation(CVector2(893, 358)), -1);

    // A locked location answers with string 316 and stays open.
    hud.GetSpeechBubble().Hide();
    EXPECT_TRUE(hud.OnMouseMove(pond));
    EXPECT_TRUE(hud.OnClick(pond));
    EXPECT_TRUE(hud.GetSpeechBubble().IsActive());
    EXPECT_EQ(said(hud), u"Closed");
    // The answer leaves the map open.
    EXPECT_EQ(hud.GetMode(), 5);
    // Far-away zones: zone 0 is not taken in chapter 0, zone 2 says string 435.
    hud.GetSpeechBubble().Hide();
    EXPECT_FALSE(map.OnClick(CVector2(750, 720)));
    EXPECT_FALSE(hud.GetSpeechBubble().IsActive());
    EXPECT_TRUE(map.OnClick(CVector2(1050, 650)));
    EXPECT_TRUE(hud.GetSpeechBubble().IsActive());
    EXPECT_EQ(said(hud), u"Too far");
    // A place not yet visited answers as the far-away parts do; the map stays open.
    hud.GetSpeechBubble().Hide();
    EXPECT_TRUE(hud.OnClick(CVector2(893, 358)));
    EXPECT_TRUE(hud.GetSpeechBubble().IsActive());
    EXPECT_EQ(said(hud), u"Too far");
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), 5);
    // The arrows never turn with these chapters, but their clicks are taken.
    EXPECT_FALSE(map.CanGoNext());
    EXPECT_FALSE(map.CanGoPrevious());
    EXPECT_TRUE(map.OnClick(CVector2(400, 40)));
    EXPECT_TRUE(map.OnClick(CVector2(950, 40)));
    EXPECT_EQ(map.GetShownChapter(), 0);

    // The close button lights under the pointer.
    const CIntRect close = map.GetCloseButton().GetRect();
    ASSERT_GT(close.Width, 0);
    const CVector2 onClose(static_cast<float>(close.X + 5), 5);
    EXPECT_TRUE(map.OnMouseMove(onClose));
    // The close button has state 1 under the pointer and 0 otherwise.
    EXPECT_EQ(map.GetCloseButton().GetState(), 1);
    EXPECT_TRUE(map.OnMouseMove(CVector2(300, 300)) == false);
    EXPECT_EQ(map.GetCloseButton().GetState(), 0);

    // The current location closes the map without travel.
    EXPECT_TRUE(hud.OnClick(home));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), 1);
    EXPECT_EQ(map.GetSelectedLocation(), -1);
    // Closing releases the chapter clip and clears the selection.
    EXPECT_EQ(map.GetChapterClip(), nullptr);
    // The close button too.
    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_TRUE(hud.OnClick(onClose));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(hud.GetMode(), 1);

    // Chapter 1 passes zone 0 on too; chapter 2 passes zone 1 on and takes zone 0.
    map.SetCurrentLocation("FRANK");
    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_EQ(map.GetShownChapter(), 1);
    EXPECT_FALSE(map.OnClick(CVector2(750, 720)));
    EXPECT_TRUE(map.OnClick(CVector2(900, 680)));
    EXPECT_TRUE(hud.OnClick(onClose));
    map.SetCurrentLocation("CLOWN");
    ASSERT_TRUE(hud.OnClick(button));
    EXPECT_EQ(map.GetShownChapter(), 2);
    EXPECT_FALSE(map.OnClick(CVector2(900, 680)));
    EXPECT_TRUE(map.OnClick(CVector2(750, 720)));
    // Released so later tests do not see these strings.
    lv::core::CStringTable::Instance().Release();
}

// Mended: no location has a symbol point of its own, so the symbol marker was drawn on the
// screen's top-left corner; it sits on its location marker's top-right corner.
TEST_F(HudPanelsTest, MapSymbolMarkerSitsOnItsLocation)
{
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudMap& map = hud.GetMap();
    map.ReadSymbolText("<?xml version=\"1.0\"?><symbols><location id=\"POND\"><symbol id=\"a\"/><symbol id=\"b\"/>"
                       "</location></symbols>");
    map.SetCurrentLocation("POND");
    ASSERT_TRUE(hud.OnClick(CVector2(150, 740)));
    // POND is location 1 of chapter 0; its two symbols give it a symbol point.
    EXPECT_EQ(map.GetSymbolPoint(0, 1), CPoint2i(656, 219));
    CRecordingRenderer recording;
    // Draw is what places the symbol clip at that point.
    map.Draw(*recording.Renderer);
    recording.Renderer->Flush();
    ASSERT_NE(map.GetSymbolClip(), nullptr);
    EXPECT_FLOAT_EQ(map.GetSymbolClip()->GetPosition().X, 656);
    EXPECT_FLOAT_EQ(map.GetSymbolClip()->GetPosition().Y, 219);
}

TEST_F(HudPanelsTest, NotebookButtonNewsAndTheNotepadsOpening)
{
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudNotebookButton& button = hud.GetNotebookButton();
    game::CHudNotepad& notepad = hud.GetNotepad();
    EXPECT_EQ(button.GetState(), 1);
    EXPECT_STREQ(button.GetClip().GetName().GetText(), "notebook_normal_1");

    // A note lights the news for 2900 ms; a second one does not restart it.
    notepad.AddNote("7");
    EXPECT_TRUE(button.HasNews());
    // A note switches the button to state 5 and starts a 2900 ms timer; hovering during it neither
    // changes the state nor claims the move.
    EXPECT_EQ(button.GetState(), 5);
    EXPECT_EQ(button.GetNewMessageTime(), 2900);
    EXPECT_FALSE(button.OnMouseMove(CVector2(60, 700)));
    EXPECT_EQ(button.GetState(), 5);
    m_Clock.Advance(1000);
    button.Update();
    notepad.AddNote("12");
    // The second note leaves the running timer alone: 2900 - 1000 = 1900 left.
    EXPECT_EQ(button.GetNewMessageTime(), 1900);
    EXPECT_EQ(notepad.GetCurrentSpread(), 1);
    m_Clock.Advance(1900);
    button.Update();
    // When the timer runs out the button shows its news look, state 3, with 4 under the pointer.
    EXPECT_EQ(button.GetState(), 3);
    EXPECT_STREQ(button.GetClip().GetName().GetText(), "notebook_news_1");
    EXPECT_TRUE(button.OnMouseMove(CVector2(60, 700)));
    EXPECT_EQ(button.GetState(), 4);
    EXPECT_FALSE(button.OnMouseMove(CVector2(300, 700)));
    EXPECT_EQ(button.GetState(), 3);

    // A click on the button opens the notepad on the newest note and clears the news.
    ASSERT_TRUE(hud.OnClick(CVector2(60, 700)));
    EXPECT_TRUE(notepad.IsOpen());
    // Mode 4 is the notepad. Note clips are named by the number in two digits, as "note_07" for 7.
    EXPECT_EQ(hud.GetMode(), 4);
    EXPECT_FALSE(button.HasNews());
    EXPECT_STREQ(notepad.GetNoteClip()->GetName().GetText(), "note_12");
    EXPECT_STREQ(notepad.GetBookClip()->GetName().GetText(), "book_main_1");
    EXPECT_STREQ(notepad.GetCoverClip()->GetName().GetText(), "book_front_1");
    // The next move outside picks the plain look.
    EXPECT_FALSE(button.OnMouseMove(CVector2(300, 700)));
    // With the news cleared, leaving falls back to state 1.
    EXPECT_EQ(button.GetState(), 1);

    // Its piece: the news flag.
    button.SetNews(true);
    qe::CByteBuffer buffer;
    buffer.Allocate(static_cast<s32>(button.GetMaxSaveSize()));
    button.Save(buffer);
    // The news flag takes 4 bytes.
    EXPECT_EQ(buffer.GetLength(), 4);
    game::CHudNotebookButton loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader));
    EXPECT_TRUE(loaded.HasNews());
}

// Mended: opening before any note read the note list at -1.
TEST_F(HudPanelsTest, NotepadOpensEmptyBeforeTheFirstNote)
{
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudNotepad& notepad = hud.GetNotepad();
    ASSERT_TRUE(hud.OnClick(CVector2(60, 700)));
    ASSERT_TRUE(notepad.IsOpen());
    ASSERT_NE(notepad.GetNoteClip(), nullptr);
    // With no note the note clip exists but holds no objects, and neither half can turn.
    EXPECT_EQ(notepad.GetNoteClip()->GetObjectCount(), 0u);
    EXPECT_STREQ(notepad.GetBookClip()->GetName().GetText(), "book_main_1");
    EXPECT_TRUE(notepad.OnMouseMove(CVector2(1000, 300)));
    EXPECT_FALSE(notepad.IsRightHovered());
    EXPECT_FALSE(notepad.IsLeftHovered());
    CRecordingRenderer recording;
    notepad.Draw(*recording.Renderer);
    recording.Renderer->Flush();
    // The book is still drawn.
    EXPECT_FALSE(recording.Log->Draws.empty());
}

TEST_F(HudPanelsTest, NotepadTurnsOnlyTowardsNotesAndClosesAlongTheBottom)
{
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudNotepad& notepad = hud.GetNotepad();
    notepad.AddNote("7");
    notepad.AddNote("12");
    notepad.AddNote("7");
    // Clicking the button directly opens the notepad as well.
    hud.GetNotebookButton().OnClick(CVector2(60, 700));
    ASSERT_EQ(hud.GetMode(), 4);
    // Three notes end on spread 2, the last.
    EXPECT_EQ(notepad.GetCurrentSpread(), 2);
    const CVector2 left(400, 300), right(1000, 300);
    struct SStep
    {
        CVector2 point;
        bool leftHover, rightHover;
        s32 spreadAfterClick;
        const char* clip;
    };
    // On the last spread the right half does nothing; turning left twice reaches the first,
    // where the left half does nothing; the margins (x' up to 170, from 1130) never turn.
    const SStep steps[] = {
        {right, false, false, 2, "note_07"}, {left, true, false, 1, "note_12"}, {left, true, false, 0, "note_07"},
        {left, false, false, 0, "note_07"},  {right, false, true, 1, "note_12"}, {CVector2(1140, 300), false, false, 1, "note_12"},
        {CVector2(160, 300), false, false, 1, "note_12"},
    };
    for (const SStep& step : steps) {
        // Each step moves then clicks at the same point, checking the hover flags before and the
        // spread and note clip after.
        EXPECT_TRUE(notepad.OnMouseMove(step.point));
        EXPECT_EQ(notepad.IsLeftHovered(), step.leftHover) << step.point.X << " at " << notepad.GetCurrentSpread();
        EXPECT_EQ(notepad.IsRightHovered(), step.rightHover) << step.point.X << " at " << notepad.GetCurrentSpread();
        EXPECT_TRUE(notepad.OnClick(step.point));
        EXPECT_EQ(notepad.GetCurrentSpread(), step.spreadAfterClick);
        EXPECT_STREQ(notepad.GetNoteClip()->GetName().GetText(), step.clip);
    }

    // The page numbers "- 3 -" and "- 4 -" are drawn on a spread, none before the first note.
    {
        CRecordingRenderer recording;
        notepad.Draw(*recording.Renderer);
        recording.Renderer->Flush();
        const size_t withNumbers = recording.Log->Draws.size();
        game::CHudNotepad empty;
        empty.Open();
        recording.Log->Draws.clear();
        empty.Draw(*recording.Renderer);
        recording.Renderer->Flush();
        // The empty notepad draws no page numbers, so it issues fewer calls.
        EXPECT_GT(withNumbers, recording.Log->Draws.size());
    }

    // The bottom strip: the arrow cursor above y 700, a click at 700 does nothing, below closes.
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    EXPECT_TRUE(notepad.OnMouseMove(CVector2(100, 700)));
    // At y 700 the cursor stays as set; the arrow starts at 701.
    EXPECT_EQ(cursors.GetCursor(), 100);
    // HUD consumes the click at 700 without closing.
    EXPECT_TRUE(hud.OnClick(CVector2(100, 700)));
    EXPECT_TRUE(notepad.IsOpen());
    EXPECT_TRUE(notepad.OnMouseMove(CVector2(100, 701)));
    EXPECT_EQ(cursors.GetCursor(), game::CHudNotepad::kArrowCursor);
    EXPECT_TRUE(hud.OnClick(CVector2(100, 701)));
    EXPECT_FALSE(notepad.IsOpen());
    EXPECT_EQ(hud.GetMode(), 1);
    EXPECT_EQ(notepad.GetNoteClip(), nullptr);
    // A closed notepad takes no input.
    EXPECT_FALSE(notepad.OnClick(CVector2(100, 300)));
    EXPECT_FALSE(notepad.OnMouseMove(CVector2(100, 300)));

    // Its piece: the spread and the 70 notes, 75 bytes.
    qe::CByteBuffer buffer;
    buffer.Allocate(static_cast<s32>(notepad.GetMaxSaveSize()));
    notepad.Save(buffer);
    ASSERT_FALSE(buffer.HasOverflowed());
    EXPECT_EQ(buffer.GetLength(), 75);
    EXPECT_EQ(notepad.GetSaveSize(), 71);
    game::CHudNotepad loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader));
    // The spread and every entry survive the round trip.
    EXPECT_EQ(loaded.GetCurrentSpread(), 1);
    for (s32 i = 0; i < game::CHudNotepad::kEntryCount; ++i)
        EXPECT_EQ(loaded.GetNote(i), notepad.GetNote(i)) << i;
}

} // namespace
