#pragma once
// The key comparison: ten keys hang in ten slots, five a side, each slot facing a part of a lock.
// Dragging a key onto another slot of its side swaps the two; the start area runs the chain, the
// keys and lock parts slide together, fitting slots shine, and all slides back. With every key
// in its own slot the run solves it. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameKeyCompare : public CMinigame
{
public:
    static constexpr s32 kSlotCount = 10;
    static constexpr s32 kSideCount = 5;
    // How far keys and parts slide together, in scene units.
    static constexpr float kSlide = 263.0f;
    static constexpr s32 kFirstLength = 400;
    static constexpr float kKeyDepth = 0.1f;
    static constexpr float kHeldDepth = 0.5f;
    static constexpr float kShineDepth = 0.4f;
    static constexpr float kFrontDepth = 0.3f;
    // The keys (0-based) hanging in the slots at the start.
    static constexpr s32 kStart[kSlotCount] = {2, 3, 0, 4, 1, 7, 6, 8, 9, 5};

    MinigameKeyCompare();
    ~MinigameKeyCompare() override;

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

    // The slot under a screen point: any slot's key with none held, else only the other slots of
    // the held slot's side; -1 for none.
    s32 SlotAt(const CPoint2i& point) const;
    // Each slot's key at the slot's place, each lock part at its own.
    void LayOut();
    bool IsArranged() const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsComparing() const { return m_Comparing != 0; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetLength() const { return m_Length; }
    s32 GetHeld() const { return m_Held; }
    s32 GetKeyIn(s32 slot) const { return m_Arrangement[slot]; }
    qe::CImageObject* GetKey(s32 key) const { return m_Keys[key]; }
    qe::CImageObject* GetPart(s32 part) const { return m_Parts[part]; }
    qe::CClipObject* GetShine(s32 key) const { return m_Shines[key]; }
    const CVector2& GetSlotPosition(s32 slot) const { return m_SlotPositions[slot]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void Slide(float offset);
    void ShowShines(bool shown);

    MinigameFullScreenSteps m_Steps{MinigameFullScreenSteps::SOptions{true, false}};
    u8 m_Solved = 0;
    CPoint2i m_MouseNow;
    CPoint2i m_MouseLast;
    qe::CClipObject* m_Chain = nullptr;
    qe::CAreaObject* m_Start = nullptr;
    qe::CImageObject* m_Keys[kSlotCount] = {};
    qe::CImageObject* m_Parts[kSlotCount] = {};
    s32 m_Arrangement[kSlotCount] = {};
    CVector2 m_SlotPositions[kSlotCount];
    CVector2 m_PartPositions[kSlotCount];
    qe::CClipObject* m_Shines[kSlotCount] = {};
    u8 m_Comparing = 0;
    s32 m_Elapsed = 0;
    s32 m_Length = kFirstLength;
    u8 m_IgnoreWin = 0;
    s32 m_Held = -1;
};

} // namespace game
