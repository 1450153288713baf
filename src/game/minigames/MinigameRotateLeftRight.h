#pragma once
// The rotated lock: six pieces on the left and six on the right, each turning through three
// positions one click at a time; it opens when every left piece stands at 1 and every right
// piece at 2. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CClipObject;
}

namespace game {

class MinigameRotateLeftRight : public CMinigame
{
public:
    static constexpr s32 kPieceCount = 12;
    static constexpr s32 kPositions = 3;
    static constexpr s32 kTurnFrameCap = 100;

    MinigameRotateLeftRight();
    ~MinigameRotateLeftRight() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;
    void ShowFeedback() override;

    void ApplyPositions();
    // The piece under a screen point, -1 for none.
    s32 HitTest(const CPoint2i& point) const;
    bool IsSolved() const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsTurning() const { return m_Turning != 0; }
    s32 GetTurningPiece() const { return m_TurningPiece; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetTurnLength() const { return m_TurnLength; }
    s32 GetPosition(s32 piece) const { return m_Positions[piece]; }
    qe::CClipObject* GetPiece(s32 piece) const { return m_Pieces[piece]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    qe::CClipObject* m_Pieces[kPieceCount] = {};
    s32 m_Positions[kPieceCount] = {};
    s32 m_Targets[kPieceCount] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    CPoint2i m_MousePosition;
    s32 m_Elapsed = 0;
    s32 m_TurnLength = 500;
    u8 m_Turning = 0;
    s32 m_TurningPiece = -1;
};

} // namespace game
