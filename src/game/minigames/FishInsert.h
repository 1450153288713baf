#pragma once
// The fish in the pond's stones: four fish, each with its shadow, lie in four slots; a press
// lifts a fish, the next press on another slot swaps the two. Solved when every slot holds its
// target fish. An in-scene minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameCarry.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CImageObject;
} // namespace qe

namespace game {

class FishInsert : public CMinigame
{
public:
    static constexpr s32 kFishCount = 4;
    static constexpr s32 kDefaultTargets[kFishCount] = {1, 3, 0, 2};
    // A lifted fish rises a little toward the viewer.
    static constexpr float kLiftX = 2.0f;
    static constexpr float kLiftY = -2.0f;
    // Carrying the pointer out of the scene's area drops the fish.
    static constexpr s32 kAreaWidth = 700;
    static constexpr s32 kAreaHeight = 512;
    static constexpr const char* kTakeSound = "locations_park_m03_pond_stone_take";
    static constexpr const char* kPlaceSound = "locations_park_m03_pond_stone_place";

    FishInsert() = default;
    ~FishInsert() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;

    bool IsSolved() const;
    bool IsDone() const { return m_Solved != 0; }
    s32 GetFishIn(s32 slot) const { return m_Contents[slot]; }
    s32 GetTarget(s32 slot) const { return m_Targets[slot]; }
    s32 GetHeldSlot() const { return m_HeldSlot; }
    qe::CImageObject* GetFish(s32 fish) const { return m_Fish[fish]; }
    qe::CImageObject* GetShadow(s32 fish) const { return m_Shadows[fish]; }
    const CVector2& GetHome(s32 slot) const { return m_Homes[slot]; }

private:
    // Puts the carried fish down where it is (a swap on a slot, else home); a press does it, and
    // so does carrying it out of the area, which presses no button.
    void DropHeld(const CPoint2i& point);
    void Arrange();
    s32 SlotAtScene(const CPoint2i& scenePoint) const;

    u8 m_Solved = 0;
    u8 m_Started = 0;
    MinigameInSceneSteps m_Steps;
    CPoint2i m_MousePosition;
    CPoint2i m_PreviousPosition;
    qe::CImageObject* m_Fish[kFishCount] = {};
    qe::CImageObject* m_Shadows[kFishCount] = {};
    qe::CAreaObject* m_Slots[kFishCount] = {};
    CVector2 m_Homes[kFishCount];
    CVector2 m_ShadowOffsets[kFishCount];
    MinigameCarry m_Carry;
    s32 m_Contents[kFishCount] = {0, 1, 2, 3};
    s32 m_Targets[kFishCount] = {1, 3, 0, 2};
    s32 m_HeldSlot = -1;
};

} // namespace game
