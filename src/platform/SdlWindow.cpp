#include "platform/SdlWindow.h"

#include "platform/Display.h"
#include "platform/PlatformLog.h"
#include "platform/d3d9/DriverAllocations.h"

#include <SDL.h>

#include <string>

namespace lv::platform {

HWND CreateSdlWindow(const char* title, int width, int height, bool visible, bool openGl)
{
    if (!InitVideo()) {
        Log("graphics", 3, "SDL video initialisation failed: %s", SDL_GetError());
        return nullptr;
    }
    Uint32 flags = visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (openGl) {
        flags |= SDL_WINDOW_OPENGL;
        // The device draws in painter's order and never tests depth or stencil: a window without
        // those buffers spares the rasteriser their upkeep on every pixel.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    }
    SDL_Window* sdl = nullptr;
    {
        // An OpenGL window loads the driver, which keeps some allocations for good.
        const CDriverAllocations driver;
        sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    }
    if (!sdl) {
        const std::string error = SDL_GetError();
        Log("graphics", 3, "SDL_CreateWindow failed: %s", error.c_str());
        // A window without OpenGL that can be made tells the player what is missing.
        bool plain = false;
        if (openGl) {
            if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
                SDL_DestroyWindow(probe);
                plain = true;
            }
        }
        SetGraphicsStartError((plain ? "OpenGL is not available on " : "no window can be made on ") +
                              DescribeVideoTarget() + " (" + error + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new HWND__{sdl};
}

int GetCurrentGlDepthStencilBits()
{
    int depth = 0, stencil = 0;
    if (SDL_GL_GetCurrentContext() == nullptr || SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth) != 0 ||
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil) != 0)
        return 0;
    return depth + stencil;
}

void DestroySdlWindow(HWND window)
{
    if (!window)
        return;
    SDL_DestroyWindow(window->Window);
    delete window;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace lv::platform
