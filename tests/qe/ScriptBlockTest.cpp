/*
 * Exercises the script block engine end to end. Each test builds a CBlockQuest from SBlockScene
 * lists of SScriptBlock images and drives it through ticks (UpdateScripts), refreshes, clicks and
 * object uses. It then checks which blocks fire, what they record in the shared g_BlockRuns list
 * and which minigames appear in g_Minigames. Blocks are wired to each other by guid lists
 * (unblock, block, condition, loop, member and or inputs), and a block's listeners are kept in set
 * and block order. Many tests save one quest's state, load it into a second quest built from the
 * same scenes, and expect the same flags, pending notices and save budget to come back, or expect
 * a foreign state to be refused. The last scenario plays every kind once from in-memory images and
 * once from XML and compares the saved bytes.
 */
#include "ScriptBlockFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lv::content;
using namespace qe::scripts;
using namespace qetest;

namespace {

class ScriptBlockTest : public CBlockTestBase
{
};

} // namespace

TEST_F(ScriptBlockTest, InputSetsCountEachInputOnceAndEmptyListsAreComplete)
{
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(2, "b", "box"), ScriptAction(3, "c", "chest")}}});
    u8 bytes[16] = {};
    // The list is two eight-byte entries; setting the first byte of each makes it name guids 1 and
    // 2, so blocks "a" and "b" count and "c" (guid 3) does not.
    bytes[0] = 1;
    bytes[8] = 2;
    CBlockInputSet set(SGuidList{bytes, 2});
    EXPECT_FALSE(set.IsComplete());
    // Add returns true only on the call that completes the set, so a block the list does not name
    // is neither counted nor completing.
    EXPECT_FALSE(set.Add(quest.Get("c")));
    EXPECT_EQ(set.GetReceivedCount(), 0u);
    EXPECT_FALSE(set.Add(quest.Get("a")));
    // A second notice from the same block is a duplicate: the count stays at one and the set is
    // still incomplete.
    EXPECT_FALSE(set.Add(quest.Get("a")));
    EXPECT_EQ(set.GetReceivedCount(), 1u);
    EXPECT_TRUE(set.Add(quest.Get("b")));
    // Clear forgets every received entry, so the two-entry set is incomplete again.
    set.Clear();
    EXPECT_FALSE(set.IsComplete());
    // An empty list has nothing to wait for, so a set built from it is complete from the start.
    EXPECT_TRUE(CBlockInputSet(SGuidList{}).IsComplete());
}

TEST_F(ScriptBlockTest, QuietNotificationOnlyRecords)
{
    SScriptBlock auto1 = ScriptBlock(EScriptBlockKind::AutoAction, 2, "auto");
    auto1.unblockInputs = {1};
    auto1.commands = ScriptRec("auto");
    SScriptBlock action = ScriptAction(3, "act", "box");
    action.conditionInputs = {1};
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door"), auto1, action}}});
    CBlockBase* a = quest.Get("a");
    // Block "a" has two listeners here: "auto" through its unblock list and "act" through its
    // condition list.
    ASSERT_EQ(a->GetListenerCount(), 2u);
    quest.Env().RefreshAll();
    // The true argument makes the notice quiet: the listeners' input sets record it, but nothing
    // runs and nothing becomes ready until the next refresh.
    a->NotifyListeners(true);
    EXPECT_TRUE(g_BlockRuns.empty());
    EXPECT_FALSE(quest.Get<CAutoActionBlock>("auto")->IsDone());
    EXPECT_FALSE(IsActionReady(quest.Set(0), quest.Get("act")));
    // The input is in: the next refresh finds both ready.
    quest.Env().RefreshAll();
    // Only "auto" records anything; "act" is an action and waits for a use, so it is merely ready.
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"auto"});
    EXPECT_TRUE(IsActionReady(quest.Set(0), quest.Get("act")));
}

TEST_F(ScriptBlockTest, TreeFinishingWhileBuiltPausesAndResumesAtOnce)
{
    SScriptBlock now = ScriptBlock(EScriptBlockKind::AutoAction, 1, "now");
    now.commands = ScriptRec("now");
    SScriptBlock bad = ScriptBlock(EScriptBlockKind::AutoAction, 2, "bad");
    // The command name has no registered handler, so building this block's tree fails.
    bad.commands = {SScriptCommand::Named("not_registered")};
    CBlockQuest quest({{"s", 1, {now, bad}}});
    quest.Quest().UpdateScripts();
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"now"});
    // The tree of "now" runs to its end while it is being built, so the pause it takes is released
    // in the same tick and none is left over.
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);
    // One save as "now" ends; the bad tree, which fails as it is built, asks for none.
    EXPECT_EQ(quest.m_Saver.saves, 1);
    EXPECT_TRUE(quest.Get<CAutoActionBlock>("now")->IsDone());
    EXPECT_FALSE(quest.Get<CAutoActionBlock>("bad")->IsDone());
    // A failed build leaves no tree behind and the block stays undone, so it does not tell
    // "next"-style listeners anything.
    EXPECT_FALSE(quest.Get("bad")->HasTree());
}

TEST_F(ScriptBlockTest, AutoActionWithoutCommandsCompletesAtOnce)
{
    SScriptBlock empty = ScriptBlock(EScriptBlockKind::AutoAction, 1, "empty");
    SScriptBlock next = ScriptBlock(EScriptBlockKind::AutoAction, 2, "next");
    next.unblockInputs = {1};
    next.commands = ScriptRec("next");
    CBlockQuest quest({{"s", 1, {empty, next}}});
    quest.Quest().UpdateScripts();
    // With no commands there is no tree to run, so the block is done in the first update and its
    // notice unblocks "next" within that same update.
    EXPECT_TRUE(quest.Get<CAutoActionBlock>("empty")->IsDone());
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"next"});
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);
}

TEST_F(ScriptBlockTest, ActionBlockFiresOnceOnItsObject)
{
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door")}}});
    CActionBlock* a = quest.Get<CActionBlock>("a");
    quest.Quest().UpdateScripts();
    EXPECT_TRUE(IsActionReady(quest.Set(0), a));
    // Using an object the block does not watch returns false and fires nothing.
    EXPECT_FALSE(quest.Use("box"));
    // The block expects no item; using the door with "key" is not its use, so it returns false.
    EXPECT_FALSE(quest.Use("door", "key"));
    EXPECT_TRUE(quest.Use("door"));
    EXPECT_TRUE(a->IsDone());
    // Once done, the action is no longer offered, and a second use of the door finds no taker.
    EXPECT_FALSE(IsActionReady(quest.Set(0), a));
    EXPECT_FALSE(quest.Use("door"));
    // "a" appears once: the second use did not run the commands again.
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"a"});
}

TEST_F(ScriptBlockTest, ActionBlockIncorrectUseCommandSetsAndBlocking)
{
    SScriptBlock box = ScriptAction(2, "box", "box", "key");
    box.conditionInputs = {1};
    box.incorrect = ScriptRec("too early");
    box.commandSets = {{"coin", ScriptRec("coin")}};
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door"), box}}});
    CActionBlock* b = quest.Get<CActionBlock>("box");
    quest.Quest().UpdateScripts();
    // The condition on "a" is not met yet, so the correct use runs the incorrect commands instead;
    // the use still counts as taken and returns true.
    EXPECT_TRUE(quest.Use("box", "key"));
    // Named command sets run on their item whatever the conditions, and they can run again, since
    // they leave the block undone.
    EXPECT_TRUE(quest.Use("box", "coin"));
    // An item that matches neither the correct use nor any command set is refused.
    EXPECT_FALSE(quest.Use("box", "other"));
    EXPECT_FALSE(b->IsDone());
    // A loud notice from "a" fills the condition set, which makes the action ready right away
    // without a refresh.
    quest.Get("a")->NotifyListeners(false);
    EXPECT_TRUE(IsActionReady(quest.Set(0), b));
    // While blocked, the action is not ready and the correct use is refused.
    b->Block();
    EXPECT_FALSE(IsActionReady(quest.Set(0), b));
    EXPECT_FALSE(quest.Use("box", "key"));
    b->Unblock();
    EXPECT_TRUE(IsActionReady(quest.Set(0), b));
    EXPECT_TRUE(quest.Use("box", "coin"));
    EXPECT_TRUE(quest.Use("box", "key"));
    EXPECT_TRUE(b->IsDone());
    // The run list holds the incorrect commands once, the coin set twice and the correct commands
    // last.
    EXPECT_EQ(g_BlockRuns, (std::vector<std::string>{"too early", "coin", "coin", "box"}));
}

TEST_F(ScriptBlockTest, CorrectUseWinsOverIncorrectUseAndEnvironmentSets)
{
    SScriptBlock early = ScriptAction(2, "early", "chest", "key");
    // Guid 9 belongs to "never", whose item no use supplies, so this condition is never met.
    early.conditionInputs = {9};
    early.incorrect = ScriptRec("early incorrect");
    SScriptBlock late = ScriptAction(3, "late", "chest", "key");
    SScriptBlock env = ScriptBlock(EScriptBlockKind::Environment, 4, "env");
    env.object = "door";
    env.commandSets = {{"", ScriptRec("env")}};
    CBlockQuest quest({{"s", 1, {ScriptAction(9, "never", "lamp", "nothing"), early, late, ScriptAction(1, "a", "door"), env}}});
    quest.Quest().UpdateScripts();
    // Two blocks take chest with key: "early" is not ready and would run its incorrect commands,
    // but "late" is ready, and the ready block's correct use wins.
    EXPECT_TRUE(quest.Use("chest", "key"));
    // The door has both an action and an environment set with an empty item; the undone action
    // takes the click first.
    EXPECT_TRUE(quest.Use("door"));
    EXPECT_EQ(g_BlockRuns, (std::vector<std::string>{"late", "a"}));
    EXPECT_TRUE(quest.Use("door"));
    // With "a" done, the same click falls through to the environment's command set.
    EXPECT_EQ(g_BlockRuns.back(), "env");
}

TEST_F(ScriptBlockTest, RunningTreeTakesNoClicks)
{
    SScriptBlock a = ScriptAction(1, "a", "door");
    // The held command keeps the tree running until g_HoldRelease is set, which keeps the script
    // paused.
    a.correct = {SScriptCommand::Named("hold")};
    CBlockQuest quest({{"s", 1, {a, ScriptAction(2, "b", "box")}}});
    quest.Quest().UpdateScripts();
    EXPECT_TRUE(quest.Use("door"));
    EXPECT_TRUE(quest.Quest().IsScriptPaused());
    // While a tree runs, uses and clicks are turned away, even on blocks that are ready.
    EXPECT_FALSE(quest.Use("box"));
    EXPECT_FALSE(quest.Set(0).GetScene()->HandleClick({5, 5}, ""));
    // Releasing the hold lets the next update finish the tree and lift the pause.
    g_HoldRelease = true;
    quest.Quest().UpdateScripts();
    EXPECT_FALSE(quest.Quest().IsScriptPaused());
    // One save, when the held tree let go.
    EXPECT_EQ(quest.m_Saver.saves, 1);
    EXPECT_TRUE(quest.Use("box"));
}

// A fired block's notice is saved as pending before any listener hears of it, and once more when
// all of them have (here their steps start nothing that runs on). A game loaded from the first
// save tells the listeners at its first tick, loudly, and nothing before; one loaded from the
// second has them as they were.
TEST_F(ScriptBlockTest, ANoticeIsSavedPendingBeforeItsListenersHearOfItAndAgainOnceTheyHave)
{
    // The scenes are built by a lambda so that each of the three quests gets its own copy of
    // identical content, which loading requires.
    const auto scenes = [] {
        SScriptBlock way = ScriptDoor(2, "way", "chest", "t");
        way.blockInputs = {1};
        SScriptBlock either = ScriptBlock(EScriptBlockKind::Or, 3, "either");
        either.inputs = {1};
        return std::vector<SBlockScene>{{"s", 1, {ScriptAction(1, "a", "door"), way, either}}};
    };
    CBlockQuest first(scenes());
    first.Quest().UpdateScripts();
    std::vector<std::vector<u8>> saves;
    // Each save the quest asks for is captured as a full state image, so the pending and delivered
    // moments can be loaded separately.
    first.m_Saver.onSave = [&] { saves.push_back(first.SaveState()); };
    ASSERT_TRUE(first.Use("door"));
    // Exactly two images are expected: one taken before delivery with the notice pending, and one
    // taken after all listeners heard it.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_FALSE(first.Get("a")->IsNoticePending());
    EXPECT_FALSE(first.Get<CSceneBlock>("way")->IsAvailable());
    EXPECT_TRUE(first.Get<COrBlock>("either")->IsDone());

    CBlockQuest before(scenes());
    ASSERT_TRUE(before.Quest().Load(saves[0].data(), static_cast<s32>(saves[0].size())));
    before.Quest().RefreshScripts();
    EXPECT_TRUE(before.Get<CActionBlock>("a")->IsDone());
    EXPECT_TRUE(before.Get("a")->IsNoticePending());
    // After the load's refresh, the door is still available because the pending notice that blocks
    // it has not been told yet.
    EXPECT_TRUE(before.Get<CSceneBlock>("way")->IsAvailable()) << "told before the game was loaded";
    EXPECT_FALSE(before.Get<COrBlock>("either")->IsDone());
    // The first tick delivers the loaded notice loudly: the door is blocked and the or block
    // completes.
    before.Quest().UpdateScripts();
    EXPECT_FALSE(before.Get("a")->IsNoticePending());
    EXPECT_FALSE(before.Get<CSceneBlock>("way")->IsAvailable());
    EXPECT_TRUE(before.Get<COrBlock>("either")->IsDone());

    CBlockQuest after(scenes());
    ASSERT_TRUE(after.Quest().Load(saves[1].data(), static_cast<s32>(saves[1].size())));
    after.Quest().RefreshScripts();
    EXPECT_FALSE(after.Get("a")->IsNoticePending());
    EXPECT_FALSE(after.Get<CSceneBlock>("way")->IsAvailable());
    EXPECT_TRUE(after.Get<COrBlock>("either")->IsDone());
    // g_BlockRuns is shared by all three quests, yet it holds "a" only once: neither load runs the
    // action's commands again.
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"a"});
}

// Flags a saved game may hold that no save of this build makes: a minigame block completed and
// not yet done is completed at the next update, with the pause its completion holds; a group,
// which never fires, delivers no pending notice.
TEST_F(ScriptBlockTest, LoadedFlagsThatNoSaveMakesLeaveTheScriptsWhole)
{
    SScriptBlock mg = ScriptBlock(EScriptBlockKind::Minigame, 1, "mg");
    mg.minigame = "demo";
    SScriptBlock after = ScriptBlock(EScriptBlockKind::AutoAction, 2, "after");
    after.unblockInputs = {1};
    after.commands = ScriptRec("after");
    SScriptBlock group = ScriptBlock(EScriptBlockKind::Group, 3, "group");
    SScriptBlock listener = ScriptBlock(EScriptBlockKind::Or, 4, "listener");
    listener.inputs = {3};
    const std::vector<SBlockScene> scenes{{"s", 1, {mg, after, group, listener}}};
    CBlockQuest first(scenes);
    std::vector<u8> state = first.SaveState();
    // SavedFlags gives a writable reference to a block's flags byte inside the saved state; here
    // it writes flags no save of this build produces.
    first.SavedFlags(state, "mg") = CMinigameBlock::kCompleted;
    first.SavedFlags(state, "group") = CBlockBase::kNoticePending;

    CBlockQuest second(scenes);
    ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
    second.Quest().RefreshScripts();
    // The completed but undone minigame holds one pause as soon as the scripts are refreshed.
    EXPECT_EQ(second.Env().GetPauseCount(), 1);
    second.Quest().UpdateScripts();
    EXPECT_TRUE(second.Get<CMinigameBlock>("mg")->IsDone());
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"after"});
    EXPECT_EQ(second.Env().GetPauseCount(), 0);
    // Completing the minigame asks for at least one save, which m_Saver counts.
    EXPECT_GE(second.m_Saver.saves, 1);
    // The group's pending flag is ignored, so its listener "listener" is never told and stays
    // undone.
    EXPECT_FALSE(second.Get<COrBlock>("listener")->IsDone()) << "the group fired";
}

// The notice of a kind that has no done state (a scene's event without commands, a passage with
// commands after it, a command set, a cycle) stays heard in a saved game: its listeners' input
// sets come back as they were. The puzzle it freed plays again, the use it allowed is offered.
TEST_F(ScriptBlockTest, ANoticeOfAKindWithoutDoneStateOutlivesTheSave)
{
    // Each case gives a source block with guid 1 and a way to fire it; the same freed minigame and
    // allowed action listen to guid 1 in every case.
    struct SCase
    {
        const char* name;
        SScriptBlock source;
        std::function<void(CBlockQuest&)> fire;
    };
    SScriptBlock event = ScriptBlock(EScriptBlockKind::SceneEvent, 1, "event");
    event.openEvent = true;
    SScriptBlock passage = ScriptDoor(1, "passage", "door", "t");
    passage.postOpen = ScriptRec("arrived");
    SScriptBlock commands = ScriptBlock(EScriptBlockKind::Environment, 1, "commands");
    commands.object = "chest";
    commands.commandSets = {{"", ScriptRec("chest")}};
    // Freed, then held again by its block input: it tells nobody at the load's refresh.
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 1, "cycle");
    cycle.unblockInputs = {5};
    cycle.blockInputs = {6};
    // Each source's kind has no done state, so after a save only its listeners' input sets record
    // that it was heard.
    const SCase cases[] = {
        {"a scene's event", event, [](CBlockQuest& q) { q.Set(0).OnSceneEvent(true); }},
        {"a passage", passage, [](CBlockQuest& q) { EXPECT_TRUE(q.Use("door")); }},
        {"a command set", commands, [](CBlockQuest& q) { EXPECT_TRUE(q.Use("chest")); }},
        {"a cycle", cycle,
         [](CBlockQuest& q) {
             EXPECT_TRUE(q.Use("lamp"));
             EXPECT_TRUE(q.Use("bar"));
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // g_Minigames is shared between cases and quests, so it is emptied before each case to
        // count only that case's minigame.
        g_Minigames.clear();
        SScriptBlock freed = ScriptBlock(EScriptBlockKind::Minigame, 2, "freed");
        freed.minigame = "demo";
        freed.unblockInputs = {1};
        SScriptBlock allowed = ScriptAction(3, "allowed", "box");
        allowed.conditionInputs = {1};
        // Scene "t" exists so that the passage's target opens; the first scene lists the objects
        // the cases click, including "bar".
        const std::vector<SBlockScene> scenes{
            {"s", 1, {c.source, freed, allowed, ScriptAction(5, "lever", "lamp"), ScriptAction(6, "bar", "bar")},
             {"door", "box", "chest", "lamp", "bar"}},
            {"t", 2, {}}};
        CBlockQuest first(scenes);
        first.Quest().UpdateScripts();
        c.fire(first);
        // A second update lets the freed minigame block start its minigame, which the assertion
        // counts.
        first.Quest().UpdateScripts();
        ASSERT_EQ(g_Minigames.size(), 1u) << "the puzzle was not freed";
        const std::vector<u8> state = first.SaveState();
        // Emptied again so that only a minigame the loaded game starts is counted below.
        g_Minigames.clear();

        CBlockQuest second(scenes);
        ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
        second.Quest().RefreshScripts();
        // The loaded unblock set of "freed" is complete, so the refresh starts the puzzle again
        // from its saved inputs.
        EXPECT_EQ(g_Minigames.size(), 1u) << "the freed puzzle is not played again";
        EXPECT_TRUE(second.Get<CActionBlock>("allowed")->IsReady());
    }
}

// A loop comes back as far as it had heard: a cycle whose loop waits for a scene's opening and
// closing, of which only the opening came since the last loop, still waits for the closing after
// a save, and a second opening resets nothing.
TEST_F(ScriptBlockTest, AResetForgetsThatABlockFired)
{
    SScriptBlock opened = ScriptBlock(EScriptBlockKind::SceneEvent, 1, "opened");
    opened.openEvent = true;
    SScriptBlock closed = ScriptBlock(EScriptBlockKind::SceneEvent, 2, "closed");
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 3, "cycle");
    // The loop needs both events since the last loop; its members are both events and the lamp, so
    // a loop resets the lamp.
    cycle.loopInputs = {1, 2};
    cycle.members = {1, 2, 4};
    const std::vector<SBlockScene> scenes{{"s", 1, {opened, closed, cycle, ScriptAction(4, "lamp", "lamp")}}};
    CBlockQuest first(scenes);
    first.Quest().UpdateScripts();
    EXPECT_TRUE(first.Use("lamp"));
    first.Set(0).OnSceneEvent(true);
    first.Set(0).OnSceneEvent(false);
    // Opening then closing completes the loop, which resets the lamp so that it can be used again.
    ASSERT_FALSE(first.Get<CActionBlock>("lamp")->IsDone()) << "the loop did not reset the lamp";
    EXPECT_TRUE(first.Use("lamp"));
    first.Set(0).OnSceneEvent(true);
    // At this point the loop has heard only the opening since it last ran.
    const std::vector<u8> state = first.SaveState();

    CBlockQuest second(scenes);
    ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
    second.Quest().RefreshScripts();
    // A second opening is the same input again, so it completes nothing and the lamp stays done.
    second.Set(0).OnSceneEvent(true);
    EXPECT_TRUE(second.Get<CActionBlock>("lamp")->IsDone()) << "the loop ran without the closing";
    second.Set(0).OnSceneEvent(false);
    // The closing, the loop's other input, completes it and resets the lamp.
    EXPECT_FALSE(second.Get<CActionBlock>("lamp")->IsDone());
}

TEST_F(ScriptBlockTest, MinigameBlockLifeCycle)
{
    SScriptBlock mg = ScriptBlock(EScriptBlockKind::Minigame, 1, "mg");
    mg.minigame = "demo";
    // Arguments are handed to the minigame, where FindParam reads them back as text.
    mg.arguments = {{"level", "3"}};
    SScriptBlock after = ScriptBlock(EScriptBlockKind::AutoAction, 2, "after");
    after.unblockInputs = {1};
    after.commands = ScriptRec("after");
    CBlockQuest quest({{"s", 1, {mg, after}}});
    CMinigameBlock* block = quest.Get<CMinigameBlock>("mg");
    quest.Quest().UpdateScripts();
    ASSERT_EQ(g_Minigames.size(), 1u);
    EXPECT_EQ(g_MinigameLoads, 1);
    qe::CMinigameBase* game = g_Minigames[0].get();
    EXPECT_EQ(block->GetMinigame(), game);
    EXPECT_STREQ(game->FindParam("level"), "3");
    EXPECT_EQ(game->GetBlockGuid(), 1u);
    // The started minigame block is what the scene's hint index offers first.
    EXPECT_EQ(quest.Set(0).GetHintIndex().GetFirstReadyMinigame(), block);
    // Started again while it plays: still the one minigame.
    block->Block();
    block->Unblock();
    quest.Env().RefreshAll();
    EXPECT_EQ(g_Minigames.size(), 1u);

    // Its scene is a solved puzzle's only once the block is done.
    EXPECT_EQ(quest.Env().FindSolvedMinigameScene(1), nullptr);
    // Complete only marks the game; it is finished and the block done at the next update, and
    // until then the script is paused.
    game->Complete();
    EXPECT_FALSE(game->IsFinished());
    EXPECT_TRUE(quest.Quest().IsScriptPaused());
    EXPECT_EQ(quest.Env().FindSolvedMinigameScene(1), nullptr);
    quest.Quest().UpdateScripts();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(block->IsDone());
    // FindSolvedMinigameScene looks a block up by guid and returns the set's scene only for a done
    // minigame block; guid 2 is an auto action and 99 names no block.
    EXPECT_EQ(quest.Env().FindSolvedMinigameScene(1), quest.Set(0).GetScene());
    EXPECT_EQ(quest.Env().FindSolvedMinigameScene(2), nullptr) << "not a minigame block";
    EXPECT_EQ(quest.Env().FindSolvedMinigameScene(99), nullptr);
    // Once done, the block drops its minigame and the hint index no longer counts it as ready.
    EXPECT_EQ(block->GetMinigame(), nullptr);
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"after"});
    EXPECT_EQ(quest.Set(0).GetHintIndex().GetReadyMinigameCount(), 0u);
    quest.Env().RefreshAll();
    // A later refresh does not restart a done minigame.
    EXPECT_EQ(g_Minigames.size(), 1u);
}

TEST_F(ScriptBlockTest, MinigameRegistry)
{
    SScriptBlock x = ScriptBlock(EScriptBlockKind::Minigame, 1, "x");
    x.minigame = "x";
    SScriptBlock twice = ScriptBlock(EScriptBlockKind::Minigame, 2, "twice");
    twice.minigame = "twice";
    CBlockQuest quest({{"s", 1, {x, twice}}});
    // The factory is a single shared instance, so anything registered here stays registered for
    // later tests until it is unregistered at the end.
    qe::CMinigameFactory& factory = qe::CMinigameFactory::Instance();
    factory.Register("twice", MakeDemoMinigame);
    // The same name is registered twice; the test expects the instance made for "twice" to carry
    // kind 2.
    factory.Register("twice", MakeOtherMinigame);
    s32 callbacks = 0;
    // The created callback receives the context pointer unchanged and here counts creations in a
    // local variable.
    factory.SetCreatedCallback([](const char*, qe::CMinigameBase*, void* context) { ++*static_cast<s32*>(context); },
                               &callbacks);
    {
        CScratchLogCapture log;
        quest.Quest().UpdateScripts();
        EXPECT_TRUE(log.Contains("Minigame is not registered: 'x'"));
    }
    EXPECT_EQ(quest.Get<CMinigameBlock>("x")->GetMinigame(), nullptr);
    // Both minigame blocks count as ready in the hint index, including "x", which got no minigame.
    EXPECT_EQ(quest.Set(0).GetHintIndex().GetReadyMinigameCount(), 2u);
    ASSERT_EQ(g_Minigames.size(), 1u);
    EXPECT_EQ(static_cast<CDemoMinigame*>(g_Minigames[0].get())->m_Kind, 2);
    // The callback fired once, for the one minigame that could be created.
    EXPECT_EQ(callbacks, 1);
    // With the callback cleared, a direct Create still makes a minigame but calls nothing, so the
    // count stays at one.
    factory.SetCreatedCallback(nullptr, nullptr);
    EXPECT_NE(factory.Create(quest.Get<CMinigameBlock>("twice"), "twice"), nullptr);
    EXPECT_EQ(callbacks, 1);
    // Unregistering keeps the shared factory as it was for other tests.
    factory.Unregister("twice");
}

TEST_F(ScriptBlockTest, SceneBlockOpensItsTarget)
{
    SScriptBlock plain = ScriptDoor(1, "plain", "door", "attic");
    SScriptBlock post = ScriptDoor(2, "post", "box", "cellar");
    post.postOpen = ScriptRec("post");
    SScriptBlock locked = ScriptDoor(3, "locked", "chest", "attic");
    locked.blockInputs = {10};
    locked.unblockInputs = {11};
    SScriptBlock listener = ScriptBlock(EScriptBlockKind::Or, 4, "or");
    listener.inputs = {1, 2};
    CBlockQuest quest({{"s", 1,
                        {plain, post, locked, listener, ScriptAction(10, "lock", "lamp", "x"),
                         ScriptAction(11, "unlock", "lamp", "y")}}});
    CSceneBlock* door = quest.Get<CSceneBlock>("plain");
    quest.Quest().UpdateScripts();
    // Two doors are available: "locked" is held by its block input until something unblocks it.
    EXPECT_EQ(quest.Set(0).GetHintIndex().GetAvailableSceneBlockCount(), 2u);
    EXPECT_TRUE(quest.Use("door"));
    // The fixture records a door's opening as "open:" followed by the target scene.
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"open:attic"});
    EXPECT_EQ(door->GetPhase(), CSceneBlock::kIdle);
    // A door without after-open commands leaves the or block that listens to it undone.
    EXPECT_FALSE(quest.Get<COrBlock>("or")->IsDone());
    EXPECT_TRUE(quest.Use("box"));
    // The door with after-open commands runs them after the opening, and its notice completes the
    // or block.
    EXPECT_EQ(g_BlockRuns, (std::vector<std::string>{"open:attic", "open:cellar", "post"}));
    EXPECT_TRUE(quest.Get<COrBlock>("or")->IsDone());
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);

    CSceneBlock* gate = quest.Get<CSceneBlock>("locked");
    EXPECT_FALSE(gate->IsAvailable());
    EXPECT_FALSE(quest.Use("chest"));
    quest.Get("unlock")->NotifyListeners(false);
    // The unblock input frees the gate.
    EXPECT_TRUE(gate->IsAvailable());
    // A later block input closes it again, so the last notice decides.
    quest.Get("lock")->NotifyListeners(false);
    EXPECT_FALSE(gate->IsAvailable());
    EXPECT_FALSE(quest.Use("chest"));
}

TEST_F(ScriptBlockTest, GroupsCyclesSceneEventsEnvironmentAndOr)
{
    SScriptBlock group = ScriptBlock(EScriptBlockKind::Group, 20, "group");
    group.unblockInputs = {1};
    // The group is held until "a" fires, and it holds its member with it.
    group.members = {2};
    // A group with no unblock inputs is open from the start, so its member "free" is ready at
    // once.
    SScriptBlock open = ScriptBlock(EScriptBlockKind::Group, 21, "open group");
    open.members = {3};
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 22, "cycle");
    cycle.members = {4};
    // The cycle loops on its own member: each use of the lamp completes the loop, which resets the
    // lamp for another use.
    cycle.loopInputs = {4};
    SScriptBlock close = ScriptBlock(EScriptBlockKind::SceneEvent, 23, "close");
    close.commands = ScriptRec("closed");
    SScriptBlock env = ScriptBlock(EScriptBlockKind::Environment, 24, "env");
    env.object = "chest";
    env.commandSets = {{"first", ScriptRec("first")}, {"second", ScriptRec("second")}};
    CBlockQuest quest({{"s", 1,
                        {ScriptAction(1, "a", "door", "x"), ScriptAction(2, "member", "box", "m"),
                         ScriptAction(3, "free", "box", "f"), ScriptAction(4, "again", "lamp"), group, open, cycle, close, env}}});
    quest.Quest().UpdateScripts();
    EXPECT_FALSE(IsActionReady(quest.Set(0), quest.Get("member")));
    EXPECT_TRUE(IsActionReady(quest.Set(0), quest.Get("free")));
    quest.Get("a")->NotifyListeners(false);
    EXPECT_TRUE(IsActionReady(quest.Set(0), quest.Get("member")));

    EXPECT_TRUE(quest.Use("lamp"));
    EXPECT_TRUE(quest.Use("lamp"));
    EXPECT_EQ(g_BlockRuns, (std::vector<std::string>{"again", "again"}));

    quest.Set(0).OnSceneEvent(true);
    // A scene event block without openEvent ignores the opening, so nothing is recorded.
    EXPECT_EQ(g_BlockRuns.size(), 2u);
    quest.Set(0).OnSceneEvent(false);
    // It fires on the closing and runs its commands.
    EXPECT_EQ(g_BlockRuns.back(), "closed");

    // The environment picks the command set whose item matches; "second" runs only the second set.
    EXPECT_TRUE(quest.Use("chest", "second"));
    EXPECT_EQ(g_BlockRuns.back(), "second");
    // No set names "third", so the use is refused.
    EXPECT_FALSE(quest.Use("chest", "third"));
}

TEST_F(ScriptBlockTest, OrBlockStateSurvivesSaveAndLoad)
{
    const auto scenes = [] {
        SScriptBlock orBlock = ScriptBlock(EScriptBlockKind::Or, 2, "or");
        orBlock.inputs = {1};
        // This or block also listens to "a", but it is a member of a group that stays held until
        // "u" fires.
        SScriptBlock blockedOr = ScriptBlock(EScriptBlockKind::Or, 3, "blocked or");
        blockedOr.inputs = {1};
        SScriptBlock group = ScriptBlock(EScriptBlockKind::Group, 4, "group");
        group.unblockInputs = {5};
        group.members = {3};
        SScriptBlock after = ScriptAction(6, "after", "box");
        after.conditionInputs = {2};
        SScriptBlock later = ScriptAction(7, "later", "chest");
        later.conditionInputs = {3};
        return std::vector<SBlockScene>{
            {"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(5, "u", "lamp", "u"), orBlock, blockedOr, group, after, later}}};
    };
    CBlockQuest first(scenes());
    first.Quest().UpdateScripts();
    EXPECT_TRUE(first.Use("door"));
    EXPECT_TRUE(first.Get<COrBlock>("or")->IsDone());
    // The held or block has heard "a" but cannot complete while its group holds it.
    EXPECT_FALSE(first.Get<COrBlock>("blocked or")->IsDone());
    const std::vector<u8> state = first.SaveState();
    // The saved image has exactly the size the quest reports beforehand.
    ASSERT_EQ(static_cast<s32>(state.size()), first.Quest().GetStateSize());

    CBlockQuest second(scenes());
    ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
    second.Quest().RefreshScripts();
    // The loaded or block is done, so the action conditioned on it is ready.
    EXPECT_TRUE(IsActionReady(second.Set(0), second.Get("after")));
    EXPECT_FALSE(IsActionReady(second.Set(0), second.Get("later")));
    second.Get("u")->NotifyListeners(false);
    // Once the group is freed, the notice from "a" kept in the loaded input set completes the or
    // block without "a" firing again.
    EXPECT_TRUE(second.Get<COrBlock>("blocked or")->IsDone());
    EXPECT_TRUE(IsActionReady(second.Set(0), second.Get("later")));
    // Only the first quest ran "a"; the load reran nothing.
    EXPECT_TRUE(g_BlockRuns == std::vector<std::string>{"a"});
}

TEST_F(ScriptBlockTest, SavedStateLayoutAndMismatches)
{
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(2, "b", "box")}}, {"t", 2, {ScriptDoor(3, "d", "door", "s")}}});
    // For these sets the environment's part is 4 + 30 + 21 = 55 bytes plus the tail: set "s" holds
    // two blocks and set "t" one, with nine bytes for each block.
    EXPECT_EQ(quest.Env().GetSaveSize(),
              4 + (8 + 4 + 9 * 2) + (8 + 4 + 9 * 1) + CScriptEnvironment::kTailSize);
    const std::vector<u8> state = quest.SaveState();
    ASSERT_EQ(static_cast<s32>(state.size()), quest.Quest().GetStateSize());
    EXPECT_TRUE(quest.Quest().Load(state.data(), static_cast<s32>(state.size())));

    CBlockQuest more({{"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(2, "b", "box")}},
                      {"t", 2, {ScriptDoor(3, "d", "door", "s"), ScriptAction(4, "e", "box")}}});
    CBlockQuest fewer({{"s", 1, {ScriptAction(1, "a", "door")}}, {"t", 2, {ScriptDoor(3, "d", "door", "s")}}});
    CBlockQuest otherGuid({{"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(9, "b", "box")}}, {"t", 2, {ScriptDoor(3, "d", "door", "s")}}});
    // A state is refused both ways whenever the block count or a block guid differs, even though
    // all three quests have the same scenes.
    for (CBlockQuest* other : {&more, &fewer, &otherGuid})
    {
        const std::vector<u8> theirs = other->SaveState();
        EXPECT_FALSE(quest.Quest().Load(theirs.data(), static_cast<s32>(theirs.size())));
        EXPECT_FALSE(other->Quest().Load(state.data(), static_cast<s32>(state.size())));
    }
    // Another set guid: the environment's own check (the scenes are the same).
    std::vector<u8> envState(state.end() - quest.Env().GetSaveSize(), state.end());
    // Flipping one bit of the first set's guid must make the environment refuse its own state.
    envState[4] ^= 1;
    qe::CBinaryReader envReader(envState.data(), static_cast<s32>(envState.size()));
    EXPECT_FALSE(quest.Env().Load(envReader));
    // Restored, so that each row below changes only the tail.
    envState[4] ^= 1;
    // The tail: where in the frame the state was taken. The frame's pass over the blocks goes on
    // after the last at most (three blocks here); inside a tick or not, an image owed or not (no
    // other bit); the block whose notice is being told has it pending (none is here: block 0 is
    // refused).
    const size_t tail = envState.size() - CScriptEnvironment::kTailSize;
    const auto put32 = [](std::vector<u8>& bytes, size_t at, s32 value) {
        // Writes the value least significant byte first: 3 becomes 03 00 00 00 and -1 becomes four
        // FF bytes.
        for (size_t b = 0; b < 4; ++b)
            bytes[at + b] = static_cast<u8>(static_cast<u32>(value) >> (8 * b));
    };
    struct SRow
    {
        size_t at;
        s32 value;
        bool word;
        bool loads;
    };
    // Each row is an offset into the tail, a value, whether it is written as a four-byte word or
    // one byte, and whether the load is expected to succeed. For example, a pass position of 3
    // loads with three blocks while 4 and -1 are refused; the byte at 5 takes 1 or 3 but not 4;
    // and the pending block at 7 takes -1 but not 0 or 3.
    const SRow rows[] = {{1, 3, true, true},  {1, 4, true, false},  {1, -1, true, false}, {5, 1, false, true},
                         {5, 3, false, true}, {5, 4, false, false}, {7, -1, true, true},  {7, 0, true, false},
                         {7, 3, true, false}, {0, 2, false, false}};
    for (const SRow& row : rows) {
        // Each row starts from the unchanged environment state, so rows do not add up.
        std::vector<u8> changed = envState;
        if (row.word)
            put32(changed, tail + row.at, row.value);
        else
            changed[tail + row.at] = static_cast<u8>(row.value);
        qe::CBinaryReader tailReader(changed.data(), static_cast<s32>(changed.size()));
        EXPECT_EQ(quest.Env().Load(tailReader), row.loads) << "byte " << row.at << " = " << row.value;
    }
}

// A state saved again before the first tick of the game it was loaded into (a quit while the
// game loads) goes on as the state it was loaded from. That state is the notice image of a tree
// that ends in a tick after another tree's: the tick's second image, its budget spent. The
// loaded notice's listener asks for one more image, which is owed; the tick goes on past the
// block, and the next tick's start builds the owed image.
TEST_F(ScriptBlockTest, AStateSavedBeforeTheFirstTickGoesOnAsTheStateItWasLoadedFrom)
{
    const auto scenes = [] {
        SScriptBlock first = ScriptBlock(EScriptBlockKind::AutoAction, 1, "first");
        // Both autos hold until g_HoldRelease, so the first update leaves "first" running.
        first.commands = {SScriptCommand::Named("hold")};
        SScriptBlock second = ScriptBlock(EScriptBlockKind::AutoAction, 2, "second");
        second.unblockInputs = {1};
        second.commands = {SScriptCommand::Named("hold")};
        SScriptBlock heard = ScriptBlock(EScriptBlockKind::Or, 3, "heard");
        heard.inputs = {2};
        return std::vector<SBlockScene>{{"s", 1, {first, second, heard}}};
    };
    CBlockQuest played(scenes());
    played.Quest().UpdateScripts();
    std::vector<u8> image;
    played.m_Saver.onSave = [&] { image = played.SaveState(); };
    g_HoldRelease = true;
    // With the hold released, "first" ends and frees "second", whose tree also ends in the same
    // tick: two images, which spend the tick's budget, so the image "heard" asks for is owed.
    played.Quest().UpdateScripts();
    ASSERT_EQ(played.m_Saver.saves, 2);
    ASSERT_TRUE(played.Get<COrBlock>("heard")->IsDone());
    ASSERT_TRUE(played.Env().IsSaveDeferred());

    // Each game's next two ticks: the saves it built and what it owes after each.
    const auto play = [](CBlockQuest& quest) {
        std::string out;
        // Each of the two ticks reports the saves built so far, the images the current stretch has
        // built, and whether an image is still owed.
        for (int tick = 0; tick < 2; ++tick) {
            quest.Quest().UpdateScripts();
            out += std::to_string(quest.m_Saver.saves) + " built, " +
                   std::to_string(quest.Env().GetFrameImages()) + " in the stretch, owed " +
                   (quest.Env().IsSaveDeferred() ? "1" : "0") + "; ";
        }
        return out;
    };
    const auto load = [](CBlockQuest& quest, const std::vector<u8>& state) {
        EXPECT_TRUE(quest.Quest().Load(state.data(), static_cast<s32>(state.size())));
        quest.Quest().RefreshScripts();
        // The loaded pending notice is told before any tick, so "heard" completes and its request
        // for an image falls into the loaded stretch, whose budget is already spent.
        quest.Env().DeliverLoadedNotices();
    };
    CBlockQuest once(scenes());
    load(once, image);
    ASSERT_TRUE(once.Get<COrBlock>("heard")->IsDone());
    const std::string continued = play(once);
    // The first tick builds nothing and still owes the image, since the stretch has built two; the
    // next tick starts a new stretch and builds the owed image.
    EXPECT_EQ(continued, "0 built, 2 in the stretch, owed 1; 1 built, 1 in the stretch, owed 0; ");

    CBlockQuest quit(scenes());
    load(quit, image);
    // Saving again before any tick must give a state that plays on exactly like the one it came
    // from.
    const std::vector<u8> again = quit.SaveState();
    CBlockQuest twice(scenes());
    load(twice, again);
    EXPECT_EQ(play(twice), continued);

    // An image of the owner's (the autosave's) built while one is owed holds it: neither the game
    // nor one continued from that image owes one any more.
    played.Env().BeginOwnImage();
    const std::vector<u8> own = played.SaveState();
    played.Env().EndOwnImage(true);
    CBlockQuest fromOwn(scenes());
    load(fromOwn, own);
    // Resetting the counter makes the played game's report comparable with the fresh game's.
    played.m_Saver.saves = 0;
    EXPECT_EQ(play(fromOwn), play(played));
}

TEST_F(ScriptBlockTest, PathDistanceFollowsAvailableDoors)
{
    CBlockQuest quest({{"start", 1, {ScriptDoor(1, "to a", "door", "a"), ScriptDoor(2, "to far", "box", "far")}},
                       {"a", 2, {ScriptDoor(3, "to b", "door", "b"), ScriptDoor(4, "back", "box", "start")}},
                       {"b", 3, {ScriptAction(5, "hint", "door", "key")}},
                       {"far", 4, {ScriptAction(6, "far hint", "door", "gem")}},
                       {"only back", 5, {ScriptDoor(7, "only to start", "door", "start")}}});
    quest.Quest().UpdateScripts();
    CScriptEnvironment& env = quest.Env();
    // The distance counts scenes along available doors: "b" uses the key itself (1), and "a" needs
    // one door more (2).
    EXPECT_EQ(env.PathDistance(&quest.Set(0), "b", "key"), 1);
    EXPECT_EQ(env.PathDistance(&quest.Set(0), "a", "key"), 2);
    EXPECT_EQ(env.PathDistance(&quest.Set(1), "b", "key"), 1);
    // The test expects a path through "start", the set the query is made from, to be unreachable:
    // "only back" and "a" can reach "far" only through it.
    EXPECT_EQ(env.PathDistance(&quest.Set(0), "only back", "gem"), CScriptEnvironment::kUnreachable);
    EXPECT_EQ(env.PathDistance(&quest.Set(0), "a", "gem"), CScriptEnvironment::kUnreachable);
    // A scene name that matches no scene is unreachable too.
    EXPECT_EQ(env.PathDistance(&quest.Set(0), "nowhere", "key"), CScriptEnvironment::kUnreachable);
}

TEST_F(ScriptBlockTest, PathDistanceOnALoopedMapWithoutHintEnds)
{
    // Forty scenes, three doors each, many loops and no hint anywhere.
    std::vector<SBlockScene> scenes;
    u64 guid = 1;
    for (int i = 0; i < 40; ++i)
    {
        // Names are filled in later from the names vector, whose strings are all built before any
        // c_str pointer is taken, so no reallocation can move them.
        scenes.push_back(SBlockScene{nullptr, static_cast<u64>(100 + i), {}});
    }
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("m" + std::to_string(i));
    const char* objects[3] = {"door", "box", "chest"};
    for (int i = 0; i < 40; ++i)
    {
        scenes[static_cast<size_t>(i)].name = names[static_cast<size_t>(i)].c_str();
        // Each scene gets doors one ahead, seven ahead and one back around the ring; for scene 0
        // the targets are 1, 7 and 39.
        const int targets[3] = {(i + 1) % 40, (i + 7) % 40, (i + 39) % 40};
        for (int d = 0; d < 3; ++d, ++guid)
            scenes[static_cast<size_t>(i)].blocks.push_back(ScriptDoor(guid, ("d" + std::to_string(guid)).c_str(), objects[d],
                                                                 names[static_cast<size_t>(targets[d])].c_str()));
    }
    CBlockQuest quest(scenes);
    quest.Quest().UpdateScripts();
    // No scene uses the key, so the search must visit the looped map and stop with kUnreachable
    // rather than loop.
    EXPECT_EQ(quest.Env().PathDistance(&quest.Set(0), "m1", "key"), CScriptEnvironment::kUnreachable);
}

TEST_F(ScriptBlockTest, SetWithoutSceneIsKeptAndGuarded)
{
    CScratchLogCapture log;
    // The extra set guid 77 names no scene; the set is still created, second after the scene's own
    // set.
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "door")}}}, {77});
    ASSERT_EQ(quest.Env().GetSetCount(), 2u);
    CScriptSet& lost = quest.Set(1);
    EXPECT_EQ(lost.GetScene(), nullptr);
    EXPECT_TRUE(log.Contains("Script scene 77 names no scene"));
    quest.Quest().UpdateScripts();
    // A set with no scene ignores scene events and refuses uses instead of failing.
    lost.OnSceneEvent(true);
    EXPECT_FALSE(lost.OnObjectUsed(quest.Object("door"), ""));
    EXPECT_EQ(quest.Env().PathDistance(&quest.Set(0), "", "key"), CScriptEnvironment::kUnreachable);
    // The sceneless set still takes its twelve bytes in the save, with no blocks after them, so
    // the state stays loadable.
    EXPECT_EQ(quest.Env().GetSaveSize(), 4 + (8 + 4 + 9) + (8 + 4) + CScriptEnvironment::kTailSize);
    const std::vector<u8> state = quest.SaveState();
    EXPECT_TRUE(quest.Quest().Load(state.data(), static_cast<s32>(state.size())));
}

TEST_F(ScriptBlockTest, BlocksThatReFireEachOtherStopAtTheNestingCap)
{
    // The cycle tells the member at refresh; the member, without commands, is done at once and
    // tells the cycle, whose loop resets the member and tells it again...
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 1, "cycle");
    cycle.members = {2};
    cycle.loopInputs = {2};
    SScriptBlock member = ScriptBlock(EScriptBlockKind::AutoAction, 2, "spinner");
    member.unblockInputs = {1};
    CBlockQuest quest({{"s", 1, {member, cycle}}});
    CScratchLogCapture log;
    quest.Quest().UpdateScripts();
    // The chain is cut at the nesting cap and reported in the log, naming the block where it
    // stopped.
    EXPECT_TRUE(log.Contains("nest too deep at '"));
    // No pause outlives the cut chain.
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);
}

TEST_F(ScriptBlockTest, CyclesThatResetEachOthersOrBlocksStopAfterABoundedChain)
{
    // Each cycle loops on or blocks that both cycles feed: a reset of one fires the or blocks,
    // which reset both cycles again, each reset doubling the work of the level above it.
    SScriptBlock first = ScriptBlock(EScriptBlockKind::Cycle, 1, "first cycle");
    SScriptBlock second = ScriptBlock(EScriptBlockKind::Cycle, 2, "second cycle");
    first.members = second.members = {3, 4};
    first.loopInputs = second.loopInputs = {3, 4};
    SScriptBlock left = ScriptBlock(EScriptBlockKind::Or, 3, "left");
    SScriptBlock right = ScriptBlock(EScriptBlockKind::Or, 4, "right");
    left.inputs = right.inputs = {1, 2};
    CBlockQuest quest({{"s", 1, {first, second, left, right}}});
    CScratchLogCapture log;
    quest.Quest().UpdateScripts();
    // A second update must not report again: the test expects the stopping line exactly once in
    // the whole log.
    quest.Quest().UpdateScripts();
    // Cut at once in every chain, reported once.
    const std::string text = log.Text();
    const std::string line = "'; the chain stops.";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "one line: " << text;
    EXPECT_EQ(quest.Env().GetPauseCount(), 0);
}

TEST_F(ScriptBlockTest, ACycleThatListsItselfAmongItsMembersResetsOnceAndIsReported)
{
    // Without a guard the reset recursed into itself until the stack overflowed.
    SScriptBlock self = ScriptBlock(EScriptBlockKind::Cycle, 1, "self cycle");
    self.members = {1, 2};
    self.loopInputs = {2};
    SScriptBlock input = ScriptBlock(EScriptBlockKind::Or, 2, "input");
    CBlockQuest quest({{"s", 1, {self, input}}});
    CScratchLogCapture log;
    // The ticks and the two explicit resets each meet the cycle listed among its own members; the
    // guard skips the nested reset.
    for (int tick = 0; tick < 3; ++tick)
        quest.Quest().UpdateScripts();
    quest.Get<qe::scripts::CCycleBlock>("self cycle")->Reset();
    quest.Get<qe::scripts::CCycleBlock>("self cycle")->Reset();
    const std::string text = log.Text();
    const std::string line = "Cycle 'self cycle' is reset again while it resets its members; skipped.";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // Only one report is expected, however many times the nested reset is skipped.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "one line: " << text;
}

TEST_F(ScriptBlockTest, ClickGoesToTheObjectBehindWhenNoBlockTakesTheFrontOne)
{
    // Every object covers the point; only the last object in front-to-back order has a block.
    CBlockQuest probe({{"s", 1, {}}});
    qe::CScene* probeScene = probe.Set(0).GetScene();
    ASSERT_GT(probeScene->GetObjectCount(), 1);
    const std::string back = probeScene->GetObject(probeScene->GetObjectCount() - 1)->GetNameCStr();

    CBlockQuest quest({{"s", 1, {ScriptAction(1, "back", back.c_str(), "key")}}});
    qe::CScene* scene = quest.Set(0).GetScene();
    quest.Quest().UpdateScripts();
    // Without the key no block takes the front objects, and the back block expects the key, so the
    // click is refused.
    EXPECT_FALSE(scene->HandleClick({5, 5}, ""));
    // The test expects no block to take a click at (50, 50), even with the key.
    EXPECT_FALSE(scene->HandleClick({50, 50}, "key"));
    // With the key the click passes the front objects that have no block and reaches the back
    // object's action.
    EXPECT_TRUE(scene->HandleClick({5, 5}, "key"));
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"back"});
}

TEST_F(ScriptBlockTest, RoundTripRestoresBlockFlagsObjectsAndMinigames)
{
    const auto scenes = [] {
        SScriptBlock hide = ScriptAction(1, "hide", "door");
        // The hide command's argument names the object it hides, so firing "hide" hides the box.
        hide.correct = {SScriptCommand::Named("hide", {{"a1", "box"}})};
        SScriptBlock mg = ScriptBlock(EScriptBlockKind::Minigame, 2, "mg");
        mg.minigame = "demo";
        mg.unblockInputs = {1};
        SScriptBlock waiting = ScriptBlock(EScriptBlockKind::Minigame, 3, "waiting");
        waiting.minigame = "demo";
        // "waiting" listens to "mg", which is never completed, so it gets no minigame, which the
        // load must also reproduce.
        waiting.unblockInputs = {2};
        SScriptBlock door = ScriptDoor(4, "door", "chest", "t");
        door.unblockInputs = {1};
        return std::vector<SBlockScene>{{"s", 1, {hide, mg, waiting, door}}, {"t", 2, {ScriptAction(5, "lamp", "lamp")}}};
    };
    CBlockQuest first(scenes());
    first.Quest().UpdateScripts();
    // The door object belongs to the "hide" action, which fires here; the door block "door" is on
    // the chest and is freed by "hide".
    EXPECT_TRUE(first.Use("door"));
    first.Quest().UpdateScripts();
    // The third argument picks the set, so the lamp action in scene "t" is used.
    EXPECT_TRUE(first.Use("lamp", "", 1));
    ASSERT_EQ(g_Minigames.size(), 1u);
    EXPECT_TRUE(first.Object("box")->HasFlags(qe::CSceneObject::kHidden));
    const std::vector<u8> state = first.SaveState();
    // Emptied so that only minigames the loaded quest starts are counted.
    g_Minigames.clear();

    CBlockQuest second(scenes());
    ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
    second.Quest().RefreshScripts();
    for (u32 s = 0; s < 2; ++s)
    {
        // Block flags must match block by block in both sets, and the object flags, including the
        // hidden box, must match too.
        for (u32 b = 0; b < first.Set(s).GetBlockCount(); ++b)
            EXPECT_EQ(second.Set(s).GetBlock(b)->GetFlags(), first.Set(s).GetBlock(b)->GetFlags()) << s << ":" << b;
        qe::CScene* a = first.Set(s).GetScene();
        qe::CScene* c = second.Set(s).GetScene();
        for (s32 o = 0; o < a->GetObjectCount(); ++o)
            EXPECT_EQ(c->GetObject(o)->GetFlags(), a->GetObject(o)->GetFlags());
    }
    ASSERT_EQ(g_Minigames.size(), 1u);
    EXPECT_EQ(second.Get<CMinigameBlock>("mg")->GetMinigame(), g_Minigames[0].get());
    EXPECT_EQ(second.Get<CMinigameBlock>("waiting")->GetMinigame(), nullptr);
    // Saving the loaded quest again must give the exact bytes it was loaded from.
    EXPECT_EQ(second.SaveState(), state);
}

namespace {

std::string ScenarioGuid(u64 n)
{
    // Sixty-four symbols, one per six-bit digit; the alphabet has no '%', which the placeholder
    // scan below relies on.
    static const char kDigits[] = "/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+";
    std::string text;
    // Five digits, least significant first, so ScenarioGuid(1) is "0////", the hall's guid in the
    // XML.
    for (int i = 0; i < 5; ++i, n /= 64)
        text += kDigits[n % 64];
    return text;
}

// Every kind in two scenes; the same content as quest.xml and for the writers.
std::vector<SBlockScene> ScenarioScenes()
{
    SScriptBlock enter = ScriptBlock(EScriptBlockKind::SceneEvent, 10, "enter");
    enter.openEvent = true;
    enter.commands = ScriptRec("welcome");
    SScriptBlock intro = ScriptBlock(EScriptBlockKind::AutoAction, 11, "intro");
    intro.unblockInputs = {10};
    intro.commands = ScriptRec("intro");
    SScriptBlock take = ScriptAction(12, "take key", "box", "", "key");
    // The fifth argument is what the correct commands record, "key" here, matching the rec in the
    // XML's take key block.
    take.unblockInputs = {11};
    SScriptBlock unlock = ScriptAction(13, "unlock", "door", "key");
    unlock.conditionInputs = {12};
    unlock.incorrect = ScriptRec("locked");
    unlock.correct = {SScriptCommand::Node(SScriptCommand::EType::Sequence,
                                           {SScriptCommand::Named("rec", {{"a1", "unlocked"}}),
                                            SScriptCommand::Named("hide", {{"a1", "chest"}})})};
    SScriptBlock toAttic = ScriptDoor(14, "to attic", "door", "attic");
    toAttic.unblockInputs = {13};
    toAttic.postOpen = ScriptRec("arrived");
    SScriptBlock any = ScriptBlock(EScriptBlockKind::Or, 15, "any");
    // Guid 32 is the lever in the attic, so this or block listens across sets.
    any.inputs = {13, 32};
    SScriptBlock lamps = ScriptBlock(EScriptBlockKind::Group, 16, "lamps");
    lamps.unblockInputs = {15};
    lamps.members = {17};
    SScriptBlock chest = ScriptBlock(EScriptBlockKind::Environment, 18, "chest");
    chest.object = "chest";
    chest.commandSets = {{"key", ScriptRec("chest key")}, {"", ScriptRec("chest")}};
    SScriptBlock puzzle = ScriptBlock(EScriptBlockKind::Minigame, 30, "puzzle");
    puzzle.minigame = "demo";
    puzzle.unblockInputs = {14};
    puzzle.arguments = {{"level", "2"}};
    SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 31, "cycle");
    cycle.unblockInputs = {30};
    cycle.loopInputs = {32};
    cycle.members = {32};
    SBlockScene hall{"hall", 1, {enter, intro, take, unlock, ScriptAction(17, "lamp", "lamp"), toAttic, any, lamps, chest}};
    SBlockScene attic{"attic", 2, {puzzle, ScriptAction(32, "lever", "lamp"), cycle}};
    // Both scenes are marked spread; the XML has no marker for this, and the two builds must still
    // save the same state.
    hall.spread = attic.spread = true;
    return {hall, attic};
}

const char* ScenarioXml()
{
    // The XML must describe the same blocks, guids and commands as ScenarioScenes, since the test
    // compares the two builds' saved states byte for byte.
    return R"(<?xml version="1.0"?>
<quest_data>
 <Structure><quest id="q"><scene id="hall" guid="0////" size="100 100"/><scene id="attic" guid="1////" size="100 100"/></quest></Structure>
 <scene_content guid="0////">
  <objects>%%AREAS%%</objects>
  <scripts>
   <scene_event_block guid="%10" id="enter" event="open"><commands><rec a1="welcome"/></commands></scene_event_block>
   <auto_action_block guid="%11" id="intro"><unblock_inputs><i guid="%10"/></unblock_inputs><commands><rec a1="intro"/></commands></auto_action_block>
   <action_block guid="%12" id="take key" object="box" active_object=""><unblock_inputs><i guid="%11"/></unblock_inputs>
    <correct_commands><rec a1="key"/></correct_commands></action_block>
   <action_block guid="%13" id="unlock" object="door" active_object="key"><condition_inputs><i guid="%12"/></condition_inputs>
    <correct_commands><sequence><rec a1="unlocked"/><hide a1="chest"/></sequence></correct_commands>
    <incorrect_commands><rec a1="locked"/></incorrect_commands></action_block>
   <scene_block guid="%14" id="to attic" object="door" scene="attic"><unblock_inputs><i guid="%13"/></unblock_inputs>
    <postopen_commands><rec a1="arrived"/></postopen_commands></scene_block>
   <or_block guid="%15" id="any"><inputs><i guid="%13"/><i guid="%32"/></inputs></or_block>
   <group guid="%16" id="lamps"><unblock_inputs><i guid="%15"/></unblock_inputs>
    <column><action_block guid="%17" id="lamp" object="lamp" active_object=""><correct_commands><rec a1="lamp"/></correct_commands></action_block></column>
   </group>
   <environment_block guid="%18" id="chest" object="chest">
    <commands active_object="key"><rec a1="chest key"/></commands><commands active_object=""><rec a1="chest"/></commands>
   </environment_block>
  </scripts>
 </scene_content>
 <scene_content guid="1////">
  <objects>%%AREAS%%</objects>
  <scripts>
   <minigame_block guid="%30" id="puzzle" minigame="demo"><arguments><a key="level" value="2"/></arguments>
    <unblock_inputs><i guid="%14"/></unblock_inputs></minigame_block>
   <cycle guid="%31" id="cycle"><unblock_inputs><i guid="%30"/></unblock_inputs><loop_blocks><i guid="%32"/></loop_blocks>
    <column><action_block guid="%32" id="lever" object="lamp" active_object=""><correct_commands><rec a1="lever"/></correct_commands></action_block></column>
   </cycle>
  </scripts>
 </scene_content>
</quest_data>
)";
}

// "%n" stands for the guid text of n; each "%%AREAS%%" for the next scene's four areas.
std::string ScenarioXmlText()
{
    // Areas are replaced first because each "%%AREAS%%" also starts with '%' and has no digits
    // after it, which the guid scan below could not read.
    std::string xml = ScenarioXml();
    u64 objectGuid = 1000;
    for (size_t at = xml.find("%%AREAS%%"); at != std::string::npos; at = xml.find("%%AREAS%%", at))
    {
        std::string areas;
        s32 x = 0;
        // The four objects sit 20 apart at x 0, 20, 40 and 60, each 10 by 10; PlayScenario clicks
        // x + 5 to hit the middle of one.
        for (const char* name : {"door", "box", "chest", "lamp"})
        {
            const std::string l = std::to_string(x), r = std::to_string(x + 10);
            // Object guids count up from 1001, so the hall's areas get 1001 to 1004 and the
            // attic's 1005 to 1008.
            areas += std::string("<area id=\"") + name + "\" guid=\"%" + std::to_string(++objectGuid) + "\" offset=\"" + l +
                     " 0\" size=\"10 10\"><point offset=\"" + l + " 0\"/><point offset=\"" + r + " 0\"/><point offset=\"" + r +
                     " 10\"/><point offset=\"" + l + " 10\"/></area>";
            x += 20;
        }
        // Nine is the length of "%%AREAS%%"; the next search starts at the inserted areas, which
        // hold no further marker.
        xml.replace(at, 9, areas);
    }
    for (size_t at = xml.find('%'); at != std::string::npos; at = xml.find('%', at))
    {
        size_t end = at + 1;
        // The digits after '%' are the number; for "%10" the scan stops after two digits and the
        // text becomes ScenarioGuid(10).
        while (end < xml.size() && xml[end] >= '0' && xml[end] <= '9')
            ++end;
        const std::string guid = ScenarioGuid(std::stoull(xml.substr(at + 1, end - at - 1)));
        // The guid text holds no '%', so resuming the search at the same position moves past it.
        xml.replace(at, end - at, guid);
    }
    return xml;
}

// Plays the scenario through clicks and 16 ms frames; the quest's state afterwards.
std::vector<u8> PlayScenario(qe::CQuest& quest)
{
    qe::CScene* hall = quest.FindScene("hall");
    qe::CScene* attic = quest.FindScene("attic");
    const auto frame = [&] { quest.UpdateScripts(); };
    const auto click = [&](qe::CScene* scene, s32 x, const char* item) { return scene->HandleClick({x + 5, 5}, item); };
    // The first frame starts the scripts before the hall is entered, so the enter event is heard
    // by running blocks.
    frame();
    hall->Enter();
    frame();
    EXPECT_TRUE(click(hall, 0, "key"));   // too early: "locked"
    EXPECT_FALSE(click(hall, 0, ""));     // the door is still locked
    // The box at x 20 is the take key action; its use fires it and records "key".
    EXPECT_TRUE(click(hall, 20, ""));     // the key
    EXPECT_FALSE(click(hall, 60, ""));    // the lamp's group holds it
    // The chest's key set and then its empty set run, since the environment picks by item.
    EXPECT_TRUE(click(hall, 40, "key"));
    EXPECT_TRUE(click(hall, 40, ""));
    EXPECT_TRUE(click(hall, 0, "key"));   // unlocked: the or block frees the lamp
    frame();
    EXPECT_TRUE(click(hall, 60, ""));
    EXPECT_TRUE(click(hall, 0, ""));      // through the door
    frame();
    EXPECT_FALSE(click(attic, 60, ""));   // the cycle waits for the puzzle
    // The door's notice frees the puzzle in the attic, which starts the one demo minigame.
    EXPECT_EQ(g_Minigames.size(), 1u);
    if (!g_Minigames.empty())
        g_Minigames.back()->Complete();
    frame();
    // The completed puzzle unblocks the cycle, which frees the lever.
    EXPECT_TRUE(click(attic, 60, ""));
    frame();
    // The lever's use completed the cycle's loop, which reset the lever, so it fires again.
    EXPECT_TRUE(click(attic, 60, ""));    // reset by the cycle: again
    frame();
    EXPECT_EQ(g_BlockRuns, (std::vector<std::string>{"welcome", "intro", "locked", "key", "chest key", "chest",
                                                     "unlocked", "lamp", "open:attic", "arrived", "lever", "lever"}));
    EXPECT_FALSE(quest.IsScriptPaused());
    qe::CByteBuffer buffer;
    buffer.Allocate(quest.GetStateSize());
    quest.Save(buffer);
    std::vector<u8> state(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    // How many images the last stretch of the frame built: a quest without an owner builds none.
    if (state.size() >= 5)
        state[state.size() - 5] = 0;
    return state;
}

} // namespace

TEST_F(ScriptBlockTest, ScenarioOfAllKindsGivesTheSameStateFromXmlAndFromImages)
{
    CBlockQuest images(ScenarioScenes());
    const std::vector<u8> fromImages = PlayScenario(images.Quest());
    const struct
    {
        const char* id;
        u8 flags;
    } expected[] = {{"enter", 1}, {"intro", 1}, {"take key", 1}, {"unlock", 1},
                    {"to attic", CSceneBlock::kIdle},
                    {"any", 5},   {"lamps", 0}, {"lamp", 1},     {"chest", 0},   {"puzzle", 5},
                    {"cycle", 0}, {"lever", 0}};
    for (const auto& e : expected)
        EXPECT_EQ(images.Get(e.id)->GetFlags(), e.flags) << e.id;
    EXPECT_TRUE(images.Object("chest")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(images.Object("door")->HasFlags(qe::CSceneObject::kHidden));

    // Both globals are shared with the first play, and PlayScenario checks them from empty.
    g_BlockRuns.clear();
    g_Minigames.clear();
    qe::CQuestData data;
    // The quest data and the settings both parse the same text: the first builds the scenes, the
    // second the script blocks compiled from the document's first child.
    ASSERT_TRUE(data.BuildFromXmlText(ScenarioXmlText()));
    lv::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlText(ScenarioXmlText()));
    qe::CScriptData scripts;
    scripts.Compile(settings.GetFirstChild());
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("q", nullptr, nullptr));
    ASSERT_NE(quest, nullptr);
    // The compiled environment is attached to the new quest before play; without it the quest has
    // no scripts to run.
    quest->SetScriptEnvironment(scripts.CreateEnvironment(quest.get(), nullptr));
    ASSERT_NE(quest->GetScriptEnvironment(), nullptr);
    // Both builds must leave the same saved state after the same clicks and frames.
    EXPECT_EQ(PlayScenario(*quest), fromImages);
}

// Every block's listeners are exactly the blocks that depend on it, in the order of the sets and
// their blocks: also where a listener names it in two lists or twice in one, where two blocks
// share a guid, where a block listens to itself and where a list names no block. A group's
// members are found the same way.
TEST_F(ScriptBlockTest, ListenersAndMembersAreTheNamedBlocksInBlockOrder)
{
    const auto kind = [](EScriptBlockKind k, u64 guid, const char* id, std::vector<u64> inputs) {
        // Object, target scene and minigame are set for every kind, so each kind can be built
        // whatever its needs.
        SScriptBlock b = ScriptBlock(k, guid, id);
        b.object = "door";
        b.targetScene = "t";
        b.minigame = "none";
        // Each kind listens through its own lists; the others are ignored by it.
        switch (k)
        {
        case EScriptBlockKind::Or: b.inputs = inputs; break;
        case EScriptBlockKind::Cycle: b.loopInputs = inputs; break;
        case EScriptBlockKind::Group:
        case EScriptBlockKind::Scene:
        case EScriptBlockKind::Environment: b.blockInputs = inputs; break;
        default: b.conditionInputs = inputs; break;
        }
        // Every block also gets its first input as an unblock input, so two lists can name the
        // same block.
        b.unblockInputs = inputs.empty() ? std::vector<u64>{} : std::vector<u64>{inputs.front()};
        return b;
    };
    SScriptBlock group = kind(EScriptBlockKind::Group, 7, "group", {6, 1});
    // Members name guid 2 twice and guid 2 belongs to two blocks ("env" and "twin"), while 4444
    // names no block; the result is a, env, or and twin, each once, in block order.
    group.members = {9, 2, 2, 1, 4444};
    SScriptBlock cycle = kind(EScriptBlockKind::Cycle, 8, "cycle", {7, 8});
    // The cycle lists itself among its members and also loops on itself.
    cycle.members = {8, 3};
    CBlockQuest quest({{"s", 1,
                        {kind(EScriptBlockKind::Action, 1, "a", {2, 2, 3}),
                         kind(EScriptBlockKind::Environment, 2, "env", {1, 9999}),
                         kind(EScriptBlockKind::AutoAction, 3, "auto", {3}),
                         kind(EScriptBlockKind::Scene, 4, "door", {1, 3}),
                         kind(EScriptBlockKind::Minigame, 5, "game", {4, 1})}},
                       {"t", 7,
                        {kind(EScriptBlockKind::SceneEvent, 6, "event", {5}),
                         group,
                         cycle,
                         kind(EScriptBlockKind::Or, 9, "or", {1, 5, 8}),
                         kind(EScriptBlockKind::Action, 2, "twin", {9})}}});
    std::vector<CBlockBase*> all;
    for (u32 s = 0; s < quest.Env().GetSetCount(); ++s)
        for (u32 b = 0; b < quest.Set(s).GetBlockCount(); ++b)
            all.push_back(quest.Set(s).GetBlocks()[b]);
    ASSERT_EQ(all.size(), 10u);
    const auto ids = [](const CBlockBase* block) {
        std::vector<std::string> out;
        for (u32 i = 0; i < block->GetListenerCount(); ++i)
            out.push_back(block->GetListener(i)->GetId());
        return out;
    };
    // For each block the expected listeners are every block in set and block order that DependsOn
    // it, which must match GetListener exactly.
    for (const CBlockBase* block : all)
    {
        std::vector<std::string> expected;
        for (const CBlockBase* listener : all)
            if (listener->DependsOn(block))
                expected.push_back(listener->GetId());
        EXPECT_EQ(ids(block), expected) << block->GetId();
    }
    // A group's members likewise: the blocks its member list names, in block order, each once.
    for (const char* id : {"group", "cycle"})
    {
        const auto* g = quest.Get<CGroupBlock>(id);
        const SGuidList list = g->GetRecord().GetList(EBlockList::Members);
        std::vector<std::string> expected, members;
        for (const CBlockBase* block : all)
            if (CBlockInputSet(list).Contains(block))
                expected.push_back(block->GetId());
        for (const CBlockBase* member : g->GetMembers())
            members.push_back(member->GetId());
        EXPECT_EQ(members, expected) << id;
    }
    EXPECT_EQ(quest.Get<CGroupBlock>("group")->GetMembers().size(), 4u); // a, env, or, twin
    // The same, spelled out for the cases above.
    EXPECT_EQ(ids(quest.Get("a")), (std::vector<std::string>{"env", "door", "game", "group", "or"}));
    EXPECT_EQ(ids(quest.Get("env")), (std::vector<std::string>{"a"}));
    // "twin" shares guid 2 with "env", so it gets the same listener, "a", which names 2 twice yet
    // is listed once.
    EXPECT_EQ(ids(quest.Get("twin")), (std::vector<std::string>{"a"}));
    // "auto" listens to itself, so it is among its own listeners.
    EXPECT_EQ(ids(quest.Get("auto")), (std::vector<std::string>{"a", "auto", "door"}));
    EXPECT_EQ(ids(quest.Get("cycle")), (std::vector<std::string>{"cycle", "or"}));
    EXPECT_EQ(ids(quest.Get("or")), (std::vector<std::string>{"twin"}));
    // Only the group names guid 6.
    EXPECT_EQ(quest.Get("event")->GetListenerCount(), 1u);
}

// A block's input sets are saved as a bit for each entry of its lists: they come back exactly as
// they were, with no listener told again at the load, and a bit past a list's end makes the state
// another build's.
TEST_F(ScriptBlockTest, InputSetsComeBackAsSavedAndBitsPastTheirListAreRefused)
{
    const auto scenes = [] {
        SScriptBlock waits = ScriptAction(4, "waits", "box");
        waits.conditionInputs = {1, 2, 3};
        return std::vector<SBlockScene>{
            {"s", 1, {ScriptAction(1, "a", "door"), ScriptAction(2, "b", "chest"), ScriptAction(3, "c", "lamp"), waits}}};
    };
    CBlockQuest first(scenes());
    first.Quest().UpdateScripts();
    // The chest's action (guid 2) fires before the door's (guid 1).
    EXPECT_TRUE(first.Use("chest"));
    EXPECT_TRUE(first.Use("door"));
    std::vector<u8> state = first.SaveState();

    CBlockQuest second(scenes());
    ASSERT_TRUE(second.Quest().Load(state.data(), static_cast<s32>(state.size())));
    second.Quest().RefreshScripts();
    CBlockBase::SInputSets sets;
    second.Get("waits")->GetInputSets(sets);
    // Two sets: the empty unblock set and the condition set, read from index 1.
    ASSERT_EQ(sets.Count, 2u);
    // Received entries come back in list order, 1 then 2, not in the order the blocks fired.
    EXPECT_EQ(sets.Set[1]->GetReceived(), (std::vector<u64>{1, 2}));
    // Guid 3 is still missing, so "waits" is not ready until the lamp's action fires.
    EXPECT_FALSE(IsActionReady(second.Set(0), second.Get("waits")));
    EXPECT_TRUE(second.Use("lamp"));
    EXPECT_TRUE(IsActionReady(second.Set(0), second.Get("waits")));

    // The conditions' byte follows the flags (the unblock list is empty): bit 3 names no entry.
    (&first.SavedFlags(state, "waits"))[1] |= 8;
    CBlockQuest third(scenes());
    EXPECT_FALSE(third.Quest().Load(state.data(), static_cast<s32>(state.size())));
}

// A burst of blocks firing in one frame builds at most two images of the game; the next frame's
// image holds what the rest did. A game's first refresh, where every cycle fires, builds none.
TEST_F(ScriptBlockTest, ImagesOfABurstOfFiresAreBoundedByFrame)
{
    const auto scenes = [] {
        const char* const objects[] = {"door", "box", "chest", "lamp"};
        std::vector<SScriptBlock> blocks;
        for (u64 i = 0; i < 4; ++i)
        {
            SScriptBlock lever = ScriptBlock(EScriptBlockKind::Environment, 1 + i, ("lever" + std::to_string(i)).c_str());
            lever.object = objects[i];
            lever.commandSets = {{"", ScriptRec("lever")}};
            SScriptBlock heard = ScriptAction(10 + i, ("heard" + std::to_string(i)).c_str(), objects[i], "key");
            // Each heard action waits for its own lever; it takes the key only once the lever's
            // notice is in.
            heard.conditionInputs = {1 + i};
            // Each cycle has no inputs, so the first refresh fires it and completes its or block.
            SScriptBlock cycle = ScriptBlock(EScriptBlockKind::Cycle, 20 + i, ("cycle" + std::to_string(i)).c_str());
            SScriptBlock either = ScriptBlock(EScriptBlockKind::Or, 30 + i, ("either" + std::to_string(i)).c_str());
            either.inputs = {20 + i};
            blocks.insert(blocks.end(), {lever, heard, cycle, either});
        }
        return std::vector<SBlockScene>{{"s", 1, blocks}};
    };
    CBlockQuest quest(scenes());
    quest.Quest().UpdateScripts();
    EXPECT_TRUE(quest.Get<COrBlock>("either3")->IsDone());
    // The cycles fire in the first refresh, yet no image is built then.
    EXPECT_EQ(quest.m_Saver.saves, 0) << "the first refresh built images of its own";
    for (const char* object : {"door", "box", "chest", "lamp"})
        EXPECT_TRUE(quest.Use(object));
    // Four levers fire in one frame; images stop at the frame's budget.
    EXPECT_EQ(quest.m_Saver.saves, CScriptEnvironment::kImagesPerFrame);
    std::vector<u8> last;
    quest.m_Saver.onSave = [&] { last = quest.SaveState(); };
    quest.Quest().UpdateScripts();
    // The next frame builds one image holding the levers whose notices came after the budget was
    // spent.
    EXPECT_EQ(quest.m_Saver.saves, CScriptEnvironment::kImagesPerFrame + 1);
    quest.Quest().UpdateScripts();
    // A frame with nothing new builds no image.
    EXPECT_EQ(quest.m_Saver.saves, CScriptEnvironment::kImagesPerFrame + 1) << "nothing new to save";

    CBlockQuest second(scenes());
    ASSERT_TRUE(second.Quest().Load(last.data(), static_cast<s32>(last.size())));
    second.Quest().RefreshScripts();
    for (const char* object : {"door", "box", "chest", "lamp"})
        EXPECT_TRUE(second.Use(object, "key")) << object << ": the lever's notice is not in the image";
}
