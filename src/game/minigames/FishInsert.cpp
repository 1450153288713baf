/*
 * Runs a four-slot swap puzzle where m_Contents[s] names the fish lying in slot s and m_Targets[s]
 * the fish that slot needs. Load fixes the targets from the "pass" parameters, records each slot's
 * home position and each fish's shadow offset, then Arrange places everything. A press on a slot
 * lifts its fish into m_Carry, and Update moves it with the pointer. The next press, or carrying
 * it out of the scene area, calls DropHeld, which swaps contents, rearranges and calls Skip once
 * every slot matches.
 */
#include "game/minigames/FishInsert.h"

#include "core/Log.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

void FishInsert::Load()
{
    qe::CScene* scene = GetScene();
    // Depth sorting lets the depths set below draw a lifted fish above resting fish and shadows.
    if (scene)
        scene->SetDepthSorting(true);
    // The targets as the scene gives them, 1..4; taken only when they are 1..4 each once, since
    // any other set leaves no arrangement that solves the puzzle.
    s32 passes[kFishCount];
    for (s32 n = 0; n < kFishCount; ++n)
        passes[n] = kDefaultTargets[n] + 1;
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        for (s32 n = 1; n <= kFishCount; ++n)
            if (params.Is(MinigameCommon::NumberedName("pass", n).GetText()))
                passes[n - 1] = params.GetInt();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    u32 seen = 0;
    // Each value in 1..4 sets one bit, and all four bits (15) are set only when 1..4 each appear
    // once. Example: 2 4 1 3 gives 15 and the targets 1 3 0 2; 2 2 1 3 gives 7, so the log is
    // written.
    for (const s32 pass : passes)
        if (pass >= 1 && pass <= kFishCount)
            seen |= 1u << (pass - 1);
    if (seen == (1u << kFishCount) - 1)
    {
        for (s32 n = 0; n < kFishCount; ++n)
            m_Targets[n] = passes[n] - 1;
    }
    else
        lv::core::CLog::Instance().Print("game", 2,
                                         "m03_fish_insert: \"pass1\"..\"pass4\" (%d %d %d %d) are not 1..4 each once; "
                                         "the default order is used.",
                                         passes[0], passes[1], passes[2], passes[3]);
    if (!scene)
        return;
    for (s32 n = 1; n <= kFishCount; ++n)
    {
        const CFixedString name = MinigameCommon::NumberedName("fish_", n);
        m_Fish[n - 1] = scene->FindImageObject(name.GetText());
        m_Shadows[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("fish_", n, "_shadow").GetText());
        // Fish n starts in slot n, so its authored position becomes slot n's home.
        if (m_Fish[n - 1])
            m_Homes[n - 1] = m_Fish[n - 1]->GetPosition();
        if (m_Fish[n - 1] && m_Shadows[n - 1])
        {
            const CVector2 shadow = m_Shadows[n - 1]->GetPosition();
            // The offset is kept per fish, so a shadow follows its fish into whichever slot it
            // lies in.
            m_ShadowOffsets[n - 1] = CVector2(shadow.X - m_Homes[n - 1].X, shadow.Y - m_Homes[n - 1].Y);
        }
        m_Slots[n - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_fish_", n).GetText());
    }
    Arrange();
}

qe::CSceneObject* FishInsert::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Slots[0];
}

void FishInsert::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    // The cursor is shown again in case a fish was being carried.
    MinigameCommon::SetCursorHidden(false);
    m_Steps.FinishSkipped();
    Complete();
}

void FishInsert::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void FishInsert::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
    // The cursor is shown again so it is not left hidden if the puzzle is deactivated during a
    // carry.
    MinigameCommon::SetCursorHidden(false);
}

void FishInsert::Update()
{
    m_Started = 1;
    if (m_Solved)
        return;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
    if (m_HeldSlot < 0)
    {
        if (SlotAtScene(scene) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // The carried fish moves only when the pointer has changed since the last move.
    if (m_MousePosition == m_PreviousPosition)
        return;
    m_PreviousPosition = m_MousePosition;
    m_Carry.Move(scene);
    // The bounds are inclusive: a point exactly on 0, 700 or 512 still keeps the fish carried.
    if (scene.X < 0 || scene.X > kAreaWidth || scene.Y < 0 || scene.Y > kAreaHeight)
        DropHeld(m_MousePosition);
}

bool FishInsert::OnMouseDown(const CPoint2i& point)
{
    // After solving, presses are consumed so nothing behind reacts.
    if (m_Solved)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    if (m_HeldSlot < 0)
    {
        const s32 slot = SlotAtScene(scene);
        if (slot < 0)
            return false;
        m_HeldSlot = slot;
        m_MousePosition = m_PreviousPosition = point;
        const s32 fish = m_Contents[slot];
        if (qe::CImageObject* piece = m_Fish[fish])
        {
            const CVector2 at = piece->GetPosition();
            piece->SetPosition(CVector2(at.X + kLiftX, at.Y + kLiftY));
            // The depth 0.5 lies above the 0.2 of resting fish and the 0.1 of shadows.
            piece->SetDepth(0.5f);
        }
        if (m_Shadows[fish])
            m_Shadows[fish]->AddFlags(qe::CSceneObject::kHidden);
        m_Carry.Pick(m_Fish[fish], scene);
        MinigameCommon::PlaySound(kTakeSound);
        MinigameCommon::SetCursorHidden(true);
        return true;
    }
    DropHeld(point);
    return true;
}

void FishInsert::DropHeld(const CPoint2i& point)
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // The fish lands where its own position is, not where the pointer is.
    const CVector2 held = m_Carry.PieceAt(scene);
    const s32 slot = SlotAtScene(CPoint2i(static_cast<s32>(held.X), static_cast<s32>(held.Y)));
    if (slot >= 0)
    {
        const s32 fish = m_Contents[slot];
        // A drop on the held slot itself swaps the fish with itself, so it only goes back home.
        m_Contents[slot] = m_Contents[m_HeldSlot];
        m_Contents[m_HeldSlot] = fish;
    }
    MinigameCommon::PlaySound(kPlaceSound);
    m_Carry.Drop();
    m_HeldSlot = -1;
    // Arrange snaps every fish and shadow, the held one included, to the home of its slot and
    // shows the hidden shadow again.
    Arrange();
    MinigameCommon::SetCursorHidden(false);
    if (IsSolved())
        Skip();
}

bool FishInsert::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

void FishInsert::Layout()
{
    m_Steps.Layout();
}

bool FishInsert::IsSolved() const
{
    for (s32 s = 0; s < kFishCount; ++s)
        if (m_Contents[s] != m_Targets[s])
            return false;
    return true;
}

void FishInsert::Arrange()
{
    for (s32 s = 0; s < kFishCount; ++s)
    {
        const s32 f = m_Contents[s];
        // Slot s's home takes whichever fish now lies there, and the fish's own shadow offset is
        // added to that home.
        if (m_Fish[f])
        {
            m_Fish[f]->SetPosition(m_Homes[s]);
            m_Fish[f]->SetDepth(0.2f);
        }
        if (m_Shadows[f])
        {
            m_Shadows[f]->SetPosition(CVector2(m_Homes[s].X + m_ShadowOffsets[f].X, m_Homes[s].Y + m_ShadowOffsets[f].Y));
            m_Shadows[f]->RemoveFlags(qe::CSceneObject::kHidden);
            m_Shadows[f]->SetDepth(0.1f);
        }
    }
}

s32 FishInsert::SlotAtScene(const CPoint2i& scenePoint) const
{
    for (s32 i = 0; i < kFishCount; ++i)
        if (MinigameCommon::HitTest(m_Slots[i], scenePoint))
            return i;
    return -1;
}

} // namespace game
