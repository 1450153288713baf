/*
 * Runs the command tree that the record lists for a use of the block's scene object with a given
 * held item, and fires loudly each time such a tree finishes. Two flags gate every use: kLocked
 * follows the block and unblock input sets, and kBlocked follows the Block and Unblock calls on
 * this block.
 */
#include "qe/EnvironmentBlock.h"

#include "qe/SceneObject.h"

namespace qe::scripts {

CEnvironmentBlock::CEnvironmentBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_BlockSet(record.GetList(EBlockList::Block)),
      m_Unblock(record.GetList(EBlockList::Unblock))
{
    // Starts locked unless the unblock set already counts as complete.
    SetFlag(kLocked, !m_Unblock.IsComplete());
}

bool CEnvironmentBlock::TryUse(const CSceneObject* object, const char* activeObject)
{
    // While a tree is running, further uses are refused, so at most one tree runs at a time.
    if (!object || !m_Record.GetObjectName().Equals(object->GetName()) || HasTree() || HasFlag(kLocked) ||
        HasFlag(kBlocked))
        return false;
    const u32 count = m_Record.GetCommandSetCount();
    CCommandSetRecord set = m_Record.GetFirstCommandSet();
    // The command sets form a chain of count records walked with GetNext; the first one whose item
    // name matches wins.
    for (u32 i = 0; i < count; ++i, set = set.GetNext())
        if (set.GetActiveObjectName().Equals(activeObject))
        {
            StartTree(set.GetTree());
            return true;
        }
    return false;
}

void CEnvironmentBlock::OnTreeFinished()
{
    Fire(true);
}

void CEnvironmentBlock::GetInputLists(SInputLists& out) const
{
    out.Add(m_BlockSet.GetList());
    out.Add(m_Unblock.GetList());
}

void CEnvironmentBlock::OnInputFired(CBlockBase* source, bool quiet)
{
    // A quiet fire only records the source in both sets; the lock flag keeps its value.
    if (quiet)
    {
        m_BlockSet.Add(source);
        m_Unblock.Add(source);
        return;
    }
    if (m_BlockSet.Add(source))
    {
        SetFlag(kLocked, true);
        m_BlockSet.Clear();
    }
    if (m_Unblock.Add(source))
    {
        SetFlag(kLocked, false);
        m_Unblock.Clear();
    }
}

void CEnvironmentBlock::Reset()
{
    m_BlockSet.Clear();
    m_Unblock.Clear();
    // After both sets are cleared, the lock is worked out the same way as in the constructor.
    SetFlag(kLocked, !m_Unblock.IsComplete());
}

} // namespace qe::scripts
