#include "qe/Quest.h"

#include "core/Checksum.h"
#include "core/TimeSystem.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/PlaceholderSet.h"
#include "qe/SavableState.h"
#include "qe/Scene.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"

#include <atomic>
#include <cstring>

namespace qe {

namespace {

// Without a script environment the quest saves an empty one: a set count of 0.
constexpr s32 kEmptyEnvironmentSize = 4;
// A piece this long is summed alone when it is saved: a pass of its own costs little beside its
// bytes, and it is not read again when it is kept.
constexpr s32 kLongPiece = 1024;

std::atomic<u64> g_QuestSerials{0};

} // namespace

CQuest::CQuest(const char* name, lv::core::CTimeSystem* timeSystem, CSavableState* owner)
    : m_Name(name), m_Owner(owner), m_TimeSystem(timeSystem ? timeSystem : &lv::core::CTimeSystem::Instance())
{
    m_TimerGroup = m_TimeSystem->CreateTimerGroup("", m_TimeSystem->GetRootGroup());
    m_StateSize = 4 + kEmptyEnvironmentSize;
    m_Serial = ++g_QuestSerials;
}

CQuest::~CQuest()
{
    // Blocks reach their scenes; objects may reach their scene while they go.
    m_Environment.reset();
    m_Placeholders.reset();
    m_Scenes.clear();
    m_DetachedScene.reset();
    if (m_TimerGroup)
        m_TimeSystem->DestroyTimerGroup(m_TimerGroup);
}

CScene* CQuest::AddScene(std::unique_ptr<CScene> scene)
{
    m_Scenes.push_back(std::move(scene));
    return m_Scenes.back().get();
}

void CQuest::SetScriptEnvironment(std::unique_ptr<scripts::CScriptEnvironment> environment)
{
    m_StateSize -= m_Environment ? m_Environment->GetSaveSize() : kEmptyEnvironmentSize;
    m_Environment = std::move(environment);
    // What save buffers kept of the old environment's sets is not of these.
    m_Serial = ++g_QuestSerials;
    m_StateSize += m_Environment ? m_Environment->GetSaveSize() : kEmptyEnvironmentSize;
}

void CQuest::UpdateScripts()
{
    if (m_Environment)
        m_Environment->Tick();
}

void CQuest::RefreshScripts()
{
    if (m_Environment)
        m_Environment->RefreshAll();
}

bool CQuest::IsScriptPaused() const
{
    return m_Environment && m_Environment->IsPaused();
}

bool CQuest::IsScriptHeld() const
{
    return m_Environment && m_Environment->IsHeld();
}

void CQuest::FinishBuild()
{
    m_StateSize = 4 + (m_Environment ? m_Environment->GetSaveSize() : kEmptyEnvironmentSize);
    for (const auto& scene : m_Scenes)
        m_StateSize += 8 + scene->GetStateSize();
    CScene* home = GetStartScene();
    if (!home)
    {
        // Callers use what a failed lookup returns at once, so there must always be one.
        m_DetachedScene = std::make_unique<CScene>(this, "");
        home = m_DetachedScene.get();
    }
    CreatePlaceholders(home);
}

void CQuest::CreatePlaceholders(CScene* scene)
{
    m_Placeholders = std::make_unique<CPlaceholderSet>(scene);
}

CScene* CQuest::FindScene(const char* name) const
{
    const CFixedString wanted(name);
    for (const auto& scene : m_Scenes)
        if (scene->GetName() == wanted)
            return scene.get();
    return nullptr;
}

CScene* CQuest::FindSceneByGuid(u64 guid) const
{
    for (const auto& scene : m_Scenes)
        if (scene->GetGuid() == guid)
            return scene.get();
    return nullptr;
}

CScene* CQuest::GetStartScene() const
{
    for (const auto& scene : m_Scenes)
        if (scene->HasFlags(CScene::kStartScene))
            return scene.get();
    return nullptr;
}

CSceneObject* CQuest::FindObjectByPath(const char* path) const
{
    if (!path)
        return nullptr;
    const char* slash = std::strchr(path, '/');
    if (!slash)
        return nullptr;
    const CFixedString sceneName(path, static_cast<size_t>(slash - path));
    for (const auto& scene : m_Scenes)
        if (scene->GetName() == sceneName)
            return scene->FindObject(slash + 1);
    return nullptr;
}

void CQuest::SetCheatMode(bool on)
{
    for (const auto& scene : m_Scenes)
        scene->SetCheatMode(on);
}

bool CQuest::SaveState()
{
    if (m_Environment)
        return m_Environment->RequestSave() == scripts::CScriptEnvironment::ESaveAnswer::Built;
    return BuildState();
}

bool CQuest::BuildState()
{
    return m_Owner ? m_Owner->SaveState() : false;
}

void CQuest::Save(CBinaryWriter& writer)
{
    writer.WriteInt32(GetSceneCount());
    for (const auto& scene : m_Scenes)
    {
        writer.WriteInt64(static_cast<s64>(scene->GetGuid()));
        scene->Save(writer);
    }
    if (m_Environment)
        m_Environment->Save(writer);
    else
        writer.WriteInt32(0); // the empty environment's set count
}

u32 CQuest::SaveKeeping(CBinaryWriter& writer, CSavedScenes& kept, const u8* otherData, const CSavedScenes* otherKept,
                        u32 crc)
{
    using SPiece = CSavedScenes::SPiece;
    const size_t setCount = m_Environment ? m_Environment->GetSetCount() : 0;
    if (kept.m_Quest != m_Serial || kept.m_Scenes.size() != m_Scenes.size() ||
        kept.m_Sets.size() != setCount)
    {
        kept.m_Quest = m_Serial;
        kept.m_Scenes.assign(m_Scenes.size(), SPiece());
        kept.m_Sets.assign(setCount, SPiece());
    }
    const bool otherUsable = otherData && otherKept && otherKept->m_Quest == m_Serial &&
                             otherKept->m_Scenes.size() == m_Scenes.size() &&
                             otherKept->m_Sets.size() == setCount;
    // A save that does not fit leaves the buffer's regions unknown: nothing of it is kept.
    const auto giveUp = [&kept, crc] {
        kept.Forget();
        return crc;
    };
    // The checksum is summed from weights (a stretch's checksum shifted back by where it ends),
    // so that a kept piece adds the weight it was kept with and nothing is joined to what stands
    // before it. The bytes written since the last kept piece are summed in one pass as a
    // stretch, from `written` on: a pass of its own for each short piece would cost more than
    // its bytes. A short piece written alone between kept ones has the stretch's weight as its
    // own, one written beside others gets its weight when it is next kept; a long piece is
    // weighed at once. `endStep` is Crc32BackStep of the writer's place.
    u32 endStep = lv::core::Crc32BackStep(static_cast<size_t>(writer.GetLength()));
    u32 sum = lv::core::Crc32Shift(crc, endStep);
    s32 written = writer.GetLength();
    SPiece* alone = nullptr;
    // Sums the stretch up to `at`, where `endStep` stands.
    const auto sumWritten = [&writer, &endStep, &sum, &written, &alone](s32 at) {
        if (at == written)
            return;
        const u32 weight = lv::core::Crc32Shift(
            lv::core::Crc32(writer.GetData() + written, static_cast<size_t>(at - written)), endStep);
        sum ^= weight;
        if (alone)
        {
            alone->Weight = weight;
            alone->Weighed = true;
        }
        written = at;
        alone = nullptr;
    };
    // Bytes outside the scenes and sets, written every time; false when they do not fit.
    const auto writeWhole = [&writer, &endStep, &alone](const auto& save) {
        const s32 at = writer.GetLength();
        save();
        if (writer.HasOverflowed())
            return false;
        endStep = lv::core::Crc32Shift(endStep,
                                       lv::core::Crc32BackStep(static_cast<size_t>(writer.GetLength() - at)));
        alone = nullptr;
        return true;
    };
    // A scene or set with its guid: its bytes kept where they stand, copied from the other buffer
    // or saved again. `markNow` is its mark, 0 when its bytes may not be kept.
    const auto writePiece = [&](SPiece& mine, const SPiece* theirs, const auto& markNow, const auto& save) {
        const s32 at = writer.GetLength();
        const u64 mark = markNow();
        const auto theirsHere = [&] {
            return mark != 0 && theirs && theirs->Mark == mark && theirs->Offset == at;
        };
        if (mark != 0 && mine.Mark == mark && mine.Offset == at)
        {
            sumWritten(at);
            // The bytes stand here already.
            if (!writer.Claim(mine.Length))
                return false;
            // The same bytes in the same place weigh the same.
            if (!mine.Weighed && theirsHere() && theirs->Weighed)
            {
                mine.Weight = theirs->Weight;
                mine.Weighed = true;
            }
        }
        else if (theirsHere())
        {
            sumWritten(at);
            u8* to = writer.Claim(theirs->Length);
            if (!to)
                return false;
            std::memcpy(to, otherData + at, static_cast<size_t>(theirs->Length));
            mine = *theirs;
        }
        else
        {
            save();
            if (writer.HasOverflowed())
                return false;
            const s32 length = writer.GetLength() - at;
            // A piece saved again ends where it ended before, most often (a set's length never
            // changes): its step stays.
            if (mine.EndStep == 0 || mine.Offset + mine.Length != at + length)
                mine.EndStep =
                    lv::core::Crc32Shift(endStep, lv::core::Crc32BackStep(static_cast<size_t>(length)));
            mine.Offset = at;
            mine.Length = length;
            // Read after the save, which may have moved it (a scene's sorts its list).
            mine.Mark = markNow();
            mine.Weighed = false;
            if (length < kLongPiece)
            {
                alone = written == at ? &mine : nullptr;
                endStep = mine.EndStep;
                return true;
            }
            sumWritten(at);
        }
        if (!mine.Weighed)
        {
            mine.Weight = lv::core::Crc32Shift(
                lv::core::Crc32(writer.GetData() + at, static_cast<size_t>(mine.Length)), mine.EndStep);
            mine.Weighed = true;
        }
        sum ^= mine.Weight;
        endStep = mine.EndStep;
        written = writer.GetLength();
        return true;
    };
    // The checksum continued over the bytes written: the sum shifted forward to their end.
    const auto finish = [&] {
        sumWritten(writer.GetLength());
        return lv::core::Crc32Shift(sum, lv::core::Crc32JoinStep(static_cast<size_t>(writer.GetLength())));
    };

    if (!writeWhole([&] { writer.WriteInt32(GetSceneCount()); }))
        return giveUp();
    // Most scenes and sets are only asked for their mark: all the marks are asked for at once, so
    // that the loops below find them at hand instead of waiting for each in turn.
    for (const auto& scene : m_Scenes)
        scene->PrefetchSaveMark();
    for (size_t i = 0; i < setCount; ++i)
        m_Environment->GetSet(static_cast<u32>(i))->PrefetchSaveMark();
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        CScene& scene = *m_Scenes[i];
        const auto markNow = [&scene] { return scene.IsSaveMarkSound() ? scene.GetSaveMark() : 0; };
        const auto save = [&] {
            writer.WriteInt64(static_cast<s64>(scene.GetGuid()));
            scene.Save(writer);
        };
        if (!writePiece(kept.m_Scenes[i], otherUsable ? &otherKept->m_Scenes[i] : nullptr, markNow, save))
            return giveUp();
    }
    // Without an environment: the empty one's set count.
    if (!m_Environment)
        return writeWhole([&] { writer.WriteInt32(0); }) ? finish() : giveUp();
    if (!writeWhole([&] { writer.WriteInt32(static_cast<s32>(setCount)); }))
        return giveUp();
    for (size_t i = 0; i < setCount; ++i)
    {
        scripts::CScriptSet& set = *m_Environment->GetSet(static_cast<u32>(i));
        const auto markNow = [&set] { return set.GetSaveMark(); };
        const auto save = [&] {
            writer.WriteInt64(static_cast<s64>(set.GetGuid()));
            set.Save(writer);
        };
        if (!writePiece(kept.m_Sets[i], otherUsable ? &otherKept->m_Sets[i] : nullptr, markNow, save))
            return giveUp();
    }
    // The environment's own state after the sets: small, and written whole every time.
    if (!writeWhole([&] { m_Environment->SaveTail(writer); }))
        return giveUp();
    return finish();
}

bool CQuest::Load(const u8* data, s32 size)
{
    CBinaryReader reader(data, size);
    const s32 count = reader.ReadInt32();
    if (reader.HasError() || count != GetSceneCount())
        return false;
    for (const auto& scene : m_Scenes)
    {
        if (static_cast<u64>(reader.ReadInt64()) != scene->GetGuid() || reader.HasError())
            return false;
        if (!scene->Load(reader))
            return false;
    }
    if (m_Environment)
        return m_Environment->Load(reader) && !reader.HasError();
    const s32 sets = reader.ReadInt32();
    return !reader.HasError() && sets == 0;
}

} // namespace qe
