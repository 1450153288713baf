/*
 * Runs a puzzle of rulers, each a clip object stopped at one of kPositions positions, with one
 * press area per ruler. Pressing an area turns that ruler one position forward and its immediate
 * neighbours one position back, animated over one position's share of the clip. When every ruler's
 * position equals its target, the puzzle completes through Skip. Load binds the rulers, areas and
 * hint parameters from the scene, and Update drives the turn animation and the hover cursor.
 * m_Steps handles hints and activation, and gets each mouse press before the rulers do.
 */
#include "game/minigames/CMastyMinigame.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

namespace game {

CMastyMinigame::CMastyMinigame() = default;

CMastyMinigame::~CMastyMinigame() = default;

void CMastyMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 k = 0; k < kRulerCount; ++k)
    {
        m_Rulers[k] = scene->FindClipObject(MinigameCommon::NumberedName("ruler", k + 1).GetText());
        // The length is set from each ruler in turn, so the last ruler found sets the step length
        // used for all of them.
        m_ClipLength = static_cast<float>(MinigameCommon::ClipDuration(m_Rulers[k]));
        PauseAt(k, m_Positions[k]);
        m_Areas[k] = scene->FindAreaObject(MinigameCommon::NumberedName("area_press_", k + 1).GetText());
        // The scene's own click handling leaves the press areas to the minigame.
        if (m_Areas[k])
            m_Areas[k]->AddFlags(1);
    }
}

qe::CSceneObject* CMastyMinigame::GetHintObject(const char*)
{
    // While the minigame is inactive, the first ruler serves as the hint target.
    return m_Active ? m_HintObject : m_Rulers[0];
}

void CMastyMinigame::Skip()
{
    // m_Solved ensures completion happens only once.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void CMastyMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void CMastyMinigame::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void CMastyMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    // Once, on the first unsolved update, every ruler is paused again at its stored position.
    if (!m_PositionsApplied)
    {
        for (s32 k = 0; k < kRulerCount; ++k)
        {
            PauseAt(k, m_Positions[k]);
            if (m_Rulers[k])
                m_Rulers[k]->Update();
        }
        m_PositionsApplied = 1;
    }
    if (!m_Turn.IsRunning())
    {
        if (HitArea(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    const s32 k = m_TurningRuler;
    s32 neighbours[2];
    Neighbours(k, neighbours);
    // While the turn runs, the turned ruler plays forward from its position's time and each
    // neighbour is shown running backwards from its own. For example, with a clip length of 1200
    // and 6 positions a step is 200; after 50 has elapsed, a neighbour at position 0 would be at
    // -50, so it shows 1150.
    if (!m_Turn.Advance(static_cast<float>(MinigameCommon::FrameDelta())))
    {
        const float step = m_ClipLength / static_cast<float>(kPositions);
        const float elapsed = m_Turn.GetElapsed();
        ShowRulerTime(k, static_cast<s32>(static_cast<float>(m_Positions[k]) * step + elapsed));
        for (s32 n : neighbours)
        {
            if (n < 0)
                continue;
            // A neighbour at position 0 turns back from the clip's end.
            float t = static_cast<float>(m_Positions[n]) * step;
            if (t - elapsed < 0.0f)
                t += m_ClipLength;
            ShowRulerTime(n, static_cast<s32>(t - elapsed));
        }
    }
    else
    {
        // When the turn ends, the new positions are committed through MinigameRotation and each
        // affected clip is paused there.
        m_Positions[k] = MinigameRotation::Forward(m_Positions[k], kPositions);
        for (s32 n : neighbours)
            if (n >= 0)
            {
                m_Positions[n] = MinigameRotation::Back(m_Positions[n], kPositions);
                PauseAt(n, m_Positions[n]);
            }
        PauseAt(k, m_Positions[k]);
        m_TurningRuler = -1;
        // A solved board goes through Skip, which completes the minigame.
        if (IsSolved())
            Skip();
    }
    for (qe::CClipObject* ruler : m_Rulers)
        if (ruler)
            ruler->Update();
}

void CMastyMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool CMastyMinigame::OnMouseDown(const CPoint2i& point)
{
    // No new turn starts while one is running or after the puzzle is solved, and m_Steps gets the
    // press before the areas are tested.
    if (m_Solved || m_Turn.IsRunning())
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 k = HitArea(point);
    if (k < 0)
        return false;
    m_TurningRuler = k;
    // A turn lasts one step of the clip.
    m_Turn.Start(m_ClipLength / static_cast<float>(kPositions));
    s32 neighbours[2];
    Neighbours(k, neighbours);
    for (s32 ruler : {k, neighbours[0], neighbours[1]})
        if (ruler >= 0 && m_Rulers[ruler])
            m_Rulers[ruler]->GetClip().Play();
    return true;
}

bool CMastyMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void CMastyMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

bool CMastyMinigame::IsSolved() const
{
    for (s32 k = 0; k < kRulerCount; ++k)
        if (m_Positions[k] != m_Targets[k])
            return false;
    return true;
}

s32 CMastyMinigame::HitArea(const CPoint2i& point) const
{
    // The point is converted into scene coordinates first, and the lowest-numbered area that is
    // hit wins.
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 k = 0; k < kRulerCount; ++k)
        if (MinigameCommon::HitTest(m_Areas[k], scene))
            return k;
    return -1;
}

s32 CMastyMinigame::PositionTime(s32 position) const
{
    // Position p maps to time p * length / kPositions.
    return static_cast<s32>(static_cast<float>(position) * m_ClipLength / static_cast<float>(kPositions));
}

void CMastyMinigame::ShowRulerTime(s32 ruler, s32 time)
{
    if (m_Rulers[ruler])
        MinigameCommon::ShowClipTime(m_Rulers[ruler]->GetClip(), time);
}

void CMastyMinigame::PauseAt(s32 ruler, s32 position)
{
    if (!m_Rulers[ruler])
        return;
    ShowRulerTime(ruler, PositionTime(position));
    m_Rulers[ruler]->GetClip().Pause();
}

void CMastyMinigame::Neighbours(s32 ruler, s32 (&out)[2]) const
{
    // A ruler at either end gets -1 for its missing side: ruler 0 yields {-1, 1}.
    out[0] = ruler > 0 ? ruler - 1 : -1;
    out[1] = ruler < kRulerCount - 1 ? ruler + 1 : -1;
}

} // namespace game
