#pragma once
// Running a function in a forked copy of the process, for checks that need a second process
// (single-instance locking, crashes). The child never returns into the caller's code: it ends
// with the function's result as its exit code.
#include "core/Types.h"

#include <string>
#include <utility>
#include <vector>

namespace lv::platform {

struct SChildExit
{
    bool Exited = false;   // ended by exit with Code
    s32 Code = 0;
    bool Signalled = false; // killed by Signal
    s32 Signal = 0;
};

class CChildProcess
{
public:
    using Body = s32 (*)(void* context);

    CChildProcess() = default;
    // Kills and reaps a child still running.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Start(Body body, void* context);
    // Starts a new program in the child (a fresh process, nothing of the caller's state kept)
    // with the arguments after its path and the environment changed by the pairs. A program
    // that cannot be started ends the child with code 127. With an output path, the program's
    // standard output and error go to that file (made anew) instead of this process's.
    bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::string& outputPath = {});
    // A child started from now on leads a process group of its own, and Kill ends the whole
    // group: what the child started goes with it. The terminal's Ctrl+C does not reach the group.
    void SetOwnProcessGroup(bool own) { m_OwnGroup = own; }
    bool IsRunning() const { return m_Pid > 0; }
    // The child's process id; -1 when none runs.
    s32 GetId() const { return m_Pid; }
    // Ends the child (and its group, see SetOwnProcessGroup) at once (SIGKILL); it cannot clean
    // anything up.
    void Kill();
    // Freezes the child and returns once all of it stands still (SIGSTOP), so that what it has
    // done so far can be looked at while it does nothing more. False when it ended instead (Wait
    // then reports how).
    bool Stop();
    // Lets a stopped child go on.
    void Continue();
    // Asks the child to end, as a logout does (SIGTERM), on its first thread: a stopped child
    // hears the request as it is let go, before that thread does anything more.
    void RequestEnd();
    // Waits up to the time for the child to end; false when it is still running (or none was
    // started). A child that ended without a status to read (reaped elsewhere) is reported
    // neither exited nor signalled.
    bool Wait(s32 timeoutMs, SChildExit& exit);

private:
    void StartedChild(s32 pid);

    s32 m_Pid = -1;
    bool m_OwnGroup = false;
    bool m_GroupStarted = false;
    // How the child ended, when Stop saw it end.
    bool m_Ended = false;
    SChildExit m_Exit;
};

// The number of SIGKILL, for comparing with SChildExit::Signal.
s32 KillSignalNumber();

// This process's id: a forked child's differs from its parent's (and has none of its threads).
s64 CurrentProcessId();

} // namespace lv::platform
