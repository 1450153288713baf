/*
 * An input is remembered even while the block is blocked or the input is quiet. TryFire fires
 * once, at the first chance when the block is unblocked, until Reset clears both flags.
 */
#include "qe/OrBlock.h"

namespace qe::scripts {

COrBlock::COrBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_Inputs(record.GetList(EBlockList::Inputs))
{
}

void COrBlock::TryFire()
{
    if (!HasFlag(kInputSeen) || IsDone() || HasFlag(kBlocked))
        return;
    SetFlag(kDone, true);
    Fire(false);
}

void COrBlock::OnInputFired(CBlockBase*, bool quiet)
{
    SetFlag(kInputSeen, true);
    // A quiet input is only recorded, and it fires at the next refresh or unblock.
    if (!quiet)
        TryFire();
}

void COrBlock::Reset()
{
    SetFlag(kDone, false);
    SetFlag(kInputSeen, false);
}

void COrBlock::Unblock()
{
    SetFlag(kBlocked, false);
    TryFire();
}

} // namespace qe::scripts
