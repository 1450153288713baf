/*
 * Builds small CWidget trees of CProbe nodes that log their handlers. The tests check how children
 * are ordered by layer and how pointer and key input walk the tree by pass and mask. They also
 * check how hidden, disabled and closed children are treated, and that handlers may change the
 * tree in the middle of a walk. Further tests cover events climbing to an ancestor, coordinate
 * rounding, anchors on a parent resize, and effects run and then removed by UpdateAll. Every probe
 * is 100 × 100 at the origin unless moved, so a point such as (50, 50) lies inside each one.
 */
#include "gui/Widget.h"
#include "gui/WidgetEffectRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using lv::gui::CBaseWidget;
using lv::gui::CWidget;

namespace {

// Logs the handlers it runs; optional actions run from the mouse-down handler.
struct CProbe : CWidget
{
    // Layer and mask go to CWidget. Takes makes mouse-down report the press as handled.
    CProbe(const char* name, u32 layer, u32 mask, std::vector<std::string>& log, bool takes = false)
        : CWidget(CFixedString(name), layer, mask), Log(log), Takes(takes)
    {
    }
    // Logs the pass and the point in this probe's own coordinates, then runs Action. When Takes is
    // set the base is never called, so the press goes no further down this probe.
    bool OnMouseDown(const CPoint2i& p, s32 b, s32 f, u8 pass) override
    {
        Log.push_back(std::string(GetName().GetText()) + " down" + std::to_string(pass) + " " +
                      std::to_string(p.X) + "," + std::to_string(p.Y));
        if (Action)
            Action();
        return Takes || CWidget::OnMouseDown(p, b, f, pass);
    }
    // Forwards the key to the children but always reports it as handled.
    bool OnKeyDown(s32 key, s32 f, s32 d, u8 pass) override
    {
        Log.push_back(std::string(GetName().GetText()) + " key");
        CWidget::OnKeyDown(key, f, d, pass);
        return true;
    }
    // Replaces the base update, so the log shows exactly when the tree walk reaches each node.
    void Update() override { Log.push_back(std::string(GetName().GetText()) + " update"); }
    // Only the probe named top handles events. Any other passes them to the base, which sends them
    // upward.
    void OnEvent(const char* name, CBaseWidget* sender) override
    {
        if (GetName() == CFixedString("top"))
            Log.push_back(std::string("event ") + name + " from " + sender->GetName().GetText());
        else
            CWidget::OnEvent(name, sender);
    }
    std::vector<std::string>& Log;
    bool Takes;
    // Optional hook run during mouse-down, used to change the tree in the middle of a walk.
    std::function<void()> Action;
};

using ProbePtr = boost::intrusive_ptr<CProbe>;

// Size 100 × 100 so that points near the origin hit the probe.
ProbePtr Probe(std::vector<std::string>& log, const char* name, u32 layer, u32 mask = 0, bool takes = false)
{
    ProbePtr p(new CProbe(name, layer, mask, log, takes));
    p->SetSize(100, 100);
    return p;
}

// Child names in the parent's order, frontmost first.
std::vector<std::string> Names(const CBaseWidget& w)
{
    std::vector<std::string> names;
    for (const auto& c : w.GetChildren())
        names.push_back(c->GetName().GetText());
    return names;
}

} // namespace

TEST(WidgetTree, LayersOrderChildrenAndLayerZeroCopiesASibling)
{
    std::vector<std::string> log;
    auto root = Probe(log, "root", 1);
    auto first = Probe(log, "first", 5), second = Probe(log, "second", 0), third = Probe(log, "third", 5);
    root->AddChild(first);
    root->AddChild(second);
    root->AddChild(third);
    // A layer-0 child takes the layer of a sibling already present, here 5.
    EXPECT_EQ(second->GetLayer(), 5u);
    // Within one layer, the newest child goes in front.
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(third->GetListener(), root.get());

    auto front = Probe(log, "front", 0xFFFFFFFFu), late = Probe(log, "late", 0);
    root->AddChild(front);
    root->AddChild(late);
    EXPECT_EQ(late->GetLayer(), 5u) << "a layer-0 child does not copy the front layer";
    EXPECT_EQ(Names(*root).front(), "front");

    first->SetLayer(9);
    // Changing a layer leaves the order as it was until the next update.
    EXPECT_EQ(Names(*root)[4], "first") << "no re-sort before the update";
    root->UpdateAll();
    // After the update, layer 9 sorts in front of the layer-5 children and behind front.
    EXPECT_EQ(Names(*root)[1], "first");
}

TEST(WidgetTree, PointerPassesAndHiddenDisabledClosedChildren)
{
    std::vector<std::string> log;
    auto root = Probe(log, "root", 1);
    auto a = Probe(log, "a", 3, 32, true), b = Probe(log, "b", 2, 32, true), c = Probe(log, "c", 1, 0);
    auto inner = Probe(log, "inner", 1, 32);
    c->AddChild(inner);
    b->SetPosition(10, 0);
    for (auto& w : {a, b, c})
        root->AddChild(w);

    // Pass 0 with all three hit: a, frontmost in layer 3, takes the press, and b and c never see
    // it.
    EXPECT_TRUE(root->CWidget::OnMouseDown(CPoint2i(50, 50), 0, 0, 0));
    EXPECT_EQ(log, std::vector<std::string>{"a down0 50,50"}) << "pass 0 stops at the first taker";
    log.clear();
    // In pass 1, every probe with mask 32 is reached even after an earlier one took the press; b,
    // at x 10, sees (40, 50).
    EXPECT_TRUE(root->CWidget::OnMouseDown(CPoint2i(50, 50), 0, 0, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a down1 50,50", "b down1 40,50", "inner down1 50,50"}))
        << "pass 1 passes over c, which lacks the bit, and reaches its child";

    log.clear();
    a->AddFlags(CBaseWidget::Hidden);
    b->AddFlags(CBaseWidget::Disabled);
    // a is hidden and b disabled before this press and the updates.
    root->CWidget::OnMouseDown(CPoint2i(50, 50), 0, 0, 0);
    // Updates run children before their parent: inner before c, and all of them before root.
    root->UpdateAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a down0 50,50", "a update", "inner update", "c update",
                                             "root update"}))
        << "hidden takes clicks; disabled gets no input and no update";

    log.clear();
    a->AddFlags(CBaseWidget::Closed);
    // Closing zeroes the size and the insets at once, before the child is removed.
    EXPECT_EQ(a->GetSize().X, 0);
    EXPECT_EQ(a->GetInsets().Left, 0);
    EXPECT_FALSE(root->CloseChild(inner.get())) << "not a child of root";
    // The update removes closed a from root and clears its listener.
    root->UpdateAll();
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(a->GetListener(), nullptr);
}

TEST(WidgetTree, HandlersMayCloseSiblingsOrEmptyTheParentDuringTheWalk)
{
    std::vector<std::string> log;
    auto root = Probe(log, "root", 1);
    auto a = Probe(log, "a", 3, 32), b = Probe(log, "b", 2, 32), c = Probe(log, "c", 1, 32);
    for (auto& w : {a, b, c})
        root->AddChild(w);
    CProbe* raw = root.get();
    // a's handler empties root in the middle of the walk. The test's own references to b and c are
    // dropped, so nothing outside the walk keeps them alive.
    a->Action = [raw] { raw->RemoveAllChildren(); };
    b.reset();
    c.reset();
    root->CWidget::OnMouseDown(CPoint2i(1, 1), 0, 0, 1);
    // The walk still reaches b and c after they left root, so it goes on over the children that
    // were present when it started.
    EXPECT_EQ(log, (std::vector<std::string>{"a down1 1,1", "b down1 1,1", "c down1 1,1"}));
    EXPECT_TRUE(root->GetChildren().empty());
}

TEST(WidgetTree, KeysReachEveryChildAndTheNodeReportsFalse)
{
    std::vector<std::string> log;
    auto root = Probe(log, "root", 1);
    auto a = Probe(log, "a", 2, 2), b = Probe(log, "b", 1, 0);
    root->AddChild(a);
    root->AddChild(b);
    // Called on the base class directly: a, with mask 2, gets the key and b, with mask 0, does
    // not. The node reports false even though a returned true.
    EXPECT_FALSE(root->CBaseWidget::OnKeyDown(65, 0, 0, 0));
    EXPECT_EQ(log, std::vector<std::string>{"a key"});
}

TEST(WidgetTree, EventsClimbToTheFirstAncestorThatActs)
{
    std::vector<std::string> log;
    auto top = Probe(log, "top", 1), panel = Probe(log, "panel", 1), button = Probe(log, "button", 1);
    top->AddChild(panel);
    panel->AddChild(button);
    // The button and then the panel are not top, so each forwards the event upward; top logs it
    // with the original sender.
    button->OnEvent("clicked", button.get());
    EXPECT_EQ(log, std::vector<std::string>{"event clicked from button"});
}

TEST(WidgetTree, CoordinatesRoundHalfAwayAndHitTestTruncates)
{
    std::vector<std::string> log;
    auto w = Probe(log, "w", 1);
    w->SetPosition(2.5f, 0);
    EXPECT_EQ(w->ParentToLocal(CPoint2i(10, 10)), CPoint2i(8, 10));
    EXPECT_EQ(w->ParentToLocal(CPoint2i(2, 0)), CPoint2i(-1, 0));
    // Width 100 excludes x 100, the far edge.
    EXPECT_FALSE(w->HitTest(CPoint2i(100, 5)));
    w->SetSize(0.5f, 0.5f);
    EXPECT_FALSE(w->HitTest(CPoint2i(0, 0)));
}

TEST(WidgetTree, AnchorsFollowTheParentsResize)
{
    struct SCase
    {
        u32 anchors;
        float from, to, x, width;
    };
    // The child is at x 10 with width 30. With left and right anchors, the +60 resize grows the
    // width to 90. With right only, x moves by 60 to 70. With top and no horizontal anchor, x and
    // width scale by 150 / 100 to 15 and 45, but from a zero-width parent nothing is scaled. With
    // left only, nothing changes.
    const SCase cases[] = {
        {CWidget::AnchorLeft | CWidget::AnchorRight, 100, 160, 10, 90},
        {CWidget::AnchorRight, 100, 160, 70, 30},
        {CWidget::AnchorTop, 100, 150, 15, 45},
        {CWidget::AnchorTop, 0, 150, 10, 30},
        {CWidget::AnchorLeft, 100, 160, 10, 30},
    };
    for (const SCase& c : cases) {
        std::vector<std::string> log;
        auto parent = Probe(log, "p", 1), child = Probe(log, "c", 1);
        parent->SetSize(c.from, 50);
        parent->AddChild(child);
        child->SetPosition(10, 5);
        child->SetSize(30, 20);
        // Anchors are set after the child is placed, so the resize below is the only one they act
        // on.
        child->SetAnchors(c.anchors);
        parent->SetSize(c.to, 50);
        EXPECT_FLOAT_EQ(child->GetPosition().X, c.x) << c.anchors << " " << c.from;
        EXPECT_FLOAT_EQ(child->GetSize().X, c.width) << c.anchors << " " << c.from;
    }
}

TEST(WidgetTree, EffectsStartUpdateBracketDrawingAndLeaveWhenFinished)
{
    struct CLogEffect : lv::gui::CWidgetEffect
    {
        explicit CLogEffect(std::vector<std::string>& log) : Log(log) {}
        void Start(CBaseWidget*) override { Log.push_back("start"); }
        void Update(CBaseWidget*) override
        {
            Log.push_back("tick");
            // The effect finishes after its first tick.
            SetFinished(true);
        }
        std::vector<std::string>& Log;
    };
    auto& registry = lv::gui::CWidgetEffectRegistry::Instance();
    // The registry keeps its creators to the process's end, and this one writes to the log of
    // its own run: each run of this test names its own effect, so no later one reaches a log
    // that is gone.
    static int runs = 0;
    const std::string number = std::to_string(runs++);
    const WString name = u"test_fade" + WString(number.begin(), number.end());
    std::vector<std::string> log;
    // The name is new, so it is unknown and Create returns null.
    EXPECT_FALSE(registry.Has(name));
    EXPECT_EQ(registry.Create(name), nullptr);
    EXPECT_TRUE(registry.Register(name, lv::gui::CWidgetEffectRegistry::CCreator(
                                            [&log]() -> lv::gui::CWidgetEffect* { return new CLogEffect(log); })));
    // A second creator for the same name is refused.
    EXPECT_FALSE(registry.Register(name, lv::gui::CWidgetEffectRegistry::CCreator(
                                             []() -> lv::gui::CWidgetEffect* { return nullptr; })));
    auto w = Probe(log, "w", 1);
    w->AddEffect(registry.Create(name));
    // The first update starts the effect and ticks it before the widget's own update. The tick
    // finishes it, so the second update runs the widget alone, and the effect is removed.
    w->UpdateAll();
    w->UpdateAll();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "tick", "w update", "w update"}));
    EXPECT_TRUE(w->GetEffects().empty());
}
