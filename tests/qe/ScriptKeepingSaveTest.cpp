#include "KeepingSaver.h"
#include "ScriptBlockFixture.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace lv::content;
using namespace qe::scripts;
using namespace qetest;

namespace {

class ScriptKeepingSaveTest : public CBlockTestBase
{
};

// Scene "s": a block of every kind that keeps input sets, each of its lists naming a source block
// of its own (guids from 101 on, on the area "box"), among them a door whose commands before the
// opening wait, and a plain action on "knob". Scene "t" holds actions, one heard; scene "u" only
// an or block, which keeps no input sets.
std::vector<SBlockScene> KeepingScenes()
{
    u64 source = 100;
    std::vector<SScriptBlock> blocks;
    const auto from = [&]() { return std::vector<u64>{++source}; };
    SScriptBlock action = ScriptAction(1, "action", "door");
    action.unblockInputs = from();
    action.conditionInputs = from();
    SScriptBlock autoAction = ScriptBlock(EScriptBlockKind::AutoAction, 2, "auto");
    autoAction.unblockInputs = from();
    SScriptBlock environment = ScriptBlock(EScriptBlockKind::Environment, 3, "environment");
    environment.object = "chest";
    environment.commandSets = {{"", ScriptRec("environment")}};
    environment.blockInputs = from();
    environment.unblockInputs = from();
    SScriptBlock group = ScriptBlock(EScriptBlockKind::Group, 4, "group");
    group.members = {1};
    group.blockInputs = from();
    group.unblockInputs = from();
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 5, "cycle");
    cycle.members = {2};
    cycle.blockInputs = from();
    cycle.unblockInputs = from();
    cycle.loopInputs = from();
    SScriptBlock minigame = ScriptBlock(EScriptBlockKind::Minigame, 6, "minigame");
    minigame.minigame = "demo";
    minigame.unblockInputs = from();
    minigame.conditionInputs = from();
    SScriptBlock door = ScriptDoor(7, "door", "lamp", "t");
    door.preOpen = {SScriptCommand::Named("hold", {})};
    door.blockInputs = from();
    door.unblockInputs = from();
    SScriptBlock event = ScriptBlock(EScriptBlockKind::SceneEvent, 8, "event");
    event.unblockInputs = from();
    event.commands = ScriptRec("event");
    blocks = {action, autoAction, environment,
              group,  cycle,      minigame,
              door,   event,      ScriptAction(9, "plain", "knob")};
    for (u64 guid = 101; guid <= source; ++guid)
        blocks.push_back(ScriptAction(guid, ("source" + std::to_string(guid)).c_str(), "box"));
    // An or block's state is its flags alone.
    SScriptBlock either = ScriptBlock(EScriptBlockKind::Or, 300, "either");
    either.inputs = {202};
    SScriptBlock other = ScriptAction(200, "other", "door");
    other.conditionInputs = {201};
    return {{"s", 1, blocks, {"door", "box", "chest", "lamp", "knob"}},
            {"t", 2, {other, ScriptAction(201, "heard", "box"), ScriptAction(202, "walk", "chest")}},
            {"u", 3, {either}}};
}

CBlockBase* BlockOfGuid(const CScriptEnvironment& environment, u64 guid)
{
    for (u32 s = 0; s < environment.GetSetCount(); ++s)
        for (u32 i = 0; i < environment.GetSet(s)->GetBlockCount(); ++i)
            if (environment.GetSet(s)->GetBlocks()[i]->GetGuid() == guid)
                return environment.GetSet(s)->GetBlocks()[i];
    return nullptr;
}

// Where the block's saved bytes (its flags byte, then its input sets' bits) start in the quest's
// state: the environment ends the state (set count; per set its guid, block count, then per block
// its guid and bytes; the tail).
size_t SavedBlockAt(const CBlockQuest& quest, const std::vector<u8>& state, const CBlockBase* wanted)
{
    const CScriptEnvironment& environment = quest.Env();
    size_t at = state.size() - static_cast<size_t>(environment.GetSaveSize()) + 4;
    for (u32 s = 0; s < environment.GetSetCount(); ++s) {
        const CScriptSet& set = *environment.GetSet(s);
        at += 8 + 4;
        for (u32 i = 0; i < set.GetBlockCount(); ++i) {
            if (set.GetBlocks()[i] == wanted)
                return at + 8;
            at += 8 + static_cast<size_t>(set.GetBlocks()[i]->GetSaveSize());
        }
    }
    ADD_FAILURE() << "no such block";
    return 0;
}

} // namespace

// Every way a script set's saved bytes change reaches a save that keeps the bytes of unchanged
// sets: a block's flags, each input set of every kind heard and cleared, a load. Each image stays
// byte for byte the whole save's, whichever of the two buffers last held the set.
TEST_F(ScriptKeepingSaveTest, KeptImagesHoldEveryChangeOfTheBlocks)
{
    CBlockQuest quest(KeepingScenes());
    CKeepingSaver saver(quest.Quest());
    saver.SaveAndCompare("the first save");
    saver.SaveAndCompare("nothing changed", false);
    quest.Quest().UpdateScripts();
    saver.SaveAndCompare("the first tick's refresh");

    // Flags, through the blocks' own steps.
    EXPECT_TRUE(quest.Use("knob"));
    saver.SaveAndCompare("an action used");
    quest.Get("plain")->Block();
    saver.SaveAndCompare("an action blocked");
    quest.Get("plain")->Unblock();
    saver.SaveAndCompare("an action unblocked");
    quest.Get("source114")->NotifyListeners(false);
    saver.SaveAndCompare("a door's lock lifted");
    EXPECT_TRUE(quest.Use("lamp"));
    EXPECT_EQ(quest.Get<CSceneBlock>("door")->GetPhase(), CSceneBlock::kPreOpen);
    saver.SaveAndCompare("a door in its commands before the opening");
    g_HoldRelease = true;
    quest.Quest().UpdateScripts();
    saver.SaveAndCompare("the door opened");
    EXPECT_TRUE(quest.Use("chest", "", 1));
    saver.SaveAndCompare("an action of another set used");

    // Every input set of every kind, heard (quietly: nothing else changes) and cleared.
    std::set<EBlockKind> kinds;
    u32 inputSets = 0;
    CScriptSet& first = quest.Set(0);
    for (u32 i = 0; i < first.GetBlockCount(); ++i) {
        CBlockBase* block = first.GetBlocks()[i];
        CBlockBase::SInputSets sets;
        block->GetInputSets(sets);
        for (u32 k = 0; k < sets.Count; ++k) {
            if (sets.Set[k]->GetExpectedCount() == 0)
                continue; // saved as no bytes
            const std::string what = std::string(block->GetId()) + "'s input set " + std::to_string(k);
            ASSERT_EQ(sets.Set[k]->GetExpectedCount(), 1u) << what;
            CBlockBase* source = BlockOfGuid(quest.Env(), sets.Set[k]->GetList().Get(0));
            ASSERT_NE(source, nullptr) << what;
            source->NotifyListeners(true);
            ASSERT_EQ(sets.Set[k]->GetReceivedCount(), 1u) << what;
            saver.SaveAndCompare(what + " heard");
            source->NotifyListeners(true);
            saver.SaveAndCompare(what + " heard again", false);
            sets.Set[k]->Clear();
            saver.SaveAndCompare(what + " cleared");
            sets.Set[k]->Clear();
            saver.SaveAndCompare(what + " cleared again", false);
            source->NotifyListeners(true);
            saver.SaveAndCompare(what + " heard once more");
            kinds.insert(block->GetKind());
            ++inputSets;
        }
    }
    EXPECT_EQ(kinds.size(), 8u) << "every kind that keeps input sets";
    EXPECT_EQ(inputSets, 15u);
    quest.Get("cycle")->Reset();
    saver.SaveAndCompare("a cycle reset");

    // Loads: a state whose only difference is the flags of a block without input sets, one whose
    // only difference is one input set's bits, and another game's.
    std::vector<u8> state = quest.SaveState();
    state[SavedBlockAt(quest, state, quest.Get("either"))] ^= COrBlock::kBlocked;
    ASSERT_TRUE(quest.Quest().Load(state.data(), static_cast<s32>(state.size())));
    saver.SaveAndCompare("a load of other flags");
    state = quest.SaveState();
    CBlockBase* event = quest.Get("event");
    ASSERT_EQ(state[SavedBlockAt(quest, state, event) + 1], 1u);
    state[SavedBlockAt(quest, state, event) + 1] = 0;
    ASSERT_TRUE(quest.Quest().Load(state.data(), static_cast<s32>(state.size())));
    saver.SaveAndCompare("a load of other input bits");
    CBlockQuest other(KeepingScenes());
    ASSERT_TRUE(quest.Quest().Load(other.SaveState().data(), quest.Quest().GetStateSize()));
    saver.SaveAndCompare("a load of a new game's state");
}

// A new script environment of the same quest: its sets' marks start again, and what the buffers
// kept of the old one's sets is never taken for them, even at a mark that the new one reaches.
TEST_F(ScriptKeepingSaveTest, KeptBytesOfAnotherEnvironmentAreNotTaken)
{
    CBlockQuest quest(KeepingScenes());
    CKeepingSaver saver(quest.Quest());
    saver.SaveAndCompare("the first save");
    quest.Get("source101")->Block();
    saver.SaveAndCompare("one block blocked");
    quest.BuildScripts();
    quest.Get("plain")->Block();
    saver.SaveAndCompare("another block of a new environment blocked");
}

// The checksum of a kept scene or set is the one of the bytes it was kept with: a set saved again
// alone before the environment's tail, sets saved again side by side and kept later, a long
// scene (summed as it is saved) after the scene count, and builds that failed after the quest's
// bytes, so that one buffer is written again while the other holds an older state of the same
// set in the same place.
TEST_F(ScriptKeepingSaveTest, KeptChecksumsAreOfTheBytesKept)
{
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("area" + std::to_string(i));
    SBlockScene wide{"v", 4, {ScriptAction(400, "far", "area0")}};
    wide.objects.clear();
    for (const std::string& name : names)
        wide.objects.push_back(name.c_str());
    std::vector<SBlockScene> scenes = KeepingScenes();
    scenes.insert(scenes.begin(), wide);
    CBlockQuest quest(scenes);
    qe::CScene& first = *quest.Quest().GetScene(0);
    ASSERT_GE(first.GetStateSize(), 1024) << "a long piece";
    CKeepingSaver saver(quest.Quest());
    saver.SaveAndCompare("the first save");
    saver.SaveAndCompare("nothing changed", false);
    first.FindObject("area7")->ToggleFlags(qe::CSceneObject::kHidden);
    saver.SaveAndCompare("the long scene");
    saver.SaveAndCompare("the long scene kept", false);
    quest.Get("either")->Block();
    saver.SaveAndCompare("the last set alone");
    saver.SaveAndCompare("the last set kept", false);
    saver.SaveAndCompare("the last set kept in its own buffer", false);
    quest.Get("walk")->Block();
    saver.SaveAndCompare("a set between two kept ones, the build failed", true, false);
    quest.Get("other")->Block();
    quest.Get("either")->Unblock();
    saver.SaveAndCompare("two sets side by side, the build failed again", true, false);
    saver.SaveAndCompare("nothing changed, the buffer written a third time", false);
    saver.SaveAndCompare("nothing changed, the other buffer", false);
    saver.SaveAndCompare("nothing changed, back in the first", false);
}
