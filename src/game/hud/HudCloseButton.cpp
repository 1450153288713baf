/*
 * Draws a close button at the top of the screen, its right edge on the screen's right edge, from a
 * texture holding four equal frames side by side, with a string-table caption over it. Place sizes
 * the rectangle from one frame, or from the fallback size when the texture is missing. Draw picks
 * the frame by m_State, and Contains tests points against the same rectangle.
 */
#include "game/hud/HudCloseButton.h"

#include "core/Color.h"
#include "core/FloatRect.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "game/hud/Hud.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/ShortRect.h"
#include "graphics/TextureManager.h"

namespace game {

CHudCloseButton::CHudCloseButton(const CPoint2i& fallbackSize) : m_FallbackSize(fallbackSize)
{
    // A missing texture or font shows a message box, but construction goes on, and Place and Draw
    // work without it.
    m_Image = lv::graphics::CTextureManager::Instance().GetImage("windows_button");
    if (!m_Image)
        lv::core::ShowMessageBoxF("Error", "Can't load texture '%s'.", "windows_button");
    m_Font = lv::core::CFontManager::Instance()->FindFont("font_14");
    if (!m_Font)
        lv::core::ShowMessageBoxF("Error", "Can't load font '%s'.", "font_14");
    m_Text = lv::core::CStringTable::Instance().GetString(kTextId);
    Place();
}

void CHudCloseButton::Place()
{
    // One frame is a quarter of the texture's width: a 160 x 40 texture gives a 40 x 40 button at
    // x 1326 on a 1366-wide screen.
    const s32 width = m_Image ? static_cast<s32>(m_Image->GetWidth()) / 4 : m_FallbackSize.X;
    const s32 height = m_Image ? static_cast<s32>(m_Image->GetHeight()) : m_FallbackSize.Y;
    m_Rect = CIntRect(CHud::GetScreenSize().X - width, 0, width, height);
}

bool CHudCloseButton::Contains(const CVector2& point) const
{
    // The point is truncated to whole pixels before the test.
    return m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y));
}

void CHudCloseButton::Draw(lv::graphics::CRenderer& renderer) const
{
    const CColor white;
    if (m_Image) {
        // The frame's left texel is m_State times the frame width, so state 2 of 40-wide frames
        // starts at texel 80.
        const lv::graphics::CShortRect texels{static_cast<s16>(m_State * m_Rect.Width), 0,
                                              static_cast<s16>(m_Rect.Width), static_cast<s16>(m_Rect.Height)};
        renderer.DrawImagePart(m_Image,
                               CFloatRect(static_cast<float>(m_Rect.X), static_cast<float>(m_Rect.Y),
                                          static_cast<float>(m_Rect.Width), static_cast<float>(m_Rect.Height)),
                               texels, white);
    }
    // Without a texture the caption is still drawn in the same rectangle; a missing or empty
    // string draws nothing.
    if (m_Font && m_Text && *m_Text) {
        const CColor none = CColor::CColorArgb(0, 0, 0, 0);
        renderer.RenderText(m_Font, m_Text, m_Rect, kTextFlags, 0, white, none, none, none, -1, -1);
    }
}

} // namespace game
