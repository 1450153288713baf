#pragma once
// What the swap and sliding puzzles share: pieces placed by their top-left corner on a grid of
// cells (scene objects stand by their centre), and a piece carried part of the way along a move.
#include "core/Types.h"
#include "core/Vector2.h"

namespace qe {
class CSceneObject;
}

namespace game {

class MinigameGrid
{
public:
    // The top-left corner of a cell.
    static CVector2 CellCorner(const CVector2& origin, const CVector2& cell, s32 column, s32 row);
    // The centre at which an object of that size fills the cell from its top-left corner.
    static CVector2 CellCentre(const CVector2& origin, const CVector2& cell, s32 column, s32 row,
                               const CVector2& size);
    // Places the object so; nothing for none.
    static void PlaceInCell(qe::CSceneObject* object, const CVector2& origin, const CVector2& cell, s32 column,
                            s32 row);
    // How far a move of `length` ms is after `elapsed` ms, 0 to 1 (a move of no length is done).
    static float Progress(s32 elapsed, s32 length);
    // start + offset x t.
    static CVector2 Along(const CVector2& start, const CVector2& offset, float t);
    // Moves the object to start + offset x t; nothing for none.
    static void MoveAlong(qe::CSceneObject* object, const CVector2& start, const CVector2& offset, float t);
    static void SetHidden(qe::CSceneObject* object, bool hidden);
};

} // namespace game
