/*
 * Finds the program's folder from its path, makes it the current folder and brings the application
 * up after installing the crash handler.
 */
#include "game/play/ProgramStart.h"

#include "core/CrashReport.h"
#include "game/play/GameApplication.h"
#include "platform/Files.h"

namespace game {

std::string ProgramFolderOf(const std::string& programPath)
{
    const size_t slash = programPath.rfind('/');
    // A bare name and a file at the root ("/game") both give an empty folder; "/usr/bin/game"
    // gives "/usr/bin".
    if (slash == std::string::npos || slash == 0)
        return {};
    return programPath.substr(0, slash);
}

void EnterProgramFolder(const std::string& programFolder)
{
    if (!programFolder.empty())
        lv::platform::SetCurrentDirectory(programFolder.c_str());
}

bool StartProgram(CGameApplication& application, const std::string& programFolder)
{
    // Installed before the folder change and Init.
    lv::core::InstallCrashHandler();
    EnterProgramFolder(programFolder);
    return application.Init();
}

} // namespace game
