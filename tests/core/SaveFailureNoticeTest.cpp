// What the player hears of saves that fail: once per run of failures, on standard error (a box
// too where a display shows one; the tests have none) and in the log.
#include "core/SaveFailureNotice.h"

#include "TempFolder.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <string>

using lv::core::CLog;
using lv::core::CSaveFailureNotice;

namespace {

s32 Count(const std::string& text, const std::string& part)
{
    s32 count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SaveFailureNotice : public testing::Test
{
protected:
    void SetUp() override
    {
        CSaveFailureNotice::Instance().Reset();
        CLog::Instance().Open(Utf8ToWide(m_Folder / "log.lvlog").c_str());
    }
    void TearDown() override
    {
        CLog::Instance().Close();
        CSaveFailureNotice::Instance().Reset();
    }
    // Shows what waits, as the frame loop does; true when something was told.
    static bool Frame() { return CSaveFailureNotice::Instance().ShowPending(); }

    CTempFolder m_Folder;
};

} // namespace

// A full disk fails every autosave, and the profile beside the save too: the player hears of it
// once. Only when a file that failed has been written again is the next failure news; a small
// file that never failed proves nothing.
TEST_F(SaveFailureNotice, AFailingSaveIsToldOnceUntilAFailedFileIsWrittenAgain)
{
    CSaveFailureNotice& notice = CSaveFailureNotice::Instance();
    const std::string told = CSaveFailureNotice::SaveLine("/home/p/saves", "No space left on device");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Frame());
    notice.WriteFailed("/home/p/saves/abc.save", "No space left on device");
    EXPECT_TRUE(notice.IsPending());
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(notice.IsPending());
    for (s32 autosave = 0; autosave < 5; ++autosave) {
        notice.WriteFailed("/home/p/saves/abc.save", "No space left on device");
        notice.WriteFailed("/home/p/saves/abc.prf", "");
        EXPECT_FALSE(Frame()) << autosave;
    }
    // The settings, never failed, go through; the save still does not.
    notice.WriteSucceeded("/home/p/saves/settings.xml");
    notice.WriteFailed("/home/p/saves/abc.save", "No space left on device");
    EXPECT_FALSE(Frame());
    // Room again: the save is written, and a later failure is told anew.
    notice.WriteSucceeded("/home/p/saves/abc.save");
    EXPECT_FALSE(Frame());
    notice.WriteFailed("/home/p/saves/abc.prf", "");
    EXPECT_TRUE(Frame());
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(output, told + "\n"), 1) << output;
    EXPECT_EQ(Count(output, CSaveFailureNotice::SaveLine("/home/p/saves", "") + "\n"), 1) << output;
    EXPECT_EQ(Count(output, "Warning:"), 2) << output;
    CLog::Instance().Flush();
    EXPECT_EQ(Count(m_Folder.Read("log.lvlog"), "[save][2]: " + told + "\r\n"), 1);
}

// A start that found its folder unwritable has said that nothing will be kept: the saves that
// fail after it add nothing until one has gone through.
TEST_F(SaveFailureNotice, TheStartsWordOnTheFolderCoversTheSavesThatFailAfterIt)
{
    CSaveFailureNotice& notice = CSaveFailureNotice::Instance();
    testing::internal::CaptureStderr();
    notice.TellFolderNotWritable("/ro/Co/Game", "Read-only file system");
    for (s32 autosave = 0; autosave < 3; ++autosave) {
        notice.WriteFailed("/ro/Co/Game/saves/abc.save", "Read-only file system");
        EXPECT_FALSE(Frame());
    }
    notice.WriteSucceeded("/ro/Co/Game/saves/abc.save");
    notice.WriteFailed("/ro/Co/Game/saves/abc.save", "No space left on device");
    EXPECT_TRUE(Frame());
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, CSaveFailureNotice::FolderLine("/ro/Co/Game", "Read-only file system") + "\n" +
                          CSaveFailureNotice::SaveLine("/ro/Co/Game/saves", "No space left on device") +
                          "\n");
    // A log kept on standard error says it there once, not twice.
    CLog::Instance().OpenStandardError();
    testing::internal::CaptureStderr();
    notice.TellFolderNotWritable("/ro/Co/Game", "Read-only file system");
    const std::string alone = testing::internal::GetCapturedStderr();
    CLog::Instance().Close();
    EXPECT_EQ(Count(alone, "Read-only file system"), 1) << alone;
}

TEST_F(SaveFailureNotice, TheTextsNameTheFolderAndTheReasonWhenKnown)
{
    EXPECT_EQ(CSaveFailureNotice::FolderBoxText("/h/.local/share/Co/Game", "Not a directory"),
              "The game cannot write to its folder\n/h/.local/share/Co/Game\n(Not a directory)\n\n"
              "You can play, but your progress and settings will not be kept.");
    EXPECT_EQ(CSaveFailureNotice::FolderLine("/h/Co/Game", "Not a directory"),
              "Warning: the game cannot write to its folder \"/h/Co/Game\" (Not a directory). You can play, "
              "but your progress and settings will not be kept.");
    EXPECT_EQ(
        CSaveFailureNotice::SaveBoxText("/h/saves", ""),
        "Your progress could not be saved in the folder\n/h/saves\n\nThe last save is kept. The game tries "
        "again at every save,\nbut warns only once until saving works again.");
    // As the game ends there is no next save to speak of.
    EXPECT_EQ(CSaveFailureNotice::SaveBoxText("/h/saves", "No space left on device",
                                              CSaveFailureNotice::EMoment::AtQuit),
              "Your progress could not be saved in the folder\n/h/saves\n(No space left on device)\n\n"
              "The last save is kept.");
    EXPECT_EQ(
        CSaveFailureNotice::SaveLine("/h/saves", "No space left on device"),
        "Warning: your progress could not be saved in the folder \"/h/saves\" (No space left on device). "
        "The last save is kept.");
    // The folder of a failed file is named, the root's too.
    testing::internal::CaptureStderr();
    CSaveFailureNotice::Instance().WriteFailed("/top.save", "");
    EXPECT_TRUE(Frame());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), CSaveFailureNotice::SaveLine("/", "") + "\n");
}

// The autosave in the middle of play reports each write that went through.
TEST_F(SaveFailureNotice, AWriteThatWentThroughAllocatesNothing)
{
    if (!testsupport::CAllocationCount::IsAvailable())
        GTEST_SKIP() << "allocations are counted only in the sanitizer build";
    CSaveFailureNotice& notice = CSaveFailureNotice::Instance();
    const std::string save = "/home/p/saves/abc.save";
    testsupport::CAllocationCount count;
    notice.WriteSucceeded(save);
    EXPECT_EQ(count.Get(), 0u);
    // Another file's failure told already, this one's write goes through again and again.
    testing::internal::CaptureStderr();
    notice.WriteFailed("/home/p/saves/abc.prf", "");
    notice.WriteFailed(save, "");
    Frame();
    testing::internal::GetCapturedStderr();
    notice.WriteSucceeded(save);
    testsupport::CAllocationCount later;
    notice.WriteSucceeded(save);
    notice.WriteSucceeded(save);
    EXPECT_EQ(later.Get(), 0u);
}
