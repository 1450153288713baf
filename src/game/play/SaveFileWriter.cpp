#include "game/play/SaveFileWriter.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/PathUtils.h"
#include "core/SaveFailureNotice.h"
#include "game/play/GameWindow.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"

#include <chrono>
#include <cstdio>

namespace game {

namespace {

const char kWriterChannel[] = "game";

bool ReadOpenedSaveBytes(FILE* file, std::vector<u8>& bytes)
{
    bytes.clear();
    if (file == nullptr)
        return false;
    u8 block[65536];
    size_t count = 0;
    while ((count = std::fread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + count);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Writes the bytes over the save at path so that at every instant a complete file exists under
// its name: a temporary file beside it, checked and put on disk; then, with makeBackup, the
// previous save (only a complete one) becomes ".bp"; then the rename. Any failure leaves the
// save and its backup as they were and puts its text in the buffers. With `written`, a previous
// save that still has the stamp kept there is known complete without reading it, and the new
// save's stamp is kept there (its path emptied when it cannot be known). The buffers keep their
// storage from one write to the next. Runs on any thread: it logs nothing itself.
bool WriteSaveSafely(const WString& path, const void* data, size_t size, bool makeBackup,
                     CSaveFileWriter::SBuffers& buffers, CSaveFileWriter::SWrittenSave* written)
{
    buffers.Failure[0] = '\0';
    buffers.Error = 0;
    std::string& target = buffers.Target;
    lv::core::PathToUtf8(path, target);
    lv::platform::CAtomicFileWriter& writer = buffers.Writer;
    // The writer outlives this write: whatever way it ends, no temporary file stays behind.
    struct SDiscardOnLeave
    {
        lv::platform::CAtomicFileWriter& Writer;
        ~SDiscardOnLeave() { Writer.Discard(); }
    } const discard{writer};
    lv::platform::SFileStamp previousStamp;
    const bool previousKnown = written && written->Path == target &&
                               lv::platform::GetFileStamp(target.c_str(), previousStamp) &&
                               previousStamp == written->Stamp;
    if (written)
    {
        written->Path.clear();
        // Backdated, so that a change by anyone else, however soon, gives the file another stamp.
        writer.SetBackdated(true);
    }
    if (!writer.Open(target.c_str()))
    {
        buffers.Error = writer.GetError();
        std::snprintf(buffers.Failure, sizeof(buffers.Failure), "saved game: cannot create a file beside '%s'",
                      target.c_str());
        return false;
    }
    if (!writer.Write(data, size) || !writer.Finish())
    {
        buffers.Error = writer.GetError();
        std::snprintf(buffers.Failure, sizeof(buffers.Failure), "saved game: writing '%s' failed; the previous save stays",
                      target.c_str());
        return false;
    }
    if (makeBackup)
    {
        std::vector<u8>& previous = buffers.Previous;
        previous.clear();
        if (previousKnown || (ReadOpenedSaveBytes(lv::core::FileOpen(target.c_str(), "rb"), previous) &&
                              CGameWindow::IsCompleteSaveImage(previous.data(), previous.size())))
        {
            // The save's own rename below syncs the folder for both. The previous save is already
            // on disk, so a second name for it needs neither a copy nor a sync; a copy only where
            // the file system has no links.
            std::string& backup = buffers.Backup;
            backup.assign(target);
            backup += ".bp";
            lv::platform::CAtomicFileWriter backupWriter;
            if (!lv::platform::LinkFileOver(target.c_str(), backup.c_str()) &&
                ((previous.empty() && !CSaveFileWriter::ReadSave(path, previous)) ||
                 !backupWriter.Open(backup.c_str()) || !backupWriter.Write(previous.data(), previous.size()) ||
                 !backupWriter.Commit(false)))
            {
                buffers.Error = backupWriter.GetError();
                std::snprintf(buffers.Failure, sizeof(buffers.Failure),
                              "saved game: writing the backup '%s' failed; the previous save stays", backup.c_str());
                return false;
            }
        }
    }
    if (!writer.Commit())
    {
        buffers.Error = writer.GetError();
        std::snprintf(buffers.Failure, sizeof(buffers.Failure), "saved game: replacing '%s' failed; the previous save stays",
                      target.c_str());
        return false;
    }
    if (written && lv::platform::GetFileStamp(target.c_str(), written->Stamp))
        written->Path = target;
    return true;
}

void LogSaveFailure(const char* text, const std::string& reason)
{
    if (reason.empty())
        lv::core::CLog::Instance().Print(kWriterChannel, 3, "%s", text);
    else
        lv::core::CLog::Instance().Print(kWriterChannel, 3, "%s (%s)", text, reason.c_str());
}

} // namespace

CSaveFileWriter& CSaveFileWriter::Instance()
{
    static CSaveFileWriter writer;
    return writer;
}

CSaveFileWriter::~CSaveFileWriter()
{
    if (!m_Thread)
        return;
    if (m_ThreadProcess != lv::platform::CurrentProcessId())
    {
        // A forked copy: the thread is its parent's.
        static_cast<void>(m_Thread.release());
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(*m_Mutex);
        m_Stop = true;
    }
    m_Changed->notify_all();
    m_Thread->join();
}

void CSaveFileWriter::EnsureThread()
{
    const s64 process = lv::platform::CurrentProcessId();
    if (m_Thread && m_ThreadProcess == process)
        return;
    if (m_Thread)
    {
        // A forked copy of the process: its parent's thread, and whatever it held, are not here.
        // The parent's write is the parent's; this copy starts afresh (the old objects may be
        // locked for good, so they are let go, not destroyed).
        static_cast<void>(m_Thread.release());
        static_cast<void>(m_Mutex.release());
        static_cast<void>(m_Changed.release());
        m_Mutex = std::make_unique<std::mutex>();
        m_Changed = std::make_unique<std::condition_variable>();
        m_Busy = false;
        m_Failed = false;
        m_Ended = false;
        m_Held = false;
        m_Waiters = 0;
        m_Source = nullptr;
        m_Written.Path.clear();
    }
    m_ThreadProcess = process;
    m_Thread = std::make_unique<std::thread>([this] { Run(); });
}

void CSaveFileWriter::Run()
{
    std::unique_lock<std::mutex> lock(*m_Mutex);
    for (;;)
    {
        m_Changed->wait(lock, [this] { return m_Busy || m_Stop || m_ThreadRoom != 0; });
        if (m_ThreadRoom != 0)
        {
            // The file calls keep their path buffers per thread: this thread's are made now, at
            // load, so that a write in the middle of play allocates nothing.
            m_Buffers.Writer.ReserveNames(m_ThreadRoom);
            m_ThreadRoom = 0;
            m_Changed->notify_all();
            continue;
        }
        if (!m_Busy)
            return;
        const u8* source = m_Source;
        const size_t size = m_SourceSize;
        lock.unlock();
        m_Image.assign(source, source + size);
        lock.lock();
        m_Source = nullptr;
        m_Changed->notify_all();
        m_Changed->wait(lock, [this] { return !m_Held || m_Stop; });
        lock.unlock();
        const bool ok = WriteSaveSafely(m_Path, m_Image.data(), m_Image.size(), true, m_Buffers, &m_Written);
        lock.lock();
        m_Failed = !ok;
        m_Ended = true;
        m_Busy = false;
        m_Changed->notify_all();
    }
}

void CSaveFileWriter::Reserve(const WString& path, size_t size)
{
    Wait();
    EnsureThread();
    m_Image.reserve(size);
    m_Path.reserve(path.size());
    lv::core::PathToUtf8(path, m_Buffers.Target);
    const size_t room = m_Buffers.Target.size() + 8;
    m_Buffers.Target.reserve(room);
    m_Buffers.Backup.reserve(room);
    m_Written.Path.reserve(room);
    m_Buffers.Previous.reserve(size);
    std::unique_lock<std::mutex> lock(*m_Mutex);
    m_ThreadRoom = room;
    m_Changed->notify_all();
    m_Changed->wait(lock, [this] { return m_ThreadRoom == 0 || m_Stop; });
}

void CSaveFileWriter::Start(const WString& path, const u8* data, size_t size)
{
    Wait();
    EnsureThread();
    m_Path.assign(path);
    {
        const std::lock_guard<std::mutex> lock(*m_Mutex);
        m_Source = data;
        m_SourceSize = size;
        m_Busy = true;
    }
    m_Changed->notify_all();
}

void CSaveFileWriter::WaitUntilCopied()
{
    if (!m_Thread || m_ThreadProcess != lv::platform::CurrentProcessId())
        return;
    std::unique_lock<std::mutex> lock(*m_Mutex);
    m_Changed->wait(lock, [this] { return m_Source == nullptr; });
}

bool CSaveFileWriter::Wait()
{
    if (!m_Thread)
        return true;
    if (m_ThreadProcess != lv::platform::CurrentProcessId())
    {
        // A forked copy waits for nothing of its parent's.
        EnsureThread();
        return true;
    }
    bool ended = false;
    bool failed = false;
    {
        std::unique_lock<std::mutex> lock(*m_Mutex);
        if (m_Busy) {
            ++m_Waiters;
            m_Changed->notify_all();
            m_Changed->wait(lock, [this] { return !m_Busy; });
            --m_Waiters;
        }
        ended = m_Ended;
        failed = m_Failed;
        m_Ended = false;
        m_Failed = false;
    }
    if (ended)
        Report(failed);
    return !failed;
}

void CSaveFileWriter::Poll()
{
    if (!m_Thread || m_ThreadProcess != lv::platform::CurrentProcessId())
        return;
    bool failed = false;
    {
        const std::lock_guard<std::mutex> lock(*m_Mutex);
        if (m_Busy || !m_Ended)
            return;
        failed = m_Failed;
        m_Ended = false;
        m_Failed = false;
    }
    Report(failed);
}

void CSaveFileWriter::Report(bool failed)
{
    // The thread touches the buffers only while a write is under way.
    lv::core::CSaveFailureNotice& notice = lv::core::CSaveFailureNotice::Instance();
    if (!failed) {
        notice.WriteSucceeded(m_Buffers.Target);
        return;
    }
    const std::string reason =
        m_Buffers.Error != 0 ? lv::platform::DescribeSystemError(m_Buffers.Error) : std::string();
    LogSaveFailure(m_Buffers.Failure, reason);
    notice.WriteFailed(m_Buffers.Target, reason);
}

void CSaveFileWriter::HoldWrites(bool held)
{
    {
        const std::lock_guard<std::mutex> lock(*m_Mutex);
        m_Held = held;
    }
    m_Changed->notify_all();
}

bool CSaveFileWriter::AwaitWaiter(s32 timeoutMs)
{
    std::unique_lock<std::mutex> lock(*m_Mutex);
    return m_Changed->wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_Waiters > 0; });
}

bool CSaveFileWriter::Write(const WString& path, const u8* data, size_t size)
{
    Start(path, data, size);
    return Wait();
}

bool CSaveFileWriter::WriteNow(const WString& path, const void* data, size_t size, bool makeBackup)
{
    SBuffers buffers;
    const bool ok = WriteSaveSafely(path, data, size, makeBackup, buffers, nullptr);
    if (!ok)
        LogSaveFailure(buffers.Failure,
                       buffers.Error != 0 ? lv::platform::DescribeSystemError(buffers.Error) : std::string());
    return ok;
}

bool CSaveFileWriter::ReadSave(const WString& path, std::vector<u8>& bytes)
{
    return ReadOpenedSaveBytes(lv::core::FileOpenW(path.c_str(), u"rb"), bytes);
}

} // namespace game
