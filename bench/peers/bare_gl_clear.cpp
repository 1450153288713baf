// The start-up benchmark's floor: a bare SDL2 window with an OpenGL 3.3 core context that clears
// its back buffer once, presents it once and ends; no shader, no geometry. It writes the
// milliseconds from its main to the presented frame into the file named by its argument. Its three
// GL calls come through SDL, so no GL loader library is linked either.
#include "BarePeerWindow.h"

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    barepeer::SWindow w;
    if (argc < 2 || !barepeer::Open(w))
        return 1;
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
    return barepeer::PresentAndEnd(w, start, argv[1]);
}
