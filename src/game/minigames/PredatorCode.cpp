#include "game/minigames/PredatorCode.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

namespace game {

void PredatorCode::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    m_Wheels.Reset(kSymbolCount);
    qe::CScene* scene = GetScene();
    for (s32 n = 1; n <= kWheelCount; ++n)
    {
        qe::CClipObject* wheel = scene ? scene->FindClipObject(MinigameCommon::NumberedName("symbols", n).GetText())
                                       : nullptr;
        m_Wheels.AddWheel(wheel, kStartSymbols[n - 1], kTargetSymbols[n - 1]);
        // The last wheel's length serves them all.
        m_Wheels.SetDuration(static_cast<float>(MinigameCommon::ClipDuration(wheel)));
        qe::CAreaObject* area =
            scene ? scene->FindAreaObject(MinigameCommon::NumberedName("area_press_", n).GetText()) : nullptr;
        // The scene's own click handling leaves the press areas to the lock.
        if (area)
            area->SetFlags(1);
        m_Areas[n - 1] = area;
    }
    m_Wheels.ShowAll();
}

qe::CSceneObject* PredatorCode::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Areas[0];
}

void PredatorCode::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.FinishSkipped();
    Complete();
}

void PredatorCode::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void PredatorCode::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
}

void PredatorCode::Update()
{
    if (!m_Started)
    {
        m_Started = 1;
        m_Wheels.ShowAll();
    }
    if (m_Solved)
        return;
    if (m_Wheels.IsTurning())
    {
        if (m_Wheels.Advance(static_cast<float>(MinigameCommon::FrameDelta())) && IsSolved())
        {
            m_Solved = 1;
            m_Steps.FinishSolved();
            Complete();
        }
        return;
    }
    const s32 area = AreaAt(m_MousePosition);
    if (area >= 0)
    {
        m_Wheels.SetSelected(area);
        MinigameCommon::SetHandCursor();
    }
}

bool PredatorCode::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Wheels.IsTurning())
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 area = AreaAt(point);
    if (area < 0)
        return false;
    m_Wheels.Begin(area);
    return true;
}

bool PredatorCode::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

void PredatorCode::Layout()
{
    m_Steps.Layout();
}

s32 PredatorCode::AreaAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kWheelCount; ++i)
        if (MinigameCommon::HitTest(m_Areas[i], scene))
            return i;
    return -1;
}

} // namespace game
