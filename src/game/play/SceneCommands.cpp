/*
 * Script commands that do all their work in the constructor. Each one reads its record through
 * CGameCommandArgs, acts on the game window, the scene stack or one scene object, and calls Finish
 * before it returns. A wrong argument count or a missing game window makes a command do nothing
 * except finish. The scene openers go through CGameWindow::OpenScene and, when it succeeds, mark
 * the map and reset the hint. The flag commands set, clear or flip kHidden, kDisabled and kRemoved
 * on an object found by path. The action-search commands show or hide two named child images of a
 * group.
 */
#include "game/play/SceneCommands.h"

#include "core/FixedString.h"
#include "core/MessageBox.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "game/play/SceneStack.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"

#include <string>

namespace game {

namespace {

using qe::CSceneObject;
using qe::scripts::CCommandRecord;

// The map marks the scene's location before the running hint is cancelled.
void AfterSceneOpened(CGameWindow& window, const char* sceneName)
{
    CHud& hud = window.GetHud();
    hud.GetMap().SetCurrentLocation(sceneName);
    hud.GetHint().Reset();
}

// "open_scene in scene 'hall'": who asked for a scene, for the log.
std::string SceneRequester(const qe::scripts::CCommandBase& command, const char* name)
{
    const qe::CScene* scene = command.GetScene();
    // A command with no scene still gets a label, with empty quotes, e.g. "open_scene in scene
    // ''".
    return std::string(name) + " in scene '" + (scene ? scene->GetName().GetText() : "") + "'";
}

// The object of a flag command that takes one path (rule F) and an unread second argument.
CSceneObject* FlagCommandObject(const qe::scripts::CCommandBase& command, const CCommandRecord& record)
{
    const CGameCommandArgs args(record);
    // Any count other than one or two gives nullptr, so the calling command only finishes; only
    // argument 0 is ever read.
    if (args.GetCount() != 1 && args.GetCount() != 2)
        return nullptr;
    return FindObjectByPath(command, args.GetText(0));
}

// The group an action-search command names; only groups carry the two pictures.
CSceneObject* ActionHogGroup(const qe::scripts::CCommandBase& command, const char* path)
{
    CSceneObject* object = FindObjectByScenePath(command, path);
    // A missing path or a non-group object gives nullptr, and the action-search commands then
    // change nothing.
    return object && object->GetType() == CSceneObject::kTypeGroup ? object : nullptr;
}

// Only kHidden changes on the group's child image of that name; the image's other flags stay as
// they were.
void SetPictureHidden(const CSceneObject& group, const char* name, bool hidden)
{
    CSceneObject* picture = group.FindChildImage(CFixedString(name));
    if (hidden)
        picture->AddFlags(CSceneObject::kHidden);
    else
        picture->RemoveFlags(CSceneObject::kHidden);
}

} // namespace

COpenSceneCommand::COpenSceneCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    CGameWindow* window = GetGameWindowOf(*this);
    // Popup clipping is switched off before the open, and it stays off even if OpenScene fails;
    // the third OpenScene argument is true here and false in open_scene_no_fade.
    if (args.GetCount() == 1 && window) {
        window->SetPopupClipping(false);
        // An unknown scene is logged and leaves the map alone.
        if (window->OpenScene(args.GetText(0), false, true, SceneRequester(*this, "open_scene").c_str()))
            AfterSceneOpened(*window, args.GetText(0));
    }
    // Finish runs on every path: bad count, no window, failed open or success.
    Finish();
}

COpenScenefadeFreeCommand::COpenScenefadeFreeCommand(const CCommandRecord& record, qe::CScene* scene,
                                                     lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    CGameWindow* window = GetGameWindowOf(*this);
    // Two arguments: the scene name and a bool that controls stopping the synced animations.
    if (args.GetCount() == 2 && window) {
        if (window->OpenScene(args.GetText(0), false, false, SceneRequester(*this, "open_scene_no_fade").c_str()))
            AfterSceneOpened(*window, args.GetText(0));
        // This runs whether or not OpenScene succeeded.
        if (args.GetBool(1))
            window->StopSyncedAnimations();
    }
    Finish();
}

CCloseMinisceneCommand::CCloseMinisceneCommand(const CCommandRecord& record, qe::CScene* scene,
                                               lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    CGameWindow* window = GetGameWindowOf(*this);
    if (args.GetCount() == 1 && window) {
        // The scene stack itself shows an error box for an unknown scene or a main scene; clipping
        // is switched off afterwards in either case.
        window->GetSceneStack().CloseScene(args.GetText(0));
        window->SetPopupClipping(false);
    }
    Finish();
}

CEnableCommand::CEnableCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    // A wrong count passes silently, while a path that finds no object shows a warning box naming
    // the path.
    if (args.GetCount() == 1) {
        if (CSceneObject* object = FindObjectByScenePath(*this, args.GetText(0)))
            object->RemoveFlags(CSceneObject::kDisabled);
        else
            lv::core::ShowMessageBoxF("Warning", "Enable command failed. Can't find '%s' object", args.GetText(0));
    }
    Finish();
}

CDisableCommand::CDisableCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    if (args.GetCount() == 1) {
        // Mirrors enable: the same lookup, with kDisabled added instead of removed.
        if (CSceneObject* object = FindObjectByScenePath(*this, args.GetText(0)))
            object->AddFlags(CSceneObject::kDisabled);
        else
            lv::core::ShowMessageBoxF("Warning", "Disable command failed. Can't find '%s' object", args.GetText(0));
    }
    Finish();
}

CHogRestoreCommand::CHogRestoreCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    if (CSceneObject* object = FlagCommandObject(*this, record))
        object->RemoveFlags(CSceneObject::kHidden | CSceneObject::kRemoved);
    Finish();
}

CHogToggleCommand::CHogToggleCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    if (CSceneObject* object = FlagCommandObject(*this, record)) {
        // kDisabled and kHidden are cleared; unlike the restore command, kRemoved stays set.
        object->RemoveFlags(CSceneObject::kDisabled);
        object->RemoveFlags(CSceneObject::kHidden);
    }
    Finish();
}

CHogClearCommand::CHogClearCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    if (CSceneObject* object = FlagCommandObject(*this, record)) {
        // Sets the same two flags that the toggle command clears, so the two commands undo each
        // other.
        object->AddFlags(CSceneObject::kDisabled);
        object->AddFlags(CSceneObject::kHidden);
    }
    Finish();
}

CHogInvertCommand::CHogInvertCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    if (CSceneObject* object = FlagCommandObject(*this, record)) {
        // Each flag flips on its own, so an object with only kHidden set ends with only kDisabled
        // set.
        object->ToggleFlags(CSceneObject::kDisabled);
        object->ToggleFlags(CSceneObject::kHidden);
    }
    Finish();
}

CActionHOGHideCommand::CActionHOGHideCommand(const CCommandRecord& record, qe::CScene* scene,
                                             lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    if (args.GetCount() == 1) {
        // The group is const, yet its child images still change through the pointers
        // FindChildImage returns.
        if (const CSceneObject* group = ActionHogGroup(*this, args.GetText(0))) {
            SetPictureHidden(*group, "__inv", true);
            SetPictureHidden(*group, "outline", true);
        }
    }
    Finish();
}

CActionHOGShowCommand::CActionHOGShowCommand(const CCommandRecord& record, qe::CScene* scene,
                                             lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    if (args.GetCount() == 2) {
        if (const CSceneObject* group = ActionHogGroup(*this, args.GetText(0))) {
            // A true state hides "outline" and shows "__inv"; false does the reverse, so exactly
            // one of the two shows.
            const bool state = args.GetBool(1);
            SetPictureHidden(*group, "outline", state);
            SetPictureHidden(*group, "__inv", !state);
        }
    }
    Finish();
}

CClippingCommand::CClippingCommand(const CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget)
    : CInstantCommand(scene, widget)
{
    const CGameCommandArgs args(record);
    CGameWindow* window = GetGameWindowOf(*this);
    // With exactly one argument, its bool turns popup clipping on or off.
    if (args.GetCount() == 1 && window)
        window->SetPopupClipping(args.GetBool(0));
    Finish();
}

} // namespace game
