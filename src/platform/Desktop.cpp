#include "platform/Desktop.h"

#include "platform/Display.h"
#include "platform/GivenProcessState.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <utility>

namespace lv::platform {

namespace {

std::mutex g_RecorderLock;
std::function<void(const std::string&)> g_Recorder;
std::string g_Opener = "xdg-open";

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

void SetDesktopOpener(const std::string& program)
{
    std::lock_guard<std::mutex> lock(g_RecorderLock);
    g_Opener = program.empty() ? "xdg-open" : program;
}

bool OpenWithDesktop(const char* target)
{
    if (!target || !*target)
        return false;
    std::string opener;
    {
        std::function<void(const std::string&)> recorder;
        {
            std::lock_guard<std::mutex> lock(g_RecorderLock);
            recorder = g_Recorder;
            opener = g_Opener;
        }
        if (recorder) {
            recorder(target);
            return true;
        }
    }
    // Without a display the opener would fall back to a terminal program.
    if (!HasDisplay())
        return false;
    // The browser it opens is the user's, not the game's: it starts as the game was started,
    // with none of what the game changed in its own environment and signals.
    char* argv[] = {opener.data(), const_cast<char*>(target), nullptr};
    s32 pid = 0;
    if (!StartAsGiven(opener.c_str(), argv, pid))
        return false;
    ReapInBackground(pid);
    return true;
}

bool OpenForEditing(const char* path)
{
    return OpenWithDesktop(path);
}

} // namespace lv::platform
