#include "game/minigames/ScrollLocationNotepad.h"

#include "game/minigames/MinigameCommon.h"
#include "game/play/GameWindow.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

void SetNotepadObjectShown(qe::CSceneObject* object, bool shown)
{
    if (!object)
        return;
    if (shown)
        object->RemoveFlags(qe::CSceneObject::kHidden);
    else
        object->AddFlags(qe::CSceneObject::kHidden);
}

} // namespace

void ScrollLocationNotepad::Load()
{
    m_HintObject = nullptr;
    m_Notes.clear();
    qe::CScene* scene = GetScene();
    MinigameCommon::CollectClips(scene, "note_", m_Notes);
    if (scene)
    {
        m_LeftArea = scene->FindAreaObject("area_to_the_left");
        m_RightArea = scene->FindAreaObject("area_to_the_right");
        m_LeftArrow = scene->FindImageObject("page_left");
        m_RightArrow = scene->FindImageObject("page_right");
    }
    ShowPage();
}

qe::CSceneObject* ScrollLocationNotepad::GetHintObject(const char*)
{
    return nullptr;
}

void ScrollLocationNotepad::Skip()
{
    MinigameCommon::StopSkipTimer(m_View);
    m_Solved = 1;
    Complete();
}

void ScrollLocationNotepad::Activate(qe::CSceneView* view)
{
    m_View = view;
    m_Active = true;
    // Coming back to the scene opens the first page.
    m_Page = 0;
    for (size_t i = 0; i < m_Notes.size(); ++i)
        SetNotepadObjectShown(m_Notes[i], i == 0);
    ShowPage();
    // Nothing in the pages ends the notepad: in a close-up the frame's skip controls are the
    // player's way to be done with it.
    if (!m_Solved)
        MinigameCommon::StartSkipTimer(view, this);
}

void ScrollLocationNotepad::Deactivate()
{
    MinigameCommon::StopSkipTimer(m_View);
}

void ScrollLocationNotepad::Update()
{
    if (ArrowAt(m_MousePosition) != -1)
        MinigameCommon::SetHandCursor();
}

bool ScrollLocationNotepad::OnMouseDown(const CPoint2i& point)
{
    const s32 arrow = ArrowAt(point);
    if (arrow == -1)
        return false;
    m_Page += arrow == 0 ? -1 : 1;
    MinigameCommon::PlaySound(kPageSound);
    ShowPage();
    // The arrow under the still pointer may have gone with the turn: its hand goes too.
    CGameWindow::RequestPointerRefresh();
    // The scene still sees the press.
    return false;
}

bool ScrollLocationNotepad::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

s32 ScrollLocationNotepad::ArrowAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_View, point);
    if (m_Page > 0 && MinigameCommon::HitTest(m_LeftArea, scene))
        return 0;
    if (m_Page < GetPageCount() - 1 && MinigameCommon::HitTest(m_RightArea, scene))
        return 1;
    return -1;
}

void ScrollLocationNotepad::ShowPage()
{
    // The first note lies under every page; without notes there is no page and no arrow.
    for (size_t i = 1; i < m_Notes.size(); ++i)
        SetNotepadObjectShown(m_Notes[i], false);
    if (m_Page >= 0 && m_Page < GetPageCount())
        SetNotepadObjectShown(m_Notes[static_cast<size_t>(m_Page)], true);
    SetNotepadObjectShown(m_LeftArrow, m_Page != 0);
    SetNotepadObjectShown(m_RightArrow, m_Page < GetPageCount() - 1);
}

} // namespace game
