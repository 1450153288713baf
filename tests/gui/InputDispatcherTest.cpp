/*
 * Tests how the input dispatcher delivers platform messages and direct dispatch calls to a root
 * widget. A root set with SetRoot becomes current only at Update. Mouse and gesture events go
 * through two passes and keys through one. Messages are translated into buttons, wheel steps, key
 * codes and modifier bits, and points are mapped through the picture area, clamped at its edges
 * and tied to mouse capture. The cursor manager and gesture recognizers are fed along the way, and
 * the pointer is sent again when the roots change. Recording windows append their calls to Log and
 * the recording platform keeps its own calls, so each test compares ordered strings.
 */
#include "RecordingRenderer.h"
#include "RecordingWindow.h"
#include "support/AllocationCount.h"
#include "support/RecordingSystemIntegration.h"

#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "gui/InputReplayer.h"
#include "gui/Widget.h"

#include <gtest/gtest.h>

using lv::gui::CBaseWidget;
using lv::gui::CCursorManager;
using lv::gui::CInputDispatcher;

namespace {

class InputDispatcher : public testing::Test
{
protected:
    // The replayer and the cursor manager are process-wide. Replay must be stopped because
    // HandleMessage ignores live messages while it plays.
    void SetUp() override
    {
        lv::gui::CInputReplayer::Instance().Stop();
        CCursorManager::Instance().SetHidden(false);
        CCursorManager::Instance().SetCursor(CCursorManager::kPointer);
    }

    boost::intrusive_ptr<CRecordingWindow> MakeRoot(const char* name = "root")
    {
        // The large size keeps every point used in these tests inside the root.
        boost::intrusive_ptr<CRecordingWindow> w(new CRecordingWindow(name, Log));
        w->SetSize(2000, 2000);
        return w;
    }

    // A root in place, with the log cleared.
    boost::intrusive_ptr<CRecordingWindow> Installed()
    {
        // The Update makes the pending root current, and clearing both logs afterwards drops its
        // activate and update entries.
        auto root = MakeRoot();
        Dispatcher.SetRoot(root);
        Dispatcher.Update();
        Log.clear();
        Platform.Calls.clear();
        return root;
    }

    std::vector<std::string> Log;
    CRecordingSystemIntegration Platform;
    CInputDispatcher Dispatcher;
};

} // namespace

// SetRoot only queues the root. A root replaced before any Update, here b, is never activated, and
// the old root is deactivated before the new one is activated.
TEST_F(InputDispatcher, RootSwitchesAtTheNextUpdateOnly)
{
    auto a = MakeRoot("a"), b = MakeRoot("b"), c = MakeRoot("c");
    Dispatcher.SetRoot(a);
    EXPECT_EQ(Dispatcher.GetRoot(), nullptr);
    Dispatcher.Update();
    EXPECT_EQ(Dispatcher.GetRoot(), a);
    // Set twice before the next frame: only the second becomes the root.
    Dispatcher.SetRoot(b);
    Dispatcher.SetRoot(c);
    Dispatcher.Update();
    EXPECT_EQ(Dispatcher.GetRoot(), c);
    const std::vector<std::string> expected = {"a activate", "a update", "a deactivate", "c activate",
                                               "c update"};
    EXPECT_EQ(Log, expected);
}

// SetFlags replaces the flags, so each step tests one flag alone. Disabled gives no update and no
// draw. Closed gives no draw, and the next Update drops the root without logging a deactivate.
TEST_F(InputDispatcher, DisabledRootNeitherUpdatesNorDrawsAndClosedRootIsDropped)
{
    CRecordingRenderer recording;
    auto Target = [&]() -> lv::graphics::CRenderer& { return *recording.Renderer; };
    auto root = Installed();
    root->SetFlags(CBaseWidget::Hidden);
    Dispatcher.Update();
    Dispatcher.Render(Target());
    root->SetFlags(CBaseWidget::Disabled);
    Dispatcher.Update();
    Dispatcher.Render(Target());
    root->SetFlags(CBaseWidget::Closed);
    Dispatcher.Render(Target());
    Dispatcher.Update();
    EXPECT_EQ(Dispatcher.GetRoot(), nullptr);
    // A hidden root (flag 1) still updates and is asked to draw; it draws no children itself.
    const std::vector<std::string> expected = {"root update", "root draw"};
    EXPECT_EQ(Log, expected);
}

// Release clears both the current and the queued root, and logs no deactivate.
TEST_F(InputDispatcher, ReleaseDropsCurrentAndPendingRoots)
{
    Installed();
    Dispatcher.SetRoot(MakeRoot("next"));
    Dispatcher.Release();
    Dispatcher.Update();
    EXPECT_EQ(Dispatcher.GetRoot(), nullptr);
    EXPECT_TRUE(Log.empty());
}

// With no root every dispatch returns -1, and a root that does not handle the event gives 0. The
// parameters appear in the log as arg, flags and data. The wheel still gets its second pass after
// the first was handled, while the key gets only pass 0.
TEST_F(InputDispatcher, MouseEventsGoThroughTwoPassesKeysThroughOne)
{
    EXPECT_EQ(Dispatcher.DispatchMouseDown(CPoint2i(1, 2), 0, 0, 0), -1);
    EXPECT_EQ(Dispatcher.DispatchKeyDown('A', 0, 0), -1);
    auto root = Installed();
    EXPECT_EQ(Dispatcher.DispatchMouseDown(CPoint2i(1, 2), 1, 2, 0), 0);
    root->Handles = true;
    EXPECT_EQ(Dispatcher.DispatchKeyDown('A', 4, 9), 1);
    EXPECT_EQ(Dispatcher.DispatchMouseWheel(CPoint2i(3, 4), -2, 0), 1);
    const std::vector<std::string> expected = {
        "root down 1,2 pass0 arg1 flags2", "root down 1,2 pass1 arg1 flags2",
        "root keydown 65 flags4 data9 pass0", "root wheel 3,4 pass0 arg-2 flags0",
        "root wheel 3,4 pass1 arg-2 flags0"};
    EXPECT_EQ(Log, expected);
}

// A root that closes or disables itself during pass 0 gets no pass 1. Later dispatches return 0
// rather than -1, so it is still the root but is skipped.
TEST_F(InputDispatcher, RootClosedOrDisabledInTheFirstPassGetsNoSecond)
{
    for (u32 flag : {u32(CBaseWidget::Closed), u32(CBaseWidget::Disabled)}) {
        auto root = Installed();
        // The hook runs inside the root's handler on each pass it receives.
        root->DuringPass = [&](u8) { root->AddFlags(flag); };
        Dispatcher.DispatchMouseUp(CPoint2i(5, 5), 0, 0, 0);
        EXPECT_EQ(Log, std::vector<std::string>{"root up 5,5 pass0 arg0 flags0"}) << flag;
        Log.clear();
        EXPECT_EQ(Dispatcher.DispatchMouseUp(CPoint2i(5, 5), 0, 0, 0), 0);
        EXPECT_EQ(Dispatcher.DispatchChar('x', 0, 0), 0);
        EXPECT_TRUE(Log.empty());
    }
}

TEST_F(InputDispatcher, ZeroScaleIgnoresMouseMessages)
{
    // A minimised window reports a zero scale; the conversion must not divide by it.
    Installed();
    // A zero x scale is enough to block every mouse message.
    Dispatcher.SetScreenArea(CFloatRect(0, 0, 0, 0), CVector2(0, 0.5f));
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    Dispatcher.HandleMessage(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(10, 20));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Platform.Count("SetCapture"), 0u);
    // Keys still arrive.
    Dispatcher.HandleMessage(nullptr, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Log.size(), 1u);
}

namespace {

// Registers itself under id 7, which the list passes to the platform as SetGestureEnabled. State 3
// after the end marks it finished, and Reset puts it back to 0.
class CRecordingRecognizer : public lv::gui::CGestureRecognizer
{
public:
    CRecordingRecognizer(std::vector<std::string>& log) : CGestureRecognizer(7), m_Log(log) {}
    void TouchesBegan(const CPoints& p, s32 t) override { Add("began", p, t); }
    void TouchesMoved(const CPoints& p, s32 t) override { Add("moved", p, t); }
    void TouchesEnded(const CPoints& p, s32 t) override
    {
        Add("ended", p, t);
        m_State = 3;
    }
    void Update() override { m_Log.push_back("rec update"); }
    void Reset() override
    {
        m_Log.push_back("rec reset");
        m_State = 0;
    }

private:
    void Add(const char* what, const CPoints& p, s32 t)
    {
        // Only the first point is logged.
        m_Log.push_back(std::string("rec ") + what + " " + std::to_string(p.at(0).X) + "," +
                        std::to_string(p.at(0).Y) + " t" + std::to_string(t));
    }
    std::vector<std::string>& m_Log;
};

} // namespace

// Recognizers receive client points, root * scale + area origin: (1, 2) becomes (1 * 2 + 10, 2 *
// 2) = (12, 4). Adding the same recognizer twice keeps one entry and enables its gesture once.
// After it ends, the move at t8 and the Update reach it no more, and the next press calls Reset
// before TouchesBegan.
TEST_F(InputDispatcher, GestureRecognizersWatchTheMouse)
{
    auto root = Installed();
    Dispatcher.SetScreenArea(CFloatRect(10, 0, 100, 100), CVector2(2, 2));
    auto& list = Dispatcher.GetGestureRecognizers();
    auto recognizer = boost::shared_ptr<lv::gui::CGestureRecognizer>(new CRecordingRecognizer(Log));
    list.Add(recognizer);
    list.Add(recognizer);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.Contains(recognizer));
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"SetGestureEnabled 7 1"});
    Dispatcher.DispatchMouseDown(CPoint2i(1, 2), 0, 0, 5);
    Dispatcher.DispatchMouseMove(CPoint2i(3, 4), 0, 6);
    Dispatcher.DispatchMouseUp(CPoint2i(3, 4), 0, 0, 7);
    // Finished: no moves and no update until the next press resets it.
    Dispatcher.DispatchMouseMove(CPoint2i(3, 4), 0, 8);
    Dispatcher.Update();
    // Root entries are removed so only recognizer lines remain, and the resize drops anything
    // after the reset and the new began.
    Log.erase(
        std::remove_if(Log.begin(), Log.end(), [](const std::string& l) { return l.rfind("root", 0) == 0; }),
        Log.end());
    Dispatcher.DispatchMouseDown(CPoint2i(0, 0), 0, 0, 9);
    Log.resize(5);
    const std::vector<std::string> expected = {"rec began 12,4 t5", "rec moved 16,8 t6", "rec ended 16,8 t7",
                                               "rec reset", "rec began 10,0 t9"};
    EXPECT_EQ(Log, expected);
    list.Remove(recognizer);
    EXPECT_FALSE(list.Contains(recognizer));
}

// Buttons map to arg 0, 1 and 2 for left, right and middle, MK_SHIFT to flags 1 and MK_CONTROL to
// flags 2. The wheel arg is the delta divided by 120 and truncated, so 60 gives 0 and -240 gives
// -2. Keys carry lParam as data and go through TranslateKey. WM_CHAR keeps the low 16 bits, so
// 0x10436 becomes 0x436 = 1078. The middle double click, dead chars and WM_SIZE reach no widget.
TEST_F(InputDispatcher, MessagesTranslateIntoDispatchCalls)
{
    Installed();
    Dispatcher.SetScreenArea(CFloatRect(0, 0, 1366, 768), CVector2(1, 1));
    const LPARAM at = MAKELPARAM(10, 20);
    struct Case
    {
        u32 message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> log;
    } cases[] = {
        {WM_LBUTTONDOWN, 0, at, {"root down 10,20 pass0 arg0 flags0", "root down 10,20 pass1 arg0 flags0"}},
        {WM_LBUTTONUP, MK_SHIFT, at, {"root up 10,20 pass0 arg0 flags1", "root up 10,20 pass1 arg0 flags1"}},
        {WM_LBUTTONDBLCLK,
         MK_CONTROL,
         at,
         {"root dblclk 10,20 pass0 arg0 flags2", "root dblclk 10,20 pass1 arg0 flags2"}},
        {WM_RBUTTONDOWN, 0, at, {"root down 10,20 pass0 arg1 flags0", "root down 10,20 pass1 arg1 flags0"}},
        {WM_RBUTTONUP, 0, at, {"root up 10,20 pass0 arg1 flags0", "root up 10,20 pass1 arg1 flags0"}},
        // A right double click is a second press, not a double click.
        {WM_RBUTTONDBLCLK, 0, at, {"root down 10,20 pass0 arg1 flags0", "root down 10,20 pass1 arg1 flags0"}},
        {WM_MBUTTONDOWN, 0, at, {"root down 10,20 pass0 arg2 flags0", "root down 10,20 pass1 arg2 flags0"}},
        {WM_MBUTTONUP, 0, at, {"root up 10,20 pass0 arg2 flags0", "root up 10,20 pass1 arg2 flags0"}},
        {WM_MBUTTONDBLCLK, 0, at, {}},
        {WM_MOUSEMOVE, 0, at, {"root move 10,20 pass0 arg0 flags0", "root move 10,20 pass1 arg0 flags0"}},
        // The wheel carries a screen position; the client area starts at (100, 50).
        {WM_MOUSEWHEEL,
         MAKEWPARAM(0, 120),
         MAKELPARAM(110, 70),
         {"root wheel 10,20 pass0 arg1 flags0", "root wheel 10,20 pass1 arg1 flags0"}},
        {WM_MOUSEWHEEL,
         MAKEWPARAM(0, 60),
         MAKELPARAM(110, 70),
         {"root wheel 10,20 pass0 arg0 flags0", "root wheel 10,20 pass1 arg0 flags0"}},
        {WM_MOUSEWHEEL,
         MAKEWPARAM(MK_SHIFT, -240),
         MAKELPARAM(110, 70),
         {"root wheel 10,20 pass0 arg-2 flags1", "root wheel 10,20 pass1 arg-2 flags1"}},
        {WM_KEYDOWN, VK_LEFT, 7, {"root keydown 10000 flags0 data7 pass0"}},
        {WM_SYSKEYDOWN, VK_F12, 7, {"root keydown 10026 flags0 data7 pass0"}},
        {WM_KEYUP, 'Q', 7, {"root keyup 81 flags0 data7 pass0"}},
        {WM_SYSKEYUP, VK_SHIFT, 7, {"root keyup 0 flags0 data7 pass0"}},
        {WM_CHAR, 0x10436, 7, {"root char 1078 flags0 data7 pass0"}},
        {WM_DEADCHAR, '^', 7, {}},
        {WM_SIZE, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Log.clear();
        Dispatcher.HandleMessage(nullptr, c.message, c.wParam, c.lParam);
        EXPECT_EQ(Log, c.log) << std::hex << c.message;
    }
}

// Mouse flags take shift and control from wParam and Alt from the key state, 1 | 2 | 4 = 7. Key
// flags come from the key state only, shift and control giving 3. Log[1] is pass 1 of the press.
TEST_F(InputDispatcher, ModifierBits)
{
    Installed();
    Platform.KeysDown = {VK_MENU};
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONDOWN, MK_SHIFT | MK_CONTROL, 0);
    Platform.KeysDown = {VK_SHIFT, VK_CONTROL};
    Dispatcher.HandleMessage(nullptr, WM_KEYDOWN, 'A', 0);
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_EQ(Log[0], "root down 0,0 pass0 arg0 flags7");
    EXPECT_EQ(Log[2], "root keydown 65 flags3 data0 pass0");
}

// Digits and capital letters keep their codes, named keys map to codes from 10000, and lowercase
// 'a', 0x60 and the control key translate to 0.
TEST_F(InputDispatcher, KeyTranslation)
{
    const std::pair<s32, s32> cases[] = {
        {'0', '0'},           {'9', '9'},        {'A', 'A'},
        {'Z', 'Z'},           {VK_RIGHT, 10001}, {VK_UP, 10002},
        {VK_DOWN, 10003},     {VK_HOME, 10004},  {VK_END, 10005},
        {VK_PRIOR, 10006},    {VK_NEXT, 10007},  {VK_INSERT, 10008},
        {VK_DELETE, 10009},   {VK_SPACE, 10010}, {VK_BACK, 10011},
        {VK_RETURN, 10012},   {VK_TAB, 10013},   {VK_ESCAPE, 10014},
        {VK_F1, 10015},       {VK_OEM_2, 10027}, {VK_OEM_MINUS, 10029},
        {VK_OEM_PLUS, 10030}, {'a', 0},          {0x60, 0},
        {VK_CONTROL, 0},
    };
    for (const auto& [vk, key] : cases)
        EXPECT_EQ(CInputDispatcher::TranslateKey(vk), key) << vk;
}

// Root = (client - area origin) / scale: (441 - 100) / 0.5 = 682 and (242 - 50) / 0.5 = 384.
// RootToScreen reverses it. With the root moved by 2.5, 682 - 2.5 = 679.5, which comes out as 680.
TEST_F(InputDispatcher, ClientPointsMapThroughThePictureAreaIntoTheRoot)
{
    auto root = Installed();
    Dispatcher.SetScreenArea(CFloatRect(100, 50, 683, 384), CVector2(0.5f, 0.5f));
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(441, 242));
    EXPECT_EQ(Log.front(), "root down 682,384 pass0 arg0 flags0");
    EXPECT_EQ(Dispatcher.RootToScreen(CPoint2i(682, 384)), CPoint2i(441, 242));
    // The root's own position moves its local coordinates.
    root->SetPosition(2.5f, 0);
    EXPECT_EQ(Dispatcher.ScreenToRoot(CPoint2i(441, 242)), CPoint2i(680, 384));
}

// The area starts at y 100 with scale 1, so client y 20 maps to root y -80 and is clamped to 0.
// The cursor manager also gets the clamped point. In full screen the point is put back on the edge
// instead, (30, 100) plus the client origin (100, 50) giving SetCursorPos 130 150. At (800, 550)
// the root point equals the area's width and height and is still delivered.
TEST_F(InputDispatcher, MouseMovesStayInsideThePicture)
{
    Installed();
    Dispatcher.SetScreenArea(CFloatRect(0, 100, 800, 450), CVector2(1, 1));
    // Windowed: a point over the bar is clamped onto the picture's edge and delivered.
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    EXPECT_EQ(Log.front(), "root move 30,0 pass0 arg0 flags0");
    EXPECT_EQ(CCursorManager::Instance().GetMousePosition(), CPoint2i(30, 0));
    // Full screen: the cursor is put back on the edge and no move is sent.
    Log.clear();
    Platform.Calls.clear();
    Dispatcher.SetFullscreen(true);
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Platform.Calls, std::vector<std::string>{"SetCursorPos 130 150"});
    // The edge itself counts as inside.
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(800, 550));
    EXPECT_EQ(Log.front(), "root move 800,450 pass0 arg0 flags0");
}

// Handling the move resets the id to the pointer and applies it at once, sending the cursor spec
// and then showing the system cursor.
TEST_F(InputDispatcher, MouseMoveResetsTheCursorAndAppliesIt)
{
    Installed();
    Dispatcher.SetScreenArea(CFloatRect(0, 0, 800, 600), CVector2(1, 1));
    CCursorManager::Instance().SetCursor(CCursorManager::kHand);
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(CCursorManager::Instance().GetCursor(), CCursorManager::kPointer);
    EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"SetCursorInfo 32512 1", "ShowSystemCursor 1"}));
}

// Capture is taken on the first press only and released only when no button is held. The left
// press survives the right release, and a release with no press first does nothing.
TEST_F(InputDispatcher, CaptureFollowsHeldButtons)
{
    Installed();
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONUP, 0, 0); // pressed outside the window
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
    Dispatcher.HandleMessage(nullptr, WM_RBUTTONDOWN, 0, 0);
    Dispatcher.HandleMessage(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(Platform.HasCapture);
    Dispatcher.HandleMessage(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(Platform.HasCapture);
    EXPECT_EQ(Platform.Count("SetCapture"), 1u);
    EXPECT_EQ(Platform.Count("ReleaseCapture"), 1u);
}

// While a replay plays, live messages return 0 and reach no widget.
TEST_F(InputDispatcher, LiveMessagesAreIgnoredWhileRecordedInputPlays)
{
    Installed();
    auto& replayer = lv::gui::CInputReplayer::Instance();
    replayer.Start();
    ASSERT_TRUE(replayer.IsPlaying());
    EXPECT_EQ(Dispatcher.HandleMessage(nullptr, WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(Dispatcher.HandleMessage(nullptr, WM_KEYDOWN, 'A', 0), 0);
    replayer.Stop();
    EXPECT_TRUE(Log.empty());
}

namespace {

// A child that asks for gestures 3 and 5 and logs them in its own coordinates.
class CGestureChild final : public lv::gui::CWidget
{
public:
    // The mask values are the ones the class comment calls gestures 3 and 5. Gesture 3 is taken,
    // returning true, and gesture 5 is declined.
    explicit CGestureChild(std::vector<std::string>& log)
        : CWidget(CFixedString("child"), 0, 2048 | 8192), m_Log(log)
    {
    }
    bool OnGesture3(const CPoint2i& p, s32 value, u8 pass) override
    {
        m_Log.push_back("g3 " + std::to_string(p.X) + "," + std::to_string(p.Y) + " v" + std::to_string(value) +
                        " pass" + std::to_string(pass));
        return true;
    }
    bool OnGesture5(const CPoint2i& p, float a, float b, s32 value, u8 pass) override
    {
        m_Log.push_back("g5 " + std::to_string(p.X) + "," + std::to_string(p.Y) + " " + std::to_string(a + b) +
                        " v" + std::to_string(value) + " pass" + std::to_string(pass));
        return false;
    }

private:
    std::vector<std::string>& m_Log;
};

} // namespace

// Gestures map like mouse points: (70 - 10) / 0.5 = 120 and 60 / 0.5 = 120, which is (20, 20)
// relative to the child at (100, 100). (510, 500) maps to (1000, 1000), which is (900, 900) for
// the child, and the log prints a + b = 2.5. A gesture taken in pass 0 is still offered in pass 1.
TEST_F(InputDispatcher, GesturesTakeClientPointsAndRouteLikeTheMouse)
{
    auto root = Installed();
    boost::intrusive_ptr<CGestureChild> child(new CGestureChild(Log));
    child->SetPosition(100, 100);
    child->SetSize(50, 50);
    root->AddChild(child);
    Dispatcher.Update();
    Log.clear();
    Dispatcher.SetScreenArea(CFloatRect(10, 0, 1000, 1000), CVector2(0.5f, 0.5f));
    // Client (70, 60) is root (120, 120): inside the child, which takes it in both passes.
    EXPECT_EQ(Dispatcher.DispatchGesture3(CPoint2i(70, 60), 7), 1);
    // Outside the child only the second pass reaches it, by its mask; it declines.
    EXPECT_EQ(Dispatcher.DispatchGesture5(CPoint2i(510, 500), 1.5f, 1.0f, 3), 0);
    // Nobody asked for gesture 1.
    EXPECT_EQ(Dispatcher.DispatchGesture1(CPoint2i(70, 60)), 0);
    const std::vector<std::string> expected = {"g3 20,20 v7 pass0", "g3 20,20 v7 pass1",
                                               "g5 900,900 2.500000 v3 pass1"};
    EXPECT_EQ(Log, expected);
}

// What the pointer stands over is asked again, without a move, when the windows that take it
// change: a new root hears it at the same place on the screen, and so does a root shown or hidden;
// a frame that changes nothing sends nothing.
TEST_F(InputDispatcher, ANewOrChangedRootHearsThePointerWhereItStands)
{
    // The pointer is left at root (50, 60). The new root b at (10, 20) hears it at (40, 40) in
    // both passes, after its activate and update. The Update with no change logs only "b update",
    // and hiding b sends the move again.
    Installed();
    Dispatcher.DispatchMouseMove(CPoint2i(50, 60), 0, 0);
    Dispatcher.Update();
    Log.clear();
    auto b = MakeRoot("b");
    b->SetPosition(10, 20);
    Dispatcher.SetRoot(b);
    Dispatcher.Update();
    EXPECT_EQ(Log,
              (std::vector<std::string>{"root deactivate", "b activate", "b update",
                                        "b move 40,40 pass0 arg0 flags0", "b move 40,40 pass1 arg0 flags0"}));
    Log.clear();
    Dispatcher.Update();
    b->AddFlags(CBaseWidget::Hidden);
    Dispatcher.Update();
    EXPECT_EQ(Log, (std::vector<std::string>{"b update", "b update", "b move 40,40 pass0 arg0 flags0",
                                             "b move 40,40 pass1 arg0 flags0"}));
}

// A steady frame allocates nothing: the dispatcher's look at the chain of modal windows, made at
// every update, compares it in place.
TEST_F(InputDispatcher, SteadyUpdatesWithAModalWindowOpenAllocateNothing)
{
    // Allocation counting needs the sanitizer runtime, so the test is skipped without it.
    if (!testsupport::CAllocationCount::IsAvailable())
        GTEST_SKIP() << "allocations are counted through the sanitizer runtime";
    const lv::gui::CBaseWindow::Ptr root(new lv::gui::CBaseWindow(CFixedString("root")));
    const lv::gui::CBaseWindow::Ptr modal(new lv::gui::CBaseWindow(CFixedString("modal")));
    const lv::gui::CBaseWindow::Ptr over(new lv::gui::CBaseWindow(CFixedString("over")));
    root->SetSize(800, 600);
    modal->SetSize(200, 100);
    over->SetSize(50, 50);
    Dispatcher.SetRoot(root);
    Dispatcher.DispatchMouseMove(CPoint2i(50, 60), 0, 0);
    // The root first shows a modal window, then the modal shows another, making the modal chain
    // one step longer each round.
    for (const auto& [owner, window] : {std::pair{root, modal}, std::pair{modal, over}}) {
        owner->ShowModal(window);
        // The frame that sees the change refreshes the pointer; then the chain stays as it is.
        Dispatcher.Update();
        // Counting starts after the frame that saw the change, so only the steady frames are
        // measured.
        const testsupport::CAllocationCount allocations;
        for (int i = 0; i < 100; ++i)
            Dispatcher.Update();
        EXPECT_EQ(allocations.Get(), 0u) << window->GetName().GetText();
    }
}
