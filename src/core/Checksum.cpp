#include "core/Checksum.h"

#include "core/MappedFile.h"
#include "core/PathUtils.h"
#include "platform/Files.h"

#include <array>

#include <zlib.h>

namespace lv::core {

namespace {

constexpr std::array<u32, 256> MakeTable()
{
    std::array<u32, 256> table{};
    for (u32 i = 0; i < 256; ++i) {
        u32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<u32, 256> kTable = MakeTable();

} // namespace

u32 Crc32(const void* data, size_t length)
{
    return Crc32Update(0, data, length);
}

u32 Crc32Update(u32 crc, const void* data, size_t length)
{
    // zlib's crc32() is the same table's checksum with the running value inverted on the way in
    // and out; inverting around it gives this form, at zlib's speed. zlib answers a null buffer
    // with its start value whatever the running value, so no bytes leave the value as it is.
    if (length == 0)
        return crc;
    return static_cast<u32>(crc32_z(static_cast<uLong>(~crc), static_cast<const Bytef*>(data), length)) ^ 0xFFFFFFFFu;
}

u32 Crc32JoinStep(size_t secondLength)
{
    return static_cast<u32>(crc32_combine_gen(static_cast<z_off_t>(secondLength)));
}

u32 Crc32Join(u32 first, u32 second, u32 step)
{
    // This form has no inversions, so the checksum of a join is the first shifted over the
    // second's length (zlib's step) and added to the second: what zlib's join computes for its
    // own form as well.
    return static_cast<u32>(crc32_combine_op(first, second, step));
}

u32 Crc32ByTable(u32 crc, const void* data, size_t length)
{
    const u8* p = static_cast<const u8*>(data);
    u32 c = crc;
    for (size_t i = 0; i < length; ++i)
        c = kTable[(p[i] ^ c) & 0xFFu] ^ (c >> 8);
    return c;
}

u32 Crc32OfFile(const WChar* path)
{
    if (!path)
        return 0xFFFFFFFFu;
    u32 size = 0;
    const void* view = MapFileReadOnly(path, &size);
    if (!view) {
        // An empty file has no mapping but a checksum all the same: that of no data.
        u64 fileSize = 0;
        if (lv::platform::GetFileSize(PathToUtf8(path).c_str(), fileSize) && fileSize == 0)
            return Crc32(nullptr, 0);
        return 0xFFFFFFFFu;
    }
    const u32 crc = Crc32(view, size);
    UnmapFile(view);
    return crc;
}

} // namespace lv::core
