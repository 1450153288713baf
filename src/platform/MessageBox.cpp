#include "platform/MessageBox.h"

#include "platform/ChildProcess.h"
#include "platform/Display.h"
#include "platform/PlatformLog.h"
#include "platform/TerminationSignals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// Set in the environment of a copy of the program that only shows a box.
constexpr char kBoxProcessVariable[] = "LV_MESSAGE_BOX_PROCESS";
constexpr int kBoxNotShown = 3;
// How often a box's own process is looked at while it shows.
constexpr s32 kBoxPollMs = 50;

std::string& BoxProgram()
{
    static std::string* const s_Program = new std::string;
    return *s_Program;
}

int ToStandardError(const char* caption, const char* text, int result)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return result;
}

enum class EBoxEnd
{
    Closed,
    NotShown,
    Ended,
};

// The box in a process of its own group: SDL shows it from a child it forks, and the whole group
// goes when the program has to end while the box shows.
EBoxEnd ShowInOwnProcess(const char* caption, const char* text)
{
    CChildProcess box;
    box.SetOwnProcessGroup(true);
    // The box's process learns which process it belongs to, to go when that one goes.
    if (!box.StartProgram(BoxProgram(), {caption, text}, {{kBoxProcessVariable, std::to_string(::getpid())}}))
        return EBoxEnd::NotShown;
    SChildExit exit;
    while (!box.Wait(kBoxPollMs, exit)) {
        if (IsTerminationRequested()) {
            box.Kill();
            box.Wait(5000, exit);
            return EBoxEnd::Ended;
        }
    }
    return exit.Exited && exit.Code == 0 ? EBoxEnd::Closed : EBoxEnd::NotShown;
}

// The box's process leads a group of its own, with the process SDL forks to show the box in it.
// The whole group ends when the program it belongs to ends, however that ends (killed, crashed):
// no box is left on the screen with nothing behind it.
void EndOwnGroup(int)
{
    if (::getpgrp() == ::getpid())
        ::kill(0, SIGKILL);
    ::_exit(kBoxNotShown);
}

void GoWithTheProgram(long long program)
{
    struct sigaction action = {};
    action.sa_handler = &EndOwnGroup;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    // Sent when the thread that started this process ends: it waits on the box until then.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The program may have ended before the request above was made.
    if (::getppid() != static_cast<pid_t>(program))
        EndOwnGroup(0);
}

} // namespace

int ShowSystemMessageBox(const char* caption, const char* text)
{
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    if (!HasDisplay())
        return ToStandardError(c, t, kIdOk);
    // Nobody is left to read a box once the program has been told to end.
    if (IsTerminationRequested())
        return ToStandardError(c, t, 0);
    if (!BoxProgram().empty()) {
        switch (ShowInOwnProcess(c, t)) {
        case EBoxEnd::Closed: return kIdOk;
        case EBoxEnd::Ended:
            Log("platform", 1, "message box \"%s\" taken down: the program was told to end", c);
            return ToStandardError(c, t, 0);
        case EBoxEnd::NotShown: return ToStandardError(c, t, kIdOk);
        }
    }
    // SDL shows a box without its video subsystem running; it fails when no window system
    // answers, and the text then goes where a terminal user sees it.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c, t, nullptr) == 0)
        return kIdOk;
    return ToStandardError(c, t, kIdOk);
}

void SetMessageBoxProgram(const std::string& programPath)
{
    BoxProgram() = programPath;
}

bool IsMessageBoxProcess()
{
    const char* value = std::getenv(kBoxProcessVariable);
    return value && *value >= '1' && *value <= '9';
}

void RunMessageBoxProcess(int argc, char** argv)
{
    const char* caption = argc > 1 ? argv[1] : "";
    const char* text = argc > 2 ? argv[2] : "";
    GoWithTheProgram(std::strtoll(std::getenv(kBoxProcessVariable), nullptr, 10));
    const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
    std::fflush(nullptr);
    // Nothing of the program was started here that would need its clean-up.
    ::_exit(shown == 0 ? 0 : kBoxNotShown);
}

} // namespace lv::platform
