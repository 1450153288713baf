#pragma once
// The rulers: four rulers side by side, four positions each; a click on a ruler's press area
// turns that ruler a position forward and its direct neighbours a position back, all animated by
// their clips. Solved when the rulers stand at 2, 3, 0 and 1. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameRotation.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CClipObject;
} // namespace qe

namespace game {

class CMastyMinigame : public CMinigame
{
public:
    static constexpr s32 kRulerCount = 4;
    static constexpr s32 kPositions = 4;

    CMastyMinigame();
    ~CMastyMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    bool IsSolved() const;
    // The press area under a screen point, -1 for none.
    s32 HitArea(const CPoint2i& point) const;
    // The clip time that shows a position.
    s32 PositionTime(s32 position) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsTurning() const { return m_Turn.IsRunning(); }
    s32 GetTurningRuler() const { return m_TurningRuler; }
    s32 GetPosition(s32 ruler) const { return m_Positions[ruler]; }
    float GetClipLength() const { return m_ClipLength; }
    qe::CClipObject* GetRuler(s32 ruler) const { return m_Rulers[ruler]; }
    qe::CAreaObject* GetArea(s32 ruler) const { return m_Areas[ruler]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void ShowRulerTime(s32 ruler, s32 time);
    void PauseAt(s32 ruler, s32 position);
    // The neighbours a ruler's turn moves back: -1 where there is none.
    void Neighbours(s32 ruler, s32 (&out)[2]) const;

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    u8 m_PositionsApplied = 0;
    qe::CClipObject* m_Rulers[kRulerCount] = {};
    qe::CAreaObject* m_Areas[kRulerCount] = {};
    CPoint2i m_MousePosition;
    s32 m_Positions[kRulerCount] = {1, 0, 1, 2};
    s32 m_Targets[kRulerCount] = {2, 3, 0, 1};
    MinigameRotation m_Turn;
    float m_ClipLength = 0.0f;
    s32 m_TurningRuler = -1;
};

} // namespace game
