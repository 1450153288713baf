/*
 * Runs the five-doll swap puzzle inside the scene. Load finds the doll_n images and the
 * area_place_n areas, and Arrange sets each doll at the stand point its place gives it. A press on
 * a place picks up that place's doll through MinigameCarry, and Update moves the doll with the
 * pointer. DropHeld swaps the two places' entries in m_Arrangement and runs Arrange again, which
 * also puts back a doll that was not swapped. Update calls Skip once the arrangement reads 0 to 4
 * in order, and SaveState and LoadState keep the arrangement as one packed integer.
 */
#include "game/minigames/MexicansMinigame.h"

#include "core/Log.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <cmath>

namespace game {

// Row p, column d: each place has a slightly different stand point for each doll, and Arrange and
// OnMouseDown both index it as [place][doll].
const CVector2 MexicansMinigame::kStandPositions[kDollCount][kDollCount] = {
    {{164.0f, 311.5f}, {154.0f, 303.0f}, {142.5f, 293.5f}, {149.5f, 316.5f}, {148.0f, 304.5f}},
    {{263.0f, 245.5f}, {253.0f, 243.0f}, {240.5f, 221.5f}, {248.5f, 245.5f}, {247.0f, 233.5f}},
    {{371.0f, 319.5f}, {360.0f, 320.0f}, {351.5f, 298.5f}, {355.5f, 321.5f}, {355.0f, 310.5f}},
    {{467.0f, 334.5f}, {456.0f, 236.0f}, {445.5f, 216.5f}, {455.5f, 238.5f}, {451.0f, 227.5f}},
    {{577.0f, 316.5f}, {567.0f, 316.0f}, {556.5f, 297.5f}, {563.5f, 319.5f}, {562.0f, 306.5f}},
};

namespace {

constexpr const char* kMexicansChannel = "minigames";

// The part after the point, keeping the sign: 2.75 gives 0.75 and -1.5 gives -0.5.
float Fraction(float v)
{
    return v - std::trunc(v);
}

float AlignedCoordinate(float pos, float half)
{
    const float fp = Fraction(pos);
    const float fh = Fraction(half);
    if ((fp <= 0.1f && fh > 0.1f) || (fp > 0.1f && fh < 0.1f))
        return pos + 0.5f;
    return pos;
}

} // namespace

void MexicansMinigame::Load()
{
    // Depth sorting lets the depths set below (foreground 0.4, carried doll 0.5, standing dolls
    // 0.1 or 0.2) decide what covers what.
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    if (!scene)
        return;
    // The foreground is optional: a scene without it simply has nothing in front of the dolls.
    if (qe::CSceneObject* foreground = scene->FindObject("foreground"))
        foreground->SetDepth(kForegroundDepth);
    // Dolls and places are numbered from 1 in the scene and stored from 0. A doll missing from the
    // scene leaves a null entry, which Arrange skips.
    for (s32 n = 1; n <= kDollCount; ++n)
    {
        m_Dolls[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("doll_", n).GetText());
        m_Places[n - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_place_", n).GetText());
    }
    // Positions every doll from the current arrangement, which is the start order {3, 2, 0, 4, 1}
    // unless it has been changed.
    Arrange();
}

// Before activation the hint points at doll_1 in the scene; after activation it points at the
// object from the hint_obj parameter.
qe::CSceneObject* MexicansMinigame::GetHintObject(const char*)
{
    if (m_Active)
        return m_HintObject;
    qe::CScene* scene = GetScene();
    return scene ? scene->FindObject("doll_1") : nullptr;
}

// m_Solved makes Complete run only once, whether the player skips or Update finds the puzzle
// solved. The cursor is shown again in case a carry had hidden it.
void MexicansMinigame::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    MinigameCommon::SetCursorHidden(false);
    m_Steps.FinishSkipped();
    Complete();
}

void MexicansMinigame::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
    MinigameCommon::SetCursorHidden(false);
}

void MexicansMinigame::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
    MinigameCommon::SetCursorHidden(false);
}

void MexicansMinigame::Update()
{
    // With nothing held, a frame only sets the hand cursor over a place and checks for the solved
    // order. With a doll held, the doll moves only when the pointer has moved since the last
    // frame.
    if (m_Solved)
        return;
    if (m_HeldPlace < 0)
    {
        if (PlaceAt(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        if (IsSolved())
            Skip();
        return;
    }
    if (m_MousePosition == m_PreviousPosition)
        return;
    m_PreviousPosition = m_MousePosition;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
    m_Carry.Move(scene);
    // The held point is the pointer plus the grab offset, which is the doll's stand point. That
    // point, not the pointer, must stay inside the box from 5 to 695 across and 5 to 500 down.
    const CPoint2i held(scene.X + m_GrabOffset.X, scene.Y + m_GrabOffset.Y);
    if (held.X < kDragLeft || held.X > kDragRight || held.Y < kDragTop || held.Y > kDragBottom)
        DropHeld(m_MousePosition);
}

bool MexicansMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return true;
    // Presses on the steps' own buttons are handled first. With nothing held, a press on no place
    // returns false; every other press returns true.
    if (m_Steps.OnMouseDown(point))
        return true;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // A carried doll is dropped where its stand point is, not where the pointer is.
    const CPoint2i test = m_HeldPlace < 0 ? scene : CPoint2i(scene.X + m_GrabOffset.X, scene.Y + m_GrabOffset.Y);
    const s32 place = PlaceAtScene(test);
    if (m_HeldPlace < 0)
    {
        if (place < 0)
            return false;
        m_MousePosition = m_PreviousPosition = point;
        m_HeldPlace = place;
        // The offset is the stand point minus the press. Pressing at (150, 300) on place 0 holding
        // doll 3, whose stand is (149.5, 316.5), gives (0, 16) after truncation, so scene plus
        // offset points back at the stand.
        const CVector2& stand = kStandPositions[place][m_Arrangement[place]];
        m_GrabOffset = CPoint2i(static_cast<s32>(stand.X - static_cast<float>(scene.X)),
                                static_cast<s32>(stand.Y - static_cast<float>(scene.Y)));
        qe::CImageObject* doll = m_Dolls[m_Arrangement[place]];
        // Depth 0.5 lifts the carried doll above the foreground at 0.4. Pick with a null doll
        // carries nothing, but the place still counts as held.
        if (doll)
            doll->SetDepth(kCarriedDepth);
        m_Carry.Pick(doll, scene);
        MinigameCommon::SetCursorHidden(true);
        return true;
    }
    DropHeld(point);
    return true;
}

void MexicansMinigame::DropHeld(const CPoint2i& point)
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    const s32 place = PlaceAtScene(CPoint2i(scene.X + m_GrabOffset.X, scene.Y + m_GrabOffset.Y));
    // Only a different place under the stand point causes a swap; the same place, or no place,
    // leaves m_Arrangement alone.
    if (place >= 0 && place != m_HeldPlace)
    {
        // Setting both positions to the press keeps the next Update from seeing a move.
        m_MousePosition = m_PreviousPosition = point;
        const s32 held = m_Arrangement[m_HeldPlace];
        m_Arrangement[m_HeldPlace] = m_Arrangement[place];
        m_Arrangement[place] = held;
    }
    // Either the swap or the doll going back to where it stood.
    m_Carry.Drop();
    // Drop rather than Return is enough, because Arrange then puts every doll, the carried one
    // included, at its place's stand point and depth.
    m_HeldPlace = -1;
    Arrange();
    MinigameCommon::SetCursorHidden(false);
}

bool MexicansMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

void MexicansMinigame::Layout()
{
    m_Steps.Layout();
}

void MexicansMinigame::SaveState(qe::CBinaryWriter& writer)
{
    writer.WriteInt32(PackedArrangement());
}

bool MexicansMinigame::LoadState(qe::CBinaryReader& reader)
{
    // A read error or an invalid value returns false and leaves the current arrangement as it was.
    // Only the invalid value is logged.
    const s32 value = reader.ReadInt32();
    if (reader.HasError())
        return false;
    if (!SetPackedArrangement(value))
    {
        lv::core::CLog::Instance().Print(kMexicansChannel, 2, "s07_mexicans: saved arrangement 0x%08x is not one of the five dolls each once",
                                         static_cast<u32>(value));
        return false;
    }
    return true;
}

s32 MexicansMinigame::PackedArrangement() const
{
    // Example: the start order {3, 2, 0, 4, 1} packs to 0x14023, one hex digit per place starting
    // from the low end.
    u32 value = 0;
    for (s32 p = 0; p < kDollCount; ++p)
        value |= static_cast<u32>(m_Arrangement[p] & 0xF) << (4 * p);
    return static_cast<s32>(value);
}

bool MexicansMinigame::SetPackedArrangement(s32 packed)
{
    const u32 value = static_cast<u32>(packed);
    // Everything is checked before anything changes. Any bit at position 20 or above, a digit of 5
    // or more, or a doll seen twice returns false with the arrangement untouched.
    if ((value >> (4 * kDollCount)) != 0)
        return false;
    s32 arrangement[kDollCount];
    bool seen[kDollCount] = {};
    for (s32 p = 0; p < kDollCount; ++p)
    {
        const u32 doll = (value >> (4 * p)) & 0xFu;
        if (doll >= static_cast<u32>(kDollCount) || seen[doll])
            return false;
        seen[doll] = true;
        arrangement[p] = static_cast<s32>(doll);
    }
    // A doll in hand goes back before the dolls move to their new places.
    m_Carry.Drop();
    m_HeldPlace = -1;
    for (s32 p = 0; p < kDollCount; ++p)
        m_Arrangement[p] = arrangement[p];
    Arrange();
    return true;
}

CVector2 MexicansMinigame::AlignedStand(const CVector2& stand, const CVector2& size)
{
    // Each axis is aligned separately, against half of the doll's size on that axis.
    return CVector2(AlignedCoordinate(stand.X, size.X * 0.5f), AlignedCoordinate(stand.Y, size.Y * 0.5f));
}

bool MexicansMinigame::IsSolved() const
{
    // Solved means doll p stands on place p for every place, so the order reads 0, 1, 2, 3, 4.
    for (s32 p = 0; p < kDollCount; ++p)
        if (m_Arrangement[p] != p)
            return false;
    return true;
}

void MexicansMinigame::Arrange()
{
    for (s32 p = 0; p < kDollCount; ++p)
    {
        const s32 d = m_Arrangement[p];
        qe::CImageObject* doll = m_Dolls[d];
        if (!doll)
            continue;
        doll->SetPosition(AlignedStand(kStandPositions[p][d], doll->GetSize()));
        // Places 1 and 3 get depth 0.1 and the others 0.2, all below the foreground at 0.4.
        doll->SetDepth(p == 1 || p == 3 ? 0.1f : 0.2f);
    }
}

s32 MexicansMinigame::PlaceAt(const CPoint2i& point) const
{
    return PlaceAtScene(MinigameCommon::ViewToScene(m_Steps.GetView(), point));
}

s32 MexicansMinigame::PlaceAtScene(const CPoint2i& scenePoint) const
{
    // Places are tested in order, so where two areas overlap the lower-numbered one wins.
    for (s32 i = 0; i < kDollCount; ++i)
        if (MinigameCommon::HitTest(m_Places[i], scenePoint))
            return i;
    return -1;
}

} // namespace game
