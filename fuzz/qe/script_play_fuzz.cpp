// Generated quests played by generated input, the input bytes steering every choice (the quest's
// blocks and lists, then the player's input); every image the game builds is continued in a
// fresh game given the same input, and a continued game that stands otherwise than the game
// played on stops the run.
#include "ScriptPlayGenerator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static scriptplay::CGeneratorRegistry registry;
    const scriptplay::SResult result = scriptplay::PlaySeed(0, 24, data, size, 8);
    if (!result.failure.empty())
    {
        std::fprintf(stderr, "%s\n", result.failure.c_str());
        __builtin_trap();
    }
    return 0;
}
