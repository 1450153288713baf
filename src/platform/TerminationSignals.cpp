#include "platform/TerminationSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace lv::platform {
namespace {

std::atomic<u32> g_Requests{0};
std::atomic<bool> g_Installed{false};

void OnTerminationSignal(int)
{
    g_Requests.fetch_add(1, std::memory_order_relaxed);
}

void InstallFor(int sig)
{
    struct sigaction current = {};
    if (::sigaction(sig, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    // Restarted calls: a request is looked for where the program waits, not by failing its reads.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

} // namespace

void InstallTerminationSignals()
{
    if (g_Installed.exchange(true))
        return;
    // SDL would otherwise put its own handlers in at its start wherever it finds none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallFor(SIGTERM);
    InstallFor(SIGINT);
}

u32 GetTerminationRequests()
{
    return g_Requests.load(std::memory_order_relaxed);
}

bool IsTerminationRequested()
{
    return GetTerminationRequests() != 0;
}

} // namespace lv::platform
