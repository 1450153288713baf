#include "game/minigames/NotesCodeMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

void NotesCodeMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("press_time"))
            m_PressTime = params.GetInt();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 n = 1; n <= kButtonCount; ++n)
    {
        qe::CImageObject* overlay = scene->FindImageObject(MinigameCommon::NumberedName("off", n).GetText());
        if (overlay)
            overlay->RemoveFlags(qe::CSceneObject::kHidden);
        m_Off[n - 1] = overlay;
    }
}

qe::CSceneObject* NotesCodeMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Off[0];
}

void NotesCodeMinigame::Skip()
{
    if (m_Solved)
        return;
    m_Steps.FinishSkipped();
    MinigameCommon::StopSkipTimer(m_Steps.GetView());
    m_Solved = 1;
    Complete();
}

void NotesCodeMinigame::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void NotesCodeMinigame::Deactivate()
{
    MinigameCommon::StopSkipTimer(m_Steps.GetView());
    m_Active = false;
    m_Steps.Deactivate();
}

void NotesCodeMinigame::Update()
{
    if (m_Solved)
        return;
    if (!m_Pressing)
    {
        if (HitButton(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Time += MinigameCommon::FrameDelta();
    if (m_Time < m_PressTime)
        return;
    m_Pressing = 0;
    if (qe::CImageObject* overlay = m_Off[m_Pressed])
        overlay->ToggleFlags(qe::CSceneObject::kHidden);
    if (IsSolved())
        Skip();
}

bool NotesCodeMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Pressing)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 button = HitButton(point);
    if (button < 0)
        return false;
    m_Pressing = 1;
    m_Pressed = button;
    m_Time = 0;
    MinigameCommon::PlaySound(kButtonSound);
    return true;
}

bool NotesCodeMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return true;
}

void NotesCodeMinigame::Layout()
{
    m_Steps.Layout();
}

s32 NotesCodeMinigame::HitButton(const CPoint2i& point) const
{
    return MinigameCommon::FirstHit(m_Off, kButtonCount, MinigameCommon::ViewToScene(m_Steps.GetView(), point));
}

bool NotesCodeMinigame::IsOn(s32 button) const
{
    return m_Off[button] && m_Off[button]->HasFlags(qe::CSceneObject::kHidden);
}

bool NotesCodeMinigame::IsSolved() const
{
    for (s32 i = 0; i < kButtonCount; ++i)
        if (IsOn(i) != (m_Pattern[i] == 1))
            return false;
    return true;
}

} // namespace game
