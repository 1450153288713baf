/*
 * Checks how a GUI window is built from an XML settings document and how it handles input, focus,
 * modal windows, dragging, show effects, sounds, tool tips, debug outlines and events. The fixture
 * points the GUI services singleton's settings, sound, screen size, clock and top-window hooks at
 * its own members. Each test can then set the time and the top window, and read back the sounds
 * played. TearDown resets those hooks. A derived fixture adds a recording renderer and a test
 * font, so tool-tip placement and drawing can be checked in units. Probe widgets and windows
 * append to a shared log, which the tests compare with the expected order of handler calls.
 */
#include "gui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestImages.h"
#include "RecordingRenderer.h"
#include "RecordingWindow.h"
#include "core/Settings.h"
#include "graphics/FontTestSupport.h"
#include "graphics/LogCapture.h"
#include "gui/GuiServices.h"
#include "gui/ToolTipHelperWidget.h"
#include "gui/WidgetEffectRegistry.h"
#include "gui/WidgetFactory.h"

using lv::gui::CBaseWidget;
using lv::gui::CGuiServices;
using lv::gui::CWidget;
using lv::gui::CWindow;

namespace {

// One window sits under screens and two directly under GUI, and all three load by id. The test
// expects "no_such_widget" and "Label_widget" to produce no child, so element type names must
// match exactly, case included. The huge_step template puts its tile steps at the 32-bit signed
// limits.
const char* const kWindowGui = R"(<?xml version="1.0"?>
<root>
<GUI>
  <screens>
    <window id="test_window" window_template="frame" x="50" y="40" moveable="true">
      <vbox>
        <label_widget id="title" text="Title" width="60" height="12"/>
        <no_such_widget id="skipped"/>
        <Label_widget id="capitalised"/>
        <hbox>
          <image_widget id="icon" image="icon"/>
          <label_widget id="caption" text="x" width="20" height="12"/>
        </hbox>
      </vbox>
    </window>
  </screens>
  <window id="plain_window" window_template="plain" moveable="false"/>
  <window id="huge_step_window" window_template="huge_step"/>
</GUI>
<GUITemplates>
  <window_template id="frame" background="win_bg" tile_step_x="16" tile_step_y="16" open_sound="snd_open"
      close_sound="snd_close" show_effect="window_test_fx" label_template="tip_label" tool_tip_background="tip_bg"
      label_justification="center top">
    <named_object name="insets"><insets left="8" top="6" right="8" bottom="6"/></named_object>
    <named_object name="tool_tip_background_insets"><i left="-4" right="-4" top="-2" bottom="-2"/></named_object>
  </window_template>
  <window_template id="plain" background="win_bg"/>
  <window_template id="huge_step" background="win_bg" tile_step_x="2147483647" tile_step_y="-2147483648"/>
  <label_template id="tip_label"/>
</GUITemplates>
</root>
)";

// Logs the handlers it runs; takes mouse downs and keys when asked.
struct CWindowProbe : CWidget
{
    // The name becomes the prefix of every log entry, and takes is what both handlers return.
    CWindowProbe(const char* name, std::vector<std::string>& log, bool takes = false)
        : CWidget(CFixedString(name), 0, 0xFFFF), Log(log), Takes(takes)
    {
        // Gives the probe a non-empty area, so that points such as (5, 5) can hit it.
        SetSize(20, 20);
    }
    bool OnMouseDown(const CPoint2i& p, s32, s32, u8 pass) override
    {
        // Writes entries such as "button down0 5,5": name, pass, then the point exactly as the
        // handler received it.
        Log.push_back(std::string(GetName().GetText()) + " down" + std::to_string(pass) + " " + std::to_string(p.X) +
                      "," + std::to_string(p.Y));
        return Takes;
    }
    bool OnKeyDown(s32 key, s32, s32, u8 pass) override
    {
        // Writes entries such as "edit key13 pass0".
        Log.push_back(std::string(GetName().GetText()) + " key" + std::to_string(key) + " pass" +
                      std::to_string(pass));
        return Takes;
    }
    // Refers to the fixture's m_Log, so the fixture must outlive every probe that writes to it.
    std::vector<std::string>& Log;
    bool Takes;
};

// Counts its constructions, so a test can tell how often the registry's creator ran. Its hooks do
// nothing.
struct CCountingEffect : lv::gui::CWidgetEffect
{
    // Shared by every test in the process and never reset, so tests compare against a value read
    // beforehand rather than against zero.
    static inline int Created = 0;
    CCountingEffect() { ++Created; }
    void Start(CBaseWidget*) override {}
    void Update(CBaseWidget*) override {}
    void BeforeDraw(lv::graphics::CRenderer&) override {}
    void AfterDraw(lv::graphics::CRenderer&) override {}
};

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        guitest::DeclareGuiTestImages();
        lv::gui::CWidgetFactory::RegisterWidgetTypes();
        // The function-local static makes the registration happen once per process, although SetUp
        // runs for every test.
        static const bool effect = lv::gui::CWidgetEffectRegistry::Instance().Register(
            u"window_test_fx", lv::gui::CWidgetEffectRegistry::CCreator(
                                   []() -> lv::gui::CWidgetEffect* { return new CCountingEffect; }));
        (void)effect;
        // An assert here ends the test before any window is loaded from a document that failed to
        // parse.
        ASSERT_TRUE(m_Settings.LoadXmlText(kWindowGui));
        CGuiServices& gui = CGuiServices::Instance();
        // Clears hooks left by an earlier test before this fixture installs its own.
        gui.Reset();
        // These lambdas capture this, so they are valid only while the fixture lives. TearDown
        // clears them for that reason.
        gui.Settings = [this] { return &m_Settings; };
        gui.PlaySound = [this](const char* name) { m_Sounds.push_back(name); };
        // The 800 x 600 screen is the area a dragged window is clamped to.
        gui.ScreenSize = [] { return CPoint2i(800, 600); };
        // Handlers read the clock through this hook, so a test advances time just by assigning
        // m_Time.
        gui.Time = [this] { return m_Time; };
        // The tool-tip tests change m_Top to make their window the top one, or to put another
        // window over it.
        gui.TopWindow = [this] { return m_Top; };
    }
    void TearDown() override { CGuiServices::Instance().Reset(); }

    // Ignores LoadWindow's result: for an unknown id a window is still returned, holding only its
    // background.
    CWindow::Ptr Load(const char* id)
    {
        CWindow::Ptr window(new CWindow());
        window->LoadWindow(id);
        return window;
    }

    lv::core::CSettings m_Settings;
    std::vector<std::string> m_Sounds;
    std::vector<std::string> m_Log;
    s32 m_Time = 0;
    lv::gui::CBaseWindow* m_Top = nullptr;
};

} // namespace

TEST_F(WindowTest, TemplatesGiveATiledBackgroundAndChildrenByTypeName)
{
    const CWindow::Ptr window = Load("test_window");
    EXPECT_EQ(window->GetName(), CFixedString("test_window"));
    EXPECT_EQ(window->GetPosition(), CVector2(50, 40));
    EXPECT_EQ(window->GetTileStep(), CPoint2i(16, 16));
    EXPECT_TRUE(window->IsMoveable());
    const auto insets = window->GetInsets();
    // The four insets are 8 + 6 + 8 + 6 = 28.
    EXPECT_EQ(insets.Left + insets.Right + insets.Top + insets.Bottom, 28.0f);
    // The 96 x 96 background: border 32, the centre a whole number of 16-unit tiles.
    EXPECT_EQ(window->GetPreferredSize(), CVector2(96, 96));
    window->SetSize(100, 70);
    // The size grows to fit whole tiles. Width: 100 − 32 = 68, which rounds up to five 16-unit
    // tiles, so 80 + 32 = 112. Height: 70 − 32 = 38, which rounds up to three tiles, so 48 + 32 =
    // 80.
    EXPECT_EQ(window->GetSize(), CVector2(112, 80));
    EXPECT_EQ(window->GetBackground()->GetSize(), CVector2(112, 80));
    EXPECT_EQ(window->GetBackground()->GetAnchors(), 15u);
    EXPECT_EQ(window->GetBackground()->GetImage().GetFlags(), 3);

    EXPECT_NE(window->FindChild(CFixedString("title"), false), nullptr);
    EXPECT_NE(window->FindChild(CFixedString("caption"), false), nullptr);
    const auto icon = boost::dynamic_pointer_cast<lv::gui::CImageWidget>(window->FindChild(CFixedString("icon"), false));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSize(), CVector2(16, 16));
    // Elements with an unknown or wrongly cased type name leave no widget anywhere in the tree.
    EXPECT_EQ(window->FindChild(CFixedString("skipped"), true), nullptr);
    EXPECT_EQ(window->FindChild(CFixedString("capitalised"), true), nullptr);
    // Background, title, icon and caption; the background lies under the later children.
    ASSERT_EQ(window->GetChildren().size(), 4u);
    EXPECT_EQ(window->GetChildren().back().get(), window->GetBackground());
    // The layout placed the row below the title, inside the insets.
    EXPECT_EQ(icon->GetPosition().X, 8.0f);
    EXPECT_GE(icon->GetPosition().Y, 6.0f + 12.0f);

    // The frame template's label_template gives the window a tool-tip label, which starts hidden.
    ASSERT_NE(window->GetToolTipLabel(), nullptr);
    EXPECT_NE(window->GetToolTipLabel()->GetFlags() & CBaseWidget::Hidden, 0u);
    ASSERT_NE(window->GetToolTipBackground(), nullptr);
    EXPECT_EQ(window->GetToolTipBackground()->GetImage().GetFlags() & 1, 1);

    const CWindow::Ptr plain = Load("plain_window");
    EXPECT_FALSE(plain->IsMoveable());
    // With no tile steps, the plain window keeps the background's preferred 96 x 96 size.
    EXPECT_EQ(plain->GetSize(), CVector2(96, 96));
    EXPECT_EQ(plain->GetToolTipLabel(), nullptr);
}

TEST_F(WindowTest, TileStepsNearTheIntegerLimitsGiveABoundedSizeThatDrawsItsFirstFrame)
{
    const CWindow::Ptr window = Load("huge_step_window");
    // The 32-unit middle rounds up to one step: far past the 32-bit range, so held at the limit.
    EXPECT_EQ(window->GetSize(), CVector2(1e9f, -1e9f));
    window->SetSize(100, 70);
    // After saturation, SetSize cannot bring the size back into range.
    EXPECT_EQ(window->GetSize(), CVector2(1e9f, -1e9f));

    // A window of a billion units square draws only the cells that reach the screen.
    const CRecordingRenderer device;
    window->SetSize(1e9f, 1e9f);
    window->UpdateAll();
    // Clears draws made during loading and update, so only this frame's draws are counted.
    device.Log->Draws.clear();
    window->Render(*device.Renderer);
    device.Renderer->Flush();
    size_t bytes = 0;
    // Vertices is a byte buffer, so the total is in bytes. It is divided by the vertex size below.
    for (const auto& draw : device.Log->Draws)
        bytes += draw.Vertices.size();
    EXPECT_GT(bytes, 0u);
    // Bounds the vertex count, so the renderer cannot emit geometry for the whole billion-unit
    // area.
    EXPECT_LT(bytes / sizeof(lv::graphics::CVertex), 6u * 40 * 30); // cells of 32 on 800 x 600
}

TEST_F(WindowTest, MissingWindowIsReportedAndBuiltEmpty)
{
    CScratchLogCapture log;
    CWindow::Ptr window(new CWindow());
    // LoadWindow reports the missing id by returning false and logging the message below. The name
    // is still set.
    EXPECT_FALSE(window->LoadWindow("no_such_window"));
    EXPECT_TRUE(log.Contains("Window 'no_such_window' is not found in properties/gui.xml.")) << log.Text();
    EXPECT_EQ(window->GetName(), CFixedString("no_such_window"));
    ASSERT_EQ(window->GetChildren().size(), 1u); // the background without image
    EXPECT_EQ(window->GetSize(), CVector2());
    // An update on the empty window must return normally.
    window->UpdateAll();
}

TEST_F(WindowTest, ModalWindowTakesEveryPointerEventAndEveryKey)
{
    const CWindow::Ptr owner = Load("plain_window");
    boost::intrusive_ptr<CWindowProbe> button(new CWindowProbe("button", m_Log, true));
    owner->AddChild(button);
    boost::intrusive_ptr<CRecordingWindow> modal(new CRecordingWindow("modal", m_Log));
    modal->SetPosition(30, 20);
    modal->SetSize(40, 40);
    owner->ShowModal(modal);
    // Drops the entries written while the modal window was being shown.
    m_Log.clear();

    // The modal window sits at (30, 20), so the point (5, 5) reaches it as (−25, −15). The button
    // under (5, 5) is not asked.
    EXPECT_TRUE(owner->OnMouseDown(CPoint2i(5, 5), 0, 0, 0));
    // A point far outside the 40 x 40 modal window still goes to it, shifted by the same (30, 20).
    EXPECT_TRUE(owner->OnMouseDown(CPoint2i(700, 500), 0, 0, 1));
    EXPECT_TRUE(owner->OnKeyDown(65, 0, 0, 0));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"modal down -25,-15 pass0 arg0 flags0",
                                               "modal down 670,480 pass1 arg0 flags0",
                                               "modal keydown 65 flags0 data0 pass0"}));
    // A disabled modal window swallows the input.
    m_Log.clear();
    modal->AddFlags(CBaseWidget::Disabled);
    // The handlers return true although the modal window logs nothing.
    EXPECT_TRUE(owner->OnMouseDown(CPoint2i(5, 5), 0, 0, 0));
    EXPECT_TRUE(owner->OnKeyDown(65, 0, 0, 0));
    EXPECT_TRUE(m_Log.empty());
    // Once closed, the owner's children get input again.
    modal->RemoveFlags(CBaseWidget::Disabled);
    modal->AddFlags(CBaseWidget::Closed);
    // The update drops the closed modal window, which clears GetModalWindow.
    owner->UpdateAll();
    EXPECT_EQ(owner->GetModalWindow(), nullptr);
    m_Log.clear();
    EXPECT_TRUE(owner->OnMouseDown(CPoint2i(5, 5), 0, 0, 0));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"button down0 5,5"}));
}

TEST_F(WindowTest, FocusedWidgetGetsKeysFirstThenTheChildren)
{
    const CWindow::Ptr window = Load("plain_window");
    boost::intrusive_ptr<CWindowProbe> edit(new CWindowProbe("edit", m_Log, true));
    boost::intrusive_ptr<CWindowProbe> other(new CWindowProbe("other", m_Log));
    window->AddChild(other);
    window->AddChild(edit);
    // With nothing focused, only pass 1 runs. The child added last is asked first, and the window
    // returns false.
    EXPECT_FALSE(window->OnKeyDown(13, 0, 0, 0));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"edit key13 pass1", "other key13 pass1"}));

    m_Log.clear();
    edit->SetFocus(edit.get()); // climbs to the window
    EXPECT_EQ(window->GetFocusedWidget(), edit.get());
    EXPECT_TRUE(edit->IsFocused());
    // The focused widget gets pass 0 first, and its true makes the window return true. Pass 1
    // still reaches both children.
    EXPECT_TRUE(window->OnKeyDown(13, 0, 0, 0));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"edit key13 pass0", "edit key13 pass1", "other key13 pass1"}));

    other->SetFocus(other.get());
    // Focusing another widget takes the focus from the first.
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_TRUE(other->IsFocused());
    // A disabled widget is not told, but holds the focus.
    edit->AddFlags(CBaseWidget::Disabled);
    window->SetFocus(edit.get());
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(window->GetFocusedWidget(), edit.get());
    // The focused widget may leave its parent: the window still holds it.
    edit->AddFlags(CBaseWidget::Closed);
    // The update takes the closed widget out of the window, and reset drops the test's own
    // reference.
    window->UpdateAll();
    edit.reset();
    m_Log.clear();
    EXPECT_FALSE(window->OnKeyDown(13, 0, 0, 0));
    // Only pass 1 to the remaining child is logged. No pass 0 goes to the focused widget that was
    // removed.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"other key13 pass1"}));
}

TEST_F(WindowTest, DraggedWindowStaysOnTheScreen)
{
    const CWindow::Ptr window = Load("test_window"); // at (50, 40), 96 x 96
    const CWindow::Ptr owner = Load("plain_window");
    owner->SetPosition(0, 0);
    owner->ShowModal(window);
    EXPECT_EQ(window->GetPosition(true), CVector2(50, 40));
    // False gives the position within the enclosing window, and a window is its own enclosing
    // window. True adds the screen offset.
    EXPECT_EQ(window->GetPosition(false), CVector2());

    // Root points reach the modal window in its coordinates.
    EXPECT_TRUE(owner->OnMouseDown(CPoint2i(60, 50), 0, 0, 0));
    // The point (60, 50) lies inside the moveable window at (50, 40), so the press starts a drag.
    EXPECT_TRUE(window->IsDragging());
    EXPECT_TRUE(owner->OnMouseMove(CPoint2i(70, 45), 0, 0));
    EXPECT_TRUE(owner->OnMouseMove(CPoint2i(70, 45), 0, 1));
    // Moving from (60, 50) to (70, 45) shifts the window by (+10, −5), from (50, 40) to (60, 35).
    // Sending both passes moves it only once.
    EXPECT_EQ(window->GetPosition(), CVector2(60, 35));
    EXPECT_TRUE(owner->OnMouseMove(CPoint2i(-300, 45), 0, 0));
    // An x of −300 would put the window at −310. It is clamped to 0.
    EXPECT_EQ(window->GetPosition(), CVector2(0, 35));
    EXPECT_TRUE(owner->OnMouseMove(CPoint2i(5000, 5000), 0, 0));
    // The window is clamped so its 96 x 96 area stays on the 800 x 600 screen.
    EXPECT_EQ(window->GetPosition(), CVector2(800 - 96, 600 - 96));
    owner->OnMouseUp(CPoint2i(0, 0), 0, 0, 0);
    EXPECT_FALSE(window->IsDragging());

    // A window that is not moveable does not start.
    const CWindow::Ptr plain = Load("plain_window");
    // A press on a window that is not moveable returns false and starts no drag.
    EXPECT_FALSE(plain->OnMouseDown(CPoint2i(10, 10), 0, 0, 0));
    EXPECT_FALSE(plain->IsDragging());
}

TEST_F(WindowTest, ShowEffectIsLookedUpOnceAndSoundsPlay)
{
    const CWindow::Ptr window = Load("test_window");
    const int before = CCountingEffect::Created;
    window->OnActivate();
    // The first activation creates the show effect from the registry.
    EXPECT_EQ(CCountingEffect::Created, before + 1);
    EXPECT_EQ(window->GetEffects().size(), 1u);
    EXPECT_TRUE(window->OnDeactivate());
    window->OnActivate();
    // A second activation reuses the effect instead of creating another.
    EXPECT_EQ(CCountingEffect::Created, before + 1);
    EXPECT_EQ(m_Sounds, (std::vector<std::string>{"snd_open", "snd_close", "snd_open"}));

    // The plain template names no sounds and no effects.
    m_Sounds.clear();
    const CWindow::Ptr plain = Load("plain_window");
    plain->OnActivate();
    EXPECT_TRUE(plain->OnDeactivate());
    EXPECT_TRUE(m_Sounds.empty());
}

namespace {

// The window tests' font: letters 6 wide, cells 10 high.
class WindowToolTipTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Runs the base SetUp first, so the services hooks exist before the window loads.
        WindowTest::SetUp();
        m_Device = std::make_unique<CRecordingRenderer>();
        lv::graphics::CTexture* texture = lv::graphics::CTextureManager::Instance().CreateTexture(512, 16);
        ASSERT_NE(texture, nullptr);
        m_Fonts = std::make_unique<CFontFixture>("", texture);
        m_Font = m_Fonts->LoadOne(TestFontXml());
        ASSERT_NE(m_Font, nullptr);
        m_Window = Load("test_window");
        // Putting the window at the origin makes window and screen coordinates equal in these
        // tests.
        m_Window->SetPosition(0, 0);
        // Only the test_window template has a tool-tip label, so Load must use that id for this
        // call to work.
        m_Window->GetToolTipLabel()->SetFont(m_Font);
        m_Top = m_Window.get();
    }
    void TearDown() override
    {
        // Releases the window, whose label was given the font, before the font fixture that loaded
        // it. The base TearDown runs last and resets the hooks.
        m_Window.reset();
        m_Fonts.reset();
        m_Device.reset();
        WindowTest::TearDown();
    }
    // Both passes, as the dispatcher sends them.
    void Move(s32 time, s32 x, s32 y)
    {
        // Sets the clock before dispatching, so the handlers see the new time.
        m_Time = time;
        m_Window->OnMouseMove(CPoint2i(x, y), 0, 0);
        m_Window->OnMouseMove(CPoint2i(x, y), 0, 1);
    }
    void Frame(s32 time)
    {
        // The update is where the tool-tip delay gets checked.
        m_Time = time;
        m_Window->UpdateAll();
    }
    // The tip counts as shown while its label lacks the Hidden flag.
    bool TipShown() const { return !(m_Window->GetToolTipLabel()->GetFlags() & CBaseWidget::Hidden); }

    std::unique_ptr<CRecordingRenderer> m_Device;
    std::unique_ptr<CFontFixture> m_Fonts;
    lv::graphics::CFont* m_Font = nullptr;
    CWindow::Ptr m_Window;
};

} // namespace

TEST_F(WindowToolTipTest, ShowToolTipKeepsTheFramedTipInsideTheWindow)
{
    lv::gui::CLabelWidget* label = m_Window->GetToolTipLabel();
    // "abcd" is 24 x 10; its background reaches 4 beyond the sides and 2 beyond top and bottom.
    m_Window->ShowToolTip(CPoint2i(40, 20), u"abcd");
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(label->GetText(), u"abcd");
    EXPECT_EQ(label->GetSize(), CVector2(24, 10));
    // The label is centred on x: 40 − 24 / 2 = 28. It keeps the given y.
    EXPECT_EQ(label->GetPosition(), CVector2(28, 20));
    // Near the right edge the background ends at the window's edge, 96.
    m_Window->ShowToolTip(CPoint2i(90, 20), u"abcd");
    // Centred at 90, the label would start at 78, and its background would end at 78 + 24 + 4 =
    // 106, past 96. So the label moves left to 68.
    EXPECT_EQ(label->GetPosition(), CVector2(96 - 4 - 24, 20));
    m_Window->UpdateAll();
    // The background is the label grown by the insets. Position: 68 − 4 = 64 and 20 − 2 = 18.
    // Size: 24 + 8 = 32 by 10 + 4 = 14.
    EXPECT_EQ(m_Window->GetToolTipBackground()->GetPosition(), CVector2(96 - 32, 18));
    EXPECT_EQ(m_Window->GetToolTipBackground()->GetSize(), CVector2(32, 14));
    // Past the top and left edges.
    m_Window->ShowToolTip(CPoint2i(0, -50), u"abcd");
    // Centred at x 0 the label would start at −12, and the y of −50 is above the window. Both are
    // clamped so the background starts at the window's corner.
    EXPECT_EQ(label->GetPosition(), CVector2(4, 2));
    // Past the bottom.
    m_Window->ShowToolTip(CPoint2i(40, 95), u"abcd");
    // The background's bottom edge is kept at 96: 96 − 2 − 10 = 84.
    EXPECT_EQ(label->GetPosition().Y, 96 - 2 - 10);

    // Drawn over the window; hidden again on request.
    m_Device->Log->Draws.clear();
    m_Window->Render(*m_Device->Renderer);
    m_Device->Renderer->Flush();
    // Rendering the window also draws the shown tip.
    EXPECT_FALSE(m_Device->Log->Draws.empty());
    m_Window->HideToolTip();
    EXPECT_FALSE(TipShown());
}

TEST_F(WindowToolTipTest, HelperRequestsTheTipOnceAfterTheMouseRestedOverItsOwner)
{
    boost::intrusive_ptr<CWindowProbe> owner(new CWindowProbe("owner", m_Log));
    owner->SetPosition(10, 10);
    owner->SetSize(40, 20);
    owner->SetToolTipText(u"hint");
    m_Window->AddChild(owner);
    // Setting tool-tip text added a helper child to the owner.
    ASSERT_EQ(owner->GetChildren().size(), 1u);
    const auto* helper = dynamic_cast<lv::gui::CToolTipHelperWidget*>(owner->GetChildren()[0].get());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetName(), CFixedString("ToolTipHelperWidget"));
    EXPECT_EQ(helper->GetSize(), CVector2(40, 20));
    EXPECT_EQ(helper->GetFlags(), u32(CBaseWidget::Hidden));
    EXPECT_EQ(helper->GetAnchors(), 15u);

    Move(1000, 15, 15);
    Move(1300, 20, 12);
    Frame(1500);
    // Entered at 1000. At 1500 only 500 have passed, so no tip; the move at 1300 did not restart
    // the count.
    EXPECT_FALSE(TipShown());
    Move(1501, 25, 16);
    Frame(1501);
    // At 1501 more than 500 have passed since entry, so the update shows the tip.
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(m_Window->GetToolTipLabel()->GetText(), u"hint");
    // 30 below the latest point: (25, 16) in the window, the label centred on x.
    EXPECT_EQ(m_Window->GetToolTipLabel()->GetPosition(), CVector2(25 - 12, 16 + 30));
    // Once per hover.
    m_Window->HideToolTip();
    Frame(3000);
    // Once hidden, the tip does not come back while the mouse stays on the owner.
    EXPECT_FALSE(TipShown());
    // Leaving hides the tip; x = width counts as outside.
    m_Window->ShowToolTip(CPoint2i(0, 0), u"other");
    // x 50 equals the owner's right edge, 10 + 40, so the mouse has left. The shown tip is hidden.
    Move(3100, 10 + 40, 15);
    EXPECT_FALSE(TipShown());
    Frame(5000);
    EXPECT_FALSE(TipShown());
}

// An owner far out and mirrored: the point in its helper and the helper's place both lie at the
// saturation limit, and the tip 30 below them still asks for a point within range.
TEST_F(WindowToolTipTest, AHelperAtTheSaturationLimitStillShowsItsTipInsideTheWindow)
{
    boost::intrusive_ptr<CWindowProbe> owner(new CWindowProbe("owner", m_Log));
    owner->SetPosition(1e30f, 1e30f);
    CMatrix3 mirror;
    CMatrix3::MakeScale(mirror, -1e-12f, -1e-12f);
    owner->SetTransform(mirror);
    owner->SetSize(1e30f, 1e30f);
    owner->SetToolTipText(u"far");
    m_Window->AddChild(owner);

    Move(1000, 15, 15);
    Frame(1501);
    ASSERT_TRUE(TipShown());
    const CVector2 size = m_Window->GetToolTipLabel()->GetSize();
    // The tip lands in the window's bottom-right corner, clamped inside the tooltip background
    // insets.
    EXPECT_EQ(m_Window->GetToolTipLabel()->GetPosition(), CVector2(96 - 4 - size.X, 96 - 2 - size.Y));
}

TEST_F(WindowToolTipTest, LeavingEarlyOrAModalWindowMeansNoTip)
{
    boost::intrusive_ptr<CWindowProbe> owner(new CWindowProbe("owner", m_Log));
    owner->SetPosition(10, 10);
    owner->SetSize(40, 20);
    owner->SetToolTipText(u"hint");
    m_Window->AddChild(owner);

    Move(1000, 15, 15);
    Move(1300, 60, 15); // out
    Frame(2000);
    // Leaving before the delay ran out cancels the tip.
    EXPECT_FALSE(TipShown());
    // The next entry starts a new delay.
    Move(2000, 15, 15);
    Frame(2400);
    // Only 400 have passed since re-entry at 2000, so no tip yet.
    EXPECT_FALSE(TipShown());
    Frame(2501);
    EXPECT_TRUE(TipShown());
    Move(2600, 60, 15);
    // Leaving the owner hides a shown tip at once.
    EXPECT_FALSE(TipShown());

    // A window opened over ours while the delay runs: nothing, until the mouse comes back.
    Move(3000, 15, 15);
    boost::intrusive_ptr<CRecordingWindow> modal(new CRecordingWindow("modal", m_Log));
    m_Top = modal.get();
    Frame(3600);
    // While another window is on top, the delay passes without a tip.
    EXPECT_FALSE(TipShown());
    m_Top = m_Window.get();
    Move(3700, 16, 15);
    Frame(4500);
    // Moving within the owner after that does not start a new delay.
    EXPECT_FALSE(TipShown());
    Move(4600, 60, 15);
    Move(4700, 16, 15);
    Frame(5201);
    // After leaving at 4600 and re-entering at 4700, 501 pass by 5201, so the tip shows.
    EXPECT_TRUE(TipShown());
}

TEST_F(WindowToolTipTest, DebugRenderOutlinesEveryWidget)
{
    lv::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlText("<?xml version=\"1.0\"?><settings debug_render=\"true\"/>"));
    CGuiServices::Instance().Settings = [&settings] { return &settings; };
    // Drops the cached debug flag, so the next render reads the new settings.
    CGuiServices::Instance().ForgetDebugRender();
    boost::intrusive_ptr<CWindowProbe> probe(new CWindowProbe("p", m_Log));
    const auto lines = [&] {
        m_Device->Log->Draws.clear();
        // Renders the probe alone, so the count covers one widget.
        probe->Render(*m_Device->Renderer);
        m_Device->Renderer->Flush();
        size_t n = 0;
        for (const auto& d : m_Device->Log->Draws)
            if (d.Type == D3DPT_LINELIST)
                n += d.Vertices.size() / sizeof(lv::graphics::CVertex) / 2;
        return n;
    };
    // Four lines outline the probe's rectangle.
    EXPECT_EQ(lines(), 4u);
    // Read once: a later change of the settings is not seen.
    CGuiServices::Instance().Settings = nullptr;
    EXPECT_EQ(lines(), 4u);
    CGuiServices::Instance().ForgetDebugRender();
    // After forgetting with no settings hook, debug render is off.
    EXPECT_EQ(lines(), 0u);
}

namespace {

// Records each event name and sender that reach the window, in arrival order.
struct CSenderLogWindow : CWindow
{
    void OnEvent(const char* name, CBaseWidget* sender) override
    {
        Events.push_back(name);
        Senders.push_back(sender);
    }
    std::vector<std::string> Events;
    std::vector<CBaseWidget*> Senders;
};

} // namespace

TEST_F(WindowTest, EventsOfNestedWidgetsReachTheWindowUnchanged)
{
    boost::intrusive_ptr<CSenderLogWindow> window(new CSenderLogWindow());
    window->LoadWindow("plain_window");
    boost::intrusive_ptr<CWindowProbe> panel(new CWindowProbe("panel", m_Log));
    boost::intrusive_ptr<CWindowProbe> button(new CWindowProbe("back_btn", m_Log));
    panel->SetPosition(5, 6);
    button->SetPosition(2, 3);
    panel->AddChild(button);
    window->AddChild(panel);
    window->SetPosition(100, 50);
    // The event is raised on the button. It passes the panel and reaches the window with the same
    // name and sender.
    button->OnEvent("pressed", button.get());
    EXPECT_EQ(window->Events, (std::vector<std::string>{"pressed"}));
    EXPECT_EQ(window->Senders, (std::vector<CBaseWidget*>{button.get()}));
    // Positions: inside the window without windows, on the screen with them.
    EXPECT_EQ(button->GetPosition(false), CVector2(7, 9));
    // Adds the window's (100, 50) to (7, 9).
    EXPECT_EQ(button->GetPosition(true), CVector2(107, 59));
}
