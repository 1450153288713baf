#pragma once
// The closing screen of the main story: on its first frame the HUD goes to its closing mode and
// turns transparent, the menu buttons hide, the profile is marked as having finished the main
// part with the bonus part unlocked, and the game is saved. Then one button in the top-right
// corner takes the player back to the main menu. It never completes its block.
#include "core/IntRect.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/hud/HudCloseButton.h"
#include "game/play/Minigame.h"

namespace game {

class FinalBtn : public CMinigame
{
public:
    // The corner the button keeps when "windows_button" is missing, so the player can still leave.
    static constexpr s32 kFallbackWidth = 150;
    static constexpr s32 kFallbackHeight = 40;

    FinalBtn();
    ~FinalBtn() override = default;

    void Load() override;
    void Deactivate() override {}
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    // Plays the scene's "back" clip again from its start, when the scene has one.
    virtual void RestartBackClip();

    s32 GetHovered() const { return m_Hovered; }
    bool HasClosed() const { return m_FirstUpdateDone != 0; }
    // The button in the top-right corner of the current screen.
    const CIntRect& GetRect();

private:
    void RunClosingSteps();

    s32 m_Hovered = 0;
    CHudCloseButton m_Button{CPoint2i(kFallbackWidth, kFallbackHeight)};
    u8 m_FirstUpdateDone = 0;
};

} // namespace game
