#pragma once
// Shows a modal message to the user.
#include <string>

namespace lv::platform {

// Result of a box closed with its OK button, as the Windows call reports it.
constexpr int kIdOk = 1;

// Shows the text with an OK button and returns kIdOk once it is closed. Without a display the
// text goes to the standard error stream and the call returns at once, as it does when the box
// cannot be shown. A request to end the program (a termination signal) closes a box that shows
// and keeps any later one from showing: the call then returns 0 with the text on standard error.
int ShowSystemMessageBox(const char* caption, const char* text);

// The program whose copy shows the boxes: each box is shown by a process of its own, the program
// started again with the box to show (RunMessageBoxProcess), so that the box can be taken down
// when the program has to end. Until a program is named (an empty path), boxes are shown in this
// process and only closing them ends the call.
void SetMessageBoxProgram(const std::string& programPath);

// Whether this process was started to show one box; RunMessageBoxProcess then shows it (caption
// and text are the first two arguments) and ends the process: exit code 0 once the box was
// closed with OK, 3 when none could be shown.
bool IsMessageBoxProcess();
[[noreturn]] void RunMessageBoxProcess(int argc, char** argv);

} // namespace lv::platform
