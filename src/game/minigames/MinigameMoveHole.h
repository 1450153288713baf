#pragma once
// The eight-tile sliding puzzle: eight parts and one hole on a 3 x 3 grid; a click on a part
// next to the hole slides it in. Solved when the parts stand in order with the hole bottom right.
// A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class MinigameMoveHole : public FullScreenMinigame
{
public:
    static constexpr s32 kSide = 3;
    static constexpr s32 kCells = kSide * kSide;
    static constexpr s32 kParts = kCells - 1;

    MinigameMoveHole();
    ~MinigameMoveHole() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;

    void PlaceParts();
    // The cell next to the hole whose part lies under a screen point (left, right, above, below
    // tried in that order); -1 for none.
    s32 NeighbourAt(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsSliding() const { return m_Sliding != 0; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetHole() const { return m_Hole; }
    // The part in a cell, -1 for the hole.
    s32 GetPartAt(s32 cell) const { return m_Contents[cell]; }
    const CVector2& GetCellPosition(s32 cell) const { return m_CellPositions[cell]; }
    qe::CImageObject* GetPart(s32 part) const { return m_Parts[part]; }

private:
    qe::CImageObject* m_Parts[kParts] = {};
    s32 m_Contents[kCells] = {1, 4, 2, 0, -1, 5, 3, 6, 7};
    CVector2 m_CellPositions[kCells];
    s32 m_Elapsed = 0;
    s32 m_SlideLength = 500;
    s32 m_SlidingCell = -1;
    s32 m_Hole = 4;
    u8 m_Sliding = 0;
};

} // namespace game
