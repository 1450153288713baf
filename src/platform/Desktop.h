#pragma once
// The user's desktop: the temporary folder and handing files and addresses to the desktop's
// opener.
#include <functional>
#include <string>

namespace lv::platform {

// TMPDIR when set, else "/tmp"; without a trailing '/'.
std::string GetTempFolder();

// Hands the target (a file or an address) to the desktop's opener (xdg-open) as its single
// argument, without a shell and without waiting for it; the opener is reaped in the background.
// The opener gets the environment and the signals the game was started with (see
// GivenProcessState.h).
// False for a null or empty target, without a display, or when the opener cannot be started.
// Any target is opened: callers decide which targets they trust.
bool OpenWithDesktop(const char* target);

// While a recorder is set, every target that would be opened goes to it instead of the
// desktop (tests); an empty function restores the desktop.
void SetDesktopOpenRecorder(std::function<void(const std::string&)> recorder);

// Tests: the program that opens targets in place of the desktop's opener; empty: xdg-open.
void SetDesktopOpener(const std::string& program);

// Opens the file in the user's editor through the desktop's opener; as OpenWithDesktop.
bool OpenForEditing(const char* path);

} // namespace lv::platform
