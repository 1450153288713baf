/*
 * Helpers the minigames share: object names built from a prefix and a number, numbered series
 * collected from a scene, lookups that log a miss, screen points turned into scene points and hit
 * tests, shown state through the hidden flag, clips set to a time, the clamped frame time, and
 * access to the game window's HUD, cursor, audio and close-up view. Most functions check for a
 * null scene, view, object or window first and then do nothing or give null, 0, false or the point
 * unchanged.
 */
#include "game/minigames/MinigameCommon.h"

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/TimeSystem.h"
#include "core/ValueFormat.h"
#include "core/Vector2.h"
#include "game/hud/Hud.h"
#include "game/hud/HudHint.h"
#include "game/hud/HudInventory.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameHintFeedback.h"
#include "game/play/MinisceneView.h"
#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "sound/AudioManager.h"

#include <algorithm>

namespace game {

namespace {

// Numbers run from 1 with no upper bound and stop at the first name the lookup rejects or gives
// null for: "clip_1", "clip_2", "clip_4" yields two objects. Found objects are appended to out,
// which is not cleared.
template <typename T, typename F>
void CollectSeries(qe::CScene* scene, const char* prefix, std::vector<T*>& out, const char* suffix, F tryFind)
{
    if (!scene)
        return;
    for (s32 n = 1;; ++n)
    {
        T* object = nullptr;
        const CFixedString name = MinigameCommon::NumberedName(prefix, n, suffix);
        if (!(scene->*tryFind)(name.GetText(), object) || !object)
            return;
        out.push_back(object);
    }
}

} // namespace

CFixedString MinigameCommon::NumberedName(const char* prefix, s32 number, const char* suffix)
{
    // A null prefix counts as empty: NumberedName("anim_", 3) gives "anim_3".
    CFixedString name(prefix ? prefix : "");
    name.Append(IntToString(number));
    if (suffix)
        name.Append(suffix);
    return name;
}

CFixedString MinigameCommon::PaddedName(const char* prefix, s32 number, const char* suffix)
{
    CFixedString name(prefix ? prefix : "");
    // Only 0 to 9 get the leading zero: 7 gives "07", 12 gives "12".
    if (number >= 0 && number < 10)
        name.Append("0");
    name.Append(IntToString(number));
    if (suffix)
        name.Append(suffix);
    return name;
}

void MinigameCommon::CollectClips(qe::CScene* scene, const char* prefix, std::vector<qe::CClipObject*>& out,
                                  const char* suffix)
{
    CollectSeries(scene, prefix, out, suffix, &qe::CScene::TryFindClipObject);
}

void MinigameCommon::CollectImages(qe::CScene* scene, const char* prefix, std::vector<qe::CImageObject*>& out,
                                   const char* suffix)
{
    CollectSeries(scene, prefix, out, suffix, &qe::CScene::TryFindImageObject);
}

void MinigameCommon::CollectAreas(qe::CScene* scene, const char* prefix, std::vector<qe::CAreaObject*>& out,
                                  const char* suffix)
{
    CollectSeries(scene, prefix, out, suffix, &qe::CScene::TryFindAreaObject);
}

qe::CSceneObject* MinigameCommon::FindOrReport(qe::CScene* scene, const char* minigame, const char* name)
{
    qe::CSceneObject* object = scene ? scene->FindObject(name) : nullptr;
    if (!object)
        lv::core::CLog::Instance().Print("game", 2, "%s: scene object \"%s\" is missing; the minigame leaves it out.",
                                         minigame, name);
    return object;
}

qe::CClipObject* MinigameCommon::FindClipOrReport(qe::CScene* scene, const char* minigame, const char* name)
{
    qe::CSceneObject* object = FindOrReport(scene, minigame, name);
    // A null from FindOrReport was already logged and passes through; an object of another type is
    // logged as not a clip and dropped.
    if (!object || object->GetType() == qe::CSceneObject::kTypeClip)
        return static_cast<qe::CClipObject*>(object);
    lv::core::CLog::Instance().Print("game", 2, "%s: scene object \"%s\" is not a clip; the minigame leaves it out.",
                                     minigame, name);
    return nullptr;
}

CPoint2i MinigameCommon::ViewToScene(const qe::CSceneView* view, const CPoint2i& point)
{
    if (!view)
        return point;
    const CVector2 scene = view->ViewToScene(CVector2(static_cast<float>(point.X), static_cast<float>(point.Y)));
    // Truncated toward zero: a scene coordinate of 12.7 becomes 12.
    return CPoint2i(static_cast<s32>(scene.X), static_cast<s32>(scene.Y));
}

bool MinigameCommon::HitTest(qe::CSceneObject* object, const CPoint2i& scenePoint)
{
    // A null object never hits.
    return object &&
           object->HitTest(CVector2(static_cast<float>(scenePoint.X), static_cast<float>(scenePoint.Y)));
}

bool MinigameCommon::IsShown(const qe::CSceneObject* object)
{
    return object && !object->HasFlags(qe::CSceneObject::kHidden);
}

void MinigameCommon::SetShown(qe::CSceneObject* object, bool shown)
{
    if (!object)
        return;
    if (shown)
        object->RemoveFlags(qe::CSceneObject::kHidden);
    else
        object->AddFlags(qe::CSceneObject::kHidden);
}

s32 MinigameCommon::StepTime(s32 duration, s32 step, s32 steps)
{
    // Zero or negative steps give time 0 rather than a division by zero; duration 1000, step 1,
    // steps 3 gives 333.
    if (steps <= 0)
        return 0;
    return static_cast<s32>(static_cast<float>(duration) * static_cast<float>(step) / static_cast<float>(steps));
}

void MinigameCommon::ShowClipStep(CClip& clip, s32 duration, s32 step, s32 steps)
{
    ShowClipTime(clip, StepTime(duration, step, steps));
}

void MinigameCommon::ShowClipTime(CClip& clip, s32 time)
{
    clip.SetTime(time);
    clip.Update();
}

s32 MinigameCommon::ClipDuration(const qe::CClipObject* object)
{
    // A negative duration counts as 0.
    return object ? std::max(object->GetDuration(), 0) : 0;
}

s32 MinigameCommon::FrameDelta()
{
    // A negative clock delta counts as 0; the capped form turns a 250 ms frame into 100.
    return std::max(CGameWindow::GetClock().GetFrameDelta(), 0);
}

s32 MinigameCommon::CappedFrameDelta()
{
    return std::min(FrameDelta(), kFrameDeltaCap);
}

void MinigameCommon::PlaySound(const char* name)
{
    CGameWindow::GetAudio().Play(name);
}

void MinigameCommon::SetHandCursor()
{
    lv::gui::CCursorManager::Instance().SetCursor(kHandCursor);
}

void MinigameCommon::SetCursorHidden(bool hidden)
{
    lv::gui::CCursorManager::Instance().SetHidden(hidden);
}

CHudHint* MinigameCommon::GetHudHint()
{
    CGameWindow* window = CGameWindow::GetInstance();
    return window ? &window->GetHud().GetHint() : nullptr;
}

void MinigameCommon::SetHudHintVisible(bool visible)
{
    if (CHudHint* hint = GetHudHint())
        hint->SetVisible(visible);
}

void MinigameCommon::SetHudHintLocked(bool locked)
{
    if (CHudHint* hint = GetHudHint())
        hint->SetLocked(locked);
}

void MinigameCommon::SetInventoryAvailable(bool available)
{
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->GetHud().GetInventory().SetAvailable(available);
}

void MinigameCommon::KeepInventoryAvailable()
{
    if (CGameWindow* window = CGameWindow::GetInstance())
    {
        CHudInventory& inventory = window->GetHud().GetInventory();
        // Only the unavailable state is changed, so an inventory in any other state keeps it.
        if (inventory.GetState() == CHudInventory::kUnavailable)
            inventory.SetAvailable(true);
    }
}

void MinigameCommon::StopSkipTimer(qe::CSceneView* view)
{
    // A null view or one that is not a miniscene view fails the cast and nothing happens.
    if (auto* miniscene = dynamic_cast<CMinisceneView*>(view))
        miniscene->SetSkipTimer(false, nullptr);
}

void MinigameCommon::StartSkipTimer(qe::CSceneView* view, qe::CMinigameBase* minigame)
{
    if (auto* miniscene = dynamic_cast<CMinisceneView*>(view))
        miniscene->SetSkipTimer(true, minigame);
}

void MinigameCommon::ToggleSpeechBubble(s32 textId)
{
    MinigameHintFeedback::ToggleSpeechBubble(textId);
}

void MinigameCommon::SaySpeechBubble(s32 textId)
{
    CGameWindow* window = CGameWindow::GetInstance();
    if (!window)
        return;
    CHudSpeechBubble& bubble = window->GetHud().GetSpeechBubble();
    // A bubble already showing is hidden before the new string is said.
    if (bubble.IsActive())
        bubble.Hide();
    bubble.SayStringId(textId);
}

} // namespace game
