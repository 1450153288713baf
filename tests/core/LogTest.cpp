/*
 * Checks CLog's line format, when buffered lines reach the file, reopening, files that cannot be
 * opened, output to standard error, and printing from several threads. Each line gets a prefix of
 * time elapsed since Open, then the category and level, and ends in CRLF. FakeTicks hands the log
 * whatever g_Now holds, so a test sets the clock before each Open or Print. Open writes a "log
 * created" line first. Level 3 lines reach the file at once. Lower levels wait until a second has
 * passed since the last write-out.
 */
#include "core/Log.h"

#include "TempFolder.h"
#include "core/TextConvert.h"

#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

using lv::core::CLog;

namespace {

// The fake clock in milliseconds. It is shared by every test here and is never reset, so a test
// that reads the prefixes sets it before opening.
u32 g_Now = 0;
u32 FakeTicks()
{
    return g_Now;
}

WString Wide(const std::string& s)
{
    return Utf8ToWide(s);
}

} // namespace

TEST(Log, LinesHavePrefixAndCrLfAndNothingBeforeOpen)
{
    CTempFolder tmp;
    CLog log;
    log.SetTickSource(&FakeTicks);
    // The log is not open yet, so this line is dropped; the file checked below starts with "log
    // created".
    log.Print("app", 1, "dropped %d", 1);
    EXPECT_FALSE(log.IsOpen());

    g_Now = 5000;
    log.Open(Wide(tmp / "log.lvlog").c_str());
    // Elapsed time counts from the Open at 5000. "log created" gets 0, and these prints at 6250
    // get 1250 ms, written as 00:00:01:250.
    g_Now = 6250;
    log.Print("app", 1, "app init...");
    // The newline inside the message comes out as CRLF, and the continuation line gets no prefix
    // of its own.
    log.Print("message", 1, "caption: %s\nmessage: %s", "Error", "x 5");
    log.Flush();
    EXPECT_EQ(tmp.Read("log.lvlog"), "[00:00:00:000][log][1]: log created\r\n"
                                     "[00:00:01:250][app][1]: app init...\r\n"
                                     "[00:00:01:250][message][1]: caption: Error\r\nmessage: x 5\r\n");
}

TEST(Log, PrefixFieldsAndClockWrap)
{
    struct
    {
        u32 Elapsed;
        const char* Expected;
    } cases[] = {
        {0, "[00:00:00:000][c][0]: "},
        {3723004, "[01:02:03:004][c][0]: "},
        {100u * 3600000u, "[100:00:00:000][c][0]: "},
        {0xFFFFFFFFu, "[1193:02:47:295][c][0]: "},
    };
    // For example, 3723004 ms is 1 h 2 min 3 s 4 ms. The hours field takes as many digits as it
    // needs, so 0xFFFFFFFF ms (4294967295) reads 1193 h 2 min 47 s 295 ms.
    for (const auto& c : cases) {
        char buffer[64];
        const size_t n = CLog::FormatPrefix(buffer, sizeof(buffer), c.Elapsed, "c", 0);
        EXPECT_EQ(std::string(buffer, n), c.Expected);
    }

    // The tick count wraps between opening and printing.
    CTempFolder tmp;
    CLog log;
    log.SetTickSource(&FakeTicks);
    g_Now = 0xFFFFFF00u;
    log.Open(Wide(tmp / "wrap.lvlog").c_str());
    // The elapsed time is taken modulo 2^32: 0x100 - 0xFFFFFF00 is 0x200, which is 512 ms.
    g_Now = 0x100;
    log.Print("core", 2, "late");
    log.Flush();
    EXPECT_NE(tmp.Read("wrap.lvlog").find("[00:00:00:512][core][2]: late\r\n"), std::string::npos);
}

TEST(Log, ErrorLinesReachTheFileAtOnce)
{
    CTempFolder tmp;
    CLog log;
    log.SetTickSource(&FakeTicks);
    g_Now = 1000;
    log.Open(Wide(tmp / "log.lvlog").c_str());
    log.Print("app", 2, "warning stays buffered");
    EXPECT_EQ(tmp.Read("log.lvlog").find("warning"), std::string::npos);
    // A level 3 line also writes out the level 2 line that was waiting ahead of it.
    log.Print("app", 3, "error %s", "now");
    const std::string disk = tmp.Read("log.lvlog");
    EXPECT_NE(disk.find("warning stays buffered\r\n"), std::string::npos);
    EXPECT_NE(disk.find("[app][3]: error now\r\n"), std::string::npos);
}

TEST(Log, OtherLinesReachTheFileWithinASecond)
{
    CTempFolder tmp;
    CLog log;
    log.SetTickSource(&FakeTicks);
    g_Now = 1000;
    log.Open(Wide(tmp / "log.lvlog").c_str());
    const auto onDisk = [&](const char* text) { return tmp.Read("log.lvlog").find(text) != std::string::npos; };

    // Open was at 1000, so nothing is written at 1500 or 1999. The write-out comes at 2000, a full
    // 1000 ms later.
    g_Now = 1500;
    log.Print("app", 1, "first");
    log.FlushIfDue();
    EXPECT_FALSE(onDisk("first")) << "written out before a second had passed";
    g_Now = 1999;
    log.FlushIfDue();
    EXPECT_FALSE(onDisk("first"));
    g_Now = 2000;
    log.FlushIfDue(); // the frame loop's call: a second since the last write-out
    EXPECT_TRUE(onDisk("first"));

    g_Now = 2400;
    log.Print("app", 1, "second");
    EXPECT_FALSE(onDisk("second"));
    g_Now = 3000;
    log.Print("app", 0, "third"); // a line a second after the last write-out takes both along
    EXPECT_TRUE(onDisk("second"));
    EXPECT_TRUE(onDisk("third"));
}

TEST(Log, OpeningTheSameFileAgainStartsANewLog)
{
    CTempFolder tmp;
    CLog log;
    const WString path = Wide(tmp / "log.lvlog");
    log.Open(path.c_str());
    log.Print("app", 3, "old run");
    // Opening the same path again truncates the file, so the earlier run's lines are gone.
    log.Open(path.c_str());
    log.Print("app", 3, "new run");
    const std::string disk = tmp.Read("log.lvlog");
    EXPECT_EQ(disk.find("old run"), std::string::npos) << disk;
    EXPECT_NE(disk.find("new run"), std::string::npos);
    log.Close();
    log.Open(path.c_str()); // after a close too
    EXPECT_EQ(tmp.Read("log.lvlog").find("new run"), std::string::npos);
}

TEST(Log, LongLinesAndUnopenableFile)
{
    CTempFolder tmp;
    CLog log;
    // The folder does not exist, so Open fails and the next Print is ignored. A later Open on a
    // good path still works.
    log.Open(Wide(tmp / "missing-folder/log.lvlog").c_str());
    EXPECT_FALSE(log.IsOpen());
    log.Print("app", 3, "nothing");

    log.Open(Wide(tmp / "log.lvlog").c_str());
    const std::string big(5000, 'x');
    // A 5000-character argument is written whole.
    log.Print("app", 3, "%s|", big.c_str());
    EXPECT_NE(tmp.Read("log.lvlog").find(big + "|\r\n"), std::string::npos);
}

// A program with no folder to keep its log in writes it to standard error, line by line; the
// stream is the process's and stays open after the log is closed or opened on a file.
TEST(Log, OnStandardErrorTheLinesGoThereAndTheStreamOutlivesTheLog)
{
    CTempFolder tmp;
    g_Now = 5000;
    for (const bool closedByFile : {false, true}) {
        SCOPED_TRACE(closedByFile);
        CLog log;
        log.SetTickSource(&FakeTicks);
        testing::internal::CaptureStderr();
        // On standard error, lines end in a plain "\n". Once the log is closed or moved to a file,
        // "elsewhere" no longer reaches the stream, while the fputs after it still does.
        log.OpenStandardError();
        EXPECT_TRUE(log.WritesToStandardError());
        log.Print("app", 1, "app %s", "created");
        if (closedByFile)
            log.Open(Wide(tmp / "log.lvlog").c_str());
        else
            log.Close();
        EXPECT_FALSE(log.WritesToStandardError());
        log.Print("app", 1, "elsewhere");
        std::fputs("after\n", stderr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[00:00:00:000][log][1]: log created\n[00:00:00:000][app][1]: app created\nafter\n");
    }
}

TEST(Log, LinesFromManyThreadsStayWhole)
{
    CTempFolder tmp;
    CLog log;
    log.Open(Wide(tmp / "log.lvlog").c_str());
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log.Print("worker", 1, "thread %d line %d end", t, i);
        });
    }
    for (auto& th : threads)
        th.join();
    log.Flush();

    std::istringstream in(tmp.Read("log.lvlog"));
    int count = 0;
    for (std::string s; std::getline(in, s); ++count) {
        unsigned h, m, sec, ms;
        int thread, index, used = 0;
        // sscanf does not count %n, and `used` stays 0 unless the match reaches the "\r" that
        // getline leaves. Comparing it with the line's length rejects lines that are cut short or
        // carry text from another thread.
        const bool created = std::sscanf(s.c_str(), "[%2u:%2u:%2u:%3u][log][1]: log created\r%n", &h, &m,
                                         &sec, &ms, &used) == 4;
        const bool worker = std::sscanf(s.c_str(), "[%2u:%2u:%2u:%3u][worker][1]: thread %d line %d end\r%n",
                                        &h, &m, &sec, &ms, &thread, &index, &used) == 6;
        ASSERT_TRUE((created || worker) && static_cast<size_t>(used) == s.size()) << s;
    }
    EXPECT_EQ(count, kThreads * kLines + 1);
}
