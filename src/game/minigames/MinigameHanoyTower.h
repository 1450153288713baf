#pragma once
// Tower stacking: six tiles stacked on the left of three pegs; the top tile of a peg is dragged
// to another peg, any tile may lie on any other, but the middle peg holds at most two. Solved
// when the six stand on the right peg in their starting order; a tile standing at its final
// place shows its shine. A full-screen minigame that leaves the HUD hint and the inventory usable.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameDragPieces.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

#include <memory>

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameHanoyTower : public CMinigame
{
public:
    static constexpr s32 kTileCount = 6;
    static constexpr s32 kPegCount = 3;
    static constexpr s32 kMiddlePeg = 1;
    static constexpr s32 kMiddleLevels = 2;
    // Slot x offsets of the middle and right pegs from the left one.
    static constexpr float kMiddleShift = 330.0f;
    static constexpr float kRightShift = 325.0f;
    // Scene x bounds of the drop zones.
    static constexpr float kDropLeft = 200.0f;
    static constexpr float kDropRight = 1150.0f;
    static constexpr float kLeftPegEnd = 530.0f;
    static constexpr float kRightPegStart = 830.0f;
    static constexpr float kRestingDepth = 0.1f;
    static constexpr float kShineDepth = 0.5f;
    static constexpr float kHeldDepth = 0.7f;

    MinigameHanoyTower();
    ~MinigameHanoyTower() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseUp(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    // The peg whose tiles lie under a screen point (for picking), -1 for none.
    s32 PegUnder(const CPoint2i& point) const;
    // The peg a screen point drops on, -1 outside the drop zones.
    s32 PegAt(const CPoint2i& point) const;
    void LayOut();
    bool IsSolved() const;

    bool IsDone() const { return m_Solved != 0; }
    // The tile at that peg and level, -1 when empty.
    s32 GetStack(s32 peg, s32 level) const { return m_Stacks[peg][level]; }
    const CPoint2i& GetHeld() const { return m_Held; }
    const CVector2& GetSlot(s32 peg, s32 level) const { return m_Slots[peg][level]; }
    qe::CImageObject* GetTile(s32 tile) const { return m_Tiles[tile]; }
    qe::CClipObject* GetShine(s32 tile) const { return m_Shines[tile]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    // The lowest level a tile may take on that peg, -1 when it takes no more.
    s32 FreeLevel(s32 peg) const;

    MinigameFullScreenSteps m_Steps;
    MinigameDragPieces m_Mouse;
    u8 m_Solved = 0;
    CPoint2i m_Held{-1, -1};
    qe::CClipObject* m_Shines[kTileCount] = {};
    qe::CImageObject* m_Tiles[kTileCount] = {};
    s32 m_Stacks[kPegCount][kTileCount];
    CVector2 m_Slots[kPegCount][kTileCount];
};

} // namespace game
