/*
 * Runs a clip object's clock, its key-point animation and the sound points tied to key points. The
 * clock is the time system's time minus m_StartTime until a keyed load, Pause or Stop creates a
 * timer; from then on the timer is the clock. EvaluateKeyFrames walks a cursor over the key
 * points, where base is the absolute clock time at which the cursor's key is due. It fires every
 * key passed since m_LastEventTime, then blends toward the next key, and Stop, SetTime and Play
 * reset that mark to choose what fires again. Key points are borrowed from the item record unless
 * MakeKeyPointsOwned copies them. Started sounds go into one list of (object, id) pairs shared by
 * all objects; ended entries are pruned when an object's sounds are next touched, and an object's
 * entries are cleared when it is destroyed.
 */
#include "anim/ClipObject.h"
#include "anim/PathObject.h"

#include "anim/ClipItem.h"
#include "anim/ClipSoundPoint.h"
#include "core/TimeSystem.h"
#include "core/Timer.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace lv::misc::anim {

namespace {

// A fraction along a closed path brought into 0..1: whole turns are dropped (a value just above
// 1 stays, so the end is still reachable), a negative value counts back from the end.
float WrapPathFraction(float v)
{
    float w = std::fabs(v);
    if (w > 1.001f)
        w -= std::floor(w);
    // Example: 2.25 gives 0.25, -0.25 gives 0.75, and -1 gives 1 - 1 = 0, the start.
    return v < 0 ? 1 - w : w;
}

// From a to b along a closed path by the shorter way, across the start when that is shorter.
float MixClosedPathFraction(float a, float b, float x)
{
    a = WrapPathFraction(a);
    b = WrapPathFraction(b);
    // Both ways round are measured, each passing through 1 or 0 when b lies on the other side of
    // a.
    const float forward = (a <= b && b <= 1.001f) ? b - a : (1 - a) + b;
    const float backward = (b >= 0 && a >= b) ? a - b : a + (1 - b);
    // Ties go backward. Example: a = 0.9 and b = 0.1 give forward 0.2 and backward 0.8, so the
    // value moves forward; x = 1 yields 1.1, wrapped to 0.1, and x = 0.5 yields 1.0, kept as 1.
    return WrapPathFraction(backward > forward ? a + forward * x : a - backward * x);
}

const CFixedString& EmptyName()
{
    static const CFixedString empty;
    return empty;
}

s32 Now()
{
    return core::CTimeSystem::Instance().GetTime();
}

// The sounds that sound points started and that may still play, of every object; no order.
struct CTrackedSound
{
    const CClipObject* Object;
    s32 Id;
};

std::vector<CTrackedSound>& TrackedSounds()
{
    // Created on first use and never destroyed, so it still exists for any object destroyed during
    // the process's static teardown.
    static auto* sounds = new std::vector<CTrackedSound>();
    return *sounds;
}

void RemoveTracked(size_t index)
{
    auto& sounds = TrackedSounds();
    // Removes in constant time by moving the last entry into the hole, which changes the order;
    // loops that remove while iterating therefore walk from the back, where the moved entry was
    // already visited.
    sounds[index] = sounds.back();
    sounds.pop_back();
}

sound::CAudioManager* g_AudioManager = nullptr;

sound::CAudioManager& Audio()
{
    return g_AudioManager ? *g_AudioManager : sound::GetAudioManager();
}

// Calls `action` with the id of every tracked sound of the object.
template <typename Action>
void ForEachSound(const CClipObject* object, Action action)
{
    for (const CTrackedSound& tracked : TrackedSounds()) {
        if (tracked.Object == object)
            action(tracked.Id);
    }
}

} // namespace

// With no timer the clock reads Now() - m_StartTime, so a new object's clock starts at 0.
CClipObject::CClipObject() : m_StartTime(Now()) {}

CClipObject::CClipObject(const CClipObject& other)
    : m_Parent(other.m_Parent), m_Item(other.m_Item), m_UserFlags(other.m_UserFlags),
      m_SoundMuted(other.m_SoundMuted), m_Visible(other.m_Visible), m_KeyPointsOwned(0), m_State(other.m_State),
      m_AnimMode(other.m_AnimMode), m_Reverse(other.m_Reverse), m_LastEventTime(other.m_LastEventTime),
      m_KeyPoints(other.m_KeyPoints), m_PreviousKey(other.m_PreviousKey), m_NextKey(other.m_NextKey),
      m_CurrentState(other.m_CurrentState), m_Timer(other.m_Timer), m_StartTime(other.m_StartTime)
{
    // Borrowed key points are shared by pointer, but an owned copy has to be duplicated and
    // repointed, because m_KeyPoints still points into the other object's vector.
    if (other.m_KeyPointsOwned) {
        m_OwnedKeyPoints = other.m_OwnedKeyPoints;
        m_KeyPoints = m_OwnedKeyPoints.data();
        m_KeyPointsOwned = 1;
    }
}

CClipObject::~CClipObject()
{
    // Drops this object's entries from the shared sound list; if they stayed, their pointer would
    // match any later object built at the same address.
    CClipObject::StopSounds();
    ReleaseKeyPoints();
}

const CFixedString& CClipObject::GetResourceName() const
{
    return EmptyName();
}

const CFixedString& CClipObject::GetName() const
{
    return m_Item ? m_Item->Name : EmptyName();
}

bool CClipObject::IsSnapToPath() const
{
    return m_Item && m_Item->Snap;
}

void CClipObject::SetPosition(const CVector2& position)
{
    // Snapping needs both the item's snap flag and a parent that is a path; otherwise the position
    // is used as given.
    const CPathObject* path = IsSnapToPath() ? dynamic_cast<const CPathObject*>(m_Parent) : nullptr;
    if (!path) {
        DoSetPosition(position);
        return;
    }
    CVector2 offset;
    const CBezierPath& curve = path->GetPath();
    // The position is replaced by the nearest point on the curve; the offset the search fills in
    // is not used.
    DoSetPosition(curve.PointAtFraction(curve.NearestFraction(position, offset)));
}

void CClipObject::SetAnimMode(s32 mode)
{
    // The unsigned cast turns a negative value into a huge one, so a single comparison rejects
    // both ends: -1 becomes 4294967295.
    if (static_cast<u32>(mode) < 3)
        m_AnimMode = static_cast<u8>(mode);
}

void CClipObject::SetReverse(s32 reverse)
{
    if (static_cast<u32>(reverse) < 2)
        m_Reverse = static_cast<u8>(reverse);
}

u32 CClipObject::GetKeyPointCount() const
{
    // Reports zero after ReleaseKeyPoints or before a load, even when the item declares key
    // points.
    return m_Item && m_KeyPoints ? m_Item->KeyPointCount : 0;
}

CVector2 CClipObject::GetSize() const
{
    const CQuad corners = GetCorners();
    // Takes the axis-aligned box of the four corners: (0,0), (2,1), (1,3), (-1,2) span x -1..2 and
    // y 0..3, which gives a size of 3 x 3.
    float minX = corners.Corners[0].X, maxX = minX, minY = corners.Corners[0].Y, maxY = minY;
    for (const CVector2& c : corners.Corners) {
        minX = std::min(minX, c.X);
        maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y);
        maxY = std::max(maxY, c.Y);
    }
    return CVector2(maxX - minX, maxY - minY);
}

void CClipObject::LoadFromDefinition(const CClipItem& item, LoadPathHelper* paths)
{
    // Owned copies and sounds from an earlier definition are cleared first; the new key points are
    // then borrowed from the item, not copied.
    ReleaseKeyPoints();
    StopSounds();
    m_KeyPoints = item.GetKeyPoints();
    // Must be set before the setters below, since IsSnapToPath and GetKeyPointCount read it.
    m_Item = &item;
    SetPosition(item.Position);
    SetCorners(item.Corners);
    SetAngle(item.Angle);
    SetColor(item.Color);
    SetAdditiveBlend(item.Additive != 0);
    SetFlipFlags(item.Flip);
    SetUserFlags(item.UserFlags);
    SetActive(item.Visible != 0);
    SetAnimMode(item.AnimMode);
    SetReverse(item.Reverse);
    if (!item.ParentName.IsEmpty() && paths)
        SetParent(paths->FindPath(item.ParentName));
    // A keyed object's first stop or pause needs its timer: made with the object, not in the
    // middle of play.
    if (GetKeyPointCount()) {
        // Read before the timer exists, so the value comes from the start time and the timer
        // carries it on without a jump.
        const s32 time = GetCurrentTime();
        EnsureTimer();
        m_Timer->SetTime(time);
    }
}

void CClipObject::MakeKeyPointsOwned()
{
    if (m_KeyPointsOwned)
        return;
    // Copies exactly the item's count; without borrowed key points nothing is copied.
    const u32 count = m_Item ? m_Item->KeyPointCount : 0;
    if (m_KeyPoints)
        m_OwnedKeyPoints.assign(m_KeyPoints, m_KeyPoints + count);
    m_KeyPoints = m_OwnedKeyPoints.data();
    m_KeyPointsOwned = 1;
}

void CClipObject::ReleaseKeyPoints()
{
    if (m_KeyPointsOwned) {
        // shrink_to_fit returns the memory as well as dropping the entries.
        m_OwnedKeyPoints.clear();
        m_OwnedKeyPoints.shrink_to_fit();
    }
    m_KeyPointsOwned = 0;
    // With a null pointer, GetKeyPointCount reports 0 until the next load.
    m_KeyPoints = nullptr;
}

s32 CClipObject::GetCurrentTime() const
{
    // Once a timer exists it is the only clock, and m_StartTime is no longer read.
    if (m_Timer)
        return m_Timer->GetTime();
    return Now() - m_StartTime;
}

s64 CClipObject::GetCycleLength() const
{
    const u32 count = GetKeyPointCount();
    if (!count)
        return 0;
    // In 64 bits: a damaged image may carry key times near the 32-bit limits.
    const s64 last = m_KeyPoints[count - 1].Time;
    // Example: a last key at 2,000,000,000 ms doubles in ping-pong to 4,000,000,000, which is past
    // the s32 range; GetDuration clamps that to 2147483647.
    return m_AnimMode == AnimPingPong ? last * 2 : last;
}

s32 CClipObject::GetDuration() const
{
    return static_cast<s32>(std::clamp<s64>(GetCycleLength(), std::numeric_limits<s32>::min(),
                                            std::numeric_limits<s32>::max()));
}

s32 CClipObject::GetAnimationTime() const
{
    const u32 count = GetKeyPointCount();
    // A pass runs from 0 to the last key's time; with no keys, or a last time of 0 or less, the
    // result is 0.
    const s32 d = count ? m_KeyPoints[count - 1].Time : 0;
    if (d <= 0)
        return 0;
    const s32 t = GetCurrentTime();
    switch (m_AnimMode) {
    case AnimLoop: {
        // An exact nonzero multiple reports the end of a pass, not its start: with d = 1000, t =
        // 2000 gives 1000 and t = 2500 gives 500; reversed, 1000 becomes 0.
        s32 f = t % d;
        if (f == 0 && t != 0)
            f = d;
        return m_Reverse ? d - f : f;
    }
    case AnimPingPong: {
        // A ping-pong cycle goes out and back: with d = 1000, t = 1500 lies on the way back and
        // gives 2000 - 1500 = 500, while t = 300 gives 300, or 700 reversed.
        const s64 cycle = 2 * static_cast<s64>(d);
        s64 f = t % cycle;
        if (f == 0 && t != 0)
            f = cycle;
        if (m_Reverse)
            return static_cast<s32>(f <= d ? d - f : f - d);
        return static_cast<s32>(f <= d ? f : cycle - f);
    }
    default: {
        // A once animation holds at 0 before it starts and at d after it ends.
        const s32 f = std::clamp(t, 0, d);
        return m_Reverse ? d - f : f;
    }
    }
}

void CClipObject::ApplyKeyFrame(const CClipTransform& transform)
{
    // Skips the evaluation when the clock has not moved since the last one.
    if (GetCurrentTime() != m_LastEventTime)
        EvaluateKeyFrames(transform);
}

bool CClipObject::IsDegenerate() const
{
    // A once animation has an end to stop at, so it is never treated as degenerate.
    if (m_AnimMode == AnimOnce)
        return false;
    const u32 count = GetKeyPointCount();
    // With no key points the cycle length is 0 and || short-circuits before the array is read; the
    // second test catches a first key that is not earlier than the last.
    return GetCycleLength() <= 0 || static_cast<s64>(m_KeyPoints[count - 1].Time) - m_KeyPoints[0].Time <= 0;
}

void CClipObject::Interpolate(const CClipKeyPoint& a, const CClipKeyPoint& b, float x)
{
    CClipKeyPoint& s = m_CurrentState;
    const auto mix = [x](float p, float q) { return p + (q - p) * x; };
    // The state keeps the earlier key's time and Interpolate flag; only geometry, angle, path
    // fraction and colour are blended.
    s.Time = a.Time;
    s.Position = CVector2(mix(a.Position.X, b.Position.X), mix(a.Position.Y, b.Position.Y));
    for (int i = 0; i < 4; ++i) {
        s.Corners.Corners[i] = CVector2(mix(a.Corners.Corners[i].X, b.Corners.Corners[i].X),
                                        mix(a.Corners.Corners[i].Y, b.Corners.Corners[i].Y));
    }
    s.Angle = mix(a.Angle, b.Angle);
    // On a closed parent path the fraction takes the shorter way round, across the start if
    // need be; on an open one it is interpolated like any value.
    if (!m_Parent)
        s.PathPosition = a.PathPosition;
    else if (const auto* path = dynamic_cast<const CPathObject*>(m_Parent); path && path->IsClosed())
        s.PathPosition = MixClosedPathFraction(a.PathPosition, b.PathPosition, x);
    else
        s.PathPosition = mix(a.PathPosition, b.PathPosition);
    // Each channel is blended in float and truncated toward zero: going from 0 to 255 at x = 0.5
    // gives 127.
    const auto channel = [x](s16 p, s16 q) { return static_cast<s16>(static_cast<s32>(p + (q - p) * x)); };
    s.Color.R = channel(a.Color.R, b.Color.R);
    s.Color.G = channel(a.Color.G, b.Color.G);
    s.Color.B = channel(a.Color.B, b.Color.B);
    s.Color.A = channel(a.Color.A, b.Color.A);
    // Mirror flags switch only once x reaches the second key, never midway.
    s.MirrorFlags = x > 0.999f ? b.MirrorFlags : a.MirrorFlags;
    // Emit flags reach the object only around their own key point.
    s.EmitFlags = x > 0.999f ? b.EmitFlags : (x < 0.001f ? a.EmitFlags : 0);
    s.Interpolate = a.Interpolate;
}

void CClipObject::ApplyKeyState(const CClipKeyPoint& state, s32 key, s64 base, const CClipTransform& transform)
{
    const CPathObject* path = IsSnapToPath() ? dynamic_cast<const CPathObject*>(m_Parent) : nullptr;
    // A snapped object is placed by its path fraction on the parent path, any other by its own
    // position; either point then goes through the transform.
    DoSetPosition(transform.TransformPoint(path ? path->GetPath().PointAtFraction(state.PathPosition) : state.Position));
    SetCorners(transform.TransformCorners(state.Corners, state.Angle));
    SetAngle(transform.TransformAngle(state.Angle));
    SetColor(state.Color);
    SetFlipFlags(state.MirrorFlags);
    SetEmitFlags(state.EmitFlags);
    // Interpolated states (key -1) and muted objects start no sound points.
    if (!m_SoundMuted && key != -1)
        FireSoundPoint(key, base);
}

bool CClipObject::AdvanceKeyPoint(s32& first, s32& last, s32& cursor, s32& direction, s64& base) const
{
    if (cursor == last) {
        if (m_AnimMode == AnimOnce)
            return false;
        if (m_AnimMode == AnimLoop) {
            // The last key point of one pass and the first of the next fall on the same time.
            cursor = first;
            return true;
        }
        // Ping-pong turns round: the ends swap and the direction flips, then the step below moves
        // away from the key just reached, so that key fires once per turn.
        std::swap(first, last);
        direction = -direction;
    }
    const s32 next = cursor + direction;
    // Multiplying by direction keeps each added gap positive when walking backward. With keys at
    // 0, 500, 1000, base goes 0, 500, 1000, and after a ping-pong turn 1500 at the middle key.
    base += static_cast<s64>(m_KeyPoints[next].Time - static_cast<s64>(m_KeyPoints[cursor].Time)) * direction;
    cursor = next;
    return true;
}

void CClipObject::EvaluateKeyFrames(const CClipTransform& transform)
{
    const s32 n = static_cast<s32>(GetKeyPointCount());
    if (n == 0)
        return;
    const s32 t = GetCurrentTime();
    const CClipKeyPoint* keys = m_KeyPoints;

    if (m_State == StateStopped) {
        // Only shows the state at the clock time; nothing fires.
        if (n == 1) {
            ApplyKeyState(keys[0], -1, -1, transform);
        } else if (t > keys[n - 1].Time) {
            m_PreviousKey = m_NextKey = n - 1;
            // Past the last key the state is held: mixing the key with itself at 0.5 copies its
            // values but clears emit flags, which pass only near x = 0 or 1.
            Interpolate(keys[n - 1], keys[n - 1], 0.5f);
            ApplyKeyState(m_CurrentState, -1, -1, transform);
        } else {
            // When t lies before the first key, no segment matches and nothing is shown.
            for (s32 i = 0; i + 1 < n; ++i) {
                const CClipKeyPoint& a = keys[i];
                const CClipKeyPoint& b = keys[i + 1];
                if (a.Time <= t && t <= b.Time) {
                    const s64 into = static_cast<s64>(t) - a.Time, span = static_cast<s64>(b.Time) - a.Time;
                    // A key with Interpolate off holds its values until the next key (x = 0), and
                    // a zero span does the same.
                    const float x =
                        a.Interpolate && span != 0 ? static_cast<float>(into) / static_cast<float>(span) : 0.0f;
                    m_PreviousKey = i;
                    m_NextKey = i + 1;
                    Interpolate(a, b, x);
                    ApplyKeyState(m_CurrentState, -1, -1, transform);
                    break;
                }
            }
        }
        m_LastEventTime = t;
        return;
    }

    if (n == 1 || IsDegenerate()) {
        // Applied only on the first evaluation after creation or Stop (mark -1); later calls just
        // move the mark.
        if (m_LastEventTime == -1) {
            const CClipKeyPoint& only = keys[m_Reverse && n > 1 ? n - 1 : 0];
            // The sound point is looked up at time 0 for a single key and at the key's own time
            // otherwise; base -1 plays the sound from its start.
            ApplyKeyState(only, n == 1 ? 0 : only.Time, -1, transform);
        }
        m_LastEventTime = t;
        return;
    }

    s32 first = 0;
    s32 last = n - 1;
    s32 direction = 1;
    if (m_Reverse) {
        std::swap(first, last);
        direction = -1;
    }
    s64 base = 0;
    // Starts from the pass that holds the last evaluated time: d = 1000 and m_LastEventTime = 2350
    // give base 2000. A once animation or a first evaluation starts at 0.
    if (m_LastEventTime != -1 && m_AnimMode != AnimOnce) {
        const s64 d = GetCycleLength();
        base = (m_LastEventTime / d) * d;
    }
    s32 cursor = first;
    // Skips the key points due at or before m_LastEventTime, because they fired in an earlier
    // evaluation.
    while (base <= m_LastEventTime) {
        if (!AdvanceKeyPoint(first, last, cursor, direction, base))
            return; // the end of a once animation was passed earlier
    }
    // Fires every key point due in (m_LastEventTime, t], passing its due time so that a late sound
    // starts in step.
    while (base <= t) {
        ApplyKeyState(keys[cursor], keys[cursor].Time, base, transform);
        if (!AdvanceKeyPoint(first, last, cursor, direction, base)) {
            m_LastEventTime = t;
            return;
        }
    }
    // The cursor lies ahead of t: blend from the key point before it.
    const s32 previous = cursor - direction;
    if (previous >= 0 && previous < n) {
        // segmentStart is when the previous key was due. With keys at 0, 500, 1000 and t = 700,
        // keys 0 and 500 fire and the cursor stops at 1000 with base 1000, so x = (700 - 500) /
        // 500 = 0.4.
        const s64 span = std::llabs(static_cast<s64>(keys[cursor].Time) - keys[previous].Time);
        const s64 segmentStart = base - span;
        // At t equal to segmentStart the key itself was just applied, so no blend is drawn over
        // it; a key with Interpolate off stays as shown.
        if (span > 0 && t != segmentStart && keys[previous].Interpolate) {
            m_PreviousKey = previous;
            m_NextKey = cursor;
            Interpolate(keys[previous], keys[cursor], static_cast<float>(t - segmentStart) / static_cast<float>(span));
            ApplyKeyState(m_CurrentState, -1, -1, transform);
        }
    }
    m_LastEventTime = t;
}

void CClipObject::EnsureTimer()
{
    // Callers that must keep the clock's value read it before this call and set the new timer to
    // it afterwards.
    if (!m_Timer)
        m_Timer.Assign(core::CTimeSystem::Instance().CreateTimer(nullptr));
}

void CClipObject::SetTime(s32 ms, bool apply, const CClipTransform& transform)
{
    if (!GetKeyPointCount())
        return;
    // Either way the clock then reads ms: without a timer, the start time is moved back by ms.
    if (m_Timer)
        m_Timer->SetTime(ms);
    else
        m_StartTime = Now() - ms;
    // One below the new time, so key points due exactly at ms fire again: ms = 500 leaves 499. ms
    // = 0 gives -1, the first-evaluation mark, so a single or degenerate key is applied again too.
    m_LastEventTime = GetCurrentTime() - 1;
    if (apply)
        EvaluateKeyFrames(transform);
}

void CClipObject::SetTimeKeepEvents(s32 ms, bool apply, const CClipTransform& transform)
{
    if (!GetKeyPointCount())
        return;
    if (m_Timer)
        m_Timer->SetTime(ms);
    else
        m_StartTime = Now() - ms;
    // m_LastEventTime is kept: after a jump back nothing fires until the clock passes it again,
    // and a jump forward fires every key point in between.
    if (apply)
        EvaluateKeyFrames(transform);
}

void CClipObject::Play()
{
    if (m_State == StatePaused) {
        // Only a paused object has paused sounds to resume; ended ones are pruned first.
        RemoveFinishedSounds(this);
        ForEachSound(this, [](s32 id) { Audio().PauseSound(id, false); });
    }
    if (m_Timer && m_Timer->IsPaused())
        m_Timer->Pause(false);
    // As in SetTime, key points due at the current time fire on the next evaluation.
    m_LastEventTime = GetCurrentTime() - 1;
    m_State = StatePlaying;
}

void CClipObject::Pause()
{
    RemoveFinishedSounds(this);
    // Pause levels of sounds count, while Play resumes them once: pausing a paused object
    // again must not leave its sounds paused for good.
    if (m_State != StatePaused)
        ForEachSound(this, [](s32 id) { Audio().PauseSound(id, true); });
    // Without key points only the sounds pause; the state and the clock stay as they were.
    if (!GetKeyPointCount())
        return;
    if (!m_Timer) {
        // The clock is read before the timer exists, so it carries on from its current value.
        const s32 clock = GetCurrentTime();
        EnsureTimer();
        m_Timer->SetTime(clock);
    }
    if (!m_Timer->IsPaused())
        m_Timer->Pause(true);
    m_State = StatePaused;
}

void CClipObject::Stop()
{
    StopSounds();
    // An object without key points keeps its state; only its sounds stop.
    if (!GetKeyPointCount())
        return;
    EnsureTimer();
    m_Timer->SetTime(0);
    if (!m_Timer->IsPaused())
        m_Timer->Pause(true);
    // -1 marks the next evaluation as the first, so keys at time 0 and a single key apply again.
    m_LastEventTime = -1;
    m_State = StateStopped;
}

void CClipObject::SetSoundMuted(bool muted)
{
    // A repeated call changes nothing. Otherwise live sounds are set to 0 or back to their type's
    // volume, and while muted ApplyKeyState starts no new ones.
    if (m_SoundMuted == static_cast<u8>(muted))
        return;
    m_SoundMuted = muted;
    RemoveFinishedSounds(this);
    ForEachSound(this, [muted](s32 id) {
        sound::CAudioManager& audio = Audio();
        audio.SetSoundVolume(id, muted ? 0.0f : audio.GetSoundTypeVolume(id), 0, 0);
    });
}

void CClipObject::StopSounds()
{
    RemoveFinishedSounds(this);
    auto& sounds = TrackedSounds();
    // Walks from the back because RemoveTracked moves the last entry into the freed slot.
    for (size_t i = sounds.size(); i-- > 0;) {
        if (sounds[i].Object == this) {
            Audio().StopSound(sounds[i].Id, 0);
            RemoveTracked(i);
        }
    }
}

void CClipObject::FireSoundPoint(s32 key, s64 base)
{
    if (!m_Item)
        return;
    const CClipSoundPoint* point = nullptr;
    // The first sound point with a matching key time and a non-empty name wins.
    for (u32 i = 0; i < m_Item->SoundPointCount && !point; ++i) {
        const CClipSoundPoint& candidate = m_Item->GetSoundPoints()[i];
        if (candidate.KeyTime == key && !candidate.Name.IsEmpty())
            point = &candidate;
    }
    if (!point)
        return;
    const char* name = point->Name.GetText();
    sound::CAudioManager& audio = Audio();
    // How late the key point is passed: a late sound joins in step with the animation, and one
    // that would already have ended does not start.
    const s64 elapsed = base == -1 ? 0 : GetCurrentTime() - base;
    double length = -1;
    // When the type reports a repeat value other than -1, its duration is checked before playing,
    // so a sound already over by the elapsed time is not started.
    if (audio.GetTypeRepeat(name) != -1) {
        length = audio.GetTypeDuration(name);
        if (length != -1 && static_cast<double>(elapsed) >= length)
            return;
    }
    const s32 id = audio.Play(name, -2.0f, -2.0f, -2, -2, -2.0f);
    if (id == 0)
        return;
    if (length == -1)
        length = audio.GetSoundDuration(id);
    // A sound with no measurable length is left playing without being tracked.
    if (length <= 0.001)
        return; // plays on untracked
    if (static_cast<double>(elapsed) > length) {
        audio.StopSound(id, 0);
        return;
    }
    // A sound shorter than 1 ms has no whole milliseconds to seek within.
    const s64 whole = static_cast<s64>(length);
    // Example: 250 ms late into a sound of 1200.7 ms gives 250 % 1200 = 250, which is set as 0.25
    // s.
    const s64 offset = whole > 0 ? elapsed % whole : 0;
    if (offset != 0)
        audio.SetSoundPosition(id, static_cast<double>(offset) / 1000.0);
    TrackedSounds().push_back({this, id});
    // Prunes this object's ended sounds, which can include the one just added.
    RemoveFinishedSounds(this);
}

void CClipObject::RemoveFinishedSounds(const CClipObject* object)
{
    auto& sounds = TrackedSounds();
    for (size_t i = sounds.size(); i-- > 0;) {
        if (sounds[i].Object == object && !Audio().IsPlaying(sounds[i].Id))
            RemoveTracked(i);
    }
}

void CClipObject::SetAudioManager(sound::CAudioManager* audio)
{
    g_AudioManager = audio;
}

size_t CClipObject::GetTrackedSoundCount(const CClipObject* object)
{
    size_t count = 0;
    // Counts entries as they stand, so sounds that ended but were not yet pruned are included.
    ForEachSound(object, [&count](s32) { ++count; });
    return count;
}

} // namespace lv::misc::anim
