/*
 * Drives a block that waits for its scene's open or close event. An event arrives through
 * OnSceneEvent, or is parked with kEventPending and handed over later by DeliverLoadedEvent.
 * Activate either runs the command tree or fires at once, and the tree's end sets kDone and fires.
 */
#include "qe/SceneEventBlock.h"

namespace qe::scripts {

CSceneEventBlock::CSceneEventBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_Unblock(record.GetList(EBlockList::Unblock))
{
}

void CSceneEventBlock::MarkEventPending(bool isOpen)
{
    // Only the kind the record selects is marked: open when kSceneEventOpen is set, close when it
    // is not.
    if (isOpen == m_Record.HasFlags(kSceneEventOpen))
        SetFlag(kEventPending, true);
}

void CSceneEventBlock::OnSceneEvent(bool isOpen)
{
    if (isOpen != m_Record.HasFlags(kSceneEventOpen))
        return;
    // The pending flag clears before the checks below, so a done or blocked block drops the event
    // rather than keeping it.
    SetFlag(kEventPending, false);
    if (IsDone() || HasFlag(kBlocked))
        return;
    // Starts only once every unblock input has fired and no tree is still running.
    if (m_Unblock.IsComplete() && !HasTree())
        Activate();
}

void CSceneEventBlock::DeliverLoadedEvent()
{
    if (HasFlag(kEventPending))
        OnSceneEvent(m_Record.HasFlags(kSceneEventOpen));
}

void CSceneEventBlock::Activate()
{
    if (m_Record.HasFlags(kHasCommands))
        StartTree(m_Record.GetTree(EBlockTree::Commands));
    else
    {
        Fire(false);
    }
}

void CSceneEventBlock::OnTreeFinished()
{
    SetFlag(kDone, true);
    Fire(true);
}

void CSceneEventBlock::Reset()
{
    // Clearing kDone and the unblock inputs lets the commands run again at the next matching
    // event.
    m_Unblock.Clear();
    SetFlag(kDone, false);
}

} // namespace qe::scripts
