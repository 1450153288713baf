#pragma once
// Counts the heap allocations (malloc, operator new and the rest) that the calling thread makes
// while a CAllocationCount lives, for tests of the goal that a steady frame allocates nothing. It
// listens through the sanitizer runtime's allocation hooks rather than replacing operator new (as
// the benchmarks do), so the sanitizer keeps checking every allocation of the test program. A
// build without that runtime counts nothing: IsAvailable tells.
#include "core/Types.h"

#include <cstddef>

extern "C" __attribute__((weak)) int
__sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                          void (*freeHook)(const volatile void*));

namespace testsupport {

class CAllocationCount
{
public:
    CAllocationCount()
    {
        IsAvailable();
        Count() = 0;
        Counting() = true;
    }
    ~CAllocationCount() { Counting() = false; }
    CAllocationCount(const CAllocationCount&) = delete;
    CAllocationCount& operator=(const CAllocationCount&) = delete;

    // The allocations so far.
    u64 Get() const { return Count(); }

    static bool IsAvailable()
    {
        // The runtime keeps a hook for the life of the process; it is installed once.
        static const bool s_Installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                        __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        return s_Installed;
    }

private:
    static bool& Counting()
    {
        static thread_local bool s_Counting = false;
        return s_Counting;
    }
    static u64& Count()
    {
        static thread_local u64 s_Count = 0;
        return s_Count;
    }
    static void OnMalloc(const volatile void*, size_t)
    {
        if (Counting())
            ++Count();
    }
    static void OnFree(const volatile void*) {}
};

} // namespace testsupport
