// Loads arbitrary bytes as the minigame host's section of a saved game, with the demo quest
// running and its puzzle hall's minigames live (the rotated lock, the five-wheel lock, the
// Mexicans, whose doll arrangement is saved, and the girl with the ghosts, beside the
// hidden-object search), and one block guid taken for a solved puzzle of the puzzle hall, whose
// board (the look of the hall's pictures) the section may hold: every input is taken or refused
// without a crash or a read outside the bytes, and the live minigames stay as they were. At
// start-up a valid section of the running game (the Mexicans' arrangement among it), and the same
// with the hall's board, go into the first corpus folder given (when it is a folder). Stateful
// minigames added later load their own part here too.
#include "game/minigames/GameMinigames.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneLook.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "support/DemoQuestSetup.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The block guid the loads take for a solved puzzle of the puzzle hall.
constexpr u64 kSolvedGuid = 0x5eed0b0a4dULL;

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
        // A scene of pictures and no minigame.
        Hall = Window->GetQuest()->FindScene("puzzle_hall");
        if (!Hall || game::CSceneLook::GetSize(*Hall) <= 4)
            Fail();
    }

    std::string Section()
    {
        qe::CByteBuffer buffer;
        buffer.Allocate(game::CMinigameManager::kSaveSize);
        Window->GetMinigameHost().Save(buffer);
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
    }
    // The section with the puzzle hall's board after the live minigames, counted with them.
    std::string SectionWithBoard()
    {
        std::string section = Section();
        qe::CByteBuffer board;
        board.Allocate(8 + game::CSceneLook::GetSize(*Hall));
        board.WriteInt64(static_cast<s64>(kSolvedGuid));
        game::CSceneLook::Save(*Hall, board);
        section.append(reinterpret_cast<const char*>(board.GetData()), static_cast<size_t>(board.GetLength()));
        qe::CBinaryWriter::Store32(reinterpret_cast<u8*>(section.data()), static_cast<u32>(LiveCount + 1));
        return section;
    }
    bool Load(const u8* data, size_t size)
    {
        qe::CBinaryReader reader(data, static_cast<s32>(size > 1000000 ? 1000000 : size));
        return Window->GetMinigameHost().Load(reader, {},
                                              [this](u64 guid) { return guid == kSolvedGuid ? Hall : nullptr; });
    }

    // First: the window below runs on its clock and quest.
    fuzzsupport::CDemoQuestSetup Setup;
    game::CGameWindow::Ptr Window;
    qe::CScene* Hall = nullptr;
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
    fuzzsupport::WriteSeedToCorpus(*argc, *argv, "puzzle_hall_section_with_board",
                                   [&world] { return world.SectionWithBoard(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSectionFuzzWorld& world = World();
    game::CMinigameManager& host = world.Window->GetMinigameHost();
    world.Load(data, size);
    if (host.GetLiveCount() != world.LiveCount)
        Fail();
    // The valid sections still load after any input.
    for (const std::string& valid : {world.Section(), world.SectionWithBoard()})
        if (!world.Load(reinterpret_cast<const u8*>(valid.data()), valid.size()))
            Fail();
    return 0;
}
