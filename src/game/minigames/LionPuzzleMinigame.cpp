/*
 * Runs the lion sliding-rows puzzle, keeping each tile's (column, row) in m_Cells and placing the
 * scene images only from it. A press on an arrow button records the direction and the line.
 * StartShift then gathers that line's tiles with their start positions and shows the edge tile's
 * copy one cell outside the grid. Update slides all of them one cell over m_ShiftLength ms.
 * Afterwards it advances the cells with wrap-around, snaps the tiles into place, hides the copy,
 * and finishes the puzzle if every tile is home.
 */
#include "game/minigames/LionPuzzleMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

// Indexed by the direction constants (right 0, down 1, left 2, up 3), like kSteps below.
const char* const kButtonPrefixes[4] = {"button_right_", "button_down_", "button_left_", "button_up_"};
// The step of each direction.
const CPoint2i kSteps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

s32 Wrap(s32 value)
{
    // Maps only values one step outside the grid: -1 becomes 3 and 4 becomes 0, which is all a
    // one-cell shift can produce.
    return value < 0 ? LionPuzzleMinigame::kSide - 1 : value >= LionPuzzleMinigame::kSide ? 0 : value;
}

} // namespace

LionPuzzleMinigame::LionPuzzleMinigame() = default;

LionPuzzleMinigame::~LionPuzzleMinigame() = default;

void LionPuzzleMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        ReadCommonParameter(params);
        if (params.Is("anim_len"))
            m_ShiftLength = params.GetInt();
    }
    if (qe::CScene* scene = GetScene())
    {
        for (s32 k = 0; k < kTiles; ++k)
            m_Tiles[k] = scene->FindImageObject(MinigameCommon::PaddedName("", k + 1).GetText());
        for (s32 n = 0; n < kSide; ++n)
            for (s32 d = 0; d < 4; ++d)
                m_Buttons[d][n] = scene->FindImageObject(MinigameCommon::NumberedName(kButtonPrefixes[d], n + 1).GetText());
    }
    LayoutTiles();
}

qe::CSceneObject* LionPuzzleMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Tiles[0];
}

void LionPuzzleMinigame::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    if (!m_Shifting)
    {
        if (HitTestButtons(m_MousePosition).X >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Elapsed += MinigameCommon::FrameDelta();
    if (m_Elapsed < m_ShiftLength)
    {
        // Every moving tile and the copy travel the same offset; a step of (1, 0) with 80-unit
        // cells moves them 80 units right over the shift.
        const float t = MinigameGrid::Progress(m_Elapsed, m_ShiftLength);
        const CVector2 offset(static_cast<float>(m_Step.X) * m_CellSize.X, static_cast<float>(m_Step.Y) * m_CellSize.Y);
        for (s32 i = 0; i < m_MovingCount; ++i)
            MinigameGrid::MoveAlong(m_Moving[i], m_Starts[i], offset, t);
        MinigameGrid::MoveAlong(m_Copy, m_Starts[kSide], offset, t);
        return;
    }
    if (m_Pressed.X >= 0)
        MinigameGrid::SetHidden(m_Buttons[m_Pressed.X][m_Pressed.Y], false);
    for (s32 i = 0; i < m_MovingCount; ++i)
    {
        // m_MovingIndices holds (k / 4, k mod 4), so X x 4 + Y recovers the tile index k.
        CPoint2i& cell = m_Cells[m_MovingIndices[i].X * kSide + m_MovingIndices[i].Y];
        cell = CPoint2i(Wrap(cell.X + m_Step.X), Wrap(cell.Y + m_Step.Y));
    }
    LayoutTiles();
    m_Shifting = 0;
    // The copy is only animation: the real edge tile has meanwhile wrapped to the far cell and
    // been laid out there.
    MinigameGrid::SetHidden(m_Copy, true);
    m_Copy = nullptr;
    if (IsSolved())
        Skip();
}

bool LionPuzzleMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Shifting)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const CPoint2i pressed = HitTestButtons(point);
    if (pressed.X < 0)
        return false;
    m_Pressed = pressed;
    MinigameGrid::SetHidden(m_Buttons[pressed.X][pressed.Y], true);
    m_Step = kSteps[pressed.X];
    // Right and left buttons shift the row numbered by the button; down and up buttons shift that
    // column.
    m_Line = m_Step.X != 0 ? CPoint2i(-1, pressed.Y) : CPoint2i(pressed.Y, -1);
    StartShift();
    m_Elapsed = 0;
    m_Shifting = 1;
    MinigameCommon::PlaySound(kButtonSound);
    MinigameCommon::PlaySound(kMoveSound);
    return false;
}

void LionPuzzleMinigame::LayoutTiles()
{
    for (s32 k = 0; k < kTiles; ++k)
        MinigameGrid::PlaceInCell(m_Tiles[k], m_Origin, m_CellSize, m_Cells[k].X, m_Cells[k].Y);
}

CPoint2i LionPuzzleMinigame::HitTestButtons(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 d = 0; d < 4; ++d)
        for (s32 n = 0; n < kSide; ++n)
            if (MinigameCommon::HitTest(m_Buttons[d][n], scene))
                return CPoint2i(d, n);
    return CPoint2i(-1, -1);
}

void LionPuzzleMinigame::StartShift()
{
    const bool vertical = m_Step.Y != 0;
    m_MovingCount = 0;
    s32 edgeTile = -1;
    // Tiles are taken in index order whatever their place along the line; the count cap stops at
    // the four tiles a line holds.
    for (s32 k = 0; k < kTiles && m_MovingCount < kSide; ++k)
    {
        const CPoint2i& cell = m_Cells[k];
        if (vertical ? cell.X != m_Line.X : cell.Y != m_Line.Y)
            continue;
        m_Moving[m_MovingCount] = m_Tiles[k];
        m_Starts[m_MovingCount] = m_Tiles[k] ? m_Tiles[k]->GetPosition() : CVector2();
        m_MovingIndices[m_MovingCount] = CPoint2i(k / kSide, k % kSide);
        ++m_MovingCount;
        // The tile on the far edge in the direction of the shift wraps round.
        const s32 along = vertical ? cell.Y : cell.X;
        const s32 step = vertical ? m_Step.Y : m_Step.X;
        // The tile in the last cell moves off the grid for a positive step, and the tile in cell 0
        // for a negative one.
        if ((step > 0 && along == kSide - 1) || (step < 0 && along == 0))
            edgeTile = k;
    }
    m_Copy = nullptr;
    qe::CScene* scene = GetScene();
    if (edgeTile < 0 || !scene)
        return;
    m_Copy = scene->FindImageObject(MinigameCommon::PaddedName("", edgeTile + 1, "_copy1").GetText());
    if (!m_Copy)
        return;
    // One cell outside the grid, before the line's first cell.
    const s32 line = vertical ? m_Line.X : m_Line.Y;
    // The copy enters from the side opposite the edge tile's exit. Shifting row 2 right starts it
    // in cell (-1, 2); shifting column 1 up starts it in cell (1, 4).
    const s32 outside = (vertical ? m_Step.Y : m_Step.X) > 0 ? -1 : kSide;
    const CVector2 corner = vertical ? MinigameGrid::CellCorner(m_Origin, m_CellSize, line, outside)
                                     : MinigameGrid::CellCorner(m_Origin, m_CellSize, outside, line);
    // The corner is offset by half the copy's size, so the copy's position is its centre.
    m_Starts[kSide] = corner + m_Copy->GetSize() * 0.5f;
    m_Copy->SetPosition(m_Starts[kSide]);
    MinigameGrid::SetHidden(m_Copy, false);
}

bool LionPuzzleMinigame::IsSolved() const
{
    for (s32 k = 0; k < kTiles; ++k)
        if (m_Cells[k].X != k % kSide || m_Cells[k].Y != k / kSide)
            return false;
    return true;
}

} // namespace game
