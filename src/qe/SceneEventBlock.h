#pragma once
// A block that reacts to its scene opening (or closing): it runs its commands once, or, without
// commands, fires at every matching event.
#include "qe/BlockBase.h"
#include "qe/BlockInputSet.h"

namespace qe::scripts {

class CSceneEventBlock : public CBlockBase
{
public:
    static constexpr u8 kDone = 1;
    static constexpr u8 kBlocked = 2;
    // Its scene's event has come and is still to reach it: a save built then keeps it, and the
    // continue brings the event to it.
    static constexpr u8 kEventPending = 0x40;

    CSceneEventBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget);

    void Update() override { UpdateTree(); }
    void Refresh() override {}
    void Reset() override;
    void Activate() override;
    void GetInputLists(SInputLists& out) const override { out.Add(m_Unblock.GetList()); }
    void GetInputSets(SInputSets& out) override { out.Add(m_Unblock); }
    void OnInputFired(CBlockBase* source, bool) override { m_Unblock.Add(source); }
    void Block() override { SetFlag(kBlocked, true); }
    void Unblock() override { SetFlag(kBlocked, false); }

    // Marks the event as still to reach the block, when it is the block's event.
    void MarkEventPending(bool isOpen);
    void OnSceneEvent(bool isOpen);
    bool IsDone() const { return HasFlag(kDone); }
    bool HasLoadedEvent() const override { return HasFlag(kEventPending); }
    void DeliverLoadedEvent() override;

protected:
    void OnTreeFinished() override;

private:
    CBlockInputSet m_Unblock;
};

} // namespace qe::scripts
