#pragma once
// The eight-switch control panel: a click presses a switch and, after a short press time,
// toggles it; it opens when exactly switches 1, 2, 4 and 6 are on, without the completion sound.
// Each switch is off while its "off" overlay shows. An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class NotesCodeMinigame : public CMinigame
{
public:
    static constexpr s32 kButtonCount = 8;
    static constexpr s32 kDefaultPressTime = 100;
    static constexpr const char* kButtonSound = "locations_park_m11_ruins_contr_button";

    NotesCodeMinigame() = default;
    ~NotesCodeMinigame() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;

    // The switch under a screen point, on or off, -1 for none.
    s32 HitButton(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsPressing() const { return m_Pressing != 0; }
    // On while its overlay is hidden.
    bool IsOn(s32 button) const;
    s32 GetPressTime() const { return m_PressTime; }
    qe::CImageObject* GetOverlay(s32 button) const { return m_Off[button]; }

private:
    u8 m_Solved = 0;
    MinigameInSceneSteps m_Steps;
    CPoint2i m_MousePosition;
    qe::CImageObject* m_Off[kButtonCount] = {};
    s32 m_Pattern[kButtonCount] = {1, 1, 0, 1, 0, 1, 0, 0};
    s32 m_Time = 0;
    s32 m_PressTime = kDefaultPressTime;
    u8 m_Pressing = 0;
    s32 m_Pressed = -1;
};

} // namespace game
