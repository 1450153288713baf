/*
 * Steps through a minigame's name/value argument pairs with a cursor. Next loads the current pair,
 * and Is, GetText, GetInt, GetFloat and GetObject all read that pair; before the first Next they
 * read the initial empty strings.
 */
#include "game/minigames/MinigameParamReader.h"

#include "qe/MinigameBase.h"
#include "qe/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace game {

MinigameParamReader::MinigameParamReader(const qe::CMinigameBase& minigame)
    : m_Params(minigame.GetParams()), m_Scene(minigame.GetScene()), m_Count(m_Params.GetCount())
{
}

bool MinigameParamReader::Next()
{
    if (m_Next >= m_Count)
        return false;
    m_Name = m_Params.GetName(m_Next).GetText();
    m_Value = m_Params.GetValue(m_Next).GetText();
    ++m_Next;
    return true;
}

bool MinigameParamReader::Is(const char* keyword) const
{
    // This is a substring test. A null keyword never matches, and an empty keyword matches every
    // name because strstr finds it at the start.
    return keyword && std::strstr(m_Name, keyword) != nullptr;
}

const char* MinigameParamReader::GetText() const
{
    return m_Value;
}

qe::CSceneObject* MinigameParamReader::GetObject() const
{
    return m_Scene ? m_Scene->FindObject(m_Value) : nullptr;
}

s32 MinigameParamReader::ToInt(const char* text)
{
    if (!text)
        return 0;
    // Wider than the result, then bounded: a long run of digits must not overflow.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<s32>(std::clamp<long long>(value, std::numeric_limits<s32>::min(),
                                                  std::numeric_limits<s32>::max()));
}

float MinigameParamReader::ToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    const float value = std::strtof(text, nullptr);
    // Text too large for a float, such as 1e50, parses to infinity, and text naming NaN parses to
    // NaN; both give 0.
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace game
