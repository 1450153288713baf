#include "platform/TerminationSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace lv::platform {
namespace {

std::atomic<u32> g_Requests{0};
std::atomic<u32> g_Taken{0};
std::atomic<bool> g_Installed{false};

void OnTerminationSignal(int)
{
    g_Requests.fetch_add(1, std::memory_order_relaxed);
}

bool HasDefaultAction(int sig)
{
    struct sigaction current = {};
    return ::sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_DFL;
}

void InstallFor(int sig)
{
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    // Restarted calls: a request is looked for where the program waits, not by failing its reads.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

void SetAction(int sig, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

} // namespace

void TakeBackInheritedSignals()
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    SetAction(SIGCHLD, SIG_DFL);
    if (HasDefaultAction(SIGPIPE))
        SetAction(SIGPIPE, SIG_IGN);
}

void InstallTerminationSignals()
{
    if (g_Installed.exchange(true))
        return;
    // SDL would otherwise put its own handlers in at its start wherever it finds none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Nobody ignores SIGTERM on purpose: a game that did not hear it would lose its play at the
    // logout's kill.
    InstallFor(SIGTERM);
    if (HasDefaultAction(SIGINT))
        InstallFor(SIGINT);
    if (HasDefaultAction(SIGHUP))
        InstallFor(SIGHUP);
    // A request that is blocked would wait for good.
    sigset_t requests;
    sigemptyset(&requests);
    sigaddset(&requests, SIGTERM);
    sigaddset(&requests, SIGINT);
    sigaddset(&requests, SIGHUP);
    ::pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
}

u32 GetTerminationRequests()
{
    return g_Requests.load(std::memory_order_relaxed);
}

bool IsTerminationRequested()
{
    return GetTerminationRequests() != 0;
}

bool TakeTerminationRequest()
{
    const u32 requests = g_Requests.load(std::memory_order_relaxed);
    return g_Taken.exchange(requests, std::memory_order_relaxed) != requests;
}

void StopThisProcess()
{
    ::raise(SIGSTOP);
}

} // namespace lv::platform
