/*
 * Runs the hidden-buttons panel. Pressing an arrow starts a timed slide of one strip by one step,
 * and pressing an uncovered button checks it against the next number in order. Load finds the
 * arrows, strips and buttons by name, takes each strip's loaded position as its offset-0 base, and
 * lays the strips out at their starting offsets. During a slide, Update moves the strip part of a
 * step each frame. When the slide length has passed, it commits the offset and snaps every strip
 * to whole steps; presses are ignored until then.
 */
#include "game/minigames/HiddenButtonsMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

// Rows follow EDirection order (up, down, left, right); the arrow in column n moves strip n of
// axis direction / 2.
constexpr const char* kArrowNames[4][2] = {{"butt_up_1", "butt_up_4"},
                                           {"butt_down_1", "butt_down_4"},
                                           {"butt_left_2", "butt_left_4"},
                                           {"butt_right_2", "butt_right_4"}};
constexpr const char* kStripNames[2][2] = {{"strip_ver_1", "strip_ver_2"}, {"strip_hor_1", "strip_hor_2"}};

} // namespace

HiddenButtonsMinigame::HiddenButtonsMinigame() = default;

HiddenButtonsMinigame::~HiddenButtonsMinigame() = default;

void HiddenButtonsMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        ReadCommonParameter(params);
        if (params.Is("anim_len"))
            m_SlideLength = params.GetInt();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 d = 0; d < 4; ++d)
        for (s32 n = 0; n < 2; ++n)
            m_Arrows[d][n] = scene->FindImageObject(kArrowNames[d][n]);
    for (s32 axis = 0; axis < 2; ++axis)
        for (s32 s = 0; s < 2; ++s)
        {
            m_Strips[axis][s] = scene->FindImageObject(kStripNames[axis][s]);
            if (m_Strips[axis][s])
                m_Bases[axis][s] = m_Strips[axis][s]->GetPosition();
        }
    m_StepSize = CVector2(kStep, kStep);
    for (s32 k = 0; k < kButtons; ++k)
        m_Buttons[k] = scene->FindImageObject(MinigameCommon::PaddedName("butt_", k + 1).GetText());
    // Applies the starting offsets, so the first vertical strip begins one step (91 units) below
    // its loaded place.
    LayOutStrips();
}

qe::CSceneObject* HiddenButtonsMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Buttons[0];
}

void HiddenButtonsMinigame::PlaceStrip(s32 axis, s32 strip, float steps)
{
    qe::CImageObject* object = m_Strips[axis][strip];
    if (!object)
        return;
    const CVector2& base = m_Bases[axis][strip];
    // Vertical strips (axis 0) move along Y and horizontal ones along X. An offset of 1.5 steps
    // puts a vertical strip 136.5 units below its base.
    if (axis == 0)
        object->SetPosition(CVector2(base.X, base.Y + steps * m_StepSize.Y));
    else
        object->SetPosition(CVector2(base.X + steps * m_StepSize.X, base.Y));
}

void HiddenButtonsMinigame::LayOutStrips()
{
    for (s32 axis = 0; axis < 2; ++axis)
        for (s32 s = 0; s < 2; ++s)
            PlaceStrip(axis, s, static_cast<float>(m_Offsets[axis][s]));
}

CPoint2i HiddenButtonsMinigame::ArrowAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 d = 0; d < 4; ++d)
        for (s32 n = 0; n < 2; ++n)
            if (MinigameCommon::HitTest(m_Arrows[d][n], scene))
                return CPoint2i(d, n + 1);
    return CPoint2i(-1, -1);
}

s32 HiddenButtonsMinigame::ButtonAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // A strip under the point blocks the press even if a button lies beneath it. Already pressed
    // buttons are hidden and so skipped.
    for (s32 axis = 0; axis < 2; ++axis)
        if (MinigameCommon::FirstHit(m_Strips[axis], 2, scene) >= 0)
            return -1;
    for (s32 k = 0; k < kButtons; ++k)
        if (m_Buttons[k] && !m_Buttons[k]->HasFlags(qe::CSceneObject::kHidden) &&
            MinigameCommon::HitTest(m_Buttons[k], scene))
            return k;
    return -1;
}

bool HiddenButtonsMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Sliding)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    m_PressedArrow = ArrowAt(point);
    if (m_PressedArrow.X >= 0)
    {
        const s32 direction = m_PressedArrow.X;
        // Left gives (-1, 0), right (1, 0), up (0, -1) and down (0, 1); only one component is ever
        // non-zero, so their sum is the offset change.
        m_Slide = CPoint2i(direction == kLeft ? -1 : direction == kRight ? 1 : 0,
                           direction == kUp ? -1 : direction == kDown ? 1 : 0);
        const s32 axis = direction / 2;
        const s32 offset = m_Offsets[axis][m_PressedArrow.Y - 1] + m_Slide.X + m_Slide.Y;
        // A strip at its end stays put, yet the arrow still goes down for a slide's length.
        if (offset < 0 || offset > kMaxOffset)
            m_Slide = CPoint2i(0, 0);
        // The arrow stays hidden for the length of the slide and reappears when Update finishes
        // it.
        if (qe::CImageObject* arrow = m_Arrows[direction][m_PressedArrow.Y - 1])
            arrow->AddFlags(qe::CSceneObject::kHidden);
        m_SlideElapsed = 0;
        m_Sliding = 1;
        return true;
    }
    const s32 button = ButtonAt(m_MousePosition);
    if (button < 0)
        return false;
    if (button == m_NextButton)
    {
        m_Buttons[button]->AddFlags(qe::CSceneObject::kHidden);
        // The tenth correct press solves the panel; a wrong press leaves the count where it was.
        if (++m_NextButton == kButtons)
            Skip();
    }
    else
    {
        MinigameCommon::SaySpeechBubble(kWrongButtonText);
    }
    return true;
}

void HiddenButtonsMinigame::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    if (!m_Sliding)
    {
        // Over buttons, the hand shows only for the one that is next in order.
        if (ArrowAt(m_MousePosition).X >= 0 || (m_NextButton < kButtons && ButtonAt(m_MousePosition) == m_NextButton))
            MinigameCommon::SetHandCursor();
        return;
    }
    m_SlideElapsed += MinigameCommon::FrameDelta();
    const s32 axis = m_PressedArrow.X / 2;
    const s32 strip = m_PressedArrow.Y - 1;
    if (m_SlideElapsed < m_SlideLength)
    {
        // With the default 500 ms slide, 250 ms in and a change of -1 from offset 1, the strip
        // stands at 0.5 steps, 45.5 units from its base.
        const float t = static_cast<float>(m_SlideElapsed) / static_cast<float>(m_SlideLength);
        const s32 change = axis == 0 ? m_Slide.Y : m_Slide.X;
        PlaceStrip(axis, strip, static_cast<float>(m_Offsets[axis][strip]) + static_cast<float>(change) * t);
        return;
    }
    m_Offsets[axis][strip] += m_Slide.X + m_Slide.Y;
    if (qe::CImageObject* arrow = m_Arrows[m_PressedArrow.X][strip])
        arrow->RemoveFlags(qe::CSceneObject::kHidden);
    // Relaying all strips from whole offsets removes any fraction left by the last animated frame.
    LayOutStrips();
    m_Sliding = 0;
}

} // namespace game
