/*
 * Runs the chain-reaction puzzle from mouse clicks and per-frame updates. m_Contents maps each of
 * twelve places to the look code shown there: even places are machine slots and odd places are the
 * parts' start places. Dragging edits it and the chain reads it, and part i counts as in place
 * when machine place 2i holds look 2i+1. Update drives a state machine whose stage timer plays the
 * button clips and the timed chain, and ChainStep derives sounds, clip times and falling parts
 * from m_ChainElapsed.
 */
#include "game/minigames/MinigamePhysics.h"

#include "anim/Clip.h"
#include "core/FixedString.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/play/GameWindow.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

MinigameFullScreenSteps::SOptions PhysicsOptions()
{
    MinigameFullScreenSteps::SOptions options;
    options.inventoryOff = true;
    return options;
}

void Show(qe::CSceneObject* object)
{
    if (object)
        object->RemoveFlags(qe::CSceneObject::kHidden);
}

void Hide(qe::CSceneObject* object)
{
    if (object)
        object->AddFlags(qe::CSceneObject::kHidden);
}

void SetClipTime(qe::CClipObject* clip, s32 time)
{
    if (clip)
        MinigameCommon::ShowClipTime(clip->GetClip(), time);
}

void ShowAt(qe::CClipObject* clip, s32 time)
{
    SetClipTime(clip, time);
    Show(clip);
}

CVector2 Truncated(const CVector2& v)
{
    return CVector2(std::trunc(v.X), std::trunc(v.Y));
}

bool Contains(qe::CSceneObject* object, const CPoint2i& point)
{
    return MinigameCommon::HitTest(object, point);
}

} // namespace

MinigamePhysics::MinigamePhysics() : m_Steps(PhysicsOptions())
{
    // The longest schedule has eight entries: rebuilding it never reaches the heap again.
    m_Schedule.reserve(8);
    m_Ring = lv::graphics::CTextureManager::Instance().GetImage("gui_cursors_pointer_item_ring");
}

MinigamePhysics::~MinigamePhysics() = default;

void MinigamePhysics::Load()
{
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    scene->SetDepthSorting(true);
    // Both keywords are tested on every pair, so one name containing both sets the hint line and
    // the hint object.
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    // Part i owns machine place 2i, start place 2i+1 and object slots 4i to 4i+3; for the spring
    // the drop areas are area_spring and area_spring_copy1.
    for (s32 i = 0; i < kPartCount; ++i)
    {
        const CFixedString name(kPartNames[i]);
        const CFixedString copy = name + "_copy1";
        m_DropAreas[2 * i] = scene->FindAreaObject((CFixedString("area_") + kPartNames[i]).GetText());
        m_DropAreas[2 * i + 1] = scene->FindAreaObject((CFixedString("area_") + copy.GetText()).GetText());
        m_Objects[4 * i] = scene->FindImageObject(name.GetText());
        qe::CImageObject* copyImage = nullptr;
        qe::CSceneObject* copyObject = nullptr;
        if (scene->TryFindImageObject(copy.GetText(), copyImage))
        {
            copyObject = copyImage;
        }
        else
        {
            // The lookup left its placeholder there: the copy is the clip of that name.
            copyImage = nullptr;
            // Only one clip copy is tracked: a later part without a copy image replaces m_CopyClip
            // and m_CopyClipPart.
            m_CopyClip = scene->FindClipObject(copy.GetText());
            m_CopyClipPart = i;
            copyObject = m_CopyClip;
        }
        m_Objects[4 * i + 2] = copyImage;
        scene->TryFindImageObject((name + "_shadow").GetText(), m_Objects[4 * i + 1]);
        scene->TryFindImageObject((name + "_shadow_copy1").GetText(), m_Objects[4 * i + 3]);
        const auto position = [](const qe::CSceneObject* object) {
            return object ? object->GetPosition() : CVector2();
        };
        // A machine place takes the part's own image and shadow positions and a start place takes
        // those of its copy, so a copy dropped on place 2i stands where the original image stands.
        m_PlacePositions[2 * i][0] = position(m_Objects[4 * i]);
        m_PlacePositions[2 * i][1] = position(m_Objects[4 * i + 1]);
        m_PlacePositions[2 * i + 1][0] = position(copyObject);
        m_PlacePositions[2 * i + 1][1] = position(m_Objects[4 * i + 3]);
        // At rest every start place 2i+1 holds look 2i+1 and every machine place is empty, so no
        // part starts in place.
        m_Contents[2 * i] = -1;
        m_Contents[2 * i + 1] = 2 * i + 1;
    }
    m_StartUp = scene->FindClipObject("anim_start_up");
    m_StartDown = scene->FindClipObject("anim_start_down");
    m_ResetUp = scene->FindClipObject("anim_reset_up");
    m_ResetDown = scene->FindClipObject("anim_reset_down");
    Show(m_StartDown);
    m_StartArea = scene->FindAreaObject("area_start");
    for (s32 g = 0; g < kGroupCount; ++g)
        for (s32 j = 0; j < kGroupClips; ++j)
            m_Groups[g][j] = kGroupClipNames[g][j] ? scene->FindClipObject(kGroupClipNames[g][j]) : nullptr;
    m_Cannon = scene->FindClipObject("anim_cannon");
    m_LeverRope = scene->FindClipObject("anim_lever_rope");
    Show(m_LeverRope);
    // Only the boxing group waits: ChainStep holds its clips at time 0 for the first 1100 ms of
    // the chain.
    m_GroupDelays[1] = kBoxingDelay;
    PlaceParts();
}

qe::CSceneObject* MinigamePhysics::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : nullptr;
}

void MinigamePhysics::Skip()
{
    if (m_Solved)
        return;
    // The flag makes a second call do nothing, so Update can call this once a winning run has
    // ended.
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigamePhysics::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigamePhysics::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigamePhysics::ShowFeedback()
{
    m_Steps.SayHint();
}

bool MinigamePhysics::AreAllInPlace() const
{
    for (s32 i = 0; i < kPartCount; ++i)
        if (!IsInPlace(i))
            return false;
    return true;
}

qe::CSceneObject* MinigamePhysics::LookObject(s32 code) const
{
    if (code < 0 || code >= kPlaceCount)
        return nullptr;
    // An odd code is a copy look; its image slot is null when that copy is the clip, so the clip
    // stands in. Example: code 5 with m_CopyClipPart 2 and m_Objects[10] null returns m_CopyClip.
    if ((code & 1) && !m_Objects[2 * code] && code / 2 == m_CopyClipPart)
        return m_CopyClip;
    return m_Objects[2 * code];
}

CVector2 MinigamePhysics::SnapPosition(const CVector2& position, const qe::CSceneObject* object)
{
    const CVector2 size = object ? object->GetSize() : CVector2();
    const auto snap = [](float coordinate, float extent) {
        const float half = extent / 2.0f;
        const bool halfWhole = half == std::trunc(half);
        const bool whole = coordinate == std::trunc(coordinate);
        // Example: width 31 has half 15.5, not whole, while X 100 is whole, so X becomes 100.5 and
        // the left edge lands on 85; width 30 with X 100 agrees and stays 100.
        return halfWhole != whole ? coordinate + 0.5f : coordinate;
    };
    return CVector2(snap(position.X, size.X), snap(position.Y, size.Y));
}

void MinigamePhysics::ShowLookAt(s32 code, const CVector2& position, const CVector2& shadow)
{
    qe::CSceneObject* object = LookObject(code);
    if (object)
    {
        // The copy clip stands on whole units: (100.7, 50.2) becomes (100, 50).
        object->SetPosition(object == m_CopyClip ? Truncated(position) : position);
        Show(object);
    }
    if (qe::CImageObject* s = LookShadow(code))
    {
        s->SetPosition(shadow);
        Show(s);
    }
}

void MinigamePhysics::ShowLook(s32 code, s32 place, bool snap)
{
    const CVector2& position = m_PlacePositions[place][0];
    const CVector2& shadow = m_PlacePositions[place][1];
    qe::CSceneObject* object = LookObject(code);
    // The copy clip stands on whole units, its shadow where the place has it.
    if (!snap || !object || object == m_CopyClip)
    {
        ShowLookAt(code, position, shadow);
        return;
    }
    const CVector2 snapped = SnapPosition(position, object);
    // The shadow keeps its offset from the look: a look nudged from 100 to 100.5 moves its shadow
    // by the same 0.5.
    ShowLookAt(code, snapped, CVector2(snapped.X + shadow.X - position.X, snapped.Y + shadow.Y - position.Y));
}

void MinigamePhysics::HideLook(s32 code)
{
    Hide(LookObject(code));
    Hide(LookShadow(code));
}

// Hides the part's image, shadow, copy and copy shadow, plus the copy clip when this part owns it,
// since that clip has no slot in m_Objects.
void MinigamePhysics::HidePart(s32 part)
{
    for (s32 j = 0; j < 4; ++j)
        Hide(m_Objects[4 * part + j]);
    if (part == m_CopyClipPart)
        Hide(m_CopyClip);
}

void MinigamePhysics::PlaceParts()
{
    for (s32 k = 0; k < kPlaceCount; ++k)
        if (m_Contents[k] >= 0)
            ShowLook(m_Contents[k], k, false);
    // Every chain clip is hidden, then the archer miss and empty spring clips show at time 0 with
    // the boxing clips stopped. m_Contents is untouched, so a reset keeps the player's
    // arrangement.
    for (auto& group : m_Groups)
        for (qe::CClipObject* clip : group)
            Hide(clip);
    ShowAt(m_Groups[0][1], 0);
    for (qe::CClipObject* clip : {m_Groups[1][0], m_Groups[1][1]})
        if (clip)
            clip->Stop();
    ShowAt(m_Groups[1][1], 0);
    Show(m_Cannon);
}

s32 MinigamePhysics::PartAt(const CPoint2i& point) const
{
    // Clicks arrive in view coordinates and the looks are tested in scene coordinates; where looks
    // overlap the lowest place index wins.
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 k = 0; k < kPlaceCount; ++k)
        if (m_Contents[k] >= 0 && Contains(LookObject(m_Contents[k]), scene))
            return k;
    return -1;
}

s32 MinigamePhysics::PlaceAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 k = 0; k < kPlaceCount; ++k)
        if (Contains(m_DropAreas[k], scene))
            return k;
    return -1;
}

void MinigamePhysics::HideStartClips()
{
    for (qe::CClipObject* clip : {m_StartUp, m_StartDown, m_ResetUp, m_ResetDown})
        Hide(clip);
}

void MinigamePhysics::Hold(s32 code)
{
    // m_Contents is left as it is, so the part is still recorded at its source place. Draw shows
    // the held look from m_HeldClip or m_HeldImage; exactly one is set for a found look, and both
    // stay null for a missing one.
    m_HeldCode = code;
    qe::CSceneObject* object = LookObject(code);
    HideLook(code);
    m_HeldImage = nullptr;
    m_HeldClip = nullptr;
    if (object && object == m_CopyClip)
        m_HeldClip = &m_CopyClip->GetClip();
    else if (object)
        m_HeldImage = static_cast<qe::CImageObject*>(object)->GetImage();
}

void MinigamePhysics::EndDrop()
{
    MinigameCommon::PlaySound(kPlaceSound);
    m_SourcePlace = -1;
    m_HeldCode = -1;
    m_HeldImage = nullptr;
    m_HeldClip = nullptr;
}

bool MinigamePhysics::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // A winning arrangement swallows every click outside the idle state, so a winning run can't be
    // reset or disturbed.
    if (AreAllInPlace() && m_State != kIdle)
        return true;
    // The button resets after a finished run and starts a run only when idle with nothing held.
    if (Contains(m_StartArea, point))
    {
        if (m_State == kRunFinished)
        {
            Hide(m_ResetDown);
            ShowAt(m_ResetUp, 0);
            m_State = kResetPressed;
            MinigameCommon::PlaySound(kStartSound);
            m_StageRunning = 1;
            m_StageElapsed = 0;
            m_StageLength = MinigameCommon::ClipDuration(m_ResetUp);
            return true;
        }
        if (m_State == kIdle && m_SourcePlace < 0)
        {
            HideStartClips();
            ShowAt(m_StartUp, 0);
            m_State = kStartPressed;
            MinigameCommon::PlaySound(kStartSound);
            m_StageRunning = 1;
            m_StageLength = MinigameCommon::ClipDuration(m_StartUp);
            m_StageElapsed = 0;
            return true;
        }
    }
    // After a failed run, parts stay fixed until the reset is pressed.
    if (m_State == kRunFinished)
        return false;
    if (m_SourcePlace < 0)
    {
        const s32 k = PartAt(point);
        if (k < 0)
            return false;
        m_SourcePlace = k;
        Hold(m_Contents[k]);
        MinigameCommon::PlaySound(kTakeSound);
        return true;
    }
    const s32 k = PlaceAt(point);
    if (k < 0)
        return true;
    const s32 held = m_HeldCode;
    if (k == m_SourcePlace)
    {
        // Going back to the source is refused at a start place for a part displaced by a swap.
        // m_Moved is never cleared here, so such a part, once lifted from a start place, must go
        // to a machine place.
        if ((k & 1) && m_Moved[held / 2])
            return true;
        ShowLook(held, k, true);
        EndDrop();
        return false;
    }
    // Start places other than the source accept no drop.
    if (k & 1)
        return true;
    // Example: holding look 3 from place 3 and dropping it on place 0, which holds look 7, leaves
    // 3 at place 0 and records 7 at place 3 with 7 held.
    const s32 there = m_Contents[k];
    if (there >= 0)
    {
        // The displaced part is held now, from the same source place.
        m_Moved[there / 2] = 1;
        m_Contents[m_SourcePlace] = there;
        m_Contents[k] = held;
        ShowLook(held, k, true);
        Hold(there);
        return true;
    }
    // A drop on an empty machine place empties the source place and returns false, as the drop
    // back above does.
    m_Contents[m_SourcePlace] = -1;
    m_Contents[k] = held;
    ShowLook(held, k, true);
    EndDrop();
    return false;
}

bool MinigamePhysics::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigamePhysics::StopSchedule()
{
    // Only sounds already started are stopped by name; the list is emptied either way.
    for (const SScheduled& entry : m_Schedule)
        if (entry.played)
            CGameWindow::GetAudio().StopSoundsByName(entry.name, 0.0f);
    m_Schedule.clear();
}

void MinigamePhysics::Schedule(const char* name, s32 delay)
{
    m_Schedule.push_back(SScheduled{name, delay, 0});
}

void MinigamePhysics::StartChain()
{
    // Each group is reset to its second clip shown and stopped at time 0; groups without clip
    // names hold nulls, which Show and Hide pass over.
    for (s32 g = 0; g < kGroupCount; ++g)
    {
        Show(m_Groups[g][1]);
        Hide(m_Groups[g][0]);
        Hide(m_Groups[g][2]);
        Hide(m_Groups[g][3]);
        m_GroupRunning[g] = 1;
        for (qe::CClipObject* clip : m_Groups[g])
            if (clip)
            {
                clip->Stop();
                clip->GetClip().SetTime(0);
                clip->Update();
            }
    }
    Hide(m_Groups[3][1]);
    const bool spring = IsInPlace(kSpring);
    const bool glove = IsInPlace(kGlove);
    const bool candle = IsInPlace(kCandle);
    const bool wall = IsInPlace(kPlankWall);
    const bool swing = IsInPlace(kSwingPlank);
    const bool bucket = IsInPlace(kBucket);
    // The hitting archer clip plays only with the spring in place. Without it, group 1 stops
    // running, so ChainStep never advances the empty spring clip.
    if (spring)
    {
        Hide(m_Groups[0][1]);
        Show(m_Groups[0][0]);
        if (m_Groups[0][0])
            m_Groups[0][0]->Play();
        HidePart(kSpring);
        if (glove)
        {
            Hide(m_Groups[1][1]);
            Show(m_Groups[1][0]);
        }
    }
    else
    {
        m_GroupRunning[1] = 0;
    }
    if (spring && glove)
        HidePart(kGlove);
    // With the candle in place the fuse burns and the cannon fires later in ChainStep. Without it,
    // m_CannonFired is preset, so the cannon never fires and the idle cannon stays shown.
    if (candle)
    {
        m_CannonFired = 0;
        Hide(m_Cannon);
        Show(m_Groups[2][0]);
        if (m_Groups[2][0])
            m_Groups[2][0]->Play();
        Hide(m_Groups[2][1]);
    }
    else
    {
        m_CannonFired = 1;
        Hide(m_Groups[2][1]);
    }
    // The chain stage lasts 3000 ms before the button comes up; ChainStep keeps running through
    // the later states.
    m_ChainElapsed = 0;
    m_StageElapsed = 0;
    m_StageRunning = 1;
    m_StageLength = kChainStage;
    // Sounds from an earlier run stop before the new list is built. With all six parts placed the
    // list is archer 0, weight button 1000, weight swing 7000, bucket 9000, fuse 0 and cannon 2000
    // ms.
    StopSchedule();
    m_ScheduleClock = 0;
    if (spring)
    {
        Schedule("locations_park_m11_ruins_archer", 0);
        Schedule("locations_park_m11_ruins_weight_button", 1000);
        if (glove)
        {
            if (!swing)
            {
                Schedule("locations_park_m11_ruins_weight_false", 7000);
            }
            else
            {
                Schedule("locations_park_m11_ruins_weight_swing", 7000);
                if (candle && wall && bucket)
                    Schedule("locations_park_m11_ruins_bucket", 9000);
            }
        }
    }
    else
    {
        Schedule("locations_park_m11_ruins_archer_false", 0);
    }
    if (candle)
    {
        Schedule("locations_park_m11_ruins_fuse", 0);
        if (!wall)
            Schedule("locations_park_m11_ruins_cannon_false", 2000);
        else if (swing)
            Schedule("locations_park_m11_ruins_cannon", 2000);
        else
            Schedule("locations_park_m11_ruins_cannon_wall", 2000);
    }
}

void MinigamePhysics::ChainStep()
{
    // All timings here are ms of chain time: 1000 of them make the one second used for the fall.
    const s32 dt = MinigameCommon::CappedFrameDelta();
    m_ChainElapsed += dt;
    m_ScheduleClock += dt;
    for (SScheduled& entry : m_Schedule)
        if (!entry.played && entry.delay <= m_ScheduleClock)
        {
            entry.played = 1;
            MinigameCommon::PlaySound(entry.name);
        }
    // Only the archer and boxing groups run on plain chain time. Under a group's delay its clips
    // are told to play and held at 0; with the boxing delay of 1100, at 1500 ms they show 400.
    for (s32 g = 0; g < 2; ++g)
    {
        if (!m_GroupRunning[g])
            continue;
        const s32 delay = m_GroupDelays[g];
        for (qe::CClipObject* clip : m_Groups[g])
        {
            if (!clip)
                continue;
            if (m_ChainElapsed < delay)
                clip->Play();
            SetClipTime(clip, std::max(0, m_ChainElapsed - delay));
        }
    }
    // The drop grows with the square of time: 100 units at 1 s, 400 at 2 s.
    const float seconds = 0.001f * static_cast<float>(m_ChainElapsed);
    const CVector2 drop(0.0f, kFall * seconds * seconds);
    for (s32 k = 0; k < kPlaceCount; ++k)
    {
        const s32 c = m_Contents[k];
        // A part falls unless it is the right look on its machine place (c == k + 1 for even k);
        // start places hold c == k and always fall. Skipping placed parts also keeps those
        // HidePart hid from being shown again.
        if (c >= 0 && c != k + 1)
            ShowLookAt(c, m_PlacePositions[k][0] + drop, m_PlacePositions[k][1] + drop);
    }
    const bool spring = IsInPlace(kSpring);
    const bool glove = IsInPlace(kGlove);
    const bool candle = IsInPlace(kCandle);
    const bool wall = IsInPlace(kPlankWall);
    const bool swing = IsInPlace(kSwingPlank);
    const bool bucket = IsInPlace(kBucket);
    if (candle)
    {
        qe::CClipObject* fuse = m_Groups[2][0];
        const s32 fuseLength = MinigameCommon::ClipDuration(fuse);
        // Until the fuse clip ends nothing below runs, so both the cannon shot and the kick wait
        // for it.
        if (m_ChainElapsed < fuseLength)
        {
            SetClipTime(fuse, m_ChainElapsed);
            return;
        }
        // Fires once: the plank wall part is hidden and the shot is chosen. It is far without the
        // wall, wrong with the wall but no swing plank, and right with both.
        if (!m_CannonFired)
        {
            m_CannonFired = 1;
            Hide(fuse);
            HidePart(kPlankWall);
            Show(!wall ? m_Groups[2][1] : !swing ? m_Groups[2][2] : m_Groups[2][3]);
            for (qe::CClipObject* clip : m_Groups[2])
                if (clip)
                    clip->Play();
        }
        for (qe::CClipObject* clip : m_Groups[2])
            SetClipTime(clip, m_ChainElapsed - fuseLength);
    }
    // The kick starts at 7000 ms and only with spring and glove placed; t is its own clip time.
    if (m_ChainElapsed < kKickStart || !spring || !glove)
        return;
    const s32 t = m_ChainElapsed - kKickStart;
    Hide(m_Groups[0][0]);
    Hide(m_Groups[1][0]);
    // Slots 0, 1, 4 and 5 are the spring's and the glove's images and shadows.
    for (s32 j : {0, 1, 4, 5})
        Hide(m_Objects[j]);
    if (!swing)
    {
        ShowAt(m_Groups[3][0], t);
        return;
    }
    HidePart(kSwingPlank);
    Hide(m_Groups[2][3]);
    // Past the swing, the ball clip needs both the wall and the candle; otherwise the no-ball clip
    // plays.
    if (!wall || !candle)
    {
        ShowAt(m_Groups[3][1], t);
        return;
    }
    // The plank wall's copy and its shadow, hidden when the cannon fired, return together with the
    // fuse clip for the last two kick clips.
    Show(m_Objects[4 * kPlankWall + 2]);
    Show(m_Objects[4 * kPlankWall + 3]);
    Show(m_Groups[2][0]);
    if (!bucket)
    {
        ShowAt(m_Groups[3][2], t);
        return;
    }
    // With the bucket in place, the lever rope, the bucket part and the no-bucket clip make way
    // for the final kick.
    Hide(m_LeverRope);
    HidePart(kBucket);
    Hide(m_Groups[3][2]);
    ShowAt(m_Groups[3][3], t);
}

void MinigamePhysics::Hover()
{
    if (m_SourcePlace < 0)
    {
        // With nothing held, the hand cursor marks a part or the button. With a part held, the
        // gear cursor marks a machine place, and start places get none here.
        if (PartAt(m_MousePosition) >= 0 || Contains(m_StartArea, m_MousePosition))
            MinigameCommon::SetHandCursor();
        return;
    }
    const s32 k = PlaceAt(m_MousePosition);
    if (k >= 0 && (k & 1) == 0)
        lv::gui::CCursorManager::Instance().SetCursor(kGearCursor);
}

void MinigamePhysics::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    // With no stage running the machine is either idle, which only updates the cursor, or
    // finished.
    if (!m_StageRunning)
    {
        if (m_State != kRunFinished)
        {
            Hover();
            return;
        }
        // After a run the chain keeps stepping, so parts keep falling and clips play out; a run
        // with all six placed is solved 6200 ms after the button came up.
        m_StageElapsed += MinigameCommon::CappedFrameDelta();
        ChainStep();
        if (AreAllInPlace())
        {
            if (m_StageElapsed > kCompleteDelay)
                Skip();
        }
        else if (Contains(m_StartArea, m_MousePosition))
        {
            MinigameCommon::SetHandCursor();
        }
        return;
    }
    m_StageElapsed += MinigameCommon::CappedFrameDelta();
    if (m_StageElapsed < m_StageLength)
        RunStage();
    else
        FinishStage();
}

void MinigamePhysics::RunStage()
{
    switch (m_State)
    {
    case kStartPressed:
        SetClipTime(m_StartUp, m_StageElapsed);
        break;
    case kChainRunning:
        ChainStep();
        break;
    case kButtonComingUp:
        SetClipTime(m_ResetDown, m_StageElapsed);
        ChainStep();
        break;
    case kResetPressed:
        SetClipTime(m_ResetUp, m_StageElapsed);
        break;
    case kResetting:
        SetClipTime(m_StartDown, m_StageElapsed);
        break;
    default:
        break;
    }
}

// States advance when stage time reaches its length. StartPressed runs for the start-up clip,
// ChainRunning for 3000 ms and ButtonComingUp for the reset-down clip, then RunFinished follows. A
// press there leads through ResetPressed and Resetting back to Idle.
void MinigamePhysics::FinishStage()
{
    switch (m_State)
    {
    case kStartPressed:
        m_State = kChainRunning;
        // StartChain sets the chain stage length and clears the stage time, and the first chain
        // frame runs at once.
        StartChain();
        m_ChainElapsed = 0;
        ChainStep();
        break;
    case kChainRunning:
        m_State = kButtonComingUp;
        Hide(m_StartUp);
        MinigameCommon::PlaySound(kStartSound);
        ShowAt(m_ResetDown, 0);
        m_StageLength = MinigameCommon::ClipDuration(m_ResetDown);
        // With all parts in place the reset button clips stay hidden, since no reset can follow a
        // winning run.
        if (AreAllInPlace())
            Hide(m_ResetDown);
        m_StageElapsed = 0;
        break;
    case kButtonComingUp:
        m_State = kRunFinished;
        Hide(m_ResetDown);
        ShowAt(m_ResetUp, 0);
        if (AreAllInPlace())
            Hide(m_ResetUp);
        m_StageRunning = 0;
        m_StageElapsed = 0;
        break;
    case kResetPressed:
        m_State = kResetting;
        // Sounds still playing from the run are cut before the parts return to their places.
        StopSchedule();
        Hide(m_ResetDown);
        ShowAt(m_StartDown, 0);
        m_StageLength = MinigameCommon::ClipDuration(m_StartDown);
        m_StageElapsed = 0;
        PlaceParts();
        break;
    case kResetting:
        m_State = kIdle;
        Hide(m_StartDown);
        ShowAt(m_StartUp, 0);
        m_StageRunning = 0;
        break;
    default:
        m_StageRunning = 0;
        break;
    }
}

void MinigamePhysics::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
    // The held look is drawn only while a part is carried and a clip or image was found for it.
    if (m_SourcePlace < 0 || (!m_HeldImage && !m_HeldClip))
        return;
    const CVector2 pointer = CHud::GetPointerPosition();
    // The ring is centred 70 units right of and below the truncated pointer position.
    const CVector2 centre(std::trunc(pointer.X) + static_cast<float>(m_HeldOffset.X),
                          std::trunc(pointer.Y) + static_cast<float>(m_HeldOffset.Y));
    CHudCursorItem::DrawInRing(renderer, m_Ring, centre, m_HeldClip, m_HeldImage);
}

} // namespace game
