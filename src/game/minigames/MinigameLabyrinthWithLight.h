#pragma once
// The labyrinth with light: 23 sockets joined by light paths and eight chips in a tray. Chips are
// carried from the tray into empty sockets, between sockets or back; light enters at socket 10
// and passes from a socket holding a chip to each socket of its own neighbour list that holds one.
// Lit chips, the paths between lit sockets and the junctions glow; the light reaching socket 13
// solves it. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class MinigameLabyrinthWithLight : public FullScreenMinigame
{
public:
    static constexpr s32 kSockets = 23;
    static constexpr s32 kTraySlots = 8;
    static constexpr s32 kPaths = 31;
    static constexpr s32 kJunctions = 3;
    static constexpr s32 kEntrySocket = 9;
    static constexpr s32 kExitSocket = 12;
    static constexpr s32 kLightDelay = 100;
    static constexpr const char* kChipSound = "locations_park_m09_bridge_chip";
    static constexpr const char* kLitChipSound = "locations_park_m09_bridge_chip_right";
    static constexpr const char* kTakeSound = "locations_park_m09_bridge_chip_take";

    // Light states of a socket.
    enum ELight : s32
    {
        kNoChip = -1,
        kDark = 0,
        kLighting = 1,
        kLit = 2,
    };

    MinigameLabyrinthWithLight();
    ~MinigameLabyrinthWithLight() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Spreads the light from the entry and shows chips, paths and glows to match; the socket of
    // that index plays its sound (-1: none).
    void RecomputeLight(s32 soundSocket);
    // The chip under a screen point while nothing is held: (tray slot, -1) or (-1, socket);
    // (-1, -1) for none.
    CPoint2i ChipAt(const CPoint2i& point) const;
    // Where the held chip would land for a press at a screen point, in the same form.
    CPoint2i DropTargetAt(const CPoint2i& point) const;
    // Whether a screen point lies where a carried chip may not go.
    static bool InForbiddenBand(const CPoint2i& point, s32 designWidth);

    s32 GetLight(s32 socket) const { return m_Light[socket]; }
    const CPoint2i& GetHeld() const { return m_Held; }
    bool IsLightDelayRunning() const { return m_DelayRunning != 0; }
    qe::CImageObject* GetCursorChip() const { return m_CursorChip; }
    qe::CImageObject* GetTrayChip(s32 slot) const { return m_TrayChips[slot]; }
    qe::CImageObject* GetChip(s32 socket) const { return m_Chips[socket]; }
    qe::CImageObject* GetLitChip(s32 socket) const { return m_LitChips[socket]; }
    qe::CImageObject* GetPath(s32 path) const { return m_Paths[path]; }
    qe::CImageObject* GetGlow(s32 group, s32 glow) const { return m_Glows[group][glow]; }

private:
    void Spread(s32 socket);
    void HideAll();

    CPoint2i m_LastMouse;
    qe::CImageObject* m_CursorChip = nullptr;
    qe::CImageObject* m_TrayChips[kTraySlots] = {};
    qe::CImageObject* m_Chips[kSockets] = {};
    qe::CImageObject* m_LitChips[kSockets] = {};
    qe::CImageObject* m_Paths[kPaths] = {};
    qe::CImageObject* m_Glows[kJunctions][4] = {};
    CPoint2i m_Held{-1, -1};
    CVector2 m_Grab;
    s32 m_Light[kSockets] = {};
    s32 m_Elapsed = 0;
    u8 m_DelayRunning = 0;
};

} // namespace game
