// What both start-up peers share: the window with its OpenGL 3.3 core context, opened the way
// the game opens its own, and the end that writes the milliseconds from main to the presented
// frame into the file named by the argument.
#pragma once

#include <SDL.h>

#include <chrono>
#include <fstream>

namespace barepeer {

struct SWindow
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// False when SDL, the window or its context cannot be had.
inline bool Open(SWindow& out)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    out.window = SDL_CreateWindow("bare start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1366, 768,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    out.context = out.window ? SDL_GL_CreateContext(out.window) : nullptr;
    if (!out.context)
        return false;
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Presents the frame drawn, writes the time since start to path and closes everything.
inline int PresentAndEnd(SWindow& w, std::chrono::steady_clock::time_point start, const char* path)
{
    SDL_GL_SwapWindow(w.window);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(path) << ms;
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    return 0;
}

} // namespace barepeer
