#pragma once
// Tells the player that progress is not being kept: at the start when the user data folder
// cannot be made or written, and in play when a save fails (a full disk). The player hears of it
// once per run of failures, in a box titled "Warning" in the game's language (only where a
// display shows one) and on standard error, and the log gets the same line: a save that keeps
// failing at every autosave is not told again, and neither is one after the start said that
// nothing will be kept. Once a file whose write had failed is written again, the next failure is
// told anew (the write of a file that never failed says nothing: a small file may still fit
// where the save does not). A save that fails as the game ends says only that the last save is
// kept: there is no next one.
//
// A failed write is only noted where it is learned (any thread); the box shows at ShowPending,
// which the main thread calls between frames.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lv::core {

class CSaveFailureNotice
{
public:
    static CSaveFailureNotice& Instance();

    // The user data folder cannot be made or written, for the reason given (the system's words):
    // told now.
    void TellFolderNotWritable(const std::string& folder, const std::string& reason);
    // A write of the file failed; reason is the system's words, empty when not known.
    void WriteFailed(std::string_view path, const std::string& reason);
    // A write of the file succeeded. Allocates nothing (an autosave in the middle of play).
    void WriteSucceeded(std::string_view path);
    // Either of the two, with the system's error number of a failure (0: not known).
    void WriteEnded(std::string_view path, bool written, int error);
    // When a failed save is told: in play the game tries again at its next save; as the game ends
    // there is none.
    enum class EMoment
    {
        InPlay,
        AtQuit,
    };
    // Tells the failed save noted since the last call, if one waits to be told; true when one
    // was. Main thread, between frames: the box waits for the player.
    bool ShowPending(EMoment moment = EMoment::InPlay);
    bool IsPending() const;
    // True while the last write of some file failed.
    bool IsFailing() const;

    // The texts the player gets: the box's, in the game's language (see NoticeTexts.h), and the
    // line on standard error and in the log.
    static std::string FolderBoxText(const std::string& folder, const std::string& reason);
    static std::string FolderLine(const std::string& folder, const std::string& reason);
    static std::string SaveBoxText(const std::string& folder, const std::string& reason,
                                   EMoment moment = EMoment::InPlay);
    static std::string SaveLine(const std::string& folder, const std::string& reason);

    // Tests only: as at the program's start.
    void Reset();

private:
    static void Tell(const std::string& box, const std::string& line);

    mutable std::mutex m_Lock;
    // The player has been told during this run of failures.
    bool m_Told = false;
    bool m_Pending = false;
    // The box is worded when it shows: by then the game may be ending.
    std::string m_PendingFolder;
    std::string m_PendingReason;
    // The files whose last write failed.
    std::vector<std::string> m_Failing;
};

} // namespace lv::core
