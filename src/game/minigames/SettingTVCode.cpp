/*
 * Drives the three TV dials through a shared wheel lock. Load reads the target positions and
 * registers each dial clip. OnMouseDown starts one wheel turning, and Update advances the turn
 * each frame while swinging that dial's knob clip, then flips the knob's phase and checks the
 * code. A dial with a missing part is unusable: HitDial skips it and IsSolved stays false.
 */
#include "game/minigames/SettingTVCode.h"

#include "anim/Clip.h"
#include "core/Log.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

namespace game {

void SettingTVCode::Load()
{
    ReadParams([this](const MinigameParamReader& params) { ReadParam(params); });
    // Kept as given; but a dial never stops on a position outside its nine.
    for (s32 n = 0; n < kDialCount; ++n)
        if (m_Targets[n] < 0 || m_Targets[n] >= kPositions)
            lv::core::CLog::Instance().Print("game", 2, "%s: \"pass%d\" %d is not 0..%d; the dials can never match.",
                                             kName, n + 1, m_Targets[n], kPositions - 1);
    // The lock is reset to nine positions before any wheel is added; each dial starts at position
    // 0 with its target from the parameters.
    m_Dials.Reset(kPositions);
    for (s32 n = 1; n <= kDialCount; ++n)
    {
        // Dial and knob must be clip objects; the press area may be any scene object.
        qe::CClipObject* dial = static_cast<qe::CClipObject*>(FindPart("circle_", n, true));
        qe::CClipObject* knob = static_cast<qe::CClipObject*>(FindPart("anim_set_", n, true));
        qe::CSceneObject* area = FindPart("area_press_", n, false);
        m_Dial[n - 1] = dial;
        m_Knob[n - 1] = knob;
        m_Area[n - 1] = area;
        m_Dials.AddWheel(dial, 0, m_Targets[n - 1]);
        // The last dial's length serves all three.
        if (dial)
            m_Dials.SetDuration(static_cast<float>(MinigameCommon::ClipDuration(dial)));
        if (area)
            area->SetFlags(qe::CSceneObject::kDisabled);
    }
    m_Dials.ShowAll();
    for (s32 i = 0; i < kDialCount; ++i)
        ShowKnob(i, 0);
}

void SettingTVCode::ReadParam(const MinigameParamReader& params)
{
    if (params.Is("pass1"))
        m_Targets[0] = params.GetInt();
    if (params.Is("pass2"))
        m_Targets[1] = params.GetInt();
    if (params.Is("pass3"))
        m_Targets[2] = params.GetInt();
}

qe::CSceneObject* SettingTVCode::FindPart(const char* prefix, s32 number, bool clip) const
{
    const CFixedString name = MinigameCommon::NumberedName(prefix, number);
    qe::CScene* scene = GetScene();
    qe::CSceneObject* object = scene ? scene->FindObject(name) : nullptr;
    if (object && clip && !dynamic_cast<qe::CClipObject*>(object))
        object = nullptr;
    if (!object)
        lv::core::CLog::Instance().Print("game", 2, "%s: scene object '%s' is missing; its dial cannot turn.", kName,
                                         name.GetText());
    return object;
}

void SettingTVCode::ShowKnob(s32 dial, s32 time)
{
    if (!m_Knob[dial])
        return;
    // Puts the knob at a fixed time and pauses it, so it holds that pose instead of playing on.
    CClip& clip = m_Knob[dial]->GetClip();
    clip.SetTime(time);
    clip.Pause();
    clip.Update();
}

qe::CSceneObject* SettingTVCode::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Area[0];
}

void SettingTVCode::Update()
{
    // Once, on the first Update after Load, every dial and knob is shown again at its loaded pose.
    if (!m_Started)
    {
        m_Started = 1;
        m_Dials.ShowAll();
        for (s32 i = 0; i < kDialCount; ++i)
            ShowKnob(i, 0);
    }
    if (m_Solved)
        return;
    if (m_Dials.IsTurning())
    {
        const s32 dial = m_Dials.GetTurningWheel();
        const s32 knobLength = MinigameCommon::ClipDuration(m_Knob[dial]);
        // While the turn runs, Advance returns false and the knob follows half the turn's elapsed
        // time, offset by half its clip for phase 1. For example, knob length 1000, phase 1 and
        // turn time 400 show knob time 200 + 500 = 700.
        if (!m_Dials.Advance(static_cast<float>(MinigameCommon::FrameDelta())))
        {
            if (m_Knob[dial])
                MinigameCommon::ShowClipTime(m_Knob[dial]->GetClip(),
                                             static_cast<s32>(m_Dials.GetTurnTime()) / 2 +
                                                 knobLength * m_Phases[dial] / 2);
            return;
        }
        // When the turn ends the phase flips, so successive turns swing the knob alternately
        // through the first and second half of its clip, resting at 0 or at half its length.
        m_Phases[dial] ^= 1;
        ShowKnob(dial, m_Phases[dial] ? knobLength / 2 : 0);
        if (IsSolved())
            FinishSolved();
        return;
    }
    // Hovering a usable dial marks it as the lock's selected wheel and shows the hand.
    const s32 dial = HitDial(m_MousePosition);
    if (dial >= 0)
    {
        m_Dials.SetSelected(dial);
        MinigameCommon::SetHandCursor();
    }
}

bool SettingTVCode::OnMouseDown(const CPoint2i& point)
{
    // Presses are swallowed while solved or while a dial turns, so only one wheel turns at a time.
    if (m_Solved || m_Dials.IsTurning())
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 dial = HitDial(point);
    if (dial < 0)
        return false;
    // HitDial returns only usable dials, so both clips dereferenced here exist.
    m_Dials.Begin(dial);
    m_Dial[dial]->GetClip().Play();
    m_Knob[dial]->GetClip().Play();
    return true;
}

s32 SettingTVCode::HitDial(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kDialCount; ++i)
        if (IsUsable(i) && MinigameCommon::HitTest(m_Area[i], scene))
            return i;
    return -1;
}

bool SettingTVCode::IsSolved() const
{
    // Any unusable dial makes the code unsolvable, whatever the wheel values.
    for (s32 i = 0; i < kDialCount; ++i)
        if (!IsUsable(i))
            return false;
    return m_Dials.IsSolved();
}

} // namespace game
