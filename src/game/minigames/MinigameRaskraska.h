#pragma once
// The colouring picture: the cursor becomes a brush; a click on one of five pots dips it in that
// colour, a click on an unpainted region of the colour fades the region in while the brush clip
// plays. A colour whose regions are all painted shows its object in the scenes "USHER" and
// "usher_bike"; every region painted solves it. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

#include <memory>

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameRaskraska : public CMinigame
{
public:
    static constexpr s32 kColourCount = 5;
    static constexpr s32 kRegionCount = 11;
    static constexpr const char* kColourNames[kColourCount] = {"yellow", "green", "blue", "purple", "red"};
    // The empty cursor the game window registers: the brush stands in for the pointer.
    static constexpr s32 kEmptyCursor = 5;
    static constexpr s32 kNoColourText = 183;
    // The brush's clip flag that mirrors it vertically.
    static constexpr s32 kUpsideDown = 2;
    static constexpr s32 kBrushLeft = 68;
    static constexpr s32 kBrushRise = 20;
    static constexpr const char* kSelectSound = "locations_park_m04_usher_brush_color";
    static constexpr const char* kDrawSound = "locations_park_m04_usher_brush_draw_2";
    static constexpr const char* kRevealScenes[2] = {"USHER", "usher_bike"};

    MinigameRaskraska();
    ~MinigameRaskraska() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    // The first existing, unpainted region of the colour (numbers 1 to 11 in order) under the
    // screen point; -1 for none.
    s32 RegionAt(const CPoint2i& point, s32 colour) const;
    bool IsAllPainted() const;
    // The brush shows that colour's paint and the colour's label shows; -1 shows none.
    void SelectColour(s32 colour);
    // Every region of the colour, in number order up to the first missing one, painted.
    bool IsColourComplete(s32 colour) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsPainting() const { return m_Painting != 0; }
    s32 GetSelectedColour() const { return m_Selected; }
    s32 GetPaintedRegion() const { return m_PaintRegion; }
    s32 GetPaintLength() const { return m_PaintLength; }
    qe::CClipObject* GetBrush() const { return m_Brush; }
    qe::CImageObject* GetRegion(s32 colour, s32 region) const { return m_Regions[colour][region]; }
    qe::CImageObject* GetLabel(s32 colour) const { return m_Labels[colour]; }
    qe::CAreaObject* GetPot(s32 colour) const { return m_Pots[colour]; }
    MinigameFullScreenSteps& GetSteps();

private:
    void SetUp();
    void Paint();
    void FollowMouse();
    void RevealColour(s32 colour) const;

    // Made at the end of Load: the full-screen button is set up there.
    std::unique_ptr<MinigameFullScreenSteps> m_Steps;
    CPoint2i m_MouseNow;
    CPoint2i m_MouseLast;
    u8 m_Solved = 0;
    u8 m_SetUp = 0;
    qe::CClipObject* m_Brush = nullptr;
    // Where the scene puts the brush, beside the pots: it goes back there once the picture is done.
    CVector2 m_BrushHome;
    qe::CImageObject* m_Labels[kColourCount] = {};
    qe::CAreaObject* m_Pots[kColourCount] = {};
    qe::CImageObject* m_Regions[kColourCount][kRegionCount] = {};
    qe::CAreaObject* m_Back = nullptr;
    s32 m_Selected = -1;
    s32 m_PaintRegion = -1;
    s32 m_PaintElapsed = 0;
    s32 m_PaintLength = 300;
    u8 m_Painting = 0;
};

} // namespace game
