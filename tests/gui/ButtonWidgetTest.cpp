#include "RecordingRenderer.h"
#include "WidgetTestSupport.h"
#include "support/RecordingSystemIntegration.h"

#include "core/TempFolder.h"

#include "core/FloatToInt.h"
#include "core/InputRecord.h"
#include "core/TextConvert.h"
#include "core/Timer.h"
#include "graphics/ImageHandle.h"
#include "gui/ButtonWidget.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "gui/InputReplayer.h"
#include "gui/WidgetFactory.h"

#include <gtest/gtest.h>

using lv::gui::CButtonWidget;

namespace {

// The replayer's clock in the button tests.
float g_ButtonReplayClock = 0;
float ButtonReplayClock()
{
    return g_ButtonReplayClock;
}

class ButtonWidget : public testing::Test
{
protected:
    void SetUp() override
    {
        guitest::DeclareGuiTestImages();
        Root.reset(new CEventWindow(Events));
        Dispatcher.SetRoot(Root);
        Dispatcher.Update();
    }

    // A button from a template at (100, 100) in the root window.
    CButtonWidget::Ptr Load(const std::string& templateAttributes, const std::string& nodeAttributes = "")
    {
        const CTemplateXml xml("<button_template id=\"t\" " + templateAttributes + "/>",
                               "<button_widget id=\"btn\" button_template=\"t\" x=\"100\" y=\"100\" " +
                                   nodeAttributes + "/>");
        CButtonWidget::Ptr button(
            static_cast<CButtonWidget*>(lv::gui::CWidgetFactory::Instance().CreateWidget("button_widget")));
        EXPECT_NE(button, nullptr);
        button->LoadFromTemplate(xml.Node(), xml.Templates());
        Root->AddChild(button);
        return button;
    }
    void Move(s32 x, s32 y) { Dispatcher.DispatchMouseMove(CPoint2i(x, y), 0, 0); }
    void Down(s32 x, s32 y, s32 button = 0) { Dispatcher.DispatchMouseDown(CPoint2i(x, y), button, 0, 0); }
    void Up(s32 x, s32 y, s32 button = 0) { Dispatcher.DispatchMouseUp(CPoint2i(x, y), button, 0, 0); }
    static s32 Alpha(const CButtonWidget& b, s32 state) { return b.GetStateImage(state)->GetColor().A; }
    static bool Visible(const CButtonWidget& b, s32 state)
    {
        return !(b.GetStateImage(state)->GetFlags() & lv::gui::CBaseWidget::Hidden);
    }

    CRecordingSystemIntegration Platform;
    std::vector<std::string> Events;
    boost::intrusive_ptr<CEventWindow> Root;
    lv::gui::CInputDispatcher Dispatcher;
    CSoundLog Sounds;
};

} // namespace

TEST_F(ButtonWidget, StripFramesFollowTheStatesMask)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    struct Case
    {
        const char* image;
        const char* mask;
        s32 frameX[4];
    } cases[] = {{"strip4", "", {0, 100, 200, 300}}, {"strip3", "states_mask=\"nop\"", {0, 100, 200, 0}}};
    for (const Case& c : cases) {
        auto button = Load(std::string("image=\"") + c.image + "\" " + c.mask);
        EXPECT_EQ(button->GetSize(), CVector2(100, 30)) << c.image;
        EXPECT_EQ(button->GetPreferredSize(), CVector2(100, 30)) << c.image;
        for (s32 state = 0; state < 4; ++state) {
            const auto& source = button->GetStateImage(state)->GetImage().GetSourceRect();
            EXPECT_EQ(source.x, c.frameX[state]) << c.image << " state " << state;
            EXPECT_EQ(source.width, 100) << c.image;
        }
        // The disabled state shows its own frame (or the first when the strip has none).
        button->SetDisabled(true);
        EXPECT_TRUE(Visible(*button, CButtonWidget::StateDisabled));
        EXPECT_FALSE(Visible(*button, CButtonWidget::StateNormal));
    }
}

TEST_F(ButtonWidget, PressedOnlyWhenReleasedOnTheButton)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    auto button = Load("image=\"strip4\" sound_on_press=\"press\" sound_on_over=\"over\"");
    Move(110, 110);
    Down(110, 110);
    EXPECT_EQ(button->GetState(), CButtonWidget::StatePressed);
    Move(500, 500);
    EXPECT_EQ(button->GetState(), CButtonWidget::StatePressed);
    Up(500, 500);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    EXPECT_EQ(Events, (std::vector<std::string>{"overed btn"}));
    EXPECT_EQ(Sounds.Played, std::vector<std::string>{"over"});

    Events.clear();
    Sounds.Played.clear();
    Move(110, 110);
    Down(110, 110);
    Move(500, 500);
    Move(120, 120);
    Up(120, 120);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateOver);
    EXPECT_EQ(Events, (std::vector<std::string>{"overed btn", "pressed btn"}));
    EXPECT_EQ(Sounds.Played, (std::vector<std::string>{"over", "press"}));

    // Any button presses; leaving sends "lost_over".
    Events.clear();
    Down(120, 120, 1);
    Up(120, 120, 1);
    Move(99, 120);
    EXPECT_EQ(Events, (std::vector<std::string>{"pressed btn", "lost_over btn"}));
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
}

TEST_F(ButtonWidget, HoverAsksForTheHandCursor)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    Load("image=\"strip4\"");
    auto& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetHidden(false);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    Move(110, 110);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
}

TEST_F(ButtonWidget, CustomCursorTurnsToTheHandOverTheButton)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    Load("image=\"strip4\"");
    auto& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetCustomCursors(true);
    cursors.SetCursor(lv::gui::CCursorManager::kText);
    Dispatcher.SetScreenArea(CFloatRect(0, 0, 800, 600), CVector2(1, 1));
    // Off the button the move resets the cursor to the pointer; over it the button asks for the
    // hand within the same message, and the update takes it.
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer);
    EXPECT_EQ(cursors.GetSoftwareCursor(),
              &cursors.FindCursor(lv::gui::CCursorManager::kPointer)->PointerSprite);
    Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(150, 110));
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    EXPECT_EQ(cursors.GetSoftwareCursor(),
              &cursors.FindCursor(lv::gui::CCursorManager::kHand)->PointerSprite);
    EXPECT_NE(cursors.GetSoftwareCursor()->GetImage(), nullptr);
    EXPECT_EQ(cursors.GetMousePosition(), CPoint2i(150, 110));
    cursors.SetCustomCursors(false);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
}

TEST_F(ButtonWidget, FadeBetweenStateImages)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    // Without fade time the images switch at once.
    auto instant = Load("image=\"strip4\"");
    instant->Update();
    EXPECT_EQ(Alpha(*instant, 0), 255);
    EXPECT_EQ(Alpha(*instant, 1), 0);
    Move(110, 110);
    instant->Update();
    EXPECT_EQ(Alpha(*instant, 0), 0);
    EXPECT_EQ(Alpha(*instant, 1), 255);
    Move(500, 500);
    Root->CloseChild(instant.get());
    Root->RemoveClosedChildren();

    auto fading = Load("image=\"strip4\" image_fade_time=\"200\"");
    lv::core::CTimer& timer = *fading->GetFadeTimer();
    timer.SetTime(400);
    fading->Update();
    EXPECT_EQ(timer.GetTime(), 200);
    EXPECT_EQ(Alpha(*fading, 0), 255);
    EXPECT_EQ(Alpha(*fading, 1), 0);
    Move(110, 110);
    EXPECT_LT(timer.GetSpeed(), 0);
    // The timer runs down: half way the normal image is half transparent over the over image.
    timer.SetTime(100);
    fading->Update();
    EXPECT_EQ(Alpha(*fading, 0), 127);
    EXPECT_EQ(Alpha(*fading, 1), 255);
    timer.SetTime(-50);
    fading->Update();
    EXPECT_EQ(Alpha(*fading, 0), 0);
    EXPECT_EQ(Alpha(*fading, 1), 255);
    // Fade completed: a press shows the pressed image at once.
    Down(110, 110);
    fading->Update();
    EXPECT_TRUE(Visible(*fading, 2));
    EXPECT_EQ(Alpha(*fading, 1), 0);
    EXPECT_EQ(Alpha(*fading, 2), 255);
}

TEST_F(ButtonWidget, TileStepRoundsTheInnerSizeUp)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    auto button = Load("image=\"strip_tile\" tile_step_x=\"16\"");
    button->SetSize(105, 30);
    EXPECT_EQ(button->GetSize(), CVector2(112, 30));
    button->SetSize(112, 30);
    EXPECT_EQ(button->GetSize(), CVector2(112, 30));
}

// A size past float precision or past the int range rounds to the step once and is held within
// the saturation limit: rounding it again and again went down the stack for good, and a step near
// the 32-bit limit overflowed.
TEST_F(ButtonWidget, TileStepsWithSizesOrStepsNearTheLimitsGiveABoundedSize)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    const float limit = static_cast<float>(lv::core::kMaxWholeCoordinate);
    const struct
    {
        const char* step;
        float width;
        float expected;
    } cases[] = {
        {"64", 1e30f, limit},         // the rounded size is no float, rounded again
        {"16", 1e30f, limit},         // the rounded size is past the limit
        {"-2147483647", 105, -limit}, // the step minus the rest overflowed
        {"-2147483648", 105, -limit},
        {"2147483647", 105, limit}, // the rounded size plus the borders overflowed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        auto button = Load(std::string("image=\"strip_tile\" tile_step_x=\"") + c.step + "\"");
        button->SetSize(c.width, 30);
        EXPECT_EQ(button->GetSize(), CVector2(c.expected, 30));
    }
}

TEST_F(ButtonWidget, DisabledButtonPlaysItsSoundOnceAndSendsNothing)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    auto button = Load("image=\"strip4\" sound_on_press=\"press\" sound_on_disabled_press=\"denied\"",
                       "disabled=\"true\"");
    EXPECT_EQ(button->GetState(), CButtonWidget::StateDisabled);
    Move(110, 110);
    Down(110, 110);
    Up(110, 110);
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Sounds.Played, std::vector<std::string>{"denied"});
    Up(500, 500);
    EXPECT_EQ(Sounds.Played, std::vector<std::string>{"denied"});
    button->SetDisabled(false);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    Move(110, 110);
    EXPECT_EQ(Events, std::vector<std::string>{"overed btn"});
}

TEST_F(ButtonWidget, UseAlphaRefusesTransparentPixels)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    CRecordingRenderer renderer;
    auto button = Load("image=\"strip_alpha\"", "use_alpha=\"true\"");
    EXPECT_EQ(button->GetSize(), CVector2(40, 20));
    // The pixel copy as read back from the loaded texture.
    lv::graphics::CImageHandle* image = button->GetStateImage(0)->GetImage().GetImage();
    image->EnsurePixelCopy();
    for (u32 y = 0; y < 20; ++y)
        for (u32 x = 0; x < 160; ++x)
            *image->GetPixelAddress(x, y, -1) = x % 40 < 20 ? 0u : 0xFF808080u;
    EXPECT_FALSE(button->HitTest(CPoint2i(5, 5)));
    EXPECT_TRUE(button->HitTest(CPoint2i(25, 5)));
    Down(105, 105);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    Down(125, 105);
    EXPECT_EQ(button->GetState(), CButtonWidget::StatePressed);
}

namespace {

// A window shown modally that closes itself when its button is pressed.
class CClosingWindow : public lv::gui::CBaseWindow
{
public:
    CClosingWindow() : CBaseWindow(CFixedString("closing")) { SetSize(300, 200); }
    void OnEvent(const char* name, CBaseWidget* sender) override
    {
        if (std::string(name) == "pressed" && sender && sender->GetName().CompareText("close") == 0)
            AddFlags(Closed);
    }
};

} // namespace

// The button that opened a window stays lit under it; when the window closes the pointer is
// asked again where it stands, as a desktop's toolkit does: off the button it goes dark and the
// hand gives way to the arrow; over it, it lights again.
TEST_F(ButtonWidget, AModalWindowThatClosesLeavesTheWidgetUnderThePointerAskedAgain)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    auto opener = Load("image=\"strip4\"");
    auto& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetHidden(false);
    const auto openWindow = [&](s32 x, s32 y) {
        const boost::intrusive_ptr<CClosingWindow> window(new CClosingWindow());
        window->SetPosition(static_cast<float>(x), static_cast<float>(y));
        const CTemplateXml xml("<button_template id=\"t\" image=\"strip4\"/>",
                               "<button_widget id=\"close\" button_template=\"t\" x=\"10\" y=\"10\"/>");
        CButtonWidget::Ptr close(
            static_cast<CButtonWidget*>(lv::gui::CWidgetFactory::Instance().CreateWidget("button_widget")));
        close->LoadFromTemplate(xml.Node(), xml.Templates());
        window->AddChild(close);
        Root->ShowModal(window);
        Dispatcher.Update();
        return window;
    };
    const auto clickClose = [&](s32 x, s32 y) {
        Move(x, y);
        EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
        Down(x, y);
        Up(x, y);
        Dispatcher.Update();
    };

    // Away from the opener.
    Move(110, 110);
    Down(110, 110);
    Up(110, 110);
    openWindow(400, 300);
    clickClose(415, 315);
    EXPECT_EQ(Root->GetModalWindow(), nullptr);
    EXPECT_EQ(opener->GetState(), CButtonWidget::StateNormal);
    EXPECT_EQ(Events.back(), "lost_over btn");
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer);

    // The window's close button over the opener: the opener lights again once uncovered.
    Events.clear();
    openWindow(95, 95);
    clickClose(110, 110);
    EXPECT_EQ(opener->GetState(), CButtonWidget::StateOver);
    EXPECT_EQ(Events, std::vector<std::string>{"overed btn"});
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);

    // A window opened over another, and one closed by its owner, count the same way.
    Move(600, 500);
    Events.clear();
    openWindow(400, 300);
    const lv::gui::CBaseWindow::Ptr inner(new CClosingWindow());
    Root->GetModalWindow()->ShowModal(inner);
    Dispatcher.Update();
    Move(110, 110);
    EXPECT_TRUE(Events.empty());
    Root->CloseModal();
    Dispatcher.Update();
    EXPECT_EQ(opener->GetState(), CButtonWidget::StateOver);
    EXPECT_EQ(Events, std::vector<std::string>{"overed btn"});
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
}

// A window opened modally under a still pointer takes it at once: the lit button beneath lets go
// and the cursor is what the window offers there; when the window goes, the button under the
// pointer lights again. A window opened while a button is held waits for the release, as the
// pointer belongs to the press until then.
TEST_F(ButtonWidget, AModalWindowOpenedOrClosedUnderAStillPointerMovesTheHoverAndTheCursor)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    auto opener = Load("image=\"strip4\"");
    auto& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetHidden(false);
    const CTemplateXml xml("<button_template id=\"t\" image=\"strip4\"/>",
                           "<button_widget id=\"close\" button_template=\"t\" x=\"10\" y=\"10\"/>");
    // A window at (x, y) with a button at (10, 10) in it.
    const auto makeWindow = [&](float x, float y) {
        const boost::intrusive_ptr<CClosingWindow> window(new CClosingWindow());
        window->SetPosition(x, y);
        CButtonWidget::Ptr close(
            static_cast<CButtonWidget*>(lv::gui::CWidgetFactory::Instance().CreateWidget("button_widget")));
        close->LoadFromTemplate(xml.Node(), xml.Templates());
        window->AddChild(close);
        return std::pair{window, close};
    };
    Move(110, 110);
    ASSERT_EQ(opener->GetState(), CButtonWidget::StateOver);
    ASSERT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);

    struct SCase
    {
        const char* What;
        float X, Y;
        s32 WindowButtonState;
        s32 Cursor;
    };
    for (const SCase& c : {SCase{"a window elsewhere", 400, 300, CButtonWidget::StateNormal,
                                 lv::gui::CCursorManager::kPointer},
                           SCase{"a window with its button under the pointer", 95, 95,
                                 CButtonWidget::StateOver, lv::gui::CCursorManager::kHand},
                           SCase{"a window with nothing under the pointer", 0, 0, CButtonWidget::StateNormal,
                                 lv::gui::CCursorManager::kPointer}}) {
        Events.clear();
        const auto [window, close] = makeWindow(c.X, c.Y);
        Root->ShowModal(window);
        Dispatcher.Update();
        EXPECT_EQ(opener->GetState(), CButtonWidget::StateNormal) << c.What;
        EXPECT_EQ(Events, std::vector<std::string>{"lost_over btn"}) << c.What;
        EXPECT_EQ(close->GetState(), c.WindowButtonState) << c.What;
        EXPECT_EQ(cursors.GetCursor(), c.Cursor) << c.What;

        // Closed by its owner, the pointer still: the opener is lit again.
        Events.clear();
        Root->CloseModal();
        Dispatcher.Update();
        EXPECT_EQ(opener->GetState(), CButtonWidget::StateOver) << c.What;
        EXPECT_EQ(Events, std::vector<std::string>{"overed btn"}) << c.What;
        EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand) << c.What;
    }

    // Opened while the opener is held down: nothing moves until the button is released.
    Down(110, 110);
    const auto [window, close] = makeWindow(400, 300);
    Root->ShowModal(window);
    Dispatcher.Update();
    EXPECT_EQ(opener->GetState(), CButtonWidget::StatePressed);
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kHand);
    Up(110, 110);
    Dispatcher.Update();
    EXPECT_EQ(cursors.GetCursor(), lv::gui::CCursorManager::kPointer);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
}

// The pointer moved off the button, onto it and off again, once by the window system's messages
// and once by the input replay: after each move the cursor, the custom cursor drawn, the pointer
// the cursor manager keeps and what the platform was told to show are the same.
TEST_F(ButtonWidget, ReplayedMovesSetTheCursorAsLiveMovesDo)
{
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    Load("image=\"strip4\"");
    auto& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetHidden(false);
    cursors.SetCustomCursors(true);
    Dispatcher.SetScreenArea(CFloatRect(0, 0, 800, 600), CVector2(1, 1));
    const std::vector<CPoint2i> path = {{50, 50}, {150, 110}, {50, 50}, {160, 115}, {300, 20}};
    struct SSeen
    {
        s32 Cursor;
        const lv::graphics::CSprite* Drawn;
        CPoint2i Pointer;
        std::vector<std::string> Shown;
        bool operator==(const SSeen&) const = default;
    };
    const auto seen = [&] {
        std::vector<std::string> shown;
        for (const std::string& call : Platform.Calls)
            if (call.rfind("SetCursorInfo", 0) == 0)
                shown.push_back(call);
        Platform.Calls.clear();
        return SSeen{cursors.GetCursor(), cursors.GetSoftwareCursor(), cursors.GetMousePosition(), shown};
    };
    cursors.SetCursor(lv::gui::CCursorManager::kText);
    Platform.Calls.clear();
    std::vector<SSeen> live;
    for (const CPoint2i& point : path) {
        Dispatcher.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(point.X, point.Y));
        live.push_back(seen());
    }

    std::vector<lv::core::CInputRecord> records;
    for (size_t i = 0; i < path.size(); ++i)
        records.push_back(lv::core::CInputRecord::Pointer(
            static_cast<u32>(i * 10), lv::core::CInputRecord::Move, 0, 0, path[i].X, path[i].Y));
    CTempFolder folder;
    folder.Write("replay", lv::core::WriteInputRecording(records));
    lv::gui::CInputReplayer& replayer = lv::gui::CInputReplayer::Instance();
    replayer.SetClock(&ButtonReplayClock);
    g_ButtonReplayClock = 1000;
    ASSERT_TRUE(replayer.Load(Utf8ToWide(folder / "replay").c_str()));
    cursors.SetCursor(lv::gui::CCursorManager::kText);
    replayer.Start();
    Platform.Calls.clear();
    std::vector<SSeen> replayed;
    for (size_t i = 0; i < path.size(); ++i) {
        g_ButtonReplayClock = 1001.0f + static_cast<float>(i * 10);
        replayer.Step(Dispatcher);
        replayed.push_back(seen());
    }
    replayer.Stop();
    replayer.SetClock(nullptr);
    cursors.SetCustomCursors(false);
    cursors.SetCursor(lv::gui::CCursorManager::kPointer);
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i) + " to " + std::to_string(path[i].X) + "," +
                     std::to_string(path[i].Y));
        EXPECT_EQ(replayed[i].Cursor, live[i].Cursor);
        EXPECT_EQ(replayed[i].Drawn, live[i].Drawn);
        EXPECT_EQ(replayed[i].Pointer, live[i].Pointer);
        EXPECT_EQ(replayed[i].Shown, live[i].Shown);
    }
    EXPECT_EQ(live[1].Cursor, lv::gui::CCursorManager::kHand);
    EXPECT_EQ(live[2].Cursor, lv::gui::CCursorManager::kPointer);
}
