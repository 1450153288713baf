#pragma once
// The snake picture: eighteen pieces in eighteen fixed slots, shuffled. A click picks a piece up
// (it follows the mouse), a click on another piece puts it down and the two trade slots. Solved
// when every piece stands in its own slot. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class SnakePuzzleMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kPieces = 18;
    // A carried piece leaving this scene rectangle is put down at once.
    static constexpr s32 kCarryRight = 700;
    static constexpr s32 kCarryBottom = 512;

    SnakePuzzleMinigame();
    ~SnakePuzzleMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Every piece onto the slot that holds it.
    void ApplyLayout();
    bool IsSolved() const;
    // The first slot whose piece lies under a screen point, never the carried one; -1 for none.
    s32 HitSlot(const CPoint2i& point) const;

    s32 GetCarried() const { return m_Carried; }
    s32 GetContent(s32 slot) const { return m_Contents[slot]; }
    const CVector2& GetSlotPosition(s32 slot) const { return m_Slots[slot]; }
    qe::CImageObject* GetPiece(s32 piece) const { return m_Pieces[piece]; }

protected:
    void RestoreOwnSteps() override;

private:
    void PutDown(const CPoint2i& point);

    CPoint2i m_DragPosition;
    qe::CImageObject* m_Pieces[kPieces] = {};
    s32 m_Contents[kPieces] = {17, 4, 6, 5, 13, 10, 15, 7, 11, 14, 3, 8, 2, 1, 12, 9, 16, 0};
    CVector2 m_Slots[kPieces];
    s32 m_Carried = -1;
};

} // namespace game
