// The start-up benchmark's floor: a bare SDL2 window with an OpenGL 3.3 core context that clears
// its back buffer once, presents it once and ends; no shader, no geometry. It writes the
// milliseconds from its main to the presented frame into the file named by its argument. Its three
// GL calls come through SDL, so no GL loader library is linked either.
#include <SDL.h>

#include <chrono>
#include <fstream>

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1366,
                                          768, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);
    using Viewport = void (*)(int, int, int, int);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    const auto viewport = reinterpret_cast<Viewport>(SDL_GL_GetProcAddress("glViewport"));
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (!viewport || !clearColor || !clear)
        return 1;
    constexpr unsigned kColorBufferBit = 0x00004000; // GL_COLOR_BUFFER_BIT
    viewport(0, 0, 1366, 768);
    clearColor(0, 0, 0, 1);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(argv[1]) << ms;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
