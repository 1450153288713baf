#pragma once
// The open eyes: 27 closed eyes joined by 46 lines. The player opens them one at a time, each
// next eye a neighbour of the last one opened; every line whose two eyes are open lights. Solved
// when every eye is open; the reset button closes them all again. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/FullScreenMinigame.h"

#include <vector>

namespace qe {
class CImageObject;
}

namespace game {

class MinigameOpenEyes : public FullScreenMinigame
{
public:
    static constexpr s32 kEyes = 27;
    static constexpr s32 kLines = 46;
    static constexpr s32 kResetDelay = 300;
    // The line objects by index; each name carries the numbers (from 1) of the two eyes it joins.
    static constexpr const char* kLineNames[kLines] = {
        "line_01_02", "line_01_07", "line_02_03", "line_03_04", "line_03_08", "line_03_09", "line_04_05",
        "line_04_09", "line_05_10", "line_06_12", "line_06_17", "line_07_08", "line_08_12", "line_09_10",
        "line_09_13", "line_09_14", "line_09_15", "line_10_11", "line_10_15", "line_11_15", "line_12_17",
        "line_12_13", "line_13_14", "line_13_17", "line_14_19", "line_14_24", "line_15_16", "line_16_19",
        "line_16_21", "line_17_22", "line_17_18", "line_18_14", "line_18_23", "line_19_20", "line_19_26",
        "line_19_27", "line_20_16", "line_20_27", "line_21_27", "line_22_23", "line_23_24", "line_23_25",
        "line_24_26", "line_25_26", "line_26_27", "line_08_13"};
    // The moves: each eye's neighbours, in the order they are tried. Every move has its line and
    // every line is a move (eye 23 neighbours 22 and 25, joined by "line_24_26").
    static const std::vector<s32>& Neighbours(s32 eye);

    MinigameOpenEyes();
    ~MinigameOpenEyes() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseUp(const CPoint2i& point) override;

    // Every eye closed and white, every line dark, no current eye.
    void CloseAllEyes();
    // A line shown for every pair of open neighbours that a line joins.
    void RefreshLines();
    // The closed eye under a screen point that may open next; -1 for none.
    s32 EyeAt(const CPoint2i& point) const;
    bool AllEyesOpen() const;

    bool IsOpen(s32 eye) const;
    s32 GetCurrentEye() const { return m_CurrentEye; }
    bool IsResetting() const { return m_Resetting != 0; }
    qe::CImageObject* GetEye(s32 eye) const { return m_Eyes[eye]; }
    qe::CImageObject* GetLine(s32 line) const { return m_Lines[line]; }
    qe::CImageObject* GetReset() const { return m_Reset; }
    // The eyes (from 0) line k joins.
    const CPoint2i& GetEdge(s32 line) const { return m_Edges[line]; }

private:
    qe::CImageObject* m_Eyes[kEyes] = {};
    std::vector<s32> m_Neighbours[kEyes];
    qe::CImageObject* m_Lines[kLines] = {};
    qe::CImageObject* m_Reset = nullptr;
    CPoint2i m_Edges[kLines];
    s32 m_CurrentEye = -1;
    u8 m_Resetting = 0;
    s32 m_ResetDelay = kResetDelay;
    s32 m_ResetElapsed = 0;
    s32 m_PulseTime = 0;
};

} // namespace game
