#pragma once
// The symbol panel: ten buttons, each press toggling one between up and pushed; it opens when
// exactly buttons 2, 4, 8 and 10 are pushed, a short moment after the last press, without the
// completion sound. An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInScene.h"

namespace qe {
class CImageObject;
}

namespace game {

class CodeSymbolsMinigame : public MinigameInScene
{
public:
    static constexpr s32 kButtonCount = 10;
    static constexpr s32 kDefaultAnimLength = 100;
    static constexpr const char* kButtonSound = "locations_park_m07_frank_button";

    CodeSymbolsMinigame() = default;
    ~CodeSymbolsMinigame() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // The button under a screen point (its up image, or the pushed one while it is pushed), -1
    // for none.
    s32 HitButton(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsBusy() const { return m_Busy != 0; }
    s32 GetState(s32 button) const { return m_States[button]; }
    s32 GetAnimLength() const { return m_AnimLength; }
    qe::CImageObject* GetUp(s32 button) const { return m_Up[button]; }
    qe::CImageObject* GetPushed(s32 button) const { return m_Pushed[button]; }

private:
    void ReadParam(const MinigameParamReader& params);

    u8 m_Started = 0;
    qe::CImageObject* m_Up[kButtonCount] = {};
    qe::CImageObject* m_Pushed[kButtonCount] = {};
    s32 m_States[kButtonCount] = {};
    s32 m_Targets[kButtonCount] = {0, 1, 0, 1, 0, 0, 0, 1, 0, 1};
    s32 m_AnimTime = 0;
    s32 m_AnimLength = kDefaultAnimLength;
    u8 m_Busy = 0;
    s32 m_Pressed = -1;
};

} // namespace game
