#include "platform/GivenProcessState.h"

#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lv::platform {
namespace {

struct SGivenState
{
    bool Kept = false;
    std::vector<std::string> Variables;
    sigset_t Ignored;
    sigset_t Blocked;
};

std::mutex g_GivenLock;

SGivenState& Given()
{
    // Never destroyed: a program may be started while the process ends.
    static SGivenState* const s_State = new SGivenState;
    return *s_State;
}

bool CanBeSet(int sig)
{
    return sig != SIGKILL && sig != SIGSTOP;
}

// The file that runs for the name: as it stands with a '/', else the first executable one of
// that name in the folders of PATH (an empty entry is the working folder).
std::string FindProgram(const char* program, const std::string& path)
{
    if (std::strchr(program, '/'))
        return program;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(':', start);
        const size_t length = end == std::string::npos ? path.size() - start : end - start;
        const std::string candidate = (length == 0 ? std::string(".") : path.substr(start, length)) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
}

} // namespace

void KeepGivenProcessState()
{
    SGivenState state;
    for (char** variable = environ; variable && *variable; ++variable)
        state.Variables.emplace_back(*variable);
    sigemptyset(&state.Ignored);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current = {};
        if (::sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == SIG_IGN)
            sigaddset(&state.Ignored, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, nullptr, &state.Blocked);
    state.Kept = true;
    const std::lock_guard<std::mutex> lock(g_GivenLock);
    SGivenState& given = Given();
    given.Variables.swap(state.Variables);
    given.Ignored = state.Ignored;
    given.Blocked = state.Blocked;
    given.Kept = true;
}

bool StartAsGiven(const char* program, char* const argv[], s32& pid)
{
    if (!program || !*program || !argv)
        return false;
    // Everything the child needs is made before the fork: other threads may hold locks (the
    // allocator's, the environment's) that the child would wait on forever.
    std::vector<std::string> variables;
    sigset_t ignored;
    sigset_t blocked;
    sigemptyset(&ignored);
    sigemptyset(&blocked);
    {
        const std::lock_guard<std::mutex> lock(g_GivenLock);
        const SGivenState& given = Given();
        if (given.Kept) {
            variables = given.Variables;
            ignored = given.Ignored;
            blocked = given.Blocked;
        } else {
            for (char** variable = environ; variable && *variable; ++variable)
                variables.emplace_back(*variable);
        }
    }
    std::string searchPath = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& variable : variables) {
        if (variable.compare(0, 5, "PATH=") == 0)
            searchPath = variable.substr(5);
    }
    const std::string file = FindProgram(program, searchPath);
    if (file.empty())
        return false;
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The child runs none of this process's handlers between the fork and the exec: every signal
    // waits until the child has set them all as they were given.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        for (int sig = 1; sig < NSIG; ++sig) {
            if (!CanBeSet(sig))
                continue;
            struct sigaction action = {};
            action.sa_handler = sigismember(&ignored, sig) == 1 ? SIG_IGN : SIG_DFL;
            sigemptyset(&action.sa_mask);
            ::sigaction(sig, &action, nullptr);
        }
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
        ::execve(file.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0)
        return false;
    pid = static_cast<s32>(child);
    return true;
}

} // namespace lv::platform
