// Hostile block graphs run with the engine's own commands: the input describes up to 16 blocks
// of a scene (their kinds and every input, loop and member list, where a guid may name the block
// itself, any other block or none), so that cycles, or-rings and groups that list themselves
// come out; the script image is written from that description and run over the fixed quest
// (ticked, clicked, saved and loaded back) with hide, show, sleep, play_sound, play_animation
// and stop_video as they are.
#include "content/QuestScriptWriter.h"
#include "support/FixedQuest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace lv::content;

namespace {

u64 g_GraphSink = 0;

class CBytes
{
public:
    CBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    u8 Next() { return m_At < m_Size ? m_Data[m_At++] : 0; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// One real command with arguments that mostly make sense for the fixed quest.
SScriptCommand RealCommand(CBytes& in)
{
    const char* object = in.Next() % 2 ? "door" : "box";
    switch (in.Next() % 7) {
    case 0: return SScriptCommand::Named("hide", {{"object", object}});
    case 1: return SScriptCommand::Named("show", {{"object", object}, {"fade", "0.2"}});
    case 2: return SScriptCommand::Named("sleep", {{"time", in.Next() % 2 ? "0.1" : "0"}});
    case 3: return SScriptCommand::Named("play_sound", {{"sound", "none"}});
    case 4: return SScriptCommand::Named("play_animation", {{"object", object}});
    case 5: return SScriptCommand::Named("stop_video", {});
    default: return SScriptCommand::Named("open_scene", {{"scene", "s2"}});
    }
}

SScriptTree Tree(CBytes& in)
{
    const u8 count = in.Next() % 4;
    if (count == 0)
        return {};
    std::vector<SScriptCommand> children;
    for (u8 i = 0; i < count; ++i)
        children.push_back(RealCommand(in));
    if (count == 1)
        return children;
    return {SScriptCommand::Node(in.Next() % 2 ? SScriptCommand::EType::Parallel : SScriptCommand::EType::Sequence,
                                 std::move(children))};
}

std::vector<u64> Guids(CBytes& in, u64 blocks)
{
    std::vector<u64> guids(in.Next() % 5);
    for (u64& guid : guids)
        guid = 1 + in.Next() % (blocks + 1); // blocks + 1 names no block
    return guids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBytes in(data, size);
    const u64 count = 1 + in.Next() % 16;
    constexpr EScriptBlockKind kKinds[] = {EScriptBlockKind::Cycle,      EScriptBlockKind::Or,
                                           EScriptBlockKind::Group,      EScriptBlockKind::AutoAction,
                                           EScriptBlockKind::Action,     EScriptBlockKind::SceneEvent,
                                           EScriptBlockKind::Environment};
    SScriptScene scene;
    scene.guid = 1;
    for (u64 guid = 1; guid <= count; ++guid) {
        SScriptBlock block;
        block.kind = kKinds[in.Next() % std::size(kKinds)];
        block.guid = guid;
        block.id = "b" + std::to_string(guid);
        block.object = in.Next() % 2 ? "door" : "box";
        block.openEvent = in.Next() % 2;
        block.conditionInputs = Guids(in, count);
        block.unblockInputs = Guids(in, count);
        block.blockInputs = Guids(in, count);
        block.loopInputs = Guids(in, count);
        block.members = Guids(in, count);
        block.inputs = Guids(in, count);
        block.correct = Tree(in);
        block.commands = Tree(in);
        if (in.Next() % 4 == 0)
            block.commandSets = {{"", Tree(in)}};
        scene.blocks.push_back(std::move(block));
    }
    std::vector<u8> image;
    if (!CQuestScriptWriter::BuildImage({SScriptQuest{"q", {scene}}}, image))
        return 0;
    if (!qe::scripts::CScriptImage::Validate(image.data(), image.size()))
        __builtin_trap(); // the writer's own image is always sound
    const qe::scripts::CQuestRecord quest = qe::scripts::CScriptImage::GetFirstQuest(image.data(), image.size());
    if (quest.IsValid())
        fuzzsupport::RunScript(quest, g_GraphSink);
    return 0;
}
