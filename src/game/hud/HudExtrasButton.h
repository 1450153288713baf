#pragma once
// The small button at the bottom left that opens the extras window over the game, as the game
// window's modal window. During the tutorial it only opens at the step that asks for it; at
// the other steps it takes the click and does nothing.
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

class CHudExtrasButton
{
public:
    enum EState : s32
    {
        kStateNormal = 0,
        kStateOver = 1,
    };
    // The tutorial step that asks for the extras, and the one it moves on to.
    static constexpr s32 kTutorialStepAsk = 12;
    static constexpr s32 kTutorialStepOpened = 15;

    CHudExtrasButton();
    ~CHudExtrasButton();
    CHudExtrasButton(const CHudExtrasButton&) = delete;
    CHudExtrasButton& operator=(const CHudExtrasButton&) = delete;

    // Loads the state's clip and places it in the screen's bottom-left corner.
    void SetState(s32 state);
    s32 GetState() const { return m_State; }
    const CIntRect& GetRect() const { return m_Rect; }
    const CClip& GetClip() const { return *m_Clip; }

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);
    void SetAlpha(u16 alpha);
    void Layout() {}

    // The button writes nothing into the saved game.
    s32 GetSaveSize() const { return 0; }
    void Save(qe::CBinaryWriter&) {}
    bool Load(qe::CBinaryReader&) { return true; }
    u32 GetMaxSaveSize() const { return 0; }

private:
    CIntRect m_Rect = CIntRect(124, 674, 38, 38);
    s32 m_State = kStateNormal;
    std::unique_ptr<CClip> m_Clip;
};

} // namespace game
