/*
 * Checks CBaseWidget's geometry and flag handling, CBaseWindow's child and modal management, and
 * CWidgetFactory's registration rules, all on small hand-built trees. The coordinate tests trace
 * how ParentToLocal and LocalToParent round and saturate, and how HitTest truncates the size and
 * excludes the far edges. CFlagWatcher logs each flag callback with the flags stored at that
 * moment, which shows whether a change is announced before or after it is stored. The window tests
 * use recording windows whose logs show the order of draw, update, activate and deactivate calls.
 */
#include "RecordingRenderer.h"
#include "RecordingWindow.h"

#include "core/FloatToInt.h"
#include "gui/WidgetFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using lv::gui::CBaseWidget;
using lv::gui::CBaseWindow;
using lv::gui::CWidgetFactory;

namespace {

// Each hidden or disabled callback is logged with the flags already stored, so an old value shows
// the callback ran before the change was saved.
class CFlagWatcher : public CBaseWidget
{
public:
    CFlagWatcher() : CBaseWidget(CFixedString("w")) {}
    void OnHiddenChanged(bool hidden) override
    {
        Seen.push_back(std::string("hidden") + (hidden ? "1" : "0") + Now());
    }
    void OnDisabledChanged(bool disabled) override
    {
        Seen.push_back(std::string("disabled") + (disabled ? "1" : "0") + Now());
    }
    std::string Now() const { return " flags" + std::to_string(GetFlags()); }
    std::vector<std::string> Seen;
};

} // namespace

TEST(BaseWidget, ParentToLocalRoundsHalfAwayFromZero)
{
    CBaseWidget w(CFixedString("w"));
    // 10 - 2.5 = 7.5 rounds to 8, and 2 - 2.5 = -0.5 rounds to -1.
    w.SetPosition(2.5f, 0);
    EXPECT_EQ(w.ParentToLocal(CPoint2i(10, 10)), CPoint2i(8, 10));
    EXPECT_EQ(w.ParentToLocal(CPoint2i(2, 0)), CPoint2i(-1, 0));
    CMatrix3 scale;
    CMatrix3::MakeScale(scale, 2, 2);
    // The local point is the parent point less the position, divided by the scale: (12 - 2.5) / 2
    // and 10 / 2. The reverse is 5 × 2 + 2.5 and 5 × 2.
    w.SetTransform(scale);
    EXPECT_EQ(w.ParentToLocal(CPoint2i(12, 10)), CPoint2i(5, 5)); // 4.75 -> 5
    EXPECT_EQ(w.LocalToParent(CPoint2i(5, 5)), CPoint2i(13, 10)); // 12.5 -> 13
}

// A template can give a transform that sends a point past any int (a tiny scale whose inverse is
// huge, or a zero one whose inverse is infinite): the point saturates instead of overflowing.
TEST(BaseWidget, PointsTransformedPastTheIntRangeSaturate)
{
    struct SCase
    {
        float scale;
        CPoint2i point;
        CPoint2i local;
    } cases[] = {
        {1e-12f, CPoint2i(10, -10), CPoint2i(lv::core::kMaxWholeCoordinate, -lv::core::kMaxWholeCoordinate)},
        {1e30f, CPoint2i(10, 10), CPoint2i(0, 0)},
        {0.0f, CPoint2i(10, 10), CPoint2i(0, 0)}, // a singular transform's inverse is NaN
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.scale);
        CBaseWidget w(CFixedString("w"));
        CMatrix3 scale;
        CMatrix3::MakeScale(scale, c.scale, c.scale);
        w.SetTransform(scale);
        const CPoint2i local = w.ParentToLocal(c.point);
        EXPECT_EQ(local, c.local);
        // Back to the parent: a huge scale saturates there too.
        const CPoint2i back = w.LocalToParent(CPoint2i(1 << 30, 1 << 30));
        EXPECT_LE(std::abs(back.X), 1 << 30);
    }
}

TEST(BaseWidget, HitTestExcludesTheFarEdges)
{
    CBaseWidget w(CFixedString("w"));
    // A width of 10.7 acts as 10: x 0 to 9 hit, and x 10 is the far edge and misses.
    w.SetSize(10.7f, 5);
    EXPECT_TRUE(w.HitTest(CPoint2i(0, 0)));
    EXPECT_TRUE(w.HitTest(CPoint2i(9, 4)));
    EXPECT_FALSE(w.HitTest(CPoint2i(10, 4)));
    EXPECT_FALSE(w.HitTest(CPoint2i(-1, 0)));
    // Half a unit truncates to nothing, so no point hits.
    w.SetSize(0.5f, 0.5f);
    EXPECT_FALSE(w.HitTest(CPoint2i(0, 0)));
    // A template's size past any int still hits, and no size is hit beyond the window's edge.
    w.SetSize(8.9e32f, 3e9f);
    EXPECT_TRUE(w.HitTest(CPoint2i(2000000000, 2000000000)));
    EXPECT_FALSE(w.HitTest(CPoint2i(-1, 5)));
    // A NaN size hits nothing.
    w.SetSize(std::nanf(""), 5);
    EXPECT_FALSE(w.HitTest(CPoint2i(0, 0)));
}

TEST(BaseWidget, FlagChangesAreAnnouncedBeforeTheyAreStored)
{
    CFlagWatcher w;
    // Both callbacks log flags 0: each change is announced before any of it is stored.
    w.SetFlags(CBaseWidget::Hidden | CBaseWidget::Disabled);
    // Flags 3, both bits set, are seen while Hidden is being removed. Adding Closed calls neither
    // callback.
    w.RemoveFlags(CBaseWidget::Hidden);
    w.AddFlags(CBaseWidget::Closed);
    const std::vector<std::string> expected = {"hidden1 flags0", "disabled1 flags0", "hidden0 flags3"};
    EXPECT_EQ(w.Seen, expected);
    EXPECT_EQ(w.GetSize().X, 0);
}

TEST(BaseWidget, UpdateDropsClosedChildrenAndSkipsDisabledNodes)
{
    std::vector<std::string> log;
    boost::intrusive_ptr<CRecordingWindow> root(new CRecordingWindow("root", log));
    boost::intrusive_ptr<CRecordingWindow> a(new CRecordingWindow("a", log)),
        b(new CRecordingWindow("b", log));
    root->AddChild(a);
    root->AddChild(b);
    // Adding a child the root already holds neither duplicates it nor moves it to the front.
    root->AddChild(a);
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren().front(), b); // a new child comes first
    CRecordingRenderer recording;
    root->Draw(*recording.Renderer);
    // Children are drawn from the back of the list to the front, so the frontmost child, b, draws
    // last, after its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"root draw", "a draw", "b draw"}));
    log.clear();
    a->AddFlags(CBaseWidget::Closed);
    b->AddFlags(CBaseWidget::Disabled);
    root->UpdateAll();
    // Closed a is dropped and disabled b is skipped, so only root updates.
    EXPECT_EQ(log, std::vector<std::string>{"root update"});
    EXPECT_EQ(root->GetChildren().size(), 1u);
}

TEST(BaseWindow, ModalWindowsAreActivatedAndClosedWithConsent)
{
    std::vector<std::string> log;
    boost::intrusive_ptr<CRecordingWindow> root(new CRecordingWindow("root", log));
    boost::intrusive_ptr<CRecordingWindow> m1(new CRecordingWindow("m1", log)),
        m2(new CRecordingWindow("m2", log));
    EXPECT_EQ(root->GetModalWindow(), nullptr);
    root->ShowModal(m1);
    // Showing a second modal window deactivates the first.
    root->ShowModal(m2);
    EXPECT_EQ(root->GetModalWindow(), m2);
    m2->AddFlags(CBaseWidget::Closed);
    root->UpdateAll();
    // Closing m2 deactivates it after the update and leaves no modal window; m1 is not activated
    // again.
    EXPECT_EQ(root->GetModalWindow(), nullptr);
    const std::vector<std::string> expected = {"m1 activate", "m1 deactivate", "m2 activate", "root update",
                                               "m2 deactivate"};
    EXPECT_EQ(log, expected);
}

TEST(WidgetFactory, RegistersOncePerExactName)
{
    auto& factory = CWidgetFactory::Instance();
    CWidgetFactory::RegisterWidgetTypes();
    const size_t before = factory.GetTypeCount();
    // A second full registration adds no types.
    CWidgetFactory::RegisterWidgetTypes();
    EXPECT_EQ(factory.GetTypeCount(), before);

    struct CFirst : lv::gui::CWidget
    {
        CFirst() : CWidget(CFixedString(""), 0, 0) {}
    };
    struct CSecond : lv::gui::CWidget
    {
        CSecond() : CWidget(CFixedString(""), 0, 0) {}
    };
    // The factory keeps its types to the process's end: each run of this test names its own.
    static int runs = 0;
    const std::string name = "test_widget" + std::to_string(runs++);
    std::string otherCase = name;
    // The same name with only its first letter's case changed.
    otherCase[0] = 'T';
    EXPECT_FALSE(factory.IsRegistered(name.c_str()));
    EXPECT_TRUE(CWidgetFactory::RegisterWidget<CFirst>(name.c_str()));
    // A second type under a taken name is refused, and the first registration stays.
    EXPECT_FALSE(CWidgetFactory::RegisterWidget<CSecond>(name.c_str()));
    EXPECT_TRUE(factory.IsRegistered(name.c_str()));
    EXPECT_FALSE(factory.IsRegistered(otherCase.c_str()));
    EXPECT_EQ(factory.CreateWidget(otherCase.c_str()), nullptr);
    boost::intrusive_ptr<CBaseWidget> w(factory.CreateWidget(name.c_str()));
    // The created widget is the first registered type, with the empty name its constructor gave
    // it.
    EXPECT_NE(dynamic_cast<CFirst*>(w.get()), nullptr);
    EXPECT_TRUE(w->GetName().IsEmpty());
}
