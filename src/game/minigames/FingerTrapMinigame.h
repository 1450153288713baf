#pragma once
// The finger trap: seven buttons pressed in one fixed order. A right press keeps its button
// down, a wrong one lets every button up and the order starts again. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CImageObject;
} // namespace qe

namespace game {

class FingerTrapMinigame : public CMinigame
{
public:
    static constexpr s32 kButtonCount = 7;
    static constexpr float kDefaultPressTime = 100.0f;
    static constexpr const char* kPressSound = "locations_m06_cabinet_casket_button";
    // The order as 0-based buttons: 6, 3, 4, 1, 7, 5, 2.
    static constexpr s32 kOrder[kButtonCount] = {5, 2, 3, 0, 6, 4, 1};

    FingerTrapMinigame();
    ~FingerTrapMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;
    void ShowFeedback() override;

    // The button (0-based) whose area lies under a screen point; pressed buttons are skipped.
    s32 HitTest(const CPoint2i& point) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0; }
    s32 GetProgress() const { return m_Progress; }
    s32 GetPressed() const { return m_Pressed; }
    float GetPressTime() const { return m_PressTime; }
    bool IsButtonUp(s32 button) const;
    qe::CImageObject* GetButton(s32 button) const { return m_Buttons[button]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    u8 m_Solved = 0;
    MinigameFullScreenSteps m_Steps;
    CPoint2i m_MousePosition;
    qe::CImageObject* m_Buttons[kButtonCount] = {};
    qe::CAreaObject* m_Areas[kButtonCount] = {};
    s32 m_Progress = 0;
    float m_PressTimer = 0.0f;
    float m_PressTime = kDefaultPressTime;
    u8 m_Busy = 0;
    s32 m_Pressed = -1;
};

} // namespace game
