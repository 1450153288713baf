#include "qe/CycleBlock.h"

#include "core/Log.h"

namespace qe::scripts {

CCycleBlock::CCycleBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CGroupBlock(record, set, widget), m_Loop(record.GetList(EBlockList::Loop))
{
}

void CCycleBlock::Reset()
{
    // A cycle that lists itself among its members (directly or through another cycle) would
    // reset itself without end: a reset already under way is not started again.
    if (m_Resetting)
    {
        if (!m_ReentryReported)
        {
            m_ReentryReported = true;
            lv::core::CLog::Instance().Print("qe", 3, "Cycle '%s' is reset again while it resets its members; skipped.",
                                             GetId());
        }
        return;
    }
    m_Resetting = true;
    for (CBlockBase* member : GetMembers())
        member->Reset();
    m_Resetting = false;
    if (!HasFlag(kMembersBlocked))
        FireCycle();
}

void CCycleBlock::Refresh()
{
    // Its listeners heard of it when the game first ran: a loaded game's sets hold that already.
    if (!HasFlag(kMembersBlocked) && !IsRestoring())
        FireCycle();
}

void CCycleBlock::FireCycle()
{
    Fire(false);
}

void CCycleBlock::GetInputLists(SInputLists& out) const
{
    CGroupBlock::GetInputLists(out);
    out.Add(m_Loop.GetList());
}

void CCycleBlock::GetInputSets(SInputSets& out)
{
    CGroupBlock::GetInputSets(out);
    out.Add(m_Loop);
}

void CCycleBlock::OnInputFired(CBlockBase* source, bool quiet)
{
    CGroupBlock::OnInputFired(source, quiet);
    if (quiet)
        m_Loop.Add(source);
    else if (m_Loop.Add(source))
    {
        Reset();
        m_Loop.Clear();
    }
}

} // namespace qe::scripts
