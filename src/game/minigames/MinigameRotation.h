#pragma once
// What the rotation puzzles share: one timed step (a turn or a move that runs for a length of
// milliseconds and then lands), stepping a value around a cycle, the angle of a step, and the
// contents of a ring of places moving one place on.
#include "core/Types.h"

namespace game {

class MinigameRotation
{
public:
    // One full turn in radians, as the pieces' angles use it.
    static constexpr float kFullTurn = 6.2831855f;

    // Starts a step of that length; a step already running starts again.
    void Start(float length);
    // Adds the frame's time; true once the step has reached its length (it then stops).
    bool Advance(float delta);
    void Stop() { m_Running = false; }

    bool IsRunning() const { return m_Running; }
    float GetElapsed() const { return m_Elapsed; }
    float GetLength() const { return m_Length; }
    // How far the step has run, 0 to below 1.
    float GetFraction() const { return m_Length > 0.0f ? m_Elapsed / m_Length : 0.0f; }

    // value + 1 and value - 1 around a cycle of `count` (0 .. count - 1).
    static s32 Forward(s32 value, s32 count);
    static s32 Back(s32 value, s32 count);
    // The angle of `step` steps of a full turn divided into `steps`.
    static float StepAngle(float step, s32 steps);
    // The content of ring place i goes to ring place i + 1, the last to the first.
    template <typename T> static void ShiftAlongRing(T* contents, const s32* ring, s32 count)
    {
        if (count <= 1)
            return;
        T last = contents[ring[count - 1]];
        for (s32 i = count - 1; i > 0; --i)
            contents[ring[i]] = contents[ring[i - 1]];
        contents[ring[0]] = last;
    }

private:
    bool m_Running = false;
    float m_Elapsed = 0.0f;
    float m_Length = 0.0f;
};

} // namespace game
