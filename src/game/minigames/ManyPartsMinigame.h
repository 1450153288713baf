#pragma once
// The green board: a picture of 5 x 5 pieces whose cells each show one of three pieces; a click
// turns a cell to its next piece, and a lamp beside each column and row lights while that line
// shows its own pieces. The start is drawn at random; the board draws its cells itself. A
// full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace lv::graphics {
class CImageHandle;
}

namespace qe {
class CImageObject;
}

namespace game {

class ManyPartsMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kSize = 5;
    static constexpr s32 kStates = 3;
    static constexpr s32 kDefaultTurnLength = 200;
    static constexpr float kOriginX = 207.0f;
    static constexpr float kOriginY = 105.0f;
    static constexpr float kCellWidth = 70.0f;
    static constexpr float kCellHeight = 73.5f;

    ManyPartsMinigame();
    ~ManyPartsMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Each cell's image from the piece its state shows.
    void RefreshImages();
    // Each column's and row's lit lamp while every cell of it is in state 0, else its unlit one.
    void RefreshLamps();
    // The cell (column, row) under a screen point; (-1, -1) off the board.
    CPoint2i CellAt(const CPoint2i& point) const;
    bool IsSolved() const;

    s32 GetState(s32 x, s32 y) const { return m_States[x][y]; }
    void SetState(s32 x, s32 y, s32 state) { m_States[x][y] = state; }
    bool IsTurning() const { return m_Turning != 0; }
    const CPoint2i& GetTurningCell() const { return m_TurningCell; }
    bool ShowsPieces() const { return m_ShowPieces != 0; }
    s32 GetTurnLength() const { return m_TurnLength; }
    // The piece state s shows in cell (x, y).
    qe::CImageObject* GetPiece(s32 state, s32 x, s32 y) const { return m_Pieces[state][x][y]; }
    const lv::graphics::CImageHandle* GetCellImage(s32 x, s32 y) const { return m_Images[x][y]; }
    // The lamps of column or row n (0 to 4): lit or unlit.
    qe::CImageObject* GetColumnLamp(s32 n, bool lit) const { return m_ColumnLamps[n][lit ? 0 : 1]; }
    qe::CImageObject* GetRowLamp(s32 n, bool lit) const { return m_RowLamps[n][lit ? 0 : 1]; }
    // The top-left corner of cell (x, y) on the screen.
    CVector2 CellCorner(s32 x, s32 y) const;

private:
    void ShowStateZeroPieces(bool shown);

    qe::CImageObject* m_Pieces[kStates][kSize][kSize] = {};
    const lv::graphics::CImageHandle* m_Images[kSize][kSize] = {};
    qe::CImageObject* m_ColumnLamps[kSize][2] = {};
    qe::CImageObject* m_RowLamps[kSize][2] = {};
    CVector2 m_Origin{kOriginX, kOriginY};
    CVector2 m_CellSize{kCellWidth, kCellHeight};
    u8 m_ShowPieces = 0;
    s32 m_States[kSize][kSize] = {};
    s32 m_TurnElapsed = 0;
    s32 m_TurnLength = kDefaultTurnLength;
    u8 m_Turning = 0;
    CPoint2i m_TurningCell{-1, -1};
};

} // namespace game
