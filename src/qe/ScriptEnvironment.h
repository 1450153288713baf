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

    // Images of the game asked for at most in one stretch of play: each player input the host
    // hands to the game (StartInputBudget) and each tick, with what the tick's frame runs after
    // it, may build two; the rest of a burst waits for the next tick's start, which builds one
    // of all it did. A player's input has its own: its action is always in the image.
    static constexpr s32 kImagesPerFrame = 2;

    // What became of a request for an image.
    enum class ESaveAnswer
    {
        Built,
        // Asked for while held or past the budget: owed, built once it may be.
        Deferred,
        // No image while trees run (or the owner refused one).
        NotNow,
    };

    void Tick();
    // The first refresh of a game; after a load, the loaded game's readiness reported again
    // (nothing fires or starts there that the saved game had not: its state holds all of it).
    void RefreshAll();
    bool IsRefreshed() const { return m_Refreshed; }
    bool IsRestoring() const { return m_Restoring; }
    // While a loaded game's scene is shown again: its events were told when it was first shown.
    void MuteSceneEvents(bool mute) { m_SceneEventsMuted = mute; }
    bool AreSceneEventsMuted() const { return m_SceneEventsMuted; }
    // Once the whole loaded game stands: the notices that were being delivered when its image
    // was built are delivered, as the saved game went on to deliver them. Without the call the
    // first tick delivers them.
    void DeliverLoadedNotices();

    // A player input the host hands to the game: its own two images.
    void StartInputBudget() { m_FrameImages = 0; }
    // Images built in the current stretch (every source counted).
    s32 GetFrameImages() const { return m_FrameImages; }
    // An image the owner builds on its own (the autosave, a quit) counts before it is built, as
    // the scripts' own do: the image holds the count with itself in it, which a game continued
    // from it goes on with. Built, it holds whatever was owed; not built, it never counted.
    void BeginOwnImage()
    {
        ++m_FrameImages;
        m_OwnImage = true;
    }
    void EndOwnImage(bool built);
    // Whether the last image was built inside a tick (the continued game's first tick then goes
    // on where it stood).
    bool IsTicking() const { return m_InTick; }

    void Pause() { ++m_PauseCount; }
    // Back at 0 the quest asks its owner to save.
    void Resume();
    // Unless paused, an image is built now (within the budget); while held, once the hold ends.
    ESaveAnswer RequestSave();
    // The same for the image that a firing block's notice is pending in: a save then holds which
    // block was firing, so that a game continued from it delivers that notice at once.
    ESaveAnswer RequestNoticeSave(CBlockBase* firing);
    // Resume for a block whose finished work releases its pause as it fires: the image that the
    // scripts running again ask for is its notice's.
    ESaveAnswer ResumeForNotice(CBlockBase* firing);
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
    // Notices given (each would ask for its save when given outside any hold): a caller that
    // holds the scripts over a step of its own sees whether one came meanwhile.
    void CountNotice() { ++m_NoticeCount; }
    u32 GetNoticeCount() const { return m_NoticeCount; }

    // The set count, each set's guid and state, then the tail.
    void Save(CBinaryWriter& writer);
    // What follows the sets: the environment's own place in the frame, small, so a save that
    // keeps the sets' bytes (CQuest::SaveKeeping) writes it whole every time.
    void SaveTail(CBinaryWriter& writer);
    static constexpr s32 kTailSize = 1 + 4 + 1 + 1 + 4;
    // The bits of the tail's place byte: inside a tick; an image owed.
    static constexpr u8 kTailInTick = 1;
    static constexpr u8 kTailOwed = 2;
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
    // A loaded game's minigame that its saved game had and its blocks did not make again (one
    // started and then blocked, or one of a game saved before its first refresh): made by its
    // block now, for the minigame host to load its state into. False when no such block may.
    bool MakeSavedMinigame(u64 blockGuid);
    // The scene of the minigame block of that guid once its minigame is solved and gone; null for
    // any other guid.
    CScene* FindSolvedMinigameScene(u64 blockGuid) const;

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
    CBlockBase* BlockAt(u32 index) const;

    bool m_Refreshed = false;
    // The notices a loaded game was delivering when its image was built wait until the whole
    // game stands (DeliverLoadedNotices, or the first tick).
    bool m_LoadedNotices = false;
    // Loaded and not refreshed since: the next refresh restores.
    bool m_Loaded = false;
    bool m_Restoring = false;
    bool m_SceneEventsMuted = false;
    bool m_SaveDeferred = false;
    // An image of the owner's is being built: it holds whatever was owed.
    bool m_OwnImage = false;
    u32 m_NoticeCount = 0;
    // Inside a tick (from its start to the pass's end).
    bool m_InTick = false;
    // A loaded game whose image was built inside a tick: its first tick goes on there, in the
    // same stretch of the budget.
    bool m_ResumeTick = false;
    u32 m_TotalBlockCount = 0;
    // The block (counted over all sets in order) that the tick's pass over the blocks updates
    // next; an image built inside the pass keeps it, and the continued game's first tick goes on
    // from there, as the saved game went on after the image.
    u32 m_PassNext = 0;
    // The block whose notice's image is being built (its index over all sets), and what a loaded
    // game read of it: that notice is delivered first at the continue.
    CBlockBase* m_Firing = nullptr;
    s32 m_LoadedFiring = -1;
    s32 m_PauseCount = 0;
    s32 m_HoldCount = 0;
    s32 m_FrameImages = 0;
};

} // namespace qe::scripts
