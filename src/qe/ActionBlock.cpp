/*
 * Keeps one action block's state: its unblock and condition input sets, m_Activated, and the kDone
 * and kBlocked flags. Every change in readiness is reported to the script set through
 * SetActionReady. A correct use starts the Correct tree with the block activated, and when that
 * tree ends the block is marked done and fires. Incorrect and command-set uses run their tree
 * without activating; when it ends the block resumes and is reported ready if it has become so.
 */
#include "qe/ActionBlock.h"

#include "qe/BinaryReader.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/ScriptSet.h"

namespace qe::scripts {

CActionBlock::CActionBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_Conditions(record.GetList(EBlockList::Condition)),
      m_Unblock(record.GetList(EBlockList::Unblock))
{
}

bool CActionBlock::CanFire() const
{
    // Any running tree, a past activation or the block flag stops the block from firing.
    // Conditions are not needed here, which lets TryIncorrectUse run while they are missing.
    return m_Unblock.IsComplete() && !HasTree() && !m_Activated && !HasFlag(kBlocked);
}

bool CActionBlock::IsReady() const
{
    return m_Conditions.IsComplete() && CanFire() && !IsDone();
}

void CActionBlock::Update()
{
    UpdateTree();
}

void CActionBlock::OnTreeFinished()
{
    if (!m_Activated)
    {
        // An input heard while the other commands ran may have made the block ready.
        if (IsReady())
            GetScriptSet()->SetActionReady(this, true);
        Resume();
        return;
    }
    SetFlag(kDone, true);
    Fire(true);
}

void CActionBlock::Refresh()
{
    GetScriptSet()->SetActionReady(this, IsReady());
}

void CActionBlock::Reset()
{
    m_Conditions.Clear();
    m_Unblock.Clear();
    m_Activated = false;
    SetFlag(kDone, false);
    GetScriptSet()->SetActionReady(this, IsReady());
}

void CActionBlock::Activate()
{
    // Set before the tree starts: a tree finishing while it is built completes the block.
    const bool was = m_Activated;
    m_Activated = true;
    if (!StartTree(m_Record.GetTree(EBlockTree::Correct)))
        m_Activated = was;
}

void CActionBlock::GetInputLists(SInputLists& out) const
{
    out.Add(m_Unblock.GetList());
    out.Add(m_Conditions.GetList());
}

void CActionBlock::OnInputFired(CBlockBase* source, bool quiet)
{
    m_Unblock.Add(source);
    m_Conditions.Add(source);
    if (!quiet && IsReady())
        GetScriptSet()->SetActionReady(this, true);
}

void CActionBlock::Block()
{
    // Readiness is withdrawn before the flag is set, because IsReady is false afterwards. For the
    // same reason, Unblock clears the flag before asking.
    if (IsReady())
        GetScriptSet()->SetActionReady(this, false);
    SetFlag(kBlocked, true);
}

void CActionBlock::Unblock()
{
    SetFlag(kBlocked, false);
    if (IsReady())
        GetScriptSet()->SetActionReady(this, true);
}

bool CActionBlock::Load(CBinaryReader& reader)
{
    if (!CBlockBase::Load(reader))
        return false;
    // A block is activated from its use until its reset; no tree runs in a saved game, so only
    // a done block was.
    m_Activated = IsDone();
    return true;
}

CSceneObject* CActionBlock::GetObject() const
{
    return FindSceneObject(m_Record.GetObjectName());
}

bool CActionBlock::IsOwnObject(const CSceneObject* object) const
{
    return object && m_Record.GetObjectName().Equals(object->GetName());
}

bool CActionBlock::TryCorrectUse(const CSceneObject* object, const char* activeObject)
{
    if (!IsOwnObject(object) || !m_Record.HasFlags(kActionHasCorrect) || !IsReady() ||
        !m_Record.GetActiveObjectName().Equals(activeObject))
        return false;
    // The block leaves the ready list before its tree starts; once activated, CanFire stays false
    // until Reset.
    GetScriptSet()->SetActionReady(this, false);
    Activate();
    return true;
}

bool CActionBlock::TryIncorrectUse(const CSceneObject* object, const char* activeObject)
{
    if (!IsOwnObject(object) || m_Conditions.IsComplete() || !CanFire() ||
        !m_Record.HasFlags(kActionHasIncorrect) || !m_Record.GetActiveObjectName().Equals(activeObject))
        return false;
    StartTree(m_Record.GetTree(EBlockTree::Incorrect));
    return true;
}

bool CActionBlock::TryCommandSetUse(const CSceneObject* object, const char* activeObject)
{
    const u32 count = m_Record.GetCommandSetCount();
    // The block's own item is handled by TryCorrectUse and TryIncorrectUse, not here. Among the
    // command sets, the first whose item matches is run.
    if (count == 0 || !CanFire() || !IsOwnObject(object) || m_Record.GetActiveObjectName().Equals(activeObject))
        return false;
    CCommandSetRecord set = m_Record.GetFirstCommandSet();
    for (u32 i = 0; i < count; ++i, set = set.GetNext())
        if (set.GetActiveObjectName().Equals(activeObject))
        {
            StartTree(set.GetTree());
            return true;
        }
    return false;
}

} // namespace qe::scripts
