#include "HudClock.h"
#include "HudTestSupport.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindowTestSupport.h"
#include "game/play/SceneStack.h"
#include "anim/Clip.h"
#include "core/ContentTestSupport.h"
#include "core/TempFolder.h"
#include "graphics/Vertex.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "gui/RecordingRenderer.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Quest = hudtest::CreateHudQuest();
        ASSERT_NE(m_Quest, nullptr);
        m_Hud = std::make_unique<game::CHud>();
        m_Hud->Attach(nullptr);
        m_Hud->Layout();
    }
    qe::CSceneObject* Object(const char* path) const { return m_Quest->FindObjectByPath(path); }

    hudtest::CHudClock m_Clock;
    std::unique_ptr<qe::CQuest> m_Quest;
    std::unique_ptr<game::CHud> m_Hud;
};

TEST_F(HudTest, ModeStackStartsAtOneAndIgnoresRepeatedPushes)
{
    const CTempFolder tmp;
    const CLogCapture log(tmp);
    EXPECT_EQ(m_Hud->GetMode(), 1);
    // Pushing the current mode keeps the task box; any other push closes it.
    m_Hud->GetTaskList().ShowBox(5000);
    m_Hud->PushMode(1);
    EXPECT_TRUE(m_Hud->GetTaskList().IsBoxShown());
    EXPECT_EQ(m_Hud->GetModeDepth(), 1);
    m_Hud->PushMode(1);
    EXPECT_EQ(m_Hud->GetModeDepth(), 1);
    m_Hud->PushMode(4);
    EXPECT_FALSE(m_Hud->GetTaskList().IsBoxShown());
    m_Hud->GetTaskList().ShowBox(5000);
    m_Hud->PushMode(4);
    EXPECT_TRUE(m_Hud->GetTaskList().IsBoxShown());
    EXPECT_EQ(m_Hud->GetMode(), 4);
    EXPECT_EQ(m_Hud->GetModeDepth(), 2);
    m_Hud->PopMode();
    EXPECT_EQ(m_Hud->GetMode(), 1);
    EXPECT_FALSE(log.Contains("HUD"));
    // No pop below the base entry; the attempt is logged.
    m_Hud->PopMode();
    EXPECT_EQ(m_Hud->GetMode(), 1);
    EXPECT_EQ(m_Hud->GetModeDepth(), 1);
    EXPECT_EQ(log.Count("[game][2]: HUD: pop at the base mode ignored"), 1u);
}

TEST_F(HudTest, ModeStackHoldsElevenEntries)
{
    const CTempFolder tmp;
    const CLogCapture log(tmp);
    for (s32 i = 0; i < 10; ++i)
        m_Hud->PushMode(i % 2 ? 2 : 3);
    EXPECT_EQ(m_Hud->GetModeDepth(), 11);
    EXPECT_FALSE(log.Contains("HUD"));
    const s32 top = m_Hud->GetMode();
    m_Hud->PushMode(top == 2 ? 3 : 2);
    EXPECT_EQ(m_Hud->GetModeDepth(), 11);
    EXPECT_EQ(m_Hud->GetMode(), top);
    EXPECT_EQ(log.Count("[game][2]: HUD: mode " + std::to_string(top == 2 ? 3 : 2) + " not pushed, the mode stack is full"), 1u);
}

TEST_F(HudTest, ClickRoutingByMode)
{
    struct SCase
    {
        s32 mode;
        bool blocked;
        bool click;
        bool move;
    };
    const SCase cases[] = {
        {1, false, false, false}, {2, false, false, false}, {3, false, false, false}, {3, true, true, false},
        {4, false, true, true},   {5, false, true, true},   {9, false, false, false}, {10, false, true, false},
    };
    for (const SCase& c : cases) {
        game::CHud hud;
        hud.Attach(nullptr);
        if (c.mode != 1)
            hud.PushMode(c.mode);
        hud.SetInputBlocked(c.blocked);
        // A point over nothing the HUD shows.
        EXPECT_EQ(hud.OnClick(CVector2(683, 300)), c.click) << c.mode;
        EXPECT_EQ(hud.OnMouseMove(CVector2(683, 300)), c.move) << c.mode;
        EXPECT_FALSE(hud.OnMouseUp(CVector2(683, 300)));
    }

    // Over the buttons: the task button (124, 635), the compass (140, 715; the map opens on a
    // click there) and the guide (1186, 708), each offered in the modes that route to it.
    const CVector2 task(130, 640), compass(150, 740), guide(1200, 740);
    struct SButtonCase
    {
        s32 mode;
        CVector2 point;
        bool click;
        bool move;
    };
    const SButtonCase buttons[] = {
        {1, task, true, true},    {2, task, true, true},     {3, task, false, false},  {9, task, false, false},
        {10, task, true, false},  {1, compass, true, true},  {3, compass, false, false}, {1, guide, false, true},
        {2, guide, false, true},  {3, guide, false, true},   {9, guide, false, false},  {4, guide, true, true},
        {5, compass, true, true}, {10, guide, true, false},
    };
    for (const SButtonCase& c : buttons) {
        game::CHud hud;
        hud.Attach(nullptr);
        if (c.mode != 1)
            hud.PushMode(c.mode);
        EXPECT_EQ(hud.OnMouseMove(c.point), c.move) << c.mode << " at " << c.point.X;
        EXPECT_EQ(hud.OnClick(c.point), c.click) << c.mode << " at " << c.point.X;
    }
}

// The panels a HUD draw shows, told apart by where their test clips' pictures land: the task
// button's (18 wide at the left), the compass's (30 wide at the left), the hint button's (in the
// bottom-right corner) and the guide's (left of it).
std::vector<std::string> DrawnButtons(game::CHud& hud, CRecordingRenderer& recording)
{
    recording.Log->Draws.clear();
    hud.Draw(*recording.Renderer);
    recording.Renderer->Flush();
    std::vector<std::string> names;
    for (const auto& draw : recording.Log->Draws) {
        const auto* v = reinterpret_cast<const lv::graphics::CVertex*>(draw.Vertices.data());
        const size_t n = draw.Vertices.size() / sizeof(lv::graphics::CVertex);
        for (size_t quad = 0; quad + 6 <= n; quad += 6) {
            float left = v[quad].x, right = v[quad].x;
            for (size_t i = quad; i < quad + 6; ++i) {
                left = std::min(left, v[i].x);
                right = std::max(right, v[i].x);
            }
            const float width = right - left;
            if (left > 1230) {
                // The hint button's plate and face: one entry for the button.
                if (names.empty() || names.back() != "hint")
                    names.push_back("hint");
            } else if (left > 1000)
                names.push_back("guide");
            else if (left < 1 && width > 17 && width < 19)
                names.push_back("task");
            else if (left < 1 && width > 29 && width < 31)
                names.push_back("compass");
        }
    }
    return names;
}

TEST_F(HudTest, DrawOrderByMode)
{
    CRecordingRenderer recording;
    struct SCase
    {
        s32 mode;
        std::vector<std::string> drawn;
    };
    const SCase cases[] = {
        {1, {"task", "compass", "hint", "guide"}},
        {2, {"task", "compass", "hint", "guide"}},
        {3, {"hint", "guide"}},
        {4, {}},
        {5, {}},
        {9, {}},
        {10, {"compass", "hint", "guide"}},
    };
    for (const SCase& c : cases) {
        game::CHud hud;
        hud.Attach(nullptr);
        hud.GetInventory().SetAvailable(false);
        if (c.mode != 1)
            hud.PushMode(c.mode);
        EXPECT_EQ(DrawnButtons(hud, recording), c.drawn) << c.mode;
    }
}

// Draws the HUD and expects something drawn, all of it within the speech bubble's banner.
void ExpectOnlyTheBanner(game::CHud& hud, CRecordingRenderer& recording)
{
    const CIntRect frame = hud.GetSpeechBubble().GetFrameRect();
    DrawnButtons(hud, recording);
    ASSERT_FALSE(recording.Log->Draws.empty());
    for (const auto& draw : recording.Log->Draws) {
        const auto* v = reinterpret_cast<const lv::graphics::CVertex*>(draw.Vertices.data());
        for (size_t i = 0; i < draw.Vertices.size() / sizeof(lv::graphics::CVertex); ++i) {
            EXPECT_GE(v[i].x, static_cast<float>(frame.X) - 0.5f);
            EXPECT_LE(v[i].x, static_cast<float>(frame.X + frame.Width) + 0.5f);
            EXPECT_LE(v[i].y, static_cast<float>(frame.Y + frame.Height) + 0.5f);
        }
    }
}

TEST_F(HudTest, TheHiddenModeDrawsTheBubbleAlone)
{
    CRecordingRenderer recording;
    game::CHud hud;
    hud.Attach(nullptr);
    hud.PushMode(game::CHud::kModeHidden);
    hud.GetSpeechBubble().Say(u"hidden", false);
    ExpectOnlyTheBanner(hud, recording);
}

// The HUD of a game window over fixture quests, with the HUD's images and clips declared.
class HudInGameWindow : public gamewindowtest::GameWindowFixture
{
protected:
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        hudtest::DeclareHudContent();
    }
    // A window started on the fixture records, the quest of record 0 named `firstQuest`.
    void StartOn(const std::string& xml, bool fromExtras = false)
    {
        LoadQuests(xml);
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, fromExtras));
        Frame(16);
    }
    game::CHud& Hud() { return Window->GetHud(); }
};

// Record 0's quest renamed.
std::string QuestsWithFirstNamed(const char* name, int records)
{
    std::string xml = gamewindowtest::QuestXml(records);
    xml.replace(xml.find("id=\"q0\""), 7, std::string("id=\"") + name + "\"");
    return xml;
}

TEST_F(HudInGameWindow, PushingTheCurrentModeLeavesTheMenuButtonsAlone)
{
    StartOn(gamewindowtest::QuestXml(1));
    ASSERT_TRUE(Shown("menu_back_1"));
    // A refresh of the menu buttons shows the profile's panel again.
    Child("menu_back_1")->AddFlags(lv::gui::CBaseWidget::Hidden);
    Hud().PushMode(game::CHud::kModeNormal);
    EXPECT_FALSE(Shown("menu_back_1"));
    Hud().PushMode(game::CHud::kModeHog);
    EXPECT_TRUE(Shown("menu_back_1"));
    Child("menu_back_1")->AddFlags(lv::gui::CBaseWidget::Hidden);
    Hud().PushMode(game::CHud::kModeHog);
    EXPECT_FALSE(Shown("menu_back_1"));
    EXPECT_EQ(Hud().GetModeDepth(), 2);
}

TEST_F(HudInGameWindow, TheBonusGameDrawsOnlyTheBubbleInTheMinigameMode)
{
    StartOn(gamewindowtest::QuestXml(4), true);
    ASSERT_EQ(Window->GetGameMode(), 3);
    CRecordingRenderer recording;
    Hud().GetInventory().SetAvailable(false);
    Hud().PushMode(game::CHud::kModeMinigame);
    EXPECT_TRUE(DrawnButtons(Hud(), recording).empty());
    Hud().GetSpeechBubble().Say(u"bonus", false);
    ExpectOnlyTheBanner(Hud(), recording);
    // Clicks and moves go to the bubble alone.
    EXPECT_FALSE(Hud().OnMouseMove(CVector2(130, 640)));
    EXPECT_FALSE(Hud().OnClick(CVector2(130, 640)));
}

TEST_F(HudInGameWindow, TheBonusQuestOnTopHidesTheCompassInTheMinigameMode)
{
    StartOn(QuestsWithFirstNamed("Bonus_Location", 1));
    ASSERT_EQ(Window->GetGameMode(), 0);
    CRecordingRenderer recording;
    Hud().GetInventory().SetAvailable(false);
    EXPECT_EQ(DrawnButtons(Hud(), recording), (std::vector<std::string>{"task", "compass", "hint", "guide"}));
    Hud().PushMode(game::CHud::kModeMinigame);
    EXPECT_EQ(DrawnButtons(Hud(), recording), (std::vector<std::string>{"task", "hint", "guide"}));
    // The map mode takes every click and move without handing them on.
    Hud().PushMode(game::CHud::kModeMap);
    EXPECT_TRUE(Hud().OnClick(CVector2(130, 640)));
    EXPECT_TRUE(Hud().OnMouseMove(CVector2(130, 640)));
    EXPECT_TRUE(DrawnButtons(Hud(), recording).empty());
}

// The map's update is what lights the hand over its close button: with the quest
// "Bonus_Location" on top the map mode draws the map but never updates it.
class HudMapInGameWindow : public HudInGameWindow
{
protected:
    void OpenTheMapOverTheCloseButton()
    {
        game::CHudMap& map = Hud().GetMap();
        ASSERT_TRUE(map.OnClick(CVector2(150, 740)));
        ASSERT_TRUE(map.IsOpen());
        ASSERT_EQ(Hud().GetMode(), game::CHud::kModeMap);
        const CIntRect close = map.GetCloseButton().GetRect();
        ASSERT_GT(close.Width, 0);
        EXPECT_TRUE(map.OnMouseMove(CVector2(static_cast<float>(close.X + 5), 5)));
        ASSERT_EQ(map.GetCloseButton().GetState(), 1);
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kPointer);
    }
    // Draws the HUD once: whether the map's paper (full screen) was among the quads.
    bool DrawsTheMap()
    {
        CRecordingRenderer recording;
        DrawnButtons(Hud(), recording);
        for (const auto& draw : recording.Log->Draws) {
            const auto* v = reinterpret_cast<const lv::graphics::CVertex*>(draw.Vertices.data());
            const size_t n = draw.Vertices.size() / sizeof(lv::graphics::CVertex);
            for (size_t quad = 0; quad + 6 <= n; quad += 6) {
                float left = v[quad].x, right = v[quad].x;
                for (size_t i = quad; i < quad + 6; ++i) {
                    left = std::min(left, v[i].x);
                    right = std::max(right, v[i].x);
                }
                if (right - left > 1300)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(HudMapInGameWindow, TheMapModeUpdatesTheMap)
{
    StartOn(gamewindowtest::QuestXml(1));
    ASSERT_NO_FATAL_FAILURE(OpenTheMapOverTheCloseButton());
    Hud().Update();
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), lv::gui::CCursorManager::kHand);
    EXPECT_TRUE(DrawsTheMap());
}

TEST_F(HudMapInGameWindow, TheBonusQuestOnTopDrawsTheMapWithoutUpdatingIt)
{
    StartOn(QuestsWithFirstNamed("Bonus_Location", 1));
    ASSERT_NO_FATAL_FAILURE(OpenTheMapOverTheCloseButton());
    Hud().Update();
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), lv::gui::CCursorManager::kPointer);
    EXPECT_TRUE(DrawsTheMap());
}

// The map opened from the compass and closed by its Close button, both clicked through the
// dispatcher: the inventory panel, lowered all along, is still lowered as a whole (its back as
// well as its strip), although the map's mode lays nothing out when the skins are reloaded.
TEST_F(HudInGameWindow, TheInventoryStaysLoweredAfterTheMapFromTheCompass)
{
    StartOn(gamewindowtest::QuestXml(1));
    game::CHudInventory& inventory = Hud().GetInventory();
    ASSERT_EQ(inventory.GetState(), 1);
    const CVector2 lowered = inventory.GetMainClip().GetPosition();
    ASSERT_GT(lowered.Y, inventory.GetBasePosition().Y);
    ASSERT_EQ(inventory.GetBackClip().GetPosition().Y, lowered.Y);
    lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
    const auto click = [&](const CPoint2i& at) {
        dispatcher.DispatchMouseMove(at, 0, 0);
        dispatcher.DispatchMouseDown(at, 0, 0, 0);
        dispatcher.DispatchMouseUp(at, 0, 0, 0);
        dispatcher.Update();
        Frames(4, 16);
    };
    click(CPoint2i(170, 745));
    game::CHudMap& map = Hud().GetMap();
    ASSERT_TRUE(map.IsOpen());
    ASSERT_EQ(Hud().GetMode(), game::CHud::kModeMap);
    const CIntRect close = map.GetCloseButton().GetRect();
    ASSERT_GT(close.Width, 0);
    click(CPoint2i(close.X + close.Width / 2, close.Y + close.Height / 2));
    ASSERT_FALSE(map.IsOpen());
    ASSERT_EQ(Hud().GetMode(), game::CHud::kModeNormal);
    Frames(40, 16);
    EXPECT_EQ(inventory.GetState(), 1);
    EXPECT_EQ(inventory.GetMainClip().GetPosition().Y, lowered.Y);
    EXPECT_EQ(inventory.GetBackClip().GetPosition().Y, lowered.Y);
}

TEST_F(HudInGameWindow, AnAnchoredBubblePointsThroughTheTopView)
{
    // A hall twice the design size: the main view shows it at half scale.
    std::string xml = gamewindowtest::QuestXml(1);
    xml.replace(xml.find("size=\"1366 768\" work_area=\"0 0 1366 768\""), 41,
                "size=\"2732 1536\" work_area=\"0 0 2732 1536\"");
    StartOn(xml);
    const qe::CSceneView* view = Window->GetSceneStack().GetTopView();
    ASSERT_NE(view, nullptr);
    ASSERT_FLOAT_EQ(view->GetScale().X, 0.5f);
    Hud().GetSpeechBubble().SayAt(u"look", 800, 600);
    // The arrow (20 x 30) has its bottom-left corner on the anchor seen through the view.
    EXPECT_EQ(Hud().GetSpeechBubble().GetArrowRect(), CIntRect(400, 270, 20, 30));
    // A change of the top view hides the bubble and the task box.
    Hud().GetTaskList().ShowBox(5000);
    Hud().OnTopViewChanged(Window->GetSceneStack().GetTopView());
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
    EXPECT_FALSE(Hud().GetTaskList().IsBoxShown());
}

TEST_F(HudTest, UpdateOrderByMode)
{
    // The task list counts its box down in every mode but 5 and 9; the speech bubble in all.
    struct SCase
    {
        s32 mode;
        bool taskList;
    };
    const SCase cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {9, false}, {10, true}};
    for (const SCase& c : cases) {
        game::CHud hud;
        hud.Attach(nullptr);
        if (c.mode != 1)
            hud.PushMode(c.mode);
        hud.GetTaskList().ShowBox(100);
        hud.GetSpeechBubble().Say(u"hello", false);
        m_Clock.Advance(100);
        hud.Update();
        EXPECT_EQ(hud.GetTaskList().IsBoxShown(), !c.taskList) << c.mode;
        EXPECT_EQ(hud.GetSpeechBubble().GetRemainingTime(), 4900) << c.mode;
    }
}

TEST_F(HudTest, TopViewChangeHidesTheSpeechBubble)
{
    m_Hud->GetSpeechBubble().Say(u"hello", true);
    m_Hud->OnTopViewChanged(nullptr);
    EXPECT_FALSE(m_Hud->GetSpeechBubble().IsActive());
}

TEST_F(HudTest, SpeechBubbleRunsInEveryMode)
{
    for (const s32 mode : {1, 3, 4, 5, 9, 10}) {
        game::CHud hud;
        hud.Attach(nullptr);
        if (mode != 1)
            hud.PushMode(mode);
        hud.GetSpeechBubble().Say(u"hello", false);
        m_Clock.Advance(5000);
        hud.Update();
        EXPECT_FALSE(hud.GetSpeechBubble().IsActive()) << mode;
    }
}

TEST_F(HudTest, SaveSizeIsThePiecesMaximaPlusTwelve)
{
    const u32 pieces = static_cast<u32>(m_Hud->GetInventory().GetSaveSize()) + m_Hud->GetHint().GetMaxSaveSize() +
                       m_Hud->GetNotepad().GetMaxSaveSize() + m_Hud->GetNotebookButton().GetMaxSaveSize() +
                       m_Hud->GetTaskList().GetMaxSaveSize() + m_Hud->GetExtrasButton().GetMaxSaveSize() +
                       m_Hud->GetCursorItem().GetMaxSaveSize() + m_Hud->GetMap().GetMaxSaveSize() +
                       m_Hud->GetGuide().GetMaxSaveSize();
    EXPECT_EQ(m_Hud->GetSaveSize(), static_cast<s32>(12 + pieces));
    EXPECT_EQ(m_Hud->GetSaveSize(), 10942);
    // The pieces this container's own panels write: task list 16, guide 8, notebook button 4,
    // notepad 75 (its recorded size says 71), map 32 plus one per location, extras button
    // nothing; the inventory's largest piece is 10576 bytes.
    EXPECT_EQ(m_Hud->GetTaskList().GetMaxSaveSize(), 16u);
    EXPECT_EQ(m_Hud->GetGuide().GetMaxSaveSize(), 8u);
    EXPECT_EQ(m_Hud->GetNotebookButton().GetMaxSaveSize(), 4u);
    EXPECT_EQ(m_Hud->GetNotepad().GetMaxSaveSize(), 75u);
    EXPECT_EQ(m_Hud->GetMap().GetMaxSaveSize(), 51u);
    EXPECT_EQ(m_Hud->GetExtrasButton().GetMaxSaveSize(), 0u);
    EXPECT_EQ(m_Hud->GetInventory().GetSaveSize(), 10576);
    for (const u32 none : {m_Hud->GetSpeechBubble().GetMaxSaveSize(), m_Hud->GetMessagePopup().GetMaxSaveSize(),
                           m_Hud->GetSymbolCounter().GetMaxSaveSize(), m_Hud->GetCompass().GetMaxSaveSize()})
        EXPECT_EQ(none, 0u);
}

TEST_F(HudTest, AFullInventoryOfInteractiveItemsFitsTheReservation)
{
    for (int i = 1; i <= 20; ++i)
        m_Hud->GetInventory().AddInteractiveItem(Object(("hall/" + std::to_string(1000 + i)).c_str()),
                                                 CFixedString("a_scene_with_a_long_name"));
    ASSERT_EQ(m_Hud->GetInventory().GetItemCount(), 20u);
    qe::CByteBuffer buffer;
    buffer.Allocate(m_Hud->GetSaveSize());
    m_Hud->Save(buffer);
    EXPECT_FALSE(buffer.HasOverflowed());
    EXPECT_LE(buffer.GetLength(), m_Hud->GetSaveSize());
    game::CHud loaded;
    loaded.Attach(nullptr);
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(loaded.Load(reader, *m_Quest));
    EXPECT_EQ(loaded.GetInventory().GetCellAt(19)->Kind, game::CHudInventory::kKindInteractive);
    EXPECT_STREQ(loaded.GetInventory().GetCellAt(19)->Name.GetText(), "a_scene_with_a_long_name");
}

TEST_F(HudTest, SaveAndLoadKeepTheItemsAndOnlyModeTen)
{
    for (const s32 mode : {1, 4, 10}) {
        game::CHud hud;
        hud.Attach(nullptr);
        hud.GetInventory().AddItem(Object("hall/key"), false);
        // Mode 10 is the popup of a finished search, whose reward is the box.
        if (mode == 10)
            hud.GetInventory().FinishHogMode(Object("hall/box"), "heart");
        else
            hud.GetInventory().AddItem(Object("hall/box"), false);
        hud.GetTaskList().AddTask(501);
        hud.GetTaskList().AddTask(502);
        hud.GetTaskList().AddTask(503);
        hud.GetGuide().SetPages(7, -3);
        hud.GetNotebookButton().SetNews(true);
        if (mode == 4)
            hud.PushMode(mode);
        ASSERT_EQ(hud.GetMode(), mode);
        qe::CByteBuffer buffer;
        buffer.Allocate(hud.GetSaveSize());
        hud.Save(buffer);
        ASSERT_FALSE(buffer.HasOverflowed());
        // The mode, the marker, ..., the notebook button, the task list, (no extras button),
        // the cursor item, the map, the guide and the closing marker.
        const auto at = [&](s32 fromEnd) {
            qe::CBinaryReader word(buffer.GetData() + buffer.GetLength() - fromEnd, 4);
            return word.ReadInt32();
        };
        qe::CBinaryReader head(buffer.GetData(), 8);
        EXPECT_EQ(head.ReadInt32(), mode);
        EXPECT_EQ(head.ReadInt32(), 0xABCD);
        EXPECT_EQ(at(4), 0xABCD);
        EXPECT_EQ(at(12), 7);
        EXPECT_EQ(at(8), -3);
        const s32 tasks = 4 + 8 + 51 + 192 + 16;
        EXPECT_EQ(at(tasks), 1);
        EXPECT_EQ(at(tasks - 4), 501);
        EXPECT_EQ(at(tasks - 12), 503);
        EXPECT_EQ(at(tasks + 4), 1);

        game::CHud loaded;
        loaded.Attach(nullptr);
        loaded.ResetForLevel();
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        ASSERT_TRUE(loaded.Load(reader, *m_Quest));
        EXPECT_EQ(reader.GetRemaining(), 0);
        EXPECT_EQ(loaded.GetMode(), mode == 10 ? 10 : 1);
        ASSERT_EQ(loaded.GetInventory().GetItemCount(), 2u);
        EXPECT_EQ(loaded.GetInventory().GetObjectAt(0), Object("hall/key"));
        EXPECT_EQ(loaded.GetInventory().GetObjectAt(1), Object("hall/box"));
        EXPECT_EQ(loaded.GetTaskList().GetTask(2), 503);
        EXPECT_TRUE(loaded.GetTaskList().HasNewTask());
        EXPECT_EQ(loaded.GetTaskList().GetState(), game::CHudTaskList::kStateNew);
        EXPECT_EQ(loaded.GetGuide().GetPage(), 7);
        EXPECT_EQ(loaded.GetGuide().GetSymbolPage(), -3);
        EXPECT_TRUE(loaded.GetNotebookButton().HasNews());
    }
}

TEST_F(HudTest, LoadRestoresThePopupOfAFinishedSearch)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(m_Hud->GetSaveSize());
    buffer.WriteInt32(10);
    buffer.WriteInt32(0xABCD);
    buffer.WriteInt32(0);
    buffer.WriteNameString(CFixedString("hall/box"));
    buffer.WriteNameString(CFixedString("heart"));
    buffer.WriteInt32(-1);
    buffer.WriteInt32(0);
    buffer.WriteInt32(0);
    buffer.WriteInt32(-1);
    buffer.WriteInt32(0);
    // Hint, notepad, notebook button, task list, cursor item, map and guide as a fresh HUD
    // writes them.
    buffer.WriteInt32(0);
    buffer.WriteInt32(0);
    game::CHudNotepad().Save(buffer);
    for (const s32 value : {0, 0, -1, -1, -1})
        buffer.WriteInt32(value);
    buffer.WriteNameString(CFixedString());
    buffer.WriteNameString(CFixedString());
    game::CHudMap().Save(buffer);
    buffer.WriteInt32(0);
    buffer.WriteInt32(0);
    buffer.WriteInt32(0xABCD);
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(m_Hud->Load(reader, *m_Quest));
    EXPECT_EQ(m_Hud->GetMode(), 10);
    EXPECT_STREQ(m_Hud->GetPendingScene().GetText(), "heart");
    EXPECT_NE(m_Hud->GetMessagePopup().GetIcon(), nullptr);
    EXPECT_STREQ(m_Hud->GetInventory().GetFinishedObjectPath().GetText(), "hall/box");

    // Every click is taken in mode 10; over the popup's button it ends the search.
    EXPECT_TRUE(m_Hud->OnClick(CVector2(630, 460)));
    EXPECT_FALSE(m_Hud->GetInventory().GetFinishedObjectPath().IsEmpty());
    EXPECT_TRUE(m_Hud->OnMouseMove(CVector2(630, 460)));
    m_Hud->GetInventory().SetEnabled(false);
    m_Hud->GetInventory().SetAvailable(false);
    EXPECT_TRUE(m_Hud->OnClick(CVector2(630, 460)));
    EXPECT_TRUE(m_Hud->GetInventory().GetFinishedObjectPath().IsEmpty());
    EXPECT_TRUE(m_Hud->GetInventory().GetFinishedScene().IsEmpty());
    EXPECT_TRUE(m_Hud->GetInventory().IsEnabled());
    EXPECT_EQ(m_Hud->GetInventory().GetState(), game::CHudInventory::kClosed);
}

TEST_F(HudTest, LoadFailsWhenThePieceDoesNotFit)
{
    game::CHud hud;
    hud.Attach(nullptr);
    hud.GetInventory().AddItem(Object("hall/key"), false);
    qe::CByteBuffer buffer;
    buffer.Allocate(hud.GetSaveSize());
    hud.Save(buffer);
    std::vector<u8> bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    // Truncated anywhere: refused.
    for (const size_t size : {size_t(0), size_t(6), size_t(100), bytes.size() - 1}) {
        qe::CBinaryReader reader(bytes.data(), static_cast<s32>(size));
        EXPECT_FALSE(m_Hud->Load(reader, *m_Quest)) << size;
    }
    // An item whose path finds no object.
    const size_t path = 4 + 4 + 4 + 96 + 96 + 4 * 5;
    bytes[path + 8] = 'X';
    qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
    EXPECT_FALSE(m_Hud->Load(reader, *m_Quest));
}

// Mended: a saved chapter outside the seven indexed past them, and the notepad took a note
// block of any length and any spread, which later reads indexed past.
TEST_F(HudTest, LoadRefusesABadChapterNoteBlockOrSpread)
{
    game::CHud source;
    source.Attach(nullptr);
    source.GetNotepad().AddNote("7");
    source.GetMap().SetCurrentLocation("POND");
    qe::CByteBuffer good;
    good.Allocate(source.GetSaveSize());
    source.Save(good);
    ASSERT_FALSE(good.HasOverflowed());
    const std::vector<u8> bytes(good.GetData(), good.GetData() + good.GetLength());
    // The notepad's piece follows the mode, the marker, the inventory's fresh piece (216) and
    // the hint's (8); the map's comes before the guide's 8 bytes and the closing marker.
    const size_t notepad = 8 + 216 + 8;
    const size_t map = bytes.size() - 4 - 8 - 51;
    const auto word = [](s32 value) {
        return std::vector<u8>{static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                               static_cast<u8>(value >> 24)};
    };
    const auto replaced = [&](size_t at, size_t length, const std::vector<u8>& with) {
        std::vector<u8> copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        copy.insert(copy.end(), with.begin(), with.end());
        copy.insert(copy.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + length), bytes.end());
        return copy;
    };
    std::vector<u8> shortBlock = word(69), longBlock = word(71);
    shortBlock.insert(shortBlock.end(), 69, 0xFF);
    longBlock.insert(longBlock.end(), 71, 0xFF);
    struct SCase
    {
        const char* what;
        std::vector<u8> data;
        const char* log;
    };
    const SCase cases[] = {
        {"chapter 7", replaced(map, 4, word(7)), "the map's current chapter 7 is not 0 to 6"},
        {"chapter -1", replaced(map, 4, word(-1)), "the map's current chapter -1 is not 0 to 6"},
        {"69 notes", replaced(notepad + 1, 74, shortBlock), "holds 69 notes (70 expected)"},
        {"71 notes", replaced(notepad + 1, 74, longBlock), "holds 71 notes (70 expected)"},
        {"spread 70", replaced(notepad, 1, {70}), "and spread 70"},
    };
    ASSERT_EQ(bytes[notepad], 0);
    ASSERT_EQ(bytes[map], 0);
    for (const SCase& c : cases) {
        const CTempFolder tmp;
        const CLogCapture log(tmp);
        game::CHud hud;
        hud.Attach(nullptr);
        hud.GetNotepad().AddNote("12");
        hud.GetMap().SetCurrentLocation("CLOWN");
        qe::CBinaryReader reader(c.data.data(), static_cast<s32>(c.data.size()));
        EXPECT_FALSE(hud.Load(reader, *m_Quest)) << c.what;
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
        // The refusing panel keeps what it had.
        if (std::string(c.log).find("map") != std::string::npos) {
            EXPECT_EQ(hud.GetMap().GetCurrentChapter(), 2) << c.what;
            EXPECT_FALSE(hud.GetMap().GetChapter(0).Visited[1]) << c.what;
        } else {
            EXPECT_EQ(hud.GetNotepad().GetNote(0), 12) << c.what;
            EXPECT_EQ(hud.GetNotepad().GetNote(69), -1) << c.what;
        }
    }
    // The unchanged bytes load.
    game::CHud hud;
    hud.Attach(nullptr);
    qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
    ASSERT_TRUE(hud.Load(reader, *m_Quest));
    EXPECT_EQ(hud.GetNotepad().GetNote(0), 7);
    EXPECT_EQ(hud.GetMap().GetCurrentLocation(), 0);
    EXPECT_TRUE(hud.GetMap().GetChapter(0).Visited[1]);
}

} // namespace
