#pragma once
// The wheels of a code lock: each wheel is a clip object that shows its symbols one after
// another over the clip's duration; a turn plays the clip from one symbol to the next over one
// symbol's share of the duration, then the wheel stands on the next symbol (the last wraps to 0).
#include "core/Types.h"

#include <vector>

namespace qe {
class CClipObject;
class CScene;
} // namespace qe

namespace game {

class MinigameWheelLock
{
public:
    // Drops the wheels; the lock then has `symbols` symbols per wheel.
    void Reset(s32 symbols);
    void AddWheel(qe::CClipObject* clip, s32 value, s32 target);
    // Resets to `count` wheels prefix1, prefix2, ... of the scene, each at its start value, shown.
    // A missing wheel is logged with the minigame's name and cannot turn, so the lock then cannot
    // open. The last wheel's length serves all; when it is missing, the first present wheel's.
    void LoadWheels(qe::CScene* scene, const char* minigame, const char* prefix, s32 count, s32 symbols,
                    const s32* starts, const s32* targets);
    // The clip duration all wheels share (ms).
    void SetDuration(float duration) { m_Duration = duration; }
    float GetDuration() const { return m_Duration; }

    // A wheel's clip at its value's time, paused.
    void ShowWheel(s32 wheel);
    void ShowAll();
    // Starts turning that wheel; false while another turn runs or for a wheel that does not exist
    // or has no clip.
    bool Begin(s32 wheel);
    // Starts the turning wheel's clip (the turn still sets its time every frame).
    void PlayTurning();
    // Advances the turn by dt ms; true on the frame the wheel reached its next symbol.
    bool Advance(float dt);
    bool IsSolved() const;

    bool IsTurning() const { return m_Turning; }
    s32 GetTurningWheel() const { return m_Turning ? m_Selected : -1; }
    s32 GetSelected() const { return m_Selected; }
    void SetSelected(s32 wheel) { m_Selected = wheel; }
    float GetTurnTime() const { return m_Time; }
    s32 GetCount() const { return static_cast<s32>(m_Wheels.size()); }
    s32 GetValue(s32 wheel) const { return m_Wheels[static_cast<size_t>(wheel)].value; }
    void SetValue(s32 wheel, s32 value) { m_Wheels[static_cast<size_t>(wheel)].value = value; }
    qe::CClipObject* GetClip(s32 wheel) const { return m_Wheels[static_cast<size_t>(wheel)].clip; }
    // The clip time of a symbol: value x duration / symbols, truncated to ms.
    s32 SymbolTime(s32 value) const;

private:
    struct SWheel
    {
        qe::CClipObject* clip;
        s32 value;
        s32 target;
    };
    std::vector<SWheel> m_Wheels;
    s32 m_Symbols = 1;
    float m_Duration = 0.0f;
    float m_Time = 0.0f;
    bool m_Turning = false;
    s32 m_Selected = -1;
};

} // namespace game
