#pragma once
// Small quests made from a seed and played by generated player input (clicks with and without
// items, close-ups opened and closed, puzzles solved, frames passing, quits). Every image the
// game builds on the way is continued in a fresh game that is given the same input from there
// on; wherever neither game runs a tree, the two must stand alike: every block's flags and input
// sets, what is ready, the objects' states, the inventory and the open scenes. The quest test
// and the fuzz target share it; it reports instead of asserting, so that either can say what to.
#include "content/QuestDataWriter.h"
#include "content/QuestScriptWriter.h"
#include "core/MessageBox.h"
#include "qe/ActionBlock.h"
#include "qe/BlockBase.h"
#include "qe/BlockInputSet.h"
#include "qe/ByteBuffer.h"
#include "qe/CommandBase.h"
#include "qe/CommandFactory.h"
#include "qe/CommandRecord.h"
#include "qe/HintIndex.h"
#include "qe/MinigameBase.h"
#include "qe/MinigameBlock.h"
#include "qe/MinigameFactory.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/SavableState.h"
#include "qe/Scene.h"
#include "qe/SceneBlock.h"
#include "qe/SceneObject.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptImage.h"
#include "qe/ScriptSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scriptplay {

// Random choices: the given bytes first (a fuzzer steers through them), then a generator seeded
// by the seed and those bytes.
class CChoices
{
public:
    explicit CChoices(u64 seed, const u8* bytes = nullptr, size_t size = 0) : m_Bytes(bytes), m_Size(size)
    {
        m_State = seed ^ 0x6A09E667F3BCC908ull;
        for (size_t i = 0; i < size; ++i)
            m_State = (m_State ^ bytes[i]) * 0x100000001B3ull;
    }
    u32 Next()
    {
        if (m_At < m_Size)
            return m_Bytes[m_At++];
        m_State += 0x9E3779B97F4A7C15ull;
        u64 z = m_State;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<u32>((z ^ (z >> 31)) >> 8);
    }
    u32 Below(u32 n) { return n == 0 ? 0 : Next() % n; }
    bool Chance(u32 percent) { return Below(100) < percent; }

private:
    const u8* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    u64 m_State;
};

constexpr s32 kObjectsPerScene = 4;
constexpr s32 kItems = 2;

inline std::string ObjectName(s32 i) { return "o" + std::to_string(i); }
inline std::string ItemName(s32 i) { return "i" + std::to_string(i); }

// A quest's content, written into its two images once and shared by every game played on it.
struct SContent
{
    std::vector<std::string> scenes;
    std::vector<bool> closeUp;
    std::vector<std::string> minigames; // the minigame blocks' ids
    std::vector<u8> dataImage;
    std::vector<u8> scriptImage;
    std::unique_ptr<qe::CQuestData> data;
    qe::scripts::CQuestRecord record;
    std::string description;
};

class CContentMaker
{
public:
    explicit CContentMaker(CChoices& choices) : m_In(choices) {}

    std::unique_ptr<SContent> Make()
    {
        using namespace lv::content;
        auto content = std::make_unique<SContent>();
        const s32 mains = 2 + static_cast<s32>(m_In.Below(2));
        const s32 closeUps = 1 + static_cast<s32>(m_In.Below(2));
        for (s32 i = 0; i < mains + closeUps; ++i)
        {
            content->scenes.push_back((i < mains ? "m" : "c") + std::to_string(i < mains ? i : i - mains));
            content->closeUp.push_back(i >= mains);
        }
        m_Scenes = &content->scenes;
        m_CloseUp = &content->closeUp;
        // Every block's kind first, so that any list may name any block of the quest.
        std::vector<s32> perScene;
        for (size_t s = 0; s < content->scenes.size(); ++s)
            perScene.push_back(2 + static_cast<s32>(m_In.Below(content->closeUp[s] ? 3 : 6)));
        for (size_t s = 0; s < perScene.size(); ++s)
            for (s32 b = 0; b < perScene[s]; ++b)
            {
                static constexpr EScriptBlockKind kKinds[] = {
                    EScriptBlockKind::Action,     EScriptBlockKind::Action,      EScriptBlockKind::Environment,
                    EScriptBlockKind::Environment, EScriptBlockKind::AutoAction, EScriptBlockKind::AutoAction,
                    EScriptBlockKind::Scene,      EScriptBlockKind::Scene,       EScriptBlockKind::Minigame,
                    EScriptBlockKind::SceneEvent, EScriptBlockKind::SceneEvent,  EScriptBlockKind::Group,
                    EScriptBlockKind::Cycle,      EScriptBlockKind::Cycle,       EScriptBlockKind::Or};
                m_Kinds.push_back(kKinds[m_In.Below(static_cast<u32>(std::size(kKinds)))]);
                m_SceneOf.push_back(static_cast<s32>(s));
            }
        std::vector<std::vector<SScriptBlock>> blocks(content->scenes.size());
        for (size_t b = 0; b < m_Kinds.size(); ++b)
        {
            SScriptBlock block = MakeBlock(static_cast<u32>(b));
            Describe(block, content->description);
            blocks[static_cast<size_t>(m_SceneOf[b])].push_back(std::move(block));
        }
        if (!Build(content, blocks))
            return nullptr;
        return content;
    }

    // The images of those scenes ("m" main scenes, "c" close-ups, each with the objects o0 to o3)
    // and blocks.
    static bool Build(const std::unique_ptr<SContent>& content,
                      const std::vector<std::vector<lv::content::SScriptBlock>>& blocks)
    {
        using namespace lv::content;
        SQuest quest;
        quest.id = "q";
        SScriptQuest script;
        script.id = "q";
        u64 objectGuid = 1000;
        for (size_t s = 0; s < content->scenes.size(); ++s)
        {
            SQuestScene scene;
            scene.id = content->scenes[s];
            scene.guid = 100 + s;
            scene.size[0] = scene.size[1] = 100;
            scene.flags = content->closeUp[s] ? 2 : (s == 0 ? 1 : 0);
            for (s32 o = 0; o < kObjectsPerScene; ++o)
            {
                SQuestObject object;
                object.kind = EQuestObjectKind::Area;
                object.id = ObjectName(o);
                object.guid = ++objectGuid;
                object.offset[0] = 20 * o;
                object.size[0] = object.size[1] = 10;
                object.points = {{20 * o, 0}, {20 * o + 10, 0}, {20 * o + 10, 10}, {20 * o, 10}};
                scene.objects.push_back(object);
            }
            quest.scenes.push_back(scene);
            script.scenes.push_back({scene.guid, s < blocks.size() ? blocks[s] : std::vector<SScriptBlock>{}});
            for (const SScriptBlock& block : script.scenes.back().blocks)
                if (block.kind == EScriptBlockKind::Minigame)
                    content->minigames.push_back(block.id);
        }
        std::string error;
        if (!CQuestDataWriter::BuildImage({quest}, content->dataImage) ||
            !CQuestScriptWriter::BuildImage({script}, content->scriptImage, EScriptImageFault::None, &error))
            return false;
        content->data = std::make_unique<qe::CQuestData>();
        if (!content->data->LoadImage(content->dataImage.data(), static_cast<u32>(content->dataImage.size())))
            return false;
        content->record = qe::scripts::CScriptImage::FindQuest(content->scriptImage.data(), content->scriptImage.size(),
                                                               CFixedString("q"));
        return content->record.IsValid();
    }

private:
    static u64 GuidOf(u32 index) { return index + 1; }

    std::string SceneName(s32 s) const { return (*m_Scenes)[static_cast<size_t>(s)]; }
    std::string AnyObject() { return ObjectName(static_cast<s32>(m_In.Below(kObjectsPerScene))); }
    std::string AnyItem() { return ItemName(static_cast<s32>(m_In.Below(kItems))); }

    // 0 to max guids of blocks of the quest (now and then the block's own).
    std::vector<u64> Guids(u32 max)
    {
        std::vector<u64> guids(m_In.Below(max + 1));
        for (u64& guid : guids)
            guid = GuidOf(m_In.Below(static_cast<u32>(m_Kinds.size())));
        return guids;
    }

    lv::content::SScriptCommand Command(s32 scene)
    {
        using lv::content::SScriptCommand;
        const std::string where = SceneName(static_cast<s32>(m_In.Below(static_cast<u32>(m_Scenes->size()))));
        switch (m_In.Below(8))
        {
        case 0: return SScriptCommand::Named("show", {{"a1", where + "/" + AnyObject()}});
        case 1: return SScriptCommand::Named("hide", {{"a1", where + "/" + AnyObject()}});
        case 2:
        case 3: return SScriptCommand::Named("gwait", {{"a1", std::to_string(1 + m_In.Below(3))}});
        case 4: return SScriptCommand::Named("gtake", {{"a1", AnyItem()}});
        case 5: return SScriptCommand::Named("gdrop", {{"a1", AnyItem()}});
        default:
        {
            // Mostly a close-up: a tree that leaves its own scene ends the way doors do.
            std::vector<s32> targets;
            for (size_t s = 0; s < m_Scenes->size(); ++s)
                if (static_cast<s32>(s) != scene && ((*m_CloseUp)[s] || m_In.Chance(20)))
                    targets.push_back(static_cast<s32>(s));
            if (targets.empty())
                return SScriptCommand::Named("gwait", {{"a1", "1"}});
            return SScriptCommand::Named("open_scene",
                                         {{"a1", SceneName(targets[m_In.Below(static_cast<u32>(targets.size()))])}});
        }
        }
    }

    // Empty now and then; otherwise one command or a sequence of two or three.
    lv::content::SScriptTree Tree(s32 scene, u32 emptyPercent)
    {
        using lv::content::SScriptCommand;
        if (m_In.Chance(emptyPercent))
            return {};
        const u32 count = 1 + m_In.Below(3);
        if (count == 1)
            return {Command(scene)};
        std::vector<SScriptCommand> children;
        for (u32 i = 0; i < count; ++i)
            children.push_back(Command(scene));
        return {SScriptCommand::Node(SScriptCommand::EType::Sequence, std::move(children))};
    }

    lv::content::SScriptBlock MakeBlock(u32 index)
    {
        using namespace lv::content;
        const s32 scene = m_SceneOf[index];
        SScriptBlock b;
        b.kind = m_Kinds[index];
        b.guid = GuidOf(index);
        b.id = "b" + std::to_string(b.guid);
        switch (b.kind)
        {
        case EScriptBlockKind::Action:
            b.object = AnyObject();
            b.activeObject = m_In.Chance(30) ? AnyItem() : "";
            b.unblockInputs = Guids(1);
            b.conditionInputs = Guids(2);
            b.correct = Tree(scene, 10);
            if (m_In.Chance(30))
                b.incorrect = Tree(scene, 0);
            if (m_In.Chance(20))
                b.commandSets = {{m_In.Chance(50) ? AnyItem() : std::string(), Tree(scene, 0)}};
            break;
        case EScriptBlockKind::Environment:
            b.object = AnyObject();
            b.blockInputs = Guids(2);
            b.unblockInputs = Guids(2);
            b.commandSets = {{m_In.Chance(70) ? std::string() : AnyItem(), Tree(scene, 30)}};
            break;
        case EScriptBlockKind::AutoAction:
            b.unblockInputs = Guids(2);
            b.commands = Tree(scene, 30);
            break;
        case EScriptBlockKind::Scene:
        {
            b.object = AnyObject();
            s32 target = static_cast<s32>(m_In.Below(static_cast<u32>(m_Scenes->size())));
            if (target == scene)
                target = (target + 1) % static_cast<s32>(m_Scenes->size());
            b.targetScene = SceneName(target);
            b.blockInputs = Guids(2);
            b.unblockInputs = Guids(2);
            if (m_In.Chance(25))
                b.preOpen = Tree(scene, 0);
            if (m_In.Chance(40))
                b.postOpen = Tree(scene, 0);
            break;
        }
        case EScriptBlockKind::Minigame:
            b.minigame = "gen";
            b.unblockInputs = Guids(2);
            b.conditionInputs = Guids(1);
            break;
        case EScriptBlockKind::SceneEvent:
            b.openEvent = m_In.Chance(60);
            b.unblockInputs = Guids(1);
            b.commands = Tree(scene, 50);
            break;
        case EScriptBlockKind::Group:
            b.blockInputs = Guids(1);
            b.unblockInputs = Guids(2);
            b.members = Guids(2);
            break;
        case EScriptBlockKind::Cycle:
            b.blockInputs = Guids(1);
            b.unblockInputs = Guids(1);
            b.loopInputs = Guids(2);
            b.members = Guids(2);
            if (b.members.empty())
                b.members = {GuidOf(m_In.Below(static_cast<u32>(m_Kinds.size())))};
            break;
        case EScriptBlockKind::Or:
            b.inputs = Guids(3);
            break;
        }
        return b;
    }

    void Describe(const lv::content::SScriptBlock& b, std::string& out) const
    {
        static const char* const kNames[] = {"action", "environment", "auto", "scene", "minigame",
                                             "event", "group", "cycle", "or"};
        const auto list = [&out](const char* name, const std::vector<u64>& guids) {
            if (guids.empty())
                return;
            out += std::string(" ") + name + "{";
            for (size_t i = 0; i < guids.size(); ++i)
                out += (i ? "," : "") + std::to_string(guids[i]);
            out += "}";
        };
        const auto tree = [&out](const char* name, const lv::content::SScriptTree& t) {
            if (t.empty())
                return;
            out += std::string(" ") + name + "[";
            const auto one = [&out](const lv::content::SScriptCommand& c) {
                out += c.name + (c.arguments.empty() ? "" : " " + c.arguments[0].value) + ";";
            };
            if (t[0].type == lv::content::SScriptCommand::EType::Named)
                one(t[0]);
            for (const auto& c : t[0].children)
                one(c);
            out += "]";
        };
        out += b.id + " " + kNames[static_cast<u32>(b.kind)] + " in " + SceneName(m_SceneOf[b.guid - 1]);
        if (!b.object.empty())
            out += " object " + b.object;
        if (!b.activeObject.empty())
            out += " item " + b.activeObject;
        if (!b.targetScene.empty())
            out += " to " + b.targetScene;
        if (b.kind == lv::content::EScriptBlockKind::SceneEvent)
            out += b.openEvent ? " open" : " close";
        list("block", b.blockInputs);
        list("unblock", b.unblockInputs);
        list("condition", b.conditionInputs);
        list("loop", b.loopInputs);
        list("members", b.members);
        list("inputs", b.inputs);
        tree("correct", b.correct);
        tree("incorrect", b.incorrect);
        tree("commands", b.commands);
        tree("pre", b.preOpen);
        tree("post", b.postOpen);
        for (const auto& set : b.commandSets)
            tree(("set(" + set.activeObject + ")").c_str(), set.tree);
        out += "\n";
    }

    CChoices& m_In;
    const std::vector<std::string>* m_Scenes = nullptr;
    const std::vector<bool>* m_CloseUp = nullptr;
    std::vector<lv::content::EScriptBlockKind> m_Kinds;
    std::vector<s32> m_SceneOf;
};

class CGame;
// The game being driven: the commands and the puzzles made meanwhile belong to it.
inline CGame* g_Playing = nullptr;

// One player input, as both games are given it.
struct SInput
{
    enum class EKind
    {
        Click,
        Close,
        Solve,
        Frames,
        Quit,
    };
    EKind kind = EKind::Frames;
    std::string object; // Click: in the top scene; Solve: the minigame block's id
    std::string item;   // Click: the item on the cursor, empty for none
    s32 frames = 1;
    std::string Text() const
    {
        switch (kind)
        {
        case EKind::Click: return "click " + object + (item.empty() ? "" : " with " + item);
        case EKind::Close: return "close";
        case EKind::Solve: return "solve " + object;
        case EKind::Frames: return std::to_string(frames) + " frames";
        case EKind::Quit: return "quit";
        }
        return "";
    }
};

// An image the game built: the quest's state and the game's own (inventory, open scenes), and
// the first step the continued game is given.
struct SImage
{
    std::vector<u8> quest;
    std::vector<std::string> inventory;
    std::vector<s32> scenes;
    size_t step = 0;
};

class CGenMinigame : public qe::CMinigameBase
{
public:
    void Load() override {}
    qe::CSceneObject* GetHintObject(const char*) override { return nullptr; }
    void Skip() override { Complete(); }
};

// The game around a quest: its inventory, the main scene and the close-ups over it, and the
// images it builds when the quest asks.
class CGame : public qe::CSavableState
{
public:
    CGame(const SContent& content, std::vector<SImage>* images)
        : m_Content(content), m_Images(images), m_CutsAtStart(qe::scripts::CBlockBase::GetCutChainCount())
    {
        g_Playing = this;
        m_Quest.reset(content.data->CreateQuest("q", nullptr, this));
        if (m_Quest)
            m_Quest->SetScriptEnvironment(
                std::make_unique<qe::scripts::CScriptEnvironment>(content.record, m_Quest.get(), nullptr));
    }
    ~CGame() override
    {
        m_Quest.reset();
        if (g_Playing == this)
            g_Playing = nullptr;
    }
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    bool IsValid() const { return m_Quest && m_Quest->GetScriptEnvironment(); }
    qe::scripts::CScriptEnvironment& Env() const { return *m_Quest->GetScriptEnvironment(); }
    qe::CQuest& Quest() const { return *m_Quest; }

    // A new game: the first main scene opens.
    void Start() { OpenScene(m_Content.scenes[0].c_str()); }

    // The continued game: the image's state, refreshed as the game's loader does.
    bool Continue(const SImage& image)
    {
        if (!m_Quest->Load(image.quest.data(), static_cast<s32>(image.quest.size())))
            return false;
        m_Inventory = image.inventory;
        m_Scenes = image.scenes;
        m_Quest->RefreshScripts();
        return true;
    }

    bool SaveState() override
    {
        // Between two main scenes there is no scene to come back to: the game builds no image.
        if (m_Images == nullptr || m_Quest->IsScriptPaused() || m_Quest->IsScriptHeld() || m_Scenes.empty())
            return false;
        SImage image;
        qe::CByteBuffer buffer;
        buffer.Allocate(m_Quest->GetStateSize());
        m_Quest->Save(buffer);
        if (buffer.HasOverflowed())
            return false;
        image.quest.assign(buffer.GetData(), buffer.GetData() + buffer.GetLength());
        image.inventory = m_Inventory;
        image.scenes = m_Scenes;
        image.step = m_InputDone ? m_Step + 1 : m_Step;
        m_Images->push_back(std::move(image));
        return true;
    }

    void Frame()
    {
        if (!RanAway())
            m_Quest->UpdateScripts();
    }
    bool IsBusy() const { return m_Quest->IsScriptPaused(); }
    // A chain of notices was cut: the content runs away, and is cut again at every tick at a
    // cost the play cannot afford, so the game stands still from here on.
    bool RanAway() const { return qe::scripts::CBlockBase::GetCutChainCount() != m_CutsAtStart; }
    // Frames until no tree runs (a bounded number); false when one still runs.
    bool Settle()
    {
        for (s32 i = 0; i < 400; ++i)
        {
            Frame();
            if (!IsBusy())
                return true;
        }
        return false;
    }

    void Apply(const SInput& input)
    {
        if (RanAway())
            return;
        switch (input.kind)
        {
        case SInput::EKind::Click:
            if (qe::scripts::CScriptSet* set = TopSet())
                if (qe::CScene* scene = set->GetScene())
                    set->OnObjectUsed(scene->FindObject(input.object.c_str()),
                                      HasItem(input.item) ? input.item.c_str() : "");
            break;
        case SInput::EKind::Close:
            if (m_Scenes.size() > 1)
                CloseTop();
            break;
        case SInput::EKind::Solve:
            if (auto* block = dynamic_cast<qe::scripts::CMinigameBlock*>(Env().FindBlock(input.object.c_str())))
                if (block->IsReady() && block->GetMinigame())
                    block->Activate();
            break;
        case SInput::EKind::Frames:
            for (s32 i = 0; i < input.frames; ++i)
                Frame();
            break;
        case SInput::EKind::Quit:
            // The game writes the game as it stands where it may.
            SaveState();
            break;
        }
    }

    // The step the game is at, and whether its input has been given (an image built then
    // continues with the next step).
    void SetStep(size_t step, bool inputDone)
    {
        m_Step = step;
        m_InputDone = inputDone;
    }

    // Everything that decides what the game does next, as text.
    std::string State() const
    {
        using namespace qe::scripts;
        std::string out;
        char line[64];
        std::snprintf(line, sizeof line, "paused %d held %d\n", Env().GetPauseCount(), Env().IsHeld() ? 1 : 0);
        out += line;
        for (u32 s = 0; s < Env().GetSetCount(); ++s)
        {
            CScriptSet& set = *Env().GetSet(s);
            for (u32 b = 0; b < set.GetBlockCount(); ++b)
            {
                CBlockBase& block = *set.GetBlocks()[b];
                std::snprintf(line, sizeof line, "%s flags %02x", block.GetId(), block.GetFlags());
                out += line;
                CBlockBase::SInputSets sets;
                block.GetInputSets(sets);
                for (u32 i = 0; i < sets.Count; ++i)
                {
                    out += " {";
                    for (const u64 guid : sets.Set[i]->GetReceived())
                        out += std::to_string(guid) + ",";
                    out += "}";
                }
                if (auto* minigame = dynamic_cast<CMinigameBlock*>(&block))
                    out += minigame->IsReady() && minigame->GetMinigame() ? " playing" : "";
                out += "\n";
            }
            out += "ready:";
            for (const CActionBlock* action : set.GetHintIndex().GetReadyActions())
                out += std::string(" ") + action->GetId();
            for (u32 d = 0; d < set.GetHintIndex().GetAvailableSceneBlockCount(); ++d)
                out += std::string(" ") + set.GetHintIndex().GetAvailableSceneBlocks()[d]->GetId();
            out += " minigames " + std::to_string(set.GetHintIndex().GetReadyMinigameCount()) + "\n";
            if (const qe::CScene* scene = set.GetScene())
            {
                out += scene->GetName().GetText();
                for (const qe::CSceneObject* object : scene->GetObjects())
                    out += std::string(" ") + object->GetNameCStr() + ":" + std::to_string(object->GetFlags());
                out += "\n";
            }
        }
        out += "inventory:";
        for (const std::string& item : m_Inventory)
            out += " " + item;
        out += "\nscenes:";
        for (const s32 scene : m_Scenes)
            out += " " + m_Content.scenes[static_cast<size_t>(scene)];
        return out + "\n";
    }

    // The game's side of the commands.
    void OpenScene(const char* name)
    {
        const s32 index = SceneIndex(name);
        if (index < 0)
            return;
        if (m_Content.closeUp[static_cast<size_t>(index)])
        {
            if (std::find(m_Scenes.begin(), m_Scenes.end(), index) != m_Scenes.end() || m_Scenes.empty())
                return;
            m_Scenes.push_back(index);
            Event(index, true);
            return;
        }
        if (!m_Scenes.empty() && m_Scenes[0] == index)
            return;
        // The close-ups open now are left, top first, each once: a close event may open a
        // close-up again, and closing until none is open would then never end.
        const std::vector<s32> closeUps(m_Scenes.begin() + (m_Scenes.empty() ? 0 : 1), m_Scenes.end());
        m_Scenes.resize(std::min<size_t>(m_Scenes.size(), 1));
        for (auto it = closeUps.rbegin(); it != closeUps.rend(); ++it)
            Event(*it, false);
        if (!m_Scenes.empty())
        {
            const s32 left = m_Scenes[0];
            m_Scenes.clear();
            Event(left, false);
        }
        m_Scenes = {index};
        Event(index, true);
    }
    void Take(const std::string& item)
    {
        if (!HasItem(item))
            m_Inventory.push_back(item);
    }
    void Drop(const std::string& item) { m_Inventory.erase(std::remove(m_Inventory.begin(), m_Inventory.end(), item), m_Inventory.end()); }
    bool HasItem(const std::string& item) const
    {
        return std::find(m_Inventory.begin(), m_Inventory.end(), item) != m_Inventory.end();
    }
    const std::vector<std::string>& Inventory() const { return m_Inventory; }
    bool HasCloseUp() const { return m_Scenes.size() > 1; }
    qe::CMinigameBase* MakeMinigame()
    {
        m_Minigames.push_back(std::make_unique<CGenMinigame>());
        return m_Minigames.back().get();
    }

private:
    s32 SceneIndex(const char* name) const
    {
        for (size_t s = 0; s < m_Content.scenes.size(); ++s)
            if (m_Content.scenes[s] == name)
                return static_cast<s32>(s);
        return -1;
    }
    qe::scripts::CScriptSet* SetOf(s32 scene) const
    {
        const qe::CScene* found = m_Quest->FindScene(m_Content.scenes[static_cast<size_t>(scene)].c_str());
        return found ? found->GetScriptSet() : nullptr;
    }
    qe::scripts::CScriptSet* TopSet() const { return m_Scenes.empty() ? nullptr : SetOf(m_Scenes.back()); }
    void Event(s32 scene, bool open)
    {
        if (qe::scripts::CScriptSet* set = SetOf(scene))
            set->OnSceneEvent(open);
    }
    void CloseTop()
    {
        const s32 top = m_Scenes.back();
        m_Scenes.pop_back();
        Event(top, false);
    }

    const SContent& m_Content;
    std::vector<SImage>* m_Images;
    const u32 m_CutsAtStart;
    std::unique_ptr<qe::CQuest> m_Quest;
    std::vector<std::unique_ptr<CGenMinigame>> m_Minigames;
    std::vector<std::string> m_Inventory;
    std::vector<s32> m_Scenes;
    size_t m_Step = 0;
    bool m_InputDone = false;
};

// The test commands: each acts on the game being driven.
class CGameCommand : public qe::scripts::CCommandBase
{
public:
    enum class EKind
    {
        Wait,
        Take,
        Drop,
        Open,
    };
    CGameCommand(const qe::scripts::CCommandRecord& record, qe::CScene* scene, lv::gui::CBaseWidget* widget, EKind kind)
        : CCommandBase(scene, widget)
    {
        const char* argument = record.GetArgumentCount() > 0 ? record.GetArgument(0) : "";
        switch (kind)
        {
        case EKind::Wait: m_Left = std::max(1, std::atoi(argument)); return;
        case EKind::Take:
            if (g_Playing)
                g_Playing->Take(argument);
            break;
        case EKind::Drop:
            if (g_Playing)
                g_Playing->Drop(argument);
            break;
        case EKind::Open:
            if (g_Playing)
                g_Playing->OpenScene(argument);
            break;
        }
        Finish();
    }
    void Update() override
    {
        if (!IsFinished() && --m_Left <= 0)
            Finish();
    }

private:
    s32 m_Left = 0;
};

template <CGameCommand::EKind Kind>
qe::scripts::CCommandBase* MakeGameCommand(const qe::scripts::CCommandRecord& r, qe::CScene* s, lv::gui::CBaseWidget* w)
{
    return new CGameCommand(r, s, w, Kind);
}

inline qe::CMinigameBase* MakeGenMinigame(const char*)
{
    return g_Playing ? g_Playing->MakeMinigame() : nullptr;
}

// Registers the commands and the puzzle for as long as it lives, then gives the names back what
// they had.
class CGeneratorRegistry
{
public:
    CGeneratorRegistry()
    {
        lv::core::SetQuietMessageBoxes(true);
        using qe::scripts::CCommandFactory;
        for (const auto& [name, factory] : kCommands)
        {
            m_Replaced.emplace_back(name, CCommandFactory::Instance().Find(name));
            CCommandFactory::Instance().Register(name, factory);
        }
        qe::CMinigameFactory::Instance().Register("gen", MakeGenMinigame);
    }
    ~CGeneratorRegistry()
    {
        using qe::scripts::CCommandFactory;
        for (const auto& [name, factory] : m_Replaced)
        {
            if (factory)
                CCommandFactory::Instance().Register(name, factory);
            else
                CCommandFactory::Instance().Unregister(name);
        }
        qe::CMinigameFactory::Instance().Unregister("gen");
    }
    CGeneratorRegistry(const CGeneratorRegistry&) = delete;
    CGeneratorRegistry& operator=(const CGeneratorRegistry&) = delete;

private:
    static constexpr std::pair<const char*, qe::scripts::CCommandFactory::Factory> kCommands[] = {
        {"gwait", MakeGameCommand<CGameCommand::EKind::Wait>},
        {"gtake", MakeGameCommand<CGameCommand::EKind::Take>},
        {"gdrop", MakeGameCommand<CGameCommand::EKind::Drop>},
        {"open_scene", MakeGameCommand<CGameCommand::EKind::Open>}};
    std::vector<std::pair<const char*, qe::scripts::CCommandFactory::Factory>> m_Replaced;
};

// The next input, chosen from what the game shows.
inline SInput NextInput(CChoices& in, const CGame& game, const SContent& content)
{
    SInput input;
    const u32 roll = in.Below(100);
    if (roll < 55)
    {
        input.kind = SInput::EKind::Click;
        input.object = ObjectName(static_cast<s32>(in.Below(kObjectsPerScene)));
        if (!game.Inventory().empty() && in.Chance(40))
            input.item = game.Inventory()[in.Below(static_cast<u32>(game.Inventory().size()))];
    }
    else if (roll < 65 && game.HasCloseUp())
        input.kind = SInput::EKind::Close;
    else if (roll < 75 && !content.minigames.empty())
    {
        input.kind = SInput::EKind::Solve;
        input.object = content.minigames[in.Below(static_cast<u32>(content.minigames.size()))];
    }
    else if (roll < 90)
    {
        input.kind = SInput::EKind::Frames;
        input.frames = 1 + static_cast<s32>(in.Below(6));
    }
    else
        input.kind = SInput::EKind::Quit;
    return input;
}

// What one seed found: empty when every continued game stood as the game played on.
struct SResult
{
    bool ran = false;
    size_t images = 0;
    size_t compared = 0;
    std::string failure;
};

// Plays the quest for `steps` inputs, each chosen by `next` from the game as it stands, and
// continues the images the game built (evenly spread, maxImages at the most).
template <typename Next>
SResult PlayAndContinue(const SContent& content, size_t steps, Next&& next, size_t maxImages = 40)
{
    SResult result;
    std::vector<SImage> images;
    std::vector<SInput> inputs;
    // The played game's state at each step where no tree ran (empty where one did).
    std::vector<std::string> states;
    {
        CGame game(content, &images);
        if (!game.IsValid())
            return result;
        game.SetStep(0, false);
        game.Start();
        // Content that runs away is played up to the step before its first cut chain: the
        // state after a cut is not one the comparison can use.
        bool ranAway = game.RanAway();
        for (size_t step = 0; step < steps && !ranAway; ++step)
        {
            g_Playing = &game;
            game.SetStep(step, false);
            const bool idle = game.Settle();
            if ((ranAway = game.RanAway()))
                break;
            states.push_back(idle ? game.State() : std::string());
            inputs.push_back(next(game, step));
            game.SetStep(step, true);
            game.Apply(inputs.back());
            ranAway = game.RanAway();
        }
        if (!ranAway)
        {
            g_Playing = &game;
            game.SetStep(steps, false);
            const bool idle = game.Settle();
            if (!(ranAway = game.RanAway()))
                states.push_back(idle ? game.State() : std::string());
        }
        if (ranAway)
        {
            if (states.empty())
                return result;
            if (inputs.size() == states.size())
                inputs.pop_back();
            // Images built at or after the cut's step are not continued.
            std::erase_if(images, [&](const SImage& image) { return image.step > inputs.size(); });
        }
    }
    result.ran = true;
    result.images = images.size();
    // Images spread over the whole game when there are more than can be continued.
    const size_t stride = images.size() > maxImages ? (images.size() + maxImages - 1) / maxImages : 1;
    for (size_t i = 0; i < images.size(); i += stride)
    {
        const SImage& image = images[i];
        CGame game(content, nullptr);
        if (!game.Continue(image))
        {
            result.failure = "image " + std::to_string(i) + " does not load";
            break;
        }
        for (size_t step = image.step; step <= inputs.size(); ++step)
        {
            g_Playing = &game;
            const bool idle = game.Settle();
            if (game.RanAway())
            {
                result.failure = "image " + std::to_string(i) + " (continued from step " + std::to_string(image.step) +
                                 "): at step " + std::to_string(step) + " only the continued game runs away\n";
                break;
            }
            if (states[step].empty() || !idle)
            {
                if (states[step].empty() != !idle)
                    result.failure = "image " + std::to_string(i) + " (continued from step " + std::to_string(image.step) +
                                     "): at step " + std::to_string(step) + " only one game still runs a tree\n";
                // Where both still run one, the two may be frames apart from here on.
                break;
            }
            const std::string state = game.State();
            ++result.compared;
            if (state != states[step])
            {
                result.failure = "image " + std::to_string(i) + " (continued from step " + std::to_string(image.step) +
                                 ") differs at step " + std::to_string(step) + "\n--- played on:\n" + states[step] +
                                 "--- continued:\n" + state;
                break;
            }
            if (step < inputs.size())
            {
                game.Apply(inputs[step]);
                if (game.RanAway())
                {
                    result.failure = "image " + std::to_string(i) + " (continued from step " + std::to_string(image.step) +
                                     "): at step " + std::to_string(step) + " only the continued game runs away\n";
                    break;
                }
            }
        }
        if (!result.failure.empty())
        {
            std::string played;
            for (size_t s = 0; s < inputs.size(); ++s)
                played += std::to_string(s) + ": " + inputs[s].Text() + "\n";
            result.failure += "--- quest:\n" + content.description + "--- input:\n" + played;
            break;
        }
    }
    return result;
}

// A quest made from the seed (and bytes), played by generated input.
inline SResult PlaySeed(u64 seed, size_t steps, const u8* bytes = nullptr, size_t size = 0, size_t maxImages = 40)
{
    CChoices in(seed, bytes, size);
    CContentMaker maker(in);
    const std::unique_ptr<SContent> content = maker.Make();
    if (!content)
        return {};
    SResult result = PlayAndContinue(*content, steps, [&](const CGame& game, size_t) { return NextInput(in, game, *content); },
                                     maxImages);
    if (!result.failure.empty())
        result.failure = "seed " + std::to_string(seed) + ": " + result.failure;
    return result;
}

} // namespace scriptplay
