/*
 * Records which blocks of one input list have fired. Add first checks that the block's guid is in
 * the list by a linear scan, then inserts it into a sorted vector unless it is already there, so
 * completion is just a size check against the list's length. Save and Load turn that vector into
 * one bit per list entry, eight entries per byte with entry 0 in bit 0. Each change of the
 * received guids moves the shared save mark, and Load moves it even when nothing changes.
 */
#include "qe/BlockInputSet.h"

#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/BlockBase.h"

#include <algorithm>

namespace qe::scripts {

CBlockInputSet::CBlockInputSet(const SGuidList& list) : m_List(list)
{
    // Only distinct guids from the list are ever stored, so the vector never needs to grow past
    // this.
    m_Received.reserve(list.count);
}

bool CBlockInputSet::Contains(u64 guid) const
{
    for (u32 i = 0; i < m_List.count; ++i)
        if (m_List.Get(i) == guid)
            return true;
    return false;
}

bool CBlockInputSet::Contains(const CBlockBase* block) const
{
    return block && Contains(block->GetGuid());
}

bool CBlockInputSet::Add(const CBlockBase* block)
{
    if (!Contains(block))
        return false;
    const u64 guid = block->GetGuid();
    // The insert point that keeps the vector ascending, which Save's binary_search and the
    // duplicate check both rely on.
    const auto it = std::lower_bound(m_Received.begin(), m_Received.end(), guid);
    // A list naming one guid twice can never be completed by more notifications than its
    // distinct guids; the expected count is the list's length all the same.
    if (it == m_Received.end() || *it != guid)
    {
        m_Received.insert(it, guid);
        MarkSaveChanged();
    }
    return IsComplete();
}

void CBlockInputSet::Save(CBinaryWriter& writer) const
{
    const u32 bytes = static_cast<u32>(GetSaveSize());
    for (u32 at = 0; at < bytes; ++at)
    {
        u8 bits = 0;
        // A list of 10 entries saves 2 bytes. Bits 0 and 1 of the second byte stand for entries 8
        // and 9, and its bits 2 to 7 stay zero.
        for (u32 bit = 0; bit < 8 && at * 8 + bit < m_List.count; ++bit)
            if (std::binary_search(m_Received.begin(), m_Received.end(), m_List.Get(at * 8 + bit)))
                bits = static_cast<u8>(bits | (1u << bit));
        writer.WriteByte(bits);
    }
}

bool CBlockInputSet::Load(CBinaryReader& reader)
{
    // Even a load that fails half way has changed the bits.
    MarkSaveChanged();
    m_Received.clear();
    const u32 bytes = static_cast<u32>(GetSaveSize());
    for (u32 at = 0; at < bytes; ++at)
    {
        const u32 bits = static_cast<u32>(reader.ReadByte());
        if (reader.HasError())
            return false;
        for (u32 bit = 0; bit < 8; ++bit)
        {
            if ((bits & (1u << bit)) == 0)
                continue;
            // A set bit with no list entry behind it means the bytes belong to a different list.
            if (at * 8 + bit >= m_List.count)
                return false;
            const u64 guid = m_List.Get(at * 8 + bit);
            const auto it = std::lower_bound(m_Received.begin(), m_Received.end(), guid);
            // When a list names one guid twice, both of its bits lead to the same single entry.
            if (it == m_Received.end() || *it != guid)
                m_Received.insert(it, guid);
        }
    }
    return true;
}

} // namespace qe::scripts
