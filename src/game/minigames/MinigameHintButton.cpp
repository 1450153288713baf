/*
 * Drives the minigame hint button in the bottom-right corner, together with the time spent in the
 * minigame. Update walks the phases in order: a start delay, then charging while the resume clip
 * is scrubbed to match, then ready. A click on a ready button counts a hint use, marks the button
 * used and stops the timer. RecordTime turns the timer into a dialog in bonus replays, or into the
 * best-time achievement otherwise. In replay mode the button neither draws nor takes input.
 */
#include "game/minigames/MinigameHintButton.h"

#include "core/FixedString.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/TextConvert.h"
#include "core/ValueFormat.h"
#include "core/Vector2.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/Profile.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/play/GameWindow.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

// GetStateClipIndex picks one of these: 0 when ready, 1 when ready and hovered, 2 in the start
// phase and 3 while charging.
const char* const CMinigameHintButton::kStateClipNames[kStateClipCount] = {
    "hint_minigame_normal", "hint_minigame_normal_over", "hint_minigame_activation", "hint_minigame_resume"};

// The constructor resets both of these, so each new button starts from the defaults for the
// current difficulty.
s32 CMinigameHintButton::s_StartDelay = CMinigameHintButton::kStartDelay;
s32 CMinigameHintButton::s_ChargeTime = CMinigameHintButton::kChargeTime;

namespace {

constexpr s32 kResumeClip = 3;

SProfileValues* HintProfile()
{
    CProfileManager* profiles = CProfileManager::Instance();
    return profiles ? profiles->GetCurrentValues() : nullptr;
}

bool InReplayMode()
{
    const CGameWindow* window = CGameWindow::GetInstance();
    // Bonus game mode counts as a replay.
    return window && window->GetGameMode() == CMinigameHintButton::kBonusGameMode;
}

// Bottom-right corner of the clip on the screen's.
void PlaceInCorner(CClip& clip)
{
    const CPoint2i screen = CHud::GetScreenSize();
    const CVector2 size = clip.GetRectSize();
    // The engine places a clip by its centre. On a 1024 x 768 screen, a 200 x 100 clip goes to
    // (924, 718).
    clip.SetPosition(CVector2(static_cast<float>(screen.X) - size.X / 2, static_cast<float>(screen.Y) - size.Y / 2));
}

void CompleteReplayedLevel(CGenericDialog*, void*)
{
    // Once the level is marked completed, later calls to RecordTime in bonus mode return without
    // showing another dialog.
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->SetLevelCompleted();
}

} // namespace

// The window in play at creation is kept so that the destructor records time only in that same
// game.
CMinigameHintButton::CMinigameHintButton() : m_Game(CGameWindow::GetInstance())
{
    for (s32 i = 0; i < kStateClipCount; ++i)
        if (!m_StateClips[i].Load(kStateClipNames[i], true))
            lv::core::ShowMessageBoxF("Error", "Can't load clip '%s'.", kStateClipNames[i]);
    s_StartDelay = kStartDelay;
    // Difficulty 2 selects the longer hard charge time.
    s_ChargeTime = CHud::GetDifficulty() == 2 ? kHardChargeTime : kChargeTime;
    Layout();
    MinigameCommon::PlaySound("gui_hint_minigame");
}

CMinigameHintButton::~CMinigameHintButton()
{
    // An unsolved minigame that goes away (a new game, a load) records its time as well, but only
    // in the game it was played in.
    if (m_TimeInMinigame >= 0 && !m_Used && CGameWindow::GetInstance() &&
        CGameWindow::GetInstance() == m_Game)
        RecordTime();
}

void CMinigameHintButton::RecordTime()
{
    CGameWindow* window = CGameWindow::GetInstance();
    if (window->GetGameMode() == kBonusGameMode)
    {
        if (window->IsLevelCompleted())
            return;
        const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
        const WChar* title = strings.GetString(kTimeTitleString);
        const WChar* unit = strings.GetString(kTimeUnitString);
        WString text = title ? WString(title) : WString();
        text += u"\n";
        // Whole seconds, truncated; for example, 83456 ms reads as 83.
        text += ToWide(IntToString(m_TimeInMinigame / 1000));
        text += u" ";
        if (unit)
            text += unit;
        CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeOk);
        dialog->SetMessageText(text);
        dialog->SetOkHandler(&CompleteReplayedLevel);
        window->ShowModal(dialog);
        return;
    }
    SProfileValues* values = HintProfile();
    if (!values)
        return;
    // Slot 5 holds the best time in tenths of a second, and 0 means no time has been recorded yet.
    u16& best = values->Achievements[5];
    if (SProfileValues::IsEarned(best))
        return;
    // Kept below the earned mark: a longer time must neither read as earned nor wrap round.
    const u16 tenths = static_cast<u16>(std::min(m_TimeInMinigame / 100, static_cast<s32>(kBestTimeLimit)));
    if (best == 0 || tenths < best)
    {
        best = tenths;
        // The achievement is awarded only when a new best comes in at or under kThinkerTime.
        if (best <= kThinkerTime)
            window->AwardAchievement("thinker");
    }
}

void CMinigameHintButton::Update()
{
    const s32 dt = MinigameCommon::CappedFrameDelta();
    // The timer saturates at the s32 maximum instead of wrapping. A value of -1, set when the hint
    // is used, stops it for good.
    if (m_TimeInMinigame >= 0)
        m_TimeInMinigame = m_TimeInMinigame > std::numeric_limits<s32>::max() - dt ? std::numeric_limits<s32>::max()
                                                                                   : m_TimeInMinigame + dt;
    if (m_Phase == kPhaseStart)
    {
        m_PhaseTime += dt;
        if (m_PhaseTime >= s_StartDelay)
            SetPhase(kPhaseCharging);
    }
    else if (m_Phase == kPhaseCharging)
    {
        m_PhaseTime += dt;
        if (m_PhaseTime < s_ChargeTime)
            m_StateClips[kResumeClip].SetTime(static_cast<s32>(static_cast<float>(m_PhaseTime) * kChargeClipScale /
                                                               static_cast<float>(s_ChargeTime)));
        else
        {
            MinigameCommon::PlaySound("gui_add_hint");
            SetPhase(kPhaseReady);
        }
    }
    // Only the clip shown for the current phase and hover advances.
    m_StateClips[GetStateClipIndex()].Update();
}

void CMinigameHintButton::Draw(lv::graphics::CRenderer& renderer)
{
    if (InReplayMode())
        return;
    m_BackgroundClip.Draw(renderer);
    m_StateClips[GetStateClipIndex()].Draw(renderer);
}

bool CMinigameHintButton::TakesPressAt(s32 x, s32 y) const
{
    // Presses are refused during a tutorial step, which is any step index of 0 or more.
    return !InReplayMode() && m_PressArea.Contains(x, y) && CHud::GetTutorialStep() < 0;
}

bool CMinigameHintButton::OnClick(s32 x, s32 y)
{
    if (!TakesPressAt(x, y))
        return false;
    // A press inside the area while the button is still charging is consumed but does nothing.
    if (m_Phase != kPhaseReady)
        return true;
    if (SProfileValues* values = HintProfile())
    {
        // An earned count stays earned.
        u16& uses = values->Achievements[3];
        // Slot 3 counts hint uses.
        if (!SProfileValues::IsEarned(uses))
            ++uses;
    }
    m_Used = 1;
    // The timer is stopped so that neither Update nor the destructor records a time once a hint
    // has been used.
    m_TimeInMinigame = -1;
    SetPhase(kPhaseStart);
    return true;
}

bool CMinigameHintButton::OnMouseMove(s32 x, s32 y)
{
    if (InReplayMode())
        return false;
    const u8 hovered = m_PressArea.Contains(x, y) ? 1 : 0;
    // The clip restarts only when the hover state flips while ready, because that flip switches
    // between clips 0 and 1.
    if (hovered != m_Hovered)
    {
        m_Hovered = hovered;
        if (m_Phase == kPhaseReady)
        {
            CClip& clip = m_StateClips[GetStateClipIndex()];
            clip.Stop();
            clip.Play();
        }
    }
    if (m_Hovered)
        MinigameCommon::SetHandCursor();
    // The move counts as handled only while the cursor is over the button.
    return m_Hovered != 0;
}

bool CMinigameHintButton::IsReady() const
{
    const CGameWindow* window = CGameWindow::GetInstance();
    // In cheat mode the button counts as ready whatever its phase.
    return (window && window->IsCheatMode()) || m_Phase == kPhaseReady;
}

void CMinigameHintButton::Layout()
{
    for (CClip& clip : m_StateClips)
        PlaceInCorner(clip);
    const SProfileValues* values = HintProfile();
    const u32 styles = values ? values->Styles : 0;
    // Two bits hold the variant, of which there are three: the fourth value (an edited profile)
    // reads as the first.
    u32 variant = (styles >> 4) & 3u;
    if (variant == 3u)
        variant = 0u;
    // For example, Styles of 0x20 gives variant 2 and loads background number 3.
    const CFixedString name = MinigameCommon::NumberedName("hint_back_", static_cast<s32>(variant + 1));
    m_BackgroundClip.Load(name.GetText(), true);
    PlaceInCorner(m_BackgroundClip);
    const CPoint2i screen = CHud::GetScreenSize();
    // The press area is a fixed kAreaWidth by kAreaHeight rectangle anchored at the screen's
    // bottom-right corner, apart from the clip sizes.
    m_PressArea = CIntRect(screen.X - kAreaWidth, screen.Y - kAreaHeight, kAreaWidth, kAreaHeight);
}

void CMinigameHintButton::SetPhase(s32 phase)
{
    // The start phase is never entered again: a used button stays ready.
    if (phase != kPhaseReady && phase != kPhaseCharging)
        return;
    if (phase == kPhaseReady)
        MinigameCommon::PlaySound("gui_add_hint");
    m_Phase = phase;
    // Each phase times itself from zero, and its clip plays from the start.
    m_PhaseTime = 0;
    CClip& clip = m_StateClips[GetStateClipIndex()];
    clip.Stop();
    clip.Play();
}

s32 CMinigameHintButton::GetStateClipIndex() const
{
    if (m_Phase == kPhaseReady)
        return m_Hovered ? 1 : 0;
    return m_Phase == kPhaseStart ? 2 : 3;
}

} // namespace game
