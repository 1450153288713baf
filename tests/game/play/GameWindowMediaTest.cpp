/*
 * Tests how a started level drives its media: ambient sounds and music tracks listed per quest
 * level in XML property files that the window reads when a game starts. The fixture declares the
 * sounds and writes both files for quest "q0"; each test then builds a window, starts the game,
 * runs frames and checks the audio layer. Music choice is fixed by swapping the random source for
 * a counter, and one test saves while a script sleeps, then continues from that save to check that
 * media resumes at once. Missing level entries are checked through captured log lines.
 */
#include "GameWindowTestSupport.h"

#include "game/play/BackgroundSounds.h"
#include "game/play/LevelMusic.h"
#include "game/play/SceneStack.h"
#include "graphics/LogCapture.h"
#include "qe/BlockBase.h"
#include "qe/Quest.h"
#include "qe/ScriptData.h"
#include "qe/ScriptEnvironment.h"

namespace {

class GameWindowMedia : public gamewindowtest::GameWindowFixture
{
protected:
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        // Two music ids share one file, so the tracks differ only in their ids.
        DeclareSounds(R"(<sound id="wind" file="wind.ogg"/><sound id="m0" file="m.ogg"/><sound id="m1" file="m.ogg"/>)",
                      {"wind.ogg", "m.ogg"});
        // The wind plays from the start in the hall at 0.5, which the first test reads back as a
        // volume of 50.
        Folder.Write("program/properties/background_sounds.xml",
                     R"(<?xml version="1.0"?><levels><level id="q0"><s id="wind" play_from_start="true">)"
                     R"(<scene id="hall" vol="0.5"/></s></level></levels>)");
        Folder.Write("program/properties/tracks.xml",
                     R"(<?xml version="1.0"?><tracks><level id="q0"><t id="m0"/><t id="m1"/></level></tracks>)");
    }
    // An id of zero or below stands for no sound, so it counts as not playing without asking the
    // audio layer.
    bool Plays(s32 id) const { return id > 0 && Audio.IsPlaying(id); }

    // The scripts of that quest, compiled from a tree of their own (the fixture's keeps the quest
    // it was first loaded with).
    void LoadScriptedQuest(const std::string& xml)
    {
        // The quests go to the fixture's loader, while the scripts are compiled from this
        // fixture's own settings tree.
        LoadQuests(xml);
        ASSERT_TRUE(Scripts.LoadXmlText(xml));
        qe::CScriptData::Instance().Compile(Scripts.GetFirstChild());
    }

    // Holds the parsed quest text whose first child LoadScriptedQuest compiles.
    lv::core::CSettings Scripts;
};

// Quest "q0": the hall's chest, whose use an answer hears and then waits 20 s.
std::string AnsweredChestQuestXml()
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="01" flags="1" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="01"><objects><area id="chest" guid="b5" offset="320 120" size="40 40"><point offset="300 100"/>
<point offset="340 100"/><point offset="340 140"/><point offset="300 140"/></area></objects><scripts>
<action_block guid="c2" id="open chest" object="chest" active_object=""><correct_commands><show a1="hall/chest"/></correct_commands></action_block>
<auto_action_block guid="c3" id="chest opened"><unblock_inputs><i guid="c2"/></unblock_inputs>
<commands><sleep a1="20000"/></commands></auto_action_block></scripts></scene_content></quest_data>)";
}

TEST_F(GameWindowMedia, AStartedLevelPlaysItsAmbientSoundsAndTheSceneStackMovesThem)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    game::CBackgroundSounds& sounds = Window->GetBackgroundSounds();
    ASSERT_EQ(sounds.GetSoundCount(), 1);
    EXPECT_TRUE(Plays(sounds.GetSoundId("wind")));
    EXPECT_FLOAT_EQ(Audio.GetSoundVolume(sounds.GetSoundId("wind")), 50.0f);
    // room2 has no entry for the wind, so moving the stack there stops it being active.
    Window->GetSceneStack().ShowScene(Window->GetQuest()->FindScene("room2"));
    EXPECT_FALSE(sounds.IsActive("wind"));
}

TEST_F(GameWindowMedia, StopMusicEndsTheTrackAndANewOneStartsOnlyWhenTheScriptsRun)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    game::CLevelMusic& music = Window->GetLevelMusic();
    s32 draw = 0;
    // The level music draws its track through this lambda, so the test chooses the next track by
    // setting draw.
    music.SetRandomSource([&draw] { return draw; });
    Frame(16);
    ASSERT_EQ(music.GetCurrent(), 1);
    const s32 first = music.GetCurrentSoundId();
    EXPECT_TRUE(Plays(first));

    // Clicking at (320, 120) lands inside the chest's square from (300, 100) to (340, 140).
    EXPECT_TRUE(Click(320, 120)); // the chest's block sleeps 20 s
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused());
    Window->StopMusic();
    Frame(16);
    EXPECT_FALSE(Audio.IsPlaying(first));
    draw = 1;
    // Ten seconds pass with the scripts still asleep, and no new track may start meanwhile, even
    // with draw changed.
    Frames(100, 100);
    EXPECT_EQ(music.GetCurrent(), -1);
    // At most 150 frames of 100 ms, 15 s more, outlast what remains of the 20 s sleep.
    for (int i = 0; i < 150 && Window->GetQuest()->IsScriptPaused(); ++i)
        Frame(100);
    ASSERT_FALSE(Window->GetQuest()->IsScriptPaused());
    Frame(16);
    // With draw now 1 the track after the stop is index 0, unlike the first pick of 1 with draw 0.
    EXPECT_EQ(music.GetCurrent(), 0);
    EXPECT_TRUE(Plays(music.GetCurrentSoundId()));
}

// A game continued while an answer holds the scripts sounds as the game played on: the answer
// runs again from the first frame, in which no new track may start, yet its music and ambience
// play from the continue.
TEST_F(GameWindowMedia, AGameContinuedWhileAnAnswerRunsHasItsMusicAndAmbienceAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(LoadScriptedQuest(AnsweredChestQuestXml()));
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frame(16);
    // The chest used as a solve lands: the image is built as the answer starts.
    qe::scripts::CBlockBase* chest = Window->GetQuest()->GetScriptEnvironment()->FindBlock("open chest");
    ASSERT_NE(chest, nullptr);
    // Activating the block runs its answer, so the save below is written while the sleep holds the
    // scripts.
    chest->Activate();
    Frame(16);
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused());
    ASSERT_TRUE(Plays(Window->GetLevelMusic().GetCurrentSoundId()));
    ASSERT_TRUE(Plays(Window->GetBackgroundSounds().GetSoundId("wind")));
    Window->WriteSaveFile();

    // A fresh window that starts the game continues from the save just written.
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    for (s32 frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        Frame(16);
        ASSERT_TRUE(Window->GetQuest()->IsScriptPaused()) << "the answer does not run at the continue";
        EXPECT_TRUE(Plays(Window->GetLevelMusic().GetCurrentSoundId()));
        EXPECT_TRUE(Plays(Window->GetBackgroundSounds().GetSoundId("wind")));
    }
}

TEST_F(GameWindowMedia, MissingLevelsAreReported)
{
    CScratchLogCapture log;
    // Empty level lists leave "q0" in neither file, which the start reports in the log.
    Folder.Write("program/properties/background_sounds.xml", R"(<?xml version="1.0"?><levels/>)");
    Folder.Write("program/properties/tracks.xml", R"(<?xml version="1.0"?><tracks/>)");
    MakeWindow();
    Window->StartGame(false, false, false, false);
    EXPECT_TRUE(log.Contains("Can't find level 'q0' in background_sounds.xml")) << log.Text();
    EXPECT_TRUE(log.Contains("Can't find level 'q0' in music tracks file")) << log.Text();
}

} // namespace
