/*
 * Turns Win32 mouse, wheel, key and character messages into calls on a root window, mapping client
 * pixels into root coordinates through the viewport rect and scale. Pointer events go to the root
 * in two passes (0 then 1) through DispatchPointer, and key events go once with pass 0. Root
 * changes are deferred: SetRoot stores a pending root that Update installs between OnDeactivate
 * and OnActivate. Update also follows the modal chain from the root, and when the chain or its
 * flags change with no button held it replays the last pointer position as a move, so hover state
 * follows windows coming and going. Mouse events feed the gesture recognizers in screen pixels,
 * and Press/Unpress count mouse capture.
 */
#include "gui/InputDispatcher.h"

#include "core/FloatToInt.h"
#include "core/SystemIntegration.h"
#include "gui/CursorManager.h"
#include "gui/InputReplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lv::gui {

namespace {

// Truncation toward zero that saturates instead of overflowing (a zero scale gives inf).
s32 Trunc(float v)
{
    return lv::core::TruncToInt(v);
}

lv::core::CSystemIntegration* Platform()
{
    return lv::core::CSystemIntegration::Current();
}

// One bit per button index; out-of-range indices give 0, so the shift stays defined.
u32 ButtonBit(s32 button)
{
    return button >= 0 && button < 32 ? 1u << button : 0u;
}

// GetAsyncKeyState sets the high bit while the key is down at the moment of the call. Without a
// platform, no key counts as held.
bool KeyHeld(s32 virtualKey)
{
    lv::core::CSystemIntegration* platform = Platform();
    return platform && (platform->GetAsyncKeyState(virtualKey) & 0x8000);
}

} // namespace

// Null and duplicate recognizers are ignored. Adding one enables its gesture kind on the platform.
void CGestureRecognizerList::Add(const CGestureRecognizer::Ptr& recognizer)
{
    if (!recognizer || Contains(recognizer))
        return;
    m_Recognizers.push_back(recognizer);
    if (lv::core::CSystemIntegration* platform = Platform())
        platform->SetGestureEnabled(recognizer->GetKind(), true);
}

void CGestureRecognizerList::Remove(const CGestureRecognizer::Ptr& recognizer)
{
    const auto it = std::find(m_Recognizers.begin(), m_Recognizers.end(), recognizer);
    if (it != m_Recognizers.end())
        m_Recognizers.erase(it);
}

bool CGestureRecognizerList::Contains(const CGestureRecognizer::Ptr& recognizer) const
{
    return std::find(m_Recognizers.begin(), m_Recognizers.end(), recognizer) != m_Recognizers.end();
}

void CGestureRecognizerList::TouchesBegan(const CGestureRecognizer::CPoints& points, s32 time)
{
    // A copy: a recogniser may change the list from its handler.
    const std::vector<CGestureRecognizer::Ptr> list = m_Recognizers;
    // Finished recognizers are reset at each new touch, before the begin is passed on, so a
    // recognizer that Reset clears gets the begin in the loop below.
    for (const auto& r : list)
        if (r->IsFinished())
            r->Reset();
    for (const auto& r : list)
        if (!r->IsFinished())
            r->TouchesBegan(points, time);
}

void CGestureRecognizerList::TouchesMoved(const CGestureRecognizer::CPoints& points, s32 time)
{
    const std::vector<CGestureRecognizer::Ptr> list = m_Recognizers;
    // Only unfinished recognizers see moves, ends and updates.
    for (const auto& r : list)
        if (!r->IsFinished())
            r->TouchesMoved(points, time);
}

void CGestureRecognizerList::TouchesEnded(const CGestureRecognizer::CPoints& points, s32 time)
{
    const std::vector<CGestureRecognizer::Ptr> list = m_Recognizers;
    for (const auto& r : list)
        if (!r->IsFinished())
            r->TouchesEnded(points, time);
}

void CGestureRecognizerList::Update()
{
    const std::vector<CGestureRecognizer::Ptr> list = m_Recognizers;
    for (const auto& r : list)
        if (!r->IsFinished())
            r->Update();
}

CInputDispatcher::CInputDispatcher() = default;

CInputDispatcher::~CInputDispatcher() = default;

// Viewport in client pixels and scale from root units to pixels. A zero scale on either axis makes
// HasPicture false.
void CInputDispatcher::SetScreenArea(const CFloatRect& viewport, const CVector2& scale)
{
    m_ScreenArea = viewport;
    m_Scale = scale;
}

// Deferred to Update, so a handler can swap the root without the root changing in the middle of a
// dispatch.
void CInputDispatcher::SetRoot(const CBaseWindow::Ptr& window)
{
    m_PendingRoot = window;
}

void CInputDispatcher::Update()
{
    m_GestureRecognizers.Update();
    if (m_PendingRoot) {
        // The old root is deactivated before the swap and the new one activated after it.
        if (const CBaseWindow::Ptr old = m_Root)
            old->OnDeactivate();
        const CBaseWindow::Ptr root = std::move(m_PendingRoot);
        m_PendingRoot.reset();
        ReplaceRoot(root);
        root->OnActivate();
    }
    const CBaseWindow::Ptr root = m_Root;
    // A closed root is dropped here, and the chain is cleared so the next root's chain counts as a
    // change.
    if (root && (root->GetFlags() & CBaseWidget::Closed)) {
        if (m_Root == root)
            ReplaceRoot(CBaseWindow::Ptr());
    }
    if (!root || (root->GetFlags() & CBaseWidget::Closed)) {
        m_LastChain.clear();
        return;
    }
    // A disabled root is not updated, but the pointer refresh still runs.
    if (!(root->GetFlags() & CBaseWidget::Disabled))
        root->UpdateAll();
    RefreshPointerAfterTreeChange();
}

// Walks from the root through each GetModalWindow, recording every window with its hidden and
// inactive flags. It returns true when any link or the length differs. Example: [root, dialog]
// with the dialog gone shrinks to one link and reports a change.
bool CInputDispatcher::UpdateLastChain()
{
    // Compared link by link and written over in place: a steady frame allocates nothing, and a
    // link is replaced only after the comparison, so a window that went is still held then and
    // no new window can have its address.
    bool changed = false;
    size_t length = 0;
    for (CBaseWindow::Ptr w = m_Root; w; w = w->GetModalWindow(), ++length) {
        const u32 flags = w->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::kInactiveFlags);
        if (length == m_LastChain.size()) {
            m_LastChain.push_back({w, flags});
            changed = true;
        } else if (m_LastChain[length].Window != w || m_LastChain[length].Flags != flags) {
            m_LastChain[length] = {w, flags};
            changed = true;
        }
    }
    if (length != m_LastChain.size()) {
        m_LastChain.resize(length);
        changed = true;
    }
    return changed;
}

void CInputDispatcher::ReplaceRoot(const CBaseWindow::Ptr& root)
{
    // Keeps the pointer on the same spot: out of the old root's space into its parent's, then into
    // the new root's.
    if (m_HasPointer) {
        const CPoint2i onScreen = m_Root ? m_Root->LocalToParent(m_PointerPoint) : m_PointerPoint;
        m_PointerPoint = root ? root->ParentToLocal(onScreen) : onScreen;
    }
    m_Root = root;
}

void CInputDispatcher::RefreshPointerAfterTreeChange()
{
    // The pending flag outlives held buttons: the refresh runs on the first Update after every
    // button is released.
    if (UpdateLastChain() || m_PointerRefreshRequested)
        m_PointerRefreshPending = true;
    m_PointerRefreshRequested = false;
    if (!m_PointerRefreshPending || m_HeldButtons != 0)
        return;
    m_PointerRefreshPending = false;
    if (m_HasPointer && IsRootActive())
        RefreshPointer();
}

void CInputDispatcher::RefreshPointer()
{
    // The windows beneath the top one first: what the pointer was over there lets go. A copy
    // into kept storage: a handler may change the tree meanwhile.
    m_RefreshChain = m_LastChain;
    for (size_t i = 0; i + 1 < m_RefreshChain.size(); ++i)
        m_RefreshChain[i].Window->LeavePointer();
    m_RefreshChain.clear();
    // Then as a move of the pointer does: the cursor back to the arrow unless a widget under it
    // asks otherwise.
    CCursorManager& cursors = CCursorManager::Instance();
    cursors.SetMousePosition(cursors.GetMousePosition());
    const CPoint2i point = m_PointerPoint;
    // Sent as a plain move, with no key flags.
    DispatchPointer([&](CBaseWindow& w, u8 pass) { return w.OnMouseMove(point, 0, pass); });
    cursors.Update();
}

void CInputDispatcher::Render(lv::graphics::CRenderer& renderer)
{
    const CBaseWindow::Ptr root = m_Root;
    // An inactive root is not rendered.
    if (root && !(root->GetFlags() & CBaseWidget::kInactiveFlags))
        root->Render(renderer);
}

void CInputDispatcher::Release()
{
    ReplaceRoot(CBaseWindow::Ptr());
    m_PendingRoot.reset();
    m_LastChain.clear();
    m_PointerRefreshRequested = false;
    m_PointerRefreshPending = false;
}

CPoint2i CInputDispatcher::ClampToScreenArea(const CPoint2i& point) const
{
    // Edges are inclusive, matching the outside test in HandleMessage.
    const float x =
        std::clamp(static_cast<float>(point.X), m_ScreenArea.X, m_ScreenArea.X + m_ScreenArea.Width);
    const float y =
        std::clamp(static_cast<float>(point.Y), m_ScreenArea.Y, m_ScreenArea.Y + m_ScreenArea.Height);
    return CPoint2i(Trunc(x), Trunc(y));
}

// Subtracts the truncated viewport origin, divides by the scale and converts into the root's local
// space. Example: viewport X 100, scale 2, client X 300 gives 100 in root units. Without a root
// the point is returned unchanged.
CPoint2i CInputDispatcher::ScreenToRoot(const CPoint2i& clientPoint) const
{
    if (!m_Root)
        return clientPoint;
    const float x = static_cast<float>(clientPoint.X - Trunc(m_ScreenArea.X));
    const float y = static_cast<float>(clientPoint.Y - Trunc(m_ScreenArea.Y));
    return m_Root->ParentToLocal(CPoint2i(Trunc(x / m_Scale.X), Trunc(y / m_Scale.Y)));
}

// Moves are clamped to the picture first; presses and releases go through ScreenToRoot unclamped.
CPoint2i CInputDispatcher::MoveToRoot(const CPoint2i& clientPoint) const
{
    return ScreenToRoot(ClampToScreenArea(clientPoint));
}

// Inverse of ScreenToRoot: with the numbers above, 100 maps back to 100 * 2 + 100 = 300.
CPoint2i CInputDispatcher::RootToScreen(const CPoint2i& rootPoint) const
{
    if (!m_Root)
        return rootPoint;
    const CPoint2i p = m_Root->LocalToParent(rootPoint);
    return CPoint2i(Trunc(static_cast<float>(p.X) * m_Scale.X) + Trunc(m_ScreenArea.X),
                    Trunc(static_cast<float>(p.Y) * m_Scale.Y) + Trunc(m_ScreenArea.Y));
}

// Digits and uppercase letters keep their codes. F1 to F12 map to consecutive codes (VK_F3 gives
// KeyF1 + 2), the listed keys map to their own codes, and every other key gives 0.
s32 CInputDispatcher::TranslateKey(s32 virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return KeyF1 + (virtualKey - VK_F1);
    switch (virtualKey) {
    case VK_LEFT:
        return KeyLeft;
    case VK_RIGHT:
        return KeyRight;
    case VK_UP:
        return KeyUp;
    case VK_DOWN:
        return KeyDown;
    case VK_HOME:
        return KeyHome;
    case VK_END:
        return KeyEnd;
    case VK_PRIOR:
        return KeyPageUp;
    case VK_NEXT:
        return KeyPageDown;
    case VK_INSERT:
        return KeyInsert;
    case VK_DELETE:
        return KeyDelete;
    case VK_SPACE:
        return KeySpace;
    case VK_BACK:
        return KeyBackspace;
    case VK_RETURN:
        return KeyEnter;
    case VK_TAB:
        return KeyTab;
    case VK_ESCAPE:
        return KeyEscape;
    case VK_OEM_2:
        return KeySlash;
    case VK_OEM_MINUS:
        return KeyMinus;
    case VK_OEM_PLUS:
        return KeyEquals;
    default:
        return 0;
    }
}

s32 CInputDispatcher::KeyboardFlags() const
{
    // Read when the message is handled, not when it was posted.
    return (KeyHeld(VK_SHIFT) ? kShift : 0) | (KeyHeld(VK_CONTROL) ? kCtrl : 0) |
           (KeyHeld(VK_MENU) ? kAlt : 0);
}

s32 CInputDispatcher::MouseFlags(WPARAM wParam) const
{
    // Shift and Ctrl come from the message's MK_ flags, which have none for Alt, so Alt is read
    // from the key state.
    return ((wParam & MK_SHIFT) ? kShift : 0) | ((wParam & MK_CONTROL) ? kCtrl : 0) |
           (KeyHeld(VK_MENU) ? kAlt : 0);
}

void CInputDispatcher::Press()
{
    // Only the first of nested presses captures the mouse.
    if (++m_CaptureCount == 1)
        if (lv::core::CSystemIntegration* platform = Platform())
            platform->SetCapture();
}

void CInputDispatcher::Unpress()
{
    // A release whose press went elsewhere (pressed outside the window) must not drive the
    // count below zero, or the next press would not capture the mouse.
    if (m_CaptureCount <= 0)
        return;
    if (--m_CaptureCount == 0)
        ReleaseMouseCapture();
}

void CInputDispatcher::ReleaseMouseCapture()
{
    // Zeroed so that the next Press captures again.
    m_CaptureCount = 0;
    // No release may follow (the application lost the focus): no button counts as held.
    m_HeldButtons = 0;
    if (lv::core::CSystemIntegration* platform = Platform())
        platform->ReleaseCapture();
}

bool CInputDispatcher::HasPicture() const
{
    return m_Scale.X != 0 && m_Scale.Y != 0;
}

s32 CInputDispatcher::HandleMessage(HWND, u32 message, WPARAM wParam, LPARAM lParam)
{
    // Live messages are ignored while input is replayed.
    if (CInputReplayer::Instance().IsPlaying())
        return 0;
    // While the window is minimised the renderer reports a zero scale: no client point maps
    // into the picture then.
    if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL && !HasPicture())
        return 0;
    lv::core::CSystemIntegration* platform = Platform();
    const s32 time = platform ? static_cast<s32>(platform->GetCurrentMessage().Time) : 0;
    const CPoint2i point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));

    switch (message) {
    case WM_MOUSEMOVE: {
        const bool outside = point.X < m_ScreenArea.X || point.X > m_ScreenArea.X + m_ScreenArea.Width ||
                             point.Y < m_ScreenArea.Y || point.Y > m_ScreenArea.Y + m_ScreenArea.Height;
        const CPoint2i inside = ClampToScreenArea(point);
        // In windowed mode a move outside is still dispatched, clamped to the edge by MoveToRoot.
        if (m_Fullscreen && outside) {
            // The pointer cannot leave the picture in full screen: it is put back on its edge.
            if (platform) {
                CPoint2i screen = inside;
                platform->ClientToScreen(screen);
                platform->SetCursorPos(screen);
            }
            return 0;
        }
        return DispatchMouseMove(MoveToRoot(point), MouseFlags(wParam), time);
    }
    // Left is button 0, right 1 and middle 2. A left double click counts as a press.
    case WM_LBUTTONDOWN:
        Press();
        return DispatchMouseDown(ScreenToRoot(point), 0, MouseFlags(wParam), time);
    case WM_LBUTTONUP:
        Unpress();
        return DispatchMouseUp(ScreenToRoot(point), 0, MouseFlags(wParam), time);
    case WM_LBUTTONDBLCLK:
        Press();
        return DispatchDoubleClick(ScreenToRoot(point), MouseFlags(wParam));
    case WM_RBUTTONDOWN:
        Press();
        return DispatchMouseDown(ScreenToRoot(point), 1, MouseFlags(wParam), time);
    case WM_RBUTTONUP:
        Unpress();
        return DispatchMouseUp(ScreenToRoot(point), 1, MouseFlags(wParam), time);
    case WM_RBUTTONDBLCLK:
        // A second right press, not a double click.
        Press();
        return DispatchMouseDown(ScreenToRoot(point), 1, MouseFlags(wParam), 0);
    case WM_MBUTTONDOWN:
        Press();
        return DispatchMouseDown(ScreenToRoot(point), 2, MouseFlags(wParam), 0);
    case WM_MBUTTONUP:
        Unpress();
        return DispatchMouseUp(ScreenToRoot(point), 2, MouseFlags(wParam), 0);
    case WM_MOUSEWHEEL: {
        // The wheel message carries a screen position.
        CPoint2i client = point;
        if (platform)
            platform->ScreenToClient(client);
        // Integer division: a delta of 240 gives 2 notches and -120 gives -1, but a fine delta of
        // 60 gives 0.
        const s32 notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // For the wheel message the MK_ key flags sit in the low word.
        return DispatchMouseWheel(ScreenToRoot(client), notches, MouseFlags(LOWORD(wParam)));
    }
    case WM_KEYDOWN:
    // The system variants carry keys pressed with Alt, so those reach the root too.
    case WM_SYSKEYDOWN:
        return DispatchKeyDown(TranslateKey(static_cast<s32>(wParam)), KeyboardFlags(),
                               static_cast<s32>(lParam));
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return DispatchKeyUp(TranslateKey(static_cast<s32>(wParam)), KeyboardFlags(),
                             static_cast<s32>(lParam));
    case WM_CHAR:
        // One UTF-16 unit from the low word.
        return DispatchChar(LOWORD(wParam), KeyboardFlags(), static_cast<s32>(lParam));
    default:
        return 0;
    }
}

// Returns -1 with no root, 0 when the root is inactive or neither pass handled the event, and 1
// otherwise. Pass 1 runs even when pass 0 handled it.
template <typename THandler> s32 CInputDispatcher::DispatchPointer(THandler handler)
{
    const CBaseWindow::Ptr root = m_Root;
    if (!root)
        return -1;
    if (root->GetFlags() & CBaseWidget::kInactiveFlags)
        return 0;
    bool handled = handler(*root, u8(0));
    // The first pass may have closed or disabled the root, or replaced it.
    if (m_Root == root && !(root->GetFlags() & CBaseWidget::kInactiveFlags))
        handled = handler(*root, u8(1)) || handled;
    return handled ? 1 : 0;
}

bool CInputDispatcher::IsRootActive() const
{
    return m_Root && !(m_Root->GetFlags() & CBaseWidget::kInactiveFlags);
}

s32 CInputDispatcher::DispatchMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, s32 time)
{
    // The held bit is set before dispatch, so a pointer refresh wanted by a tree change waits for
    // the release.
    m_PointerPoint = point;
    m_HasPointer = true;
    m_HeldButtons |= ButtonBit(button);
    if (IsRootActive() && m_GestureRecognizers.GetCount())
        m_GestureRecognizers.TouchesBegan({RootToScreen(point)}, time);
    return DispatchPointer(
        [&](CBaseWindow& root, u8 pass) { return root.OnMouseDown(point, button, keyFlags, pass); });
}

s32 CInputDispatcher::DispatchMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, s32 time)
{
    m_PointerPoint = point;
    m_HasPointer = true;
    m_HeldButtons &= ~ButtonBit(button);
    if (IsRootActive() && m_GestureRecognizers.GetCount())
        m_GestureRecognizers.TouchesEnded({RootToScreen(point)}, time);
    return DispatchPointer(
        [&](CBaseWindow& root, u8 pass) { return root.OnMouseUp(point, button, keyFlags, pass); });
}

s32 CInputDispatcher::DispatchMouseMove(const CPoint2i& point, s32 keyFlags, s32 time)
{
    m_PointerPoint = point;
    m_HasPointer = true;
    if (IsRootActive() && m_GestureRecognizers.GetCount())
        m_GestureRecognizers.TouchesMoved({RootToScreen(point)}, time);
    // Every move, from the window system or replayed, tells the cursor manager where the pointer
    // is in design units and lets the cursor go back to the arrow unless the widget under it asks
    // otherwise; the cursor it ends with is shown at once.
    CCursorManager& cursors = CCursorManager::Instance();
    // In the root's parent space.
    cursors.SetMousePosition(m_Root ? m_Root->LocalToParent(point) : point);
    const s32 result =
        DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnMouseMove(point, keyFlags, pass); });
    cursors.Update();
    return result;
}

s32 CInputDispatcher::DispatchDoubleClick(const CPoint2i& point, s32 keyFlags)
{
    // The second press of a double click; its release follows.
    m_PointerPoint = point;
    m_HasPointer = true;
    // Cleared by the following left-button release.
    m_HeldButtons |= ButtonBit(0);
    return DispatchPointer(
        [&](CBaseWindow& root, u8 pass) { return root.OnMouseDoubleClick(point, keyFlags, pass); });
}

s32 CInputDispatcher::DispatchMouseWheel(const CPoint2i& point, s32 notches, s32 keyFlags)
{
    // The wheel leaves the recorded pointer position and held buttons alone.
    return DispatchPointer(
        [&](CBaseWindow& root, u8 pass) { return root.OnMouseWheel(point, notches, keyFlags, pass); });
}

s32 CInputDispatcher::DispatchGesture1(const CPoint2i& clientPoint)
{
    // Gesture points are converted unclamped and do not touch the pointer state.
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture1(point, pass); });
}

s32 CInputDispatcher::DispatchGesture2(const CPoint2i& clientPoint)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture2(point, pass); });
}

s32 CInputDispatcher::DispatchGesture3(const CPoint2i& clientPoint, s32 value)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture3(point, value, pass); });
}

s32 CInputDispatcher::DispatchGesture4(const CPoint2i& clientPoint, s32 value)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture4(point, value, pass); });
}

s32 CInputDispatcher::DispatchGesture5(const CPoint2i& clientPoint, float a, float b, s32 value)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture5(point, a, b, value, pass); });
}

s32 CInputDispatcher::DispatchGesture6(const CPoint2i& clientPoint, float a, float b, s32 value)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture6(point, a, b, value, pass); });
}

s32 CInputDispatcher::DispatchGesture7(const CPoint2i& clientPoint, float a, s32 value)
{
    const CPoint2i point = ScreenToRoot(clientPoint);
    return DispatchPointer([&](CBaseWindow& root, u8 pass) { return root.OnGesture7(point, a, value, pass); });
}

// One pass, 0, with the same return codes as DispatchPointer.
template <typename THandler> s32 CInputDispatcher::DispatchKey(THandler handler)
{
    const CBaseWindow::Ptr root = m_Root;
    if (!root)
        return -1;
    if (root->GetFlags() & CBaseWidget::kInactiveFlags)
        return 0;
    return handler(*root) ? 1 : 0;
}

s32 CInputDispatcher::DispatchKeyDown(s32 key, s32 keyFlags, s32 keyData)
{
    return DispatchKey([&](CBaseWindow& root) { return root.OnKeyDown(key, keyFlags, keyData, 0); });
}

s32 CInputDispatcher::DispatchKeyUp(s32 key, s32 keyFlags, s32 keyData)
{
    return DispatchKey([&](CBaseWindow& root) { return root.OnKeyUp(key, keyFlags, keyData, 0); });
}

s32 CInputDispatcher::DispatchChar(s32 character, s32 keyFlags, s32 keyData)
{
    return DispatchKey(
        [&](CBaseWindow& root) { return root.OnChar(static_cast<u16>(character), keyFlags, keyData, 0); });
}

} // namespace lv::gui
