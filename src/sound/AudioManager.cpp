/*
 * Plays and controls sounds by name and id. LoadSoundTypes fills m_Types, and PlayInGroup makes a
 * CSound in m_Instances under a fresh id, pauses it to the current timer pause depth and counts it
 * under its priority. Update steps the instances and erases those that have stopped. The
 * per-priority counts and changes in m_Priorities, the group volumes and the master volume are
 * pushed to the instances through ApplyVolumeBelow and ApplyVolumeAll. The default manager opens
 * the process's device lazily through TakeDevice, so IsOpen, GetVoicePool and Update may each be
 * the first to open it.
 */
#include "sound/AudioManager.h"

#include "core/FileUtils.h"
#include "core/TimeSystem.h"
#include "core/TimerGroup.h"
#include "sound/OpenALPool.h"
#include "sound/SoundDeclarations.h"
#include "sound/VoicePool.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace lv::sound {

namespace {

// Statistics are written this often while the debug level asks for them.
constexpr double kStatisticsPeriodMs = 5000.0;

} // namespace

// A function-local static is initialised once, even when the first callers race.
CAudioManager& GetAudioManager()
{
    // Never destroyed: sounds may still be stopped while the process ends.
    static CAudioManager* instance = new CAudioManager();
    return *instance;
}

// Delegating with a null pool leaves m_Opened false; the ownership flags are set afterwards
// because the default member values give a manager that does not own its pool.
CAudioManager::CAudioManager() : CAudioManager(lv::core::CTimeSystem::Instance(), nullptr)
{
    // The device is taken at the first update after its open on a worker (COpenALPool::BeginOpen,
    // once the window is made) has finished, or at the first need of it.
    m_OwnsPool = true;
    m_DeviceTaken = false;
    KeepInstanceRoom();
}

void CAudioManager::KeepInstanceRoom()
{
    // Room for as many sounds at once as there are voices, and as many again that end in the
    // frame a new one starts: made now and kept by the instances' allocator, so that a sound
    // started in the middle of play (an item's flight, a click) allocates nothing.
    CSoundType scratch(*this);
    decltype(m_Instances) room;
    // The keys 0 to 2 * kVoiceCount - 1 are distinct, so each one allocates its own node, which is
    // built from the same scratch type.
    for (s32 i = 0; i < 2 * COpenALPool::kVoiceCount; ++i)
        room.try_emplace(i, scratch);
}

// This form opens no device and does not own the pool: m_OwnsPool stays false, so the destructor
// leaves the pool open.
CAudioManager::CAudioManager(lv::core::CTimeSystem& timeSystem, CVoicePool* pool)
    : m_Opened(pool != nullptr), m_TimeSystem(&timeSystem),
      m_TimerGroup(timeSystem.CreateTimerGroup("AudioManager", nullptr)), m_Pool(pool)
{
}

CAudioManager::~CAudioManager()
{
    // The pool is closed only after every instance has gone, and the timer group, on which the
    // sounds' clocks run, is destroyed last.
    StopAll(0.0f);
    // Instances first: they release their voices and point at their types.
    m_Instances.clear();
    m_Types.clear();
    if (m_OwnsPool)
        COpenALPool::Close(true);
    m_TimeSystem->DestroyTimerGroup(m_TimerGroup);
}

void CAudioManager::TakeDevice() const
{
    if (m_DeviceTaken)
        return;
    // The flag is set before the open, so the device is tried at most once; a failed open leaves
    // m_Opened false for good.
    m_DeviceTaken = true;
    m_Opened = COpenALPool::Open(true);
    m_Pool = COpenALPool::Instance();
}

bool CAudioManager::IsOpen() const
{
    TakeDevice();
    return m_Opened;
}

CVoicePool* CAudioManager::GetVoicePool() const
{
    // A manager given its pool returns that pool unchanged; an owning manager asks for the process
    // pool on every call, because it may have been reopened.
    if (!m_OwnsPool)
        return m_Pool;
    TakeDevice();
    return COpenALPool::Instance();
}

void CAudioManager::LoadSoundTypes(const CSoundDeclarations& declarations)
{
    const u32 count = declarations.GetCount();
    for (u32 i = 0; i < count; ++i) {
        CSoundDeclarationRecord record;
        // Records that cannot be read, or whose file cannot be set, are skipped without a message.
        if (!declarations.GetRecord(i, record))
            continue;
        auto type = std::make_unique<CSoundType>(*this);
        if (!ApplyDeclaration(record, *type))
            continue;
        // When two declarations are both named "click", the second one's settings are copied into
        // the first one's object, so the pointers that playing instances hold stay valid.
        auto& slot = m_Types[record.m_Id.GetText()];
        if (slot)
            *slot = *type; // instances of the earlier declaration keep pointing at a live type
        else
            slot = std::move(type);
    }
}

bool CAudioManager::ApplyDeclaration(const CSoundDeclarationRecord& record, CSoundType& type)
{
    // The manager-wide setting forces every type to load on demand; a record's flag can only add
    // loading on demand, never remove it.
    const bool onDemand = m_LoadOnDemand || (record.m_Flags & kSoundFlagLoadOnDemand) != 0;
    if (!type.SetFile(record.m_File.GetText(), record.m_MaxConcurrent, onDemand))
        return false;
    // A new group starts at 100; try_emplace keeps the volume of a group that already exists.
    EnsureGroup(record.m_Group.GetText());
    type.SetGroup(record.m_Group);
    // A ramp time and delay of 0 make each value take effect at once.
    type.SetBalance(record.m_Balance, 0.0f, 0.0f);
    type.SetVolume(record.m_Volume, 0.0f, 0.0f);
    type.SetPriority(record.m_Priority);
    type.SetRepeat(record.m_Repeat);
    type.SetConcurrentPlayDelay(record.m_PlayDelay);
    type.SetSpeed(record.m_Speed);
    return true;
}

void CAudioManager::Update()
{
    // A device still opening on its worker is taken by a later update, or by the first sound
    // that needs a voice, so that the first frames do not wait for it. One that follows the
    // clock is taken at once: what is heard then depends on that clock alone.
    if (m_DeviceTaken || COpenALPool::FollowsClock() || !COpenALPool::IsOpening())
        TakeDevice();
    // On a device that follows the clock, the time since the last update is played now, before
    // the sounds look whether they ended.
    if (COpenALPool::FollowsClock() && m_Pool && m_Pool == COpenALPool::Instance())
        COpenALPool::Instance()->FollowClock(m_TimeSystem->GetRawTimeMs());
    // The loop advances with the iterator that erase returns; an instance that stops during its
    // own Update stays in the map until the next call.
    for (auto it = m_Instances.begin(); it != m_Instances.end();) {
        if (it->second.IsStopped()) {
            it = m_Instances.erase(it);
        } else {
            it->second.Update();
            ++it;
        }
    }

    // From level 3 on, the first update only starts the clock, so the first file is written more
    // than 5000 ms later.
    if (m_DebugLevel < 3)
        return;
    const double now = m_TimeSystem->GetRawTimeMs();
    if (!m_StatisticsStarted) {
        m_StatisticsStarted = true;
        m_StatisticsTick = now;
    } else if (now - m_StatisticsTick > kStatisticsPeriodMs) {
        m_StatisticsTick = now;
        WriteStatistics();
    }
}

void CAudioManager::WriteStatistics()
{
    char name[16];
    // Each file takes the next letter: count 0 gives "sound_stat_A", count 1 gives "sound_stat_B".
    std::snprintf(name, sizeof(name), "sound_stat_%c", static_cast<char>('A' + m_StatisticsCount++));
    FILE* file = lv::core::FileOpen(name, "wt");
    if (!file)
        return;
    for (const auto& [typeName, type] : m_Types) {
        s32 count = 0;
        for (const auto& entry : m_Instances)
            count += &entry.second.GetType() == type.get() ? 1 : 0;
        if (count)
            std::fprintf(file, "%20s %i\n", typeName.c_str(), count);
    }
    std::fclose(file);
}

CSoundType* CAudioManager::FindSoundType(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    auto it = m_Types.find(std::string_view(name));
    return it == m_Types.end() ? nullptr : it->second.get();
}

CSound* CAudioManager::FindSound(s32 id)
{
    auto it = m_Instances.find(id);
    return it == m_Instances.end() ? nullptr : &it->second;
}

const CSound* CAudioManager::FindSound(s32 id) const
{
    auto it = m_Instances.find(id);
    return it == m_Instances.end() ? nullptr : &it->second;
}

s32 CAudioManager::Play(const char* name, float balance, float volume, s32 priority, s32 repeat, float speed)
{
    return PlayInGroup(name, nullptr, balance, volume, priority, repeat, speed);
}

s32 CAudioManager::PlayInGroup(const char* name, const char* group, float balance, float volume, s32 priority,
                               s32 repeat, float speed)
{
    CSoundType* type = FindSoundType(name);
    // An unknown name, or a type that refuses to play, returns 0 before any id is used.
    if (!type || !type->CanPlay())
        return 0;
    // An id is used up even when the start fails below, so the ids handed out can skip numbers.
    const s32 id = NextSoundId();
    // std::map nodes never move, so this reference stays valid while other entries are added.
    CSound& sound = m_Instances.try_emplace(id, *type).first->second;
    if (group)
        sound.SetGroup(CFixedString(group));
    if (!StartInstance(sound, balance, volume, priority, repeat, speed)) {
        m_Instances.erase(id);
        return 0;
    }
    // A sound started while the game is paused starts paused at the same depth.
    s32 depth = 0;
    // The depth adds up the pause counts of the manager's group and of every parent group: a group
    // paused once under a root paused twice gives three PauseSound calls.
    for (const lv::core::CTimerGroup* g = m_TimerGroup; g; g = g->GetParent())
        depth += g->GetPauseCount();
    for (s32 i = 0; i < depth; ++i)
        PauseSound(id, true);
    // Counted only after a successful start, so a failed start leaves the priority counts as they
    // were.
    AddPriorityPlaying(sound.GetPriority());
    return id;
}

bool CAudioManager::StartInstance(CSound& sound, float balance, float volume, s32 priority, s32 repeat, float speed)
{
    return sound.Start(balance, volume, priority, repeat, speed);
}

bool CAudioManager::StopSound(s32 id, float fade)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    // The volume ramps to 0 over the same time that Stop waits; a fade of 0 silences the sound and
    // stops it at once.
    sound->SetVolume(0.0f, fade, 0.0f);
    sound->Stop(fade);
    return true;
}

bool CAudioManager::StopSoundsByName(const char* name, float fade)
{
    const CSoundType* type = FindSoundType(name);
    if (!type)
        return false;
    // StopSound does not erase the entry, so walking the map while stopping stays valid. The
    // result is true for any declared name, even when no instance is playing.
    for (auto& [id, sound] : m_Instances)
        if (&sound.GetType() == type)
            StopSound(id, fade);
    return true;
}

void CAudioManager::StopAll(float fade)
{
    for (auto& entry : m_Instances)
        StopSound(entry.first, fade);
}

void CAudioManager::EndAll()
{
    StopAll(0.0f);
    // The counts are zeroed to match the emptied map, but each priority's change is kept for later
    // sounds.
    m_Instances.clear();
    for (auto& entry : m_Priorities)
        entry.second.m_Count = 0;
}

void CAudioManager::StopGroup(const char* group, float fade)
{
    for (auto& entry : m_Instances)
        if (entry.second.GetGroup().CompareText(group) == 0)
            entry.second.Stop(fade);
}

bool CAudioManager::PauseSound(s32 id, bool pause)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    if (pause)
        sound->Pause();
    else
        sound->Resume();
    return true;
}

void CAudioManager::PauseAll(bool pause)
{
    // The level never goes below 0, yet a resume at level 0 still calls Resume on every instance.
    if (pause)
        ++m_PauseAllLevel;
    else if (m_PauseAllLevel > 0)
        --m_PauseAllLevel;
    for (auto& entry : m_Instances)
        PauseSound(entry.first, pause);
}

void CAudioManager::PauseGroup(const char* group, bool pause)
{
    for (auto& entry : m_Instances) {
        CSound& sound = entry.second;
        // Sounds already in the wanted state are skipped, so this call brings each sound to that
        // state rather than adding a level as PauseSound does.
        if (sound.GetGroup().CompareText(group) != 0 || sound.IsPaused() == pause)
            continue;
        if (pause)
            sound.Pause();
        else
            sound.Resume();
    }
}

bool CAudioManager::ChangeSoundVolume(s32 id, float delta, float time, float delay)
{
    CSound* sound = FindSound(id);
    // Like the setters that follow, an unknown id changes nothing and returns false.
    if (sound)
        sound->ChangeVolume(delta, time, delay);
    return sound != nullptr;
}

bool CAudioManager::SetSoundVolume(s32 id, float volume, float time, float delay)
{
    CSound* sound = FindSound(id);
    if (sound)
        sound->SetVolume(volume, time, delay);
    return sound != nullptr;
}

bool CAudioManager::SetSoundBalance(s32 id, float balance, float time, float delay)
{
    CSound* sound = FindSound(id);
    if (sound)
        sound->SetBalance(balance, time, delay);
    return sound != nullptr;
}

bool CAudioManager::SetSoundPriority(s32 id, s32 priority)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    // The sound's count moves from its old priority to its new one, so the volume changes below
    // each priority follow the move. Setting the same priority takes the count from 1 to 0 and
    // back to 1, which can apply the volumes twice.
    RemovePriorityPlaying(sound->GetPriority());
    sound->SetPriority(priority);
    AddPriorityPlaying(sound->GetPriority());
    return true;
}

bool CAudioManager::SetSoundRepeat(s32 id, s32 repeat)
{
    CSound* sound = FindSound(id);
    if (sound)
        sound->SetRepeat(repeat);
    return sound != nullptr;
}

bool CAudioManager::SetSoundSpeed(s32 id, float speed)
{
    CSound* sound = FindSound(id);
    if (sound)
        sound->SetSpeed(speed);
    return sound != nullptr;
}

bool CAudioManager::SetSoundPosition(s32 id, double seconds)
{
    CSound* sound = FindSound(id);
    if (sound)
        sound->SetPosition(seconds);
    return sound != nullptr;
}

float CAudioManager::GetSoundVolume(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetVolume() : 0.0f;
}

float CAudioManager::GetSoundTypeVolume(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetType().GetVolume() : 0.0f;
}

float CAudioManager::GetSoundBalance(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetBalance() : 0.0f;
}

s32 CAudioManager::GetSoundPriority(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetPriority() : 0;
}

s32 CAudioManager::GetSoundRepeat(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetRepeat() : 0;
}

float CAudioManager::GetSoundSpeed(s32 id) const
{
    return FindSound(id) ? 1.0f : 0.0f;
}

double CAudioManager::GetSoundDuration(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetType().GetDuration() : 0.0;
}

double CAudioManager::GetSoundPosition(s32 id) const
{
    const CSound* sound = FindSound(id);
    return sound ? sound->GetPosition() : 0.0;
}

bool CAudioManager::ChangeTypeVolume(const char* name, float delta, float time, float delay)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->ChangeVolume(delta, time, delay);
    return type != nullptr;
}

bool CAudioManager::SetTypeVolume(const char* name, float volume, float time, float delay)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetVolume(volume, time, delay);
    return type != nullptr;
}

bool CAudioManager::SetTypeBalance(const char* name, float balance, float time, float delay)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetBalance(balance, time, delay);
    return type != nullptr;
}

bool CAudioManager::SetTypePriority(const char* name, s32 priority)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetPriority(priority);
    return type != nullptr;
}

bool CAudioManager::SetTypeRepeat(const char* name, s32 repeat)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetRepeat(repeat);
    return type != nullptr;
}

bool CAudioManager::SetTypeSpeed(const char* name, float speed)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetSpeed(speed);
    return type != nullptr;
}

bool CAudioManager::SetConcurrentPlayDelay(const char* name, float ms)
{
    CSoundType* type = FindSoundType(name);
    if (type)
        type->SetConcurrentPlayDelay(ms);
    return type != nullptr;
}

float CAudioManager::GetTypeVolume(const char* name) const
{
    const CSoundType* type = FindSoundType(name);
    return type ? type->GetVolume() : 0.0f;
}

float CAudioManager::GetTypeBalance(const char* name) const
{
    const CSoundType* type = FindSoundType(name);
    return type ? type->GetBalance() : 0.0f;
}

s32 CAudioManager::GetTypePriority(const char* name) const
{
    const CSoundType* type = FindSoundType(name);
    return type ? type->GetPriority() : 0;
}

s32 CAudioManager::GetTypeRepeat(const char* name) const
{
    const CSoundType* type = FindSoundType(name);
    return type ? type->GetRepeat() : 0;
}

float CAudioManager::GetTypeSpeed(const char* name) const
{
    return FindSoundType(name) ? 1.0f : 0.0f;
}

double CAudioManager::GetTypeDuration(const char* name) const
{
    const CSoundType* type = FindSoundType(name);
    return type ? type->GetDuration() : 0.0;
}

void CAudioManager::SetMasterVolume(float volume)
{
    // For example, 130 becomes 100 and -5 becomes 0.
    m_MasterVolume = std::clamp(volume, 0.0f, 100.0f);
    ApplyVolumeAll();
}

void CAudioManager::EnsureGroup(const char* group)
{
    // A null group is stored under the empty name.
    m_Groups.try_emplace(group ? group : "", 100.0f);
}

void CAudioManager::SetGroupVolume(const char* group, float volume)
{
    EnsureGroup(group);
    // SetGroupVolume("music", 150) stores 100 and reapplies the volume of every instance.
    m_Groups[group ? group : ""] = std::clamp(volume, 0.0f, 100.0f);
    ApplyVolumeAll();
}

float CAudioManager::GetGroupVolume(const char* group) const
{
    auto it = m_Groups.find(group ? group : "");
    return it == m_Groups.end() ? 100.0f : it->second;
}

void CAudioManager::SetPriorityVolumeChange(s32 priority, float change)
{
    auto it = m_Priorities.find(priority);
    // A priority never seen with a change of 0 is not stored, and an unchanged value is not
    // applied again.
    if (it == m_Priorities.end()) {
        if (change == 0.0f)
            return;
        // A new entry counts no sounds, so its change takes effect only once a sound of that
        // priority plays.
        m_Priorities.emplace(priority, CPriority{0, change});
    } else {
        if (it->second.m_Change == change)
            return;
        it->second.m_Change = change;
    }
    ApplyVolumeBelow(priority);
}

float CAudioManager::GetPriorityVolumeChange(s32 priority) const
{
    float change = 0.0f;
    // Only strictly higher priorities that count a sound are added up. With priority 5 at -30 and
    // one sound, and priority 8 at -20 and no sounds, priority 3 gets -30 and priority 5 gets 0.
    for (auto it = m_Priorities.upper_bound(priority); it != m_Priorities.end(); ++it)
        if (it->second.m_Count != 0)
            change += it->second.m_Change;
    return change;
}

void CAudioManager::AddPriorityPlaying(s32 priority)
{
    auto it = m_Priorities.find(priority);
    if (it == m_Priorities.end()) {
        // A new entry has a change of 0, so there is nothing to apply.
        m_Priorities.emplace(priority, CPriority{1, 0.0f});
        return;
    }
    // Only the step from 0 to 1 changes what lower sounds hear, so only that step applies the
    // volumes again.
    if (++it->second.m_Count == 1 && it->second.m_Change != 0.0f)
        ApplyVolumeBelow(priority);
}

void CAudioManager::RemovePriorityPlaying(s32 priority)
{
    auto it = m_Priorities.find(priority);
    if (it == m_Priorities.end())
        return;
    // Likewise, only the step down to 0 lifts the change from lower sounds.
    if (--it->second.m_Count == 0 && it->second.m_Change != 0.0f)
        ApplyVolumeBelow(priority);
}

void CAudioManager::ApplyVolumeBelow(s32 priority)
{
    for (auto& entry : m_Instances)
        if (entry.second.GetPriority() < priority)
            entry.second.ApplyVolume();
}

void CAudioManager::ApplyVolumeAll()
{
    for (auto& entry : m_Instances)
        entry.second.ApplyVolume();
}

} // namespace lv::sound
