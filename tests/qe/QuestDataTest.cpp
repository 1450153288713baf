/*
 * Tests that quest data built from XML and quest data loaded from a binary image match the images
 * the content writer makes, byte for byte, and that the loader refuses broken or old images.
 * Helpers in the anonymous namespace build the fixture images through CQuestDataWriter. They also
 * summarise quests as text (scene and object names, types, hints and area geometry) and capture a
 * quest's saved state, so each test compares the two load paths through those strings and bytes.
 * Several tests read or patch an image at fixed offsets. Records follow a 4-byte header, each
 * quest block opens with a 104-byte head and each scene with a 144-byte head. Each object has a
 * 216-byte head, then its hint, then a payload whose size depends on its kind.
 */
#include "../core/ContentTestSupport.h"
#include "QuestFixture.h"
#include "content/PackWriter.h"
#include "content/QuestDataWriter.h"
#include "core/ByteOrder.h"
#include "core/Checksum.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "qe/AreaObject.h"
#include "qe/ByteBuffer.h"
#include "qe/GroupObject.h"
#include "qe/ImageObject.h"
#include "qe/ObjectFactory.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/QuestXmlBuilder.h"
#include "qe/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using lv::content::CQuestDataWriter;
using lv::content::EQuestImageFault;
using lv::content::EQuestObjectKind;
using lv::content::SQuest;
using lv::content::SQuestObject;

namespace {

// Builds the writer's image of the fixture quests, optionally with one injected fault. A failed
// build counts as a test failure and shows the writer's error text, and whatever the vector then
// holds is still returned.
std::vector<u8> FixtureImage(EQuestImageFault fault = EQuestImageFault::None)
{
    std::vector<u8> image;
    std::string error;
    EXPECT_TRUE(CQuestDataWriter::BuildImage(QuestFixtureQuests(), image, fault, &error)) << error;
    return image;
}

// Saves into a buffer sized by GetStateSize and checks that Save wrote exactly that many bytes
// without overflowing, so any gap between the reported size and what is written fails here.
std::vector<u8> QuestStateOf(qe::CQuest& quest)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(quest.GetStateSize());
    quest.Save(buffer);
    EXPECT_FALSE(buffer.HasOverflowed());
    EXPECT_EQ(buffer.GetLength(), quest.GetStateSize());
    return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Object names of every scene, in list order.
std::string Outline(const qe::CQuest& quest)
{
    std::string text;
    for (s32 i = 0; i < quest.GetSceneCount(); ++i)
    {
        const qe::CScene* scene = quest.GetScene(i);
        text += scene->GetName().GetText();
        text += ":";
        for (const qe::CSceneObject* object : scene->GetObjects())
            text += std::string(object->GetNameCStr()) + "," + std::to_string(object->GetType()) + ";";
        text += "\n";
    }
    return text;
}

// Zeroes the stored hash of every name in the quest, scene and object records.
void ClearNameHashes(std::vector<u8>& image)
{
    using lv::core::ReadU32;
    // Zeroes bytes 4 and 5 of the name field at the given offset and leaves the name text
    // untouched.
    const auto clear = [&](size_t at) { image[at + 4] = image[at + 5] = 0; };
    // Walks one object record and returns the offset just past it; std::function lets the lambda
    // call itself for nested records. The U16 at +208 is the size of the hint before the payload,
    // and the U16 at +210 picks the payload layout. Kinds 3 and 4 take 128 bytes and kind 5 takes
    // 228. Kind 2 takes a 24-byte head plus 8 bytes per point, with the count at +20. Kind 1 takes
    // an 8-byte head of total size and child count, followed by child records. Any other kind is
    // treated as having no payload.
    std::function<size_t(size_t)> object = [&](size_t at) -> size_t {
        clear(at);
        clear(at + 96);
        const size_t payload = at + 216 + lv::core::ReadU16(image.data() + at + 208);
        switch (lv::core::ReadU16(image.data() + at + 210))
        {
        case 3:
        case 4: return payload + 128;
        case 5: return payload + 228;
        case 2: return payload + 24 + 8 * ReadU32(image.data() + payload + 20);
        case 1:
        {
            size_t child = payload + 8;
            // Children are walked only so their names are cleared; the end of the record is taken
            // from the size stored at the payload's start, not from the last child.
            for (u32 i = 0; i < ReadU32(image.data() + payload + 4); ++i)
                child = object(child);
            return payload + ReadU32(image.data() + payload);
        }
        default: return payload;
        }
    };
    // Quest blocks follow the 4-byte header back to back, each giving its own size at +100, until
    // the image ends.
    for (size_t quest = 4; quest < image.size(); quest += ReadU32(image.data() + quest + 100))
    {
        clear(quest);
        size_t scene = quest + 104;
        // The scene count sits at +96 of the quest head, and the first scene follows the 104-byte
        // head. Each scene gives its object count at +132 and its block size at +136, and its
        // first object starts at +144.
        for (u32 s = 0; s < ReadU32(image.data() + quest + 96); ++s)
        {
            clear(scene);
            size_t at = scene + 144;
            for (u32 o = 0; o < ReadU32(image.data() + scene + 132); ++o)
                at = object(at);
            scene += ReadU32(image.data() + scene + 136);
        }
    }
}

// Wraps object XML in a one-quest document whose only content-bearing scene is hall, with guid
// text 1 (guid 2 once parsed). extraScenes are added to the quest's structure after hall and get
// no scene_content of their own.
std::string ObjectsXml(const std::string& objects, const std::string& extraScenes = "")
{
    return "<?xml version=\"1.0\"?><q><Structure><quest id=\"main\"><scene id=\"hall\" guid=\"1\" flags=\"1\"/>" + extraScenes +
           "</quest></Structure><scene_content guid=\"1\"><objects>" + objects + "</objects></scene_content></q>";
}

// Writer counterpart of ObjectsXml: quest main with scene hall (guid 2, flags 1) holding the given
// objects, so an XML build can be compared with it byte for byte.
std::vector<u8> WriterImageOf(std::vector<SQuestObject> objects)
{
    SQuest quest;
    quest.id = "main";
    quest.scenes.resize(1);
    quest.scenes[0].id = "hall";
    quest.scenes[0].guid = 2;
    quest.scenes[0].flags = 1;
    quest.scenes[0].objects = std::move(objects);
    std::vector<u8> image;
    EXPECT_TRUE(CQuestDataWriter::BuildImage({quest}, image));
    return image;
}

// Copies the image out before the local CQuestData goes out of scope.
std::vector<u8> BuiltImage(const std::string& xml)
{
    qe::CQuestData data;
    EXPECT_TRUE(data.BuildFromXmlText(xml));
    return std::vector<u8>(data.GetImage(), data.GetImage() + data.GetImageSize());
}

} // namespace

TEST(QuestData, XmlBuildIsTheWritersImageAndSavesUnchanged)
{
    CTempFolder tmp;
    qe::CQuestData data;
    ASSERT_TRUE(data.BuildFromXmlText(QuestFixtureXml()));
    EXPECT_TRUE(data.IsBuiltFromXml());
    const std::vector<u8> expected = FixtureImage();
    ASSERT_EQ(std::vector<u8>(data.GetImage(), data.GetImage() + data.GetImageSize()), expected);
    EXPECT_EQ(data.GetQuestCount(), 2);
    // The first quest record starts right after the header, and asking for index 2 of two quests
    // gives null.
    EXPECT_EQ(qe::GetRecordsAfterMagic(data.GetImage()), data.GetQuestRecord(0));
    EXPECT_EQ(data.GetQuestRecord(2), nullptr);

    // A build from XML saves exactly the bytes the writer makes for the same quests.
    ASSERT_TRUE(data.SaveBindump((tmp / "quest.bindump").c_str()));
    EXPECT_EQ(tmp.Read("quest.bindump"), std::string(expected.begin(), expected.end()));

    // A loaded file is not saved back.
    qe::CQuestData loaded;
    ASSERT_TRUE(loaded.LoadImage(expected.data(), static_cast<u32>(expected.size())));
    EXPECT_FALSE(loaded.SaveBindump((tmp / "again.bindump").c_str()));
}

TEST(QuestData, BinaryAndXmlGiveTheSameQuestAndState)
{
    const std::vector<u8> image = FixtureImage();
    qe::CQuestData binary;
    ASSERT_TRUE(binary.LoadImage(image.data(), static_cast<u32>(image.size())));
    qe::CQuestData xml;
    ASSERT_TRUE(xml.BuildFromXmlText(QuestFixtureXml()));
    std::unique_ptr<qe::CQuest> a(binary.CreateQuest("main", nullptr, nullptr));
    std::unique_ptr<qe::CQuest> b(xml.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetSceneCount(), 3);
    EXPECT_EQ(Outline(*a), Outline(*b));
    EXPECT_NE(Outline(*a).find("hall:door,2;"), std::string::npos) << Outline(*a);
    // The saved states must match as well as the outlines, so the two builds agree beyond names
    // and types.
    EXPECT_EQ(QuestStateOf(*a), QuestStateOf(*b));
    EXPECT_EQ(a->GetScene(1)->GetName().GetText(), std::string("attic"));
    EXPECT_TRUE(a->GetScene(1)->HasFlags(qe::CScene::kMiniscene));
    // Work-area X 171 and width 1366 come from the fixture; the golden scene test expects the same
    // 171 as its view offset.
    EXPECT_EQ(a->GetScene(0)->GetWorkArea().X, 171);
    EXPECT_EQ(a->GetScene(0)->GetSize().X, 1366);

    std::unique_ptr<qe::CQuest> second(binary.CreateQuest("second", nullptr, nullptr));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetScene(0)->GetGuid(), 66u);
    // An unknown quest name and an empty data object both give null.
    EXPECT_EQ(binary.CreateQuest("third", nullptr, nullptr), nullptr);
    qe::CQuestData empty;
    EXPECT_EQ(empty.CreateQuest("main", nullptr, nullptr), nullptr);
    EXPECT_EQ(empty.GetQuestCount(), 0);
}

TEST(QuestData, GuidTextsAreBase64LeastSignificantFirst)
{
    // Each character is a digit worth 0 to 63, and the first is the least significant. 1 is 2 and
    // 0 is 1, so 10 reads 2 + 1 × 64 = 66. ? and / give 0, as does the empty text.
    const struct
    {
        const char* text;
        u64 guid;
    } cases[] = {{"1", 2}, {"A", 11}, {"+", 63}, {"10", 66}, {"", 0}, {"?", 0}, {"z", 62}, {"/", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qe::CQuestData::ParseGuid(c.text), c.guid) << c.text;
    // Only the first eleven characters count (eleven 6-bit digits already exceed 64 bits), so a
    // twelfth changes nothing.
    EXPECT_EQ(qe::CQuestData::ParseGuid("abcdefghijkl"), qe::CQuestData::ParseGuid("abcdefghijk"));
    // Reader and writer must agree, or guids written into images would differ from those parsed at
    // run time.
    EXPECT_EQ(qe::CQuestData::ParseGuid("abcdefghijk"), CQuestDataWriter::ParseGuid("abcdefghijk"));
}

TEST(QuestData, HintsColoursAndAnimationFlagsOfTheXml)
{
    // Hints abcd (4 characters) and abcde (5) both take 8 bytes: the length rounded down to a
    // multiple of 4, plus 4. The colour text's first value is stored last, so #128 255 0 0 becomes
    // 255, 0, 0, 128. A bare # gives all 255, and an empty colour gives all 0.
    const auto image = BuiltImage(ObjectsXml("<image id=\"a\" hint=\"abcd\" color=\"#128 255 0 0\"/>"
                                             "<image id=\"b\" hint=\"abcde\" color=\"#\"/>"
                                             "<image id=\"c\" color=\"\"/>"
                                             "<clip id=\"d\"/><clip id=\"e\" animation_flags=\"0\"/>"));
    using lv::core::ReadU16;
    // The first object starts after the 4-byte header, the 104-byte quest head and the 144-byte
    // scene head.
    size_t at = 4 + 104 + 144;
    EXPECT_EQ(ReadU16(image.data() + at + 208), 8); // four characters and four NULs
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + at + 216)), "abcd");
    const u8* payload = image.data() + at + 216 + 8;
    EXPECT_EQ(std::vector<u16>({ReadU16(payload + 96), ReadU16(payload + 98), ReadU16(payload + 100), ReadU16(payload + 102)}),
              std::vector<u16>({255, 0, 0, 128}));
    // Image payloads are 128 bytes, so the next record starts after the head, the 8-byte hint and
    // that payload.
    at += 216 + 8 + 128;
    EXPECT_EQ(ReadU16(image.data() + at + 208), 8);
    payload = image.data() + at + 216 + 8;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadU16(payload + 96 + 2 * i), 255);
    at += 216 + 8 + 128;
    // Image c has no hint, so its payload starts right after the 216-byte head.
    payload = image.data() + at + 216;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadU16(payload + 96 + 2 * i), 0);
    // Clips also take 128 bytes; byte 125 of the payload is the one animation_flags sets.
    at += 216 + 128;
    EXPECT_EQ(image[at + 216 + 125], 1); // plays without "animation_flags"
    at += 216 + 128;
    EXPECT_EQ(image[at + 216 + 125], 0);
}

TEST(QuestData, OldVersionIsRefusedWithoutTryingTheXml)
{
    CTempFolder tmp;
    // The loader reports this header as version 1; an XML file sits beside it, and Load must not
    // fall back to it.
    tmp.Write("properties/quest.bindump", std::string("QST\x01", 4) + std::string(200, '\0'));
    tmp.Write("properties/quest.xml", QuestFixtureXml());
    CLogCapture log(tmp);
    // The file system is rooted at the empty path while the working folder is the temporary
    // folder, so properties/quest.bindump is found there.
    const CWorkingFolder cwd(tmp.Path());
    lv::core::CFileSystem files("");
    qe::CQuestData data;
    EXPECT_FALSE(data.Load(files));
    // The log ends its lines with CR LF.
    EXPECT_TRUE(log.Contains("quest.bindump is corrupted or has incompatible version.Supported version 2, version in "
                             "bindump 1.\r\n"));
    // After the refusal nothing is kept: no quests, and no quest by name.
    EXPECT_EQ(data.GetQuestCount(), 0);
    EXPECT_EQ(data.CreateQuest("main", nullptr, nullptr), nullptr);
}

TEST(QuestData, MissingBindumpBuildsFromTheXml)
{
    CTempFolder tmp;
    // With only the XML present, Load builds from it and reports the build as one from XML.
    tmp.Write("properties/quest.xml", QuestFixtureXml());
    const CWorkingFolder cwd(tmp.Path());
    lv::core::CFileSystem files("");
    qe::CQuestData data;
    ASSERT_TRUE(data.Load(files));
    EXPECT_TRUE(data.IsBuiltFromXml());
    EXPECT_EQ(data.GetQuestCount(), 2);
}

TEST(QuestData, BrokenImagesAreRefusedAsCorrupted)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    // Each refusal must log exactly one corrupted line, keep no quests and create none.
    const auto refused = [&](const std::vector<u8>& image, const std::string& what) {
        qe::CQuestData data;
        const size_t before = log.Count("quest.bindump is corrupted.");
        EXPECT_FALSE(data.LoadImage(image.data(), static_cast<u32>(image.size()))) << what;
        EXPECT_EQ(log.Count("quest.bindump is corrupted."), before + 1) << what;
        EXPECT_EQ(data.GetQuestCount(), 0) << what;
        EXPECT_EQ(data.CreateQuest("main", nullptr, nullptr), nullptr) << what;
    };
    // One image per fault the writer can inject, each breaking a different size, count, name or
    // hint field.
    const EQuestImageFault faults[] = {
        EQuestImageFault::QuestBlockSizePastEnd, EQuestImageFault::SceneCountPastEnd,
        EQuestImageFault::ObjectCountPastEnd,    EQuestImageFault::SceneBlockSizeTooSmall,
        EQuestImageFault::NameWithoutTerminator, EQuestImageFault::NameLengthTooLong,
        EQuestImageFault::HintSizePastEnd,       EQuestImageFault::GroupSizePastEnd,
        EQuestImageFault::AreaPointCountPastEnd,
    };
    for (EQuestImageFault fault : faults)
        refused(FixtureImage(fault), "fault " + std::to_string(static_cast<int>(fault)));

    // Cut anywhere inside a quest block: only a cut between whole quest blocks leaves an image.
    const std::vector<u8> image = FixtureImage();
    const size_t secondQuest = 4 + lv::core::ReadU32(image.data() + 4 + 100);
    // Cuts at every fourth length from 5 on; the cut at the second quest's start is left out
    // because a whole first quest alone is a valid image.
    for (size_t cut = 5; cut < image.size(); cut += 4)
        if (cut != secondQuest)
            refused(std::vector<u8>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)),
                    "cut at " + std::to_string(cut));

    std::vector<u8> unknownKind = FixtureImage();
    // Sets the kind of the first object to 9, which no payload layout uses.
    unknownKind[4 + 104 + 144 + 210] = 9;
    refused(unknownKind, "unknown kind");
}

TEST(QuestData, NamesWithoutHashesInAMountedPackAreNeverWritten)
{
    std::vector<u8> image = FixtureImage();
    // Every stored name hash is zeroed, so the lookups below can only succeed without those
    // values.
    ClearNameHashes(image);
    CTempFolder tmp;
    lv::content::CPackWriter pack;
    ASSERT_TRUE(pack.AddFile("properties/quest.bindump", image));
    WritePack(tmp, "game.pack", pack);
    const CWorkingFolder cwd(tmp.Path());
    lv::core::CFileSystem files("");
    // The image is read from a mounted pack rather than a loose file.
    ASSERT_TRUE(files.MountPack("game.pack"));
    qe::CQuestData data;
    ASSERT_TRUE(data.Load(files));
    EXPECT_FALSE(data.IsBuiltFromXml());
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(quest);
    qe::CScene* hall = quest->FindScene("hall");
    ASSERT_TRUE(hall);
    ASSERT_NE(hall->FindObject("door"), nullptr);
    EXPECT_NE(quest->FindObjectByPath("hall/a/b"), nullptr);
    qe::CSceneObject* shelf = hall->FindObject("shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_NE(shelf->FindChild(CFixedString("box")), nullptr);
    EXPECT_EQ(hall->FindObject("nothing"), nullptr);
    // The data is cleared while the quest still exists and the quest is destroyed only afterwards,
    // an order the quest must survive.
    data.Clear();
    quest.reset();
}

TEST(QuestData, AreaPointsComeOnlyFromPointChildren)
{
    // Guid texts 1 and 2 parse to 2 and 3, hence the writer's guids below. The label and its
    // offset are dropped and only the two point offsets remain, in order. Because the image after
    // the area still matches, the area's recorded size holds no extra bytes.
    const auto built = BuiltImage(ObjectsXml("<area id=\"r\" guid=\"1\"><point offset=\"1 2\"/><label offset=\"9 9\"/>"
                                             "<point offset=\"3 4\"/></area><image id=\"after\" guid=\"2\"/>"));
    SQuestObject area;
    area.kind = EQuestObjectKind::Area;
    area.id = "r";
    area.guid = 2;
    area.points = {{1, 2}, {3, 4}};
    SQuestObject after;
    after.id = "after";
    after.guid = 3;
    EXPECT_EQ(built, WriterImageOf({area, after}));
}

TEST(QuestData, OverlongHintsAndAreasAreCutWithALogLine)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    std::string points;
    // 16390 points, six more than the 16384 kept.
    for (int i = 0; i < 16390; ++i)
        points += "<point offset=\"" + std::to_string(i) + " 1\"/>";
    const auto built = BuiltImage(ObjectsXml("<image id=\"talker\" hint=\"" + std::string(70000, 'h') +
                                             "\"/><area id=\"big\">" + points + "</area><image id=\"last\"/>"));
    ASSERT_TRUE(qe::CQuestData::CheckImage(built.data(), built.size()));
    size_t at = 4 + 104 + 144;
    // 65532 is the largest multiple of 4 that fits a U16, and the 70000-character hint is cut to
    // that size.
    EXPECT_EQ(lv::core::ReadU16(built.data() + at + 208), 65532);
    // Skips the talker's head, its cut hint and its 128-byte image payload to reach the area.
    at += 216 + 65532 + 128;
    const size_t payload = at + 216;
    EXPECT_EQ(lv::core::ReadU32(built.data() + payload + 20), 16384u);
    EXPECT_TRUE(log.Contains("][qe][2]: Hint of object 'talker' is too long"));
    EXPECT_TRUE(log.Contains("][qe][2]: Area 'big' has 16390 points"));

    qe::CQuestData data;
    ASSERT_TRUE(data.LoadImage(built.data(), static_cast<u32>(built.size())));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(quest);
    // The object after both cut records is still reachable, so the cut sizes and the block sizes
    // agree.
    EXPECT_NE(quest->FindObjectByPath("hall/last"), nullptr);
}

TEST(QuestData, UnknownObjectsAndMissingContentAreSkipped)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    qe::CQuestData data;
    // statue is no known element, fancy names an unregistered type, and scene void has no
    // scene_content. Each is skipped with a log line while the rest builds.
    ASSERT_TRUE(data.BuildFromXmlText(ObjectsXml(
        "<statue id=\"odd\" guid=\"1\"/><image id=\"fancy\" ctype=\"nobody\" guid=\"2\"/><image id=\"kept\" guid=\"3\"/>",
        "<scene id=\"void\" guid=\"Z\"/>")));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(quest);
    ASSERT_EQ(quest->GetSceneCount(), 2);
    EXPECT_EQ(quest->GetScene(0)->GetObjectCount(), 1);
    EXPECT_NE(quest->FindObjectByPath("hall/kept"), nullptr);
    EXPECT_EQ(quest->GetScene(1)->GetObjectCount(), 0);
    EXPECT_TRUE(log.Contains("][qe][2]: Object 'odd'"));
    EXPECT_TRUE(log.Contains("][qe][2]: Object 'fancy' has the unregistered type 'nobody'"));
    EXPECT_TRUE(log.Contains("][qe][2]: Scene 'void' has no scene_content"));
    // The state still covers exactly the objects built.
    EXPECT_EQ(QuestStateOf(*quest).size(), static_cast<size_t>(quest->GetStateSize()));
}

// Each scene takes the first scene_content directly under the document root whose guid is its
// own, wherever it stands; a second one of the same guid, and one nested deeper, are not used.
TEST(QuestData, ScenesTakeTheFirstContentOfTheirGuid)
{
    qe::CQuestData data;
    ASSERT_TRUE(data.BuildFromXmlText(
        "<?xml version=\"1.0\"?><q><Structure><quest id=\"main\"><scene id=\"a\" guid=\"1\" flags=\"1\"/>"
        "<scene id=\"b\" guid=\"2\"/><scene id=\"c\" guid=\"3\"/></quest></Structure>"
        "<scene_content guid=\"2\"><objects><image id=\"b1\" guid=\"21\"/></objects></scene_content>"
        "<scene_content guid=\"1\"><objects><image id=\"a1\" guid=\"11\"/><image id=\"a2\" guid=\"12\"/>"
        "</objects></scene_content>"
        "<scene_content guid=\"2\"><objects><image id=\"late\" guid=\"22\"/></objects></scene_content>"
        "<other><scene_content guid=\"3\"><objects><image id=\"deep\" guid=\"31\"/></objects></scene_content></other>"
        "</q>"));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    ASSERT_TRUE(quest);
    ASSERT_EQ(quest->GetSceneCount(), 3);
    EXPECT_EQ(quest->GetScene(0)->GetObjectCount(), 2);
    EXPECT_NE(quest->FindObjectByPath("a/a2"), nullptr);
    EXPECT_EQ(quest->GetScene(1)->GetObjectCount(), 1);
    EXPECT_NE(quest->FindObjectByPath("b/b1"), nullptr);
    EXPECT_EQ(quest->FindObjectByPath("b/late"), nullptr);
    EXPECT_EQ(quest->GetScene(2)->GetObjectCount(), 0);
}

namespace {

class CFancyImage : public qe::CImageObject
{
public:
    using CImageObject::CImageObject;
};

} // namespace

TEST(QuestData, CustomTypesComeFromTheRegistry)
{
    // fancy builds a subclass of the image object and is kept. wrongkind builds an area for an
    // image element and is dropped, leaving one object.
    qe::RegisterCustomObjectType("fancy", [](qe::CScene* scene) -> qe::CSceneObject* { return new CFancyImage(scene); });
    qe::RegisterCustomObjectType("wrongkind",
                                 [](qe::CScene* scene) -> qe::CSceneObject* { return new qe::CAreaObject(scene); });
    qe::CQuestData data;
    ASSERT_TRUE(data.BuildFromXmlText(ObjectsXml("<image id=\"f\" ctype=\"fancy\" guid=\"1\" image_id=\"pic\"/>"
                                                 "<image id=\"w\" ctype=\"wrongkind\" guid=\"2\"/>")));
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
    // Both types are unregistered before any assertion can return early, so the entries don't
    // outlive this test.
    qe::UnregisterCustomObjectType("fancy");
    qe::UnregisterCustomObjectType("wrongkind");
    ASSERT_TRUE(quest);
    qe::CScene* hall = quest->GetScene(0);
    ASSERT_EQ(hall->GetObjectCount(), 1);
    // The kept prototype is an instance of the registered class, not a plain image object.
    EXPECT_NE(dynamic_cast<CFancyImage*>(hall->GetPrototypes()[0]), nullptr);
}

TEST(QuestData, ANulInsideANameEndsIt)
{
    qe::CQuestData data;
    // The explicit length keeps the embedded NUL in the string; the quest id is read only up to
    // it, giving ma.
    const std::string xml("<?xml version=\"1.0\"?><q><Structure><quest id=\"ma\0in\"/></Structure></q>", 70);
    ASSERT_TRUE(data.BuildFromXmlText(xml));
    ASSERT_EQ(data.GetQuestCount(), 1);
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("ma", nullptr, nullptr));
    EXPECT_TRUE(quest);
}

namespace {

// Every object's name, hint and, for areas, the geometry read from its points, depth first.
std::string Details(const std::vector<qe::CSceneObject*>& objects)
{
    std::string text;
    for (const qe::CSceneObject* object : objects)
    {
        const char* hint = object->GetHintText();
        text += std::string(object->GetNameCStr()) + "[" + (hint ? hint : "-") + "]";
        // Areas add their centre, their extent and whether the centre hits the area, all computed
        // from the points read from the image.
        if (const auto* area = dynamic_cast<const qe::CAreaObject*>(object))
        {
            const CVector2 centre = area->GetCentre();
            const CVector2 extent = area->GetExtent();
            text += "(" + std::to_string(centre.X) + " " + std::to_string(centre.Y) + " " + std::to_string(extent.X) +
                    " " + std::to_string(extent.Y) + (area->Contains(centre) ? " in" : " out") + ")";
        }
        // Groups recurse, so nested children appear inside braces.
        if (const auto* group = dynamic_cast<const qe::CGroupObject*>(object))
            text += "{" + Details(group->GetChildren()) + "}";
        text += ";";
    }
    return text;
}

// Creates each fixture quest by id and joins its name, its outline and the details of each scene.
// A quest that can't be created fails the expectation and is left out.
std::string QuestDetails(const qe::CQuestData& data)
{
    std::string text;
    for (const SQuest& wanted : QuestFixtureQuests())
    {
        std::unique_ptr<qe::CQuest> quest(data.CreateQuest(wanted.id.c_str(), nullptr, nullptr));
        EXPECT_TRUE(quest) << wanted.id;
        if (!quest)
            continue;
        text += std::string(quest->GetName().GetText()) + "\n" + Outline(*quest);
        for (s32 i = 0; i < quest->GetSceneCount(); ++i)
            text += Details(quest->GetScene(i)->GetObjects()) + "\n";
    }
    return text;
}

} // namespace

// The pack format promises no alignment: an image at an odd address is read field by field and
// gives what the same image gives at an aligned one (the sanitizer build aborts on a misaligned
// read).
TEST(QuestData, AnImageAtAnOddAddressReadsAsAnAlignedOne)
{
    const std::vector<u8> image = FixtureImage();
    qe::CQuestData aligned;
    ASSERT_TRUE(aligned.LoadImage(image.data(), static_cast<u32>(image.size())));
    const std::string expected = QuestDetails(aligned);
    // The door's hint and an area containing its centre show that the summary really reads hints
    // and points.
    EXPECT_NE(expected.find("door[abcd]"), std::string::npos) << expected;
    EXPECT_NE(expected.find(" in)"), std::string::npos) << expected;

    // Three spare bytes let the same image start at offsets 1, 2 and 3. Bytes before the offset
    // are left from the previous round and lie outside the range passed to LoadImage.
    std::vector<u8> shifted(image.size() + 3);
    for (size_t offset : {1, 2, 3})
    {
        std::copy(image.begin(), image.end(), shifted.begin() + static_cast<std::ptrdiff_t>(offset));
        qe::CQuestData odd;
        ASSERT_TRUE(odd.LoadImage(shifted.data() + offset, static_cast<u32>(image.size()))) << offset;
        EXPECT_EQ(QuestDetails(odd), expected) << offset;
    }
}

// A hint's size is its length rounded down to a multiple of 4, plus 4; any other size is refused
// (it would also leave every record after it at an address no writer makes).
TEST(QuestData, HintSizesOtherThanThePaddedLengthAreRefused)
{
    SQuestObject talker;
    talker.id = "talker";
    talker.guid = 2;
    talker.hint = "abcdef"; // stored in 8 bytes
    const std::vector<u8> image = WriterImageOf({talker});
    const size_t object = 4 + 104 + 144;
    ASSERT_EQ(lv::core::ReadU16(image.data() + object + 208), 8);
    {
        qe::CQuestData data;
        ASSERT_TRUE(data.LoadImage(image.data(), static_cast<u32>(image.size())));
    }

    // Sizes 7 and 9: the padding cut by one byte or grown by one, the block sizes kept true.
    const auto resized = [&](int change) {
        std::vector<u8> bytes = image;
        // Points at the last padding byte of the 8-byte hint: abcdef plus two NULs.
        const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(object + 216 + 7);
        if (change < 0)
            bytes.erase(at);
        else
            bytes.insert(at, 0);
        // The hint size, the quest block size and the scene block size all move by the same one
        // byte, so only the hint-size rule can reject the result.
        lv::core::PutU16(bytes, object + 208, static_cast<u16>(8 + change));
        lv::core::PutU32(bytes, 4 + 100, static_cast<u32>(lv::core::ReadU32(bytes.data() + 4 + 100) + change));
        lv::core::PutU32(bytes, 4 + 104 + 136, static_cast<u32>(lv::core::ReadU32(bytes.data() + 4 + 104 + 136) + change));
        return bytes;
    };
    std::vector<u8> shorter = resized(-1);
    std::vector<u8> longer = resized(1);
    // Size 8 for a 3-character hint, which takes 4.
    std::vector<u8> overpadded = image;
    // A NUL at index 3 makes the hint abc, whose padded size is 4, while 8 stays stored.
    overpadded[object + 216 + 3] = 0;
    for (const auto* bytes : {&shorter, &longer, &overpadded})
    {
        const char* what = nullptr;
        EXPECT_FALSE(qe::CQuestData::CheckImage(bytes->data(), bytes->size(), &what));
        // Each of the three images is refused with the same reason.
        EXPECT_STREQ(what, "a hint size that is not its padded length");
    }
}

// A generated quest of every kind of record, over many scenes (long hints and areas cut, groups
// nested, unknown elements, scenes without content): the builder sizes its image before writing
// it, and the bytes are those the builder made when it still grew the image as it wrote (their
// size and checksum taken from that builder).
TEST(QuestData, LargeGeneratedQuestIsBuiltAtItsExactSizeUnchanged)
{
    CTempFolder tmp;
    CLogCapture log(tmp);
    std::string structure = "<quest id=\"big\">", content;
    // Sixty scenes, with flags cycling 0, 1, 2. Scenes with s % 7 == 3 are wrapped in a group
    // element in the structure, scenes with s % 11 == 5 get no content, and scene s holds 40 + s
    // objects.
    for (int s = 0; s < 60; ++s)
    {
        const std::string id = std::to_string(s);
        std::string scene = "<scene id=\"scene" + id + "\" guid=\"5" + id + "\" flags=\"" + std::to_string(s % 3) +
                            "\" size=\"1366 768\" work_area=\"0 " + id + " 1366 768\"/>";
        structure += s % 7 == 3 ? "<group id=\"g" + id + "\">" + scene + "</group>" : scene;
        if (s % 11 == 5)
            continue; // built empty
        content += "<scene_content guid=\"5" + id + "\"><objects>";
        for (int o = 0; o < 40 + s; ++o)
        {
            const std::string n = std::to_string(o), guid = id + "_" + n;
            // Every ninth object gets o % 13 h characters followed by a two-byte UTF-8 character,
            // so hint lengths fall on both sides of the padding boundary.
            const std::string hint = o % 9 == 0 ? std::string(static_cast<size_t>(o % 13), 'h') + "\xC3\xA9" : "";
            const std::string common = " id=\"o" + n + "\" guid=\"" + guid + "\" hint=\"" + hint + "\" offset=\"" +
                                       n + " " + id + "\" size=\"40 " + n + "\" angle=\"0." + n + "\"";
            // o % 6 cycles through image, clip, video, area, nested group and the unknown statue
            // element. Each area has a note child and 2 + o % 5 points.
            switch (o % 6)
            {
            case 0: content += "<image" + common + " image_id=\"pic" + n + "\" color=\"#12 34 56 78\" flip_h=\"true\"/>"; break;
            case 1: content += "<clip" + common + " clip_id=\"c\" animation_flags=\"" + std::to_string(o % 3) + "\" use_alpha=\"1\"/>"; break;
            case 2: content += "<video" + common + " video_id=\"v.webm\" alpha_video_id=\"a.webm\" animation_flags=\"3\" color=\"-1\"/>"; break;
            case 3:
                content += "<area" + common + "><point offset=\"0 0\"/><note/><point offset=\"" + n + " 1\"/>";
                for (int p = 0; p < o % 5; ++p)
                    content += "<point offset=\"" + std::to_string(p) + " 2\"/>";
                content += "</area>";
                break;
            case 4:
                content += "<group" + common + "><image id=\"in\" image_id=\"p\"/><group id=\"deeper\"><area id=\"z\"><point offset=\"1 1\"/></area></group></group>";
                break;
            default: content += "<statue" + common + "/>"; break;
            }
        }
        // Scene 17 also gets the overlong hint and the 16390-point area that the builder cuts.
        if (s == 17)
        {
            std::string points;
            for (int p = 0; p < 16390; ++p)
                points += "<point offset=\"" + std::to_string(p) + " 1\"/>";
            content += "<image id=\"talker\" hint=\"" + std::string(70000, 'h') + "\"/><area id=\"huge\">" + points + "</area>";
        }
        content += "</objects></scene_content>";
    }
    structure += "</quest><quest id=\"second\"><scene id=\"yard\" guid=\"50\" size=\"1 1\" work_area=\"0 0 1 1\"/></quest>";
    lv::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlText("<?xml version=\"1.0\"?><quest_data><Structure>" + structure + "</Structure>" +
                                     content + "</quest_data>"));
    std::vector<u8> image;
    // Builds straight from the parsed settings' root element into image.
    qe::CQuestXmlBuilder::Build(settings.GetFirstChild(), image);
    ASSERT_TRUE(qe::CQuestData::CheckImage(image.data(), image.size()));
    // Size and CRC-32 are fixed values to match; any change to the layout or to the cutting rules
    // changes them.
    EXPECT_EQ(image.size(), 1922584u);
    EXPECT_EQ(lv::core::Crc32(image.data(), image.size()), 0x8ca2758eu);
    // Capacity equal to size shows the image was allocated once, at its final size, with no
    // growth.
    EXPECT_EQ(image.capacity(), image.size());
}
