/*
 * Runs the game clock: each time system turns raw milliseconds from its source into a frame time
 * through an offset and feeds the delta to a tree of timer groups under its root. Timers live in
 * raw records that are recycled through a free list, built with placement new and poisoned under
 * AddressSanitizer while free. The sets m_Timers and m_Groups are the membership tests every
 * destroy checks first, and a shared list of live systems lets FindOwner tell whether a timer
 * pointer still belongs to one.
 */
#include "core/TimeSystem.h"

#include "core/Timer.h"
#include "core/TimerGroup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LV_POISON_TIMERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LV_POISON_TIMERS 1
#endif
#endif
#ifdef LV_POISON_TIMERS
#include <sanitizer/asan_interface.h>
#endif

namespace lv::core {

namespace {

// A kept timer record is poisoned while free, so stale uses still show under AddressSanitizer.
void PoisonRecord([[maybe_unused]] void* record, [[maybe_unused]] bool poison)
{
#ifdef LV_POISON_TIMERS
    if (poison)
        ASAN_POISON_MEMORY_REGION(record, sizeof(CTimer));
    else
        ASAN_UNPOISON_MEMORY_REGION(record, sizeof(CTimer));
#endif
}

// Process-wide and starting at 1; a reused record gets a fresh serial, which is how the serial
// overload of FindOwner tells its timers apart.
std::atomic<u64> g_NextTimerSerial{1};

std::vector<CTimeSystem*>& LiveSystems()
{
    static std::vector<CTimeSystem*> systems;
    return systems;
}

s32 TruncMs(double ms)
{
    const double whole = std::trunc(ms);
    // Written as a negated test so NaN also saturates. Examples: 3.9 gives 3, -3.9 gives -3, 3e9
    // gives 2147483647.
    if (!(whole < 2147483647.0))
        return 0x7FFFFFFF;
    if (whole < -2147483648.0)
        return -0x7FFFFFFF - 1;
    return static_cast<s32>(whole);
}

} // namespace

CTimeSystem& CTimeSystem::Instance()
{
    // Never deleted, so the instance stays usable while other statics are destroyed.
    static CTimeSystem* instance = new CTimeSystem();
    return *instance;
}

CTimeSystem::CTimeSystem(CTimeSource::Clock clock) : m_Source(std::move(clock))
{
    LiveSystems().push_back(this);
    m_Source.Start();
    // m_Root is still null here, so CreateTimerGroup gives the root no parent and inserts it into
    // no child set.
    m_Root = CreateTimerGroup("", nullptr);
    m_CurrentTime = TruncMs(GetRawTimeMs());
    m_Offset = 20.0;
}

CTimeSystem::~CTimeSystem()
{
    DestroyGroup(m_Root);
    m_Root = nullptr;
    for (void* record : m_FreeTimers) {
        PoisonRecord(record, false);
        ::operator delete(record);
    }
    auto& systems = LiveSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

s32 CTimeSystem::GetRootTime() const
{
    return m_Root->GetTime();
}

void CTimeSystem::Tick()
{
    const double raw = GetRawTimeMs();
    // The delta uses unrounded raw time against the truncated previous time, so fractions carry
    // over. Example: current 100, raw minus offset 116.7 gives delta 16 and current 116; then
    // 133.2 gives 17.
    const double delta = (raw - m_Offset) - m_CurrentTime;
    m_CurrentTime = TruncMs(raw - m_Offset);
    m_Root->Update(TruncMs(delta));
    m_FrameDelta = m_Root->GetDelta();
}

void CTimeSystem::PauseAll(bool pause)
{
    const bool wasPaused = m_Root->IsPaused();
    m_Root->Pause(pause);
    // Acts only when the counted pause goes from paused to running.
    if (wasPaused && !m_Root->IsPaused()) {
        // Continue from the current time: the next tick's delta covers only the time since now.
        const double raw = GetRawTimeMs();
        // Chosen so that raw minus offset equals the frozen frame time. Example: current 5000, raw
        // 9000 gives offset 4000, and time spent paused never reaches a delta.
        m_Offset = raw - m_CurrentTime;
        m_CurrentTime = TruncMs(raw - m_Offset);
    }
}

CTimer* CTimeSystem::CreateTimer(CTimerGroup* group)
{
    CTimerGroup* owner = group ? group : m_Root;
    void* record = nullptr;
    if (m_FreeTimers.empty()) {
        record = ::operator new(sizeof(CTimer));
        // Room to keep every record made so far, made with the record: giving a timer back (a
        // sound's fade ending mid-frame) then never allocates.
        ++m_RecordCount;
        // Keeps the capacity at least the record count, so the push_back in DestroyTimer never
        // reallocates. Example: count 5, capacity 4 reserves max(5, 8) = 8.
        if (m_FreeTimers.capacity() < m_RecordCount)
            m_FreeTimers.reserve(std::max(m_RecordCount, 2 * m_FreeTimers.capacity()));
    } else {
        // The most recently freed record first.
        record = m_FreeTimers.back();
        m_FreeTimers.pop_back();
        // Unpoisoned before placement new writes into it.
        PoisonRecord(record, false);
    }
    auto* timer = new (record) CTimer(owner, g_NextTimerSerial.fetch_add(1, std::memory_order_relaxed));
    owner->m_Timers.insert(timer);
    // Both registrations are needed: the group's set for group teardown, the system's set for
    // HoldsTimer and for DestroyTimer's check.
    m_Timers.insert(timer);
    return timer;
}

CTimerGroup* CTimeSystem::CreateTimerGroup(const char* name, CTimerGroup* parent)
{
    CTimerGroup* owner = parent ? parent : m_Root;
    auto* group = new CTimerGroup(this, name ? name : "", owner);
    if (owner)
        owner->m_Children.insert(group);
    m_Groups.insert(group);
    // Unnamed groups are not indexed, and FindTimerGroup answers null for an empty name.
    if (name && *name)
        m_GroupsByName[name].push_back(group);
    return group;
}

CTimerGroup* CTimeSystem::FindTimerGroup(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    const auto it = m_GroupsByName.find(name);
    return it == m_GroupsByName.end() ? nullptr : it->second.back();
}

void CTimeSystem::DestroyTimer(CTimer* timer)
{
    const auto it = m_Timers.find(timer);
    if (it == m_Timers.end())
        return;
    // The group is touched only while it is still registered.
    if (m_Groups.count(timer->m_Group) != 0)
        timer->m_Group->m_Timers.erase(timer);
    m_Timers.erase(it);
    // The destructor runs while the record is still unpoisoned; the memory is kept for the next
    // CreateTimer.
    timer->~CTimer();
    m_FreeTimers.push_back(timer);
    PoisonRecord(timer, true);
}

void CTimeSystem::DestroyTimerGroup(CTimerGroup* group)
{
    // Every tick starts at the root; it lives as long as the time system.
    if (group == m_Root)
        return;
    DestroyGroup(group);
}

void CTimeSystem::DestroyGroup(CTimerGroup* group)
{
    if (m_Groups.count(group) == 0)
        return;
    if (m_Groups.count(group->m_Parent) != 0)
        group->m_Parent->m_Children.erase(group);
    // Moved out first because DestroyTimer erases from group->m_Timers, which would invalidate the
    // iteration; clear leaves a defined empty set after the move.
    const std::set<CTimer*> timers = std::move(group->m_Timers);
    group->m_Timers.clear();
    for (CTimer* timer : timers)
        DestroyTimer(timer);
    // Same for the children, whose recursive DestroyGroup erases from this now-empty set.
    const std::set<CTimerGroup*> children = std::move(group->m_Children);
    group->m_Children.clear();
    for (CTimerGroup* child : children)
        DestroyGroup(child);
    // A group is pushed into one name list once, so the first match is the only one; the loop
    // breaks right after erasing, since the map iterator is no longer valid.
    for (auto it = m_GroupsByName.begin(); it != m_GroupsByName.end(); ++it) {
        std::vector<CTimerGroup*>& named = it->second;
        const auto found = std::find(named.begin(), named.end(), group);
        if (found != named.end()) {
            named.erase(found);
            if (named.empty())
                m_GroupsByName.erase(it);
            break;
        }
    }
    m_Groups.erase(group);
    // Deleted only after every map and set has let go of it.
    delete group;
}

bool CTimeSystem::HoldsTimer(const CTimer* timer) const
{
    return m_Timers.count(const_cast<CTimer*>(timer)) != 0;
}

bool CTimeSystem::HoldsTimerGroup(const CTimerGroup* group) const
{
    return m_Groups.count(const_cast<CTimerGroup*>(group)) != 0;
}

CTimeSystem* CTimeSystem::FindOwner(const CTimer* timer, u64 serial)
{
    CTimeSystem* owner = FindOwner(timer);
    return owner && timer->GetSerial() == serial ? owner : nullptr;
}

CTimeSystem* CTimeSystem::FindOwner(const CTimer* timer)
{
    if (timer == nullptr)
        return nullptr;
    // Checks each live system in turn; a dangling pointer is compared, never dereferenced.
    for (CTimeSystem* system : LiveSystems())
        if (system->HoldsTimer(timer))
            return system;
    return nullptr;
}

} // namespace lv::core
