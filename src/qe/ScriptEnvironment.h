#pragma once
// The script of one quest: a script set per scene, linked across scenes (listeners, group and
// cycle members), ticked once a frame, with the pause counter of running command trees, the
// saved block state and the door distances that the hint needs.
#include "core/Types.h"
#include "qe/ScriptRecords.h"

#include <memory>
#include <utility>
#include <vector>

namespace lv::gui {
class CBaseWidget;
}

namespace qe {
class CBinaryReader;
class CBinaryWriter;
class CQuest;
class CScene;
} // namespace qe

namespace qe::scripts {

class CBlockBase;
class CScriptSet;

class CScriptEnvironment
{
public:
    static constexpr s32 kUnreachable = 2147483647;

    // quest may be null (no scenes are then found; nobody is asked to save).
    CScriptEnvironment(const CQuestRecord& record, CQuest* quest, lv::gui::CBaseWidget* widget);
    ~CScriptEnvironment();
    CScriptEnvironment(const CScriptEnvironment&) = delete;
    CScriptEnvironment& operator=(const CScriptEnvironment&) = delete;

    // Images of the game that the scripts ask for in one frame, at most: a burst of blocks firing
    // at once asks for two each, and the rest wait for the next frame.
    static constexpr s32 kImagesPerFrame = 2;

    void Tick();
    // The first refresh of a game; after a load, the loaded game's readiness reported again
    // (nothing fires or starts there that the saved game had not: its state holds all of it).
    void RefreshAll();
    bool IsRefreshed() const { return m_Refreshed; }
    bool IsRestoring() const { return m_Restoring; }
    // While a loaded game's scene is shown again: its events were told when it was first shown.
    void MuteSceneEvents(bool mute) { m_SceneEventsMuted = mute; }
    bool AreSceneEventsMuted() const { return m_SceneEventsMuted; }

    void Pause() { ++m_PauseCount; }
    // Back at 0 the quest asks its owner to save.
    void Resume();
    // Unless paused, the quest asks its owner to save now; while held, once the hold ends.
    void RequestSave();
    bool IsPaused() const { return m_PauseCount > 0; }
    s32 GetPauseCount() const { return m_PauseCount; }

    // While a notice is being delivered or a tree built the blocks are halfway through a step:
    // no save may be built of them. A save asked for meanwhile is built when the outermost hold
    // ends (when nothing runs then), or not at all; 'save' asks for one at that end as well.
    void Hold() { ++m_HoldCount; }
    void Release(bool save = false);
    bool IsHeld() const { return m_HoldCount > 0; }
    // A save was asked for and is still to be built (after a hold, or past the frame's images).
    bool IsSaveDeferred() const { return m_SaveDeferred; }

    void Save(CBinaryWriter& writer);
    bool Load(CBinaryReader& reader);
    s32 GetSaveSize() const;

    CScene* FindScene(const char* name) const;
    // The fewest available doors from the start set to a scene with a local hint for the item;
    // kUnreachable when there is none, or when every such way takes `limit` doors or more.
    s32 PathDistance(const CScriptSet* start, const char* sceneName, const char* activeObject,
                     s32 limit = kUnreachable);

    u32 GetTotalBlockCount() const { return m_TotalBlockCount; }
    u32 GetSetCount() const { return static_cast<u32>(m_Sets.size()); }
    CScriptSet* GetSet(u32 index) const { return m_Sets[index].get(); }
    CQuest* GetQuest() const { return m_Quest; }
    // The block of that id in any set, or null.
    CBlockBase* FindBlock(const char* id) const;

private:
    void LinkBlocks(const std::vector<CBlockBase*>& all);
    // The first set whose scene has that name.
    s32 FindSetIndex(const char* sceneName) const;

    CQuest* m_Quest = nullptr;
    std::vector<std::unique_ptr<CScriptSet>> m_Sets;
    // The sets that have a scene, by scene name and then set order: the door walk looks a name
    // up for every door it passes.
    std::vector<std::pair<const char*, s32>> m_SetsByName;
    std::vector<u8> m_Visited;
    std::vector<s32> m_Queue;
    // Delivers the notices that the loaded game held as pending.
    void DeliverLoadedNotices();

    bool m_Refreshed = false;
    // A loaded block's notice waits for the first tick, when the whole game is loaded.
    bool m_LoadedNotices = false;
    // Loaded and not refreshed since: the next refresh restores.
    bool m_Loaded = false;
    bool m_Restoring = false;
    bool m_SceneEventsMuted = false;
    bool m_SaveDeferred = false;
    u32 m_TotalBlockCount = 0;
    // The block (counted over all sets in order) that the tick's pass over the blocks updates
    // next; an image built inside the pass keeps it, and the continued game's first tick goes on
    // from there, as the saved game went on after the image.
    u32 m_PassNext = 0;
    s32 m_PauseCount = 0;
    s32 m_HoldCount = 0;
    s32 m_FrameImages = 0;
};

} // namespace qe::scripts
