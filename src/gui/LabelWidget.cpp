/*
 * A text label widget holding a text source, a font, alignment and style flags and a font scale.
 * The scale is applied as the widget's transform in Update, so text is laid out in unscaled units:
 * TextRect divides the widget size by the scale, and GetPreferredSize multiplies measured text
 * back by it. LoadFromTemplate reads font and underline from a label template, then text, wrapping
 * and justification from the node, then the base widget's settings, then the font scale (node over
 * template), and finally grows the widget to fit its text.
 */
#include "gui/LabelWidget.h"

#include <algorithm>
#include <string>

#include "core/FloatToInt.h"
#include "core/IntRect.h"
#include "core/Matrix3.h"
#include "core/SettingsGroup.h"
#include "core/TextConvert.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"

namespace lv::gui {

using lv::graphics::CTextRender;

namespace {

// A substring test, so "top_left" matches "left" and "centered" matches "center".
bool JustificationHolds(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// Without a font GetPreferredSize returns a zero size and Draw draws only the base widget.
CLabelWidget::CLabelWidget() : CWidget(CFixedString(""), 0, 0) {}

CLabelWidget::CLabelWidget(const lv::graphics::CFont* font, WStringView text, const CFixedString& name,
                           u32 layer, u32 eventMask)
    : CWidget(name, layer, eventMask), m_Text(text), m_Font(font)
{
}

CLabelWidget::~CLabelWidget() = default;

void CLabelWidget::SetText(WStringView text)
{
    m_Text.SetSource(text);
}

// Only -1, 0 and 1 map to flags; any other value leaves that axis without an alignment bit.
// Wrapping and underline live in their own members and are added by DrawFlags, so this replaces
// alignment alone.
void CLabelWidget::SetAlignment(s32 horizontal, s32 vertical)
{
    s32 flags = 0;
    if (horizontal == -1)
        flags |= CTextRender::kAlignLeft;
    else if (horizontal == 0)
        flags |= CTextRender::kAlignCenter;
    else if (horizontal == 1)
        flags |= CTextRender::kAlignRight;
    if (vertical == -1)
        flags |= CTextRender::kAlignTop;
    else if (vertical == 0)
        flags |= CTextRender::kAlignMiddle;
    else if (vertical == 1)
        flags |= CTextRender::kAlignBottom;
    m_TextFlags = flags;
}

// Clamped to 0.1 to 100: 0.05 becomes 0.1 and 250 becomes 100.
void CLabelWidget::SetFontScale(float scale)
{
    // Also turns NaN into the smallest scale.
    m_FontScale = scale >= 0.1f ? std::min(scale, 100.0f) : 0.1f;
}

// The insets are subtracted unscaled from the size divided by the scale: width 200, scale 2 and
// insets 10 and 10 give 100 - 20 = 80 text pixels.
CIntRect CLabelWidget::TextRect() const
{
    const SInsets insets = GetInsets();
    const CVector2 size = GetSize();
    return CIntRect(lv::core::TruncToInt(insets.Left), lv::core::TruncToInt(insets.Top),
                    lv::core::TruncToInt(size.X / m_FontScale - insets.Left - insets.Right),
                    lv::core::TruncToInt(size.Y / m_FontScale - insets.Top - insets.Bottom));
}

s32 CLabelWidget::DrawFlags() const
{
    s32 flags = m_TextFlags;
    if (m_MultiLine)
        flags |= CTextRender::kWordWrap;
    if (m_Underline)
        flags |= CTextRender::kUnderline;
    return flags;
}

// Measures in unscaled units, then scales the text size and adds the insets; with empty text or a
// failed measurement only the insets remain.
CVector2 CLabelWidget::GetPreferredSize() const
{
    if (!m_Font)
        return CVector2();
    const WString& text = m_Text.GetText();
    const CIntRect rect = TextRect();
    CTextRender measure;
    float width = 0;
    float height = 0;
    // Wrapped text keeps the rect's width, and its height is the bottom edge of the last character
    // as laid out with word wrap.
    if (m_MultiLine) {
        width = static_cast<float>(rect.Width);
        CIntRect last;
        if (!text.empty() &&
            measure.GetCharRect(m_Font, text.c_str(), &rect, static_cast<u32>(m_TextFlags | CTextRender::kWordWrap),
                                static_cast<u32>(text.size()), static_cast<s32>(text.size()) - 1, &last))
            height = static_cast<float>(last.Y + last.Height);
    } else {
        CPoint2i size;
        if (!text.empty() && measure.MeasureText(m_Font, text.c_str(), &rect, static_cast<u32>(m_TextFlags),
                                                 static_cast<u32>(text.size()), &size)) {
            width = static_cast<float>(size.X);
            height = static_cast<float>(size.Y);
        }
    }
    const SInsets insets = GetInsets();
    return CVector2(width * m_FontScale + insets.Left + insets.Right,
                    height * m_FontScale + insets.Top + insets.Bottom);
}

// With shrink false the widget only grows: a preferred 50x20 on a 80x10 label gives 80x20.
void CLabelWidget::FitSize(bool shrink)
{
    CVector2 size = GetPreferredSize();
    if (!shrink) {
        const CVector2 current = GetSize();
        size.X = std::max(size.X, current.X);
        size.Y = std::max(size.Y, current.Y);
    }
    SetSize(size.X, size.Y);
}

// Rebuilt each update, so a scale set at any time takes effect at the next update.
void CLabelWidget::Update()
{
    CMatrix3 scale;
    CMatrix3::MakeScale(scale, m_FontScale, m_FontScale);
    SetTransform(scale);
}

// The base widget draws first and the text lies over it, in white on m_BackgroundColor; no font or
// empty text draws no text.
void CLabelWidget::Draw(lv::graphics::CRenderer& renderer)
{
    CWidget::Draw(renderer);
    if (!m_Font)
        return;
    const WString& text = m_Text.GetText();
    if (text.empty())
        return;
    renderer.RenderTextString(m_Font, text, TextRect(), DrawFlags(), static_cast<u32>(text.size()),
                              CColor(0xFFFFFFFFu), m_BackgroundColor, CColor(), CColor(), -1, -1);
}

void CLabelWidget::LoadFromTemplate(const lv::core::CSettingsGroup& node,
                                    const lv::core::CSettingsGroup& templates)
{
    const lv::core::CSettingsGroup* labelTemplate =
        templates.FindChildByAttribute("label_template", "id", node.GetAttribute("label_template"));
    // With no matching template, font and underline keep their previous values.
    if (labelTemplate) {
        m_Font = lv::core::CFontManager::Instance()->FindFont(labelTemplate->GetAttribute("font").c_str());
        m_Underline = labelTemplate->GetBool("label_underline") ? 1 : 0;
    }
    if (node.HasAttribute("text"))
        SetText(ToWide(node.GetAttribute("text")));
    m_MultiLine = node.GetBool("multi_string_flag") ? 1 : 0;

    const std::string& justification = node.GetAttribute("justification");
    s32 flags = 0;
    // Horizontal is tried as left, right, center and vertical as top, bottom, center, so "center"
    // sets both axes, "top center" gives center and top, and "left center" gives left and middle.
    // No word found yields 0, dropping any earlier alignment.
    if (JustificationHolds(justification, "left"))
        flags |= CTextRender::kAlignLeft;
    else if (JustificationHolds(justification, "right"))
        flags |= CTextRender::kAlignRight;
    else if (JustificationHolds(justification, "center"))
        flags |= CTextRender::kAlignCenter;
    if (JustificationHolds(justification, "top"))
        flags |= CTextRender::kAlignTop;
    else if (JustificationHolds(justification, "bottom"))
        flags |= CTextRender::kAlignBottom;
    else if (JustificationHolds(justification, "center"))
        flags |= CTextRender::kAlignMiddle;
    m_TextFlags = flags;

    // Runs before the font scale is read, and FitSize comes last so it sees the size the base
    // settings gave.
    CWidget::LoadFromTemplate(node, templates);

    float scale = 0;
    if (labelTemplate) {
        labelTemplate->ReadFloat("label_font_scale", scale);
        if (scale > 0.001f)
            SetFontScale(scale);
    }
    // The node is read after the template, so its scale wins; a value of 0.001 or less, including
    // one left at 0 when absent, is ignored.
    scale = 0;
    node.ReadFloat("label_font_scale", scale);
    if (scale > 0.001f)
        SetFontScale(scale);

    FitSize(false);
}

} // namespace lv::gui
