// libtheora loaded at run time: every entry point found, one library for the process, and a
// missing library or one that lacks the decoder's functions refused with a line saying which.
#include "platform/TheoraLibrary.h"
#include "platform/PlatformLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_TheoraLog;

void CaptureTheoraLog(const char* channel, int level, const char* text)
{
    g_TheoraLog += std::string(channel) + " " + std::to_string(level) + " " + text + "\n";
}

// Stands in a pointer that a refused load must clear.
void LeftOverInfoInit(theora_info*) {}

bool AllBound(const lv::platform::STheoraLibrary& library)
{
    return library.InfoInit && library.InfoClear && library.CommentInit && library.CommentClear &&
           library.DecodeHeader && library.DecodeInit && library.DecodePacketIn && library.DecodeYuvOut &&
           library.GranuleTime && library.Clear;
}

} // namespace

TEST(TheoraLibrary, LoadsOnceWithEveryEntryPoint)
{
    const lv::platform::STheoraLibrary* library = lv::platform::GetTheoraLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(AllBound(*library));
    EXPECT_TRUE(lv::platform::IsTheoraLibraryLoaded());
    EXPECT_EQ(lv::platform::GetTheoraLibrary(), library);
    // The legacy interface works through the pointers: a fresh info block reads as empty.
    theora_info info;
    library->InfoInit(&info);
    EXPECT_EQ(info.width, 0u);
    library->InfoClear(&info);
}

TEST(TheoraLibrary, AMissingOrWrongLibraryIsRefusedWithALogLine)
{
    const struct
    {
        const char* FileName;
        const char* Line;
    } cases[] = {
        {"libtheora-missing.so.0", "video 3 cannot load the Theora library libtheora-missing.so.0: "},
        // The Ogg library loads but has none of the decoder's functions.
        {"libogg.so.0", "video 3 the Theora library libogg.so.0 lacks theora_info_init\n"},
        {nullptr, "video 3 cannot load the Theora library (none): no file name\n"},
    };
    for (const auto& c : cases) {
        g_TheoraLog.clear();
        lv::platform::SetLogSink(&CaptureTheoraLog);
        lv::platform::STheoraLibrary library;
        library.InfoInit = &LeftOverInfoInit;
        const bool loaded = lv::platform::LoadTheoraLibrary(c.FileName, library);
        lv::platform::SetLogSink(nullptr);
        const std::string name = c.FileName ? c.FileName : "(none)";
        EXPECT_FALSE(loaded) << name;
        EXPECT_EQ(library.InfoInit, nullptr) << name;
        EXPECT_EQ(g_TheoraLog.rfind(c.Line, 0), 0u) << name << ": " << g_TheoraLog;
    }
}
