#include "platform/MessageBox.h"

#include "platform/ChildProcess.h"
#include "platform/Display.h"
#include "platform/PlatformLog.h"
#include "platform/TerminationSignals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    if (!box.StartProgram(BoxProgram(), {caption, text}, {{kBoxProcessVariable, "1"}}))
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
    return value && std::strcmp(value, "1") == 0;
}

void RunMessageBoxProcess(int argc, char** argv)
{
    const char* caption = argc > 1 ? argv[1] : "";
    const char* text = argc > 2 ? argv[2] : "";
    const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
    std::fflush(nullptr);
    // Nothing of the program was started here that would need its clean-up.
    ::_exit(shown == 0 ? 0 : kBoxNotShown);
}

} // namespace lv::platform
