/*
 * Formats each line outside the lock, then WriteLine takes the mutex, adds a prefix with the time
 * since the last Attach, and writes the whole line with one fwrite. Lines are flushed at once for
 * level 3 and above, or when a second has passed since the last flush; FlushIfDue covers quiet
 * stretches. Attach is the only place the file is swapped; Open and OpenStandardError differ only
 * in the opener and ownership they pass. Times come from a replaceable function pointer, and u32
 * differences stay correct across the counter's wrap.
 */
#include "core/Log.h"

#include "core/PathUtils.h"
#include "core/TextConvert.h"
#include "core/ValueFormat.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <string>

namespace lv::core {

namespace {

// The flush cadence in milliseconds, checked on every write and by FlushIfDue.
constexpr u32 kFlushIntervalMs = 1000;

} // namespace

CLog& CLog::Instance()
{
    // The instance is never deleted, so the destructor's Close only runs for logs made by tests or
    // tools.
    static CLog* const s_Log = new CLog;
    return *s_Log;
}

CLog::CLog() : m_Ticks(&lv::platform::GetTickCountMs) {}

CLog::~CLog()
{
    Close();
}

void CLog::Open(const WChar* path)
{
    // The running instance owns the file; a second instance that starts only to hand over to it
    // appends instead of wiping the first one's log.
    Attach(
        [](const WChar* file) -> FILE* {
            bool owned = false;
            return file ? lv::platform::OpenOwnedTextLog(PathToUtf8(WStringView(file)).c_str(), owned) : nullptr;
        },
        path, true);
}

void CLog::OpenStandardError()
{
    Attach([](const WChar*) { return stderr; }, nullptr, false);
}

void CLog::Attach(FILE* (*open)(const WChar*), const WChar* path, bool owns)
{
    // The file open now is closed first: its lock would make this process look like another
    // instance when the same file is opened again.
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_File && m_OwnsFile)
            std::fclose(m_File);
        // The opener runs under the lock, so no line can be written to a half-swapped file.
        m_File = open(path);
        // A null file is never owned, and it leaves the log closed: later prints return early.
        m_OwnsFile = owns && m_File != nullptr;
        // The elapsed times in prefixes restart at zero with each Attach.
        m_OpenTime = m_Ticks();
        m_LastFlush = m_OpenTime;
        m_Unflushed = false;
    }
    // This call is outside the block because WriteLine takes the same non-recursive mutex.
    Print("log", 1, "log created");
}

bool CLog::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_File != nullptr;
}

bool CLog::WritesToStandardError() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_File != nullptr && m_File == stderr;
}

void CLog::Print(const char* channel, s32 level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintV(channel, level, format, args);
    va_end(args);
}

void CLog::PrintV(const char* channel, s32 level, const char* format, va_list args)
{
    // The early check avoids formatting while closed. WriteLine checks again under the lock,
    // because the file may be closed in between.
    if (!IsOpen() || !format)
        return;
    char small[1024];
    va_list copy;
    // vsnprintf consumes the list, so a copy is used for the size probe and the original for the
    // second pass. A 1500-character text gives n = 1500, so it is formatted again into 1501 bytes.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof(small)) {
        WriteLine(channel, level, small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    WriteLine(channel, level, big.data(), static_cast<size_t>(n));
}

void CLog::PrintW(const char* channel, s32 level, const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintWV(channel, level, format, args);
    va_end(args);
}

void CLog::PrintWV(const char* channel, s32 level, const WChar* format, va_list args)
{
    if (!IsOpen() || !format)
        return;
    // The wide formatter only cuts, so grow the buffer while the text fills it.
    constexpr size_t kMaxLine = 1u << 20;
    WString buffer(1024, u'\0');
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const size_t n = FormatWideV(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        // n + 1 below the size means the text fit with room to spare; otherwise it may have been
        // cut. The buffer grows 1024, 4096 and so on up to 2^20, where the text is cut.
        if (n + 1 < buffer.size() || buffer.size() >= kMaxLine) {
            buffer.resize(n);
            break;
        }
        buffer.assign(buffer.size() * 4, u'\0');
    }
    const std::string text = WideToUtf8(buffer);
    WriteLine(channel, level, text.data(), text.size());
}

void CLog::WriteLine(const char* channel, s32 level, const char* text, size_t length)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_File)
        return;
    char prefix[256];
    const u32 now = m_Ticks();
    // Unsigned subtraction gives the right elapsed time even after the tick counter wraps, as long
    // as less than about 49.7 days have passed.
    const size_t p = FormatPrefix(prefix, sizeof(prefix), now - m_OpenTime, channel, level);
    std::string line;
    line.reserve(p + length + 1);
    line.append(prefix, p);
    line.append(text, length);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), m_File);
    m_Unflushed = true;
    if (level >= 3 || now - m_LastFlush >= kFlushIntervalMs)
        FlushLocked(now);
}

void CLog::FlushLocked(u32 now)
{
    std::fflush(m_File);
    m_LastFlush = now;
    m_Unflushed = false;
}

void CLog::Flush()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_File)
        FlushLocked(m_Ticks());
}

void CLog::FlushIfDue()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Nothing written since the last flush means there is nothing to push out.
    if (!m_File || !m_Unflushed)
        return;
    const u32 now = m_Ticks();
    if (now - m_LastFlush >= kFlushIntervalMs)
        FlushLocked(now);
}

void CLog::TryFlush()
{
    // When another thread holds the lock, possibly the thread that crashed, the flush is skipped
    // instead of waiting forever. m_LastFlush is left alone.
    std::unique_lock<std::mutex> lock(m_Lock, std::try_to_lock);
    if (lock.owns_lock() && m_File)
        std::fflush(m_File);
}

void CLog::Close()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Standard error is not owned, so it is only dropped, never closed.
    if (m_File && m_OwnsFile)
        std::fclose(m_File);
    m_File = nullptr;
    m_OwnsFile = false;
}

size_t CLog::FormatPrefix(char* buffer, size_t capacity, u32 elapsedMs, const char* channel, s32 level)
{
    if (capacity == 0)
        return 0;
    const u32 e = elapsedMs;
    // 3723456 ms gives "[01:02:03:456]": 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and
    // 456 ms.
    const int n = std::snprintf(buffer, capacity, "[%02u:%02u:%02u:%03u][%s][%i]: ", e / 3600000u,
                                e / 60000u % 60u, e / 1000u % 60u, e % 1000u, channel ? channel : "", level);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // A cut prefix reports the bytes actually held, capacity - 1, without the terminator.
    return static_cast<size_t>(n) < capacity ? static_cast<size_t>(n) : capacity - 1;
}

void CLog::SetTickSource(TickSource source)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A null source puts back the platform clock, so m_Ticks is never null.
    m_Ticks = source ? source : &lv::platform::GetTickCountMs;
}

} // namespace lv::core
