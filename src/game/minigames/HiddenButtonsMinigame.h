#pragma once
// The hidden buttons: ten numbered buttons on a panel, partly covered by two vertical and two
// horizontal strips that eight arrows slide one 91-unit step at a time (offsets 0 to 3). The
// buttons must be pressed in their numbered order; a covered button cannot be pressed, a wrong
// one makes the speech bubble speak, the tenth solves the puzzle. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class HiddenButtonsMinigame : public FullScreenMinigame
{
public:
    static constexpr s32 kButtons = 10;
    static constexpr s32 kMaxOffset = 3;
    static constexpr float kStep = 91.0f;
    static constexpr s32 kDefaultSlideLength = 500;
    static constexpr s32 kWrongButtonText = 341;
    // Directions of the arrows; up and down slide the vertical strips (axis 0), left and right
    // the horizontal ones (axis 1).
    enum EDirection : s32
    {
        kUp = 0,
        kDown = 1,
        kLeft = 2,
        kRight = 3
    };

    HiddenButtonsMinigame();
    ~HiddenButtonsMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Every strip at its base plus its offset in steps along its axis.
    void LayOutStrips();
    // (direction, number 1 or 2) of the first arrow under a screen point; (-1, -1) for none.
    CPoint2i ArrowAt(const CPoint2i& point) const;
    // The first visible button under a screen point that no strip covers; -1 for none.
    s32 ButtonAt(const CPoint2i& point) const;

    s32 GetOffset(s32 axis, s32 strip) const { return m_Offsets[axis][strip]; }
    s32 GetNextButton() const { return m_NextButton; }
    bool IsSliding() const { return m_Sliding != 0; }
    s32 GetSlideLength() const { return m_SlideLength; }
    qe::CImageObject* GetArrow(s32 direction, s32 number) const { return m_Arrows[direction][number - 1]; }
    qe::CImageObject* GetStrip(s32 axis, s32 strip) const { return m_Strips[axis][strip]; }
    qe::CImageObject* GetButton(s32 button) const { return m_Buttons[button]; }

private:
    // A strip's place with its offset plus a part of a step along its axis.
    void PlaceStrip(s32 axis, s32 strip, float steps);

    qe::CImageObject* m_Arrows[4][2] = {};
    qe::CImageObject* m_Strips[2][2] = {};
    qe::CImageObject* m_Buttons[kButtons] = {};
    s32 m_Offsets[2][2] = {{1, 0}, {0, 0}};
    CVector2 m_Bases[2][2];
    CVector2 m_StepSize;
    CPoint2i m_Slide;
    s32 m_SlideElapsed = 0;
    s32 m_SlideLength = kDefaultSlideLength;
    u8 m_Sliding = 0;
    CPoint2i m_PressedArrow{-1, -1};
    s32 m_NextButton = 0;
};

} // namespace game
