#pragma once
// The five dolls: each stands on one of five places in the wrong order; a press lifts a doll, the
// next press on another place swaps the two. Solved when doll n stands on place n. An in-scene
// minigame, and the one of its kind that keeps its arrangement in the saved game.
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

class MexicansMinigame : public CMinigame
{
public:
    static constexpr s32 kDollCount = 5;
    static constexpr s32 kStartArrangement[kDollCount] = {3, 2, 0, 4, 1};
    // Where doll d stands on place p: [p][d], scene units.
    static const CVector2 kStandPositions[kDollCount][kDollCount];
    // Dragging the held point out of this box drops the doll.
    static constexpr s32 kDragLeft = 5;
    static constexpr s32 kDragTop = 5;
    static constexpr s32 kDragRight = 695;
    static constexpr s32 kDragBottom = 500;
    static constexpr float kForegroundDepth = 0.4f;
    static constexpr float kCarriedDepth = 0.5f;

    MexicansMinigame() = default;
    ~MexicansMinigame() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;
    void SaveState(qe::CBinaryWriter& writer) override;
    bool LoadState(qe::CBinaryReader& reader) override;

    // The arrangement as one value: the doll on place p in bits 4p to 4p + 3.
    s32 PackedArrangement() const;
    // Sets the arrangement from a packed value; false, changing nothing, unless it holds each
    // doll exactly once and nothing above place 5.
    bool SetPackedArrangement(s32 value);
    // The place's stand position, moved half a unit where the doll's half size and the position
    // disagree on being whole, so that the doll lands on whole pixels.
    static CVector2 AlignedStand(const CVector2& stand, const CVector2& size);

    bool IsSolved() const;
    bool IsDone() const { return m_Solved != 0; }
    s32 GetDollOn(s32 place) const { return m_Arrangement[place]; }
    s32 GetHeldPlace() const { return m_HeldPlace; }
    qe::CImageObject* GetDoll(s32 doll) const { return m_Dolls[doll]; }
    MinigameInSceneSteps& GetSteps() { return m_Steps; }

private:
    // Puts the carried doll down (a swap on another place, else back where it stood); a press does
    // it, and so does carrying it out of the field, which presses no button.
    void DropHeld(const CPoint2i& point);
    // Puts every doll on its place at its depth.
    void Arrange();
    // The first place under a screen point, -1 for none.
    s32 PlaceAt(const CPoint2i& point) const;
    s32 PlaceAtScene(const CPoint2i& scenePoint) const;

    u8 m_Solved = 0;
    MinigameInSceneSteps m_Steps;
    CPoint2i m_MousePosition;
    CPoint2i m_PreviousPosition;
    qe::CAreaObject* m_Places[kDollCount] = {};
    qe::CImageObject* m_Dolls[kDollCount] = {};
    s32 m_Arrangement[kDollCount] = {3, 2, 0, 4, 1};
    CPoint2i m_GrabOffset;
    MinigameCarry m_Carry;
    s32 m_HeldPlace = -1;
};

} // namespace game
