/*
 * A text edit widget, single- or multi-line, that holds a wide string, a caret index and a
 * selection range whose end is exclusive, and turns character, key and mouse input into edits and
 * caret moves. Layout comes from CTextRender measurements (MeasureText, GetCharRect, HitTest) made
 * in a box the size of GetTextRect, whose origin carries the optional scroll bars' values.
 * SetCaret places the caret image from those measurements and can move the bars to keep it in
 * view. Edits end in SetText or SetTextKeepCaret, which cap the length, push to m_History and call
 * ApplyTextChange to refresh the bar ranges, the caret and the listener. LoadFromTemplate rebuilds
 * the background, caret image and bars from settings groups.
 */
#include "gui/EditWidget.h"

#include "core/FloatToInt.h"
#include "core/SettingsGroup.h"
#include "core/TextConvert.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "gui/TextLocale.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace lv::gui {

namespace {

// The only break stored in the text: OnChar stores a typed '\r' as this too.
constexpr WChar kLineBreak = u'\n';

// Stop test for Ctrl+Backspace and Ctrl+Delete: a space or anything CTextLocale classes as
// punctuation.
bool IsWordBreak(WChar c)
{
    return c == u' ' || CTextLocale::IsPunct(static_cast<u16>(c));
}

} // namespace

// Delegates with empty sprites, no font and zero insets, so FitSize keeps the background's size
// and SetCaret leaves the caret at 0,0.
CEditWidget::CEditWidget()
    : CEditWidget(lv::graphics::CSprite(), lv::graphics::CSprite(), WStringView(), nullptr, SInsets(),
                  CFixedString(""), 0, 0)
{
}

// Mouse move and up are always added to the event mask, so a drag selection started in OnMouseDown
// can follow the pointer and end.
CEditWidget::CEditWidget(const lv::graphics::CSprite& background, const lv::graphics::CSprite& caret,
                         WStringView text, const lv::graphics::CFont* font, const SInsets& insets,
                         const CFixedString& name, u32 layer, u32 eventMask)
    : CWidget(name, layer, eventMask | EvMouseMove | EvMouseUp), m_Font(font), m_Text(text), m_TextInsets(insets)
{
    m_Background.reset(new CImageWidget(background, CFixedString(""), 0, 0));
    m_CaretImage.reset(new CImageWidget(caret, CFixedString(""), 0, 0));
    const CVector2 size = m_Background->GetSize();
    // The background's size is the minimum, and FitSize grows it to the text.
    FitSize(size.X, size.Y);
    m_Background->GetImage().SetFlags(1 | 2);
    m_Background->SetPosition(0, 0);
    m_Background->SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
    AddChild(m_Background);
    AddChild(m_CaretImage);
    SetCaret(0, false);
    // Hidden until SetFocused(true), which is the only place here that shows it.
    m_CaretImage->AddFlags(Hidden);
}

CEditWidget::~CEditWidget() = default;

// Width and height are minimums that are only raised. With a font, width covers the whole text
// measured in an unbounded box plus the left and right insets, and height covers one font line
// plus the top and bottom insets. Example: width 50, text 80 wide, insets 4 and 4 gives 88.
void CEditWidget::FitSize(float width, float height)
{
    if (m_Font) {
        CPoint2i text;
        if (!m_Text.empty()) {
            lv::graphics::CTextRender measure;
            const CIntRect box(0, 0, 100000, 100000);
            measure.MeasureText(m_Font, m_Text.c_str(), &box, 0x20 | 0x100, static_cast<u32>(m_Text.size()), &text);
        }
        width = std::max(width, static_cast<float>(text.X) + m_TextInsets.Left + m_TextInsets.Right);
        height = std::max(height, static_cast<float>(m_Font->pixelHeight) + m_TextInsets.Top + m_TextInsets.Bottom);
    }
    SetSize(width, height);
}

void CEditWidget::SetColors(const CColor& text, const CColor& selectedText, const CColor& selection)
{
    m_TextColor = text;
    m_SelectedTextColor = selectedText;
    m_SelectionColor = selection;
}

// m_MultiLine gates line-break input in OnChar and the line-break case in HitIndex.
void CEditWidget::SetMultiLine(bool multiLine)
{
    m_MultiLine = multiLine ? 1 : 0;
    m_VerticalFlags = multiLine ? 0x100 : 0x200;
}

// In widget-local pixels: the origin is the inset corner moved back by the scroll values, and the
// size is the inner area minus each bar's thickness. Example: size 200x40, insets 5, vertical bar
// 12 wide, horizontal value 30: X = 5 - 30 = -25, Width = 200 - 10 - 12 = 178.
CIntRect CEditWidget::GetTextRect() const
{
    const CVector2 size = GetSize();
    const float h = m_HorizontalScroll ? m_HorizontalScroll->GetValue() : 0;
    const float v = m_VerticalScroll ? m_VerticalScroll->GetValue() : 0;
    const float barWidth = m_VerticalScroll ? m_VerticalScroll->GetSize().X : 0;
    const float barHeight = m_HorizontalScroll ? m_HorizontalScroll->GetSize().Y : 0;
    return CIntRect(lv::core::TruncToInt(m_TextInsets.Left - h), lv::core::TruncToInt(m_TextInsets.Top - v),
                    lv::core::TruncToInt(size.X - m_TextInsets.Left - m_TextInsets.Right - barWidth),
                    lv::core::TruncToInt(size.Y - m_TextInsets.Top - m_TextInsets.Bottom - barHeight));
}

// Rect, relative to the text rect's origin, of the character the caret is measured against. That
// is the one before the caret, or the one at the caret when the caret is 0 or the previous
// character is a line break. Example "ab\ncd": caret 3 measures 'c' (index 3), caret 5 measures
// 'd' (index 4). Empty text measures a lone space.
CIntRect CEditWidget::ReferenceRect() const
{
    const CIntRect area = GetTextRect();
    // Origin 0,0 so results are relative: callers add the text rect's X and Y.
    const CIntRect box(0, 0, area.Width, area.Height);
    lv::graphics::CTextRender measure;
    CIntRect out;
    if (m_Text.empty()) {
        measure.GetCharRect(m_Font, u" ", &box, TextFlags(), 1, 0, &out);
        return out;
    }
    const s32 length = static_cast<s32>(m_Text.size());
    s32 index = 0;
    if (m_Caret > 0) {
        index = m_Caret - 1;
        if (m_Text[static_cast<size_t>(index)] == kLineBreak)
            index = m_Caret;
    }
    if (index >= length) {
        // At the very end after a line break: measured as the start of one more line.
        const WString longer = m_Text + kLineBreak;
        measure.GetCharRect(m_Font, longer.c_str(), &box, TextFlags(), static_cast<u32>(longer.size()), index, &out);
        return out;
    }
    measure.GetCharRect(m_Font, m_Text.c_str(), &box, TextFlags(), static_cast<u32>(length), index, &out);
    return out;
}

// The index is clamped to 0..length before anything else, so callers may pass out-of-range
// positions, such as -1 from Left at the start.
void CEditWidget::SetCaret(s32 position, bool scroll)
{
    m_Caret = std::clamp(position, 0, static_cast<s32>(m_Text.size()));
    if (!m_CaretImage)
        return;
    if (!m_Font) {
        m_CaretImage->SetPosition(0, 0);
        return;
    }
    CIntRect r = ReferenceRect();
    const CVector2 caretSize = m_CaretImage->GetSize();
    // Empty text: centred on the left edge of a measured space, and the bars are not moved.
    if (m_Text.empty()) {
        const CIntRect area = GetTextRect();
        m_CaretImage->SetPosition(static_cast<float>(area.X + r.X) - caretSize.X / 2,
                                  static_cast<float>(area.Y + r.Y) + static_cast<float>(r.Height) / 2 - caretSize.Y / 2);
        return;
    }
    if (scroll) {
        const CIntRect area = GetTextRect();
        // Moves a bar just enough to show the reference rect; caret 0 resets it to 0. Example:
        // visible 100, value 0, rect start 120, width 8: shown 120, and 128 > 100 sets 0 + 120 + 8
        // - 100 = 28.
        const auto follow = [this](CScrollWidget* bar, s32 start, s32 extent, s32 visible) {
            if (!bar)
                return;
            const float value = bar->GetValue();
            const float shown = static_cast<float>(start) - value;
            if (m_Caret == 0)
                bar->SetValue(0);
            else if (shown < 0)
                bar->SetValue(value + shown);
            else if (shown + static_cast<float>(extent) > static_cast<float>(visible))
                bar->SetValue(value + shown + static_cast<float>(extent) - static_cast<float>(visible));
        };
        follow(m_HorizontalScroll.get(), r.X, r.Width, area.Width);
        follow(m_VerticalScroll.get(), r.Y, r.Height, area.Height);
        r = ReferenceRect();
    }
    // Read again because its origin carries the bar values that follow may have just changed.
    const CIntRect area = GetTextRect();
    const bool lineStart = m_Caret > 0 && m_Text[static_cast<size_t>(m_Caret - 1)] == kLineBreak;
    // After the reference character, or on its left edge when the caret is at 0 or at a line
    // start. Example: caret 3 in "ab\ncd" sits on the left edge of 'c'.
    const float x = static_cast<float>(area.X + r.X + (m_Caret > 0 && !lineStart ? r.Width : 0));
    const float y = static_cast<float>(area.Y + r.Y) + static_cast<float>(r.Height) / 2;
    m_CaretImage->SetPosition(x - caretSize.X / 2, y - caretSize.Y / 2);
}

// Maps a widget-local point to a caret index. It returns 0 without a font, for empty text or when
// the hit test fails. A hit on the left part of a character gives its index, and the right part
// gives the index after it.
s32 CEditWidget::HitIndex(const CPoint2i& point) const
{
    if (!m_Font || m_Text.empty())
        return 0;
    const CIntRect area = GetTextRect();
    const CIntRect box(0, 0, area.Width, area.Height);
    const CVector2 local(static_cast<float>(point.X - area.X), static_cast<float>(point.Y - area.Y));
    lv::graphics::CTextRender measure;
    s32 index = -1;
    bool left = false, upper = false;
    if (!measure.HitTest(m_Font, m_Text.c_str(), &box, TextFlags(), static_cast<u32>(m_Text.size()), &local, false,
                         &index, &left, &upper) ||
        index < 0)
        return 0;
    if (left)
        return index;
    // In multi-line text a hit on a line break stays before it, so clicking past the end of "ab"
    // in "ab\ncd" gives 2 and not 3, the start of the next line.
    if (m_MultiLine && m_Text[static_cast<size_t>(index)] == kLineBreak)
        return index;
    return index + 1;
}

// Both ends are clamped and ordered. The caret moves to the end, with scrolling, only when it is
// at neither end, so a caret already on the start keeps that side.
void CEditWidget::SetSelection(s32 start, s32 end)
{
    const s32 length = static_cast<s32>(m_Text.size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (end < start)
        std::swap(start, end);
    m_SelectionStart = start;
    m_SelectionEnd = end;
    if (m_Caret != start && m_Caret != end)
        SetCaret(end, true);
}

// A max of 0 or less means no limit. The caret goes to the end of the new text.
void CEditWidget::SetText(WStringView text)
{
    m_Text = WString(text);
    if (m_MaxChars > 0 && static_cast<s32>(m_Text.size()) > m_MaxChars)
        m_Text.resize(static_cast<size_t>(m_MaxChars));
    m_History.Push(m_Text);
    m_Caret = static_cast<s32>(m_Text.size());
    ApplyTextChange();
}

// Same cap and history push, but the caret index is kept (SetCaret clamps it) and the selection
// ends are cut to the length. Example: 3..8 on a 5-character text becomes 3..5.
void CEditWidget::SetTextKeepCaret(WStringView text)
{
    m_Text = WString(text);
    if (m_MaxChars > 0 && static_cast<s32>(m_Text.size()) > m_MaxChars)
        m_Text.resize(static_cast<size_t>(m_MaxChars));
    m_History.Push(m_Text);
    const s32 length = static_cast<s32>(m_Text.size());
    m_SelectionStart = std::min(m_SelectionStart, length);
    m_SelectionEnd = std::min(m_SelectionEnd, length);
    ApplyTextChange();
}

void CEditWidget::NotifyChanged()
{
    if (m_Listener)
        m_Listener->OnEvent("text_changed", this);
}

void CEditWidget::ApplyTextChange()
{
    // The bars take the new range before the caret scrolls them, so a first long text scrolls.
    UpdateScrollRanges();
    SetCaret(m_Caret, true);
    NotifyChanged();
}

// Does nothing without a font or without any bar. Max is the text's measured extent and page is
// the visible extent; empty text gives an extent of 0. The previous value is set again after the
// new range and page size.
void CEditWidget::UpdateScrollRanges()
{
    if (!m_Font || (!m_HorizontalScroll && !m_VerticalScroll))
        return;
    const CIntRect area = GetTextRect();
    CPoint2i size;
    if (!m_Text.empty()) {
        lv::graphics::CTextRender measure;
        const CIntRect box(0, 0, area.Width, area.Height);
        measure.MeasureText(m_Font, m_Text.c_str(), &box, TextFlags(), static_cast<u32>(m_Text.size()), &size);
    }
    const auto apply = [](CScrollWidget* bar, s32 extent, s32 visible) {
        if (!bar)
            return;
        const float value = bar->GetValue();
        bar->SetMaxValue(static_cast<float>(extent));
        bar->SetPageSize(static_cast<float>(visible));
        bar->SetValue(value);
    };
    apply(m_HorizontalScroll.get(), size.X, area.Width);
    apply(m_VerticalScroll.get(), size.Y, area.Height);
}

// Collapses an absent selection onto the caret, so the next Move takes the caret as its anchor.
void CEditWidget::AnchorSelection()
{
    if (!HasSelection())
        m_SelectionStart = m_SelectionEnd = m_Caret;
}

// The anchor is the selection end opposite the caret. Example: selection 2..6 with caret 6,
// Shift+Left: anchor 2, caret 5, selection 2..5. Moving on to 1 gives 1..2, and since the caret is
// then the start, 2 stays the anchor.
void CEditWidget::Move(s32 position, bool extend)
{
    const s32 anchor = m_Caret == m_SelectionStart ? m_SelectionEnd : m_SelectionStart;
    SetCaret(position, true);
    if (extend) {
        m_SelectionStart = std::min(anchor, m_Caret);
        m_SelectionEnd = std::max(anchor, m_Caret);
    } else {
        m_SelectionStart = m_SelectionEnd = m_Caret;
    }
}

// Erases [start, end) and collapses onto the start. It neither pushes history nor notifies, so
// callers follow it with SetTextKeepCaret.
void CEditWidget::RemoveSelection()
{
    m_Text.erase(static_cast<size_t>(m_SelectionStart), static_cast<size_t>(m_SelectionEnd - m_SelectionStart));
    m_Caret = m_SelectionStart;
    m_SelectionEnd = m_SelectionStart;
}

bool CEditWidget::OnChar(u16 character, s32 keyFlags, s32 keyData, u8 pass)
{
    CWidget::OnChar(character, keyFlags, keyData, pass);
    const bool lineBreak = character == u'\n' || character == u'\r';
    // Accepted input is line breaks, space and characters CTextLocale calls alphanumeric; false
    // leaves them to other handlers.
    if (!lineBreak && character != u' ' && !CTextLocale::IsAlnum(character))
        return false;
    if (lineBreak && !m_MultiLine)
        return false;
    // The space has its own advance in every font; other characters need a glyph.
    if (!lineBreak && character != u' ' && (!m_Font || !m_Font->FindGlyph(character)))
        return false;
    WString text = m_Text;
    if (HasSelection()) {
        RemoveSelection();
        text = m_Text;
    }
    // Checked after the selection is removed, so typing over a selection in a full field replaces
    // it. Example: max 5, "hello" with "ll" selected becomes "heo" and then takes the character.
    if (m_MaxChars > 0 && static_cast<s32>(text.size()) >= m_MaxChars)
        return false;
    text.insert(static_cast<size_t>(m_Caret), 1, lineBreak ? kLineBreak : static_cast<WChar>(character));
    m_Text = text;
    m_Caret += 1;
    // Collapsing onto the new caret first means SetSelection moves nothing, and SetTextKeepCaret's
    // clamp then sees a valid range.
    SetSelection(m_Caret, m_Caret);
    SetTextKeepCaret(text);
    return true;
}

// Navigation keys call AnchorSelection and then Move, with Shift extending the selection. Editing
// keys change the text through SetTextKeepCaret. Ctrl letters are checked after the switch. Any
// key not handled returns false.
bool CEditWidget::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    CWidget::OnKeyDown(key, keyFlags, keyData, pass);
    const bool shift = (keyFlags & CInputDispatcher::kShift) != 0;
    const bool control = (keyFlags & CInputDispatcher::kCtrl) != 0;
    const s32 length = static_cast<s32>(m_Text.size());
    switch (key) {
    case CInputDispatcher::KeyLeft:
    case CInputDispatcher::KeyRight:
        AnchorSelection();
        Move(m_Caret + (key == CInputDispatcher::KeyLeft ? -1 : 1), shift);
        return true;
    case CInputDispatcher::KeyUp:
    case CInputDispatcher::KeyDown: {
        AnchorSelection();
        // Without a font there are no lines to measure, so the caret jumps to the start or the
        // end.
        if (!m_Font) {
            Move(key == CInputDispatcher::KeyUp ? 0 : length, shift);
            return true;
        }
        const CIntRect r = ReferenceRect();
        const CIntRect area = GetTextRect();
        const float lineHeight = static_cast<float>(m_Font->pixelHeight);
        const float gap = static_cast<float>(m_Font->lineGap);
        // Aims at the horizontal centre of the reference character.
        const s32 x = area.X + r.X + r.Width / 2;
        if (key == CInputDispatcher::KeyUp) {
            // Half a line above the reference line's top, across the gap. Example: line height 16,
            // gap 2, area Y 5, reference top 36: y = 5 + 36 - 2 - 8 = 31, which is 26 in the text,
            // the middle of the line at 18.
            const float y = static_cast<float>(area.Y + r.Y) - gap - lineHeight / 2;
            Move(HitIndex(CPoint2i(x, lv::core::FloorToInt(y))), shift);
            return true;
        }
        // The last character's line against the reference's line.
        CIntRect last;
        bool below = false;
        if (length > 0) {
            lv::graphics::CTextRender measure;
            const CIntRect box(0, 0, area.Width, area.Height);
            measure.GetCharRect(m_Font, m_Text.c_str(), &box, TextFlags(), static_cast<u32>(length), length - 1,
                                &last);
            // Down has a line to go to only when the last character is on another row than the
            // reference. Otherwise the caret goes to the end.
            below = last.Y != r.Y;
        }
        if (below) {
            // Middle of the next line. Same numbers: 5 + 36 + 16 + 2 + 8 = 67, which is 62 in the
            // text, the middle of the line at 54.
            const float y = static_cast<float>(area.Y + r.Y) + lineHeight + gap + lineHeight / 2;
            Move(HitIndex(CPoint2i(x, lv::core::FloorToInt(y))), shift);
        } else {
            Move(length, shift);
        }
        return true;
    }
    // Page keys go to the start and end of the whole text, not by pages.
    case CInputDispatcher::KeyPageUp:
        AnchorSelection();
        Move(0, shift);
        return true;
    case CInputDispatcher::KeyPageDown:
        AnchorSelection();
        Move(length, shift);
        return true;
    case CInputDispatcher::KeyHome: {
        if (m_Text.empty())
            return false;
        AnchorSelection();
        s32 target = 0;
        // Scans back from the character before the caret for a line break. A caret already at a
        // line start stays there, and with no break found the target is 0.
        for (s32 i = m_Caret - 1; i >= 1; --i)
            if (m_Text[static_cast<size_t>(i)] == kLineBreak) {
                target = i + 1;
                break;
            }
        Move(target, shift);
        return true;
    }
    case CInputDispatcher::KeyEnd: {
        if (m_Text.empty())
            return false;
        AnchorSelection();
        // The caret at a break's index is before it, at the end of the line. Example: "ab\ncd"
        // with caret 0 goes to 2.
        const size_t found = m_Text.find(kLineBreak, static_cast<size_t>(m_Caret));
        Move(found == WString::npos ? length : static_cast<s32>(found), shift);
        return true;
    }
    case CInputDispatcher::KeyBackspace:
    case CInputDispatcher::KeyDelete: {
        WString text = m_Text;
        // With a selection, only the selection is removed, for both keys.
        if (HasSelection()) {
            RemoveSelection();
            SetTextKeepCaret(m_Text);
            return true;
        }
        if (key == CInputDispatcher::KeyBackspace) {
            if (m_Caret <= 0)
                return true;
            s32 from = m_Caret - 1;
            // Walks back to a word break, which is erased too, or to 0. Example: "foo bar" with
            // caret 7 stops at the space (3) and leaves "foo", caret 3.
            if (control)
                while (from > 0 && !IsWordBreak(text[static_cast<size_t>(from)]))
                    --from;
            text.erase(static_cast<size_t>(from), static_cast<size_t>(m_Caret - from));
            m_Caret = from;
        } else {
            if (m_Caret >= length)
                return true;
            s32 to = m_Caret + 1;
            if (control) {
                // Up to the first word break after the caret, which is kept, or the end. Example:
                // "foo bar" with caret 0 erases "foo" and leaves " bar".
                to = length;
                for (s32 i = m_Caret + 1; i < length; ++i)
                    if (IsWordBreak(text[static_cast<size_t>(i)])) {
                        to = i;
                        break;
                    }
            }
            text.erase(static_cast<size_t>(m_Caret), static_cast<size_t>(to - m_Caret));
        }
        // Collapsed to the caret before SetTextKeepCaret, so its clamp keeps no stale range.
        m_SelectionStart = m_SelectionEnd = m_Caret;
        SetTextKeepCaret(text);
        return true;
    }
    case CInputDispatcher::KeyEnter:
        if (m_MultiLine)
            OnChar(u'\n', keyFlags, keyData, pass);
        else
            SetFocus(this);
        return true;
    default:
        break;
    }
    if (!control)
        return false;
    // TranslateKey passes letters as uppercase codes; lowercase is also accepted.
    if (key == 'A' || key == 'a') {
        if (!m_Text.empty()) {
            // The caret is set to the end first, so SetSelection finds it on an end and does not
            // move it. SetCaret then scrolls to it.
            m_Caret = length;
            SetSelection(0, length);
            SetCaret(length, true);
        }
        return true;
    }
    if (key == 'Z' || key == 'z') {
        // Undo and redo restore text through SetTextKeepCaret, so the caret index is kept
        // (clamped) and the listener hears "text_changed".
        if (m_History.CanUndo())
            SetTextKeepCaret(WString(m_History.Undo()));
        return true;
    }
    if (key == 'Y' || key == 'y') {
        if (m_History.CanRedo())
            SetTextKeepCaret(WString(m_History.Redo()));
        return true;
    }
    return false;
}

// A true result from the base class means a child, such as a scroll bar, took the press, and the
// text is left alone. Any button starts a drag selection, and Shift extends from the anchor.
bool CEditWidget::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (CWidget::OnMouseDown(point, button, keyFlags, pass))
        return true;
    if (!IsFocused())
        SetFocus(this);
    m_Selecting = 1;
    AnchorSelection();
    Move(HitIndex(point), (keyFlags & CInputDispatcher::kShift) != 0);
    return true;
}

bool CEditWidget::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    if (CWidget::OnMouseMove(point, keyFlags, pass))
        return true;
    // The text cursor is set only on pass 0. False lets others see the move too.
    if (pass == 0)
        CCursorManager::Instance().SetCursor(CCursorManager::kText);
    if (m_Selecting)
        Move(HitIndex(point), true);
    return false;
}

bool CEditWidget::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (CWidget::OnMouseUp(point, button, keyFlags, pass))
        return true;
    m_Selecting = 0;
    return false;
}

void CEditWidget::SetFocused(bool focused)
{
    CWidget::SetFocused(focused);
    if (m_CaretImage) {
        if (focused)
            m_CaretImage->RemoveFlags(Hidden);
        else
            m_CaretImage->AddFlags(Hidden);
    }
    // Losing focus ends any drag and collapses the selection onto the caret.
    if (!focused) {
        m_Selecting = 0;
        m_SelectionStart = m_SelectionEnd = m_Caret;
    }
    if (m_Listener)
        m_Listener->OnEvent(focused ? "got_focus" : "lost_focus", this);
}

void CEditWidget::OnEvent(const char* eventName, CBaseWidget* sender)
{
    CWidget::OnEvent(eventName, sender);
    // A bar move repositions the caret without scrolling. With scrolling, follow would pull the
    // bar back to the caret against the user's drag.
    if (sender && eventName && (sender == m_HorizontalScroll.get() || sender == m_VerticalScroll.get()) &&
        strcasecmp(eventName, "value_changed") == 0)
        SetCaret(m_Caret, false);
}

void CEditWidget::Draw(lv::graphics::CRenderer& renderer)
{
    // Without a font nothing is drawn, not even the children.
    if (!m_Font)
        return;
    const CVector2 size = GetSize();
    renderer.IntersectClip(CQuad(0, 0, size.X, size.Y));
    // Children (background, caret, bars) are drawn before the text and clipped only to the widget.
    // The text is then clipped to the area inside the insets and bars.
    CWidget::Draw(renderer);
    const float barWidth = m_VerticalScroll ? m_VerticalScroll->GetSize().X : 0;
    const float barHeight = m_HorizontalScroll ? m_HorizontalScroll->GetSize().Y : 0;
    renderer.IntersectClip(CQuad(m_TextInsets.Left, m_TextInsets.Top,
                                 size.X - m_TextInsets.Left - m_TextInsets.Right - barWidth,
                                 size.Y - m_TextInsets.Top - m_TextInsets.Bottom - barHeight));
    if (m_Text.empty())
        return;
    const bool selection = IsFocused() && HasSelection();
    // The renderer takes the last selected index, so the exclusive end is passed minus 1. Both are
    // -1 when not focused or with no selection.
    renderer.RenderText(m_Font, m_Text.c_str(), GetTextRect(), static_cast<s32>(TextFlags()),
                        static_cast<u32>(m_Text.size()), m_TextColor, CColor(0u), m_SelectedTextColor,
                        selection ? m_SelectionColor : CColor(0u), selection ? m_SelectionStart : -1,
                        selection ? m_SelectionEnd - 1 : -1);
}

void CEditWidget::LoadFromTemplate(const lv::core::CSettingsGroup& node,
                                   const lv::core::CSettingsGroup& templates)
{
    CWidget::LoadFromTemplate(node, templates);
    // Finds the edit_template child whose id matches the node's edit_template attribute. Without
    // one, the empty group is used for every read below.
    const lv::core::CSettingsGroup* t =
        templates.FindChildByAttribute("edit_template", "id", node.GetAttribute("edit_template"));
    const lv::core::CSettingsGroup& tpl = t ? *t : lv::core::CSettingsGroup::EmptyGroup();
    m_Font = nullptr;
    if (lv::core::CFontManager* fonts = lv::core::CFontManager::Instance())
        m_Font = fonts->FindFont(tpl.GetAttribute("font").c_str());
    m_Text = ToWide(node.GetAttribute("text"));
    // A node without max_chars keeps the current limit.
    if (node.HasAttribute("max_chars"))
        m_MaxChars = node.GetInt("max_chars");
    SetMultiLine(node.GetAttribute("multiline") == "true");
    const std::string& justification = tpl.GetAttribute("justification");
    // Other justification values leave m_HorizontalFlags as it was.
    if (justification == "left")
        m_HorizontalFlags = 0x20;
    else if (justification == "right")
        m_HorizontalFlags = 0x80;
    else if (justification == "center")
        m_HorizontalFlags = 0x40;
    // Reset to zero before the template is read.
    m_TextColor = CColor(0u);
    m_SelectedTextColor = CColor(0u);
    m_SelectionColor = CColor(0u);
    tpl.ReadColor("color_text", m_TextColor);
    tpl.ReadColor("color_selected_text", m_SelectedTextColor);
    tpl.ReadColor("color_selection", m_SelectionColor);
    if (const lv::core::CSettingsGroup* insets = tpl.FindNamedObject("insets")) {
        insets->ReadFloat("left", m_TextInsets.Left);
        insets->ReadFloat("top", m_TextInsets.Top);
        insets->ReadFloat("right", m_TextInsets.Right);
        insets->ReadFloat("bottom", m_TextInsets.Bottom);
    }
    // The old children are closed and swept out before being replaced, so a reload does not stack
    // a second background, caret or bar pair.
    for (CWidget* part : {static_cast<CWidget*>(m_Background.get()), static_cast<CWidget*>(m_CaretImage.get()),
                          static_cast<CWidget*>(m_HorizontalScroll.get()), static_cast<CWidget*>(m_VerticalScroll.get())})
        if (part)
            CloseChild(part);
    RemoveClosedChildren();
    m_HorizontalScroll.reset();
    m_VerticalScroll.reset();
    m_CaretImage.reset(new CImageWidget(CFixedString(tpl.GetAttribute("cursor_image").c_str()), CFixedString(""), 0, 0));
    m_Background.reset(new CImageWidget(CFixedString(tpl.GetAttribute("back_image").c_str()), CFixedString(""), 0, 0));
    const CVector2 back = m_Background->GetSize(), current = GetSize();
    // At least the new background's size and the current size, then grown to the text.
    FitSize(std::max(back.X, current.X), std::max(back.Y, current.Y));
    const CVector2 size = GetSize();
    m_Background->GetImage().SetFlags(1 | 2);
    m_Background->SetPosition(0, 0);
    m_Background->SetSize(size.X, size.Y);
    m_Background->SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
    AddChild(m_Background);
    AddChild(m_CaretImage);
    const auto makeBar = [&](const char* attribute, const char* object, bool vertical) -> CScrollWidget::Ptr {
        // A bar exists only when the node's attribute is exactly "true". It is styled from the
        // named template object.
        if (node.GetAttribute(attribute) != "true")
            return nullptr;
        CScrollWidget::Ptr bar(new CScrollWidget(lv::graphics::CSprite(), lv::graphics::CSprite(),
                                                 lv::graphics::CSprite(), lv::graphics::CSprite(), vertical,
                                                 CFixedString(""), 0, 0));
        bar->LoadFromTemplate(tpl.GetNamedObject(object), templates);
        bar->SetValue(0);
        bar->SetButtonStep(20);
        return bar;
    };
    m_HorizontalScroll = makeBar("horz_scroll", "horizontal_scroll", false);
    m_VerticalScroll = makeBar("vert_scroll", "vertical_scroll", true);
    const float barWidth = m_VerticalScroll ? m_VerticalScroll->GetSize().X : 0;
    const float barHeight = m_HorizontalScroll ? m_HorizontalScroll->GetSize().Y : 0;
    // The horizontal bar runs along the bottom and stops short of the vertical bar. The vertical
    // bar runs down the right side and stops above the horizontal bar. The anchors keep both on
    // their edges when the widget is resized.
    if (m_HorizontalScroll) {
        m_HorizontalScroll->SetPosition(0, size.Y - barHeight);
        m_HorizontalScroll->SetSize(size.X - barWidth, barHeight);
        m_HorizontalScroll->SetAnchors(AnchorLeft | AnchorRight | AnchorBottom);
        AddChild(m_HorizontalScroll);
    }
    if (m_VerticalScroll) {
        m_VerticalScroll->SetPosition(size.X - barWidth, 0);
        m_VerticalScroll->SetSize(barWidth, size.Y - barHeight);
        m_VerticalScroll->SetAnchors(AnchorRight | AnchorTop | AnchorBottom);
        AddChild(m_VerticalScroll);
    }
    // Selection cleared, caret at the end of the loaded text and hidden until focus.
    m_SelectionStart = m_SelectionEnd = 0;
    SetCaret(static_cast<s32>(m_Text.size()), true);
    m_CaretImage->AddFlags(Hidden);
}

} // namespace lv::gui
