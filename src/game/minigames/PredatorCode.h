#pragma once
// The five-wheel symbol lock: each click on a wheel's press area turns it one of five symbols
// further; it opens at 0, 1, 2, 3, 4 from left to right. An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/minigames/MinigameWheelLock.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class PredatorCode : public CMinigame
{
public:
    static constexpr s32 kWheelCount = 5;
    static constexpr s32 kSymbolCount = 5;
    static constexpr s32 kStartSymbols[kWheelCount] = {2, 2, 3, 1, 0};
    static constexpr s32 kTargetSymbols[kWheelCount] = {0, 1, 2, 3, 4};

    PredatorCode() = default;
    ~PredatorCode() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;

    bool IsSolved() const { return m_Wheels.IsSolved(); }
    bool IsDone() const { return m_Solved != 0; }
    const MinigameWheelLock& GetWheels() const { return m_Wheels; }
    MinigameInSceneSteps& GetSteps() { return m_Steps; }

private:
    // The first press area under a screen point, -1 for none.
    s32 AreaAt(const CPoint2i& point) const;

    u8 m_Solved = 0;
    u8 m_Started = 0;
    MinigameInSceneSteps m_Steps;
    qe::CAreaObject* m_Areas[kWheelCount] = {};
    CPoint2i m_MousePosition;
    MinigameWheelLock m_Wheels;
};

} // namespace game
