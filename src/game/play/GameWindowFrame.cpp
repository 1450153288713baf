// The game window's frame: the per-frame update, drawing, the road of mouse input through the
// HUD, the minigame host and the scene stack, and the fading scene change.
#include "game/play/GameWindow.h"

#include "anim/Clip.h"
#include "app/Application.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/Quad.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/CursorChoice.h"
#include "game/play/CutscenePlayer.h"
#include "game/play/Hog.h"
#include "game/play/LevelMusic.h"
#include "game/play/MediaCommands.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptEnvironment.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// Largest frame delta, in ms, that one update adds to the achievement popup's elapsed time: a 2000
// ms stall advances the popup only 100 ms.
constexpr s32 kPopupFrameCap = 100;
// Cursor id set while the pointer is over the item close-up's "close_over" image.
constexpr s32 kCursorHand = 101;
// Game mode in which showing a scene first pops the HUD's minigame mode.
constexpr s32 kFrameBonusMode = 3;
// Inventory mode in which the top scene's "close_over" image takes hover and clicks before
// anything else.
constexpr s32 kInventoryItemOpen = 3;
// Scene-object flag toggled to swap which of "close_normal" and "close_over" is visible.
constexpr u16 kObjectHidden = 2;
// Extra scale at full fade-out: the scene grows from 1.0 at fade level 0 to 1.1 at level 255.
constexpr float kFadeZoom = 0.1f;
// Added to both the screen's width and height for the fade's fill quad, which starts at the
// origin.
constexpr s32 kQuadMargin = 400;

// The tutorial steps that let one scene object through, by path.
struct STutorialGate
{
    s32 Step;
    const char* Path;
};
// TutorialHoldsSceneClicks keeps the last entry whose Step matches. Steps 7, 8, 12 and 13 have no
// entry, so on those steps the tutorial holds no clicks.
constexpr STutorialGate kTutorialGates[] = {
    {5, "HOME_ENTER/area_open_mailbox"},       {6, "HOME_ENTER/area_open_mailbox"},
    {9, "HOME_ENTER/area_hog"},                {10, "home_enter_hidden/area_take_petard"},
    {11, "home_enter_hidden/area_rats"},
};

// HUD calls and m_LastMouseDown take float vectors; events give integer points.
CVector2 ToVector(const CPoint2i& point)
{
    return CVector2(static_cast<float>(point.X), static_cast<float>(point.Y));
}

// The top view's scene object of that name when it is an image, else null.
qe::CSceneObject* FindTopImage(CSceneStack& stack, const char* name)
{
    qe::CSceneView* view = stack.GetTopView();
    qe::CScene* scene = view ? view->GetScene() : nullptr;
    if (scene == nullptr)
        return nullptr;
    qe::CSceneObject* object = scene->FindObject(name);
    // Null when there is no top view, the view has no scene, the name is not found, or the object
    // is not an image.
    return object && object->GetType() == qe::CSceneObject::kTypeImage ? object : nullptr;
}

// The pointer in the top view's scene coordinates.
CVector2 PointerInTopScene(CSceneStack& stack)
{
    // Reads the cursor manager's current position, not an event's point.
    return stack.ToScene(lv::gui::CCursorManager::Instance().GetMousePosition());
}

} // namespace

// ---- scenes ----

bool CGameWindow::OpenScene(const char* sceneName, bool popHudMode, bool withFade, const char* requester)
{
    // Set before ShowScene, which reads it to choose between a fade and an immediate open, and to
    // pop the HUD mode.
    m_PopHudModeOnOpen = popHudMode ? 1 : 0;
    qe::CScene* scene = m_Quest && sceneName ? m_Quest->FindScene(sceneName) : nullptr;
    if (scene != nullptr)
        ShowScene(scene, withFade);
    else
    {
        // Nothing opens, so no later opening may pop a mode on this one's behalf.
        m_PopHudModeOnOpen = 0;
        lv::core::CLog::Instance().Print("game", 3, "%s: the quest '%s' has no scene '%s'; nothing opens.",
                                         requester ? requester : "OpenScene",
                                         m_Quest ? m_Quest->GetName().GetText() : "", sceneName ? sceneName : "");
    }
    // Any call, whether or not the scene was found, ends tutorial step 14. A tutorial that is no
    // longer running then loses its end delay, so Draw stops showing the tip at once.
    if (m_TutorialStep == 14)
        m_TutorialStep = -1;
    if (m_TutorialStep < 0)
        m_TutorialEndDelay = 0;
    return scene != nullptr;
}

void CGameWindow::ShowScene(qe::CScene* scene, bool withFade)
{
    if (scene == nullptr)
        return;
    // Only a scene shown while the spare view is empty is kept there; later calls leave the spare
    // view as it is.
    if (m_SpareView->GetScene() == nullptr)
    {
        m_Hud->GetInventory().LandFlyingItems();
        // Not entered there, or its opening would be told (and its commands run) before the
        // scene opens, in the scene being left.
        KeepSpareScene(scene);
    }
    m_Hud->GetHint().Reset();
    m_PendingScene = scene->GetName();
    // In that mode a minigame HUD mode is popped on every show, fade or not, before the open path
    // is chosen.
    if (m_GameMode == kFrameBonusMode && m_Hud->GetMode() == CHud::kModeMinigame)
        m_Hud->PopMode();
    const bool miniscene = scene->HasFlags(qe::CScene::kMiniscene);
    // Only a fade into a full scene with no mode to pop is deferred. It starts the 100 ms open
    // countdown, and UpdateTransition then fades out over 300 ms, opens the pending scene and
    // fades back in. Every other case opens below in this call.
    if (!m_PopHudModeOnOpen && withFade && !miniscene)
    {
        m_Hud->GetSymbolCounter().Reset();
        m_OpenCountdown = kOpenDelay;
        RefreshMenuButtons();
        return;
    }
    // An immediate open clears any fade-out under way, so that fade's end does not open the
    // pending scene a second time.
    m_FadeOutStart = -1;
    if (miniscene)
        CGameWindow::GetAudio().Play("gui_window_open_close");
    if (m_PopHudModeOnOpen)
    {
        m_PopHudModeOnOpen = 0;
        m_Hud->PopMode();
    }
    m_Hud->GetInventory().LandFlyingItems();
    m_SceneStack->OpenScene(m_PendingScene.GetText());
}

const qe::CScene* CGameWindow::GetSpareScene() const
{
    return m_SpareView->GetScene();
}

void CGameWindow::KeepSpareScene(qe::CScene* scene)
{
    // Scene events are muted only while the spare view takes the scene. Afterwards the previous
    // muted state is restored, not forced off, so a caller that had muted them keeps them muted.
    qe::scripts::CScriptEnvironment* scripts = m_Quest ? m_Quest->GetScriptEnvironment() : nullptr;
    const bool muted = scripts && scripts->AreSceneEventsMuted();
    if (scripts)
        scripts->MuteSceneEvents(true);
    m_SpareView->SetScene(scene);
    if (scripts)
        scripts->MuteSceneEvents(muted);
}

// Runs at the end of a fade-out. Unlike the immediate path in ShowScene, it also stops the synced
// animations before the scene opens.
void CGameWindow::OpenPendingScene()
{
    if (m_PopHudModeOnOpen)
    {
        m_PopHudModeOnOpen = 0;
        m_Hud->PopMode();
    }
    StopSyncedAnimations();
    m_Hud->GetInventory().LandFlyingItems();
    m_SceneStack->OpenScene(m_PendingScene.GetText());
}

void CGameWindow::OnTopViewChanged()
{
    qe::CSceneView* top = m_SceneStack->GetTopView();
    // The cursor choice, the minigame host and the HUD each get the new top view, which may be
    // null.
    m_CursorChoice->ChooseForView(top);
    m_MinigameHost->OnSceneShown(top);
    m_Hud->OnTopViewChanged(top);
    // A miniscene coming to the top hides the achievement popup at once, without resetting its
    // clip.
    if (top && top->GetScene() && top->GetScene()->HasFlags(qe::CScene::kMiniscene))
        m_AchievementPopupShown = 0;
    RequestPointerRefresh();
}

void CGameWindow::RequestPointerRefresh()
{
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->GetInputDispatcher().RequestPointerRefresh();
}

bool CGameWindow::IsTransitionRunning() const
{
    // Any one of the open countdown, the fade-out or the fade-in counts as running. Input handlers
    // refuse clicks and moves while it is true.
    return m_FadeInStart != -1 || m_FadeOutStart != -1 || m_OpenCountdown != 0;
}

// ---- update ----

void CGameWindow::Update()
{
    // Until the game has started, nothing updates, not even the base window's widgets.
    if (!m_Started)
        return;
    lv::core::CTimeSystem& clock = GetClock();
    const s32 delta = clock.GetFrameDelta();
    const s32 now = clock.GetTime();
    // A continued game's first update is the rest of the frame its image was built in: the
    // steps before that one were done, and so was the step itself unless it was the scripts'
    // tick, which goes on from where its image was built.
    const s32 resume = m_ResumeStep;
    m_ResumeStep = kStepOutside;
    // Example: with a resumed step of kStepScripts, the popup and tutorial clip are skipped, the
    // scripts tick, and views onward run. With kStepHud, everything through kStepHud is skipped,
    // scripts included, and the host onward runs. The late step and the level and quest checks
    // never consult it.
    const auto runs = [resume](s32 step) { return resume == kStepOutside || step > resume; };
    // Loaded fades were saved as elapsed time and are rebased on this frame's clock. A fade-out
    // 120 ms in, loaded at now = 5000, gets start 4880 and still ends at 5180.
    if (m_FadesToRestore) {
        m_FadesToRestore = 0;
        if (m_LoadedFadeOutElapsed != -1)
            m_FadeOutStart = now - m_LoadedFadeOutElapsed;
        if (m_LoadedFadeInElapsed != -1)
            m_FadeInStart = now - m_LoadedFadeInElapsed;
    }

    m_FrameStep = kStepPopup;
    if (m_AchievementPopupShown && runs(kStepPopup)) {
        // Elapsed time is capped per frame and compared against m_PopupDuration. Reaching it hides
        // the popup and frees its clip.
        m_PopupElapsed += std::min(delta, kPopupFrameCap);
        if (m_PopupElapsed < m_PopupDuration)
        {
            if (m_AchievementClip)
                m_AchievementClip->Update();
        }
        else
        {
            m_AchievementPopupShown = 0;
            m_AchievementClip.reset();
        }
    }

    // The step is reset before MoveToNextLevel, which may replace this window as the root. If the
    // flag is still set afterwards, the rest of the update is skipped.
    if (m_LevelCompleted)
    {
        m_FrameStep = kStepOutside;
        // Holds this window while a move to the menu replaces it as the root.
        const Ptr self(this);
        MoveToNextLevel();
        if (m_LevelCompleted)
            return;
    }

    if (m_RequestedQuestIndex >= 0)
    {
        // Started here, outside the old quest's scripts, which the start frees.
        const s32 index = m_RequestedQuestIndex;
        // Cleared before the start, so a request made during StartQuestByIndex survives until the
        // next update.
        m_RequestedQuestIndex = -1;
        StartQuestByIndex(index);
    }

    // Paused or quest-less frames only update widgets. The popup step above has already run, so
    // the achievement popup still times out while paused.
    if (m_GamePaused || !m_Quest) {
        m_FrameStep = kStepOutside;
        CBaseWindow::Update();
        return;
    }

    m_FrameStep = kStepTutorialClip;
    if (m_TutorialStep >= 0 && m_TutorialClip && runs(kStepTutorialClip))
        m_TutorialClip->Update();
    m_FrameStep = kStepScripts;
    // Scripts tick unless the saved step came after them; a resumed step at or before the scripts'
    // step continues their tick.
    if (resume == kStepOutside || resume <= kStepScripts)
        m_Quest->UpdateScripts();
    m_FrameStep = kStepViews;
    // The scene views are not updated while the HUD is in notepad mode.
    if (m_Hud->GetMode() != CHud::kModeNotepad && runs(kStepViews))
        m_SceneStack->Update();
    // While a cutscene plays, the HUD and the minigame host are not updated, but the cutscene
    // player is.
    const bool cutscene = m_CutscenePlayer->IsPlaying();
    if (!cutscene)
    {
        m_FrameStep = kStepHud;
        if (runs(kStepHud))
            m_Hud->Update();
        m_FrameStep = kStepHost;
        if (runs(kStepHost))
            m_MinigameHost->Update();
    }
    m_FrameStep = kStepCutscene;
    if (runs(kStepCutscene))
        m_CutscenePlayer->Update();
    m_FrameStep = kStepAmbience;
    if (runs(kStepAmbience))
        m_BackgroundSounds->Update();

    m_FrameStep = kStepAutosave;
    const bool paused = m_Quest->IsScriptPaused();
    if (runs(kStepAutosave)) {
        // The countdown runs even while scripts are paused; only the save waits. After a long
        // pause, the first unpaused frame saves at once.
        m_AutosaveCountdown -= delta;
        if (paused) {
            if (!cutscene)
                m_CursorChoice->ShowBusy();
        } else {
            if (!cutscene)
                m_LevelMusic->Update();
            if (m_AutosaveCountdown <= 0) {
                // The countdown starts again before the image, which keeps it.
                m_AutosaveCountdown = kAutosaveInterval;
                WriteFreshSaveFile();
            }
            // On the first unpaused frame after a paused one, the cursor is recomputed to replace
            // the busy cursor.
            if (m_ScriptsPausedLastFrame)
                RefreshCursor();
        }
    }
    // Recorded outside the resume check, so it stays current even on a continued game's first
    // update.
    m_ScriptsPausedLastFrame = paused ? 1 : 0;

    m_FrameStep = kStepWidgets;
    if (runs(kStepWidgets)) {
        HoldMenuButtonsForPopup();
        CBaseWindow::Update();
    }
    m_FrameStep = kStepTransition;
    if (runs(kStepTransition))
        UpdateTransition(now, delta);
    m_FrameStep = kStepLate;
    // Counts down to exactly zero: a delay of 40 with a delta of 100 subtracts 40.
    if (m_TutorialEndDelay > 0)
        m_TutorialEndDelay -= std::min(delta, m_TutorialEndDelay);
    if (!m_SyncedSoundsPaused)
        UpdateSyncedAnimations(delta);
    m_FrameStep = kStepOutside;
}

void CGameWindow::UpdateTransition(s32 now, s32 delta)
{
    if (m_OpenCountdown > 0)
    {
        m_OpenCountdown -= delta;
        // Example: a 100 ms countdown with 16 ms frames reaches -12 on the seventh frame. It is
        // then set to 0, and the fade-out starts at that frame's time.
        if (m_OpenCountdown <= 0)
        {
            m_OpenCountdown = 0;
            m_FadeOutStart = now;
        }
    }
    if (m_FadeOutStart != -1)
    {
        if (now < m_FadeOutStart + kFadeDuration)
        {
            // Example: 150 ms into the fade-out, the level is 150 × 255 / 300 = 127.
            m_FadeLevel = std::clamp((now - m_FadeOutStart) * 255 / kFadeDuration, 0, 255);
        }
        else
        {
            // The fade-in starts in the same call, so the block below runs at once with zero
            // elapsed time and sets the level to 255.
            m_FadeOutStart = -1;
            m_FadeInStart = now;
            OpenPendingScene();
        }
    }
    if (m_FadeInStart != -1)
    {
        if (now < m_FadeInStart + kFadeDuration)
        {
            // Example: 75 ms into the fade-in, left is 0.75 and the level is 191.
            const float left = 1.0f - static_cast<float>(now - m_FadeInStart) / static_cast<float>(kFadeDuration);
            m_FadeLevel = std::clamp(static_cast<s32>(left * 255.0f), 0, 255);
        }
        else
        {
            m_FadeLevel = 0;
            m_FadeInStart = -1;
            // The fade held the pointer: what it was moved onto meanwhile answers now.
            RequestPointerRefresh();
        }
    }
}

// ---- drawing ----

void CGameWindow::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Started)
    {
        CBaseWindow::Draw(renderer);
        return;
    }
    // A playing cutscene replaces the scenes, the host, the tutorial and the HUD in the drawing;
    // only the base window's widgets are drawn over it.
    if (m_CutscenePlayer->IsPlaying())
    {
        m_CutscenePlayer->Draw(renderer);
        CBaseWindow::Draw(renderer);
    }
    else
    {
        // Only the fade-out zooms. The transform moves the last mouse-down point to the origin,
        // scales, and moves it back, so that point stays fixed. At level 127 the scale is about
        // 1.05.
        const bool zoom = m_FadeOutStart != -1 && m_FadeLevel > 0;
        if (zoom)
        {
            const float scale = 1.0f + static_cast<float>(m_FadeLevel) / 255.0f * kFadeZoom;
            CMatrix3 to, scaling, back, first, all;
            CMatrix3::MakeTranslation(to, -m_LastMouseDown.X, -m_LastMouseDown.Y);
            CMatrix3::MakeScale(scaling, scale, scale);
            CMatrix3::MakeTranslation(back, m_LastMouseDown.X, m_LastMouseDown.Y);
            to.Multiply(first, scaling);
            first.Multiply(all, back);
            renderer.PushTransform();
            renderer.MultiplyTransform(all);
        }
        m_SceneStack->Draw(renderer);
        m_MinigameHost->Draw(renderer);
        // Only the scene stack and the minigame host are zoomed; the HUD and widgets are drawn
        // unscaled.
        if (zoom)
            renderer.PopTransform();

        // The tip is drawn while the tutorial runs or while its end delay counts down. While the
        // skip question is shown, the "scenes_black" image at alpha 205 covers the scene instead.
        if (m_TutorialStep >= 0 || m_TutorialEndDelay > 0)
        {
            const s32 alpha = GetTutorialTipAlpha();
            if (m_SkipTutorialShown)
            {
                lv::graphics::CImageHandle* black = lv::graphics::CTextureManager::Instance().GetImage("scenes_black");
                renderer.DrawImageRect(black, CFloatRect(0, 0, 1366, 768), 0, CColor::CColorArgb(205, 255, 255, 255));
            }
            else if (m_TutorialClip)
            {
                m_TutorialClip->SetColor(CColor::CColorArgb(alpha, 255, 255, 255));
                m_TutorialClip->Draw(renderer);
            }
        }
        m_Hud->Draw(renderer);
        // On steps 1 and 3 the clip is drawn again after the HUD, so it also lies over it.
        if ((m_TutorialStep == 1 || m_TutorialStep == 3) && m_TutorialClip)
            m_TutorialClip->Draw(renderer);
        CBaseWindow::Draw(renderer);
    }
    // The skip button gets the renderer only when skipping is allowed, and null otherwise.
    m_CutscenePlayer->ShowSkipButton(IsAnimationSkipAllowed() ? &renderer : nullptr);
    // The fade quad is drawn over everything except the achievement popup, which comes after it.
    if (m_FadeLevel > 0)
    {
        const CPoint2i screen = CHud::GetScreenSize();
        renderer.FillQuad(CQuad(0.0f, 0.0f, static_cast<float>(screen.X + kQuadMargin),
                                static_cast<float>(screen.Y + kQuadMargin)),
                          CColor::CColorArgb(m_FadeLevel, 0, 0, 0));
    }
    if (m_AchievementPopupShown && m_AchievementClip)
        m_AchievementClip->Draw(renderer);
}

// ---- input ----

void CGameWindow::StartInputBudget(u8 pass)
{
    // Each input the player gives has its own images: an action the game takes is always in
    // the image a quit writes, whatever the frame built before it.
    if (pass == 0 && m_Quest)
        if (qe::scripts::CScriptEnvironment* scripts = m_Quest->GetScriptEnvironment())
            scripts->StartInputBudget();
}

bool CGameWindow::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    // The budget starts before any handler, so whatever the click triggers falls within it.
    StartInputBudget(pass);
    // Recorded before any handler can take the click; it is the zoom centre of the next fade-out.
    m_LastMouseDown = ToVector(point);
    if (CBaseWindow::OnMouseDown(point, button, keyFlags, pass))
        return true;
    // Unlike a double click, the base window's widgets still get the press during a transition;
    // only the game is refused.
    if (IsTransitionRunning())
        return false;
    // Only the first button on the first pass reaches the cutscene, HUD and scene.
    if (button != 0 || pass != 0)
        return false;
    if (m_CutscenePlayer->OnClick(point))
        return true;
    return HandleClick(point);
}

bool CGameWindow::OnMouseDoubleClick(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    StartInputBudget(pass);
    if (IsTransitionRunning())
        return false;
    if (CBaseWindow::OnMouseDoubleClick(point, keyFlags, pass))
        return true;
    if (pass != 0)
        return false;
    return HandleClick(point);
}

bool CGameWindow::HandleClick(const CPoint2i& point)
{
    if (m_CutscenePlayer->IsPlaying())
        return true;
    if (m_LevelCompleted || !m_Quest)
        return false;
    CHudCursorItem& cursorItem = m_Hud->GetCursorItem();
    // With an item close-up open, a click on "close_over" sends the scene stack a click at
    // (-10000, -10000) with no item, and is always taken.
    if (m_Hud->GetInventory().GetMode() == kInventoryItemOpen)
    {
        if (qe::CSceneObject* closeOver = FindTopImage(*m_SceneStack, "close_over"))
            if (closeOver->HitTest(PointerInTopScene(*m_SceneStack)))
            {
                m_SceneStack->HandleClick(CPoint2i(-10000, -10000), "");
                return true;
            }
    }
    // While scripts are paused, neither the HUD nor the scene gets the click; it falls through to
    // releasing the cursor item.
    if (!m_Quest->IsScriptPaused())
    {
        // A search's completion message is modal: its button, which the search handles, is the
        // only control; the HUD's buttons take nothing meanwhile.
        const bool hogMessage = m_Hud->GetMode() == CHud::kModeHog && IsModalMessageShown();
        if (!hogMessage && m_Hud->OnClick(ToVector(point)))
            return true;
        const CFixedString itemName = cursorItem.GetObjectName();
        // In search mode the scene is asked before the minigame host. Other modes ask the host
        // first, then the tutorial filter, then the scene.
        if (m_Hud->GetMode() == CHud::kModeHog)
        {
            // An open popup or a pending completion message owns the click: the scene beneath
            // must not react to it.
            if (!IsHogHoldingInput() && m_SceneStack->HandleClick(point, itemName.GetText()))
            {
                if (!m_Quest->IsScriptPaused())
                    RefreshCursor();
                return true;
            }
            if (m_MinigameHost->OnMouseDown(point))
                return true;
        }
        else
        {
            if (m_MinigameHost->OnMouseDown(point))
                return true;
            bool filtered = false;
            // When the tutorial holds clicks, its answer is final, and the scene stack is not
            // asked a second time.
            if (PassTutorialFilter(point, filtered))
                return filtered;
            if (m_SceneStack->HandleClick(point, itemName.GetText()))
            {
                if (!m_Quest->IsScriptPaused())
                    RefreshCursor();
                return true;
            }
        }
    }
    // Any click nobody takes, including one while scripts are paused, drops the item carried on
    // the cursor.
    cursorItem.Release();
    return false;
}

bool CGameWindow::IsHogHoldingInput() const
{
    const CHog* hog = CHog::GetInstance();
    // With no search instance, nothing holds input.
    return hog && (hog->IsPopupActive() || hog->IsInputBlocked());
}

bool CGameWindow::PassTutorialFilter(const CPoint2i& point, bool& result)
{
    bool letThrough = false;
    if (!TutorialHoldsSceneClicks(point, letThrough))
        return false;
    result = letThrough && m_SceneStack->HandleClick(point, m_Hud->GetCursorItem().GetObjectName().GetText());
    return true;
}

bool CGameWindow::TutorialHoldsSceneClicks(const CPoint2i& point, bool& letThrough) const
{
    letThrough = false;
    // Not running, or on step 14, nothing is held. Steps 0 to 4 hold every scene click with none
    // let through. Later steps hold clicks only if a gate exists.
    if (m_TutorialStep < 0 || m_TutorialStep == 14)
        return false;
    if (m_TutorialStep < 5)
        return true;
    const char* path = nullptr;
    // No break, so the last gate with a matching step wins.
    for (const STutorialGate& gate : kTutorialGates)
        if (gate.Step == m_TutorialStep)
            path = gate.Path;
    if (path == nullptr)
        return false;
    qe::CSceneObject* object = m_Quest ? m_Quest->FindObjectByPath(path) : nullptr;
    // The hit test uses the point converted to the top view's scene coordinates; a missing object
    // lets nothing through.
    letThrough = object && object->HitTest(m_SceneStack->ToScene(point));
    return true;
}

void CGameWindow::RefreshCursor()
{
    const CPoint2i mouse = lv::gui::CCursorManager::Instance().GetMousePosition();
    m_SceneStack->UpdateHover(mouse, m_Hud->GetCursorItem().GetObjectName().GetText());
    ChooseCursor(mouse);
}

void CGameWindow::ChooseCursor(const CPoint2i& point)
{
    // The view's choice is made first; the tutorial may then override it with the plain pointer.
    m_CursorChoice->ChooseForView(m_SceneStack->GetTopView());
    // While a tip holds the scene's clicks, what would ignore a click shows no hand or door
    // cursor: only the tip's own object does.
    bool letThrough = false;
    // In search mode the tutorial never overrides the cursor.
    if (m_Hud->GetMode() != CHud::kModeHog && TutorialHoldsSceneClicks(point, letThrough) && !letThrough)
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kPointer);
}

bool CGameWindow::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    StartInputBudget(pass);
    if (CBaseWindow::OnMouseUp(point, button, keyFlags, pass))
        return true;
    if (IsTransitionRunning())
        return false;
    if (button != 0 || pass != 0)
        return false;
    if (m_CutscenePlayer->IsPlaying())
        return true;
    // Unlike mouse down, a paused script refuses the release before the HUD sees it.
    if (m_LevelCompleted || !m_Quest || m_Quest->IsScriptPaused())
        return false;
    if (m_Hud->OnMouseUp(ToVector(point)))
        return true;
    // Evaluation short-circuits: in search mode the scene comes first unless the search holds
    // input, then the host. Elsewhere the host comes first, then the scene.
    if (m_Hud->GetMode() == CHud::kModeHog)
        return (!IsHogHoldingInput() && m_SceneStack->HandleMouseUp(point)) || m_MinigameHost->OnMouseUp(point);
    return m_MinigameHost->OnMouseUp(point) || m_SceneStack->HandleMouseUp(point);
}

bool CGameWindow::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    // A window over the game took the pointer: the HUD's lit buttons let go as its widgets do.
    if (point == AwayPoint()) {
        m_Hud->LeavePointer();
        return CBaseWindow::OnMouseMove(point, keyFlags, pass);
    }
    // During a transition, moves reach neither the base window's widgets nor the game.
    if (IsTransitionRunning())
        return false;
    if (m_Quest && m_Hud->GetInventory().GetMode() == kInventoryItemOpen)
    {
        qe::CSceneObject* closeNormal = FindTopImage(*m_SceneStack, "close_normal");
        qe::CSceneObject* closeOver = FindTopImage(*m_SceneStack, "close_over");
        // Hovering "close_over" shows it and hides "close_normal", sets the hand cursor, and keeps
        // the move from every later handler. Otherwise the pair is swapped back.
        if (closeNormal && closeOver)
        {
            if (closeOver->HitTest(PointerInTopScene(*m_SceneStack)))
            {
                closeOver->RemoveFlags(kObjectHidden);
                closeNormal->AddFlags(kObjectHidden);
                lv::gui::CCursorManager::Instance().SetCursor(kCursorHand);
                return true;
            }
            closeOver->AddFlags(kObjectHidden);
            closeNormal->RemoveFlags(kObjectHidden);
        }
    }
    if (CBaseWindow::OnMouseMove(point, keyFlags, pass))
        return true;
    if (pass != 0 || m_LevelCompleted)
        return false;
    // The cutscene player sees every move that gets this far, whether or not it is playing. While
    // it plays, the move stops there.
    m_CutscenePlayer->OnMouseMove(point);
    if (m_CutscenePlayer->IsPlaying())
        return true;
    if (!m_Started)
        return false;
    if (m_Hud->OnMouseMove(ToVector(point)))
        return true;
    if (!m_Quest || m_Quest->IsScriptPaused())
        return false;
    if (m_MinigameHost->OnMouseMove(point))
        return true;
    // A hover the scene stack handles returns before ChooseCursor; the cursor is chosen only when
    // nothing there took the move.
    if (m_SceneStack->UpdateHover(point, m_Hud->GetCursorItem().GetObjectName().GetText()))
        return true;
    ChooseCursor(point);
    return false;
}

} // namespace game
