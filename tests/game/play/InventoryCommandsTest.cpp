/*
 * Tests the game's inventory, cursor, search and HUD script commands by building each command from
 * a serialized record, the way a running sequence builds it, inside a window started on a small
 * generated quest. The fixture loads the quest XML, registers the game commands and starts a game.
 * Each test then runs commands through Make or Run and checks the HUD inventory, cursor, map,
 * counters and the flags of scene objects. Several tests round-trip the inventory's saved state
 * through a byte buffer into a fresh CHudInventory, or write buffers by hand to see what Load
 * refuses. The popup tests drive the HUD's message popup with mouse moves and clicks, either
 * directly or through the input dispatcher.
 */
#include "game/play/GameWindowTestSupport.h"
#include "graphics/LogCapture.h"

#include "content/QuestScriptWriter.h"
#include "core/MessageBox.h"
#include "game/hud/Hud.h"
#include "game/hud/HudTestSupport.h"
#include "game/play/GameCommands.h"
#include "game/play/HudCommands.h"
#include "game/play/InventoryCommands.h"
#include "game/play/SceneStack.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/CommandFactory.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"

#include <deque>
#include <typeinfo>

using gamewindowtest::GameWindowFixture;
using lv::content::SScriptArgument;
using lv::content::SScriptCommand;

namespace {

// Record "q0": the hall with items, candies and special objects, a hidden-object room with two
// action-search groups and a text-search group, and the keys' cache.
std::string ItemQuestXml()
{
    // Builds one image element with image_id "item" and size 40 by 30. For example, image("key",
    // "h1", 200, 300) gives offset "200 300" and object_flags "0". Because flags default to zero,
    // untouched objects read GetFlags() == 0, which the remove and candy tests compare against.
    const auto image = [](const std::string& id, const std::string& guid, s32 x, s32 y, s32 flags = 0) {
        return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"item\" offset=\"" + std::to_string(x) +
               " " + std::to_string(y) + "\" size=\"40 30\" object_flags=\"" + std::to_string(flags) + "\"/>";
    };
    // Five plain images, plus the group "box" that holds an "__inv" child; take_interactive takes
    // "box" as a whole.
    const std::string hall = image("key", "h1", 200, 300) + image("coin", "h2", 300, 300) + image("pic", "h3", 50, 50) +
                             image("candy", "h4", 400, 200) + image("special", "h5", 500, 200) +
                             "<group id=\"box\" guid=\"h6\">" + image("__inv", "h7", 600, 400) + "</group>";
    std::string room;
    // Makes two groups, Action_hog_1 and Action_hog_2, each holding an "__inv" picture (written
    // with object_flags 2) and an "outline". With i = 1 they sit at 100,100 and with i = 2 at
    // 200,100. The action search later counts exactly these two groups as its entries.
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        room += "<group id=\"Action_hog_" + n + "\" guid=\"r" + n + "\">" + image("__inv", "ri" + n, 100 * i, 100, 2) +
                image("outline", "ro" + n, 100 * i, 100) + "</group>";
    }
    // The set_inventory_mode test reads Remaining 3 and TextId 77 from this group's name.
    // ParseTextHogName in the last test shows the same split for "Text_hog_a_2147483647_12".
    room += "<group id=\"Text_hog_a_3_77\" guid=\"rt\"></group>" + image("reward", "rw", 700, 500);
    // The scene_content blocks are tied to the scenes by guid (1 = hall, 2 = hog_room, 3 =
    // arch_cache). The "Keys" image in arch_cache is the object the keys-panel test removes.
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="hog_room" guid="2" size="1366 768" work_area="0 0 1366 768"/>
<scene id="arch_cache" guid="3" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure>
<scene_content guid="1"><objects>)" +
           hall + R"(</objects></scene_content>
<scene_content guid="2"><objects>)" +
           room + R"(</objects></scene_content>
<scene_content guid="3"><objects>)" +
           image("Keys", "k1", 10, 10) + R"(</objects></scene_content>
</quest_data>)";
}

class InventoryCommands : public GameWindowFixture
{
protected:
    // The order matters. Quests are loaded before MakeWindow so the window finds them, and
    // commands are registered before any Make. With quiet message boxes, error boxes reach the log
    // instead of waiting for input, so tests can check for "caption: Error" lines.
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        lv::core::SetQuietMessageBoxes(true);
        LoadQuests(ItemQuestXml());
        game::RegisterGameCommands();
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        Frame(16);
    }

    game::CHud& Hud() { return Window->GetHud(); }
    game::CHudInventory& Inventory() { return Hud().GetInventory(); }
    // Takes a "scene/object" path and returns nullptr once the object is gone; the keys-panel test
    // relies on that.
    qe::CSceneObject* Object(const char* path) { return Window->GetQuest()->FindObjectByPath(path); }
    qe::CScene* Scene(const char* name) { return Window->GetQuest()->FindScene(name); }

    // The command built from its record in the scene, as a running sequence would build it.
    std::unique_ptr<qe::scripts::CCommandBase> Make(const char* name, const std::vector<std::string>& values,
                                                    const char* scene = "hall")
    {
        // Values are named a1, a2, … in order. So {"pic", "coin"} becomes a1=pic and a2=coin,
        // which is how the commands tell picture from source.
        std::vector<SScriptArgument> arguments;
        for (size_t i = 0; i < values.size(); ++i)
            arguments.push_back({"a" + std::to_string(i + 1), values[i]});
        // Each record is kept in the fixture for the fixture's lifetime, so its bytes outlive the
        // command built from it. A deque adds elements without moving the ones already there.
        m_Records.push_back(lv::content::CQuestScriptWriter::BuildCommand(SScriptCommand::Named(name, arguments)));
        return std::unique_ptr<qe::scripts::CCommandBase>(qe::scripts::CCommandFactory::Instance().Create(
            qe::scripts::CCommandRecord(m_Records.back().data()), Scene(scene), Window.get()));
    }
    // Runs a command that finishes in its constructor.
    void Run(const char* name, const std::vector<std::string>& values, const char* scene = "hall")
    {
        // Commands that keep waiting after construction, such as take_special during the counter's
        // completion display, must go through Make instead, because this asserts IsFinished.
        auto command = Make(name, values, scene);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_TRUE(command->IsFinished()) << name;
    }

    // The byte records behind every command built in the current test, oldest first.
    std::deque<std::vector<u8>> m_Records;
};

TEST_F(InventoryCommands, RegisteredNamesBuildTheirClasses)
{
    // One case per registered name, with the smallest argument list that still builds the command.
    struct SCase
    {
        const char* name;
        std::vector<std::string> values;
        const std::type_info& type;
    };
    // finish_action_hog and finish_text_hog both build CEndActionHOGCommand. Every command here is
    // finished once constructed, even with an empty argument list.
    const SCase cases[] = {
        {"take", {"nothing"}, typeid(game::CTakeCommand)},
        {"take_interactive", {}, typeid(game::CTakeInteractiveCommand)},
        {"take_to_cursor", {}, typeid(game::CTakeToCursorCommand)},
        {"clear_cursor", {}, typeid(game::CClearCursorCommand)},
        {"remove", {}, typeid(game::CRemoveCommand)},
        {"set_inventory_mode", {"normal"}, typeid(game::CSetInventoryModeCommand)},
        {"finish_action_hog", {}, typeid(game::CEndActionHOGCommand)},
        {"finish_text_hog", {}, typeid(game::CEndActionHOGCommand)},
        {"text_hog_decrement", {}, typeid(game::CTextHOGDecrementCommand)},
        {"key_view_delay", {}, typeid(game::CKeyDelayCommand)},
        {"say", {}, typeid(game::CSayCommand)},
        {"say_bubble", {}, typeid(game::CSayBubbleCommand)},
        {"add_note", {}, typeid(game::CAddNoteCommand)},
        {"add_task", {}, typeid(game::CTaskCommand)},
        {"lock_map_scene", {}, typeid(game::CMapSceneLockCommand)},
        {"take_candy", {}, typeid(game::CTakeLilypopCommand)},
        {"take_special", {}, typeid(game::CSecialObjectCommand)},
        {"disable_hide_hud", {}, typeid(game::CDisableHideHUD)},
    };
    for (const SCase& c : cases) {
        auto command = Make(c.name, c.values);
        ASSERT_NE(command, nullptr) << c.name;
        const qe::scripts::CCommandBase& made = *command;
        // typeid on a reference to a polymorphic base yields the dynamic type, so this checks the
        // concrete class the factory made.
        EXPECT_EQ(typeid(made), c.type) << c.name;
        EXPECT_TRUE(command->IsFinished()) << c.name;
    }
}

TEST_F(InventoryCommands, TakeAddsTheObjectWithItsFlightAndHidesIt)
{
    // After the take, the key's flags are exactly kHidden, not just hidden among other flags, and
    // its cell is still flying to the strip.
    Run("take", {"key"});
    EXPECT_EQ(Inventory().GetItemCount(), 1u);
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hall/key"));
    EXPECT_TRUE(Inventory().GetCellAt(0)->InFlight);
    EXPECT_EQ(Object("hall/key")->GetFlags(), qe::CSceneObject::kHidden);
    // Another scene's object by its path; a wrong count does nothing.
    Run("take", {"hog_room/reward"});
    // take expects exactly one argument. With two, nothing is taken, so the count of 2 is the key
    // plus the reward and the coin stays visible.
    Run("take", {"coin", "x"});
    EXPECT_EQ(Inventory().GetItemCount(), 2u);
    EXPECT_FALSE(Object("hall/coin")->HasFlags(qe::CSceneObject::kHidden));

    // A missing object, whether named plainly or by a path into an unknown scene, raises an error
    // box that lands in the log. Nothing is added.
    CScratchLogCapture log;
    Run("take", {"x"});
    Run("take_interactive", {"nowhere/y", "hog_room"});
    EXPECT_TRUE(log.Contains("caption: Error") && log.Contains("message: Object not found 'x'."));
    EXPECT_TRUE(log.Contains("message: Object not found 'nowhere/y'."));
    EXPECT_EQ(Inventory().GetItemCount(), 2u);
}

TEST_F(InventoryCommands, TakeInteractiveStoresTheSceneItOpens)
{
    // a1 is the object and a2 is the scene that the cell later opens; the scene is kept in the
    // cell's Name.
    Run("take_interactive", {"box", "hog_room"});
    const game::CHudInventory::CCell* cell = Inventory().GetCellAt(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Object, Object("hall/box"));
    EXPECT_EQ(cell->Kind, game::CHudInventory::kKindInteractive);
    EXPECT_STREQ(cell->Name.GetText(), "hog_room");
    EXPECT_TRUE(cell->InFlight);
    EXPECT_TRUE(Object("hall/box")->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(InventoryCommands, TakeToCursorCarriesTheSourceShownByThePicture)
{
    game::CHudCursorItem& cursor = Hud().GetCursorItem();
    // a1 is the picture and a2 is the source. An empty picture means the source shows itself.
    Run("take_to_cursor", {"", "key"});
    EXPECT_EQ(cursor.GetObject(), Object("hall/key"));
    EXPECT_EQ(cursor.GetShownObject(), Object("hall/key"));
    EXPECT_TRUE(Object("hall/key")->HasFlags(qe::CSceneObject::kHidden));

    Run("take_to_cursor", {"pic", "coin"});
    EXPECT_EQ(cursor.GetObject(), Object("hall/coin"));
    EXPECT_EQ(cursor.GetShownObject(), Object("hall/pic"));
    // The key came back when the coin took its place.
    EXPECT_FALSE(Object("hall/key")->HasFlags(qe::CSceneObject::kHidden));

    // The extra argument does not stop clear_cursor. The coin it held is shown again rather than
    // staying hidden.
    Run("clear_cursor", {"anything"});
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_FALSE(Object("hall/coin")->HasFlags(qe::CSceneObject::kHidden));

    CScratchLogCapture log;
    // Any lookup that fails leaves the cursor empty, whether it is the picture, the source, or a
    // source given as a path.
    Run("take_to_cursor", {"pic", "missing_source"});
    Run("take_to_cursor", {"missing_picture", "coin"});
    // Rule S: a path is no plain name.
    Run("take_to_cursor", {"", "hall/coin"});
    EXPECT_TRUE(log.Contains("message: Object not found 'missing_source'."));
    EXPECT_TRUE(log.Contains("message: Object not found 'missing_picture'."));
    EXPECT_TRUE(log.Contains("message: Object not found 'hall/coin'."));
    EXPECT_TRUE(cursor.IsEmpty());
}

TEST_F(InventoryCommands, RemoveTriesTheInventoryThenTheCursorThenTheScene)
{
    // The key is removed from the inventory first. It keeps exactly kHidden, so remove changes
    // nothing on the object itself here.
    Run("take", {"key"});
    Run("remove", {"key"});
    EXPECT_EQ(Inventory().GetItemCount(), 0u);
    EXPECT_EQ(Object("hall/key")->GetFlags(), qe::CSceneObject::kHidden);

    Run("take_to_cursor", {"", "coin"});
    // The path form still matches the object on the cursor. The cursor empties and the coin is not
    // marked kRemoved.
    Run("remove", {"hall/coin"});
    EXPECT_TRUE(Hud().GetCursorItem().IsEmpty());
    EXPECT_FALSE(Object("hall/coin")->HasFlags(qe::CSceneObject::kRemoved));

    // The pic is held neither in the inventory nor on the cursor, so it is removed from the scene.
    // It ends with flags 7, the same value take_candy and take_special leave.
    Run("remove", {"pic"});
    EXPECT_EQ(Object("hall/pic")->GetFlags(), 7);
    // Missing objects and wrong counts change nothing, silently.
    CScratchLogCapture log;
    Run("remove", {"nothing"});
    Run("remove", {"candy", "x"});
    EXPECT_EQ(Object("hall/candy")->GetFlags(), 0);
    EXPECT_FALSE(log.Contains("caption: Error"));
}

TEST_F(InventoryCommands, RemovingTheKeysRingClosesTheKeysPanelFirst)
{
    // The first pass removes a Keys ring that is present. The second pass removes it from the
    // scene beforehand, and Update makes the lookup return nullptr. In both passes the panel
    // closes and the selected key resets to -1.
    for (const bool present : {true, false}) {
        Inventory().OpenKeysPanel();
        ASSERT_TRUE(Inventory().IsKeysPanelShown());
        if (!present) {
            Scene("arch_cache")->RemoveObject(Object("arch_cache/Keys"));
            Scene("arch_cache")->Update();
            ASSERT_EQ(Object("arch_cache/Keys"), nullptr);
        }
        Run("remove", {"arch_cache/Keys"});
        EXPECT_FALSE(Inventory().IsKeysPanelShown()) << present;
        EXPECT_EQ(Inventory().GetSelectedKey(), -1);
        if (present) {
            EXPECT_EQ(Object("arch_cache/Keys")->GetFlags(), 7);
        }
    }
    // Another path leaves the panel open.
    Inventory().OpenKeysPanel();
    // The path is compared exactly: lower-case "keys" does not match "arch_cache/Keys", so the
    // panel stays open.
    Run("remove", {"arch_cache/keys"});
    EXPECT_TRUE(Inventory().IsKeysPanelShown());
}

TEST_F(InventoryCommands, SetInventoryModeMapsTheNamesAndPassesTheScene)
{
    struct SCase
    {
        std::vector<std::string> values;
        s32 mode;
        const char* textScene;
    };
    // Mode names are case-sensitive ("Hog_Text" and "" fall back to normal), and hog_text needs a
    // scene argument to enter the text search.
    const SCase cases[] = {
        // A search without a scene of the quest stays in the normal mode.
        {{"hog_text"}, game::CHudInventory::kModeNormal, nullptr},
        {{"normal", "hog_room"}, game::CHudInventory::kModeNormal, nullptr},
        {{"hog_text", "hog_room"}, game::CHudInventory::kModeTextSearch, "hog_room"},
        {{"Hog_Text", "hog_room"}, game::CHudInventory::kModeNormal, nullptr},
        {{"", "hog_room"}, game::CHudInventory::kModeNormal, nullptr},
    };
    for (const SCase& c : cases) {
        Run("set_inventory_mode", c.values);
        EXPECT_EQ(Inventory().GetMode(), c.mode) << c.values[0];
        if (c.textScene) {
            ASSERT_GE(Inventory().GetCurrentTextSearch(), 0);
            EXPECT_STREQ(Inventory().GetTextSearch(Inventory().GetCurrentTextSearch()).Scene.GetText(), c.textScene);
        }
    }
    // The current search here comes from the third case. Run builds commands in the hall, and the
    // inventory stays closed; the next test runs the same command in hog_room and sees it open.
    const game::CHudInventory::CTextSearch& search = Inventory().GetTextSearch(Inventory().GetCurrentTextSearch());
    EXPECT_EQ(search.Remaining, 3);
    EXPECT_EQ(search.TextId, 77);
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kClosed);
}

TEST_F(InventoryCommands, TextSearchCountsDownAndFinishesIntoThePopup)
{
    // Opens with three shown items, the count taken from the Text_hog group. Each
    // text_hog_decrement lowers it by one, so 3 becomes 2.
    Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
    EXPECT_EQ(Inventory().GetState(), game::CHudInventory::kOpen);
    EXPECT_EQ(Inventory().GetShownCount(), 3);
    Run("text_hog_decrement", {}, "hog_room");
    EXPECT_EQ(Inventory().GetShownCount(), 2);
    const s32 saves = Window->GetSaveRequestCount();

    // a1 is resolved in the command's scene (hog_room), and a2 names the next scene. Finishing
    // empties the search's count, adds and hides the reward, and records both names for the popup.
    // It switches the HUD to popup mode with the hall pending, without asking for a save.
    Run("finish_text_hog", {"reward", "hall"}, "hog_room");
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeNormal);
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), -1);
    EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, 0);
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hog_room/reward"));
    EXPECT_TRUE(Object("hog_room/reward")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_STREQ(Inventory().GetFinishedObjectPath().GetText(), "hog_room/reward");
    EXPECT_STREQ(Inventory().GetFinishedScene().GetText(), "hall");
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModePopup);
    EXPECT_STREQ(Hud().GetPendingScene().GetText(), "hall");
    EXPECT_EQ(Window->GetSaveRequestCount(), saves);

    // A text search whose count ran out is free for the next one.
    Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
    // Slot 0 is reused, and its count is read again from the group name, giving 3.
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), 0);
    EXPECT_EQ(Inventory().GetShownCount(), 3);
}

TEST_F(InventoryCommands, ActionSearchTakesItsEntriesAndFinishes)
{
    Run("set_inventory_mode", {"hog_action", "hog_room"}, "hog_room");
    EXPECT_EQ(Inventory().GetMode(), game::CHudInventory::kModeActionSearch);
    const s32 slot = Inventory().GetCurrentActionSearch();
    ASSERT_GE(slot, 0);
    // The two Action_hog groups become the entries. None are found yet, but both count as hint
    // items.
    EXPECT_EQ(Inventory().GetActionSearch(slot).EntryCount, 2);
    EXPECT_EQ(Inventory().GetShownCount(), 0);
    EXPECT_EQ(Inventory().GetHintItemCount(), 2);

    // Finding an entry shows its picture and hides its outline.
    Inventory().AddItem(Object("hog_room/Action_hog_2"), false);
    EXPECT_EQ(Inventory().GetShownCount(), 1);
    EXPECT_FALSE(Object("hog_room/Action_hog_2")->FindChild(CFixedString("__inv"))->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Object("hog_room/Action_hog_2")->FindChild(CFixedString("outline"))->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Inventory().GetObjectAt(1), Object("hog_room/Action_hog_2"));
    EXPECT_EQ(Inventory().GetObjectAt(0), nullptr);

    // Back to normal keeps the search; entering its scene again resumes it.
    Run("set_inventory_mode", {"normal"});
    Run("set_inventory_mode", {"hog_action", "hog_room"}, "hog_room");
    EXPECT_EQ(Inventory().GetCurrentActionSearch(), slot);
    EXPECT_EQ(Inventory().GetShownCount(), 1);

    // Here the reward is given as a path. Finishing clears the search's scene, hides the found
    // picture again and leaves the reward as the only item.
    Run("finish_action_hog", {"hog_room/reward", "hall"});
    EXPECT_EQ(Inventory().GetCurrentActionSearch(), -1);
    EXPECT_TRUE(Inventory().GetActionSearch(slot).Scene.IsEmpty());
    EXPECT_TRUE(Object("hog_room/Action_hog_2")->FindChild(CFixedString("__inv"))->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(Inventory().GetItemCount(), 1u);
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModePopup);

    CScratchLogCapture log;
    // A missing reward logs a not-found error.
    Run("finish_action_hog", {"nothing", "hall"});
    EXPECT_TRUE(log.Contains("message: Object not found 'nothing'."));
}

TEST_F(InventoryCommands, KeyViewDelayAddsAndHoldsWithin32Bits)
{
    // The delay is added to the current one. Two values beyond 32 bits saturate at 2147483647
    // instead of wrapping, and a two-argument call leaves the sum unchanged.
    Run("key_view_delay", {"250"});
    EXPECT_EQ(Inventory().GetInputDelay(), 250);
    Run("key_view_delay", {"99999999999"});
    Run("key_view_delay", {"99999999999"});
    EXPECT_EQ(Inventory().GetInputDelay(), 2147483647);
    Run("key_view_delay", {"1", "2"});
    EXPECT_EQ(Inventory().GetInputDelay(), 2147483647);
}

TEST_F(InventoryCommands, SpeechNotesTasksAndMapLocks)
{
    // say with two arguments shows nothing, and say_bubble needs three (text, x, y) to show an
    // anchored bubble. A one-argument say shows an unanchored one.
    Run("say", {"12", "x"});
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
    Run("say_bubble", {"12", "100"});
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
    Run("say_bubble", {"12", "100", "200"});
    EXPECT_TRUE(Hud().GetSpeechBubble().IsAnchored());
    Hud().GetSpeechBubble().Hide();
    Run("say", {"12"});
    EXPECT_TRUE(Hud().GetSpeechBubble().IsActive());
    EXPECT_FALSE(Hud().GetSpeechBubble().IsAnchored());

    Run("add_note", {"12"});
    EXPECT_EQ(Hud().GetNotepad().GetNote(0), 12);

    // Only the exact lower-case "true" gives task 5 in slot 0; "True" leaves -1 there.
    Run("add_task", {"true", "5"});
    EXPECT_EQ(Hud().GetTaskList().GetTask(0), 5);
    Run("add_task", {"True", "5"});
    EXPECT_EQ(Hud().GetTaskList().GetTask(0), -1);

    // The same exact match applies here: "TRUE" counts as false and unlocks the location in
    // chapter 0, slot 1.
    Run("lock_map_scene", {"POND", "true"});
    EXPECT_TRUE(Hud().GetMap().GetChapter(0).Locked[1]);
    Run("lock_map_scene", {"POND", "TRUE"});
    EXPECT_FALSE(Hud().GetMap().GetChapter(0).Locked[1]);
}

TEST_F(InventoryCommands, CandyIsCountedAndRemovedWithoutWaiting)
{
    // The object ends with flags 7 and the symbol counter is still animating. Run nonetheless sees
    // the command already finished.
    Run("take_candy", {"candy"});
    EXPECT_EQ(Object("hall/candy")->GetFlags(), 7);
    EXPECT_TRUE(Hud().GetSymbolCounter().IsBusy());

    CScratchLogCapture log;
    // A missing name, a path, and a wrong argument count each log an error. The path form is
    // looked up as a plain name and is not found, so the coin keeps flags 0.
    Run("take_candy", {"nothing"});
    Run("take_candy", {"candy", "x"});
    Run("take_candy", {"hall/coin"});
    EXPECT_TRUE(log.Contains("caption: Error") && log.Contains("message: Object 'nothing' not found."));
    EXPECT_TRUE(log.Contains("message: Object 'hall/coin' not found."));
    EXPECT_TRUE(log.Contains("message: Incorrect params number in CTakeLilypopCommand"));
    EXPECT_EQ(Object("hall/coin")->GetFlags(), 0);
}

TEST_F(InventoryCommands, SpecialObjectWaitsForTheCountersCompletionDisplay)
{
    // The map's location "POND" holds five special objects, all in the hall.
    std::string symbols = "<?xml version=\"1.0\"?><symbols><location id=\"POND\">";
    for (int i = 0; i < 5; ++i)
        symbols += "<symbol id=\"hall\"/>";
    // One location with five hall symbols makes chapter 0 count 5 in slot 1. Each special object
    // taken lowers it by one.
    Hud().GetMap().ReadSymbolText(symbols + "</location></symbols>");
    // The next special object is the 25th, which starts the completion display.
    for (int i = 0; i < 23; ++i)
        Hud().GetSymbolCounter().CountSpecialObject(CVector2(0, 0));
    // With 23 counted already, the coin is the 24th: the count goes 5 to 4 and nothing waits. The
    // 200 frames (3.2 seconds) let the counter settle before the next step.
    Run("take_special", {"coin"});
    EXPECT_EQ(Hud().GetMap().GetChapter(0).SymbolCounts[1], 4);
    Frames(200, 16);
    ASSERT_FALSE(Hud().GetSymbolCounter().IsBusy());

    // Make is used because this command keeps running while the counter is busy. It still acts at
    // once: flags 7, and the count goes 4 to 3.
    auto command = Make("take_special", {"special"});
    EXPECT_FALSE(command->IsFinished());
    EXPECT_EQ(Object("hall/special")->GetFlags(), 7);
    EXPECT_EQ(Hud().GetMap().GetChapter(0).SymbolCounts[1], 3);
    Frame(16);
    command->Update();
    EXPECT_FALSE(command->IsFinished());
    // The command finishes only at an Update after the counter reports idle.
    while (Hud().GetSymbolCounter().IsBusy())
        Frame(100);
    command->Update();
    EXPECT_TRUE(command->IsFinished());

    CScratchLogCapture log;
    // Unlike take_candy, a wrong argument count is silent here, and the pic keeps flags 0. A
    // missing object still logs.
    Run("take_special", {"pic", "x"});
    Run("take_special", {"nothing"});
    EXPECT_EQ(Object("hall/pic")->GetFlags(), 0);
    EXPECT_TRUE(log.Contains("message: Object 'nothing' not found."));
    EXPECT_FALSE(log.Contains("Incorrect params"));
}

TEST_F(InventoryCommands, DisableHideHudHidesTheHudAndSaves)
{
    const s32 saves = Window->GetSaveRequestCount();
    // The arguments are ignored. The HUD is hidden with alpha 0, and exactly one save request is
    // added.
    Run("disable_hide_hud", {"x", "y"});
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeHidden);
    EXPECT_EQ(Hud().GetAlpha(), 0);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
}

} // namespace

namespace {

TEST_F(InventoryCommands, SearchesLiveThroughTheSavedGame)
{
    // A text search, then an action search with one entry found, the current one.
    Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
    Run("text_hog_decrement", {}, "hog_room");
    Run("set_inventory_mode", {"hog_action", "hog_room"}, "hog_room");
    Inventory().AddItem(Object("hog_room/Action_hog_1"), false);
    Run("take", {"key"});

    qe::CByteBuffer buffer;
    // Save writes into a buffer of kSaveSize, and the written length must fit in it.
    buffer.Allocate(game::CHudInventory::kSaveSize);
    Inventory().Save(buffer);
    ASSERT_LE(buffer.GetLength(), static_cast<u32>(game::CHudInventory::kSaveSize));

    // A fresh inventory loaded against the quest, so the saved names resolve back to the same
    // scene objects.
    game::CHudInventory loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader, *Window->GetQuest()));
    EXPECT_EQ(loaded.GetMode(), game::CHudInventory::kModeActionSearch);
    ASSERT_EQ(loaded.GetCurrentActionSearch(), 0);
    const game::CHudInventory::CActionSearch& search = loaded.GetActionSearch(0);
    EXPECT_STREQ(search.Scene.GetText(), "hog_room");
    ASSERT_EQ(search.EntryCount, 2);
    // A found entry shows its "__inv" child, and an unfound one shows its "outline". The text
    // search keeps Remaining 2 after one decrement.
    EXPECT_EQ(search.Entries[0].Object, Object("hog_room/Action_hog_1"));
    EXPECT_EQ(search.Entries[0].Shown, Object("hog_room/Action_hog_1")->FindChild(CFixedString("__inv")));
    EXPECT_EQ(search.Entries[1].Shown, Object("hog_room/Action_hog_2")->FindChild(CFixedString("outline")));
    EXPECT_EQ(loaded.GetTextSearch(0).Remaining, 2);
    EXPECT_STREQ(loaded.GetTextSearch(0).Scene.GetText(), "hog_room");
    EXPECT_EQ(loaded.GetCurrentTextSearch(), 0);
    // The key was taken during the search: the action strip does not take ordinary items.
    EXPECT_EQ(loaded.GetItemCount(), 0u);
}

// A text search whose count runs out is over: none is current, as in the game loaded from it, and
// a find after it counts nothing; nor does one in a search whose scene names no count.
TEST_F(InventoryCommands, ATextSearchWhoseCountRunsOutIsOver)
{
    Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
    // Three decrements take the count from 3 to 0, and that leaves no current text search. The
    // saved and loaded copy agrees on -1.
    for (int i = 0; i < 3; ++i)
        Run("text_hog_decrement", {}, "hog_room");
    EXPECT_EQ(Inventory().GetCurrentTextSearch(), -1);
    qe::CByteBuffer buffer;
    buffer.Allocate(game::CHudInventory::kSaveSize);
    Inventory().Save(buffer);
    game::CHudInventory loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader, *Window->GetQuest()));
    EXPECT_EQ(loaded.GetCurrentTextSearch(), Inventory().GetCurrentTextSearch());
    // A further decrement leaves the count at 0, not -1.
    Run("text_hog_decrement", {}, "hog_room");
    EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, 0);

    // The hall has no Text_hog group. Slot 0 becomes current again, but its count stays 0 through
    // another decrement.
    Run("set_inventory_mode", {"hog_text", "hall"});
    ASSERT_EQ(Inventory().GetCurrentTextSearch(), 0);
    Run("text_hog_decrement", {});
    EXPECT_EQ(Inventory().GetTextSearch(0).Remaining, 0);
}

TEST_F(InventoryCommands, ASavedSearchEntryMustBeAGroup)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(game::CHudInventory::kSaveSize);
    // Hand-written state for one action search in hog_room whose single entry is "reward", an
    // image rather than a group. Load has to refuse it.
    buffer.WriteInt32(game::CHudInventory::kModeActionSearch);
    buffer.WriteNameString(CFixedString(""));
    buffer.WriteNameString(CFixedString(""));
    buffer.WriteInt32(-1);
    buffer.WriteInt32(0);
    buffer.WriteInt32(1);
    buffer.WriteInt32(0);
    buffer.WriteNameString(CFixedString("hog_room"));
    buffer.WriteInt32(1);
    buffer.WriteNameString(CFixedString("reward"));
    buffer.WriteInt32(0);
    game::CHudInventory loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    EXPECT_FALSE(loaded.Load(reader, *Window->GetQuest()));
}

} // namespace

// The popup of a finished search: its button, once the pointer moved over it, opens the pending
// scene and hands the HUD back; the detective popup follows exactly when a detective achievement
// (a2 or a3) has just been earned.
TEST_F(InventoryCommands, ThePopupButtonOpensThePendingSceneAndAsksForTheDetectivePopup)
{
    // Declaring the HUD content and loading the popup gives it a non-empty button rect to click.
    hudtest::DeclareHudContent();
    CVector2 corner;
    Hud().GetMessagePopup().Load(corner);
    const CIntRect button = Hud().GetMessagePopup().GetButtonRect();
    ASSERT_GT(button.Width, 0);
    const CVector2 onButton(static_cast<float>(button.X + button.Width / 2), static_cast<float>(button.Y + button.Height / 2));
    // Empty string when the main view shows no scene, so the comparisons below never dereference
    // null.
    const auto mainScene = [this] {
        qe::CScene* scene = Window->GetSceneStack().GetMainView()->GetScene();
        return std::string(scene ? scene->GetName().GetText() : "");
    };
    game::SProfileValues& values = *game::CProfileManager::Instance()->GetCurrentValues();
    struct SCase
    {
        u16 eagleEye, detective;
        bool popup;
        u16 eagleEyeAfter, detectiveAfter;
    };
    // The cases without the popup come first: a shown popup stays for five seconds.
    const SCase cases[] = {
        {0, 0, false, 0, 0},
        {1000, 1002, false, 1000, 1002},
        {1001, 0, true, 1002, 0},
        {0, 1001, true, 0, 1002},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eagleEye << " / " << c.detective);
        // 400 frames of 16 ms is 6.4 seconds, longer than the five seconds a shown achievement
        // popup stays. So each case starts with none shown.
        Frames(400, 16);
        ASSERT_FALSE(Window->IsAchievementPopupShown());
        values.Achievements[1] = c.eagleEye;
        values.Achievements[2] = c.detective;
        // Opening hog_room first means the hall shown at the end comes from the popup's button and
        // not from before.
        Window->OpenScene("hog_room", false, false);
        Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
        Run("finish_text_hog", {"reward", "hall"}, "hog_room");
        ASSERT_EQ(Hud().GetMode(), game::CHud::kModePopup);
        // The inventory is disabled so the test can see the button enable it again.
        Inventory().SetEnabled(false);

        // With the pointer moved off the button, a click is taken and does nothing.
        EXPECT_FALSE(Hud().OnMouseMove(CVector2(10, 10)));
        // Without a prior move onto the button, the click is consumed but neither opens the scene
        // nor changes the mode.
        EXPECT_TRUE(Hud().OnClick(onButton));
        Frames(40, 16);
        EXPECT_EQ(Hud().GetMode(), game::CHud::kModePopup);
        EXPECT_EQ(mainScene(), "hog_room");
        EXPECT_FALSE(Inventory().IsEnabled());

        // Once the pointer is over the button, the click re-enables the inventory and clears the
        // finished names. Over the next 60 frames the hall opens and the HUD returns to normal.
        EXPECT_TRUE(Hud().OnMouseMove(onButton));
        EXPECT_TRUE(Hud().OnClick(onButton));
        EXPECT_TRUE(Inventory().IsEnabled());
        EXPECT_TRUE(Inventory().GetFinishedObjectPath().IsEmpty());
        EXPECT_TRUE(Inventory().GetFinishedScene().IsEmpty());
        EXPECT_EQ(Window->IsAchievementPopupShown(), c.popup);
        EXPECT_EQ(values.Achievements[1], c.eagleEyeAfter);
        EXPECT_EQ(values.Achievements[2], c.detectiveAfter);
        Frames(60, 16);
        EXPECT_EQ(mainScene(), "hall");
        EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNormal);
    }
}

// A finished search whose next scene the quest lacks (a content error): the popup's button,
// clicked through the input dispatcher, still leaves the popup and the log names the scene; a
// game saved with that popup comes back without it, so no click is swallowed for good.
TEST_F(InventoryCommands, ThePopupButtonLeavesThePopupWhenItsSceneCannotOpenAndSuchAPopupIsNotLoaded)
{
    hudtest::DeclareHudContent();
    CVector2 corner;
    Hud().GetMessagePopup().Load(corner);
    const CIntRect button = Hud().GetMessagePopup().GetButtonRect();
    ASSERT_GT(button.Width, 0);
    const CPoint2i onButton(button.X + button.Width / 2, button.Y + button.Height / 2);
    lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
    Window->OpenScene("hog_room", false, false);
    Run("set_inventory_mode", {"hog_text", "hog_room"}, "hog_room");
    // "nowhere" is not a scene of the quest, so opening it fails. The save is written while the
    // popup waits.
    Run("finish_text_hog", {"reward", "nowhere"}, "hog_room");
    ASSERT_EQ(Hud().GetMode(), game::CHud::kModePopup);
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();

    {
        CScratchLogCapture log;
        // The move comes first because the button only acts once the pointer has passed over it.
        dispatcher.DispatchMouseMove(onButton, 0, 0);
        dispatcher.DispatchMouseDown(onButton, 0, 0, 0);
        dispatcher.DispatchMouseUp(onButton, 0, 0, 0);
        Frames(60, 16);
        EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNormal);
        EXPECT_TRUE(log.Contains("'nowhere'")) << log.Text();
    }
    // Nothing pops a mode later on the failed opening's behalf.
    Window->OpenScene("hall", false, false);
    Frames(60, 16);
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNormal);

    // A new window started from the written save.
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frame(16);
    // The saved game came back (its reward in the inventory), its popup did not.
    EXPECT_EQ(Inventory().GetObjectAt(0), Object("hog_room/reward"));
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNormal);
    EXPECT_TRUE(Inventory().GetFinishedObjectPath().IsEmpty());
}

// Mended: a saved text search's count was taken as any number, and a hint or a map click then
// summed and looped over it (a map click froze the game). A loaded count is one an open search
// can have, and a search scene's name cannot give more than that either.
TEST_F(InventoryCommands, ASavedTextSearchCountIsOneASearchCanHold)
{
    // Writes one text search in hog_room with the given count, then returns whether Load accepts
    // it.
    const auto load = [this](s32 remaining) {
        qe::CByteBuffer buffer;
        buffer.Allocate(game::CHudInventory::kSaveSize);
        buffer.WriteInt32(game::CHudInventory::kModeTextSearch);
        buffer.WriteNameString(CFixedString(""));
        buffer.WriteNameString(CFixedString(""));
        buffer.WriteInt32(0);
        buffer.WriteInt32(1);
        buffer.WriteInt32(remaining);
        buffer.WriteNameString(CFixedString("hog_room"));
        buffer.WriteInt32(0);
        buffer.WriteInt32(-1);
        buffer.WriteInt32(0);
        game::CHudInventory loaded;
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        return loaded.Load(reader, *Window->GetQuest());
    };
    constexpr s32 kMost = game::CHudInventory::kMaxTextSearchCount;
    // Zero, negative values, anything above kMost, and both 32-bit extremes are all refused.
    for (const s32 count : {0, -1, kMost + 1, 0x7FFFFFFF, -0x7FFFFFFF - 1})
        EXPECT_FALSE(load(count)) << count;
    // Every count from 1 up to kMost inclusive loads.
    for (const s32 count : {1, 3, kMost})
        EXPECT_TRUE(load(count)) << count;

    s32 count = 0, textId = 0;
    // The name's count of 2147483647 is clamped to kMost. The text id 12 is read unchanged.
    EXPECT_TRUE(game::CHudInventory::ParseTextHogName("Text_hog_a_2147483647_12", &count, &textId));
    EXPECT_EQ(count, kMost);
    EXPECT_EQ(textId, 12);
}
