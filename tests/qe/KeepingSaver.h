#pragma once
// Saves a quest the way the game does, into two buffers in turn that keep the bytes of the scenes
// and script sets unchanged since, and checks every image against a whole save of the same state:
// the same bytes, and the checksum summed from the kept pieces equal to the checksum of the whole.
// The quest's bytes stand behind a few others, as behind the game's header.
#include "core/Checksum.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qetest {

class CKeepingSaver
{
public:
    explicit CKeepingSaver(qe::CQuest& quest) : m_Quest(quest)
    {
        m_Image.Allocate(kLead + quest.GetStateSize());
        m_Work.Allocate(kLead + quest.GetStateSize());
    }

    // `changed`: the state saved differs from the last one saved (the change is in the state).
    // `built` false: the build failed after the quest's bytes (as when a later section of the game's
    // image does not fit), so the next save writes into the same buffer again.
    void SaveAndCompare(const std::string& what, bool changed = true, bool built = true)
    {
        std::vector<u8> whole(static_cast<size_t>(m_Quest.GetStateSize()));
        {
            qe::CByteBuffer buffer;
            buffer.Allocate(m_Quest.GetStateSize());
            m_Quest.Save(buffer);
            ASSERT_FALSE(buffer.HasOverflowed()) << what;
            std::memcpy(whole.data(), buffer.GetData(), whole.size());
        }
        m_Work.Clear();
        ASSERT_NE(m_Work.Claim(kLead), nullptr);
        const u32 start = 0x5EED1234u;
        const u32 crc = m_Quest.SaveKeeping(m_Work, m_WorkScenes, m_Image.GetData(), &m_ImageScenes, start);
        ASSERT_FALSE(m_Work.HasOverflowed()) << what;
        ASSERT_EQ(m_Work.GetLength(), kLead + m_Quest.GetStateSize()) << what;
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), m_Work.GetData() + kLead)) << what;
        EXPECT_EQ(crc, lv::core::Crc32Update(start, whole.data(), whole.size())) << what;
        if (changed) {
            EXPECT_TRUE(whole != m_Last) << what << ": the change is in the saved state";
        }
        m_Last = whole;
        if (!built)
            return;
        m_Image.Swap(m_Work);
        m_ImageScenes.Swap(m_WorkScenes);
    }

private:
    static constexpr s32 kLead = 7;
    qe::CQuest& m_Quest;
    qe::CByteBuffer m_Image, m_Work;
    qe::CSavedScenes m_ImageScenes, m_WorkScenes;
    std::vector<u8> m_Last;
};

} // namespace qetest
