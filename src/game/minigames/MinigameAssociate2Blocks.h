#pragma once
// The memory pairs: sixteen face-down tiles forming eight fixed pairs. The player turns one tile,
// then a second; a pair stays open, a wrong pair shows a moment and turns back. Solved when every
// tile is open. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CClipObject;
}

namespace game {

class MinigameAssociate2Blocks : public CMinigame
{
public:
    static constexpr s32 kTileCount = 16;
    static constexpr s32 kDefaultWrongPause = 500;
    static constexpr const char* kTurnSound = "locations_m14_garden_fountain_minigame";
    // Each tile's partner, 0-based: 1-12, 2-4, 3-14, 5-7, 6-15, 8-10, 9-16, 11-13.
    static constexpr s32 kPartner[kTileCount] = {11, 3, 13, 1, 6, 14, 4, 9, 15, 7, 12, 0, 10, 2, 5, 8};

    MinigameAssociate2Blocks();
    ~MinigameAssociate2Blocks() override;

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

    // The closed tile (0-based) under a screen point, -1 for none.
    s32 HitTest(const CPoint2i& point) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0; }
    bool IsClosing() const { return m_Closing != 0; }
    bool IsOpen(s32 tile) const { return m_Open[tile] != 0; }
    s32 GetFirst() const { return m_First; }
    s32 GetSecond() const { return m_Second; }
    s32 GetTileLength() const { return m_TileLength; }
    s32 GetPause() const { return m_Pause; }
    s32 GetWrongPause() const { return m_WrongPause; }
    qe::CClipObject* GetTile(s32 tile) const { return m_Tiles[tile]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void ShowTile(s32 tile, s32 time);
    void Opened();

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    qe::CClipObject* m_Tiles[kTileCount] = {};
    u8 m_Open[kTileCount] = {};
    s32 m_First = -1;
    s32 m_Second = -1;
    u8 m_Busy = 0;
    u8 m_Closing = 0;
    CPoint2i m_MousePosition;
    s32 m_Timer = 0;
    s32 m_TileLength = 0;
    s32 m_Pause = 0;
    s32 m_WrongPause = kDefaultWrongPause;
};

} // namespace game
