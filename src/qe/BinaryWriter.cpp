#include "qe/BinaryWriter.h"

#include <cstring>

namespace qe {

bool CBinaryWriter::Reserve(s64 count)
{
    if (count < 0 || count > static_cast<s64>(m_Capacity) - m_Length)
    {
        m_Overflow = true;
        return false;
    }
    return true;
}

void CBinaryWriter::Put(const void* bytes, s32 count)
{
    if (count > 0)
        std::memcpy(m_Storage + m_Length, bytes, static_cast<size_t>(count));
    m_Length += count;
}

void CBinaryWriter::WriteByte(s32 value)
{
    if (!Reserve(1))
        return;
    const u8 byte = static_cast<u8>(value);
    Put(&byte, 1);
}

void CBinaryWriter::WriteFloat(float value)
{
    if (u8* at = Claim(4))
        StoreFloat(at, value);
}

void CBinaryWriter::WriteNameString(const CFixedString& name)
{
    if (!Reserve(sizeof(CFixedString)))
        return;
    // The in-memory image as it stands (the cached hash included), so that the saved record is
    // the name exactly as the game held it.
    Put(&name, sizeof(CFixedString));
}

void CBinaryWriter::WriteBlob(const void* data, s32 count)
{
    if (count < 0 || (count > 0 && !data) || !Reserve(4 + static_cast<s64>(count)))
    {
        m_Overflow = true;
        return;
    }
    WriteInt32(count);
    Put(data, count);
}

} // namespace qe
