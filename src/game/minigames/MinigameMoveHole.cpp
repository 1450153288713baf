/*
 * Runs a sliding puzzle on a 3 x 3 grid. m_Contents maps each cell to the part standing in it (-1
 * for the hole), and m_CellPositions holds each cell's position, read from the scene in Load.
 * OnMouseDown picks a part next to the hole, and Update slides its image towards the hole over
 * m_SlideLength. Update then swaps the cell contents, moves the hole and snaps every part into
 * place with PlaceParts. Clicks are swallowed while a slide runs.
 */
#include "game/minigames/MinigameMoveHole.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <utility>

namespace game {

namespace {

// Where the hole stands when the puzzle is solved; no part is authored there.
const CVector2 kLastCell(493.0f, 396.0f);

} // namespace

MinigameMoveHole::MinigameMoveHole() = default;

MinigameMoveHole::~MinigameMoveHole() = default;

void MinigameMoveHole::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        ReadCommonParameter(params);
        // move_time sets how long one slide lasts.
        if (params.Is("move_time"))
            m_SlideLength = params.GetInt();
    }
    if (qe::CScene* scene = GetScene())
        for (s32 p = 0; p < kParts; ++p)
        {
            // The scene is authored solved: part p stands in cell p.
            m_Parts[p] = scene->FindImageObject(MinigameCommon::NumberedName("part_", p + 1).GetText());
            if (m_Parts[p])
                m_CellPositions[p] = m_Parts[p]->GetPosition();
        }
    // The ninth cell has no part to read its position from, so it takes the fixed position.
    m_CellPositions[kCells - 1] = kLastCell;
    // Puts the parts in the starting arrangement of m_Contents, with the hole in the centre cell.
    PlaceParts();
}

qe::CSceneObject* MinigameMoveHole::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Parts[0];
}

void MinigameMoveHole::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (!m_Sliding)
    {
        if (NeighbourAt(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Elapsed += MinigameCommon::CappedFrameDelta();
    const s32 part = m_Contents[m_SlidingCell];
    if (m_Elapsed < m_SlideLength)
    {
        if (part >= 0)
        {
            CVector2 offset;
            // The offset runs from the sliding cell to the hole, and the part moves along it by
            // the fraction of the slide elapsed.
            m_CellPositions[m_Hole].Subtract(offset, m_CellPositions[m_SlidingCell]);
            MinigameGrid::MoveAlong(m_Parts[part], m_CellPositions[m_SlidingCell], offset,
                                    MinigameGrid::Progress(m_Elapsed, m_SlideLength));
        }
        return;
    }
    m_Sliding = 0;
    // The part now belongs to the old hole's cell, and the hole takes the cell it left.
    std::swap(m_Contents[m_SlidingCell], m_Contents[m_Hole]);
    m_Hole = m_SlidingCell;
    m_SlidingCell = -1;
    PlaceParts();
    if (IsSolved())
        Skip();
}

bool MinigameMoveHole::OnMouseDown(const CPoint2i& point)
{
    // Clicks during a slide or after solving are swallowed.
    if (m_Solved || m_Sliding)
        return true;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 cell = NeighbourAt(point);
    if (cell < 0)
        return false;
    m_SlidingCell = cell;
    m_Sliding = 1;
    m_Elapsed = 0;
    return false;
}

bool MinigameMoveHole::OnMouseMove(const CPoint2i& point)
{
    // The stored position drives the hand cursor check in Update.
    m_MousePosition = point;
    // Only the hint button follows the hover here.
    if (CMinigameHintButton* hint = m_Steps.GetHintButton())
        hint->OnMouseMove(point.X, point.Y);
    return true;
}

void MinigameMoveHole::PlaceParts()
{
    for (s32 c = 0; c < kCells; ++c)
        if (m_Contents[c] >= 0 && m_Parts[m_Contents[c]])
            m_Parts[m_Contents[c]]->SetPosition(m_CellPositions[c]);
}

s32 MinigameMoveHole::NeighbourAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    const s32 h = m_Hole;
    // Left, right, above and below, with cells past an edge set to -1: the centre hole 4 gives 3,
    // 5, 1 and 7; hole 0 gives -1, 1, -1 and 3.
    const s32 candidates[4] = {h % kSide != 0 ? h - 1 : -1, h % kSide != kSide - 1 ? h + 1 : -1,
                               h / kSide != 0 ? h - kSide : -1, h / kSide != kSide - 1 ? h + kSide : -1};
    for (const s32 cell : candidates)
        if (cell >= 0 && m_Contents[cell] >= 0 && MinigameCommon::HitTest(m_Parts[m_Contents[cell]], scene))
            return cell;
    return -1;
}

bool MinigameMoveHole::IsSolved() const
{
    // Solved only when cells 0 to 7 hold parts 0 to 7, which leaves the hole in cell 8.
    for (s32 c = 0; c < kParts; ++c)
        if (m_Contents[c] != c)
            return false;
    return true;
}

} // namespace game
