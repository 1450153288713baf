#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using lv::platform::AdviseHugePages;
using lv::platform::kHugePageSize;

// Advice never changes what a block holds; a block without one whole, aligned huge page inside
// gets none, and an aligned block of whole huge pages does on this system.
TEST(HugePages, AdviceKeepsTheBlockAndSkipsBlocksWithoutAWholePage)
{
    EXPECT_FALSE(AdviseHugePages(nullptr, 4 * kHugePageSize));
    const size_t bytes = 4 * kHugePageSize;
    auto* block = static_cast<unsigned char*>(::operator new(bytes, std::align_val_t(kHugePageSize)));
    std::memset(block, 0x5a, kHugePageSize / 2); // touched before the advice
    EXPECT_FALSE(AdviseHugePages(block, kHugePageSize - 1));
    EXPECT_FALSE(AdviseHugePages(block + 1, kHugePageSize)) << "no whole page between two boundaries";
    EXPECT_TRUE(AdviseHugePages(block + 1, bytes - 1)) << "the pages after the first boundary";
    EXPECT_TRUE(AdviseHugePages(block, bytes));
    for (size_t i = 0; i < kHugePageSize / 2; i += 4096)
        ASSERT_EQ(block[i], 0x5a) << i;
    for (size_t i = 0; i < bytes; i += 4096)
        block[i] = static_cast<unsigned char>(i >> 12);
    for (size_t i = 0; i < bytes; i += 4096)
        ASSERT_EQ(block[i], static_cast<unsigned char>(i >> 12)) << i;
    ::operator delete(block, std::align_val_t(kHugePageSize));
}
