#pragma once
// The strategy guide's button at the bottom right. It is drawn and answers the pointer (its
// look changes and the hand cursor shows), and keeps its two page indices in the saved game.
// A click on it opens the guide file the game ships (as the main menu's guide button does);
// without one it declines the click, which goes on to the next panel.
#include "core/IntRect.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CFont;
class CImageHandle;
class CRenderer;
} // namespace lv::graphics

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CSceneStack;

class CHudGuide
{
public:
    CHudGuide();
    ~CHudGuide();
    CHudGuide(const CHudGuide&) = delete;
    CHudGuide& operator=(const CHudGuide&) = delete;

    void Attach(CSceneStack* sceneStack) { m_SceneStack = sceneStack; }
    void Layout();
    void LoadButtonClip();
    void SetAlpha(u16 alpha);
    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnMouseMove(const CVector2& point);
    bool OnClick(const CVector2& point);

    const CIntRect& GetRect() const { return m_Rect; }
    bool IsHovered() const { return m_Hovered; }
    const CClip& GetClip() const { return *m_Clip; }
    s32 GetPage() const { return m_Page; }
    s32 GetSymbolPage() const { return m_SymbolPage; }
    void SetPages(s32 page, s32 symbolPage)
    {
        m_Page = page;
        m_SymbolPage = symbolPage;
    }

    s32 GetSaveSize() const { return 8; }
    void Save(qe::CBinaryWriter& writer);
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 8; }

private:
    std::unique_ptr<CClip> m_Clip;
    CIntRect m_Rect;
    s32 m_Page = 0;
    s32 m_SymbolPage = 0;
    bool m_Hovered = false;
    CSceneStack* m_SceneStack = nullptr;
    lv::graphics::CImageHandle* m_Image = nullptr;
    lv::graphics::CFont* m_Font = nullptr;
};

} // namespace game
