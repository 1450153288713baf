/*
 * Routes the game window's per-frame update, drawing, clicks and pointer moves to the HUD's panels
 * according to the mode on top of a small mode stack. The stack's base entry is the normal mode,
 * and it is never popped. Each input handler offers the event to the panels in a fixed order, and
 * the first panel that reports it handled ends the chain, so that order sets the panels' priority.
 * Static helpers give the panels shared services: the design screen size, the clock, the pointer,
 * the current profile's values and requests to the game window. Each helper falls back to a stored
 * value, or does nothing, when the application, platform, profile manager or game window is
 * absent. Save and Load write and read the panels' state in one fixed order, framed by the mode
 * and two markers.
 */
#include "game/hud/Hud.h"

#include "anim/Clip.h"
#include "app/Application.h"
#include "core/Log.h"
#include "core/SystemIntegration.h"
#include "core/TimeSystem.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/Profile.h"
#include "game/frontend/ProfileManager.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/GameWindow.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "gui/BaseWindow.h"
#include "gui/InputDispatcher.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// Used when there is no application, or when its renderer reports a width or height of zero or
// less; tests may replace it through SetFallbackScreenSize.
CPoint2i s_FallbackScreen(1366, 768);
// Null selects the process-wide time system in GetClock.
lv::core::CTimeSystem* s_Clock = nullptr;
// The last pointer given by a mouse move or by SetPointerPosition; both pointer queries return it
// when the platform layer, the application or a usable scale is missing.
CVector2 s_Pointer;
// Channel of the HUD's warnings, all printed at log level 2.
const char kHudChannel[] = "game";

// The GUI's point off every widget, off every part of the HUD too.
CVector2 HudAwayPoint()
{
    // Converted to float because the panels' move handlers take design coordinates as vectors.
    const CPoint2i off = lv::gui::CBaseWindow::AwayPoint();
    return CVector2(static_cast<float>(off.X), static_cast<float>(off.Y));
}

// A panel opened or closed under a still pointer: what lies under it is asked anew, as after a
// move.
void RefreshPointer()
{
    // Without an application there is no dispatcher to ask, and the refresh is skipped.
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->GetInputDispatcher().RequestPointerRefresh();
}

} // namespace

CHud::CHud()
{
    // These three panels get the HUD at construction; the others that take it receive it in
    // Attach.
    m_Notepad.SetHud(this);
    m_Map.SetHud(this);
    m_NotebookButton.SetHud(this);
}

CHud::~CHud() = default;

// Services shared by the panels.

CPoint2i CHud::GetScreenSize()
{
    if (lv::core::CApplication* application = lv::core::CApplication::Instance()) {
        const CPoint2i size = application->GetRenderer().GetSourceSize();
        // Both sides must be positive, so a source of, say, 0 x 768 still yields the fallback
        // size.
        if (size.X > 0 && size.Y > 0)
            return size;
    }
    return s_FallbackScreen;
}

void CHud::SetFallbackScreenSize(s32 width, s32 height)
{
    s_FallbackScreen = CPoint2i(width, height);
}

lv::core::CTimeSystem& CHud::GetClock()
{
    return s_Clock ? *s_Clock : lv::core::CTimeSystem::Instance();
}

void CHud::SetClock(lv::core::CTimeSystem* clock)
{
    s_Clock = clock;
}

CVector2 CHud::GetPointerPosition()
{
    lv::core::CSystemIntegration* platform = lv::core::CSystemIntegration::Current();
    lv::core::CApplication* application = lv::core::CApplication::Instance();
    if (!platform || !application)
        return s_Pointer;
    lv::graphics::CRenderer& renderer = application->GetRenderer();
    // The aspect scale maps design pixels to window pixels; a zero on either axis would divide by
    // zero below, so the stored pointer is returned instead.
    const CVector2 scale = *renderer.GetAspectScale();
    if (scale.X == 0 || scale.Y == 0)
        return s_Pointer;
    CPoint2i point;
    platform->GetCursorPos(point);
    platform->ScreenToClient(point);
    const CFloatRect view = renderer.GetViewportRect();
    // The cursor is clamped into the viewport, so a cursor outside the picture maps onto its edge.
    // It is then shifted to the viewport's origin and divided by the scale. Example: a viewport at
    // x 100, 683 wide, with scale 0.5: cursor x 50 clamps to 100 and gives 0, and cursor x 400
    // gives (400 - 100) / 0.5 = 600.
    const float x = std::clamp(static_cast<float>(point.X), view.X, view.X + view.Width);
    const float y = std::clamp(static_cast<float>(point.Y), view.Y, view.Y + view.Height);
    return CVector2((x - view.X) / scale.X, (y - view.Y) / scale.Y);
}

CVector2 CHud::GetDispatchedPointer()
{
    lv::core::CSystemIntegration* platform = lv::core::CSystemIntegration::Current();
    lv::core::CApplication* application = lv::core::CApplication::Instance();
    if (!platform || !application)
        return s_Pointer;
    const lv::gui::CInputDispatcher& dispatcher = application->GetInputDispatcher();
    // A zero dispatcher scale falls back to the stored pointer, as in GetPointerPosition.
    if (dispatcher.GetScale().X == 0 || dispatcher.GetScale().Y == 0)
        return s_Pointer;
    CPoint2i point;
    platform->GetCursorPos(point);
    platform->ScreenToClient(point);
    // Uses the dispatcher's own conversion, so the result matches the coordinates a dispatched
    // mouse move would carry.
    const CPoint2i moved = dispatcher.MoveToRoot(point);
    return CVector2(static_cast<float>(moved.X), static_cast<float>(moved.Y));
}

void CHud::SetPointerPosition(const CVector2& point)
{
    s_Pointer = point;
}

qe::CSceneView* CHud::GetTopView(const CSceneStack* sceneStack)
{
    return sceneStack ? sceneStack->GetTopView() : nullptr;
}

CVector2 CHud::SceneToScreen(const CSceneStack* sceneStack, const CVector2& point)
{
    qe::CSceneView* view = GetTopView(sceneStack);
    // Without a stack or a top view the point is returned unchanged.
    return view ? view->SceneToView(point) : point;
}

void CHud::PlaceClipOnBottom(CClip& clip, float centreX)
{
    const CVector2 size = clip.GetRectSize();
    // The clip takes its definition's size before it is positioned, because the y below uses that
    // height.
    clip.SetSize(size);
    // The position sits half the clip's height above the screen's bottom: a 100-high clip on a
    // 768-high screen is placed at y 718.
    clip.SetPosition(CVector2(centreX, static_cast<float>(GetScreenSize().Y) - size.Y / 2));
    clip.Stop();
    clip.Play();
}

void CHud::PlayClipAtCentre(std::unique_ptr<CClip>& clip, const char* name)
{
    // An existing clip is reused and only reloaded.
    if (!clip)
        clip = std::make_unique<CClip>();
    clip->Load(name, true);
    const CPoint2i screen = GetScreenSize();
    // On a 1366 x 768 screen the centre is (683, 384).
    clip->SetPosition(CVector2(static_cast<float>(screen.X) * 0.5f, static_cast<float>(screen.Y) * 0.5f));
    // Time 0 makes a reused clip start over instead of continuing.
    clip->SetTime(0);
    clip->Play();
}

void CHud::SetClipAlpha(CClip& clip, u16 alpha)
{
    CColor colour = clip.GetColor();
    // Only the alpha changes; the tint's colour channels stay.
    colour.A = static_cast<s16>(alpha);
    clip.SetColor(colour);
}

namespace {

SProfileValues* CurrentProfileValues()
{
    CProfileManager* profiles = CProfileManager::Instance();
    // Null when there is no profile manager or no current profile; each accessor below turns that
    // into 0, false or no effect.
    return profiles ? profiles->GetCurrentValues() : nullptr;
}

} // namespace

s32 CHud::GetStyleVariant(s32 group)
{
    const SProfileValues* values = CurrentProfileValues();
    return values ? static_cast<s32>(values->GetStyle(static_cast<u32>(group))) : 0;
}

s32 CHud::GetDifficulty()
{
    const SProfileValues* values = CurrentProfileValues();
    return values ? values->Difficulty : 0;
}

s32 CHud::GetCollectedCount()
{
    const SProfileValues* values = CurrentProfileValues();
    // Achievement slot 0 is the collected count, which CountCollectible raises.
    return values ? values->Achievements[0] : 0;
}

void CHud::CountCollectible()
{
    if (SProfileValues* values = CurrentProfileValues()) {
        // The candies count rises with every collectible; the achievement counter rises only while
        // it is not earned.
        ++values->Candies;
        // An earned "collector" stays as it is.
        if (!SProfileValues::IsEarned(values->Achievements[0]))
            ++values->Achievements[0];
    }
}

bool CHud::IsDetectivePopupDue()
{
    const SProfileValues* values = CurrentProfileValues();
    // Only exactly the earned value counts, so a value raised past it no longer asks for the
    // popup.
    return values && (values->Achievements[1] == SProfileValues::kAchievementEarned ||
                      values->Achievements[2] == SProfileValues::kAchievementEarned);
}

void CHud::SaveProfiles()
{
    if (CProfileManager* profiles = CProfileManager::Instance())
        profiles->Save();
}

CGameWindow* CHud::GetGameWindow()
{
    return CGameWindow::GetInstance();
}

s32 CHud::GetTutorialStep()
{
    CGameWindow* window = GetGameWindow();
    // -1 marks that no game window exists.
    return window ? window->GetTutorialStep() : -1;
}

void CHud::SetTutorialStep(s32 step)
{
    if (CGameWindow* window = GetGameWindow())
        window->SetTutorialStep(step);
}

void CHud::RequestGameSave()
{
    // Asked of the quest, whose scripts decide when an image may be built.
    if (CGameWindow* window = GetGameWindow()) {
        // With no quest loaded, the window saves its own state.
        if (qe::CQuest* quest = window->GetQuest())
            quest->SaveState();
        else
            window->SaveState();
    }
}

void CHud::ShowOkMessage(s32 textId)
{
    CGameWindow* window = GetGameWindow();
    if (!window)
        return;
    CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeOk);
    // If the dialog cannot be created, nothing is shown.
    if (!dialog)
        return;
    // The OK button only closes the message.
    dialog->SetMessage(textId)->SetOkHandler(nullptr);
    window->ShowModal(lv::gui::CBaseWindow::Ptr(dialog.get()));
}

// Wiring.

void CHud::Attach(CSceneStack* sceneStack)
{
    // The stack is kept for IsBonusQuestOnTop and passed to each panel that reads scenes.
    m_SceneStack = sceneStack;
    m_SpeechBubble.Attach(sceneStack);
    CVector2 corner;
    m_MessagePopup.Load(corner);
    m_Inventory.Attach(this, &m_CursorItem, sceneStack);
    // The inventory and the cursor item point at each other: the inventory's Attach is given the
    // cursor item, and this line gives the cursor item the inventory.
    m_CursorItem.SetInventory(&m_Inventory);
    // The hint and the map receive the inventory only after it has been attached.
    m_Hint.Attach(sceneStack, &m_Inventory, this);
    m_Map.Attach(sceneStack, &m_Inventory);
    m_SymbolCounter.Attach(this, sceneStack);
    m_Guide.Attach(sceneStack);
}

void CHud::ResetForLevel()
{
    // The per-level reset touches only the hint, the inventory and the symbol counter; the other
    // panels keep their state across levels.
    m_Hint.ResetForLevel();
    m_Inventory.ResetForLevel();
    m_SymbolCounter.Reset();
}

s32 CHud::GetGameMode() const
{
    CGameWindow* window = GetGameWindow();
    // Returns 0 without a window, which none of the checks here treats as the extras mode 3.
    return window ? window->GetGameMode() : 0;
}

bool CHud::IsBonusQuestOnTop() const
{
    qe::CSceneView* view = GetTopView(m_SceneStack);
    const qe::CScene* scene = view ? view->GetScene() : nullptr;
    const qe::CQuest* quest = scene ? scene->GetQuest() : nullptr;
    // A null view, scene or quest anywhere along the chain gives false; the quest is matched by
    // its exact name.
    return quest && std::strcmp(quest->GetName().GetText(), "Bonus_Location") == 0;
}

// Per frame.

void CHud::Update(bool frame)
{
    const s32 mode = GetMode();
    // The hidden and map modes update only the speech bubble, and the map, then return early.
    // Other modes update the shared panels; hog mode stops after those, and notepad mode updates
    // the notepad in place of the notebook button and compass.
    if (mode == kModeHidden) {
        m_SpeechBubble.Update();
        return;
    }
    if (mode == kModeMap) {
        m_SpeechBubble.Update();
        // While the bonus quest is on top, the map panel stays frozen in map mode.
        if (!IsBonusQuestOnTop())
            m_Map.Update();
        return;
    }
    m_Guide.Update();
    // `frame` goes only to the hint; every other panel updates the same way on a mid-frame
    // refresh.
    m_Hint.Update(frame);
    m_CursorItem.Update();
    m_SpeechBubble.Update();
    m_TaskList.Update();
    m_ExtrasButton.Update();
    m_SymbolCounter.Update();
    // In hog mode the notepad, notebook button, compass and inventory are not updated.
    if (mode == kModeHog)
        return;
    if (mode == kModeNotepad) {
        m_Notepad.Update();
    } else {
        m_NotebookButton.Update();
        m_Compass.Update();
    }
    // The inventory updates in every mode that reaches here: normal, minigame, notepad, popup and
    // any other value.
    m_Inventory.Update();
}

void CHud::DrawTail(lv::graphics::CRenderer& renderer)
{
    // Drawn last in the modes that call it, so the speech bubble and the item on the cursor lie
    // over the other panels.
    m_SpeechBubble.Draw(renderer);
    m_CursorItem.Draw(renderer);
}

void CHud::Draw(lv::graphics::CRenderer& renderer)
{
    // Within each case the draw order runs back to front, so later panels cover earlier ones.
    switch (GetMode()) {
    case kModeNormal:
        m_Inventory.Draw(renderer);
        m_NotebookButton.Draw(renderer);
        m_TaskList.Draw(renderer);
        m_ExtrasButton.Draw(renderer);
        m_Compass.Draw(renderer);
        m_Hint.Draw(renderer);
        m_Guide.Draw(renderer);
        m_SymbolCounter.Draw(renderer);
        DrawTail(renderer);
        break;
    case kModeMinigame:
        // In game mode 3, the minigame mode draws only the speech bubble and the cursor item.
        if (GetGameMode() != 3) {
            m_Inventory.Draw(renderer);
            m_NotebookButton.Draw(renderer);
            m_ExtrasButton.Draw(renderer);
            m_TaskList.Draw(renderer);
            if (!IsBonusQuestOnTop())
                m_Compass.Draw(renderer);
            m_SymbolCounter.Draw(renderer);
            m_Hint.Draw(renderer);
            m_Guide.Draw(renderer);
        }
        DrawTail(renderer);
        break;
    case kModeHog:
        m_Hint.Draw(renderer);
        m_Guide.Draw(renderer);
        m_SymbolCounter.Draw(renderer);
        DrawTail(renderer);
        break;
    case kModeNotepad:
        m_SpeechBubble.Draw(renderer);
        // In this mode the notepad covers the bubble, the reverse of the tail's order.
        m_Notepad.Draw(renderer);
        break;
    case kModeMap:
        m_Map.Draw(renderer);
        m_SpeechBubble.Draw(renderer);
        break;
    case kModePopup:
        m_NotebookButton.Draw(renderer);
        m_Compass.Draw(renderer);
        m_Hint.Draw(renderer);
        m_Guide.Draw(renderer);
        m_SymbolCounter.Draw(renderer);
        // Drawn at a fixed alpha of 255 rather than m_Alpha, so the popup does not fade with the
        // rest of the HUD.
        m_MessagePopup.Draw(renderer, 255);
        DrawTail(renderer);
        break;
    default:
        // Hidden mode and any unknown mode draw only the speech bubble.
        m_SpeechBubble.Draw(renderer);
        break;
    }
}

void CHud::Layout()
{
    // Map mode lays out nothing, not even the speech bubble.
    if (GetMode() == kModeMap)
        return;
    m_SpeechBubble.Layout();
    m_Inventory.Layout();
    m_Hint.Layout();
    m_SymbolCounter.Layout();
    m_Guide.Layout();
    m_TaskList.Layout();
    m_ExtrasButton.Layout();
}

void CHud::ReloadSkins()
{
    m_Hint.LoadStateClips();
    m_Inventory.ReloadSkin();
    m_NotebookButton.ReloadSkin();
}

void CHud::SetAlpha(u16 alpha)
{
    // Kept for GetAlpha. The speech bubble, cursor item, notepad, map and message popup are not
    // tinted here.
    m_Alpha = alpha;
    m_NotebookButton.SetAlpha(alpha);
    m_Inventory.SetAlpha(alpha);
    // The bonus quest's map button keeps its own look.
    if (!IsBonusQuestOnTop())
        m_Compass.SetAlpha(alpha);
    m_Hint.SetAlpha(alpha);
    m_SymbolCounter.SetAlpha(alpha);
    m_Guide.SetAlpha(alpha);
    m_TaskList.SetAlpha(alpha);
    m_ExtrasButton.SetAlpha(alpha);
}

void CHud::SetPopupIcon(lv::graphics::CImageHandle* image)
{
    m_MessagePopup.SetIcon(image);
}

// Input.

bool CHud::OnClick(const CVector2& point)
{
    // In each chain below, || stops at the first panel that takes the click, so earlier panels win
    // where panels overlap.
    switch (GetMode()) {
    case kModeNormal:
    case kModeMinigame: {
        // In game mode 3, only the speech bubble hears clicks.
        if (GetGameMode() == 3)
            return m_SpeechBubble.OnClick(point);
        // A puzzle that keeps the HUD hint shown over its own hint button leaves that button's
        // presses to the puzzle.
        const bool puzzleHint = MinigameFullScreenSteps::IsActiveHintButtonAt(
            CPoint2i(static_cast<s32>(point.X), static_cast<s32>(point.Y)));
        return m_SpeechBubble.OnClick(point) || m_ExtrasButton.OnClick(point) || m_TaskList.OnClick(point) ||
               m_Guide.OnClick(point) || (!puzzleHint && m_Hint.OnClick(point)) || m_Compass.OnClick(point) ||
               m_Map.OnClick(point) || m_NotebookButton.OnClick(point) || m_Inventory.OnClick(point);
    }
    case kModeHog:
        // Blocked input swallows the click, but only after the bubble has had its chance.
        if (m_SpeechBubble.OnClick(point) || m_InputBlocked)
            return true;
        return m_Hint.OnClick(point) || m_Guide.OnClick(point);
    case kModeNotepad:
        if (!m_SpeechBubble.OnClick(point))
            m_Notepad.OnClick(point);
        // Notepad and map modes report every click as handled, so nothing under the HUD receives
        // it.
        return true;
    case kModeMap:
        if (!IsBonusQuestOnTop())
            m_Map.OnClick(point);
        return true;
    case kModePopup:
        // Only a click made while the popup's button is hovered acts; any other click is
        // swallowed.
        if (m_MessagePopup.IsButtonHovered())
            RunPopupAction();
        return true;
    default:
        // Unknown modes, hidden included, pass the click on.
        return false;
    }
}

void CHud::RunPopupAction()
{
    CGameWindow* window = GetGameWindow();
    // The button always leaves the popup: a scene that cannot open (a content error, or a
    // finished search whose scene no longer resolves) must not keep the player in it.
    if (!window || !window->OpenScene(m_PendingScene.GetText(), true, true, "the message popup"))
    {
        lv::core::CLog::Instance().Print(kHudChannel, 2, "message popup: its scene '%s' cannot be opened; the popup closes",
                                         m_PendingScene.GetText());
        if (GetMode() == kModePopup)
            PopMode();
    }
    // These steps run whether or not the scene opened: the hint is reset, and the inventory is
    // closed, re-enabled, made available and cleared of its finished search.
    m_Hint.Reset();
    m_Inventory.Close();
    m_TaskList.CancelAutoClose();
    m_Inventory.SetEnabled(true);
    m_Inventory.SetAvailable(true);
    m_Inventory.ClearFinishedSearch();
    // The detective achievement is offered here only while the profile holds exactly the earned
    // value.
    if (window && IsDetectivePopupDue())
        window->ShowDetectiveAchievement();
}

bool CHud::OnMouseUp(const CVector2&)
{
    // The HUD never consumes a button release.
    return false;
}

bool CHud::OnMouseMove(const CVector2& point)
{
    // Stored before any mode check, so the fallback pointer follows every move, even one no panel
    // takes.
    s_Pointer = point;
    switch (GetMode()) {
    case kModeNormal:
    case kModeMinigame: {
        // In game mode 3 only the speech bubble hears the pointer.
        if (GetGameMode() == 3)
            return m_SpeechBubble.OnMouseMove(point);
        if (m_SpeechBubble.OnMouseMove(point))
            return true;
        // The first part under the pointer takes it; the buttons after it hear that the pointer
        // is away, so a button the pointer left for its neighbour goes dark.
        bool taken = false;
        const auto offer = [&](auto& part) {
            if (taken)
                part.OnMouseMove(HudAwayPoint());
            else
                taken = part.OnMouseMove(point);
        };
        offer(m_Guide);
        offer(m_Hint);
        // The compass also reports the move that took the pointer off it: only a pointer over it
        // keeps the move from the others.
        if (taken)
            m_Compass.OnMouseMove(HudAwayPoint());
        else
            taken = m_Compass.OnMouseMove(point) &&
                    m_Compass.GetRect().Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y));
        // Once an earlier part has taken the pointer, the map is not told at all, unlike the parts
        // handled by offer.
        taken = taken || m_Map.OnMouseMove(point);
        offer(m_ExtrasButton);
        offer(m_TaskList);
        offer(m_NotebookButton);
        // The inventory hears the move only while nothing else has taken it.
        return taken || m_Inventory.OnMouseMove(point);
    }
    case kModeHog:
        if (m_SpeechBubble.OnMouseMove(point))
            return true;
        // The hint button hears the pointer only when the guide did not take it and input is
        // open; else it is away from it.
        if (m_Guide.OnMouseMove(point) || m_InputBlocked) {
            m_Hint.OnMouseMove(HudAwayPoint());
            // The result is whether the guide is hovered, not whether it took the move: with input
            // blocked and the guide not hovered, the move is passed on.
            return m_Guide.IsHovered();
        }
        return m_Hint.OnMouseMove(point);
    case kModeNotepad:
        if (!m_SpeechBubble.OnMouseMove(point))
            m_Notepad.OnMouseMove(point);
        return true;
    case kModeMap:
        if (!IsBonusQuestOnTop())
            m_Map.OnMouseMove(point);
        return true;
    case kModePopup: {
        const CPoint2i screen = GetScreenSize();
        // The popup works in a 1366-wide frame centred on the screen, so x is shifted by half the
        // width difference using integer division. A 1024-wide screen adds (1366 - 1024) / 2 =
        // 171; a 1366-wide screen adds 0.
        return m_MessagePopup.OnMouseMove(CVector2(point.X + static_cast<float>((1366 - screen.X) / 2), point.Y),
                                          true);
    }
    default:
        return false;
    }
}

void CHud::LeavePointer()
{
    // The GUI's point off every widget is off every part too; the pointer the HUD keeps stays
    // where it was.
    const CVector2 away = HudAwayPoint();
    m_Guide.OnMouseMove(away);
    m_Hint.OnMouseMove(away);
    m_Compass.OnMouseMove(away);
    m_ExtrasButton.OnMouseMove(away);
    m_TaskList.OnMouseMove(away);
    m_NotebookButton.OnMouseMove(away);
    m_Notepad.OnMouseMove(away);
    m_Map.OnMouseMove(away);
}

void CHud::OnTopViewChanged(qe::CSceneView*)
{
    m_SpeechBubble.Hide();
    m_TaskList.CancelAutoClose();
}

// Modes.

void CHud::PushMode(s32 mode)
{
    // Pushing the mode already on top is ignored, so no push ever places a mode directly above
    // itself.
    if (mode == GetMode())
        return;
    // The top index stays at most kModeStackSize - 1 = 10, so the stack holds at most 11 entries,
    // the base included.
    if (m_ModeTop + 1 >= kModeStackSize) {
        lv::core::CLog::Instance().Print(kHudChannel, 2, "HUD: mode %d not pushed, the mode stack is full", mode);
        return;
    }
    m_Modes[++m_ModeTop] = mode;
    // Every push cancels the task list's auto-close, refreshes the window's menu buttons and
    // re-asks what lies under the pointer; a pop does only the last of these.
    m_TaskList.CancelAutoClose();
    if (CGameWindow* window = GetGameWindow())
        window->RefreshMenuButtons();
    RefreshPointer();
}

void CHud::PopMode()
{
    // Index 0 holds the base normal mode and is kept, so GetMode always reads a valid entry.
    if (m_ModeTop == 0) {
        lv::core::CLog::Instance().Print(kHudChannel, 2, "HUD: pop at the base mode ignored");
        return;
    }
    --m_ModeTop;
    RefreshPointer();
}

// Saved game.

// The reserved size is the most the section can hold: the mode and the two markers, plus the
// largest piece each panel can write. The panels' recorded sizes fall short of what they write
// (the task list writes 16 bytes for its 13, the notepad 75 for its 71, the markers take 12 for
// 4, the cursor item's piece was counted nowhere), and the saved game refuses a whole save whose HUD section
// outgrows its reservation, so a reservation built from the recorded sizes would make the
// largest states unsavable. Each panel derives its maximum from its own layout, so a panel
// that grows keeps the reservation true.
s32 CHud::GetSaveSize() const
{
    // The inventory contributes its current save size and the other panels their maxima; the sum
    // is taken as u32 before the cast back.
    const u32 pieces = static_cast<u32>(m_Inventory.GetSaveSize()) + m_Hint.GetMaxSaveSize() + m_Notepad.GetMaxSaveSize() +
                       m_NotebookButton.GetMaxSaveSize() + m_TaskList.GetMaxSaveSize() +
                       m_ExtrasButton.GetMaxSaveSize() + m_CursorItem.GetMaxSaveSize() + m_Map.GetMaxSaveSize() +
                       m_Guide.GetMaxSaveSize() + m_SpeechBubble.GetMaxSaveSize() +
                       m_SymbolCounter.GetMaxSaveSize() + m_MessagePopup.GetMaxSaveSize() +
                       m_Compass.GetMaxSaveSize();
    return static_cast<s32>(3 * 4 + pieces);
}

void CHud::Save(qe::CBinaryWriter& writer)
{
    // Load must match this order of writes one for one; changing one without the other shifts
    // every later piece.
    writer.WriteInt32(GetMode());
    writer.WriteInt32(kSaveMarker);
    m_Inventory.Save(writer);
    m_Hint.Save(writer);
    m_Notepad.Save(writer);
    m_NotebookButton.Save(writer);
    m_TaskList.Save(writer);
    m_ExtrasButton.Save(writer);
    m_CursorItem.Save(writer);
    m_Map.Save(writer);
    m_Guide.Save(writer);
    writer.WriteInt32(kSaveMarker);
}

bool CHud::Load(qe::CBinaryReader& reader, qe::CQuest& quest)
{
    const s32 mode = reader.ReadInt32();
    // The first marker is read, but its value is not compared; only a read error fails the load.
    reader.ReadInt32();
    if (reader.HasError())
        return false;
    // The chain short-circuits, so the first panel that fails stops the rest and the load reports
    // failure, with the earlier panels already loaded.
    if (!m_Inventory.Load(reader, quest) || !m_Hint.Load(reader) || !m_Notepad.Load(reader) ||
        !m_NotebookButton.Load(reader) || !m_TaskList.Load(reader) || !m_ExtrasButton.Load(reader) ||
        !m_CursorItem.Load(reader, quest) || !m_Map.Load(reader) || !m_Guide.Load(reader))
        return false;
    // The closing marker is likewise checked only for read errors.
    reader.ReadInt32();
    if (reader.HasError())
        return false;
    // Only the popup mode is restored; any other saved mode is read and dropped, and the current
    // mode stack stays as it is.
    if (mode == kModePopup)
    {
        // Only the popup's button leaves the popup, by opening the finished search's scene: a
        // popup whose reward or scene the quest no longer has would never close.
        const CFixedString& object = m_Inventory.GetFinishedObjectPath();
        const CFixedString& scene = m_Inventory.GetFinishedScene();
        if (!object.IsEmpty() && !scene.IsEmpty() && quest.FindObjectByPath(object.GetText()) &&
            quest.FindScene(scene.GetText()))
        {
            // PushMode ignores this when the popup is already on top.
            PushMode(kModePopup);
        }
        else
        {
            lv::core::CLog::Instance().Print(kHudChannel, 2,
                                             "HUD: the saved message popup is not restored: its reward '%s' or scene "
                                             "'%s' is not in the quest",
                                             object.GetText(), scene.GetText());
            // When the popup is not restored, the inventory's finished search is cleared with it.
            m_Inventory.ClearFinishedSearch();
        }
    }
    return true;
}

} // namespace game
