#pragma once
// An in-scene code lock of a few wheels, each turned one symbol forward by a press on its own
// area, open when every wheel shows its target. The locks differ in names, symbols, values, a
// sound per press and what else moves with a turn (levers); they derive from this and say so
// through the layout and the turn hooks.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/minigames/MinigameWheelLock.h"
#include "game/play/Minigame.h"

namespace game {

struct SCodeLockLayout
{
    // The name the log gives the lock.
    const char* name;
    // Wheel clips prefix + 1 ..., press areas prefix + 1 ...
    const char* wheelPrefix;
    const char* areaPrefix;
    s32 wheels;
    s32 symbols;
    const s32* starts;
    const s32* targets;
    // Played on every accepted press; null for none.
    const char* pressSound;
    // Whether the hand cursor still shows over an area once the lock is open.
    bool handWhenSolved;
    // Wheels and areas through the scene's typed lookups, which report a missing object themselves
    // and give a stand-in; otherwise found silently, a missing one logged and left out.
    bool typedLookups;
};

class MinigameCodeLock : public CMinigame
{
public:
    static constexpr s32 kMaxWheels = 5;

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

protected:
    explicit MinigameCodeLock(const SCodeLockLayout& layout) : m_Layout(layout) {}

    // After the wheels and areas are loaded.
    virtual void OnLoaded() {}
    // A press started turning the wheel; the turn ended (before the solution test).
    virtual void OnTurnBegun(s32) {}
    virtual void OnTurnEnded(s32) {}
    // Starts the clip of the wheel a press set turning.
    void PlayTurningWheel() { m_Wheels.PlayTurning(); }
    // The first press area under a screen point, -1 for none.
    s32 AreaAt(const CPoint2i& point) const;

private:
    const SCodeLockLayout& m_Layout;
    u8 m_Solved = 0;
    u8 m_Started = 0;
    MinigameInSceneSteps m_Steps;
    MinigameWheelLock m_Wheels;
    qe::CSceneObject* m_Areas[kMaxWheels] = {};
    CPoint2i m_MousePosition;
};

} // namespace game
