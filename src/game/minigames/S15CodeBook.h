#pragma once
// The eleven-book shelf: a click pulls a book out or pushes it back in (its clip plays one way or
// the other); it opens when exactly books 3, 5, 6 and 9 are out, without the completion sound.
// An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInScene.h"

namespace qe {
class CAreaObject;
class CClipObject;
} // namespace qe

namespace game {

class S15CodeBook : public MinigameInScene
{
public:
    static constexpr s32 kBookCount = 11;
    static constexpr s32 kDefaultMoveLength = 300;

    S15CodeBook() = default;
    ~S15CodeBook() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    bool IsSolved() const;
    // The book whose press area lies under a screen point, -1 for none.
    s32 HitBook(const CPoint2i& point) const;

    bool IsMoving() const { return m_Moving != 0; }
    s32 GetState(s32 book) const { return m_States[book]; }
    s32 GetSelected() const { return m_Selected; }
    s32 GetMoveLength() const { return m_MoveLength; }
    qe::CClipObject* GetBook(s32 book) const { return m_Books[book]; }
    qe::CAreaObject* GetPressArea(s32 book) const { return m_Areas[book]; }

private:
    qe::CClipObject* m_Books[kBookCount] = {};
    qe::CAreaObject* m_Areas[kBookCount] = {};
    s32 m_States[kBookCount] = {};
    s32 m_Targets[kBookCount] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0};
    s32 m_Time = 0;
    s32 m_MoveLength = kDefaultMoveLength;
    u8 m_Moving = 0;
    s32 m_Selected = -1;
};

} // namespace game
