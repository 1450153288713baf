/*
 * Runs a 5 x 5 line-swapping picture puzzle in which m_Layout[c] names the part standing in cell
 * c. Load reads the swap length, finds the parts and takes the hit corner from the first part
 * before LayoutParts moves every part into the grid. A first press selects a cell and shows the
 * light over it. A second press on a neighbouring cell calls StartSwap, which records the two
 * whole lines. Update then drives AnimateSwap each frame until m_SwapLength is reached, and
 * EndSwap swaps the lines in m_Layout. Presses are refused while m_Swapping is set, and a solved
 * layout calls Skip.
 */
#include "game/minigames/DadlyPuzzleMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <tuple>
#include <utility>

namespace game {

DadlyPuzzleMinigame::DadlyPuzzleMinigame() = default;

DadlyPuzzleMinigame::~DadlyPuzzleMinigame() = default;

void DadlyPuzzleMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        ReadCommonParameter(params);
        if (params.Is("anim_len"))
            m_SwapLength = params.GetInt();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 k = 0; k < kCells; ++k)
        m_Parts[k] = scene->FindImageObject(MinigameCommon::PaddedName("part_", k + 1).GetText());
    // The hit corner is where the first part stands as authored, before the parts are laid out.
    if (m_Parts[0])
    {
        const CVector2 position = m_Parts[0]->GetPosition();
        const CVector2 size = m_Parts[0]->GetSize();
        // Position is the part's centre, so subtracting half its size gives its top-left corner,
        // which is then moved 2 pixels inward on each axis. Example: a 78 x 78 part centred at
        // (188, 98) gives the corner (151, 61).
        m_HitCorner = CPoint2i(static_cast<s32>(position.X - size.X / 2) + 2,
                               static_cast<s32>(position.Y - size.Y / 2) + 2);
    }
    m_Light = scene->FindImageObject("light");
    LayoutParts();
}

qe::CSceneObject* DadlyPuzzleMinigame::GetHintObject(const char*)
{
    // Before activation the hint points at the first part; while active, it points at
    // m_HintObject.
    return m_Active ? m_HintObject : m_Parts[0];
}

void DadlyPuzzleMinigame::Update()
{
    // The hint button is updated every frame, even after the puzzle is solved.
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    if (!m_Swapping)
    {
        const s32 cell = CellAt(m_MousePosition);
        // The hand shows only over a cell that a press would act on: any cell while nothing is
        // selected, otherwise only a neighbour of the selection.
        if (cell >= 0 && (m_Selected < 0 || IsNeighbour(cell)))
            MinigameCommon::SetHandCursor();
        return;
    }
    // Elapsed time grows by the capped frame delta, so one long frame cannot jump straight to the
    // end of the swap.
    m_Elapsed += MinigameCommon::CappedFrameDelta();
    if (m_Elapsed < m_SwapLength)
        AnimateSwap();
    else
        EndSwap();
}

bool DadlyPuzzleMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Swapping)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 cell = CellAt(point);
    if (cell < 0)
        return false;
    if (m_Selected < 0)
    {
        m_Selected = cell;
        if (m_Light)
        {
            qe::CImageObject* part = m_Parts[m_Layout[cell]];
            const CVector2 size = part ? part->GetSize() : CVector2();
            // The light is centred on the cell using the size of the part standing there,
            // m_Layout[cell], or a zero size if that part is missing.
            m_Light->SetPosition(MinigameGrid::CellCentre(m_Origin, m_CellSize, cell % kSide, cell / kSide, size));
            MinigameGrid::SetHidden(m_Light, false);
        }
        return true;
    }
    // A press on the selected cell, or on a cell not beside it, returns false and keeps the
    // selection. Only a neighbour starts a swap.
    if (cell == m_Selected || !IsNeighbour(cell))
        return false;
    StartSwap(cell);
    return true;
}

void DadlyPuzzleMinigame::LayoutParts()
{
    // Cell c is column c % 5 and row c / 5. Each cell gets the part that m_Layout names for it.
    for (s32 c = 0; c < kCells; ++c)
        MinigameGrid::PlaceInCell(m_Parts[m_Layout[c]], m_Origin, m_CellSize, c % kSide, c / kSide);
}

s32 DadlyPuzzleMinigame::CellAt(const CPoint2i& point) const
{
    const CPoint2i p = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    const s32 width = static_cast<s32>(m_CellSize.X);
    const s32 height = static_cast<s32>(m_CellSize.Y);
    // A zero or negative cell size would divide by zero below, so in that case no cell is hit.
    if (width <= 0 || height <= 0)
        return -1;
    // The bounds are strict: a point exactly on the hit corner's row or column, or on the far
    // edge, hits nothing.
    if (p.X <= m_HitCorner.X || p.Y <= m_HitCorner.Y ||
        static_cast<float>(p.X) >= static_cast<float>(m_HitCorner.X) + kSide * m_CellSize.X ||
        static_cast<float>(p.Y) >= static_cast<float>(m_HitCorner.Y) + kSide * m_CellSize.Y)
        return -1;
    // Example: with the corner at (151, 61) and 78-pixel cells, the point (230, 140) gives column
    // 79 / 78 = 1 and row 1, so cell 6.
    const s32 column = (p.X - m_HitCorner.X) / width;
    const s32 row = (p.Y - m_HitCorner.Y) / height;
    // Guards against rounding between the float far edge above and this integer division.
    if (column >= kSide || row >= kSide)
        return -1;
    return row * kSide + column;
}

bool DadlyPuzzleMinigame::IsNeighbour(s32 cell) const
{
    const s32 s = m_Selected;
    if (s < 0 || cell < 0)
        return false;
    const bool sameRow = cell / kSide == s / kSide;
    // Left and right must stay in the selected row, so cell 5 is not beside cell 4. Up and down
    // are exactly five cells apart.
    return (sameRow && (cell == s - 1 || cell == s + 1)) || cell == s - kSide || cell == s + kSide;
}

bool DadlyPuzzleMinigame::IsSolved() const
{
    // The puzzle is solved when each cell holds the part with its own index.
    for (s32 c = 0; c < kCells; ++c)
        if (m_Layout[c] != c)
            return false;
    return true;
}

void DadlyPuzzleMinigame::StartSwap(s32 cell)
{
    MinigameGrid::SetHidden(m_Light, true);
    m_Swapping = 1;
    m_Elapsed = 0;
    const s32 row = m_Selected / kSide;
    const s32 column = m_Selected % kSide;
    // LineA is always the selected cell's line and LineB the line it swaps with. Example: selected
    // cell 7 (row 1, column 2) and cell 8 give LineA (-1, 2) and LineB (-1, 3), a column swap.
    if (cell == m_Selected + 1)
    {
        m_LineA = CPoint2i(-1, column);
        m_LineB = CPoint2i(-1, column + 1);
    }
    else if (cell == m_Selected - 1)
    {
        m_LineB = CPoint2i(-1, cell % kSide);
        m_LineA = CPoint2i(-1, cell % kSide + 1);
    }
    else if (cell == m_Selected + kSide)
    {
        m_LineA = CPoint2i(row, -1);
        m_LineB = CPoint2i(row + 1, -1);
    }
    else
    {
        m_LineB = CPoint2i(cell / kSide, -1);
        m_LineA = CPoint2i(cell / kSide + 1, -1);
    }
}

void DadlyPuzzleMinigame::AnimateSwap()
{
    const float t = MinigameGrid::Progress(m_Elapsed, m_SwapLength);
    // A row of -1 in LineA marks a column swap, so a and b are column indices; otherwise they are
    // row indices.
    const bool columns = m_LineA.X < 0;
    const s32 a = columns ? m_LineA.Y : m_LineA.X;
    const s32 b = columns ? m_LineB.Y : m_LineB.X;
    const float e = a < b ? t : -t;
    for (s32 i = 0; i < kSide; ++i)
    {
        // For each of the five positions along the lines, these are the parts currently standing
        // on line a and on line b.
        qe::CImageObject* partA = m_Parts[m_Layout[columns ? i * kSide + a : a * kSide + i]];
        qe::CImageObject* partB = m_Parts[m_Layout[columns ? i * kSide + b : b * kSide + i]];
        for (const auto& [part, line, sign] : {std::tuple{partA, a, 1.0f}, std::tuple{partB, b, -1.0f}})
        {
            if (!part)
                continue;
            CVector2 position = part->GetPosition();
            const CVector2 half = part->GetSize() * 0.5f;
            if (columns)
                position.X = (static_cast<float>(line) + sign * e) * m_CellSize.X + m_Origin.X + half.X;
            else
                position.Y = (static_cast<float>(line) + sign * e) * m_CellSize.Y + m_Origin.Y + half.Y;
            part->SetPosition(position);
        }
    }
}

void DadlyPuzzleMinigame::EndSwap()
{
    const bool columns = m_LineA.X < 0;
    const s32 a = columns ? m_LineA.Y : m_LineA.X;
    const s32 b = columns ? m_LineB.Y : m_LineB.X;
    for (s32 i = 0; i < kSide; ++i)
    {
        if (columns)
            std::swap(m_Layout[i * kSide + a], m_Layout[i * kSide + b]);
        else
            std::swap(m_Layout[a * kSide + i], m_Layout[b * kSide + i]);
    }
    // The selection and the swap flag are cleared before the solved check, so the next press
    // starts from an idle state.
    m_Selected = -1;
    // The animation leaves parts at fractional positions; laying out again snaps every part to its
    // new cell.
    LayoutParts();
    m_Swapping = 0;
    if (IsSolved())
        Skip();
}

} // namespace game
