#pragma once
// The charging button in the bottom-right corner of every full-screen minigame: after a start
// delay it fills over the charge time, and once ready one press lets the minigame skip itself.
// It also times the minigame for the "thinker" achievement and, in a minigame replayed from the
// extras, shows the time spent when it goes away.
#include "anim/Clip.h"
#include "core/IntRect.h"
#include "core/Point2i.h"
#include "core/Types.h"

namespace lv::graphics {
class CRenderer;
}

namespace game {

class CGameWindow;

class CMinigameHintButton
{
public:
    enum EPhase : s32
    {
        kPhaseStart = 0,
        kPhaseReady = 1,
        kPhaseCharging = 2,
    };
    static constexpr s32 kStateClipCount = 4;
    static constexpr s32 kStartDelay = 1000;
    static constexpr s32 kChargeTime = 44000;
    static constexpr s32 kHardChargeTime = 89000;
    // The "hint_minigame_resume" clip's length that the charge is spread over.
    static constexpr float kChargeClipScale = 60600.0f;
    static constexpr s32 kAreaWidth = 120;
    static constexpr s32 kAreaHeight = 135;
    static constexpr s32 kBonusGameMode = 3;
    static constexpr s32 kTimeTitleString = 836;
    static constexpr s32 kTimeUnitString = 837;
    // The best time is kept in tenths of a second, below the value that marks an earned award.
    static constexpr u16 kBestTimeLimit = 1000;
    static constexpr u16 kThinkerTime = 200;

    static const char* const kStateClipNames[kStateClipCount];

    CMinigameHintButton();
    ~CMinigameHintButton();
    CMinigameHintButton(const CMinigameHintButton&) = delete;
    CMinigameHintButton& operator=(const CMinigameHintButton&) = delete;

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    // True when the press belongs to the button (taken even while it charges).
    bool OnClick(s32 x, s32 y);
    // Whether a press there is the button's: it is drawn, the point lies in its press area and no
    // tutorial step holds the presses.
    bool TakesPressAt(s32 x, s32 y) const;
    bool OnMouseMove(s32 x, s32 y);
    bool IsReady() const;
    void Layout();

    void SetPhase(s32 phase);
    s32 GetStateClipIndex() const;

    s32 GetPhase() const { return m_Phase; }
    s32 GetPhaseTime() const { return m_PhaseTime; }
    s32 GetTimeInMinigame() const { return m_TimeInMinigame; }
    bool IsUsed() const { return m_Used != 0; }
    bool IsHovered() const { return m_Hovered != 0; }
    const CIntRect& GetPressArea() const { return m_PressArea; }
    const CClip& GetStateClip(s32 index) const { return m_StateClips[index]; }
    const CClip& GetBackgroundClip() const { return m_BackgroundClip; }
    static s32 GetChargeTime() { return s_ChargeTime; }

private:
    void RecordTime();

    CClip m_StateClips[kStateClipCount];
    CClip m_BackgroundClip;
    s32 m_Phase = kPhaseStart;
    u8 m_Hovered = 0;
    CIntRect m_PressArea;
    s32 m_PhaseTime = 0;
    s32 m_TimeInMinigame = 0;
    u8 m_Used = 0;
    // The game its minigame belongs to, only compared, never followed: a button that goes away
    // with a game another one has replaced (the extras game started over a puzzle) records
    // nothing, neither in the new game nor in the profile.
    const CGameWindow* m_Game = nullptr;

    static s32 s_StartDelay;
    static s32 s_ChargeTime;
};

} // namespace game
