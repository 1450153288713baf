/*
 * Tests CXmlWriter's in-memory text and its saving to disk. Elements are written through scoped
 * CElement objects into fixed-size blocks, which GetBuffer joins into one buffer. The constructor
 * flag chooses between plain "\n" output and a file form with an XML declaration and CRLF line
 * ends. SaveToFile goes through the atomic file writer, whose injected failures (stop after N
 * bytes, or at the flush or the rename) let the fixture check that a failed save keeps the old
 * file, leaves no temporary file and logs an error.
 */
#include "core/XmlWriter.h"

#include "TempFolder.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"

#include <filesystem>
#include <string>

using namespace lv::core;
namespace fs = std::filesystem;

namespace {

// Joins the writer's blocks into one string. The length comes from the returned size, not from a
// terminator, and a failed GetBuffer marks the test failed.
std::string Text(const CXmlWriter& w)
{
    std::unique_ptr<char[]> buffer;
    u32 size = 0;
    EXPECT_TRUE(w.GetBuffer(buffer, size));
    return std::string(buffer.get(), size);
}

class XmlWriterFiles : public testing::Test
{
protected:
    // Clears both injected write failures, so a test that stops early on an ASSERT cannot pass
    // them on to the next test. -1 is the value the tests also use to switch the byte limit off.
    void TearDown() override
    {
        lv::platform::SetAtomicWriteFailAfter(-1);
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
    }

    WString Path(const std::string& name) const { return Utf8ToWide(m_Tmp / name); }
    // Counts every entry of the temporary folder, so a temporary file left behind by a save shows
    // up as one entry more.
    size_t FileCount() const
    {
        return std::distance(fs::directory_iterator(m_Tmp.Path()), fs::directory_iterator());
    }

    CTempFolder m_Tmp;
};

} // namespace

TEST(XmlWriter, ElementsAttributesAndEscaping)
{
    // false gives plain "\n" line ends and no XML declaration, as the expected text shows.
    CXmlWriter w(false);
    {
        CXmlWriter::CElement root(w, "root");
        root.SetAttribute("n", -5);
        root.SetAttribute("u", u16(65535));
        root.SetAttribute("t", true);
        root.SetAttribute("f", false);
        CXmlWriter::CElement a(root, "a");
        // A narrow attribute is copied as it stands: its quotes, '&' and '<' are not escaped in
        // the expected text.
        a.SetAttribute("raw", "say \"hi\" & <go>");
        // A UTF-16 attribute is escaped and converted: quotes become &quot;, the tab becomes a
        // character reference and the non-ASCII letter becomes its UTF-8 bytes.
        a.SetAttribute("wide", u"say \"hi\"\t\u00E9");
        a.Close();
        // A second Close writes nothing more, and neither do the element destructors at the end of
        // the scope.
        a.Close();
        CXmlWriter::CElement b(root, "b");
        // A null narrow value is written as an empty attribute.
        b.SetAttribute("null", static_cast<const char*>(nullptr));
        b.Close();
        root.Close();
        root.Close();
    }
    // An element with children ends its start tag with " >" and a childless one with " />"; each
    // tag takes a line of its own.
    EXPECT_EQ(Text(w), "<root n=\"-5\" u=\"65535\" t=\"true\" f=\"false\" >\n"
                       "<a raw=\"say \"hi\" & <go>\" wide=\"say &quot;hi&quot;&#x09;\xC3\xA9\" />\n"
                       "<b null=\"\" />\n"
                       "</root>\n");
}

TEST(XmlWriter, BlockBoundary)
{
    CXmlWriter w(false);
    // kBlockSize - 1 characters plus one more fill the first block exactly, so the count stays 1
    // until "z" opens a second block.
    const std::string block(CXmlWriter::kBlockSize - 1, 'x');
    w.Write(block.c_str());
    w.Write("y", 1);
    EXPECT_EQ(w.GetBlockCount(), 1u);
    EXPECT_EQ(w.GetSize(), CXmlWriter::kBlockSize);
    w.Write("z");
    EXPECT_EQ(w.GetBlockCount(), 2u);
    // A write spanning several blocks keeps the text in order.
    const std::string big(2 * CXmlWriter::kBlockSize + 10, 'q');
    // Block 2 already holds "z". Of the 2 * kBlockSize + 10 characters, kBlockSize - 1 finish
    // block 2, kBlockSize fill block 3 and the last 11 start block 4, hence 4 blocks.
    w.Write(big.data(), static_cast<s64>(big.size()));
    EXPECT_EQ(w.GetBlockCount(), 4u);
    EXPECT_EQ(Text(w), block + "yz" + big);
}

TEST_F(XmlWriterFiles, SavesWithCrLf)
{
    CXmlWriter w(true);
    CXmlWriter::CElement profile(w, "Profile");
    profile.SetAttribute("name", u"A&B");
    profile.SetAttribute("sound_vol", 80);
    profile.Close();
    // The true writer puts the declaration first and ends lines with CRLF; the "&" in the UTF-16
    // name is escaped and the int is written in decimal.
    ASSERT_TRUE(w.SaveToFile(Path("p.prf")));
    EXPECT_EQ(m_Tmp.Read("p.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "<Profile name=\"A&amp;B\" sound_vol=\"80\" />\r\n");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(XmlWriterFiles, SavesUnderNamesUpToTheFileNameLimit)
{
    CXmlWriter w(true);
    CXmlWriter::CElement profile(w, "Profile");
    profile.Close();
    // Names of 200 to 255 characters including ".prf". Each is saved twice, so that replacing an
    // existing file of that length is covered as well as creating one.
    for (size_t length : {200u, 245u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'p') + ".prf";
        ASSERT_TRUE(w.SaveToFile(Path(name))) << length;
        EXPECT_NE(m_Tmp.Read(name).find("<Profile />"), std::string::npos) << length;
        ASSERT_TRUE(w.SaveToFile(Path(name))) << "replacing, " << length;
    }
    EXPECT_EQ(FileCount(), 4u); // no temporary file left behind
}

TEST_F(XmlWriterFiles, FailedSaveKeepsTheOldFile)
{
    const std::string old = "<?xml?>\r\n<old />\r\n";
    m_Tmp.Write("p.prf", old);
    CXmlWriter w(true);
    const std::string big(3 * CXmlWriter::kBlockSize, 'n');
    w.Write(big.c_str());

    // The save is made to fail after 0 bytes, after 1 byte, after 100000 bytes and after two whole
    // blocks. Each time the old contents and the single file must remain.
    for (s64 failAfter : {s64(0), s64(1), s64(100000), s64(CXmlWriter::kBlockSize) * 2}) {
        lv::platform::SetAtomicWriteFailAfter(failAfter);
        EXPECT_FALSE(w.SaveToFile(Path("p.prf"))) << failAfter;
        EXPECT_EQ(m_Tmp.Read("p.prf"), old) << failAfter;
        EXPECT_EQ(FileCount(), 1u) << "temporary file left behind";
    }
    lv::platform::SetAtomicWriteFailAfter(-1);

    // A target folder that does not exist, and a target that is a folder.
    EXPECT_FALSE(w.SaveToFile(Path("missing/p.prf")));
    fs::create_directory(m_Tmp.Path() / "folder");
    // A folder as the target fails and stays a folder; the count of 2 is p.prf and that folder.
    EXPECT_FALSE(w.SaveToFile(Path("folder")));
    EXPECT_TRUE(fs::is_directory(m_Tmp.Path() / "folder"));
    EXPECT_EQ(FileCount(), 2u);

    // With no failure injected the same writer saves, and the text written with Write follows the
    // declaration unchanged.
    ASSERT_TRUE(w.SaveToFile(Path("p.prf")));
    EXPECT_EQ(m_Tmp.Read("p.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + big);
}

// A save whose new file cannot be put on disk or renamed over the old one fails, keeps the old
// file as it was and leaves no temporary file; with the fault gone the same save goes through.
TEST_F(XmlWriterFiles, AFailedFlushOrRenameKeepsTheOldFile)
{
    const std::string old = "<old />\r\n";
    m_Tmp.Write("p.prf", old);
    CXmlWriter w(true);
    CXmlWriter::CElement e(w, "new");
    e.Close();
    for (const lv::platform::EAtomicWriteFault fault :
         {lv::platform::EAtomicWriteFault::Sync, lv::platform::EAtomicWriteFault::Rename}) {
        SCOPED_TRACE(fault == lv::platform::EAtomicWriteFault::Sync ? "flush" : "rename");
        lv::platform::SetAtomicWriteFault(fault);
        EXPECT_FALSE(w.SaveToFile(Path("p.prf")));
        EXPECT_EQ(m_Tmp.Read("p.prf"), old);
        EXPECT_EQ(FileCount(), 1u) << "temporary file left behind";
    }
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
    ASSERT_TRUE(w.SaveToFile(Path("p.prf")));
    EXPECT_EQ(m_Tmp.Read("p.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<new />\r\n");
}

TEST_F(XmlWriterFiles, FailuresAreLoggedAsErrors)
{
    // The log goes to a folder of its own, so its file does not count among the saves.
    CTempFolder logs;
    CLog& log = CLog::Instance();
    log.Open(Utf8ToWide(logs / "log.lvlog").c_str());
    CXmlWriter w(true);
    // The empty writer still tries to open the target, and the missing folder makes that open
    // fail.
    EXPECT_FALSE(w.SaveToFile(Path("missing/p.prf")));
    // The file opens, but the write stops after ten bytes, which gives the second message.
    lv::platform::SetAtomicWriteFailAfter(10);
    EXPECT_FALSE(w.SaveToFile(Path("p.prf")));
    log.Close();
    const std::string text = logs.Read("log.lvlog");
    // The open failure is matched with its whole line, CRLF included; the write failure is matched
    // only up to the quoted path.
    EXPECT_NE(
        text.find("[xmlwriter][3]: Cannot open file to save (\"" + (m_Tmp / "missing/p.prf") + "\")\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("[xmlwriter][3]: Cannot write file to save (\"" + (m_Tmp / "p.prf") + "\")"),
              std::string::npos)
        << text;
}
