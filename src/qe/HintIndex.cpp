/*
 * Keeps sorted lists of the action, scene and minigame blocks of one script set that are ready,
 * and answers hint and pointer queries from them. Blocks report their readiness through the
 * Set…Ready calls, which insert or remove them in sorted place. Actions are sorted by held item
 * name and then by record position, while doors and minigames are sorted by record position alone.
 * FindHint first looks for a local action or minigame hint, then for the door nearest by path
 * distance through the environment. ClassifyPoint stores the kind of object under a pointer, which
 * GetPointerResult later returns.
 */
#include "qe/HintIndex.h"

#include "core/Vector2.h"
#include "qe/ActionBlock.h"
#include "qe/MinigameBlock.h"
#include "qe/Scene.h"
#include "qe/SceneBlock.h"
#include "qe/SceneObject.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qe::scripts {

namespace {

// The content's order. A set's block records lie back to back in its script image, kind by kind
// as the set holds its blocks, so a record's place is its block's place in the set. Where the
// allocator put the block objects would let the same content and input light another object.
bool InContentOrder(const CBlockBase* a, const CBlockBase* b)
{
    // std::less gives a total order for pointers even when they point into unrelated objects,
    // which the built-in < does not promise.
    return std::less<const u8*>()(a->GetRecord().GetData(), b->GetRecord().GetData());
}

bool ActionHintBefore(const CActionBlock* a, const CActionBlock* b)
{
    const int order = std::strcmp(a->GetActiveObjectName(), b->GetActiveObjectName());
    // Ties on the item name fall back to record order, so all actions for one item sit together
    // and a search by name can start at lower_bound.
    return order != 0 ? order < 0 : InContentOrder(a, b);
}

template <typename T, typename Less>
void SetInHintList(std::vector<T*>& list, T* block, bool ready, Less less)
{
    // Each list stays sorted by the same comparator, so lower_bound lands either on the block
    // itself or on its slot. Marking a block ready twice does not add it twice, and marking an
    // absent block not ready changes nothing.
    const auto it = std::lower_bound(list.begin(), list.end(), block, less);
    const bool present = it != list.end() && *it == block;
    if (ready && !present)
        list.insert(it, block);
    else if (!ready && present)
        list.erase(it);
}

} // namespace

CHintIndex::CHintIndex(CScriptSet* set, u32 actions, u32 scenes, u32 minigames) : m_Set(set)
{
    m_Actions.reserve(actions);
    m_Scenes.reserve(scenes);
    m_Minigames.reserve(minigames);
}

CScriptEnvironment* CHintIndex::GetEnvironment() const
{
    return m_Set ? m_Set->GetEnvironment() : nullptr;
}

void CHintIndex::SetActionReady(CActionBlock* block, bool ready)
{
    SetInHintList(m_Actions, block, ready, ActionHintBefore);
}

void CHintIndex::SetSceneReady(CSceneBlock* block, bool ready)
{
    SetInHintList(m_Scenes, block, ready, InContentOrder);
}

void CHintIndex::SetMinigameReady(CMinigameBlock* block, bool ready)
{
    SetInHintList(m_Minigames, block, ready, InContentOrder);
}

CSceneObject* CHintIndex::FindLocalHint(const char* activeObject) const
{
    // A null item is treated as the empty name.
    const char* name = activeObject ? activeObject : "";
    const auto first = std::lower_bound(m_Actions.begin(), m_Actions.end(), name,
                                        [](const CActionBlock* block, const char* text)
                                        { return std::strcmp(block->GetActiveObjectName(), text) < 0; });
    // Only the run of actions needing exactly this item is scanned. The first one that is not
    // ignored by hints wins, in record order.
    for (auto it = first; it != m_Actions.end() && std::strcmp((*it)->GetActiveObjectName(), name) == 0; ++it)
        if (!(*it)->IsIgnoredByHint())
            return (*it)->GetObject();
    // Minigames are asked only when no action gave a hint.
    for (const CMinigameBlock* block : m_Minigames)
        if (!block->IsIgnoredByHint())
            if (CSceneObject* object = block->GetHintObject(name))
                return object;
    return nullptr;
}

CSceneBlock* CHintIndex::FindNearestDoor(const char* activeObject, s32& distance) const
{
    // The distance starts as unreachable, so with no environment or no ready doors the caller gets
    // null together with kUnreachable.
    distance = CScriptEnvironment::kUnreachable;
    CScriptEnvironment* environment = GetEnvironment();
    if (!environment)
        return nullptr;
    CSceneBlock* nearest = nullptr;
    for (CSceneBlock* door : m_Scenes)
    {
        // Only a way shorter than the best so far can win, so the search stops below it.
        const s32 d = environment->PathDistance(m_Set, door->GetTargetSceneName(), activeObject, distance);
        if (d < distance)
        {
            nearest = door;
            distance = d;
            // A distance of 1 ends the search at once. Because only a strictly shorter way
            // replaces the best one, doors at equal distance keep the earliest door in record
            // order.
            if (distance == 1)
                break;
        }
    }
    return nearest;
}

CSceneObject* CHintIndex::FindHint(const char* activeObject, bool stayLocal) const
{
    const CScriptEnvironment* environment = GetEnvironment();
    // A paused environment gives no hint at all.
    if (!environment || environment->IsPaused())
        return nullptr;
    CSceneObject* local = FindLocalHint(activeObject);
    // With stayLocal set, the local answer is returned even when it is null, and doors are not
    // searched.
    if (local || stayLocal)
        return local;
    s32 distance = 0;
    const CSceneBlock* door = FindNearestDoor(activeObject, distance);
    return door ? door->GetObject() : nullptr;
}

CScene* CHintIndex::FindNearestHintScene(const char* activeObject, s32* distance) const
{
    s32 reached = 0;
    const CSceneBlock* door = FindNearestDoor(activeObject, reached);
    if (distance)
        *distance = reached;
    const CScriptEnvironment* environment = GetEnvironment();
    return door && environment ? environment->FindScene(door->GetTargetSceneName()) : nullptr;
}

u32 CHintIndex::CollectDoors(bool miniscenes, CScene** scenes, CSceneObject** doors, u32 maximum) const
{
    const CScriptEnvironment* environment = GetEnvironment();
    if (!environment)
        return 0;
    // Only the first maximum ready doors are examined, which also keeps the number written within
    // maximum.
    const size_t examined = std::min<size_t>(maximum, m_Scenes.size());
    u32 written = 0;
    for (size_t i = 0; i < examined; ++i)
    {
        const CSceneBlock* block = m_Scenes[i];
        CScene* target = environment->FindScene(block->GetTargetSceneName());
        // Any door whose target scene is not found makes the whole call return 0, whatever was
        // already written.
        if (!target)
            return 0;
        if (target->HasFlags(CScene::kMiniscene) != miniscenes)
            continue;
        // A non-null scenes array means target scenes are written; otherwise door objects are
        // written, and a door without an object is skipped and not counted.
        if (scenes)
            scenes[written++] = target;
        else if (CSceneObject* door = block->GetObject())
            doors[written++] = door;
    }
    return written;
}

u32 CHintIndex::GetAvailableScenes(CScene** out, u32 maximum) const
{
    return out ? CollectDoors(false, out, nullptr, maximum) : 0;
}

u32 CHintIndex::GetAvailableMiniscenes(CScene** out, u32 maximum) const
{
    return out ? CollectDoors(true, out, nullptr, maximum) : 0;
}

u32 CHintIndex::GetAvailableSceneDoors(CSceneObject** out, u32 maximum) const
{
    return out ? CollectDoors(false, nullptr, out, maximum) : 0;
}

u32 CHintIndex::GetAvailableMinisceneDoors(CSceneObject** out, u32 maximum) const
{
    return out ? CollectDoors(true, nullptr, out, maximum) : 0;
}

void CHintIndex::ClassifyPoint(const CPoint2i& point, const char* activeObject)
{
    m_PointerObject = nullptr;
    m_PointerKind = kPointerNothing;
    m_PointerScene = nullptr;
    // A null item is treated as the empty name, which means nothing is held.
    const char* held = activeObject ? activeObject : "";
    const bool holding = *held != 0;
    const CVector2 at(static_cast<float>(point.X), static_cast<float>(point.Y));
    for (CActionBlock* block : m_Actions)
    {
        CSceneObject* object = block->GetObject();
        if (!object || !object->HitTest(at))
            continue;
        const char* needed = block->GetActiveObjectName();
        // An action needing no item: with nothing held it wins and ends the scan. While an item is
        // held it only fills an empty result, and the scan goes on looking for an exact item
        // match.
        if (*needed == 0)
        {
            if (!holding || !m_PointerObject)
            {
                m_PointerObject = object;
                m_PointerKind = kPointerUse;
            }
            if (!holding)
                break;
        }
        else if (std::strcmp(needed, held) == 0)
        {
            // The action needs exactly the held item, which is the best possible result, so the
            // scan stops.
            m_PointerObject = object;
            m_PointerKind = kPointerItem;
            break;
        }
        else if (holding || !m_PointerObject)
        {
            // An action needing a different item: while an item is held it replaces earlier
            // results. For example, holding "key" over a plain-use object and then a "coin" action
            // gives kPointerOtherItem. With nothing held, such an action only fills an empty
            // result.
            m_PointerObject = object;
            m_PointerKind = kPointerOtherItem;
        }
    }
    // Doors are considered only when no action object lies under the point, so an action always
    // takes precedence over a door.
    if (m_PointerKind != kPointerNothing)
        return;
    const CScriptEnvironment* environment = GetEnvironment();
    for (CSceneBlock* block : m_Scenes)
    {
        CSceneObject* door = block->GetObject();
        if (!door || !door->HitTest(at))
            continue;
        m_PointerObject = door;
        m_PointerScene = environment ? environment->FindScene(block->GetTargetSceneName()) : nullptr;
        // A door whose target scene cannot be found is reported as an ordinary door.
        m_PointerKind = m_PointerScene && m_PointerScene->HasFlags(CScene::kMiniscene) ? kPointerMinisceneDoor
                                                                                      : kPointerDoor;
        break;
    }
}

s32 CHintIndex::GetPointerResult(CSceneObject** object) const
{
    // The object pointer may be null when the caller only wants the kind.
    if (object)
        *object = m_PointerObject;
    return m_PointerKind;
}

} // namespace qe::scripts
