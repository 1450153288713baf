/*
 * Tests scenes and quests: lookups by path, name, guid and type, and the placeholders handed out
 * when a typed lookup fails. Also covered are videos on entering and leaving a scene, depth
 * sorting, queued additions and removals, and saving and loading of scene and quest state. Most
 * tests build scenes of area objects by hand from writer records, so names, guids and depths are
 * known. The others use quests created from one shared fixture data object. States are taken
 * through SceneState, which sizes the buffer from GetStateSize, and fed back through LoadScene
 * into a freshly built scene of the same objects.
 */
#include "../core/ContentTestSupport.h"
#include "KeepingSaver.h"
#include "QuestFixture.h"
#include "content/QuestDataWriter.h"
#include "core/Checksum.h"
#include "qe/AreaObject.h"
#include "qe/BinaryReader.h"
#include "qe/ClipObject.h"
#include "qe/PlaceholderSet.h"
#include "qe/ByteBuffer.h"
#include "qe/GroupObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/SavableState.h"
#include "qe/Scene.h"
#include "qe/VideoObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

using lv::content::CQuestDataWriter;
using lv::content::EQuestObjectKind;
using lv::content::SQuestObject;

namespace {

// Keeps one data object for the whole program and rebuilds it only when the XML text differs from
// the last one built, so consecutive fixture users share a build. Each call still creates a new
// quest owned by the caller.
std::unique_ptr<qe::CQuest> FixtureQuest(const char* name = "main", const char* xml = QuestFixtureXml())
{
    static qe::CQuestData* data = nullptr;
    static std::string built;
    if (!data)
        data = new qe::CQuestData();
    if (built != xml)
    {
        EXPECT_TRUE(data->BuildFromXmlText(xml));
        built = xml;
    }
    return std::unique_ptr<qe::CQuest>(data->CreateQuest(name, nullptr, nullptr));
}

// Records for hand-built scenes; they live as long as the program.
const u8* SceneAreaRecord(const char* id, u64 guid)
{
    static std::vector<std::vector<u8>> records;
    SQuestObject o;
    o.kind = EQuestObjectKind::Area;
    o.id = id;
    o.guid = guid;
    // A 10 by 10 square.
    o.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // When the outer vector grows, the moved inner vectors keep their buffers, so pointers handed
    // out earlier stay valid.
    records.push_back(CQuestDataWriter::BuildObjectRecord(o));
    return records.back().data();
}

// The area is made with new and initialised from its record. The scene it goes live in deletes it;
// if it never goes live, the caller must delete it.
qe::CSceneObject* NewArea(qe::CScene& scene, const char* id, u64 guid)
{
    auto* area = new qe::CAreaObject(&scene);
    area->InitFromRecord(SceneAreaRecord(id, guid));
    return area;
}

// A scene of areas a, b, c ... (past z: a26, a27 ...) with guids 1, 2, 3 ... built as from the data.
std::unique_ptr<qe::CScene> AreaScene(qe::CQuest& quest, int count)
{
    auto scene = std::make_unique<qe::CScene>(&quest, "room");
    for (int i = 0; i < count; ++i)
    {
        // Names past z are a26, a27 and so on, so Order gives one character per object only below
        // 27 objects.
        const std::string name = i < 26 ? std::string(1, static_cast<char>('a' + i)) : "a" + std::to_string(i);
        scene->AddPrototype(NewArea(*scene, name.c_str(), static_cast<u64>(i + 1)));
    }
    return scene;
}

// Concatenated names in list order, e.g. abc.
std::string Order(const qe::CScene& scene)
{
    std::string text;
    for (const qe::CSceneObject* object : scene.GetObjects())
        text += object->GetNameCStr();
    return text;
}

// Like QuestStateOf, for a single scene.
std::vector<u8> SceneState(qe::CScene& scene)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(scene.GetStateSize());
    scene.Save(buffer);
    EXPECT_FALSE(buffer.HasOverflowed());
    EXPECT_EQ(buffer.GetLength(), scene.GetStateSize());
    return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

bool LoadScene(qe::CScene& scene, const std::vector<u8>& state)
{
    qe::CBinaryReader reader(state.data(), static_cast<s32>(state.size()));
    return scene.Load(reader);
}

} // namespace

TEST(Scene, LookupsByPathAndName)
{
    auto quest = FixtureQuest();
    ASSERT_TRUE(quest);
    const qe::CSceneObject* door = quest->FindObjectByPath("hall/door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetType(), qe::CSceneObject::kTypeImage);
    // A path must start with a scene name; a bare object name or an unknown scene gives null.
    EXPECT_EQ(quest->FindObjectByPath("door"), nullptr);
    EXPECT_EQ(quest->FindObjectByPath("nowhere/door"), nullptr);
    const qe::CSceneObject* ab = quest->FindObjectByPath("hall/a/b");
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetType(), qe::CSceneObject::kTypeArea);
    EXPECT_EQ(quest->GetStartScene(), quest->FindScene("hall"));
    EXPECT_EQ(quest->FindSceneByGuid(11), quest->FindScene("attic"));
    EXPECT_EQ(quest->FindScene("nowhere"), nullptr);

    qe::CScene* hall = quest->FindScene("hall");
    EXPECT_EQ(hall->FindImageObject("door"), door);
    qe::CGroupObject* shelf = nullptr;
    EXPECT_TRUE(hall->TryFindGroupObject("shelf", shelf));
    ASSERT_NE(shelf, nullptr);
    EXPECT_NE(shelf->FindChild(CFixedString("box")), nullptr);

    // With two scenes sharing an id, FindScene returns the first. Passing other XML rebuilds the
    // shared data, and the next fixture call rebuilds it back.
    auto twins = FixtureQuest("main", "<?xml version=\"1.0\"?><q><Structure><quest id=\"main\"><scene id=\"x\" guid=\"1\"/>"
                                      "<scene id=\"x\" guid=\"2\"/></quest></Structure></q>");
    ASSERT_TRUE(twins);
    EXPECT_EQ(twins->FindScene("x"), twins->GetScene(0));
}

TEST(Scene, FailedTypedLookupsReportAndHandOutPlaceholders)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    auto quest = FixtureQuest();
    qe::CScene* hall = quest->FindScene("hall");
    // The log line, CR LF included, must be written on each failed lookup, not once.
    const std::string report = "Can't find object or object has different type.\r\nId: 'door'  Type: 'Clip'  Scene: 'hall'.";
    qe::CClipObject* first = hall->FindClipObject("door");
    qe::CClipObject* second = hall->FindClipObject("door");
    EXPECT_EQ(log.Count(report), 2u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, quest->GetPlaceholders()->GetClip());
    EXPECT_EQ(first->GetType(), qe::CSceneObject::kTypeClip);
    EXPECT_EQ(hall->FindClipObject("fire")->GetNameCStr(), std::string("fire"));
    // The placeholder is not in the scene's list, since IndexOf gives the object count, yet its
    // scene is hall.
    EXPECT_EQ(hall->IndexOf(first), hall->GetObjectCount());
    EXPECT_EQ(first->GetScene(), hall);

    qe::CImageObject* image = nullptr;
    EXPECT_FALSE(hall->TryFindImageObject("nothing", image));
    EXPECT_EQ(image, quest->GetPlaceholders()->GetImage());
    // TryFindImageObject adds no log line on failure, but it still hands out the image
    // placeholder.
    EXPECT_EQ(log.Count("Can't find object"), 2u);
}

TEST(Scene, QuestWithoutStartSceneStillHasPlaceholders)
{
    auto quest = FixtureQuest("second");
    ASSERT_TRUE(quest);
    // Without a start scene, typed lookups in the scene still return placeholders: an area that
    // hits nothing, a childless group, and an image that can be updated and has a scene.
    EXPECT_EQ(quest->GetStartScene(), nullptr);
    ASSERT_NE(quest->GetPlaceholders(), nullptr);
    qe::CScene* yard = quest->GetScene(0);
    qe::CAreaObject* area = yard->FindAreaObject("nothing");
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->HitTest(CVector2(1, 1)));
    qe::CGroupObject* group = yard->FindGroupObject("gate");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 0);
    ASSERT_NE(yard->FindImageObject("x"), nullptr);
    yard->FindImageObject("x")->Update();
    EXPECT_NE(yard->FindImageObject("x")->GetScene(), nullptr);
}

TEST(Scene, EnterAndLeaveReachTheVideos)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    auto quest = FixtureQuest();
    qe::CScene* hall = quest->FindScene("hall");
    qe::CVideoObject* tv = hall->FindVideoObject("tv");
    auto* radio = static_cast<qe::CVideoObject*>(hall->FindGroupObject("shelf")->FindChild(CFixedString("radio")));
    ASSERT_NE(radio, nullptr);
    for (int i = 0; i < 3; ++i)
        hall->Enter();
    EXPECT_EQ(hall->GetOpenCounter(), 2u);
    // The players were asked for (the files are missing, so each reports).
    EXPECT_TRUE(log.Contains("top.webm"));
    EXPECT_TRUE(log.Contains("inner.webm"));

    // Leave(false) keeps autoplay on both videos, the scene's own and the one inside the shelf
    // group; Leave(true) clears it on both.
    hall->Leave(false);
    EXPECT_TRUE(tv->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    EXPECT_TRUE(radio->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    hall->Leave(true);
    EXPECT_FALSE(tv->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    EXPECT_FALSE(radio->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    // No script set: clicks are not taken.
    EXPECT_FALSE(hall->HandleClick(CPoint2i(100, 50), ""));
}

TEST(Scene, DepthOrderWithinEpsilonGoesByGuid)
{
    qe::CQuest quest("q");
    auto scene = AreaScene(quest, 2);
    const struct
    {
        float a, b;
        const char* order;
    } cases[] = {{5.0f, 5.0000001f, "ba"}, {5.0000001f, 5.0f, "ba"}, {5.0f, 5.001f, "ba"}, {5.001f, 5.0f, "ab"}};
    for (const auto& c : cases)
    {
        qe::CSceneObject* a = scene->FindObject("a");
        qe::CSceneObject* b = scene->FindObject("b");
        a->SetDepth(c.a);
        b->SetDepth(c.b);
        scene->SetDepthSorting(true);
        scene->Update();
        EXPECT_EQ(Order(*scene), c.order) << c.a << " " << c.b;
    }
}

TEST(Scene, DepthSortingGivesTheStableOrderWhetherAFewOrManyObjectsMoved)
{
    // A few moved objects are put back in place one by one, a list far from sorted is sorted
    // whole: either way nearest first, equal depths by guid.
    // A large scene far from sorted is sorted by runs merged in place, several levels deep.
    const struct
    {
        const char* name;
        int count;
        int moved; // every moved-th object gets a new depth, ties among them
    } rows[] = {{"a few", 26, 13}, {"many", 26, 1}, {"many in a large scene", 300, 1}, {"half of a large scene", 301, 2}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        qe::CQuest quest("q");
        auto scene = AreaScene(quest, row.count);
        scene->SetDepthSorting(true);
        scene->Update();
        for (int i = 0; i < row.count; i += row.moved)
            scene->GetObjects()[static_cast<size_t>(i)]->SetDepth(static_cast<float>((i * 7) % 5) - 2.0f);
        std::vector<qe::CSceneObject*> expected = scene->GetObjects();
        // The expected list is a stable sort of the current list by IsNearer, so ties keep their
        // present order.
        std::stable_sort(expected.begin(), expected.end(), qe::CScene::IsNearer);
        scene->Update();
        EXPECT_EQ(scene->GetObjects(), expected);
    }
}

TEST(Scene, FreshSceneHasTheFirstObjectNearest)
{
    qe::CQuest quest("q");
    auto scene = AreaScene(quest, 3);
    EXPECT_EQ(Order(*scene), "abc");
    // A fresh scene spaces depths from 1 for the first object down to -1 for the last.
    EXPECT_EQ(scene->GetObject(0)->GetDepth(), 1.0f);
    EXPECT_EQ(scene->GetObject(2)->GetDepth(), -1.0f);
    EXPECT_EQ(scene->GetPrototypes().size(), 3u);
    // Live objects are separate instances from the prototypes they came from.
    EXPECT_NE(scene->GetPrototypes()[0], scene->GetObject(0));

    scene->FindObject("c")->SetDepth(10.0f);
    scene->Update();
    EXPECT_EQ(Order(*scene), "abc"); // not until sorting is on
    scene->SetDepthSorting(true);
    scene->Update();
    EXPECT_EQ(Order(*scene), "cab");
}

TEST(Scene, QueuedAdditionsAndRemovals)
{
    qe::CQuest quest("q");
    qe::CScene empty(&quest, "empty");
    qe::CSceneObject* first = NewArea(empty, "x", 10);
    empty.AddObject(first);
    EXPECT_EQ(empty.GetObjectCount(), 1); // at once into an empty scene
    empty.AddObject(first);
    empty.Update();
    EXPECT_EQ(empty.GetObjectCount(), 1);

    auto scene = AreaScene(quest, 3);
    qe::CSceneObject* front = NewArea(*scene, "f", 20);
    qe::CSceneObject* tail = NewArea(*scene, "t", 21);
    qe::CSceneObject* middle = NewArea(*scene, "m", 22);
    qe::CSceneObject* stranger = NewArea(*scene, "s", 23);
    // In a non-empty scene, additions wait for Update. AddObject puts front first, AddObjectAfter
    // puts middle after a, and tail goes last because its anchor is not live.
    scene->AddObject(front);
    scene->AddObjectAfter(tail, stranger); // absent anchor: the end
    scene->AddObjectAfter(middle, scene->FindObject("a"));
    EXPECT_EQ(Order(*scene), "abc");
    scene->Update();
    EXPECT_EQ(Order(*scene), "famb" + std::string("ct"));

    scene->RemoveObject(scene->FindObject("b"));
    scene->RemoveObject(stranger); // never live: skipped, not deleted
    EXPECT_EQ(Order(*scene), "fambct");
    scene->Update();
    EXPECT_EQ(Order(*scene), "famct");

    // An addition taken back before it applied is not deleted by the scene.
    qe::CSceneObject* late = NewArea(*scene, "l", 24);
    scene->AddObjectBefore(late, front);
    scene->RemoveObject(late);
    scene->Update();
    EXPECT_EQ(Order(*scene), "famct");
    // Objects that never went live stay with the test to delete.
    delete late;
    delete stranger;
}

TEST(Scene, AnObjectAddedAgainBeforeItIsLiveIsQueuedOnce)
{
    // Each way of adding twice; a second entry would be deleted once and then updated freed.
    for (int way = 0; way < 3; ++way)
    {
        qe::CQuest quest("q");
        auto scene = AreaScene(quest, 2);
        qe::CSceneObject* late = NewArea(*scene, "l", 30);
        qe::CSceneObject* anchor = scene->FindObject("a");
        scene->AddObject(late);
        if (way == 0)
            scene->AddObject(late);
        else if (way == 1)
            scene->AddObjectBefore(late, anchor);
        else
            scene->AddObjectAfter(late, anchor);
        scene->Update();
        // AddObject puts late first, and only once.
        EXPECT_EQ(Order(*scene), "lab") << way;
        scene->AddObjectAfter(late, anchor); // live: skipped
        scene->Update();
        EXPECT_EQ(Order(*scene), "lab") << way;
        scene->RemoveObject(late);
        scene->Update();
        scene->Update();
        EXPECT_EQ(Order(*scene), "ab") << way;
    }
}

TEST(Scene, SaveAndLoadKeepDepthsFlagsAndOpenCounter)
{
    qe::CQuest quest("q");
    auto saved = AreaScene(quest, 3);
    saved->Enter();
    saved->FindObject("b")->SetDepth(7.5f);
    saved->FindObject("c")->SetFlags(qe::CSceneObject::kHidden);
    saved->SetDepthSorting(true);
    saved->Update();
    const std::vector<u8> state = SceneState(*saved);
    // An 8-byte header, then a 12-byte depth entry per object, then a 12-byte state per object.
    EXPECT_EQ(state.size(), 8u + 3 * (12 + 12));

    auto loaded = AreaScene(quest, 3);
    ASSERT_TRUE(LoadScene(*loaded, state));
    // b at 7.5 comes first, then a at 1 and c at -1.
    EXPECT_EQ(Order(*loaded), "bac");
    EXPECT_EQ(loaded->FindObject("b")->GetDepth(), 7.5f);
    EXPECT_EQ(loaded->FindObject("c")->GetFlags(), qe::CSceneObject::kHidden);
    EXPECT_EQ(loaded->GetOpenCounter(), 1u);
}

TEST(Scene, SaveWithSortingOffStillLoads)
{
    qe::CQuest quest("q");
    auto saved = AreaScene(quest, 3);
    saved->FindObject("c")->SetDepth(9.0f); // out of order, sorting off
    saved->FindObject("a")->SetFlags(qe::CSceneObject::kDisabled);
    EXPECT_EQ(Order(*saved), "abc");
    const std::vector<u8> state = SceneState(*saved);
    EXPECT_EQ(Order(*saved), "abc"); // the list itself is not touched

    auto loaded = AreaScene(quest, 3);
    ASSERT_TRUE(LoadScene(*loaded, state));
    // The loaded list is in depth order, c at 9 before a at 1 and b at 0, though the saved list
    // read abc.
    EXPECT_EQ(Order(*loaded), "cab");
    EXPECT_EQ(loaded->FindObject("a")->GetFlags(), qe::CSceneObject::kDisabled);
}

// Depths closer than FLT_EPSILON go by guid, so neighbouring close depths can chain into an order
// that sorting afresh does not give back: a, b, c at 1.35e-7, 4.5e-8 and 0 read "acb" (c, b close:
// c's larger guid first; a, c not close: the deeper a first), and sorted from the data order they
// read "bac". Whatever order the game reached, its save loads back to that order and those states.
TEST(Scene, StatesSavedWithDepthsWithinEpsilonLoadBack)
{
    qe::CQuest quest("q");
    const auto expectLoadsBack = [&quest](qe::CScene& saved, int count) {
        const std::vector<u8> state = SceneState(saved);
        auto loaded = AreaScene(quest, count);
        ASSERT_TRUE(LoadScene(*loaded, state));
        EXPECT_EQ(Order(*loaded), Order(saved));
        for (const qe::CSceneObject* object : saved.GetObjects()) {
            const qe::CSceneObject* twin = loaded->FindObject(object->GetNameCStr());
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(twin->GetFlags(), object->GetFlags()) << object->GetNameCStr();
            EXPECT_EQ(twin->GetDepth(), object->GetDepth()) << object->GetNameCStr();
        }
    };

    auto chain = AreaScene(quest, 3);
    // c at 0.5 sorts between a at 1 and b at 0, giving acb.
    chain->FindObject("c")->SetDepth(0.5f);
    chain->SetDepthSorting(true);
    chain->Update();
    ASSERT_EQ(Order(*chain), "acb");
    chain->FindObject("a")->SetDepth(1.35e-7f);
    chain->FindObject("b")->SetDepth(4.5e-8f);
    chain->FindObject("c")->SetDepth(0.0f);
    chain->FindObject("a")->SetFlags(qe::CSceneObject::kHidden);
    chain->FindObject("b")->SetFlags(qe::CSceneObject::kDisabled);
    // The neighbours a, c and c, b are each in order, so Update leaves acb even though a sort from
    // scratch gives bac.
    chain->Update();
    EXPECT_EQ(Order(*chain), "acb");
    expectLoadsBack(*chain, 3);

    // A state whose guid is not the object's the table names for it is still refused.
    std::vector<u8> wrong = SceneState(*chain);
    const s64 stranger = 99;
    std::memcpy(wrong.data() + 8 + 3 * 12 + 12, &stranger, 8); // c's state
    auto refused = AreaScene(quest, 3);
    EXPECT_FALSE(LoadScene(*refused, wrong));

    // Seeded rounds of close depths, a few or many objects moved (an insertion or a merge sort),
    // sorting on and off when saved.
    std::mt19937 random(20261213);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int count = 3 + static_cast<int>(random() % 40);
        auto scene = AreaScene(quest, count);
        scene->SetDepthSorting(true);
        for (int step = 0; step < 3; ++step) {
            for (qe::CSceneObject* object : scene->GetObjects())
                if (step == 0 || random() % 4 == 0) {
                    // Depths are multiples of 4.5e-8 up to 3.15e-7, so many neighbours fall within
                    // FLT_EPSILON of each other; flags take values 0 to 3.
                    object->SetDepth(static_cast<float>(random() % 8) * 4.5e-8f);
                    object->SetFlags(static_cast<u16>(random() % 4));
                }
            scene->Update();
            // Sorted once, every neighbour is in order: the next frame leaves the list alone.
            EXPECT_TRUE(std::is_sorted(scene->GetObjects().begin(), scene->GetObjects().end(), qe::CScene::IsNearer));
            const u32 version = scene->GetListVersion();
            scene->Update();
            EXPECT_EQ(scene->GetListVersion(), version);
        }
        if (round % 3 == 0) {
            // Changed with sorting off: saved in depth order all the same.
            scene->SetDepthSorting(false);
            for (qe::CSceneObject* object : scene->GetObjects())
                if (random() % 3 == 0)
                    object->SetDepth(static_cast<float>(random() % 8) * 4.5e-8f);
            // The state is loaded into a fresh scene and saved again, and the bytes must come back
            // identical.
            auto sorted = AreaScene(quest, count);
            const std::vector<u8> state = SceneState(*scene);
            ASSERT_TRUE(LoadScene(*sorted, state));
            EXPECT_EQ(SceneState(*sorted), state);
            continue;
        }
        expectLoadsBack(*scene, count);
    }
}

TEST(Scene, LoadRefusesAnotherSceneAndFillsMissingDepths)
{
    qe::CQuest quest("q");
    auto three = AreaScene(quest, 3);
    const std::vector<u8> state = SceneState(*three);
    auto two = AreaScene(quest, 2);
    // A three-object state is refused by a two-object scene.
    EXPECT_FALSE(LoadScene(*two, state));

    // The object states in another order than the depth table gives: a guid out of place.
    std::vector<u8> swapped = state;
    const size_t states = 8 + 3 * 12;
    // Swaps the first two 12-byte object states, which start after the 8-byte header and the three
    // depth entries.
    std::swap_ranges(swapped.begin() + states, swapped.begin() + states + 12, swapped.begin() + states + 12);
    auto other = AreaScene(quest, 3);
    EXPECT_FALSE(LoadScene(*other, swapped));

    // Depth table: an unknown guid is ignored, a missing one gives depth 0.
    three->FindObject("b")->SetDepth(0.5f);
    std::vector<u8> table = SceneState(*three);
    const s64 unknown = 99;
    std::memcpy(table.data() + 8 + 12, &unknown, 8); // b's entry
    auto filled = AreaScene(quest, 3);
    filled->FindObject("b")->SetDepth(0.25f);
    // b was 0.25 before loading and reads 0 afterwards, because its entry now names guid 99. With
    // a at 1, b at 0 and c at -1, the order stays abc.
    ASSERT_TRUE(LoadScene(*filled, table));
    EXPECT_EQ(filled->FindObject("b")->GetDepth(), 0.0f);
    EXPECT_EQ(Order(*filled), "abc");
}

TEST(Scene, QuestStateSizeAndOneSceneMore)
{
    auto quest = FixtureQuest();
    // Quest state: 8 bytes, then 8 bytes plus the scene's own state for each scene.
    s32 expected = 4 + 4;
    for (s32 i = 0; i < quest->GetSceneCount(); ++i)
        expected += 8 + quest->GetScene(i)->GetStateSize();
    EXPECT_EQ(quest->GetStateSize(), expected);
    qe::CByteBuffer buffer;
    buffer.Allocate(quest->GetStateSize());
    quest->Save(buffer);
    EXPECT_EQ(buffer.GetLength(), expected);
    EXPECT_FALSE(buffer.HasOverflowed());
    EXPECT_TRUE(quest->Load(buffer.GetData(), buffer.GetLength()));

    auto smaller = FixtureQuest("second");
    // The state of main is refused by the second quest.
    EXPECT_FALSE(smaller->Load(buffer.GetData(), buffer.GetLength()));
    std::vector<u8> bad(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    bad[4] ^= 1; // the first scene's guid
    EXPECT_FALSE(quest->Load(bad.data(), static_cast<s32>(bad.size())));
}

namespace {

// Owner that counts SaveState calls and always reports success.
class CCountingOwner : public qe::CSavableState
{
public:
    bool SaveState() override
    {
        ++Saves;
        return true;
    }
    int Saves = 0;
};

} // namespace

TEST(Scene, QuestAsksItsOwnerToSave)
{
    CCountingOwner owner;
    qe::CQuest quest("q", nullptr, &owner);
    // A quest with an owner passes SaveState on to it once and returns true; a quest without one
    // returns false.
    EXPECT_TRUE(quest.SaveState());
    EXPECT_EQ(owner.Saves, 1);
    qe::CQuest alone("q");
    EXPECT_FALSE(alone.SaveState());
    EXPECT_FALSE(alone.IsScriptPaused());
}

using qetest::CKeepingSaver;

// Every way the saved state of a scene or object changes reaches a save that keeps the bytes of
// unchanged scenes: its image stays byte for byte the whole save's, change after change, whichever
// of the two buffers last held the scene.
TEST(Scene, KeepingSaveWritesEveryKindOfChange)
{
    auto quest = FixtureQuest();
    qe::CScene& hall = *quest->FindScene("hall");
    qe::CScene& attic = *quest->FindScene("attic");
    qe::CScene& cellar = *quest->FindScene("cellar");
    qe::CGroupObject* shelf = hall.FindGroupObject("shelf");
    ASSERT_NE(shelf, nullptr);
    qe::CSceneObject* book = shelf->FindChild(CFixedString("book"));
    qe::CSceneObject* corner = static_cast<qe::CGroupObject*>(shelf->FindChild(CFixedString("box")))->FindChild(CFixedString("corner"));
    ASSERT_NE(book, nullptr);
    ASSERT_NE(corner, nullptr);
    qe::CVideoObject* radio = static_cast<qe::CVideoObject*>(shelf->FindChild(CFixedString("radio")));
    qe::CClipObject* smoke = hall.FindClipObject("smoke");
    qe::CVideoObject* tv = hall.FindVideoObject("tv");

    CKeepingSaver saver(*quest);
    saver.SaveAndCompare("the first save");
    qe::CSceneObject* stranger = nullptr;
    // Changes apply in order, and each builds on those before it, e.g. book's flag is added and
    // later removed. 0.0 and -0.0 compare equal as floats but differ in their sign bit, so each is
    // a separate change.
    const struct
    {
        const char* What;
        std::function<void()> Change;
    } changes[] = {
        {"an object's flags set", [&] { hall.FindObject("door")->SetFlags(qe::CSceneObject::kHidden); }},
        {"flags added to a group's child", [&] { book->AddFlags(qe::CSceneObject::kDisabled); }},
        {"flags added to a nested group's child", [&] { corner->AddFlags(qe::CSceneObject::kRemoved); }},
        {"flags removed", [&] { book->RemoveFlags(qe::CSceneObject::kDisabled); }},
        {"flags toggled in another scene", [&] { attic.FindObject("lamp")->ToggleFlags(qe::CSceneObject::kHidden); }},
        {"a depth (the saved order too)", [&] { hall.FindObject("floor")->SetDepth(50.0f); }},
        {"a depth of zero", [&] { hall.FindObject("floor")->SetDepth(0.0f); }},
        {"a depth of the other zero", [&] { hall.FindObject("floor")->SetDepth(-0.0f); }},
        {"a clip played", [&] { smoke->Play(); }},
        {"a clip stopped", [&] { smoke->Stop(); }},
        {"a video stopped", [&] { tv->Stop(); }},
        {"a group's video left with its scene", [&] { radio->OnSceneLeave(); }},
        {"a scene entered (its open counter)", [&] { attic.Enter(); }},
        {"an object of another scene joins, one leaves (the scenes after move)", [&] {
             // The clone of door is added to cellar and fire is removed from hall. Update applies
             // the removal, so hall's state shrinks and the states of the scenes after it shift.
             stranger = hall.FindObject("door")->Clone();
             cellar.AddObject(stranger);
             hall.RemoveObject(hall.FindObject("fire"));
             hall.Update();
         }},
        {"the joined object's flags, which its own scene hears of", [&] { stranger->SetFlags(qe::CSceneObject::kDisabled); }},
        {"the list sorted by depth", [&] {
             // The second object moves to depth -20 and sorting is turned on, so this Update
             // reorders hall's list.
             hall.GetObject(1)->SetDepth(-20.0f);
             hall.SetDepthSorting(true);
             hall.Update();
         }},
        {"a flag set back", [&] { hall.FindObject("door")->SetFlags(0); }},
    };
    for (const auto& change : changes)
    {
        change.Change();
        saver.SaveAndCompare(change.What);
    }

    // Loading sets the saved state of every scene (a video's playing state too).
    auto like = FixtureQuest();
    // The state is saved after attic is entered but before the saver exists, so loading it later
    // brings back a change the saver never saw made.
    qe::CByteBuffer state;
    state.Allocate(like->GetStateSize());
    like->FindScene("attic")->Enter();
    like->Save(state);
    CKeepingSaver again(*like);
    like->FindScene("hall")->FindObject("door")->SetFlags(qe::CSceneObject::kHidden);
    like->FindScene("hall")->FindVideoObject("tv")->Stop();
    again.SaveAndCompare("another quest");
    // Load puts back door's flags, tv's playing state and attic's open counter, and the saver's
    // image must follow all of them.
    ASSERT_TRUE(like->Load(state.GetData(), state.GetLength()));
    again.SaveAndCompare("the state loaded");
}
