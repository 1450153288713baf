/*
 * Forwards a minigame's queries and actions to its block, with fallbacks when there is no block:
 * zero counts, empty names, false for conditions and finishing, and true for finished commands.
 * CMinigameParams forwards through its owning minigame in the same way.
 */
#include "qe/MinigameBase.h"

#include "qe/MinigameBlock.h"
#include "qe/Scene.h"

#include <cstring>

namespace qe {

void CMinigameBase::Complete()
{
    if (m_Block)
        m_Block->OnMinigameComplete();
}

u32 CMinigameParams::GetCount() const
{
    return m_Owner ? m_Owner->GetParamCount() : 0;
}

scripts::CScriptName CMinigameParams::GetName(u32 index) const
{
    return m_Owner ? m_Owner->GetParamKey(index) : scripts::CScriptName();
}

scripts::CScriptName CMinigameParams::GetValue(u32 index) const
{
    return m_Owner ? m_Owner->GetParamValue(index) : scripts::CScriptName();
}

u32 CMinigameBase::GetParamCount() const
{
    return m_Block ? m_Block->GetParamCount() : 0;
}

scripts::CScriptName CMinigameBase::GetParamKey(u32 index) const
{
    // The index is checked against the count, so an index out of range yields an empty name
    // instead of a record read.
    return m_Block && index < GetParamCount() ? m_Block->GetRecord().GetArgumentKey(index) : scripts::CScriptName();
}

scripts::CScriptName CMinigameBase::GetParamValue(u32 index) const
{
    return m_Block && index < GetParamCount() ? m_Block->GetRecord().GetArgumentValue(index) : scripts::CScriptName();
}

const char* CMinigameBase::FindParam(const char* key) const
{
    // This is a linear scan in argument order, so the first matching key wins and later duplicates
    // are never returned.
    for (u32 i = 0; i < GetParamCount(); ++i)
        if (GetParamKey(i).Equals(key))
            return GetParamValue(i).GetText();
    return nullptr;
}

bool CMinigameBase::AreConditionsMet() const
{
    return m_Block && m_Block->AreConditionsMet();
}

void CMinigameBase::RunCommands()
{
    if (m_Block)
        m_Block->RunCommands();
}

bool CMinigameBase::CommandsFinished() const
{
    // With no block there are no commands to wait for, so they count as finished.
    return !m_Block || m_Block->CommandsFinished();
}

bool CMinigameBase::IsFinished() const
{
    return m_Block && m_Block->IsDone();
}

const char* CMinigameBase::GetMinigameName() const
{
    return m_Block ? m_Block->GetMinigameName() : "";
}

CScene* CMinigameBase::GetScene() const
{
    return m_Block ? m_Block->GetScene() : nullptr;
}

bool CMinigameBase::IsOutsideMiniscene() const
{
    const CScene* scene = GetScene();
    // A minigame without a scene counts as outside a miniscene.
    return !scene || (scene->GetFlags() & CScene::kMiniscene) == 0;
}

u64 CMinigameBase::GetBlockGuid() const
{
    return m_Block ? m_Block->GetGuid() : 0;
}

} // namespace qe
