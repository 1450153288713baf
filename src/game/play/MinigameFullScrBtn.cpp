/*
 * Draws and hit-tests a captioned button cut from a strip of four frames, plus a second captioned
 * button at the top right that only acts in the bonus game mode while it is shown. Init fetches
 * images, fonts and captions and places the main button by screen width. OnMouseMove sets each
 * button's hover flag and the hand cursor, and Draw uses those flags as frame indices with a
 * centred caption. OnClick reports the main button and itself completes the level on the second.
 * Activate pushes the HUD's minigame mode and Deactivate pops it, so calls must pair.
 */
#include "game/play/MinigameFullScrBtn.h"

#include "core/Color.h"
#include "core/FloatRect.h"
#include "core/StringTable.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/ShortRect.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"

namespace game {

namespace {

constexpr s32 kFullScrBonusMode = 3;
// Centred horizontally and vertically.
constexpr s32 kFullScrTextFlags = 0x40 | 0x200;

// Asked on every call rather than kept from Init, so a change of game mode shows on the next draw
// or input.
bool InBonusMode()
{
    const CGameWindow* window = CGameWindow::GetInstance();
    return window && window->GetGameMode() == kFullScrBonusMode;
}

CFloatRect ToFloatRect(const CIntRect& r)
{
    return CFloatRect(static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.Width),
                      static_cast<float>(r.Height));
}

// Frame n starts at texel column n * frameWidth: a 480-wide strip gives 120-wide frames, frame 1
// starting at 120. The height comes from the destination, so the frame is drawn at its own scale.
void DrawFrame(lv::graphics::CRenderer& renderer, lv::graphics::CImageHandle* image, const CIntRect& destination,
               s32 frame, s32 frameWidth)
{
    lv::graphics::CShortRect texels;
    // The s16 casts hold only for strips narrower than 32768 texels.
    texels.x = static_cast<s16>(frame * frameWidth);
    texels.width = static_cast<s16>(frameWidth);
    texels.height = static_cast<s16>(destination.Height);
    renderer.DrawImagePart(image, ToFloatRect(destination), texels, CColor(0xffffffffu));
}

} // namespace

void CMinigameFullScrBtn::Init(const char* texture, const char* font, s32 captionId, float x, float y)
{
    lv::graphics::CTextureManager& textures = lv::graphics::CTextureManager::Instance();
    m_Image = textures.GetImage(texture);
    m_ExtrasImage = textures.GetImage("windows_button");
    if (lv::core::CFontManager* fonts = lv::core::CFontManager::Instance())
    {
        m_Font = fonts->FindFont(font);
        m_ExtrasFont = fonts->FindFont("font_14");
    }
    m_Text = lv::core::CStringTable::Instance().GetString(captionId);
    m_ExtrasText = lv::core::CStringTable::Instance().GetString(kExtrasCaption);
    m_Hovered = 0;
    m_ExtrasHovered = 0;

    const CPoint2i size = CHud::GetScreenSize();
    // Bonus mode puts the centre 100 from the right and 30 from the bottom; layouts 1366 wide or
    // more take the caller's centre; narrower ones go 270 from the right, e.g. (754, 738) on 1024
    // by 768.
    if (InBonusMode())
        m_Position = CVector2(static_cast<float>(size.X - 100), static_cast<float>(size.Y - 30));
    else if (size.X >= 1366)
        m_Position = CVector2(x, y);
    else
        m_Position = CVector2(static_cast<float>(size.X - 270), static_cast<float>(size.Y - 30));

    // A 400 by 60 strip centred at (754, 738) gives a 100 by 60 rect at (704, 708); with no image
    // the rect has zero size.
    const s32 frameWidth = m_Image ? m_Image->GetWidth() / 4 : 0;
    const s32 frameHeight = m_Image ? m_Image->GetHeight() : 0;
    m_Rect = CIntRect(static_cast<s32>(m_Position.X - static_cast<float>(frameWidth / 2)),
                      static_cast<s32>(m_Position.Y - static_cast<float>(frameHeight / 2)), frameWidth, frameHeight);
    // The second button is a frame of its own picture, whose frames need not match the main
    // button's: sized by them and kept inside the screen's right edge, it shows whole.
    const s32 extrasWidth = m_ExtrasImage ? m_ExtrasImage->GetWidth() / 4 : frameWidth;
    // Without its own picture the second button takes the main button's frame size.
    const s32 extrasHeight = m_ExtrasImage ? m_ExtrasImage->GetHeight() : frameHeight;
    m_ExtrasRect = CIntRect(size.X - extrasWidth, 6, extrasWidth, extrasHeight);
}

void CMinigameFullScrBtn::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Image)
        return;
    const CColor white(0xffffffffu);
    const CColor none(0u);
    // m_Hovered is only ever 0 or 1, so it selects the idle frame 0 or the hovered frame 1.
    DrawFrame(renderer, m_Image, m_Rect, m_Hovered, m_Rect.Width);
    if (m_Font && m_Text)
        renderer.RenderText(m_Font, m_Text, m_Rect, kFullScrTextFlags, 0, white, none, none, none, -1, -1);
    // The main button draws in any mode; the second one only when both conditions hold.
    if (!InBonusMode() || !m_ExtrasShown)
        return;
    if (m_ExtrasImage)
        DrawFrame(renderer, m_ExtrasImage, m_ExtrasRect, m_ExtrasHovered, m_ExtrasRect.Width);
    if (m_ExtrasFont && m_ExtrasText)
        renderer.RenderText(m_ExtrasFont, m_ExtrasText, m_ExtrasRect, kFullScrTextFlags, 0, white, none, none, none, -1,
                            -1);
}

bool CMinigameFullScrBtn::OnClick(const CPoint2i& point)
{
    // Tested first, so where the two rects overlap a click counts for the main button.
    if (m_Rect.Contains(point.X, point.Y))
        return true;
    if (InBonusMode() && m_ExtrasShown && m_ExtrasRect.Contains(point.X, point.Y))
        CGameWindow::GetInstance()->SetLevelCompleted();
    return false;
}

bool CMinigameFullScrBtn::OnMouseMove(const CPoint2i& point)
{
    // Both flags are cleared first, so leaving the buttons shows the idle frames again. The cursor
    // is set only on a hit and left alone on a miss.
    m_Hovered = 0;
    m_ExtrasHovered = 0;
    if (m_Rect.Contains(point.X, point.Y))
        m_Hovered = 1;
    else if (InBonusMode() && m_ExtrasShown && m_ExtrasRect.Contains(point.X, point.Y))
        m_ExtrasHovered = 1;
    else
        return false;
    lv::gui::CCursorManager::Instance().SetCursor(kHandCursor);
    return true;
}

void CMinigameFullScrBtn::Activate()
{
    if (CGameWindow* window = CGameWindow::GetInstance())
    {
        window->GetHud().PushMode(CHud::kModeMinigame);
        // Refreshed after the push, once the HUD is in its minigame mode.
        window->RefreshMenuButtons();
    }
}

void CMinigameFullScrBtn::Deactivate()
{
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->GetHud().PopMode();
}

void CMinigameFullScrBtn::SetPosition(const CVector2& centre)
{
    if (!m_Image)
        return;
    // Only the main rect moves; its size, m_Position and the second button keep their Init values.
    const s32 frameWidth = m_Image->GetWidth() / 4;
    m_Rect.X = static_cast<s32>(centre.X) - frameWidth / 2;
    m_Rect.Y = static_cast<s32>(centre.Y) - m_Image->GetHeight() / 2;
}

} // namespace game
