#include "core/TempFolder.h"

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

using lv::platform::CAtomicFileWriter;
using lv::platform::EAtomicWriteFault;

std::string AtomicFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t AtomicFileCount(const std::filesystem::path& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

class AtomicFileWriter : public testing::Test
{
protected:
    void TearDown() override
    {
        lv::platform::SetAtomicWriteFault(EAtomicWriteFault::None);
        lv::platform::SetAtomicWriteFailAfter(-1);
    }
    CTempFolder Folder;
};

TEST_F(AtomicFileWriter, TheTargetChangesOnlyAtCommit)
{
    const std::filesystem::path target = Folder.Path() / "save";
    std::ofstream(target) << "old";
    CAtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target.string().c_str()));
    ASSERT_TRUE(writer.Write("new ", 4));
    ASSERT_TRUE(writer.Write("bytes", 5));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(AtomicFileText(target), "old");
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 2u);
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(AtomicFileText(target), "new bytes");
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 1u);

    // Dropped before the commit: nothing stays behind.
    {
        CAtomicFileWriter dropped;
        ASSERT_TRUE(dropped.Open(target.string().c_str()));
        ASSERT_TRUE(dropped.Write("x", 1));
    }
    EXPECT_EQ(AtomicFileText(target), "new bytes");
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 1u);
}

// A backdated file's stamp tells it from the same file rewritten in place with as many bytes at
// once after the commit, within the same tick of the file system's clock.
TEST_F(AtomicFileWriter, ABackdatedFileRewrittenInPlaceGetsAnotherStamp)
{
    const std::filesystem::path target = Folder.Path() / "save";
    const std::string path = target.string();
    lv::platform::SFileStamp written, again, rewritten;
    EXPECT_FALSE(lv::platform::GetFileStamp(path.c_str(), written));
    CAtomicFileWriter writer;
    writer.SetBackdated(true);
    ASSERT_TRUE(writer.Open(path.c_str()));
    ASSERT_TRUE(writer.Write("first", 5));
    ASSERT_TRUE(writer.Commit());
    ASSERT_TRUE(lv::platform::GetFileStamp(path.c_str(), written));
    ASSERT_TRUE(lv::platform::GetFileStamp(path.c_str(), again));
    EXPECT_TRUE(written == again);
    EXPECT_EQ(written.Size, 5u);
    // The modification time lies a second back.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const s64 nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    EXPECT_LT(written.ModifiedNs, nowNs - 500000000);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "firsT";
    ASSERT_TRUE(lv::platform::GetFileStamp(path.c_str(), rewritten));
    EXPECT_EQ(rewritten.Size, 5u);
    EXPECT_EQ(rewritten.Inode, written.Inode);
    EXPECT_NE(rewritten.ModifiedNs, written.ModifiedNs);
    EXPECT_FALSE(rewritten == written);
    // A folder has no stamp.
    EXPECT_FALSE(lv::platform::GetFileStamp(Folder.Path().string().c_str(), rewritten));
}

TEST_F(AtomicFileWriter, EachFaultLeavesTheTargetAndNoTemporaryFile)
{
    const std::filesystem::path target = Folder.Path() / "save";
    // The byte budget stands for a full disk; each failure names its error.
    const struct
    {
        s64 failAfter;
        EAtomicWriteFault fault;
        int error;
    } rows[] = {{0, EAtomicWriteFault::None, ENOSPC},
                {3, EAtomicWriteFault::None, ENOSPC},
                {-1, EAtomicWriteFault::Sync, EIO},
                {-1, EAtomicWriteFault::Rename, EIO}};
    for (const auto& row : rows)
    {
        std::ofstream(target, std::ios::trunc) << "old";
        lv::platform::SetAtomicWriteFailAfter(row.failAfter);
        lv::platform::SetAtomicWriteFault(row.fault);
        int error = 0;
        EXPECT_EQ(lv::platform::WriteFileAtomically(target.string().c_str(), "replacement", 11, &error),
                  lv::platform::EAtomicWriteResult::WriteFailed);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(AtomicFileText(target), "old");
        EXPECT_EQ(AtomicFileCount(Folder.Path()), 1u);
    }
    lv::platform::SetAtomicWriteFailAfter(-1);
    lv::platform::SetAtomicWriteFault(EAtomicWriteFault::None);
    int error = -1;
    EXPECT_EQ(lv::platform::WriteFileAtomically(target.string().c_str(), "replacement", 11, &error),
              lv::platform::EAtomicWriteResult::Ok);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(AtomicFileText(target), "replacement");
    // A folder that is not there cannot take the temporary file.
    EXPECT_EQ(
        lv::platform::WriteFileAtomically((Folder.Path() / "gone" / "save").string().c_str(), "x", 1, &error),
        lv::platform::EAtomicWriteResult::OpenFailed);
    EXPECT_EQ(error, ENOENT);
    // A writer used again names the error of its own write, not of the one before.
    CAtomicFileWriter writer;
    EXPECT_FALSE(writer.Open((Folder.Path() / "gone" / "save").string().c_str()));
    EXPECT_EQ(writer.GetError(), ENOENT);
    ASSERT_TRUE(writer.Open(target.string().c_str()));
    EXPECT_EQ(writer.GetError(), 0);
    lv::platform::SetAtomicWriteFault(EAtomicWriteFault::Sync);
    EXPECT_TRUE(writer.Write("again", 5));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.GetError(), EIO);
    EXPECT_EQ(lv::platform::DescribeSystemError(ENOSPC), "No space left on device");
}

namespace {

struct SFullDisk
{
    std::string Target;
    std::string Folder;
};

// In a child of its own: a process that may write files of up to 4 bytes meets its limit as a
// full disk is met, with a failing write (EFBIG, once SIGXFSZ no longer ends it). The result is
// the number of the first check that failed, 0 when none did.
s32 WriteOnAFullDisk(void* context)
{
    const SFullDisk& disk = *static_cast<const SFullDisk*>(context);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 1;
    int error = 0;
    if (lv::platform::WriteFileAtomically(disk.Target.c_str(), "replacement", 11, &error) !=
        lv::platform::EAtomicWriteResult::WriteFailed)
        return 2;
    if (error != EFBIG)
        return 3;
    CAtomicFileWriter writer;
    if (!writer.Open(disk.Target.c_str()) || writer.Write("replacement", 11) || writer.GetError() != EFBIG)
        return 4;
    if (writer.Commit() || writer.GetError() != EFBIG)
        return 5;
    // The start's check of its folder meets the same limit.
    if (lv::platform::MakeWritableFolder(disk.Folder.c_str()) != lv::platform::DescribeSystemError(EFBIG))
        return 6;
    return 0;
}

} // namespace

TEST_F(AtomicFileWriter, AWriteOnAFullDiskFailsWithItsErrorAndLeavesTheTarget)
{
    const std::filesystem::path target = Folder.Path() / "save";
    std::ofstream(target) << "old";
    SFullDisk disk{target.string(), (Folder.Path() / "new" / "folder").string()};
    lv::platform::CChildProcess child;
    ASSERT_TRUE(child.Start(&WriteOnAFullDisk, &disk));
    lv::platform::SChildExit exit;
    ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
    EXPECT_TRUE(exit.Exited);
    EXPECT_EQ(exit.Code, 0);
    EXPECT_EQ(AtomicFileText(target), "old");
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 1u);
    // The folder was made; the check's file went again.
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "new" / "folder"));
}

TEST_F(AtomicFileWriter, ALinkGivesTheFileASecondNameAndLeavesNoTemporaryName)
{
    const std::filesystem::path save = Folder.Path() / "save";
    const std::filesystem::path backup = Folder.Path() / "save.bp";
    std::ofstream(save) << "first";
    std::ofstream(backup) << "older";
    ASSERT_TRUE(lv::platform::LinkFileOver(save.string().c_str(), backup.string().c_str()));
    EXPECT_EQ(AtomicFileText(backup), "first");
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 2u);
    // Both already name one file: the rename does nothing, which must not leave its temporary name.
    ASSERT_TRUE(lv::platform::LinkFileOver(save.string().c_str(), backup.string().c_str()));
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 2u);
    // Replacing the save keeps the second name's content.
    ASSERT_EQ(lv::platform::WriteFileAtomically(save.string().c_str(), "second", 6), lv::platform::EAtomicWriteResult::Ok);
    EXPECT_EQ(AtomicFileText(backup), "first");

    lv::platform::SetAtomicWriteFault(EAtomicWriteFault::Rename);
    EXPECT_FALSE(lv::platform::LinkFileOver(save.string().c_str(), backup.string().c_str()));
    EXPECT_EQ(AtomicFileText(backup), "first");
    EXPECT_FALSE(lv::platform::LinkFileOver((Folder.Path() / "missing").string().c_str(), backup.string().c_str()));
    EXPECT_EQ(AtomicFileCount(Folder.Path()), 2u);
}

// Opens a write beside the save and keeps it open until killed.
s32 HoldAWriteOpen(void* folder)
{
    CAtomicFileWriter writer;
    if (!writer.Open((*static_cast<std::filesystem::path*>(folder) / "save").string().c_str()) ||
        !writer.Write("part", 4))
        return 1;
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::set<std::string> AtomicFileNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Mended: a write killed midway left its temporary file for good. A sweep takes only what no
// running writer can own: another running process's file and this process's open write stay.
TEST_F(AtomicFileWriter, ASweepRemovesTheTemporaryFilesOfEndedProcessesOnly)
{
    std::filesystem::path folder = Folder.Path();
    const std::string self = ".lvtmp" + std::to_string(::getpid()) + "_";
    lv::platform::CChildProcess child;
    ASSERT_TRUE(child.Start(&HoldAWriteOpen, &folder));
    std::string childTemp;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        for (const std::string& name : AtomicFileNames(folder))
            if (name.rfind(".lvtmp", 0) == 0 && name.rfind(self, 0) != 0)
                childTemp = name;
        return !childTemp.empty();
    })) << "the child never opened its write";
    const std::string childPid = childTemp.substr(6, childTemp.find('_') - 6);

    CAtomicFileWriter open;
    ASSERT_TRUE(open.Open((folder / "other").string().c_str()));
    ASSERT_TRUE(open.Write("mine", 4));
    // This process's number, but no write of it is under way: a process before it left the file.
    std::ofstream(folder / (self + "4000000000")) << "x";
    const std::set<std::string> running = AtomicFileNames(folder);
    EXPECT_EQ(lv::platform::RemoveStaleTemporaryFiles(folder.string().c_str()), 1);
    std::set<std::string> expected = running;
    expected.erase(self + "4000000000");
    EXPECT_EQ(AtomicFileNames(folder), expected);

    child.Kill();
    lv::platform::SChildExit exit;
    ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
    ASSERT_TRUE(exit.Signalled);
    // Names that only look alike, a folder, and a file in a folder below stay.
    for (const std::string& name :
         {"a" + childTemp, childTemp + "x", std::string(".lvtmp_1"), ".lvtmp" + childPid,
          ".lvtmp" + childPid + "_", ".lvtmp-" + childPid + "_1"})
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directories(folder / (".lvtmp" + childPid + "_99"));
    std::filesystem::create_directories(folder / "below");
    std::ofstream(folder / "below" / childTemp) << "x";
    expected = AtomicFileNames(folder);
    EXPECT_EQ(lv::platform::RemoveStaleTemporaryFiles((folder.string() + "/").c_str()), 1);
    expected.erase(childTemp);
    EXPECT_EQ(AtomicFileNames(folder), expected);
    EXPECT_TRUE(std::filesystem::exists(folder / "below" / childTemp));

    ASSERT_TRUE(open.Commit());
    EXPECT_EQ(AtomicFileText(folder / "other"), "mine");
}

} // namespace
