/*
 * Holds one carried scene object. Pick stores the object's position and the offset from it to the
 * press, Move keeps that offset under the pointer, Drop lets go where the object is, and Return
 * puts it back at the stored position. With a null piece, Move and Return do nothing.
 */
#include "game/minigames/MinigameCarry.h"

#include "qe/SceneObject.h"

namespace game {

void MinigameCarry::Pick(qe::CSceneObject* piece, const CPoint2i& point)
{
    m_Piece = piece;
    if (!piece)
        return;
    m_Origin = piece->GetPosition();
    m_Grab = CVector2(static_cast<float>(point.X) - m_Origin.X, static_cast<float>(point.Y) - m_Origin.Y);
}

void MinigameCarry::Move(const CPoint2i& point)
{
    if (m_Piece)
        m_Piece->SetPosition(CVector2(static_cast<float>(point.X) - m_Grab.X, static_cast<float>(point.Y) - m_Grab.Y));
}

qe::CSceneObject* MinigameCarry::Drop()
{
    qe::CSceneObject* piece = m_Piece;
    m_Piece = nullptr;
    return piece;
}

void MinigameCarry::Return()
{
    if (m_Piece)
        m_Piece->SetPosition(m_Origin);
    m_Piece = nullptr;
}

} // namespace game
