#pragma once
// What whoever started the program gave it, kept for the programs it starts on the user's behalf
// (the desktop's opener): the environment, and which signals are ignored and which blocked. The
// game changes its own (SIGPIPE ignored, blocked signals taken back, a session bus that does not
// answer pointed at an address that fails at once); a browser it opens must not inherit that.
#include "core/Types.h"

namespace lv::platform {

// Keeps the environment and the signals' state as they are now: first thing in main, before
// anything changes them. Calling it again keeps the state of that moment instead.
void KeepGivenProcessState();

// Starts the program (searched for on the kept PATH when its name has no '/') with the arguments
// (argv[0] first, null-terminated) and the kept environment, the kept ignored signals ignored,
// every other signal at its default and the kept ones blocked. Before anything was kept: this
// process's environment, no signal ignored or blocked. Does not wait: the child's id goes to pid.
// False when the program is not found or no process can be made.
bool StartAsGiven(const char* program, char* const argv[], s32& pid);

} // namespace lv::platform
