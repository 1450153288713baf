/*
 * Runs a colouring picture in which a brush clip follows the mouse. Load finds five pots, five
 * number labels and up to eleven regions per colour by name, hiding each region, and hands
 * say_hint to a full-screen steps helper. Update sets up once after each Activate, then either
 * advances the fade of the region being painted or moves the brush after the mouse. A pot click
 * selects a colour, and a click on a hidden region of that colour starts painting it. A region
 * counts as unpainted exactly while it carries the hidden flag, and painting the last one calls
 * Skip.
 */
#include "game/minigames/MinigameRaskraska.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/Vector2.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/play/GameWindow.h"
#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <algorithm>

namespace game {

namespace {

// Inventory off and cursor shown; both Load and the lazy path in GetSteps use this, so the two
// helpers are configured alike.
MinigameFullScreenSteps::SOptions RaskraskaOptions()
{
    MinigameFullScreenSteps::SOptions options;
    options.inventoryOff = true;
    options.cursorShown = true;
    return options;
}

bool IsShown(const qe::CSceneObject* object)
{
    return !object->HasFlags(qe::CSceneObject::kHidden);
}

} // namespace

MinigameRaskraska::MinigameRaskraska() = default;

MinigameRaskraska::~MinigameRaskraska() = default;

// The helper is created on demand so that calls made before Load still get one; Load then replaces
// it with a fresh one.
MinigameFullScreenSteps& MinigameRaskraska::GetSteps()
{
    if (!m_Steps)
        m_Steps = std::make_unique<MinigameFullScreenSteps>(RaskraskaOptions());
    return *m_Steps;
}

void MinigameRaskraska::Load()
{
    // Stays -1 when the parameters carry no say_hint.
    s32 sayHint = -1;
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            sayHint = params.GetInt();
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    qe::CScene* scene = GetScene();
    if (scene)
    {
        m_Brush = scene->FindClipObject("brush_color_select");
        if (m_Brush)
            m_BrushHome = m_Brush->GetPosition();
        m_Back = scene->FindAreaObject("area_back");
        // Scene names are numbered from 1 while the arrays start at 0, so colour c and region r
        // use the numbers c + 1 and r + 1.
        for (s32 c = 0; c < kColourCount; ++c)
        {
            m_Labels[c] = scene->FindImageObject(MinigameCommon::NumberedName("numb_", c + 1).GetText());
            m_Pots[c] = scene->FindAreaObject(MinigameCommon::NumberedName("area_color_", c + 1).GetText());
            const CFixedString prefix = CFixedString(kColourNames[c]) + "_";
            for (s32 r = 0; r < kRegionCount; ++r)
            {
                qe::CImageObject* region = nullptr;
                // A missing region leaves a null slot and is skipped; found regions start hidden,
                // which means unpainted.
                if (!scene->TryFindImageObject(MinigameCommon::PaddedName(prefix.GetText(), r + 1).GetText(), region))
                    continue;
                region->AddFlags(qe::CSceneObject::kHidden);
                m_Regions[c][r] = region;
            }
        }
    }
    // The full-screen button is placed for the layout the quest loads into.
    m_Steps = std::make_unique<MinigameFullScreenSteps>(RaskraskaOptions());
    m_Steps->SetSayHint(sayHint);
}

qe::CSceneObject* MinigameRaskraska::GetHintObject(const char*)
{
    if (m_Active)
        return m_HintObject;
    return m_Brush;
}

void MinigameRaskraska::Skip()
{
    // This guard stops Finish and Complete from running twice, whether Skip is reached from Paint
    // or called directly.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Painting = 0;
    // The finished picture is not left with a brush frozen over it.
    if (m_Brush)
    {
        m_Brush->GetClip().RemoveFlags(kUpsideDown);
        m_Brush->SetPosition(m_BrushHome);
    }
    // Nor with the last chosen pot's tick: there is nothing left to paint with it.
    for (qe::CImageObject* label : m_Labels)
        if (label)
            label->AddFlags(qe::CSceneObject::kHidden);
    GetSteps().Finish();
    Complete();
}

void MinigameRaskraska::Activate(qe::CSceneView* view)
{
    m_Active = true;
    GetSteps().Activate(view);
    lv::gui::CCursorManager::Instance().SetCursor(kEmptyCursor);
    // Clearing this makes the next Update run SetUp again, so each activation refreshes the brush
    // and the cursor.
    m_SetUp = 0;
}

void MinigameRaskraska::Deactivate()
{
    GetSteps().Deactivate();
    lv::gui::CCursorManager::Instance().SetHidden(false);
    m_Active = false;
}

// Records the mouse so the brush appears under it, shows the brush and sets every region back to
// the default colour. Painted regions stay shown. It then re-applies the selected colour to the
// brush and the labels.
void MinigameRaskraska::SetUp()
{
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetCursor(kEmptyCursor);
    m_SetUp = 1;
    m_MouseNow = cursors.GetMousePosition();
    if (m_Brush)
        m_Brush->RemoveFlags(qe::CSceneObject::kHidden);
    for (auto& regions : m_Regions)
        for (qe::CImageObject* region : regions)
            if (region)
                region->SetColor(CColor());
    SelectColour(m_Selected);
}

void MinigameRaskraska::Update()
{
    if (m_Solved)
        return;
    MinigameFullScreenSteps& steps = GetSteps();
    steps.HoldHud();
    if (!m_SetUp)
        SetUp();
    steps.UpdateHintButton();
    // A running paint takes the whole frame, so the brush does not follow the mouse until the fade
    // ends.
    if (m_Painting)
    {
        Paint();
        return;
    }
    // The brush moves only when the mouse has moved since the last FollowMouse.
    if (!(m_MouseNow == m_MouseLast))
        FollowMouse();
}

void MinigameRaskraska::Paint()
{
    // Fades the region's alpha from 0 to 255 over the length while the brush clip plays alongside.
    // For example, length 300 and elapsed 150 give 150*255/300 = 127.
    m_PaintElapsed += MinigameCommon::CappedFrameDelta();
    qe::CImageObject* region = m_Regions[m_Selected][m_PaintRegion];
    if (m_PaintElapsed < m_PaintLength)
    {
        if (m_Brush)
            MinigameCommon::ShowClipTime(m_Brush->GetClip(), m_PaintElapsed);
        // 64-bit: a brush clip's duration can be long.
        const s64 alpha = static_cast<s64>(m_PaintElapsed) * 255 / m_PaintLength;
        region->SetColor(CColor::CColorArgb(static_cast<s32>(alpha), 255, 255, 255));
        return;
    }
    // Once elapsed reaches the length, the region gets the default colour and the brush clip
    // rewinds. A length of 0 finishes on the first frame.
    region->SetColor(CColor());
    if (m_Brush)
        MinigameCommon::ShowClipTime(m_Brush->GetClip(), 0);
    m_Painting = 0;
    if (IsColourComplete(m_Selected))
        RevealColour(m_Selected);
    if (IsAllPainted())
        Skip();
}

// Finds the quest through the game window's top scene view, falling back to this minigame's scene.
// If the quest or either reveal scene is missing, nothing is shown; otherwise the image named
// after the colour is unhidden in both scenes.
void MinigameRaskraska::RevealColour(s32 colour) const
{
    qe::CScene* own = nullptr;
    if (CGameWindow* window = CGameWindow::GetInstance())
        if (qe::CSceneView* top = CHud::GetTopView(&window->GetSceneStack()))
            own = top->GetScene();
    if (!own)
        own = GetScene();
    qe::CQuest* quest = own ? own->GetQuest() : nullptr;
    if (!quest)
        return;
    qe::CScene* usher = quest->FindScene(kRevealScenes[0]);
    qe::CScene* bike = quest->FindScene(kRevealScenes[1]);
    if (!usher || !bike)
        return;
    for (qe::CScene* scene : {usher, bike})
        if (qe::CImageObject* image = scene->FindImageObject(kColourNames[colour]))
            image->RemoveFlags(qe::CSceneObject::kHidden);
}

void MinigameRaskraska::FollowMouse()
{
    if (m_Brush)
    {
        // The brush goes to x = mouse.X + half its width - kBrushLeft, with y at mouse.Y - 20 over
        // a pot (where it is flipped) and mouse.Y + 20 elsewhere. For example, mouse (400,300) and
        // width 200 away from a pot give (432,320).
        const CVector2 half = m_Brush->GetSize() * 0.5f;
        const bool overPot = MinigameCommon::FirstHit(m_Pots, kColourCount, m_MouseNow) >= 0;
        CClip& clip = m_Brush->GetClip();
        if (overPot)
            clip.AddFlags(kUpsideDown);
        else
            clip.RemoveFlags(kUpsideDown);
        const float rise = overPot ? -static_cast<float>(kBrushRise) : static_cast<float>(kBrushRise);
        m_Brush->SetPosition(CVector2(static_cast<float>(m_MouseNow.X) + half.X - static_cast<float>(kBrushLeft),
                                      static_cast<float>(m_MouseNow.Y) + rise));
    }
    m_MouseLast = m_MouseNow;
}

void MinigameRaskraska::Draw(lv::graphics::CRenderer& renderer)
{
    GetSteps().Draw(renderer);
}

bool MinigameRaskraska::OnMouseDown(const CPoint2i& point)
{
    // Clicks are consumed once solved or while painting, so a second region cannot start mid-fade.
    if (m_Solved || m_Painting)
        return true;
    if (GetSteps().OnMouseDown(*this, point))
        return true;
    const s32 pot = MinigameCommon::FirstHit(m_Pots, kColourCount, point);
    if (pot >= 0)
    {
        m_Selected = pot;
        SelectColour(pot);
        MinigameCommon::PlaySound(kSelectSound);
        return true;
    }
    // With no colour selected, the click shows a speech bubble and is not consumed.
    if (m_Selected < 0)
    {
        MinigameCommon::ToggleSpeechBubble(kNoColourText);
        return false;
    }
    const s32 region = RegionAt(point, m_Selected);
    if (region < 0)
        return false;
    m_Painting = 1;
    // The fade lasts the brush clip's duration, or 0 with no brush.
    m_PaintLength = m_Brush ? m_Brush->GetDuration() : 0;
    m_PaintElapsed = 0;
    m_PaintRegion = region;
    qe::CImageObject* object = m_Regions[m_Selected][region];
    // The region is shown at alpha 0 so Paint can fade it in; from here RegionAt no longer treats
    // it as unpainted.
    object->SetColor(CColor::CColorArgb(0, 255, 255, 255));
    object->RemoveFlags(qe::CSceneObject::kHidden);
    MinigameCommon::PlaySound(kDrawSound);
    return true;
}

bool MinigameRaskraska::OnMouseMove(const CPoint2i& point)
{
    m_MouseNow = point;
    if (GetSteps().OnMouseMove(point))
        return true;
    lv::gui::CCursorManager::Instance().SetCursor(kEmptyCursor);
    // Returns true when the point lies outside the back area.
    return !MinigameCommon::HitTest(m_Back, MinigameCommon::ViewToScene(GetSteps().GetView(), point));
}

void MinigameRaskraska::ShowFeedback()
{
    GetSteps().SayHint();
}

s32 MinigameRaskraska::RegionAt(const CPoint2i& point, s32 colour) const
{
    // An out-of-range colour, including -1, gives -1.
    if (colour < 0 || colour >= kColourCount)
        return -1;
    for (s32 r = 0; r < kRegionCount; ++r)
    {
        qe::CImageObject* region = m_Regions[colour][r];
        if (region && !IsShown(region) && MinigameCommon::HitTest(region, point))
            return r;
    }
    return -1;
}

bool MinigameRaskraska::IsAllPainted() const
{
    for (const auto& regions : m_Regions)
        for (const qe::CImageObject* region : regions)
            if (region && !IsShown(region))
                return false;
    return true;
}

bool MinigameRaskraska::IsColourComplete(s32 colour) const
{
    // Stops at the first null slot, so any regions after a gap are not checked.
    for (const qe::CImageObject* region : m_Regions[colour])
    {
        if (!region)
            break;
        if (!IsShown(region))
            return false;
    }
    return true;
}

void MinigameRaskraska::SelectColour(s32 colour)
{
    // With -1, every paint in the brush clip is switched off and every label is hidden.
    for (s32 k = 0; k < kColourCount; ++k)
    {
        // A brush clip without that colour's paint just has nothing to switch.
        if (m_Brush)
            if (lv::misc::anim::CClipObject* paint = m_Brush->GetClip().FindObject(kColourNames[k]))
                paint->SetActive(k == colour);
        if (m_Labels[k])
        {
            if (k == colour)
                m_Labels[k]->RemoveFlags(qe::CSceneObject::kHidden);
            else
                m_Labels[k]->AddFlags(qe::CSceneObject::kHidden);
        }
    }
}

} // namespace game
