/*
 * Static helpers for the grid puzzles: they turn an origin, a cell size, a column and a row into
 * the centre at which the engine stands an object, and they carry an object part of the way along
 * a move. Each helper that takes an object does nothing when that object is null.
 */
#include "game/minigames/MinigameGrid.h"

#include "qe/SceneObject.h"

namespace game {

CVector2 MinigameGrid::CellCorner(const CVector2& origin, const CVector2& cell, s32 column, s32 row)
{
    return CVector2(origin.X + static_cast<float>(column) * cell.X, origin.Y + static_cast<float>(row) * cell.Y);
}

CVector2 MinigameGrid::CellCentre(const CVector2& origin, const CVector2& cell, s32 column, s32 row,
                                  const CVector2& size)
{
    // Corner plus half the object's size. For example, origin (100, 50), cell (80, 60), column 2,
    // row 1 and size (70, 50) give the corner (260, 110) and the centre (295, 135).
    return CellCorner(origin, cell, column, row) + size * 0.5f;
}

void MinigameGrid::PlaceInCell(qe::CSceneObject* object, const CVector2& origin, const CVector2& cell, s32 column,
                               s32 row)
{
    if (object)
        object->SetPosition(CellCentre(origin, cell, column, row, object->GetSize()));
}

float MinigameGrid::Progress(s32 elapsed, s32 length)
{
    // A zero or negative length counts as a move already finished, so the ratio below never
    // divides by zero.
    if (length <= 0)
        return 1.0f;
    return static_cast<float>(elapsed) / static_cast<float>(length);
}

CVector2 MinigameGrid::Along(const CVector2& start, const CVector2& offset, float t)
{
    return start + offset * t;
}

void MinigameGrid::MoveAlong(qe::CSceneObject* object, const CVector2& start, const CVector2& offset, float t)
{
    if (object)
        object->SetPosition(Along(start, offset, t));
}

void MinigameGrid::SetHidden(qe::CSceneObject* object, bool hidden)
{
    if (!object)
        return;
    if (hidden)
        object->AddFlags(qe::CSceneObject::kHidden);
    else
        object->RemoveFlags(qe::CSceneObject::kHidden);
}

} // namespace game
