#include "MinigameTestSupport.h"

#include "game/play/SceneLook.h"
#include "graphics/LogCapture.h"
#include "qe/ByteBuffer.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"

using namespace minigametest;

namespace {

class MinigameHost : public MinigameFixture
{
};

using Tags = std::vector<std::string>;

std::vector<u8> SaveHost(game::CMinigameManager& host)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(host.GetSaveSize());
    host.Save(buffer);
    EXPECT_FALSE(buffer.HasOverflowed());
    return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

bool LoadHost(game::CMinigameManager& host, const std::vector<u8>& bytes)
{
    qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
    return host.Load(reader);
}

} // namespace

TEST_F(MinigameHost, MinigamesOfTheTopSceneAreActiveAndShowingAnotherSceneSwapsThem)
{
    Start(Probe("d1", "a") + Probe("d2", "b"), Probe("e1", "r"), Probe("f1", "m"));
    EXPECT_EQ(LiveTags(), (Tags{"a", "b", "r", "m"}));
    EXPECT_EQ(ActiveTags(), (Tags{"a", "b"}));
    EXPECT_TRUE(Host().HasActiveMinigameInScene(Scene("hall")));
    EXPECT_FALSE(Host().HasActiveMinigameInScene(Scene("room2")));
    EXPECT_FALSE(Host().HasMinisceneMinigame(nullptr));

    // A miniscene over the hall, then closed again.
    g_Events.clear();
    Host().OnSceneShown(&ViewOf("closeup"));
    EXPECT_EQ(g_Events, (Tags{"deact:a", "deact:b", "act:m"}));
    EXPECT_EQ(ActiveTags(), (Tags{"m"}));
    EXPECT_TRUE(Host().HasMinisceneMinigame(nullptr));
    EXPECT_TRUE(Host().HasMinisceneMinigame(Scene("closeup")));
    EXPECT_FALSE(Host().HasMinisceneMinigame(Scene("hall")));
    g_Events.clear();
    Host().OnSceneShown(&MainView());
    EXPECT_EQ(g_Events, (Tags{"deact:m", "act:a", "act:b"}));

    // The room's minigame waits until its scene is shown.
    Host().OnSceneShown(&ViewOf("room2"));
    EXPECT_EQ(ActiveTags(), (Tags{"r"}));
    g_Events.clear();
    Frame(16);
    Host().UpdateLayout();
    EXPECT_EQ(g_Events, (Tags{"upd:r", "layout:r"}));
}

TEST_F(MinigameHost, AtMostFiveAreActiveAndMouseEventsStopAtTheFirstTaker)
{
    std::string hall;
    for (int i = 0; i < 6; ++i)
        hall += Probe("d" + std::to_string(i), std::to_string(i));
    Start(hall);
    EXPECT_EQ(Host().GetLiveCount(), 6);
    EXPECT_EQ(ActiveTags(), (Tags{"0", "1", "2", "3", "4"}));

    g_Events.clear();
    g_OnDown = [](game::CMinigame& m) { return static_cast<CProbeMinigame&>(m).Tag == "1"; };
    EXPECT_TRUE(Host().OnMouseDown(CPoint2i(5, 5)));
    EXPECT_EQ(g_Events, (Tags{"down:0", "down:1"}));
    g_OnDown = nullptr;
    g_Events.clear();
    EXPECT_FALSE(Host().OnMouseDown(CPoint2i(5, 5)));
    EXPECT_EQ(g_Events.size(), 5u);
}

TEST_F(MinigameHost, AFinishedMinigameLeavesBothListsInTheSameFrame)
{
    Start(Probe("d1", "a") + Probe("d2", "b") + Probe("d3", "c"));
    ASSERT_EQ(g_Alive, 3);
    Live(0)->Complete();
    g_Events.clear();
    Frame(16);
    EXPECT_EQ(g_Alive, 2);
    EXPECT_EQ(LiveTags(), (Tags{"b", "c"}));
    EXPECT_EQ(ActiveTags(), (Tags{"b", "c"}));
    // The finished block makes the quest save, and building the saved game takes finished
    // minigames out first: the finished one is never called again.
    EXPECT_EQ(g_Events, (Tags{"upd:b", "upd:c"}));
    g_Events.clear();
    Host().OnMouseDown(CPoint2i(1, 1));
    EXPECT_EQ(g_Events, (Tags{"down:b", "down:c"}));
}

TEST_F(MinigameHost, SavedSectionRoundTripsAndRejectsAnotherCountOrAnUnknownGuid)
{
    Start("");
    EXPECT_EQ(Host().GetSaveSize(), 13204);
    const std::vector<u8> none = SaveHost(Host());
    EXPECT_EQ(none, (std::vector<u8>{0, 0, 0, 0}));
    EXPECT_TRUE(LoadHost(Host(), none));

    Start(Probe("d1", "a") + Probe("d2", "b"), Probe("e1", "r"));
    Live(0)->State = 11;
    Live(1)->State = 22;
    Live(2)->State = 33;
    const std::vector<u8> saved = SaveHost(Host());
    ASSERT_EQ(saved.size(), 4u + 3u * 12u);
    EXPECT_EQ(saved[0], 3);
    qe::CBinaryReader guidReader(saved.data() + 4, 8);
    EXPECT_EQ(static_cast<u64>(guidReader.ReadInt64()), Live(0)->GetBlockGuid());
    for (s32 i = 0; i < 3; ++i)
        Live(i)->State = 0;
    EXPECT_TRUE(LoadHost(Host(), saved));
    EXPECT_EQ(Live(0)->State, 11);
    EXPECT_EQ(Live(2)->State, 33);
    EXPECT_FALSE(LoadHost(Host(), none));

    std::vector<u8> two = saved;
    two[0] = 2;
    EXPECT_FALSE(LoadHost(Host(), two));

    // An unknown guid: its state's length is unknown, so the section is damaged.
    std::vector<u8> unknown = saved;
    unknown[4 + 12] ^= 0x5a;
    {
        CScratchLogCapture log;
        EXPECT_FALSE(LoadHost(Host(), unknown));
        EXPECT_TRUE(log.Contains("no minigame of block"));
    }
    // A minigame's own failure, and a truncated section.
    std::vector<u8> bad = saved;
    bad[4 + 8 + 3] = 0x80;
    EXPECT_FALSE(LoadHost(Host(), bad));
    EXPECT_FALSE(LoadHost(Host(), std::vector<u8>(saved.begin(), saved.end() - 2)));
}

// The loaded game makes its minigames in its blocks' order; the saved game's own order comes back
// with their states, for it decides which of them a click reaches first.
TEST_F(MinigameHost, ALoadTakesTheSavedOrderBack)
{
    Start(Probe("d1", "a") + Probe("d2", "b"), Probe("e1", "r"));
    Live(0)->State = 11;
    Live(1)->State = 22;
    std::vector<u8> saved = SaveHost(Host());
    // The saved game had b before a.
    std::swap_ranges(saved.begin() + 4, saved.begin() + 16, saved.begin() + 16);
    ASSERT_TRUE(LoadHost(Host(), saved));
    EXPECT_EQ(LiveTags(), (Tags{"b", "a", "r"}));
    EXPECT_EQ(Live(0)->State, 22);
    EXPECT_EQ(Live(1)->State, 11);
    // A guid twice is one minigame's state twice and the other's never.
    std::vector<u8> twice = SaveHost(Host());
    std::copy(twice.begin() + 4, twice.begin() + 16, twice.begin() + 16);
    EXPECT_FALSE(LoadHost(Host(), twice));
    // A count past what a host ever holds is refused before anything is made for it.
    for (const s32 count : {51, 0x7fffffff}) {
        std::vector<u8> many = saved;
        for (size_t i = 0; i < 4; ++i)
            many[i] = static_cast<u8>(static_cast<u32>(count) >> (8 * i));
        EXPECT_FALSE(LoadHost(Host(), many)) << count;
    }
}

// Fifty minigames in the hall and a fifty-first alone in the second room, where it would be the
// one active minigame had it been taken: it is owned but never activated, run nor saved.
TEST_F(MinigameHost, TheFiftyFirstMinigameIsOwnedNeverRunAndDeletedAtClear)
{
    std::string hall;
    for (int i = 0; i < 50; ++i)
        hall += Probe("d" + std::to_string(100 + i), std::to_string(i));
    CScratchLogCapture log;
    Start(hall, Probe("e1", "50"));
    EXPECT_EQ(g_Alive, 51);
    EXPECT_EQ(Host().GetLiveCount(), 50);
    EXPECT_EQ(Host().GetRefusedCount(), 1);
    EXPECT_EQ(Live(49)->Tag, "49");
    EXPECT_TRUE(log.Contains("more than 50 minigames, 'probe' is ignored"));
    // The hall's first five are the active ones, and the frame runs them.
    g_Events.clear();
    Frame(16);
    EXPECT_EQ(g_Events, (Tags{"upd:0", "upd:1", "upd:2", "upd:3", "upd:4"}));
    g_Events.clear();
    Host().OnSceneShown(&ViewOf("room2"));
    Frame(16);
    EXPECT_EQ(g_Events, (Tags{"deact:0", "deact:1", "deact:2", "deact:3", "deact:4"}));
    EXPECT_EQ(ActiveTags(), Tags{});
    EXPECT_EQ(SaveHost(Host()).size(), 4u + 50u * 12u);

    Host().Clear();
    EXPECT_EQ(g_Alive, 0);
    EXPECT_EQ(Host().GetLiveCount(), 0);
    EXPECT_EQ(Host().GetRefusedCount(), 0);
}

TEST_F(MinigameHost, WalksStaySafeWhenAMinigameChangesTheListsUnderThem)
{
    Start(Probe("d1", "a") + Probe("d2", "b") + Probe("d3", "c"), Probe("e1", "r"));
    qe::CSceneView* room = &ViewOf("room2");
    game::CMinigameManager* host = &Host();

    // "a" shows another scene (as closing its miniscene does): "b" and "c" are no longer active
    // and are not offered the click, nor is "r", which was not active when the walk began.
    g_OnDown = [&](game::CMinigame& m) {
        if (static_cast<CProbeMinigame&>(m).Tag == "a")
            host->OnSceneShown(room);
        return false;
    };
    g_Events.clear();
    EXPECT_FALSE(Host().OnMouseDown(CPoint2i(1, 1)));
    EXPECT_EQ(g_Events, (Tags{"down:a", "deact:a", "deact:b", "deact:c", "act:r"}));

    // "r" shows the hall again: the hall's minigames are called once each, "r" not twice.
    g_OnDown = [&](game::CMinigame& m) {
        if (static_cast<CProbeMinigame&>(m).Tag == "r")
            host->OnSceneShown(&MainView());
        return false;
    };
    g_Events.clear();
    EXPECT_FALSE(Host().OnMouseDown(CPoint2i(1, 1)));
    EXPECT_EQ(g_Events, (Tags{"down:r", "deact:r", "act:a", "act:b", "act:c"}));

    // "a" clears the host (a level change) from its click: everything is deleted once the walk
    // is over, nobody else is called, and "a" itself stays valid until it returns.
    g_OnDown = [&](game::CMinigame& m) {
        auto& probe = static_cast<CProbeMinigame&>(m);
        if (probe.Tag == "a")
        {
            host->Clear();
            probe.Tag = "a-after-clear";
        }
        return true;
    };
    g_Events.clear();
    EXPECT_TRUE(Host().OnMouseDown(CPoint2i(1, 1)));
    EXPECT_EQ(g_Events, (Tags{"down:a"}));
    EXPECT_EQ(g_Alive, 0);
    EXPECT_EQ(Host().GetLiveCount(), 0);
    EXPECT_EQ(Host().GetActiveCount(), 0);
}

// The first tutorial steps keep clicks off the scenes, but a minigame is still offered them.
TEST_F(MinigameHost, DuringTheFirstTutorialStepsClicksStillReachTheMinigames)
{
    Start(Probe("d1", "a"));
    g_OnDown = [](game::CMinigame&) { return true; };
    for (s32 step : {0, 4})
    {
        SCOPED_TRACE(step);
        Window->SetTutorialStep(step);
        ASSERT_EQ(Window->GetTutorialStep(), step);
        g_Events.clear();
        EXPECT_TRUE(Click(700, 400));
        EXPECT_EQ(g_Events, (Tags{"down:a"}));
    }
    g_OnDown = nullptr;
}

namespace {

// The fixture quest with a knob in the close-up, which a puzzle there lays out; `closeupObjects`
// are further pictures of the close-up.
std::string BoardQuestXml(const std::string& hall, const std::string& closeup, const std::string& room2 = "",
                          const std::string& closeupObjects = "")
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="room2" guid="12" size="1366 768" work_area="0 0 1366 768"/>
<scene id="closeup" guid="13" flags="2" size="600 400" work_area="0 0 600 400"/>
</quest></Structure>
<scene_content guid="11"><objects>
<image id="lamp" guid="b2" image_id="lamp" offset="500 300" size="10 10"/>
</objects><scripts>)" +
           hall + R"(</scripts></scene_content>
<scene_content guid="12"><objects/><scripts>)" +
           room2 + R"(</scripts></scene_content>
<scene_content guid="13"><objects><image id="knob" guid="k1" image_id="lamp" offset="300 200" size="10 10"/>)" +
           closeupObjects + "</objects><scripts>" + closeup + "</scripts></scene_content></quest_data>";
}

class MinigameHostBoard : public MinigameFixture
{
protected:
    void OpenCloseup()
    {
        ASSERT_TRUE(Window->OpenScene("closeup", false, false));
        Frames(2, 16);
        ASSERT_EQ(Window->GetSceneStack().GetTopView()->GetScene(), Scene("closeup"));
    }
    CProbeMinigame* Tagged(const std::string& tag)
    {
        for (s32 i = 0; i < Host().GetLiveCount(); ++i)
            if (Live(i)->Tag == tag)
                return Live(i);
        return nullptr;
    }
    // The probe of that tag solved, and the frame in which its block is done.
    u64 Solve(const std::string& tag)
    {
        CProbeMinigame* probe = Tagged(tag);
        EXPECT_NE(probe, nullptr) << tag;
        if (!probe)
            return 0;
        const u64 guid = probe->GetBlockGuid();
        probe->Complete();
        Frame(16);
        EXPECT_EQ(Tagged(tag), nullptr) << tag << " is still live";
        return guid;
    }
    qe::CSceneObject* Knob() { return Scene("closeup")->FindObject("knob"); }
    static s32 CountOf(const std::vector<u8>& section)
    {
        qe::CBinaryReader reader(section.data(), static_cast<s32>(section.size()));
        return reader.ReadInt32();
    }
    bool LoadWithBoards(const std::vector<u8>& bytes, u64 guid, const char* scene)
    {
        qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
        return Host().Load(reader, {}, [&](u64 blockGuid) { return blockGuid == guid ? Scene(scene) : nullptr; });
    }
};

} // namespace

// Solved in its shown close-up, a puzzle leaves its board there: the section keeps the close-up's
// look after the live minigames, counted with them, for as long as the close-up shows; loaded, the
// board stands again, and its puzzle is known solved for the next save. A section holding the board
// twice, or read without knowing the puzzle solved, is refused.
TEST_F(MinigameHostBoard, APuzzleSolvedOnScreenKeepsItsBoardWhileItsSceneShows)
{
    StartQuestXml(BoardQuestXml(Probe("d1", "a"), Probe("c1", "m")));
    ASSERT_NO_FATAL_FAILURE(OpenCloseup());
    Knob()->SetPosition(CVector2(420.0f, 250.0f));
    const u64 guid = Solve("m");
    EXPECT_EQ(Host().GetSolvedCount(), 1);
    const std::vector<u8> saved = SaveHost(Host());
    EXPECT_EQ(CountOf(saved), 2);
    EXPECT_EQ(saved.size(), 4u + 12u + 8u + static_cast<size_t>(game::CSceneLook::GetSize(*Scene("closeup"))));

    // The close-up closed: the board is no longer on screen, and no longer saved.
    Window->GetSceneStack().CloseScene("closeup");
    Frames(2, 16);
    EXPECT_EQ(CountOf(SaveHost(Host())), 1);

    // A fresh game of the same quest, its close-up puzzle solved off screen: the section read
    // brings the board back.
    StartQuestXml(BoardQuestXml(Probe("d1", "a"), Probe("c1", "m")));
    ASSERT_NE(Knob()->GetPosition(), CVector2(420.0f, 250.0f));
    Solve("m");
    EXPECT_EQ(Host().GetSolvedCount(), 0);
    ASSERT_TRUE(LoadWithBoards(saved, guid, "closeup"));
    EXPECT_EQ(Knob()->GetPosition(), CVector2(420.0f, 250.0f));
    EXPECT_EQ(Host().GetSolvedCount(), 1);
    // The boards kept are the loaded section's: loaded again, it is the same one board.
    ASSERT_TRUE(LoadWithBoards(saved, guid, "closeup"));
    EXPECT_EQ(Host().GetSolvedCount(), 1);

    // The board twice.
    std::vector<u8> twice = saved;
    twice.insert(twice.end(), saved.begin() + 16, saved.end());
    twice[0] = 3;
    EXPECT_FALSE(LoadWithBoards(twice, guid, "closeup"));
    // Read as a build that does not know the puzzle solved reads it: its length is unknown.
    {
        CScratchLogCapture log;
        EXPECT_FALSE(LoadHost(Host(), saved));
        EXPECT_TRUE(log.Contains("no minigame of block"));
    }
    // A board cut short.
    EXPECT_FALSE(LoadWithBoards(std::vector<u8>(saved.begin(), saved.end() - 3), guid, "closeup"));
    // A level's end forgets its boards with its puzzles.
    ASSERT_TRUE(LoadWithBoards(saved, guid, "closeup"));
    Host().Clear();
    EXPECT_EQ(Host().GetSolvedCount(), 0);

    // A game whose close-up has a second puzzle, still live: a section with that puzzle's state
    // and the board of its close-up is refused, the board being that puzzle's to lay out.
    StartQuestXml(BoardQuestXml(Probe("d1", "a"), Probe("c1", "m") + Probe("c2", "n")));
    Solve("m");
    std::vector<u8> underLive = SaveHost(Host());
    ASSERT_EQ(CountOf(underLive), 2);
    ASSERT_TRUE(LoadWithBoards(underLive, guid, "closeup"));
    underLive.insert(underLive.end(), saved.begin() + 16, saved.end());
    underLive[0] = 3;
    EXPECT_FALSE(LoadWithBoards(underLive, guid, "closeup"));
}

// A puzzle solved off screen leaves no board; a scene another live puzzle still lays out is that
// puzzle's to lay out at the load; two puzzles solved in one scene leave one board.
TEST_F(MinigameHostBoard, ABoardIsKeptOnlyOfAShownSceneNoLivePuzzleLaysOut)
{
    StartQuestXml(BoardQuestXml(Probe("d1", "a"), Probe("c1", "m") + Probe("c2", "n"), Probe("e1", "r")));
    ASSERT_NO_FATAL_FAILURE(OpenCloseup());
    Solve("r");
    EXPECT_EQ(Host().GetSolvedCount(), 0) << "a puzzle solved off screen left a board";
    Solve("m");
    EXPECT_EQ(Host().GetSolvedCount(), 1);
    EXPECT_EQ(CountOf(SaveHost(Host())), 2) << "the close-up's other puzzle still lays it out";
    Solve("n");
    EXPECT_EQ(Host().GetSolvedCount(), 1);
    EXPECT_EQ(CountOf(SaveHost(Host())), 2) << "one board and the hall's live puzzle";
}

// The section keeps its room: a board beyond what is left of it, or beyond the host's count of
// minigames, is not kept (and says so), and the section stays whole.
TEST_F(MinigameHostBoard, ABoardBeyondTheSectionsRoomIsNotKept)
{
    // 300 more pictures in the close-up: a look larger than the whole section.
    std::string many;
    for (s32 i = 0; i < 300; ++i)
        many += "<image id=\"p" + std::to_string(i) + "\" guid=\"pp" + std::to_string(i) +
                "\" image_id=\"lamp\" offset=\"10 10\" size=\"4 4\"/>";
    StartQuestXml(BoardQuestXml(Probe("d1", "a"), Probe("c1", "m"), "", many));
    ASSERT_NO_FATAL_FAILURE(OpenCloseup());
    ASSERT_GT(game::CSceneLook::GetSize(*Scene("closeup")), game::CMinigameManager::kSaveSize);
    Solve("m");
    {
        CScratchLogCapture log;
        EXPECT_EQ(CountOf(SaveHost(Host())), 1);
        EXPECT_TRUE(log.Contains("no room for the solved board of 'closeup'"));
    }

    // 49 puzzles in the hall, and a fiftieth that the close-up's solve frees: with fifty live,
    // a board would be one entry past what a host holds.
    std::string hall;
    for (s32 i = 0; i < 49; ++i)
        hall += Probe("d" + std::to_string(100 + i), std::to_string(i));
    hall += R"(<minigame_block guid="q50" id="mg_q50" minigame="probe"><unblock_inputs><i guid="c1"/></unblock_inputs>)"
            R"(<arguments><argument key="tag" value="late"/></arguments></minigame_block>)";
    StartQuestXml(BoardQuestXml(hall, Probe("c1", "m")));
    ASSERT_NO_FATAL_FAILURE(OpenCloseup());
    Solve("m");
    ASSERT_EQ(Host().GetLiveCount(), 50);
    EXPECT_EQ(Host().GetSolvedCount(), 1);
    CScratchLogCapture log;
    const std::vector<u8> saved = SaveHost(Host());
    EXPECT_EQ(CountOf(saved), 50);
    EXPECT_EQ(saved.size(), 4u + 50u * 12u);
    EXPECT_TRUE(log.Contains("no room for the solved board of 'closeup'"));
    EXPECT_TRUE(LoadHost(Host(), saved));
}
