#pragma once
// The five-by-five sudoku: each cell shows one of five symbols and a click turns it to the next.
// A row or column holding all five lights up; the board is solved when every row and column
// does. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CClipObject;
}

namespace game {

class SudokuMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kSide = 5;
    static constexpr s32 kCells = kSide * kSide;
    static constexpr s32 kSymbols = 5;
    static constexpr s32 kChangeLength = 300;
    // The cell whose clip length every cell's symbols follow.
    static constexpr s32 kLengthCell = 1;

    SudokuMinigame();
    ~SudokuMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Every present cell's clip at its value's symbol.
    void ApplyValues();
    // Lights the rows and columns that hold all five symbols.
    void UpdateShine();
    bool IsSolved() const;
    // The first present cell under a screen point, -1 for none.
    s32 HitCell(const CPoint2i& point) const;
    // Whether a present cell's highlight shows (false for none).
    bool IsShining(s32 cell) const;

    bool IsChanging() const { return m_Changing != 0; }
    s32 GetValue(s32 cell) const { return m_Values[cell]; }
    s32 GetSymbolLength() const { return m_Duration; }
    qe::CClipObject* GetCell(s32 cell) const { return m_Cells[cell]; }

private:
    // True when the five values, in any order, are the five symbols.
    static bool IsComplete(const s32 (&values)[kSymbols]);
    void ShineLine(bool column, s32 line);

    s32 m_Values[kCells] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 4, 0, 0};
    qe::CClipObject* m_Cells[kCells] = {};
    u8 m_Changing = 0;
    s32 m_ChangeTime = 0;
    s32 m_ChangeLength = kChangeLength;
    s32 m_ChangingCell = -1;
    // The clip length that spreads the five symbols, taken from one cell for all.
    s32 m_Duration = 0;
};

} // namespace game
