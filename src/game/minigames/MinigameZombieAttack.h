#pragma once
// The zombie attack defence: after a countdown zombies rise on a fixed schedule on six rows (a
// left and a right row for each of three lines of houses) and walk step by step towards the
// house at the end of their row. The player carries two rakes and drops them on the rows' cells;
// a zombie that starts a step on a free rake's cell is knocked away. A zombie reaching its house
// loses the game: the zombies sink, the houses recover and the countdown starts again. Knocking
// every zombie of the schedule away wins. A full-screen minigame with the inventory off.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

#include <vector>

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameZombieAttack : public CMinigame
{
public:
    static constexpr s32 kRowCount = 6;
    static constexpr s32 kSlotCount = 6;
    static constexpr s32 kZombieCount = 12;
    static constexpr s32 kRakeCount = 2;
    static constexpr s32 kSpawnCount = 21;
    // Phases.
    static constexpr s32 kCountdown = 0;
    static constexpr s32 kPlaying = -1;
    static constexpr s32 kLostKnocking = 100;
    static constexpr s32 kSinking = 1;
    static constexpr s32 kWon = 2;
    // Zombie states.
    static constexpr s32 kRising = 0;
    static constexpr s32 kWalking = 1;
    static constexpr s32 kKnocked = 2;
    static constexpr s32 kAttacking = 3;
    // A zombie's clips.
    static constexpr s32 kWalkClip = 0;
    static constexpr s32 kKickClip = 1;
    static constexpr s32 kFightClip = 2;
    static constexpr s32 kRiseClip = 3;
    // Rake engagement.
    static constexpr s32 kRakeFree = 0;
    static constexpr s32 kRakeKnocking = 1;
    static constexpr s32 kRakeCarried = -1;
    // A step cycle: the walk over the first half, the rest on the new cell over the second.
    static constexpr s32 kStepCycle = 3000;
    static constexpr s32 kStepWalk = 1500;
    static constexpr float kCellWidth = 35.0f;
    static constexpr float kRakeOffset = 80.0f;
    static constexpr s32 kLastStep = 7;
    // Into a knock-away, the rake is given back.
    static constexpr s32 kRakeBack = 2400;
    static constexpr s32 kLostKnockingTime = 1700;
    static constexpr s32 kSchedule[kSpawnCount][2] = {
        {1, 500},    {2, 700},    {5, 1000},   {6, 8000},   {8, 10000},  {10, 13000}, {0, 16000},
        {7, 20000},  {3, 24000},  {9, 27000},  {4, 32000},  {11, 35000}, {1, 36000},  {5, 39000},
        {2, 43000},  {6, 47000},  {10, 48000}, {8, 50000},  {0, 51000},  {3, 52000},  {4, 53000}};
    static constexpr float kRowBases[kRowCount][2] = {{625.5f, 290.5f}, {794.5f, 288.5f}, {620.5f, 471.5f},
                                                      {784.5f, 472.5f}, {615.5f, 642.5f}, {794.5f, 643.5f}};

    struct SSpawn
    {
        s32 state = kRising;
        s32 time = 0;
        float distance = 0.0f;
        s32 zombie = 0;
        s32 spawnTime = 0;
        s32 step = 0;
        u8 stepBegun = 0;
        u8 spawned = 0;
        u8 finished = 0;
    };

    MinigameZombieAttack();
    ~MinigameZombieAttack() override;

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

    // Rakes free on their cells, every zombie unborn, the houses whole, the countdown from 0.
    void Restart();
    void Lose();
    void Win();
    // Puts a rake (or, for -1, both) on its cell, mirrored on the right-hand rows.
    void PlaceRake(s32 rake);
    // The first free rake near a screen point, -1 for none.
    s32 HitRake(const CPoint2i& point) const;
    // The free cell (row, slot) whose rake position lies nearest to (P.X, P.Y - 50); cells of the
    // other rake are taken, the carried rake's own cell is free. (-1, -1) for none.
    CPoint2i NearestCell(const CPoint2i& point) const;

    // -1 on the left-hand (even) rows, +1 on the right-hand ones.
    static s32 RowSide(s32 row) { return (row & 1) ? 1 : -1; }
    // Scene position of a rake standing on a cell.
    static CVector2 RakePosition(s32 row, s32 slot);
    // The flash's alpha at that much time left, kept within 0..255.
    static s32 FlashAlpha(float timer, float flashTime);

    bool IsDone() const { return m_Solved != 0; }
    s32 GetPhase() const { return m_Phase; }
    s32 GetPhaseTimer() const { return m_PhaseTimer; }
    s32 GetCarried() const { return m_Carried; }
    const CPoint2i& GetRakeCell(s32 rake) const { return m_RakeCells[rake]; }
    s32 GetRakeEngaged(s32 rake) const { return m_RakeEngaged[rake]; }
    float GetRakeFlash(s32 rake) const { return m_RakeFlash[rake]; }
    s32 GetHouseDamage(s32 row) const { return m_HouseDamage[row]; }
    const std::vector<SSpawn>& GetSchedule() const { return m_Schedule; }
    // Lets a test bring spawn times together that the game's schedule keeps apart.
    SSpawn& GetSpawn(s32 index) { return m_Schedule[static_cast<size_t>(index)]; }
    const CVector2& GetZombieStart(s32 zombie) const { return m_ZombieStarts[zombie]; }
    qe::CClipObject* GetZombieClip(s32 zombie, s32 which) const { return m_Zombies[zombie][which]; }
    qe::CClipObject* GetHouse(s32 row) const { return m_Houses[row]; }
    qe::CClipObject* GetPhaseClip(s32 phase) const { return m_PhaseClips[phase]; }
    qe::CImageObject* GetRake(s32 rake) const { return m_Rakes[rake]; }
    qe::CImageObject* GetRakeKick() const { return m_RakeKick; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void UpdatePlay(s32 dt);
    void UpdateFlash(s32 rake, s32 dt);
    // One record's frame while playing; false when it lost the game.
    bool UpdateSpawn(SSpawn& spawn, s32 dt);
    void UpdateKnocked(SSpawn& spawn, s32 dt);
    void UpdateSinking(s32 dt);
    void UpdatePhaseClip(s32 dt);
    void Catch(SSpawn& spawn, s32 rake);
    void ShowRakeFree(s32 rake);
    s32 RakeOn(s32 row, s32 slot) const;
    CVector2 ZombiePosition(const SSpawn& spawn) const;
    void ReleaseCarried();

    MinigameFullScreenSteps m_Steps;
    s32 m_Phase = kCountdown;
    u8 m_Solved = 0;
    qe::CClipObject* m_Houses[kRowCount] = {};
    qe::CClipObject* m_Zombies[kZombieCount][4] = {};
    qe::CImageObject* m_RakeKick = nullptr;
    qe::CImageObject* m_Rakes[kRakeCount] = {};
    CPoint2i m_RakeCells[kRakeCount];
    s32 m_RakeEngaged[kRakeCount] = {};
    float m_RakeFlash[kRakeCount] = {};
    s32 m_HouseDamage[kRowCount] = {};
    qe::CClipObject* m_PhaseClips[3] = {};
    float m_Speed = 1.0f;
    float m_FlashTime = 700.0f;
    float m_HideSpeed = 80.0f;
    CVector2 m_ZombieStarts[kZombieCount];
    std::vector<SSpawn> m_Schedule;
    CPoint2i m_MousePosition;
    CPoint2i m_DragPosition;
    s32 m_Carried = -1;
    s32 m_PhaseTimer = 0;
};

} // namespace game
