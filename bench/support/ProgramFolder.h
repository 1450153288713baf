#pragma once
// The benchmarks that run the game read its built content from the program's folder, as the
// game does: they enter it first.
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace benchsupport {

// False, with a line naming the benchmark, when the folder or its game.pack is missing.
inline bool EnterProgramFolder(const char* benchmark)
{
    std::error_code error;
    std::filesystem::current_path(GAME_PROGRAM_FOLDER, error);
    if (error || !std::filesystem::exists("game.pack")) {
        std::fprintf(stderr, "%s: no built content in %s (build the demo_content target)\n", benchmark,
                     GAME_PROGRAM_FOLDER);
        return false;
    }
    return true;
}

} // namespace benchsupport
