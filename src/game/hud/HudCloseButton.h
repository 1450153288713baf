#pragma once
// The close button of the HUD's full-screen panels (the map and the notepad): a frame of
// "windows_button" (four frames side by side: normal, hovered, pressed, ...) in the top-right
// corner of the screen, captioned with string 272 in "font_14".
#include "core/IntRect.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"

namespace lv::graphics {
class CFont;
class CImageHandle;
class CRenderer;
} // namespace lv::graphics

namespace game {

class CHudCloseButton
{
public:
    static constexpr s32 kTextId = 272;
    static constexpr s32 kTextFlags = 0x240;

    // Looks up the image, the font and the caption; a missing image or font is reported. Without
    // the image the button takes the fallback size, so that a caller can still be left by it.
    explicit CHudCloseButton(const CPoint2i& fallbackSize = CPoint2i(0, 0));
    CHudCloseButton(const CHudCloseButton&) = delete;
    CHudCloseButton& operator=(const CHudCloseButton&) = delete;

    // 0 normal, 1 hovered, 2 pressed.
    void SetState(s32 state) { m_State = state; }
    s32 GetState() const { return m_State; }
    const CIntRect& GetRect() const { return m_Rect; }
    // Moves the button into the top-right corner of the current screen.
    void Place();
    bool Contains(const CVector2& point) const;
    void Draw(lv::graphics::CRenderer& renderer) const;

private:
    s32 m_State = 0;
    const WChar* m_Text = nullptr;
    lv::graphics::CFont* m_Font = nullptr;
    lv::graphics::CImageHandle* m_Image = nullptr;
    CIntRect m_Rect;
    CPoint2i m_FallbackSize;
};

} // namespace game
