/*
 * Runs a ring puzzle of eleven stone images on eleven places. Each place records which stone
 * stands on it, starting with stone k on place k. A button click starts a timed move in which each
 * stone of that ring slides to the next place in the ring. When the move lands, the place contents
 * shift along the ring and the stones snap into place. The glows are then recomputed from the
 * places, and the puzzle is solved once all six targets glow.
 */
#include "game/minigames/MinigameStonesMove.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

// Stones, buttons and glows share this hidden bit, and ShowObject and IsGlowing both depend on it.
constexpr u16 kStoneHiddenFlag = 2;
constexpr const char* kButtonNames[MinigameStonesMove::kRingCount] = {"button_red", "button_blue",
                                                                      "button_yellow"};

// Null objects are ignored. Showing clears only this bit and keeps the other flags.
void ShowObject(qe::CImageObject* object, bool shown)
{
    if (!object)
        return;
    if (shown)
        object->SetFlags(static_cast<u16>(object->GetFlags() & ~kStoneHiddenFlag));
    else
        object->AddFlags(kStoneHiddenFlag);
}

} // namespace

MinigameStonesMove::MinigameStonesMove() = default;

MinigameStonesMove::~MinigameStonesMove() = default;

void MinigameStonesMove::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("move_time"))
            m_MoveLength = params.GetInt();
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 k = 0; k < kStoneCount; ++k)
    {
        // Each stone's starting position becomes the position of place k, matching the initial
        // m_Places.
        m_Stones[k] = scene->FindImageObject(MinigameCommon::PaddedName("stone_", k + 1).GetText());
        if (m_Stones[k])
            m_PlacePositions[k] = m_Stones[k]->GetPosition();
    }
    for (s32 r = 0; r < kRingCount; ++r)
        m_Buttons[r] = scene->FindImageObject(kButtonNames[r]);
    for (s32 t = 0; t < kTargetCount; ++t)
    {
        m_Glows[t][0] = scene->FindImageObject(kTargets[t].glow);
        m_Glows[t][1] = scene->FindImageObject(kTargets[t].glowStone);
    }
    UpdateGlows();
}

qe::CSceneObject* MinigameStonesMove::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Stones[0];
}

void MinigameStonesMove::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameStonesMove::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameStonesMove::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameStonesMove::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (!m_Move.IsRunning())
    {
        if (HitButton(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    const s32* ring = kRings[m_MovingRing];
    if (!m_Move.Advance(static_cast<float>(MinigameCommon::CappedFrameDelta())))
    {
        // Mid-move, each stone on the ring slides straight toward the next place in the ring by
        // the fraction run. For example, move_time 1200 with 600 elapsed gives f = 0.5.
        const float f = m_Move.GetFraction();
        for (s32 i = 0; i < kRingSize; ++i)
        {
            const CVector2& from = m_PlacePositions[ring[i]];
            const CVector2& to = m_PlacePositions[ring[(i + 1) % kRingSize]];
            if (qe::CImageObject* stone = m_Stones[m_Places[ring[i]].stone])
                stone->SetPosition(CVector2(from.X + (to.X - from.X) * f, from.Y + (to.Y - from.Y) * f));
        }
        return;
    }
    ShowObject(m_Buttons[m_MovingRing], true);
    // The shift matches the slide: on ring 0 the stone on place 4 moves to place 0, and every
    // stone is then set exactly on its new place.
    MinigameRotation::ShiftAlongRing(m_Places, ring, kRingSize);
    for (s32 i = 0; i < kRingSize; ++i)
        if (qe::CImageObject* stone = m_Stones[m_Places[ring[i]].stone])
            stone->SetPosition(m_PlacePositions[ring[i]]);
    m_MovingRing = -1;
    // The glows are recomputed before the check because IsSolved reads them.
    UpdateGlows();
    if (IsSolved())
        Skip();
}

void MinigameStonesMove::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameStonesMove::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Move.IsRunning())
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 r = HitButton(point);
    if (r < 0)
        return false;
    m_Move.Start(static_cast<float>(m_MoveLength));
    m_MovingRing = r;
    // The pressed button stays hidden until the ring lands.
    ShowObject(m_Buttons[r], false);
    // The glows of the moving ring's colour go dark until the stones land.
    for (s32 t = 0; t < kTargetCount; ++t)
        if (kTargets[t].ring == r)
        {
            ShowObject(m_Glows[t][0], false);
            ShowObject(m_Glows[t][1], false);
        }
    return false;
}

bool MinigameStonesMove::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameStonesMove::ShowFeedback()
{
    m_Steps.SayHint();
}

// Two passes, so a glow ends up lit only if the second pass lights it. For example, target 0
// lights when place 0 holds stone 5 or 9.
void MinigameStonesMove::UpdateGlows()
{
    for (s32 t = 0; t < kTargetCount; ++t)
    {
        ShowObject(m_Glows[t][0], false);
        ShowObject(m_Glows[t][1], false);
    }
    for (s32 t = 0; t < kTargetCount; ++t)
    {
        const s32 stone = m_Places[kTargets[t].place].stone;
        if (stone == kTargets[t].stones[0] || stone == kTargets[t].stones[1])
        {
            ShowObject(m_Glows[t][0], true);
            ShowObject(m_Glows[t][1], true);
        }
    }
}

bool MinigameStonesMove::IsSolved() const
{
    for (s32 t = 0; t < kTargetCount; ++t)
        if (!IsGlowing(t))
            return false;
    return true;
}

bool MinigameStonesMove::IsGlowing(s32 target) const
{
    // A missing glow image never counts as lit, and IsSolved then stays false.
    return m_Glows[target][0] && (m_Glows[target][0]->GetFlags() & kStoneHiddenFlag) == 0;
}

s32 MinigameStonesMove::HitButton(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 r = 0; r < kRingCount; ++r)
        if (MinigameCommon::HitTest(m_Buttons[r], scene))
            return r;
    return -1;
}

} // namespace game
