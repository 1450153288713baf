/*
 * Runs the hexagon puzzle, in which each part's state counts steps away from upright. Load reads
 * the parameters, keeps the state count at one or more, reduces the states into range and finds
 * the parts. A press starts m_Turn on one part. Update advances that turn each frame and draws the
 * part between steps. When the turn ends, Update commits the new state and resets every angle and
 * depth, then checks for the solve. Only one part turns at a time.
 */
#include "game/minigames/MinigameHexagonRotate.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

MinigameHexagonRotate::MinigameHexagonRotate()
    : m_Steps(MinigameFullScreenSteps::SOptions{.inventoryOff = true})
{
}

MinigameHexagonRotate::~MinigameHexagonRotate() = default;

void MinigameHexagonRotate::Load()
{
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("state_number"))
            m_StateCount = params.GetInt();
        if (params.Is("anim_len"))
            m_TurnLength = params.GetInt();
    }
    // A count below one has no upright state to reach (and would divide by zero).
    if (m_StateCount < 1)
        m_StateCount = kDefaultStates;
    // The built-in states are reduced to the configured count. For example, with a count of 2, a
    // state of 2 becomes 0 and that part starts upright.
    for (s32& state : m_States)
        state %= m_StateCount;
    if (scene)
    {
        if (qe::CImageObject* frame = scene->FindImageObject("frame"))
            frame->SetDepth(kFrameDepth);
        if (qe::CImageObject* front = scene->FindImageObject("front"))
            front->SetDepth(kFrontDepth);
        // Part i is looked up by the padded number i + 1.
        for (s32 i = 0; i < kPartCount; ++i)
            m_Parts[i] = scene->FindImageObject(MinigameCommon::PaddedName("part_", i + 1).GetText());
    }
    ApplyAngles();
}

qe::CSceneObject* MinigameHexagonRotate::GetHintObject(const char*)
{
    // While the puzzle is active this is the configured hint object; otherwise it is the first
    // part.
    return m_Active ? m_HintObject : m_Parts[0];
}

void MinigameHexagonRotate::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameHexagonRotate::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameHexagonRotate::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameHexagonRotate::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    // The HUD hint and the inventory stay usable while the hexagons are on screen; an inventory
    // the player opens is not snapped shut every frame.
    MinigameCommon::SetHudHintVisible(true);
    MinigameCommon::KeepInventoryAvailable();
    if (!m_Turn.IsRunning())
    {
        // The hover test uses the last position from OnMouseMove, since Update gets no point of
        // its own.
        if (HitPart(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    qe::CImageObject* part = m_Parts[m_TurningPart];
    // While the turn is unfinished, the part is drawn at its state plus the fraction done. For
    // example, state 1 at fraction 0.5 stands at step 1.5.
    if (!m_Turn.Advance(static_cast<float>(MinigameCommon::CappedFrameDelta())))
    {
        if (part)
            part->SetAngle(MinigameRotation::StepAngle(
                static_cast<float>(m_States[m_TurningPart]) + m_Turn.GetFraction(), m_StateCount));
        return;
    }
    // The turn commits one step forward only at its end, so IsSolved never sees a half-turned
    // part.
    m_States[m_TurningPart] = MinigameRotation::Forward(m_States[m_TurningPart], m_StateCount);
    // The turning part is cleared before ApplyAngles, which also drops its depth back to the
    // resting 0.1.
    m_TurningPart = -1;
    ApplyAngles();
    if (IsSolved())
        Skip();
}

void MinigameHexagonRotate::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameHexagonRotate::OnMouseDown(const CPoint2i& point)
{
    // Presses during a turn are swallowed, so m_TurningPart cannot be overwritten halfway.
    if (m_Solved || m_Turn.IsRunning())
        return true;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 part = HitPart(point);
    if (part < 0)
        return false;
    m_TurningPart = part;
    m_Turn.Start(static_cast<float>(m_TurnLength));
    // The turning part is drawn above its neighbours (0.5) but still under the frame (0.7) and the
    // front (0.8).
    if (m_Parts[part])
        m_Parts[part]->SetDepth(kTurningDepth);
    return true;
}

bool MinigameHexagonRotate::OnMouseUp(const CPoint2i&)
{
    // Turning happens on the press, so every release is simply consumed.
    return true;
}

bool MinigameHexagonRotate::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameHexagonRotate::ShowFeedback()
{
    m_Steps.SayHint();
}

void MinigameHexagonRotate::ApplyAngles()
{
    for (s32 i = 0; i < kPartCount; ++i)
        if (m_Parts[i])
        {
            m_Parts[i]->SetAngle(MinigameRotation::StepAngle(static_cast<float>(m_States[i]), m_StateCount));
            m_Parts[i]->SetDepth(kPartDepth);
        }
}

s32 MinigameHexagonRotate::HitPart(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kPartCount; ++i)
        if (MinigameCommon::HitTest(m_Parts[i], scene))
            return i;
    return -1;
}

bool MinigameHexagonRotate::IsSolved() const
{
    for (s32 state : m_States)
        if (state != 0)
            return false;
    return true;
}

} // namespace game
