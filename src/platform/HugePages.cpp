/*
 * Advises only the whole huge pages inside the block: its start is rounded up and its end down to
 * huge-page boundaries; where MADV_HUGEPAGE is not defined nothing is advised.
 */
#include "platform/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace lv::platform {

bool AdviseHugePages(void* block, size_t bytes)
{
    if (!block || bytes < kHugePageSize)
        return false;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Example: start 0x1000 with 4 MB gives first 0x200000 and end 0x400000, so one huge page is
    // advised.
    const std::uintptr_t first = (start + kHugePageSize - 1) & ~std::uintptr_t(kHugePageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(kHugePageSize - 1);
    if (first >= end || end < start)
        return false;
#ifdef MADV_HUGEPAGE
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    return false;
#endif
}

} // namespace lv::platform
