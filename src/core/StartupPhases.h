#pragma once
// Named moments of the program's start on the monotonic clock, kept in order, so that the
// start-up benchmark can say where a start's time went. Marking costs a clock read and an
// append; nothing else reads them.
#include "core/Types.h"

#include <string>
#include <vector>

namespace lv::core {

struct SStartupPhase
{
    std::string Name;
    s64 Us = 0; // microseconds of the monotonic clock (platform/Clock.h)
};

// Also stops there when asked (StopAtMomentIfAsked).
void MarkStartupPhase(const char* name);
std::vector<SStartupPhase> GetStartupPhases();

// A test's way to act on the program at a known moment (a start-up phase, "saving" as it quits):
// when LV_STOP_AT names the moment, the whole process stops (SIGSTOP) until it is continued.
void StopAtMomentIfAsked(const char* name);

} // namespace lv::core
