/*
 * Runs a round in which scheduled zombies rise in rows and walk toward the houses one step at a
 * time, stopped by rakes the player drags onto row cells. m_Phase drives Update through a
 * countdown clip, play, a knocking wait after a loss, a sinking stage that lowers the zombies and
 * winds the house clips back before Restart, and a win clip that ends in Skip. During play each
 * SSpawn in m_Schedule moves through rising, walking, knocked and attacking. A zombie that starts
 * a step on a free rake's cell is knocked and then finished; one that walks past the last step
 * attacks its house and loses the round. Rake cells are (row, slot) pairs shared by placement, hit
 * tests and catching.
 */
#include "game/minigames/MinigameZombieAttack.h"

#include "anim/Clip.h"
#include "core/Color.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

// Slot c of each zombie's clip array holds the clip of prefix c; Load joins each prefix with the
// zombie's two numbers.
constexpr const char* kZombieClipPrefixes[4] = {"anim_zombie_move_", "anim_zombie_kick_", "anim_zombie_fight_",
                                                "anim_zombie_rise_"};
// Loaded in this order into m_PhaseClips, which the code indexes with the phase constants
// kCountdown, kSinking and kWon.
constexpr const char* kZombiePhaseClipNames[3] = {"anim_counting", "anim_lose", "anim_win"};
constexpr u8 kRakeMirror = 1;

// A null clip is ignored, so callers need no check of their own.
void ZombieClipAt(qe::CClipObject* clip, s32 time)
{
    if (clip)
        MinigameCommon::ShowClipTime(clip->GetClip(), time);
}

} // namespace

// The schedule is filled here and again in Load; Restart sets the spawn fields other than zombie
// and spawn time.
MinigameZombieAttack::MinigameZombieAttack() : m_Steps({.inventoryOff = true, .cursorShown = true})
{
    m_Schedule.resize(kSpawnCount);
    for (s32 i = 0; i < kSpawnCount; ++i)
    {
        m_Schedule[i].zombie = kSchedule[i][0];
        m_Schedule[i].spawnTime = kSchedule[i][1];
    }
}

MinigameZombieAttack::~MinigameZombieAttack() = default;

// Slots run from the row's base in the direction of RowSide's sign: slot s sits at base.X + side *
// (kRakeOffset + s * kCellWidth), at the base's height. PlaceRake and NearestCell both use this,
// so a dropped rake lands where the search measured.
CVector2 MinigameZombieAttack::RakePosition(s32 row, s32 slot)
{
    const float side = static_cast<float>(RowSide(row));
    return CVector2(kRowBases[row][0] + side * kRakeOffset + side * static_cast<float>(slot) * kCellWidth,
                    kRowBases[row][1]);
}

// Two sine turns over flashTime: with flashTime 1000, timer 125 gives sin(π/2) = 1 and alpha 0,
// while timer 250 gives 0 and alpha 255. A non-positive flashTime keeps the rake opaque and skips
// the division.
s32 MinigameZombieAttack::FlashAlpha(float timer, float flashTime)
{
    if (flashTime <= 0.0f)
        return 255;
    const double wave = std::sin(2.0 * std::numbers::pi * 2.0 * static_cast<double>(timer) / flashTime);
    // The sine runs negative over half of each turn: the channel stays opaque there.
    return std::clamp(255 - static_cast<s32>(255.0 * wave), 0, 255);
}

void MinigameZombieAttack::Load()
{
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("hide_speed"))
            m_HideSpeed = params.GetFloat();
        if (params.Is("flash_time"))
            m_FlashTime = params.GetFloat();
    }
    // j is z / 2 + 1, one more than the row UpdateSpawn gives the zombie, and k picks which of
    // that row's two zombies it is.
    for (s32 z = 0; z < kZombieCount; ++z)
    {
        const s32 j = z / 2 + 1;
        const s32 k = z % 2 + 1;
        for (s32 c = 0; c < 4; ++c)
        {
            CFixedString name = MinigameCommon::NumberedName(kZombieClipPrefixes[c], j, "_");
            name.Append(k == 1 ? "1" : "2");
            m_Zombies[z][c] = scene->FindClipObject(name.GetText());
        }
        // The walk clip's scene position is the zombie's start; every later position is measured
        // from it along the row.
        if (m_Zombies[z][kWalkClip])
            m_ZombieStarts[z] = m_Zombies[z][kWalkClip]->GetPosition();
        for (s32 c : {kWalkClip, kKickClip, kFightClip})
            MinigameCommon::SetShown(m_Zombies[z][c], false);
    }
    for (s32 r = 0; r < kRowCount; ++r)
    {
        CFixedString name = MinigameCommon::NumberedName("line_", r / 2 + 1, "_house_");
        name.Append(r % 2 == 0 ? "1" : "2");
        m_Houses[r] = scene->FindClipObject(name.GetText());
        if (m_Houses[r])
        {
            // House clips rest on their first frame; attacks and the sinking stage set their time
            // directly.
            m_Houses[r]->GetClip().SetTime(0);
            m_Houses[r]->GetClip().Stop();
        }
    }
    for (s32 p = 0; p < 3; ++p)
    {
        m_PhaseClips[p] = scene->FindClipObject(kZombiePhaseClipNames[p]);
        MinigameCommon::SetShown(m_PhaseClips[p], false);
        ZombieClipAt(m_PhaseClips[p], 0);
    }
    m_RakeKick = scene->FindImageObject("rake_kick");
    MinigameCommon::SetShown(m_RakeKick, false);
    if (m_RakeKick)
        m_RakeKick->SetDepth(0.5f);
    m_Rakes[0] = scene->FindImageObject("rake1");
    m_Rakes[1] = scene->FindImageObject("rake2");
    // Cells are (row, slot): rake 0 starts in row 5 slot 0, rake 1 in row 2 slot 1. Only Load sets
    // these start cells.
    m_RakeCells[0] = CPoint2i(5, 0);
    m_RakeCells[1] = CPoint2i(2, 1);
    // The designated initialisers reset every other spawn field to its default.
    for (s32 i = 0; i < kSpawnCount; ++i)
        m_Schedule[i] = SSpawn{.zombie = kSchedule[i][0], .spawnTime = kSchedule[i][1]};
    for (s32 r = 0; r < kRakeCount; ++r)
        m_RakeEngaged[r] = kRakeFree;
    PlaceRake(-1);
}

qe::CSceneObject* MinigameZombieAttack::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Zombies[0][kWalkClip];
}

// Rake -1 moves and shows every rake; any other value moves only that one. A rake on a row with
// positive RowSide is mirrored, and the carried image is hidden afterwards in every case.
void MinigameZombieAttack::PlaceRake(s32 rake)
{
    for (s32 r = 0; r < kRakeCount; ++r)
    {
        if ((rake >= 0 && r != rake) || !m_Rakes[r])
            continue;
        const CPoint2i& cell = m_RakeCells[r];
        m_Rakes[r]->SetPosition(RakePosition(cell.X, cell.Y));
        if (RowSide(cell.X) > 0)
            m_Rakes[r]->AddFlipFlags(kRakeMirror);
        else
            m_Rakes[r]->RemoveFlipFlags(kRakeMirror);
        MinigameCommon::SetShown(m_Rakes[r], true);
    }
    MinigameCommon::SetShown(m_RakeKick, false);
}

// Only free rakes can be picked: a rake is hit when the scene point lies within 80 units of it
// across and 15 units up or down.
s32 MinigameZombieAttack::HitRake(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 r = 0; r < kRakeCount; ++r)
    {
        if (m_RakeEngaged[r] != kRakeFree || !m_Rakes[r])
            continue;
        const CVector2 at = m_Rakes[r]->GetPosition();
        if (std::fabs(at.X - static_cast<float>(scene.X)) < 80.0f && std::fabs(at.Y - static_cast<float>(scene.Y)) < 15.0f)
            return r;
    }
    return -1;
}

// Compares cells with the point shifted by -50 in Y; together with OnMouseDown's +60, the search
// centre sits 10 below the click. Cells held by another rake are skipped, but the carried rake's
// own cell stays eligible. The answer is (-1, -1) only when every cell is skipped.
CPoint2i MinigameZombieAttack::NearestCell(const CPoint2i& point) const
{
    const float px = static_cast<float>(point.X);
    const float py = static_cast<float>(point.Y) - 50.0f;
    float best = 100000.0f;
    CPoint2i found(-1, -1);
    for (s32 row = 0; row < kRowCount; ++row)
        for (s32 slot = 0; slot < kSlotCount; ++slot)
        {
            const s32 standing = RakeOn(row, slot);
            if (standing >= 0 && standing != m_Carried)
                continue;
            const CVector2 at = RakePosition(row, slot);
            const float d = std::hypot(at.X - px, at.Y - py);
            if (d < best)
            {
                best = d;
                found = CPoint2i(row, slot);
            }
        }
    return found;
}

s32 MinigameZombieAttack::RakeOn(s32 row, s32 slot) const
{
    for (s32 r = 0; r < kRakeCount; ++r)
        if (m_RakeCells[r] == CPoint2i(row, slot))
            return r;
    return -1;
}

// Zombies keep their start height and move along X by distance, in their row's RowSide direction.
CVector2 MinigameZombieAttack::ZombiePosition(const SSpawn& spawn) const
{
    const CVector2& start = m_ZombieStarts[spawn.zombie];
    return CVector2(start.X + static_cast<float>(RowSide(spawn.zombie / 2)) * spawn.distance, start.Y);
}

// Frees the carried rake, puts it on its current cell in m_RakeCells and shows it again with the
// cursor.
void MinigameZombieAttack::ReleaseCarried()
{
    if (m_Carried < 0)
        return;
    MinigameCommon::SetCursorHidden(false);
    m_RakeEngaged[m_Carried] = kRakeFree;
    PlaceRake(m_Carried);
    MinigameCommon::SetShown(m_RakeKick, false);
    MinigameCommon::SetShown(m_Rakes[m_Carried], true);
    m_Carried = -1;
}

// Puts the round back to its countdown: rakes free, unflashed and shown on their cells, any
// carried rake dropped, every spawn unspawned, houses undamaged at frame 0, all zombie clips
// hidden. Rakes keep the cells they last had.
void MinigameZombieAttack::Restart()
{
    for (s32 r = 0; r < kRakeCount; ++r)
    {
        m_RakeEngaged[r] = kRakeFree;
        m_RakeFlash[r] = 0.0f;
        if (m_Rakes[r])
            m_Rakes[r]->SetColor(CColor());
    }
    if (m_Carried >= 0)
    {
        MinigameCommon::SetCursorHidden(false);
        MinigameCommon::SetShown(m_RakeKick, false);
        MinigameCommon::SetShown(m_Rakes[m_Carried], true);
        m_Carried = -1;
    }
    PlaceRake(-1);
    for (SSpawn& spawn : m_Schedule)
    {
        spawn.state = kRising;
        spawn.time = 0;
        spawn.distance = 0.0f;
        spawn.spawned = 0;
        spawn.finished = 0;
    }
    for (s32 r = 0; r < kRowCount; ++r)
    {
        ZombieClipAt(m_Houses[r], 0);
        m_HouseDamage[r] = 0;
    }
    for (auto& clips : m_Zombies)
        for (qe::CClipObject* clip : clips)
            MinigameCommon::SetShown(clip, false);
    MinigameCommon::SetShown(m_PhaseClips[kSinking], false);
    MinigameCommon::SetShown(m_PhaseClips[kWon], false);
    MinigameCommon::SetShown(m_PhaseClips[kCountdown], true);
    ZombieClipAt(m_PhaseClips[kCountdown], 0);
    m_Phase = kCountdown;
    m_PhaseTimer = 0;
}

// m_PhaseTimer is not reset here; UpdateSpawn zeroes it just before, so kLostKnockingTime counts
// from the losing attack. The sinking clip shows at its first frame during the wait and only plays
// once the phase becomes kSinking.
void MinigameZombieAttack::Lose()
{
    m_Phase = kLostKnocking;
    MinigameCommon::SetShown(m_PhaseClips[kCountdown], false);
    MinigameCommon::SetShown(m_PhaseClips[kWon], false);
    ZombieClipAt(m_PhaseClips[kCountdown], 0);
    MinigameCommon::SetShown(m_PhaseClips[kSinking], true);
    ZombieClipAt(m_PhaseClips[kSinking], 0);
}

void MinigameZombieAttack::Win()
{
    m_Phase = kWon;
    m_PhaseTimer = 0;
    MinigameCommon::SetShown(m_PhaseClips[kCountdown], false);
    MinigameCommon::SetShown(m_PhaseClips[kSinking], false);
    ZombieClipAt(m_PhaseClips[kCountdown], 0);
    MinigameCommon::SetShown(m_PhaseClips[kWon], true);
    ZombieClipAt(m_PhaseClips[kWon], 0);
}

// Completes without moving any zombie or rake. m_Solved then stops Update after its hint button
// and makes OnMouseDown refuse clicks.
void MinigameZombieAttack::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

// Every activation restarts the round from the countdown.
void MinigameZombieAttack::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
    Restart();
}

void MinigameZombieAttack::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
}

void MinigameZombieAttack::Layout()
{
    m_Steps.Layout();
}

// The hint button keeps updating after solving. m_PhaseTimer advances in every phase, and spawn
// times and stage lengths are read from it; countdown and win share UpdatePhaseClip.
void MinigameZombieAttack::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    // Not the steps' HoldHud: a carried rake keeps the cursor hidden.
    MinigameCommon::SetHudHintVisible(false);
    MinigameCommon::SetInventoryAvailable(false);
    const s32 dt = MinigameCommon::CappedFrameDelta();
    m_PhaseTimer += dt;
    if (m_Phase == kPlaying)
        UpdatePlay(dt);
    else if (m_Phase == kLostKnocking)
    {
        // While the wait runs, only zombies already being kicked keep animating, so their rakes
        // can come back; walking and attacking zombies stay still.
        if (m_PhaseTimer < kLostKnockingTime)
        {
            for (SSpawn& spawn : m_Schedule)
                if (spawn.spawned && !spawn.finished && spawn.state == kKnocked)
                    UpdateKnocked(spawn, dt);
        }
        else
        {
            m_PhaseTimer = 0;
            m_Phase = kSinking;
        }
    }
    else if (m_Phase == kSinking)
        UpdateSinking(dt);
    else
        UpdatePhaseClip(dt);
}

// A phase clip ends only once its duration and also more than 1000 ms have passed, so a missing or
// short clip still holds for about a second. Zeroing m_PhaseTimer on entering play makes every
// spawn time count from the start of play.
void MinigameZombieAttack::UpdatePhaseClip(s32)
{
    qe::CClipObject* clip = m_PhaseClips[m_Phase == kWon ? kWon : kCountdown];
    ZombieClipAt(clip, m_PhaseTimer);
    if (m_PhaseTimer < MinigameCommon::ClipDuration(clip) || m_PhaseTimer <= 1000)
        return;
    MinigameCommon::SetShown(clip, false);
    const bool won = m_Phase == kWon;
    m_Phase = kPlaying;
    m_PhaseTimer = 0;
    if (won)
        Skip();
}

void MinigameZombieAttack::UpdateSinking(s32 dt)
{
    // hide_speed is per second: with dt 20 and a speed of 150, the zombies drop 3 units this
    // frame.
    const float drop = static_cast<float>(dt) * m_HideSpeed / 1000.0f;
    for (const SSpawn& spawn : m_Schedule)
    {
        if (!spawn.spawned || spawn.finished)
            continue;
        // spawn.state indexes this table directly, so each state value picks the clip that state
        // shows.
        static constexpr s32 clipOfState[4] = {kRiseClip, kWalkClip, kKickClip, kFightClip};
        if (qe::CClipObject* clip = m_Zombies[spawn.zombie][clipOfState[spawn.state]])
        {
            const CVector2 at = clip->GetPosition();
            clip->SetPosition(CVector2(at.X, at.Y + drop));
        }
    }
    bool damaged = false;
    // Each damaged house winds its clip back by dt toward frame 0; with 1200 ms of damage and dt
    // 20 it shows frame 1180. The stage ends only when no house is damaged and the lose clip has
    // played to within 100 ms of its end.
    for (s32 r = 0; r < kRowCount; ++r)
    {
        if (m_HouseDamage[r] <= 0)
            continue;
        m_HouseDamage[r] = std::max(m_HouseDamage[r] - dt, 0);
        ZombieClipAt(m_Houses[r], m_HouseDamage[r]);
        damaged = damaged || m_HouseDamage[r] > 0;
    }
    qe::CClipObject* lose = m_PhaseClips[kSinking];
    ZombieClipAt(lose, m_PhaseTimer);
    if (damaged || m_PhaseTimer < MinigameCommon::ClipDuration(lose) - 100)
        return;
    MinigameCommon::SetShown(lose, false);
    m_PhaseTimer = 0;
    m_Phase = kCountdown;
    // Restart sets the countdown phase again and shows its clip from the start.
    Restart();
}

// m_RakeFlash counts down in ms from m_FlashTime; at zero the rake's colour returns to the default
// CColor.
void MinigameZombieAttack::UpdateFlash(s32 rake, s32 dt)
{
    if (m_RakeFlash[rake] <= 0.0f || !m_Rakes[rake])
        return;
    m_RakeFlash[rake] -= static_cast<float>(dt);
    if (m_RakeFlash[rake] <= 0.0f)
    {
        m_RakeFlash[rake] = 0.0f;
        m_Rakes[rake]->SetColor(CColor());
        return;
    }
    m_Rakes[rake]->SetColor(CColor::CColorArgb(FlashAlpha(m_RakeFlash[rake], m_FlashTime), 255, 255, 255));
}

// A carried rake's image follows the mouse by the change since the last frame, keeping the offset
// set when it was picked up.
void MinigameZombieAttack::UpdatePlay(s32 dt)
{
    if (m_Carried < 0)
    {
        if (HitRake(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
    }
    else if (!(m_MousePosition == m_DragPosition) && m_RakeKick)
    {
        const CVector2 at = m_RakeKick->GetPosition();
        m_RakeKick->SetPosition(CVector2(at.X + static_cast<float>(m_MousePosition.X - m_DragPosition.X),
                                         at.Y + static_cast<float>(m_MousePosition.Y - m_DragPosition.Y)));
        m_DragPosition = m_MousePosition;
    }
    // The round is won once every spawn has appeared and been finished by a rake; a spawn that
    // reaches its house ends the round through Lose instead.
    const bool over = std::all_of(m_Schedule.begin(), m_Schedule.end(), [](const SSpawn& spawn) {
        return spawn.spawned && spawn.finished && spawn.state != kAttacking;
    });
    if (over)
    {
        Win();
        return;
    }
    for (s32 r = 0; r < kRakeCount; ++r)
        UpdateFlash(r, dt);
    // Spawns update in schedule order; a false answer means the round was just lost, and later
    // spawns are not touched this frame.
    for (SSpawn& spawn : m_Schedule)
        if (!UpdateSpawn(spawn, dt))
            return;
}

// Returns false only when an attack has finished and Lose has run.
bool MinigameZombieAttack::UpdateSpawn(SSpawn& spawn, s32 dt)
{
    qe::CClipObject* const* clips = m_Zombies[spawn.zombie];
    if (!spawn.spawned)
    {
        // Spawn times are compared with m_PhaseTimer, which restarts at 0 when play begins.
        if (m_PhaseTimer < spawn.spawnTime)
            return true;
        spawn.spawned = 1;
        spawn.state = kRising;
        spawn.time = 0;
        spawn.distance = 0.0f;
        spawn.step = 0;
        spawn.stepBegun = 0;
        if (clips[kRiseClip])
        {
            clips[kRiseClip]->SetPosition(m_ZombieStarts[spawn.zombie]);
            MinigameCommon::SetShown(clips[kRiseClip], true);
            ZombieClipAt(clips[kRiseClip], 0);
        }
        return true;
    }
    if (spawn.finished)
        return true;
    const s32 row = spawn.zombie / 2;
    switch (spawn.state)
    {
    case kRising:
        spawn.time += dt;
        if (spawn.time < MinigameCommon::ClipDuration(clips[kRiseClip]))
        {
            ZombieClipAt(clips[kRiseClip], spawn.time);
            return true;
        }
        if (clips[kWalkClip])
        {
            clips[kWalkClip]->SetPosition(m_ZombieStarts[spawn.zombie]);
            MinigameCommon::SetShown(clips[kWalkClip], true);
        }
        MinigameCommon::SetShown(clips[kRiseClip], false);
        spawn.state = kWalking;
        spawn.time = 0;
        // With step -1, the first step's rake check looks at slot -1, where no rake is ever
        // placed, before the count rises to 0.
        spawn.step = -1;
        return true;
    case kWalking:
    {
        spawn.time += dt;
        // The time wraps once per kStepCycle; each cycle walks for kStepWalk ms and rests for the
        // remainder.
        if (spawn.time >= kStepCycle)
            spawn.time -= kStepCycle;
        const float stepLength = kCellWidth * m_Speed;
        if (spawn.time < kStepWalk)
        {
            // Once per step, at its start, a free rake on the zombie's current cell (row, step)
            // catches it before it moves on; otherwise the step count rises. Example: a zombie
            // resting after step 0 stands at one step length and is caught at the start of its
            // next step by a free rake on slot 0.
            if (!spawn.stepBegun)
            {
                spawn.stepBegun = 1;
                for (s32 r = 0; r < kRakeCount; ++r)
                    if (m_RakeEngaged[r] == kRakeFree && m_RakeCells[r] == CPoint2i(row, spawn.step))
                    {
                        Catch(spawn, r);
                        return true;
                    }
                ++spawn.step;
            }
            const float t = static_cast<float>(spawn.time);
            // Within a step the distance grows from step * stepLength: with m_Speed 1, t 400 adds
            // 5, t 800 adds 10 and t 1080 adds 10 + 280 / 28 = 20.
            spawn.distance = static_cast<float>(spawn.step) * stepLength +
                             (spawn.time < 800 ? t * m_Speed * 0.0125f : 10.0f + (t - 800.0f) * m_Speed / 28.0f);
        }
        else
        {
            // While resting, the zombie stands exactly at the end of its step, and clearing
            // stepBegun makes the next walk start a new step.
            spawn.distance = static_cast<float>(spawn.step + 1) * stepLength;
            spawn.stepBegun = 0;
        }
        // Walking past kLastStep switches to the fight clip at the zombie's place and starts the
        // row's house clip.
        if (spawn.step > kLastStep)
        {
            spawn.state = kAttacking;
            spawn.time = 0;
            if (clips[kFightClip])
            {
                clips[kFightClip]->SetPosition(ZombiePosition(spawn));
                MinigameCommon::SetShown(clips[kFightClip], true);
                ZombieClipAt(clips[kFightClip], 0);
            }
            MinigameCommon::SetShown(clips[kWalkClip], false);
            ZombieClipAt(m_Houses[row], 0);
            return true;
        }
        if (clips[kWalkClip])
        {
            clips[kWalkClip]->SetPosition(ZombiePosition(spawn));
            ZombieClipAt(clips[kWalkClip], spawn.time);
        }
        return true;
    }
    case kKnocked:
        UpdateKnocked(spawn, dt);
        return true;
    case kAttacking:
    {
        spawn.time += dt;
        // The fight clip and the house clip run on the same time. When the fight ends, the house's
        // damage is set to the clip length, which the sinking stage winds back.
        const s32 duration = MinigameCommon::ClipDuration(clips[kFightClip]);
        if (spawn.time < duration)
        {
            ZombieClipAt(clips[kFightClip], spawn.time);
            ZombieClipAt(m_Houses[row], spawn.time);
            return true;
        }
        m_HouseDamage[row] = duration;
        m_PhaseTimer = 0;
        Lose();
        return false;
    }
    default:
        return true;
    }
}

// The zombie's distance is fixed at the end of its current step, and the kick clip takes over at
// the walk clip's position. The rake is hidden and marked knocking until UpdateKnocked frees it.
void MinigameZombieAttack::Catch(SSpawn& spawn, s32 rake)
{
    qe::CClipObject* const* clips = m_Zombies[spawn.zombie];
    spawn.state = kKnocked;
    spawn.time = 0;
    m_RakeEngaged[rake] = kRakeKnocking;
    MinigameCommon::SetShown(m_Rakes[rake], false);
    spawn.distance = static_cast<float>(spawn.step + 1) * kCellWidth * m_Speed;
    if (clips[kKickClip])
    {
        if (clips[kWalkClip])
            clips[kKickClip]->SetPosition(clips[kWalkClip]->GetPosition());
        MinigameCommon::SetShown(clips[kKickClip], true);
        ZombieClipAt(clips[kKickClip], 0);
    }
    MinigameCommon::SetShown(clips[kWalkClip], false);
}

// A negative rake is ignored.
void MinigameZombieAttack::ShowRakeFree(s32 rake)
{
    if (rake < 0)
        return;
    MinigameCommon::SetShown(m_Rakes[rake], true);
    m_RakeEngaged[rake] = kRakeFree;
}

void MinigameZombieAttack::UpdateKnocked(SSpawn& spawn, s32 dt)
{
    qe::CClipObject* kick = m_Zombies[spawn.zombie][kKickClip];
    spawn.time += dt;
    // The rake knocking on that cell (a dropped rake may share it) comes back with the zombie.
    s32 rake = -1;
    for (s32 r = 0; r < kRakeCount; ++r)
        if (m_RakeEngaged[r] == kRakeKnocking && m_RakeCells[r] == CPoint2i(spawn.zombie / 2, spawn.step))
            rake = r;
    const bool engaged = rake >= 0;
    // After kRakeBack ms of the kick, the rake shows and becomes free again, so it can be picked
    // up while the kick still plays; from then on the search above no longer finds it.
    if (spawn.time < MinigameCommon::ClipDuration(kick))
    {
        ZombieClipAt(kick, spawn.time);
        if (spawn.time >= kRakeBack && engaged)
            ShowRakeFree(rake);
        return;
    }
    // The kick's end finishes the spawn for good, and a rake still knocking is freed here.
    spawn.finished = 1;
    MinigameCommon::SetShown(kick, false);
    if (engaged && !MinigameCommon::IsShown(m_Rakes[rake]))
        ShowRakeFree(rake);
}

// Outside play, a click only drops a carried rake back on its cell. In play, the first click picks
// up a free rake under the point, hiding it and the cursor and showing the kick image 60 units
// above the point; the next click drops it.
bool MinigameZombieAttack::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Phase != kPlaying)
    {
        ReleaseCarried();
        return true;
    }
    if (m_Carried < 0)
    {
        const s32 rake = HitRake(point);
        if (rake < 0)
            return false;
        m_Carried = rake;
        m_RakeEngaged[rake] = kRakeCarried;
        m_RakeFlash[rake] = 0.0f;
        if (m_Rakes[rake])
            m_Rakes[rake]->SetColor(CColor());
        if (m_RakeKick)
        {
            m_RakeKick->SetPosition(CVector2(static_cast<float>(point.X), static_cast<float>(point.Y - 60)));
            MinigameCommon::SetShown(m_RakeKick, true);
        }
        MinigameCommon::SetShown(m_Rakes[rake], false);
        m_MousePosition = point;
        m_DragPosition = point;
        MinigameCommon::SetCursorHidden(true);
        return true;
    }
    // When the search finds no cell, m_RakeCells is unchanged and the rake returns to the cell it
    // was picked up from.
    const CPoint2i cell = NearestCell(CPoint2i(point.X, point.Y + 60));
    if (cell.X >= 0)
    {
        s32 slot = cell.Y;
        // A zombie just past that cell: the rake lands one cell on, in its way.
        for (const SSpawn& spawn : m_Schedule)
            if (spawn.spawned && !spawn.finished && spawn.state == kWalking && spawn.zombie / 2 == cell.X &&
                spawn.step == slot + 1 && slot + 1 < kSlotCount)
                ++slot;
        m_RakeCells[m_Carried] = CPoint2i(cell.X, slot);
        // Dropping where a walking zombie in that row has a step one or two past the slot starts a
        // flash of m_FlashTime; a rake still flashing keeps its remaining time.
        if (m_RakeFlash[m_Carried] == 0.0f)
            for (const SSpawn& spawn : m_Schedule)
                if (spawn.spawned && !spawn.finished && spawn.state == kWalking && spawn.zombie / 2 == cell.X &&
                    (spawn.step == slot + 1 || spawn.step == slot + 2))
                {
                    m_RakeFlash[m_Carried] = m_FlashTime;
                    break;
                }
    }
    // ReleaseCarried moves the rake onto its new cell and shows it.
    ReleaseCarried();
    return true;
}

bool MinigameZombieAttack::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameZombieAttack::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

void MinigameZombieAttack::ShowFeedback()
{
    m_Steps.SayHint();
}

} // namespace game
