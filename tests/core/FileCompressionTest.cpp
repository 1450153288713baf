/*
 * Checks that GzipFile and GunzipFile restore the exact bytes of empty, small and large files, and
 * that each returns false on missing inputs, unwritable outputs, damaged or non-gzip data and a
 * device that refuses writes. Where a gzip tool is installed, it also checks each written archive.
 */
#include "core/FileCompression.h"

#include "TempFolder.h"
#include "core/TextConvert.h"
#include "support/ShellQuote.h"

#include <cstdlib>
#include <filesystem>

using namespace lv::core;

namespace {

WString WideText(const std::string& s)
{
    return Utf8ToWide(s);
}

// std::system gives 0 only when the command ran and gzip exited successfully, so without the tool
// the outside check is skipped rather than failed.
bool HaveGzipTool()
{
    return std::system("gzip --version >/dev/null 2>&1") == 0;
}

} // namespace

TEST(FileCompression, RoundTrips)
{
    CTempFolder tmp;
    std::string big;
    // 100000 bytes cycling through 0 to 250, so the compressor has real work; for example, i = 1
    // gives 7919 % 251 = 138.
    for (int i = 0; i < 100000; ++i)
        big += static_cast<char>((i * 7919) % 251);
    struct
    {
        const char* Name;
        std::string Bytes;
    } cases[] = {{"empty", ""}, {"small", "hello\n"}, {"big", big}};
    for (const auto& c : cases) {
        const std::string name = c.Name;
        tmp.Write(name, c.Bytes);
        ASSERT_TRUE(GzipFile(WideText(tmp / name).c_str(), WideText(tmp / (name + ".gz")).c_str())) << name;
        ASSERT_TRUE(GunzipFile(WideText(tmp / (name + ".gz")).c_str(), WideText(tmp / (name + ".out")).c_str()))
            << name;
        EXPECT_EQ(tmp.Read(name + ".out"), c.Bytes) << name;
        if (HaveGzipTool()) {
            EXPECT_EQ(std::system(("gzip -t " + testsupport::ShellQuoted(tmp / (name + ".gz"))).c_str()), 0) << name;
        }
    }
}

TEST(FileCompression, FailuresAreReported)
{
    CTempFolder tmp;
    tmp.Write("src", std::string(70000, 'a'));
    tmp.Write("empty", "");
    tmp.Write("plain", "not gzip data at all");
    ASSERT_TRUE(GzipFile(WideText(tmp / "src").c_str(), WideText(tmp / "src.gz").c_str()));
    const std::string gz = tmp.Read("src.gz");
    // A gzip file ends with an 8-byte trailer, CRC-32 then length, so dropping 6 bytes leaves it
    // cut short inside its CRC.
    tmp.Write("cut.gz", gz.substr(0, gz.size() - 6));
    std::string badCrc = gz;
    // The sixth byte from the end is the CRC's third byte, so flipping it keeps the deflate data
    // intact but fails the CRC check.
    badCrc[badCrc.size() - 6] ^= 0x55;
    tmp.Write("crc.gz", badCrc);

    const WString out = WideText(tmp / "out");
    EXPECT_FALSE(GzipFile(WideText(tmp / "missing").c_str(), out.c_str()));
    EXPECT_FALSE(GzipFile(WideText(tmp / "src").c_str(), WideText(tmp / "no/such/folder.gz").c_str()));
    EXPECT_FALSE(GunzipFile(WideText(tmp / "missing").c_str(), out.c_str()));
    EXPECT_FALSE(GunzipFile(WideText(tmp / "src.gz").c_str(), WideText(tmp / "no/such/folder").c_str()));
    for (const char* bad : {"cut.gz", "crc.gz", "plain", "empty"})
        EXPECT_FALSE(GunzipFile(WideText(tmp / bad).c_str(), out.c_str())) << bad;

    // A device that refuses every write: the failure shows only when the data is flushed.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(GzipFile(WideText(tmp / "src").c_str(), u"/dev/full"));
        EXPECT_FALSE(GunzipFile(WideText(tmp / "src.gz").c_str(), u"/dev/full"));
    }
}
