#pragma once
// The piece a pick-and-drop puzzle carries with the mouse: picked with the offset between the
// press and the piece, moved with the pointer, then dropped where the puzzle accepts it or sent
// back to where it was picked up.
#include "core/Point2i.h"
#include "core/Vector2.h"

namespace qe {
class CSceneObject;
}

namespace game {

class MinigameCarry
{
public:
    // Points in scene units.
    void Pick(qe::CSceneObject* piece, const CPoint2i& point);
    void Move(const CPoint2i& point);
    // Lets the piece go where it is and hands it back.
    qe::CSceneObject* Drop();
    // Puts the piece back where it was picked up and lets it go.
    void Return();

    // Where the piece stands while the pointer is at that point.
    CVector2 PieceAt(const CPoint2i& point) const
    {
        return CVector2(static_cast<float>(point.X) - m_Grab.X, static_cast<float>(point.Y) - m_Grab.Y);
    }

    bool IsCarrying() const { return m_Piece != nullptr; }
    qe::CSceneObject* GetPiece() const { return m_Piece; }
    const CVector2& GetOrigin() const { return m_Origin; }

private:
    qe::CSceneObject* m_Piece = nullptr;
    CVector2 m_Origin;
    CVector2 m_Grab;
};

} // namespace game
