// Kept program files (".glprog"): the check that admits an entry, on the bytes as they are and
// spliced behind a well-formed header, so that the size checks are reached at once. An admitted
// entry must lie wholly inside the bytes it was read from.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9/GlProgramCache.h"

using lv::platform::CGlProgramCache;

namespace {

void Check(const u8* data, size_t size)
{
    CGlProgramCache::SEntry entry;
    if (!CGlProgramCache::ParseEntry(data, size, entry))
        return;
    if (entry.Binary != data + CGlProgramCache::kHeaderSize || entry.Size == 0 ||
        CGlProgramCache::kHeaderSize + size_t(entry.Size) != size)
        std::abort();
    // Touch every byte of the binary, so that the sanitizer sees a read past the bytes.
    volatile u8 sum = 0;
    for (u32 i = 0; i < entry.Size; ++i)
        sum = u8(sum + entry.Binary[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    // The bytes on their own, in a buffer of exactly their size.
    std::vector<u8> exact(data, data + size);
    Check(exact.data(), exact.size());
    // The bytes behind a real header whose size field claims the first four bytes' value.
    if (size >= 4) {
        u32 claimed = 0;
        std::memcpy(&claimed, data, 4);
        std::vector<u8> entry = CGlProgramCache::MakeEntry(0x1234, 0x8741, data + 4, u32(size - 4));
        std::memcpy(entry.data() + 20, &claimed, 4);
        Check(entry.data(), entry.size());
    }
    return 0;
}
