#pragma once
// The frame of an in-scene minigame that finishes silently when solved or skipped: the solved
// flag, the feedback corner and the HUD hint through its in-scene steps, the last mouse point,
// the "hint_obj" and "feedback" parameters and the first of its objects under a screen point.
// The button, switch, book, string and dial locks build on it.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameInSceneSteps.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/play/Minigame.h"

namespace game {

class MinigameInScene : public CMinigame
{
public:
    // Solved flag, HUD hint unlocked, then Complete; no sound.
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    // Stores the point; handled as the minigame asked at construction.
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;

    bool IsDone() const { return m_Solved != 0; }
    MinigameInSceneSteps& GetSteps() { return m_Steps; }

protected:
    explicit MinigameInScene(bool moveHandled = false) : m_MoveHandled(moveHandled) {}

    // Walks the block's parameters once: "hint_obj" and "feedback" here, every pair also to
    // `own` for the minigame's own keywords. (No virtual of its own: the minigames keep exactly
    // the operations of the base.)
    template <typename F> void ReadParams(F&& own)
    {
        for (MinigameParamReader params(*this); params.Next();)
        {
            ReadCommonParam(params);
            own(params);
        }
    }
    void ReadParams()
    {
        ReadParams([](const MinigameParamReader&) {});
    }
    void ReadCommonParam(const MinigameParamReader& params);
    // The natural completion: solved flag, the completion sound, the skip timer stopped, the HUD
    // hint unlocked, Complete.
    void FinishSolved();
    // The first of the objects whose own hit test takes the screen point, -1 for none.
    template <typename T> s32 HitFirst(T* const* objects, s32 count, const CPoint2i& point) const
    {
        return MinigameCommon::FirstHit(objects, count, MinigameCommon::ViewToScene(m_Steps.GetView(), point));
    }

    u8 m_Solved = 0;
    MinigameInSceneSteps m_Steps;
    CPoint2i m_MousePosition;

private:
    bool m_MoveHandled;
};

} // namespace game
