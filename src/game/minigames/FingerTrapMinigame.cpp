/*
 * Runs the seven-button order puzzle in two phases per press. OnMouseDown hides the pressed
 * button, plays the press sound and sets m_Busy. Update then counts m_PressTimer up to m_PressTime
 * before judging the press against kOrder[m_Progress]. A right press leaves its button hidden and
 * advances m_Progress, and the seventh calls Skip. A wrong press shows every button again and
 * resets the progress. Hidden buttons count as pressed, so HitTest and the hand cursor ignore
 * them.
 */
#include "game/minigames/FingerTrapMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

FingerTrapMinigame::FingerTrapMinigame() = default;

FingerTrapMinigame::~FingerTrapMinigame() = default;

void FingerTrapMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("press_time"))
            m_PressTime = params.GetFloat();
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 n = 1; n <= kButtonCount; ++n)
    {
        m_Areas[n - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_", n).GetText());
        m_Buttons[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("", n).GetText());
        // Every button found starts up, whatever state the scene authored.
        if (m_Buttons[n - 1])
            m_Buttons[n - 1]->RemoveFlags(qe::CSceneObject::kHidden);
    }
}

qe::CSceneObject* FingerTrapMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Buttons[0];
}

void FingerTrapMinigame::Skip()
{
    // The guard keeps Complete from running twice, whether Skip comes from the last right press or
    // from outside.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void FingerTrapMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void FingerTrapMinigame::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void FingerTrapMinigame::Update()
{
    if (m_Solved)
        return;
    // The hint button is not updated once the puzzle is solved.
    m_Steps.UpdateHintButton();
    if (!m_Busy)
    {
        if (HitTest(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_PressTimer += static_cast<float>(MinigameCommon::FrameDelta());
    if (m_PressTimer < m_PressTime)
        return;
    m_Busy = 0;
    // Example: a first press on button 5 matches kOrder[0] = 5 and stays down with progress 1. A
    // following press on button 0 meets kOrder[1] = 2, so every button comes up and progress
    // returns to 0.
    if (m_Pressed == kOrder[m_Progress])
    {
        // Down for good: hidden and nothing else.
        if (m_Buttons[m_Pressed])
            m_Buttons[m_Pressed]->SetFlags(qe::CSceneObject::kHidden);
        if (++m_Progress == kButtonCount)
            Skip();
        return;
    }
    // This also shows the wrongly pressed button, which OnMouseDown had hidden.
    for (qe::CImageObject* button : m_Buttons)
        if (button)
            button->RemoveFlags(qe::CSceneObject::kHidden);
    m_Progress = 0;
}

void FingerTrapMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool FingerTrapMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    // A press while one is being shown is swallowed.
    if (m_Busy)
        return true;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 button = HitTest(point);
    if (button < 0)
        return false;
    if (m_Buttons[button])
        m_Buttons[button]->AddFlags(qe::CSceneObject::kHidden);
    m_Busy = 1;
    m_Pressed = button;
    m_PressTimer = 0.0f;
    MinigameCommon::PlaySound(kPressSound);
    return true;
}

bool FingerTrapMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void FingerTrapMinigame::Layout()
{
    m_Steps.Layout();
}

void FingerTrapMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 FingerTrapMinigame::HitTest(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // Areas are tested in button order, and the first up button under the point wins.
    for (s32 i = 0; i < kButtonCount; ++i)
        if (IsButtonUp(i) && MinigameCommon::HitTest(m_Areas[i], scene))
            return i;
    return -1;
}

bool FingerTrapMinigame::IsButtonUp(s32 button) const
{
    // A missing button counts as down, so it can never be pressed.
    return m_Buttons[button] && !m_Buttons[button]->HasFlags(qe::CSceneObject::kHidden);
}

} // namespace game
