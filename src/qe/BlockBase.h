#pragma once
// The base of every script block: built from its record in the quest script image by its
// scene's script set, told by the environment which blocks listen to it, and saved as one flags
// byte. Blocks that run command trees share the tree's life cycle here: start (pausing the
// scripts), update, and the finish check that hands over to the kind's completion step.
#include "core/Types.h"
#include "qe/ScriptRecords.h"

#include <memory>

namespace lv::gui {
class CBaseWidget;
}

namespace qe {
class CBinaryReader;
class CBinaryWriter;
class CScene;
class CSceneObject;
} // namespace qe

namespace qe::scripts {

class CBlockInputSet;
class CCommandBase;
class CScriptEnvironment;
class CScriptSet;

class CBlockBase
{
public:
    // Listener notifications nest as calls; content whose blocks re-fire each other at once is
    // stopped at this depth instead of exhausting the stack.
    static constexpr s32 kMaxNotifyDepth = 4096;
    // The most listener calls one outermost notification may cause, however shallow.
    static constexpr u32 kMaxChainNotifications = 1u << 16;
    // A flag no kind uses for itself: the block has fired and its listeners are still to be told.
    // A save built then keeps it, and the continue delivers the notice again, loudly.
    static constexpr u8 kNoticePending = 0x80;

    CBlockBase(const CBlockRecord& record, CScriptSet* set, lv::gui::CBaseWidget* widget);
    virtual ~CBlockBase();
    // Chains cut since the process started: runaway content is cut again at every tick, and a
    // tool that plays content on its own must know to stop.
    static u32 GetCutChainCount() { return s_CutChains; }
    CBlockBase(const CBlockBase&) = delete;
    CBlockBase& operator=(const CBlockBase&) = delete;

    virtual void Update() = 0;
    virtual void Refresh() = 0;
    virtual void Reset() = 0;
    virtual void Activate() = 0;
    // The input lists a block listens through: the blocks whose guids they name notify it.
    struct SInputLists
    {
        static constexpr u32 kMax = 4;
        SGuidList List[kMax];
        u32 Count = 0;
        void Add(const SGuidList& list) { List[Count++] = list; }
    };
    virtual void GetInputLists(SInputLists& out) const = 0;
    // The input sets the block keeps: what it has heard through its lists since each was last
    // cleared. They decide what it does next, so they are saved with it.
    struct SInputSets
    {
        static constexpr u32 kMax = 4;
        CBlockInputSet* Set[kMax] = {};
        u32 Count = 0;
        void Add(CBlockInputSet& set) { Set[Count++] = &set; }
    };
    virtual void GetInputSets(SInputSets& out) { (void)out; }
    // Whether the block's guid is in one of this block's input lists.
    bool DependsOn(const CBlockBase* block) const;
    virtual void OnInputFired(CBlockBase* source, bool quiet) = 0;
    virtual void Block() = 0;
    virtual void Unblock() = 0;
    // The flags byte, then each input set's bits.
    virtual void Save(CBinaryWriter& writer);
    // False when the bytes do not fit the block's lists.
    virtual bool Load(CBinaryReader& reader);
    s32 GetSaveSize();

    // Takes the array (called once by the environment).
    void SetListeners(std::unique_ptr<CBlockBase*[]> listeners, u32 count);
    void NotifyListeners(bool quiet);
    bool IsNoticePending() const { return HasFlag(kNoticePending); }
    // A scene event that a loaded game was delivering when its image was built and had not
    // brought to this block yet.
    virtual bool HasLoadedEvent() const { return false; }
    virtual void DeliverLoadedEvent() {}
    // The pending notice told: 'imaged' when the image it is pending in exists already (the one
    // a game was continued from), so that it is not asked for again.
    void DeliverPendingNotice(bool imaged);
    // The block's place over all the sets of its environment, in set order.
    u32 GetIndex() const { return m_Index; }
    void SetIndex(u32 index) { m_Index = index; }
    u32 GetListenerCount() const { return m_ListenerCount; }
    CBlockBase* GetListener(u32 index) const { return m_Listeners[index]; }

    u64 GetGuid() const { return m_Record.GetGuid(); }
    const char* GetId() const { return m_Record.GetId().GetText(); }
    const CBlockRecord& GetRecord() const { return m_Record; }
    EBlockKind GetKind() const { return m_Record.GetKind(); }
    CScriptSet* GetScriptSet() const { return m_Set; }
    // Null when the set has no scene.
    CScene* GetScene() const;
    lv::gui::CBaseWidget* GetWidget() const { return m_Widget; }
    u8 GetFlags() const { return m_Flags; }
    // True from before the tree's commands are built: a command that fires the block's own event
    // again while being built must not start the tree a second time.
    bool HasTree() const { return m_Tree != nullptr || m_BuildingTree; }
    // The running command tree, null when none runs.
    const CCommandBase* GetTree() const { return m_Tree.get(); }

protected:
    bool HasFlag(u8 flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(u8 flag, bool on) { SetFlags(static_cast<u8>(on ? (m_Flags | flag) : (m_Flags & ~flag))); }
    // The whole byte. A change moves the set's save mark: the byte is saved with the set.
    void SetFlags(u8 flags)
    {
        if (flags == m_Flags)
            return;
        m_Flags = flags;
        MarkSaveChanged();
    }

    // Creates the tree of that record; true when it was created (the scripts are then paused
    // and the tree is checked at once, as it may have finished while being built).
    bool StartTree(const CCommandRecord& root);
    // Starts a tree without pausing (the scene block's open-scene command).
    bool StartTreeUnpaused(const CCommandRecord& root);
    // Updates a running tree and checks it.
    void UpdateTree();
    // When the tree has finished: deletes it and calls OnTreeFinished.
    void CheckTree();
    // The kind's completion step; it calls Resume itself where its order says.
    virtual void OnTreeFinished() {}
    void Pause();
    void Resume();
    // No save is built between these: one asked for meanwhile is built at the release, as is one
    // for a notice given meanwhile (a notice inside a hold asks for none itself). HoldSaves
    // returns what ReleaseSaves takes.
    u32 HoldSaves();
    void ReleaseSaves(u32 noticesAtHold);
    // The block fires: every listener is told, loudly. 'releasing': the block still holds the
    // pause of the work that led here (its finished tree, its minigame's completion), let go
    // here. From the firing until the last listener is told the notice is pending, and a save is
    // built just before the listeners hear of it; the listeners' own steps are held from the save.
    void Fire(bool releasing, bool imaged = false);
    // While a loaded game is refreshed: readiness is reported again, nothing fires or starts
    // that the saved game had not started.
    bool IsRestoring() const;
    // The live object of that name in the block's scene (null when none); the answer is kept
    // while the scene's object list stays the same, as the hint and the cursor ask on every
    // move. One name per block.
    CSceneObject* FindSceneObject(const CScriptName& name) const;
    CScriptEnvironment* GetEnvironment() const;

    CBlockRecord m_Record;

private:
    bool BuildTree(const CCommandRecord& root, bool paused);
    void MarkSaveChanged();

    // Changed only through SetFlags, which keeps the set's save mark true.
    u8 m_Flags = 0;

    std::unique_ptr<CBlockBase*[]> m_Listeners;
    u32 m_ListenerCount = 0;
    CScriptSet* m_Set = nullptr;
    lv::gui::CBaseWidget* m_Widget = nullptr;
    std::unique_ptr<CCommandBase> m_Tree;
    mutable CSceneObject* m_FoundObject = nullptr;
    mutable u32 m_FoundVersion = 0;
    u32 m_Index = 0;
    bool m_CutReported = false;
    bool m_BuildingTree = false;
    static s32 s_NotifyDepth;
    static u32 s_ChainNotifications;
    static bool s_ChainCut;
    static u32 s_CutChains;
};

} // namespace qe::scripts
