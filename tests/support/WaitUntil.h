#pragma once
// Waiting for something another thread or process must do. The wait ends as soon as the thing
// has happened; its only limit guards against a hang and lies far beyond what any load on the
// machine makes of the work waited for, so a test passes or fails on what the program did, never
// on how fast the machine is.
#include <chrono>
#include <thread>

namespace testsupport {

// The limit of every such wait, and of a child process's end: a wait that reaches it is a hang.
inline constexpr std::chrono::milliseconds kHangGuard{600000};
inline constexpr int kHangGuardMs = static_cast<int>(kHangGuard.count());

// Polls until done() holds; false when the hang guard ran out first.
template <typename Done> bool WaitUntil(Done done, std::chrono::milliseconds guard = kHangGuard)
{
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
