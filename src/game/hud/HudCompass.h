#pragma once
// The picture on the map's button at the bottom left: a compass that lights up while the
// pointer is over the map's open-button area. Clicks go on to the map; it saves nothing.
#include "core/IntRect.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CRenderer;
}

namespace game {

class CHudCompass
{
public:
    enum EState : s32
    {
        kStateNone = 0,
        kStateNormal = 1,
        kStateOver = 2,
    };

    CHudCompass();
    ~CHudCompass();
    CHudCompass(const CHudCompass&) = delete;
    CHudCompass& operator=(const CHudCompass&) = delete;

    void SetState(s32 state);
    s32 GetState() const { return m_State; }
    const CIntRect& GetRect() const { return m_Rect; }
    const CClip& GetClip() const { return *m_Clip; }

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnMouseMove(const CVector2& point);
    bool OnClick(const CVector2&) { return false; }
    void SetAlpha(u16 alpha);
    u32 GetMaxSaveSize() const { return 0; }

private:
    CIntRect m_Rect = CIntRect(140, 715, 60, 60);
    s32 m_State = kStateNone;
    std::unique_ptr<CClip> m_Clip;
};

} // namespace game
