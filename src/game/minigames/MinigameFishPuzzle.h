#pragma once
// The fish puzzle: fifteen loose parts of a picture; a part picked up rides above everything
// else, a part put down close enough to its place is fixed there for good, one put down anywhere
// else flies back to where it lay at the start. Solved when all fifteen are fixed. A full-screen
// minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameDragPieces.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace game {

class MinigameFishPuzzle : public CMinigame
{
public:
    static constexpr s32 kPartCount = 15;
    static constexpr float kTargets[kPartCount][2] = {
        {808.5f, 317.5f}, {455.0f, 330.5f}, {971.0f, 385.0f}, {881.0f, 464.5f}, {738.0f, 343.5f},
        {798.0f, 255.5f}, {717.0f, 440.5f}, {614.0f, 448.5f}, {746.0f, 503.0f}, {630.0f, 507.5f},
        {663.5f, 267.0f}, {417.0f, 404.5f}, {926.5f, 363.0f}, {828.0f, 418.0f}, {906.5f, 438.5f}};
    static constexpr float kRestingDepth = 0.1f;
    static constexpr float kGreedDepth = 0.2f;
    static constexpr float kHeldDepth = 0.5f;

    MinigameFishPuzzle();
    ~MinigameFishPuzzle() override;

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

    bool IsDone() const { return m_Solved != 0; }
    bool IsFixed(s32 part) const { return m_Fixed[part] != 0; }
    const CVector2& GetStart(s32 part) const { return m_Starts[part]; }
    MinigameDragPieces& GetParts() { return m_Parts; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    MinigameDragPieces m_Parts;
    CVector2 m_Starts[kPartCount];
    u8 m_Fixed[kPartCount] = {};
};

} // namespace game
