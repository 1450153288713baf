#pragma once
// The clock with a date: five number wheels, a month wheel, a day wheel and two clock hands. A
// press on a wheel's area or on a hand moves it one step on with a short animation; it is solved
// when every wheel and both hands show their targets, and then completes as a skip (no sound).
// An in-scene minigame; besides the feedback corner, a captioned hint button shows its feedback
// text, as the full-screen puzzles' button shows theirs.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameFullScrBtn.h"

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class ClockWithDataMinigame : public CMinigame
{
public:
    static constexpr s32 kNumberCount = 5;
    static constexpr s32 kNumberSteps = 10;
    static constexpr s32 kMonthSteps = 12;
    static constexpr s32 kDaySteps = 4;
    static constexpr s32 kHandSteps = 12;
    static constexpr s32 kStartNumbers[kNumberCount] = {0, 1, 5, 2, 2};
    static constexpr s32 kTargetNumbers[kNumberCount] = {1, 9, 8, 8, 3};
    static constexpr s32 kStartMonth = 2;
    static constexpr s32 kTargetMonth = 7;
    static constexpr s32 kStartDay = 0;
    static constexpr s32 kTargetDay = 0;
    static constexpr s32 kStartHands[2] = {1, 3};
    static constexpr s32 kTargetHands[2] = {8, 0};
    static constexpr float kHandStepTime = 200.0f;
    // A step's animation moves at most this much in one frame (ms).
    static constexpr s32 kFrameCap = 50;

    ClockWithDataMinigame();
    ~ClockWithDataMinigame() override = default;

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

    bool IsSolved() const;
    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0; }
    s32 GetNumber(s32 index) const { return m_Numbers[index]; }
    s32 GetMonth() const { return m_Month; }
    s32 GetDay() const { return m_Day; }
    s32 GetHand(s32 index) const { return m_Hands[index]; }
    float GetAnimationTime() const { return m_AnimationTime; }
    float GetNumberLength() const { return m_NumberLength; }
    // The angle (radians) a hand shows for a value, fractions included.
    static float HandAngle(s32 hand, float value);
    MinigameInSceneSteps& GetSteps() { return m_Steps; }
    const CMinigameFullScrBtn& GetHintCaption() const { return m_HintCaption; }
    // The hint button shows while unsolved and with a feedback text to show.
    bool HasHintCaption() const { return !m_Solved && m_Steps.GetFeedback().GetTextId() >= 0; }

private:
    void ShowAll();
    // Ends a wheel's step once the animation time reaches one step, otherwise shows it in between.
    bool AdvanceWheel(qe::CClipObject* wheel, s32& value, float length, s32 steps);
    void ShowHand(s32 hand, float value);

    u8 m_Solved = 0;
    u8 m_Started = 0;
    MinigameInSceneSteps m_Steps;
    CMinigameFullScrBtn m_HintCaption;
    qe::CClipObject* m_NumberWheels[kNumberCount] = {};
    qe::CSceneObject* m_NumberAreas[kNumberCount] = {};
    qe::CClipObject* m_MonthWheel = nullptr;
    qe::CSceneObject* m_MonthArea = nullptr;
    qe::CImageObject* m_HandObjects[2] = {};
    qe::CClipObject* m_DayWheel = nullptr;
    qe::CSceneObject* m_DayArea = nullptr;
    CPoint2i m_MousePosition;
    s32 m_Numbers[kNumberCount] = {kStartNumbers[0], kStartNumbers[1], kStartNumbers[2], kStartNumbers[3],
                                   kStartNumbers[4]};
    s32 m_Month = kStartMonth;
    s32 m_Day = kStartDay;
    s32 m_Hands[2] = {kStartHands[0], kStartHands[1]};
    float m_AnimationTime = 0.0f;
    float m_NumberLength = 0.0f;
    float m_MonthLength = 0.0f;
    float m_DayLength = 0.0f;
    u8 m_Busy = 0;
    s32 m_TurningNumber = -1;
    s32 m_TurningMonth = -1;
    s32 m_TurningHand = -1;
    s32 m_TurningDay = -1;
};

} // namespace game
