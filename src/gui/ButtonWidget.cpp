/*
 * Implements the push button. State images are cut side by side from the first frame of one strip
 * image, in the order of the state letters the mask holds, and the label child sits over them. The
 * mouse handlers move m_State among normal, over, pressed and disabled and set the fade timer's
 * speed. SetStatePair picks the two visible images, and Update sets their alphas and the label
 * colour from the timer's time. LoadFromTemplate reads a "button_template" entry, rebuilds images
 * and label, sizes the button and applies colours, then the disabled flag and use_alpha.
 */
#include "gui/ButtonWidget.h"

#include "core/FloatToInt.h"
#include "core/SettingsGroup.h"
#include "core/TextConvert.h"
#include "core/TimeSystem.h"
#include "core/Timer.h"
#include "graphics/ImageHandle.h"
#include "graphics/ShortRect.h"
#include "graphics/Texture.h"
#include "graphics/TexturesAlpha.h"
#include "gui/CursorManager.h"
#include "gui/GuiSound.h"

#include <algorithm>
#include <cmath>

namespace lv::gui {

namespace {

// Indexed by state number: letter i in the mask says the strip holds a picture for state i.
constexpr const char kStateLetters[] = "nopd";
// Mouse moves and releases reach the button in the broadcast pass too, and two gestures.
constexpr u32 kButtonEvents = 8 | 64 | 2048 | 32768;

// Searches only the mask's own length; a repeated letter still counts once, as callers ask per
// letter.
bool MaskHas(const CFixedString& mask, char letter)
{
    return std::char_traits<char>::find(mask.GetText(), mask.GetLength(), letter) != nullptr;
}

// The frame rectangle of the image's first frame in texture pixels.
CIntRect FirstFramePixels(const lv::graphics::CImageHandle& image)
{
    // Without a texture the rectangle is empty at the origin.
    const lv::graphics::CTexture* texture = image.GetTexture();
    const float w = texture ? texture->GetWidth() : 0;
    const float h = texture ? texture->GetHeight() : 0;
    // The frame's uv rectangle holds its two corners.
    const CFloatRect& uv = image.GetFirstFrameUv();
    const s32 left = lv::core::TruncToInt(uv.X * w), top = lv::core::TruncToInt(uv.Y * h);
    // Example: uv (0.25, 0, 0.75, 0.5) on 512x256 gives left 128, top 0, width 256, height 128.
    return CIntRect(left, top, lv::core::TruncToInt(uv.Width * w) - left, lv::core::TruncToInt(uv.Height * h) - top);
}

} // namespace

// An empty sprite and no label: size zero, no state images.
CButtonWidget::CButtonWidget() : CButtonWidget(lv::graphics::CSprite(), nullptr, CFixedString(""), 0, 0) {}

CButtonWidget::CButtonWidget(const lv::graphics::CSprite& strip, const CLabelWidget::Ptr& label,
                             const CFixedString& name, u32 layer, u32 eventMask)
    : CWidget(name, layer, eventMask | kButtonEvents)
{
    m_FadeTimer.Assign(lv::core::CTimeSystem::Instance().CreateTimer(nullptr));
    CVector2 size = label ? label->GetSize() : CVector2();
    if (strip.GetImage() && BuildStateImages(strip)) {
        const CPoint2i image = strip.GetImageSize();
        // A 300x40 strip with mask "nopd" gives 75x40, each axis grown to the label's if that is
        // larger.
        size.X = std::max(size.X, static_cast<float>(image.X / StateCount()));
        size.Y = std::max(size.Y, static_cast<float>(image.Y));
    }
    if (label) {
        m_Label = label;
        AddChild(label);
    }
    SetSize(size.X, size.Y);
    SetStatePair(0, 1);
}

CButtonWidget::~CButtonWidget() = default;

s32 CButtonWidget::StateCount() const
{
    s32 count = 0;
    for (s32 i = 0; i < 4; ++i)
        count += MaskHas(m_StatesMask, kStateLetters[i]) ? 1 : 0;
    // A mask naming no state still has the one picture.
    return std::max(count, 1);
}

void CButtonWidget::SetSounds(const char* press, const char* over, const char* disabledPress)
{
    m_PressSound = CFixedString(press);
    m_OverSound = CFixedString(over);
    m_DisabledPressSound = CFixedString(disabledPress);
}

bool CButtonWidget::BuildStateImages(const lv::graphics::CSprite& strip)
{
    // Old images are closed and removed before the new ones are added, so a rebuild leaves one
    // set.
    for (CImageWidget::Ptr& image : m_StateImages) {
        if (image)
            CloseChild(image.get());
        image.reset();
    }
    RemoveClosedChildren();
    lv::graphics::CImageHandle* handle = strip.GetImage();
    // A sprite without an image still clears the old set.
    if (!handle)
        return false;
    const CIntRect frame = FirstFramePixels(*handle);
    // Integer division: 301 pixels over three states gives 100 each, one column unused.
    const s32 stateWidth = frame.Width / StateCount();
    const CVector2 size = GetSize();
    for (s32 state = 0; state < 4; ++state) {
        s32 before = 0;
        for (s32 i = 0; i < state; ++i)
            before += MaskHas(m_StatesMask, kStateLetters[i]) ? 1 : 0;
        // An absent state reuses the first picture. Mask "nod" on 300 pixels: normal 0, over 100,
        // pressed 0, disabled 200.
        const s32 x = MaskHas(m_StatesMask, kStateLetters[state]) ? stateWidth * before : 0;
        CImageWidget::Ptr image(new CImageWidget(strip, CFixedString(""), 0, 0));
        image->SetSize(size.X, size.Y);
        image->SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
        image->GetImage().SetSourceRect(CIntRect(frame.X + x, frame.Y, stateWidth, frame.Height));
        image->GetImage().SetFlags(1 | 2);
        // Hidden until SetStatePair or SetDisabled reveals the ones in use.
        image->AddFlags(Hidden);
        m_StateImages[state] = image;
    }
    // Each child goes first among its layer: the normal image ends up drawn last, on top.
    for (s32 state = 3; state >= 0; --state)
        AddChild(m_StateImages[state]);
    return true;
}

void CButtonWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    const CImageWidget::Ptr normal = m_StateImages[StateNormal];
    // Rounding needs a nonzero step and a normal image, and is skipped inside its own re-entrant
    // call.
    if ((m_TileStep.X == 0 && m_TileStep.Y == 0) || !normal || !normal->GetImage().GetImage() || m_Tiling)
        return;
    const lv::graphics::CImageHandle* image = normal->GetImage().GetImage();
    // In 64 bits: a template step near the 32-bit limit rounds the inner size far past it.
    const s64 border[2] = {image->GetWidth() / 3, image->GetHeight() / 3};
    const s64 step[2] = {m_TileStep.X, m_TileStep.Y};
    const CVector2 now = GetSize();
    // A 90x60 image gives borders 30 and 20, so a 200x100 button has inner 140x60.
    s64 inner[2] = {lv::core::TruncToInt(now.X) - 2 * border[0], lv::core::TruncToInt(now.Y) - 2 * border[1]};
    bool rounded = false;
    for (s32 axis = 0; axis < 2; ++axis) {
        if (step[axis] == 0)
            continue;
        // Rounds up to a multiple of the step: step 16 turns inner 140 (rest 12) into 144, a width
        // of 204; a negative inner -5 with step 4 goes to -4.
        const s64 rest = inner[axis] % step[axis];
        if (rest != 0) {
            inner[axis] += rest > 0 ? step[axis] - rest : -rest;
            rounded = true;
        }
    }
    if (!rounded)
        return;
    const auto whole = [&](s32 axis) {
        return static_cast<float>(std::clamp<s64>(
            inner[axis] + 2 * border[axis], -lv::core::kMaxWholeCoordinate, lv::core::kMaxWholeCoordinate));
    };
    // Once: a size held at the limit, or one past float precision, would round again and again.
    m_Tiling = 1;
    // The inner call sees m_Tiling and returns after the base SetSize.
    SetSize(whole(0), whole(1));
    m_Tiling = 0;
}

CVector2 CButtonWidget::GetPreferredSize() const
{
    CVector2 size = m_Label ? m_Label->GetPreferredSize() : CVector2();
    const CImageWidget::Ptr normal = m_StateImages[StateNormal];
    if (normal && normal->GetImage().GetImage()) {
        const lv::graphics::CImageHandle* image = normal->GetImage().GetImage();
        // One state's share of the normal image's full width.
        size.X = std::max(size.X, static_cast<float>(image->GetWidth() / StateCount()));
        size.Y = std::max(size.Y, static_cast<float>(image->GetHeight()));
    }
    return size;
}

void CButtonWidget::SetLabelColor(const CColor& color)
{
    if (m_Label)
        m_Label->SetColor(color);
}

void CButtonWidget::SetStatePair(s32 shown, s32 other)
{
    m_ShownState = shown;
    m_OtherState = other;
    if (m_FadeTimer)
        m_FadeTimer->SetSpeed(-1);
    for (s32 i = 0; i < 4; ++i) {
        const CImageWidget::Ptr image = m_StateImages[i];
        if (!image)
            continue;
        // Full alpha again, so a fade cut short leaves no half-transparent image.
        CColor color = image->GetColor();
        color.A = 255;
        image->SetColor(color);
        if (i == shown || i == other)
            image->RemoveFlags(Hidden);
        else
            image->AddFlags(Hidden);
    }
    SetLabelColor(m_StateColors[shown]);
}

void CButtonWidget::SetDisabled(bool disabled)
{
    if (disabled) {
        if (m_State == StateDisabled)
            return;
        m_State = StateDisabled;
        // Shown equal to other stops Update's fade, leaving the disabled image at full alpha.
        m_ShownState = m_OtherState;
        for (s32 i = 0; i < 4; ++i) {
            const CImageWidget::Ptr image = m_StateImages[i];
            if (!image)
                continue;
            if (i == StateDisabled) {
                CColor color = image->GetColor();
                color.A = 255;
                image->SetColor(color);
                image->RemoveFlags(Hidden);
            } else {
                image->AddFlags(Hidden);
            }
        }
        SetLabelColor(m_StateColors[StateDisabled]);
        return;
    }
    // Enabling acts only on a disabled button.
    if (m_State != StateDisabled)
        return;
    m_State = StateNormal;
    // Armed as after loading, so hovering fades in the over image at once.
    SetStatePair(StateNormal, StateOver);
    if (m_FadeTimer)
        m_FadeTimer->SetSpeed(1);
}

void CButtonWidget::SetText(WStringView text)
{
    if (m_Label)
        m_Label->SetText(text);
}

void CButtonWidget::OnPressed()
{
    // The sound plays even without a listener.
    CGuiSound::Play(m_PressSound);
    if (m_Listener)
        m_Listener->OnEvent("pressed", this);
}

void CButtonWidget::Update()
{
    CWidget::Update();
    // Nothing fades with a one-state pair (as while disabled), no timer or a missing image.
    if (m_ShownState == m_OtherState || !m_FadeTimer)
        return;
    const CImageWidget::Ptr shown = m_StateImages[m_ShownState];
    const CImageWidget::Ptr other = m_StateImages[m_OtherState];
    if (!shown || !other)
        return;
    const CColor& from = m_StateColors[m_ShownState];
    const CColor& to = m_StateColors[m_OtherState];
    s32 shownAlpha, otherAlpha;
    CColor label;
    if (m_ImageFadeTime <= 0) {
        // Without a fade time the pair switches at once by the sign of the speed.
        const bool showShown = m_FadeTimer->GetSpeed() >= 0;
        shownAlpha = showShown ? 255 : 0;
        otherAlpha = showShown ? 0 : 255;
        label = showShown ? from : to;
    } else {
        const s32 fade = lv::core::TruncToInt(m_ImageFadeTime);
        // Clamped to 0..fade and written back, so the time never runs past either end and a
        // reversal starts from the edge.
        const s32 time = std::clamp(m_FadeTimer->GetTime(), 0, std::max(fade, 0));
        m_FadeTimer->SetTime(time);
        // Example: fade 200 and time 50 give d 0.25, shown alpha 63, other 255, and a label colour
        // three quarters of the way from the shown to the other state's.
        const float d = static_cast<float>(time) / m_ImageFadeTime;
        shownAlpha = static_cast<s32>(d * 255);
        otherAlpha = shownAlpha == 255 ? 0 : 255;
        const auto mix = [d](s16 a, s16 b) { return static_cast<s16>(a + (b - a) * (1 - d)); };
        label =
            CColor::CColorArgb(mix(from.A, to.A), mix(from.R, to.R), mix(from.G, to.G), mix(from.B, to.B));
    }
    CColor c = shown->GetColor();
    c.A = static_cast<s16>(shownAlpha);
    shown->SetColor(c);
    c = other->GetColor();
    c.A = static_cast<s16>(otherAlpha);
    other->SetColor(c);
    SetLabelColor(label);
}

bool CButtonWidget::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    // The base handler runs first, also when disabled.
    CWidget::OnMouseMove(point, keyFlags, pass);
    if (m_State == StateDisabled)
        return false;
    if (pass == 1 && !HitTest(point)) {
        // A pressed button stays pressed off the button, so a release back on it still counts.
        if (m_State != StatePressed) {
            if (m_State == StateOver && m_Listener)
                m_Listener->OnEvent("lost_over", this);
            m_State = StateNormal;
        }
        if (m_FadeTimer)
            m_FadeTimer->SetSpeed(1);
        return false;
    }
    // Set on every move, as SetMousePosition resets the cursor manager to the pointer.
    CCursorManager::Instance().SetCursor(CCursorManager::kHand);
    if (m_FadeTimer)
        m_FadeTimer->SetSpeed(-1);
    // The over sound plays only on entering from normal.
    if (m_State == StateNormal)
        CGuiSound::Play(m_OverSound);
    if (m_State == StateOver || m_State == StatePressed)
        return true;
    m_State = StateOver;
    if (m_Listener)
        m_Listener->OnEvent("overed", this);
    return true;
}

bool CButtonWidget::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    CWidget::OnMouseDown(point, button, keyFlags, pass);
    // Presses come only from the first pass, with any button.
    if (m_State == StateDisabled || pass == 1)
        return false;
    m_State = StatePressed;
    SetStatePair(StateOver, StatePressed);
    return true;
}

bool CButtonWidget::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    CWidget::OnMouseUp(point, button, keyFlags, pass);
    const bool on = HitTest(point);
    if (m_State == StateDisabled) {
        // A release reaches the button in both passes; the sound plays once per release.
        if (on && (pass == 0 || !m_DisabledSoundPlayed))
            CGuiSound::Play(m_DisabledPressSound);
        // Set only by a pass-0 release on the button and cleared in pass 1, so the sound plays
        // once when pass 0 comes first.
        m_DisabledSoundPlayed = pass == 0 && on ? 1 : 0;
        return false;
    }
    // The second pass finds the state already changed, so OnPressed fires once per release.
    const bool wasPressed = m_State == StatePressed;
    if (wasPressed)
        SetStatePair(StateNormal, StateOver);
    m_State = on ? StateOver : StateNormal;
    // A press needs the press to begin here and the release to land here.
    if (wasPressed && on)
        OnPressed();
    return pass == 0;
}

bool CButtonWidget::OnMouseDoubleClick(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    return OnMouseDown(point, 0, keyFlags, pass);
}

bool CButtonWidget::HitTest(const CPoint2i& point) const
{
    if (!CWidget::HitTest(point))
        return false;
    if (!m_UseAlpha)
        return true;
    const CImageWidget::Ptr normal = m_StateImages[StateNormal];
    lv::graphics::CImageHandle* image = normal ? normal->GetImage().GetImage() : nullptr;
    if (!image)
        return false;
    const CIntRect frame = FirstFramePixels(*image);
    const lv::graphics::CShortRect& source = normal->GetImage().GetSourceRect();
    // Frame-relative texture pixels, offset to where the normal state sits in the strip.
    const s32 x = source.x - frame.X + point.X, y = source.y - frame.Y + point.Y;
    const lv::graphics::CTexturesAlpha& masks = lv::graphics::CTexturesAlpha::Instance();
    if (masks.IsLoaded())
        return masks.HitTest(image, x, y);
    const s32 frameIndex =
        image->IsMultiFrame() ? image->GetFrameForTime(normal->GetImage().GetAnimationTime()) : -1;
    lv::graphics::CTexture* texture = image->GetTexture();
    if (texture && !texture->GetPixelCopy() && texture->GetDeviceTexture()) {
        // Made once, from the loaded texture.
        image->EnsurePixelCopy();
        image->ReadPixels();
    }
    const u32* pixel = image->GetPixelAddress(static_cast<u32>(x), static_cast<u32>(y), frameIndex);
    // A hit needs a pixel whose top byte is nonzero.
    return pixel && (*pixel >> 24) != 0;
}

void CButtonWidget::LoadFromTemplate(const lv::core::CSettingsGroup& node,
                                     const lv::core::CSettingsGroup& templates)
{
    // Without a template only sizing, the state pair, the disabled flag and use_alpha come from
    // the node.
    const lv::core::CSettingsGroup* t =
        templates.FindChildByAttribute("button_template", "id", node.GetAttribute("button_template"));
    if (t) {
        t->ReadInt("tile_step_x", m_TileStep.X);
        t->ReadInt("tile_step_y", m_TileStep.Y);
        t->ReadFloat("image_fade_time", m_ImageFadeTime);
        // Sounds and the mask change only when the template names them; the mask is read before
        // the strip is cut.
        if (t->HasAttribute("sound_on_press"))
            m_PressSound = CFixedString(t->GetAttribute("sound_on_press").c_str());
        if (t->HasAttribute("sound_on_over"))
            m_OverSound = CFixedString(t->GetAttribute("sound_on_over").c_str());
        if (t->HasAttribute("sound_on_disabled_press"))
            m_DisabledPressSound = CFixedString(t->GetAttribute("sound_on_disabled_press").c_str());
        if (t->HasAttribute("states_mask"))
            m_StatesMask = CFixedString(t->GetAttribute("states_mask").c_str());
        BuildStateImages(lv::graphics::CSprite(CFixedString(t->GetAttribute("image").c_str())));
        // A label template replaces any earlier label, read from this same entry and given the
        // node's "text".
        if (!t->GetAttribute("label_template").empty()) {
            if (m_Label)
                CloseChild(m_Label.get());
            RemoveClosedChildren();
            m_Label.reset(new CLabelWidget());
            m_Label->LoadFromTemplate(*t, templates);
            m_Label->SetAnchors(AnchorLeft | AnchorRight | AnchorTop | AnchorBottom);
            SetText(ToWide(node.GetAttribute("text")));
            m_Label->FitSize(true);
        }
    }
    // Sized once images and label exist; SetSize may round up to the tile step.
    const CVector2 natural = GetPreferredSize();
    SetSize(natural.X, natural.Y);
    if (m_Label) {
        const CVector2 size = GetSize();
        m_Label->SetSize(size.X, size.Y);
        AddChild(m_Label);
    }
    if (t) {
        // Colours are read before SetStatePair applies the normal one to the label.
        const char* names[4] = {"color_normal", "color_over", "color_pressed", "color_disabled"};
        for (s32 i = 0; i < 4; ++i)
            t->ReadColor(names[i], m_StateColors[i]);
    }
    // Normal shown with a positive speed: the button rests on its normal image.
    SetStatePair(StateNormal, StateOver);
    if (m_FadeTimer)
        m_FadeTimer->SetSpeed(1);
    SetDisabled(node.GetBool("disabled"));
    bool useAlpha = m_UseAlpha != 0;
    if (t)
        t->ReadBool("use_alpha", useAlpha);
    // The node overrides the template, which overrides the current value.
    node.ReadBool("use_alpha", useAlpha);
    m_UseAlpha = useAlpha ? 1 : 0;
    CWidget::LoadFromTemplate(node, templates);
}

} // namespace lv::gui
