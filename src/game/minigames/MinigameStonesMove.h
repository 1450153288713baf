#pragma once
// Coloured stones on three rings: eleven stones on eleven places joined into three overlapping
// rings of five; a red, a blue and a yellow button each move the stones of their ring one place
// on. Six target places glow while a stone of their colour stands on them; solved when all six
// glow. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameRotation.h"
#include "game/play/Minigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class MinigameStonesMove : public CMinigame
{
public:
    static constexpr s32 kStoneCount = 11;
    static constexpr s32 kRingCount = 3;
    static constexpr s32 kRingSize = 5;
    static constexpr s32 kTargetCount = 6;
    static constexpr s32 kRings[kRingCount][kRingSize] = {{0, 1, 5, 7, 4}, {2, 3, 6, 8, 5}, {5, 8, 10, 9, 7}};
    struct STarget
    {
        s32 place;
        s32 ring;
        const char* glow;
        const char* glowStone;
        s32 stones[2];
    };
    static constexpr STarget kTargets[kTargetCount] = {
        {0, 0, "glow_red1", "glow_red_stone1", {5, 9}},         {4, 0, "glow_red2", "glow_red_stone2", {5, 9}},
        {3, 1, "glow_blue1", "glow_blue_stone1", {2, 10}},      {6, 1, "glow_blue2", "glow_blue_stone2", {2, 10}},
        {9, 2, "glow_yellow1", "glow_yellow_stone1", {3, 4}},   {10, 2, "glow_yellow2", "glow_yellow_stone2", {3, 4}}};

    MinigameStonesMove();
    ~MinigameStonesMove() override;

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

    // Every glow pair dark, then lit where its place holds a stone of its colour.
    void UpdateGlows();
    bool IsSolved() const;
    // The button under a screen point (ring order), -1 for none.
    s32 HitButton(const CPoint2i& point) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsMoving() const { return m_Move.IsRunning(); }
    s32 GetMovingRing() const { return m_MovingRing; }
    s32 GetElapsed() const { return static_cast<s32>(m_Move.GetElapsed()); }
    s32 GetMoveLength() const { return m_MoveLength; }
    s32 GetStoneOn(s32 place) const { return m_Places[place].stone; }
    bool IsGlowing(s32 target) const;
    qe::CImageObject* GetStone(s32 stone) const { return m_Stones[stone]; }
    qe::CImageObject* GetButton(s32 ring) const { return m_Buttons[ring]; }
    qe::CImageObject* GetGlow(s32 target, s32 which) const { return m_Glows[target][which]; }
    const CVector2& GetPlacePosition(s32 place) const { return m_PlacePositions[place]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    struct SPlace
    {
        s32 stone;
        s32 unused;
    };

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    qe::CImageObject* m_Buttons[kRingCount] = {};
    qe::CImageObject* m_Stones[kStoneCount] = {};
    CVector2 m_PlacePositions[kStoneCount];
    SPlace m_Places[kStoneCount] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1},
                                    {6, -1}, {7, -1}, {8, -1}, {9, -1}, {10, -1}};
    // Per target: the glow image and the glow-stone image.
    qe::CImageObject* m_Glows[kTargetCount][2] = {};
    s32 m_MovingRing = -1;
    MinigameRotation m_Move;
    s32 m_MoveLength = 1200;
    CPoint2i m_MousePosition;
};

} // namespace game
