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

// Joins and steps work on the remainders modulo the polynomial, bit 31 the lowest power (as the
// checksum holds them): a checksum shifted over n bytes is the checksum times x^(8n).
constexpr u32 kOne = 0x80000000u;

constexpr u32 TimesX(u32 a)
{
    return (a >> 1) ^ ((0u - (a & 1u)) & 0xEDB88320u);
}

// x divides the polynomial plus a when a has the lowest power; x itself has an inverse because
// the polynomial's lowest power is 1.
constexpr u32 OverX(u32 a)
{
    return (a & kOne) ? (((a ^ 0xEDB88320u) << 1) | 1u) : (a << 1);
}

// x^4 times the remainder of the four highest powers (the low four bits).
constexpr std::array<u32, 16> MakeTimesX4()
{
    std::array<u32, 16> table{};
    for (u32 v = 0; v < 16; ++v)
        table[v] = TimesX(TimesX(TimesX(TimesX(v))));
    return table;
}

constexpr std::array<u32, 16> kTimesX4 = MakeTimesX4();

// a times b, four bits of a at a time through the sixteen multiples of b, without a branch on
// the bits (their order is not predictable: a branch on each would cost more than the rest).
constexpr u32 Multiply(u32 a, u32 b)
{
    // multiples[v]: b times the four powers whose bits v holds, bit 3 the lowest power.
    u32 multiples[16] = {};
    multiples[8] = b;
    multiples[4] = TimesX(b);
    multiples[2] = TimesX(multiples[4]);
    multiples[1] = TimesX(multiples[2]);
    multiples[3] = multiples[2] ^ multiples[1];
    multiples[5] = multiples[4] ^ multiples[1];
    multiples[6] = multiples[4] ^ multiples[2];
    multiples[7] = multiples[6] ^ multiples[1];
    for (u32 v = 9; v < 16; ++v)
        multiples[v] = multiples[8] ^ multiples[v - 8];
    // From the highest four powers of a down, each step times x^4.
    u32 product = multiples[a & 15u];
    for (int shift = 4; shift < 32; shift += 4)
        product = (product >> 4) ^ kTimesX4[product & 15u] ^ multiples[(a >> shift) & 15u];
    return product;
}

// x^(2^k) (or x^(-2^k) from OverX) for k 0 to 31; x^(2^32) is x again, as x's order divides
// 2^32 - 1, so the table goes round.
constexpr std::array<u32, 32> MakePowers(u32 first)
{
    std::array<u32, 32> table{};
    table[0] = first;
    for (size_t k = 1; k < 32; ++k)
        table[k] = Multiply(table[k - 1], table[k - 1]);
    return table;
}

constexpr std::array<u32, 32> kForward = MakePowers(TimesX(kOne));
constexpr std::array<u32, 32> kBackward = MakePowers(OverX(kOne));
static_assert(Multiply(kForward[31], kForward[31]) == kForward[0], "x^(2^32) is x");
static_assert(Multiply(kForward[0], kBackward[0]) == kOne, "x times its inverse is 1");

// powers[k]^(the bits of n, from bit 0 at k = 3): x^(8n), or x^(-8n).
u32 PowerOfBytes(const std::array<u32, 32>& powers, size_t n)
{
    u32 result = kOne;
    for (size_t k = 3; n != 0; n >>= 1, ++k)
        if (n & 1u)
            result = Multiply(powers[k & 31u], result);
    return result;
}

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
    return PowerOfBytes(kForward, secondLength);
}

u32 Crc32BackStep(size_t length)
{
    return PowerOfBytes(kBackward, length);
}

u32 Crc32Shift(u32 crc, u32 step)
{
    return Multiply(step, crc);
}

u32 Crc32Join(u32 first, u32 second, u32 step)
{
    // This form has no inversions, so the checksum of a join is the first shifted over the
    // second's length and added to the second.
    return Multiply(step, first) ^ second;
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
