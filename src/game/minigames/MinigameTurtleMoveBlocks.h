#pragma once
// The turtle pushing blocks: on a grid of 7 x 9 cells four arrow buttons walk a turtle one cell a
// step; walking into a block pushes it on when the cell behind is free. Each of the red, yellow
// and blue blocks settles for good on its goal cell; once all three have arrived the turtle may
// enter its nest, and standing on the nest's cell (5, 6) solves the puzzle. A reset button blinks
// the board and puts everything back. A full-screen minigame with the inventory off.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameTurtleMoveBlocks : public CMinigame
{
public:
    static constexpr s32 kColumns = 7;
    static constexpr s32 kRows = 9;
    static constexpr s32 kBlockCount = 3;
    static constexpr s32 kDirectionCount = 4;
    // Cell values.
    static constexpr s32 kFree = 1;
    static constexpr s32 kRock = 2;
    static constexpr s32 kNest = 3;
    static constexpr s32 kNestInner = 4;
    // HitButton's answers besides a direction.
    static constexpr s32 kNoButton = -1;
    static constexpr s32 kResetButton = -2;
    // Block states.
    static constexpr s32 kLoose = -1;
    static constexpr s32 kArrived = 0;
    static constexpr s32 kSettled = 1;
    static constexpr s32 kWalkDoneDelay = 100;
    // Cells as {x, y}.
    static constexpr s32 kTurtleStart[2] = {2, 8};
    static constexpr s32 kTurtleGoal[2] = {5, 6};
    static constexpr s32 kBlockStarts[kBlockCount][2] = {{2, 2}, {2, 5}, {4, 2}};
    static constexpr s32 kBlockGoals[kBlockCount][2] = {{0, 6}, {6, 4}, {5, 0}};
    // Steps of the directions left, right, up, down.
    static constexpr s32 kSteps[kDirectionCount][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

    MinigameTurtleMoveBlocks();
    ~MinigameTurtleMoveBlocks() override;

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

    // Turtle and blocks back on their start cells, buttons and settle clips shown.
    void Reset();
    // The block images and the turtle stand on their cells.
    void PlacePieces();
    bool IsSolved() const;
    // The direction (0 left, 1 right, 2 up, 3 down) of the button under a screen point,
    // kResetButton for "reset", kNoButton for none.
    s32 HitButton(const CPoint2i& point) const;

    // The board's value of a cell as the constructor builds it; outside the grid 0.
    static s32 CellValue(s32 x, s32 y);
    s32 GetCell(s32 x, s32 y) const { return InGrid(CPoint2i(x, y)) ? m_Grid[x][y] : 0; }
    static bool InGrid(const CPoint2i& cell) { return cell.X >= 0 && cell.X < kColumns && cell.Y >= 0 && cell.Y < kRows; }
    // Scene position (centre) of an object of that size standing on a cell.
    static CVector2 CellPosition(const CPoint2i& cell, const CVector2& size);

    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0; }
    bool IsBlinking() const { return m_Blinking != 0; }
    const CPoint2i& GetTurtleCell() const { return m_Turtle; }
    const CPoint2i& GetBlockCell(s32 block) const { return m_Blocks[block]; }
    s32 GetBlockState(s32 block) const { return m_Settled[block]; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetStepLength() const { return m_StepLength; }
    s32 GetBlinkLength() const { return m_BlinkLength; }
    qe::CClipObject* GetTurtle() const { return m_TurtleClip; }
    qe::CClipObject* GetSettleClip(s32 block) const { return m_SettleClips[block]; }
    qe::CImageObject* GetBlock(s32 block) const { return m_BlockImages[block]; }
    qe::CImageObject* GetButton(s32 direction) const { return m_Buttons[direction]; }
    qe::CImageObject* GetReset() const { return m_Reset; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void UpdateBlink(s32 dt);
    void UpdateMove(s32 dt);
    void SetPieceAlpha(s32 alpha);
    s32 BlockAt(const CPoint2i& cell) const;

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    CPoint2i m_MousePosition;
    qe::CClipObject* m_TurtleClip = nullptr;
    qe::CClipObject* m_SettleClips[kBlockCount] = {};
    qe::CImageObject* m_BlockImages[kBlockCount] = {};
    qe::CImageObject* m_Buttons[kDirectionCount] = {};
    qe::CImageObject* m_Reset = nullptr;
    s32 m_Grid[kColumns][kRows] = {};
    CPoint2i m_Turtle{kTurtleStart[0], kTurtleStart[1]};
    CPoint2i m_Blocks[kBlockCount];
    u8 m_Blinking = 0;
    s32 m_Elapsed = 0;
    u8 m_Busy = 0;
    s32 m_StepLength = 100;
    s32 m_Pressed = -1;
    CPoint2i m_Step;
    s32 m_Pushed = -1;
    s32 m_Settled[kBlockCount] = {kLoose, kLoose, kLoose};
    CVector2 m_Origin{363.0f, 219.0f};
    CVector2 m_CellSize{42.0f, 42.0f};
    u8 m_WalkDone = 0;
    u8 m_Settling = 0;
    s32 m_BlinkLength = 500;
};

} // namespace game
