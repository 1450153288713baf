/*
 * Checks how message boxes and failed assertions are reported through the shared CLog::Instance().
 * Each test opens that log on a temporary file and closes it at the end. By default the boxes are
 * quiet: they return 0 and are only logged, under "message" at level 1, as a caption line and a
 * message line. Failed assertions are logged under "assert" at level 3 with a back-trace.
 * Wide-character forms log UTF-8. With the quiet switch off, a box without a display goes to
 * stderr, and a failed assertion ends the process.
 */
#include "core/MessageBox.h"

#include "TempFolder.h"
#include "core/Log.h"
#include "core/TextConvert.h"

using namespace lv::core;

// Outside any anonymous namespace, so that the back-trace can name it.
__attribute__((noinline)) void MessageBoxTestFailsAnAssertion()
{
    // Kept out of line so that it has its own frame, which the back-trace test looks for by name.
    AssertFailedW(u"y.cpp", 3, u"checked");
}

TEST(MessageBox, QuietByDefaultAndAlwaysLogged)
{
    EXPECT_TRUE(GetQuietMessageBoxes());
    CTempFolder tmp;
    CLog::Instance().Open(Utf8ToWide(tmp / "log.lvlog").c_str());

    // This is a level 1 line, yet it reaches the file without a Flush, unlike ordinary level 1
    // lines that wait up to a second.
    EXPECT_EQ(ShowMessageBoxF("Error", "x %d", 5), 0);
    // Flushed without any further call.
    EXPECT_NE(tmp.Read("log.lvlog").find("[message][1]: caption: Error\r\nmessage: x 5\r\n"),
              std::string::npos);

    // ShowMessage takes no caption, so it logs with the caption "Message".
    EXPECT_EQ(ShowMessage("plain"), 0);
    EXPECT_EQ(ShowMessageBoxW(u"Warning", u"caf\u00e9"), 0);
    const std::string long_text(3000, 'y');
    ShowMessageBoxF("Error", "%s", long_text.c_str());
    AssertFailed("file.cpp", 12, "count %d", 3);

    const std::string log = tmp.Read("log.lvlog");
    EXPECT_NE(log.find("caption: Message\r\nmessage: plain\r\n"), std::string::npos);
    EXPECT_NE(log.find("caption: Warning\r\nmessage: caf\xC3\xA9\r\n"), std::string::npos);
    // The message is capped: of the 3000 characters, 2047 are logged and 2048 in a row never
    // appear.
    EXPECT_NE(log.find("message: " + std::string(2047, 'y') + "\r\n"), std::string::npos);
    EXPECT_EQ(log.find(std::string(2048, 'y')), std::string::npos);
    EXPECT_NE(log.find("[assert][3]: assertion failed \"count 3\", file \"file.cpp\" line 12\r\n"),
              std::string::npos);
    CLog::Instance().Close();
}

TEST(MessageBox, QuietSwitchCanBeTurnedOff)
{
    // The switch is process-wide, so it is turned back on below; otherwise later tests would not
    // be quiet.
    SetQuietMessageBoxes(false);
    EXPECT_FALSE(GetQuietMessageBoxes());
    // Without a display the box goes to stderr and reports OK.
    EXPECT_EQ(ShowMessageBox("Warning", "audio"), 1);
    SetQuietMessageBoxes(true);
    EXPECT_TRUE(GetQuietMessageBoxes());
}

TEST(MessageBox, WideFormsLogUtf8)
{
    CTempFolder tmp;
    CLog::Instance().Open(Utf8ToWide(tmp / "log.lvlog").c_str());
    EXPECT_EQ(ShowMessageBoxFW(u"Error", u"file %ls: %d", u"\u00e9.xml", -7), 0);
    CLog::Instance().PrintW("xmlwriter", 3, u"Cannot open file to save (\"%ls\")", u"a/b.xml");
    const WString big(5000, u'w');
    // Unlike box messages, a plain log line keeps all 5000 characters.
    CLog::Instance().PrintW("app", 3, u"%s|", big.c_str());
    AssertFailedW(u"x.cpp", 9, u"n=%d", 4); // quiet: logged only

    const std::string log = tmp.Read("log.lvlog");
    EXPECT_NE(log.find("caption: Error\r\nmessage: file \xC3\xA9.xml: -7\r\n"), std::string::npos);
    EXPECT_NE(log.find("[xmlwriter][3]: Cannot open file to save (\"a/b.xml\")\r\n"), std::string::npos);
    EXPECT_NE(log.find(std::string(5000, 'w') + "|\r\n"), std::string::npos);
    EXPECT_NE(log.find("[assert][3]: assertion failed \"n=4\", file \"x.cpp\" line 9\r\n"),
              std::string::npos);
    CLog::Instance().Close();
}

TEST(MessageBox, WideAssertionWritesTheCallStackWithItsCallerFirst)
{
    CTempFolder tmp;
    CLog::Instance().Open(Utf8ToWide(tmp / "log.lvlog").c_str());
    MessageBoxTestFailsAnAssertion();
    const std::string log = tmp.Read("log.lvlog");
    CLog::Instance().Close();
    const size_t trace = log.find("[assert][3]: Back-trace:\r\n");
    const size_t report = log.find("[assert][3]: assertion failed \"checked\", file \"y.cpp\" line 3");
    ASSERT_NE(trace, std::string::npos) << log;
    ASSERT_NE(report, std::string::npos) << log;
    // The back-trace header comes before the assertion report, and the frames listed between them
    // must include a raw address.
    EXPECT_LT(trace, report);
    // Frames as the crash report writes them; the assertion's own frame, then its caller's.
    const size_t own = log.find("AssertFailedW", trace);
    const size_t caller = log.find("MessageBoxTestFailsAnAssertion", trace);
    EXPECT_LT(own, caller) << log;
    EXPECT_LT(caller, report) << log;
    EXPECT_NE(log.find("[0x", trace), std::string::npos) << log;
}

TEST(MessageBoxDeathTest, WideAssertionEndsTheProgramWhenNotQuiet)
{
    // The death test runs in a child process, so turning the quiet switch off there does not reach
    // the other tests.
    EXPECT_DEATH(
        {
            SetQuietMessageBoxes(false);
            AssertFailedW(u"x.cpp", 9, u"broken");
        },
        "assertion failed \"broken\"");
}
