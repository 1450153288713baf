/*
 * Owns every minigame the factory reports through its created callback and runs the active ones. A
 * new minigame joins m_Live with a fresh serial, or goes to m_Refused when it is not a CMinigame
 * or the live list is full. At most kMaxActive minigames of the top view's scene are active. Each
 * walk (update, draw, layout, mouse, scene change) runs over a snapshot of the active list and
 * checks each entry's serial before calling it, because a call may delete minigames or clear the
 * host. Deletions during a walk are parked until EndWalk. Save and Load carry live states and
 * solved boards.
 */
#include "game/play/MinigameManager.h"

#include "core/Log.h"
#include "game/play/Minigame.h"
#include "game/play/MinisceneView.h"
#include "game/play/SceneLook.h"
#include "game/play/SceneStack.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/MinigameFactory.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <algorithm>
#include <cinttypes>

namespace game {

namespace {

constexpr const char* kHostChannel = "minigames";

} // namespace

CMinigameManager::CMinigameManager()
{
    // The destructor clears the callback with this same context before deleting anything.
    qe::CMinigameFactory::Instance().SetCreatedCallback(&CMinigameManager::OnMinigameCreatedThunk, this);
}

CMinigameManager::~CMinigameManager()
{
    qe::CMinigameFactory::Instance().ClearCreatedCallback(this);
    // Runs after DeleteAll, so anything DeleteAll parked is deleted too.
    DeleteAll();
    DeleteParked();
}

void CMinigameManager::Clear()
{
    DeleteAll();
    // Parked minigames and the serial counters are kept: a walk still running deletes the parked
    // ones as it ends.
    m_Solved.clear();
}

void CMinigameManager::DeleteAll()
{
    m_Active.clear();
    std::vector<SEntry> live;
    // The lists are emptied before any delete, so a destructor that calls into the host finds them
    // empty rather than half deleted.
    live.swap(m_Live);
    std::vector<qe::CMinigameBase*> refused;
    refused.swap(m_Refused);
    for (const SEntry& entry : live)
        Dispose(entry.minigame);
    for (qe::CMinigameBase* minigame : refused)
        Dispose(minigame);
}

void CMinigameManager::Dispose(qe::CMinigameBase* minigame)
{
    // A minigame may clear the host from inside one of its own calls (a level change): it is
    // deleted once the walk that called it is over.
    if (m_WalkDepth > 0)
        m_Parked.push_back(minigame);
    else
        delete minigame;
}

void CMinigameManager::DeleteParked()
{
    std::vector<qe::CMinigameBase*> parked;
    // Swapped out first, so the loop runs over a list no destructor can change.
    parked.swap(m_Parked);
    for (qe::CMinigameBase* minigame : parked)
        delete minigame;
}

void CMinigameManager::OnMinigameCreatedThunk(const char* name, qe::CMinigameBase* minigame, void* context)
{
    if (context)
        static_cast<CMinigameManager*>(context)->OnMinigameCreated(name, minigame);
}

void CMinigameManager::OnMinigameCreated(const char* name, qe::CMinigameBase* base)
{
    // Anything that is not a CMinigame is kept only so that it can be deleted.
    CMinigame* minigame = dynamic_cast<CMinigame*>(base);
    if (!minigame)
    {
        lv::core::CLog::Instance().Print(kHostChannel, 2, "minigame host: '%s' is not a game minigame",
                                         name ? name : "");
        m_Refused.push_back(base);
        return;
    }
    // With 50 live, the next one and every later one are refused.
    if (m_Live.size() >= kMaxLive)
    {
        // Never run nor saved, but owned so that it is deleted with the others.
        lv::core::CLog::Instance().Print(kHostChannel, 2, "minigame host: more than %u minigames, '%s' is ignored",
                                         kMaxLive, name ? name : "");
        m_Refused.push_back(minigame);
        return;
    }
    // Serials start at 1 and only grow, so a minigame created at a freed address still gets a
    // serial of its own.
    m_Live.push_back(SEntry{minigame, ++m_LastSerial});
    qe::CSceneView* top = m_SceneStack ? m_SceneStack->GetTopView() : nullptr;
    // Only one created while its scene is the top view's starts active; any other waits for
    // OnSceneShown of its scene.
    if (top && top->GetScene() && minigame->GetScene() == top->GetScene())
        Activate(minigame, top);
}

void CMinigameManager::Activate(CMinigame* minigame, qe::CSceneView* view)
{
    // Ignored once kMaxActive (5) are active.
    if (m_Active.size() >= kMaxActive || !minigame)
        return;
    minigame->Activate(view);
    // Its Activate may have changed the lists.
    if (m_Active.size() < kMaxActive && FindLive(minigame) >= 0 && !IsActive(minigame))
        m_Active.push_back(minigame);
}

void CMinigameManager::OnSceneShown(qe::CSceneView* view)
{
    // Each call bumps m_ShownSerial, so the loop below can tell when a nested OnSceneShown has run
    // from inside a minigame's call.
    ++m_ShownSerial;
    const u64 shown = m_ShownSerial;
    const SActiveSnapshot active = SnapshotActive();
    // Emptied before the Deactivate calls: every previously active minigame is deactivated,
    // whatever its scene, and each sees itself already inactive.
    m_Active.clear();
    ++m_WalkDepth;
    for (const SEntry& entry : active)
        if (IsSameLive(entry))
            entry.minigame->Deactivate();
    if (view && view->GetScene())
    {
        // A copy, since activations may add or delete minigames; IsSameLive skips any deleted
        // since the copy.
        const std::vector<SEntry> live = m_Live;
        for (const SEntry& entry : live)
        {
            // A minigame that shows another scene from its Activate starts a newer walk: this one
            // is over.
            if (m_ShownSerial != shown)
                break;
            if (IsSameLive(entry) && entry.minigame->GetScene() == view->GetScene())
                Activate(entry.minigame, view);
        }
    }
    EndWalk();
}

CMinigameManager::SActiveSnapshot CMinigameManager::SnapshotActive() const
{
    SActiveSnapshot snapshot;
    // Entries no longer live are dropped, and the count never passes kMaxActive, the array's size.
    for (CMinigame* minigame : m_Active)
    {
        const s32 index = FindLive(minigame);
        if (index >= 0 && snapshot.count < kMaxActive)
            snapshot.entries[snapshot.count++] = m_Live[static_cast<size_t>(index)];
    }
    return snapshot;
}

bool CMinigameManager::IsSameLive(const SEntry& entry) const
{
    // The serial tells a minigame from a newer one that got the address of a deleted one.
    const s32 index = FindLive(entry.minigame);
    // If minigame A with serial 7 is deleted and B is created at its address with serial 9, a
    // snapshot entry for A fails here and B is not called in A's place.
    return index >= 0 && m_Live[static_cast<size_t>(index)].serial == entry.serial;
}

bool CMinigameManager::IsStillActive(const SEntry& entry) const
{
    return IsSameLive(entry) && IsActive(entry.minigame);
}

void CMinigameManager::EndWalk()
{
    // Only the end of the outermost walk deletes parked minigames; nested walks leave them.
    if (--m_WalkDepth == 0)
        DeleteParked();
}

void CMinigameManager::Update()
{
    ++m_WalkDepth;
    for (const SEntry& entry : SnapshotActive())
        if (IsStillActive(entry))
            entry.minigame->Update();
    EndWalk();
    // Runs once the walk is over, so outside any other walk its deletions happen at once.
    RemoveFinished();
}

void CMinigameManager::Draw(lv::graphics::CRenderer& renderer)
{
    ++m_WalkDepth;
    for (const SEntry& entry : SnapshotActive())
        if (IsStillActive(entry))
            entry.minigame->Draw(renderer);
    EndWalk();
}

void CMinigameManager::UpdateLayout()
{
    ++m_WalkDepth;
    for (const SEntry& entry : SnapshotActive())
        if (IsStillActive(entry))
            entry.minigame->Layout();
    EndWalk();
}

bool CMinigameManager::DispatchMouse(EMouse kind, const CPoint2i& point)
{
    bool taken = false;
    ++m_WalkDepth;
    for (const SEntry& entry : SnapshotActive())
    {
        if (!IsStillActive(entry))
            continue;
        CMinigame* minigame = entry.minigame;
        switch (kind)
        {
        case EMouse::Down: taken = minigame->OnMouseDown(point); break;
        case EMouse::Up: taken = minigame->OnMouseUp(point); break;
        case EMouse::Move: taken = minigame->OnMouseMove(point); break;
        }
        // The first active minigame that takes the event stops the dispatch. The active order
        // follows activation, which OnSceneShown does in m_Live order.
        if (taken)
            break;
    }
    EndWalk();
    RemoveFinished();
    return taken;
}

bool CMinigameManager::OnMouseDown(const CPoint2i& point)
{
    return DispatchMouse(EMouse::Down, point);
}

bool CMinigameManager::OnMouseUp(const CPoint2i& point)
{
    return DispatchMouse(EMouse::Up, point);
}

bool CMinigameManager::OnMouseMove(const CPoint2i& point)
{
    return DispatchMouse(EMouse::Move, point);
}

void CMinigameManager::RemoveFinished()
{
    size_t index = 0;
    // The index advances only past kept entries, because erase shifts the next one into place.
    while (index < m_Live.size())
    {
        CMinigame* minigame = m_Live[index].minigame;
        if (!minigame->IsFinished())
        {
            ++index;
            continue;
        }
        // A finished minigame may still be active, so it leaves both lists before it is disposed
        // of.
        const auto active = std::find(m_Active.begin(), m_Active.end(), minigame);
        if (active != m_Active.end())
            m_Active.erase(active);
        m_Live.erase(m_Live.begin() + static_cast<std::ptrdiff_t>(index));
        // Its board stands on screen while the answer plays, the minigame gone.
        if (qe::CScene* scene = minigame->GetScene(); scene && IsShown(scene))
            NoteSolved(minigame->GetBlockGuid(), scene);
        Dispose(minigame);
    }
}

s32 CMinigameManager::FindLive(const CMinigame* minigame) const
{
    for (size_t i = 0; i < m_Live.size(); ++i)
        if (m_Live[i].minigame == minigame)
            return static_cast<s32>(i);
    return -1;
}

bool CMinigameManager::IsActive(const CMinigame* minigame) const
{
    return std::find(m_Active.begin(), m_Active.end(), minigame) != m_Active.end();
}

bool CMinigameManager::IsShown(const qe::CScene* scene) const
{
    if (!m_SceneStack || !scene)
        return false;
    const qe::CSceneView* main = m_SceneStack->GetMainView();
    if (main && main->GetScene() == scene)
        return true;
    // The main view is checked first, then each miniscene view; a match in any of them counts as
    // shown.
    for (s32 i = 0; i < m_SceneStack->GetMinisceneCount(); ++i) {
        const qe::CSceneView* view = m_SceneStack->GetMinisceneView(i);
        if (view && view->GetScene() == scene)
            return true;
    }
    return false;
}

bool CMinigameManager::HasLiveMinigameInScene(const qe::CScene* scene) const
{
    return std::any_of(m_Live.begin(), m_Live.end(),
                       [scene](const SEntry& entry) { return entry.minigame->GetScene() == scene; });
}

void CMinigameManager::NoteSolved(u64 blockGuid, qe::CScene* scene)
{
    // One board per scene, whichever of its puzzles was solved last.
    for (SSolved& solved : m_Solved)
        if (solved.scene == scene) {
            solved.blockGuid = blockGuid;
            return;
        }
    m_Solved.push_back(SSolved{blockGuid, scene});
}

bool CMinigameManager::HasActiveMinigameInScene(const qe::CScene* scene) const
{
    for (const CMinigame* minigame : m_Active)
        if (minigame->GetScene() == scene)
            return true;
    return false;
}

bool CMinigameManager::HasMinisceneMinigame(const qe::CScene* scene) const
{
    for (const CMinigame* minigame : m_Active)
        if (!minigame->IsOutsideMiniscene() && (!scene || minigame->GetScene() == scene))
            return true;
    return false;
}

void CMinigameManager::Save(qe::CBinaryWriter& writer)
{
    // Four bytes are claimed for the count, which is stored last, once it is known which boards
    // fit.
    const s32 start = writer.GetLength();
    u8* countAt = writer.Claim(4);
    s32 count = 0;
    for (const SEntry& entry : m_Live)
    {
        writer.WriteInt64(static_cast<s64>(entry.minigame->GetBlockGuid()));
        entry.minigame->SaveState(writer);
        ++count;
    }
    // A solved puzzle still on screen comes back with the board it was solved with: its scene's
    // look is not in the scene's saved state. A scene a live minigame lays out is that
    // minigame's to lay out at the load.
    for (const SSolved& solved : m_Solved)
    {
        if (!IsShown(solved.scene) || HasLiveMinigameInScene(solved.scene))
            continue;
        // 8 bytes of guid plus the look: with 12000 bytes written since start and a 300-byte look,
        // 12000 + 308 = 12308 fits within 13204 and the board is kept.
        const s32 size = 8 + CSceneLook::GetSize(*solved.scene);
        if (count >= static_cast<s32>(kMaxLive) || writer.GetLength() - start + size > kSaveSize)
        {
            lv::core::CLog::Instance().Print(kHostChannel, 2,
                                             "minigame host: no room for the solved board of '%s'; it is not kept",
                                             solved.scene->GetName().GetText());
            continue;
        }
        writer.WriteInt64(static_cast<s64>(solved.blockGuid));
        CSceneLook::Save(*solved.scene, writer);
        ++count;
    }
    // With no claimed bytes, the count is not stored.
    if (countAt)
        qe::CBinaryWriter::Store32(countAt, static_cast<u32>(count));
}

bool CMinigameManager::Load(qe::CBinaryReader& reader, const std::function<bool(u64 blockGuid)>& makeSaved,
                            const std::function<qe::CScene*(u64 blockGuid)>& solvedScene)
{
    // The boards kept are the loaded game's.
    m_Solved.clear();
    const s32 count = reader.ReadInt32();
    // The count covers live states and solved boards together, so one below the live count means
    // some live minigame has no state.
    if (reader.HasError() || count < GetLiveCount() || count > static_cast<s32>(kMaxLive))
        return false;
    // The loaded game's minigames were made as their blocks were refreshed, in the blocks' order;
    // they take the saved game's order back, which decides which of them a click reaches first.
    std::vector<SEntry> ordered;
    ordered.reserve(static_cast<size_t>(count));
    for (s32 i = 0; i < count; ++i)
    {
        const u64 guid = static_cast<u64>(reader.ReadInt64());
        if (reader.HasError())
            return false;
        // Keeps two minigames of the same block apart: each stored guid goes to the first one in
        // m_Live order not already matched.
        const auto taken = [&ordered](const SEntry& entry) {
            return std::any_of(ordered.begin(), ordered.end(),
                               [&entry](const SEntry& other) { return other.minigame == entry.minigame; });
        };
        const auto find = [&] {
            return std::find_if(m_Live.begin(), m_Live.end(), [&](const SEntry& entry) {
                return entry.minigame->GetBlockGuid() == guid && !taken(entry);
            });
        };
        auto found = find();
        // One the saved game had and its blocks did not make again at the load.
        if (found == m_Live.end() && makeSaved && makeSaved(guid))
            found = find();
        // A solved puzzle's board, its minigame gone.
        qe::CScene* solved = found == m_Live.end() && solvedScene ? solvedScene(guid) : nullptr;
        if (solved) {
            const bool known = std::any_of(m_Solved.begin(), m_Solved.end(),
                                           [solved](const SSolved& entry) { return entry.scene == solved; });
            // A scene that already has a board, one a live minigame lays out, or a look that fails
            // to read makes the whole load fail.
            if (known || HasLiveMinigameInScene(solved) || !CSceneLook::Load(*solved, reader) ||
                reader.HasError())
                return false;
            NoteSolved(guid, solved);
            continue;
        }
        if (found == m_Live.end()) {
            lv::core::CLog::Instance().Print(kHostChannel, 2, "minigame host: no minigame of block %" PRIu64 " to load", guid);
            return false;
        }
        if (!found->minigame->LoadState(reader) || reader.HasError())
            return false;
        // The entry is copied with its serial, so snapshots taken before the reorder stay valid.
        ordered.push_back(*found);
    }
    // A minigame of the loaded game that the saved one did not have.
    if (ordered.size() != m_Live.size())
        return false;
    // m_Live is replaced only here; after any earlier failure it keeps its creation order, though
    // states and boards read before the failure stay loaded.
    m_Live.swap(ordered);
    return true;
}

} // namespace game
