/*
 * Runs the light labyrinth. Chips taken from a tray are dropped into sockets, and light spreads
 * from the entry socket through neighbouring sockets that hold a chip; lighting the exit socket
 * solves the minigame. A chip's state lives only in which image is shown: the tray image, the
 * socket's unlit or lit image, or the cursor chip while it is held. RecomputeLight rebuilds the
 * light, paths and junction glows from those images. Each drop starts a delay in Update, after
 * which the light is recomputed and the exit is checked.
 */
#include "game/minigames/MinigameLabyrinthWithLight.h"

#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <cmath>

namespace game {

namespace {

using Labyrinth = MinigameLabyrinthWithLight;

// Marks no chip. Elsewhere X is a tray slot and Y a socket index, and the other coordinate is -1.
const CPoint2i kNothing{-1, -1};
// Passed to RecomputeLight when no socket should sound.
constexpr s32 kNone = -1;

// Each socket's neighbours by number, in the order the light tries them; 0 ends a list.
constexpr s32 kNeighbours[Labyrinth::kSockets][4] = {
    {2, 8},           {1, 3},         {2, 4},      {3, 5, 7},    {4, 7, 13},
    {9, 15},          {4, 5, 12, 18}, {1, 11},     {3, 6, 11},   {16},
    {8, 9, 14, 16},   {13, 19, 5, 7}, {5, 12},     {11, 16, 20}, {6, 17},
    {10, 11, 14, 22}, {15, 18, 20},   {7, 17, 21}, {12, 21},     {14, 17, 22, 23},
    {18, 19, 23},     {16, 20},       {20, 21}};

// The sockets at both ends of each light path by number: 0 counts as lit, -1 never is.
constexpr s32 kPathEnds[Labyrinth::kPaths][2] = {
    {10, 0}, {10, 16}, {16, 22}, {-1, -1}, {-1, -1}, {11, 8},  {1, 8},   {1, 2},
    {2, 3},  {9, 3},   {11, 9},  {20, 14}, {22, 20}, {-1, -1}, {17, 15}, {9, 6},
    {15, 6}, {3, 4},   {4, 5},   {7, 4},   {13, 5},  {-1, -1}, {7, 18},  {12, 13},
    {13, 0}, {13, 0},  {12, 19}, {21, 19}, {21, 18}, {21, 23}, {17, 18}};

// The junction glows: the first when all three sockets are lit, else each other one whose two
// sockets are.
constexpr const char* kGlowNames[Labyrinth::kJunctions][4] = {
    {"shine04", "shine4_1", "shine4_2", "shine4_3"},
    {"shine14", "shine14_1", "shine14_2", "shine14_3"},
    {"shine22", "shine22_1", "shine22_2", "shine22_3"}};
// Socket numbers here are 1-based, as in the tables above. For junction 0, sockets 11, 14 and 16
// all lit show shine04. Otherwise, 11 and 16 lit show shine4_1, 16 and 14 show shine4_2, and 11
// and 14 show shine4_3: pair k matches glow k+1.
constexpr s32 kJunctionAll[Labyrinth::kJunctions][3] = {{11, 14, 16}, {17, 20, 23}, {5, 7, 12}};
constexpr s32 kJunctionPairs[Labyrinth::kJunctions][3][2] = {
    {{11, 16}, {16, 14}, {11, 14}}, {{20, 23}, {17, 23}, {20, 17}}, {{5, 12}, {5, 7}, {7, 12}}};

} // namespace

MinigameLabyrinthWithLight::MinigameLabyrinthWithLight()
    : FullScreenMinigame({.inventoryOff = true, .cursorShown = true})
{
    for (s32& light : m_Light)
        light = kNoChip;
}

MinigameLabyrinthWithLight::~MinigameLabyrinthWithLight() = default;

void MinigameLabyrinthWithLight::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
        ReadCommonParameter(params);
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    m_CursorChip = scene->FindImageObject("chip_cursor");
    MinigameCommon::SetShown(m_CursorChip, false);
    // Chips start in the tray: every tray chip is shown, while the cursor chip and every socket
    // image are hidden.
    for (s32 n = 1; n <= kTraySlots; ++n) {
        m_TrayChips[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("chip_take_", n).GetText());
        MinigameCommon::SetShown(m_TrayChips[n - 1], true);
    }
    for (s32 n = 1; n <= kPaths; ++n) {
        qe::CImageObject* path = nullptr;
        // Path images are looked up with TryFindImageObject, so an absent one is simply not
        // stored.
        if (scene->TryFindImageObject(MinigameCommon::PaddedName("shine", n).GetText(), path))
            m_Paths[n - 1] = path;
        MinigameCommon::SetShown(m_Paths[n - 1], false);
    }
    for (s32 n = 1; n <= kSockets; ++n) {
        m_Chips[n - 1] = scene->FindImageObject(MinigameCommon::PaddedName("chip_", n).GetText());
        m_LitChips[n - 1] = scene->FindImageObject(MinigameCommon::PaddedName("chip_shine_", n).GetText());
        MinigameCommon::SetShown(m_Chips[n - 1], false);
        MinigameCommon::SetShown(m_LitChips[n - 1], false);
    }
    for (s32 group = 0; group < kJunctions; ++group)
        for (s32 glow = 0; glow < 4; ++glow) {
            m_Glows[group][glow] = scene->FindImageObject(kGlowNames[group][glow]);
            MinigameCommon::SetShown(m_Glows[group][glow], false);
        }
}

qe::CSceneObject* MinigameLabyrinthWithLight::GetHintObject(const char*)
{
    // Gives the configured hint object while active, otherwise the cursor chip.
    return m_Active ? m_HintObject : m_CursorChip;
}

void MinigameLabyrinthWithLight::Skip()
{
    if (m_Solved)
        return;
    // Every chip, path and glow is hidden before the base skip.
    HideAll();
    FullScreenMinigame::Skip();
}

void MinigameLabyrinthWithLight::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    // The light waits kLightDelay after a drop; presses are swallowed meanwhile, and the exit
    // check follows the recompute.
    if (m_DelayRunning) {
        m_Elapsed += MinigameCommon::CappedFrameDelta();
        if (m_Elapsed < kLightDelay)
            return;
        m_DelayRunning = 0;
        RecomputeLight(kNone);
        if (MinigameCommon::IsShown(m_LitChips[kExitSocket])) {
            Skip();
            return;
        }
    }
    if (m_Held == kNothing) {
        if (ChipAt(m_MousePosition) != kNothing)
            MinigameCommon::SetHandCursor();
        return;
    }
    if (m_MousePosition == m_LastMouse)
        return;
    // The cursor chip moves by the mouse's step, keeping the grab offset.
    if (m_CursorChip)
        m_CursorChip->SetPosition(m_CursorChip->GetPosition() +
                                  CVector2(static_cast<float>(m_MousePosition.X - m_LastMouse.X),
                                           static_cast<float>(m_MousePosition.Y - m_LastMouse.Y)));
    m_LastMouse = m_MousePosition;
    if (InForbiddenBand(m_MousePosition, CHud::GetScreenSize().X)) {
        // Out of the board: the chip goes back where it came from.
        if (m_CursorChip)
            m_CursorChip->SetPosition(CVector2(10000.0f, m_CursorChip->GetPosition().Y));
        // The far press runs OnMouseDown's drop branch; with no target found there, the chip lands
        // on m_Held, its own tray slot or socket.
        OnMouseDown(CPoint2i(10000, 10000));
    }
}

bool MinigameLabyrinthWithLight::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // Presses during the light delay are taken but do nothing.
    if (m_DelayRunning)
        return true;
    if (m_Held == kNothing) {
        const CPoint2i chip = ChipAt(point);
        if (chip == kNothing)
            return false;
        m_Held = chip;
        MinigameCommon::PlaySound(kTakeSound);
        // The chip's picture comes from the tray slot, or else from whichever of the socket's
        // unlit and lit images is shown.
        qe::CImageObject* from =
            chip.X >= 0 ? m_TrayChips[chip.X]
                        : (MinigameCommon::IsShown(m_Chips[chip.Y]) ? m_Chips[chip.Y] : m_LitChips[chip.Y]);
        CVector2 position = from ? from->GetPosition() : CVector2();
        if (chip.X >= 0)
            MinigameCommon::SetShown(m_TrayChips[chip.X], false);
        else {
            MinigameCommon::SetShown(m_Chips[chip.Y], false);
            MinigameCommon::SetShown(m_LitChips[chip.Y], false);
        }
        // Removing a socket chip may cut the light to other sockets, so the light is recomputed at
        // once.
        RecomputeLight(kNone);
        position -= CVector2(0.5f, 0.5f);
        const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
        // m_Grab is the chip's position minus the pointer in scene space. DropTargetAt adds it
        // back, so the test is made where the chip is, not where the pointer is.
        m_Grab = position;
        m_Grab -= CVector2(static_cast<float>(scene.X), static_cast<float>(scene.Y));
        if (m_CursorChip) {
            m_CursorChip->SetPosition(position);
            MinigameCommon::SetShown(m_CursorChip, true);
        }
        MinigameCommon::SetCursorHidden(true);
        m_MousePosition = point;
        m_LastMouse = point;
        return false;
    }
    const CPoint2i target = DropTargetAt(point);
    MinigameCommon::SetCursorHidden(false);
    // With no target, the chip returns where it was picked up.
    CPoint2i landing = target == kNothing ? m_Held : target;
    if (landing.X >= 0)
        MinigameCommon::SetShown(m_TrayChips[landing.X], true);
    else
        MinigameCommon::SetShown(m_Chips[landing.Y], true);
    MinigameCommon::SetShown(m_CursorChip, false);
    // A chip landing in the tray makes the tray's own sound, not that of a socket.
    RecomputeLight(landing.Y);
    if (landing.X >= 0)
        MinigameCommon::PlaySound(kChipSound);
    m_Held = kNothing;
    // Every drop, even one back into the tray, starts the delay that ends in the exit check.
    m_DelayRunning = 1;
    m_Elapsed = 0;
    return false;
}

bool MinigameLabyrinthWithLight::InForbiddenBand(const CPoint2i& point, s32 designWidth)
{
    const s32 x = point.X;
    const s32 y = point.Y;
    // Works on the unconverted mouse point. For designWidth 1366 the corner band is y > 520 and x
    // > 1150; for 1024 it is y > 625 and x > 1150 - 342 = 808.
    if (y > 680 || (y < 110 && x < 150) || (y > 610 && x < 210))
        return true;
    return y > (designWidth == 1366 ? 520 : 625) && x > 1150 - (1366 - designWidth);
}

// Spreads the light depth-first. A dark neighbour is marked kLighting before the recursion, so
// cycles in kNeighbours stop, and a socket becomes kLit only after its neighbours. Only sockets
// holding a chip (kDark) carry light, and kNoChip blocks it. Socket index 0, number 1, tries
// numbers 2 and then 8.
void MinigameLabyrinthWithLight::Spread(s32 socket)
{
    for (const s32 number : kNeighbours[socket]) {
        if (number == 0)
            break;
        if (m_Light[number - 1] == kDark) {
            m_Light[number - 1] = kLighting;
            Spread(number - 1);
        }
    }
    m_Light[socket] = kLit;
}

void MinigameLabyrinthWithLight::RecomputeLight(s32 soundSocket)
{
    // The shown images are the only record of placed chips, so each pass starts from them.
    for (s32 s = 0; s < kSockets; ++s)
        m_Light[s] =
            MinigameCommon::IsShown(m_Chips[s]) || MinigameCommon::IsShown(m_LitChips[s]) ? kDark : kNoChip;
    if (m_Light[kEntrySocket] == kDark) {
        m_Light[kEntrySocket] = kLighting;
        Spread(kEntrySocket);
    }
    for (s32 s = 0; s < kSockets; ++s) {
        if (m_Light[s] != kNoChip) {
            MinigameCommon::SetShown(m_LitChips[s], m_Light[s] == kLit);
            MinigameCommon::SetShown(m_Chips[s], m_Light[s] != kLit);
        }
        // Only the socket a chip just landed in makes a sound: the lit sound or the plain chip
        // sound.
        if (s == soundSocket)
            MinigameCommon::PlaySound(m_Light[s] == kLit ? kLitChipSound : kChipSound);
    }
    // Numbers are 1-based, so number n reads the lit image of socket n-1.
    auto lit = [this](s32 number) {
        return number == 0 || (number > 0 && MinigameCommon::IsShown(m_LitChips[number - 1]));
    };
    // A path shows when both its ends are lit: the first path, {10, 0}, needs only socket 10.
    for (s32 p = 0; p < kPaths; ++p)
        MinigameCommon::SetShown(m_Paths[p], lit(kPathEnds[p][0]) && lit(kPathEnds[p][1]));
    for (s32 group = 0; group < kJunctions; ++group) {
        // All glows are cleared first, and the full glow takes the place of the pair glows.
        for (qe::CImageObject* glow : m_Glows[group])
            MinigameCommon::SetShown(glow, false);
        const s32* all = kJunctionAll[group];
        if (lit(all[0]) && lit(all[1]) && lit(all[2])) {
            MinigameCommon::SetShown(m_Glows[group][0], true);
            continue;
        }
        for (s32 pair = 0; pair < 3; ++pair)
            if (lit(kJunctionPairs[group][pair][0]) && lit(kJunctionPairs[group][pair][1]))
                MinigameCommon::SetShown(m_Glows[group][pair + 1], true);
    }
}

CPoint2i MinigameLabyrinthWithLight::ChipAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // Tray chips are tested before sockets, so a tray chip wins where both are hit.
    for (s32 slot = 0; slot < kTraySlots; ++slot)
        if (MinigameCommon::IsShown(m_TrayChips[slot]) && MinigameCommon::HitTest(m_TrayChips[slot], scene))
            return CPoint2i(slot, -1);
    for (s32 s = 0; s < kSockets; ++s)
        if ((MinigameCommon::IsShown(m_Chips[s]) && MinigameCommon::HitTest(m_Chips[s], scene)) ||
            (MinigameCommon::IsShown(m_LitChips[s]) && MinigameCommon::HitTest(m_LitChips[s], scene)))
            return CPoint2i(-1, s);
    return kNothing;
}

CPoint2i MinigameLabyrinthWithLight::DropTargetAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // The test point is where the chip is, pointer plus grab offset; only an empty socket other
    // than the held one is taken, tested with its chip image.
    const CPoint2i at(scene.X + static_cast<s32>(m_Grab.X), scene.Y + static_cast<s32>(m_Grab.Y));
    // A lit socket hides its placed chip but is taken all the same.
    for (s32 s = 0; s < kSockets; ++s)
        if (s != m_Held.Y && !MinigameCommon::IsShown(m_Chips[s]) &&
            !MinigameCommon::IsShown(m_LitChips[s]) && MinigameCommon::HitTest(m_Chips[s], at))
            return CPoint2i(-1, s);
    // Only empty tray slots take a chip.
    for (s32 slot = 0; slot < kTraySlots; ++slot)
        if (!MinigameCommon::IsShown(m_TrayChips[slot]) && MinigameCommon::HitTest(m_TrayChips[slot], at))
            return CPoint2i(slot, -1);
    return kNothing;
}

void MinigameLabyrinthWithLight::HideAll()
{
    for (qe::CImageObject* path : m_Paths)
        MinigameCommon::SetShown(path, false);
    for (s32 s = 0; s < kSockets; ++s) {
        MinigameCommon::SetShown(m_Chips[s], false);
        MinigameCommon::SetShown(m_LitChips[s], false);
    }
    for (auto& group : m_Glows)
        for (qe::CImageObject* glow : group)
            MinigameCommon::SetShown(glow, false);
    for (qe::CImageObject* chip : m_TrayChips)
        MinigameCommon::SetShown(chip, false);
    MinigameCommon::SetShown(m_CursorChip, false);
}

} // namespace game
