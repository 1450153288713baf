#pragma once
// Appends little-endian values to a fixed-capacity byte store. The store never grows: its owner
// sizes it once for a whole save. A write that does not fit writes nothing and sets a sticky
// overflow flag, which the owner checks before using the bytes (a save that overflowed is
// dropped and the last good image kept).
#include "core/FixedString.h"
#include "core/Types.h"

#include <cstring>

namespace qe {

class CBinaryWriter
{
public:
    CBinaryWriter(const CBinaryWriter&) = delete;
    CBinaryWriter& operator=(const CBinaryWriter&) = delete;

    void WriteInt32(s32 value)
    {
        if (u8* at = Claim(4))
            Store32(at, static_cast<u32>(value));
    }
    void WriteInt64(s64 value)
    {
        if (u8* at = Claim(8))
            Store64(at, static_cast<u64>(value));
    }
    void WriteBool(bool value) { WriteInt32(value ? 1 : 0); }
    void WriteByte(s32 value);
    // Floats travel as their bit pattern in an int32.
    void WriteFloat(float value);
    // The whole 96-byte name record, bytes after the terminator included.
    void WriteNameString(const CFixedString& name);
    // An int32 count, then the bytes; all or nothing.
    void WriteBlob(const void* data, s32 count);

    // Room for `count` more bytes taken at once, for a record its writer fills itself with one
    // bounds check: the bytes' place, or null (and the overflow marked) when they do not fit.
    // At least one byte.
    u8* Claim(s64 count)
    {
        if (count <= 0 || count > static_cast<s64>(m_Capacity) - m_Length)
        {
            m_Overflow = true;
            return nullptr;
        }
        u8* at = m_Storage + m_Length;
        m_Length += static_cast<s32>(count);
        return at;
    }
    // Little-endian stores into claimed room.
    static void Store32(u8* at, u32 value)
    {
        at[0] = static_cast<u8>(value);
        at[1] = static_cast<u8>(value >> 8);
        at[2] = static_cast<u8>(value >> 16);
        at[3] = static_cast<u8>(value >> 24);
    }
    static void Store64(u8* at, u64 value)
    {
        Store32(at, static_cast<u32>(value));
        Store32(at + 4, static_cast<u32>(value >> 32));
    }
    static void StoreFloat(u8* at, float value)
    {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        Store32(at, bits);
    }

    u8* GetData() const { return m_Storage; }
    s32 GetLength() const { return m_Length; }
    s32 GetCapacity() const { return m_Capacity; }
    // True once any write did not fit since the last clear.
    bool HasOverflowed() const { return m_Overflow; }

protected:
    CBinaryWriter() = default;
    ~CBinaryWriter() = default;

    // Room for `count` more bytes; otherwise marks the overflow.
    bool Reserve(s64 count);
    void Put(const void* bytes, s32 count);

    u8* m_Storage = nullptr;
    s32 m_Capacity = 0;
    s32 m_Length = 0;
    bool m_Overflow = false;
};

} // namespace qe
