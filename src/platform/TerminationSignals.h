#pragma once
// The requests to end the program that arrive as signals: SIGTERM (a logout, a service stop),
// SIGINT (Ctrl+C in the terminal that started it) and SIGHUP (that terminal closed). The handlers
// only count them; the window layer turns each into the quit message at its next look for
// events, the loop ends the program itself while it has no window, and whatever waits without
// looking at events (a message box, the window system's start) watches the count itself.
#include "core/Types.h"

namespace lv::platform {

// Takes back what a launcher hands on through exec and the game does not want: blocked signals
// are unblocked, an ignored SIGCHLD gets its default back (the kernel would reap every child
// before anyone could wait for it), and SIGPIPE is ignored (output to a reader that went away
// must not end the game in the middle of a save). First thing in the process, before any thread.
void TakeBackInheritedSignals();

// Installs the handlers. SIGTERM is always heard; SIGINT and SIGHUP only where they still have
// their default action: one the starting process told this one to ignore (a job started with
// nohup, or in the background of a script) stays ignored. SDL is told to leave the signals
// alone. Calling it again does nothing.
void InstallTerminationSignals();

// How many requests have arrived since the handlers were installed.
u32 GetTerminationRequests();
bool IsTerminationRequested();
// True once for the requests that arrived since the last call that returned true: the one place
// that acts on them (the window layer's quit, the loop's own end) takes them, so that several
// requests before the next look become one quit.
bool TakeTerminationRequest();

// Stops the whole process (SIGSTOP) until something continues it.
void StopThisProcess();

} // namespace lv::platform
