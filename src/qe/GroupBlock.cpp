/*
 * Gates a list of member blocks. When the block input set completes, every member gets Block; when
 * the unblock set completes, every member gets Unblock and then the OnMembersUnblocked hook runs.
 * The members are linked after construction through LinkMembers.
 */
#include "qe/GroupBlock.h"

namespace qe::scripts {

CGroupBlock::CGroupBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_BlockSet(record.GetList(EBlockList::Block)),
      m_Unblock(record.GetList(EBlockList::Unblock))
{
}

void CGroupBlock::LinkMembers(const std::vector<CBlockBase*>& members)
{
    m_Members = members;
    // The lock is applied here and not in the constructor, because the members are only known from
    // this call on.
    if (!m_Unblock.IsComplete())
        BlockMembers();
}

void CGroupBlock::BlockMembers()
{
    SetFlag(kMembersBlocked, true);
    for (CBlockBase* member : m_Members)
        member->Block();
}

void CGroupBlock::UnblockMembers()
{
    SetFlag(kMembersBlocked, false);
    for (CBlockBase* member : m_Members)
        member->Unblock();
}

void CGroupBlock::GetInputLists(SInputLists& out) const
{
    out.Add(m_BlockSet.GetList());
    out.Add(m_Unblock.GetList());
}

void CGroupBlock::OnInputFired(CBlockBase* source, bool quiet)
{
    if (quiet)
    {
        m_BlockSet.Add(source);
        m_Unblock.Add(source);
        return;
    }
    // Both sets are tried with the same source. If that source completes both sets, the members
    // end up unblocked, because the unblock step runs second.
    if (m_BlockSet.Add(source))
    {
        BlockMembers();
        m_BlockSet.Clear();
    }
    if (m_Unblock.Add(source))
    {
        UnblockMembers();
        m_Unblock.Clear();
        // The hook runs after the set has been cleared, so the unblock set starts empty again
        // whatever the hook goes on to fire.
        OnMembersUnblocked();
    }
}

} // namespace qe::scripts
