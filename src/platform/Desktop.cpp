#include "platform/Desktop.h"

#include "platform/Display.h"

#include <cstdlib>
#include <thread>
#include <utility>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace lv::platform {

std::string GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool OpenForEditing(const char* path)
{
    if (!path || !HasDisplay())
        return false;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open hands the file over and ends quickly; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

namespace {

std::function<void(const std::string&)>& DesktopOpenRecorder()
{
    static std::function<void(const std::string&)> recorder;
    return recorder;
}

} // namespace

void SetDesktopOpenRecorder(std::function<void(const std::string&)> recorder)
{
    DesktopOpenRecorder() = std::move(recorder);
}

bool OpenWithDesktop(const char* target)
{
    if (!target || !*target)
        return false;
    if (DesktopOpenRecorder()) {
        DesktopOpenRecorder()(target);
        return true;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(target), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    // Not waited for by the caller: a detached thread reaps the opener so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace lv::platform
