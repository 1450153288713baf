/*
 * Runs the liquid-mixing puzzle. One flask at a time, m_Front, faces the player: pressing its
 * colour area pours one measure of that colour, and pressing the flask turns the row to the next
 * flask. Presses only start an animation. Update then advances m_Timer through the running clip
 * (pour, turn, spoil or final), and FinishAnimation decides what follows. When every colour
 * reaches its target the final clip plays and the puzzle completes; overfilling any colour plays
 * the spoil clip and empties the vessel. The liquid's colour follows Mix and its height follows
 * GetLevel, both redrawn every frame.
 */
#include "game/minigames/FlaskFilling.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/Quad.h"
#include "core/Vector2.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// The liquid of that colour inside a scene clip; null when the clip or its object is missing.
lv::misc::anim::CClipObject* Liquid(qe::CClipObject* clip, s32 colour)
{
    // Each scene clip carries one inner object per colour, found by its name in kColourNames.
    return clip ? clip->GetClip().FindObject(FlaskFilling::kColourNames[colour]) : nullptr;
}

void SetLiquidActive(qe::CClipObject* clip, s32 colour, bool active)
{
    if (lv::misc::anim::CClipObject* liquid = Liquid(clip, colour))
        liquid->SetActive(active);
}

// The liquid's key-point shape cut down from the top to that part of its height; its floor stays.
void SetLiquidLevel(qe::CClipObject* clip, s32 colour, float part)
{
    lv::misc::anim::CClipObject* liquid = Liquid(clip, colour);
    if (!liquid || liquid->GetKeyPointCount() == 0)
        return;
    // A liquid keeps its full shape through its key points (it may move, never change its shape),
    // there before the clip's scale; the floor, never moved here, tells that scale.
    const CQuad& full = liquid->GetKeyPoints()[0].Corners;
    CQuad shape = liquid->GetCorners();
    const float floorY = full.Corners[3].Y;
    // The scale is the current floor height over the key-point floor height; a zero key floor
    // means no scaling.
    const float scale = floorY != 0.0f ? shape.Corners[3].Y / floorY : 1.0f;
    for (s32 top = 0; top < 2; ++top)
    {
        const float bottom = full.Corners[3 - top].Y;
        // Corner 0 pairs with floor corner 3 and corner 1 with corner 2. Example: top at 0, floor
        // at 100, part 0.25 and scale 1 give a top at 75. Part 0 puts the top on the floor and
        // part 1 restores the full shape.
        shape.Corners[top].Y = (bottom + (full.Corners[top].Y - bottom) * part) * scale;
    }
    liquid->SetCorners(shape);
}

void ShowClipObject(qe::CClipObject* clip, bool shown)
{
    if (!clip)
        return;
    if (shown)
        clip->RemoveFlags(qe::CSceneObject::kHidden);
    else
        clip->AddFlags(qe::CSceneObject::kHidden);
}

void SetClipTime(qe::CClipObject* clip, s32 time)
{
    if (clip)
        MinigameCommon::ShowClipTime(clip->GetClip(), time);
}

} // namespace

void FlaskFilling::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
        if (params.Is("feedback"))
            m_Feedback.SetTextId(params.GetInt());
    // The full-screen puzzles' captioned button, made and placed as theirs is, so that every puzzle
    // has its hint in the one place.
    m_Tab.SetExtrasShown(false);
    const CPoint2i screen = CHud::GetScreenSize();
    m_Tab.Init("windows_button_minigame", "font_16", MinigameFullScreenSteps::kButtonCaption,
               static_cast<float>(screen.X - MinigameFullScreenSteps::kButtonRight),
               static_cast<float>(screen.Y - MinigameFullScreenSteps::kButtonBottom));
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 k = 1; k <= kFlaskCount; ++k)
    {
        m_Spoils[k - 1] = scene->FindClipObject(MinigameCommon::NumberedName("anim_false_", k).GetText());
        m_Flasks[k - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_flask_", k).GetText());
        // Flask k's turn clip leads to the next flask and wraps to 1 after the last, as in
        // anim_replace_3_1 if there were three flasks.
        const std::string turn = "anim_replace_" + std::to_string(k) + "_" + std::to_string(k % kFlaskCount + 1);
        m_Turns[k - 1] = scene->FindClipObject(turn.c_str());
        // Colour k-1 belongs to flask k, so its area and its pour clip are named after that
        // colour.
        const std::string colour = kColourNames[k - 1];
        m_ColourAreas[k - 1] = scene->FindAreaObject(("area_" + colour).c_str());
        m_Pours[k - 1] = scene->FindClipObject(("anim_" + colour).c_str());
    }
}

qe::CSceneObject* FlaskFilling::GetHintObject(const char* activeObject)
{
    // Returns nothing while another object is active.
    if (activeObject && activeObject[0] != '\0')
        return nullptr;
    if (!m_Active)
        return m_Spoils[0];
    // The hint leads to the front colour until it holds its target, then to the flask so the row
    // is turned.
    if (m_Measures[m_Front] < kTargets[m_Front])
        return m_ColourAreas[m_Front];
    return m_Flasks[m_Front];
}

void FlaskFilling::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    Complete();
}

void FlaskFilling::Activate(qe::CSceneView* view)
{
    m_View = view;
    m_Active = true;
}

void FlaskFilling::Deactivate()
{
    m_Active = false;
}

s32 FlaskFilling::Mix() const
{
    s32 colours = 0;
    s32 last = -1;
    bool exact = true;
    for (s32 c = 0; c < kFlaskCount; ++c)
    {
        if (m_Measures[c] > 0)
        {
            ++colours;
            last = c;
        }
        exact = exact && m_Measures[c] == kTargets[c];
    }
    // Example: nothing poured gives -1, and only colour 1 poured gives 1. Two or more colours give
    // kGreen only when every measure equals its target, else kMixed.
    if (colours == 0)
        return -1;
    if (colours == 1)
        return last;
    return exact ? kGreen : kMixed;
}

void FlaskFilling::ClearLiquids()
{
    for (s32 f = 0; f < kFlaskCount; ++f)
        for (s32 c = 0; c < kColourCount; ++c)
        {
            SetLiquidActive(m_Spoils[f], c, false);
            SetLiquidActive(m_Turns[f], c, false);
        }
}

void FlaskFilling::ShowLiquid(s32 colour)
{
    for (qe::CClipObject* turn : m_Turns)
        SetLiquidActive(turn, colour, true);
}

void FlaskFilling::FadeLiquid(float x)
{
    if (m_MixColour < 0)
        return;
    if (lv::misc::anim::CClipObject* liquid = Liquid(m_Turns[m_Front], m_MixColour))
    {
        CColor colour = liquid->GetColor();
        // x from 0 to 1 becomes an alpha from 0 to 255 on the front turn clip's liquid.
        colour.A = static_cast<s16>(x * 255.0f);
        liquid->SetColor(colour);
    }
}

void FlaskFilling::SpoilLiquid()
{
    if (m_MixColour < 0)
        return;
    for (qe::CClipObject* spoil : m_Spoils)
        SetLiquidActive(spoil, m_MixColour, true);
}

float FlaskFilling::GetLevel() const
{
    s32 total = 0;
    for (s32 measure : m_Measures)
        total += measure;
    float level = static_cast<float>(total);
    // During a pour the new measure is already counted, so the unplayed part of the clip is
    // subtracted and the level rises from total - 1 to total. Example: total 3 with the timer at
    // 100 of 400 gives 2.25.
    if (m_Busy && !m_Turning && !m_Spoiled && m_Length > 0 && m_Timer < m_Length)
        level -= 1.0f - static_cast<float>(m_Timer) / static_cast<float>(m_Length);
    return level;
}

void FlaskFilling::ShowLevel()
{
    // The share of the brim reached is clamped to 0..1, so the top never drops below the floor or
    // rises past the full shape.
    const float part = std::clamp(GetLevel() / static_cast<float>(kBrimMeasures), 0.0f, 1.0f);
    for (s32 f = 0; f < kFlaskCount; ++f)
        for (s32 c = 0; c < kColourCount; ++c)
        {
            SetLiquidLevel(m_Turns[f], c, part);
            SetLiquidLevel(m_Spoils[f], c, part);
        }
}

s32 FlaskFilling::FlaskAt(const CPoint2i& scenePoint) const
{
    for (s32 i = 0; i < kFlaskCount; ++i)
        if (MinigameCommon::HitTest(m_Flasks[i], scenePoint))
            return i;
    return -1;
}

s32 FlaskFilling::ColourAt(const CPoint2i& scenePoint) const
{
    for (s32 i = 0; i < kFlaskCount; ++i)
        if (MinigameCommon::HitTest(m_ColourAreas[i], scenePoint))
            return i;
    return -1;
}

bool FlaskFilling::OnMouseDown(const CPoint2i& point)
{
    // While anything runs, presses are consumed and nothing new starts.
    if (m_Solved || m_Busy || m_Final)
        return true;
    if (m_Feedback.OnClick(point))
        return true;
    if (IsTabShown() && m_Tab.OnClick(point))
    {
        MinigameHintFeedback::ToggleSpeechBubble(m_Feedback.GetTextId());
        return true;
    }
    const CPoint2i scene = MinigameCommon::ViewToScene(m_View, point);
    const s32 colour = ColourAt(scene);
    if (colour < 0)
    {
        // Only the front flask starts a turn; a press on any other flask does nothing here.
        if (FlaskAt(scene) == m_Front)
        {
            m_Turning = 1;
            m_Busy = 1;
            m_Timer = 0;
            m_Length = MinigameCommon::ClipDuration(m_Turns[m_Front]);
        }
        // The scene sees the press on the flask too.
        return false;
    }
    // A colour other than the front one only gets a speech bubble.
    if (colour != m_Front)
    {
        MinigameCommon::SaySpeechBubble(kOtherColourText);
        return true;
    }
    m_Turning = 0;
    m_Busy = 1;
    m_Timer = 0;
    m_Length = MinigameCommon::ClipDuration(m_Pours[m_Front]);
    const s32 before = Mix();
    // Comparing Mix before and after the new measure tells whether this pour changes the liquid's
    // colour.
    ++m_Measures[m_Front];
    const s32 after = Mix();
    m_ColourChanged = 0;
    if (after != before)
    {
        m_ColourChanged = 1;
        m_MixColour = after;
        ShowLiquid(after);
        // The new colour starts invisible, and Advance fades it in over the length of the pour.
        FadeLiquid(0.0f);
    }
    return true;
}

bool FlaskFilling::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    // Over the tab the hand shows, not the close-up's way out.
    return IsTabShown() && m_Tab.OnMouseMove(point);
}

void FlaskFilling::Layout()
{
    m_Feedback.UpdateRect();
    PlaceTab();
}

void FlaskFilling::PlaceTab()
{
    const CPoint2i screen = CHud::GetScreenSize();
    m_Tab.SetPosition(CVector2(static_cast<float>(screen.X - MinigameFullScreenSteps::kButtonRight),
                               static_cast<float>(screen.Y - MinigameFullScreenSteps::kButtonBottom)));
}

bool FlaskFilling::IsTabShown() const
{
    // The tab shows only while a feedback text id of 0 or more is set.
    return m_Active && !m_Solved && m_Feedback.GetTextId() >= 0;
}

void FlaskFilling::Draw(lv::graphics::CRenderer& renderer)
{
    if (IsTabShown())
        m_Tab.Draw(renderer);
}

qe::CClipObject* FlaskFilling::RunningClip() const
{
    // A spoil outranks a turn, and either one outranks the pour.
    if (m_Spoiled)
        return m_Spoils[m_Front];
    if (m_Turning)
        return m_Turns[m_Front];
    return m_Pours[m_Front];
}

void FlaskFilling::Update()
{
    if (!m_Initialised)
    {
        // Liquids are cleared on the first Update rather than in Load, and only once.
        ClearLiquids();
        m_Initialised = 1;
    }
    Advance();
    // Whatever ran, the vessel shows the level of this frame.
    ShowLevel();
}

void FlaskFilling::Advance()
{
    if (!m_Busy && !m_Final)
    {
        const CPoint2i scene = MinigameCommon::ViewToScene(m_View, m_MousePosition);
        if (ColourAt(scene) == m_Front || FlaskAt(scene) == m_Front)
            MinigameCommon::SetHandCursor();
        return;
    }
    // The capped delta keeps a long frame from skipping most of a clip.
    m_Timer += MinigameCommon::CappedFrameDelta();
    if (m_Final)
    {
        if (m_Timer < m_Length)
        {
            SetClipTime(m_FinalClip, m_Timer);
            return;
        }
        // The final clip is left on its last frame before Skip completes the puzzle.
        SetClipTime(m_FinalClip, m_Length);
        m_Final = 0;
        Skip();
        return;
    }
    if (m_Timer < m_Length)
    {
        // Only a pour that changed the colour fades the new liquid in.
        if (!m_Spoiled && !m_Turning && m_ColourChanged)
            FadeLiquid(static_cast<float>(m_Timer) / static_cast<float>(m_Length));
        SetClipTime(RunningClip(), m_Timer);
        return;
    }
    FinishAnimation();
}

void FlaskFilling::FinishAnimation()
{
    if (m_Spoiled)
    {
        // A spoil empties the vessel: every measure returns to 0, the liquids clear and the front
        // flask shows its turn clip again.
        for (s32& measure : m_Measures)
            measure = 0;
        ClearLiquids();
        ShowClipObject(m_Spoils[m_Front], false);
        ShowClipObject(m_Turns[m_Front], true);
        m_Spoiled = 0;
        m_Busy = 0;
        m_MixColour = -1;
        return;
    }
    if (m_Turning)
    {
        ShowClipObject(m_Turns[m_Front], false);
        // The old turn clip is rewound so it starts at 0 when its flask comes round again.
        if (m_Turns[m_Front])
            m_Turns[m_Front]->GetClip().SetTime(0);
        // m_Front moves on cyclically, back to 0 after the last flask.
        m_Front = (m_Front + 1) % kFlaskCount;
        SetClipTime(m_Turns[m_Front], 0);
        ShowClipObject(m_Turns[m_Front], true);
        m_Busy = 0;
        return;
    }
    // The pour ends with the liquid fully opaque and the pour clip rewound for the next press.
    FadeLiquid(1.0f);
    SetClipTime(m_Pours[m_Front], 0);
    const s32 mix = Mix();
    // Mix then decides which colour's liquid the vessel shows, or clears them all.
    if (mix < 0)
        ClearLiquids();
    else
        ShowLiquid(mix);
    bool exact = true;
    s32 over = -1;
    for (s32 c = 0; c < kFlaskCount; ++c)
    {
        exact = exact && m_Measures[c] == kTargets[c];
        if (over < 0 && m_Measures[c] > kTargets[c])
            over = c;
    }
    if (exact)
    {
        // m_Busy clears, but m_Final keeps input blocked until the final clip ends and Skip runs.
        m_Busy = 0;
        qe::CScene* scene = GetScene();
        m_FinalClip =
            scene ? scene->FindClipObject(MinigameCommon::NumberedName("anim_poison_complete_", m_Front + 1).GetText())
                  : nullptr;
        ShowClipObject(m_Turns[m_Front], false);
        ShowClipObject(m_FinalClip, true);
        SetClipTime(m_FinalClip, 0);
        m_Timer = 0;
        m_Length = MinigameCommon::ClipDuration(m_FinalClip);
        m_Final = 1;
        return;
    }
    // Any colour above its target spoils the mix, even when other colours still fall short.
    if (over >= 0)
    {
        m_Spoiled = 1;
        SpoilLiquid();
        m_Timer = 0;
        SetClipTime(m_Pours[m_Front], 0);
        ShowClipObject(m_Turns[m_Front], false);
        ShowClipObject(m_Spoils[m_Front], true);
        SetClipTime(m_Spoils[m_Front], 0);
        m_Length = MinigameCommon::ClipDuration(m_Spoils[m_Front]);
        return;
    }
    // With every colour at or below its target and not all exact, the puzzle simply waits for the
    // next press.
    m_Busy = 0;
}

} // namespace game
