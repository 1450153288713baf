// The hint queries of a scene's script set: local hints, the door walk to the nearest hint, the
// available scenes and doors, ready minigames and the classification of the pointer.
#include "QuestFixture.h"
#include "ScriptBlockFixture.h"
#include "qe/HintIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

using namespace qetest;

namespace {

// A minigame whose hint for the item named by "for" (none: the empty item) is the object named
// by "hint", and whose developer marker sits on the object named by "cheat".
class CHintGame : public qe::CMinigameBase
{
public:
    void Load() override {}
    // A missing "for" parameter compares as the empty string. Since HintGame never sets "for",
    // these games answer only the empty item, for example lamp for "" and null for "coin".
    qe::CSceneObject* GetHintObject(const char* activeObject) override
    {
        const char* item = FindParam("for");
        return std::string(item ? item : "") == activeObject ? Named("hint") : nullptr;
    }
    // Counts each skip in `skips` before completing the game.
    void Skip() override
    {
        ++skips;
        Complete();
    }
    // HintGame sets no "cheat" argument, so in these tests this gives null.
    qe::CSceneObject* GetCheatObject() override { return Named("cheat"); }
    s32 skips = 0;

private:
    // Finds the scene object named by the parameter `key`. It gives null when the parameter is
    // absent or the game has no scene.
    qe::CSceneObject* Named(const char* key) const
    {
        const char* name = FindParam(key);
        return name && GetScene() ? GetScene()->FindObject(name) : nullptr;
    }
};

// The factory keeps ownership in g_Minigames and hands out the raw pointer. The name argument is
// not used.
qe::CMinigameBase* MakeHintGame(const char*)
{
    g_Minigames.push_back(std::make_unique<CHintGame>());
    return g_Minigames.back().get();
}

// Builds a minigame block served by the "hinter" factory that SetUp registers. Its only argument
// names the object to hint at, and `ignored` sets ignoredByHint.
SScriptBlock HintGame(u64 guid, const char* id, const char* hint, bool ignored = false)
{
    SScriptBlock b = ScriptBlock(EScriptBlockKind::Minigame, guid, id);
    b.minigame = "hinter";
    b.arguments = {{"hint", hint}};
    b.ignoredByHint = ignored;
    return b;
}

class HintIndexTest : public CBlockTestBase
{
protected:
    void SetUp() override
    {
        CBlockTestBase::SetUp();
        // Registered after the base setup and before any test builds a quest, so "hinter" blocks
        // can create a CHintGame.
        qe::CMinigameFactory::Instance().Register("hinter", MakeHintGame);
    }
};

// Two blocks of a set built again side by side in one buffer, the first of the content at the
// lower or at the higher address, so that where a block lies can be set against its place.
template <typename T>
class CPlacedPair
{
public:
    // Places copies of the two blocks in the two slots. With firstAbove, the first lands in slot
    // 1, the higher address, and the second in slot 0. Each copy is built from the source's
    // record, script set and widget.
    CPlacedPair(const T& first, const T& second, bool firstAbove)
    {
        First = Place(first, firstAbove ? 1 : 0);
        Second = Place(second, firstAbove ? 0 : 1);
    }
    // The slots hold objects made by placement new, so their destructors are called by hand. The
    // storage itself belongs to the pair.
    ~CPlacedPair()
    {
        First->~T();
        Second->~T();
    }
    // A copy would share nothing but the raw slots. Destroying both pairs would run each block's
    // destructor twice, so copying is deleted.
    CPlacedPair(const CPlacedPair&) = delete;
    CPlacedPair& operator=(const CPlacedPair&) = delete;

    T* First = nullptr;
    T* Second = nullptr;

private:
    T* Place(const T& block, u32 slot)
    {
        return new (m_Slots[slot]) T(block.GetRecord(), block.GetScriptSet(), block.GetWidget());
    }

    // Two raw, suitably aligned slots side by side, so slot 1 always lies at the higher address.
    alignas(T) unsigned char m_Slots[2][sizeof(T)];
};

} // namespace

// "a" and "b" both take the key on different objects, so getting the box shows the first block of
// the content wins. The lamp's block needs a gem but is ignored by hints. The door's plain block
// is the only one needing no item.
TEST_F(HintIndexTest, LocalHintTakesTheFirstBlockForTheItemAndSkipsIgnoredOnes)
{
    SScriptBlock ignored = ScriptAction(3, "ignored", "lamp", "gem");
    ignored.ignoredByHint = true;
    CBlockQuest quest({{"s", 1,
                        {ScriptAction(1, "a", "box", "key"), ScriptAction(2, "b", "chest", "key"), ignored,
                         ScriptAction(4, "plain", "door")},
                        {"door", "box", "chest", "lamp"},
                        true}});
    quest.Quest().UpdateScripts();
    qe::CScene* scene = quest.Set(0).GetScene();
    EXPECT_EQ(scene->FindHint("key", true), quest.Object("box"));
    EXPECT_EQ(scene->FindHint("", true), quest.Object("door"));
    // Only the ignored block takes a gem, so neither the hint nor HasLocalHint sees it.
    EXPECT_EQ(scene->FindHint("gem", false), nullptr);
    EXPECT_FALSE(quest.Set(0).GetHintIndex().HasLocalHint("gem"));
    // Still a target for the pointer.
    scene->UpdatePointer({65, 5}, "gem");
    qe::CSceneObject* under = nullptr;
    // Ignoring a block only removes it from hints: the pointer over the lamp (x 65 lies in the
    // lamp's 60 to 80 span) still reports the gem as usable there.
    EXPECT_EQ(scene->GetPointerResult(&under), qe::scripts::CHintIndex::kPointerItem);
    EXPECT_EQ(under, quest.Object("lamp"));
}

// The ignored game still counts as ready and is first in the list, yet answers no hint. So the
// empty item gets the lamp from "game", and the key gets the box from the action block.
TEST_F(HintIndexTest, ReadyMinigameAnswersWhenNoActionBlockDoes)
{
    CBlockQuest quest({{"s", 1,
                        {HintGame(1, "ignored game", "chest", true), HintGame(2, "game", "lamp"),
                         ScriptAction(3, "take", "box", "key")}}});
    quest.Quest().UpdateScripts();
    qe::CScene* scene = quest.Set(0).GetScene();
    EXPECT_EQ(scene->GetReadyMinigameCount(), 2u);
    EXPECT_EQ(scene->GetFirstReadyMinigame(), quest.Get<CMinigameBlock>("ignored game"));
    EXPECT_EQ(scene->FindHint("", false), quest.Object("lamp"));
    EXPECT_EQ(scene->FindHint("key", false), quest.Object("box"));
    EXPECT_EQ(scene->FindHint("coin", false), nullptr);

    // Once activated and updated, "game" leaves the ready list. Only the ignored game stays, so
    // nothing answers the empty item any more.
    quest.Get<CMinigameBlock>("game")->Activate();
    quest.Quest().UpdateScripts();
    EXPECT_EQ(scene->GetReadyMinigameCount(), 1u);
    EXPECT_EQ(scene->GetFirstReadyMinigame(), quest.Get<CMinigameBlock>("ignored game"));
    EXPECT_EQ(scene->FindHint("", false), nullptr);
}

// From the hall, the key is 1 door away through the box (hall, then near) and 2 through the door
// (hall, far, near). The hint names the box, the first step of the shorter way.
TEST_F(HintIndexTest, HintWalksTheDoorOfTheShortestWay)
{
    // hall: doors to "far" (2 doors from the key) and "near" (1); "twin" and "near" both hold one.
    CBlockQuest quest({{"hall", 1, {ScriptDoor(1, "to far", "door", "far"), ScriptDoor(2, "to near", "box", "near")}},
                       {"far", 2, {ScriptDoor(3, "far on", "door", "near")}},
                       {"near", 3, {ScriptAction(4, "key", "lamp", "key")}},
                       {"both", 4, {ScriptDoor(5, "one", "door", "near"), ScriptDoor(6, "two", "box", "twin")}},
                       {"twin", 5, {ScriptAction(7, "key too", "lamp", "key")}}});
    quest.Quest().UpdateScripts();
    qe::CScene* hall = quest.Quest().FindScene("hall");
    EXPECT_EQ(hall->FindHint("key", false), quest.Object("box"));
    // With true the walk through doors is not taken: the hall holds no key block itself, so the
    // answer is null where the false call gave the box.
    EXPECT_EQ(hall->FindHint("key", true), nullptr);
    s32 distance = 0;
    EXPECT_EQ(hall->FindNearestHintScene("key", &distance), quest.Quest().FindScene("near"));
    EXPECT_EQ(distance, 1);
    EXPECT_EQ(quest.Quest().FindScene("far")->FindHint("key", false), quest.Object("door", 1));

    // Both at distance 1: the door earlier in the list.
    EXPECT_EQ(quest.Quest().FindScene("both")->FindHint("key", false), quest.Object("door", 3));

    // Nothing anywhere.
    EXPECT_EQ(hall->FindHint("coin", false), nullptr);
    EXPECT_EQ(hall->FindNearestHintScene("coin", &distance), nullptr);
    // When no scene holds a hint, the distance is set to kUnreachable rather than left at its last
    // value of 1.
    EXPECT_EQ(distance, qe::scripts::CScriptEnvironment::kUnreachable);

    // While a command tree runs the hint gives nothing; the map's question is still answered.
    quest.Env().Pause();
    EXPECT_EQ(hall->FindHint("key", false), nullptr);
    EXPECT_EQ(quest.Quest().FindScene("near")->FindHint("key", true), nullptr);
    EXPECT_EQ(hall->FindNearestHintScene("key", &distance), quest.Quest().FindScene("near"));
    EXPECT_EQ(distance, 1);
    EXPECT_EQ(hall->FindNearestHintScene("key", nullptr), quest.Quest().FindScene("near"));
    quest.Env().Resume();
}

// The hall's four doors lead to room, close, room again through a door whose object is missing,
// and close again. Results keep duplicates: room counts twice in the scenes, and close twice in
// the miniscenes.
TEST_F(HintIndexTest, AvailableScenesAndDoorsSplitByTheMinisceneFlag)
{
    SBlockScene close{"close", 3, {}};
    close.flags = qe::CScene::kMiniscene;
    CBlockQuest quest({{"hall", 1,
                        {ScriptDoor(1, "room", "door", "room"), ScriptDoor(2, "close", "box", "close"),
                         ScriptDoor(3, "lost door", "nothing", "room"), ScriptDoor(4, "close again", "chest", "close")},
                        {"door", "box", "chest", "lamp"},
                        true},
                       {"room", 2, {ScriptDoor(5, "broken", "door", "nowhere"), ScriptDoor(6, "back", "box", "hall")}},
                       close});
    quest.Quest().UpdateScripts();
    qe::CScene* hall = quest.Quest().FindScene("hall");
    qe::CScene* room = quest.Quest().FindScene("room");
    qe::CScene* closeUp = quest.Quest().FindScene("close");
    qe::CScene* scenes[8] = {};
    qe::CSceneObject* doors[8] = {};
    ASSERT_EQ(hall->GetActiveScenes(scenes, 8), 2u);
    EXPECT_EQ(scenes[0], room);
    EXPECT_EQ(scenes[1], room);
    // The lost door's target scene is still counted in GetActiveScenes, but only doors with an
    // object are returned here.
    ASSERT_EQ(hall->GetActiveSceneDoors(doors, 8), 1u); // the lost door's object is skipped
    EXPECT_EQ(doors[0], quest.Object("door"));
    ASSERT_EQ(hall->GetActiveMiniscenes(scenes, 8), 2u);
    EXPECT_EQ(scenes[0], closeUp);
    ASSERT_EQ(hall->GetActiveMinisceneDoors(doors, 8), 2u);
    // The two miniscene doors are compared as a set, so the order they come back in is not
    // checked.
    EXPECT_EQ(std::set<qe::CSceneObject*>(doors, doors + 2),
              (std::set<qe::CSceneObject*>{quest.Object("box"), quest.Object("chest")}));

    // The maximum bounds the doors examined, in list order: the room's door comes first.
    EXPECT_EQ(hall->GetActiveMiniscenes(scenes, 1), 0u);
    EXPECT_EQ(hall->GetActiveScenes(scenes, 1), 1u);
    EXPECT_EQ(hall->GetActiveMiniscenes(scenes, 2), 1u);
    // A maximum of 0 examines no door at all.
    EXPECT_EQ(hall->GetActiveScenes(scenes, 0), 0u);

    // A door to a scene the quest lacks ends every list with 0 once it is examined; here it is
    // the first.
    EXPECT_EQ(room->GetActiveScenes(scenes, 8), 0u);
    EXPECT_EQ(room->GetActiveSceneDoors(doors, 8), 0u);
    EXPECT_EQ(room->GetActiveMiniscenes(scenes, 8), 0u);
    EXPECT_EQ(room->GetActiveScenes(scenes, 1), 0u);
}

// Using the door runs its block ("open:room"), yet it stays among the available doors and is still
// the way to the room's key.
TEST_F(HintIndexTest, PlainDoorIsOfferedAgainAfterItsPassage)
{
    CBlockQuest quest({{"hall", 1, {ScriptDoor(1, "plain", "door", "room")}}, {"room", 2, {ScriptAction(2, "key", "box", "key")}}});
    quest.Quest().UpdateScripts();
    qe::CScene* hall = quest.Quest().FindScene("hall");
    EXPECT_TRUE(quest.Use("door"));
    EXPECT_EQ(g_BlockRuns, std::vector<std::string>{"open:room"});
    qe::CSceneObject* doors[2] = {};
    EXPECT_EQ(hall->GetActiveSceneDoors(doors, 2), 1u);
    EXPECT_EQ(hall->FindHint("key", false), quest.Object("door"));
}

// A quest built straight from the fixture XML gives its scenes no script set. Every query then
// returns its empty answer: null, 0, false or kUnreachable.
TEST_F(HintIndexTest, SceneWithoutScriptSetAnswersNothing)
{
    qe::CQuestData data;
    ASSERT_TRUE(data.BuildFromXmlText(QuestFixtureXml()));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(quest);
    qe::CScene* hall = quest->FindScene("hall");
    qe::CScene* scenes[2] = {};
    qe::CSceneObject* doors[2] = {};
    qe::CSceneObject* under = quest->FindObjectByPath("hall/door");
    s32 distance = 0;
    EXPECT_EQ(hall->FindHint("", false), nullptr);
    EXPECT_EQ(hall->FindNearestHintScene("", &distance), nullptr);
    EXPECT_EQ(distance, qe::scripts::CScriptEnvironment::kUnreachable);
    EXPECT_EQ(hall->GetActiveScenes(scenes, 2) + hall->GetActiveSceneDoors(doors, 2) + hall->GetActiveMiniscenes(scenes, 2) +
                  hall->GetActiveMinisceneDoors(doors, 2) + hall->GetReadyMinigameCount() + hall->GetBlockCount(),
              0u);
    EXPECT_EQ(hall->GetFirstReadyMinigame(), nullptr);
    EXPECT_EQ(hall->GetBlocks(), nullptr);
    EXPECT_FALSE(hall->UpdatePointer({400, 200}, ""));
    // `under` starts out pointing at the hall's door, so a null after the call shows
    // GetPointerResult clears it even when there is nothing.
    EXPECT_EQ(hall->GetPointerResult(&under), 0);
    EXPECT_EQ(under, nullptr);
    EXPECT_EQ(hall->GetPointerTargetScene(), nullptr);
    EXPECT_FALSE(hall->HandleCheatClick({0, 0}));
    quest->SetCheatMode(true);
}

// Reading the rows: 2 when a block on the object takes the held item, 1 when its blocks want
// another item, and 3 when a block there needs no item. It is 4 for a door to an ordinary scene, 5
// for a door to a miniscene, and 0 over empty space. The box with "key" gives 2 but the lamp with
// "key" gives 3, since the lamp has no key block. The lamp's plain use outranks its door, so it
// has no target scene. The last row shows a null item classified like the empty one.
TEST_F(HintIndexTest, ClassifyPointTable)
{
    // Objects 20 apart: door 0, box 20, chest 40, lamp 60, gate 80, hatch 100.
    SScriptBlock ignored = ScriptAction(6, "hatch", "hatch");
    ignored.ignoredByHint = true;
    SBlockScene close{"close", 3, {}};
    close.flags = qe::CScene::kMiniscene;
    CBlockQuest quest({{"hall", 1,
                        {ScriptAction(1, "box plain", "box"), ScriptAction(2, "box key", "box", "key"),
                         ScriptAction(3, "chest coin", "chest", "coin"), ScriptAction(4, "lamp plain", "lamp"),
                         ScriptDoor(5, "lamp door", "lamp", "room"), ignored, ScriptDoor(7, "to room", "door", "room"),
                         ScriptDoor(8, "to close", "gate", "close")},
                        {"door", "box", "chest", "lamp", "gate", "hatch"},
                        true},
                       {"room", 2, {}},
                       close});
    quest.Quest().UpdateScripts();
    qe::CScene* hall = quest.Quest().FindScene("hall");
    const struct
    {
        s32 x;
        const char* item;
        s32 kind;
        const char* object;
        const char* target;
    } cases[] = {
        {25, "", 3, "box", nullptr},      {25, "key", 2, "box", nullptr},  {25, "gem", 1, "box", nullptr},
        {45, "", 1, "chest", nullptr},    {45, "coin", 2, "chest", nullptr}, {45, "key", 1, "chest", nullptr},
        {65, "", 3, "lamp", nullptr},     {65, "key", 3, "lamp", nullptr}, {105, "", 3, "hatch", nullptr},
        {5, "", 4, "door", "room"},       {5, "key", 4, "door", "room"},   {85, "", 5, "gate", "close"},
        {15, "", 0, nullptr, nullptr},    {25, nullptr, 3, "box", nullptr},
    };
    for (const auto& c : cases)
    {
        // UpdatePointer returns false for every row.
        EXPECT_FALSE(hall->UpdatePointer({c.x, 5}, c.item));
        // Seeded with a non-null address that is no object, so each row proves the output is
        // written, null included.
        qe::CSceneObject* under = reinterpret_cast<qe::CSceneObject*>(&quest);
        EXPECT_EQ(hall->GetPointerResult(&under), c.kind) << c.x << " " << (c.item ? c.item : "null");
        EXPECT_EQ(under, c.object ? quest.Object(c.object) : nullptr) << c.x;
        EXPECT_EQ(hall->GetPointerTargetScene(), c.target ? quest.Quest().FindScene(c.target) : nullptr) << c.x;
    }
}

// Two objects share the name "box". The block binds the first, index 0, until the depth sort puts
// the other one nearer.
TEST_F(HintIndexTest, BlockObjectsFollowChangesOfTheSceneList)
{
    // Two objects named "box": the nearer one is the block's.
    CBlockQuest quest({{"s", 1, {ScriptAction(1, "a", "box")}, {"box", "box", "lamp"}}});
    quest.Quest().UpdateScripts();
    qe::CScene* scene = quest.Set(0).GetScene();
    CActionBlock* block = quest.Get<CActionBlock>("a");
    qe::CSceneObject* front = scene->GetObject(0);
    qe::CSceneObject* back = scene->GetObject(1);
    ASSERT_EQ(block->GetObject(), front);

    // Re-sorted with the other one nearer.
    scene->SetDepthSorting(true);
    back->SetDepth(5.0f);
    scene->Update();
    EXPECT_EQ(block->GetObject(), back);
    // A second Update with no change keeps the list version, so the version only moves when the
    // list itself changes.
    const u32 version = scene->GetListVersion();
    scene->Update();
    EXPECT_EQ(scene->GetListVersion(), version);

    // Removed at the next update; the pointer is classified without the deleted object.
    scene->RemoveObject(back);
    EXPECT_EQ(block->GetObject(), back);
    scene->Update();
    EXPECT_EQ(block->GetObject(), front);
    scene->RemoveObject(front);
    scene->Update();
    EXPECT_EQ(block->GetObject(), nullptr);
    EXPECT_FALSE(scene->UpdatePointer({5, 5}, ""));
    // GetPointerResult takes a null output pointer.
    EXPECT_EQ(scene->GetPointerResult(nullptr), CHintIndex::kPointerNothing);
    EXPECT_EQ(scene->FindHint("", false), nullptr);
}

// CPlacedPair copies each pair of blocks so that the content's earlier one lies once at the lower
// and once at the higher address. The inner loop also reports them in both orders. Every answer
// must still favour the earlier block of the content.
TEST_F(HintIndexTest, TiesGoToTheEarlierBlockOfTheContentWhereverTheBlocksLie)
{
    // Two uses that need no item, two doors and two minigames: each pair ties in its list.
    CBlockQuest quest({{"hall", 1,
                        {ScriptAction(1, "key", "box"), ScriptAction(2, "candy", "chest"),
                         ScriptDoor(3, "to room", "door", "room"),
                         ScriptDoor(4, "to cellar", "lamp", "cellar"),
                         HintGame(5, "one game", "box"), HintGame(6, "other game", "chest")},
                        {"door", "box", "chest", "lamp"},
                        true},
                       {"room", 2, {}},
                       {"cellar", 3, {}}});
    CScriptSet& set = quest.Set(0);
    for (const bool firstAbove : {false, true})
    {
        SCOPED_TRACE(firstAbove ? "the earlier block lies higher" : "the earlier block lies lower");
        CPlacedPair<CActionBlock> uses(*quest.Get<CActionBlock>("key"), *quest.Get<CActionBlock>("candy"),
                                       firstAbove);
        CPlacedPair<CSceneBlock> doors(*quest.Get<CSceneBlock>("to room"),
                                       *quest.Get<CSceneBlock>("to cellar"), firstAbove);
        CPlacedPair<CMinigameBlock> games(*quest.Get<CMinigameBlock>("one game"),
                                          *quest.Get<CMinigameBlock>("other game"), firstAbove);
        // A fresh index is built for each placement and declared after the pairs, so it is
        // destroyed before the blocks it points to. The inner loop reuses it, and its last steps
        // clear every ready flag so the second pass starts empty.
        CHintIndex index(&set, 2, 2, 2);
        for (const bool lastFirst : {true, false})
        {
            // Reported in reverse, then in the content's order: the reports' order does not count either.
            index.SetActionReady(lastFirst ? uses.Second : uses.First, true);
            index.SetActionReady(lastFirst ? uses.First : uses.Second, true);
            index.SetSceneReady(lastFirst ? doors.Second : doors.First, true);
            index.SetSceneReady(lastFirst ? doors.First : doors.Second, true);
            index.SetMinigameReady(lastFirst ? games.Second : games.First, true);
            index.SetMinigameReady(lastFirst ? games.First : games.Second, true);
            ASSERT_EQ(index.GetReadyActions().size(), 2u);
            EXPECT_EQ(index.GetReadyActions().front(), uses.First);
            EXPECT_EQ(index.FindLocalHint(""), quest.Object("box"));
            ASSERT_EQ(index.GetAvailableSceneBlockCount(), 2u);
            EXPECT_EQ(index.GetAvailableSceneBlocks()[0], doors.First);
            qe::CScene* scenes[1] = {};
            ASSERT_EQ(index.GetAvailableScenes(scenes, 1), 1u);
            EXPECT_EQ(scenes[0], quest.Quest().FindScene("room"));
            EXPECT_EQ(index.GetFirstReadyMinigame(), games.First);

            // Each block is found again where the order put it.
            index.SetActionReady(uses.First, false);
            index.SetSceneReady(doors.First, false);
            index.SetMinigameReady(games.First, false);
            EXPECT_EQ(index.FindLocalHint(""), quest.Object("chest"));
            EXPECT_EQ(index.GetAvailableSceneBlocks()[0], doors.Second);
            EXPECT_EQ(index.GetFirstReadyMinigame(), games.Second);
            index.SetActionReady(uses.Second, false);
            index.SetSceneReady(doors.Second, false);
            index.SetMinigameReady(games.Second, false);
            EXPECT_TRUE(index.GetReadyActions().empty());
            EXPECT_EQ(index.GetAvailableSceneBlockCount() + index.GetReadyMinigameCount(), 0u);
        }
    }
}
