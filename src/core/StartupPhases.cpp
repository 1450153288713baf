#include "core/StartupPhases.h"

#include "platform/Clock.h"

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
}

std::vector<SStartupPhase> GetStartupPhases()
{
    const std::lock_guard<std::mutex> lock(g_PhasesLock);
    return g_Phases;
}

} // namespace lv::core
