/*
 * Loads the quest image, a flat binary of quest, scene and object records. It comes either from
 * quest.bindump or from quest.xml through the builder, and every record is checked against its
 * enclosing block before anything reads it; CQuest objects are then built from it. Each path into
 * an image (Load, LoadImage, BuildFromXml) starts with Clear and ends in IndexQuests, which relies
 * on offsets CImageCheck has already passed. The image is file memory freed through the file
 * system it came from, a caller's buffer that is never freed here, or the m_Built vector.
 * CreateQuest reads the indexed records, and SaveBindump writes an XML-built image back to disk.
 */
#include "qe/QuestData.h"

#include "core/ByteOrder.h"
#include "core/FileSystem.h"
#include "core/FixedString.h"
#include "core/Guid.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TimeSystem.h"
#include "qe/ObjectFactory.h"
#include "qe/Quest.h"
#include "qe/QuestXmlBuilder.h"
#include "qe/RecordFields.h"
#include "qe/Scene.h"
#include "qe/ScriptData.h"
#include "qe/ScriptEnvironment.h"
#include "qe/SceneObject.h"

#include <cstdio>
#include <memory>

namespace qe {

using lv::core::ReadU16;
using lv::core::ReadU32;

namespace {

constexpr const char* kBindumpPath = "properties/quest.bindump";
constexpr const char* kXmlPath = "properties/quest.xml";
constexpr size_t kNameRecordSize = CFixedString::kRecordSize;
// Deeper nesting of groups is refused: building and freeing objects recurse once per level.
constexpr int kMaxGroupDepth = 64;

// Walks an image once; every offset stays at or below the end it is checked against, so the
// differences below never wrap.
class CImageCheck
{
public:
    CImageCheck(const u8* data, size_t size) : m_Data(data), m_Size(size) {}

    // Quest records follow the 4-byte magic back to back, each block size moving the walk on. No
    // block may run past m_Size, so the walk ends exactly at the end. An image of just the magic
    // holds no quests and passes.
    bool Run()
    {
        if (m_Size < 4 || ReadU32(m_Data) != CQuestData::kMagic)
            return Fail("a wrong magic");
        size_t at = 4;
        while (at < m_Size)
        {
            size_t next = 0;
            if (!Quest(at, next))
                return false;
            at = next;
        }
        return true;
    }

    // Set by the deepest check that failed, since the callers above it only pass false on, so it
    // names the first problem met. It stays null after a success or when data is null.
    const char* m_Problem = nullptr;

private:
    bool Fail(const char* what)
    {
        if (!m_Problem)
            m_Problem = what;
        return false;
    }

    // Counts the bytes before the first NUL, looking at no more than limit bytes from at; the
    // caller sees that those bytes lie inside the image.
    size_t Strnlen(size_t at, size_t limit) const
    {
        size_t length = 0;
        while (length < limit && m_Data[at + length] != 0)
            ++length;
        return length;
    }

    // A name record whose length leaves room for its terminator, which is there.
    bool Name(size_t at)
    {
        // The u16 length leads the record and the text starts 8 bytes in. With length at most
        // kMaxLength, the terminator byte at at + 8 + length lies inside a record each caller has
        // already checked fits.
        const u16 length = ReadU16(m_Data + at);
        if (length > CFixedString::kMaxLength)
            return Fail("a name longer than 87 characters");
        if (m_Data[at + 8 + length] != 0)
            return Fail("a name without terminator");
        return true;
    }

    bool Quest(size_t at, size_t& next)
    {
        // A quest record is its name, then the scene count at 96 and the block size at 100; the
        // block covers the record and all of its scenes.
        if (m_Size - at < CQuestData::kQuestRecordSize)
            return Fail("a quest record cut short");
        if (!Name(at))
            return false;
        const s32 count = static_cast<s32>(ReadU32(m_Data + at + 96));
        const u32 blockSize = ReadU32(m_Data + at + 100);
        if (count < 0)
            return Fail("a negative scene count");
        // A block size below the record size would keep IndexQuests from moving past the record,
        // and one above the remaining bytes would run past the image.
        if (blockSize < CQuestData::kQuestRecordSize || blockSize > m_Size - at)
            return Fail("a quest block size outside the image");
        const size_t end = at + blockSize;
        size_t scene = at + CQuestData::kQuestRecordSize;
        // Scenes are walked in sequence, each starting where the one before ended; bytes left in
        // the block after the last scene are allowed and skipped.
        for (s32 i = 0; i < count; ++i)
            if (!Scene(scene, end, scene))
                return false;
        next = end;
        return true;
    }

    bool Scene(size_t at, size_t end, size_t& next)
    {
        // The scene record is its name, then the object count at 132 and the block size at 136,
        // measured from the record's start and bounded by the quest block rather than the image.
        if (end - at < CScene::kRecordSize)
            return Fail("a scene record outside its quest block");
        if (!Name(at))
            return false;
        const s32 count = static_cast<s32>(ReadU32(m_Data + at + 132));
        const u32 blockSize = ReadU32(m_Data + at + 136);
        if (count < 0)
            return Fail("a negative object count");
        if (blockSize < CScene::kRecordSize || blockSize > end - at)
            return Fail("a scene block size outside its quest block");
        const size_t sceneEnd = at + blockSize;
        size_t object = at + CScene::kRecordSize;
        // Objects directly in a scene start at depth 0; only groups add to it.
        for (s32 i = 0; i < count; ++i)
            if (!Object(object, sceneEnd, 0, object))
                return false;
        next = sceneEnd;
        return true;
    }

    bool Object(size_t at, size_t end, int depth, size_t& next)
    {
        // The header is two name records, flags, a free word and the guid, then the hint size at
        // 208 and the kind at 210; the hint and the payload follow.
        if (end - at < CSceneObject::kRecordHeaderSize)
            return Fail("an object record outside its parent");
        if (!Name(at) || !Name(at + kNameRecordSize))
            return false;
        const u16 hintSize = ReadU16(m_Data + at + 208);
        const u16 kind = ReadU16(m_Data + at + 210);
        // Kinds above kRecordVideo are refused; a kind that matches no case below carries no
        // payload.
        if (kind > kRecordVideo)
            return Fail("an object of unknown kind");
        const size_t hint = at + CSceneObject::kRecordHeaderSize;
        if (hintSize > end - hint)
            return Fail("a hint outside its parent");
        if (hintSize && m_Data[hint + hintSize - 1] != 0)
            return Fail("a hint without terminator");
        // A hint's size is its length rounded down to a multiple of 4, plus 4.
        if (hintSize && (Strnlen(hint, hintSize) & ~size_t(3)) + 4 != hintSize)
            return Fail("a hint size that is not its padded length");
        // For a 5-character hint, 5 rounded down is 4, plus 4 gives 8 bytes: the terminator and
        // two more NULs fill the padding. A 4-character hint also takes 8 bytes.
        const size_t payload = hint + hintSize;
        const size_t room = end - payload;
        switch (kind)
        {
        // Image and clip payloads have the same length: a name record, four u16 colour channels,
        // two float pairs, the angle and four flag bytes, as CImageOut writes them.
        case kRecordImage:
        case kRecordClip:
            if (room < 128)
                return Fail("an image or clip payload outside its parent");
            if (!Name(payload))
                return false;
            next = payload + 128;
            return true;
        // Video adds a second name record and four more bytes of flags.
        case kRecordVideo:
            if (room < 228)
                return Fail("a video payload outside its parent");
            if (!Name(payload) || !Name(payload + kNameRecordSize))
                return false;
            next = payload + 228;
            return true;
        case kRecordArea:
        {
            // The fixed part is two float pairs and the angle, with the point count at payload
            // offset 20; each point is an 8-byte float pair. With room 40, at most (40 - 24) / 8 =
            // 2 points fit.
            if (room < 24)
                return Fail("an area payload outside its parent");
            const s32 points = static_cast<s32>(ReadU32(m_Data + payload + 20));
            // Comparing with the room divided by 8 keeps 8 * points from being formed for a huge
            // count.
            if (points < 0 || static_cast<size_t>(points) > (room - 24) / 8)
                return Fail("area points outside their parent");
            next = payload + 24 + 8 * static_cast<size_t>(points);
            return true;
        }
        case kRecordGroup:
        {
            if (room < 8)
                return Fail("a group payload outside its parent");
            // Objects directly in a scene are at depth 0, so groups may nest at depths 0 to 63. A
            // group at depth 64 is refused before its children are looked at.
            if (depth >= kMaxGroupDepth)
                return Fail("groups nested too deep");
            // The group size counts its own size and count words, hence at least 8. It bounds the
            // children, and bytes after the last child are skipped.
            const u32 size = ReadU32(m_Data + payload);
            const s32 count = static_cast<s32>(ReadU32(m_Data + payload + 4));
            if (size < 8 || size > room)
                return Fail("a group size outside its parent");
            if (count < 0)
                return Fail("a negative child count");
            const size_t groupEnd = payload + size;
            size_t child = payload + 8;
            for (s32 i = 0; i < count; ++i)
                if (!Object(child, groupEnd, depth + 1, child))
                    return false;
            next = groupEnd;
            return true;
        }
        // Other kinds end where their hint ends.
        default: next = payload; return true;
        }
    }

    const u8* m_Data;
    size_t m_Size;
};

void ReportCorrupted()
{
    lv::core::ShowMessageBoxF("Error", "quest.bindump is corrupted.");
}

} // namespace

CQuestData& CQuestData::Instance()
{
    // A function-local static, built on first use and destroyed at exit, when its destructor
    // clears the image.
    static CQuestData instance;
    return instance;
}

CQuestData::CQuestData()
{
    auto& time = lv::core::CTimeSystem::Instance();
    // The group is made only when no group of that name exists yet in the process-wide time
    // system.
    if (!time.FindTimerGroup("qe_actions"))
        time.CreateTimerGroup("qe_actions", time.GetRootGroup());
}

CQuestData::~CQuestData()
{
    Clear();
}

void CQuestData::Clear()
{
    // Only file memory is freed here. An image given to LoadImage has no file system and stays the
    // caller's, and the built vector is released by clear and shrink_to_fit.
    if (m_Image && m_FileSystem)
        m_FileSystem->FreeFile(m_Image);
    m_FileSystem = nullptr;
    m_Image = nullptr;
    m_Size = 0;
    m_BuiltFromXml = false;
    m_Built.clear();
    m_Built.shrink_to_fit();
    // The quest pointers point into the image just let go, so they are dropped with it.
    m_Quests.clear();
}

bool CQuestData::Load()
{
    return Load(lv::core::CFileSystem::Instance());
}

bool CQuestData::Load(lv::core::CFileSystem& fileSystem)
{
    Clear();
    u32 size = 0;
    // The bindump is used whenever it loads; quest.xml is read only when it cannot be loaded.
    if (const u8* data = fileSystem.LoadFile(kBindumpPath, &size))
    {
        if (size < 4 || ReadU32(data) != kMagic)
        {
            // The magic's top byte is the version the message reports; it is read before the data
            // is freed.
            const u32 magic = size < 4 ? 0 : ReadU32(data);
            fileSystem.FreeFile(data);
            if (size < 4)
                ReportCorrupted();
            else
                lv::core::ShowMessageBoxF("Error",
                                          "quest.bindump is corrupted or has incompatible version.Supported version "
                                          "%i, version in bindump %i.\n",
                                          static_cast<int>(kVersion), static_cast<int>(magic >> 24));
            return false;
        }
        // Adopt takes over the file memory, freeing it itself when the image fails the check.
        return Adopt(data, size, &fileSystem);
    }

    lv::core::CSettings settings;
    u32 xmlSize = 0;
    if (const u8* xml = fileSystem.LoadFile(kXmlPath, &xmlSize))
    {
        if (!settings.ParseXmlText(reinterpret_cast<const char*>(xml), xmlSize))
            lv::core::CLog::Instance().Print("qe", 3, "Can't parse %s.", kXmlPath);
        fileSystem.FreeFile(xml);
    }
    else
        lv::core::CLog::Instance().Print("qe", 3, "Can't find %s or %s.", kBindumpPath, kXmlPath);
    // This runs even when the XML was missing or failed to parse, on whatever the settings hold;
    // the builder always writes at least the magic.
    BuildFromXml(settings.GetFirstChild());
    return m_Image != nullptr;
}

bool CQuestData::LoadImage(const u8* data, u32 size)
{
    Clear();
    // No file system is passed, so neither Adopt on failure nor Clear later frees data: the caller
    // must keep it alive while it is the image and free it afterwards.
    return Adopt(data, size, nullptr);
}

bool CQuestData::Adopt(const u8* data, u32 size, lv::core::CFileSystem* fileSystem)
{
    const char* problem = nullptr;
    // Null data leaves the problem null, which is logged as no data.
    if (!data || !CheckImage(data, size, &problem))
    {
        if (data && fileSystem)
            fileSystem->FreeFile(data);
        lv::core::CLog::Instance().Print("qe", 3, "quest.bindump: %s.", problem ? problem : "no data");
        ReportCorrupted();
        return false;
    }
    m_Image = data;
    m_Size = size;
    m_FileSystem = fileSystem;
    // Indexing comes only after the check, because it steps by block sizes it does not test
    // itself.
    IndexQuests();
    return true;
}

bool CQuestData::BuildFromXmlText(const std::string& text)
{
    Clear();
    lv::core::CSettings settings;
    // A parse failure still builds from whatever was parsed, but the call then reports false.
    const bool parsed = settings.LoadXmlText(text);
    if (!parsed)
        lv::core::CLog::Instance().Print("qe", 3, "Can't parse %s.", kXmlPath);
    BuildFromXml(settings.GetFirstChild());
    return parsed && m_Image != nullptr;
}

void CQuestData::BuildFromXml(const lv::core::CSettingsGroup& document)
{
    Clear();
    std::vector<u8> image;
    CQuestXmlBuilder::Build(document, image);
    // The builder keeps every limit, but what it made is checked like any image before
    // anything is built on it.
    const char* problem = nullptr;
    if (!CheckImage(image.data(), image.size(), &problem))
    {
        lv::core::CLog::Instance().Print("qe", 3, "%s gives an unusable image: %s.", kXmlPath, problem);
        return;
    }
    // The vector is moved in and its buffer becomes the image, so m_Image and the quest pointers
    // hold only while m_Built is left unchanged.
    m_Built = std::move(image);
    m_Image = m_Built.data();
    m_Size = static_cast<u32>(m_Built.size());
    m_BuiltFromXml = true;
    IndexQuests();
}

void CQuestData::IndexQuests()
{
    m_Quests.clear();
    // Each quest's block size at offset 100 leads to the next. CheckImage has shown each size is
    // at least a record and ends inside the image, so the loop always advances and stops at
    // m_Size.
    for (size_t at = 4; at < m_Size; at += ReadU32(m_Image + at + 100))
        m_Quests.push_back(m_Image + at);
}

const u8* CQuestData::GetQuestRecord(s32 index) const
{
    // Indexes out of range, negative ones included, give null.
    return index >= 0 && index < GetQuestCount() ? m_Quests[static_cast<size_t>(index)] : nullptr;
}

CQuest* CQuestData::CreateQuest(const char* name, lv::gui::CBaseWidget* ownerWidget, CSavableState* owner,
                                lv::core::CTimeSystem* timeSystem) const
{
    // Only the first quest record whose name matches is built; later records with the same name
    // are never reached.
    const CFixedString wanted(name);
    for (const u8* record : m_Quests)
    {
        const CFixedString questName = ReadRecordName(record);
        if (!CSceneObject::NamesEqual(questName, wanted))
            continue;
        // The quest takes the name as stored in the record rather than the text asked for.
        auto quest = std::make_unique<CQuest>(questName.GetText(), timeSystem, owner);
        const u32 sceneCount = ReadU32(record + 96);
        const u8* sceneRecord = record + kQuestRecordSize;
        for (u32 i = 0; i < sceneCount; ++i)
        {
            // Each scene takes its fields from InitFromRecord. Its objects become prototypes in
            // record order, and GetRecordEnd finds each next object record.
            CScene* scene = quest->AddScene(std::make_unique<CScene>(quest.get(), ""));
            scene->InitFromRecord(sceneRecord);
            const u32 objectCount = ReadU32(sceneRecord + 132);
            const u8* object = sceneRecord + CScene::kRecordSize;
            for (u32 j = 0; j < objectCount; ++j)
            {
                scene->AddPrototype(CreateObjectFromRecord(scene, object));
                object = GetRecordEnd(object);
            }
            // Steps by the scene's block size, so bytes after the last object are skipped, just as
            // the check allows.
            sceneRecord += ReadU32(sceneRecord + 136);
        }
        // The order matters: FinishBuild sizes the state and places the placeholders once every
        // scene is in. The script environment is then made over the finished scenes and adds its
        // own saved size.
        quest->FinishBuild();
        quest->SetScriptEnvironment(CScriptData::Instance().CreateEnvironment(quest.get(), ownerWidget));
        // The caller owns the returned quest; null comes back when no record matches.
        return quest.release();
    }
    return nullptr;
}

bool CQuestData::SaveBindump() const
{
    return SaveBindump(kBindumpPath);
}

bool CQuestData::SaveBindump(const char* path) const
{
    // Only an image built from XML is written, since a loaded one already is the file.
    if (!m_BuiltFromXml || !m_Image)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
    {
        lv::core::CLog::Instance().Print("qe", 3, "Can't write %s.", path);
        return false;
    }
    const bool ok = std::fwrite(m_Image, 1, m_Size, file) == m_Size;
    // fclose runs whatever fwrite did, and a failed close also counts as failure.
    return std::fclose(file) == 0 && ok;
}

bool CQuestData::CheckImage(const u8* data, size_t size, const char** problem)
{
    CImageCheck check(data, size);
    // With null data Run is never called, and the problem stays null.
    const bool ok = data && check.Run();
    if (problem)
        *problem = check.m_Problem;
    return ok;
}

u64 CQuestData::ParseGuid(std::string_view text)
{
    return lv::core::ParseGuid(text);
}

} // namespace qe
