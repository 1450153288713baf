#include "platform/Desktop.h"

#include "platform/Display.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace lv::platform {

namespace {

std::mutex g_RecorderLock;
std::function<void(const std::string&)> g_Recorder;

// Waits for the opener on a thread of its own, so that the caller goes on at once and no zombie
// is left behind.
void ReapInBackground(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

std::string GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void SetDesktopOpenRecorder(std::function<void(const std::string&)> recorder)
{
    std::lock_guard<std::mutex> lock(g_RecorderLock);
    g_Recorder = std::move(recorder);
}

bool OpenWithDesktop(const char* target)
{
    if (!target || !*target)
        return false;
    {
        std::function<void(const std::string&)> recorder;
        {
            std::lock_guard<std::mutex> lock(g_RecorderLock);
            recorder = g_Recorder;
        }
        if (recorder) {
            recorder(target);
            return true;
        }
    }
    // Without a display the opener would fall back to a terminal program.
    if (!HasDisplay())
        return false;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(target), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    ReapInBackground(pid);
    return true;
}

bool OpenForEditing(const char* path)
{
    return OpenWithDesktop(path);
}

} // namespace lv::platform
