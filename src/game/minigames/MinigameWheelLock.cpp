/*
 * Keeps the value and target of each wheel of a code lock in one vector, with one clip duration
 * and one symbol count shared by all wheels. Either LoadWheels, or Reset followed by AddWheel,
 * sets the lock up. A turn of one wheel at a time then runs as Begin, PlayTurning and Advance once
 * per frame, and IsSolved compares each value with its target.
 */
#include "game/minigames/MinigameWheelLock.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "qe/ClipObject.h"

#include <algorithm>

namespace game {

void MinigameWheelLock::Reset(s32 symbols)
{
    m_Wheels.clear();
    // At least one symbol, so the divisions in SymbolTime and Advance and the modulo in Advance
    // never meet zero.
    m_Symbols = std::max(symbols, 1);
    m_Duration = 0.0f;
    m_Time = 0.0f;
    m_Turning = false;
    m_Selected = -1;
}

void MinigameWheelLock::AddWheel(qe::CClipObject* clip, s32 value, s32 target)
{
    m_Wheels.push_back(SWheel{clip, value, target});
}

void MinigameWheelLock::LoadWheels(qe::CScene* scene, const char* minigame, const char* prefix, s32 count,
                                   s32 symbols, const s32* starts, const s32* targets)
{
    Reset(symbols);
    // Scene wheels are numbered from 1, while starts and targets are read from index 0, so both
    // arrays need count entries.
    for (s32 n = 1; n <= count; ++n)
        AddWheel(MinigameCommon::FindClipOrReport(scene, minigame, MinigameCommon::NumberedName(prefix, n).GetText()),
                 starts[n - 1], targets[n - 1]);
    qe::CClipObject* lengthWheel = count > 0 ? m_Wheels.back().clip : nullptr;
    for (size_t i = 0; !lengthWheel && i < m_Wheels.size(); ++i)
        lengthWheel = m_Wheels[i].clip;
    m_Duration = static_cast<float>(MinigameCommon::ClipDuration(lengthWheel));
    ShowAll();
}

s32 MinigameWheelLock::SymbolTime(s32 value) const
{
    // Example: duration 1000, 8 symbols and value 3 give 375.
    return static_cast<s32>(static_cast<float>(value) * m_Duration / static_cast<float>(m_Symbols));
}

void MinigameWheelLock::ShowWheel(s32 wheel)
{
    if (wheel < 0 || wheel >= GetCount())
        return;
    SWheel& w = m_Wheels[static_cast<size_t>(wheel)];
    if (!w.clip)
        return;
    CClip& clip = w.clip->GetClip();
    clip.SetTime(SymbolTime(w.value));
    clip.Pause();
    clip.Update();
}

void MinigameWheelLock::ShowAll()
{
    for (s32 i = 0; i < GetCount(); ++i)
        ShowWheel(i);
}

bool MinigameWheelLock::Begin(s32 wheel)
{
    if (m_Turning || wheel < 0 || wheel >= GetCount() || !m_Wheels[static_cast<size_t>(wheel)].clip)
        return false;
    m_Selected = wheel;
    m_Turning = true;
    m_Time = 0.0f;
    return true;
}

void MinigameWheelLock::PlayTurning()
{
    if (m_Turning && m_Wheels[static_cast<size_t>(m_Selected)].clip)
        m_Wheels[static_cast<size_t>(m_Selected)].clip->GetClip().Play();
}

bool MinigameWheelLock::Advance(float dt)
{
    if (!m_Turning)
        return false;
    SWheel& w = m_Wheels[static_cast<size_t>(m_Selected)];
    m_Time += dt;
    // Example with duration 1000 and 8 symbols: the step is 125, so wheel 7 shows 925 after 50 ms.
    // Reaching 125 sets the value to (7 + 1) % 8 = 0, ShowWheel pauses it at time 0, and any time
    // past the step is dropped.
    const float step = m_Duration / static_cast<float>(m_Symbols);
    if (m_Time < step)
    {
        if (w.clip)
        {
            CClip& clip = w.clip->GetClip();
            clip.SetTime(static_cast<s32>(static_cast<float>(w.value) * step + m_Time));
            clip.Update();
        }
        return false;
    }
    w.value = (w.value + 1) % m_Symbols;
    ShowWheel(m_Selected);
    m_Turning = false;
    return true;
}

bool MinigameWheelLock::IsSolved() const
{
    // True for a lock with no wheels.
    return std::all_of(m_Wheels.begin(), m_Wheels.end(), [](const SWheel& w) { return w.value == w.target; });
}

} // namespace game
