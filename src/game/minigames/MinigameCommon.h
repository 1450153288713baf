#pragma once
// What the minigames share besides their kind's steps: scene object names built from a prefix
// and a number, series of objects collected up to the first gap, screen points in scene units,
// clip steps, the capped frame time, sounds, the hand cursor and the HUD's hint.
#include "core/FixedString.h"
#include "core/Point2i.h"
#include "core/Types.h"

#include <vector>

class CClip;

namespace qe {
class CMinigameBase;
class CAreaObject;
class CClipObject;
class CImageObject;
class CScene;
class CSceneObject;
class CSceneView;
} // namespace qe

namespace game {

class CHudHint;

class MinigameCommon
{
public:
    static constexpr s32 kHandCursor = 101;
    static constexpr s32 kFrameDeltaCap = 100;
    static constexpr const char* kCompletedSound = "gui_mini_game_completed";

    // prefix + number (+ suffix): "area_" 3 -> "area_3"; padded, numbers below 10 get a leading 0.
    static CFixedString NumberedName(const char* prefix, s32 number, const char* suffix = nullptr);
    static CFixedString PaddedName(const char* prefix, s32 number, const char* suffix = nullptr);

    // Objects prefix1(suffix), prefix2(suffix), ... found silently until the first missing one.
    static void CollectClips(qe::CScene* scene, const char* prefix, std::vector<qe::CClipObject*>& out,
                             const char* suffix = nullptr);
    static void CollectImages(qe::CScene* scene, const char* prefix, std::vector<qe::CImageObject*>& out,
                              const char* suffix = nullptr);
    static void CollectAreas(qe::CScene* scene, const char* prefix, std::vector<qe::CAreaObject*>& out,
                             const char* suffix = nullptr);
    // The object of that name found silently; a missing one (or, for a clip, one of another kind) is
    // logged with the minigame's name and gives null, so that the minigame leaves it out.
    static qe::CSceneObject* FindOrReport(qe::CScene* scene, const char* minigame, const char* name);
    static qe::CClipObject* FindClipOrReport(qe::CScene* scene, const char* minigame, const char* name);

    // A screen point in the scene's units through the view, truncated; unchanged without a view.
    static CPoint2i ViewToScene(const qe::CSceneView* view, const CPoint2i& point);
    // The index of the first object whose own hit test takes the scene point; -1 for none.
    template <typename T> static s32 FirstHit(const std::vector<T*>& objects, const CPoint2i& scenePoint)
    {
        for (size_t i = 0; i < objects.size(); ++i)
            if (HitTest(objects[i], scenePoint))
                return static_cast<s32>(i);
        return -1;
    }
    template <typename T> static s32 FirstHit(T* const* objects, s32 count, const CPoint2i& scenePoint)
    {
        for (s32 i = 0; i < count; ++i)
            if (HitTest(objects[i], scenePoint))
                return i;
        return -1;
    }
    static bool HitTest(qe::CSceneObject* object, const CPoint2i& scenePoint);
    // Whether an object is there and not hidden; shows or hides one that is there.
    static bool IsShown(const qe::CSceneObject* object);
    static void SetShown(qe::CSceneObject* object, bool shown);

    // The clip at step `step` of `steps` spread over `duration` ms: trunc(step x duration / steps).
    static s32 StepTime(s32 duration, s32 step, s32 steps);
    static void ShowClipStep(CClip& clip, s32 duration, s32 step, s32 steps);
    static void ShowClipTime(CClip& clip, s32 time);
    // The duration of a clip object's one-shot tracks, 0 when it has none.
    static s32 ClipDuration(const qe::CClipObject* object);

    // This frame's time in ms, as the game window's clock measured it; capped at 100 ms.
    static s32 FrameDelta();
    static s32 CappedFrameDelta();

    static void PlaySound(const char* name);
    static void SetHandCursor();
    static void SetCursorHidden(bool hidden);
    // The HUD's hint of the running game window, null without one.
    static CHudHint* GetHudHint();
    static void SetHudHintVisible(bool visible);
    static void SetHudHintLocked(bool locked);
    static void SetInventoryAvailable(bool available);
    // Makes an unavailable inventory available again and leaves one the player opened as it is.
    static void KeepInventoryAvailable();
    // Stops the skip timer of a miniscene view; other views have none.
    static void StopSkipTimer(qe::CSceneView* view);
    // Shows the close-up frame's skip controls, acting on the minigame (nothing outside a close-up).
    static void StartSkipTimer(qe::CSceneView* view, qe::CMinigameBase* minigame);
    // Shows the string in the HUD's speech bubble, or hides the bubble when it shows.
    static void ToggleSpeechBubble(s32 textId);
    // Shows the string in the HUD's speech bubble, hiding what it showed first.
    static void SaySpeechBubble(s32 textId);
};

} // namespace game
