/*
 * Runs a wheel code lock described by m_Layout. Load fills m_Wheels and one press area per wheel,
 * and a press on area n begins turning wheel n. Update advances the turn by frame time; when the
 * turn ends it calls OnTurnEnded and checks IsSolved. Hovering over an area selects its wheel and
 * shows the hand cursor. OnLoaded and OnTurnBegun are called at the end of loading and at the
 * start of each turn.
 */
#include "game/minigames/MinigameCodeLock.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <algorithm>

namespace game {

void MinigameCodeLock::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    // The layout's wheel count is clamped to the range 0 to kMaxWheels here and in AreaAt, so a
    // count outside that range cannot index past m_Areas.
    const s32 count = std::clamp(m_Layout.wheels, 0, kMaxWheels);
    qe::CScene* scene = GetScene();
    // With typed lookups each wheel clip is found here and added with its start and target symbol;
    // otherwise LoadWheels finds the wheels itself.
    if (m_Layout.typedLookups)
    {
        m_Wheels.Reset(m_Layout.symbols);
        for (s32 n = 1; n <= count; ++n)
        {
            qe::CClipObject* wheel =
                scene ? scene->FindClipObject(MinigameCommon::NumberedName(m_Layout.wheelPrefix, n).GetText())
                      : nullptr;
            m_Wheels.AddWheel(wheel, m_Layout.starts[n - 1], m_Layout.targets[n - 1]);
            // The last wheel's length serves them all.
            m_Wheels.SetDuration(static_cast<float>(MinigameCommon::ClipDuration(wheel)));
        }
        m_Wheels.ShowAll();
    }
    else
        m_Wheels.LoadWheels(scene, m_Layout.name, m_Layout.wheelPrefix, count, m_Layout.symbols, m_Layout.starts,
                            m_Layout.targets);
    for (s32 n = 1; n <= count; ++n)
    {
        const CFixedString name = MinigameCommon::NumberedName(m_Layout.areaPrefix, n);
        // The untyped path looks areas up through FindOrReport with the layout's name. The typed
        // path asks for an area object and gets null when there is no scene.
        qe::CSceneObject* area = !m_Layout.typedLookups ? MinigameCommon::FindOrReport(scene, m_Layout.name, name.GetText())
                                 : scene                ? scene->FindAreaObject(name.GetText())
                                                        : nullptr;
        // The scene's own click handling leaves the press areas to the lock.
        if (area)
            area->SetFlags(1);
        m_Areas[n - 1] = area;
    }
    OnLoaded();
}

qe::CSceneObject* MinigameCodeLock::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Areas[0];
}

void MinigameCodeLock::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.FinishSkipped();
    Complete();
}

void MinigameCodeLock::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void MinigameCodeLock::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
}

void MinigameCodeLock::Update()
{
    // The first Update shows every wheel once more, after Load and anything else that ran before
    // it.
    if (!m_Started)
    {
        m_Started = 1;
        m_Wheels.ShowAll();
    }
    if (m_Wheels.IsTurning())
    {
        if (m_Solved)
            return;
        // The wheel is read before Advance, so OnTurnEnded gets the wheel whose turn this was.
        const s32 wheel = m_Wheels.GetTurningWheel();
        if (!m_Wheels.Advance(static_cast<float>(MinigameCommon::FrameDelta())))
            return;
        OnTurnEnded(wheel);
        if (IsSolved())
        {
            m_Solved = 1;
            m_Steps.FinishSolved();
            Complete();
        }
        return;
    }
    // A solved lock keeps the hover selection and hand cursor only when the layout asks for it.
    if (m_Solved && !m_Layout.handWhenSolved)
        return;
    const s32 area = AreaAt(m_MousePosition);
    if (area >= 0)
    {
        m_Wheels.SetSelected(area);
        MinigameCommon::SetHandCursor();
    }
}

bool MinigameCodeLock::OnMouseDown(const CPoint2i& point)
{
    // While the lock is solved or a wheel is turning, every press is taken without acting on it.
    if (m_Solved || m_Wheels.IsTurning())
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 area = AreaAt(point);
    if (area < 0)
        return false;
    // A wheel missing from the scene cannot turn; the press is still the lock's.
    if (!m_Wheels.Begin(area))
        return true;
    if (m_Layout.pressSound)
        MinigameCommon::PlaySound(m_Layout.pressSound);
    OnTurnBegun(area);
    return true;
}

bool MinigameCodeLock::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

void MinigameCodeLock::Layout()
{
    m_Steps.Layout();
}

// Areas are tested in order, so where two areas overlap the lowest-numbered one wins.
s32 MinigameCodeLock::AreaAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    const s32 count = std::clamp(m_Layout.wheels, 0, kMaxWheels);
    for (s32 i = 0; i < count; ++i)
        if (MinigameCommon::HitTest(m_Areas[i], scene))
            return i;
    return -1;
}

} // namespace game
