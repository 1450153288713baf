#pragma once
// The girl with the ghosts: nine ghosts, three in each of three rows, rise one after another
// from their row's starting point to their own place, growing as they come. Each press on a
// ghost that has risen long enough explodes it; the ninth explosion's end solves it. A minigame
// of its own pattern: no HUD calls, no buttons.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/play/Minigame.h"

#include <vector>

namespace qe {
class CClipObject;
}

namespace game {

class GirlWithGhostMinigame : public CMinigame
{
public:
    static constexpr s32 kRows = 3;
    static constexpr s32 kPerRow = 3;
    static constexpr s32 kAppearDelays[kPerRow] = {100, 400, 700};
    static constexpr const char* kBoomSound = "locations_park_m05_arch_minigame_ghost_boom";

    enum EGhostState : s32
    {
        kRising = 0,
        kUp = 1,
        kHit = 2,
    };

    struct SGhost
    {
        s32 State = kRising;
        s32 Timer = 0;
        s32 AppearDelay = 0;
        u8 Active = 0;
        u8 Done = 0;
    };

    GirlWithGhostMinigame();
    ~GirlWithGhostMinigame() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;

    bool IsDone() const { return m_Solved != 0; }
    const SGhost& GetGhost(s32 row, s32 number) const { return m_Records[row][number]; }
    qe::CClipObject* GetGhostClip(s32 row, s32 number) const { return m_Ghosts[row][number]; }
    qe::CClipObject* GetExplosion(s32 row, s32 number) const { return m_Explosions[row][number]; }
    s32 GetRiseTime() const { return m_RiseTime; }
    s32 GetFadeTime() const { return m_FadeTime; }
    s32 GetHitDelay() const { return m_HitDelay; }
    float GetStartScale() const { return m_StartScale; }

private:
    // Whether a ghost may be hit now.
    bool Counts(s32 row, s32 number) const;
    // The first ghost under a screen point that may be hit: row x 3 + number, -1 for none.
    s32 GhostAt(const CPoint2i& point) const;
    // Advances one ghost; true when its explosion ended this frame.
    bool AdvanceGhost(s32 row, s32 number, s32 dt);

    u8 m_Solved = 0;
    u8 m_Started = 0;
    std::vector<SGhost> m_Records[kRows];
    qe::CClipObject* m_Ghosts[kRows][kPerRow] = {};
    qe::CClipObject* m_Explosions[kRows][kPerRow] = {};
    CVector2 m_StartPositions[kRows];
    CVector2 m_StartSizes[kRows];
    s32 m_RiseTime = 2000;
    float m_StartScale = 0.5f;
    s32 m_FadeTime = 200;
    CPoint2i m_MousePosition;
    qe::CSceneView* m_View = nullptr;
    s32 m_HitDelay = 500;
};

} // namespace game
