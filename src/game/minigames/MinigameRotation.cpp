/*
 * Implements the shared step timer and the cycle arithmetic for the rotation puzzles.
 */
#include "game/minigames/MinigameRotation.h"

namespace game {

void MinigameRotation::Start(float length)
{
    m_Running = true;
    m_Elapsed = 0.0f;
    m_Length = length;
}

bool MinigameRotation::Advance(float delta)
{
    if (!m_Running)
        return false;
    m_Elapsed += delta;
    if (m_Elapsed < m_Length)
        return false;
    m_Running = false;
    return true;
}

s32 MinigameRotation::Forward(s32 value, s32 count)
{
    // Forward(2, 3) gives 0 and Back(0, 3) gives 2; a count of 0 or less gives 0.
    return count > 0 ? (value + 1) % count : 0;
}

s32 MinigameRotation::Back(s32 value, s32 count)
{
    return count > 0 ? (value + count - 1) % count : 0;
}

float MinigameRotation::StepAngle(float step, s32 steps)
{
    return steps > 0 ? step * kFullTurn / static_cast<float>(steps) : 0.0f;
}

} // namespace game
