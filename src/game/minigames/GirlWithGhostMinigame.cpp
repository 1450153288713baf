/*
 * Runs the ghost-shooting minigame as a per-frame state machine over nine SGhost records, one per
 * ghost clip, in three rows of three. Load finds each ghost clip and its explosion clip by name
 * and hides them. Update then moves every record from waiting through rising and up, moving and
 * scaling the clips to match. OnMouseDown turns the first hittable ghost under the pointer into a
 * hit and starts its explosion. On the frame the last explosion ends, Update calls Skip, which
 * completes the minigame once.
 */
#include "game/minigames/GirlWithGhostMinigame.h"

#include "core/Color.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <string>

namespace game {

namespace {

// "anim_ghost" + row + "_" + number, and the explosions' "anim_ghost_boom" likewise.
CFixedString GhostName(const char* prefix, s32 row, s32 number)
{
    // Row and number are zero-based here but one-based in the name: row 0, number 2 with
    // "anim_ghost" gives "anim_ghost1_3".
    const std::string name = std::string(prefix) + std::to_string(row + 1) + "_" + std::to_string(number + 1);
    return CFixedString(name.c_str());
}

} // namespace

GirlWithGhostMinigame::GirlWithGhostMinigame()
{
    // Records go into each row's vector in number order, so record n waits kAppearDelays[n] ms;
    // all three rows share the same delays.
    for (auto& row : m_Records)
        for (s32 n = 0; n < kPerRow; ++n)
        {
            SGhost ghost;
            ghost.AppearDelay = kAppearDelays[n];
            row.push_back(ghost);
        }
}

void GirlWithGhostMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("up_anim_time"))
            m_RiseTime = params.GetInt();
        if (params.Is("disappear_time"))
            m_FadeTime = params.GetInt();
        if (params.Is("begin_scale"))
            m_StartScale = params.GetFloat();
        if (params.Is("time_for_hit_ghost"))
            m_HitDelay = params.GetInt();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 r = 0; r < kRows; ++r)
        for (s32 n = 0; n < kPerRow; ++n)
        {
            qe::CClipObject* ghost = scene->FindClipObject(GhostName("anim_ghost", r, n).GetText());
            m_Ghosts[r][n] = ghost;
            if (ghost)
            {
                ghost->AddFlags(qe::CSceneObject::kHidden);
                // Every ghost of a row starts its rise from the first ghost's loaded place and
                // size, so these are read before that clip is ever moved.
                if (n == 0)
                {
                    m_StartPositions[r] = ghost->GetPosition();
                    m_StartSizes[r] = ghost->GetSize();
                }
            }
            qe::CClipObject* boom = nullptr;
            if (scene->TryFindClipObject(GhostName("anim_ghost_boom", r, n).GetText(), boom) && boom)
                boom->AddFlags(qe::CSceneObject::kHidden);
            m_Explosions[r][n] = boom;
        }
}

qe::CSceneObject* GirlWithGhostMinigame::GetHintObject(const char*)
{
    // Before activation the hint is the first ghost. Afterwards it is the first ghost in row order
    // that is out and neither hit nor done, or null when there is none.
    if (!m_Active)
        return m_Ghosts[0][0];
    for (s32 r = 0; r < kRows; ++r)
        for (s32 n = 0; n < kPerRow; ++n)
        {
            const SGhost& ghost = m_Records[r][static_cast<size_t>(n)];
            if (ghost.Active && !ghost.Done && ghost.State != kHit)
                return m_Ghosts[r][n];
        }
    return nullptr;
}

void GirlWithGhostMinigame::Skip()
{
    // The flag makes Complete run at most once, whether Skip comes from outside or from Update.
    if (m_Solved)
        return;
    m_Solved = 1;
    Complete();
}

void GirlWithGhostMinigame::Activate(qe::CSceneView* view)
{
    m_View = view;
    m_Active = true;
}

void GirlWithGhostMinigame::Deactivate()
{
    m_Active = false;
}

void GirlWithGhostMinigame::Update()
{
    m_Started = 1;
    if (GhostAt(m_MousePosition) >= 0)
        MinigameCommon::SetHandCursor();
    const s32 dt = MinigameCommon::CappedFrameDelta();
    bool finished = false;
    for (s32 r = 0; r < kRows; ++r)
        for (s32 n = 0; n < kPerRow; ++n)
            finished = AdvanceGhost(r, n, dt) || finished;
    if (!finished)
        return;
    for (const auto& row : m_Records)
        for (const SGhost& ghost : row)
            if (!ghost.Done)
                return;
    Skip();
}

bool GirlWithGhostMinigame::AdvanceGhost(s32 row, s32 number, s32 dt)
{
    SGhost& ghost = m_Records[row][static_cast<size_t>(number)];
    qe::CClipObject* clip = m_Ghosts[row][number];
    qe::CClipObject* boom = m_Explosions[row][number];
    if (!ghost.Active)
    {
        // A waiting ghost only counts time. At its delay it appears at the row's start at
        // m_StartScale of the row's size, and its timer restarts for the rise.
        ghost.Timer += dt;
        if (ghost.Timer < ghost.AppearDelay)
            return false;
        ghost.Active = 1;
        ghost.State = kRising;
        ghost.Timer = 0;
        if (clip)
        {
            clip->RemoveFlags(qe::CSceneObject::kHidden);
            clip->SetPosition(m_StartPositions[row]);
            clip->SetSize(m_StartSizes[row] * m_StartScale);
            clip->Update();
        }
        return false;
    }
    if (ghost.Done)
        return false;
    ghost.Timer += dt;
    switch (ghost.State)
    {
    case kRising:
    {
        const CVector2 end = boom ? boom->GetPosition() : m_StartPositions[row];
        if (ghost.Timer >= m_RiseTime)
        {
            if (clip)
            {
                clip->SetPosition(end);
                clip->SetSize(m_StartSizes[row]);
            }
            ghost.State = kUp;
            ghost.Timer = 0;
            return false;
        }
        // With the default 2000 ms rise and a timer of 500, t is 0.25. The clip is then a quarter
        // of the way along, at 0.5 + 0.5 x 0.25 = 0.625 of full size.
        const float t = m_RiseTime > 0 ? static_cast<float>(ghost.Timer) / static_cast<float>(m_RiseTime) : 1.0f;
        if (clip)
        {
            const CVector2& start = m_StartPositions[row];
            clip->SetPosition(CVector2(start.X + (end.X - start.X) * t, start.Y + (end.Y - start.Y) * t));
            clip->SetSize(m_StartSizes[row] * (m_StartScale + (1.0f - m_StartScale) * t));
            clip->Update();
        }
        return false;
    }
    case kUp:
        // A risen ghost stays up until pressed; its clip's frame is set from the timer rather than
        // played.
        if (clip)
            MinigameCommon::ShowClipTime(clip->GetClip(), ghost.Timer);
        return false;
    default:
        break;
    }
    // Hit: the ghost fades while its explosion plays.
    if (ghost.Timer >= MinigameCommon::ClipDuration(boom))
    {
        // A ghost is done only when its explosion has run its full length. Returning true lets
        // Update check whether all nine are done.
        ghost.Done = 1;
        if (boom)
            boom->AddFlags(qe::CSceneObject::kHidden);
        return true;
    }
    if (clip)
    {
        if (ghost.Timer < m_FadeTime)
        {
            // Alpha falls linearly from 255, and the product is widened to s64 before the
            // division. Fade 200 with timer 50 gives 150 x 255 / 200 = 191.
            const s32 alpha = static_cast<s32>(static_cast<s64>(m_FadeTime - ghost.Timer) * 255 / m_FadeTime);
            clip->SetColor(CColor::CColorArgb(alpha, 255, 255, 255));
        }
        else
        {
            // When the fade ends the colour goes back to opaque and the clip is hidden instead.
            clip->SetColor(CColor::CColorArgb(255, 255, 255, 255));
            clip->AddFlags(qe::CSceneObject::kHidden);
        }
    }
    if (boom)
        MinigameCommon::ShowClipTime(boom->GetClip(), ghost.Timer);
    return false;
}

bool GirlWithGhostMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return true;
    const s32 hit = GhostAt(point);
    if (hit < 0)
        return false;
    // GhostAt packs row x kPerRow + number; 5 decodes to row 1, number 2.
    const s32 row = hit / kPerRow;
    const s32 number = hit % kPerRow;
    MinigameCommon::PlaySound(kBoomSound);
    if (qe::CClipObject* boom = m_Explosions[row][number])
    {
        boom->RemoveFlags(qe::CSceneObject::kHidden);
        boom->Play();
    }
    SGhost& ghost = m_Records[row][static_cast<size_t>(number)];
    ghost.State = kHit;
    ghost.Timer = 0;
    // The press goes on to the scene.
    return false;
}

bool GirlWithGhostMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

bool GirlWithGhostMinigame::Counts(s32 row, s32 number) const
{
    const SGhost& ghost = m_Records[row][static_cast<size_t>(number)];
    if (!ghost.Active || ghost.Done)
        return false;
    // A rising ghost becomes hittable m_HitDelay ms into its rise (500 by default). A hit or done
    // ghost never counts, so pressing it again falls through to the scene.
    return ghost.State == kUp || (ghost.State == kRising && ghost.Timer >= m_HitDelay);
}

s32 GirlWithGhostMinigame::GhostAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_View, point);
    for (s32 r = 0; r < kRows; ++r)
        for (s32 n = 0; n < kPerRow; ++n)
            if (Counts(r, n) && MinigameCommon::HitTest(m_Ghosts[r][n], scene))
                return r * kPerRow + n;
    return -1;
}

} // namespace game
