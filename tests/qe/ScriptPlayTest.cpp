// A continued game plays on exactly as the saved one would have: generated quests played by
// generated input, every image the game built continued in a fresh game with the same input.
#include "ScriptPlayGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

u64 EnvNumber(const char* name, u64 fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

} // namespace

// GAME_SCRIPT_SEEDS and GAME_SCRIPT_FIRST_SEED run other seeds by hand.
TEST(ScriptPlay, EveryImageContinuesAsTheGamePlayedOn)
{
    scriptplay::CGeneratorRegistry registry;
    const u64 first = EnvNumber("GAME_SCRIPT_FIRST_SEED", 1);
    const u64 count = EnvNumber("GAME_SCRIPT_SEEDS", 2000);
    size_t played = 0, images = 0, compared = 0;
    for (u64 seed = first; seed < first + count; ++seed)
    {
        const scriptplay::SResult result = scriptplay::PlaySeed(seed, 40);
        played += result.ran;
        images += result.images;
        compared += result.compared;
        ASSERT_TRUE(result.failure.empty()) << "after " << (seed - first + 1) << " seeds\n" << result.failure;
    }
    // The generator must really play: most quests build, build images, and are compared.
    EXPECT_GT(played, count * 9 / 10);
    EXPECT_GT(images, played * 3);
    EXPECT_GT(compared, images);
    std::printf("%zu games, %zu images continued and compared at %zu points\n", played, images, compared);
}

// Seeds past that range that found a fault: an action block made ready by a notice heard while
// its other commands (a wrong use's) ran was not offered once they ended; a scene's open event
// whose first event block freed a later one, the game saved as the first fired.
TEST(ScriptPlay, SeedsThatFoundFaultsContinueAsTheGamePlayedOn)
{
    scriptplay::CGeneratorRegistry registry;
    for (const u64 seed : {110927u, 301936u})
    {
        const scriptplay::SResult result = scriptplay::PlaySeed(seed, 40);
        EXPECT_TRUE(result.ran);
        EXPECT_TRUE(result.failure.empty()) << result.failure;
    }
}

// Inputs the fuzz target hung on, played as it plays them. A close-up whose close event opens it
// again (through a cycle that resets an auto action) while the player goes to another main
// scene: the close-ups open at that moment are left once each. Cycles that reset each other
// without end: their chain is cut at every tick, so the play stops at the first cut.
TEST(ScriptPlay, QuestsThatHungThePlayEnd)
{
    scriptplay::CGeneratorRegistry registry;
    struct SCase
    {
        std::vector<u8> bytes;
        bool runsAway;
    };
    const SCase cases[] = {{{0x7e, 0x0a, 0x0b, 0x0a}, false}, {{0x7a, 0x2f, 0x8c}, true}};
    for (const SCase& c : cases)
    {
        const u32 cutBefore = qe::scripts::CBlockBase::GetCutChainCount();
        const scriptplay::SResult result = scriptplay::PlaySeed(0, 24, c.bytes.data(), c.bytes.size(), 8);
        EXPECT_TRUE(result.failure.empty()) << result.failure;
        // Runaway content is cut once, in the game played on, and not played past it.
        EXPECT_EQ(qe::scripts::CBlockBase::GetCutChainCount() - cutBefore, c.runsAway ? 1u : 0u);
        if (!c.runsAway)
        {
            EXPECT_GT(result.images, 0u);
        }
    }
}

namespace {

using lv::content::EScriptBlockKind;
using lv::content::SScriptBlock;
using lv::content::SScriptCommand;
using scriptplay::SInput;

SScriptBlock PlayBlock(EScriptBlockKind kind, u64 guid, const char* object = "")
{
    SScriptBlock b;
    b.kind = kind;
    b.guid = guid;
    b.id = "b" + std::to_string(guid);
    b.object = object;
    return b;
}

SScriptCommand Show(const char* path, bool show = true)
{
    return SScriptCommand::Named(show ? "show" : "hide", {{"a1", path}});
}

SInput Click(const char* object)
{
    SInput input;
    input.kind = SInput::EKind::Click;
    input.object = object;
    return input;
}

SInput Of(SInput::EKind kind)
{
    SInput input;
    input.kind = kind;
    input.frames = 2;
    return input;
}

// The main scene m0 and the close-up c0 with those blocks, played by that input; every image
// the game built is continued.
scriptplay::SResult PlayFixed(std::vector<SScriptBlock> main, std::vector<SScriptBlock> closeUp,
                              const std::vector<SInput>& inputs)
{
    auto content = std::make_unique<scriptplay::SContent>();
    content->scenes = {"m0", "c0"};
    content->closeUp = {false, true};
    EXPECT_TRUE(scriptplay::CContentMaker::Build(content, {std::move(main), std::move(closeUp)}));
    return scriptplay::PlayAndContinue(*content, inputs.size(),
                                       [&inputs](const scriptplay::CGame&, size_t step) { return inputs[step]; });
}

// The lever (o0, fires at every use), the close-up c0's door (o2) and its open event.
constexpr u64 kLever = 1, kDoor = 2, kOpened = 3;
std::vector<SScriptBlock> LeverAndDoor()
{
    SScriptBlock lever = PlayBlock(EScriptBlockKind::Environment, kLever, "o0");
    lever.commandSets = {{"", {Show("m0/o3", false)}}};
    SScriptBlock door = PlayBlock(EScriptBlockKind::Scene, kDoor, "o2");
    door.targetScene = "c0";
    return {lever, door};
}
std::vector<SScriptBlock> OpenedEvent()
{
    SScriptBlock opened = PlayBlock(EScriptBlockKind::SceneEvent, kOpened);
    opened.openEvent = true;
    return {opened};
}

} // namespace

// A block that a cycle reset waits for its source again; a continued game does not run it from
// a source that fired before the reset.
TEST(ScriptPlay, ABlockACycleResetWaitsForItsSourceAgainAfterAContinue)
{
    scriptplay::CGeneratorRegistry registry;
    std::vector<SScriptBlock> main = LeverAndDoor();
    SScriptBlock marker = PlayBlock(EScriptBlockKind::AutoAction, 10);
    marker.unblockInputs = {kLever};
    marker.commands = {Show("m0/o2", false)};
    SScriptBlock reset = PlayBlock(EScriptBlockKind::Action, 11, "o1");
    reset.correct = {Show("m0/o2")};
    SScriptBlock cycle = PlayBlock(EScriptBlockKind::Cycle, 12);
    cycle.loopInputs = {11};
    cycle.members = {10};
    main.insert(main.end(), {marker, reset, cycle});
    const scriptplay::SResult result =
        PlayFixed(main, OpenedEvent(), {Click("o0"), Click("o1"), Of(SInput::EKind::Quit), Of(SInput::EKind::Frames)});
    EXPECT_GT(result.images, 0u);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
}

// A way locked by {lever, close-up opened} and unlocked by the key stays open when the lever
// is used once more after a continue, as it does in the game played on.
TEST(ScriptPlay, AWayUnlockedAfterItsBlockInputsStaysOpenAfterAContinue)
{
    scriptplay::CGeneratorRegistry registry;
    std::vector<SScriptBlock> main = LeverAndDoor();
    SScriptBlock key = PlayBlock(EScriptBlockKind::Action, 10, "o1");
    key.correct = {Show("m0/o1", false)};
    SScriptBlock way = PlayBlock(EScriptBlockKind::Scene, 11, "o3");
    way.targetScene = "c0";
    way.blockInputs = {kLever, kOpened};
    way.unblockInputs = {10};
    main.insert(main.end(), {key, way});
    const scriptplay::SResult result = PlayFixed(main, OpenedEvent(),
                                                 {Click("o0"), Click("o2"), Of(SInput::EKind::Close), Click("o1"),
                                                  Click("o0"), Of(SInput::EKind::Quit), Click("o0")});
    EXPECT_GT(result.images, 0u);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
}

// A cycle whose loop is {lever, close-up opened} does not reset its piece when the lever is
// used after a continue, as the game played on does not.
TEST(ScriptPlay, ACycleLoopHeardBeforeAContinueIsNotCompletedByItsOldInputs)
{
    scriptplay::CGeneratorRegistry registry;
    std::vector<SScriptBlock> main = LeverAndDoor();
    SScriptBlock piece = PlayBlock(EScriptBlockKind::Action, 10, "o1");
    piece.correct = {Show("m0/o1", false)};
    SScriptBlock cycle = PlayBlock(EScriptBlockKind::Cycle, 11);
    cycle.loopInputs = {kLever, kOpened};
    cycle.members = {10};
    main.insert(main.end(), {piece, cycle});
    const scriptplay::SResult result = PlayFixed(main, OpenedEvent(),
                                                 {Click("o0"), Click("o2"), Of(SInput::EKind::Close), Click("o1"),
                                                  Click("o0"), Of(SInput::EKind::Quit), Click("o0")});
    EXPECT_GT(result.images, 0u);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
}

// A game saved inside a frame's pass over the blocks (the close-up's puzzle solved, its notice
// pending) goes on from the block after the puzzle in its first frame. The puzzle's notice starts
// the main scene's block, which opens the close-up, whose open event (after the puzzle in the
// pass) waits as long and drops the item: it is a frame ahead of the main scene's block, which
// takes the item, in both games.
TEST(ScriptPlay, AGameSavedInsideAFramesPassGoesOnFromTheBlockAfter)
{
    scriptplay::CGeneratorRegistry registry;
    const auto wait = SScriptCommand::Named("gwait", {{"a1", "2"}});
    SScriptBlock takes = PlayBlock(EScriptBlockKind::AutoAction, 10);
    takes.unblockInputs = {20};
    takes.commands = {SScriptCommand::Node(SScriptCommand::EType::Sequence,
                                           {SScriptCommand::Named("open_scene", {{"a1", "c0"}}), wait,
                                            SScriptCommand::Named("gtake", {{"a1", "i0"}})})};
    SScriptBlock puzzle = PlayBlock(EScriptBlockKind::Minigame, 20);
    puzzle.minigame = "gen";
    SScriptBlock drops = PlayBlock(EScriptBlockKind::SceneEvent, 21);
    drops.openEvent = true;
    drops.commands = {
        SScriptCommand::Node(SScriptCommand::EType::Sequence, {wait, SScriptCommand::Named("gdrop", {{"a1", "i0"}})})};
    SInput solve = Of(SInput::EKind::Solve);
    solve.object = "b20";
    const scriptplay::SResult result =
        PlayFixed({takes}, {puzzle, drops}, {Of(SInput::EKind::Frames), solve, Of(SInput::EKind::Frames)});
    EXPECT_GT(result.images, 0u);
    EXPECT_GT(result.compared, 0u);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
}
