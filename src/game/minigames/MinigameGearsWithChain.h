#pragma once
// Gears with chain: two levers move along slots between six positions; arrows show where the
// selected lever may go. Some moves turn gears a quarter turn and drive a chain, and the gears'
// turns in turn block or free lever paths. Both levers at position 6 solve it. A full-screen
// minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameGearsWithChain : public FullScreenMinigame
{
public:
    static constexpr s32 kLevers = 2;
    static constexpr s32 kPositions = 6;
    static constexpr s32 kArrows = 3;
    static constexpr s32 kBlueGears = 4;
    static constexpr s32 kRedGears = 3;
    static constexpr s32 kChainStart = 20000;
    // Indices of the blue gears: "gear_blue1", "gear_blue2", "gear_blue3", "gear_yellow".
    enum EBlue : s32
    {
        kBlue1,
        kBlue2,
        kBlue3,
        kYellow,
    };
    // The destination of arrow k at position p (both 0-based), -1 for no arrow.
    static constexpr s32 kMoves[kPositions][kArrows] = {{3, 1, -1}, {2, 0, -1}, {4, 3, 1},
                                                        {0, 2, -1}, {2, 5, -1}, {4, -1, -1}};

    // A move that turns gears (see the source).
    struct SCoupling;

    MinigameGearsWithChain();
    ~MinigameGearsWithChain() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    // Solved or skipped, the levers are done with: no arrow of theirs is left showing.
    void Skip() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // The lever image under a screen point: (lever, position), (-1, -1) for none.
    CPoint2i LeverAt(const CPoint2i& point) const;
    // The visible arrow of the selection under a screen point, -1 for none.
    s32 ArrowAt(const CPoint2i& point) const;
    // Whether an arrow of a lever at a position is blocked by the gears as they stand.
    bool IsBlocked(s32 lever, s32 position, s32 arrow) const;
    void ShowArrows();
    // The position a lever stands at (its visible image), -1 when none shows.
    s32 LeverPosition(s32 lever) const;

    const CPoint2i& GetSelection() const { return m_Selection; }
    bool IsMoving() const { return m_Moving != 0; }
    s32 GetBlueState(s32 gear) const { return m_BlueStates[gear]; }
    s32 GetRedState(s32 gear) const { return m_RedStates[gear]; }
    s32 GetChainTime(s32 chain) const { return m_ChainTimes[chain]; }
    qe::CImageObject* GetArrow(s32 lever, s32 position, s32 arrow) const
    {
        return m_ArrowImages[lever][position][arrow];
    }
    qe::CImageObject* GetLever(s32 lever, s32 position) const { return m_Levers[lever][position]; }
    qe::CImageObject* GetBlueGear(s32 gear) const { return m_BlueGears[gear]; }
    qe::CImageObject* GetRedGear(s32 gear) const { return m_RedGears[gear]; }

protected:
    // Leaving or finishing gives the inventory back.
    void RestoreOwnSteps() override;

private:
    // The coupling of the move running now, null when it turns nothing.
    const SCoupling* MoveCoupling() const;
    void ApplyGearAngles();

    CPoint2i m_Selection{-1, -1};
    s32 m_Arrow = -1;
    qe::CImageObject* m_ArrowImages[kLevers][kPositions][kArrows] = {};
    qe::CImageObject* m_Levers[kLevers][kPositions] = {};
    qe::CImageObject* m_BlueGears[kBlueGears] = {};
    s32 m_BlueStates[kBlueGears] = {};
    qe::CImageObject* m_RedGears[kRedGears] = {};
    s32 m_RedStates[kRedGears] = {};
    CVector2 m_MoveStart;
    CVector2 m_MoveEnd;
    qe::CClipObject* m_Chains[2] = {};
    s32 m_ChainTimes[2] = {kChainStart, kChainStart};
    u8 m_GearSoundPlayed = 0;
    u8 m_Moving = 0;
    float m_MoveElapsed = 0.0f;
    float m_TimePerUnit = 5.0f;
    float m_MoveDistance = 0.0f;
};

} // namespace game
