#include "qe/Scene.h"

#include "core/ByteOrder.h"
#include "qe/AreaObject.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ClipObject.h"
#include "qe/GroupObject.h"
#include "qe/ImageObject.h"
#include "qe/PlaceholderSet.h"
#include "qe/Quest.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"
#include "qe/VideoObject.h"
#include "graphics/ImageHandle.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace qe {

using lv::core::ReadU32;

namespace {

// The data lays its objects out front to back: the first at depth 1, each next one unit further.
float LaidOutDepth(size_t index)
{
    return 1.0f - static_cast<float>(index);
}

} // namespace

CScene::CScene(CQuest* quest, const char* name) : m_Name(name), m_Quest(quest) {}

CScene::~CScene()
{
    for (CSceneObject* object : m_Objects)
        delete object;
    for (CSceneObject* object : m_Prototypes)
        delete object;
    // Queued additions belong to the scene as well.
    for (const SAddition& addition : m_Additions)
        delete addition.Object;
}

void CScene::InitFromRecord(const u8* record)
{
    // The checked image holds a terminated name of at most 87 characters.
    m_Name.ReadRecord(record, CFixedString::kRecordSize);
    m_Guid = static_cast<u64>(ReadU32(record + 96)) | (static_cast<u64>(ReadU32(record + 100)) << 32);
    m_Flags = ReadU32(record + 104);
    m_Size = CPoint2i(static_cast<s32>(ReadU32(record + 108)), static_cast<s32>(ReadU32(record + 112)));
    m_WorkArea = CIntRect(static_cast<s32>(ReadU32(record + 116)), static_cast<s32>(ReadU32(record + 120)),
                          static_cast<s32>(ReadU32(record + 124)), static_cast<s32>(ReadU32(record + 128)));
    const u32 count = ReadU32(record + 132);
    m_Prototypes.reserve(count);
    m_Objects.reserve(2 * static_cast<size_t>(count));
}

float CScene::GetLaidOutDepth(const CSceneObject* object) const
{
    for (size_t i = 0; object && i < m_Prototypes.size(); ++i)
        if (m_Prototypes[i]->GetGuid() == object->GetGuid())
            return LaidOutDepth(i);
    return 0.0f;
}

void CScene::AddPrototype(CSceneObject* prototype)
{
    if (!prototype)
        return;
    CSceneObject* clone = prototype->Clone();
    NoteJoining(clone);
    clone->SetDepth(LaidOutDepth(m_Prototypes.size()));
    m_Prototypes.push_back(prototype);
    m_Objects.push_back(clone);
    ++m_ListVersion;
    MarkSaveChanged();
}

void CScene::NoteJoining(const CSceneObject* object)
{
    MarkSaveChanged();
    if (!object || object->GetScene() != this)
    {
        m_SaveMarkSound = false;
        return;
    }
    if (object->GetType() == CSceneObject::kTypeGroup)
        for (const CSceneObject* child : static_cast<const CGroupObject*>(object)->GetChildren())
            NoteJoining(child);
}

CSceneObject* CScene::FindObject(const CFixedString& name) const
{
    for (CSceneObject* object : m_Objects)
        if (CSceneObject::NamesEqual(object->GetName(), name))
            return object;
    return nullptr;
}

CSceneObject* CScene::FindOfType(const char* name, s32 type) const
{
    CSceneObject* object = FindObject(CFixedString(name));
    return object && object->GetType() == type ? object : nullptr;
}

void CScene::ReportMissing(const char* name, const char* typeText) const
{
    ReportObjectNotFound(CFixedString(name), typeText, this);
}

#define QE_SCENE_TYPED_LOOKUP(Class, Kind, TypeText, Getter)                                                          \
    bool CScene::TryFind##Kind##Object(const char* name, Class*& out)                                                 \
    {                                                                                                                  \
        if (CSceneObject* object = FindOfType(name, CSceneObject::kType##Kind))                                        \
        {                                                                                                              \
            out = static_cast<Class*>(object);                                                                         \
            return true;                                                                                               \
        }                                                                                                              \
        out = CPlaceholderSet::For(this).Getter();                                                 \
        return false;                                                                                                  \
    }                                                                                                                  \
    Class* CScene::Find##Kind##Object(const char* name)                                                               \
    {                                                                                                                  \
        Class* out = nullptr;                                                                                          \
        if (!TryFind##Kind##Object(name, out))                                                                         \
            ReportMissing(name, TypeText);                                                                             \
        return out;                                                                                                    \
    }

QE_SCENE_TYPED_LOOKUP(CImageObject, Image, "Image", GetImage)
QE_SCENE_TYPED_LOOKUP(CClipObject, Clip, "Clip", GetClip)
QE_SCENE_TYPED_LOOKUP(CVideoObject, Video, "Video", GetVideo)
QE_SCENE_TYPED_LOOKUP(CAreaObject, Area, "Area", GetArea)
QE_SCENE_TYPED_LOOKUP(CGroupObject, Group, "Group", GetGroup)

#undef QE_SCENE_TYPED_LOOKUP

void CScene::ForEachVideo(void (*action)(CVideoObject&))
{
    for (CSceneObject* object : m_Objects)
    {
        if (object->GetType() == CSceneObject::kTypeVideo)
            action(*static_cast<CVideoObject*>(object));
        else if (object->GetType() == CSceneObject::kTypeGroup)
            for (CSceneObject* child : static_cast<CGroupObject*>(object)->GetChildren())
                if (child->GetType() == CSceneObject::kTypeVideo)
                    action(*static_cast<CVideoObject*>(child));
    }
}

void CScene::PrepareImages(const std::vector<CSceneObject*>& objects)
{
    for (CSceneObject* object : objects)
    {
        if (object->GetType() == CSceneObject::kTypeGroup)
            PrepareImages(static_cast<CGroupObject*>(object)->GetChildren());
        if (object->GetType() != CSceneObject::kTypeImage)
            continue;
        if (lv::graphics::CImageHandle* image = static_cast<CImageObject*>(object)->GetImage())
            if (lv::graphics::CTexture* texture = image->GetTexture())
                texture->PrepareDeviceTexture();
    }
}

void CScene::Enter()
{
    // A continued game shows the scenes it was saved in again: they were entered when it was
    // played, and their count stays as saved.
    const scripts::CScriptEnvironment* scripts = m_Quest ? m_Quest->GetScriptEnvironment() : nullptr;
    const bool shownAgain = scripts && scripts->AreSceneEventsMuted();
    if (m_OpenCounter < 2 && !shownAgain) {
        ++m_OpenCounter;
        MarkSaveChanged();
    }
    // Every picture of the scene is made on the device as it opens, hidden ones too (a minigame
    // or script shows them later), so that no frame of the scene creates a texture.
    PrepareImages(m_Objects);
    ForEachVideo([](CVideoObject& video) { video.OnSceneEnter(); });
    if (m_ScriptSet)
        m_ScriptSet->OnSceneEvent(true);
}

void CScene::Leave(bool stopVideos)
{
    if (stopVideos)
        ForEachVideo([](CVideoObject& video) { video.OnSceneLeave(); });
    if (m_ScriptSet)
        m_ScriptSet->OnSceneEvent(false);
}

bool CScene::HandleClick(const CPoint2i& point, const char* itemName)
{
    if (!m_ScriptSet)
        return false;
    const CVector2 at(static_cast<float>(point.X), static_cast<float>(point.Y));
    for (CSceneObject* object : m_Objects)
    {
        if (!object->HitTest(at))
            continue;
        if (object->IsClickable() && object->OnClick(at))
            return true;
        // A hit that no block takes goes on to the objects further back.
        if (m_ScriptSet->OnObjectUsed(object, itemName ? itemName : ""))
            return true;
    }
    return false;
}

bool CScene::HandleCheatClick(const CPoint2i& point)
{
    return m_ScriptSet && m_ScriptSet->GetCheatOverlay().OnClick(point);
}

bool CScene::UpdatePointer(const CPoint2i& point, const char* itemName)
{
    if (!m_ScriptSet)
        return false;
    if (m_ScriptSet->GetCheatOverlay().OnMouseMove(point))
        return true;
    m_ScriptSet->GetHintIndex().ClassifyPoint(point, itemName);
    return false;
}

s32 CScene::GetPointerResult(CSceneObject** object) const
{
    if (m_ScriptSet)
        return m_ScriptSet->GetHintIndex().GetPointerResult(object);
    if (object)
        *object = nullptr;
    return 0;
}

CScene* CScene::GetPointerTargetScene() const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetPointerTargetScene() : nullptr;
}

void CScene::SetCheatMode(bool on)
{
    if (m_ScriptSet)
        m_ScriptSet->GetCheatOverlay().SetEnabled(on);
}

CSceneObject* CScene::FindHint(const char* activeObject, bool stayLocal) const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().FindHint(activeObject, stayLocal) : nullptr;
}

CScene* CScene::FindNearestHintScene(const char* activeObject, s32* distance) const
{
    if (m_ScriptSet)
        return m_ScriptSet->GetHintIndex().FindNearestHintScene(activeObject, distance);
    if (distance)
        *distance = scripts::CScriptEnvironment::kUnreachable;
    return nullptr;
}

u32 CScene::GetActiveScenes(CScene** out, u32 maximum) const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetAvailableScenes(out, maximum) : 0;
}

u32 CScene::GetActiveSceneDoors(CSceneObject** out, u32 maximum) const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetAvailableSceneDoors(out, maximum) : 0;
}

u32 CScene::GetActiveMiniscenes(CScene** out, u32 maximum) const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetAvailableMiniscenes(out, maximum) : 0;
}

u32 CScene::GetActiveMinisceneDoors(CSceneObject** out, u32 maximum) const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetAvailableMinisceneDoors(out, maximum) : 0;
}

scripts::CMinigameBlock* CScene::GetFirstReadyMinigame() const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetFirstReadyMinigame() : nullptr;
}

u32 CScene::GetReadyMinigameCount() const
{
    return m_ScriptSet ? m_ScriptSet->GetHintIndex().GetReadyMinigameCount() : 0;
}

scripts::CBlockBase* const* CScene::GetBlocks() const
{
    return m_ScriptSet ? m_ScriptSet->GetBlocks() : nullptr;
}

u32 CScene::GetBlockCount() const
{
    return m_ScriptSet ? m_ScriptSet->GetBlockCount() : 0;
}

s32 CScene::IndexOf(const CSceneObject* object) const
{
    const auto it = std::find(m_Objects.begin(), m_Objects.end(), object);
    return static_cast<s32>(it - m_Objects.begin());
}

bool CScene::IsLiveOrQueued(const CSceneObject* object) const
{
    return IndexOf(object) < GetObjectCount() ||
           std::any_of(m_Additions.begin(), m_Additions.end(),
                       [object](const SAddition& a) { return a.Object == object; });
}

void CScene::QueueAddition(CSceneObject* object, CSceneObject* anchor, bool after)
{
    // One object, one owner: a second entry would be deleted once and then used freed.
    if (!object || IsLiveOrQueued(object))
        return;
    m_Additions.push_back({object, anchor, after});
}

void CScene::AddObject(CSceneObject* object)
{
    if (!object || IsLiveOrQueued(object))
        return;
    if (m_Objects.empty())
    {
        NoteJoining(object);
        m_Objects.push_back(object);
        ++m_ListVersion;
        MarkSaveChanged();
        return;
    }
    QueueAddition(object, m_Objects.front(), false);
}

void CScene::AddObjectBefore(CSceneObject* object, CSceneObject* anchor)
{
    QueueAddition(object, anchor, false);
}

void CScene::AddObjectAfter(CSceneObject* object, CSceneObject* anchor)
{
    QueueAddition(object, anchor, true);
}

void CScene::RemoveObject(CSceneObject* object)
{
    if (!object)
        return;
    if (IndexOf(object) == GetObjectCount())
    {
        const auto it = std::find_if(m_Additions.begin(), m_Additions.end(),
                                     [object](const SAddition& a) { return a.Object == object; });
        if (it != m_Additions.end())
        {
            m_Additions.erase(it);
            return;
        }
    }
    m_Removals.push_back(object);
}

void CScene::Update()
{
    if (!m_Additions.empty() || !m_Removals.empty())
    {
        ++m_ListVersion;
        MarkSaveChanged();
    }
    for (const SAddition& addition : m_Additions)
    {
        NoteJoining(addition.Object);
        size_t index = static_cast<size_t>(IndexOf(addition.Anchor));
        const size_t last = m_Objects.size(); // the last position once the object is in
        if (addition.After && index < last)
            ++index;
        m_Objects.insert(m_Objects.begin() + static_cast<std::ptrdiff_t>(std::min(index, last)), addition.Object);
    }
    m_Additions.clear();

    for (CSceneObject* object : m_Removals)
    {
        const auto it = std::find(m_Objects.begin(), m_Objects.end(), object);
        if (it == m_Objects.end())
            continue;
        m_Objects.erase(it);
        delete object;
    }
    m_Removals.clear();

    for (CSceneObject* object : m_Objects)
        object->Update();
    if (m_DepthSorting)
        SortObjects();
}

void CScene::Draw(lv::graphics::CRenderer& renderer)
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if ((*it)->IsDrawable())
            (*it)->Render(renderer);
    if (m_ScriptSet)
        m_ScriptSet->GetCheatOverlay().Draw(renderer);
}

bool CScene::IsNearer(const CSceneObject* a, const CSceneObject* b)
{
    const float da = a->GetDepth();
    const float db = b->GetDepth();
    if (std::fabs(da - db) < FLT_EPSILON)
        return static_cast<s64>(a->GetGuid()) > static_cast<s64>(b->GetGuid());
    return da > db;
}

namespace {

using ObjectIterator = std::vector<CSceneObject*>::iterator;

// Merges the sorted runs [first, middle) and [middle, last) in place, stably, by rotations: no
// buffer, so a sort in the middle of play allocates nothing.
void MergeRunsWithoutBuffer(ObjectIterator first, ObjectIterator middle, ObjectIterator last, std::ptrdiff_t left,
                            std::ptrdiff_t right)
{
    if (left == 0 || right == 0)
        return;
    if (left + right == 2) {
        if (CScene::IsNearer(*middle, *first))
            std::iter_swap(first, middle);
        return;
    }
    ObjectIterator leftCut;
    ObjectIterator rightCut;
    std::ptrdiff_t leftPart = 0;
    std::ptrdiff_t rightPart = 0;
    if (left > right) {
        leftPart = left / 2;
        leftCut = first + leftPart;
        rightCut = std::lower_bound(middle, last, *leftCut, CScene::IsNearer);
        rightPart = rightCut - middle;
    } else {
        rightPart = right / 2;
        rightCut = middle + rightPart;
        leftCut = std::upper_bound(first, middle, *rightCut, CScene::IsNearer);
        leftPart = leftCut - first;
    }
    const ObjectIterator newMiddle = std::rotate(leftCut, middle, rightCut);
    MergeRunsWithoutBuffer(first, leftCut, newMiddle, leftPart, rightPart);
    MergeRunsWithoutBuffer(newMiddle, rightCut, last, left - leftPart, right - rightPart);
}

} // namespace

void CScene::StableSortWithoutBuffer(std::vector<CSceneObject*>::iterator first, std::vector<CSceneObject*>::iterator last)
{
    const std::ptrdiff_t count = last - first;
    if (count < 16) {
        for (auto i = first + (count > 0 ? 1 : 0); i < last; ++i) {
            CSceneObject* const object = *i;
            auto j = i;
            for (; j > first && IsNearer(object, *(j - 1)); --j)
                *j = *(j - 1);
            *j = object;
        }
        return;
    }
    const auto middle = first + count / 2;
    StableSortWithoutBuffer(first, middle);
    StableSortWithoutBuffer(middle, last);
    MergeRunsWithoutBuffer(first, middle, last, middle - first, last - middle);
}

void CScene::SortNearestFirst(std::vector<CSceneObject*>& objects)
{
    // Between two sorts an object or two usually moved: an insertion sort puts them back in place
    // without the temporary buffer std::stable_sort takes (scenes sort in the middle of play, an
    // autosave among them). A list far from sorted takes a merge sort that needs no buffer either.
    // Both keep equal objects in their order.
    constexpr size_t kFewOutOfPlace = 8;
    size_t outOfPlace = 0;
    for (size_t i = 1; i < objects.size(); ++i)
        outOfPlace += IsNearer(objects[i], objects[i - 1]) ? 1 : 0;
    if (outOfPlace > kFewOutOfPlace)
        StableSortWithoutBuffer(objects.begin(), objects.end());
    // Depths closer than FLT_EPSILON go by guid, so a chain of close depths can join two that are
    // not close: then no order puts every pair right, and merged runs may leave neighbours out of
    // order. The insertion pass always ends with every neighbour in order, the order a saved state
    // is loaded back in; on a list already so it only compares.
    for (size_t i = 1; i < objects.size(); ++i) {
        CSceneObject* const object = objects[i];
        size_t j = i;
        for (; j > 0 && IsNearer(object, objects[j - 1]); --j)
            objects[j] = objects[j - 1];
        objects[j] = object;
    }
}

void CScene::SortObjects()
{
    // A sorted list stays as it is: its version, and the lookups kept by it, stay valid.
    if (std::is_sorted(m_Objects.begin(), m_Objects.end(), IsNearer))
        return;
    SortNearestFirst(m_Objects);
    ++m_ListVersion;
    MarkSaveChanged();
}

namespace {

s32 ObjectStateSize(const CSceneObject* object)
{
    return object->GetType() == CSceneObject::kTypeGroup ? static_cast<const CGroupObject*>(object)->GetStateSize()
                                                         : CSceneObject::kStateSize;
}

} // namespace

s32 CScene::GetStateSize() const
{
    s32 size = 8;
    for (const CSceneObject* object : m_Objects)
        size += 12 + ObjectStateSize(object);
    return size;
}

void CScene::Save(CBinaryWriter& writer)
{
    writer.WriteInt32(GetObjectCount());
    writer.WriteInt32(static_cast<s32>(m_OpenCounter));
    // The objects lie all over the heap, and a large quest's do not stay in the cache from one
    // save to the next: the bytes read below (vtable, depth, guid, flags: the first 40) are asked
    // for all at once, so that the passes find them at hand instead of waiting for each in turn.
    for (const CSceneObject* object : m_Objects)
    {
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 32);
    }
    if (m_DepthSorting)
        SortObjects();
    // Written in depth order even when depths were changed with sorting off, the order the load
    // puts the objects in. The list is nearly always in that order already, and then is written
    // as it stands, with no copy.
    const auto write = [&writer](const std::vector<CSceneObject*>& order) {
        // The guid and depth table in one piece.
        u8* at = order.empty() ? nullptr : writer.Claim(12 * static_cast<s64>(order.size()));
        if (!order.empty() && !at)
            return;
        for (const CSceneObject* object : order)
        {
            CBinaryWriter::Store64(at, object->GetGuid());
            CBinaryWriter::StoreFloat(at + 8, object->GetDepth());
            at += 12;
        }
        for (CSceneObject* object : order)
            object->Save(writer);
    };
    if (std::is_sorted(m_Objects.begin(), m_Objects.end(), IsNearer))
    {
        write(m_Objects);
        return;
    }
    std::vector<CSceneObject*> order = m_Objects;
    SortNearestFirst(order);
    write(order);
}

bool CScene::Load(CBinaryReader& reader)
{
    const s32 count = reader.ReadInt32();
    const s32 openCounter = reader.ReadInt32();
    if (reader.HasError())
        return false;
    m_OpenCounter = static_cast<u32>(openCounter);
    MarkSaveChanged();
    if (count != GetObjectCount())
        return false;
    const size_t size = static_cast<size_t>(count);
    std::vector<std::pair<s64, float>> table(size);
    for (auto& [guid, depth] : table) {
        guid = reader.ReadInt64();
        depth = reader.ReadFloat();
    }
    if (reader.HasError())
        return false;

    // The live objects by guid (equal guids in list order), each found once.
    std::vector<std::pair<s64, size_t>> byGuid(size);
    for (size_t i = 0; i < size; ++i)
        byGuid[i] = {static_cast<s64>(m_Objects[i]->GetGuid()), i};
    std::sort(byGuid.begin(), byGuid.end());
    std::vector<float> depths(size, 0.0f);
    std::vector<u8> taken(size, 0);
    // The states follow in the order the table lists the guids. Chains of depths closer than
    // FLT_EPSILON can be sorted in more than one way, so sorting afresh would not always give the
    // order the states were written in. An object the table does not name takes the place of an
    // entry that names no object (or one named twice), in list order.
    std::vector<CSceneObject*> order(size, nullptr);
    for (size_t entry = 0; entry < size; ++entry) {
        const s64 guid = table[entry].first;
        auto it = std::lower_bound(byGuid.begin(), byGuid.end(), std::make_pair(guid, size_t{0}));
        for (auto same = it; same != byGuid.end() && same->first == guid; ++same)
            depths[same->second] = table[entry].second; // a guid listed twice keeps the later depth
        while (it != byGuid.end() && it->first == guid && taken[it->second])
            ++it;
        if (it != byGuid.end() && it->first == guid) {
            taken[it->second] = 1;
            order[entry] = m_Objects[it->second];
        }
    }
    size_t unnamed = 0;
    for (CSceneObject*& place : order) {
        if (place)
            continue;
        while (taken[unnamed])
            ++unnamed;
        taken[unnamed] = 1;
        place = m_Objects[unnamed];
    }
    for (size_t i = 0; i < size; ++i)
        m_Objects[i]->SetDepth(depths[i]);
    // In the saved order, which is sorted unless the state was made by hand; sorted either way.
    if (!std::equal(order.begin(), order.end(), m_Objects.begin())) {
        std::copy(order.begin(), order.end(), m_Objects.begin());
        ++m_ListVersion;
    }
    SortObjects();
    for (CSceneObject* object : order)
        if (!object->Load(reader))
            return false;
    return true;
}

} // namespace qe
