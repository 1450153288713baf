#pragma once
// The hexagon picture: twenty-one parts turned out of true, each click turning one part a step
// further (a full turn divided by the number of states) in a short animation; solved when every
// part stands upright. A full-screen minigame that leaves the HUD hint and the inventory usable.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameRotation.h"
#include "game/play/Minigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class MinigameHexagonRotate : public CMinigame
{
public:
    static constexpr s32 kPartCount = 21;
    static constexpr s32 kDefaultStates = 3;
    static constexpr s32 kDefaultTurnLength = 400;
    static constexpr float kPartDepth = 0.1f;
    static constexpr float kTurningDepth = 0.5f;
    static constexpr float kFrameDepth = 0.7f;
    static constexpr float kFrontDepth = 0.8f;

    MinigameHexagonRotate();
    ~MinigameHexagonRotate() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseUp(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    // Every part at its state's angle and resting depth.
    void ApplyAngles();
    // The part under a screen point, -1 for none.
    s32 HitPart(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsTurning() const { return m_Turn.IsRunning(); }
    s32 GetTurningPart() const { return m_TurningPart; }
    s32 GetElapsed() const { return static_cast<s32>(m_Turn.GetElapsed()); }
    s32 GetTurnLength() const { return m_TurnLength; }
    s32 GetStateCount() const { return m_StateCount; }
    s32 GetState(s32 part) const { return m_States[part]; }
    qe::CImageObject* GetPart(s32 part) const { return m_Parts[part]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    MinigameFullScreenSteps m_Steps;
    CPoint2i m_MousePosition;
    u8 m_Solved = 0;
    qe::CImageObject* m_Parts[kPartCount] = {};
    // Parts 02, 11, 13 and 18 start upright, 04, 05, 08, 14 and 20 two steps out, the rest one.
    s32 m_States[kPartCount] = {1, 0, 1, 2, 2, 1, 1, 2, 1, 1, 0, 1, 0, 2, 1, 1, 1, 0, 1, 2, 1};
    s32 m_StateCount = kDefaultStates;
    MinigameRotation m_Turn;
    s32 m_TurnLength = kDefaultTurnLength;
    s32 m_TurningPart = -1;
};

} // namespace game
