#pragma once
// Files and folders of the operating system. Paths are UTF-8; both '/' and '\' are accepted as
// separators (data written on Windows uses '\') and handed to the system as '/'.
#include "core/Types.h"

#include <cstdio>
#include <string>
#include <vector>

namespace lv::platform {

// Replaces every '\' by '/'.
std::string ToSystemPath(std::string_view path);
// The same into out, whose storage is reused (no allocation once it is large enough).
void ToSystemPath(std::string_view path, std::string& out);

// fopen with the runtime's mode letters. A mode without 'b' is text mode: on writing, every
// "\n" reaches the file as "\r\n", as text files of this program have always been written.
// Reading is never translated; readers accept both line ends. 't' is accepted and ignored.
FILE* OpenFile(const char* path, const char* mode);
// Makes room in OpenFile's kept path for paths of up to length bytes (opening then allocates
// nothing for the path).
void ReservePathBuffer(size_t length);

// Opens a text-mode log for appending. The first process to open the file owns it: the file is
// emptied and stays locked while open. A file another process holds is left as it is, so a
// second instance that starts and quits again cannot wipe the running one's log; its lines
// are appended. owned tells which case it was.
FILE* OpenOwnedTextLog(const char* path, bool& owned);

// Flushes the stream and asks the system to put the file's data on disk; false on any error.
bool SyncFile(FILE* file);

// Access test with the runtime's mode numbers: 0 existence, 2 write, 4 read, 6 read and write.
// 0 when allowed, -1 otherwise (also for an unknown mode).
int AccessFile(const char* path, int mode);

// Deletes a file (never a folder); true on success.
bool RemoveFile(const char* path);

// Renames, replacing an existing target atomically; true on success.
bool RenameFile(const char* from, const char* to);

bool PathExists(const char* path);
bool IsDirectory(const char* path);

// Size of a regular file; false when the path is missing or is not a regular file.
bool GetFileSize(const char* path, u64& size);

// What tells one state of a file from another without reading it: which file the path names,
// its size, link count and times. A write to the file changes its change time at least.
struct SFileStamp
{
    u64 Device = 0;
    u64 Inode = 0;
    u64 Size = 0;
    u64 Links = 0;
    s64 ModifiedNs = 0;
    s64 ChangedNs = 0;

    bool operator==(const SFileStamp&) const = default;
};

// The stamp of a regular file; false when the path is missing or is not a regular file.
bool GetFileStamp(const char* path, SFileStamp& stamp);

// Asks the system to drop the file's pages from its cache (written ones once they are on disk),
// so that the next read of them comes from the disk; false when the file cannot be opened.
bool DropCachedPages(const char* path);

enum class EMakeDirResult
{
    Created,
    Exists,
    Failed,
};

// Creates one folder (the parent must exist).
EMakeDirResult MakeDirectory(const char* path);

// Makes the folder and every folder on its way, then makes sure that a file can be written in it:
// a small file of its own is made there, written, closed and removed again. Empty when all of
// that worked; otherwise the system's words for the first step that failed ("Not a directory",
// "Read-only file system", "No space left on device").
std::string MakeWritableFolder(const char* path);

// The system's words for an error number ("No space left on device").
std::string DescribeSystemError(int error);

bool GetCurrentDirectory(std::string& path);
bool SetCurrentDirectory(const char* path);

struct SDirEntry
{
    std::string Name;
    bool IsDirectory = false;
};

// The entries of a folder except "." and "..", in the order the system gives; false when the
// folder cannot be opened.
bool ReadDirectory(const char* path, std::vector<SDirEntry>& entries);

} // namespace lv::platform
