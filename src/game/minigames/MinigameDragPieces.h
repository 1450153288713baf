#pragma once
// The pieces a drag-to-place puzzle moves with the mouse: one click picks a piece up with the
// offset between the piece and the click, every update moves it by the mouse's own movement since
// the last update, and a piece counts as placed when it lies closer to its target than the place
// error. Points taken are screen points; positions are scene units.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <vector>

namespace qe {
class CImageObject;
class CScene;
class CSceneObject;
class CSceneView;
} // namespace qe

namespace game {

class MinigameDragPieces
{
public:
    static constexpr float kPlaceError = 10.0f;

    // Finds prefix01, prefix02, ... (count pieces) through the scene's typed lookup.
    void FindPieces(qe::CScene* scene, const char* prefix, s32 count);
    // Targets in piece order; pieces beyond them have none.
    void SetTargets(const float (*targets)[2], s32 count);

    // The first piece (in index order) under the screen point that `skip` does not exclude; -1
    // for none. `skip` is indexed by piece, may be null.
    s32 PieceAt(const qe::CSceneView* view, const CPoint2i& point, const u8* skip = nullptr) const;
    // Holds the piece: the grab offset is its position minus the click's scene point; the click
    // point becomes the mouse point now and at the last update.
    void Pick(s32 piece, const qe::CSceneView* view, const CPoint2i& point);
    void Release() { m_Held = -1; }
    // Every mouse move.
    void SetMouse(const CPoint2i& point) { m_Now = point; }
    void ResetMouse(const CPoint2i& point) { m_Now = m_Last = point; }
    // Moves the object by the mouse's movement since the last update; true when it moved.
    bool Follow(qe::CSceneObject* object);
    // The held piece follows the mouse.
    bool FollowHeld();

    float DistanceToTarget(s32 piece) const;
    // Strictly closer than the place error.
    bool IsNearTarget(s32 piece) const { return DistanceToTarget(piece) < m_PlaceError; }
    // Not farther than the place error.
    bool IsWithinTarget(s32 piece) const { return DistanceToTarget(piece) <= m_PlaceError; }
    void MoveToTarget(s32 piece);
    // Another piece that sits within the place error of its target and lies under this piece's
    // position; -1 for none.
    s32 PlacedPieceUnder(s32 piece) const;

    static CVector2 ToScene(const qe::CSceneView* view, const CPoint2i& point);

    s32 GetCount() const { return static_cast<s32>(m_Pieces.size()); }
    qe::CImageObject* GetPiece(s32 piece) const;
    const CVector2& GetTarget(s32 piece) const { return m_Targets[static_cast<size_t>(piece)]; }
    s32 GetHeld() const { return m_Held; }
    bool IsHolding() const { return m_Held >= 0; }
    const CVector2& GetGrabOffset() const { return m_Grab; }
    const CPoint2i& GetMouseNow() const { return m_Now; }
    const CPoint2i& GetMouseLast() const { return m_Last; }
    float GetPlaceError() const { return m_PlaceError; }
    void SetPlaceError(float error) { m_PlaceError = error; }

private:
    std::vector<qe::CImageObject*> m_Pieces;
    std::vector<CVector2> m_Targets;
    float m_PlaceError = kPlaceError;
    s32 m_Held = -1;
    CVector2 m_Grab;
    CPoint2i m_Now;
    CPoint2i m_Last;
};

} // namespace game
