#pragma once
// The rocket picture: eight pieces on a grid of four columns and two rows; three round buttons
// each turn their own 2 x 2 block of cells a quarter clockwise, moving its four pieces at once.
// Solved when every piece stands in its own cell. A full-screen minigame.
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

class CRocetMinigame : public CMinigame
{
public:
    static constexpr s32 kPieceCount = 8;
    static constexpr s32 kButtonCount = 3;
    static constexpr s32 kGroupSize = 4;
    static constexpr s32 kColumns = 4;
    static constexpr float kButtonRadius = 25.0f;
    // The cells each button turns, in the order its pieces move round.
    static constexpr s32 kGroups[kButtonCount][kGroupSize] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};

    CRocetMinigame();
    ~CRocetMinigame() override;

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

    bool IsSolved() const;
    // The button whose centre lies within the radius of a screen point, -1 for none.
    s32 HitButton(const CPoint2i& point) const;
    // Where a piece in that cell stands, in scene units.
    CVector2 CellPosition(s32 cell) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsMoving() const { return m_Move.IsRunning(); }
    s32 GetPressedButton() const { return m_PressedButton; }
    float GetMoveLength() const { return m_MoveLength; }
    s32 GetCell(s32 piece) const { return m_Cells[piece]; }
    qe::CImageObject* GetPiece(s32 piece) const { return m_Pieces[piece]; }
    qe::CImageObject* GetButton(s32 button) const { return m_Buttons[button]; }
    const CVector2& GetButtonCentre(s32 button) const { return m_ButtonCentres[button]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void PlacePieces();

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    CVector2 m_Origin{124.0f, 177.0f};
    CVector2 m_Spacing{150.0f, 150.0f};
    CPoint2i m_MousePosition;
    s32 m_Cells[kPieceCount] = {5, 2, 3, 7, 1, 4, 6, 0};
    qe::CImageObject* m_Pieces[kPieceCount] = {};
    qe::CImageObject* m_Buttons[kButtonCount] = {};
    CVector2 m_ButtonCentres[kButtonCount];
    s32 m_PressedButton = -1;
    MinigameRotation m_Move;
    float m_MoveLength = 1000.0f;
    CVector2 m_Starts[kGroupSize];
    s32 m_MovingPieces[kGroupSize] = {-1, -1, -1, -1};
};

} // namespace game
