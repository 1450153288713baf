/*
 * Runs the lyre melody one pluck at a time. A click on a string area starts that string's clip,
 * Update plays it out and then checks it against the melody, and a wrong string switches to the
 * failure clip before play resumes. m_Progress, m_Animating and m_Time carry that state between
 * the mouse handler and Update.
 */
#include "game/minigames/S19Lyra.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <algorithm>

namespace game {

void S19Lyra::Load()
{
    ReadParams();
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    // The clip calls below test this pointer for null, so a scene without the failure clip just
    // skips showing it.
    m_Failure = scene->FindClipObject("anim_strings_false");
    for (s32 n = 1; n <= kStringCount; ++n)
    {
        // Names run from 1 ("anim_string_1", "area_1") while the arrays are indexed from 0.
        m_Strings[n - 1] = scene->FindClipObject(MinigameCommon::NumberedName("anim_string_", n).GetText());
        m_Areas[n - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_", n).GetText());
    }
}

qe::CSceneObject* S19Lyra::GetHintObject(const char*)
{
    // Before the minigame is active the hint is the first area. After that it is the string the
    // melody wants next: progress -1 gives kMelody[0] = 2, the third area.
    if (!m_Active)
        return m_Areas[0];
    // Once the melody is complete there is no next string: the last one stays the answer.
    return m_Areas[kMelody[std::min(m_Progress + 1, kStringCount - 1)]];
}

// Each of these also shows the mouse cursor.
void S19Lyra::Skip()
{
    if (!m_Solved)
        MinigameCommon::SetCursorHidden(false);
    MinigameInScene::Skip();
}

void S19Lyra::Activate(qe::CSceneView* view)
{
    MinigameInScene::Activate(view);
    MinigameCommon::SetCursorHidden(false);
}

void S19Lyra::Deactivate()
{
    MinigameInScene::Deactivate();
    MinigameCommon::SetCursorHidden(false);
}

void S19Lyra::Update()
{
    if (m_Solved)
        return;
    if (!m_Animating)
    {
        if (HitString(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Time += MinigameCommon::CappedFrameDelta();
    if (m_Progress < 0)
    {
        // The failure clip runs, then the strings come back.
        if (m_Time < MinigameCommon::ClipDuration(m_Failure))
        {
            if (m_Failure)
                MinigameCommon::ShowClipTime(m_Failure->GetClip(), m_Time);
            return;
        }
        if (m_Failure)
        {
            MinigameCommon::ShowClipTime(m_Failure->GetClip(), 0);
            m_Failure->AddFlags(qe::CSceneObject::kHidden);
        }
        // m_Progress stays -1, so the next right pluck is checked against the melody's first note
        // again.
        SetStringsHidden(false);
        m_Animating = 0;
        return;
    }
    // A pluck is judged only once its clip has run to the end.
    qe::CClipObject* string = m_Strings[m_Plucked];
    if (m_Time < MinigameCommon::ClipDuration(string))
    {
        MinigameCommon::ShowClipTime(string->GetClip(), m_Time);
        return;
    }
    if (string)
        MinigameCommon::ShowClipTime(string->GetClip(), 0);
    // m_Progress was raised on the click, so it already names the melody slot this pluck must
    // match: the first pluck sets it to 0 and needs string index 2.
    if (m_Plucked == kMelody[m_Progress])
    {
        m_Animating = 0;
        // The sixth right string ends the minigame through Skip.
        if (m_Progress == kStringCount - 1)
            Skip();
        return;
    }
    // Wrong string: progress resets and m_Animating stays set, so the next Updates run the failure
    // branch above from time 0.
    m_Progress = -1;
    if (m_Failure)
    {
        m_Failure->RemoveFlags(qe::CSceneObject::kHidden);
        MinigameCommon::ShowClipTime(m_Failure->GetClip(), 0);
    }
    SetStringsHidden(true);
    m_Time = 0;
}

bool S19Lyra::OnMouseDown(const CPoint2i& point)
{
    // Presses are swallowed while solved or while any clip plays, so no pluck can start during
    // another pluck's clip or during the failure clip.
    if (m_Solved || m_Animating)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 string = HitString(point);
    if (string < 0)
        return false;
    // The pluck is counted before it is judged; Update sets progress back to -1 when the string is
    // wrong.
    ++m_Progress;
    m_Animating = 1;
    m_Time = 0;
    m_Plucked = string;
    if (m_Strings[string])
        MinigameCommon::ShowClipTime(m_Strings[string]->GetClip(), 0);
    return true;
}

s32 S19Lyra::HitString(const CPoint2i& point) const
{
    return HitFirst(m_Areas, kStringCount, point);
}

void S19Lyra::SetStringsHidden(bool hidden)
{
    for (qe::CClipObject* string : m_Strings)
        if (string)
        {
            if (hidden)
                string->AddFlags(qe::CSceneObject::kHidden);
            else
                string->RemoveFlags(qe::CSceneObject::kHidden);
        }
}

} // namespace game
