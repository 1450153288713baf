#pragma once
// A minigame block's arguments as the minigame sees them: pairs of name and value, in the order
// of the quest script.
#include "core/Types.h"
#include "qe/ScriptName.h"

namespace qe {

class CMinigameBase;

class CMinigameParams
{
public:
    CMinigameParams() = default;
    explicit CMinigameParams(const CMinigameBase* owner) : m_Owner(owner) {}

    u32 GetCount() const;
    scripts::CScriptName GetName(u32 index) const;
    scripts::CScriptName GetValue(u32 index) const;

private:
    const CMinigameBase* m_Owner = nullptr;
};

} // namespace qe
