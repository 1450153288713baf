/*
 * Maps each page-and-slot pair to a puzzle scene name and opens that scene when its slot is
 * clicked. Load finds the two arrow areas, the slot areas and the "back" clip, whose named
 * sub-items are switched on to mark the hovered slot, the current page and the usable arrows. The
 * page lives in the static s_Page, is clamped by SetPage and is saved through the quest on every
 * ShowPage. Update turns the last pointer position into the hover that OnMouseDown then acts on.
 * Activate and Deactivate hide and show the view scene's "front" object and switch the arrows on
 * and off.
 */
#include "game/minigames/MinigamesLaunch.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "app/Application.h"
#include "gui/InputDispatcher.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameCommon.h"
#include "game/play/GameWindow.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

namespace game {

// Indexed as page x 12 + slot: page 1, slot 3 gives 1 x 12 + 3 = 15, "puzzle_gates_minigame".
// Entries without a scene name open nothing.
const char* const MinigamesLaunch::kPuzzleIds[kEntryCount] = {
    "puzzle_dog_hidden_minigame",
    "puzzle_backstage_chair_lock",
    "puzzle_trailer_minigame",
    "puzzle_dome_minigame",
    "puzzle_stage_finger_lock",
    "puzzle_super8_rocket_minigame",
    "puzzle_super8_hidden_minigame",
    "puzzle_trailer_enter_minigame",
    "puzzle_usher_bike_picture",
    "puzzle_pond_minigame",
    "puzzle_arch_cache",
    "",
    "puzzle_panic_room_minigame",
    "puzzle_bridge_minigame",
    "",
    "puzzle_gates_minigame",
    "puzzle_secret_room_minigame",
    "puzzle_m_bridge_minigame",
    "puzzle_grave_enter_minigame",
    "puzzle_house_first_minigame",
    "puzzle_tomb_minigame",
    "puzzle_swamp_house_minigame",
    "puzzle_throne_minigame",
    "puzzle_wagon_minigame",
    "puzzle_carousel_minigame_door",
    "puzzle_carousel_eyes",
    "puzzle_carousel_keys",
    "puzzle_carousel_sudoku",
    "puzzle_carousel_barley",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Zero when the process starts, so the first launcher opens on the first page.
s32 MinigamesLaunch::s_Page = 0;

namespace {

// A page turned under a still pointer (an arrow that goes away under it): what lies under the
// pointer is asked anew, as after a move.
void RefreshLaunchPointer()
{
    // The application instance may be absent, and then no refresh is asked for.
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->GetInputDispatcher().RequestPointerRefresh();
}

// A null clip or a missing sub-item name is ignored, so a scene without these items still loads.
void SetLaunchItemActive(qe::CClipObject* back, const char* name, bool active)
{
    if (!back)
        return;
    if (lv::misc::anim::CClipObject* item = back->GetClip().FindObject(name))
        item->SetActive(active);
}

} // namespace

MinigamesLaunch::MinigamesLaunch()
{
    // Each launcher copies the table into its own fixed strings, which OnMouseDown reads.
    for (s32 i = 0; i < kEntryCount; ++i)
        m_Ids[i] = kPuzzleIds[i];
}

void MinigamesLaunch::SetPage(s32 page)
{
    // Clamps to 0..2: -1 gives 0 and 3 gives 2.
    s_Page = page < 0 ? 0 : (page >= kPageCount ? kPageCount - 1 : page);
}

void MinigamesLaunch::Load()
{
    if (qe::CScene* scene = GetScene())
    {
        m_Left = scene->FindAreaObject("left");
        m_Right = scene->FindAreaObject("right");
        for (s32 i = 0; i < kSlotCount; ++i)
            m_Slots[i] = scene->FindAreaObject(MinigameCommon::PaddedName("game_", i + 1).GetText());
        m_Back = scene->FindClipObject("back");
    }
    // Clears any highlight before the saved page is shown again, which also saves the quest state.
    SetHovered(-1);
    ShowPage(s_Page);
}

qe::CSceneObject* MinigamesLaunch::GetHintObject(const char*)
{
    return nullptr;
}

// Once m_Solved is set, OnMouseDown swallows every click.
void MinigamesLaunch::Skip()
{
    m_Solved = 1;
    Complete();
}

void MinigamesLaunch::Activate(qe::CSceneView* view)
{
    // Kept for ViewToScene in input handling and for Deactivate to find "front" again.
    m_View = view;
    qe::CScene* shown = view ? view->GetScene() : nullptr;
    if (qe::CSceneObject* front = shown ? shown->FindObject("front") : nullptr)
        front->AddFlags(qe::CSceneObject::kHidden);
    // Set before ShowArrows so the current page's arrows appear.
    m_Active = true;
    ShowArrows();
}

void MinigamesLaunch::Deactivate()
{
    // Cleared first so ShowArrows hides both arrows.
    m_Active = false;
    ShowArrows();
    qe::CScene* shown = m_View ? m_View->GetScene() : nullptr;
    if (qe::CSceneObject* front = shown ? shown->FindObject("front") : nullptr)
        front->RemoveFlags(qe::CSceneObject::kHidden);
}

void MinigamesLaunch::Update()
{
    // The HUD mode is pushed again on every frame while the launcher is active.
    if (m_Active)
        if (CGameWindow* window = CGameWindow::GetInstance())
        {
            window->GetHud().PushMode(CHud::kModeHidden);
            window->SetMenuButtonsHidden(true);
        }
    const CPoint2i point = MinigameCommon::ViewToScene(m_View, m_MousePosition);
    if ((CanPageLeft() && MinigameCommon::HitTest(m_Left, point)) ||
        (CanPageRight() && MinigameCommon::HitTest(m_Right, point)))
        MinigameCommon::SetHandCursor();
    // The hover follows the last stored pointer position, not an event point.
    SetHovered(SlotAt(point));
    if (m_Hovered >= 0)
        MinigameCommon::SetHandCursor();
}

bool MinigamesLaunch::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return true;
    // The arrows are tested before the slots, so an arrow area wins where the two overlap.
    const CPoint2i scenePoint = MinigameCommon::ViewToScene(m_View, point);
    if (CanPageLeft() && MinigameCommon::HitTest(m_Left, scenePoint))
    {
        ShowPage(s_Page - 1);
        RefreshLaunchPointer();
        return true;
    }
    if (CanPageRight() && MinigameCommon::HitTest(m_Right, scenePoint))
    {
        ShowPage(s_Page + 1);
        RefreshLaunchPointer();
        return true;
    }
    if (m_Hovered >= 0)
    {
        // m_Hovered comes from Update, not from this click's point: on page 2, hovered slot 4
        // reads entry 2 x 12 + 4 = 28.
        const CFixedString& id = m_Ids[s_Page * kSlotCount + m_Hovered];
        if (!id.IsEmpty())
            if (CGameWindow* window = CGameWindow::GetInstance())
                window->OpenScene(id.GetText(), false, true, "minigames_launcher");
    }
    // The scene still sees a click on a slot.
    return false;
}

bool MinigamesLaunch::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return false;
}

// Only the item numbered slot + 1 is switched on; -1 switches all twelve off.
void MinigamesLaunch::SetHovered(s32 slot)
{
    m_Hovered = slot;
    for (s32 i = 0; i < kSlotCount; ++i)
        SetLaunchItemActive(m_Back, MinigameCommon::PaddedName("select_", i + 1).GetText(), i == slot);
}

void MinigamesLaunch::ShowPage(s32 page)
{
    // A page outside 0..2 is clamped before the items are switched.
    SetPage(page);
    for (s32 p = 0; p < kPageCount; ++p)
        SetLaunchItemActive(m_Back, MinigameCommon::NumberedName("page_", p + 1).GetText(), p == s_Page);
    ShowArrows();
    qe::CScene* scene = GetScene();
    if (qe::CQuest* quest = scene ? scene->GetQuest() : nullptr)
        quest->SaveState();
}

void MinigamesLaunch::ShowArrows()
{
    // A puzzle opened from the list lies over it: the arrows would stand beside and under its
    // frame, and turn no page while it is open.
    SetLaunchItemActive(m_Back, "right", m_Active && CanPageRight());
    SetLaunchItemActive(m_Back, "left", m_Active && CanPageLeft());
}

// Where slot areas overlap, the lowest index wins.
s32 MinigamesLaunch::SlotAt(const CPoint2i& scenePoint) const
{
    for (s32 i = 0; i < kSlotCount; ++i)
        if (MinigameCommon::HitTest(m_Slots[i], scenePoint))
            return i;
    return -1;
}

} // namespace game
