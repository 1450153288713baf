/*
 * Box layout for widgets: each box either mirrors a widget or is a free-standing container, and
 * holds child boxes along a horizontal or vertical main axis. Load builds the tree from settings,
 * creating widgets through the factory and adding them to the owner. Layout runs Measure
 * bottom-up, sizing each box from its children and its widget's preferred size, then Place
 * top-down to position them. SetSize on a box without a widget calls Distribute, which shares
 * main-axis space among flexible children. A widget-backed box reads its size and insets back from
 * its widget.
 */
#include "gui/LayoutBox.h"

#include "core/Log.h"
#include "core/SettingsGroup.h"
#include "gui/WidgetFactory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lv::gui {

CBaseWidget::CLayoutBox::CLayoutBox(CBaseWidget* widget) : m_Widget(widget) {}

namespace {

// A template may hold a widget of itself (a list whose template holds that list), directly or
// through others, and templates holding several of another multiply: the nodes being loaded are
// tracked so such content is cut off with a log line instead of running the stack or the memory out.
constexpr size_t kMaxTemplateNesting = 32;
// Counts boxes over one outermost load; the count resets whenever a guard starts with an empty
// stack.
constexpr int kMaxBoxesPerLoad = 4096;
// Per thread, so loads running on different threads keep separate stacks and counts.
thread_local std::vector<const lv::core::CSettingsGroup*> t_Loading;
thread_local int t_BoxesThisLoad = 0;
thread_local bool t_CutThisLoad = false;

// Scope guard: Entered is true only when the node was pushed, and only then does the destructor
// pop it. Only the first refusal in an outermost load is logged; later ones are silent.
struct CTemplateNesting
{
    explicit CTemplateNesting(const lv::core::CSettingsGroup& node)
    {
        if (t_Loading.empty()) {
            t_BoxesThisLoad = 0;
            t_CutThisLoad = false;
        }
        const char* why = nullptr;
        if (std::find(t_Loading.begin(), t_Loading.end(), &node) != t_Loading.end())
            why = "holds itself";
        else if (t_Loading.size() >= kMaxTemplateNesting)
            why = "is nested too deep";
        else if (++t_BoxesThisLoad > kMaxBoxesPerLoad)
            why = "makes too many widgets";
        if (why) {
            if (!t_CutThisLoad)
                lv::core::CLog::Instance().Print("gui", 2, "widget template '%s' %s: what it holds is left out",
                                                 node.GetName().GetText(), why);
            t_CutThisLoad = true;
            return;
        }
        t_Loading.push_back(&node);
        Entered = true;
    }
    ~CTemplateNesting()
    {
        if (Entered)
            t_Loading.pop_back();
    }
    CTemplateNesting(const CTemplateNesting&) = delete;
    CTemplateNesting& operator=(const CTemplateNesting&) = delete;

    bool Entered = false;
};

} // namespace

// Attributes that are absent, or orient, align and pack values not listed, leave the current
// settings. A node the guard refuses still keeps its own attributes but loads no content.
void CBaseWidget::CLayoutBox::Load(const lv::core::CSettingsGroup& node,
                                   const lv::core::CSettingsGroup& templates, CBaseWidget* owner)
{
    CVector2 min;
    node.ReadFloat("width", min.X);
    node.ReadFloat("height", min.Y);
    // SetMinSize only raises the minimum, so loading never lowers it.
    SetMinSize(min);
    if (node.HasAttribute("abs_pos"))
        m_AbsolutePosition = node.GetBool("abs_pos") ? 1 : 0;
    if (const std::string& orient = node.GetAttribute("orient"); orient == "horizontal")
        m_Horizontal = 1;
    else if (orient == "vertical")
        m_Horizontal = 0;
    node.ReadUInt("flex", m_Flex);
    // Align takes the index of the match (stretch 0, start 1, center 2, end 3); pack uses the last
    // three, so start is 0, center 1, end 2.
    static const char* const kAligns[] = {"stretch", "start", "center", "end"};
    const std::string& align = node.GetAttribute("align");
    for (u32 i = 0; i < 4; ++i)
        if (align == kAligns[i])
            m_Align = i;
    const std::string& pack = node.GetAttribute("pack");
    for (u32 i = 0; i < 3; ++i)
        if (pack == kAligns[i + 1])
            m_Pack = i;
    if (const lv::core::CSettingsGroup* insets = node.FindNamedObject("insets")) {
        SInsets in;
        insets->ReadFloat("left", in.Left);
        insets->ReadFloat("right", in.Right);
        insets->ReadFloat("top", in.Top);
        insets->ReadFloat("bottom", in.Bottom);
        SetInsets(in);
    }

    // Declared after the attributes and alive to the end of Load, so it covers the recursive loads
    // of every child.
    const CTemplateNesting nesting(node);
    if (!nesting.Entered)
        return;
    // A snapshot holding references: loading a child may run arbitrary widget code.
    const std::vector<lv::core::CSettingsGroup::Ptr> children(node.GetChildren().begin(), node.GetChildren().end());
    CWidgetFactory& factory = CWidgetFactory::Instance();
    for (const auto& child : children) {
        if (!child)
            continue;
        const char* name = child->GetName().GetText();
        if (!std::strcmp(name, "vbox") || !std::strcmp(name, "hbox") || !std::strcmp(name, "spacer")) {
            // Free-standing boxes have no widget; "vbox" and "spacer" are vertical, and a spacer
            // lays out its children like a vbox.
            Ptr box(new CLayoutBox(nullptr));
            box->m_Horizontal = std::strcmp(name, "hbox") == 0 ? 1 : 0;
            box->Load(*child, templates, owner);
            m_Boxes.push_back(box);
        } else if (factory.IsRegistered(name)) {
            CBaseWidget::Ptr widget(factory.CreateWidget(name));
            if (!widget)
                continue;
            widget->LoadFromTemplate(*child, templates);
            if (owner)
                owner->AddChild(widget);
            // Only a widget that has a layout box joins the layout; a widget without one is added
            // to the owner yet never measured or placed.
            if (widget->m_LayoutBox)
                m_Boxes.push_back(widget->m_LayoutBox);
        }
    }
}

// The const_cast exists because GetSize refreshes the cached size from the widget.
CVector2 CBaseWidget::CLayoutBox::SizeOf(const CLayoutBox& child, bool required) const
{
    return required ? child.GetRequiredSize() : const_cast<CLayoutBox&>(child).GetSize();
}

// Absolutely positioned children are left out; Any is true when at least one child counts,
// FixedMain sums the main size of flex-0 children and CrossMax is the largest cross size.
CBaseWidget::CLayoutBox::STotals CBaseWidget::CLayoutBox::Totals(bool required) const
{
    STotals t;
    for (const Ptr& box : m_Boxes) {
        if (!box || box->m_AbsolutePosition)
            continue;
        const CVector2 size = SizeOf(*box, required);
        t.Any = true;
        t.Flex += box->m_Flex;
        if (box->m_Flex == 0)
            t.FixedMain += Main(size);
        t.CrossMax = std::max(t.CrossMax, Cross(size));
    }
    return t;
}

// Children are measured first, over a copy of the list. With no counted children a widget-backed
// box grows to its preferred size but never shrinks, and a bare box keeps its size.
void CBaseWidget::CLayoutBox::Measure()
{
    const std::vector<Ptr> boxes = m_Boxes;
    for (const Ptr& box : boxes)
        if (box)
            box->Measure();
    const STotals t = Totals(false);
    const SInsets in = GetInsets();
    if (!t.Any) {
        if (!m_Widget)
            return;
        const CVector2 size = GetSize();
        const CVector2 preferred = m_Widget->GetPreferredSize();
        const CVector2 wanted(std::max(size.X, preferred.X), std::max(size.Y, preferred.Y));
        if (wanted.X != size.X || wanted.Y != size.Y)
            SetSize(wanted.X, wanted.Y);
        return;
    }
    // The main size that lets each flexible child keep its current size at its share: flex 1 at 30
    // and flex 2 at 40, total flex 3, need 90 and 60, so 90 is taken and gives them 30 and 60.
    float flexNeed = 0;
    for (const Ptr& box : boxes)
        if (box && !box->m_AbsolutePosition && box->m_Flex > 0)
            flexNeed = std::max(flexNeed, Main(box->GetSize()) * float(t.Flex) / float(box->m_Flex));
    const float main = flexNeed + t.FixedMain;
    CVector2 result = Vec(main, t.CrossMax);
    result.X += in.Left + in.Right;
    result.Y += in.Top + in.Bottom;
    // The widget's preferred size is a floor; SetSize then applies the minimum and, for a bare
    // box, redistributes.
    if (m_Widget) {
        const CVector2 preferred = m_Widget->GetPreferredSize();
        result = CVector2(std::max(result.X, preferred.X), std::max(result.Y, preferred.Y));
    }
    SetSize(result.X, result.Y);
}

// Space left after fixed children is shared by flex: available 300, fixed 100, flexes 1 and 3 give
// 50 and 150. t.Flex is positive whenever a child's flex is, so the division is never by 0. Fixed
// children keep their main size and take the full cross size only under stretch.
void CBaseWidget::CLayoutBox::Distribute()
{
    const CVector2 size = GetSize();
    const SInsets in = GetInsets();
    const CVector2 available(size.X - in.Left - in.Right, size.Y - in.Top - in.Bottom);
    const STotals t = Totals(false);
    const std::vector<Ptr> boxes = m_Boxes;
    for (const Ptr& box : boxes) {
        if (!box || box->m_AbsolutePosition)
            continue;
        const CVector2 current = box->GetSize();
        if (box->m_Flex > 0) {
            const float share = float(box->m_Flex) / float(t.Flex);
            const float main = (Main(available) - t.FixedMain) * share;
            const float cross = m_Align == AlignStretch ? Cross(available) : Cross(current);
            const CVector2 next = Vec(main, cross);
            box->SetSize(next.X, next.Y);
        } else if (m_Align == AlignStretch) {
            const CVector2 next = Vec(Main(current), Cross(available));
            box->SetSize(next.X, next.Y);
        }
    }
}

// A widget-backed box moves its widget to (x, y) and lays its children out from 0, relative to the
// widget; keepWidget leaves the widget in place and uses x, y directly, as Layout does for the
// root.
void CBaseWidget::CLayoutBox::Place(float x, float y, bool keepWidget)
{
    if (m_Widget && !keepWidget) {
        m_Widget->SetPosition(x, y);
        x = y = 0;
    }
    float sumMain = 0;
    const std::vector<Ptr> boxes = m_Boxes;
    for (const Ptr& box : boxes)
        if (box && !box->m_AbsolutePosition)
            sumMain += Main(box->GetSize());
    const CVector2 size = GetSize();
    const SInsets in = GetInsets();
    const CVector2 available(size.X - in.Left - in.Right, size.Y - in.Top - in.Bottom);
    float main = m_Horizontal ? x + in.Left : y + in.Top;
    const float crossStart = m_Horizontal ? y + in.Top : x + in.Left;
    // Pack shifts the start by the free space: available 200 and children totalling 120 start 40
    // later when centred, 80 later at the end; crowded children give a negative shift.
    if (m_Pack == PackCenter)
        main += (Main(available) - sumMain) * 0.5f;
    else if (m_Pack == PackEnd)
        main += Main(available) - sumMain;
    for (const Ptr& box : boxes) {
        if (!box || box->m_AbsolutePosition)
            continue;
        const CVector2 childSize = box->GetSize();
        float cross = crossStart;
        if (m_Align == AlignCenter)
            cross += (Cross(available) - Cross(childSize)) * 0.5f;
        else if (m_Align == AlignEnd)
            cross += Cross(available) - Cross(childSize);
        const CVector2 at = Vec(main, cross);
        box->Place(at.X, at.Y, false);
        // Children follow each other with no gap between them.
        main += Main(childSize);
    }
}

void CBaseWidget::CLayoutBox::Layout()
{
    Measure();
    Place(0, 0, true);
}

// The minimum applies first; the widget may adjust the size further, so the value is read back. A
// bare box redistributes its children at once, so every resize of a container resizes its flexible
// and stretched children.
void CBaseWidget::CLayoutBox::SetSize(float width, float height)
{
    m_BoxSize = CVector2(std::max(width, m_MinSize.X), std::max(height, m_MinSize.Y));
    if (m_Widget) {
        m_Widget->SetSize(m_BoxSize.X, m_BoxSize.Y);
        m_BoxSize = m_Widget->GetSize();
    } else {
        Distribute();
    }
}

// The minimum only rises, and the current size grows to it if smaller.
void CBaseWidget::CLayoutBox::SetMinSize(const CVector2& size)
{
    m_MinSize = CVector2(std::max(m_MinSize.X, size.X), std::max(m_MinSize.Y, size.Y));
    const CVector2 current = GetSize();
    const CVector2 next(std::max(current.X, m_MinSize.X), std::max(current.Y, m_MinSize.Y));
    if (next.X != current.X || next.Y != current.Y)
        SetSize(next.X, next.Y);
}

// Mirrors Measure using the children's required sizes and the minimum, without changing any size.
CVector2 CBaseWidget::CLayoutBox::GetRequiredSize() const
{
    const STotals t = Totals(true);
    if (!t.Any) {
        if (!m_Widget)
            return CVector2();
        const CVector2 size = m_Widget->GetSize();
        const CVector2 preferred = m_Widget->GetPreferredSize();
        return CVector2(std::max({size.X, preferred.X, m_MinSize.X}), std::max({size.Y, preferred.Y, m_MinSize.Y}));
    }
    float flexNeed = 0;
    for (const Ptr& box : m_Boxes)
        if (box && !box->m_AbsolutePosition && box->m_Flex > 0)
            flexNeed = std::max(flexNeed, Main(box->GetRequiredSize()) * float(t.Flex) / float(box->m_Flex));
    const SInsets in = m_Widget ? m_Widget->GetInsets() : m_BoxInsets;
    CVector2 result = Vec(flexNeed + t.FixedMain, t.CrossMax);
    result.X += in.Left + in.Right;
    result.Y += in.Top + in.Bottom;
    if (m_Widget) {
        const CVector2 preferred = m_Widget->GetPreferredSize();
        result = CVector2(std::max(result.X, preferred.X), std::max(result.Y, preferred.Y));
    }
    return CVector2(std::max(result.X, m_MinSize.X), std::max(result.Y, m_MinSize.Y));
}

// Removes every occurrence of the box from this box and, recursively, from all boxes below it.
void CBaseWidget::CLayoutBox::RemoveBox(const Ptr& box)
{
    std::erase(m_Boxes, box);
    for (const Ptr& child : m_Boxes)
        if (child)
            child->RemoveBox(box);
}

// A widget-backed box refreshes its cached size from the widget on each call.
CVector2 CBaseWidget::CLayoutBox::GetSize()
{
    if (m_Widget)
        m_BoxSize = m_Widget->GetSize();
    return m_BoxSize;
}

CBaseWidget::SInsets CBaseWidget::CLayoutBox::GetInsets()
{
    if (m_Widget)
        m_BoxInsets = m_Widget->GetInsets();
    return m_BoxInsets;
}

// The insets are cached even for a widget-backed box, which also pushes them to its widget.
void CBaseWidget::CLayoutBox::SetInsets(const SInsets& insets)
{
    m_BoxInsets = insets;
    if (m_Widget)
        m_Widget->SetInsets(insets.Left, insets.Right, insets.Top, insets.Bottom);
}

} // namespace lv::gui
