#pragma once
// The poison: three flasks (blue, yellow, orange) on a turning stand, one in front. A press on
// the front flask turns the stand; a press on the front colour's pouring spot pours one measure
// into the vessel, whose liquid shows the mix. Exactly 3 blue, 2 yellow and 2 orange make it;
// one measure too many spoils the mix and empties the vessel. An in-scene minigame that leaves
// the HUD's hint alone and answers hint questions itself; its captioned tab, where the full-screen
// puzzles have theirs, says the feedback text.
#include "core/FixedString.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameFullScrBtn.h"
#include "game/play/MinigameHintFeedback.h"

namespace qe {
class CAreaObject;
class CClipObject;
} // namespace qe

namespace game {

class FlaskFilling : public CMinigame
{
public:
    static constexpr s32 kFlaskCount = 3;
    static constexpr s32 kColourCount = 5;
    static constexpr s32 kMixed = 3;
    static constexpr s32 kGreen = 4;
    static constexpr s32 kTargets[kFlaskCount] = {3, 2, 2};
    static constexpr s32 kOtherColourText = 342;
    // A vessel filled to its brim holds one measure more than the recipe.
    static constexpr s32 kBrimMeasures = 8;
    static constexpr const char* kColourNames[kColourCount] = {"blue", "yellow", "orange", "mixed", "green"};

    FlaskFilling() = default;
    ~FlaskFilling() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;
    void Draw(lv::graphics::CRenderer& renderer) override;

    // The colour the measures show: -1 none, one colour's index, or mixed / green.
    s32 Mix() const;
    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0 || m_Final != 0; }
    s32 GetFront() const { return m_Front; }
    s32 GetMeasures(s32 colour) const { return m_Measures[colour]; }
    s32 GetMixColour() const { return m_MixColour; }
    // How many measures the vessel shows: those poured, the last one rising while it is poured.
    float GetLevel() const;
    qe::CClipObject* GetTurn(s32 flask) const { return m_Turns[flask]; }
    qe::CClipObject* GetSpoil(s32 flask) const { return m_Spoils[flask]; }
    qe::CClipObject* GetPour(s32 colour) const { return m_Pours[colour]; }
    qe::CClipObject* GetFinal() const { return m_FinalClip; }
    MinigameHintFeedback& GetFeedback() { return m_Feedback; }
    const CMinigameFullScrBtn& GetTab() const { return m_Tab; }
    // The tab shows while the puzzle is on screen, unsolved, with a feedback text to say.
    bool IsTabShown() const;

private:
    void ClearLiquids();
    void ShowLiquid(s32 colour);
    void FadeLiquid(float x);
    void SpoilLiquid();
    // The liquids stand as high in the vessel as the level, from its floor.
    void ShowLevel();
    s32 FlaskAt(const CPoint2i& scenePoint) const;
    s32 ColourAt(const CPoint2i& scenePoint) const;
    // The clip the running animation plays.
    qe::CClipObject* RunningClip() const;
    // The hover cursor at rest, else one step of the running animation.
    void Advance();
    void FinishAnimation();
    void PlaceTab();

    u8 m_Solved = 0;
    u8 m_Initialised = 0;
    MinigameHintFeedback m_Feedback;
    CMinigameFullScrBtn m_Tab;
    qe::CClipObject* m_Spoils[kFlaskCount] = {};
    qe::CAreaObject* m_Flasks[kFlaskCount] = {};
    qe::CClipObject* m_Turns[kFlaskCount] = {};
    qe::CAreaObject* m_ColourAreas[kFlaskCount] = {};
    qe::CClipObject* m_Pours[kFlaskCount] = {};
    qe::CClipObject* m_FinalClip = nullptr;
    u8 m_Final = 0;
    CPoint2i m_MousePosition;
    qe::CSceneView* m_View = nullptr;
    s32 m_Measures[kFlaskCount] = {};
    s32 m_Front = 0;
    s32 m_MixColour = -1;
    s32 m_Timer = 0;
    s32 m_Length = 0;
    u8 m_Busy = 0;
    u8 m_Turning = 0;
    u8 m_Spoiled = 0;
    u8 m_ColourChanged = 0;
};

} // namespace game
