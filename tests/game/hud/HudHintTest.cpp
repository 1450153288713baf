/*
 * Tests the HUD hint button. It covers the recharge time and its floor, the phases (0 ready, 1 for
 * the 1000 ms activation, 2 for the recharge) and the 8-byte save of phase and time. It also
 * covers the layout and look-dependent clips, click and hover handling, the target search across
 * scenes, inventory cells, doors and miniscenes, when glows end, and rounds of the hidden-object
 * game with and without a popup. Time moves only through a hand-advanced test clock followed by
 * Update calls. World tests build a CHintWorld holding block scenes, a profile store, a scene
 * stack and an attached HUD. Two golden-image tests end the file.
 */
#include "HudClock.h"
#include "HudTestSupport.h"
#include "game/play/HogSearchTestSupport.h"
#include "game/play/HogTestSupport.h"
#include "anim/Clip.h"
#include "core/TextConvert.h"
#include "game/frontend/Profile.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudHint.h"
#include "game/hud/HudInventory.h"
#include "game/play/SceneStack.h"
#include "graphics/LogCapture.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/ScriptBlockFixture.h"
#include "qe/SceneView.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using qetest::SBlockScene;
using qetest::ScriptAction;
using qetest::ScriptDoor;

class HudHintTest : public ::testing::Test
{
protected:
    // HUD content is declared before each test, before any hint is built.
    void SetUp() override { hudtest::DeclareHudContent(); }
    // Phases move only when this clock is advanced and Update is then called.
    hudtest::CHudClock m_Clock;
};

// A quest of block scenes, its scene stack with the first scene open and a HUD over it; a
// profile whose difficulty and looks a test may change.
class CHintWorld
{
public:
    // The order counts: the profile store and profile exist before the HUD, scripts are updated
    // before the stack gets the quest, and the first scene is open before the HUD is attached and
    // laid out.
    explicit CHintWorld(const std::vector<SBlockScene>& scenes) : m_Quest(scenes)
    {
        game::CProfileManager* store = game::CProfileManager::CreateInstance(
            game::CProfileManager::Folder(Utf8ToWide(m_Folder / "saves").c_str()));
        store->SetCurrentProfile(store->AddProfile(u"Tester"));
        // Points into the store's current profile, so tests can write difficulty or looks through
        // it. It stays valid until the destructor destroys the manager.
        m_Values = store->GetCurrentValues();
        m_Quest.Quest().UpdateScripts();
        m_Stack.SetQuest(&m_Quest.Quest(), nullptr);
        m_Stack.OpenScene(scenes.front().name);
        m_Hud = std::make_unique<game::CHud>();
        m_Hud->Attach(&m_Stack);
        m_Hud->Layout();
    }
    ~CHintWorld()
    {
        // The HUD goes first, before the profile manager it was built against is destroyed.
        m_Hud.reset();
        game::CProfileManager::DestroyInstance();
    }
    game::CHudHint& Hint() { return m_Hud->GetHint(); }
    game::CHudInventory& Inventory() { return m_Hud->GetInventory(); }
    qe::CSceneObject* Object(const std::string& path) const
    {
        return m_Quest.Quest().FindObjectByPath(path.c_str());
    }
    qe::CScene* Scene(const char* name) const { return m_Quest.Quest().FindScene(name); }
    qe::CScene* TopScene() const { return m_Stack.GetTopView()->GetScene(); }
    // Converts an object's scene position into top-view coordinates, which glow positions are
    // compared against.
    CVector2 Screen(const qe::CSceneObject* object) const
    {
        return m_Stack.GetTopView()->SceneToView(object->GetPosition());
    }

    // Holds the "saves" folder of the profile store for this world.
    CTempFolder m_Folder;
    game::SProfileValues* m_Values = nullptr;
    qetest::CBlockQuest m_Quest;
    game::CSceneStack m_Stack;
    std::unique_ptr<game::CHud> m_Hud;
};

// Inside the hint button, whose rect spans x 1236 to 1364 and y 598 to 766.
const CVector2 kOnButton(1300, 700);

class HudHintWorldTest : public qetest::CBlockTestBase
{
protected:
    void SetUp() override
    {
        qetest::CBlockTestBase::SetUp();
        hudtest::DeclareHudContent();
    }
    // Steps of at most 100 ms with an Update after each. For example, 250 ms runs as 100, 100 and
    // 50, so phase ends land on the exact millisecond.
    void Run(game::CHudHint& hint, s32 ms)
    {
        for (; ms > 0; ms -= 100) {
            m_Clock.Advance(std::min(ms, 100));
            hint.Update();
        }
    }
    hudtest::CHudClock m_Clock;
};

// An image object of the HUD's "item_small" picture, which the cursor can carry.
qetest::SQuestObject ItemImage(const char* id, u64 guid)
{
    // A 40 by 30 image using the "item_small" picture, so the cursor can carry it.
    qetest::SQuestObject image;
    image.id = id;
    image.guid = guid;
    image.resource = "item_small";
    image.size[0] = 40;
    image.size[1] = 30;
    return image;
}

std::vector<const char*> Objects(std::initializer_list<const char*> names)
{
    return std::vector<const char*>(names);
}

// A hall with one block that needs nothing (every search there spends the hint) and an apple
// to carry.
std::vector<SBlockScene> PlainHall()
{
    // Scene "hall" number 1 with one block that opens the box, four plain objects and the
    // carryable apple with guid 4000.
    return {{"hall", 1, {ScriptAction(1, "open box", "box")}, Objects({"door", "box", "chest", "lamp"}), false, 0,
             {ItemImage("apple", 4000)}}};
}

TEST_F(HudHintTest, RechargeTimeKeepsTheActivationAndAFloor)
{
    game::CHudHint hint;
    // By default the whole cycle lasts 45000 ms.
    EXPECT_EQ(hint.GetDefaultRechargeTime(), 45000);
    EXPECT_EQ(hint.GetRechargeTime(), 45000);
    struct SCase
    {
        s32 set, cycle;
    };
    // The value set is the whole cycle, the 1000 ms activation included. Values below 2000 are
    // raised to 2000, so 1500 and 0 both give a 2000 ms cycle and at least 1000 ms of recharge.
    for (const SCase c : {SCase{3000, 3000}, SCase{90000, 90000}, SCase{1500, 2000}, SCase{0, 2000}}) {
        hint.SetRechargeTime(c.set);
        EXPECT_EQ(hint.GetRechargeTime(), c.cycle) << c.set;
    }
}

TEST_F(HudHintTest, PhasesRunThroughActivationAndRecharge)
{
    game::CHudHint hint;
    hint.SetRechargeTime(3000);
    // Phase 2 starts at time 0. A 3000 ms cycle less the 1000 ms activation leaves 2000 ms of
    // recharge, so 1999 ms keeps phase 2 and the next millisecond returns to 0.
    hint.SetPhase(2);
    m_Clock.Advance(1999);
    hint.Update();
    EXPECT_EQ(hint.GetPhase(), 2);
    m_Clock.Advance(1);
    hint.Update();
    EXPECT_EQ(hint.GetPhase(), 0);
    EXPECT_EQ(hint.GetPhaseTime(), 0);
}

TEST_F(HudHintTest, SavedPieceIsPhaseAndTime)
{
    game::CHudHint hint;
    hint.SetPhase(2);
    m_Clock.Advance(700);
    hint.Update();
    qe::CByteBuffer buffer;
    buffer.Allocate(hint.GetSaveSize());
    hint.Save(buffer);
    // Phase and then phase time, four bytes each, written low byte first as the next test builds
    // them by hand.
    ASSERT_EQ(buffer.GetLength(), 8);
    game::CHudHint loaded;
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    EXPECT_TRUE(loaded.Load(reader));
    EXPECT_EQ(loaded.GetPhase(), 2);
    EXPECT_EQ(loaded.GetPhaseTime(), 700);
    // Six of the eight bytes are too few, so the load fails.
    qe::CBinaryReader truncated(buffer.GetData(), 6);
    EXPECT_FALSE(loaded.Load(truncated));
    loaded.ResetForLevel();
    EXPECT_EQ(loaded.GetPhase(), 0);

    // The loaded recharge goes on where it was saved.
    m_Clock.Advance(100);
    // The hint is now 800 ms into its recharge. The loaded copy needs 43199 more ms to reach
    // 43999, still phase 2, and one more to reach 44000, which is 45000 less the 1000 ms
    // activation.
    hint.Update();
    qe::CByteBuffer again;
    again.Allocate(8);
    hint.Save(again);
    qe::CBinaryReader resumed(again.GetData(), again.GetLength());
    ASSERT_TRUE(loaded.Load(resumed));
    m_Clock.Advance(43199);
    loaded.Update();
    EXPECT_EQ(loaded.GetPhase(), 2);
    m_Clock.Advance(1);
    loaded.Update();
    EXPECT_EQ(loaded.GetPhase(), 0);
}

TEST_F(HudHintTest, SavedPhaseOutOfRangeIsRefusedAndANegativeTimeReadsZero)
{
    struct SCase
    {
        s32 phase, time;
        bool loads;
        s32 loadedTime;
    };
    // Phases 3 and -1 are refused. A negative time loads as 0. A time of 2147483647 is capped at
    // 0x3FFFFFFF, so adding a frame's 100 ms cannot overflow an s32.
    const SCase cases[] = {{3, 10, false, 0}, {-1, 10, false, 0}, {2, -5, true, 0}, {1, 2147483647, true, 0x3FFFFFFF}};
    for (const SCase& c : cases) {
        game::CHudHint hint;
        hint.SetPhase(2);
        m_Clock.Advance(500);
        hint.Update();
        u8 bytes[8];
        for (s32 i = 0; i < 4; ++i) {
            // Writes each s32 low byte first, matching the hint's own save.
            bytes[i] = static_cast<u8>(static_cast<u32>(c.phase) >> (8 * i));
            bytes[4 + i] = static_cast<u8>(static_cast<u32>(c.time) >> (8 * i));
        }
        CScratchLogCapture log;
        qe::CBinaryReader reader(bytes, 8);
        // Each case starts from a hint 500 ms into its recharge, so a refused load can be seen to
        // leave it there.
        EXPECT_EQ(hint.Load(reader), c.loads) << c.phase;
        if (c.loads) {
            EXPECT_EQ(hint.GetPhase(), c.phase);
            EXPECT_EQ(hint.GetPhaseTime(), c.loadedTime);
            // A frame later no overflow: the recharge or activation simply ends.
            m_Clock.Advance(100);
            hint.Update();
        } else {
            // Refused: the hint stays as it was.
            EXPECT_EQ(hint.GetPhase(), 2);
            EXPECT_EQ(hint.GetPhaseTime(), 500);
            EXPECT_TRUE(log.Contains("Saved hint refused: phase")) << c.phase;
        }
    }
}

TEST_F(HudHintTest, PhaseThreeFailsTheHudLoadAndLeavesTheGameAsItWas)
{
    const auto quest = hudtest::CreateHudQuest();
    game::CHud hud;
    const auto save = [&hud] {
        qe::CByteBuffer buffer;
        buffer.Allocate(hud.GetSaveSize());
        hud.Save(buffer);
        return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    };
    // The HUD is saved twice, ready and in recharge, so the two byte runs differ first at the
    // hint's phase.
    const std::vector<u8> ready = save();
    hud.GetHint().SetPhase(2);
    std::vector<u8> bytes = save();
    // The hint's phase is the first byte the two saves differ in.
    ASSERT_EQ(bytes.size(), ready.size());
    size_t at = 0;
    // Walks to the first differing byte, which is the low byte of the phase. Setting it to 3 makes
    // the phase out of range.
    while (at < bytes.size() && bytes[at] == ready[at])
        ++at;
    ASSERT_EQ(bytes[at], 2);
    bytes[at] = 3;
    CScratchLogCapture log;
    qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
    // One refused piece fails the whole HUD load, the message is logged, and the hint keeps phase
    // 2.
    EXPECT_FALSE(hud.Load(reader, *quest));
    EXPECT_TRUE(log.Contains("Saved hint refused: phase 3 is out of range."));
    EXPECT_EQ(hud.GetHint().GetPhase(), 2);
}

TEST_F(HudHintTest, LayoutPutsTheButtonInTheBottomRightCorner)
{
    game::CHudHint hint;
    const CIntRect& rect = hint.GetButtonRect();
    // 1236 + 129 = 1365 and 598 + 169 = 767, so the button's right and bottom edges lie just
    // inside the 1366 by 768 screen.
    EXPECT_EQ(rect.X, 1236);
    EXPECT_EQ(rect.Y, 598);
    EXPECT_EQ(rect.Width, 129);
    EXPECT_EQ(rect.Height, 169);
    // Each state clip's bottom-right corner on the screen's.
    for (s32 i = 0; i < game::CHudHint::kStateClipCount; ++i) {
        const CClip& clip = hint.GetStateClip(i);
        EXPECT_FLOAT_EQ(clip.GetPosition().X + clip.GetRectSize().X / 2, 1366.0f) << i;
        EXPECT_FLOAT_EQ(clip.GetPosition().Y + clip.GetRectSize().Y / 2, 768.0f) << i;
    }
}

TEST_F(HudHintTest, LookBitsChooseTheClipsAndAMissingOneIsReported)
{
    game::CProfileManager* store = game::CProfileManager::CreateInstance(
        game::CProfileManager::Folder(Utf8ToWide((hudtest::HudFolder() / "look_saves").string()).c_str()));
    store->SetCurrentProfile(store->AddProfile(u"Looker"));
    // With these look bits the clip names asserted below carry the suffix _2, and _3 for the back
    // clip.
    store->GetCurrentValues()->Styles = 0x0120;
    {
        CScratchLogCapture log;
        game::CHudHint hint;
        EXPECT_STREQ(hint.GetStateClip(0).GetName().GetText(), "hint_normal_2");
        EXPECT_STREQ(hint.GetStateClip(1).GetName().GetText(), "hint_normal_over_2");
        EXPECT_STREQ(hint.GetStateClip(2).GetName().GetText(), "hint_activation_2");
        EXPECT_STREQ(hint.GetStateClip(4).GetName().GetText(), "hint_back_3");
        // There is no "hint_resume_2": reported with the base name, the rest loads.
        EXPECT_TRUE(log.Contains("Can't load clip 'hint_resume_'."));
        EXPECT_FALSE(log.Contains("hint_normal_'"));
        // The ready sound follows the same bits.
        EXPECT_STREQ(game::CHudHint::GetReadySoundName(game::CHud::GetStyleVariant(2)), "gui_add_hint_rabbit");
    }
    struct SCase
    {
        u16 styles;
        const char* sound;
    };
    // The ready sound's name follows GetStyleVariant(2). These three values give the owl, the
    // rabbit and the cat.
    for (const SCase c : {SCase{0x0000, "gui_add_hint_owl"}, SCase{0x0100, "gui_add_hint_rabbit"},
                          SCase{0x0200, "gui_add_hint_cat"}}) {
        store->GetCurrentValues()->Styles = c.styles;
        EXPECT_STREQ(game::CHudHint::GetReadySoundName(game::CHud::GetStyleVariant(2)), c.sound) << c.styles;
    }
    // Destroyed by hand, because no CHintWorld owns this store.
    game::CProfileManager::DestroyInstance();
}

TEST_F(HudHintWorldTest, ASpentClickActivatesThenRechargesByDifficulty)
{
    for (const u16 difficulty : {1, 2}) {
        m_Clock.Advance(0);
        CHintWorld world(PlainHall());
        world.m_Values->Difficulty = difficulty;
        // The hint is attached again after the difficulty is written. The recharge expected is
        // 44000 ms on difficulty 1 and 89000 on 2, each the cycle less the 1000 ms activation.
        world.Hint().Attach(&world.m_Stack, &world.Inventory(), world.m_Hud.get());
        const s32 recharge = difficulty == 2 ? 89000 : 44000;
        game::CHudHint& hint = world.Hint();
        ASSERT_TRUE(hint.OnClick(kOnButton));
        ASSERT_EQ(hint.GetPhase(), 1);
        EXPECT_EQ(hint.GetTargetObject(), world.Object("hall/box"));
        Run(hint, 999);
        EXPECT_EQ(hint.GetPhase(), 1);
        Run(hint, 1);
        ASSERT_EQ(hint.GetPhase(), 2);

        // The resume clip runs through 60600 ms of its timeline over the recharge.
        Run(hint, recharge / 2);
        // The resume clip time scales with recharge progress, so half the recharge gives 30300 on
        // both difficulties.
        EXPECT_EQ(hint.GetResumeClipTime(), 30300) << difficulty;
        // The ready sound once, when 3000 ms remain.
        Run(hint, recharge / 2 - 3000);
        EXPECT_FALSE(hint.IsReadySoundPlayed());
        m_Clock.Advance(1);
        hint.Update();
        EXPECT_TRUE(hint.IsReadySoundPlayed());
        Run(hint, 2998);
        EXPECT_EQ(hint.GetPhase(), 2);
        m_Clock.Advance(1);
        hint.Update();
        EXPECT_EQ(hint.GetPhase(), 0) << difficulty;
        // The sound flag clears with the return to phase 0, so the next recharge can play it
        // again.
        EXPECT_FALSE(hint.IsReadySoundPlayed());
        // Ready again: the glows are gone with the recharge.
        EXPECT_EQ(hint.GetTargetObject(), nullptr);
    }
}

TEST_F(HudHintWorldTest, ClicksAreTakenOnlyWhereAndWhenTheyShould)
{
    enum EState
    {
        kReady,
        kActivating,
        kRecharging,
        kCarrying,
        kHidden,
        kLocked
    };
    struct SCase
    {
        const char* what;
        EState state;
        CVector2 point;
        bool taken;
        s32 phase;
    };
    // The corners (1236, 598) and (1364, 766) are inside, while x 1365 and y 767 are outside.
    // Clicks while activating or recharging are taken without effect. A click while carrying is
    // taken but starts nothing. Hidden and locked buttons refuse the click.
    const SCase cases[] = {
        {"ready, on the button", kReady, kOnButton, true, 1},
        {"top-left corner", kReady, CVector2(1236, 598), true, 1},
        {"bottom-right corner", kReady, CVector2(1364, 766), true, 1},
        {"left of the button", kReady, CVector2(1235, 700), false, 0},
        {"right edge", kReady, CVector2(1365, 700), false, 0},
        {"bottom edge", kReady, CVector2(1300, 767), false, 0},
        {"above the button", kReady, CVector2(1300, 597), false, 0},
        {"activating", kActivating, kOnButton, true, 1},
        {"recharging", kRecharging, kOnButton, true, 2},
        {"carrying an object", kCarrying, kOnButton, true, 0},
        {"hidden", kHidden, kOnButton, false, 0},
        {"locked", kLocked, kOnButton, false, 0},
    };
    for (const SCase& c : cases) {
        CHintWorld world(PlainHall());
        game::CHudHint& hint = world.Hint();
        // The recharge is reached by a click followed by the 1000 ms activation.
        if (c.state == kActivating || c.state == kRecharging) {
            ASSERT_TRUE(hint.OnClick(kOnButton));
            if (c.state == kRecharging)
                Run(hint, 1000);
        }
        // Time and target are saved before the second click so the check can show it changed
        // nothing.
        const s32 phaseTime = hint.GetPhaseTime();
        qe::CSceneObject* const target = hint.GetTargetObject();
        if (c.state == kCarrying)
            world.m_Hud->GetCursorItem().TakeObject(world.Object("hall/apple"), false);
        // Both flags are set just before the click, after any phase setup, so setup clicks are
        // never refused.
        hint.SetVisible(c.state != kHidden);
        hint.SetLocked(c.state == kLocked);
        EXPECT_EQ(hint.OnClick(c.point), c.taken) << c.what;
        EXPECT_EQ(hint.GetPhase(), c.phase) << c.what;
        if (c.state == kActivating || c.state == kRecharging) {
            // Taken without effect: no new search, no time lost.
            EXPECT_EQ(hint.GetPhaseTime(), phaseTime) << c.what;
            EXPECT_EQ(hint.GetTargetObject(), target) << c.what;
        }
        if (c.state == kCarrying) {
            // The object goes back and nothing is searched.
            EXPECT_FALSE(world.Inventory().IsCarrying());
            EXPECT_EQ(hint.GetTargetObject(), nullptr);
        }
    }
}

TEST_F(HudHintWorldTest, HiddenIgnoresThePointerButStillRunsAndLockedStillHovers)
{
    CHintWorld world(PlainHall());
    game::CHudHint& hint = world.Hint();
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    ASSERT_TRUE(hint.OnClick(kOnButton));

    hint.SetVisible(false);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    // A hidden button ignores the move: no hover and the cursor unchanged, yet the activation
    // still runs on to phase 2.
    EXPECT_FALSE(hint.OnMouseMove(kOnButton));
    EXPECT_FALSE(hint.IsHovered());
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer);
    Run(hint, 1000);
    EXPECT_EQ(hint.GetPhase(), 2);

    hint.SetVisible(true);
    hint.SetLocked(true);
    // A locked button still takes the move and shows the hand cursor. Only clicks are refused.
    EXPECT_TRUE(hint.OnMouseMove(kOnButton));
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    EXPECT_FALSE(hint.OnMouseMove(CVector2(100, 100)));
    EXPECT_FALSE(hint.IsHovered());
    // Neither flag is touched by a reset or a level start.
    hint.ResetForLevel();
    EXPECT_TRUE(hint.IsLocked());
    EXPECT_TRUE(hint.IsVisible());

    // Hovering while ready picks the "over" clip.
    hint.SetLocked(false);
    // State clip 0 is the ready clip and 1 is its "over" clip.
    EXPECT_EQ(hint.GetStateClipIndex(), 0);
    hint.OnMouseMove(kOnButton);
    EXPECT_EQ(hint.GetStateClipIndex(), 1);
}

// The target search, one fixture per case: the result, what glows and the phase after a click.
struct SSearchCase
{
    const char* what;
    std::vector<SBlockScene> scenes;
    // Inventory items by path; "*path" adds an interactive item opening the scene "room".
    std::vector<std::string> items = {};
    // Scenes opened over the first one.
    std::vector<const char*> opened = {};
    // Written into the inventory just before the click, so the search sees the mode.
    s32 inventoryMode = game::CHudInventory::kModeNormal;
    // Only kResultSpent moves the hint to phase 1. Free and none results leave it at 0.
    game::CHudHint::EResult result = game::CHudHint::kResultSpent;
    // Paths as "scene/object". A null path means no object is expected.
    const char* target = nullptr;
    const char* use = nullptr;
    // The inventory cell that glows, -1 none.
    s32 cell = -1;
    // Where the top view stands after the search.
    const char* topAfter = nullptr;
    bool keysPanel = false;
    // The target glow moved off the screen: only the cell glows.
    bool cellOnly = false;
    // Miniscenes the search closed, when checked.
    s32 closes = -1;
};

std::vector<SSearchCase> SearchCases()
{
    using R = game::CHudHint;
    const s32 kInteractive = game::CHudInventory::kModeInteractive;
    const s32 kAction = game::CHudInventory::kModeActionSearch;
    // Scene number 9 holds the item objects that inventory cases add.
    SBlockScene store{"store", 9, {}, Objects({"key", "gem", "wand"})};
    // Scene "room" number 8, the miniscene that interactive items open. Each case copies it and
    // fills in its own blocks.
    SBlockScene mini{"room", 8, {}, Objects({"shelf", "ghost"}), false, 2};
    std::vector<const char*> heart = {"area_trigger", "slot11", "slot12", "R_part_11", "R_part_12"};
    std::vector<SSearchCase> cases;

    // K: the heart's parts, 12 before 11; the keys panel.
    cases.push_back({"K: heart parts",
                     {{"heart", 1,
                       {ScriptAction(1, "p11", "slot11", "heart/R_part_11"), ScriptAction(2, "p12", "slot12", "heart/R_part_12"),
                        ScriptAction(3, "plain", "area_trigger")},
                       heart}},
                     {},
                     {},
                     kInteractive,
                     R::kResultSpent,
                     "heart/slot12",
                     "heart/R_part_12"});
    {
        // The hall's block needs nothing, yet with the keys panel open the search finds nothing
        // and shows the speech bubble.
        SSearchCase c{"K: keys panel", {{"hall", 1, {ScriptAction(1, "open box", "box")}}}, {}, {}, kInteractive, R::kResultNone};
        c.keysPanel = true;
        cases.push_back(c);
    }
    // A: a local block; an item used here; nothing; a miniscene's door without its object.
    cases.push_back({"A: local block", PlainHall(), {}, {}, kAction, R::kResultSpent, "hall/box"});
    {
        // In action search mode the target and the use place are both the chest, where the key is
        // used.
        SSearchCase c{"A: item used here",
                      {{"hall", 1, {ScriptAction(1, "use key", "chest", "store/key")}}, store},
                      {"store/key"},
                      {},
                      kAction,
                      R::kResultSpent,
                      "hall/chest",
                      "hall/chest"};
        cases.push_back(c);
    }
    // Even with no block at all, an action-mode search is spent.
    cases.push_back({"A: nothing at all", {{"hall", 1, {}}}, {}, {}, kAction, R::kResultSpent});
    {
        // The door's object is missing from the hall: the door list is shorter than the scene
        // list, and the way to the item's block is unknown.
        SBlockScene room = mini;
        room.blocks = {ScriptAction(2, "shelf job", "shelf"), ScriptAction(3, "gem job", "shelf", "store/gem")};
        cases.push_back({"A: a miniscene without a door object",
                         {{"hall", 1, {ScriptDoor(1, "to room", "nowhere", "room")}}, room, store},
                         {"store/gem"},
                         {},
                         kAction,
                         R::kResultSpent});
    }
    // G.
    cases.push_back({"G: block needing nothing", PlainHall(), {}, {}, game::CHudInventory::kModeNormal, R::kResultSpent,
                     "hall/box"});
    {
        // The key sits in cell 1 after the gem, so that cell glows and the inventory starts
        // opening.
        SSearchCase c{"G: item from the inventory",
                      {{"hall", 1, {ScriptAction(1, "use key", "chest", "store/key")}}, store},
                      {"store/gem", "store/key"},
                      {},
                      game::CHudInventory::kModeNormal,
                      R::kResultSpent,
                      "hall/chest"};
        c.cell = 1;
        cases.push_back(c);
    }
    {
        SBlockScene room = mini;
        room.blocks = {ScriptAction(2, "shelf job", "shelf")};
        // The wand is an interactive item in cell 1 whose miniscene has a block. The target is the
        // wand itself, and its glow goes off screen so only the cell glows.
        SSearchCase c{"G: interactive item's miniscene",
                      {{"hall", 1, {}}, room, store},
                      {"store/gem", "*store/wand"},
                      {},
                      game::CHudInventory::kModeNormal,
                      R::kResultSpent,
                      "store/wand"};
        c.cell = 1;
        c.cellOnly = true;
        cases.push_back(c);
    }
    {
        SBlockScene room = mini;
        room.blocks = {ScriptAction(2, "gem job", "shelf", "store/gem")};
        // The miniscene needs the gem, so the gem is the target, yet cell 0 glows: the wand that
        // opens the scene.
        SSearchCase c{"G: interactive item with an item for its miniscene",
                      {{"hall", 1, {}}, room, store},
                      {"*store/wand", "store/gem"},
                      {},
                      game::CHudInventory::kModeNormal,
                      R::kResultSpent,
                      "store/gem"};
        c.cell = 0;
        c.cellOnly = true;
        cases.push_back(c);
    }
    // The block lies in the close-up, so the target is the hall's door leading there.
    cases.push_back({"G: a close-up",
                     {{"hall", 1, {ScriptDoor(1, "to desk", "door", "desk_big")}},
                      {"desk_big", 2, {ScriptAction(2, "drawer", "box")}}},
                     {},
                     {},
                     game::CHudInventory::kModeNormal,
                     R::kResultSpent,
                     "hall/door"});
    // The door's object is not in the hall, so the search gives kResultNone.
    cases.push_back({"G: a close-up without its door object",
                     {{"hall", 1, {ScriptDoor(1, "to desk", "nowhere", "desk_big")}},
                      {"desk_big", 2, {ScriptAction(2, "drawer", "box")}}},
                     {},
                     {},
                     game::CHudInventory::kModeNormal,
                     R::kResultNone});
    // A way door leads elsewhere: the result is free, the phase stays 0, and the door is the
    // target.
    cases.push_back({"G: a way door",
                     {{"hall", 1, {ScriptDoor(1, "out", "hall_way", "yard")}, Objects({"hall_way", "box"})},
                      {"yard", 2, {ScriptAction(2, "dig", "box")}}},
                     {},
                     {},
                     game::CHudInventory::kModeNormal,
                     R::kResultFree,
                     "hall/hall_way"});
    // With the block two scenes away, the target is the first door on the path.
    cases.push_back({"G: a through door two steps away",
                     {{"hall", 1, {ScriptDoor(1, "out", "a_through", "lane")}, Objects({"a_through", "box"})},
                      {"lane", 2, {ScriptDoor(2, "on", "door", "yard")}},
                      {"yard", 3, {ScriptAction(3, "dig", "box")}}},
                     {},
                     {},
                     game::CHudInventory::kModeNormal,
                     R::kResultFree,
                     "hall/a_through"});
    {
        SBlockScene room = mini;
        room.blocks = {ScriptAction(2, "shelf job", "shelf")};
        // A door into a miniscene with work is spent, unlike a way door.
        cases.push_back({"G: a door into a miniscene with work",
                         {{"hall", 1, {ScriptDoor(1, "to room", "door", "room")}}, room},
                         {},
                         {},
                         game::CHudInventory::kModeNormal,
                         R::kResultSpent,
                         "hall/door"});
    }
    {
        // The opened room has no work, so the search closes it once, finds the box in the hall and
        // leaves the hall on top.
        SSearchCase c{"G: an idle miniscene closes and the search goes on below",
                      {PlainHall().front(), mini},
                      {},
                      {"room"},
                      game::CHudInventory::kModeNormal,
                      R::kResultSpent,
                      "hall/box"};
        c.topAfter = "hall";
        c.closes = 1;
        cases.push_back(c);
    }
    return cases;
}

TEST_F(HudHintWorldTest, TargetSearchCases)
{
    for (const SSearchCase& c : SearchCases()) {
        SCOPED_TRACE(c.what);
        CHintWorld world(c.scenes);
        game::CHudInventory& inventory = world.Inventory();
        for (const std::string& item : c.items) {
            // A leading '*' marks an interactive item that opens "room"; the star is cut before
            // the lookup.
            if (item[0] == '*')
                inventory.AddInteractiveItem(world.Object(item.substr(1)), CFixedString("room"));
            else
                inventory.AddItem(world.Object(item), false);
        }
        // Every item path must resolve, or the count would fall short.
        ASSERT_EQ(inventory.GetItemCount(), c.items.size());
        for (const char* scene : c.opened)
            world.m_Stack.OpenScene(scene);
        // The mode is set after the scenes open, so opening does not reset it.
        inventory.SetModeValue(c.inventoryMode);
        if (c.keysPanel)
            inventory.OpenKeysPanel();
        game::CHudHint& hint = world.Hint();

        EXPECT_TRUE(hint.OnClick(kOnButton));
        EXPECT_EQ(hint.GetLastResult(), c.result);
        EXPECT_EQ(hint.GetPhase(), c.result == game::CHudHint::kResultSpent ? 1 : 0);
        EXPECT_EQ(hint.GetTargetObject(), c.target ? world.Object(c.target) : nullptr);
        EXPECT_EQ(hint.GetUseObject(), c.use ? world.Object(c.use) : nullptr);
        EXPECT_EQ(hint.GetCellIndex(), c.cell);
        if (c.cell >= 0) {
            EXPECT_NE(hint.GetCellItem(), nullptr);
            // A glowing cell opens the inventory, and the cell glow stands at the cell's screen
            // position.
            EXPECT_EQ(inventory.GetState(), game::CHudInventory::kOpening);
            const CVector2 glow = hint.GetCellGlow().GetPosition();
            const CVector2 cell = inventory.GetCellScreenPosition(c.cell);
            EXPECT_FLOAT_EQ(glow.X, cell.X);
            EXPECT_FLOAT_EQ(glow.Y, cell.Y);
        }
        if (c.cellOnly) {
            // The target glow is parked at X 10000, off the screen.
            EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().X, 10000.0f);
        } else if (c.target && c.inventoryMode == game::CHudInventory::kModeNormal) {
            const CVector2 expected = world.Screen(world.Object(c.target));
            EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().X, expected.X);
            EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().Y, expected.Y);
        }
        if (c.keysPanel) {
            EXPECT_TRUE(world.m_Hud->GetSpeechBubble().IsActive());
        }
        if (c.topAfter) {
            EXPECT_EQ(world.TopScene(), world.Scene(c.topAfter));
        }
        if (c.closes >= 0) {
            EXPECT_EQ(hint.GetLastCloseCount(), c.closes);
        }
    }
}

TEST_F(HudHintWorldTest, KeysPanelIsTriedInTheHeartPartOrder)
{
    // Only part 11 has a block: reached after 01 ... 10 and 12; with 10 also there, 10 wins.
    for (const bool withTen : {false, true}) {
        // With only part 11's block, 11 is found. Adding 10 makes 10 win, as it is tried first.
        std::vector<qetest::SScriptBlock> blocks = {ScriptAction(1, "p11", "slot11", "heart/R_part_11")};
        if (withTen)
            blocks.push_back(ScriptAction(2, "p10", "slot10", "heart/R_part_10"));
        CHintWorld world({{"heart", 1, blocks, Objects({"area_trigger", "slot10", "slot11", "R_part_11"})}});
        world.Inventory().SetModeValue(game::CHudInventory::kModeInteractive);
        // Searches directly, without a click, so phase and recharge stay untouched.
        ASSERT_TRUE(world.Hint().FindTarget());
        EXPECT_EQ(world.Hint().GetTargetObject(), world.Object(withTen ? "heart/slot10" : "heart/slot11"));
        // "R_part_10" is not among the heart's objects, so that block's use object resolves to
        // null.
        EXPECT_EQ(world.Hint().GetUseObject(), withTen ? nullptr : world.Object("heart/R_part_11"));
    }
}

TEST_F(HudHintWorldTest, AMinisceneThatNeverClosesEndsTheSearch)
{
    SBlockScene room{"room", 8, {}, Objects({"shelf"}), false, 2};
    CHintWorld world({PlainHall().front(), room});
    // Shown in the main view, the miniscene cannot be closed.
    world.m_Stack.GetMainView()->SetScene(world.Scene("room"));
    ASSERT_EQ(world.TopScene(), world.Scene("room"));
    game::CHudHint& hint = world.Hint();
    EXPECT_FALSE(hint.FindTarget());
    EXPECT_EQ(hint.GetLastResult(), game::CHudHint::kResultNone);
    // Six rounds of the cycles and six of the fallback pass.
    EXPECT_EQ(hint.GetLastCloseCount(), 2 * game::CHudHint::kMaxSearchRounds);
}

TEST_F(HudHintWorldTest, PickingAnObjectUpDropsTheTargetAndCellGlowsButNotTheUseGlow)
{
    // The gem is an image, so the cursor can carry it.
    SBlockScene store{"store", 9, {}, Objects({"key"}), false, 0, {ItemImage("gem", 4001)}};
    CHintWorld world({{"hall",
                       1,
                       {ScriptAction(1, "use key", "chest", "store/key"), ScriptAction(2, "chest on lamp", "lamp", "hall/chest")}},
                      store});
    world.Inventory().AddItem(world.Object("store/key"), false);
    game::CHudHint& hint = world.Hint();
    ASSERT_TRUE(hint.OnClick(kOnButton));
    ASSERT_NE(hint.GetCellItem(), nullptr);
    ASSERT_EQ(hint.GetUseObject(), world.Object("hall/lamp"));
    Run(hint, 100);
    EXPECT_NE(hint.GetCellItem(), nullptr);

    // Picking up the gem drops the cell and target glows within one update. The use glow stays
    // until Reset.
    world.m_Hud->GetCursorItem().TakeObject(world.Object("store/gem"), false);
    Run(hint, 100);
    EXPECT_EQ(hint.GetCellItem(), nullptr);
    EXPECT_EQ(hint.GetTargetObject(), nullptr);
    EXPECT_EQ(hint.GetUseObject(), world.Object("hall/lamp"));
    hint.Reset();
    EXPECT_EQ(hint.GetUseObject(), nullptr);
}

// A glow ends when its object, shown when it was lit, is taken or hidden: the target's and the use
// place's each on its own, while the hint still activates. The item whose inventory cell alone
// glows lies hidden in the inventory when it is lit, and keeps its target.
TEST_F(HudHintWorldTest, AGlowEndsWithItsObjectUnlessItWasLitHidden)
{
    {
        CHintWorld world({{"hall",
                           1,
                           {ScriptAction(1, "take box", "box"), ScriptAction(2, "box on chest", "chest", "hall/box")},
                           Objects({"box", "chest"})}});
        game::CHudHint& hint = world.Hint();
        ASSERT_TRUE(hint.OnClick(kOnButton));
        ASSERT_EQ(hint.GetTargetObject(), world.Object("hall/box"));
        ASSERT_EQ(hint.GetUseObject(), world.Object("hall/chest"));
        Run(hint, 300);
        EXPECT_EQ(hint.GetTargetObject(), world.Object("hall/box"));
        // Hiding the box ends its glow on the next update. The chest's use glow ends only when the
        // chest itself is hidden.
        world.Object("hall/box")->AddFlags(qe::CSceneObject::kHidden);
        Run(hint, 100);
        EXPECT_EQ(hint.GetTargetObject(), nullptr);
        EXPECT_EQ(hint.GetUseObject(), world.Object("hall/chest"));
        world.Object("hall/chest")->AddFlags(qe::CSceneObject::kHidden);
        Run(hint, 100);
        EXPECT_EQ(hint.GetUseObject(), nullptr);
        // Neither glow ending stops the activation.
        EXPECT_EQ(hint.GetPhase(), 1);
    }
    {
        SBlockScene room{"room", 8, {ScriptAction(2, "shelf job", "shelf")}, Objects({"shelf"}), false, 2};
        CHintWorld world({{"hall", 1, {}}, room, {"store", 9, {}, Objects({"wand"})}});
        // Taken, as the take command leaves it: hidden in its scene.
        world.Inventory().AddInteractiveItem(world.Object("store/wand"), CFixedString("room"));
        world.Object("store/wand")->AddFlags(qe::CSceneObject::kHidden);
        game::CHudHint& hint = world.Hint();
        ASSERT_TRUE(hint.OnClick(kOnButton));
        ASSERT_EQ(hint.GetTargetObject(), world.Object("store/wand"));
        Run(hint, 300);
        EXPECT_EQ(hint.GetTargetObject(), world.Object("store/wand"));
        // The wand was hidden when lit, so it keeps its target, and only its cell glows while the
        // target glow stays off screen.
        EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().X, 10000.0f);
        EXPECT_NE(hint.GetCellItem(), nullptr);
    }
}

// A click on an interactive item, opening its miniscene or closing it again, drops what the hint
// lit up: the glows would point into a scene that is no longer on top.
TEST_F(HudHintWorldTest, AnInteractiveItemClickDropsTheTarget)
{
    SBlockScene room{"room", 8, {ScriptAction(2, "shelf job", "shelf")}, Objects({"shelf", "ghost"}), false, 2};
    CHintWorld world({{"hall", 1, {}}, room, {"store", 9, {}, Objects({"wand"})}});
    game::CHudInventory& inventory = world.Inventory();
    inventory.AddInteractiveItem(world.Object("store/wand"), CFixedString("room"));
    // Landing the flying items fills cell 0 at once. The inventory then needs 300 ms to open
    // fully.
    inventory.LandFlyingItems();
    inventory.Open(false);
    m_Clock.Advance(300);
    inventory.Update();
    ASSERT_EQ(inventory.GetState(), game::CHudInventory::kOpen);
    game::CHudHint& hint = world.Hint();
    const CVector2 cell = inventory.GetCellScreenPosition(0);

    // The item's miniscene has something to do: the hint points at its cell.
    ASSERT_TRUE(hint.FindTarget());
    ASSERT_EQ(hint.GetTargetObject(), world.Object("store/wand"));
    ASSERT_NE(hint.GetCellItem(), nullptr);
    // The click opens the wand's room in interactive mode and drops both glows.
    ASSERT_TRUE(inventory.OnClick(cell));
    ASSERT_EQ(inventory.GetMode(), game::CHudInventory::kModeInteractive);
    ASSERT_EQ(world.TopScene(), world.Scene("room"));
    EXPECT_EQ(hint.GetTargetObject(), nullptr);
    EXPECT_EQ(hint.GetCellItem(), nullptr);

    // Inside it the hint finds the shelf; closing the item's scene drops that too.
    ASSERT_TRUE(hint.FindTarget());
    ASSERT_EQ(hint.GetTargetObject(), world.Object("room/shelf"));
    ASSERT_TRUE(inventory.OnClick(cell));
    ASSERT_EQ(inventory.GetMode(), game::CHudInventory::kModeNormal);
    EXPECT_EQ(world.TopScene(), world.Scene("hall"));
    EXPECT_EQ(hint.GetTargetObject(), nullptr);
}

// H: the hint inside a hidden-object round, with a game window.
class HudHintHogTest : public hogtest::HogFixture
{
};

TEST_F(HudHintHogTest, ARoundsOwnHintItemIsSpentAndCountedUnlessATutorialStepRuns)
{
    // Two searchable areas in the round, either of which the hint may pick.
    Start(hogtest::Area("hog1_cup", "a1", 100, 100, 40, "2101") + hogtest::Area("hog1_book", "a2", 300, 100, 40, "2102"));
    game::CHud& hud = Window->GetHud();
    ASSERT_EQ(hud.GetMode(), game::CHud::kModeHog);
    game::CHudHint& hint = hud.GetHint();
    ASSERT_EQ(hint.GetPhase(), 0);

    // A running tutorial step refuses the click. A step of -1 is taken below as none running.
    Window->SetTutorialStep(2);
    EXPECT_FALSE(hint.OnClick(kOnButton));
    EXPECT_EQ(hint.GetPhase(), 0);
    Window->SetTutorialStep(-1);

    EXPECT_TRUE(hint.OnClick(kOnButton));
    EXPECT_EQ(hint.GetLastResult(), game::CHudHint::kResultSpent);
    EXPECT_EQ(hint.GetPhase(), 1);
    qe::CSceneObject* target = hint.GetTargetObject();
    EXPECT_TRUE(target == Object("hog1_cup") || target == Object("hog1_book"));
    // A spent click counts one hint use in the round's list.
    EXPECT_EQ(List().GetHintsUsed(), 1);
    EXPECT_EQ(hint.GetUseObject(), nullptr);
}

// H with the search's popup (the fixture's popup scene holds the listed item "hog1_key" and a
// zone whose work needs the pin), the hint clicked in HUD mode 3 from a fresh round each time: the
// result, the target and the glows, and whether the round counted a hint use (a spent search
// only).
class HudHintPopupTest : public hogsearchtest::HogSearchFixture
{
protected:
    void SetUp() override
    {
        HogSearchFixture::SetUp();
        hudtest::DeclareHudContent();
    }
};

TEST_F(HudHintPopupTest, PopupCases)
{
    enum class EBefore
    {
        OpenPopup,
        // The popup's item taken, the popup still open.
        TakePopupItemKeepOpen,
        // The three main items taken: only the popup's item is left.
        TakeMainItems,
        // Every item taken, the popup closed: the list waits for its completion.
        TakeEverything,
    };
    struct SCase
    {
        const char* what;
        EBefore before;
        game::CHudHint::EResult result;
        // "scene/object" of the target and of the use place (null: none).
        const char* target;
        const char* use;
        // Where the target glows: on the popup's object (shifted by the popup's origin) or on the
        // search scene's popup area.
        bool glowInPopup;
    };
    using R = game::CHudHint;
    const SCase cases[] = {
        {"popup open with a listed item", EBefore::OpenPopup, R::kResultSpent, "popup/hog1_key", nullptr, true},
        {"popup open, its item taken: the zone's activate object", EBefore::TakePopupItemKeepOpen, R::kResultSpent,
         "popup/pin", "popup/lock", true},
        {"the search's own hint object inside the closed popup", EBefore::TakeMainItems, R::kResultFree, "popup/hog1_key",
         nullptr, false},
        {"popup closed with candidates", EBefore::TakeEverything, R::kResultFree, "hog_room/popup_zone", nullptr, false},
    };
    // Splits "scene/object" at the first slash into the fixture's two-part lookup.
    const auto object = [this](const char* path) {
        const std::string p = path;
        const size_t slash = p.find('/');
        return Object(p.substr(0, slash).c_str(), p.substr(slash + 1).c_str());
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start({{"index", "1"},
                                       {"prev_scene", "hall"},
                                       {"popup_active_zone_say", "x"},
                                       {"popup_area", "popup_zone"},
                                       {"popup", "popup"}}));
        // Popup objects stand at their positions shifted by this origin on the screen.
        const CPoint2i origin = Hog->GetPopupOrigin();
        if (c.before == EBefore::TakeMainItems || c.before == EBefore::TakeEverything) {
            // Clicks on the three main items take them all.
            for (s32 x : {120, 320, 520})
                ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(x, 120)));
        }
        // Opens the popup through its zone.
        ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
        ASSERT_TRUE(Hog->IsPopupActive());
        if (c.before == EBefore::TakePopupItemKeepOpen || c.before == EBefore::TakeEverything) {
            // Takes the popup's item, 30 units in from the popup's origin.
            ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(origin.X + 30, origin.Y + 30)));
        }
        if (c.before == EBefore::TakeMainItems) {
            // A click at (20, 20) leaves the popup closed, as the check below requires.
            ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(20, 20)));
        }
        if (c.before == EBefore::TakeEverything)
            Frame(16);
        ASSERT_EQ(Hog->IsPopupActive(), c.before == EBefore::OpenPopup || c.before == EBefore::TakePopupItemKeepOpen);

        game::CHud& hud = Window->GetHud();
        ASSERT_EQ(hud.GetMode(), game::CHud::kModeHog);
        game::CHudHint& hint = hud.GetHint();
        const s32 used = Hog->GetItemList().GetHintsUsed();
        EXPECT_TRUE(hint.OnClick(kOnButton));
        EXPECT_EQ(hint.GetLastResult(), c.result);
        EXPECT_EQ(hint.GetPhase(), c.result == R::kResultSpent ? 1 : 0);
        // A hint use is counted only for a spent search.
        EXPECT_EQ(Hog->GetItemList().GetHintsUsed() - used, c.result == R::kResultSpent ? 1 : 0);
        qe::CSceneObject* target = object(c.target);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(hint.GetTargetObject(), target);
        EXPECT_EQ(hint.GetUseObject(), c.use ? object(c.use) : nullptr);
        // Inside the popup the glow stands at the object's position plus the origin. Otherwise it
        // stands on the search scene's popup zone.
        const CVector2 glow = c.glowInPopup ? target->GetPosition() + CVector2(static_cast<float>(origin.X), static_cast<float>(origin.Y))
                                            : Object("hog_room", "popup_zone")->GetPosition();
        EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().X, glow.X);
        EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().Y, glow.Y);
        if (c.use) {
            const CVector2 use = object(c.use)->GetPosition() + CVector2(static_cast<float>(origin.X), static_cast<float>(origin.Y));
            EXPECT_FLOAT_EQ(hint.GetUseGlow().GetPosition().X, use.X);
            EXPECT_FLOAT_EQ(hint.GetUseGlow().GetPosition().Y, use.Y);
        }
    }
}

// A hall of the design size seen one to one: the chest glows as the target, the lamp where the
// chest is used, and the key's cell in the open inventory.
TEST_F(HudHintWorldTest, GoldenTargetUseAndCellGlows)
{
    // The inventory's band, so that the open panel and its cells stand where the game has them.
    hudtest::LoadHudClips({"<?xml version=\"1.0\"?>\n<Clip id=\"game_inventory_1\" x=\"-300\" y=\"-65\" w=\"600\" h=\"130\"/>\n"
                           "<Clip id=\"game_inventory_back\" x=\"-300\" y=\"-65\" w=\"600\" h=\"130\"><image id=\"panel\" i_id=\"windows_window_replica\" p=\"0 0\" "
                           "py=\"-300 -65 300 -65 300 65 -300 65\" vis=\"true\"/></Clip>\n"});
    // Restores the default HUD clips at scope end, even when an assertion returns early.
    struct SRestoreClips
    {
        ~SRestoreClips() { hudtest::LoadHudClips(); }
    } restore;
    const lv::content::SQuestColor white{255, 255, 255, 255};
    qetest::SQuestObject chest = ItemImage("chest", 4100);
    chest.color = white;
    chest.resource = "item_large";
    chest.size[0] = 200;
    chest.size[1] = 100;
    chest.offset[0] = 420;
    chest.offset[1] = 330;
    qetest::SQuestObject lamp = ItemImage("lamp", 4101);
    lamp.offset[0] = 900;
    lamp.offset[1] = 220;
    lamp.color = white;
    SBlockScene hall{"hall",
                     1,
                     {ScriptAction(1, "use key", "chest", "store/key"), ScriptAction(2, "chest on lamp", "lamp", "hall/chest")},
                     Objects({}),
                     false,
                     0,
                     {chest, lamp}};
    // The hall has the design size, so scene and screen coordinates match one to one.
    hall.width = 1366;
    hall.height = 768;
    qetest::SQuestObject key = ItemImage("key", 4102);
    key.color = white;
    CHintWorld world({hall, {"store", 9, {}, Objects({}), false, 0, {key}}});
    world.Inventory().AddItem(world.Object("store/key"), false);
    game::CHudHint& hint = world.Hint();
    ASSERT_TRUE(hint.OnClick(kOnButton));
    ASSERT_EQ(hint.GetTargetObject(), world.Object("hall/chest"));
    ASSERT_EQ(hint.GetUseObject(), world.Object("hall/lamp"));
    ASSERT_EQ(hint.GetCellIndex(), 0);
    // Five 100 ms HUD updates leave the inventory fully open for the cell glow.
    for (s32 i = 0; i < 5; ++i) {
        m_Clock.Advance(100);
        world.m_Hud->Update();
    }
    ASSERT_EQ(world.Inventory().GetState(), game::CHudInventory::kOpen);
    // On the screen, where the objects are.
    EXPECT_FLOAT_EQ(hint.GetTargetGlow().GetPosition().X, 420);
    EXPECT_FLOAT_EQ(hint.GetUseGlow().GetPosition().X, 900);
    std::vector<u32> pixels;
    ASSERT_NO_FATAL_FAILURE(hudtest::DrawHudFrame("hint glows test",
                                                  [&](lv::graphics::CRenderer& r) {
                                                      world.m_Stack.Draw(r);
                                                      world.m_Hud->Draw(r);
                                                  },
                                                  pixels));
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "hud_hint_glows", 1366, 768, pixels);
}

// Half way through the recharge: the plate, the lantern and its glass half filled.
TEST_F(HudHintWorldTest, GoldenRecharging)
{
    CHintWorld world(PlainHall());
    game::CHudHint& hint = world.Hint();
    ASSERT_TRUE(hint.OnClick(kOnButton));
    // The 1000 ms activation plus 22000 ms, half of the 44000 ms recharge.
    Run(hint, 1000 + 22000);
    ASSERT_EQ(hint.GetPhase(), 2);
    // Reset runs before the frame, and only the hint is drawn into it.
    hint.Reset();
    std::vector<u32> pixels;
    ASSERT_NO_FATAL_FAILURE(
        hudtest::DrawHudFrame("hint recharging test", [&](lv::graphics::CRenderer& r) { hint.Draw(r); }, pixels));
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "hud_hint_recharging", 1366, 768, pixels);
}

} // namespace
