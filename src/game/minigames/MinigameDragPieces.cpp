/*
 * Keeps a list of scene image pieces, a target point per piece index and the drag state of at most
 * one held piece. FindPieces and SetTargets fill the two vectors, which are matched by index only.
 * PieceAt finds a piece under a screen point, and Pick holds it and resets both mouse points.
 * After that, SetMouse records each mouse point and FollowHeld moves the held piece by the
 * difference since the previous follow. DistanceToTarget, MoveToTarget and PlacedPieceUnder
 * compare a piece's position with the target at its index.
 */
#include "game/minigames/MinigameDragPieces.h"

#include "game/minigames/MinigameCommon.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

namespace game {

void MinigameDragPieces::FindPieces(qe::CScene* scene, const char* prefix, s32 count)
{
    // Sized before the scene check, so GetCount equals count even without a scene and every slot
    // stays null in that case.
    m_Pieces.assign(static_cast<size_t>(count), nullptr);
    if (!scene)
        return;
    for (s32 i = 0; i < count; ++i)
        m_Pieces[static_cast<size_t>(i)] = scene->FindImageObject(MinigameCommon::PaddedName(prefix, i + 1).GetText());
}

void MinigameDragPieces::SetTargets(const float (*targets)[2], s32 count)
{
    // Replaces any earlier targets rather than appending.
    m_Targets.clear();
    for (s32 i = 0; i < count; ++i)
        m_Targets.emplace_back(targets[i][0], targets[i][1]);
}

s32 MinigameDragPieces::PieceAt(const qe::CSceneView* view, const CPoint2i& point, const u8* skip) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(view, point);
    // The lowest index wins when several pieces overlap the point; `skip`, when given, must have
    // an entry for every piece.
    for (s32 i = 0; i < GetCount(); ++i)
        if (!(skip && skip[i]) && MinigameCommon::HitTest(m_Pieces[static_cast<size_t>(i)], scene))
            return i;
    return -1;
}

void MinigameDragPieces::Pick(s32 piece, const qe::CSceneView* view, const CPoint2i& point)
{
    m_Held = piece;
    // Cleared first, so an invalid piece leaves a zero grab offset.
    m_Grab = CVector2();
    if (qe::CImageObject* object = GetPiece(piece))
        object->GetPosition().Subtract(m_Grab, ToScene(view, point));
    // With both mouse points equal, the first Follow does nothing until the mouse moves again.
    ResetMouse(point);
}

bool MinigameDragPieces::Follow(qe::CSceneObject* object)
{
    if (!object || m_Now == m_Last)
        return false;
    // The raw difference of the two screen points, not passed through the view: a mouse move from
    // (200,100) to (205,97) moves the object by (5,-3).
    const CVector2 step(static_cast<float>(m_Now.X - m_Last.X), static_cast<float>(m_Now.Y - m_Last.Y));
    object->SetPosition(object->GetPosition() + step);
    // Consumes the movement, so the next call adds only later moves.
    m_Last = m_Now;
    return true;
}

bool MinigameDragPieces::FollowHeld()
{
    return m_Held >= 0 && Follow(GetPiece(m_Held));
}

float MinigameDragPieces::DistanceToTarget(s32 piece) const
{
    const qe::CImageObject* object = GetPiece(piece);
    // A piece without an object or a target reports 0, which the near and within checks treat as
    // on target while the place error is positive.
    if (!object || piece >= static_cast<s32>(m_Targets.size()))
        return 0.0f;
    CVector2 d;
    object->GetPosition().Subtract(d, m_Targets[static_cast<size_t>(piece)]);
    // A position of (810,320) against target (808.5,317.5) gives (1.5,2.5), a length of about
    // 2.92.
    return d.Length();
}

void MinigameDragPieces::MoveToTarget(s32 piece)
{
    if (qe::CImageObject* object = GetPiece(piece); object && piece < static_cast<s32>(m_Targets.size()))
        object->SetPosition(m_Targets[static_cast<size_t>(piece)]);
}

s32 MinigameDragPieces::PlacedPieceUnder(s32 piece) const
{
    const qe::CImageObject* object = GetPiece(piece);
    if (!object)
        return -1;
    for (s32 i = 0; i < GetCount(); ++i)
    {
        qe::CImageObject* other = m_Pieces[static_cast<size_t>(i)];
        // Tests the other piece's hit area against this piece's position point only, not its whole
        // image.
        if (i != piece && other && IsWithinTarget(i) && other->HitTest(object->GetPosition()))
            return i;
    }
    return -1;
}

CVector2 MinigameDragPieces::ToScene(const qe::CSceneView* view, const CPoint2i& point)
{
    const CVector2 p(static_cast<float>(point.X), static_cast<float>(point.Y));
    // Without a view the screen point is used as the scene point unchanged.
    return view ? view->ViewToScene(p) : p;
}

qe::CImageObject* MinigameDragPieces::GetPiece(s32 piece) const
{
    // The range check lets -1 (nothing held) and out-of-range indexes return null.
    return piece >= 0 && piece < GetCount() ? m_Pieces[static_cast<size_t>(piece)] : nullptr;
}

} // namespace game
