#include "platform/Display.h"

#include "platform/DisplayModes.h"
#include "platform/PlatformLog.h"
#include "platform/ServerProbe.h"
#include "platform/StartBuses.h"
#include "platform/TerminationSignals.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <strings.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace lv::platform {
namespace {

std::atomic<DisplayEndHook> g_EndHook{nullptr};
std::mutex g_GraphicsErrorLock;

std::string& GraphicsError()
{
    static std::string* const s_Text = new std::string;
    return *s_Text;
}

const char* Named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// Seconds a bus is given, when the start did not come back, to show that it still answers.
constexpr int kBusRecheckSeconds = 2;

// Ends the process when the start it watches has not come back within the limit: nothing can
// take a blocked connection attempt back. Its text names the bus the start talks to that does
// not answer then, if one does not. A request to end the program while the start blocks ends it
// too, a moment later (a start that only runs slowly comes back within that moment, and the
// program ends the usual way).
class CStartWatch
{
public:
    CStartWatch(int seconds, const CStartBuses& buses)
        : m_Buses(buses), m_Thread([this, seconds] { Watch(seconds); })
    {
    }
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
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
        Clock::time_point requestDeadline = Clock::time_point::max();
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;) {
            if (m_Wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_Done; }))
                return;
            const Clock::time_point now = Clock::now();
            if (requestDeadline == Clock::time_point::max() && IsTerminationRequested())
                requestDeadline = now + std::chrono::seconds(kRequestGraceSeconds);
            if (now >= requestDeadline) {
                End(0, "the game ended on request while the window system's start on " + DescribeDisplay() +
                           " had not come back");
            }
            if (now >= deadline) {
                const std::string bus = m_Buses.FindSilentOne(kBusRecheckSeconds);
                char text[1024];
                if (bus.empty()) {
                    std::snprintf(text, sizeof(text),
                                  "the window system's start on %s did not finish within %d seconds",
                                  DescribeDisplay().c_str(), seconds);
                } else {
                    std::snprintf(text, sizeof(text),
                                  "the start on %s did not finish within %d seconds: %s does not answer",
                                  DescribeDisplay().c_str(), seconds, bus.c_str());
                }
                End(1, text);
            }
        }
    }

    [[noreturn]] static void End(int status, const std::string& text)
    {
        if (DisplayEndHook hook = g_EndHook.load())
            hook(text.c_str(), status == 0);
        // An end on request is no failure to tell the player about.
        if (status != 0)
            std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(nullptr);
        ::_exit(status);
    }

    const CStartBuses& m_Buses;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Done = false;
    std::thread m_Thread;
};

std::atomic<DisplayLostHook> g_LostHook{nullptr};
// The thread that started the window system: the game's own, the one that may save.
std::atomic<long> g_VideoThread{0};
std::atomic<bool> g_DisplayLost{false};

long ThisThread()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

std::string LostDisplayText()
{
    char text[1024];
    std::snprintf(text, sizeof(text), "lost %s: the connection to its window system broke (the X server went away)",
                  DescribeDisplay().c_str());
    return text;
}

// Xlib's handler for a broken connection; Xlib would end the process itself were it to return.
int OnDisplayLost(void*)
{
    OnXConnectionBroken();
}

void WatchForLostDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(&OnDisplayLost);
    // SDL holds the library as long as its video runs; this reference stays for the handler.
}

// Whether SDL may start on X11: no driver asked for, or X11 among those asked for.
bool MayUseX11()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || !*driver || ::strcasestr(driver, "x11") != nullptr;
}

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
    if (g_DisplayLost.load())
        return false;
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

std::string DescribeVideoTarget()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0)
        return DescribeDisplay();
    return std::string("SDL's video driver \"") + driver + "\"";
}

std::string GetGraphicsStartError()
{
    std::lock_guard<std::mutex> lock(g_GraphicsErrorLock);
    return GraphicsError();
}

void SetGraphicsStartError(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_GraphicsErrorLock);
    GraphicsError() = text;
}

bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string display = DescribeDisplay();
    // The X server is asked first, with a limit of its own: only what did not answer is blamed.
    CServerProbe xServer;
    EServerAnswer x = EServerAnswer::NoServer;
    if (const char* x11 = Named("DISPLAY"); x11 && MayUseX11()) {
        x = xServer.ProbeXServer(x11, kDisplayAnswerSeconds * 1000);
        if (x == EServerAnswer::Silent) {
            SDL_SetError("%s does not answer: no window system answered within %d seconds", display.c_str(),
                         kDisplayAnswerSeconds);
            return false;
        }
    }
    // Every bus SDL's start talks to is asked too, all at once: each that does not answer is
    // left out of the start, which would otherwise wait for it.
    CStartBuses buses;
    if (x == EServerAnswer::Interrupted || !buses.SetAsideSilentOnes(kBusAnswerSeconds)) {
        SDL_SetError("the program was told to end before the window system on %s answered", display.c_str());
        return false;
    }
    bool started = false;
    {
        const CStartWatch watch(kDisplayAnswerSeconds, buses);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // SDL has its own connection now; the probe's kept the server from resetting until then.
    xServer.Close();
    if (started && (!IsOffscreenVideo() || DriverAskedFor())) {
        g_VideoThread.store(ThisThread());
        WatchForLostDisplay();
        return true;
    }
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (x == EServerAnswer::Refused) {
        const std::string reason = xServer.GetReason();
        SDL_SetError("cannot open %s: the X server there refused the connection (%s)", display.c_str(),
                     reason.empty() ? "this user may not use it: see XAUTHORITY and xhost" : reason.c_str());
    } else if (x == EServerAnswer::Accepted) {
        SDL_SetError("cannot open %s: the X server answered, but the window system did not start there",
                     display.c_str());
    } else if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) {
        SDL_SetError("cannot open %s: no window system answers there", display.c_str());
    } else {
        SDL_SetError("cannot open a display: %s", display.c_str());
    }
    return false;
}

void SetDisplayEndHook(DisplayEndHook hook)
{
    g_EndHook.store(hook);
}

void SetDisplayLostHook(DisplayLostHook hook)
{
    g_LostHook.store(hook);
}

bool IsDisplayLost()
{
    return g_DisplayLost.load();
}

void EndIfDisplayLost()
{
    if (g_DisplayLost.load())
        EndForLostDisplay();
}

int ReportDisplayLost()
{
    g_DisplayLost.store(true);
    const std::string text = LostDisplayText();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    int status = IsTerminationRequested() ? 0 : 1;
    if (DisplayLostHook hook = g_LostHook.load())
        status = hook(text.c_str());
    std::fflush(nullptr);
    return status;
}

void EndForLostDisplay()
{
    ::_exit(ReportDisplayLost());
}

void OnXConnectionBroken()
{
    // Whatever called Xlib would go on talking to a connection that is gone: this never returns.
    // Another thread must not save while the window system's thread may be changing what is saved.
    g_DisplayLost.store(true);
    if (ThisThread() != g_VideoThread.load())
        for (;;)
            ::pause();
    EndForLostDisplay();
}

} // namespace lv::platform
