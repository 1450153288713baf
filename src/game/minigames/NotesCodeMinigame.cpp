/*
 * Eight switches, each shown off while its "off" overlay is visible and on while that overlay is
 * hidden. A press on a switch plays the button sound and starts a timer. Update adds frame time to
 * it and, once the press time is reached (100 unless "press_time" is set), toggles that overlay.
 * It then compares all overlays with m_Pattern and calls Skip when they match. Clicks are
 * swallowed while a press runs or after solving.
 */
#include "game/minigames/NotesCodeMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

void NotesCodeMinigame::Load()
{
    ReadParams([this](const MinigameParamReader& params) { ReadParam(params); });
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    // Every overlay is made visible, so all eight switches start off; a missing overlay leaves a
    // null slot that IsOn reads as off.
    for (s32 n = 1; n <= kButtonCount; ++n)
    {
        qe::CImageObject* overlay = scene->FindImageObject(MinigameCommon::NumberedName("off", n).GetText());
        if (overlay)
            overlay->RemoveFlags(qe::CSceneObject::kHidden);
        m_Off[n - 1] = overlay;
    }
}

void NotesCodeMinigame::ReadParam(const MinigameParamReader& params)
{
    if (params.Is("press_time"))
        m_PressTime = params.GetInt();
}

qe::CSceneObject* NotesCodeMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Off[0];
}

// Also stops the view's skip timer.
void NotesCodeMinigame::Skip()
{
    if (!m_Solved)
        MinigameCommon::StopSkipTimer(m_Steps.GetView());
    MinigameInScene::Skip();
}

void NotesCodeMinigame::Deactivate()
{
    MinigameCommon::StopSkipTimer(m_Steps.GetView());
    MinigameInScene::Deactivate();
}

void NotesCodeMinigame::Update()
{
    if (m_Solved)
        return;
    // While no press runs, only the hand cursor is updated, from the last recorded mouse position.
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

s32 NotesCodeMinigame::HitButton(const CPoint2i& point) const
{
    return HitFirst(m_Off, kButtonCount, point);
}

bool NotesCodeMinigame::IsOn(s32 button) const
{
    return m_Off[button] && m_Off[button]->HasFlags(qe::CSceneObject::kHidden);
}

// Pattern 1, 1, 0, 1, 0, 1, 0, 0 needs the switches at indices 0, 1, 3 and 5 on and every other
// one off.
bool NotesCodeMinigame::IsSolved() const
{
    for (s32 i = 0; i < kButtonCount; ++i)
        if (IsOn(i) != (m_Pattern[i] == 1))
            return false;
    return true;
}

} // namespace game
