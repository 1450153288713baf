/*
 * Adds to the widget tree a window that can hold one modal window, a focused widget and a parent
 * window. Key events go to the modal window and stop there when one is set; otherwise they go to
 * the focused widget and then down to the children. Pointer events go to the modal window, in its
 * own coordinates, and stop there, or else follow the widget routing. The modal window is not
 * among the children, so its owner draws and updates it after its own content. LoadWindow fills
 * the window from the GUI settings by id and lays it out.
 */
#include "gui/BaseWindow.h"

#include "gui/Widget.h"

#include "core/MessageBox.h"
#include "core/Settings.h"
#include "gui/GuiServices.h"

namespace lv::gui {

namespace {

bool TakesInput(const CBaseWidget& w)
{
    return !(w.GetFlags() & (CBaseWidget::Disabled | CBaseWidget::Closed));
}

} // namespace

CBaseWindow::CBaseWindow(const CFixedString& name) : CBaseWidget(name) {}

CBaseWindow::~CBaseWindow()
{
    m_ModalWindow.reset();
}

// Sums positions up the chain of parent windows set by ShowModal: a parent at (10, 20) and this
// window at (5, 5) give (15, 25). Without withWindows it reports the origin.
CVector2 CBaseWindow::GetPosition(bool withWindows) const
{
    if (!withWindows)
        return CVector2();
    const CVector2 parent = m_ParentWindow ? m_ParentWindow->GetPosition(true) : CVector2();
    return parent + m_Position;
}

void CBaseWindow::SetFocus(CBaseWidget* widget)
{
    if (widget == m_FocusedWidget.get())
        return;
    const CBaseWidget::Ptr old = m_FocusedWidget;
    const CBaseWidget::Ptr now(widget);
    // The focus flag changes only on widgets that take input, but the new widget is stored either
    // way.
    if (auto* w = dynamic_cast<CWidget*>(old.get()); w && TakesInput(*w))
        w->SetFocused(false);
    if (auto* w = dynamic_cast<CWidget*>(now.get()); w && TakesInput(*w))
        w->SetFocused(true);
    m_FocusedWidget = now;
}

CBaseWidget::Ptr CBaseWindow::InputModal(bool& modal) const
{
    // modal is true whenever a modal window exists, so a disabled or closed modal window still
    // blocks input even though it gets nothing.
    modal = m_ModalWindow != nullptr;
    if (modal && TakesInput(*m_ModalWindow))
        return m_ModalWindow;
    return CBaseWidget::Ptr();
}

CBaseWidget::Ptr CBaseWindow::InputFocus() const
{
    if (m_FocusedWidget && TakesInput(*m_FocusedWidget))
        return m_FocusedWidget;
    return CBaseWidget::Ptr();
}

bool CBaseWindow::OnChar(u16 character, s32 keyFlags, s32 keyData, u8 pass)
{
    bool modal = false;
    // While a modal window exists, the key goes only to it and is reported as taken. Without one,
    // the focused widget gets it first and the children then get a pass-1 broadcast, but only the
    // focused widget's answer is returned.
    if (const CBaseWidget::Ptr target = InputModal(modal); modal) {
        if (target)
            target->OnChar(character, keyFlags, keyData, pass);
        return true;
    }
    bool taken = false;
    if (const CBaseWidget::Ptr focus = InputFocus())
        taken = focus->OnChar(character, keyFlags, keyData, pass);
    CBaseWidget::OnChar(character, keyFlags, keyData, 1);
    return taken;
}

bool CBaseWindow::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    bool modal = false;
    if (const CBaseWidget::Ptr target = InputModal(modal); modal) {
        if (target)
            target->OnKeyDown(key, keyFlags, keyData, pass);
        return true;
    }
    bool taken = false;
    if (const CBaseWidget::Ptr focus = InputFocus())
        taken = focus->OnKeyDown(key, keyFlags, keyData, pass);
    CBaseWidget::OnKeyDown(key, keyFlags, keyData, 1);
    return taken;
}

bool CBaseWindow::OnKeyUp(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    bool modal = false;
    if (const CBaseWidget::Ptr target = InputModal(modal); modal) {
        if (target)
            target->OnKeyUp(key, keyFlags, keyData, pass);
        return true;
    }
    bool taken = false;
    if (const CBaseWidget::Ptr focus = InputFocus())
        taken = focus->OnKeyUp(key, keyFlags, keyData, pass);
    CBaseWidget::OnKeyUp(key, keyFlags, keyData, 1);
    return taken;
}

// Delivers the event to the modal window in that window's coordinates, and returns true whenever a
// modal window exists so the caller stops.
template <class TCall>
bool CBaseWindow::ToModal(const CPoint2i& point, const TCall& call)
{
    bool modal = false;
    const CBaseWidget::Ptr target = InputModal(modal);
    if (target)
        call(*target, target->ParentToLocal(point));
    return modal;
}

bool CBaseWindow::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    // The leave point skips the modal window, so LeavePointer still reaches this window's children
    // while a modal window is shown.
    if (point != AwayPoint() &&
        ToModal(point, [&](CBaseWidget& m, const CPoint2i& p) { m.OnMouseMove(p, keyFlags, pass); }))
        return true;
    return CBaseWidget::OnMouseMove(point, keyFlags, pass);
}

bool CBaseWindow::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (ToModal(point, [&](CBaseWidget& m, const CPoint2i& p) { m.OnMouseDown(p, button, keyFlags, pass); }))
        return true;
    return CBaseWidget::OnMouseDown(point, button, keyFlags, pass);
}

bool CBaseWindow::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (ToModal(point, [&](CBaseWidget& m, const CPoint2i& p) { m.OnMouseUp(p, button, keyFlags, pass); }))
        return true;
    return CBaseWidget::OnMouseUp(point, button, keyFlags, pass);
}

bool CBaseWindow::OnMouseDoubleClick(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    if (ToModal(point, [&](CBaseWidget& m, const CPoint2i& p) { m.OnMouseDoubleClick(p, keyFlags, pass); }))
        return true;
    return CBaseWidget::OnMouseDoubleClick(point, keyFlags, pass);
}

bool CBaseWindow::OnMouseWheel(const CPoint2i& point, s32 notches, s32 keyFlags, u8 pass)
{
    if (ToModal(point, [&](CBaseWidget& m, const CPoint2i& p) { m.OnMouseWheel(p, notches, keyFlags, pass); }))
        return true;
    return CBaseWidget::OnMouseWheel(point, notches, keyFlags, pass);
}

void CBaseWindow::Draw(lv::graphics::CRenderer& renderer)
{
    // The modal window is rendered even when this window is hidden, and after its content, so it
    // is painted on top.
    if (!(m_Flags & Hidden))
        CBaseWidget::Draw(renderer);
    if (const Ptr modal = m_ModalWindow)
        modal->Render(renderer);
}

void CBaseWindow::Update()
{
    CBaseWidget::Update();
    // A closed modal window is released here unless its OnDeactivate refuses. Either way it is
    // updated below, since the tree walk never reaches it.
    if (m_ModalWindow && (m_ModalWindow->GetFlags() & Closed))
        CloseModal();
    if (const Ptr modal = m_ModalWindow)
        modal->UpdateAll();
}

void CBaseWindow::ShowModal(const Ptr& window)
{
    if (!window)
        return;
    // The previous modal window is told to deactivate, but its answer is not checked: it is
    // replaced anyway.
    if (const Ptr previous = m_ModalWindow)
        previous->OnDeactivate();
    m_ModalWindow = window;
    window->m_ParentWindow = this;
    window->OnActivate();
}

void CBaseWindow::CloseModal()
{
    // A window that refuses to go stays modal.
    if (const Ptr modal = m_ModalWindow; modal && modal->OnDeactivate()) {
        // OnDeactivate may already have shown another modal window; that one is kept.
        if (m_ModalWindow == modal)
            m_ModalWindow.reset();
        modal->m_ParentWindow = nullptr;
    }
}

void CBaseWindow::LeavePointer()
{
    // Sends AwayPoint with pass 1, so every child that wants mouse moves learns that the pointer
    // has left.
    if (TakesInput(*this))
        OnMouseMove(AwayPoint(), 0, 1);
}

bool CBaseWindow::LoadWindow(const lv::core::CSettingsGroup& gui, const lv::core::CSettingsGroup& templates,
                             const char* id)
{
    // A null id is treated as an empty one.
    const lv::core::CSettingsGroup* node = gui.FindChildByAttribute("window", "id", id ? id : "", true);
    if (!node) {
        // When the window is missing, it is loaded from an empty group, so it keeps its defaults,
        // takes the id as its name and gets laid out. It returns false.
        lv::core::ShowMessageBoxF("Error", "Window '%s' is not found in properties/gui.xml.", id ? id : "");
        LoadFromTemplate(lv::core::CSettingsGroup::EmptyGroup(), templates);
        m_Name = CFixedString::Intern(CFixedString(id ? id : ""));
    } else {
        LoadFromTemplate(*node, templates);
    }
    ApplyLayout();
    return node != nullptr;
}

bool CBaseWindow::LoadWindow(const char* id)
{
    const lv::core::CSettings* settings = CGuiServices::Instance().GetSettings();
    // Without settings, the search runs in empty groups, so it reports the window as missing.
    if (!settings)
        return LoadWindow(lv::core::CSettingsGroup::EmptyGroup(), lv::core::CSettingsGroup::EmptyGroup(), id);
    return LoadWindow(settings->GetChild("GUI", true), settings->GetChild("GUITemplates", true), id);
}

void CBaseWindow::OnActivate() {}

// Base windows always agree to close.
bool CBaseWindow::OnDeactivate()
{
    return true;
}

} // namespace lv::gui
