#pragma once
// The colour puzzle: eleven loose pieces of a drawing, each carried to its place with one click
// to pick it up and one to put it down; a piece put down close enough snaps into its place, one
// put down on a place another piece already fills goes back where it was picked up, and the
// drawing is whole when every piece sits in its place. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameDragPieces.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace game {

class MinigameColorPuzzle : public CMinigame
{
public:
    static constexpr s32 kPieceCount = 11;
    static constexpr float kTargets[kPieceCount][2] = {
        {542.5f, 342.0f}, {780.0f, 341.5f}, {518.0f, 259.0f}, {522.5f, 270.0f}, {669.5f, 342.0f}, {853.0f, 340.0f},
        {924.5f, 338.0f}, {461.5f, 341.5f}, {629.0f, 306.5f}, {852.5f, 374.5f}, {851.5f, 267.5f}};
    // A held piece leaving this scene area goes back to where it was picked up.
    static constexpr float kAllowedLeft = 280.0f;
    static constexpr float kAllowedRight = 1100.0f;
    static constexpr float kAllowedTop = 90.0f;
    static constexpr float kAllowedBottom = 570.0f;
    static constexpr const char* kTakeSound = "locations_park_m05_arch_draw_take";
    static constexpr const char* kPlaceSound = "locations_park_m05_arch_draw_place";
    // The carried piece's depth: nearer than anything the scene data lays out (their depths run
    // 1, 0, -1 ...), so the piece in the player's hand is never drawn under a placed one.
    static constexpr float kHeldDepth = 2.0f;

    MinigameColorPuzzle();
    ~MinigameColorPuzzle() override;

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

    // Every piece within the place error of its own target.
    bool AreAllPlaced() const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsReturning() const { return m_Returning != 0; }
    const CPoint2i& GetPressPoint() const { return m_PressPoint; }
    MinigameDragPieces& GetPieces() { return m_Pieces; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    // Puts the carried piece down over every other piece.
    void LayDownHeld();
    // Gives the pieces the depths the data lays them out at, in the stacking order.
    void ApplyStacking();

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    CPoint2i m_PressPoint;
    u8 m_Returning = 0;
    // The depths the scene's data lays the pieces out at, nearest first: the pieces share them
    // out in their stacking order, so none comes over the carried one or under the backdrop.
    float m_StackDepths[kPieceCount] = {};
    // The pieces from the nearest to the farthest: the one put down last comes first.
    s32 m_Stacking[kPieceCount] = {};
    MinigameDragPieces m_Pieces;
};

} // namespace game
