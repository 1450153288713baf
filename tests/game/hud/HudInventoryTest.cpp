/*
 * Drives the HUD's inventory panel through a fixture that builds a quest, opens "hall" on a scene
 * stack and attaches a laid-out HUD to that stack. Each test advances a hand-moved clock and then
 * calls Update. The first fixture covers item packing, composites, clicks, flights, scrolling and
 * the panel's open and close timing. A derived fixture loads search and keys-panel clips plus a
 * string table, and uses them to test text and action searches, interactive items, and saving and
 * loading. A third fixture draws the HUD through OpenGL and compares each frame with a golden
 * image. Clips are loaded before the HUD that holds them is made, and the HUD is released before
 * the string table and working folder go.
 */
#include "HudClock.h"
#include "HudTestSupport.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMap.h"
#include "game/play/SceneStack.h"
#include "anim/Clip.h"
#include "anim/ClipManager.h"
#include "anim/ClipObject.h"
#include "anim/ClipsBuilder.h"
#include "anim/TextObject.h"
#include "core/FileSystem.h"
#include "core/StringTable.h"
#include "graphics/LogCapture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/GlWindowTestSupport.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test gets its own quest, scene stack and laid-out HUD. Tests advance m_Clock by fixed steps
// before calling Update, so each timing check lands on a known number of milliseconds.
class HudInventoryTest : public ::testing::Test
{
protected:
    // The quest is given to the stack before "hall" is opened. The HUD is then attached to that
    // stack and laid out before any test reads positions such as GetOrigin or GetBasePosition.
    void SetUp() override
    {
        m_Quest = hudtest::CreateHudQuest();
        // A failed ASSERT in SetUp ends the test here, before m_Quest.get() is handed to the
        // stack.
        ASSERT_NE(m_Quest, nullptr);
        m_Stack.SetQuest(m_Quest.get(), nullptr);
        m_Stack.OpenScene("hall");
        m_Hud = std::make_unique<game::CHud>();
        m_Hud->Attach(&m_Stack);
        m_Hud->Layout();
    }
    // Looks objects up in the fixture's quest by "scene/name" path, the form every test here uses.
    qe::CSceneObject* Object(const std::string& path) const { return m_Quest->FindObjectByPath(path.c_str()); }
    // The inventory belongs to the HUD, so it is fetched anew on each call; the golden fixture
    // replaces m_Hud, and a kept reference would outlive it.
    game::CHudInventory& Inventory() { return m_Hud->GetInventory(); }
    // Opens the panel and lets it finish sliding.
    void OpenPanel()
    {
        // false opens the panel unpinned, so it closes again once the pointer leaves; Open(true)
        // pins it.
        Inventory().Open(false);
        // 300 ms covers the whole slide, so a single Update afterwards must find kOpen. A failed
        // ASSERT here returns only from this helper, so the calling test runs on and reports the
        // failure.
        m_Clock.Advance(300);
        Inventory().Update();
        ASSERT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    }
    // The centre of the k-th drawable cell.
    CVector2 CellPoint(s32 k)
    {
        // Cells are 90 pixels wide, the row starts 245 left of the origin, and its centre line is
        // 20 below it. k counts drawn cells, so a cell whose item is in flight is skipped. With
        // origin x 683 and no scroll, cell 1's centre x is 683 − 245 + 90 + 45 = 573; a scroll
        // offset of −50 moves it to 523.
        const CVector2 origin = Inventory().GetOrigin();
        return CVector2(origin.X - 245 + static_cast<float>(k * 90) + Inventory().GetScrollOffset() + 45,
                        origin.Y - 25 + 45);
    }

    // Members are destroyed in reverse order: m_Hud goes first, then the stack, then the quest
    // they point into, and the clock last.
    hudtest::CHudClock m_Clock;
    std::unique_ptr<qe::CQuest> m_Quest;
    game::CSceneStack m_Stack;
    std::unique_ptr<game::CHud> m_Hud;
};

TEST_F(HudInventoryTest, ItemsArePackedAndAFullInventoryRefusesMore)
{
    // The capture holds the log lines written while it lives, so Contains can find the refusal
    // message.
    CScratchLogCapture log;
    // Adds hall/1001 to hall/1020, which fills all 20 cells in order.
    for (int i = 1; i <= 20; ++i)
        Inventory().AddItem(Object("hall/" + std::to_string(1000 + i)), false);
    EXPECT_EQ(Inventory().GetItemCount(), 20u);
    // A 21st object is refused: the count stays at 20 and the log says why.
    Inventory().AddItem(Object("hall/key"), false);
    EXPECT_EQ(Inventory().GetItemCount(), 20u);
    EXPECT_TRUE(log.Contains("No free cells left in inventory."));
    // Cell i holds the (i+1)-th object added, so items keep the order in which they arrived.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Inventory().GetObjectAt(i), Object("hall/" + std::to_string(1001 + i)));

    // Removing the first moves the rest left and leaves cell 19 empty.
    EXPECT_TRUE(Inventory().RemoveItem(Object("hall/1001")));
    EXPECT_EQ(Inventory().GetItemCount(), 19u);
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hall/1002"));
    EXPECT_EQ(Inventory().GetObjectAt(18), Object("hall/1020"));
    EXPECT_EQ(Inventory().GetObjectAt(19), nullptr);
    // RemoveItem reports false for an object the inventory does not hold; the key was refused
    // above.
    EXPECT_FALSE(Inventory().RemoveItem(Object("hall/key")));
}

TEST_F(HudInventoryTest, GroupsShowTheirInventoryChild)
{
    CScratchLogCapture log;
    // A group put into the inventory shows its "__inv" child in the cell, not the group itself.
    Inventory().AddItem(Object("hall/box"), false);
    EXPECT_EQ(Inventory().GetCellAt(0)->Shown, Object("hall/box")->FindChild(CFixedString("__inv")));
    // For the key, GetInventoryImage gives the object itself. For a group with no "__inv" child it
    // gives nullptr and logs the group's name.
    EXPECT_EQ(Inventory().GetInventoryImage(Object("hall/key")), Object("hall/key"));
    EXPECT_EQ(Inventory().GetInventoryImage(Object("hall/empty")), nullptr);
    EXPECT_TRUE(log.Contains("__inv state is not found in group 'empty'."));
}

TEST_F(HudInventoryTest, CompositePartsShareACellUntilTheHeartIsWhole)
{
    // Parts 1 to 3 share cell 0 as one composite whose Count equals the number of parts held.
    for (int part = 1; part <= 3; ++part) {
        Inventory().AddItem(Object("hall/Part_" + std::to_string(part)), false);
        ASSERT_EQ(Inventory().GetItemCount(), 1u);
        EXPECT_EQ(Inventory().GetCellAt(0)->Kind, game::CHudInventory::kKindComposite);
        EXPECT_EQ(Inventory().GetCellAt(0)->Count, part);
    }
    // The fourth part turns the cell ordinary and puts "heart/Details", the whole object from
    // another scene, in place of the parts.
    Inventory().AddItem(Object("hall/Part_4"), false);
    EXPECT_EQ(Inventory().GetItemCount(), 1u);
    EXPECT_EQ(Inventory().GetCellAt(0)->Kind, game::CHudInventory::kKindOrdinary);
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("heart/Details"));
}

TEST_F(HudInventoryTest, ClickingAnIncompleteCompositeOnlySpeaks)
{
    Inventory().AddItem(Object("hall/Part_1"), false);
    OpenPanel();
    // The click is consumed (true), yet nothing goes onto the cursor and the speech bubble starts
    // instead.
    EXPECT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_TRUE(m_Hud->GetCursorItem().IsEmpty());
    EXPECT_TRUE(m_Hud->GetSpeechBubble().IsActive());
}

TEST_F(HudInventoryTest, ClickTakesTheItemAndASecondClickPutsItBack)
{
    Inventory().AddItem(Object("hall/key"), false);
    Inventory().AddItem(Object("hall/bag"), false);
    // Closed: clicks take nothing.
    EXPECT_FALSE(Inventory().OnClick(CellPoint(1)));
    OpenPanel();
    // Only two items are held, so drawn place 2 is empty and the click is not taken.
    EXPECT_FALSE(Inventory().OnClick(CellPoint(2)));
    // Place 1 holds the bag, the second item added.
    EXPECT_TRUE(Inventory().OnClick(CellPoint(1)));
    game::CHudCursorItem& cursor = m_Hud->GetCursorItem();
    EXPECT_EQ(cursor.GetObject(), Object("hall/bag"));
    // A group goes onto the cursor with its inventory picture, its source stays visible.
    EXPECT_EQ(cursor.GetShownObject(), Object("hall/bag")->FindChild(CFixedString("__inv")));
    EXPECT_FALSE(Object("hall/bag")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Inventory().IsCarrying());
    // A click on another cell while carrying returns true and leaves the cursor empty: the bag
    // goes back and the key is not taken.
    EXPECT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_TRUE(cursor.IsEmpty());
}

TEST_F(HudInventoryTest, RemovingTheCarriedItemDropsIt)
{
    Inventory().AddItem(Object("hall/key"), false);
    OpenPanel();
    Inventory().OnClick(CellPoint(0));
    ASSERT_FALSE(m_Hud->GetCursorItem().IsEmpty());
    // Removing the object that rides on the cursor also empties the cursor.
    EXPECT_TRUE(Inventory().RemoveItem(Object("hall/key")));
    EXPECT_TRUE(m_Hud->GetCursorItem().IsEmpty());
}

TEST_F(HudInventoryTest, FlyingItemsAreNotClickableUntilTheyLand)
{
    Inventory().AddItem(Object("hall/key"), false);
    // true sends the coin flying to its cell; the key, added with false, was placed at once.
    Inventory().AddItem(Object("hall/coin"), true);
    EXPECT_TRUE(Inventory().GetCellAt(1)->InFlight);
    OpenPanel();
    // The flying item's cell is skipped: nothing sits in the second drawable place.
    EXPECT_FALSE(Inventory().OnClick(CellPoint(1)));
    // LandFlyingItems ends the flight without waiting for frames, after which the coin's cell is
    // drawn and can be clicked.
    Inventory().LandFlyingItems();
    EXPECT_FALSE(Inventory().GetCellAt(1)->InFlight);
    EXPECT_TRUE(Inventory().OnClick(CellPoint(1)));
    EXPECT_EQ(m_Hud->GetCursorItem().GetObject(), Object("hall/coin"));
}

TEST_F(HudInventoryTest, FlightsLandAtTheirCell)
{
    Inventory().AddItem(Object("hall/coin"), true);
    ASSERT_TRUE(Inventory().GetCellAt(0)->InFlight);
    // At most 70 pixels a frame (700 per second, frames capped at 100 ms).
    for (int frame = 0; frame < 30 && Inventory().GetCellAt(0)->InFlight; ++frame) {
        // Each step advances 250 ms, but the frame cap counts only 100 ms of it. So 30 frames move
        // the item at most 30 × 70 = 2100 pixels, and the loop stops as soon as the item lands.
        m_Clock.Advance(250);
        Inventory().Update();
    }
    EXPECT_FALSE(Inventory().GetCellAt(0)->InFlight);
}

TEST_F(HudInventoryTest, FiveItemsNeverScrollSixFollowThePointer)
{
    for (int i = 1; i <= 5; ++i)
        Inventory().AddItem(Object("hall/" + std::to_string(1000 + i)), false);
    OpenPanel();
    // base is read once; every pointer position below is placed relative to it.
    const float base = Inventory().GetBasePosition().X;
    // Five cells take 5 × 90 = 450 pixels, inside the 490-pixel view, so even a pointer at the
    // right edge leaves the offset at 0.
    Inventory().OnMouseMove(CVector2(base + 245, 700));
    m_Clock.Advance(16);
    Inventory().Update();
    EXPECT_EQ(Inventory().GetScrollOffset(), 0.0f);

    // Six cells take 540 pixels, 50 more than the view, so the offset runs from 0 down to −50.
    Inventory().AddItem(Object("hall/1006"), false);
    struct SCase
    {
        float dx, offset;
    };
    // (d - 245) * (6 * 90 - 490) / 490 with d = base - pointer clamped to 245.
    for (const SCase c : {SCase{-300, 0}, SCase{-245, 0}, SCase{0, -25}, SCase{245, -50}, SCase{400, -50}}) {
        Inventory().OnMouseMove(CVector2(base + c.dx, 700));
        m_Clock.Advance(16);
        Inventory().Update();
        // EXPECT_FLOAT_EQ is used because the offset comes out of a division.
        EXPECT_FLOAT_EQ(Inventory().GetScrollOffset(), c.offset) << c.dx;
    }
    // Ten items: the pointer at base x - 245 shows the first cell, at base x + 245 the last.
    for (int i = 7; i <= 10; ++i)
        Inventory().AddItem(Object("hall/" + std::to_string(1000 + i)), false);
    // With ten cells the spare width is 900 − 490 = 410, so d = −245 gives (−245 − 245) × 410 /
    // 490 = −410.
    for (const SCase c : {SCase{-245, 0}, SCase{245, -410}}) {
        Inventory().OnMouseMove(CVector2(base + c.dx, 700));
        m_Clock.Advance(16);
        Inventory().Update();
        EXPECT_FLOAT_EQ(Inventory().GetScrollOffset(), c.offset) << c.dx;
    }
}

TEST_F(HudInventoryTest, PanelOpensUnderThePointerAndClosesAfterTheDelay)
{
    const CVector2 base = Inventory().GetBasePosition();
    // Closed, the panel answers only in its 54-pixel strip, 600 wide about the base.
    struct SStripCase
    {
        float dx, y;
        bool inside;
    };
    // The strip covers y 738 to 791 inclusive and x from base − 300 to base + 299. Each pair of
    // cases sits one pixel apart on either side of an edge.
    for (const SStripCase c : {SStripCase{0, 737, false}, SStripCase{0, 738, true}, SStripCase{0, 791, true},
                               SStripCase{0, 792, false}, SStripCase{-300, 760, true}, SStripCase{-301, 760, false},
                               SStripCase{299, 760, true}, SStripCase{300, 760, false}})
        EXPECT_EQ(Inventory().HitTestPanel(CVector2(base.X + c.dx, c.y)), c.inside) << c.dx << ", " << c.y;
    // The closed strip starts 30 pixels above the bottom of the screen.
    EXPECT_FALSE(Inventory().OnMouseMove(CVector2(base.X, 730)));
    // Entering the strip starts the opening slide, and the move is reported as handled.
    EXPECT_TRUE(Inventory().OnMouseMove(CVector2(base.X, 760)));
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpening);
    m_Clock.Advance(300);
    Inventory().Update();
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    // The pointer leaves with no time passed. After 199 ms the panel is still open, and at 200 ms
    // it starts closing.
    EXPECT_FALSE(Inventory().OnMouseMove(CVector2(base.X, 100)));
    m_Clock.Advance(199);
    Inventory().Update();
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    m_Clock.Advance(1);
    Inventory().Update();
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kClosing);

    // Pinned: no close delay.
    Inventory().Open(true);
    m_Clock.Advance(300);
    Inventory().Update();
    EXPECT_FALSE(Inventory().OnMouseMove(CVector2(base.X, 100)));
    m_Clock.Advance(1000);
    Inventory().Update();
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
}

TEST_F(HudInventoryTest, UnavailablePanelTakesNoInput)
{
    Inventory().AddItem(Object("hall/key"), false);
    OpenPanel();
    // While unavailable, the panel refuses both clicks and moves, even over a filled cell.
    Inventory().SetAvailable(false);
    EXPECT_FALSE(Inventory().OnClick(CellPoint(0)));
    EXPECT_FALSE(Inventory().OnMouseMove(CellPoint(0)));
    // Making it available again does not reopen it: the state is kClosed, and OpenPanel must run
    // again.
    Inventory().SetAvailable(true);
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kClosed);
    OpenPanel();
    // Disabling is a separate switch from availability, and it too makes clicks be refused.
    Inventory().SetEnabled(false);
    EXPECT_FALSE(Inventory().OnClick(CellPoint(0)));
}

TEST_F(HudInventoryTest, LoadFailsForTooManyItemsOrAMissingObject)
{
    // piece writes an inventory save in normal mode with no current search, no text searches and
    // count item records for path. The loop stops at 20 records even when count says more.
    const auto piece = [](s32 count, const char* path) {
        auto buffer = std::make_unique<qe::CByteBuffer>();
        buffer->Allocate(game::CHudInventory::kSaveSize);
        // Fields in order: mode, two name records, current text search, text search count, an
        // int32 written as 0, current action search and item count. Each item record is a path, a
        // kind of 0 and a zero int32.
        buffer->WriteInt32(0);
        buffer->WriteNameString(CFixedString(""));
        buffer->WriteNameString(CFixedString(""));
        buffer->WriteInt32(-1);
        buffer->WriteInt32(0);
        buffer->WriteInt32(0);
        buffer->WriteInt32(-1);
        buffer->WriteInt32(count);
        for (s32 i = 0; i < std::min(count, 20); ++i) {
            buffer->WriteNameString(CFixedString(path));
            buffer->WriteInt32(0);
            buffer->WriteInt32(0);
        }
        return buffer;
    };
    struct SCase
    {
        s32 count;
        const char* path;
        bool loads;
    };
    // Only the first case loads: 21 exceeds the 20 cells, "hall/gone" names no object, and
    // "nowhere" finds no object either.
    for (const SCase c : {SCase{1, "hall/key", true}, SCase{21, "hall/key", false}, SCase{1, "hall/gone", false},
                          SCase{1, "nowhere", false}}) {
        const auto buffer = piece(c.count, c.path);
        qe::CBinaryReader reader(buffer->GetData(), buffer->GetLength());
        EXPECT_EQ(Inventory().Load(reader, *m_Quest), c.loads) << c.count << c.path;
    }
    // The failed loads leave the inventory as the first load set it, holding the single key.
    EXPECT_EQ(Inventory().GetItemCount(), 1u);
}

// The keys panel's clip: four keys over a board.
std::string KeysClipXml()
{
    // key_1 to key_4 sit at x 60, 120, 180 and 240 on y 100, each a 40 × 40 square. They lie over
    // a 300 × 200 board centred at 150, 100.
    std::string keys;
    for (int k = 1; k <= 4; ++k)
        keys += "<image id=\"key_" + std::to_string(k) + "\" i_id=\"item_small\" vis=\"true\"><kp t=\"0\" p=\"" +
                std::to_string(60 * k) + " 100\" py=\"-20 -20 20 -20 20 20 -20 20\" c=\"-1\"/></image>";
    return "<Clip id=\"keys_clip\" w=\"300\" h=\"200\">"
           "<image id=\"black\" i_id=\"item_large\" vis=\"true\"><kp t=\"0\" p=\"150 100\" "
           "py=\"-150 -100 150 -100 150 100 -150 100\" c=\"-1\"/></image>" +
           keys + "</Clip>\n";
}

// The search looks and the keys panel, as one clip image.
const std::vector<u8>& SearchClipImage()
{
    // Built once per process on first use and then returned by reference. An EXPECT that fails
    // inside the builder is charged to whichever test runs first.
    static const std::vector<u8> image = [] {
        lv::misc::anim::CClipsBuilder builder;
        hudtest::AddHudButtonClips(builder);
        // quest_info and object_count are the two text objects that Label reads during a text
        // search.
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<Clip id=\"game_inventory_text_hog_1\" w=\"600\" h=\"130\">"
                                "<text id=\"quest_info\" ft=\"font_16\" p=\"0 0\" vis=\"true\"/>"
                                "<text id=\"object_count\" ft=\"font_16\" p=\"0 20\" vis=\"true\"/></Clip>\n" +
                                KeysClipXml();
        EXPECT_TRUE(builder.AddXml(xml.data(), xml.size()));
        return builder.Build();
    }();
    return image;
}

// The search looks and the keys panel, loaded before each search test makes its HUD (clips live
// as long as the HUD that holds them): another fixture may have replaced the whole set since the
// last search test, and the HUD's own clips, which the set holds too, would not tell.
void DeclareSearchContent()
{
    const std::vector<u8>& image = SearchClipImage();
    EXPECT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
}

// Adds the search clips and a string table with ids 84, 820 and 300. 84 is the "Left:" label, 820
// a text search task, and 300 the scene list that the keys ring is named by.
class HudInventorySearchTest : public HudInventoryTest
{
protected:
    void SetUp() override
    {
        // The search clips replace the loaded clips: the HUD is made after them, so that none of
        // its clips points into the released set.
        hudtest::DeclareHudContent();
        DeclareSearchContent();
        HudInventoryTest::SetUp();
        // The strings file is written fresh for each test into the "strings" subfolder of the HUD
        // folder.
        const std::filesystem::path folder = hudtest::HudFolder() / "strings";
        std::filesystem::create_directories(folder / "properties");
        std::ofstream(folder / "properties" / "strings.xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"84\">Left:</s>\n"
               "<s id=\"820\">Find the cards</s>\n<s id=\"300\">scenes: cellar hall attic 1 2 3</s>\n</strings>\n";
        // The working folder is switched to that folder before the file system is made with an
        // empty root, so the string table reads the file just written.
        m_Cwd = std::make_unique<CWorkingFolder>(folder);
        m_Files = std::make_unique<lv::core::CFileSystem>("");
        lv::core::CStringTable::Instance().Load(*m_Files);
    }
    // The HUD goes after the string table is released but before the file system and working
    // folder. The base fixture's stack and quest go later, with the fixture object.
    void TearDown() override
    {
        lv::core::CStringTable::Instance().Release();
        m_Hud.reset();
        m_Files.reset();
        m_Cwd.reset();
    }
    // The text of a text object in the panel's main clip.
    std::string Label(const char* name)
    {
        // A missing object, or one that is not text, gives an empty string. Each WChar is cut down
        // to one char, which suits the ASCII strings written in SetUp.
        auto* text = dynamic_cast<lv::misc::anim::CTextObject*>(MainClipObject(name));
        std::string narrow;
        if (text)
            for (const WChar c : text->GetText())
                narrow.push_back(static_cast<char>(c));
        return narrow;
    }
    lv::misc::anim::CClipObject* MainClipObject(const char* name);
    qe::CSceneObject* Child(const std::string& path, const char* child)
    {
        return Object(path)->FindChild(CFixedString(child));
    }
    std::string TopScene() const
    {
        // Returns an empty string when the stack has no top view or that view has no scene.
        qe::CSceneView* top = m_Stack.GetTopView();
        return top && top->GetScene() ? top->GetScene()->GetName().GetText() : "";
    }

    std::unique_ptr<CWorkingFolder> m_Cwd;
    std::unique_ptr<lv::core::CFileSystem> m_Files;
};

lv::misc::anim::CClipObject* HudInventorySearchTest::MainClipObject(const char* name)
{
    return Inventory().GetMainClip().FindObject(name);
}

TEST_F(HudInventorySearchTest, SceneListAndTextSearchNamesAreReadWithinBounds)
{
    const std::string longName(200, 'x');
    struct SCase
    {
        std::u16string text;
        s32 result;
        const char* first;
        size_t firstLength;
    };
    // Three 200-character names, each longer than a name can hold, followed by three numbers.
    std::u16string overlong = u"scenes: ";
    for (int i = 0; i < 3; ++i) {
        overlong += std::u16string(200, u'x');
        overlong += u' ';
    }
    overlong += u"1 2 3";
    // These cases return 3 when three names and three numbers are read, 2 when the third number is
    // missing, −1 for two names with no numbers, and −3 for empty text or text without the
    // "scenes:" prefix.
    const SCase cases[] = {
        {u"scenes: A B C 1 2 3", 3, "A", 1},
        {u"scenes: A B C 1 2", 2, "A", 1},
        {u"scenes: A B", -1, "A", 1},
        {u"nothing", -3, "", 0},
        {u"", -3, "", 0},
        // Each name is cut to 87 characters; the rest of it does not count as a field.
        {overlong, 0, nullptr, 87},
    };
    for (const SCase& c : cases) {
        CFixedString names[3];
        s32 numbers[3];
        EXPECT_EQ(game::CHudInventory::ParseSceneList(c.text.c_str(), names, numbers), c.result);
        // names[0] is checked in every case; a name that was not read stays empty, as for
        // "nothing".
        EXPECT_EQ(names[0].GetLength(), c.firstLength);
        if (c.first) {
            EXPECT_STREQ(names[0].GetText(), c.first);
        }
    }
    CFixedString names[3];
    s32 numbers[3];
    ASSERT_EQ(game::CHudInventory::ParseSceneList(u"scenes: A B C 1 2 3", names, numbers), 3);
    EXPECT_STREQ(names[2].GetText(), "C");
    EXPECT_EQ(numbers[2], 3);

    struct SName
    {
        const char* name;
        bool ok;
        s32 count, textId;
    };
    // "Text_hog_a_5_820" gives count 5 and text id 820, the "Find the cards" string. A name that
    // fails still sets both outputs to 0 over their −1 start, and logs its name.
    for (const SName c : {SName{"Text_hog_a_5_820", true, 5, 820}, SName{"Text_hog_big_tag_12_7", true, 0, 7},
                          SName{"Text_hog_broken", false, 0, 0}, SName{"Text_hog_a_5", false, 0, 0},
                          SName{"Text_hog_", false, 0, 0}}) {
        CScratchLogCapture log;
        s32 count = -1, textId = -1;
        EXPECT_EQ(game::CHudInventory::ParseTextHogName(c.name, &count, &textId), c.ok) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(textId, c.textId) << c.name;
        EXPECT_EQ(log.Contains("is not named Text_hog_"), !c.ok) << c.name;
    }
}

TEST_F(HudInventorySearchTest, TextSearchShowsItsTaskAndCountAndResumes)
{
    // Setting text search mode opens the panel at once and gives "hog_text" slot 0. Its labels
    // show string 820 and a count of 5.
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_text");
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeTextSearch);
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    ASSERT_EQ(Inventory().GetCurrentTextSearch(), 0);
    EXPECT_EQ(Label("quest_info"), "Find the cards");
    // object_count joins string 84 with the count still to find.
    EXPECT_EQ(Label("object_count"), "Left: 5");
    Inventory().DecrementTextHogCount();
    EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, 4);
    EXPECT_EQ(Label("object_count"), "Left: 4");
    // Items are neither added nor shown in a text search.
    Inventory().AddItem(Object("hall/key"), false);
    EXPECT_EQ(Inventory().GetItemCount(), 0u);

    // Leaving without finishing keeps the slot; another search takes the next one.
    Inventory().SetMode(game::CHudInventory::kModeNormal, nullptr);
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_text_2");
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), 1);
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_text");
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), 0);
    EXPECT_EQ(Label("object_count"), "Left: 4");

    // A search counted down to 0 frees its slot: it is not saved and the next search takes it.
    for (int i = 0; i < 4; ++i)
        Inventory().DecrementTextHogCount();
    qe::CByteBuffer buffer;
    buffer.Allocate(Inventory().GetSaveSize());
    Inventory().Save(buffer);
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    // Skips the mode and the two name records. The next fields are the current text search, now
    // −1, and the text search count, now 1, because only hog_text_2 is kept.
    reader.ReadInt32();
    reader.ReadNameString();
    reader.ReadNameString();
    EXPECT_EQ(reader.ReadInt32(), -1);
    EXPECT_EQ(reader.ReadInt32(), 1);
    // hog_text_3 reuses the freed slot 0, with its own count of 3.
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_text_3");
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), 0);
    EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, 3);

    // A malformed task group gives count 0 and is logged.
    CScratchLogCapture log;
    // The mode goes back to normal first so that hog_bad starts as a new search. Slot 0 now holds
    // hog_text_3 and slot 1 holds hog_text_2, so hog_bad takes slot 2.
    Inventory().SetMode(game::CHudInventory::kModeNormal, nullptr);
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_bad");
    EXPECT_TRUE(log.Contains("'Text_hog_broken' is not named"));
    EXPECT_EQ(Inventory().GetTextSearch(2).Remaining, 0);
}

TEST_F(HudInventorySearchTest, SearchesWithoutSceneOrSlotStayNormal)
{
    struct SCase
    {
        s32 mode;
        const char* scenes[4];
        const char* logged;
    };
    // Each mode has three slots: three scenes open and the fourth is refused and logged. An
    // unknown scene opens nothing.
    const SCase cases[] = {
        {game::CHudInventory::kModeTextSearch, {"nowhere"}, "scene 'nowhere' is not in the quest"},
        {game::CHudInventory::kModeActionSearch, {"nowhere"}, "scene 'nowhere' is not in the quest"},
        {game::CHudInventory::kModeTextSearch,
         {"hog_text", "hog_text_2", "hog_text_3", "hog_bad"},
         "no free text search for scene 'hog_bad'"},
        {game::CHudInventory::kModeActionSearch,
         {"hog_action", "hog_many", "hog_many_2", "hog_many_3"},
         "no free action search for scene 'hog_many_3'"},
    };
    for (const SCase& c : cases) {
        // Each case builds its own quest, stack and HUD, so the slots start empty.
        const auto quest = hudtest::CreateHudQuest();
        game::CSceneStack stack;
        stack.SetQuest(quest.get(), nullptr);
        stack.OpenScene("hall");
        game::CHud hud;
        hud.Attach(&stack);
        game::CHudInventory& inventory = hud.GetInventory();
        CScratchLogCapture log;
        s32 opened = 0;
        for (const char* scene : c.scenes) {
            if (!scene)
                break;
            inventory.SetMode(c.mode, scene);
            // Counts the SetMode calls after which the requested mode is active.
            opened += inventory.GetMode() == c.mode;
        }
        // c.scenes[1] is null only in the single-scene cases, which expect no search to open; the
        // others expect three.
        EXPECT_EQ(opened, c.scenes[1] ? 3 : 0) << c.logged;
        // A refused search leaves the inventory in normal mode, even right after three searches
        // opened.
        EXPECT_EQ(inventory.GetMode(), game::CHudInventory::kModeNormal) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

TEST_F(HudInventorySearchTest, ActionSearchShowsOutlinesAndFindsTheirItems)
{
    Inventory().SetMode(game::CHudInventory::kModeActionSearch, "hog_action");
    ASSERT_EQ(Inventory().GetCurrentActionSearch(), 0);
    // search refers into the inventory, so the checks below see the changes made later.
    const game::CHudInventory::CActionSearch& search = Inventory().GetActionSearch(0);
    ASSERT_EQ(search.EntryCount, 3);
    for (s32 i = 0; i < 3; ++i)
        EXPECT_EQ(search.Entries[i].Outline, Child("hog_action/Action_hog_" + std::to_string(i + 1), "outline"));
    // The items to find start hidden: the strip shows their outlines.
    for (s32 i = 1; i <= 3; ++i)
        Child("hog_action/Action_hog_" + std::to_string(i), "__inv")->AddFlags(qe::CSceneObject::kHidden);
    EXPECT_EQ(Inventory().GetShownCount(), 0);

    // Adding the group of entry 2 shows its "__inv" child, hides its outline and marks that entry
    // as flying.
    Inventory().AddItem(Object("hog_action/Action_hog_2"), true);
    qe::CSceneObject* found = Child("hog_action/Action_hog_2", "__inv");
    EXPECT_FALSE(found->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Child("hog_action/Action_hog_2", "outline")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(search.Entries[1].Shown, found);
    EXPECT_TRUE(search.Entries[1].InFlight);
    EXPECT_EQ(Inventory().GetShownCount(), 1);

    // Finishing: the strip empties, the reward flies in and the popup leads to the next scene.
    Inventory().FinishHogMode(Object("hall/box"), "heart");
    EXPECT_EQ(Inventory().GetCurrentActionSearch(), -1);
    // The slot's scene name is cleared, which is what frees the slot.
    EXPECT_TRUE(Inventory().GetActionSearch(0).Scene.IsEmpty());
    EXPECT_TRUE(found->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeNormal);
    // The reward takes cell 0 and flies in.
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hall/box"));
    EXPECT_TRUE(Inventory().GetCellAt(0)->InFlight);
    EXPECT_STREQ(Inventory().GetFinishedObjectPath().GetText(), "hall/box");
    EXPECT_STREQ(m_Hud->GetPendingScene().GetText(), "heart");
    EXPECT_NE(m_Hud->GetMessagePopup().GetIcon(), nullptr);
    EXPECT_EQ(m_Hud->GetMode(), game::CHud::kModePopup);
}

TEST_F(HudInventorySearchTest, ActionSearchWithoutGroupsStillRewardsAndTwentyGroupsAtMost)
{
    // A scene with no Action_hog groups still opens the search, with zero entries.
    Inventory().SetMode(game::CHudInventory::kModeActionSearch, "hog_empty");
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeActionSearch);
    EXPECT_EQ(Inventory().GetActionSearch(0).EntryCount, 0);
    Inventory().FinishHogMode(Object("hall/key"), "heart");
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hall/key"));
    EXPECT_EQ(m_Hud->GetMode(), game::CHud::kModePopup);

    CScratchLogCapture log;
    Inventory().SetMode(game::CHudInventory::kModeActionSearch, "hog_many");
    // hog_many holds more than 20 groups: 20 entries are kept and 'Action_hog_21' is named in the
    // log.
    EXPECT_EQ(Inventory().GetActionSearch(0).EntryCount, 20);
    EXPECT_TRUE(log.Contains("more than 20 Action_hog groups, 'Action_hog_21' is left out"));
}

TEST_F(HudInventorySearchTest, MissingWholeCompositeKeepsTheLastPartAndIsLogged)
{
    // The quest data is built once for the process. Its "heart" scene is renamed so that
    // "heart/Details" cannot be found.
    static qe::CQuestData* data = [] {
        std::string xml = hudtest::HudQuestXml();
        // 17 is the length of <scene id="heart" — 1 + 5 + 1 + 3 + 1 + 5 + 1 — so only that opening
        // text is replaced.
        xml.replace(xml.find("<scene id=\"heart\""), 17, "<scene id=\"heartless\"");
        auto* built = new qe::CQuestData();
        EXPECT_TRUE(built->BuildFromXmlText(xml));
        return built;
    }();
    // A quest of its own, so the fixture's m_Quest keeps its "heart" scene.
    std::unique_ptr<qe::CQuest> quest(data->CreateQuest("main", nullptr, nullptr));
    ASSERT_EQ(quest->FindObjectByPath("heart/Details"), nullptr);
    game::CSceneStack stack;
    stack.SetQuest(quest.get(), nullptr);
    stack.OpenScene("hall");
    game::CHud hud;
    hud.Attach(&stack);
    CScratchLogCapture log;
    // With the whole missing, the fourth part does not merge: cell 0 holds Part_4 as an ordinary
    // item, and the missing path is logged.
    for (int part = 1; part <= 4; ++part)
        hud.GetInventory().AddItem(quest->FindObjectByPath(("hall/Part_" + std::to_string(part)).c_str()), false);
    ASSERT_EQ(hud.GetInventory().GetItemCount(), 1u);
    EXPECT_EQ(hud.GetInventory().GetObjectAt(0), quest->FindObjectByPath("hall/Part_4"));
    EXPECT_EQ(hud.GetInventory().GetCellAt(0)->Kind, game::CHudInventory::kKindOrdinary);
    EXPECT_TRUE(log.Contains("'heart/Details' is not in the quest"));
}

TEST_F(HudInventorySearchTest, BadSavedPiecesFailWithALogLineAndChangeNothing)
{
    struct SCase
    {
        const char* what;
        const char* logged;
        // The defaults describe a valid one-item piece. Each case changes fields by position, in
        // the order mode, currentText, n, currentAction, itemCount and kind, then path.
        s32 mode = 0, currentText = -1, n = 0, currentAction = -1, itemCount = 1, kind = 0;
        const char* path = "hall/key";
        // 1: the first name record is longer than its capacity, 2: it has no terminator.
        int nameDamage = 0;
        // The cursor item's piece instead of the inventory's.
        const char* carried = nullptr;
    };
    const SCase cases[] = {
        {"item count 21", "item count above 20", 0, -1, 0, -1, 21},
        {"n = 4", "text search count out of range", 0, -1, 4},
        {"current text 3", "current text search out of range", 0, 3, 1},
        {"current action 3", "current action search out of range", 0, -1, 0, 3},
        {"kind 3", "item kind out of range", 0, -1, 0, -1, 1, 3},
        {"mode 4", "search mode out of range", 4},
        {"mode -1", "search mode out of range", -1},
        {"overlong name", "unreadable", 0, -1, 0, -1, 1, 0, "hall/key", 1},
        {"unterminated name", "unreadable", 0, -1, 0, -1, 1, 0, "hall/key", 2},
        {"missing item", "an item is not in the quest", 0, -1, 0, -1, 1, 0, "hall/gone"},
        {"missing carried source", "object 'hall/gone' not found", 0, -1, 0, -1, 1, 0, "hall/key", 0, "hall/gone"},
    };
    // The coin is the state that each failed load must leave untouched.
    Inventory().AddItem(Object("hall/coin"), false);
    for (const SCase& c : cases) {
        qe::CByteBuffer buffer;
        buffer.Allocate(Inventory().GetSaveSize());
        if (c.carried) {
            buffer.WriteNameString(CFixedString(c.carried));
            buffer.WriteNameString(CFixedString(""));
        } else {
            buffer.WriteInt32(c.mode);
            // A damaged case writes "abc" so that the first name record has text to spoil.
            buffer.WriteNameString(CFixedString(c.nameDamage ? "abc" : ""));
            buffer.WriteNameString(CFixedString(""));
            buffer.WriteInt32(c.currentText);
            buffer.WriteInt32(c.n);
            for (s32 i = 0; i < c.n; ++i) {
                // Each text search record is its remaining count followed by its scene name.
                buffer.WriteInt32(1);
                buffer.WriteNameString(CFixedString("hog_text"));
            }
            // The int32 after the text searches, written as 0, and then the current action search.
            buffer.WriteInt32(0);
            buffer.WriteInt32(c.currentAction);
            buffer.WriteInt32(c.itemCount);
            for (s32 i = 0; i < std::min(c.itemCount, 20); ++i) {
                buffer.WriteNameString(CFixedString(c.path));
                buffer.WriteInt32(c.kind);
                buffer.WriteInt32(0);
            }
        }
        std::vector<u8> bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
        if (c.nameDamage == 1)
            bytes[4] = 0xFF;
        if (c.nameDamage == 2)
            bytes[4 + 8 + 3] = 'x';
        CScratchLogCapture log;
        qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
        // The carried case loads the cursor item's piece instead; the checks after the load apply
        // to both kinds of case.
        const bool loaded = c.carried ? m_Hud->GetCursorItem().Load(reader, *m_Quest) : Inventory().Load(reader, *m_Quest);
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        // Whatever failed, the inventory stays in normal mode and keeps its single coin, and the
        // cursor stays empty.
        EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeNormal) << c.what;
        ASSERT_EQ(Inventory().GetItemCount(), 1u) << c.what;
        EXPECT_EQ(Inventory().GetObjectAt(0), Object("hall/coin")) << c.what;
        EXPECT_TRUE(m_Hud->GetCursorItem().IsEmpty()) << c.what;
    }
}

TEST_F(HudInventorySearchTest, ASavedTextSearchWithAHugeCountPlaysWithoutOverflow)
{
    // The count left is the save's own number, up to the most a text search counts: the strip's
    // scroll must not overflow on it. A larger one is no count a search can have: refused.
    const auto writeTextSearch = [this](qe::CByteBuffer& buffer, s32 remaining) {
        buffer.Allocate(Inventory().GetSaveSize());
        buffer.WriteInt32(game::CHudInventory::kModeTextSearch);
        buffer.WriteNameString(CFixedString("hog_text"));
        buffer.WriteNameString(CFixedString(""));
        buffer.WriteInt32(0);
        buffer.WriteInt32(1);
        buffer.WriteInt32(remaining);
        buffer.WriteNameString(CFixedString("hog_text"));
        buffer.WriteInt32(0);
        buffer.WriteInt32(-1);
        buffer.WriteInt32(0);
    };
    for (const s32 remaining : {0x6C660000, 0x7FFFFFFF}) {
        qe::CByteBuffer buffer;
        writeTextSearch(buffer, remaining);
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        EXPECT_FALSE(Inventory().Load(reader, *m_Quest)) << remaining;
    }
    for (const s32 remaining : {6, game::CHudInventory::kMaxTextSearchCount}) {
        qe::CByteBuffer buffer;
        writeTextSearch(buffer, remaining);
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        ASSERT_TRUE(Inventory().Load(reader, *m_Quest)) << remaining;
        EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, remaining);
        // Moving the pointer from far left to far right, with an Update after each move, drives
        // the strip's scroll across the whole loaded count.
        Inventory().OnMouseMove(CVector2(100, 700));
        Inventory().Update();
        Inventory().OnMouseMove(CVector2(1300, 700));
        Inventory().Update();
        // Back to normal mode, so the next load starts from the same state.
        Inventory().SetMode(game::CHudInventory::kModeNormal, nullptr);
    }
}

TEST_F(HudInventorySearchTest, SavedPiecesReachTheirComputedMaximumAndLoadBack)
{
    qe::CByteBuffer empty;
    empty.Allocate(Inventory().GetSaveSize());
    Inventory().Save(empty);
    // An empty inventory saves 216 bytes, well under its fixed reservation of 10576.
    EXPECT_EQ(empty.GetLength(), 216u);
    EXPECT_EQ(Inventory().GetSaveSize(), 10576);

    // The largest state: three text searches, three action searches of 20 entries, 20
    // interactive items and a finished search.
    for (const char* scene : {"hog_text", "hog_text_2", "hog_text_3"})
        Inventory().SetMode(game::CHudInventory::kModeTextSearch, scene);
    for (const char* scene : {"hog_many", "hog_many_2", "hog_many_3"})
        Inventory().SetMode(game::CHudInventory::kModeActionSearch, scene);
    // Three action searches fill slots 0 to 2; the last one opened, hog_many_3, is current.
    ASSERT_EQ(Inventory().GetCurrentActionSearch(), 2);
    for (int i = 1; i <= 20; ++i)
        Inventory().AddInteractiveItem(Object("hall/" + std::to_string(1000 + i)), CFixedString("room"));
    qe::CByteBuffer buffer;
    buffer.Allocate(Inventory().GetSaveSize());
    Inventory().Save(buffer);
    ASSERT_FALSE(buffer.HasOverflowed());
    // At its largest, the save fills the reservation exactly.
    EXPECT_EQ(buffer.GetLength(), static_cast<u32>(Inventory().GetSaveSize()));

    game::CHud loaded;
    // A second HUD on the same stack and quest loads the piece, and the reader must end with
    // nothing left.
    loaded.Attach(&m_Stack);
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.GetInventory().Load(reader, *m_Quest));
    EXPECT_EQ(reader.GetRemaining(), 0);
    const game::CHudInventory& copy = loaded.GetInventory();
    EXPECT_EQ(copy.GetMode(), game::CHudInventory::kModeActionSearch);
    EXPECT_EQ(copy.GetCurrentActionSearch(), 2);
    EXPECT_EQ(copy.GetCurrentTextSearch(), Inventory().GetCurrentTextSearch());
    for (s32 slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(copy.GetTextSearch(slot).Remaining, Inventory().GetTextSearch(slot).Remaining);
        EXPECT_EQ(copy.GetTextSearch(slot).Scene, Inventory().GetTextSearch(slot).Scene);
        ASSERT_EQ(copy.GetActionSearch(slot).EntryCount, 20);
        EXPECT_EQ(copy.GetActionSearch(slot).Scene, Inventory().GetActionSearch(slot).Scene);
        EXPECT_EQ(copy.GetActionSearch(slot).Entries[19].Object, Inventory().GetActionSearch(slot).Entries[19].Object);
    }
    ASSERT_EQ(copy.GetItemCount(), 20u);
    // In an action search the items follow the current search's 20 entries.
    EXPECT_EQ(copy.GetCellAt(39)->Kind, game::CHudInventory::kKindInteractive);
    EXPECT_STREQ(copy.GetCellAt(39)->Name.GetText(), "room");

    // The cursor piece: a carried object with its source hidden fills it.
    game::CHudCursorItem& cursor = m_Hud->GetCursorItem();
    cursor.TakeObject(Object("hall/key"), true);
    qe::CByteBuffer carried;
    carried.Allocate(static_cast<s32>(cursor.GetMaxSaveSize()));
    cursor.Save(carried);
    EXPECT_EQ(carried.GetLength(), 192u);
    EXPECT_EQ(cursor.GetMaxSaveSize(), 192u);
}

// Every piece of the HUD section at its largest: the section fills its whole reservation and
// comes back equal.
TEST_F(HudInventorySearchTest, TheWholeHudSectionAtItsMaximumLoadsBackEqual)
{
    // Fills every piece: three text and three action searches, 20 interactive items, a carried key
    // with its source hidden, 70 notes, every map location visited and locked, one task and the
    // popup mode.
    for (const char* scene : {"hog_text", "hog_text_2", "hog_text_3"})
        Inventory().SetMode(game::CHudInventory::kModeTextSearch, scene);
    for (const char* scene : {"hog_many", "hog_many_2", "hog_many_3"})
        Inventory().SetMode(game::CHudInventory::kModeActionSearch, scene);
    for (int i = 1; i <= 20; ++i)
        Inventory().AddInteractiveItem(Object("hall/" + std::to_string(1000 + i)), CFixedString("room"));
    m_Hud->GetCursorItem().TakeObject(Object("hall/key"), true);
    for (int i = 0; i < 70; ++i)
        m_Hud->GetNotepad().AddNote(std::to_string(i + 1).c_str());
    game::CHudMap& map = m_Hud->GetMap();
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 i = 0; i < map.GetChapter(c).LocationCount; ++i) {
            const char* name = map.GetChapter(c).Names[i].GetText();
            map.SetCurrentLocation(name);
            map.SetLocationLocked(name, true);
        }
    m_Hud->GetTaskList().AddTask(501);
    m_Hud->PushMode(game::CHud::kModePopup);

    qe::CByteBuffer buffer;
    buffer.Allocate(m_Hud->GetSaveSize());
    m_Hud->Save(buffer);
    ASSERT_FALSE(buffer.HasOverflowed());
    // The HUD section's fixed size is 10942 bytes, and the full state fills it.
    EXPECT_EQ(buffer.GetLength(), 10942);
    EXPECT_EQ(buffer.GetLength(), m_Hud->GetSaveSize());
    // Mode 10 is the popup of a finished search: its reward and next scene follow the HUD's
    // mode, marker and the inventory's mode.
    qe::CByteBuffer finished;
    finished.Allocate(2 * game::CHudInventory::kNameRecordSize);
    finished.WriteNameString(CFixedString("hall/box"));
    finished.WriteNameString(CFixedString("heart"));
    ASSERT_EQ(finished.GetLength(), 2 * game::CHudInventory::kNameRecordSize);
    // The HUD's mode, marker and inventory mode take 3 × 4 = 12 bytes, so the two name records are
    // copied in at offset 12.
    std::memcpy(buffer.GetData() + 12, finished.GetData(), static_cast<size_t>(finished.GetLength()));

    game::CHud loaded;
    loaded.Attach(&m_Stack);
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    // Loaded into a second HUD on the same stack and quest.
    ASSERT_TRUE(loaded.Load(reader, *m_Quest));
    EXPECT_EQ(reader.GetRemaining(), 0);
    EXPECT_EQ(loaded.GetMode(), game::CHud::kModePopup);
    EXPECT_EQ(loaded.GetInventory().GetItemCount(), 20u);
    EXPECT_EQ(loaded.GetInventory().GetActionSearch(2).EntryCount, 20);
    // A carried object is dropped as it loads: back in its scene.
    EXPECT_TRUE(loaded.GetCursorItem().IsEmpty());
    // The key lives in the shared m_Quest, so the drop makes visible again the object that the
    // first HUD had hidden.
    EXPECT_FALSE(Object("hall/key")->HasFlags(qe::CSceneObject::kHidden));
    // 70 notes leave the notepad on spread 69, and its entries hold 1, 2, 3 and so on, in order.
    EXPECT_EQ(loaded.GetNotepad().GetCurrentSpread(), 69);
    for (s32 i = 0; i < game::CHudNotepad::kEntryCount; ++i)
        EXPECT_EQ(loaded.GetNotepad().GetNote(i), i + 1) << i;
    // The last chapter's locations were made current last, and chapter 2 is what comes back.
    EXPECT_EQ(loaded.GetMap().GetCurrentChapter(), 2);
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 i = 0; i < map.GetChapter(c).LocationCount; ++i) {
            EXPECT_TRUE(loaded.GetMap().GetChapter(c).Visited[i]) << c << "/" << i;
            EXPECT_TRUE(loaded.GetMap().GetChapter(c).Locked[i]) << c << "/" << i;
        }
    EXPECT_TRUE(loaded.GetNotebookButton().HasNews());
    EXPECT_EQ(loaded.GetTaskList().GetTask(0), 501);
}

// The hall is no location of the map: opening the map there keeps the current location and
// shows its chapter; nothing is to be done where the quest runs no scripts.
TEST_F(HudInventorySearchTest, TheMapOpenedInASceneOffTheMapKeepsTheLocation)
{
    game::CHudMap& map = m_Hud->GetMap();
    // ARCH and POND become locations 0 and 1 of chapter 0, with POND current.
    map.SetCurrentLocation("ARCH");
    map.SetCurrentLocation("POND");
    // A HUD click at 150, 740 opens the map and switches the HUD into map mode.
    ASSERT_TRUE(m_Hud->OnClick(CVector2(150, 740)));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(m_Hud->GetMode(), game::CHud::kModeMap);
    EXPECT_EQ(map.GetCurrentChapter(), 0);
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    EXPECT_EQ(map.GetShownChapter(), 0);
    // No location slot shows an action flag: each one reads −1.
    for (s32 i = 0; i < game::CHudMap::kLocationSlots; ++i)
        EXPECT_EQ(map.GetActionFlag(i), -1) << i;
}

TEST_F(HudInventorySearchTest, InteractiveItemOpensItsSceneAndASecondClickReturns)
{
    // An interactive item carries the scene it opens, here "room".
    Inventory().AddInteractiveItem(Object("hall/box"), CFixedString("room"));
    // Landed at once, so CellPoint(0) finds it in the first drawn place.
    Inventory().LandFlyingItems();
    OpenPanel();
    ASSERT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeInteractive);
    EXPECT_EQ(Inventory().GetSelectedInteractive(), 0);
    EXPECT_EQ(TopScene(), "room");
    // A group opens its scene and stays in its cell.
    EXPECT_TRUE(m_Hud->GetCursorItem().IsEmpty());

    // Clicking the selected item again closes its scene and returns to normal mode.
    ASSERT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeNormal);
    EXPECT_NE(TopScene(), "room");

    // An item opening a location of the map moves the map there and ends the symbol count's
    // display.
    game::CHudMap& map = m_Hud->GetMap();
    map.SetCurrentLocation("ARCH");
    ASSERT_EQ(map.GetCurrentLocation(), 0);
    m_Hud->GetSymbolCounter().ShowCount(CVector2(300, 300));
    ASSERT_TRUE(m_Hud->GetSymbolCounter().IsBusy());
    // The POND item, which names a map location, goes to cell 1 after the box.
    Inventory().AddInteractiveItem(Object("hall/bag"), CFixedString("POND"));
    Inventory().LandFlyingItems();
    OpenPanel();
    ASSERT_TRUE(Inventory().OnClick(CellPoint(1)));
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeInteractive);
    EXPECT_EQ(Inventory().GetSelectedInteractive(), 1);
    EXPECT_EQ(map.GetCurrentLocation(), 1);
    EXPECT_FALSE(m_Hud->GetSymbolCounter().IsBusy());
}

TEST_F(HudInventorySearchTest, KeysRingOpensTheKeysPanelAndADroppedKeyComesBack)
{
    // The ring is named by string 300: "scenes: cellar hall attic 1 2 3", and "hall" is on top.
    Inventory().AddInteractiveItem(Object("hall/300"), CFixedString("room"));
    Inventory().LandFlyingItems();
    OpenPanel();
    ASSERT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeInteractive);
    ASSERT_TRUE(Inventory().IsKeysPanelShown());
    // "hall" stays on top: the keys panel opens over the current scene instead of switching to
    // "room".
    EXPECT_EQ(TopScene(), "hall");
    // A ring that is no group goes onto the cursor as every such item does; putting it down
    // delays the panel's clicks by 100 ms.
    game::CHudCursorItem& cursor = m_Hud->GetCursorItem();
    cursor.Release();
    lv::misc::anim::CClipObject* key = Inventory().GetKeysClip()->FindObject("key_2");
    ASSERT_NE(key, nullptr);
    const CVector2 point = key->GetPosition();
    ASSERT_TRUE(key->HitTest(point));
    // The first click lands inside the 100 ms delay, so it is not taken.
    EXPECT_FALSE(Inventory().OnClick(point));
    m_Clock.Advance(100);
    Inventory().Update();

    // Clicking key_2 selects key 2. The cursor carries the object "keys/2" with its "__inv"
    // picture, and the key vanishes from the panel.
    ASSERT_TRUE(Inventory().OnClick(point));
    EXPECT_EQ(Inventory().GetSelectedKey(), 2);
    EXPECT_EQ(cursor.GetObject(), Object("keys/2"));
    EXPECT_EQ(cursor.GetShownObject(), Child("keys/2", "__inv"));
    EXPECT_FALSE(Object("keys/2")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(key->IsVisible());

    // Dropped, it shows in the panel again 100 ms later.
    cursor.Release();
    // 99 ms is not enough; the key shows again at exactly 100 ms.
    m_Clock.Advance(99);
    Inventory().Update();
    EXPECT_FALSE(key->IsVisible());
    m_Clock.Advance(1);
    Inventory().Update();
    EXPECT_TRUE(key->IsVisible());

    // The panel's background takes a click without effect; the ring clicked again closes the panel.
    const CVector2 corner = Inventory().GetKeysClip()->FindObject("black")->GetPosition() + CVector2(-140, -90);
    EXPECT_TRUE(Inventory().OnClick(corner));
    EXPECT_TRUE(cursor.IsEmpty());
    // Clicking the ring's cell again hides the panel and ends the interactive mode.
    ASSERT_TRUE(Inventory().OnClick(CellPoint(0)));
    EXPECT_FALSE(Inventory().IsKeysPanelShown());
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeNormal);
}

} // namespace

namespace {

// The window size used both for drawing and for comparing golden frames.
constexpr s32 kInventoryGoldenWidth = 1366, kInventoryGoldenHeight = 768;

// The HUD drawn through the real OpenGL layer on a window of the design size, over a slate
// background, compared with tests/game/hud/golden/<name>.png.
class HudInventoryGolden : public HudInventorySearchTest
{
protected:
    // The panel in its normal look (its band behind the items) and the text search's look with
    // its two lines laid out, besides the keys panel; the HUD is made anew over them.
    void SetUp() override
    {
        // The base SetUp made a HUD over the search clips. That HUD is dropped before this
        // fixture's clips replace them, and a new one is made afterwards.
        HudInventorySearchTest::SetUp();
        m_Hud.reset();
        static const std::vector<u8> image = [] {
            // Each text box is 500 × 40 and placed at x −250, so it is centred horizontally, at
            // the given y.
            const auto text = [](const char* id, int y) {
                const std::string p = "-250 " + std::to_string(y);
                return std::string("<text id=\"") + id + "\" ft=\"font_16\" tx_fl=\"585\" bnd=\"0 0 500 40\" p=\"" + p +
                       "\" vis=\"true\"><kp t=\"0\" p=\"" + p + "\" py=\"0 0 500 0 500 40 0 40\" c=\"-1\"/></text>";
            };
            // The band is a 600 × 130 image centred on the clip's origin, matching the clips'
            // corner at x −300, y −65.
            const char* const band = "<image id=\"panel\" i_id=\"windows_window_replica\" p=\"0 0\" "
                                     "py=\"-300 -65 300 -65 300 65 -300 65\" vis=\"true\"/>";
            const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") +
                                    "<Clip id=\"game_inventory_1\" x=\"-300\" y=\"-65\" w=\"600\" h=\"130\"/>\n"
                                    "<Clip id=\"game_inventory_back\" x=\"-300\" y=\"-65\" w=\"600\" h=\"130\">" +
                                    band + "</Clip>\n<Clip id=\"game_inventory_text_hog_1\" x=\"-300\" y=\"-65\" w=\"600\" "
                                    "h=\"130\">" +
                                    band + text("quest_info", -40) + text("object_count", 5) + "</Clip>\n" + KeysClipXml();
            lv::misc::anim::CClipsBuilder builder;
            hudtest::AddHudButtonClips(builder);
            EXPECT_TRUE(builder.AddXml(xml.data(), xml.size()));
            return builder.Build();
        }();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
        m_Hud = std::make_unique<game::CHud>();
        m_Hud->Attach(&m_Stack);
        m_Hud->Layout();
    }
    // The other tests go on with the search clips alone.
    void TearDown() override
    {
        // The golden HUD goes before its clips are replaced by the search set, and the base
        // tear-down runs after that.
        m_Hud.reset();
        const std::vector<u8>& image = SearchClipImage();
        lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size()));
        HudInventorySearchTest::TearDown();
    }
    void ExpectHudFrame(const char* name)
    {
        // The nested scopes set the order: textures are released while the renderer lives, the
        // renderer and working folder go before the window closes, and the pixels are compared
        // only after that.
        std::vector<u32> pixels;
        {
            guitest::CGlWindowHost host(kInventoryGoldenWidth, kInventoryGoldenHeight);
            ASSERT_TRUE(host.Open(name));
            {
                // Relative paths resolve against the HUD folder while the frame is drawn.
                const CWorkingFolder cwd(hudtest::HudFolder());
                lv::graphics::CRenderer renderer;
                ASSERT_TRUE(host.StartRenderer(renderer));
                ASSERT_TRUE(renderer.BeginFrame());
                renderer.Clear(CColor(0xFF203040u));
                m_Hud->Draw(renderer);
                ASSERT_NO_FATAL_FAILURE(
                    guitest::ReadFrame(renderer, kInventoryGoldenWidth, kInventoryGoldenHeight, pixels));
                lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
            }
            host.Close();
        }
        testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), name, kInventoryGoldenWidth,
                                       kInventoryGoldenHeight, pixels);
    }
    void MovePointer(const CVector2& point)
    {
        // Sets the HUD's pointer position and the inventory's, then runs one 16 ms HUD update so
        // the drawn frame reflects the move.
        game::CHud::SetPointerPosition(point);
        Inventory().OnMouseMove(point);
        m_Clock.Advance(16);
        m_Hud->Update();
    }
};

// Six cells, the first a composite of three parts ("3/4"), scrolled towards the last cell by the
// pointer over the panel; a 200 x 100 picture rides in the cursor ring.
TEST_F(HudInventoryGolden, TheOpenInventoryScrolledWithACompositeAndAnItemInTheRing)
{
    for (int part = 1; part <= 3; ++part)
        Inventory().AddItem(Object("hall/Part_" + std::to_string(part)), false);
    for (int i = 1; i <= 5; ++i)
        Inventory().AddItem(Object("hall/" + std::to_string(1000 + i)), false);
    ASSERT_EQ(Inventory().GetItemCount(), 6u);
    OpenPanel();
    // false leaves the coin's source visible in its scene.
    m_Hud->GetCursorItem().TakeObject(Object("hall/coin"), false);
    // The pointer 147 right of the base gives d = −147, and with six cells (−147 − 245) × 50 / 490
    // = −40.
    MovePointer(Inventory().GetBasePosition() + CVector2(147, -53));
    ASSERT_FLOAT_EQ(Inventory().GetScrollOffset(), -40.0f);
    ASSERT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    ExpectHudFrame("inventory_open_scrolled");
}

TEST_F(HudInventoryGolden, TheTextSearchStrip)
{
    Inventory().SetMode(game::CHudInventory::kModeTextSearch, "hog_text");
    // One found card takes the count from 5 to 4 before the frame is drawn.
    Inventory().DecrementTextHogCount();
    MovePointer(CVector2(683, 300));
    ASSERT_EQ(Label("object_count"), "Left: 4");
    ExpectHudFrame("inventory_text_search");
}

TEST_F(HudInventoryGolden, TheKeysPanelOpen)
{
    Inventory().AddInteractiveItem(Object("hall/300"), CFixedString("room"));
    Inventory().LandFlyingItems();
    OpenPanel();
    ASSERT_TRUE(Inventory().OnClick(CellPoint(0)));
    ASSERT_TRUE(Inventory().IsKeysPanelShown());
    // The ring is released from the cursor, so the frame shows the open panel with an empty
    // cursor.
    m_Hud->GetCursorItem().Release();
    MovePointer(CVector2(683, 300));
    ExpectHudFrame("inventory_keys_panel");
}

} // namespace
