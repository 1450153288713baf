#pragma once
// The steps every full-screen minigame shares: the captioned full-screen button (HUD minigame
// mode while active), the charging hint button, the "say_hint" text, the HUD hint hidden while
// active, and the completion. A minigame owns one and calls it from its own operations, each in
// its own order; the options cover what some minigames add (inventory off, cursor hidden).
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/MinigameFullScrBtn.h"

#include <memory>

namespace lv::graphics {
class CRenderer;
}

namespace qe {
class CSceneView;
}

namespace game {

class CMinigame;
class CMinigameHintButton;

class MinigameFullScreenSteps
{
public:
    struct SOptions
    {
        // The inventory is unavailable while the minigame is active.
        bool inventoryOff = false;
        // The mouse cursor is hidden while the minigame is active.
        bool cursorHidden = false;
        // Every activation makes a new hint button, so its charge starts over.
        bool newHintButton = false;
        // The mouse cursor is shown at activation, deactivation and completion (a carried piece
        // hides it in between).
        bool cursorShown = false;
    };
    static constexpr s32 kButtonCaption = 500;
    static constexpr s32 kButtonRight = 75;
    static constexpr s32 kButtonBottom = 180;

    MinigameFullScreenSteps();
    explicit MinigameFullScreenSteps(const SOptions& options);
    ~MinigameFullScreenSteps();
    MinigameFullScreenSteps(const MinigameFullScreenSteps&) = delete;
    MinigameFullScreenSteps& operator=(const MinigameFullScreenSteps&) = delete;

    // Stores the view, hides the HUD hint, makes and lays out the hint button, shows the
    // full-screen button (HUD minigame mode).
    void Activate(qe::CSceneView* view);
    // Stops the skip timer, shows the HUD hint, hides the full-screen button, undoes the options.
    void Deactivate();
    void UpdateHintButton();
    // What an active minigame re-asserts every frame, whatever changed it since: the HUD hint
    // hidden and the options in force.
    void HoldHud();
    // The full-screen button, then the hint button.
    void Draw(lv::graphics::CRenderer& renderer);
    // The presses both buttons take: the full-screen button shows the say-hint text, a ready hint
    // button skips the minigame. True when one of them took the press.
    bool OnMouseDown(CMinigame& owner, const CPoint2i& point);
    // True while either button is hovered.
    bool OnMouseMove(const CPoint2i& point);
    // Re-places both buttons for the current layout size.
    void Layout();
    // Toggles the speech bubble with the "say_hint" text, when there is one.
    void SayHint() const;
    // The completion steps before Complete: HUD hint shown, skip timer stopped, options undone,
    // full-screen button hidden, the completion sound.
    void Finish();

    // Whether a press there belongs to the hint button of the active full-screen minigame: the
    // HUD hint, which some puzzles keep shown over that corner, leaves such a press to it.
    static bool IsActiveHintButtonAt(const CPoint2i& point);

    void SetSayHint(s32 id) { m_SayHint = id; }
    s32 GetSayHint() const { return m_SayHint; }
    qe::CSceneView* GetView() const { return m_View; }
    CMinigameFullScrBtn& GetButton() { return m_Button; }
    CMinigameHintButton* GetHintButton() const { return m_HintButton.get(); }

private:
    void ShowButton(bool shown);
    // `held`: re-asserted on a frame, where the cursor shown is left alone, since a piece carried
    // between activation and completion hides it.
    void ApplyOptions(bool active, bool held = false);

    SOptions m_Options;
    CMinigameFullScrBtn m_Button;
    std::unique_ptr<CMinigameHintButton> m_HintButton;
    qe::CSceneView* m_View = nullptr;
    s32 m_SayHint = -1;
    // The HUD mode is pushed once and popped once, however activation and completion interleave.
    bool m_ButtonShown = false;
    // The steps of the minigame active now, while it is unsolved.
    static MinigameFullScreenSteps* s_Active;
};

} // namespace game
