#pragma once
// Replaces the global operator new of the benchmark program whose one source file includes this,
// to count heap allocations (a steady frame's goal is none). With AllocationTracesLeft() set, the
// call stacks of that many allocations go to stderr, to find where a frame allocates.
#include "core/Types.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchsupport {

inline std::atomic<u64>& HeapAllocations()
{
    static std::atomic<u64> s_Count{0};
    return s_Count;
}

inline std::atomic<int>& AllocationTracesLeft()
{
    static std::atomic<int> s_Left{0};
    return s_Left;
}

inline void TraceAllocation()
{
    static thread_local bool s_Tracing = false;
    std::atomic<int>& left = AllocationTracesLeft();
    if (s_Tracing || left.load(std::memory_order_relaxed) <= 0 || left.fetch_sub(1) <= 0)
        return;
    s_Tracing = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char kLine[] = "--- allocation in a steady-state frame:\n";
    if (write(2, kLine, sizeof(kLine) - 1) < 0) {
    }
    backtrace_symbols_fd(frames, depth, 2);
    s_Tracing = false;
}

} // namespace benchsupport

// GCC sees the replaced operators pair malloc with free across them and warns about a mismatch
// that is not there: both sides are ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    benchsupport::HeapAllocations().fetch_add(1, std::memory_order_relaxed);
    benchsupport::TraceAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
