#pragma once
// The steps every in-scene minigame shares: the feedback corner, the HUD hint locked while
// active, and the natural completion (sound, skip timer stopped, hint unlocked) or the silent
// skip. A minigame owns one and calls it from its own operations.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/MinigameHintFeedback.h"

namespace qe {
class CSceneView;
}

namespace game {

class MinigameInSceneSteps
{
public:
    // Whether the cursor is hidden while the minigame is active.
    explicit MinigameInSceneSteps(bool cursorHidden = false) : m_CursorHidden(cursorHidden) {}

    // Stores the view and locks the HUD hint.
    void Activate(qe::CSceneView* view);
    // Unlocks the HUD hint.
    void Deactivate();
    // True when the feedback corner took the press (the bubble shows or hides the text).
    bool OnMouseDown(const CPoint2i& point) { return m_Feedback.OnClick(point); }
    void Layout() { m_Feedback.UpdateRect(); }
    // Before Complete when the solution is found: the sound, the skip timer, the HUD hint.
    void FinishSolved();
    // Before Complete when skipped: the HUD hint only, no sound.
    void FinishSkipped();

    void SetFeedbackText(s32 id) { m_Feedback.SetTextId(id); }
    MinigameHintFeedback& GetFeedback() { return m_Feedback; }
    const MinigameHintFeedback& GetFeedback() const { return m_Feedback; }
    qe::CSceneView* GetView() const { return m_View; }

private:
    MinigameHintFeedback m_Feedback;
    qe::CSceneView* m_View = nullptr;
    bool m_CursorHidden;
};

} // namespace game
