#pragma once
// Replaces the global operator new of the benchmark program whose one source file includes this,
// to count heap allocations (a steady frame's goal is none). With AllocationTracesLeft() set, the
// call stacks of that many allocations go to stderr, to find where a frame allocates. With
// BENCH_TRACE_ALLOCATIONS set in the environment, every allocation made while a benchmark counts
// (between CountingBegins and CountingEnds) has its call stack and thread written to stderr.
#include "core/Types.h"

#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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

// The case being counted, while BENCH_TRACE_ALLOCATIONS asks for every counted allocation.
inline std::atomic<const char*>& TracedCase()
{
    static std::atomic<const char*> s_Case{nullptr};
    return s_Case;
}

inline bool TracingRequested()
{
    static const bool s_Requested = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
    return s_Requested;
}

// The benchmark starts counting a case's allocations (label: the case, kept by the caller).
inline void CountingBegins(const char* label)
{
    if (TracingRequested())
        TracedCase().store(label ? label : "", std::memory_order_relaxed);
}

inline void CountingEnds() { TracedCase().store(nullptr, std::memory_order_relaxed); }

inline void WriteText(const char* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    if (write(2, text, length) < 0) {
    }
}

inline void TraceAllocation(std::size_t size)
{
    static thread_local bool s_Tracing = false;
    if (s_Tracing)
        return;
    const char* tracedCase = TracedCase().load(std::memory_order_relaxed);
    if (tracedCase == nullptr) {
        std::atomic<int>& left = AllocationTracesLeft();
        if (left.load(std::memory_order_relaxed) <= 0 || left.fetch_sub(1) <= 0)
            return;
    }
    s_Tracing = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // Formatted by hand: the stream and printf families may allocate.
    const long thread = syscall(SYS_gettid);
    char number[24];
    const auto digits = [&number](unsigned long long value) {
        char reversed[24];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 23);
        for (int i = 0; i < count; ++i)
            number[i] = reversed[count - 1 - i];
        number[count] = 0;
        return number;
    };
    WriteText("--- allocation in a steady-state frame");
    if (tracedCase != nullptr) {
        WriteText(" of ");
        WriteText(tracedCase);
    }
    WriteText(", thread ");
    WriteText(digits(static_cast<unsigned long long>(thread)));
    WriteText(", ");
    WriteText(digits(static_cast<unsigned long long>(size)));
    WriteText(" bytes:\n");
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
    benchsupport::TraceAllocation(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    benchsupport::HeapAllocations().fetch_add(1, std::memory_order_relaxed);
    benchsupport::TraceAllocation(size);
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (void* p = std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
