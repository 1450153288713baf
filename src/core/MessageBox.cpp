/*
 * Funnels every report through ShowMessageBox, which logs and flushes before it checks the quiet
 * switch, so the text is on disk even if a box blocks or the process then ends. The formatting
 * variants build their text in fixed stack buffers, converting wide text to UTF-8 first. Only the
 * wide assertion form prints a back-trace, shows a box and aborts.
 */
#include "core/MessageBox.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "core/ValueFormat.h"
#include "platform/CrashSignals.h"
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lv::core {

namespace {

std::atomic<bool> g_QuietMessageBoxes{true};

} // namespace

void SetQuietMessageBoxes(bool quiet)
{
    // Relaxed order is enough because the flag guards no other data.
    g_QuietMessageBoxes.store(quiet, std::memory_order_relaxed);
}

bool GetQuietMessageBoxes()
{
    return g_QuietMessageBoxes.load(std::memory_order_relaxed);
}

int ShowMessageBox(const char* caption, const char* text)
{
    // Null texts become "" so the log line never formats a null %s.
    if (!caption)
        caption = "";
    if (!text)
        text = "";
    CLog& log = CLog::Instance();
    log.Print("message", 1, "caption: %s\nmessage: %s", caption, text);
    log.Flush();
    // Quiet reports return 0 without calling the platform.
    if (GetQuietMessageBoxes())
        return 0;
    return lv::platform::ShowSystemMessageBox(caption, text);
}

int ShowMessage(const char* text)
{
    return ShowMessageBox("Message", text);
}

int ShowMessageBoxF(const char* caption, const char* format, ...)
{
    char buffer[2048];
    // A null format shows an empty text; vsnprintf cuts longer texts to 2047 characters plus the
    // terminator.
    buffer[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
    }
    return ShowMessageBox(caption, buffer);
}

int ShowMessageBoxW(const WChar* caption, const WChar* text)
{
    const std::string c = caption ? WideToUtf8(caption) : std::string();
    const std::string t = text ? WideToUtf8(text) : std::string();
    return ShowMessageBox(c.c_str(), t.c_str());
}

int ShowMessageBoxFW(const WChar* caption, const WChar* format, ...)
{
    WChar buffer[2048];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        FormatWideV(buffer, 2048, format, args);
        va_end(args);
    }
    return ShowMessageBoxW(caption, buffer);
}

void AssertFailed(const char* file, s32 line, const char* format, ...)
{
    char message[100];
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
    }
    CLog& log = CLog::Instance();
    log.Print("assert", 3, "assertion failed \"%s\", file \"%s\" line %i", message, file ? file : "", line);
    log.Flush();
}

// noinline keeps this function's own frame on the stack, so skipping one frame removes exactly
// that frame. If it were inlined, the caller's frame would be skipped instead.
__attribute__((noinline)) void Backtrace()
{
    // Leaves out only this function's own frame.
    const std::string frames = lv::platform::FormatBacktrace(1);
    std::fprintf(stderr, "Back-trace:\n%s", frames.c_str());
    std::fflush(stderr);
    CLog& log = CLog::Instance();
    log.Print("assert", 3, "Back-trace:\n%s", frames.c_str());
    log.Flush();
}

void AssertFailedW(const WChar* file, s32 line, const WChar* format, ...)
{
    // The stack is written before the message, while nothing else has run yet.
    Backtrace();
    WChar message[200];
    message[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        FormatWideV(message, 200, format, args);
        va_end(args);
    }
    CLog& log = CLog::Instance();
    log.PrintW("assert", 3, u"assertion failed \"%ls\", file \"%ls\" line %i", message, file ? file : u"",
               line);
    log.Flush();
    // With the quiet switch on, the caller simply continues after the log entry.
    if (GetQuietMessageBoxes())
        return;
    const std::string text = "assertion failed \"" + WideToUtf8(message) + "\", file \"" +
                             (file ? WideToUtf8(file) : std::string()) + "\" line " + std::to_string(line);
    lv::platform::ShowSystemMessageBox("Assertion failed", text.c_str());
    // The process ends only after the user has closed the box.
    std::abort();
}

} // namespace lv::core
