#include "qe/SceneBlock.h"

#include "core/ByteOrder.h"
#include "core/Log.h"
#include "qe/Quest.h"
#include "qe/CommandRecord.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/ScriptSet.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qe::scripts {

namespace {

// A name record as the image stores it: length, hash (left to the comparison), text.
void PutSceneBlockName(std::vector<u8>& record, size_t at, const char* text)
{
    const size_t length = std::min<size_t>(std::strlen(text), CScriptName::kTextSize - 1);
    lv::core::PutU16(record, at, static_cast<u16>(length));
    std::memcpy(record.data() + at + 8, text, length);
}

} // namespace

CSceneBlock::CSceneBlock(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget)
    : CBlockBase(record, set, widget), m_BlockSet(record.GetList(EBlockList::Block)),
      m_Unblock(record.GetList(EBlockList::Unblock))
{
    SetFlags(kIdle);
}

void CSceneBlock::ReportReady(bool ready)
{
    GetScriptSet()->SetSceneReady(this, ready);
}

void CSceneBlock::Refresh()
{
    // A loaded door keeps its lock as saved: its unblock set is emptied once it has opened it.
    if (!m_Unblock.IsComplete() && !IsRestoring())
        SetFlag(kLocked, true);
    ReportReady(IsAvailable());
}

void CSceneBlock::Reset()
{
    m_BlockSet.Clear();
    m_Unblock.Clear();
    SetFlag(kLocked, !m_Unblock.IsComplete());
    ReportReady(IsAvailable());
}

void CSceneBlock::Activate()
{
    if (m_Record.HasFlags(kScenePreOpen))
    {
        SetPhase(kPreOpen);
        StartTree(m_Record.GetTree(EBlockTree::PreOpen));
        return;
    }
    OpenScene();
}

void CSceneBlock::OpenScene()
{
    // A door to a scene the quest lacks opens nothing: say which door it is.
    const CScene* scene = GetScene();
    const CQuest* quest = scene ? scene->GetQuest() : nullptr;
    if (quest && quest->FindScene(GetTargetSceneName()) == nullptr)
        lv::core::CLog::Instance().Print("game", 3, "Scene block '%s' in scene '%s' names the scene '%s', which the quest lacks.",
                                         GetId(), scene->GetName().GetText(), GetTargetSceneName());
    std::vector<u8> record(CCommandRecord::kNamedSize, 0);
    lv::core::WriteU32(record.data(), CCommandRecord::kNamedSize);
    lv::core::WriteU32(record.data() + 4, CCommandRecord::kNamed);
    PutSceneBlockName(record, 8, "open_scene");
    lv::core::WriteU32(record.data() + 104, 1);
    PutSceneBlockName(record, 108, "scene");
    PutSceneBlockName(record, 108 + CScriptName::kSize, GetTargetSceneName());
    // The scene's events, run as it opens, may ask for a save, and the notices they give change
    // their listeners: the save waits until the door has stepped past its opening.
    const u32 notices = HoldSaves();
    SetPhase(kOpening);
    if (StartTreeUnpaused(CCommandRecord(record.data())))
        CheckTree();
    ReleaseSaves(notices);
}

void CSceneBlock::PostOpen()
{
    if (!m_Record.HasFlags(kScenePostOpen))
    {
        // Back at the door without telling the listeners; the use withdrew the door, so it is
        // offered again here, or the hint and the map would lose it after one passage.
        SetPhase(kIdle);
        if (IsAvailable())
            ReportReady(true);
        return;
    }
    SetPhase(kPostOpen);
    StartTree(m_Record.GetTree(EBlockTree::PostOpen));
}

void CSceneBlock::OnTreeFinished()
{
    switch (GetPhase())
    {
    case kPreOpen: {
        // Between its commands before and the opening the door is halfway through its use: the
        // save that the pause's end asks for waits until the door has opened.
        const u32 notices = HoldSaves();
        Resume();
        OpenScene();
        ReleaseSaves(notices);
        break;
    }
    case kOpening:
        PostOpen();
        break;
    default:
        SetPhase(kIdle);
        Fire(true);
        // Offered again unless a listener locked or blocked it meanwhile.
        if (IsAvailable())
            ReportReady(true);
        break;
    }
}

void CSceneBlock::GetInputLists(SInputLists& out) const
{
    out.Add(m_BlockSet.GetList());
    out.Add(m_Unblock.GetList());
}

void CSceneBlock::OnInputFired(CBlockBase* source, bool quiet)
{
    if (quiet)
    {
        m_BlockSet.Add(source);
        m_Unblock.Add(source);
        return;
    }
    if (m_BlockSet.Add(source))
    {
        if (IsAvailable())
            ReportReady(false);
        SetFlag(kLocked, true);
        m_BlockSet.Clear();
    }
    if (m_Unblock.Add(source))
    {
        SetFlag(kLocked, false);
        m_Unblock.Clear();
        if (IsAvailable())
            ReportReady(true);
    }
}

void CSceneBlock::Block()
{
    if (IsAvailable())
        ReportReady(false);
    SetFlag(kBlocked, true);
}

void CSceneBlock::Unblock()
{
    SetFlag(kBlocked, false);
    if (IsAvailable())
        ReportReady(true);
}

bool CSceneBlock::TryUse(const CSceneObject* object)
{
    if (!IsAvailable() || HasTree() || !object || !m_Record.GetObjectName().Equals(object->GetName()))
        return false;
    ReportReady(false);
    Activate();
    return true;
}

CSceneObject* CSceneBlock::GetObject() const
{
    return FindSceneObject(m_Record.GetObjectName());
}

} // namespace qe::scripts
