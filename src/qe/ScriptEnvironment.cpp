#include "qe/ScriptEnvironment.h"

#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/BlockBase.h"
#include "qe/GroupBlock.h"
#include "qe/MinigameBlock.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneBlock.h"
#include "qe/ScriptSet.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace qe::scripts {

CScriptEnvironment::CScriptEnvironment(const CQuestRecord& record, CQuest* quest, lv::gui::CBaseWidget* widget)
    : m_Quest(quest), m_TotalBlockCount(record.GetBlockCount())
{
    const u32 sceneCount = record.GetSceneCount();
    m_Sets.reserve(sceneCount);
    m_Visited.assign(sceneCount, 0);
    std::vector<CBlockBase*> all;
    all.reserve(m_TotalBlockCount);
    // The quest's scenes sorted by guid once, so that a quest of many scenes is not searched
    // from its start for each of them; the first scene of a guid wins, as in FindSceneByGuid.
    std::vector<std::pair<u64, CScene*>> byGuid;
    for (s32 i = 0; quest && i < quest->GetSceneCount(); ++i)
        byGuid.emplace_back(quest->GetScene(i)->GetGuid(), quest->GetScene(i));
    const auto guidLess = [](const std::pair<u64, CScene*>& a, const std::pair<u64, CScene*>& b) {
        return a.first < b.first;
    };
    std::stable_sort(byGuid.begin(), byGuid.end(), guidLess);
    CSceneRecord scene = record.GetFirstScene();
    for (u32 i = 0; i < sceneCount; ++i, scene = scene.GetNext())
    {
        const std::pair<u64, CScene*> key{scene.GetGuid(), nullptr};
        const auto found = std::lower_bound(byGuid.begin(), byGuid.end(), key, guidLess);
        CScene* target = found != byGuid.end() && found->first == key.first ? found->second : nullptr;
        m_Sets.push_back(std::make_unique<CScriptSet>(this, scene, target, widget));
        const CScriptSet& set = *m_Sets.back();
        all.insert(all.end(), set.GetBlocks(), set.GetBlocks() + set.GetBlockCount());
    }
    for (size_t i = 0; i < m_Sets.size(); ++i)
        if (const CScene* target = m_Sets[i]->GetScene())
            m_SetsByName.emplace_back(target->GetName().GetText(), static_cast<s32>(i));
    std::stable_sort(m_SetsByName.begin(), m_SetsByName.end(),
                     [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    for (u32 i = 0; i < all.size(); ++i)
        all[i]->SetIndex(i);
    LinkBlocks(all);
}

// Each block's listeners are the blocks that depend on it (DependsOn), and each group's members
// the blocks its member list names, both in the order of all. Found from the lists through the
// blocks sorted by guid, not by testing every pair of blocks: a quest of many scenes has
// thousands of blocks.
void CScriptEnvironment::LinkBlocks(const std::vector<CBlockBase*>& all)
{
    const u32 count = static_cast<u32>(all.size());
    std::vector<std::pair<u64, u32>> byGuid; // guid, index in all
    byGuid.reserve(count);
    for (u32 i = 0; i < count; ++i)
        byGuid.emplace_back(all[i]->GetGuid(), i);
    std::sort(byGuid.begin(), byGuid.end());
    // The indices of the blocks with that guid, in the order of all.
    const auto named = [&byGuid](u64 guid, auto&& take) {
        for (auto it = std::lower_bound(byGuid.begin(), byGuid.end(), std::pair<u64, u32>{guid, 0});
             it != byGuid.end() && it->first == guid; ++it)
            take(it->second);
    };
    // Every (block, listener) pair once: a listener naming a guid in two lists, or twice in one,
    // listens once. Listeners come in the order of all, so each block's list keeps that order.
    std::vector<std::pair<u32, u32>> links;
    std::vector<u64> guids;
    for (u32 l = 0; l < count; ++l)
    {
        CBlockBase::SInputLists lists;
        all[l]->GetInputLists(lists);
        guids.clear();
        for (u32 k = 0; k < lists.Count; ++k)
            for (u32 i = 0; i < lists.List[k].count; ++i)
                guids.push_back(lists.List[k].Get(i));
        std::sort(guids.begin(), guids.end());
        guids.erase(std::unique(guids.begin(), guids.end()), guids.end());
        for (const u64 guid : guids)
            named(guid, [&links, l](u32 block) { links.emplace_back(block, l); });
    }
    std::sort(links.begin(), links.end());
    for (size_t at = 0; at < links.size();)
    {
        size_t end = at;
        while (end < links.size() && links[end].first == links[at].first)
            ++end;
        std::unique_ptr<CBlockBase*[]> array(new CBlockBase*[end - at]);
        for (size_t i = at; i < end; ++i)
            array[i - at] = all[links[i].second];
        all[links[at].first]->SetListeners(std::move(array), static_cast<u32>(end - at));
        at = end;
    }
    std::vector<u32> members;
    std::vector<CBlockBase*> memberBlocks;
    for (CBlockBase* block : all)
    {
        if (block->GetKind() != EBlockKind::Group && block->GetKind() != EBlockKind::Cycle)
            continue;
        const SGuidList list = block->GetRecord().GetList(EBlockList::Members);
        members.clear();
        for (u32 i = 0; i < list.count; ++i)
            named(list.Get(i), [&members](u32 member) { members.push_back(member); });
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        memberBlocks.clear();
        for (const u32 member : members)
            memberBlocks.push_back(all[member]);
        static_cast<CGroupBlock*>(block)->LinkMembers(memberBlocks);
    }
}

CScriptEnvironment::~CScriptEnvironment() = default;

void CScriptEnvironment::Tick()
{
    // A loaded game whose image was built inside a tick goes on in that tick's stretch of the
    // budget, with what it had built of it.
    if (m_ResumeTick)
        m_ResumeTick = false;
    else
        m_FrameImages = 0;
    m_InTick = true;
    // What a burst left unsaved last frame.
    if (m_SaveDeferred && m_HoldCount == 0)
        RequestSave();
    if (m_LoadedNotices)
        DeliverLoadedNotices();
    if (!m_Refreshed)
        RefreshAll();
    // A block's update may build an image (its notice is pending then): the blocks after it are
    // the rest of this frame, so that a game continued from the image updates only those in its
    // first tick. Trees its notice started are then updated as often in both games.
    u32 at = 0;
    for (const auto& set : m_Sets)
        for (u32 i = 0; i < set->GetBlockCount(); ++i, ++at)
            if (at >= m_PassNext)
            {
                m_PassNext = at + 1;
                set->GetBlocks()[i]->Update();
            }
    m_PassNext = 0;
    m_InTick = false;
}

bool CScriptEnvironment::MakeSavedMinigame(u64 blockGuid)
{
    for (const auto& set : m_Sets)
        for (u32 i = 0; i < set->GetCount(EBlockKind::Minigame); ++i) {
            auto* block =
                static_cast<CMinigameBlock*>(set->GetBlock(set->GetFirstIndex(EBlockKind::Minigame) + i));
            if (block->GetGuid() == blockGuid)
                return block->MakeSavedMinigame();
        }
    return false;
}

CScene* CScriptEnvironment::FindSolvedMinigameScene(u64 blockGuid) const
{
    for (const auto& set : m_Sets)
        for (u32 i = 0; i < set->GetCount(EBlockKind::Minigame); ++i) {
            const auto* block =
                static_cast<const CMinigameBlock*>(set->GetBlock(set->GetFirstIndex(EBlockKind::Minigame) + i));
            if (block->GetGuid() == blockGuid)
                return block->IsDone() ? block->GetScene() : nullptr;
        }
    return nullptr;
}

CBlockBase* CScriptEnvironment::BlockAt(u32 index) const
{
    for (const auto& set : m_Sets) {
        if (index < set->GetBlockCount())
            return set->GetBlocks()[index];
        index -= set->GetBlockCount();
    }
    return nullptr;
}

void CScriptEnvironment::DeliverLoadedNotices()
{
    if (!m_LoadedNotices)
        return;
    m_LoadedNotices = false;
    // The firing whose image it was went on to tell its listeners; then the scene event being
    // delivered went on to the blocks it had not reached, in their order.
    if (m_LoadedFiring >= 0) {
        CBlockBase* firing = BlockAt(static_cast<u32>(m_LoadedFiring));
        m_LoadedFiring = -1;
        if (firing)
            firing->DeliverPendingNotice(true);
    }
    for (const auto& set : m_Sets)
        for (u32 i = 0; i < set->GetBlockCount(); ++i) {
            CBlockBase* block = set->GetBlocks()[i];
            block->DeliverLoadedEvent();
            block->DeliverPendingNotice(false);
        }
}

void CScriptEnvironment::RefreshAll()
{
    if (m_Loaded)
    {
        m_Loaded = false;
        // Saved before its first refresh, the game gets it at its first tick, after the notices
        // it saved pending, which came first.
        if (!m_Refreshed)
            return;
        m_Restoring = true;
        for (const auto& set : m_Sets)
            set->RefreshAll();
        m_Restoring = false;
        return;
    }
    // The cycles fire as the refresh goes: one image of the whole refresh, once it is done.
    Hold();
    for (const auto& set : m_Sets)
        set->RefreshAll();
    m_Refreshed = true;
    Release();
}

void CScriptEnvironment::Resume()
{
    --m_PauseCount;
    if (m_PauseCount == 0)
        RequestSave();
}

CScriptEnvironment::ESaveAnswer CScriptEnvironment::ResumeForNotice(CBlockBase* firing)
{
    --m_PauseCount;
    if (m_PauseCount != 0)
        return ESaveAnswer::NotNow;
    return RequestNoticeSave(firing);
}

CScriptEnvironment::ESaveAnswer CScriptEnvironment::RequestNoticeSave(CBlockBase* firing)
{
    m_Firing = firing;
    const ESaveAnswer answer = RequestSave();
    m_Firing = nullptr;
    return answer;
}

CScriptEnvironment::ESaveAnswer CScriptEnvironment::RequestSave()
{
    if (m_HoldCount > 0) {
        m_SaveDeferred = true;
        return ESaveAnswer::Deferred;
    }
    if (m_PauseCount != 0 || !m_Quest)
        return ESaveAnswer::NotNow;
    if (m_FrameImages >= kImagesPerFrame) {
        m_SaveDeferred = true;
        return ESaveAnswer::Deferred;
    }
    m_SaveDeferred = false;
    // Counted before it is built: the image holds the count with itself in it.
    ++m_FrameImages;
    if (!m_Quest->BuildState()) {
        --m_FrameImages;
        return ESaveAnswer::NotNow;
    }
    return ESaveAnswer::Built;
}

void CScriptEnvironment::EndOwnImage(bool built)
{
    m_OwnImage = false;
    if (built)
        m_SaveDeferred = false;
    else
        --m_FrameImages;
}

void CScriptEnvironment::Release(bool save)
{
    if (--m_HoldCount > 0)
        return;
    m_HoldCount = 0;
    const bool asked = m_SaveDeferred || save;
    m_SaveDeferred = false;
    if (asked)
        RequestSave();
}

void CScriptEnvironment::Save(CBinaryWriter& writer)
{
    writer.WriteInt32(static_cast<s32>(m_Sets.size()));
    for (const auto& set : m_Sets)
    {
        writer.WriteInt64(static_cast<s64>(set->GetGuid()));
        set->Save(writer);
    }
    SaveTail(writer);
}

void CScriptEnvironment::SaveTail(CBinaryWriter& writer)
{
    // Whether the first refresh (the cycles' first firing) has happened.
    writer.WriteByte(m_Refreshed ? 1 : 0);
    // Where in the frame the image stands: inside a tick (and where its pass is), how much of
    // the budget's stretch it has spent, and whose notice is being told.
    writer.WriteInt32(static_cast<s32>(m_PassNext));
    // Inside a tick (1), as is a loaded game whose first tick, which goes on in the tick it
    // loaded, has not come yet. An image owed (2), asked for past the budget: an image of the
    // owner's holds what was owed, so only one built outside the frame (a quit before a loaded
    // game's first update) leaves it owed.
    const bool inTick = m_InTick || m_ResumeTick;
    const bool owed = m_SaveDeferred && !m_OwnImage;
    writer.WriteByte(static_cast<u8>((inTick ? kTailInTick : 0) | (owed ? kTailOwed : 0)));
    writer.WriteByte(static_cast<u8>(std::min(m_FrameImages, 255)));
    // A loaded game saved again before its loaded notices were told keeps whose notice it was.
    s32 firing = m_Firing ? static_cast<s32>(m_Firing->GetIndex()) : -1;
    if (m_Firing == nullptr && m_LoadedNotices)
        firing = m_LoadedFiring;
    writer.WriteInt32(firing);
}

bool CScriptEnvironment::Load(CBinaryReader& reader)
{
    const s32 count = reader.ReadInt32();
    if (reader.HasError() || count != static_cast<s32>(m_Sets.size()))
        return false;
    for (const auto& set : m_Sets)
    {
        const u64 guid = static_cast<u64>(reader.ReadInt64());
        if (reader.HasError() || guid != set->GetGuid() || !set->Load(reader))
            return false;
    }
    const s32 refreshed = reader.ReadByte();
    const s32 passNext = reader.ReadInt32();
    const s32 place = reader.ReadByte();
    const s32 frameImages = reader.ReadByte();
    const s32 firing = reader.ReadInt32();
    u32 blocks = 0;
    for (const auto& set : m_Sets)
        blocks += set->GetBlockCount();
    if (reader.HasError() || (refreshed != 0 && refreshed != 1) ||
        (place & ~(kTailInTick | kTailOwed)) != 0 || passNext < 0 || static_cast<u32>(passNext) > blocks ||
        firing < -1 || firing >= static_cast<s32>(blocks))
        return false;
    // The firing block's notice is pending in its own image.
    const CBlockBase* firingBlock = firing >= 0 ? BlockAt(static_cast<u32>(firing)) : nullptr;
    if (firing >= 0 && (firingBlock == nullptr || !firingBlock->IsNoticePending()))
        return false;
    // The firing block's notice is half told in an image, and a scene's event may be on its way
    // to some of its event blocks; another pending notice no save makes, and it is told after.
    bool loadedWork = false;
    for (const auto& set : m_Sets)
        for (u32 i = 0; i < set->GetBlockCount(); ++i) {
            const CBlockBase* block = set->GetBlocks()[i];
            loadedWork = loadedWork || block->HasLoadedEvent() || block->IsNoticePending();
        }
    m_Refreshed = refreshed == 1;
    m_PassNext = static_cast<u32>(passNext);
    m_ResumeTick = (place & kTailInTick) != 0;
    m_FrameImages = frameImages;
    m_LoadedFiring = firing;
    m_LoadedNotices = loadedWork;
    m_SaveDeferred = (place & kTailOwed) != 0;
    m_Loaded = true;
    return true;
}

s32 CScriptEnvironment::GetSaveSize() const
{
    s32 size = 4 + kTailSize;
    for (const auto& set : m_Sets)
        size += 8 + set->GetSaveSize();
    return size;
}

CScene* CScriptEnvironment::FindScene(const char* name) const
{
    return m_Quest ? m_Quest->FindScene(name) : nullptr;
}

CBlockBase* CScriptEnvironment::FindBlock(const char* id) const
{
    for (const auto& set : m_Sets)
        if (CBlockBase* block = set->FindBlock(id))
            return block;
    return nullptr;
}

s32 CScriptEnvironment::FindSetIndex(const char* sceneName) const
{
    const char* name = sceneName ? sceneName : "";
    const auto it = std::lower_bound(m_SetsByName.begin(), m_SetsByName.end(), name,
                                     [](const std::pair<const char*, s32>& entry, const char* text)
                                     { return std::strcmp(entry.first, text) < 0; });
    return it != m_SetsByName.end() && std::strcmp(it->first, name) == 0 ? it->second : -1;
}

s32 CScriptEnvironment::PathDistance(const CScriptSet* start, const char* sceneName, const char* activeObject,
                                     s32 limit)
{
    // Breadth first over the available doors: every set is reached first by its shortest chain,
    // so each is expanded once, however many loops the door graph has.
    std::fill(m_Visited.begin(), m_Visited.end(), 0);
    for (size_t i = 0; i < m_Sets.size(); ++i)
        if (m_Sets[i].get() == start)
            m_Visited[i] = 1;
    m_Queue.clear();
    const s32 first = FindSetIndex(sceneName);
    if (limit <= 1 || first < 0 || m_Visited[static_cast<size_t>(first)])
        return kUnreachable;
    m_Visited[static_cast<size_t>(first)] = 1;
    m_Queue.push_back(first);
    size_t head = 0;
    // Queue entries of one depth follow each other; depthEnd marks where the next depth starts.
    s32 depth = 1;
    size_t depthEnd = m_Queue.size();
    while (head < m_Queue.size())
    {
        if (head == depthEnd)
        {
            if (++depth >= limit)
                return kUnreachable;
            depthEnd = m_Queue.size();
        }
        CScriptSet& set = *m_Sets[static_cast<size_t>(m_Queue[head++])];
        if (set.GetHintIndex().HasLocalHint(activeObject))
            return depth;
        CSceneBlock* const* doors = set.GetHintIndex().GetAvailableSceneBlocks();
        const u32 doorCount = set.GetHintIndex().GetAvailableSceneBlockCount();
        for (u32 d = 0; d < doorCount; ++d)
        {
            const s32 next = FindSetIndex(doors[d]->GetTargetSceneName());
            if (next < 0 || m_Visited[static_cast<size_t>(next)])
                continue;
            m_Visited[static_cast<size_t>(next)] = 1;
            m_Queue.push_back(next);
        }
    }
    return kUnreachable;
}

} // namespace qe::scripts
