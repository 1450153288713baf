#pragma once
// The program's start-up, shared by the entry point and by tests that start the program again in
// a process of their own: the crash handler, the program folder as the current folder (game
// files are found relative to it), then the game application's Init.
#include <string>

namespace game {

class CGameApplication;

// The folder of the program file; empty when the path names none.
std::string ProgramFolderOf(const std::string& programPath);
// Makes the folder the current one (an empty folder leaves the current one). The application
// object finds its content from the current folder as it is built, so this comes first.
void EnterProgramFolder(const std::string& programFolder);
// Prepares the process and brings the application up; false when its Init failed (the caller
// shuts it down either way). An empty folder leaves the current one.
bool StartProgram(CGameApplication& application, const std::string& programFolder);

} // namespace game
