#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

using lv::platform::AdviseHugePages;
using lv::platform::kHugePageSize;

namespace {

// The system's transparent huge page setting, its chosen word in brackets ("always", "madvise",
// "never"); empty where the system has none.
std::string HugePageMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(in, text);
    const size_t open = text.find('['), close = text.find(']');
    return open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1)
                                                     : std::string();
}

// Whether the mapping that holds the address carries the huge page advice: its "VmFlags" in
// /proc/self/smaps hold "hg".
bool IsAdvised(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

struct SAlignedDelete
{
    void operator()(unsigned char* block) const { ::operator delete(block, std::align_val_t(kHugePageSize)); }
};

} // namespace

// Advice never changes what a block holds; a block without one whole, aligned huge page inside
// gets none, and the whole huge pages of a block get it, the part before its first boundary not.
TEST(HugePages, AdviceKeepsTheBlockAndCoversItsWholePagesOnly)
{
    EXPECT_FALSE(AdviseHugePages(nullptr, 4 * kHugePageSize));
    const size_t bytes = 4 * kHugePageSize;
    const std::unique_ptr<unsigned char, SAlignedDelete> owner(
        static_cast<unsigned char*>(::operator new(bytes, std::align_val_t(kHugePageSize))));
    unsigned char* block = owner.get();
    std::memset(block, 0x5a, kHugePageSize / 2); // touched before the advice
    EXPECT_FALSE(AdviseHugePages(block, kHugePageSize - 1));
    EXPECT_FALSE(AdviseHugePages(block + 1, kHugePageSize)) << "no whole page between two boundaries";

    const std::string mode = HugePageMode();
    if (mode.empty() || mode == "never")
        GTEST_SKIP() << "transparent huge pages are "
                     << (mode.empty() ? "not offered by this system" : "off (never)");
    if (!std::ifstream("/proc/self/smaps"))
        GTEST_SKIP() << "no /proc/self/smaps to see the advice in";
    EXPECT_TRUE(AdviseHugePages(block + 1, bytes - 1)) << "the pages after the first boundary";
    for (size_t page = 1; page < 4; ++page)
        EXPECT_TRUE(IsAdvised(block + page * kHugePageSize)) << "page " << page;
    EXPECT_FALSE(IsAdvised(block)) << "the part before the first boundary";
    EXPECT_TRUE(AdviseHugePages(block, bytes));
    EXPECT_TRUE(IsAdvised(block));
    for (size_t i = 0; i < kHugePageSize / 2; i += 4096)
        ASSERT_EQ(block[i], 0x5a) << i;
    for (size_t i = 0; i < bytes; i += 4096)
        block[i] = static_cast<unsigned char>(i >> 12);
    for (size_t i = 0; i < bytes; i += 4096)
        ASSERT_EQ(block[i], static_cast<unsigned char>(i >> 12)) << i;
}
