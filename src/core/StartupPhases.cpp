/*
 * Keeps the start-up moments in call order under one mutex, each stamped with the monotonic clock,
 * and hands out a copy of the list. Marking a moment can also stop the whole process.
 */
#include "core/StartupPhases.h"

#include "platform/Clock.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"

#include <mutex>

namespace lv::core {

namespace {

std::mutex g_PhasesLock;
std::vector<SStartupPhase> g_Phases;

} // namespace

void MarkStartupPhase(const char* name)
{
    const s64 now = lv::platform::MonotonicUs();
    const std::lock_guard<std::mutex> lock(g_PhasesLock);
    g_Phases.push_back(SStartupPhase{name ? name : "", now});
    StopAtMomentIfAsked(name);
}

void StopAtMomentIfAsked(const char* name)
{
    // This is read once, on the first check; later changes to the environment have no effect.
    static const std::string s_Moment = lv::platform::GetEnvironmentValue("LV_STOP_AT");
    if (name && !s_Moment.empty() && s_Moment == name)
        lv::platform::StopThisProcess();
}

std::vector<SStartupPhase> GetStartupPhases()
{
    const std::lock_guard<std::mutex> lock(g_PhasesLock);
    return g_Phases;
}

} // namespace lv::core
