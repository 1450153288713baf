#pragma once
// The notepad's button in the bottom-left corner, drawn between the HUD's corner artwork (a
// back and a front clip). It opens the notepad and tells the player about new notes: a
// new-message animation for 2900 ms, then the news look until the notepad is opened.
#include "core/IntRect.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CRenderer;
}

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CHud;

class CHudNotebookButton
{
public:
    enum EState : s32
    {
        kStateNone = 0,
        kStateNormal = 1,
        kStateOver = 2,
        kStateNews = 3,
        kStateNewsOver = 4,
        kStateNewMessage = 5,
    };
    static constexpr s32 kNewMessageTime = 2900;

    CHudNotebookButton();
    ~CHudNotebookButton();
    CHudNotebookButton(const CHudNotebookButton&) = delete;
    CHudNotebookButton& operator=(const CHudNotebookButton&) = delete;

    // The HUD whose notepad the button opens (set by the HUD itself).
    void SetHud(CHud* hud) { m_Hud = hud; }

    void SetState(s32 state);
    s32 GetState() const { return m_State; }
    s32 GetNewMessageTime() const { return m_NewMessageTime; }
    void ReloadSkin();
    void SetNews(bool news);
    bool HasNews() const { return m_News; }
    const CIntRect& GetRect() const { return m_Rect; }
    const CClip& GetClip() const { return *m_ButtonClip; }

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);
    void SetAlpha(u16 alpha);

    s32 GetSaveSize() const { return 4; }
    void Save(qe::CBinaryWriter& writer);
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 4; }

private:
    void LoadClips();

    CHud* m_Hud = nullptr;
    CIntRect m_Rect = CIntRect(0, 620, 120, 150);
    s32 m_State = kStateNone;
    std::unique_ptr<CClip> m_ButtonClip;
    std::unique_ptr<CClip> m_BackClip;
    std::unique_ptr<CClip> m_FrontClip;
    bool m_News = false;
    s32 m_NewMessageTime = -1;
};

} // namespace game
