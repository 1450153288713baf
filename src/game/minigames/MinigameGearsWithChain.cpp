/*
 * Two levers each show one of several position images and move between positions along arrows, and
 * some moves turn blue and red gears by quarter turns and drive a chain clip. OnMouseDown selects
 * a lever or starts a move along a shown arrow. Update slides the lever image over a time
 * proportional to the distance and turns the coupled gears inside a window of that travel. On
 * arrival it swaps the visible lever image, commits the gear states modulo four and shows the new
 * arrows. IsBlocked reads the gear states to hide arrows of locked moves. The puzzle is solved
 * when both levers show their last position.
 */
#include "game/minigames/MinigameGearsWithChain.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using Gears = MinigameGearsWithChain;

// A quarter turn in radians (π/2), the angle step of one gear state.
constexpr float kQuarterTurn = 1.5707964f;
// Chain index meaning the coupling drives no chain clip.
constexpr s32 kNoChain = -1;

} // namespace

// A move that turns gears: the turn each gear takes by the end of the move, the part of the
// lever's travel the gears turn in, and the chain it drives (its clip time's change per ms).
struct MinigameGearsWithChain::SCoupling
{
    // Lever index and its start and end positions, matched against the selection and kMoves.
    s32 lever;
    s32 from;
    s32 to;
    // Per-gear step in quarter turns (-1, 0 or 1), added to the gear states when the move ends.
    s32 blue[kBlueGears];
    s32 red[kRedGears];
    // Fractions of the lever's travel between which the gears turn linearly.
    float windowStart;
    float windowEnd;
    s32 chain;
    // Sign applied to the chain clip's time change.
    s32 chainDirection;
    const char* sound;
};

namespace {

// Row 0 reads: lever 0 moving from position 3 to 0 turns gear_blue1 and gear_yellow +1 and
// gear_red1 -1 between 30% and 80% of the travel, advancing chain 0 forward. Moves with no row
// turn nothing.
constexpr Gears::SCoupling kCouplings[] = {
    {0, 3, 0, {1, 0, 0, 1}, {-1, 0, 0}, 0.3f, 0.8f, 0, 1, "locations_park_m08_panic_room_gear_chain1"},
    {0, 0, 3, {-1, 0, 0, -1}, {1, 0, 0}, 0.2f, 0.7f, 0, -1, "locations_park_m08_panic_room_gear_chain1"},
    {1, 0, 1, {0, 1, 0, 0}, {0, 0, 1}, 0.6f, 0.8f, 1, -1, "locations_park_m08_panic_room_gear"},
    {1, 1, 0, {0, -1, 0, 0}, {0, 0, -1}, 0.2f, 0.4f, 1, 1, "locations_park_m08_panic_room_gear"},
    {1, 3, 2, {0, 0, 1, 0}, {0, 1, 0}, 0.7f, 0.9f, kNoChain, 0, "locations_park_m08_panic_room_gear_chain2"},
    {1,
     2,
     3,
     {0, 0, -1, 0},
     {0, -1, 0},
     0.1f,
     0.3f,
     kNoChain,
     0,
     "locations_park_m08_panic_room_gear_chain2"},
};

constexpr const char* kBlueNames[Gears::kBlueGears] = {"gear_blue1", "gear_blue2", "gear_blue3",
                                                       "gear_yellow"};
constexpr const char* kRedNames[Gears::kRedGears] = {"gear_red1", "gear_red2", "gear_red3"};

// Keeps the state in 0..3 even for negatives: -1 gives ((-1)+4)%4 = 3.
s32 WrapTurn(s32 state)
{
    return ((state % 4) + 4) % 4;
}

} // namespace

MinigameGearsWithChain::MinigameGearsWithChain() = default;

MinigameGearsWithChain::~MinigameGearsWithChain() = default;

void MinigameGearsWithChain::Load()
{
    for (MinigameParamReader params(*this); params.Next();) {
        // Shared parameters first, then anim_speed_inv sets the time per unit of lever travel.
        ReadCommonParameter(params);
        if (params.Is("anim_speed_inv"))
            m_TimePerUnit = params.GetFloat();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 lever = 0; lever < kLevers; ++lever)
        for (s32 p = 0; p < kPositions; ++p) {
            // Position images are named by lever and position numbers, both 1-based; only position
            // 1 starts shown, so both levers begin at position 0.
            CFixedString name = MinigameCommon::NumberedName("lever", lever + 1, "_");
            name.Append(MinigameCommon::NumberedName("", p + 1).GetText());
            m_Levers[lever][p] = scene->FindImageObject(name.GetText());
            MinigameCommon::SetShown(m_Levers[lever][p], p == 0);
            for (s32 k = 0; k < kArrows; ++k) {
                // Arrow names carry the position and arrow numbers, with a "_copy1" suffix for
                // lever 1; only arrows that exist are stored, and each is hidden.
                CFixedString arrow = MinigameCommon::NumberedName("arrow_", p + 1, "_");
                arrow.Append(
                    MinigameCommon::NumberedName("", k + 1, lever == 1 ? "_copy1" : nullptr).GetText());
                qe::CImageObject* image = nullptr;
                if (scene->TryFindImageObject(arrow.GetText(), image) && image) {
                    m_ArrowImages[lever][p][k] = image;
                    MinigameCommon::SetShown(image, false);
                }
            }
        }
    for (s32 g = 0; g < kRedGears; ++g)
        m_RedGears[g] = scene->FindImageObject(kRedNames[g]);
    for (s32 g = 0; g < kBlueGears; ++g)
        m_BlueGears[g] = scene->FindImageObject(kBlueNames[g]);
    m_Chains[0] = scene->FindClipObject("chain1");
    m_Chains[1] = scene->FindClipObject("chain2");
    // Both chain clips start from the same time, which Update then advances.
    m_ChainTimes[0] = kChainStart;
    m_ChainTimes[1] = kChainStart;
    ApplyGearAngles();
}

qe::CSceneObject* MinigameGearsWithChain::GetHintObject(const char*)
{
    // Before activation the first red gear serves as the hint object.
    return m_Active ? m_HintObject : m_RedGears[0];
}

void MinigameGearsWithChain::Skip()
{
    // An unsolved skip hides every arrow before the base class's Skip runs.
    if (!m_Solved)
        for (auto& lev : m_ArrowImages)
            for (auto& pos : lev)
                for (qe::CImageObject* image : pos)
                    MinigameCommon::SetShown(image, false);
    FullScreenMinigame::Skip();
}

void MinigameGearsWithChain::RestoreOwnSteps()
{
    MinigameCommon::SetInventoryAvailable(true);
}

void MinigameGearsWithChain::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    // The inventory lock is re-asserted every frame, next to the shared HUD state.
    MinigameCommon::SetInventoryAvailable(false);
    m_Steps.UpdateHintButton();
    if (!m_Moving) {
        // Idle: hand cursor over a lever other than the selected one, or over a shown arrow of the
        // selected lever.
        const CPoint2i lever = LeverAt(m_MousePosition);
        if (lever.X >= 0 && lever.X != m_Selection.X)
            MinigameCommon::SetHandCursor();
        else if (lever.X < 0 && m_Selection.X >= 0 && ArrowAt(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    const s32 lever = m_Selection.X;
    const s32 from = m_Selection.Y;
    const s32 to = kMoves[from][m_Arrow];
    const float dt =
        static_cast<float>(std::min(MinigameCommon::FrameDelta(), MinigameCommon::kFrameDeltaCap));
    m_MoveElapsed += dt;
    // Duration is time per unit times distance: a rate of 2 over a 150-unit travel lasts 300 of
    // the frame-delta unit.
    const float length = m_TimePerUnit * m_MoveDistance;
    const SCoupling* coupling = MoveCoupling();
    if (m_MoveElapsed < length) {
        const float s = m_MoveElapsed / length;
        if (qe::CImageObject* image = m_Levers[lever][from]) {
            CVector2 along = m_MoveEnd;
            along -= m_MoveStart;
            // The image of the start position slides linearly toward the end position's image.
            image->SetPosition(m_MoveStart + along * s);
        }
        if (!coupling)
            return;
        float turned = 0.0f;
        // Before the window 0, after it 1, inside it linear: with a window of 0.3 to 0.8 and s =
        // 0.55, turned is 0.5.
        if (s > coupling->windowEnd)
            turned = 1.0f;
        else if (s >= coupling->windowStart) {
            turned = (s - coupling->windowStart) / (coupling->windowEnd - coupling->windowStart);
            if (coupling->chain != kNoChain) {
                s32& time = m_ChainTimes[coupling->chain];
                // The chain time advances only while inside the window, by 3 per delta unit,
                // truncated: a delta of 16 adds 48, while a delta under 1/3 adds nothing.
                time += coupling->chainDirection * static_cast<s32>(3.0f * dt);
                if (qe::CClipObject* chain = m_Chains[coupling->chain]) {
                    chain->GetClip().SetTime(time);
                    chain->GetClip().Update();
                }
            }
        }
        // The coupling's sound plays once per move, on the first frame that turns a gear.
        if (turned > 0.0f && !m_GearSoundPlayed) {
            m_GearSoundPlayed = 1;
            MinigameCommon::PlaySound(coupling->sound);
        }
        // Angle = (state + step × turned) × quarter turn: state 1 with step -1 at turned 0.5 gives
        // 0.5 × π/2.
        for (s32 g = 0; g < kBlueGears; ++g)
            if (coupling->blue[g] && m_BlueGears[g])
                m_BlueGears[g]->SetAngle(
                    (static_cast<float>(m_BlueStates[g]) + static_cast<float>(coupling->blue[g]) * turned) *
                    kQuarterTurn);
        for (s32 g = 0; g < kRedGears; ++g)
            if (coupling->red[g] && m_RedGears[g])
                m_RedGears[g]->SetAngle(
                    (static_cast<float>(m_RedStates[g]) + static_cast<float>(coupling->red[g]) * turned) *
                    kQuarterTurn);
        return;
    }
    // Arrival: the sliding image goes back to its own spot and is hidden, and the destination
    // image is shown in its place.
    m_Moving = 0;
    if (qe::CImageObject* image = m_Levers[lever][from]) {
        image->SetPosition(m_MoveStart);
        MinigameCommon::SetShown(image, false);
    }
    MinigameCommon::SetShown(m_Levers[lever][to], true);
    if (coupling) {
        // Gear states are committed only here, wrapped to 0..3.
        for (s32 g = 0; g < kBlueGears; ++g)
            m_BlueStates[g] = WrapTurn(m_BlueStates[g] + coupling->blue[g]);
        for (s32 g = 0; g < kRedGears; ++g)
            m_RedStates[g] = WrapTurn(m_RedStates[g] + coupling->red[g]);
    }
    // The selection follows the lever to its new position.
    m_Selection.Y = to;
    ApplyGearAngles();
    ShowArrows();
    // Solved when both levers show their last position image.
    if (MinigameCommon::IsShown(m_Levers[0][kPositions - 1]) &&
        MinigameCommon::IsShown(m_Levers[1][kPositions - 1]))
        Skip();
}

bool MinigameGearsWithChain::OnMouseDown(const CPoint2i& point)
{
    // Presses are ignored while a move animates.
    if (m_Solved || m_Moving)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const CPoint2i lever = LeverAt(point);
    // Only a different lever changes the selection; a press on the selected lever falls through to
    // the arrow check.
    if (lever.X >= 0 && lever.X != m_Selection.X) {
        m_Selection = lever;
        ShowArrows();
        return true;
    }
    // Arrows count only while some lever is selected.
    const s32 arrow = m_Selection.X >= 0 ? ArrowAt(point) : -1;
    if (arrow < 0)
        return false;
    m_Arrow = arrow;
    MinigameCommon::PlaySound("locations_park_m08_panic_room_lever_move");
    m_Moving = 1;
    m_MoveElapsed = 0.0f;
    const s32 to = kMoves[m_Selection.Y][arrow];
    // Missing images give zero vectors; a zero distance makes the length zero, so the next Update
    // finishes the move at once.
    m_MoveStart = m_Levers[m_Selection.X][m_Selection.Y]
                      ? m_Levers[m_Selection.X][m_Selection.Y]->GetPosition()
                      : CVector2();
    m_MoveEnd = m_Levers[m_Selection.X][to] ? m_Levers[m_Selection.X][to]->GetPosition() : CVector2();
    CVector2 d = m_MoveEnd;
    d -= m_MoveStart;
    m_MoveDistance = std::sqrt(d.X * d.X + d.Y * d.Y);
    // Every arrow is hidden during the move; ShowArrows brings back the valid ones on arrival.
    for (auto& lev : m_ArrowImages)
        for (auto& pos : lev)
            for (qe::CImageObject* image : pos)
                MinigameCommon::SetShown(image, false);
    // Reset, so each move can play its coupling sound once.
    m_GearSoundPlayed = 0;
    // The press starts the move but leaves the click to whatever lies beneath.
    return false;
}

CPoint2i MinigameGearsWithChain::LeverAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // Returns (lever, position) of the first shown image hit, with lever 0 checked before lever 1.
    for (s32 lever = 0; lever < kLevers; ++lever)
        for (s32 p = 0; p < kPositions; ++p)
            if (MinigameCommon::IsShown(m_Levers[lever][p]) &&
                MinigameCommon::HitTest(m_Levers[lever][p], scene))
                return CPoint2i(lever, p);
    return CPoint2i(-1, -1);
}

s32 MinigameGearsWithChain::ArrowAt(const CPoint2i& point) const
{
    // Only the arrows of the selected lever at its current position are hit-tested.
    if (m_Selection.X < 0)
        return -1;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 k = 0; k < kArrows; ++k) {
        qe::CImageObject* arrow = m_ArrowImages[m_Selection.X][m_Selection.Y][k];
        if (MinigameCommon::IsShown(arrow) && MinigameCommon::HitTest(arrow, scene))
            return k;
    }
    return -1;
}

bool MinigameGearsWithChain::IsBlocked(s32 lever, s32 position, s32 arrow) const
{
    const s32 to = kMoves[position][arrow];
    // True for a move between a and b in either direction.
    auto between = [&](s32 a, s32 b) { return (position == a && to == b) || (position == b && to == a); };
    // Even means 0 or 2 quarter turns; yellowOff holds unless gear_yellow is at exactly 2.
    const bool even1 = m_BlueStates[kBlue1] % 2 == 0;
    const bool even2 = m_BlueStates[kBlue2] % 2 == 0;
    const bool even3 = m_BlueStates[kBlue3] % 2 == 0;
    const bool yellowOff = m_BlueStates[kYellow] != 2;
    // Lever 0: moves between 0 and 1 are blocked while blue gear 2 is even, and between 2 and 4
    // while blue gear 1 is even.
    if (lever == 0)
        return (between(0, 1) && even2) || (between(2, 4) && even1);
    // Lever 1 cannot leave position 3, or reach it from 0 or 2, unless gear_yellow is at 2; moves
    // between 1 and 2 are blocked while blue gear 3 is even.
    if (position == 3 && yellowOff)
        return true;
    if (between(1, 2) && even3)
        return true;
    return (position == 0 || position == 2) && to == 3 && yellowOff;
}

void MinigameGearsWithChain::ShowArrows()
{
    for (auto& lev : m_ArrowImages)
        for (auto& pos : lev)
            for (qe::CImageObject* image : pos)
                MinigameCommon::SetShown(image, false);
    if (m_Selection.X < 0 || m_Selection.Y < 0)
        return;
    for (s32 k = 0; k < kArrows; ++k)
        if (kMoves[m_Selection.Y][k] >= 0 && !IsBlocked(m_Selection.X, m_Selection.Y, k))
            MinigameCommon::SetShown(m_ArrowImages[m_Selection.X][m_Selection.Y][k], true);
}

s32 MinigameGearsWithChain::LeverPosition(s32 lever) const
{
    // The first shown position image, or -1 when none is shown.
    for (s32 p = 0; p < kPositions; ++p)
        if (MinigameCommon::IsShown(m_Levers[lever][p]))
            return p;
    return -1;
}

const MinigameGearsWithChain::SCoupling* MinigameGearsWithChain::MoveCoupling() const
{
    const s32 from = m_Selection.Y;
    const s32 to = kMoves[from][m_Arrow];
    // The first row matching the selected lever, start and end is used.
    for (const SCoupling& coupling : kCouplings)
        if (coupling.lever == m_Selection.X && coupling.from == from && coupling.to == to)
            return &coupling;
    return nullptr;
}

void MinigameGearsWithChain::ApplyGearAngles()
{
    // Angles come straight from the committed states; null gears are skipped.
    for (s32 g = 0; g < kBlueGears; ++g)
        if (m_BlueGears[g])
            m_BlueGears[g]->SetAngle(static_cast<float>(m_BlueStates[g]) * kQuarterTurn);
    for (s32 g = 0; g < kRedGears; ++g)
        if (m_RedGears[g])
            m_RedGears[g]->SetAngle(static_cast<float>(m_RedStates[g]) * kQuarterTurn);
}

} // namespace game
