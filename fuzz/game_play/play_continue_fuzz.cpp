// Generated quests played through the game window by generated input, the input bytes steering
// every choice (the quest's scenes and blocks, then the player's clicks, quits, returns to the
// menu and the frames' times); every image the game builds is continued from the save file in a
// fresh game window as Play continues it, and a continued game that stands otherwise than the
// game played on, at any frame, stops the run. See tests/game/play/GamePlayGenerator.h.
#include "GamePlayGenerator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Made once and kept for the process (the application and the profile store are the process's);
// it goes at the exit with its folder, before the leak check looks. The working folder stays the
// fuzzer's, which writes its corpus relative to it.
gameplay::CPlayWorld* g_PlayWorld = nullptr;

gameplay::CPlayWorld& PlayWorld()
{
    if (g_PlayWorld == nullptr) {
        // The writer is made first, so it is still there when the exit handler ends the world.
        game::CSaveFileWriter::Instance();
        g_PlayWorld = new gameplay::CPlayWorld(false);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(g_PlayWorld->Folder(), error);
            delete g_PlayWorld;
            g_PlayWorld = nullptr;
        });
    }
    return *g_PlayWorld;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gameplay::SPlaySettings settings;
    settings.steps = 16;
    settings.maxImages = 6;
    settings.replay = false;
    settings.hud = true;
    const gameplay::SPlayResult result = gameplay::PlaySeed(PlayWorld(), 0, settings, data, size);
    if (!result.failure.empty()) {
        std::fprintf(stderr, "%s\n", result.failure.c_str());
        // The trap ends the process at once: the folder goes first.
        std::error_code error;
        std::filesystem::remove_all(PlayWorld().Folder(), error);
        __builtin_trap();
    }
    return 0;
}
