/*
 * Runs the symbol grid. Each cell is a clip whose timeline is split into kSymbols equal steps, one
 * per symbol, and m_Values holds the symbol each cell shows. A click starts a change that Update
 * animates across one step before the value advances. After each change ApplyValues snaps all
 * cells to their steps, UpdateShine lights every row and column holding each symbol once, and a
 * grid whose lines are all complete is solved.
 */
#include "game/minigames/SudokuMinigame.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "core/Log.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <algorithm>

namespace game {

namespace {

constexpr const char* kShine = "shine";

// A cell's highlight is the object named "shine" inside its clip; the result is null for a missing
// cell or a missing highlight.
lv::misc::anim::CClipObject* ShineOf(qe::CClipObject* cell)
{
    return cell ? cell->GetClip().FindObject(kShine) : nullptr;
}

} // namespace

SudokuMinigame::SudokuMinigame()
{
    // No say-hint text until the block names one.
    m_Steps.SetSayHint(0);
}

SudokuMinigame::~SudokuMinigame() = default;

void SudokuMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
        ReadCommonParameter(params);
    if (qe::CScene* scene = GetScene())
        for (s32 i = 0; i < kCells; ++i)
        {
            qe::CClipObject* cell = nullptr;
            // A cell missing from the scene leaves its entry null, and ApplyValues and the shine
            // code pass over it.
            if (!scene->TryFindClipObject(MinigameCommon::PaddedName("bar_", i + 1).GetText(), cell) || !cell)
                continue;
            // A clip object rewinds its clip once, before it is first updated or drawn: let that
            // happen now, so the givens set below are on the board from its first frame.
            cell->Update();
            MinigameCommon::ShowClipTime(cell->GetClip(), 0);
            m_Cells[i] = cell;
        }
    // Every cell's symbols follow one cell's clip length; without that cell, the first present.
    const qe::CClipObject* lengthCell = m_Cells[kLengthCell];
    if (!lengthCell)
    {
        for (const qe::CClipObject* cell : m_Cells)
            if (cell && !lengthCell)
                lengthCell = cell;
        lv::core::CLog::Instance().Print("minigames", 2, "sudoku: no cell 'bar_02', symbols follow %s",
                                         lengthCell ? "the first cell present" : "no cell");
    }
    // ApplyValues steps every cell by this one length, while the change animation in Update uses
    // each cell's own length.
    m_Duration = MinigameCommon::ClipDuration(lengthCell);
    ApplyValues();
    UpdateShine();
}

qe::CSceneObject* SudokuMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Cells[0];
}

void SudokuMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (!m_Changing)
    {
        if (HitCell(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_ChangeTime += MinigameCommon::FrameDelta();
    qe::CClipObject* cell = m_Cells[m_ChangingCell];
    if (m_ChangeTime < m_ChangeLength)
    {
        if (cell)
        {
            // During a change the clip runs through the cell's current step: step = duration /
            // kSymbols, time = value * step + step * elapsed / change length. For example, a
            // 1200-long clip with four symbols, value 1, halfway through gives 300 + 150 = 450.
            const float step = static_cast<float>(MinigameCommon::ClipDuration(cell)) / kSymbols;
            const float time = static_cast<float>(m_Values[m_ChangingCell]) * step +
                               step * static_cast<float>(m_ChangeTime) / static_cast<float>(m_ChangeLength);
            MinigameCommon::ShowClipTime(cell->GetClip(), static_cast<s32>(time));
        }
        return;
    }
    m_Changing = 0;
    m_ChangeTime = 0;
    // The value wraps from the last symbol back to 0.
    m_Values[m_ChangingCell] = (m_Values[m_ChangingCell] + 1) % kSymbols;
    m_ChangingCell = -1;
    // Every cell is snapped and the shine recomputed before the solved check, so a finished board
    // shows its final state.
    ApplyValues();
    UpdateShine();
    if (IsSolved())
        Skip();
}

bool SudokuMinigame::OnMouseDown(const CPoint2i& point)
{
    // Presses are ignored while a change runs, so only one cell changes at a time.
    if (m_Solved || m_Changing)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 cell = HitCell(point);
    if (cell >= 0)
    {
        m_Changing = 1;
        m_ChangeTime = 0;
        m_ChangingCell = cell;
    }
    // Returns false even when a change starts, so the press is not reported as handled.
    return false;
}

void SudokuMinigame::ApplyValues()
{
    for (s32 i = 0; i < kCells; ++i)
        if (m_Cells[i])
            MinigameCommon::ShowClipStep(m_Cells[i]->GetClip(), m_Duration, m_Values[i], kSymbols);
}

void SudokuMinigame::UpdateShine()
{
    // A cell drawn without its highlight object simply never lights.
    for (qe::CClipObject* cell : m_Cells)
        if (lv::misc::anim::CClipObject* shine = ShineOf(cell))
            shine->SetActive(false);
    // All highlights go off first, then each complete row and each complete column lights its
    // cells; a cell on two complete lines simply stays lit.
    for (s32 line = 0; line < kSide; ++line)
    {
        ShineLine(true, line);
        ShineLine(false, line);
    }
}

void SudokuMinigame::ShineLine(bool column, s32 line)
{
    s32 values[kSymbols];
    // Row line holds cells line * kSide + k and column line holds k * kSide + line; with kSide 4,
    // for example, column 1 is cells 1, 5, 9, 13.
    for (s32 k = 0; k < kSide; ++k)
        values[k] = m_Values[column ? k * kSide + line : line * kSide + k];
    if (!IsComplete(values))
        return;
    for (s32 k = 0; k < kSide; ++k)
        if (lv::misc::anim::CClipObject* shine = ShineOf(m_Cells[column ? k * kSide + line : line * kSide + k]))
            shine->SetActive(true);
}

// A line is complete when its values, sorted, read 0, 1, 2, ... in order, so each symbol appears
// exactly once. For example, 2, 0, 3, 1 passes, while 2, 2, 3, 1 fails at once because its
// smallest value is 1.
bool SudokuMinigame::IsComplete(const s32 (&values)[kSymbols])
{
    s32 sorted[kSymbols];
    std::copy(values, values + kSymbols, sorted);
    std::sort(sorted, sorted + kSymbols);
    for (s32 k = 0; k < kSymbols; ++k)
        if (sorted[k] != k)
            return false;
    return true;
}

bool SudokuMinigame::IsSolved() const
{
    // Solved only when every row and every column is complete.
    for (s32 line = 0; line < kSide; ++line)
    {
        s32 row[kSymbols];
        s32 column[kSymbols];
        for (s32 k = 0; k < kSide; ++k)
        {
            row[k] = m_Values[line * kSide + k];
            column[k] = m_Values[k * kSide + line];
        }
        if (!IsComplete(row) || !IsComplete(column))
            return false;
    }
    return true;
}

s32 SudokuMinigame::HitCell(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kCells; ++i)
        if (MinigameCommon::HitTest(m_Cells[i], scene))
            return i;
    return -1;
}

bool SudokuMinigame::IsShining(s32 cell) const
{
    const lv::misc::anim::CClipObject* shine = ShineOf(m_Cells[cell]);
    // A cell shines only when its highlight exists and is visible.
    return shine && shine->IsVisible();
}

} // namespace game
