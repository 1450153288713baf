#include "qe/BlockBase.h"

#include "core/Log.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/BlockInputSet.h"
#include "qe/CommandBase.h"
#include "qe/CommandFactory.h"
#include "qe/Scene.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"

namespace qe::scripts {

s32 CBlockBase::s_NotifyDepth = 0;
u32 CBlockBase::s_ChainNotifications = 0;
bool CBlockBase::s_ChainCut = false;
u32 CBlockBase::s_CutChains = 0;

CBlockBase::CBlockBase(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : m_Record(record), m_Set(set), m_Widget(widget)
{
}

CBlockBase::~CBlockBase() = default;

void CBlockBase::Save(CBinaryWriter& writer)
{
    writer.WriteByte(m_Flags);
    SInputSets sets;
    GetInputSets(sets);
    for (u32 i = 0; i < sets.Count; ++i)
        sets.Set[i]->Save(writer);
}

bool CBlockBase::Load(CBinaryReader& reader)
{
    SetFlags(static_cast<u8>(reader.ReadByte()));
    SInputSets sets;
    GetInputSets(sets);
    for (u32 i = 0; i < sets.Count; ++i)
        if (!sets.Set[i]->Load(reader))
            return false;
    return !reader.HasError();
}

void CBlockBase::MarkSaveChanged()
{
    if (m_Set)
        m_Set->MarkSaveChanged();
}

s32 CBlockBase::GetSaveSize()
{
    s32 size = 1;
    SInputSets sets;
    GetInputSets(sets);
    for (u32 i = 0; i < sets.Count; ++i)
        size += sets.Set[i]->GetSaveSize();
    return size;
}

bool CBlockBase::DependsOn(const CBlockBase* block) const
{
    if (!block)
        return false;
    SInputLists lists;
    GetInputLists(lists);
    const u64 guid = block->GetGuid();
    for (u32 l = 0; l < lists.Count; ++l)
        for (u32 i = 0; i < lists.List[l].count; ++i)
            if (lists.List[l].Get(i) == guid)
                return true;
    return false;
}

void CBlockBase::SetListeners(std::unique_ptr<CBlockBase*[]> listeners, u32 count)
{
    m_Listeners = std::move(listeners);
    m_ListenerCount = m_Listeners ? count : 0;
}

void CBlockBase::NotifyListeners(bool quiet)
{
    // The outermost call starts a chain. Blocks that reset each other can double the work with
    // every level, far below the depth cap, so the chain's total is bounded as well; once cut, the
    // rest of the chain is dropped and the cut is reported once.
    if (s_NotifyDepth == 0)
    {
        s_ChainNotifications = 0;
        s_ChainCut = false;
    }
    if (s_ChainCut)
        return;
    if (s_NotifyDepth >= kMaxNotifyDepth || s_ChainNotifications >= kMaxChainNotifications)
    {
        s_ChainCut = true;
        ++s_CutChains;
        // Once per block: the same content runs away again at every tick.
        if (m_CutReported)
            return;
        m_CutReported = true;
        lv::core::CLog::Instance().Print("qe", 3,
                                         s_NotifyDepth >= kMaxNotifyDepth
                                             ? "Block notifications nest too deep at '%s'; the chain stops."
                                             : "Block notifications run away at '%s'; the chain stops.",
                                         GetId());
        return;
    }
    ++s_NotifyDepth;
    for (u32 i = 0; i < m_ListenerCount && !s_ChainCut; ++i)
    {
        ++s_ChainNotifications;
        m_Listeners[i]->OnInputFired(this, quiet);
    }
    --s_NotifyDepth;
}

void CBlockBase::Fire(bool releasing, bool imaged)
{
    CScriptEnvironment* environment = GetEnvironment();
    // A notice nobody listens to is never half delivered.
    if (m_ListenerCount == 0)
    {
        if (releasing)
            Resume();
        return;
    }
    // Inside another block's notice or a tree's build no save is built; only the outermost
    // notice marks itself pending and asks for the save before its listeners hear of it. The
    // image knows whose notice it is: a game continued from it tells that one at once.
    const bool outermost = environment && !environment->IsHeld();
    if (environment)
        environment->CountNotice();
    if (outermost)
        SetFlag(kNoticePending, true);
    if (releasing) {
        if (environment)
            environment->ResumeForNotice(outermost ? this : nullptr);
        else
            Resume();
    } else if (outermost && !imaged)
        environment->RequestNoticeSave(this);
    if (environment)
        environment->Hold();
    NotifyListeners(false);
    // Told to every listener: a save from here on holds what they made of it.
    SetFlag(kNoticePending, false);
    if (environment)
        environment->Release(outermost);
}

bool CBlockBase::IsRestoring() const
{
    const CScriptEnvironment* environment = GetEnvironment();
    return environment && environment->IsRestoring();
}

void CBlockBase::DeliverPendingNotice(bool imaged)
{
    if (!HasFlag(kNoticePending))
        return;
    SetFlag(kNoticePending, false);
    // A group never fires: a flag it was loaded with means nothing.
    if (GetKind() != EBlockKind::Group)
        Fire(false, imaged);
}

CScene* CBlockBase::GetScene() const
{
    return m_Set ? m_Set->GetScene() : nullptr;
}

CScriptEnvironment* CBlockBase::GetEnvironment() const
{
    return m_Set ? m_Set->GetEnvironment() : nullptr;
}

CSceneObject* CBlockBase::FindSceneObject(const CScriptName& name) const
{
    const CScene* scene = GetScene();
    if (!scene)
        return nullptr;
    if (m_FoundVersion != scene->GetListVersion())
    {
        m_FoundObject = scene->FindObject(name.GetText());
        m_FoundVersion = scene->GetListVersion();
    }
    return m_FoundObject;
}

bool CBlockBase::BuildTree(const CCommandRecord& root, bool paused)
{
    if (HasTree() || !root.IsValid())
        return false;
    // The commands run as they are built: a save asked for meanwhile (by a command, or by a tree
    // that one of them starts and that ends at once) would hold half of them. It waits for the
    // build's end, by which time a paused tree holds it back until the tree ends.
    CScriptEnvironment* environment = GetEnvironment();
    if (environment)
        environment->Hold();
    m_BuildingTree = true;
    CCommandBase* tree = CCommandFactory::Instance().Create(root, GetScene(), m_Widget);
    m_BuildingTree = false;
    m_Tree.reset(tree);
    if (m_Tree && paused)
        Pause();
    if (environment)
        environment->Release();
    return m_Tree != nullptr;
}

bool CBlockBase::StartTreeUnpaused(const CCommandRecord& root)
{
    return BuildTree(root, false);
}

bool CBlockBase::StartTree(const CCommandRecord& root)
{
    if (!BuildTree(root, true))
        return false;
    CheckTree();
    return true;
}

void CBlockBase::UpdateTree()
{
    if (!m_Tree)
        return;
    m_Tree->Update();
    CheckTree();
}

void CBlockBase::CheckTree()
{
    if (!m_Tree || !m_Tree->IsFinished())
        return;
    m_Tree.reset();
    OnTreeFinished();
}

void CBlockBase::Pause()
{
    if (m_Set)
        m_Set->Pause();
}

void CBlockBase::Resume()
{
    if (m_Set)
        m_Set->Resume();
}

u32 CBlockBase::HoldSaves()
{
    CScriptEnvironment* environment = GetEnvironment();
    if (!environment)
        return 0;
    environment->Hold();
    return environment->GetNoticeCount();
}

void CBlockBase::ReleaseSaves(u32 noticesAtHold)
{
    if (CScriptEnvironment* environment = GetEnvironment())
        environment->Release(environment->GetNoticeCount() != noticesAtHold);
}

} // namespace qe::scripts
