/*
 * Runs the turtle block-pushing board: a 7 by 9 grid of cell values built once in the constructor,
 * plus a turtle cell and three block cells, all kept as grid coordinates that PlacePieces turns
 * into scene positions. A click on an arrow is judged at once in OnMouseDown, which moves the
 * turtle and any pushed block on the grid. Update then plays the turtle's walk clip through
 * UpdateMove, and only after that are the pieces drawn on their new cells. A block pushed onto its
 * goal plays its settle clip and can no longer be pushed. The reset button starts a blink in
 * UpdateBlink that ends in Reset, and while a move or blink runs, m_Busy makes OnMouseDown ignore
 * the board.
 */
#include "game/minigames/MinigameTurtleMoveBlocks.h"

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

// Indexed by block number, in the same order as kBlockStarts and kBlockGoals; Load looks each name
// up in the scene.
constexpr const char* kTurtleSettleNames[MinigameTurtleMoveBlocks::kBlockCount] = {"anim_red", "anim_yellow",
                                                                                  "anim_blue"};
constexpr const char* kTurtleBlockNames[MinigameTurtleMoveBlocks::kBlockCount] = {"box_red", "box_yellow",
                                                                                 "box_blue"};
// Indexed by direction, matching the rows of kSteps and kTurtleAngles, so HitButton's answer picks
// both the step and the turn.
constexpr const char* kTurtleButtonNames[MinigameTurtleMoveBlocks::kDirectionCount] = {
    "button_left", "button_right", "button_up", "button_down"};
// The turtle's clip walks upwards; the other directions turn it.
constexpr float kTurtleAngles[MinigameTurtleMoveBlocks::kDirectionCount] = {
    -std::numbers::pi_v<float> / 2.0f, std::numbers::pi_v<float> / 2.0f, 0.0f, std::numbers::pi_v<float>};

} // namespace

// Building m_Grid from CellValue keeps the two in agreement; the pieces start on their start
// cells, but the scene objects are only found in Load.
MinigameTurtleMoveBlocks::MinigameTurtleMoveBlocks() : m_Steps({.inventoryOff = true})
{
    for (s32 x = 0; x < kColumns; ++x)
        for (s32 y = 0; y < kRows; ++y)
            m_Grid[x][y] = CellValue(x, y);
    for (s32 b = 0; b < kBlockCount; ++b)
        m_Blocks[b] = CPoint2i(kBlockStarts[b][0], kBlockStarts[b][1]);
}

MinigameTurtleMoveBlocks::~MinigameTurtleMoveBlocks() = default;

// Bottom row 8 is rock except column 2, the turtle's start, so the turtle can only leave it
// upwards. Example: (2, 8) gives kFree, (3, 8) kRock, and (5, 6), the turtle's goal, kNestInner.
s32 MinigameTurtleMoveBlocks::CellValue(s32 x, s32 y)
{
    if (!InGrid(CPoint2i(x, y)))
        return 0;
    if (y == 8)
        return x == 2 ? kFree : kRock;
    static constexpr s32 rocks[][2] = {{0, 1}, {4, 1}, {5, 1}, {3, 3}, {2, 4}, {4, 5}, {6, 5}, {4, 6}, {4, 7}};
    for (const auto& rock : rocks)
        if (rock[0] == x && rock[1] == y)
            return kRock;
    // (5, 5) is the nest's own cell and the 2 by 2 square at x 5..6, y 6..7 its inner part;
    // OnMouseDown treats both alike.
    if (x == 5 && y == 5)
        return kNest;
    if ((x == 5 || x == 6) && (y == 6 || y == 7))
        return kNestInner;
    return kFree;
}

// Cells are 42 units square with the grid's corner at (363, 219), and half the object's size is
// added. Example: cell (2, 8) with size 40 x 40 gives (363 + 84 + 20, 219 + 336 + 20) = (467,
// 575).
CVector2 MinigameTurtleMoveBlocks::CellPosition(const CPoint2i& cell, const CVector2& size)
{
    return CVector2(363.0f + 42.0f * static_cast<float>(cell.X) + size.X / 2.0f,
                    219.0f + 42.0f * static_cast<float>(cell.Y) + size.Y / 2.0f);
}

// The turtle clip's duration becomes the length of one step; without that clip the step keeps its
// default of 100.
void MinigameTurtleMoveBlocks::Load()
{
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    m_TurtleClip = scene->FindClipObject("anim_turtle");
    if (m_TurtleClip)
        m_StepLength = m_TurtleClip->GetDuration();
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("blink_anim_len"))
            m_BlinkLength = params.GetInt();
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    // Any of these lookups may yield null; later code either checks the pointer or hands it to a
    // MinigameCommon helper.
    for (s32 b = 0; b < kBlockCount; ++b)
    {
        m_SettleClips[b] = scene->FindClipObject(kTurtleSettleNames[b]);
        m_BlockImages[b] = scene->FindImageObject(kTurtleBlockNames[b]);
    }
    for (s32 d = 0; d < kDirectionCount; ++d)
        m_Buttons[d] = scene->FindImageObject(kTurtleButtonNames[d]);
    m_Reset = scene->FindImageObject("reset");
    // Puts pieces, buttons and settle clips in their start state now that the objects are known.
    Reset();
}

qe::CSceneObject* MinigameTurtleMoveBlocks::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_TurtleClip;
}

// Leaves m_Busy, m_Blinking and m_Elapsed alone; UpdateBlink clears the flags before calling it.
// Every block goes back to kLoose, so a settled block can be pushed again.
void MinigameTurtleMoveBlocks::Reset()
{
    m_Turtle = CPoint2i(kTurtleStart[0], kTurtleStart[1]);
    for (s32 b = 0; b < kBlockCount; ++b)
    {
        m_Blocks[b] = CPoint2i(kBlockStarts[b][0], kBlockStarts[b][1]);
        if (qe::CClipObject* settle = m_SettleClips[b])
        {
            // Settle clips return to their first frame and show; Skip and the end of a settle hide
            // them.
            MinigameCommon::ShowClipTime(settle->GetClip(), 0);
            MinigameCommon::SetShown(settle, true);
        }
        m_Settled[b] = kLoose;
    }
    for (qe::CImageObject* button : m_Buttons)
        MinigameCommon::SetShown(button, true);
    MinigameCommon::SetShown(m_Reset, true);
    if (m_TurtleClip)
        m_TurtleClip->SetAngle(0.0f);
    PlacePieces();
}

void MinigameTurtleMoveBlocks::PlacePieces()
{
    for (s32 b = 0; b < kBlockCount; ++b)
        if (qe::CImageObject* block = m_BlockImages[b])
            block->SetPosition(CellPosition(m_Blocks[b], block->GetSize()));
    if (m_TurtleClip)
        m_TurtleClip->SetPosition(CellPosition(m_Turtle, m_TurtleClip->GetSize()));
}

// A block counts as placed once it has arrived, not only once it has settled, and the turtle must
// stand on its goal as well.
bool MinigameTurtleMoveBlocks::IsSolved() const
{
    for (s32 state : m_Settled)
        if (state == kLoose)
            return false;
    return m_Turtle == CPoint2i(kTurtleGoal[0], kTurtleGoal[1]);
}

// The point is turned into scene coordinates; arrows are tested before reset, in direction order,
// and the first hit wins.
s32 MinigameTurtleMoveBlocks::HitButton(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    const s32 direction = MinigameCommon::FirstHit(m_Buttons, kDirectionCount, scene);
    if (direction >= 0)
        return direction;
    return MinigameCommon::HitTest(m_Reset, scene) ? kResetButton : kNoButton;
}

// Blocks never share a cell, since a push needs an empty cell behind the block.
s32 MinigameTurtleMoveBlocks::BlockAt(const CPoint2i& cell) const
{
    for (s32 b = 0; b < kBlockCount; ++b)
        if (m_Blocks[b] == cell)
            return b;
    return -1;
}

// Jumps the board to its solved picture: settle clips hidden, every piece on its goal, buttons and
// reset shown. m_Solved then makes Update and OnMouseDown do nothing, and a second Skip returns at
// once.
void MinigameTurtleMoveBlocks::Skip()
{
    if (m_Solved)
        return;
    for (qe::CClipObject* settle : m_SettleClips)
        MinigameCommon::SetShown(settle, false);
    for (qe::CImageObject* button : m_Buttons)
        MinigameCommon::SetShown(button, true);
    MinigameCommon::SetShown(m_Reset, true);
    m_Turtle = CPoint2i(kTurtleGoal[0], kTurtleGoal[1]);
    for (s32 b = 0; b < kBlockCount; ++b)
        m_Blocks[b] = CPoint2i(kBlockGoals[b][0], kBlockGoals[b][1]);
    PlacePieces();
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameTurtleMoveBlocks::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameTurtleMoveBlocks::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

// A running blink takes precedence over a move; only when neither runs does hovering an arrow or
// reset give the hand cursor.
void MinigameTurtleMoveBlocks::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    const s32 dt = MinigameCommon::CappedFrameDelta();
    if (m_Blinking)
        UpdateBlink(dt);
    else if (m_Busy)
        UpdateMove(dt);
    else if (HitButton(m_MousePosition) != kNoButton)
        MinigameCommon::SetHandCursor();
}

// White with the given alpha changes only the transparency; the arrows and reset are not faded.
void MinigameTurtleMoveBlocks::SetPieceAlpha(s32 alpha)
{
    const CColor colour = CColor::CColorArgb(alpha, 255, 255, 255);
    if (m_TurtleClip)
        m_TurtleClip->SetColor(colour);
    for (s32 b = 0; b < kBlockCount; ++b)
    {
        if (m_SettleClips[b])
            m_SettleClips[b]->SetColor(colour);
        if (m_BlockImages[b])
            m_BlockImages[b]->SetColor(colour);
    }
}

// With m_BlinkLength 500: elapsed 125 gives t 0.25 and cos(π/2) = 0, so alpha 0; elapsed 250 gives
// cos(π) = -1 and alpha 255; elapsed 375 gives 0 again. Once elapsed reaches the length, alpha
// returns to 255, both flags clear and Reset rebuilds the board, showing the reset button again.
void MinigameTurtleMoveBlocks::UpdateBlink(s32 dt)
{
    m_Elapsed += dt;
    if (m_Elapsed < m_BlinkLength)
    {
        // cos² of two turns: the board fades out twice.
        const double t = static_cast<double>(m_Elapsed) / static_cast<double>(m_BlinkLength);
        const double c = std::cos(2.0 * std::numbers::pi * t);
        SetPieceAlpha(std::clamp(static_cast<s32>(255.0 * c * c), 0, 255));
        return;
    }
    SetPieceAlpha(255);
    m_Blinking = 0;
    m_Busy = 0;
    Reset();
}

// One move runs in stages on m_Elapsed: the walk clip over m_StepLength, then a done stage, then
// the settle clip for a block that arrived. The branches below test the later stages first.
void MinigameTurtleMoveBlocks::UpdateMove(s32 dt)
{
    m_Elapsed += dt;
    // m_Pushed is -1 when the move pushed nothing, which leaves both pointers null.
    qe::CClipObject* settle = m_Pushed >= 0 ? m_SettleClips[m_Pushed] : nullptr;
    qe::CImageObject* pushed = m_Pushed >= 0 ? m_BlockImages[m_Pushed] : nullptr;
    if (m_Settling)
    {
        // m_Elapsed is not zeroed when settling begins, so the settle clip starts from the time
        // already counted since the walk ended.
        const s32 duration = MinigameCommon::ClipDuration(settle);
        if (m_Elapsed <= duration)
        {
            if (settle)
                MinigameCommon::ShowClipTime(settle->GetClip(), m_Elapsed);
            return;
        }
        // The block becomes kSettled and its image takes the place of the hidden settle clip on
        // the goal cell.
        m_Settled[m_Pushed] = kSettled;
        m_Settling = 0;
        m_Busy = 0;
        if (settle)
        {
            MinigameCommon::ShowClipTime(settle->GetClip(), duration);
            settle->Stop();
            MinigameCommon::SetShown(settle, false);
        }
        MinigameCommon::SetShown(pushed, true);
        return;
    }
    if (m_WalkDone)
    {
        // A block that just reached its goal skips the pause and goes straight to its settle clip.
        if (m_Pushed >= 0 && m_Settled[m_Pushed] == kArrived)
        {
            m_Settling = 1;
            m_WalkDone = 0;
            if (m_TurtleClip)
                MinigameCommon::ShowClipTime(m_TurtleClip->GetClip(), 0);
            if (settle)
            {
                MinigameCommon::SetShown(settle, true);
                MinigameCommon::ShowClipTime(settle->GetClip(), 0);
            }
            MinigameCommon::SetShown(pushed, true);
            MinigameCommon::SetShown(m_TurtleClip, true);
            PlacePieces();
            return;
        }
        // Otherwise the pieces stay hidden for kWalkDoneDelay, then show on their new cells.
        // IsSolved is only checked here after a move, and a solved board goes through Skip.
        if (m_Elapsed <= kWalkDoneDelay)
            return;
        m_WalkDone = 0;
        m_Busy = 0;
        if (m_TurtleClip)
            MinigameCommon::ShowClipTime(m_TurtleClip->GetClip(), 0);
        MinigameCommon::SetShown(m_TurtleClip, true);
        MinigameCommon::SetShown(pushed, true);
        PlacePieces();
        if (IsSolved())
            Skip();
        return;
    }
    // During the walk the clip plays from the cell it left: m_Turtle already holds the new cell,
    // but PlacePieces only runs after the walk.
    if (m_Elapsed < m_StepLength)
    {
        if (m_TurtleClip)
            MinigameCommon::ShowClipTime(m_TurtleClip->GetClip(), m_Elapsed);
        return;
    }
    // The pressed arrow, hidden since the click, shows again.
    if (m_Pressed >= 0)
        MinigameCommon::SetShown(m_Buttons[m_Pressed], true);
    m_Elapsed = 0;
    // A refused move has m_Step (0, 0): the clip has played in place, goes back to its first frame
    // and the move ends without a done stage.
    if (m_Step == CPoint2i(0, 0))
    {
        m_Busy = 0;
        if (m_TurtleClip)
            MinigameCommon::ShowClipTime(m_TurtleClip->GetClip(), 0);
        return;
    }
    // Both stay hidden until the done stage moves them onto their new cells and shows them.
    MinigameCommon::SetShown(m_TurtleClip, false);
    MinigameCommon::SetShown(pushed, false);
    m_WalkDone = 1;
}

void MinigameTurtleMoveBlocks::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

// The steps helper sees the click first, and during a move or blink every other click is
// swallowed. A reset click returns true; a move click returns false after starting the move.
bool MinigameTurtleMoveBlocks::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Busy)
        return true;
    const s32 button = HitButton(point);
    if (button == kNoButton)
        return false;
    if (button == kResetButton)
    {
        // Hiding reset here is undone by Reset at the end of the blink.
        m_Blinking = 1;
        m_Busy = 1;
        m_Elapsed = 0;
        MinigameCommon::SetShown(m_Reset, false);
        return true;
    }
    // The turtle turns to face the chosen direction even when the move below is refused.
    m_Step = CPoint2i(kSteps[button][0], kSteps[button][1]);
    if (m_TurtleClip)
        m_TurtleClip->SetAngle(kTurtleAngles[button]);
    const CPoint2i target = m_Turtle + m_Step;
    m_Pushed = -1;
    bool allowed = false;
    // Nest cells open only while no block is loose. An empty free cell is entered directly, and a
    // free cell holding a loose block is entered by pushing it one cell on when the cell behind is
    // free and empty. Rocks, cells outside the grid, and arrived or settled blocks refuse the
    // move. Example: turtle at (2, 3) pressing up meets red on (2, 2); (2, 1) is free and empty,
    // so red moves to (2, 1) and the turtle to (2, 2).
    if (InGrid(target))
    {
        const s32 value = m_Grid[target.X][target.Y];
        const s32 block = BlockAt(target);
        if (value == kNest || value == kNestInner)
            allowed = std::none_of(std::begin(m_Settled), std::end(m_Settled), [](s32 s) { return s == kLoose; });
        else if (value == kFree && block < 0)
            allowed = true;
        else if (value == kFree && m_Settled[block] == kLoose)
        {
            const CPoint2i behind = target + m_Step;
            if (InGrid(behind) && m_Grid[behind.X][behind.Y] == kFree && BlockAt(behind) < 0)
            {
                allowed = true;
                m_Pushed = block;
            }
        }
    }
    if (allowed)
    {
        m_Turtle = target;
        if (m_Pushed >= 0)
        {
            m_Blocks[m_Pushed] += m_Step;
            // Only landing on its own goal marks a block kArrived; another block's goal has no
            // effect.
            if (m_Blocks[m_Pushed] == CPoint2i(kBlockGoals[m_Pushed][0], kBlockGoals[m_Pushed][1]))
                m_Settled[m_Pushed] = kArrived;
        }
    }
    else
        m_Step = CPoint2i(0, 0);
    // The arrow stays hidden while its move plays, and m_Busy blocks further clicks; a zeroed
    // m_Step tells UpdateMove that the move was refused.
    m_Pressed = button;
    MinigameCommon::SetShown(m_Buttons[button], false);
    m_Busy = 1;
    m_WalkDone = 0;
    m_Elapsed = 0;
    return false;
}

bool MinigameTurtleMoveBlocks::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameTurtleMoveBlocks::ShowFeedback()
{
    m_Steps.SayHint();
}

} // namespace game
