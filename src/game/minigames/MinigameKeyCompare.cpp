/*
 * Drives the key comparison through an arrangement table, where m_Arrangement[slot] is the key in
 * that slot; each slot's place is fixed where its same-numbered key stood in the scene. Load finds
 * the images and places the keys by the table. A press picks up or drops a key, or starts a run.
 * Update moves a held key with the mouse or plays a run's slide and shine phases. Swaps only
 * rewrite the table, and LayOut turns the table back into positions.
 */
#include "game/minigames/MinigameKeyCompare.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <iterator>

namespace game {

MinigameKeyCompare::MinigameKeyCompare()
{
    std::copy(std::begin(kStart), std::end(kStart), std::begin(m_Arrangement));
}

MinigameKeyCompare::~MinigameKeyCompare() = default;

void MinigameKeyCompare::Load()
{
    qe::CScene* scene = GetScene();
    // Depth sorting lets the SetDepth values below order the keys, shines, front image and a held
    // key.
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        // Any "ignire_win" pair sets m_IgnoreWin, after which a run never solves the minigame.
        if (params.Is("ignire_win"))
            m_IgnoreWin = 1;
    }
    // Without a scene the parameters are still read, but no objects are found and every pointer
    // stays null.
    if (!scene)
        return;
    for (s32 k = 0; k < kSlotCount; ++k)
    {
        m_Keys[k] = scene->FindImageObject(MinigameCommon::PaddedName("key_", k + 1).GetText());
        if (m_Keys[k])
        {
            m_Keys[k]->SetDepth(kKeyDepth);
            // Slot k's place is where key k stands in the scene, so a key in its own slot sits
            // where the scene drew it.
            m_SlotPositions[k] = m_Keys[k]->GetPosition();
        }
        m_Parts[k] = scene->FindImageObject(MinigameCommon::PaddedName("part_", k + 1).GetText());
        if (m_Parts[k])
            m_PartPositions[k] = m_Parts[k]->GetPosition();
        m_Shines[k] = scene->FindClipObject(MinigameCommon::PaddedName("key_", k + 1, "_shine").GetText());
        if (m_Shines[k])
        {
            // Shines start hidden; only ShowShines reveals them, during a run.
            m_Shines[k]->AddFlags(qe::CSceneObject::kHidden);
            m_Shines[k]->SetDepth(kShineDepth);
        }
    }
    m_Start = scene->FindAreaObject("area_start");
    m_Chain = scene->FindClipObject("anim_chain");
    if (qe::CImageObject* front = scene->FindImageObject("front"))
        front->SetDepth(kFrontDepth);
    // Moves the keys from their scene places into the kStart slots: key index 2 goes to the place
    // of slot 0.
    LayOut();
}

qe::CSceneObject* MinigameKeyCompare::GetHintObject(const char*)
{
    return nullptr;
}

void MinigameKeyCompare::Skip()
{
    if (m_Solved)
        return;
    MinigameCommon::SetCursorHidden(false);
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameKeyCompare::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
    MinigameCommon::SetCursorHidden(false);
}

void MinigameKeyCompare::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
    MinigameCommon::SetCursorHidden(false);
}

void MinigameKeyCompare::Update()
{
    if (m_Solved)
        return;
    MinigameCommon::SetHudHintVisible(false);
    MinigameCommon::SetInventoryAvailable(false);
    m_Steps.UpdateHintButton();
    if (m_Comparing)
    {
        m_Elapsed += MinigameCommon::CappedFrameDelta();
        // Found on the run's first frame, however short the chain's clip (or with none).
        const bool won = IsArranged() && !m_IgnoreWin;
        // At the end of the run the chain clip is shown at time 0, and keys and parts snap back
        // before any solve.
        if (m_Elapsed >= m_Length)
        {
            m_Comparing = 0;
            if (m_Chain)
                MinigameCommon::ShowClipTime(m_Chain->GetClip(), 0);
            LayOut();
            if (won)
                Skip();
            return;
        }
        if (m_Chain)
            MinigameCommon::ShowClipTime(m_Chain->GetClip(), m_Elapsed);
        const float elapsed = static_cast<float>(m_Elapsed);
        const float length = static_cast<float>(m_Length);
        // A run has three phases over m_Length: slide out in the first quarter, hold and shine in
        // the middle half, slide back in the last quarter. With a length of 400, elapsed 50 gives
        // 50*4/400*263 = 131.5, and elapsed 350 gives 263 - 50*4/400*263 = 131.5.
        if (m_Elapsed < m_Length / 4)
        {
            Slide(elapsed * 4.0f / length * kSlide);
        }
        else if (m_Elapsed < m_Length * 3 / 4)
        {
            Slide(kSlide);
            ShowShines(true);
        }
        else
        {
            Slide(kSlide - (elapsed - length * 3.0f / 4.0f) * 4.0f / length * kSlide);
            ShowShines(false);
        }
        if (won)
            Skip();
        return;
    }
    // With no key held only the cursor changes: it becomes the hand over any key or over the start
    // area.
    if (m_Held < 0)
    {
        const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MouseNow);
        if (SlotAt(m_MouseNow) >= 0 || MinigameCommon::HitTest(m_Start, scene))
            MinigameCommon::SetHandCursor();
        return;
    }
    if (m_MouseNow == m_MouseLast)
        return;
    // The held key moves by the mouse's step since the last frame, keeping the offset at which it
    // was picked up.
    if (qe::CImageObject* key = m_Keys[m_Arrangement[m_Held]])
    {
        const CVector2 at = key->GetPosition();
        key->SetPosition(CVector2(at.X + static_cast<float>(m_MouseNow.X - m_MouseLast.X),
                                  at.Y + static_cast<float>(m_MouseNow.Y - m_MouseLast.Y)));
    }
    m_MouseLast = m_MouseNow;
}

void MinigameKeyCompare::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameKeyCompare::OnMouseDown(const CPoint2i& point)
{
    // These presses return before the steps ever see them.
    if (m_Solved || m_Comparing)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // A first press picks a key up and a second press drops it.
    if (m_Held < 0)
    {
        if (MinigameCommon::HitTest(m_Start, MinigameCommon::ViewToScene(m_Steps.GetView(), point)))
        {
            m_Comparing = 1;
            m_Elapsed = 0;
            m_Length = MinigameCommon::ClipDuration(m_Chain);
            return true;
        }
        const s32 slot = SlotAt(point);
        if (slot < 0)
            return false;
        m_Held = slot;
        MinigameCommon::SetCursorHidden(true);
        // The held key gets kHeldDepth, the largest of the depths used here.
        if (qe::CImageObject* key = m_Keys[m_Arrangement[slot]])
            key->SetDepth(kHeldDepth);
        m_MouseNow = point;
        m_MouseLast = point;
        return true;
    }
    // SlotAt limits the drop target to another slot on the held key's side.
    const s32 slot = SlotAt(point);
    if (qe::CImageObject* key = m_Keys[m_Arrangement[m_Held]])
        key->SetDepth(kKeyDepth);
    MinigameCommon::SetCursorHidden(false);
    // Dropping on a slot swaps the two keys. Missing every slot leaves the table as it was, and
    // LayOut sends the key back to its slot.
    if (slot >= 0)
        std::swap(m_Arrangement[slot], m_Arrangement[m_Held]);
    m_Held = -1;
    LayOut();
    return true;
}

bool MinigameKeyCompare::OnMouseMove(const CPoint2i& point)
{
    m_MouseNow = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameKeyCompare::Layout()
{
    m_Steps.Layout();
}

void MinigameKeyCompare::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 MinigameKeyCompare::SlotAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    s32 first = 0;
    s32 last = kSlotCount;
    // With a key held, only the held slot's side of five is searched, skipping the held slot: held
    // slot 7 checks 5, 6, 8 and 9.
    if (m_Held >= 0)
    {
        first = m_Held < kSideCount ? 0 : kSideCount;
        last = first + kSideCount;
    }
    for (s32 slot = first; slot < last; ++slot)
        if (slot != m_Held && MinigameCommon::HitTest(m_Keys[m_Arrangement[slot]], scene))
            return slot;
    return -1;
}

void MinigameKeyCompare::LayOut()
{
    for (s32 slot = 0; slot < kSlotCount; ++slot)
    {
        if (qe::CImageObject* key = m_Keys[m_Arrangement[slot]])
            key->SetPosition(m_SlotPositions[slot]);
        if (m_Parts[slot])
            m_Parts[slot]->SetPosition(m_PartPositions[slot]);
    }
}

bool MinigameKeyCompare::IsArranged() const
{
    for (s32 slot = 0; slot < kSlotCount; ++slot)
        if (m_Arrangement[slot] != slot)
            return false;
    return true;
}

void MinigameKeyCompare::Slide(float offset)
{
    for (s32 slot = 0; slot < kSlotCount; ++slot)
    {
        // The first five slots shift by +offset on X and the other five by -offset, so the two
        // sides move in opposite directions.
        const float dx = slot < kSideCount ? offset : -offset;
        if (qe::CImageObject* key = m_Keys[m_Arrangement[slot]])
            key->SetPosition(CVector2(m_SlotPositions[slot].X + dx, m_SlotPositions[slot].Y));
        if (m_Parts[slot])
            m_Parts[slot]->SetPosition(CVector2(m_PartPositions[slot].X + dx, m_PartPositions[slot].Y));
    }
}

void MinigameKeyCompare::ShowShines(bool shown)
{
    // A slot holding its own key shines; the shine is that key's.
    for (s32 slot = 0; slot < kSlotCount; ++slot)
        if (m_Arrangement[slot] == slot && m_Shines[slot])
        {
            if (shown)
                m_Shines[slot]->RemoveFlags(qe::CSceneObject::kHidden);
            else
                m_Shines[slot]->AddFlags(qe::CSceneObject::kHidden);
        }
}

} // namespace game
