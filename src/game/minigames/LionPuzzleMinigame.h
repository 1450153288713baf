#pragma once
// The lion's sliding rows: a picture cut into 4 x 4 tiles; sixteen arrow buttons around the grid
// shift a whole row or column by one cell, the tile pushed off one edge coming back in at the
// other (a copy of it slides in from outside the grid). Solved when every tile is home. A
// full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class LionPuzzleMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kSide = 4;
    static constexpr s32 kTiles = kSide * kSide;
    // Button directions.
    static constexpr s32 kRight = 0;
    static constexpr s32 kDown = 1;
    static constexpr s32 kLeft = 2;
    static constexpr s32 kUp = 3;
    static constexpr const char* kButtonSound = "locations_m08_driver_button_right";
    static constexpr const char* kMoveSound = "locations_m40_port_minigame_move_parts";

    LionPuzzleMinigame();
    ~LionPuzzleMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    void LayoutTiles();
    // (direction, number) of the arrow button under a screen point; (-1, -1) for none.
    CPoint2i HitTestButtons(const CPoint2i& point) const;
    // Collects the moving tiles of the shifted line and brings in the wrap copy.
    void StartShift();
    bool IsSolved() const;

    bool IsShifting() const { return m_Shifting != 0; }
    s32 GetElapsed() const { return m_Elapsed; }
    // (column, row) of a tile.
    const CPoint2i& GetCell(s32 tile) const { return m_Cells[tile]; }
    const CPoint2i& GetPressed() const { return m_Pressed; }
    qe::CImageObject* GetTile(s32 tile) const { return m_Tiles[tile]; }
    qe::CImageObject* GetButton(s32 direction, s32 number) const { return m_Buttons[direction][number]; }
    qe::CImageObject* GetCopy() const { return m_Copy; }

private:
    qe::CImageObject* m_Tiles[kTiles] = {};
    qe::CImageObject* m_Copy = nullptr;
    qe::CImageObject* m_Moving[kSide] = {};
    CVector2 m_Starts[kSide + 1];
    qe::CImageObject* m_Buttons[4][kSide] = {};
    CVector2 m_Origin{140.0f, 100.0f};
    CVector2 m_CellSize{80.0f, 80.0f};
    CPoint2i m_Step;
    // (column, row) of the shifted line; the other is -1.
    CPoint2i m_Line{-1, -1};
    // (tile / 4, tile mod 4) of each moving tile.
    CPoint2i m_MovingIndices[kSide];
    s32 m_MovingCount = 0;
    CPoint2i m_Cells[kTiles] = {{3, 1}, {2, 0}, {3, 3}, {0, 0}, {0, 2}, {0, 1}, {3, 0}, {2, 1},
                                {1, 3}, {1, 2}, {1, 1}, {3, 2}, {1, 0}, {2, 3}, {2, 2}, {0, 3}};
    s32 m_Elapsed = 0;
    s32 m_ShiftLength = 500;
    u8 m_Shifting = 0;
    CPoint2i m_Pressed{-1, -1};
};

} // namespace game
