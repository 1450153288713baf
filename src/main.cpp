// The program's entry point: prints the version lines for "--version", otherwise prepares the process and runs the
// game's application object.
#include "core/FrameworkVersion.h"
#include "core/Log.h"
#include "core/TextConvert.h"
#include "game/play/GameApplication.h"
#include "game/play/ProgramStart.h"
#include "platform/GivenProcessState.h"
#include "platform/MessageBox.h"
#include "platform/SanitizerDefaults.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "platform/Win32Window.h"
#include "qe/QuestEngineVersion.h"

#include <cstdio>
#include <string>

namespace {

const WChar kTemplateBanner[] = u"Lumivane Hidden Object Adventure Template";

bool AsksForVersion(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += argv[i];
        line += ' ';
    }
    return line.find("--version") != std::string::npos;
}

void ShowVersion()
{
    WString questEngine;
    qe::GetQuestEngineVersion(questEngine);
    const WString text = WString(kTemplateBanner) + u"\n" + lv::core::GetFrameworkVersion() + u"\n" + questEngine;
    // On the terminal that asked, display or not: a script reads it there.
    std::printf("%s\n", WideToUtf8(text).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // As the launcher gave them, for the programs the game starts for the player (a browser):
    // before anything below changes them.
    lv::platform::KeepGivenProcessState();
    // Whatever the launcher left blocked or ignored, the game and its boxes work the same.
    lv::platform::TakeBackInheritedSignals();
    // A copy of the program started to show one message box shows it and ends.
    if (lv::platform::IsMessageBoxProcess())
        lv::platform::RunMessageBoxProcess(argc, argv);
    // From the start: a SIGTERM, Ctrl+C or a closed terminal ends the game the way closing its
    // window does, and takes down a message box that waits for an answer.
    lv::platform::InstallTerminationSignals();
    lv::platform::SetMessageBoxProgram(lv::platform::GetExecutablePath());
    // Kept where the platform layer gives it back to whoever asks for the command line.
    lv::platform::SetCommandLineArguments(argc, argv);
    if (AsksForVersion(argc, argv)) {
        ShowVersion();
        return 0;
    }
    // Game files are found relative to the program's folder, wherever it was started from; the
    // application reads them from its construction on.
    const std::string folder = game::ProgramFolderOf(lv::platform::GetExecutablePath());
    game::EnterProgramFolder(folder);
    int exitCode = 0;
    {
        game::CGameApplication application;
        if (game::StartProgram(application, folder))
            application.Run();
        application.Shutdown();
        exitCode = application.GetExitCode();
    }
    // The log lives for the whole process; its file and stream go with the program's end.
    lv::core::CLog::Instance().Close();
    return exitCode;
}
