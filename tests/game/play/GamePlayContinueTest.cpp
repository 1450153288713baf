// A continued game is the player's own continue: generated quests played through the game window
// by generated input, and every image the game built continued from the save file in a fresh game
// window started as Play starts it, given the same input from the image's moment on, frame by
// frame. See GamePlayGenerator.h.
#include "GamePlayGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

u64 PlayEnvNumber(const char* name, u64 fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

class GamePlayContinue : public testing::Test
{
protected:
    void SetUp() override
    {
        m_World = std::make_unique<gameplay::CPlayWorld>();
        ASSERT_TRUE(m_World->IsValid());
    }
    void TearDown() override
    {
        m_World.reset();
        EXPECT_EQ(game::CGameWindow::GetKeptSaveDifferences(), 0) << "a save kept stale bytes of a scene";
    }

    std::unique_ptr<gameplay::CPlayWorld> m_World;
};

// A quest by hand: the main scene POND (where the game starts) and the close-ups c0 and c1, with
// the generated quests' objects and these blocks.
std::string HandQuest(const std::string& pond, const std::string& c0, const std::string& c1)
{
    std::vector<gameplay::SPlayScene> scenes(3);
    scenes[0].name = "POND";
    scenes[1].name = "c0";
    scenes[2].name = "c1";
    scenes[1].closeUp = scenes[2].closeUp = true;
    for (gameplay::SPlayScene& scene : scenes)
        gameplay::CPlayContentMaker::PlaceObjects(scene);
    return gameplay::CPlayContentMaker::QuestXml(scenes, {pond, c0, c1});
}

// A click on that object of the top scene, in a frame of its own.
void HandClick(gameplay::CPlayDriver& driver, const char* name)
{
    const s32 x = driver.Window().GetSceneStack().GetMinisceneCount() > 0 ? 90 : 300;
    const s32 y = driver.Window().GetSceneStack().GetMinisceneCount() > 0 ? 120 : 300;
    const s32 step = driver.Window().GetSceneStack().GetMinisceneCount() > 0 ? 140 : 220;
    const gameplay::SPlayObject object{name, false, x + step * (name[1] - '0'), y};
    driver.Tick(16);
    driver.Click(gameplay::ScreenPointOf(driver.Window(), object));
    driver.Update();
}

void HandFrames(gameplay::CPlayDriver& driver, s32 count)
{
    for (s32 i = 0; i < count; ++i) {
        driver.Tick(16);
        driver.Update();
    }
}

// The game continued from the last image the driver's game built, as the player continues it,
// at the end of the frame that image was built in (no input after it in that frame).
std::string HandContinued(gameplay::CPlayWorld& world, gameplay::CPlayDriver& played, s32 delta)
{
    std::vector<u8> image;
    played.LastImage(image);
    played.Close();
    world.SetSaveFile(&image);
    gameplay::CPlayDriver continued(world);
    continued.Open();
    continued.Tick(1000);
    continued.Tick(delta);
    if (!continued.Start())
        return "(the image does not continue)";
    continued.Update();
    return continued.State();
}

} // namespace

// The seeds are played in parts, each a test of its own, so that CTest runs them side by side and
// no single test decides how long the suite takes.
constexpr u64 kSeedParts = 12;

class GamePlayContinueSeeds : public GamePlayContinue, public testing::WithParamInterface<u64>
{
};

// GAME_PLAY_SEEDS and GAME_PLAY_FIRST_SEED run other seeds by hand (over all the parts together).
// GAME_PLAY_SURVEY=1 plays every seed whatever it finds and counts the kinds of difference (the
// parts of the state that differed first), naming the first seed of each; GAME_PLAY_SKIP="autosave
// scenes" leaves parts out of the comparison, to look past a known difference while hunting the
// next. The quests carry the added shapes, the HUD's commands and clicks and inventory searches
// (GAME_PLAY_SHAPES=0 and GAME_PLAY_HUD=0 play the random blocks alone, as most fixed rows below do).
// GAME_PLAY_CHAIN=N continues one continued image in N again through the game its continue quit at
// once (1: every one).
TEST_P(GamePlayContinueSeeds, EveryImageContinuesAsTheGamePlayedOn)
{
    const u64 allFirst = PlayEnvNumber("GAME_PLAY_FIRST_SEED", 1);
    const u64 allCount = PlayEnvNumber("GAME_PLAY_SEEDS", 600);
    const u64 part = GetParam();
    const u64 first = allFirst + allCount * part / kSeedParts;
    const u64 count = allFirst + allCount * (part + 1) / kSeedParts - first;
    if (count == 0)
        GTEST_SKIP() << "no seed falls to this part";
    const bool survey = PlayEnvNumber("GAME_PLAY_SURVEY", 0) != 0;
    size_t played = 0, frames = 0, images = 0, continued = 0, chained = 0, dropped = 0, compared = 0;
    size_t onInput = 0, inSceneChange = 0, withCloseUp = 0, byAutosave = 0, searching = 0;
    std::map<std::string, std::pair<size_t, u64>> kinds;
    gameplay::SPlaySettings settings;
    settings.shapes = PlayEnvNumber("GAME_PLAY_SHAPES", 1) != 0;
    settings.chainEvery = static_cast<size_t>(PlayEnvNumber("GAME_PLAY_CHAIN", settings.chainEvery));
    settings.hud = PlayEnvNumber("GAME_PLAY_HUD", 1) != 0;
    settings.searches = settings.hud;
    if (const char* skip = std::getenv("GAME_PLAY_SKIP")) {
        std::stringstream words(skip);
        for (std::string word; words >> word;)
            settings.skip.insert(word);
    }
    for (u64 seed = first; seed < first + count; ++seed) {
        const gameplay::SPlayResult result = gameplay::PlaySeed(*m_World, seed, settings);
        played += result.ran;
        frames += result.frames;
        images += result.images;
        continued += result.continued;
        chained += result.chained;
        dropped += result.dropped;
        compared += result.compared;
        onInput += result.onInput;
        inSceneChange += result.inSceneChange;
        withCloseUp += result.withCloseUp;
        byAutosave += result.byAutosave;
        searching += result.searching;
        if (survey) {
            if (!result.failure.empty()) {
                auto& entry = kinds[result.kind];
                if (entry.first++ == 0) {
                    entry.second = seed;
                    std::printf("=== first of kind %s\n%s\n", result.kind.c_str(), result.failure.c_str());
                }
            }
            continue;
        }
        ASSERT_TRUE(result.failure.empty()) << "after " << (seed - first + 1) << " seeds\n" << result.failure;
    }
    for (const auto& [kind, entry] : kinds)
        std::printf("kind %s: %zu seeds, the first %llu\n", kind.c_str(), entry.first,
                    static_cast<unsigned long long>(entry.second));
    std::printf(
        "%zu games played over %zu frames; %zu images built (%zu while input was handled, %zu during a "
        "scene change, %zu with a close-up open, %zu by the autosave, %zu with an inventory search open), "
        "%zu continued (%zu of them also quit at once and continued again, %zu holding what a load drops: "
        "an item on the cursor, a search's mode or a HUD mode, compared with the game played on that "
        "dropped it too) and compared at %zu frames\n",
        played, frames, images, onInput, inSceneChange, withCloseUp, byAutosave, searching, continued, chained,
        dropped, compared);
    // The generator must really play: games are played, build images, and are compared.
    EXPECT_GT(played, count * 9 / 10);
    EXPECT_GT(images, played * 3);
    EXPECT_GT(compared, continued * 3);
    if (settings.chainEvery > 0) {
        EXPECT_GE(chained, continued / settings.chainEvery / 2);
    }
    // Of a part's hundred quests some hold a search, and images are built while it is open.
    if (settings.searches && count >= 50) {
        EXPECT_GT(searching, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, GamePlayContinueSeeds, testing::Range<u64>(0, kSeedParts));

// Seeds of the first range that found faults of the continue, each with what its first differing
// frame showed when it was found (the autosave countdown differs as well wherever the image was
// built after the first frame). Each continued image is also continued again through the game its
// continue quit at once.
TEST_F(GamePlayContinue, SeedsThatFoundFaultsContinueAsTheGamePlayedOn)
{
    struct SRow
    {
        u64 seed;
        const char* found;
        // Its image held what a load drops by design: the game played on drops it there too.
        bool dropsAtLoad = false;
        // Found as the seeds are played (with the shapes and the HUD's commands and clicks).
        bool hud = false;
    };
    const SRow rows[] = {
        {1, "the autosave countdown starts again from 15 s"},
        {36, "a close-up open at the image is gone"},
        {23, "a scene change under way at the image is gone: the game stays in the scene being left"},
        {269, "a second click in the frame of a door's use, refused during the saved game's scene change, "
              "uses the door again and its take gives the item twice"},
        {8, "a scene's close event while the main scene changes asks for images that are never built"},
        {205, "the HUD's hidden mode, pushed by a command, is gone", true},
        {169, "the item on the cursor is dropped back into its scene", true},
        {141, "the puzzles come back in another order"},
        {332, "a save put off past the frame's images is not put off in the continued frame"},
        {787, "an image holding a puzzle that was started and then blocked is refused at the load as another "
              "build's"},
        {967, "an image built before the first refresh, holding a puzzle a notice had started, is refused"},
        {252, "the notices given while the main scene changes ask for no image: the last one is older"},
        {917,
         "showing the saved main scene at the load asks for an image the game played on never asked for"},
        {1216, "an image holds the frame's image count without itself: the continued frame builds one more"},
        {92,
         "the hint's search closes two close-ups; the image of the first's close event has the second open",
         false, true},
        {454,
         "a click beside a close-up refreshes the HUD, which charges the hint a second time in that frame",
         false, true},
        {185,
         "a door's fade refreshes the HUD at the click and at the load: the continued hint has a frame more",
         false, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.found);
        gameplay::SPlaySettings settings;
        settings.shapes = settings.hud = row.hud;
        settings.chainEvery = 1;
        const gameplay::SPlayResult result = gameplay::PlaySeed(*m_World, row.seed, settings);
        EXPECT_GT(row.dropsAtLoad ? result.dropped : result.continued, 0u);
        EXPECT_EQ(result.chained, result.continued);
        EXPECT_TRUE(result.failure.empty()) << result.failure;
    }
}

// The hint's search closes the close-ups over the main scene one after the other until it finds
// what to show; the close event of the first builds an image. The search is one step for the
// scripts: its image comes once every close-up it closes is closed and the hint is spent, so a
// game continued from it stands as the game played on (it had c0 open and the hint charged).
TEST_F(GamePlayContinue, AHintClickThatClosesCloseUpsBuildsItsImageOfItsEnd)
{
    ASSERT_TRUE(m_World->LoadQuest(HandQuest(
        R"(<action_block guid="B1" id="b1" object="a0" active_object=""><correct_commands><sleep a1="16"/></correct_commands></action_block>
           <scene_block guid="B2" id="b2" object="a1" scene="c0"/>
           <auto_action_block guid="B5" id="b5"><unblock_inputs><i guid="B4"/></unblock_inputs></auto_action_block>)",
        R"(<scene_block guid="B3" id="b3" object="a1" scene="c1"/>)",
        R"(<scene_event_block guid="B4" id="b4" event="close"/>)")));
    m_World->SetSaveFile(nullptr);
    gameplay::CPlayDriver played(*m_World);
    played.Open();
    ASSERT_TRUE(played.Start());
    HandFrames(played, 3);
    HandClick(played, "a1");
    HandClick(played, "a1");
    HandFrames(played, 3);
    ASSERT_EQ(played.SceneStackText(), "POND / c0 / c1");
    const s32 builds = played.Builds();
    played.Tick(16);
    const CIntRect button = played.Window().GetHud().GetHint().GetButtonRect();
    played.Click(CPoint2i(button.X + button.Width / 2, button.Y + button.Height / 2));
    ASSERT_EQ(played.SceneStackText(), "POND") << "the hint closed no close-up";
    ASSERT_EQ(played.Window().GetHud().GetHint().GetPhase(), 1) << "the hint found nothing";
    ASSERT_GT(played.Builds(), builds) << "c1's close event asked for no image";
    played.Update();
    const std::string state = played.State();
    EXPECT_EQ(HandContinued(*m_World, played, 16), state);
}

// A click beside a close-up closes it (its close event builds an image) and refreshes the game
// window's menu buttons, which updates the HUD once more in that frame; the hint's charge runs
// once a frame all the same, as in the game continued from that image.
TEST_F(GamePlayContinue, TheHintChargesOnceInAFrameWhoseInputRefreshesTheHud)
{
    ASSERT_TRUE(m_World->LoadQuest(HandQuest(
        R"(<action_block guid="B1" id="b1" object="a0" active_object=""><correct_commands><sleep a1="16"/></correct_commands></action_block>
           <scene_block guid="B2" id="b2" object="a1" scene="c0"/>
           <auto_action_block guid="B4" id="b4"><unblock_inputs><i guid="B3"/></unblock_inputs></auto_action_block>)",
        R"(<scene_event_block guid="B3" id="b3" event="close"/>)", "")));
    m_World->SetSaveFile(nullptr);
    gameplay::CPlayDriver played(*m_World);
    played.Open();
    ASSERT_TRUE(played.Start());
    HandFrames(played, 3);
    game::CHudHint& hint = played.Window().GetHud().GetHint();
    played.Tick(16);
    played.Click(CPoint2i(hint.GetButtonRect().X + 60, hint.GetButtonRect().Y + 80));
    played.Update();
    ASSERT_EQ(hint.GetPhase(), 1);
    HandFrames(played, 70);
    ASSERT_EQ(hint.GetPhase(), 2);
    HandClick(played, "a1");
    ASSERT_EQ(played.SceneStackText(), "POND / c0");
    const s32 charged = hint.GetPhaseTime(), builds = played.Builds();
    played.Tick(16);
    played.Click(CPoint2i(gameplay::kOutsideX, gameplay::kOutsideY));
    ASSERT_EQ(played.SceneStackText(), "POND");
    ASSERT_GT(played.Builds(), builds) << "c0's close event asked for no image";
    played.Update();
    EXPECT_EQ(hint.GetPhaseTime(), charged + 16);
    const std::string state = played.State();
    EXPECT_EQ(HandContinued(*m_World, played, 16), state);
}

// A door opens its close-up, whose open event another door of the main scene hears (one of the
// two inputs that block it): nothing fires, but that door's inputs changed. The image the use
// asks for is built once the door has stepped past its opening and holds the input, so the
// game continued from it stands as the game played on (before, no image followed the use).
TEST_F(GamePlayContinue, ADoorWhoseSceneEventIsHeardBuildsAnImageOfItsOpening)
{
    ASSERT_TRUE(m_World->LoadQuest(HandQuest(
        R"(<scene_block guid="B1" id="b1" object="a1" scene="c0"/>
           <scene_block guid="B2" id="b2" object="a0" scene="c1"><block_inputs><i guid="B3"/><i guid="B4"/></block_inputs></scene_block>
           <action_block guid="B4" id="b4" object="a2" active_object=""><correct_commands><sleep a1="16"/></correct_commands></action_block>)",
        R"(<scene_event_block guid="B3" id="b3" event="open"/>)", "")));
    m_World->SetSaveFile(nullptr);
    gameplay::CPlayDriver played(*m_World);
    played.Open();
    ASSERT_TRUE(played.Start());
    HandFrames(played, 3);
    const s32 builds = played.Builds();
    HandClick(played, "a1");
    ASSERT_EQ(played.SceneStackText(), "POND / c0");
    EXPECT_GT(played.Builds(), builds) << "the door's use built no image";
    const std::string state = played.State();
    EXPECT_EQ(HandContinued(*m_World, played, 16), state);
}
