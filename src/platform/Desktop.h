#pragma once
// The user's desktop: the temporary folder and opening a file in the user's editor.
#include <functional>
#include <string>

namespace lv::platform {

// TMPDIR when set, else "/tmp"; without a trailing '/'.
std::string GetTempFolder();

// Hands the file to the desktop's opener (xdg-open) without waiting for it; false without a
// display or when the opener cannot be started.
bool OpenForEditing(const char* path);

// Hands the target, as its single argument, to the desktop's opener without waiting for it;
// an empty or null target opens nothing. False when nothing was started.
bool OpenWithDesktop(const char* target);
// While set, targets go to the recorder instead of the opener (tests); an empty function ends it.
void SetDesktopOpenRecorder(std::function<void(const std::string&)> recorder);

} // namespace lv::platform
