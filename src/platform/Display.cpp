#include "platform/Display.h"

#include "platform/DisplayModes.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace lv::platform {
namespace {

std::atomic<DisplayNoAnswerHook> g_NoAnswerHook{nullptr};

const char* Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// Ends the process when the start it watches has not come back within the limit: nothing can
// take a blocked connection attempt back.
class CStartWatch
{
public:
    explicit CStartWatch(int seconds) : m_Thread([this, seconds] { Watch(seconds); }) {}
    ~CStartWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Done = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    CStartWatch(const CStartWatch&) = delete;
    CStartWatch& operator=(const CStartWatch&) = delete;

private:
    void Watch(int seconds)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        if (m_Wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Done; }))
            return;
        char text[1024];
        std::snprintf(text, sizeof(text), "%s does not answer: no window system answered within %d seconds",
                      DescribeDisplay().c_str(), seconds);
        if (DisplayNoAnswerHook hook = g_NoAnswerHook.load())
            hook(text);
        std::fprintf(stderr, "%s\n", text);
        std::fflush(nullptr);
        ::_exit(1);
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Done = false;
    std::thread m_Thread;
};

// Whether SDL_VIDEODRIVER (or the hint of that name) chose the drivers: then whatever SDL found
// among them was asked for.
bool DriverAskedFor()
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint && *hint;
}

} // namespace

bool HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0))
        return false;
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

std::string DescribeDisplay()
{
    const char* x11 = Named("DISPLAY");
    const char* wayland = Named("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        return "no display is named (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    std::string text = "display \"";
    text += x11 ? x11 : wayland;
    text += '"';
    if (x11 && wayland) {
        text += " (or the Wayland display \"";
        text += wayland;
        text += "\")";
    }
    return text;
}

bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    bool started = false;
    {
        const CStartWatch watch(kDisplayAnswerSeconds);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started)
        return false;
    if (IsOffscreenVideo() && !DriverAskedFor()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const std::string display = DescribeDisplay();
        if (Named("DISPLAY") || Named("WAYLAND_DISPLAY"))
            SDL_SetError("cannot open %s: no window system answers there", display.c_str());
        else
            SDL_SetError("cannot open a display: %s", display.c_str());
        return false;
    }
    return true;
}

void SetDisplayNoAnswerHook(DisplayNoAnswerHook hook)
{
    g_NoAnswerHook.store(hook);
}

} // namespace lv::platform
