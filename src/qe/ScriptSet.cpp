/*
 * Builds the blocks of one scene's script from its record and passes object uses, scene events,
 * ticks and refreshes on to them. The constructor lays out each kind's index range from the
 * record's per-kind counts and then creates the blocks in that same kind order, so a kind's blocks
 * sit together in [first, first + count). Save writes the block count and then each block's guid
 * and state in set order. Load reads them back in that order and fails on any count or guid that
 * differs. Readiness changes go to both the hint index and the cheat overlay, and pause and resume
 * go on to the environment.
 */
#include "qe/ScriptSet.h"

#include "core/Log.h"
#include "qe/ActionBlock.h"
#include "qe/AutoActionBlock.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/BlockInputSet.h"
#include "qe/CycleBlock.h"
#include "qe/EnvironmentBlock.h"
#include "qe/GroupBlock.h"
#include "qe/MinigameBlock.h"
#include "qe/OrBlock.h"
#include "qe/Scene.h"
#include "qe/SceneBlock.h"
#include "qe/SceneEventBlock.h"
#include "qe/ScriptEnvironment.h"

namespace qe::scripts {

namespace {

// Maps the record's kind to its block class. A kind the switch does not name yields null.
std::unique_ptr<CBlockBase> CreateScriptBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
{
    switch (record.GetKind())
    {
    case EBlockKind::Action: return std::make_unique<CActionBlock>(record, set, widget);
    case EBlockKind::Environment: return std::make_unique<CEnvironmentBlock>(record, set, widget);
    case EBlockKind::AutoAction: return std::make_unique<CAutoActionBlock>(record, set, widget);
    case EBlockKind::Scene: return std::make_unique<CSceneBlock>(record, set, widget);
    case EBlockKind::Minigame: return std::make_unique<CMinigameBlock>(record, set, widget);
    case EBlockKind::SceneEvent: return std::make_unique<CSceneEventBlock>(record, set, widget);
    case EBlockKind::Group: return std::make_unique<CGroupBlock>(record, set, widget);
    case EBlockKind::Cycle: return std::make_unique<CCycleBlock>(record, set, widget);
    case EBlockKind::Or: return std::make_unique<COrBlock>(record, set, widget);
    }
    return nullptr;
}

} // namespace

CScriptSet::CScriptSet(CScriptEnvironment* environment, const CSceneRecord& record, CScene* scene,
                       lv::gui::CBaseWidget* widget)
    : m_Environment(environment), m_Scene(scene), m_Guid(record.GetGuid()), m_Cheats(this)
{
    // Running offsets in kind order. For example, with counts 3, 0 and 2 for the first three
    // kinds, the firsts are 0, 3 and 3, and the total reaches 5.
    u32 total = 0;
    for (u32 k = 0; k < kBlockKindCount; ++k)
    {
        m_First[k] = total;
        m_Count[k] = record.GetBlockCount(static_cast<EBlockKind>(k));
        total += m_Count[k];
    }
    // The hint index is sized by this set's action, scene and minigame counts, so it must be made
    // after the counts are known.
    m_Hints = CHintIndex(this, GetCount(EBlockKind::Action), GetCount(EBlockKind::Scene),
                         GetCount(EBlockKind::Minigame));
    m_Blocks.reserve(total);
    m_BlockPointers.reserve(total);
    // Registers this set with its scene. The destructor undoes this only while the scene still
    // points here.
    if (m_Scene)
        m_Scene->SetScriptSet(this);
    else
        lv::core::CLog::Instance().Print("qe", 2, "Script scene %llu names no scene of the quest.",
                                         static_cast<unsigned long long>(m_Guid));
    for (u32 k = 0; k < kBlockKindCount; ++k)
    {
        // Each kind's records form a chain that starts at its first block. The loop follows it
        // exactly m_Count[k] times, so the blocks land in the range computed above.
        CBlockRecord block = record.GetFirstBlock(static_cast<EBlockKind>(k));
        for (u32 i = 0; i < m_Count[k]; ++i, block = block.GetNext())
        {
            m_Blocks.push_back(CreateScriptBlock(block, this, widget));
            m_BlockPointers.push_back(m_Blocks.back().get());
            // The block's input sets are saved with it: their changes move this set's mark.
            CBlockBase::SInputSets sets;
            m_Blocks.back()->GetInputSets(sets);
            for (u32 s = 0; s < sets.Count; ++s)
                sets.Set[s]->SetSaveMark(&m_SaveMark);
        }
    }
}

CScriptSet::~CScriptSet()
{
    // A scene that has since been given another set keeps that one.
    if (m_Scene && m_Scene->GetScriptSet() == this)
        m_Scene->SetScriptSet(nullptr);
}

template <typename T, typename F>
bool CScriptSet::TryEach(EBlockKind kind, F&& try_)
{
    // Stops at the first block whose callback returns true. The cast holds because the range
    // [first, first + count) holds only blocks made for that kind.
    const u32 first = GetFirstIndex(kind);
    for (u32 i = first; i < first + GetCount(kind); ++i)
        if (try_(static_cast<T*>(m_BlockPointers[i])))
            return true;
    return false;
}

bool CScriptSet::OnObjectUsed(CSceneObject* object, const char* activeObject)
{
    // While the scripts are paused no use reaches any block, so the object is reported as
    // unhandled.
    if (!m_Environment || m_Environment->IsPaused() || !object)
        return false;
    // A null item is offered as an empty string.
    const char* item = activeObject ? activeObject : "";
    // The || chain sets the priority: a correct use on any action block beats an incorrect one,
    // then command-set uses, then environment blocks, then scene blocks. The first block that
    // accepts ends the search.
    return TryEach<CActionBlock>(EBlockKind::Action, [&](CActionBlock* b) { return b->TryCorrectUse(object, item); }) ||
           TryEach<CActionBlock>(EBlockKind::Action, [&](CActionBlock* b) { return b->TryIncorrectUse(object, item); }) ||
           TryEach<CActionBlock>(EBlockKind::Action, [&](CActionBlock* b) { return b->TryCommandSetUse(object, item); }) ||
           TryEach<CEnvironmentBlock>(EBlockKind::Environment, [&](CEnvironmentBlock* b) { return b->TryUse(object, item); }) ||
           TryEach<CSceneBlock>(EBlockKind::Scene, [&](CSceneBlock* b) { return b->TryUse(object); });
}

void CScriptSet::OnSceneEvent(bool isOpen)
{
    // While muted, blocks are neither marked nor told.
    if (m_Environment && m_Environment->AreSceneEventsMuted())
        return;
    // The scene's event is a notice to its event blocks: outside any other notice, the blocks of
    // that event are marked until it reaches each, so that a save built meanwhile (by an earlier
    // one's firing, which may also free a later one) keeps it for the others; a continue brings
    // the event to the marked ones.
    if (m_Environment && !m_Environment->IsHeld())
        TryEach<CSceneEventBlock>(EBlockKind::SceneEvent,
                                  [&](CSceneEventBlock* b)
                                  {
                                      b->MarkEventPending(isOpen);
                                      // Returning false keeps TryEach going over every event
                                      // block.
                                      return false;
                                  });
    TryEach<CSceneEventBlock>(EBlockKind::SceneEvent,
                              [&](CSceneEventBlock* b)
                              {
                                  b->OnSceneEvent(isOpen);
                                  return false;
                              });
}

void CScriptSet::Update()
{
    for (CBlockBase* block : m_BlockPointers)
        block->Update();
}

void CScriptSet::RefreshAll()
{
    for (CBlockBase* block : m_BlockPointers)
        block->Refresh();
}

void CScriptSet::Save(CBinaryWriter& writer)
{
    // The layout is a 4-byte count, then an 8-byte guid and the block's own bytes for each block,
    // which is what GetSaveSize adds up. For example, two blocks of 3 and 5 bytes give 4 + 11 + 13
    // = 28.
    writer.WriteInt32(static_cast<s32>(m_BlockPointers.size()));
    for (CBlockBase* block : m_BlockPointers)
    {
        writer.WriteInt64(static_cast<s64>(block->GetGuid()));
        block->Save(writer);
    }
}

bool CScriptSet::Load(CBinaryReader& reader)
{
    const s32 count = reader.ReadInt32();
    // A count that differs from the blocks built from the record means the data belongs to another
    // script.
    if (reader.HasError() || count != static_cast<s32>(m_BlockPointers.size()))
        return false;
    for (CBlockBase* block : m_BlockPointers)
    {
        const u64 guid = static_cast<u64>(reader.ReadInt64());
        if (reader.HasError() || guid != block->GetGuid())
            return false;
        // There is no rollback, so blocks before a failing one stay loaded.
        if (!block->Load(reader) || reader.HasError())
            return false;
    }
    return true;
}

s32 CScriptSet::GetSaveSize() const
{
    s32 size = 4;
    for (CBlockBase* block : m_BlockPointers)
        size += 8 + block->GetSaveSize();
    return size;
}

void CScriptSet::SetActionReady(CActionBlock* block, bool ready)
{
    m_Hints.SetActionReady(block, ready);
    // The hint index and the cheat overlay are told the same readiness, one after the other.
    m_Cheats.SetActionReady(block, ready);
}

void CScriptSet::SetSceneReady(CSceneBlock* block, bool ready)
{
    m_Hints.SetSceneReady(block, ready);
    m_Cheats.SetSceneReady(block, ready);
}

void CScriptSet::SetMinigameReady(CMinigameBlock* block, bool ready)
{
    m_Hints.SetMinigameReady(block, ready);
    m_Cheats.SetMinigameReady(block, ready);
}

void CScriptSet::Pause()
{
    // Without an environment, pause and resume do nothing.
    if (m_Environment)
        m_Environment->Pause();
}

void CScriptSet::Resume()
{
    if (m_Environment)
        m_Environment->Resume();
}

CBlockBase* CScriptSet::FindBlock(const char* id) const
{
    // The first block in set order with a matching id wins.
    for (CBlockBase* block : m_BlockPointers)
        if (block->GetRecord().GetId().Equals(id))
            return block;
    return nullptr;
}

} // namespace qe::scripts
