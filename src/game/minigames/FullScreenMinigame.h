#pragma once
// A full-screen minigame's own operations that stay the same from puzzle to puzzle: activation and
// deactivation through its full-screen steps, drawing both buttons, their hover, the say-hint
// text and the completion. A puzzle derives from it and adds its rules.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace game {

class MinigameParamReader;

class FullScreenMinigame : public CMinigame
{
public:
    FullScreenMinigame();
    explicit FullScreenMinigame(const MinigameFullScreenSteps::SOptions& options);
    ~FullScreenMinigame() override;

    // Finishes as solved once: the class's own restoring steps, the completion steps, Complete.
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    // Stores the point; true while either button is hovered.
    bool OnMouseMove(const CPoint2i& point) override;
    // The game window relayouts the host: both buttons follow the new screen size.
    void Layout() override;
    void ShowFeedback() override;

    bool IsDone() const { return m_Solved != 0; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

protected:
    // Applies a "say_hint" or "hint_obj" pair; the other keywords are the class's own.
    void ReadCommonParameter(const MinigameParamReader& params);
    // What the class undoes itself when it is left or finished (the cursor shown again, say).
    virtual void RestoreOwnSteps() {}

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    // The last point OnMouseMove received, screen coordinates.
    CPoint2i m_MousePosition;
};

} // namespace game
