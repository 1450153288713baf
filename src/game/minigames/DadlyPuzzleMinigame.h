#pragma once
// The row and column swap: a picture cut into 5 x 5 parts whose rows and columns are shuffled.
// A click lights a cell, a click on a cell beside it swaps the two whole columns, one above or
// below it the two whole rows; it is solved when every part stands in its home cell. A
// full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class DadlyPuzzleMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kSide = 5;
    static constexpr s32 kCells = kSide * kSide;

    DadlyPuzzleMinigame();
    ~DadlyPuzzleMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Places every part in its cell.
    void LayoutParts();
    // The cell strictly inside the grid under a screen point, -1 for none.
    s32 CellAt(const CPoint2i& point) const;
    // Left, right, above or below the selected cell.
    bool IsNeighbour(s32 cell) const;
    bool IsSolved() const;

    bool IsSwapping() const { return m_Swapping != 0; }
    s32 GetSelected() const { return m_Selected; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetSwapLength() const { return m_SwapLength; }
    s32 GetPartAt(s32 cell) const { return m_Layout[cell]; }
    const CPoint2i& GetHitCorner() const { return m_HitCorner; }
    const CPoint2i& GetLineA() const { return m_LineA; }
    const CPoint2i& GetLineB() const { return m_LineB; }
    qe::CImageObject* GetPart(s32 part) const { return m_Parts[part]; }
    qe::CImageObject* GetLight() const { return m_Light; }

private:
    void StartSwap(s32 cell);
    void AnimateSwap();
    void EndSwap();

    qe::CImageObject* m_Parts[kCells] = {};
    qe::CImageObject* m_Light = nullptr;
    CVector2 m_Origin{149.0f, 59.0f};
    CVector2 m_CellSize{78.0f, 78.0f};
    CPoint2i m_HitCorner;
    s32 m_Layout[kCells] = {1,  0,  2,  3,  4,  11, 10, 12, 13, 14, 6,  5,  7,
                            8,  9,  21, 20, 22, 23, 24, 16, 15, 17, 18, 19};
    s32 m_Elapsed = 0;
    s32 m_SwapLength = 400;
    u8 m_Swapping = 0;
    s32 m_Selected = -1;
    // (row, column) of the two swapped lines; the other coordinate is -1.
    CPoint2i m_LineA{-1, -1};
    CPoint2i m_LineB{-1, -1};
};

} // namespace game
