/*
 * Runs a puzzle in which the player takes mushrooms one at a time, and each one taken fills the
 * next empty place. A take area fades its mushroom out, then the place at m_Filled fades in. Once
 * every place is filled, Skip completes the puzzle. The odd mushrooms can be taken from the start.
 * The even spots listed in kSpots first have to be clicked to play their clip or clips, which then
 * enables that mushroom's take area. m_Busy blocks input while one animation runs. During that
 * time m_Mode, m_Time and m_Length drive Update's state machine. The kDisabled flag marks areas
 * that no longer answer, and GetHintObject uses it to choose its target.
 */
#include "game/minigames/MushroomsPlace.h"

#include "core/Color.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

// The hiding spots' clips and areas by spot index; the odd spots have none.
struct SSpotNames
{
    s32 Spot;
    const char* Area;
    // Clips[1], where present, plays first and then hands over to Clips[0].
    const char* Clips[2];
};
constexpr SSpotNames kSpots[] = {
    {0, "area_rabbit", {"anim_rabbit", nullptr}},
    {2, "area_fern", {"anim_fern", nullptr}},
    {4, "area_hollow", {"anim_mushroom_falling", "anim_forest_eye"}},
};
// The mushroom at this index stays hidden until its spot's clips have ended.
constexpr s32 kHollowMushroom = 4;
constexpr s32 kFernSpot = 2;

void SetAlpha(qe::CImageObject* image, s32 alpha)
{
    if (image)
        image->SetColor(CColor::CColorArgb(alpha, 255, 255, 255));
}

// Time 350 of 700 gives 350 / 700 x 255 = 127. A zero or negative length gives full alpha straight
// away.
s32 FadeAlpha(s32 time, s32 length)
{
    return length > 0 ? static_cast<s32>(static_cast<float>(time) / static_cast<float>(length) * 255.0f) : 255;
}

} // namespace

// A null area counts as disabled, so spots without an area can never be hit.
bool MushroomsPlace::Enabled(const qe::CSceneObject* area)
{
    return area && (area->GetFlags() & kDisabled) == 0;
}

void MushroomsPlace::SetEnabled(qe::CSceneObject* area, bool enabled)
{
    if (!area)
        return;
    if (enabled)
        area->RemoveFlags(kDisabled);
    else
        area->AddFlags(kDisabled);
}

void MushroomsPlace::Load()
{
    // The fade time parameter overrides the default before any fade uses it.
    for (MinigameParamReader params(*this); params.Next();)
        if (params.Is("mushroom_show_time"))
            m_FadeTime = params.GetInt();
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 i = 0; i < kCount; ++i)
    {
        m_Places[i] = scene->FindImageObject(MinigameCommon::NumberedName("mushroom_place_", i + 1).GetText());
        if (m_Places[i])
        {
            SetAlpha(m_Places[i], 255);
            // Places start hidden but at full alpha and only become visible through the fade-in.
            m_Places[i]->AddFlags(qe::CSceneObject::kHidden);
        }
        m_Mushrooms[i] = scene->FindImageObject(MinigameCommon::NumberedName("mushroom_", i + 1).GetText());
        if (m_Mushrooms[i])
        {
            m_Mushrooms[i]->RemoveFlags(qe::CSceneObject::kHidden);
            SetAlpha(m_Mushrooms[i], 255);
        }
        m_TakeAreas[i] = scene->FindAreaObject(MinigameCommon::NumberedName("area_take_m_", i + 1).GetText());
    }
    for (const SSpotNames& spot : kSpots)
    {
        for (s32 k = 0; k < 2; ++k)
        {
            if (!spot.Clips[k])
                continue;
            qe::CClipObject* clip = scene->FindClipObject(spot.Clips[k]);
            m_SpotClips[spot.Spot][k] = clip;
            if (clip)
            {
                clip->RemoveFlags(qe::CSceneObject::kHidden);
                // Each spot clip starts visible on its first frame.
                MinigameCommon::ShowClipTime(clip->GetClip(), 0);
            }
        }
        m_SpotAreas[spot.Spot] = scene->FindAreaObject(spot.Area);
    }
    if (m_Mushrooms[kHollowMushroom])
        m_Mushrooms[kHollowMushroom]->AddFlags(qe::CSceneObject::kHidden);
    for (qe::CAreaObject* area : m_SpotAreas)
        SetEnabled(area, true);
    // Only the odd indices (1, 3, 5...) can be taken at first. Each even take area waits for its
    // spot's clip to end.
    for (s32 i = 0; i < kCount; ++i)
        SetEnabled(m_TakeAreas[i], i % 2 == 1);
}

// Untaken mushrooms come before unplayed spots, and the first enabled area in index order is
// returned.
qe::CSceneObject* MushroomsPlace::GetHintObject(const char*)
{
    for (qe::CAreaObject* area : m_TakeAreas)
        if (Enabled(area))
            return area;
    for (qe::CAreaObject* area : m_SpotAreas)
        if (Enabled(area))
            return area;
    return nullptr;
}

void MushroomsPlace::Skip()
{
    // Update calls Skip when the last place fills, and this guard keeps Complete from running
    // twice.
    if (m_Solved)
        return;
    m_Solved = 1;
    Complete();
}

void MushroomsPlace::Activate(qe::CSceneView* view)
{
    m_View = view;
    m_Active = true;
}

void MushroomsPlace::Deactivate()
{
    m_Active = false;
}

s32 MushroomsPlace::HitTakeArea(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_View, point);
    for (s32 i = 0; i < kCount; ++i)
        if (Enabled(m_TakeAreas[i]) && MinigameCommon::HitTest(m_TakeAreas[i], scene))
            return i;
    return -1;
}

MushroomsPlace::SSpotHit MushroomsPlace::HitHidingSpot(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_View, point);
    for (s32 s = 0; s < kCount; ++s)
    {
        if (!Enabled(m_SpotAreas[s]))
            continue;
        // Entry 1 is tested first, so a visible second clip starts the two-clip sequence. Both
        // entries test the same spot area.
        for (s32 k = 1; k >= 0; --k)
        {
            const qe::CClipObject* clip = m_SpotClips[s][k];
            if (clip && !clip->HasFlags(qe::CSceneObject::kHidden) && MinigameCommon::HitTest(m_SpotAreas[s], scene))
                return {s, k};
        }
    }
    return {};
}

void MushroomsPlace::StartSpotClip(s32 spot, s32 entry)
{
    qe::CClipObject* clip = m_SpotClips[spot][entry];
    // The length comes from the clip even when it is null. m_Time may already hold the time
    // carried over from a previous clip.
    m_Length = MinigameCommon::ClipDuration(clip);
    if (clip)
    {
        clip->RemoveFlags(qe::CSceneObject::kHidden);
        MinigameCommon::ShowClipTime(clip->GetClip(), m_Time);
    }
}

bool MushroomsPlace::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Busy)
        return true;
    // The spots answer to where the pointer rests, as the hover cursor showed it.
    const SSpotHit spot = HitHidingSpot(m_MousePosition);
    if (spot.Spot >= 0)
    {
        m_Mode = spot.Entry == 1 ? kFirstOfTwoClips : kSpotClip;
        m_Index = spot.Spot;
        m_Busy = 1;
        m_Time = 0;
        // Disabled so the spot cannot be played again.
        SetEnabled(m_SpotAreas[spot.Spot], false);
        StartSpotClip(spot.Spot, spot.Entry);
        MinigameCommon::PlaySound(spot.Spot == 0   ? "locations_park_m05_arch_minigame_rabbit"
                                  : spot.Spot == 2 ? "locations_park_m05_arch_minigame_fern"
                                                   : "locations_park_m05_arch_minigame_m_falling");
        return true;
    }
    const s32 take = HitTakeArea(point);
    if (take < 0)
        return false;
    m_Mode = kMushroomFadingOut;
    m_Index = take;
    // Disabled at once so the same mushroom cannot be taken twice.
    SetEnabled(m_TakeAreas[take], false);
    m_Busy = 1;
    m_Time = 0;
    m_Length = m_FadeTime;
    MinigameCommon::PlaySound("locations_park_m05_arch_minigame_mushroom");
    return true;
}

bool MushroomsPlace::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

void MushroomsPlace::Update()
{
    if (!m_Busy)
    {
        if (HitTakeArea(m_MousePosition) >= 0 || HitHidingSpot(m_MousePosition).Spot >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // The capped delta limits how far one slow frame can advance a fade or clip.
    m_Time += MinigameCommon::CappedFrameDelta();
    switch (m_Mode)
    {
    case kPlaceFadingIn:
    {
        // m_Filled is the next empty place. Past the last place the image is null and SetAlpha
        // ignores it.
        qe::CImageObject* place = m_Filled < kCount ? m_Places[m_Filled] : nullptr;
        if (m_Time < m_Length)
        {
            SetAlpha(place, FadeAlpha(m_Time, m_Length));
            return;
        }
        SetAlpha(place, 255);
        ++m_Filled;
        m_Busy = 0;
        // After the last place fills, m_Filled equals kCount and Skip completes the puzzle.
        if (m_Filled > kCount - 1)
            Skip();
        return;
    }
    case kMushroomFadingOut:
    {
        qe::CImageObject* mushroom = m_Mushrooms[m_Index];
        if (m_Time < m_Length)
        {
            SetAlpha(mushroom, static_cast<s32>((1.0f - static_cast<float>(m_Time) / static_cast<float>(m_Length)) * 255.0f));
            return;
        }
        // What passed the fade-out's end goes to the place's fade-in.
        m_Time -= m_Length;
        m_Mode = kPlaceFadingIn;
        // Alpha goes back to full before hiding, so the image is opaque if it is ever shown again.
        SetAlpha(mushroom, 255);
        if (mushroom)
            mushroom->AddFlags(qe::CSceneObject::kHidden);
        if (m_Filled < kCount && m_Places[m_Filled])
        {
            m_Places[m_Filled]->RemoveFlags(qe::CSceneObject::kHidden);
            SetAlpha(m_Places[m_Filled], FadeAlpha(m_Time, m_Length));
        }
        return;
    }
    case kSpotClip:
    {
        qe::CClipObject* clip = m_SpotClips[m_Index][0];
        if (m_Time < m_Length)
        {
            if (clip)
                MinigameCommon::ShowClipTime(clip->GetClip(), m_Time);
            return;
        }
        // The clip is over: its mushroom becomes takeable and visible, and input opens again.
        m_Busy = 0;
        SetEnabled(m_TakeAreas[m_Index], true);
        if (clip)
        {
            MinigameCommon::ShowClipTime(clip->GetClip(), m_Length);
            // The fern stays in its end pose; the rabbit and the hollow's clips go.
            if (m_Index != kFernSpot)
                clip->AddFlags(qe::CSceneObject::kHidden);
        }
        if (m_Mushrooms[m_Index])
            m_Mushrooms[m_Index]->RemoveFlags(qe::CSceneObject::kHidden);
        return;
    }
    // The two-clip mode: once clip 1 ends it is hidden and clip 0 starts with the leftover time,
    // while m_Busy stays set.
    default:
    {
        qe::CClipObject* clip = m_SpotClips[m_Index][1];
        if (m_Time < m_Length)
        {
            if (clip)
                MinigameCommon::ShowClipTime(clip->GetClip(), m_Time);
            return;
        }
        m_Time -= m_Length;
        m_Mode = kSpotClip;
        if (clip)
            clip->AddFlags(qe::CSceneObject::kHidden);
        StartSpotClip(m_Index, 0);
        return;
    }
    }
}

} // namespace game
