#pragma once
// The requests to end the program that arrive as signals: SIGTERM (a logout, a service stop) and
// SIGINT (Ctrl+C in the terminal that started it). The handlers only count them; the window
// layer turns each into the quit message at its next look for events, and whatever waits
// without looking at events (a message box) watches the count itself.
#include "core/Types.h"

namespace lv::platform {

// Installs the handlers where the signal still has its default action: a signal the starting
// process told this one to ignore (SIGINT for a job started with nohup or in the background of a
// script) stays ignored. SDL is told to leave both signals alone. Calling it again does nothing.
void InstallTerminationSignals();

// How many requests have arrived since the handlers were installed.
u32 GetTerminationRequests();
bool IsTerminationRequested();

} // namespace lv::platform
