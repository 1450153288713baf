#pragma once
// Writes saved games on a thread of its own, so that a frame that saves only builds the image:
// the bytes are copied here and put on disk (safely, with the backup of the previous save)
// while the game goes on. One writer serves the whole process, so that every place that reads,
// replaces or deletes a save can wait for the write under way first. A write's end is reported
// by whoever waits for it next, or polls, on that thread: a failure in the log, and to the save
// failure notice, which tells the player (once) between frames; a success to the notice too.
#include "core/Types.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Files.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game {

class CSaveFileWriter
{
public:
    static CSaveFileWriter& Instance();

    CSaveFileWriter() = default;
    // Waits for the write under way (its failure is no longer reported) and ends the thread.
    ~CSaveFileWriter();
    CSaveFileWriter(const CSaveFileWriter&) = delete;
    CSaveFileWriter& operator=(const CSaveFileWriter&) = delete;

    // Waits for the write under way, then makes room for images of `size` bytes written over
    // the path and starts the thread: a later write of that size allocates nothing.
    void Reserve(const WString& path, size_t size);
    // Waits for the write under way, then has the writer's thread take a copy of the bytes and
    // write it over the save at path: the previous save, when complete, becomes ".bp". The bytes
    // must stay as they are, where they are, until WaitUntilCopied (or Wait) returns.
    void Start(const WString& path, const u8* data, size_t size);
    // Waits until the writer has its copy of the bytes handed to Start (a moment, not the write).
    void WaitUntilCopied();
    // Waits until no write is under way and reports the end of the last one, if not yet
    // reported. False when that write failed (the save and its backup stay as they were) and
    // no poll has reported it already.
    bool Wait();
    // Reports the end of a write that has ended since, without waiting for one under way. The
    // main thread calls it between frames, so that a failure is told soon after it happened.
    void Poll();
    // Starts a write and waits for it.
    bool Write(const WString& path, const u8* data, size_t size);

    // Writes the bytes over the file at path now, on the calling thread, so that a complete file
    // stays under its name whatever happens: with makeBackup, the previous save (only a complete
    // one) becomes ".bp". Failures are logged.
    static bool WriteNow(const WString& path, const void* data, size_t size, bool makeBackup);
    // Tests only: while held, a write handed over takes its copy, then waits before it touches
    // the disk.
    void HoldWrites(bool held);
    // Tests only: waits until another thread waits for the write under way to end; false when
    // none has within the time.
    bool AwaitWaiter(s32 timeoutMs);

    // The whole file; false when it cannot be read.
    static bool ReadSave(const WString& path, std::vector<u8>& bytes);

    // A save file as this writer wrote it whole, right after: found with the same stamp, it is
    // unchanged since, and known complete without reading it back.
    struct SWrittenSave
    {
        std::string Path; // empty: none known
        lv::platform::SFileStamp Stamp;
    };
    // What writing a save keeps from one write to the next (names, the previous save's bytes,
    // the writer's own names) and the text of its failure.
    struct SBuffers
    {
        std::string Target;
        std::string Backup;
        std::vector<u8> Previous;
        lv::platform::CAtomicFileWriter Writer;
        char Failure[1024] = {};
        // The system's error number of the failure; 0 when not known.
        int Error = 0;
    };

private:
    void Run();
    // The ended write's result to the log and the save failure notice; on the caller's thread.
    void Report(bool failed);
    // The thread, started with the first write; again in a forked copy of the process, which has
    // none of its parent's threads.
    void EnsureThread();

    std::unique_ptr<std::mutex> m_Mutex = std::make_unique<std::mutex>();
    std::unique_ptr<std::condition_variable> m_Changed = std::make_unique<std::condition_variable>();
    std::unique_ptr<std::thread> m_Thread;
    s64 m_ThreadProcess = 0;
    bool m_Busy = false;
    bool m_Stop = false;
    bool m_Failed = false;
    // A write has ended and its result is not yet reported.
    bool m_Ended = false;
    bool m_Held = false;
    // Callers in Wait now.
    s32 m_Waiters = 0;
    // Room the thread is asked to make for its own per-thread path buffers (0: none asked).
    size_t m_ThreadRoom = 0;
    // The caller's bytes, until the thread has its copy.
    const u8* m_Source = nullptr;
    size_t m_SourceSize = 0;
    // Owned by the thread while busy.
    WString m_Path;
    std::vector<u8> m_Image;
    SBuffers m_Buffers;
    SWrittenSave m_Written;
};

} // namespace game
