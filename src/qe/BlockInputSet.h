#pragma once
// One input list of a block record and the guids of the blocks of that list that have fired so
// far (each once, kept sorted).
#include "core/Types.h"
#include "qe/ScriptRecords.h"
#include <vector>

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace qe::scripts {

class CBlockBase;

class CBlockInputSet
{
public:
    explicit CBlockInputSet(const SGuidList& list = {});

    bool Contains(const CBlockBase* block) const;
    bool Contains(u64 guid) const;
    // False when the block is not in the list; otherwise records it (once) and tells whether
    // the set is now complete.
    bool Add(const CBlockBase* block);
    // An empty list is complete from the start.
    bool IsComplete() const { return m_Received.size() == m_List.count; }
    void Clear()
    {
        if (m_Received.empty())
            return;
        m_Received.clear();
        MarkSaveChanged();
    }
    const SGuidList& GetList() const { return m_List; }
    u32 GetExpectedCount() const { return m_List.count; }
    u32 GetReceivedCount() const { return static_cast<u32>(m_Received.size()); }
    // The guids heard so far, ascending.
    const std::vector<u64>& GetReceived() const { return m_Received; }

    // Saved as one bit per entry of the list (set where that entry's guid was heard), so that a
    // continued game's blocks wait for exactly what they waited for.
    s32 GetSaveSize() const { return static_cast<s32>((m_List.count + 7) / 8); }
    void Save(CBinaryWriter& writer) const;
    // False when the bytes run out or set a bit past the list's end.
    bool Load(CBinaryReader& reader);
    // The save mark of the script set whose save holds this set's bits (null: none): moved
    // whenever the bits that Save writes may change, so that a save keeping the set's bytes
    // since an earlier one never keeps stale ones.
    void SetSaveMark(u64* mark) { m_SaveMark = mark; }

private:
    void MarkSaveChanged()
    {
        if (m_SaveMark)
            ++*m_SaveMark;
    }

    SGuidList m_List;
    std::vector<u64> m_Received;
    u64* m_SaveMark = nullptr;
};

} // namespace qe::scripts
