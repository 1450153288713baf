/*
 * Drives the process-wide input replayer through a real dispatcher into a recording window, using
 * a fake clock so the test chooses every frame's time. Recordings are built either with
 * WriteInputRecording or by hand from raw bytes that exercise the loader's checks. They are
 * written to a temporary folder and loaded from there. Each test loads, starts and steps frames,
 * then compares the window's log of handled calls. Because the replayer is a singleton, SetUp and
 * TearDown stop it and swap its clock, so no playback state carries from one test into the next.
 */
#include "RecordingWindow.h"
#include "core/TempFolder.h"
#include "support/RecordingSystemIntegration.h"

#include "core/InputRecord.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "gui/InputDispatcher.h"
#include "gui/InputRecorder.h"
#include "gui/InputReplayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

using lv::core::CInputRecord;
using lv::gui::CInputRecorder;
using lv::gui::CInputReplayer;

namespace {

// Test-controlled time, read through Now. Tests set it before each step, so playback and recording
// times are exact.
float g_Now = 0;
float Now()
{
    return g_Now;
}

// Little-endian 32-bit encoding, low byte first: U32(16) gives bytes 0x10, 0, 0, 0. The hand-made
// files below start with a record size and then a record count in this form.
std::string U32(u32 v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

class InputReplayer : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the clock is installed, so the replayer's first reading is already 1000.
        g_Now = 1000;
        Replayer.SetClock(&Now);
        // The replayer outlives each test, so any playback left running by an earlier test is
        // stopped first.
        Replayer.Stop();
        Root.reset(new CRecordingWindow("root", Log));
        // Large enough that every recorded pointer position lands inside the root.
        Root->SetSize(2000, 2000);
        Dispatcher.SetRoot(Root);
        Dispatcher.Update();
        // Drops whatever the setup itself logged, so each test sees only its own calls.
        Log.clear();
    }
    void TearDown() override
    {
        Replayer.Stop();
        // Detaches the test clock from the shared replayer once this fixture is done.
        Replayer.SetClock(nullptr);
    }

    // Loads bytes written to a file of the test's folder.
    bool LoadBytes(const std::string& bytes)
    {
        Folder.Write("replay", bytes);
        return Replayer.Load(Utf8ToWide(Folder / "replay").c_str());
    }

    // Steps frames at the given clock times.
    void Frames(std::initializer_list<float> times)
    {
        // One Step per listed time. Repeating a time gives a frame in which no time passes.
        for (float t : times) {
            g_Now = t;
            Replayer.Step(Dispatcher);
        }
    }

    CTempFolder Folder;
    CRecordingSystemIntegration Platform;
    std::vector<std::string> Log;
    boost::intrusive_ptr<CRecordingWindow> Root;
    lv::gui::CInputDispatcher Dispatcher;
    // The singleton instance, shared by every test in the process.
    CInputReplayer& Replayer = CInputReplayer::Instance();
};

} // namespace

TEST_F(InputReplayer, RecordsReachTheDispatcherInOrderWhenTheirTimeHasPassed)
{
    const std::vector<CInputRecord> records = {
        CInputRecord::Pointer(0, CInputRecord::Move, 0, 0, 10, 20),
        CInputRecord::Pointer(10, CInputRecord::ButtonDown, 0, 1, 10, 20),
        CInputRecord::Pointer(20, CInputRecord::ButtonUp, 0, 1, 10, 20),
    };
    ASSERT_TRUE(LoadBytes(lv::core::WriteInputRecording(records)));
    Replayer.Start();
    // The start frame sends nothing, not even the record at time 0: a record goes out only once
    // elapsed time is past its own time.
    Frames({1000});
    EXPECT_TRUE(Log.empty()); // no time has passed yet
    // Elapsed time 5 sends only the record at 0. The dispatcher hands each pointer event to the
    // window in pass 0 and then pass 1, so it logs two lines.
    Frames({1005});
    EXPECT_EQ(Log, (std::vector<std::string>{"root move 10,20 pass0 arg0 flags0",
                                             "root move 10,20 pass1 arg0 flags0"}));
    EXPECT_TRUE(Replayer.IsPlaying());
    // Elapsed time 30 is past both remaining records, and playback ends in the same frame that
    // sends the last one.
    Frames({1030});
    EXPECT_FALSE(Replayer.IsPlaying());
    const std::vector<std::string> expected = {
        "root move 10,20 pass0 arg0 flags0", "root move 10,20 pass1 arg0 flags0",
        "root down 10,20 pass0 arg0 flags1", "root down 10,20 pass1 arg0 flags1",
        "root up 10,20 pass0 arg0 flags1",   "root up 10,20 pass1 arg0 flags1"};
    EXPECT_EQ(Log, expected);
}

TEST_F(InputReplayer, PlaybackStandsStillWhileTheClockDoes)
{
    ASSERT_TRUE(
        LoadBytes(lv::core::WriteInputRecording({CInputRecord::Key(5, CInputRecord::KeyDown, 'A', 0, 3)})));
    Replayer.Start();
    // Elapsed time goes 0, 0, 5. At exactly 5 the key record at time 5 is still held back.
    Frames({1000, 1000, 1005});
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Replayer.IsPlaying());
    // Now it is dispatched: key 65 is 'A', and the record's 3 appears as data3.
    Frames({1006});
    EXPECT_EQ(Log, std::vector<std::string>{"root keydown 65 flags0 data3 pass0"});
}

TEST_F(InputReplayer, EmptyRecordingStopsInTheNextFrame)
{
    // A valid header with record size 16 and a count of zero loads successfully.
    ASSERT_TRUE(LoadBytes(U32(16) + U32(0)));
    Replayer.Start();
    EXPECT_TRUE(Replayer.IsPlaying());
    // With nothing to send, the first step ends playback.
    Frames({1000});
    EXPECT_FALSE(Replayer.IsPlaying());
}

TEST_F(InputReplayer, BadFilesAreReportedAndLeaveNoRecords)
{
    CTempFolder logFolder;
    // Opens the process log in a temporary file so the failure reports can be counted afterwards.
    lv::core::CLog::Instance().Open(Utf8ToWide(logFolder / "log.lvlog").c_str());
    const std::string record(16, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"record size 12", U32(12) + U32(1) + record},
        {"short of its count", U32(16) + U32(2) + record},
        {"huge count", U32(16) + U32(0x10000000) + record},
    };
    for (const auto& [name, bytes] : cases) {
        // A valid one-record file is loaded first, so the check shows that a failed load discards
        // records that were already loaded.
        ASSERT_TRUE(LoadBytes(U32(16) + U32(1) + record)) << name;
        EXPECT_FALSE(LoadBytes(bytes)) << name;
        EXPECT_EQ(Replayer.GetRecordCount(), 0u) << name;
    }
    lv::core::CLog::Instance().Close();
    const std::string log = logFolder.Read("log.lvlog");
    size_t reports = 0;
    // The log is a text file: its line breaks are CR LF.
    const std::string report =
        "caption: Ошибка\r\nmessage: Невозможно загрузить файл с данными!\r\n Файл испорчен "
        "либо сохранен другой версией движка";
    // Each search resumes one byte past the previous match's start, so every occurrence is counted
    // once.
    for (size_t at = 0; (at = log.find(report, at)) != std::string::npos; ++at)
        ++reports;
    // One report per bad file; the valid loads add none.
    EXPECT_EQ(reports, 3u);
}

TEST_F(InputReplayer, MissingFileKeepsThePreviousRecords)
{
    ASSERT_TRUE(LoadBytes(U32(16) + U32(1) + std::string(16, '\0')));
    // Unlike a corrupt file, a missing file leaves the earlier recording loaded.
    EXPECT_FALSE(Replayer.Load(Utf8ToWide(Folder / "absent").c_str()));
    EXPECT_EQ(Replayer.GetRecordCount(), 1u);
}

TEST_F(InputReplayer, CursorFollowsTheRecordedPointer)
{
    Dispatcher.SetScreenArea(CFloatRect(10.7f, 20, 683, 384), CVector2(0.5f, 0.5f));
    ASSERT_TRUE(LoadBytes(
        lv::core::WriteInputRecording({CInputRecord::Pointer(0, CInputRecord::Move, 0, 0, 101, 40)})));
    Replayer.Start();
    Frames({1001});
    // (trunc(50.5) + trunc(10.7), 20 + 20) in the client, then moved by the client's origin; the
    // move also shows the cursor it chose, as a live move does.
    std::vector<std::string> moves;
    // Only SetCursorPos calls matter here; rfind at position 0 is a starts-with test. The client
    // point is (60, 40), so the expected 160 90 means the recording platform puts the client's
    // origin at (100, 50).
    for (const std::string& call : Platform.Calls)
        if (call.rfind("SetCursorPos", 0) == 0)
            moves.push_back(call);
    EXPECT_EQ(moves, std::vector<std::string>{"SetCursorPos 160 90"});
}

TEST_F(InputReplayer, RecorderOutputReplaysToTheSameCalls)
{
    // Everything the recorder hears, sent straight to the dispatcher as it would be live.
    auto& recorder = CInputRecorder::Instance();
    // The recorder is a singleton with its own clock. Its times count from Start, so the record
    // made at 510 has time 10.
    recorder.SetClock(&Now);
    g_Now = 500;
    recorder.Start();
    recorder.OnMouseMove(CPoint2i(1, 2), 0);
    // Each recorded call is mirrored by the matching dispatch, so Log holds the live result to
    // compare against later.
    Dispatcher.DispatchMouseMove(CPoint2i(1, 2), 0, 0);
    g_Now = 510;
    recorder.OnMouseDown(CPoint2i(-3, 4), 1, 2);
    Dispatcher.DispatchMouseDown(CPoint2i(-3, 4), 1, 2, 0);
    recorder.OnDoubleClick(CPoint2i(5, 6), 1);
    Dispatcher.DispatchDoubleClick(CPoint2i(5, 6), 1);
    g_Now = 520;
    recorder.OnMouseWheel(CPoint2i(7, 8), -2, 0);
    Dispatcher.DispatchMouseWheel(CPoint2i(7, 8), -2, 0);
    recorder.OnMouseUp(CPoint2i(-3, 4), 1, 2);
    Dispatcher.DispatchMouseUp(CPoint2i(-3, 4), 1, 2, 0);
    recorder.OnKeyDown(10012, 4, 77);
    Dispatcher.DispatchKeyDown(10012, 4, 77);
    recorder.OnChar(0x436, 0, 1);
    Dispatcher.DispatchChar(0x436, 0, 1);
    recorder.OnKeyUp(10012, 4, 78);
    Dispatcher.DispatchKeyUp(10012, 4, 78);
    recorder.Stop();
    // Arrives after Stop, so the records stay at the eight made before it.
    recorder.OnKeyUp(1, 1, 1); // not recording: dropped
    ASSERT_EQ(recorder.GetRecords().size(), 8u);
    EXPECT_EQ(recorder.GetRecords()[1].Time, 10u);
    ASSERT_TRUE(recorder.Save(Utf8ToWide(Folder / "replay").c_str()));
    recorder.SetClock(nullptr);
    // A path inside a folder that does not exist cannot be saved to.
    EXPECT_FALSE(recorder.Save(Utf8ToWide(Folder / "no/such/folder/replay").c_str()));

    const std::vector<std::string> live = Log;
    Log.clear();
    ASSERT_TRUE(Replayer.Load(Utf8ToWide(Folder / "replay").c_str()));
    Replayer.Start();
    // Elapsed time 100 is past the last recorded time of 20, so one frame sends everything and
    // ends playback.
    Frames({1100});
    EXPECT_FALSE(Replayer.IsPlaying());
    EXPECT_EQ(Log, live);
}

// The replayer lives until process exit; an object destroyed after it that still reaches for it
// gets an exception instead of freed memory.
TEST(InputReplayerDeathTest, UseAfterDestructionAtExitThrows)
{
    // A forked child would inherit a replayer that an earlier test of this process made, older
    // than the late user: the child starts this program afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CLateUser
    {
        ~CLateUser()
        {
            try {
                lv::gui::CInputReplayer::Instance();
            } catch (const std::logic_error& e) {
                // _Exit ends the child at once without running further destructors, so the exit
                // code is exactly this one: 7 for the expected message, 2 for any other
                // logic_error.
                std::_Exit(std::string(e.what()) == "Dead Reference Detected" ? 7 : 2);
            }
            // Reached when Instance returned normally instead of throwing. That gives code 1,
            // which fails the expectation.
            std::_Exit(1);
        }
    };
    // In the child, std::exit destroys statics in reverse order of construction. The replayer goes
    // first, and late's destructor then picks the exit code.
    EXPECT_EXIT(
        {
            // Made before the replayer, so destroyed after it.
            static CLateUser late;
            lv::gui::CInputReplayer::Instance();
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}
