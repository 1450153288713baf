#pragma once
// The eight-switch control panel: a click presses a switch and, after a short press time,
// toggles it; it opens when exactly switches 1, 2, 4 and 6 are on, without the completion sound.
// Each switch is off while its "off" overlay shows. An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInScene.h"

namespace qe {
class CImageObject;
}

namespace game {

class NotesCodeMinigame : public MinigameInScene
{
public:
    static constexpr s32 kButtonCount = 8;
    static constexpr s32 kDefaultPressTime = 100;
    static constexpr const char* kButtonSound = "locations_park_m11_ruins_contr_button";

    NotesCodeMinigame() : MinigameInScene(true) {}
    ~NotesCodeMinigame() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // The switch under a screen point, on or off, -1 for none.
    s32 HitButton(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsPressing() const { return m_Pressing != 0; }
    // On while its overlay is hidden.
    bool IsOn(s32 button) const;
    s32 GetPressTime() const { return m_PressTime; }
    qe::CImageObject* GetOverlay(s32 button) const { return m_Off[button]; }

private:
    void ReadParam(const MinigameParamReader& params);

    qe::CImageObject* m_Off[kButtonCount] = {};
    s32 m_Pattern[kButtonCount] = {1, 1, 0, 1, 0, 1, 0, 0};
    s32 m_Time = 0;
    s32 m_PressTime = kDefaultPressTime;
    u8 m_Pressing = 0;
    s32 m_Pressed = -1;
};

} // namespace game
