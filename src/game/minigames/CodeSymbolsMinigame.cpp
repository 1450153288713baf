/*
 * Runs the ten-button symbol panel. Load reads the animation length, finds each button's up and
 * pushed images, and shows the up one. A press toggles the button's images and its 0/1 state,
 * plays the button sound and marks the puzzle busy. Update then adds capped frame time until the
 * animation length is reached, clears busy, and completes when every state equals m_Targets.
 * Presses are swallowed while busy or solved.
 */
#include "game/minigames/CodeSymbolsMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

void CodeSymbolsMinigame::Load()
{
    ReadParams([this](const MinigameParamReader& params) { ReadParam(params); });
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 n = 1; n <= kButtonCount; ++n)
    {
        // Names are padded and numbered from 1; index n - 1 pairs each up image with its pushed
        // one.
        qe::CImageObject* up = scene->FindImageObject(MinigameCommon::PaddedName("btn_", n).GetText());
        qe::CImageObject* pushed = scene->FindImageObject(MinigameCommon::PaddedName("btn_", n, "_pushed").GetText());
        if (up)
            up->RemoveFlags(qe::CSceneObject::kHidden);
        if (pushed)
            pushed->AddFlags(qe::CSceneObject::kHidden);
        m_Up[n - 1] = up;
        m_Pushed[n - 1] = pushed;
    }
}

void CodeSymbolsMinigame::ReadParam(const MinigameParamReader& params)
{
    if (params.Is("anim_len"))
        m_AnimLength = params.GetInt();
}

qe::CSceneObject* CodeSymbolsMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Up[0];
}

void CodeSymbolsMinigame::Update()
{
    m_Started = 1;
    if (m_Solved)
        return;
    if (!m_Busy)
    {
        if (HitButton(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // If each frame adds 40 ms, the default length of 100 ends the wait on the third frame (40,
    // 80, 120).
    m_AnimTime += MinigameCommon::CappedFrameDelta();
    if (m_AnimTime < m_AnimLength)
        return;
    m_Busy = 0;
    if (IsSolved())
        Skip();
}

bool CodeSymbolsMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Busy)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 button = HitButton(point);
    if (button < 0)
        return false;
    MinigameCommon::PlaySound(kButtonSound);
    qe::CImageObject* up = m_Up[button];
    qe::CImageObject* pushed = m_Pushed[button];
    // The up image decides the direction: a hidden up image is shown again and the pushed one
    // hidden, and otherwise the reverse. The state flips either way, whichever images exist.
    if (up && up->HasFlags(qe::CSceneObject::kHidden))
    {
        up->RemoveFlags(qe::CSceneObject::kHidden);
        if (pushed)
            pushed->AddFlags(qe::CSceneObject::kHidden);
    }
    else
    {
        if (up)
            up->AddFlags(qe::CSceneObject::kHidden);
        if (pushed)
            pushed->RemoveFlags(qe::CSceneObject::kHidden);
    }
    m_States[button] = m_States[button] ? 0 : 1;
    m_Pressed = button;
    // Resetting the time starts the short wait before the solution check.
    m_AnimTime = 0;
    m_Busy = 1;
    return true;
}

s32 CodeSymbolsMinigame::HitButton(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kButtonCount; ++i)
    {
        // Tests the up image while it exists and is shown, otherwise the pushed image. The lowest
        // matching index wins.
        qe::CImageObject* shown = m_Up[i] && !m_Up[i]->HasFlags(qe::CSceneObject::kHidden) ? m_Up[i] : m_Pushed[i];
        if (MinigameCommon::HitTest(shown, scene))
            return i;
    }
    return -1;
}

bool CodeSymbolsMinigame::IsSolved() const
{
    // All ten states must match, so an extra pushed button fails just as a missing one does.
    for (s32 i = 0; i < kButtonCount; ++i)
        if (m_States[i] != m_Targets[i])
            return false;
    return true;
}

} // namespace game
