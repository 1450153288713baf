#pragma once
// A running quest: its scenes in data order, the stand-in objects that failed lookups hand out,
// and its own unnamed timer group, whose pause freezes every animation of the quest. Its saved
// state is the scenes' states and the script environment's, of a size fixed when it is built.
#include "core/FixedString.h"
#include "core/Types.h"

#include <memory>
#include <utility>
#include <vector>

namespace lv::core {
class CTimeSystem;
class CTimerGroup;
} // namespace lv::core

namespace qe {

class CBinaryWriter;
class CPlaceholderSet;
class CSavableState;
class CScene;
class CSceneObject;
namespace scripts {
class CScriptEnvironment;
}

// What one save buffer holds of the scenes' and the script sets' bytes from the saves written
// into it: for each scene and set the mark it was saved at, where its bytes lie and their
// checksum's weight by where they end. CQuest::SaveKeeping keeps those bytes where they are while
// the scene or set has not changed since.
class CSavedScenes
{
public:
    void Forget()
    {
        m_Quest = 0;
        m_Scenes.clear();
        m_Sets.clear();
    }
    void Swap(CSavedScenes& other)
    {
        std::swap(m_Quest, other.m_Quest);
        m_Scenes.swap(other.m_Scenes);
        m_Sets.swap(other.m_Sets);
    }

private:
    friend class CQuest;
    struct SPiece
    {
        u64 Mark = 0; // 0: nothing kept
        s32 Offset = -1;
        s32 Length = 0;
        // Crc32BackStep(Offset + Length), and the bytes' Crc32 shifted by it: the share of the
        // piece in the checksum of the buffer, whatever lies before or after it. A piece saved
        // beside others is weighed with them, and alone only once it is kept (Weighed false).
        u32 EndStep = 0;
        u32 Weight = 0;
        bool Weighed = false;
    };
    u64 m_Quest = 0; // the serial of the quest (and script environment) the pieces are of
    std::vector<SPiece> m_Scenes;
    std::vector<SPiece> m_Sets;
};

class CQuest
{
public:
    // The timer group is made under the root group of the given time system (the process-wide
    // one when null). A quest without an owner saves nothing.
    explicit CQuest(const char* name = "", lv::core::CTimeSystem* timeSystem = nullptr, CSavableState* owner = nullptr);
    ~CQuest();
    CQuest(const CQuest&) = delete;
    CQuest& operator=(const CQuest&) = delete;

    const CFixedString& GetName() const { return m_Name; }
    lv::core::CTimerGroup* GetTimerGroup() const { return m_TimerGroup; }

    // Takes the scene (built on this quest); scenes stay in the order added.
    CScene* AddScene(std::unique_ptr<CScene> scene);
    // Once every scene is in: the state size and the placeholders, on the start scene or, when
    // there is none, on a scene of the quest's own that holds nothing.
    void FinishBuild();

    s32 GetSceneCount() const { return static_cast<s32>(m_Scenes.size()); }
    CScene* GetScene(s32 index) const { return m_Scenes[static_cast<size_t>(index)].get(); }
    CScene* FindScene(const char* name) const;
    CScene* FindSceneByGuid(u64 guid) const;
    CScene* GetStartScene() const;
    // "scene/object": split at the first slash; the rest is the object's whole name.
    CSceneObject* FindObjectByPath(const char* path) const;

    // Takes the quest's script environment (built over this quest's scenes) and grows the
    // state size by its saved state. Without one the quest saves an empty environment.
    void SetScriptEnvironment(std::unique_ptr<scripts::CScriptEnvironment> environment);
    scripts::CScriptEnvironment* GetScriptEnvironment() const { return m_Environment.get(); }
    void UpdateScripts();
    void RefreshScripts();
    bool IsScriptPaused() const;
    // The scripts are halfway through a step (a notice being delivered, a tree being built): a
    // save now would hold half of it.
    bool IsScriptHeld() const;

    void SetCheatMode(bool on);

    // Asks for an image of the game: through the script environment, which builds it when the
    // scripts allow and the frame's budget has room (else it is owed), or at once without one.
    bool SaveState();
    // Has the owner build the image now.
    bool BuildState();
    s32 GetStateSize() const { return m_StateSize; }
    void Save(CBinaryWriter& writer);
    // The same bytes as Save, but the bytes of a scene or script set unchanged since `kept`
    // records them in the writer's storage stay as they are, and those `otherKept` records in
    // `otherData` (another buffer of the same capacity) are copied from there; only the scenes
    // and sets changed since are saved again. Returns `crc` continued over the bytes written (as
    // Crc32Update would), from the checksums kept for them. `kept` then records what the writer
    // holds.
    u32 SaveKeeping(CBinaryWriter& writer, CSavedScenes& kept, const u8* otherData, const CSavedScenes* otherKept,
                    u32 crc);
    bool Load(const u8* data, s32 size);

    // Makes the five placeholders on the given scene (again, when called twice).
    void CreatePlaceholders(CScene* scene);
    // Null until they are made.
    CPlaceholderSet* GetPlaceholders() const { return m_Placeholders.get(); }

private:
    std::vector<std::unique_ptr<CScene>> m_Scenes;
    CFixedString m_Name;
    CSavableState* m_Owner = nullptr;
    s32 m_StateSize = 0;
    // Holds the placeholders when the quest has no start scene.
    std::unique_ptr<CScene> m_DetachedScene;
    std::unique_ptr<CPlaceholderSet> m_Placeholders;
    std::unique_ptr<scripts::CScriptEnvironment> m_Environment;
    lv::core::CTimeSystem* m_TimeSystem = nullptr;
    lv::core::CTimerGroup* m_TimerGroup = nullptr;
    // Unique in the process, so that what a save buffer kept of another quest is never taken;
    // a new one with each script environment, whose sets' marks start again.
    u64 m_Serial = 0;
};

} // namespace qe
