// The stand-in bus as a program of its own, for the program's tests: a bus that stalls once a
// client is in, at a socket file.
// Usage: fake_bus SOCKET HELLOS_ANSWERED
// It says "listening" on standard output once clients can connect, then "client N" as each
// connection comes, and serves until SIGTERM or SIGINT.
#include "support/FakeBus.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_StopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    (void)!::write(g_StopPipe[1], "x", 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fake_bus SOCKET HELLOS_ANSWERED\n");
        return 2;
    }
    testsupport::CFakeBus bus(argv[1], false, std::atoi(argv[2]));
    if (!bus.IsListening() || ::pipe2(g_StopPipe, O_CLOEXEC) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    bus.ReportConnectionsTo(stdout);
    std::printf("listening\n");
    std::fflush(stdout);
    bus.Serve(g_StopPipe[0]);
    ::unlink(argv[1]);
    return 0;
}
