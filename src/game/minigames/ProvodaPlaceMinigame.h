#pragma once
// Wire placing, a packing puzzle: eight wire pieces of three or four cells lie in a tray; one is
// picked up with a click, carried with the cursor hidden and dropped with a second click on a
// board of 6 x 5 cells, where it snaps to the cells if it fits. Pieces on the board can be picked
// up again. Solved when the eight cover all thirty cells. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameDragPieces.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class ProvodaPlaceMinigame : public CMinigame
{
public:
    static constexpr s32 kPieceCount = 8;
    static constexpr s32 kColumns = 6;
    static constexpr s32 kRows = 5;
    static constexpr float kCell = 48.0f;
    static constexpr float kTrayCell = 37.0f;
    // A press picks a tray piece only this close to its centre.
    static constexpr float kPickRadius = 20.0f;
    // A held piece carried out of this scene area drops at once.
    static constexpr float kAreaWidth = 700.0f;
    static constexpr float kAreaHeight = 512.0f;
    static constexpr float kRestingDepth = 0.1f;
    static constexpr float kFrontShadowDepth = 0.3f;
    static constexpr float kHeldDepth = 0.5f;
    // Columns x rows of each piece and its 3 x 3 mask, row by row.
    static constexpr s32 kSizes[kPieceCount][2] = {{2, 3}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {2, 2}, {3, 2}, {2, 3}};
    static constexpr s32 kMasks[kPieceCount][3][3] = {
        {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0, 1, 0}, {0, 0, 0}}, {{0, 1, 0}, {1, 1, 1}, {0, 0, 0}}, {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
        {{1, 1, 0}, {0, 1, 1}, {0, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {0, 1, 0}}};

    ProvodaPlaceMinigame();
    ~ProvodaPlaceMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    // Screen points in.
    s32 TrayPieceAt(const CPoint2i& point) const;
    s32 BoardPieceAt(const CPoint2i& point) const;
    CPoint2i DropCell(const CPoint2i& point, s32 piece) const;
    CPoint2i FitCell(const CPoint2i& point, s32 piece) const;
    void PlacePiece(const CPoint2i& cell, s32 piece);
    void ClearPiece(s32 piece);
    bool IsOutsideBoard(const CPoint2i& point) const;
    bool IsBoardFull() const;

    bool IsDone() const { return m_Solved != 0; }
    s32 GetCell(s32 column, s32 row) const { return m_Board[row][column]; }
    s32 GetHeld() const { return m_Held; }
    const CPoint2i& GetPickedCell() const { return m_PickedCell; }
    const CVector2& GetTrayPosition(s32 piece) const { return m_TrayPositions[piece]; }
    const CVector2& GetOrigin() const { return m_Origin; }
    qe::CImageObject* GetPiece(s32 piece) const { return m_Pieces[piece]; }
    qe::CImageObject* GetShadow(s32 piece) const { return m_Shadows[piece]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    // The board cell for a scene point: (p - origin + half a cell) / cell.
    CVector2 CellOf(const CVector2& scenePoint) const;

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    MinigameDragPieces m_Mouse;
    qe::CImageObject* m_Pieces[kPieceCount] = {};
    qe::CImageObject* m_Shadows[kPieceCount] = {};
    CPoint2i m_Sizes[kPieceCount];
    CVector2 m_TrayPositions[kPieceCount];
    CVector2 m_Grab;
    s32 m_Board[kRows][kColumns];
    CVector2 m_Origin{225.0f, 137.0f};
    CVector2 m_TrayCell;
    CPoint2i m_PickedCell{-1, -1};
    s32 m_Held = -1;
};

} // namespace game
