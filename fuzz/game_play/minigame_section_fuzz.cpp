// Loads arbitrary bytes as the minigame host's section of a saved game, with the demo quest
// running and its puzzle hall's minigames live (the rotated lock, the five-wheel lock, the
// Mexicans, whose doll arrangement is saved, and the girl with the ghosts, beside the
// hidden-object search): every input is taken or refused without a crash or a read outside the
// bytes, and the live minigames stay as they were. At start-up a valid section of the running
// game (the Mexicans' arrangement among it) goes into the first corpus folder given (when it is a
// folder). Stateful minigames added later load their own part here too.
#include "game/minigames/GameMinigames.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "support/DemoQuestSetup.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Fail()
{
    __builtin_trap();
}

struct CSectionFuzzWorld
{
    CSectionFuzzWorld()
    {
        game::RegisterGameMinigames();
        Window.reset(new game::CGameWindow());
        if (!Window->StartQuestByIndex(0))
            Fail();
        // The blocks start: the puzzle hall's two locks and the search.
        Window->GetQuest()->RefreshScripts();
        LiveCount = Window->GetMinigameHost().GetLiveCount();
        if (LiveCount < 3)
            Fail();
        // The Mexicans must be among them, so that their saved arrangement is fuzzed too.
        bool mexicans = false;
        for (s32 i = 0; i < LiveCount; ++i)
            mexicans = mexicans || dynamic_cast<game::MexicansMinigame*>(Window->GetMinigameHost().GetLive(i));
        if (!mexicans)
            Fail();
    }

    std::string Section()
    {
        qe::CByteBuffer buffer;
        buffer.Allocate(game::CMinigameManager::kSaveSize);
        Window->GetMinigameHost().Save(buffer);
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
    }

    // First: the window below runs on its clock and quest.
    fuzzsupport::CDemoQuestSetup Setup;
    game::CGameWindow::Ptr Window;
    s32 LiveCount = 0;
};

CSectionFuzzWorld& World()
{
    static CSectionFuzzWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CSectionFuzzWorld& world = World();
    fuzzsupport::WriteSeedToCorpus(*argc, *argv, "puzzle_hall_section", [&world] { return world.Section(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSectionFuzzWorld& world = World();
    game::CMinigameManager& host = world.Window->GetMinigameHost();
    qe::CBinaryReader reader(data, static_cast<s32>(size > 1000000 ? 1000000 : size));
    host.Load(reader);
    if (host.GetLiveCount() != world.LiveCount)
        Fail();
    // The valid section still loads after any input.
    const std::string valid = world.Section();
    qe::CBinaryReader again(reinterpret_cast<const u8*>(valid.data()), static_cast<s32>(valid.size()));
    if (!host.Load(again))
        Fail();
    return 0;
}
