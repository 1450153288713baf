#pragma once
// Advice to back large blocks of memory with huge pages: a block of tens of megabytes written
// once from start to end otherwise takes one page fault per 4 KB page, and every walk over it
// misses the address translation cache page after page.
#include "core/Types.h"

#include <cstddef>

namespace lv::platform {

// The huge page size the advice aims at; only whole, aligned pages of it inside a block can be
// backed by one.
constexpr size_t kHugePageSize = size_t(2) << 20;

// Asks the system to back the whole huge pages inside [block, block + bytes) with huge pages
// when they are first touched. Only advice: the memory stays as it was, and the call does nothing
// where the system has no such pages or the block holds no whole huge page. Returns whether any
// range was advised.
bool AdviseHugePages(void* block, size_t bytes);

} // namespace lv::platform
