/*
 * Checks CResourcePack on pack images built by CPackWriter and written to a temporary folder. The
 * tests cover several areas. Language copies are stored under "!langs/<lang>/" and win only while
 * the flag is on. A damaged image is refused and logged as invalid. After an unmount, a pack may
 * serve again only while the file's stamp, the language settings and the directory all match. A
 * blob length word that disagrees with the directory only warns. The tests also cover empty packs,
 * pointer and offset queries, streams, prefix enumeration, and the prefetch thread's lifetime.
 * Text and Get turn a lookup into a string for comparison.
 */
#include "ContentTestSupport.h"
#include "core/ByteOrder.h"
#include "core/MappedFile.h"
#include "core/ResourcePack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

using lv::core::PutU32;

using namespace lv::core;
using lv::content::CPackWriter;

namespace {

std::string Text(const u8* data, u32 size)
{
    // A miss shows as "<null>" so that it differs from an empty blob.
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<null>");
}

std::string Get(const CResourcePack& pack, const char* path)
{
    u32 size = 0;
    const u8* data = pack.GetData(path, &size);
    return Text(data, size);
}

} // namespace

TEST(ResourcePack, LanguageCopyWinsOnlyWhileTheFlagIsOn)
{
    CTempFolder tmp;
    CPackWriter writer;
    writer.AddFile("a.txt", "plain a");
    writer.AddFile("b.txt", "plain b");
    writer.AddLanguageFile("de", "a.txt", {'d', 'e', ' ', 'a'});
    writer.AddLanguageFile("en", "b.txt", {'e', 'n', ' ', 'b'});
    const std::string path = WritePack(tmp, "game.pack", writer);

    // The arguments are the pack path, the language and the flag that allows language copies.
    CResourcePack de(path.c_str(), "de", true);
    ASSERT_TRUE(de.IsOpen());
    EXPECT_EQ(Get(de, "a.txt"), "de a");
    EXPECT_EQ(Get(de, "b.txt"), "plain b");
    // This is true only when a copy exists under this language and the flag is on. Contains asks
    // for the plain entry.
    EXPECT_TRUE(de.ContainsLocalized("a.txt"));
    EXPECT_FALSE(de.ContainsLocalized("b.txt"));
    EXPECT_TRUE(de.Contains("b.txt"));
    EXPECT_FALSE(de.Contains("c.txt"));

    CResourcePack off(path.c_str(), "de", false);
    EXPECT_EQ(Get(off, "a.txt"), "plain a");
    EXPECT_FALSE(off.ContainsLocalized("a.txt"));

    CResourcePack fr(path.c_str(), "fr", true); // no entry under !langs/fr/
    EXPECT_EQ(Get(fr, "a.txt"), "plain a");
    EXPECT_FALSE(fr.ContainsLocalized("a.txt"));
}

TEST(ResourcePack, LanguageCopyNamesLongerThan110AreNotLookedUp)
{
    CTempFolder tmp;
    CPackWriter writer;
    const std::string fits(100, 'f');  // "!langs/de/" + 100 = 110 characters
    const std::string tooLong(101, 'g'); // 111 characters: storable, but not looked up
    for (const std::string& name : {fits, tooLong}) {
        ASSERT_TRUE(writer.AddFile(name, "plain"));
        ASSERT_TRUE(writer.AddLanguageFile("de", name, {'d', 'e'}));
    }
    const std::string path = WritePack(tmp, "game.pack", writer);
    CResourcePack pack(path.c_str(), "de", true);
    EXPECT_EQ(Get(pack, fits.c_str()), "de");
    EXPECT_EQ(Get(pack, tooLong.c_str()), "plain");
    // A 112-character name has neither a language copy nor a plain entry.
    EXPECT_EQ(Get(pack, std::string(112, 'x').c_str()), "<null>");
}

TEST(ResourcePack, DamagedPacksAreNotOpenedAndLogged)
{
    CTempFolder tmp;
    CPackWriter writer;
    writer.AddFile("a.txt", "alpha");
    writer.AddFile("b.txt", "beta");
    const std::vector<u8> good = writer.Build();
    const size_t entry1 = PackHeaderSize + PackEntrySize;

    struct Case
    {
        const char* what;
        void (*damage)(std::vector<u8>&);
    };
    const Case cases[] = {
        {"total size off by one", [](std::vector<u8>& p) { PutU32(p, 8, static_cast<u32>(p.size() + 1)); }},
        {"directory past the end", [](std::vector<u8>& p) { PutU32(p, 4, 50); }},
        {"entry past the end", [](std::vector<u8>& p) { PutU32(p, PackHeaderSize + PackEntrySize + 120, 0x7FFFFFFF); }},
        {"name without NUL", [](std::vector<u8>& p) {
             std::memset(p.data() + PackHeaderSize + PackEntrySize + PackNameOffset, 'x', PackNameCapacity);
         }},
        {"wrong magic", [](std::vector<u8>& p) { p[0] = 'X'; }},
        {"eight bytes", [](std::vector<u8>& p) { p.resize(8); }},
        {"directory out of order", [](std::vector<u8>& p) {
             std::swap_ranges(p.begin() + PackHeaderSize, p.begin() + PackHeaderSize + 120,
                              p.begin() + PackHeaderSize + PackEntrySize);
         }},
        {"stored hash wrong", [](std::vector<u8>& p) { p[PackHeaderSize + PackEntrySize + 4] ^= 1; }},
    };
    (void)entry1;
    // Each case damages its own copy of the good image.
    for (const Case& c : cases) {
        std::vector<u8> bad = good;
        c.damage(bad);
        const std::string path = WriteBytes(tmp, "damaged.pack", bad);
        // A capture is set up for each case so that each case's "invalid" line is checked on its
        // own.
        CLogCapture log(tmp);
        CResourcePack pack(path.c_str(), "de", true);
        EXPECT_FALSE(pack.IsOpen()) << c.what;
        EXPECT_EQ(pack.GetData("a.txt"), nullptr) << c.what;
        EXPECT_FALSE(pack.Contains("a.txt")) << c.what;
        EXPECT_TRUE(log.Contains("[gamepack][3]: game.pack is invalid\r\n")) << c.what;
    }

    CLogCapture log(tmp);
    CResourcePack missing((tmp / "missing.pack").c_str(), "", false);
    EXPECT_FALSE(missing.IsOpen());
    // A file that does not exist is not opened, but it is not reported as invalid either.
    EXPECT_FALSE(log.Contains("invalid"));
}

// A pack kept after its unmount serves again only the file it checked, judged without reading the
// pack's body: the file's stamp and language settings, and its directory as it reads now.
TEST(ResourcePack, ServesAgainOnlyTheFileItChecked)
{
    CTempFolder tmp;
    const auto image = [](const char* secondName) {
        CPackWriter writer;
        writer.AddFile("a.txt", "alpha");
        writer.AddFile(secondName, "beta");
        return writer.Build();
    };
    const std::string path = WriteBytes(tmp, "kept.pack", image("b.txt"));
    CResourcePack pack(path.c_str(), "de", true);
    ASSERT_TRUE(pack.IsOpen());
    lv::platform::SFileStamp now;
    ASSERT_TRUE(lv::platform::GetFileStamp(path.c_str(), now));
    EXPECT_EQ(now, pack.GetStamp());
    // A pack opened for "de" with the flag on matches only those same two settings.
    EXPECT_TRUE(pack.CanServeAgain(now, "de", true));
    EXPECT_FALSE(pack.CanServeAgain(now, "fr", true));
    EXPECT_FALSE(pack.CanServeAgain(now, "de", false));

    const struct
    {
        const char* what;
        void (*change)(lv::platform::SFileStamp&);
    } changes[] = {
        {"another device", [](lv::platform::SFileStamp& s) { ++s.Device; }},
        {"another file", [](lv::platform::SFileStamp& s) { ++s.Inode; }},
        {"another size", [](lv::platform::SFileStamp& s) { ++s.Size; }},
        {"modified", [](lv::platform::SFileStamp& s) { ++s.ModifiedNs; }},
        {"changed", [](lv::platform::SFileStamp& s) { ++s.ChangedNs; }},
    };
    // Changing any one field of the stamp is enough to refuse.
    for (const auto& c : changes) {
        lv::platform::SFileStamp other = now;
        c.change(other);
        EXPECT_FALSE(pack.CanServeAgain(other, "de", true)) << c.what;
    }

    // Written over in place within one tick of a coarse file clock, the stamp stays as it was: a
    // test cannot make the file system do so (the change time cannot be set back), so the pack
    // is handed the stamp it took at opening, and only its directory check is left to decide.
    // The mapping shows the new bytes: new blob bytes under the same directory are served as
    // they are, but a changed directory no longer matches what was checked.
    const auto overwrite = [&path](const std::vector<u8>& bytes) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    std::vector<u8> otherText = image("b.txt");
    otherText[otherText.size() - 1] = 'A';
    overwrite(otherText);
    // Only the blob bytes changed, and the directory still reads as it did when it was checked, so
    // the pack may serve again.
    EXPECT_TRUE(pack.CanServeAgain(pack.GetStamp(), "de", true));
    overwrite(image("c.txt"));
    // The second entry's name changed, so the directory no longer matches.
    EXPECT_FALSE(pack.CanServeAgain(pack.GetStamp(), "de", true));

    CResourcePack missing((tmp / "missing.pack").c_str(), "de", true);
    // A pack that never opened cannot serve again, even when given its own stamp.
    EXPECT_FALSE(missing.CanServeAgain(missing.GetStamp(), "de", true));
}

TEST(ResourcePack, DifferentBlobLengthWordOnlyWarns)
{
    CTempFolder tmp;
    CPackWriter writer;
    writer.AddFile("a.txt", "alpha");
    std::vector<u8> image = writer.Build();
    const u32 offset = GetPackDirectory(image.data())[0].GetDataOffset();
    // The word just before the blob holds its length. Setting it to 1000 goes past the end of the
    // image.
    PutU32(image, offset - 4, 1000); // more than the rest of the file
    const std::string path = WriteBytes(tmp, "game.pack", image);

    CLogCapture log(tmp);
    CResourcePack pack(path.c_str(), "", false);
    ASSERT_TRUE(pack.IsOpen());
    // The pack still opens; the mismatch is logged only as a level 2 warning under "gamepack".
    EXPECT_TRUE(log.Contains("[gamepack][2]:"));
    u32 size = 0;
    const u8* data = pack.GetData("a.txt", &size);
    // The size returned by GetData is the one that gives "alpha" intact.
    EXPECT_EQ(Text(data, size), "alpha");
    // The stored word is reported, but never beyond the end of the mapping.
    EXPECT_EQ(pack.GetBlobSize(data), static_cast<u32>(image.size() - offset));
}

TEST(ResourcePack, EmptyAndSingleEntryPacks)
{
    CTempFolder tmp;
    const std::string emptyPath = WritePack(tmp, "empty.pack", CPackWriter());
    CResourcePack empty(emptyPath.c_str(), "de", true);
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_FALSE(empty.Contains("a"));
    EXPECT_EQ(empty.FindEntry("a"), nullptr);
    u32 size = 0;
    // A miss gives the offset -1, and Enumerate calls the callback for no name, whether the prefix
    // is empty or not.
    EXPECT_EQ(empty.GetOffset("a", size), -1);
    std::vector<std::string> names;
    auto collect = [](void* user, const char* name) { static_cast<std::vector<std::string>*>(user)->push_back(name); };
    empty.Enumerate("", collect, &names);
    empty.Enumerate("a", collect, &names);
    EXPECT_TRUE(names.empty());

    CPackWriter one;
    one.AddFile("only.bin", "1");
    const std::string onePath = WritePack(tmp, "one.pack", one);
    CResourcePack single(onePath.c_str(), "", false);
    EXPECT_EQ(Get(single, "only.bin"), "1");
}

TEST(ResourcePack, PointersOffsetsStreamsAndEnumeration)
{
    CTempFolder tmp;
    CPackWriter writer;
    for (const char* n : {"sounds/a.ogg", "sounds/b.ogg", "music/sounds/c.ogg", "sounds.xml", "z.txt"})
        writer.AddFile(n, std::string("data:") + n);
    const std::string path = WritePack(tmp, "game.pack", writer);
    CResourcePack pack(path.c_str(), "", false);
    ASSERT_TRUE(pack.IsOpen());

    u32 size = 0;
    const u8* data = pack.GetData("z.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(pack.OwnsPointer(data));
    // The base of the mapping and the byte just past its end do not count as owned; only bytes
    // inside the mapping after the base do.
    EXPECT_FALSE(pack.OwnsPointer(pack.GetBase()));
    EXPECT_FALSE(pack.OwnsPointer(pack.GetBase() + pack.GetMappedSize()));
    EXPECT_EQ(pack.GetBlobSize(data), size);
    EXPECT_EQ(pack.GetBlobSize(pack.GetBase() + 1), 0u); // would read before the mapping
    // A pointer outside the mapping, here a stack variable, gives 0.
    EXPECT_EQ(pack.GetBlobSize(&size), 0u);

    s64 offset = 0;
    // The stream is positioned by the caller, who seeks to the returned offset and closes it
    // afterwards.
    FILE* stream = pack.OpenStream("sounds/b.ogg", offset, size);
    ASSERT_NE(stream, nullptr);
    std::string read(size, '\0');
    ASSERT_EQ(std::fseek(stream, static_cast<long>(offset), SEEK_SET), 0);
    ASSERT_EQ(std::fread(read.data(), 1, size, stream), size);
    std::fclose(stream);
    EXPECT_EQ(read, "data:sounds/b.ogg");
    EXPECT_EQ(pack.OpenStream("nope", offset, size), nullptr);

    std::vector<std::string> names;
    auto collect = [](void* user, const char* name) { static_cast<std::vector<std::string>*>(user)->push_back(name); };
    // The prefix must begin the name, so "music/sounds/c.ogg" and "sounds.xml" are left out.
    pack.Enumerate("sounds/", collect, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"sounds/a.ogg", "sounds/b.ogg"}));
    names.clear();
    pack.Enumerate("", collect, &names);
    EXPECT_EQ(names.size(), 5u);
}

TEST(ResourcePack, DestroyingAPackWaitsForItsPrefetch)
{
    CTempFolder tmp;
    CPackWriter writer;
    writer.AddFile("big.bin", std::vector<u8>(16u << 20, 7));
    const std::string path = WritePack(tmp, "game.pack", writer);
    {
        CResourcePack pack(path.c_str(), "", false);
        ASSERT_TRUE(pack.IsOpen());
        // The prefetch reads the 16 MiB blob on another thread. The pack's destructor at the
        // closing brace must wait for it before unmapping.
        pack.Prefetch();
        // Destroyed at once: unmapping while the thread still reads would fault.
    }
    CResourcePack again(path.c_str(), "", false);
    again.Prefetch(); // only one prefetch thread in the life of the process; nothing starts
}
