#include "platform/AtomicFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace lv::platform {
namespace {

std::atomic<s64> g_WriteBudget{-1};
std::atomic<int> g_WriteFault{0};
std::atomic<u32> g_TempSerial{0};

constexpr char kTempPrefix[] = ".lvtmp";

// The serials of this process's temporary files that still exist on purpose: a sweep in this
// process must not take them (another process of the same id left the rest).
std::mutex g_LiveMutex;
// A few at a time; a vector keeps its storage, so a save in the middle of play allocates nothing.
std::vector<u32> g_LiveSerials;

void SetSerialLive(u32 serial, bool live)
{
    const std::lock_guard<std::mutex> lock(g_LiveMutex);
    const auto found = std::find(g_LiveSerials.begin(), g_LiveSerials.end(), serial);
    if (live && found == g_LiveSerials.end()) {
        g_LiveSerials.push_back(serial);
    } else if (!live && found != g_LiveSerials.end()) {
        *found = g_LiveSerials.back();
        g_LiveSerials.pop_back();
    }
}

bool IsSerialLive(u32 serial)
{
    const std::lock_guard<std::mutex> lock(g_LiveMutex);
    return std::find(g_LiveSerials.begin(), g_LiveSerials.end(), serial) != g_LiveSerials.end();
}

// Reads the decimal digits at text up to the stop character; false unless at least one digit
// and the stop follow, or when the value passes the limit.
bool ReadDecimal(const char*& text, char stop, u64 limit, u64& value)
{
    value = 0;
    const char* start = text;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<u64>(*text - '0');
        if (value > limit)
            return false;
        ++text;
    }
    if (text == start || *text != stop)
        return false;
    if (stop != '\0')
        ++text;
    return true;
}

// The process id and serial of a temporary file's name (".lvtmp<pid>_<serial>").
bool ParseTempName(const char* name, s64& pid, u32& serial)
{
    if (std::strncmp(name, kTempPrefix, sizeof(kTempPrefix) - 1) != 0)
        return false;
    const char* p = name + sizeof(kTempPrefix) - 1;
    u64 id = 0, number = 0;
    if (!ReadDecimal(p, '_', 0x7FFFFFFFu, id) || !ReadDecimal(p, '\0', 0xFFFFFFFFu, number) || id == 0)
        return false;
    pid = static_cast<s64>(id);
    serial = static_cast<u32>(number);
    return true;
}

// The process id and serial of another writer's temporary file name: "<target><marker><pid>-<serial>"
// with a target of at least one character.
bool ParseMarkedTempName(const char* name, const char* marker, s64& pid, u32& serial)
{
    const std::string_view text(name);
    const size_t at = text.rfind(marker);
    if (at == std::string_view::npos || at == 0)
        return false;
    const char* p = name + at + std::strlen(marker);
    u64 id = 0, number = 0;
    if (!ReadDecimal(p, '-', 0x7FFFFFFFu, id) || !ReadDecimal(p, '\0', 0xFFFFFFFFu, number) || id == 0)
        return false;
    pid = static_cast<s64>(id);
    serial = static_cast<u32>(number);
    return true;
}

bool ProcessRuns(s64 pid)
{
    // A process of another user answers with EPERM, which still means it runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Whether the temporary file can still be in use: its process runs, or it is this process's own
// and open.
bool MayBeInUse(s64 pid, u32 serial)
{
    if (pid == static_cast<s64>(::getpid()))
        return IsSerialLive(serial);
    return ProcessRuns(pid);
}

bool FaultIs(EAtomicWriteFault fault)
{
    return g_WriteFault.load() == static_cast<int>(fault);
}

// Into out, whose storage is reused: a save in the middle of play allocates nothing here.
void TargetFolder(const std::string& path, std::string& out)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        out.assign(1, '.');
    else if (slash == 0)
        out.assign(1, '/');
    else
        out.assign(path, 0, slash);
}

// A rename is only durable once the folder's entry is on disk; failing here loses nothing.
void SyncTargetFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Beside the target (a rename never crosses file systems), but under a short name of its own:
// the target's name plus a suffix would pass the file-name limit for long names.
void TempNameBeside(const std::string& target, u32 serial, std::string& out)
{
    TargetFolder(target, out);
    if (out == "/")
        out.clear();
    out += '/';
    out += kTempPrefix;
    char number[24];
    std::to_chars_result end = std::to_chars(number, number + sizeof(number), static_cast<s64>(::getpid()));
    out.append(number, end.ptr);
    out += '_';
    end = std::to_chars(number, number + sizeof(number), serial);
    out.append(number, end.ptr);
}

// LinkFileOver's names, kept between calls as a writer's own are.
struct SLinkNames
{
    std::string Source, Destination, Temp;
};
thread_local SLinkNames t_LinkNames;

} // namespace

bool LinkFileOver(const char* existing, const char* target)
{
    std::string& source = t_LinkNames.Source;
    std::string& destination = t_LinkNames.Destination;
    std::string& temp = t_LinkNames.Temp;
    ToSystemPath(existing ? existing : "", source);
    ToSystemPath(target ? target : "", destination);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const u32 serial = g_TempSerial++;
        TempNameBeside(destination, serial, temp);
        SetSerialLive(serial, true);
        if (::link(source.c_str(), temp.c_str()) != 0) {
            const int error = errno;
            SetSerialLive(serial, false);
            if (error == EEXIST)
                continue;
            return false;
        }
        const bool renamed = !FaultIs(EAtomicWriteFault::Rename) && ::rename(temp.c_str(), destination.c_str()) == 0;
        // A rename between two names of one file does nothing and leaves the temporary name.
        ::unlink(temp.c_str());
        SetSerialLive(serial, false);
        return renamed;
    }
    return false;
}

void CAtomicFileWriter::ReserveNames(size_t length)
{
    // A temporary name is the folder, the prefix and two numbers.
    const size_t room = length + sizeof(kTempPrefix) + 32;
    m_Target.reserve(room);
    m_Temp.reserve(room);
    t_LinkNames.Source.reserve(room);
    t_LinkNames.Destination.reserve(room);
    t_LinkNames.Temp.reserve(room);
    ReservePathBuffer(room);
    // A write and a link are under way at once, each with its temporary file's number.
    const std::lock_guard<std::mutex> lock(g_LiveMutex);
    g_LiveSerials.reserve(g_LiveSerials.size() + 4);
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    Discard();
}

bool CAtomicFileWriter::Open(const char* path)
{
    Discard();
    m_Failed = false;
    m_Finished = false;
    m_Error = 0;
    m_Budget = g_WriteBudget.load();
    ToSystemPath(path ? path : "", m_Target);
    for (int attempt = 0; attempt < 100 && m_File < 0; ++attempt) {
        m_Serial = g_TempSerial++;
        TempNameBeside(m_Target, m_Serial, m_Temp);
        // Marked before the file exists, so that no sweep can take it in between.
        SetSerialLive(m_Serial, true);
        // 0666 lets the umask decide, as an ordinary file creation would.
        m_File = ::open(m_Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_File < 0) {
            const int error = errno;
            SetSerialLive(m_Serial, false);
            if (error != EEXIST) {
                m_Error = error;
                break;
            }
        }
    }
    if (m_File < 0) {
        m_Temp.clear();
        return false;
    }
    struct stat old
    {
    };
    if (::stat(m_Target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_File, old.st_mode & 07777);
    return true;
}

bool CAtomicFileWriter::Write(const void* data, size_t size)
{
    if (m_File < 0 || m_Failed)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        size_t chunk = size;
        const s64 budget = m_Budget;
        if (budget >= 0) {
            if (budget == 0) {
                errno = ENOSPC;
                m_Error = ENOSPC;
                m_Failed = true;
                return false;
            }
            if (static_cast<u64>(budget) < chunk)
                chunk = static_cast<size_t>(budget);
        }
        const ssize_t n = ::write(m_File, bytes, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_Error = errno;
            m_Failed = true;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        if (budget >= 0)
            m_Budget = budget - n;
    }
    return true;
}

bool CAtomicFileWriter::Finish()
{
    if (m_File < 0)
        return m_Finished && !m_Failed;
    bool ok = !m_Failed;
    // The first step that fails names the error.
    const auto failed = [this](int error) {
        if (m_Error == 0)
            m_Error = error;
        return false;
    };
    if (ok && m_Backdated) {
        timespec times[2] = {};
        times[0].tv_nsec = UTIME_OMIT;
        ok = ::clock_gettime(CLOCK_REALTIME, &times[1]) == 0 || failed(errno);
        times[1].tv_sec -= 1;
        ok = ok && (::futimens(m_File, times) == 0 || failed(errno));
    }
    ok = ok && (!FaultIs(EAtomicWriteFault::Sync) || failed(EIO)) && (::fsync(m_File) == 0 || failed(errno));
    ok = (::close(m_File) == 0 || failed(errno)) && ok;
    m_File = -1;
    m_Failed = !ok;
    m_Finished = true;
    return ok;
}

bool CAtomicFileWriter::Commit(bool syncFolder)
{
    if (!Finish() || m_Temp.empty())
        return false;
    if (FaultIs(EAtomicWriteFault::Rename) || ::rename(m_Temp.c_str(), m_Target.c_str()) != 0) {
        m_Error = FaultIs(EAtomicWriteFault::Rename) ? EIO : errno;
        Discard();
        return false;
    }
    m_Temp.clear();
    SetSerialLive(m_Serial, false);
    if (syncFolder) {
        // The emptied temporary name's storage holds the folder's.
        TargetFolder(m_Target, m_Temp);
        SyncTargetFolder(m_Temp);
        m_Temp.clear();
    }
    return true;
}

void CAtomicFileWriter::Discard()
{
    if (m_File >= 0) {
        ::close(m_File);
        m_File = -1;
    }
    if (!m_Temp.empty()) {
        ::unlink(m_Temp.c_str());
        m_Temp.clear();
        SetSerialLive(m_Serial, false);
    }
}

namespace {

// Removes the regular files directly in the folder whose names the test takes for temporary files
// of writes no longer under way.
template <typename IsStale> s32 RemoveFilesIn(const char* folder, IsStale isStale)
{
    const std::string path = ToSystemPath(folder ? folder : "");
    DIR* directory = ::opendir(path.empty() ? "." : path.c_str());
    if (directory == nullptr)
        return 0;
    const std::string prefix = path.empty() ? std::string() : (path.back() == '/' ? path : path + "/");
    s32 removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (!isStale(entry->d_name))
            continue;
        const std::string file = prefix + entry->d_name;
        // Only files: a folder or a link of that name is nobody's temporary file.
        struct stat info
        {
        };
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(file.c_str()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
}

} // namespace

s32 RemoveStaleTemporaryFiles(const char* folder)
{
    return RemoveFilesIn(folder, [](const char* name) {
        s64 pid = 0;
        u32 serial = 0;
        return ParseTempName(name, pid, serial) && !MayBeInUse(pid, serial);
    });
}

s32 RemoveStaleTemporaryFiles(const char* folder, const char* marker)
{
    if (!marker || !*marker)
        return 0;
    const s64 self = static_cast<s64>(::getpid());
    return RemoveFilesIn(folder, [marker, self](const char* name) {
        s64 pid = 0;
        u32 serial = 0;
        // This process's own may be written by another of its threads right now.
        return ParseMarkedTempName(name, marker, pid, serial) && pid != self && !ProcessRuns(pid);
    });
}

void SetAtomicWriteFault(EAtomicWriteFault fault)
{
    g_WriteFault = static_cast<int>(fault);
}

void SetAtomicWriteFailAfter(s64 bytes)
{
    g_WriteBudget = bytes;
}

} // namespace lv::platform
