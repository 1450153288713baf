/*
 * Tracks save failures under one lock: the files whose last write failed, whether the player was
 * told in the current run of failures, and one pending notice with its folder and reason.
 * WriteEnded, from any thread, records a pending notice for the first failure of a run. A success
 * of a failing file clears the told flag. ShowPending takes the pending data under the lock and
 * tells it outside it, while TellFolderNotWritable tells at once and marks the run told. Tell
 * writes the English line to the log and standard error, and shows the translated box where a
 * display exists.
 */
#include "core/SaveFailureNotice.h"

#include "core/Log.h"
#include "core/NoticeTexts.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/TerminationSignals.h"

#include <algorithm>
#include <cstdio>

namespace lv::core {

namespace {

const char kSaveNoticeChannel[] = "save";

// " (reason)" or nothing.
std::string ReasonInParentheses(const std::string& reason)
{
    // A reason "disk full" gives " (disk full)".
    return reason.empty() ? std::string() : " (" + reason + ")";
}

std::string FolderOfFile(std::string_view path)
{
    // "saves/slot1.sav" gives "saves", "/x" gives "/", and a name with no separator gives ".".
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos)
        return ".";
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

} // namespace

CSaveFailureNotice& CSaveFailureNotice::Instance()
{
    // Allocated and never deleted, so calls made while the program ends still find it.
    static CSaveFailureNotice* const s_Notice = new CSaveFailureNotice;
    return *s_Notice;
}

std::string CSaveFailureNotice::FolderBoxText(const std::string& folder, const std::string& reason)
{
    // Lines of the box: the notice, the folder, the reason in parentheses when known, a blank
    // line, then the note that nothing will be kept.
    return NoticeText(ENoticeText::FolderNotWritable) + "\n" + folder + "\n" +
           (reason.empty() ? std::string() : "(" + reason + ")\n") + "\n" + NoticeText(ENoticeText::NothingKept);
}

std::string CSaveFailureNotice::FolderLine(const std::string& folder, const std::string& reason)
{
    return "Warning: the game cannot write to its folder \"" + folder + "\"" + ReasonInParentheses(reason) +
           ". You can play, but your progress and settings will not be kept.";
}

std::string CSaveFailureNotice::SaveBoxText(const std::string& folder, const std::string& reason, EMoment moment)
{
    // The moment picks the closing line: AtQuit drops the promise of another try.
    return NoticeText(ENoticeText::SaveFailed) + "\n" + folder + "\n" +
           (reason.empty() ? std::string() : "(" + reason + ")\n") + "\n" +
           NoticeText(moment == EMoment::AtQuit ? ENoticeText::LastSaveKeptAtQuit : ENoticeText::LastSaveKept);
}

std::string CSaveFailureNotice::SaveLine(const std::string& folder, const std::string& reason)
{
    return "Warning: your progress could not be saved in the folder \"" + folder + "\"" +
           ReasonInParentheses(reason) + ". The last save is kept.";
}

void CSaveFailureNotice::TellFolderNotWritable(const std::string& folder, const std::string& reason)
{
    {
        // What any failed save would say after it is said now.
        const std::lock_guard<std::mutex> lock(m_Lock);
        m_Told = true;
    }
    // Tell runs after the lock is released, since the box waits for the player.
    Tell(FolderBoxText(folder, reason), FolderLine(folder, reason));
}

void CSaveFailureNotice::WriteFailed(std::string_view path, const std::string& reason)
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    // A file is listed once, however often it fails.
    if (std::find(m_Failing.begin(), m_Failing.end(), path) == m_Failing.end())
        m_Failing.emplace_back(path);
    // Once told, further failures only update the list.
    if (m_Told)
        return;
    m_Told = true;
    m_Pending = true;
    // Only the folder is kept now; the text is worded when shown.
    m_PendingFolder = FolderOfFile(path);
    m_PendingReason = reason;
}

void CSaveFailureNotice::WriteSucceeded(std::string_view path)
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = std::find(m_Failing.begin(), m_Failing.end(), path);
    if (found == m_Failing.end())
        return;
    // Swapping with the last entry and popping changes the list's order but allocates nothing.
    found->swap(m_Failing.back());
    m_Failing.pop_back();
    // A file that could not be written now can: whatever fails next is news to the player.
    m_Told = false;
}

void CSaveFailureNotice::WriteEnded(std::string_view path, bool written, int error)
{
    if (written)
        WriteSucceeded(path);
    else
        WriteFailed(path, error != 0 ? lv::platform::DescribeSystemError(error) : std::string());
}

bool CSaveFailureNotice::ShowPending(EMoment moment)
{
    std::string folder;
    std::string reason;
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Pending)
            return false;
        m_Pending = false;
        // Swapping out leaves the members empty for the next failure and moves the text out of the
        // lock's scope.
        folder.swap(m_PendingFolder);
        reason.swap(m_PendingReason);
    }
    Tell(SaveBoxText(folder, reason, moment), SaveLine(folder, reason));
    return true;
}

bool CSaveFailureNotice::IsPending() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_Pending;
}

bool CSaveFailureNotice::IsFailing() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return !m_Failing.empty();
}

void CSaveFailureNotice::Reset()
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    // Clears every field, so the next failure is pending again.
    m_Told = false;
    m_Pending = false;
    m_PendingFolder.clear();
    m_PendingReason.clear();
    m_Failing.clear();
}

void CSaveFailureNotice::Tell(const std::string& box, const std::string& line)
{
    CLog& log = CLog::Instance();
    // A log kept on standard error would only say it twice there.
    if (!log.WritesToStandardError()) {
        log.Print(kSaveNoticeChannel, 2, "%s", line.c_str());
        log.Flush();
    }
    // Standard error gets the line in every case, display or not.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Without a display, or once the program has been told to end, the line above is all.
    if (lv::platform::HasDisplay() && !lv::platform::IsTerminationRequested())
        lv::platform::ShowSystemMessageBox(NoticeText(ENoticeText::WarningTitle).c_str(), box.c_str());
}

} // namespace lv::core
