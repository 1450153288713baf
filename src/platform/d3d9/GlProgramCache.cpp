#include "platform/d3d9/GlProgramCache.h"

#include "platform/AtomicFileWriter.h"
#include "platform/PlatformLog.h"
#include "platform/d3d9/DriverAllocations.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::platform {

namespace {

constexpr u8 kMagic[4] = {'L', 'V', 'G', 'P'};
constexpr u32 kVersion = 1;
// An entry is "<key>.glprog"; it is written as "<key>.glprog.tmp<pid>-<serial>" first.
constexpr char kEntryExtension[] = ".glprog";
constexpr char kTempMarker[] = ".glprog.tmp";

std::mutex g_FolderLock;
std::string g_Folder;
std::atomic<u32> g_Loads{0};
std::atomic<u32> g_Stores{0};
std::atomic<u32> g_Serial{0};

void PutU32(u8* at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = u8(value >> (8 * i));
}

u32 GetU32(const u8* at)
{
    return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
}

// 64-bit FNV-1a, carried on from a previous value.
u64 Fnv(u64 hash, std::string_view text)
{
    for (const char c : text) {
        hash ^= u8(c);
        hash *= 0x100000001B3ull;
    }
    // A separator, so that moving text from one part into the next changes the key.
    hash ^= 0xFF;
    return hash * 0x100000001B3ull;
}

std::string DriverName()
{
    std::string name;
    for (const GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(what));
        name += text ? text : "";
        name += '\n';
    }
    return name;
}

std::string EntryPath(const std::string& folder, u64 key)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    for (int shift = 60; shift >= 0; shift -= 4)
        path += kDigits[(key >> shift) & 15];
    path += kEntryExtension;
    return path;
}

// All the bytes read from the file or written to it, resuming after interruptions and short
// transfers; false at an error or an early end of the file.
bool Transfer(int file, u8* bytes, size_t size, bool writing)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t moved = writing ? write(file, bytes + done, size - done) : read(file, bytes + done, size - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += size_t(moved);
    }
    return true;
}

// The whole file; false when there is none to open. A file that cannot be an entry (too large,
// not a regular file) or cannot be read whole leaves the bytes empty. Opened without blocking: a
// pipe put where an entry belongs would otherwise hold the start until something wrote to it.
bool ReadEntryFile(const std::string& path, std::vector<u8>& bytes)
{
    bytes.clear();
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info {};
    bool ok = fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              u64(info.st_size) <= CGlProgramCache::kHeaderSize + u64(CGlProgramCache::kMaxBinarySize);
    if (ok) {
        bytes.resize(size_t(info.st_size));
        ok = Transfer(file, bytes.data(), bytes.size(), false);
    }
    close(file);
    if (!ok)
        bytes.clear();
    return true;
}

bool MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Written beside the target and renamed over it, so that a reader (another copy of the program
// starting at the same moment) sees the old file or the new one, never a part. Not synced: a
// cache lost in a crash is only built again.
bool WriteEntryFile(const std::string& path, const std::vector<u8>& bytes)
{
    const std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++g_Serial);
    const int file = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    bool ok = Transfer(file, const_cast<u8*>(bytes.data()), bytes.size(), true);
    ok = close(file) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace

void CGlProgramCache::SetFolder(std::string_view folder)
{
    {
        const std::lock_guard<std::mutex> lock(g_FolderLock);
        g_Folder.assign(folder);
    }
    if (folder.empty())
        return;
    // A copy of the program killed between writing an entry and renaming it leaves the temporary
    // file behind; nothing else would ever remove it. Those of copies still running stay.
    const std::string path(folder);
    if (const s32 removed = RemoveStaleTemporaryFiles(path.c_str(), kTempMarker); removed > 0)
        Log("graphics", 1, "removed %i temporary files of interrupted writes from the program cache \"%s\"",
            removed, path.c_str());
}

std::string CGlProgramCache::GetFolder()
{
    const std::lock_guard<std::mutex> lock(g_FolderLock);
    return g_Folder;
}

bool CGlProgramCache::DriverKeepsBinaries()
{
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

u32 CGlProgramCache::GetLoadCount()
{
    return g_Loads.load();
}

u32 CGlProgramCache::GetStoreCount()
{
    return g_Stores.load();
}

std::vector<u8> CGlProgramCache::MakeEntry(u64 key, u32 format, const void* binary, u32 size)
{
    std::vector<u8> bytes(kHeaderSize + size_t(size));
    std::memcpy(bytes.data(), kMagic, 4);
    PutU32(bytes.data() + 4, kVersion);
    PutU32(bytes.data() + 8, u32(key));
    PutU32(bytes.data() + 12, u32(key >> 32));
    PutU32(bytes.data() + 16, format);
    PutU32(bytes.data() + 20, size);
    if (size > 0)
        std::memcpy(bytes.data() + kHeaderSize, binary, size);
    return bytes;
}

bool CGlProgramCache::ParseEntry(const u8* data, size_t size, SEntry& entry)
{
    if (!data || size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0 || GetU32(data + 4) != kVersion)
        return false;
    const u32 binarySize = GetU32(data + 20);
    if (binarySize == 0 || binarySize > kMaxBinarySize || size - kHeaderSize != binarySize)
        return false;
    entry.Key = u64(GetU32(data + 8)) | u64(GetU32(data + 12)) << 32;
    entry.Format = GetU32(data + 16);
    entry.Binary = data + kHeaderSize;
    entry.Size = binarySize;
    return true;
}

u64 CGlProgramCache::MakeKey(std::string_view driver, std::string_view vertexSource, std::string_view fragmentSource)
{
    return Fnv(Fnv(Fnv(0xCBF29CE484222325ull, driver), vertexSource), fragmentSource);
}

u64 CGlProgramCache::KeyFor(std::string_view vertexSource, std::string_view fragmentSource)
{
    if (GetFolder().empty() || !DriverKeepsBinaries())
        return 0;
    return MakeKey(DriverName(), vertexSource, fragmentSource);
}

unsigned CGlProgramCache::Load(u64 key)
{
    const std::string folder = GetFolder();
    if (key == 0 || folder.empty())
        return 0;
    const std::string path = EntryPath(folder, key);
    std::vector<u8> bytes;
    if (!ReadEntryFile(path, bytes))
        return 0;
    // The file is named after its key: another key inside means the file is not what was written.
    SEntry entry;
    if (!ParseEntry(bytes.data(), bytes.size(), entry) || entry.Key != key) {
        Log("graphics", 1, "the kept program \"%s\" is damaged; it is built again", path.c_str());
        return 0;
    }
    const GLuint program = glCreateProgram();
    GLint linked = 0;
    {
        const CDriverAllocations driver;
        glProgramBinary(program, GLenum(entry.Format), entry.Binary, GLsizei(entry.Size));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    // A refused binary leaves an error behind; it is this call's, and no later check may see it.
    // Each kind of error has one flag, so a few reads clear them all; bounded, so that a driver
    // that keeps reporting one (a lost context) cannot hold the start.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!linked) {
        glDeleteProgram(program);
        Log("graphics", 1, "a kept program was refused by the driver; it is built again");
        return 0;
    }
    ++g_Loads;
    return program;
}

bool CGlProgramCache::Store(unsigned program, u64 key)
{
    const std::string folder = GetFolder();
    if (key == 0 || folder.empty() || !program)
        return false;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || u32(length) > kMaxBinarySize)
        return false;
    std::vector<u8> binary(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    {
        const CDriverAllocations driver;
        glGetProgramBinary(program, length, &got, &format, binary.data());
    }
    if (got <= 0 || got > length)
        return false;
    const std::vector<u8> entry = MakeEntry(key, format, binary.data(), u32(got));
    if (!MakeFolders(folder) || !WriteEntryFile(EntryPath(folder, key), entry)) {
        Log("graphics", 1, "a built program could not be kept in \"%s\"", folder.c_str());
        return false;
    }
    ++g_Stores;
    return true;
}

} // namespace lv::platform
