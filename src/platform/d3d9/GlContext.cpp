#include "platform/d3d9/DriverAllocations.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlQuery.h"

#include "platform/Display.h"
#include "platform/PlatformLog.h"
#include "platform/SdlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <string>
#include <vector>

namespace lv::platform {
namespace {

// Keeps every module loaded so far, the GL driver's among them, loaded for the rest of the
// process. A device re-creation then never reloads the driver, and no module with thread-local
// storage is unloaded while threads run: an unloaded one leaves a stale slot in every thread's
// table, which the leak checker of the sanitizer builds trips over at exit.
void PinModules()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Outside the walk, which holds the loader's lock; the handles are kept on purpose.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The last context that could not be made: its window's id (SDL never gives one twice) and its
// error; cleared once one was made. Main thread.
struct SContextFailure
{
    Uint32 Window = 0;
    std::string Error;
};

SContextFailure& LastFailure()
{
    static SContextFailure* const s_Failure = new SContextFailure;
    return *s_Failure;
}

// Whether the failure is the same, for the same window, as the last one; it is the last one from
// now on.
bool IsLastFailure(SDL_Window* sdl, const std::string& error)
{
    SContextFailure& last = LastFailure();
    const Uint32 window = SDL_GetWindowID(sdl);
    if (last.Window == window && last.Error == error)
        return true;
    last.Window = window;
    last.Error = error;
    return false;
}

std::string VersionText(int version)
{
    return std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// The version of the driver's default context for the window, for telling the player what it
// has instead of 3.3; 0 when none can be made either. The 3.3 core request stands afterwards.
int OfferedGlVersion(SDL_Window* sdl)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    int version = 0;
    if (SDL_GLContext context = SDL_GL_CreateContext(sdl)) {
        version = epoxy_gl_version();
        SDL_GL_MakeCurrent(sdl, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    return version;
}

} // namespace

std::shared_ptr<CGlContext> CGlContext::Create(HWND window)
{
    SDL_Window* sdl = GetSdlWindow(window);
    if (!sdl) {
        Log("graphics", 3, "CreateDevice failed: no window");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = nullptr;
    {
        const CDriverAllocations driver;
        context = SDL_GL_CreateContext(sdl);
    }
    if (!context) {
        const std::string error = SDL_GetError();
        // A frame without a device asks again: the same failure is told, and looked into, once.
        if (!IsLastFailure(sdl, error)) {
            Log("graphics", 3, "CreateDevice failed: no OpenGL 3.3 core context for the window: %s", error.c_str());
            const int offered = OfferedGlVersion(sdl);
            SetGraphicsStartError("OpenGL 3.3 is not available on " + DescribeVideoTarget() +
                                  (offered > 0 ? ": its driver offers OpenGL " + VersionText(offered) : std::string()) +
                                  " (" + error + ")");
        }
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        const int offered = epoxy_gl_version();
        SDL_GL_DeleteContext(context);
        if (!IsLastFailure(sdl, "below 3.3")) {
            Log("graphics", 3, "CreateDevice failed: OpenGL %s is below 3.3", VersionText(offered).c_str());
            SetGraphicsStartError("OpenGL 3.3 is not available on " + DescribeVideoTarget() +
                                  ": its driver offers OpenGL " + VersionText(offered));
        }
        return nullptr;
    }
    LastFailure() = SContextFailure{};
    // The program paces itself with its frame limiter; presenting never waits for a refresh.
    SDL_GL_SetSwapInterval(0);
    return std::shared_ptr<CGlContext>(new CGlContext(sdl, context));
}

CGlContext::~CGlContext()
{
    PinLoadedModules();
    for (CGlQuery* query : m_ParkedQueries)
        delete query;
    if (SDL_GL_GetCurrentContext() == m_Context)
        SDL_GL_MakeCurrent(m_Window, nullptr);
    SDL_GL_DeleteContext(m_Context);
}

bool CGlContext::ParkQuery(CGlQuery* query)
{
    for (CGlQuery*& slot : m_ParkedQueries) {
        if (!slot) {
            slot = query;
            return true;
        }
    }
    return false;
}

CGlQuery* CGlContext::TakeParkedQuery()
{
    for (CGlQuery*& slot : m_ParkedQueries) {
        if (slot) {
            CGlQuery* query = slot;
            slot = nullptr;
            return query;
        }
    }
    return nullptr;
}

void CGlContext::PinLoadedModules()
{
    if (m_ModulesPinned)
        return;
    m_ModulesPinned = true;
    PinModules();
}

void CGlContext::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != m_Context)
        SDL_GL_MakeCurrent(m_Window, m_Context);
}

} // namespace lv::platform
