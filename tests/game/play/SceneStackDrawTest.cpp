// The scene stack's drawing through the recording device: the shade, view and frame of each
// miniscene, scenes that only render, the interactive veil and the clipping of a miniscene; and
// close-ups whose close event opens another, drawn after each step.
#include "SceneStackTestSupport.h"

#include "graphics/LogCapture.h"

#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/GameCommands.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameManager.h"
#include "game/play/MinisceneView.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Renderer.h"
#include "graphics/RendererHost.h"
#include "graphics/Vertex.h"
#include "platform/d3d9/RecordingDirect3D.h"
#include "qe/BlockBase.h"
#include "qe/MinigameFactory.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"
#include "qe/ScriptSet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using scenestacktest::StackFixture;

namespace {

class CStackDrawHost final : public lv::graphics::CRendererHost
{
public:
    HWND GetWindowHandle() override { return nullptr; }
    void GetClientSize(s32& w, s32& h) override
    {
        w = 1366;
        h = 768;
    }
    bool GetDesktopSize(s32& w, s32& h) override
    {
        GetClientSize(w, h);
        return true;
    }
    bool SetScreenMode(bool, bool, s32, s32) override { return true; }
    void GetRequestedWindowSize(s32& w, s32& h) override { GetClientSize(w, h); }
    void SetScreenArea(const CFloatRect&, const CVector2&) override {}
};

// A minigame that only sits in its scene.
class CStillMinigame : public game::CMinigame
{
public:
    void Load() override {}
};

qe::CMinigameBase* MakeStillMinigame(const char*)
{
    return new CStillMinigame();
}

constexpr u32 kShade = 0x40000000u;
constexpr u32 kVeil = 0xC8FFFFFFu;

class SceneStackDraw : public StackFixture
{
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        m_Log = lv::platform::InstallRecordingDirect3D();
        m_Log->WindowWidth = 1366;
        m_Log->WindowHeight = 768;
        lv::graphics::GetGraphicsDevice().Release(false);
        m_Renderer = std::make_unique<lv::graphics::CRenderer>();
        m_Renderer->SetHost(&m_Host);
        m_Renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(m_Renderer->SetMode(false, true, 1366, 768));
        ASSERT_TRUE(m_Renderer->BeginFrame());
        // How many vertices one filled quad takes.
        m_Log->Draws.clear();
        m_Renderer->FillQuad(CQuad(0, 0, 10, 10), CColor(0xFF123456u));
        m_Renderer->Flush();
        m_QuadVertices = Vertices().size();
        ASSERT_GT(m_QuadVertices, 0u);
    }
    void TearDown() override
    {
        m_Renderer.reset();
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
        lv::platform::SetDirect3DFactory(nullptr);
        StackFixture::TearDown();
    }

    std::vector<lv::graphics::CVertex> Vertices() const
    {
        std::vector<lv::graphics::CVertex> all;
        for (const auto& draw : m_Log->Draws)
        {
            const auto* v = reinterpret_cast<const lv::graphics::CVertex*>(draw.Vertices.data());
            all.insert(all.end(), v, v + draw.Vertices.size() / sizeof(lv::graphics::CVertex));
        }
        return all;
    }
    // The stack drawn alone.
    std::vector<lv::graphics::CVertex> DrawStack()
    {
        m_Log->Draws.clear();
        Stack().Draw(*m_Renderer);
        m_Renderer->Flush();
        return Vertices();
    }
    size_t CountColour(const std::vector<lv::graphics::CVertex>& all, u32 colour) const
    {
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [colour](const auto& v) { return v.diffuse == colour; })) /
               m_QuadVertices;
    }
    // The index of the first vertex at that point (within a pixel), or -1.
    static long FirstAt(const std::vector<lv::graphics::CVertex>& all, float x, float y)
    {
        for (size_t i = 0; i < all.size(); ++i)
            if (std::fabs(all[i].x - x) <= 1.0f && std::fabs(all[i].y - y) <= 1.0f)
                return static_cast<long>(i);
        return -1;
    }
    // The right end of what the close-up's view draws in that band (before its frame, whose
    // top-left corner is at (366, 166)).
    static float ViewMaxX(const std::vector<lv::graphics::CVertex>& all, float fromY, float toY)
    {
        const long frame = FirstAt(all, 366, 166);
        float x = -1.0f;
        for (long i = 0; i < (frame < 0 ? static_cast<long>(all.size()) : frame); ++i)
            if (all[static_cast<size_t>(i)].y >= fromY && all[static_cast<size_t>(i)].y <= toY)
                x = std::max(x, all[static_cast<size_t>(i)].x);
        return x;
    }

    std::shared_ptr<lv::platform::CRecordingLog> m_Log;
    std::unique_ptr<lv::graphics::CRenderer> m_Renderer;
    size_t m_QuadVertices = 0;

private:
    CStackDrawHost m_Host;
};

TEST_F(SceneStackDraw, AMinisceneGetsItsShadeThenItsViewThenItsFrame)
{
    Start();
    EXPECT_EQ(CountColour(DrawStack(), kShade), 0u);
    Window->OpenScene("closeup", false, false);
    const auto all = DrawStack();
    EXPECT_EQ(CountColour(all, kShade), 1u);
    const long shade = static_cast<long>(std::find_if(all.begin(), all.end(), [](const auto& v) { return v.diffuse == kShade; }) - all.begin());
    // "close_over" at (540, 20) of the close-up placed at (383, 184); the close button at (986, 166).
    const long content = FirstAt(all, 383 + 540, 184 + 20);
    const long close = FirstAt(all, 986, 166);
    ASSERT_GE(content, 0);
    ASSERT_GE(close, 0);
    EXPECT_LT(shade, content);
    EXPECT_LT(content, close);
}

TEST_F(SceneStackDraw, DrawingStartsAtTheHighestMinisceneThatIsNotPlain)
{
    struct SCase
    {
        std::vector<const char*> open;
        size_t shades;
        bool closeupFrame; // the close-up's close button is drawn
    };
    const SCase cases[] = {
        {{"closeup", "mini3"}, 1, true},           // "mini3" (flag 4) only renders over the close-up
        {{"closeup", "mini2"}, 1, false},          // the close-up under "mini2" is not drawn
        {{"mini3"}, 0, false},                     // all plain: the top one only renders
        {{"closeup", "mini2", "mini3"}, 1, false}, // from "mini2" up
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.open.size() << " open, top " << c.open.back());
        Start();
        for (const char* name : c.open)
            Window->OpenScene(name, false, false);
        const auto all = DrawStack();
        EXPECT_EQ(CountColour(all, kShade), c.shades);
        EXPECT_EQ(FirstAt(all, 986, 166) >= 0, c.closeupFrame);
        EXPECT_EQ(FirstAt(all, 383 + 540, 184 + 20) >= 0, c.closeupFrame);
    }
}

TEST_F(SceneStackDraw, TheInteractiveVeilCoversTheMainViewInInventoryModeThree)
{
    Start();
    EXPECT_EQ(CountColour(DrawStack(), kVeil), 0u);
    Window->GetHud().GetInventory().SetModeValue(game::CHudInventory::kModeInteractive);
    const auto all = DrawStack();
    ASSERT_EQ(CountColour(all, kVeil), 1u);
    EXPECT_GE(FirstAt(all, 0, 0), 0);
    EXPECT_GE(FirstAt(all, 1366, 768), 0);
    // The keys panel takes the veil's place while it shows.
    Window->GetHud().GetInventory().OpenKeysPanel();
    EXPECT_EQ(CountColour(DrawStack(), kVeil), 0u);
    Window->GetHud().GetInventory().CloseKeysPanel();
    EXPECT_EQ(CountColour(DrawStack(), kVeil), 1u);
}

TEST_F(SceneStackDraw, PopupClippingCutsTheMinisceneAtItsEdge)
{
    Start();
    Window->OpenScene("closeup", false, false);
    // "edge" spans x 570..610 of the 600-wide close-up, y 280..320: on screen 953..993, 464..504.
    EXPECT_NEAR(ViewMaxX(DrawStack(), 460, 510), 993.0f, 1.0f);
    Window->SetPopupClipping(true);
    EXPECT_NEAR(ViewMaxX(DrawStack(), 460, 510), 983.0f, 1.0f);
}

// A minigame active in the miniscene clips it as popup clipping does.
TEST_F(SceneStackDraw, AnActiveMinigameInTheMinisceneClipsItToo)
{
    qe::CMinigameFactory::Instance().Register("still", MakeStillMinigame);
    std::string xml = scenestacktest::StackQuestXml();
    for (int record = 1; record <= 4; ++record)
    {
        const std::string p = std::to_string(record);
        size_t at = xml.find("<scene_content guid=\"" + p + "12\">");
        ASSERT_NE(at, std::string::npos);
        at = xml.find("<scripts>", at) + std::string("<scripts>").size();
        xml.insert(at, "<minigame_block guid=\"" + p + "d1\" id=\"still_game\" minigame=\"still\"><arguments/></minigame_block>");
    }
    LoadStackQuest(xml);
    Start();
    Window->OpenScene("closeup", false, false);
    ASSERT_TRUE(Window->GetMinigameHost().HasMinisceneMinigame(nullptr));
    EXPECT_NEAR(ViewMaxX(DrawStack(), 460, 510), 983.0f, 1.0f);
    // The scripts compiled from this quest go before their text does.
    Window.reset();
    qe::CScriptData::Instance().Release();
    qe::CMinigameFactory::Instance().Unregister("still");
}

// The skip question darkens the whole design size with "scenes_black" at alpha 205 in place of
// the tip.
TEST_F(SceneStackDraw, TheSkipTutorialQuestionDarkensTheScreen)
{
    constexpr u32 kDark = 0xCDFFFFFFu;
    Start();
    Window->SetTutorialStep(5);
    const auto drawWindow = [this] {
        m_Log->Draws.clear();
        Window->Draw(*m_Renderer);
        m_Renderer->Flush();
        return Vertices();
    };
    EXPECT_EQ(CountColour(drawWindow(), kDark), 0u);
    Window->OnEvent("pressed", Window->FindChild(CFixedString("skip_tutorial"), true).get());
    ASSERT_TRUE(Window->IsSkipTutorialQuestionShown());
    const auto all = drawWindow();
    ASSERT_EQ(CountColour(all, kDark), 1u);
    const auto first = std::find_if(all.begin(), all.end(), [](const auto& v) { return v.diffuse == kDark; });
    float maxX = 0, maxY = 0;
    for (auto v = first; v != all.end() && v != first + static_cast<long>(m_QuadVertices); ++v)
    {
        maxX = std::max(maxX, v->x);
        maxY = std::max(maxY, v->y);
    }
    // Within the device's half-pixel offset.
    EXPECT_NEAR(first->x, 0.0f, 1.0f);
    EXPECT_NEAR(first->y, 0.0f, 1.0f);
    EXPECT_NEAR(maxX, 1366.0f, 1.0f);
    EXPECT_NEAR(maxY, 768.0f, 1.0f);
}

} // namespace

// Close-ups whose close event opens another close-up, as an author writes "leaving the drawer's
// close-up shows the letter's": "drawer" by the close event's own commands, "drawer_auto" by an
// automatic block on a close event without commands, "drawer_or" by one behind an "or" block,
// and "drawer_two" opens both "letter" and "note". "letter" (drawn green) opens "note" (blue) as
// it closes. "reopener" is a close-up whose open event closes it and opens it again. The main
// scene "gate" opens the main scene "yard" (at once, without the fade) as it is left; "yard" has
// open and close events with commands of their own.
constexpr u32 kLetterInk = 0xFF00FF00u;
constexpr u32 kNoteInk = 0xFF0000FFu;

class SceneStackCloseEventOpens : public SceneStackDraw
{
protected:
    void SetUp() override
    {
        SceneStackDraw::SetUp();
        if (HasFatalFailure())
            return;
        game::RegisterGameCommands();
        std::string xml = scenestacktest::StackQuestXml();
        std::string scenes, contents;
        const auto scene = [&](const std::string& name, const std::string& guid, const std::string& objects,
                               const std::string& scripts) {
            scenes += "<scene id=\"" + name + "\" guid=\"" + guid +
                      "\" flags=\"2\" size=\"200 100\" work_area=\"0 0 200 100\"/>";
            contents += "<scene_content guid=\"" + guid + "\"><objects>" + objects + "</objects><scripts>" +
                        scripts + "</scripts></scene_content>";
        };
        const auto ink = [](const std::string& guid, u32 colour) {
            return "<image id=\"ink\" guid=\"" + guid + "\" image_id=\"solid\" color=\"" +
                   std::to_string(static_cast<s32>(colour)) + "\" offset=\"100 50\" size=\"40 40\"/>";
        };
        const auto opens = [](const std::string& names) {
            std::string commands;
            for (size_t at = 0; at < names.size();) {
                const size_t end = std::min(names.find(' ', at), names.size());
                commands += "<open_scene a1=\"" + names.substr(at, end - at) + "\"/>";
                at = end + 1;
            }
            return "<commands><sequence>" + commands + "</sequence></commands>";
        };
        const auto closeEvent = [](const std::string& guid, const std::string& commands) {
            return "<scene_event_block guid=\"" + guid + "\" id=\"left\" event=\"close\">" + commands +
                   "</scene_event_block>";
        };
        const auto autoBlock = [&](const std::string& guid, const std::string& input) {
            return "<auto_action_block guid=\"" + guid + "\" id=\"show_letter\"><unblock_inputs><i guid=\"" +
                   input + "\"/></unblock_inputs>" + opens("letter") + "</auto_action_block>";
        };
        scene("drawer", "1x1", "", closeEvent("1x1e", opens("letter")));
        scene("drawer_auto", "1x2", "", closeEvent("1x2e", "") + autoBlock("1x2a", "1x2e"));
        scene("drawer_or", "1x3", "",
              closeEvent("1x3e", "") +
                  "<or_block guid=\"1x3o\" id=\"either\"><inputs><i guid=\"1x3e\"/></inputs></or_block>" +
                  autoBlock("1x3a", "1x3o"));
        scene("drawer_two", "1x4", "", closeEvent("1x4e", opens("letter note")));
        scene("letter", "1x5", ink("1x5i", kLetterInk), closeEvent("1x5e", opens("note")));
        scene("note", "1x6", ink("1x6i", kNoteInk), "");
        scene("opener", "1x7", "",
              "<scene_event_block guid=\"1x7e\" id=\"shown\" event=\"open\">" + opens("letter") +
                  "</scene_event_block>");
        scene("reopener", "1x9", "",
              "<scene_event_block guid=\"1x9e\" id=\"shown\" event=\"open\"><commands><sequence>"
              "<close_miniscene a1=\"reopener\"/><open_scene a1=\"reopener\"/></sequence></commands>"
              "</scene_event_block>");
        const auto mainScene = [&](const std::string& name, const std::string& guid,
                                   const std::string& scripts) {
            scenes += "<scene id=\"" + name + "\" guid=\"" + guid +
                      "\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
            contents += "<scene_content guid=\"" + guid + "\"><objects/><scripts>" + scripts +
                        "</scripts></scene_content>";
        };
        const std::string hidesLamp = "<commands><hide a1=\"hall/lamp\"/></commands>";
        mainScene("gate", "1y1",
                  closeEvent("1y1e", "<commands><open_scene_no_fade a1=\"yard\" a2=\"0\"/></commands>"));
        mainScene("yard", "1y2",
                  "<scene_event_block guid=\"1y2o\" id=\"shown\" event=\"open\">" + hidesLamp +
                      "</scene_event_block>" + closeEvent("1y2e", hidesLamp));
        // The hall's close event has commands of its own: their tree asks for a save as it starts.
        const size_t hallScripts = xml.find("<scripts>", xml.find("<scene_content guid=\"111\">"));
        xml.insert(hallScripts + std::string("<scripts>").size(),
                   closeEvent("1x8e", "<commands><hide a1=\"hall/lamp\"/></commands>"));
        xml.insert(xml.find("</quest>"), scenes);
        xml.insert(xml.find("</quest_data>"), contents);
        LoadStackQuest(xml);
    }
    // The player's click at the middle of a design rectangle, through the input dispatcher.
    void ClickThroughRect(const CIntRect& rect)
    {
        ClickThrough(CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
    }
    game::CMinisceneView& Top() { return *Stack().GetTopMinisceneView(); }
    // Every counted view holds a scene, and the stack draws with what is on top.
    void ExpectAWholeStack()
    {
        bool whole = true;
        for (s32 i = 0; i < Stack().GetMinisceneCount(); ++i)
            if (Stack().GetMinisceneView(i)->GetScene() == nullptr) {
                ADD_FAILURE() << "view " << i << " is counted but holds no scene";
                whole = false;
            }
        // Drawing a counted view without a scene would ask that scene for its flags.
        if (!whole)
            return;
        const auto all = DrawStack();
        EXPECT_EQ(CountColour(all, kLetterInk) > 0, std::string(TopName()) == "letter");
        EXPECT_EQ(CountColour(all, kNoteInk) > 0, std::string(TopName()) == "note");
    }
    // The close event's commands, or the automatic block behind a close event without commands,
    // have run to their end.
    bool CloseEventRan(const char* scene)
    {
        qe::scripts::CBlockBase* block = Scene(scene)->GetScriptSet()->FindBlock("show_letter");
        if (block == nullptr)
            block = Scene(scene)->GetScriptSet()->FindBlock("left");
        return block && (block->GetFlags() & 1) != 0;
    }
    // The block of that id in the scene has run its commands to their end.
    bool Ran(const char* scene, const char* block)
    {
        qe::scripts::CBlockBase* found = Scene(scene)->GetScriptSet()->FindBlock(block);
        return found && (found->GetFlags() & 1) != 0;
    }
    // How many open close-ups show that scene.
    s32 Showing(const char* name)
    {
        s32 count = 0;
        for (s32 i = 0; i < Stack().GetMinisceneCount(); ++i)
            count += Stack().GetMinisceneView(i)->GetScene() == Scene(name);
        return count;
    }
};

// However the first close-up closes, its close event runs once and the letter opens on top and
// stays, entered once; the stack draws it; the letter's own close opens the note in its turn.
TEST_F(SceneStackCloseEventOpens, TheOtherCloseUpOpensOnTopOnceAndStays)
{
    struct SCase
    {
        const char* drawer;
        const char* how;
        std::function<void()> close;
        const char* under; // the main scene under the letter
    };
    const auto byTheQuest = [this](const char* name) { return [this, name] { Stack().CloseScene(name); }; };
    const auto byTheButton = [this] { ClickThroughRect(Top().GetCloseRect()); };
    const auto beside = [this] { ClickThrough(CPoint2i(20, 20)); };
    const auto byAWayOut = [this] { Window->OpenScene("HOME_ENTER", false, false); };
    const SCase cases[] = {
        {"drawer", "the quest's close", byTheQuest("drawer"), "hall"},
        {"drawer", "the frame's button", byTheButton, "hall"},
        {"drawer", "a click beside it", beside, "hall"},
        {"drawer", "a main scene opening", byAWayOut, "HOME_ENTER"},
        {"drawer_auto", "the quest's close", byTheQuest("drawer_auto"), "hall"},
        {"drawer_auto", "the frame's button", byTheButton, "hall"},
        {"drawer_or", "the quest's close", byTheQuest("drawer_or"), "hall"},
        {"drawer_or", "a click beside it", beside, "hall"},
        {"drawer_or", "a main scene opening", byAWayOut, "HOME_ENTER"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawer << " closed by " << c.how);
        Start();
        Window->OpenScene(c.drawer, false, false);
        ASSERT_EQ(Stack().GetMinisceneCount(), 1);
        ExpectAWholeStack();
        c.close();
        EXPECT_TRUE(CloseEventRan(c.drawer));
        ASSERT_EQ(Stack().GetMinisceneCount(), 1);
        EXPECT_STREQ(TopName(), "letter");
        // A scene counts its enters (up to two): the letter's is one.
        EXPECT_EQ(Scene("letter")->GetOpenCounter(), 1u) << "the letter is entered once";
        EXPECT_EQ(Showing(c.drawer), 0);
        EXPECT_STREQ(Stack().GetMainView()->GetScene()->GetName().GetText(), c.under);
        ExpectAWholeStack();
        // Frames go on with it open.
        Frames(3, 16);
        EXPECT_STREQ(TopName(), "letter");
        // The letter's own close event opens a third close-up.
        ClickThrough(CPoint2i(20, 20));
        EXPECT_TRUE(CloseEventRan("letter"));
        ASSERT_EQ(Stack().GetMinisceneCount(), 1);
        EXPECT_STREQ(TopName(), "note");
        EXPECT_EQ(Scene("note")->GetOpenCounter(), 1u) << "the note is entered once";
        ExpectAWholeStack();
    }
}

// A close event that opens two close-ups with the stack full after the first: the second is not
// opened and says so in the log; the stack stays whole.
TEST_F(SceneStackCloseEventOpens, AChainEndsWhereTheStackIsFull)
{
    CScratchLogCapture log;
    Start();
    for (const char* name : {"closeup", "mini2", "mini4", "mini5", "drawer_two"})
        Window->OpenScene(name, false, false);
    ASSERT_EQ(Stack().GetMinisceneCount(), 5);
    ClickThrough(CPoint2i(20, 20));
    EXPECT_TRUE(CloseEventRan("drawer_two"));
    EXPECT_EQ(Stack().GetMinisceneCount(), 5);
    EXPECT_STREQ(TopName(), "letter");
    EXPECT_EQ(Showing("note"), 0);
    EXPECT_EQ(Showing("drawer_two"), 0);
    EXPECT_TRUE(log.Contains("Close-up 'note' not opened: 5 close-ups are open already")) << log.Text();
    ExpectAWholeStack();
}

// A close-up whose open event opens another: both open, the other on top, and its ambient sounds
// are the ones that stand.
TEST_F(SceneStackCloseEventOpens, ACloseUpOpenedByAnOpenEventIsOnTopWithItsSounds)
{
    Start();
    Stack().OpenScene("opener");
    ASSERT_EQ(Stack().GetMinisceneCount(), 2);
    EXPECT_EQ(Stack().GetMinisceneView(0)->GetScene(), Scene("opener"));
    EXPECT_STREQ(TopName(), "letter");
    EXPECT_EQ(Window->GetBackgroundSounds().GetMiniscene(), Scene("letter"));
    ExpectAWholeStack();
}

// A save asked for while the main scene is left (its close event's commands start) finds no main
// scene in the view: it waits for the change's end and is built then, naming the scene opened,
// where the game goes on with what the close event did; never an image of no main scene, nor the
// start scene.
TEST_F(SceneStackCloseEventOpens, ASaveAskedForBetweenTwoMainScenesKeepsAnImageThatNamesOne)
{
    struct SCase
    {
        const char* from; // the main scene whose close event asks for the save
        const char* to;
    };
    // The hall is the quest's start scene; the yard is not.
    for (const SCase& c : {SCase{"hall", "HOME_ENTER"}, SCase{"yard", "hall"}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Start();
        if (Stack().GetMainView()->GetScene() != Scene(c.from))
            Stack().OpenScene(c.from);
        // The player leaves in a frame of its own: the saves a frame's scripts ask for are few.
        Frame(16);
        ASSERT_EQ(Stack().GetMainView()->GetScene(), Scene(c.from));
        ASSERT_TRUE(Window->SaveState());
        const auto mainSceneOfImage = [this] {
            const qe::CByteBuffer& image = Window->GetSaveImage();
            const char* data = reinterpret_cast<const char*>(image.GetData());
            return image.GetCapacity() > 104 ? std::string(data + 104) : std::string();
        };
        ASSERT_EQ(mainSceneOfImage(), c.from);
        const s32 requests = Window->GetSaveRequestCount();
        Window->OpenScene(c.to, false, false);
        ASSERT_EQ(Stack().GetMainView()->GetScene(), Scene(c.to));
        EXPECT_TRUE(CloseEventRan(c.from)) << "the close event did not run";
        EXPECT_GT(Window->GetSaveRequestCount(), requests);
        EXPECT_EQ(mainSceneOfImage(), c.to);
    }
}

// A close-up whose open event closes it and opens it again: the reopening does not start the open
// event's commands a second time (they are being built), so it ends with the close-up open once,
// rather than reopening it without end.
TEST_F(SceneStackCloseEventOpens, ACloseUpThatClosesAndReopensItselfAsItOpensEndsOpenOnce)
{
    Start();
    CScratchLogCapture log;
    Stack().OpenScene("reopener");
    EXPECT_TRUE(Ran("reopener", "shown"));
    ASSERT_EQ(Stack().GetMinisceneCount(), 1);
    EXPECT_STREQ(TopName(), "reopener");
    EXPECT_EQ(Stack().GetMainView()->GetScene(), Scene("hall"));
    EXPECT_FALSE(log.Contains("Error")) << log.Text();
    ExpectAWholeStack();
    Frames(3, 16);
    EXPECT_STREQ(TopName(), "reopener");
    // It closes as any close-up does.
    ClickThrough(CPoint2i(20, 20));
    EXPECT_EQ(Stack().GetMinisceneCount(), 0);
}

// A main scene opening over two close-ups, the first of which opens two more as it is left: both
// stand on the new main scene, each in a view of its own, and the stack draws.
TEST_F(SceneStackCloseEventOpens, ACloseUpLeftForAMainSceneOpensTwoThatStand)
{
    Start();
    Window->OpenScene("drawer_two", false, false);
    Window->OpenScene("mini2", false, false);
    ASSERT_EQ(Stack().GetMinisceneCount(), 2);
    Window->OpenScene("HOME_ENTER", false, false);
    EXPECT_TRUE(CloseEventRan("drawer_two"));
    EXPECT_EQ(Stack().GetMainView()->GetScene(), Scene("HOME_ENTER"));
    ASSERT_EQ(Stack().GetMinisceneCount(), 2);
    EXPECT_EQ(Stack().GetMinisceneView(0)->GetScene(), Scene("letter"));
    EXPECT_EQ(Stack().GetMinisceneView(1)->GetScene(), Scene("note"));
    EXPECT_EQ(Showing("drawer_two") + Showing("mini2"), 0);
    ExpectAWholeStack();
    Frames(3, 16);
    ExpectAWholeStack();
}

// A main scene's close event that opens another main scene at once: the scene it opened is the
// one that stands, entered, and the scene asked for is not entered over it, so no scene is left
// in the view unleft: leaving the one that stands runs its close event.
TEST_F(SceneStackCloseEventOpens, AMainSceneOpenedByTheLeftOnesCloseEventStands)
{
    Start();
    Window->OpenScene("gate", false, false);
    ASSERT_EQ(Stack().GetMainView()->GetScene(), Scene("gate"));
    Window->OpenScene("HOME_ENTER", false, false);
    EXPECT_TRUE(Ran("gate", "left"));
    EXPECT_EQ(Stack().GetMainView()->GetScene(), Scene("yard"));
    EXPECT_EQ(Window->GetBackgroundSounds().GetMainScene(), Scene("yard"));
    EXPECT_TRUE(Ran("yard", "shown")) << "the yard was not entered";
    EXPECT_EQ(Scene("yard")->GetOpenCounter(), 1u);
    EXPECT_EQ(Scene("HOME_ENTER")->GetOpenCounter(), 0u) << "HOME_ENTER was entered";
    Frames(3, 16);
    EXPECT_EQ(Stack().GetMainView()->GetScene(), Scene("yard"));
    Window->OpenScene("hall", false, false);
    EXPECT_EQ(Stack().GetMainView()->GetScene(), Scene("hall"));
    EXPECT_TRUE(Ran("yard", "left")) << "the yard was never left";
}
