#pragma once
// Holds its member blocks blocked until its unblock inputs are in; its block inputs block them
// again. It never fires itself.
#include "qe/BlockBase.h"
#include "qe/BlockInputSet.h"

#include <vector>

namespace qe::scripts {

class CGroupBlock : public CBlockBase
{
public:
    static constexpr u8 kMembersBlocked = 1;

    CGroupBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget);

    void Update() override {}
    void Refresh() override {}
    void Reset() override {}
    void Activate() override {}
    void GetInputLists(SInputLists& out) const override;
    void GetInputSets(SInputSets& out) override { out.Add(m_BlockSet); out.Add(m_Unblock); }
    void OnInputFired(CBlockBase* source, bool quiet) override;
    void Block() override {}
    void Unblock() override {}

    // Takes the blocks the member list names (in the quest's block order); blocks them at once
    // while the group is locked.
    void LinkMembers(const std::vector<CBlockBase*>& members);
    const std::vector<CBlockBase*>& GetMembers() const { return m_Members; }

protected:
    // A cycle also tells its listeners when its members become usable.
    virtual void OnMembersUnblocked() {}

private:
    void BlockMembers();
    void UnblockMembers();

    CBlockInputSet m_BlockSet;
    CBlockInputSet m_Unblock;
    std::vector<CBlockBase*> m_Members;
};

} // namespace qe::scripts
