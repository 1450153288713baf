/*
 * Runs the date clock puzzle with its five number wheels, month and day wheels and two hands. Load
 * reads the parameters, finds the wheels, their press areas and the hand images, and shows every
 * stored value. A press chooses what turns and sets m_Busy. Each Update then adds capped frame
 * time and draws the step in between until a whole step is reached, when the value moves on by one
 * with wrap-around. After a finished step, a match against all targets completes the puzzle as a
 * skip. A captioned hint button, placed from the screen size and re-placed on Layout, toggles the
 * feedback speech bubble.
 */
#include "game/minigames/ClockWithDataMinigame.h"

#include "anim/Clip.h"
#include "core/Vector2.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/play/MinigameHintFeedback.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <numbers>

namespace game {

namespace {

constexpr const char* kClockName = "m02_clock";
constexpr const char* kHandSound = "locations_park_m02_park_arrow";
constexpr const char* kWheelSound = "locations_park_m02_park_code";
// The hint button stands where the full-screen puzzles have theirs, captioned alike.
constexpr s32 kClockHintCaption = 500;
constexpr s32 kClockHintRight = 75;
constexpr s32 kClockHintBottom = 180;

// The centre is measured from the bottom-right corner, so a 1024 x 768 screen gives (949, 588).
CVector2 ClockHintCentre()
{
    const CPoint2i screen = CHud::GetScreenSize();
    return CVector2(static_cast<float>(screen.X - kClockHintRight), static_cast<float>(screen.Y - kClockHintBottom));
}

// Clip time is value × length ÷ steps, so value 3 of 10 on a 1000 ms clip shows time 300. Pausing
// holds that frame.
void ShowClockWheel(qe::CClipObject* wheel, float length, s32 value, s32 steps)
{
    if (!wheel)
        return;
    CClip& clip = wheel->GetClip();
    MinigameCommon::ShowClipTime(clip,
                                 static_cast<s32>(static_cast<float>(value) * length / static_cast<float>(steps)));
    clip.Pause();
}

float WheelLength(qe::CClipObject* wheel)
{
    return static_cast<float>(MinigameCommon::ClipDuration(wheel));
}

} // namespace

ClockWithDataMinigame::ClockWithDataMinigame()
{
    const CVector2 centre = ClockHintCentre();
    m_HintCaption.Init("windows_button_minigame", "font_16", kClockHintCaption, centre.X, centre.Y);
}

void ClockWithDataMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("feedback"))
            m_Steps.SetFeedbackText(params.GetInt());
    }
    qe::CScene* scene = GetScene();
    // Each wheel, its press area and its value share the index n - 1.
    for (s32 n = 1; n <= kNumberCount; ++n)
    {
        m_NumberWheels[n - 1] =
            MinigameCommon::FindClipOrReport(scene, kClockName, MinigameCommon::NumberedName("number", n).GetText());
        m_NumberAreas[n - 1] =
            MinigameCommon::FindOrReport(scene, kClockName, MinigameCommon::NumberedName("area_time", n).GetText());
        if (m_NumberAreas[n - 1])
            m_NumberAreas[n - 1]->SetFlags(1);
    }
    // The fifth wheel's length serves all five; the first present one's when it is missing.
    qe::CClipObject* lengthWheel = m_NumberWheels[kNumberCount - 1];
    for (s32 i = 0; !lengthWheel && i < kNumberCount; ++i)
        lengthWheel = m_NumberWheels[i];
    m_NumberLength = WheelLength(lengthWheel);
    // The month, day and hand objects are looked up only when there is a scene, but their lengths
    // are read either way.
    if (scene)
    {
        m_MonthWheel = scene->FindClipObject("month");
        m_MonthArea = scene->FindAreaObject("area_month");
        m_HandObjects[0] = scene->FindImageObject("arrow1");
        m_HandObjects[1] = scene->FindImageObject("arrow2");
        m_DayWheel = scene->FindClipObject("day");
        m_DayArea = scene->FindAreaObject("area_day");
    }
    m_MonthLength = WheelLength(m_MonthWheel);
    m_DayLength = WheelLength(m_DayWheel);
    ShowAll();
}

void ClockWithDataMinigame::ShowAll()
{
    for (s32 i = 0; i < kNumberCount; ++i)
        ShowClockWheel(m_NumberWheels[i], m_NumberLength, m_Numbers[i], kNumberSteps);
    ShowClockWheel(m_MonthWheel, m_MonthLength, m_Month, kMonthSteps);
    ShowClockWheel(m_DayWheel, m_DayLength, m_Day, kDaySteps);
    ShowHand(0, static_cast<float>(m_Hands[0]));
    ShowHand(1, static_cast<float>(m_Hands[1]));
}

float ClockWithDataMinigame::HandAngle(s32 hand, float value)
{
    // Hand 0 is drawn 0.6 of a step beyond its value. One step is 2π / 12, so hand 1 at value 3
    // gives π/2, and hand 0 at value 1 gives 1.6 × π/6 ≈ 0.84 rad.
    const float offset = hand == 0 ? 0.6f : 0.0f;
    return (value + offset) / static_cast<float>(kHandSteps) * 2.0f * std::numbers::pi_v<float>;
}

void ClockWithDataMinigame::ShowHand(s32 hand, float value)
{
    if (qe::CImageObject* object = m_HandObjects[hand])
        object->SetAngle(HandAngle(hand, value));
}

qe::CSceneObject* ClockWithDataMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_NumberAreas[0];
}

void ClockWithDataMinigame::Skip()
{
    // Returning early means Complete runs once, whether it is reached from Update's solve check or
    // from a direct skip.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.FinishSkipped();
    Complete();
}

void ClockWithDataMinigame::Activate(qe::CSceneView* view)
{
    m_Steps.Activate(view);
    m_Active = true;
}

void ClockWithDataMinigame::Deactivate()
{
    m_Active = false;
    m_Steps.Deactivate();
}

bool ClockWithDataMinigame::IsSolved() const
{
    // The day starts on its target, so only the numbers, the month and the hands need moving.
    return std::equal(m_Numbers, m_Numbers + kNumberCount, kTargetNumbers) && m_Month == kTargetMonth &&
           m_Day == kTargetDay && m_Hands[0] == kTargetHands[0] && m_Hands[1] == kTargetHands[1];
}

bool ClockWithDataMinigame::AdvanceWheel(qe::CClipObject* wheel, s32& value, float length, s32 steps)
{
    // With a 1000 ms clip and 10 steps, a step is 100 ms. At time 60, value 4 shows clip time 460.
    // At 100 or more it becomes 5 (9 would wrap to 0) and shows its exact time.
    const float step = length / static_cast<float>(steps);
    if (m_AnimationTime >= step)
    {
        value = (value + 1) % steps;
        ShowClockWheel(wheel, length, value, steps);
        return true;
    }
    if (wheel)
        MinigameCommon::ShowClipTime(wheel->GetClip(),
                                     static_cast<s32>(static_cast<float>(value) * step + m_AnimationTime));
    return false;
}

void ClockWithDataMinigame::Update()
{
    if (!m_Started)
    {
        // Runs once, even when already solved, and shows every value again after the display done
        // in Load.
        m_Started = 1;
        ShowAll();
    }
    if (m_Solved)
        return;
    if (m_Busy)
    {
        // Because of the cap, a single long frame adds at most 50 ms to the step.
        m_AnimationTime += static_cast<float>(std::min(MinigameCommon::FrameDelta(), kFrameCap));
        // Each turning index is checked in turn; the month and day use 1 as their "turning" mark.
        // Any step that finishes clears m_Busy and its own index.
        if (m_TurningNumber >= 0 &&
            AdvanceWheel(m_NumberWheels[m_TurningNumber], m_Numbers[m_TurningNumber], m_NumberLength, kNumberSteps))
        {
            m_Busy = 0;
            m_TurningNumber = -1;
        }
        if (m_TurningMonth >= 0 && AdvanceWheel(m_MonthWheel, m_Month, m_MonthLength, kMonthSteps))
        {
            m_Busy = 0;
            m_TurningMonth = -1;
        }
        if (m_TurningHand >= 0)
        {
            s32& value = m_Hands[m_TurningHand];
            // Hands step by time rather than by clip: 50 ms into the 200 ms step, a hand at 7 is
            // drawn at 7.25.
            if (m_AnimationTime >= kHandStepTime)
            {
                value = (value + 1) % kHandSteps;
                ShowHand(m_TurningHand, static_cast<float>(value));
                m_Busy = 0;
                m_TurningHand = -1;
            }
            else
                ShowHand(m_TurningHand, static_cast<float>(value) + m_AnimationTime / kHandStepTime);
        }
        if (m_TurningDay >= 0 && AdvanceWheel(m_DayWheel, m_Day, m_DayLength, kDaySteps))
        {
            m_Busy = 0;
            m_TurningDay = -1;
        }
        // The solution is checked only when no step is still marked busy.
        if (!m_Busy && IsSolved())
            Skip();
        return;
    }
    // Between steps, the hand cursor shows over any number area, the month or day area, or either
    // hand image.
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
    bool over = MinigameCommon::HitTest(m_MonthArea, scene) || MinigameCommon::HitTest(m_DayArea, scene) ||
                MinigameCommon::HitTest(m_HandObjects[0], scene) || MinigameCommon::HitTest(m_HandObjects[1], scene);
    for (s32 i = 0; !over && i < kNumberCount; ++i)
        over = MinigameCommon::HitTest(m_NumberAreas[i], scene);
    if (over)
        MinigameCommon::SetHandCursor();
}

void ClockWithDataMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    if (HasHintCaption())
        m_HintCaption.Draw(renderer);
}

bool ClockWithDataMinigame::OnMouseDown(const CPoint2i& point)
{
    // While solved or mid-step every press is swallowed, so no new step starts while one is
    // running.
    if (m_Solved || m_Busy)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    // A click on the caption button toggles the speech bubble with the feedback text id.
    if (HasHintCaption() && m_HintCaption.OnClick(point))
    {
        MinigameHintFeedback::ToggleSpeechBubble(m_Steps.GetFeedback().GetTextId());
        return true;
    }
    // The turning marks are cleared first so that only what this press hits will turn. The first
    // hit number area wins, and a hit on hand 1 overrides hand 0.
    m_TurningNumber = m_TurningMonth = m_TurningHand = m_TurningDay = -1;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kNumberCount && m_TurningNumber < 0; ++i)
        // A wheel missing from the scene cannot turn.
        if (m_NumberWheels[i] && MinigameCommon::HitTest(m_NumberAreas[i], scene))
            m_TurningNumber = i;
    if (MinigameCommon::HitTest(m_MonthArea, scene))
        m_TurningMonth = 1;
    if (MinigameCommon::HitTest(m_HandObjects[0], scene))
        m_TurningHand = 0;
    if (MinigameCommon::HitTest(m_HandObjects[1], scene))
        m_TurningHand = 1;
    if (MinigameCommon::HitTest(m_DayArea, scene))
        m_TurningDay = 1;
    if (m_TurningNumber < 0 && m_TurningMonth < 0 && m_TurningHand < 0 && m_TurningDay < 0)
        return false;
    // Any hand in the press picks the hand sound; otherwise the wheel sound plays.
    MinigameCommon::PlaySound(m_TurningHand >= 0 ? kHandSound : kWheelSound);
    // Restarting the time at 0 begins the step from each turning value's current position.
    m_AnimationTime = 0.0f;
    m_Busy = 1;
    return true;
}

bool ClockWithDataMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    // Reports whether the caption took the move; this is false once solved or when there is no
    // feedback text.
    return HasHintCaption() && m_HintCaption.OnMouseMove(point);
}

void ClockWithDataMinigame::Layout()
{
    m_Steps.Layout();
    // Re-places the caption from the current screen size.
    m_HintCaption.SetPosition(ClockHintCentre());
}

} // namespace game
