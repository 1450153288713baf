#pragma once
// A file replaced in steps, for callers that must do something between the new content being
// safely on disk and the switch to it (the saved game backs up the previous save there): the
// bytes go to a temporary file beside the target; Finish puts them on disk; Commit renames the
// temporary file over the target and puts the folder's entry on disk. Until Commit the target
// is untouched; a writer destroyed before it removes its temporary file.
#include "core/Types.h"

#include <cstddef>
#include <string>

namespace lv::platform {

class CAtomicFileWriter
{
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Makes room in this writer's names, and in LinkFileOver's and OpenFile's, for paths of up to
    // length bytes: a writer kept from one write to the next then allocates nothing in them.
    void ReserveNames(size_t length);
    // Creates the temporary file for the target (UTF-8; '\' works as a separator). An existing
    // target's permission bits are carried over.
    bool Open(const char* path);
    // Writes everything, resuming after interruptions and short writes; any failure is sticky.
    bool Write(const void* data, size_t size);
    // Flushes the file to disk and closes it.
    bool Finish();
    // Makes Finish set the file's modification time one second back. Any later write to the
    // file stamps the time it happens, so it shows in the file's stamp (platform/Files.h) even
    // when it falls in the same tick of the file system's clock as this write.
    void SetBackdated(bool backdated) { m_Backdated = backdated; }
    // Renames the finished file over the target, then syncs the folder (a caller that commits
    // several files of one folder may sync only with the last).
    bool Commit(bool syncFolder = true);
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const std::string& GetTargetPath() const { return m_Target; }
    // The system's error number of the step that failed since Open (ENOSPC for a full disk); 0
    // while nothing has.
    int GetError() const { return m_Error; }

private:
    std::string m_Target;
    std::string m_Temp;
    // The temporary file's number within this process.
    u32 m_Serial = 0;
    int m_File = -1;
    int m_Error = 0;
    // Bytes this file may still take under the tests' fault switch; negative: no limit.
    s64 m_Budget = -1;
    bool m_Failed = false;
    bool m_Finished = false;
    bool m_Backdated = false;
};

// Gives the existing file's content a second name: target then names the same data (a hard link,
// put in place by a rename, so an earlier target stays whole until the switch). Nothing is synced:
// the data must already be on disk, and the caller syncs the folder. False, with the target
// untouched, where the file system has no links.
bool LinkFileOver(const char* existing, const char* target);

// Removes the temporary files that writes of processes no longer running left in the folder (a
// program killed in mid-write), and returns how many went. A temporary file of a running process
// stays (a second copy of the program may be writing beside this one), and so does one of this
// process's writes still under way. Only the folder itself is searched (UTF-8 path).
s32 RemoveStaleTemporaryFiles(const char* folder);
// The same for the temporary files of a writer of its own that names them
// "<target><marker><pid>-<serial>" (marker ".glprog.tmp": "<key>.glprog.tmp<pid>-<serial>"). This
// process's stay whatever their serial: such a writer keeps no list of its writes under way.
s32 RemoveStaleTemporaryFiles(const char* folder, const char* marker);

// Tests only: the steps of every atomic write that can be made to fail.
enum class EAtomicWriteFault
{
    None,
    // Flushing the temporary file to disk.
    Sync,
    // Renaming the temporary file over the target.
    Rename,
};
void SetAtomicWriteFault(EAtomicWriteFault fault);

} // namespace lv::platform
