#pragma once
// The extras screen from which the player replays the puzzles: three pages of twelve slots, each
// standing for one puzzle scene. A click on a slot opens that scene; two arrow areas turn the
// pages. The page shown is kept for the whole run, so a launcher made again after a replayed
// puzzle opens where the player left it. It completes only when skipped.
#include "core/FixedString.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CClipObject;
} // namespace qe

namespace game {

class MinigamesLaunch : public CMinigame
{
public:
    static constexpr s32 kSlotCount = 12;
    static constexpr s32 kPageCount = 3;
    static constexpr s32 kEntryCount = kSlotCount * kPageCount;
    // Scene names, slot s of page p at p x 12 + s; empty entries hold no puzzle.
    static const char* const kPuzzleIds[kEntryCount];

    MinigamesLaunch();
    ~MinigamesLaunch() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;

    // Highlights slot s (0 to 11) in the "back" clip; -1 highlights none.
    void SetHovered(s32 slot);
    // Shows page p and its arrows, then saves the game.
    void ShowPage(s32 page);
    static bool CanPageLeft() { return s_Page > 0; }
    static bool CanPageRight() { return s_Page < kPageCount - 1; }

    static s32 GetPage() { return s_Page; }
    // For a fresh run (and tests): the page the next launcher opens on.
    static void SetPage(s32 page);
    s32 GetHovered() const { return m_Hovered; }
    bool IsDone() const { return m_Solved != 0; }
    qe::CAreaObject* GetSlotArea(s32 slot) const { return m_Slots[slot]; }
    qe::CClipObject* GetBack() const { return m_Back; }

private:
    // The page arrows the current page has, while the list is the scene the player sees.
    void ShowArrows();
    // The first slot whose area holds the scene point, -1 for none.
    s32 SlotAt(const CPoint2i& scenePoint) const;

    // One page for the whole process: it outlives every launcher.
    static s32 s_Page;

    u8 m_Solved = 0;
    CPoint2i m_MousePosition;
    qe::CSceneView* m_View = nullptr;
    qe::CClipObject* m_Back = nullptr;
    qe::CAreaObject* m_Left = nullptr;
    qe::CAreaObject* m_Right = nullptr;
    qe::CAreaObject* m_Slots[kSlotCount] = {};
    s32 m_Hovered = -1;
    CFixedString m_Ids[kEntryCount];
};

} // namespace game
