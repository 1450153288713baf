#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace lv::platform {

CChildProcess::~CChildProcess()
{
    if (m_Pid > 0) {
        Kill();
        SChildExit ignored;
        Wait(5000, ignored);
    }
}

bool CChildProcess::Start(Body body, void* context)
{
    if (m_Pid > 0 || !body)
        return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (m_OwnGroup)
            ::setpgid(0, 0);
        const s32 code = body(context);
        std::fflush(nullptr);
        ::_exit(code);
    }
    StartedChild(pid);
    return true;
}

void CChildProcess::StartedChild(s32 pid)
{
    // Set from both sides: whichever runs first, the group exists before anything is sent to it.
    if (m_OwnGroup)
        ::setpgid(pid, pid);
    m_GroupStarted = m_OwnGroup;
    m_Pid = pid;
}

bool CChildProcess::StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                                 const std::vector<std::pair<std::string, std::string>>& environment,
                                 const std::string& outputPath)
{
    if (m_Pid > 0 || path.empty())
        return false;
    // Everything the child needs is made before the fork: other threads may hold locks (the
    // allocator's, the environment's) that the child would wait on forever, so it only execs.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; variable && *variable; ++variable) {
        const std::string entry(*variable);
        bool replaced = false;
        for (const auto& pair : environment)
            replaced = replaced || entry.compare(0, pair.first.size() + 1, pair.first + "=") == 0;
        if (!replaced)
            variables.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    int output = -1;
    if (!outputPath.empty()) {
        output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0)
            return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (output >= 0)
            ::close(output);
        return false;
    }
    if (pid == 0) {
        if (m_OwnGroup)
            ::setpgid(0, 0);
        // The copies made by dup2 stay open across the exec; the original closes with it.
        if (output >= 0 && (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0))
            ::_exit(127);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (output >= 0)
        ::close(output);
    StartedChild(pid);
    return true;
}

void CChildProcess::Kill()
{
    // An ended child's id is no longer its own.
    if (m_Pid > 0 && !m_Ended) {
        if (m_GroupStarted)
            ::kill(-m_Pid, SIGKILL);
        ::kill(m_Pid, SIGKILL);
    }
}

namespace {

SChildExit ChildExitOf(int status)
{
    SChildExit exit;
    if (WIFEXITED(status)) {
        exit.Exited = true;
        exit.Code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.Signalled = true;
        exit.Signal = WTERMSIG(status);
    }
    return exit;
}

} // namespace

bool CChildProcess::Stop()
{
    if (m_Pid <= 0 || m_Ended || ::kill(m_Pid, SIGSTOP) != 0)
        return false;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_Pid, &status, WUNTRACED);
        if (done < 0 && errno == EINTR)
            continue;
        if (done == m_Pid && WIFSTOPPED(status))
            return true;
        if (done == m_Pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
            m_Ended = true;
            m_Exit = ChildExitOf(status);
        }
        return false;
    }
}

void CChildProcess::Continue()
{
    if (m_Pid > 0 && !m_Ended)
        ::kill(m_Pid, SIGCONT);
}

void CChildProcess::RequestEnd()
{
    // The first thread's id is the process's.
    if (m_Pid > 0 && !m_Ended)
        ::syscall(SYS_tgkill, m_Pid, m_Pid, SIGTERM);
}

bool CChildProcess::Wait(s32 timeoutMs, SChildExit& exit)
{
    if (m_Pid <= 0)
        return false;
    if (m_Ended) {
        exit = m_Exit;
        m_Ended = false;
        m_Pid = -1;
        return true;
    }
    for (s32 waited = 0;; waited += 5) {
        int status = 0;
        const pid_t done = ::waitpid(m_Pid, &status, WNOHANG);
        if (done == m_Pid) {
            exit = ChildExitOf(status);
            m_Pid = -1;
            return true;
        }
        if (done < 0 && errno != EINTR) {
            // Nobody is left to wait for: the child was reaped without us (SIGCHLD ignored) or
            // by another waiter. It has ended; how is not known.
            exit = SChildExit{};
            m_Pid = -1;
            return true;
        }
        if (waited >= timeoutMs)
            return false;
        struct timespec pause = {0, 5 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

s32 KillSignalNumber()
{
    return SIGKILL;
}

s64 CurrentProcessId()
{
    return static_cast<s64>(::getpid());
}

} // namespace lv::platform
