#include "qe/BlockBase.h"

#include "core/Log.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/CommandBase.h"
#include "qe/CommandFactory.h"
#include "qe/Scene.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"

namespace qe::scripts {

s32 CBlockBase::s_NotifyDepth = 0;
u32 CBlockBase::s_ChainNotifications = 0;
bool CBlockBase::s_ChainCut = false;

CBlockBase::CBlockBase(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : m_Record(record), m_Set(set), m_Widget(widget)
{
}

CBlockBase::~CBlockBase() = default;

void CBlockBase::Save(CBinaryWriter& writer)
{
    writer.WriteByte(m_Flags);
}

bool CBlockBase::Load(CBinaryReader& reader)
{
    m_Flags = static_cast<u8>(reader.ReadByte());
    return true;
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

CScene* CBlockBase::GetScene() const
{
    return m_Set ? m_Set->GetScene() : nullptr;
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

bool CBlockBase::StartTreeUnpaused(const CCommandRecord& root)
{
    if (HasTree() || !root.IsValid())
        return false;
    m_BuildingTree = true;
    CCommandBase* tree = CCommandFactory::Instance().Create(root, GetScene(), m_Widget);
    m_BuildingTree = false;
    m_Tree.reset(tree);
    return m_Tree != nullptr;
}

bool CBlockBase::StartTree(const CCommandRecord& root)
{
    if (HasTree() || !root.IsValid())
        return false;
    // What led here reaches the save before the tree's commands run: the scripts stay paused
    // while it runs, and a tree that waits (an answer's sleep) would hold every save back.
    if (m_Set && m_Set->GetEnvironment())
        m_Set->GetEnvironment()->RequestSave();
    if (!StartTreeUnpaused(root))
        return false;
    Pause();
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

} // namespace qe::scripts
