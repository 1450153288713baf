// What a game ended in the middle of the scripts' work continues with. Every kind of event that
// tells blocks of it (a puzzle's solve, a use, a close-up's opening and closing, a cycle freed) is
// heard by every kind of listener; the game is ended (quit, or killed after the last image was
// written) at once, half a second, a second and a half after the event and after its answers
// have played, and continued in a new window. Each listener then stands as before the event or
// as after it, all of them alike and as the event itself stands: never a way left locked by a
// solve that opened it, nor a minigame started twice. A tree whose commands open a close-up
// whose own commands run as it opens keeps its item once.
#include "MinigameTestSupport.h"
#include "SceneStackTestSupport.h"

#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudInventory.h"
#include "game/play/GameCommands.h"
#include "graphics/LogCapture.h"
#include "qe/ActionBlock.h"
#include "qe/BlockBase.h"
#include "qe/SceneBlock.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// An area of 40 x 40 centred there.
std::string RoundArea(const std::string& id, const std::string& guid, s32 x, s32 y)
{
    const std::string l = std::to_string(x - 20), r = std::to_string(x + 20), t = std::to_string(y - 20),
                      b = std::to_string(y + 20);
    return "<area id=\"" + id + "\" guid=\"" + guid + "\" offset=\"" + std::to_string(x) + " " + std::to_string(y) +
           "\" size=\"40 40\"><point offset=\"" + l + " " + t + "\"/><point offset=\"" + r + " " + t +
           "\"/><point offset=\"" + r + " " + b + "\"/><point offset=\"" + l + " " + b + "\"/></area>";
}

// A hidden image, shown by a listener's answer.
std::string RoundMark(const std::string& id, const std::string& guid)
{
    return "<image id=\"" + id + "\" guid=\"" + guid +
           "\" image_id=\"solid\" color=\"-1\" offset=\"700 600\" size=\"10 10\" object_flags=\"2\"/>";
}

std::string RoundInputs(const char* list, const std::string& guid)
{
    return std::string("<") + list + "><i guid=\"" + guid + "\"/></" + list + ">";
}

// The events, each told to a listener of every kind.
struct SSource
{
    const char* name;
    const char* guid;
};
const SSource kSources[] = {{"a puzzle's solve", "S1"},
                            {"a use", "S2"},
                            {"a close-up's opening", "S3"},
                            {"a close-up's closing", "S4"},
                            {"a cycle freed", "S5"}};
constexpr s32 kListenerKinds = 8;
const char* const kListenerNames[kListenerKinds] = {
    "an answer that waits", "a way it unblocks", "a way it blocks", "a use it allows", "an or block",
    "a group's member",     "a puzzle it frees", "an answer at once in a later scene"};

// The hall's listeners of source k (1-based), and the marks they show.
void RoundListeners(s32 k, std::string& objects, std::string& scripts, std::string& room2Scripts)
{
    const std::string K = std::to_string(k), S = kSources[k - 1].guid, L = "L" + K;
    const s32 x = 100 + 200 * (k - 1);
    objects += RoundMark("mk" + K + "_1", L + "m1") + RoundMark("mk" + K + "_6", L + "m6") + RoundMark("mk" + K + "_8", L + "m8") +
               RoundArea("way" + K + "_2", L + "a2", x, 420) + RoundArea("way" + K + "_3", L + "a3", x + 50, 420) +
               RoundArea("use" + K + "_4", L + "a4", x + 100, 420);
    scripts += "<auto_action_block guid=\"" + L + "1\" id=\"answer" + K + "\">" + RoundInputs("unblock_inputs", S) +
               "<commands><sequence><sleep a1=\"1000\"/><show a1=\"hall/mk" + K +
               "_1\"/></sequence></commands></auto_action_block>";
    scripts += "<scene_block guid=\"" + L + "2\" id=\"unblocked" + K + "\" object=\"way" + K + "_2\" scene=\"room2\">" +
               RoundInputs("unblock_inputs", S) + "</scene_block>";
    scripts += "<scene_block guid=\"" + L + "3\" id=\"blocked" + K + "\" object=\"way" + K + "_3\" scene=\"room2\">" +
               RoundInputs("block_inputs", S) + "</scene_block>";
    scripts += "<action_block guid=\"" + L + "4\" id=\"allowed" + K + "\" object=\"use" + K +
               "_4\" active_object=\"\">" + RoundInputs("condition_inputs", S) + "<correct_commands><show a1=\"hall/mk" + K +
               "_1\"/></correct_commands></action_block>";
    scripts += "<or_block guid=\"" + L + "5\" id=\"either" + K + "\">" + RoundInputs("inputs", S) + "</or_block>";
    scripts += "<group guid=\"" + L + "6\" id=\"group" + K + "\">" + RoundInputs("unblock_inputs", S) +
               "<column><auto_action_block guid=\"" + L + "6a\" id=\"member" + K + "\"><commands><show a1=\"hall/mk" +
               K + "_6\"/></commands></auto_action_block></column></group>";
    scripts += "<minigame_block guid=\"" + L + "7\" id=\"freed" + K + "\" minigame=\"probe\"><arguments><argument " +
               "key=\"tag\" value=\"k" + K + "\"/></arguments>" + RoundInputs("unblock_inputs", S) + "</minigame_block>";
    room2Scripts += "<auto_action_block guid=\"" + L + "8\" id=\"later" + K + "\">" + RoundInputs("unblock_inputs", S) +
                    "<commands><show a1=\"hall/mk" + K + "_8\"/></commands></auto_action_block>";
}

// The sources: a probe puzzle in the hall, the box's use with the second lamp, the close-ups
// "cu_open" (opened by the game, not inside a door's use, so that its notice is the outermost)
// and "cu_close", and a cycle that the lever's use frees. Then the shelf, whose use takes
// the lamp, opens a close-up whose open event has commands of its own, and waits.
std::string RoundQuestXml()
{
    std::string hall, hallScripts, room2Scripts;
    hall += RoundArea("box", "o1", 120, 120) + RoundArea("lever", "o2", 220, 120) + RoundArea("door_open", "o3", 320, 120) +
            RoundArea("member", "o4", 420, 120) + RoundArea("shelf", "o5", 520, 120) + RoundArea("shelf2", "o6", 620, 120) +
            RoundArea("shelf3", "o7", 720, 120) +
            "<image id=\"lamp\" guid=\"o8\" image_id=\"solid\" color=\"-1\" offset=\"820 120\" size=\"40 40\"/>" +
            "<image id=\"lamp2\" guid=\"o9\" image_id=\"solid\" color=\"-1\" offset=\"920 120\" size=\"40 40\"/>" +
            "<image id=\"lamp3\" guid=\"oa\" image_id=\"solid\" color=\"-1\" offset=\"1020 120\" size=\"40 40\"/>";
    hallScripts += "<minigame_block guid=\"S1\" id=\"puzzle\" minigame=\"probe\"><arguments><argument key=\"tag\" "
                   "value=\"puzzle\"/></arguments></minigame_block>";
    hallScripts += "<action_block guid=\"S2\" id=\"box\" object=\"box\" active_object=\"hall/lamp2\"><correct_commands>"
                   "<hide a1=\"hall/lamp3\"/></correct_commands></action_block>";
    hallScripts += "<scene_block guid=\"D3\" id=\"to_cu_open\" object=\"door_open\" scene=\"cu_open\"/>";
    hallScripts += "<action_block guid=\"S5l\" id=\"lever\" object=\"lever\" active_object=\"\"><correct_commands>"
                   "<show a1=\"hall/lamp3\"/></correct_commands></action_block>";
    hallScripts += "<cycle guid=\"S5\" id=\"cycle\">" + RoundInputs("unblock_inputs", "S5l") +
                   "<column><action_block guid=\"S5m\" id=\"cycled\" object=\"member\" active_object=\"\">"
                   "<correct_commands><show a1=\"hall/lamp3\"/></correct_commands></action_block></column></cycle>";
    // The shelves: take a lamp, open a close-up whose open event runs commands (waiting, at once,
    // or a command that asks for a save), then wait.
    const char* const shelves[][3] = {{"shelf", "lamp", "mini2"}, {"shelf2", "lamp2", "mini3"}, {"shelf3", "lamp", "mini4"}};
    for (s32 i = 0; i < 3; ++i)
        hallScripts += std::string("<action_block guid=\"T") + std::to_string(i) + "\" id=\"" + shelves[i][0] +
                       "\" object=\"" + shelves[i][0] + "\" active_object=\"\"><correct_commands><sequence><take a1=\"hall/" +
                       shelves[i][1] + "\"/><open_scene a1=\"" + shelves[i][2] +
                       "\"/><sleep a1=\"3000\"/></sequence></correct_commands></action_block>";
    for (s32 k = 1; k <= 5; ++k)
        RoundListeners(k, hall, hallScripts, room2Scripts);
    // A greeting that the hall's opening allows, reset by its cycle once used.
    hall += RoundArea("greet", "og", 1120, 120);
    hallScripts += "<scene_event_block guid=\"HE\" id=\"hall_opened\" event=\"open\"/>"
                   "<cycle guid=\"HC\" id=\"greetings\"><loop_blocks><i guid=\"HA\"/></loop_blocks><column>"
                   "<action_block guid=\"HA\" id=\"greeted\" object=\"greet\" active_object=\"\">"
                   "<condition_inputs><i guid=\"HE\"/></condition_inputs><correct_commands><show a1=\"hall/lamp3\"/>"
                   "</correct_commands></action_block></column></cycle>";

    const auto scene = [](const std::string& id, const std::string& guid, const char* flags, const char* size) {
        return "<scene id=\"" + id + "\" guid=\"" + guid + "\" flags=\"" + flags + "\" size=\"" + size +
               "\" work_area=\"0 0 " + size + "\"/>";
    };
    const auto content = [](const std::string& guid, const std::string& objects, const std::string& scripts) {
        return "<scene_content guid=\"" + guid + "\"><objects>" + objects + "</objects><scripts>" + scripts +
               "</scripts></scene_content>";
    };
    const auto event = [](const std::string& guid, const char* kind, const std::string& commands) {
        return "<scene_event_block guid=\"" + guid + "\" id=\"" + kind + "\" event=\"" + kind + "\">" + commands +
               "</scene_event_block>";
    };
    std::string xml = "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">" +
                      scene("hall", "h1", "1", "1366 768") + scene("room2", "h2", "0", "1366 768") +
                      scene("cu_open", "h3", "2", "200 100") + scene("cu_close", "h4", "2", "200 100") +
                      scene("mini2", "h5", "2", "200 100") + scene("mini3", "h6", "2", "200 100") +
                      scene("mini4", "h7", "2", "200 100") + "</quest></Structure>";
    xml += content("h1", hall, hallScripts) + content("h2", "", room2Scripts);
    xml += content("h3", "", event("S3", "open", ""));
    xml += content("h4", "", event("S4", "close", ""));
    xml += content("h5", "", event("E5", "open", "<commands><sleep a1=\"200\"/></commands>"));
    xml += content("h6", "", event("E6", "open", "<commands><show a1=\"hall/lamp3\"/></commands>"));
    xml += content("h7", "", event("E7", "open", "<commands><disable_hide_hud/></commands>"));
    return xml + "</quest_data>";
}

// How the game ends: the quit, which writes the game as it stands where it may, or a kill after
// the last image had been written (the 15 s autosave writes the last image as it is).
enum class EEnd
{
    Quit,
    Kill,
};

class SavedGameRound : public scenestacktest::StackFixture
{
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        if (HasFatalFailure())
            return;
        game::RegisterGameCommands();
        qe::CMinigameFactory::Instance().Register("probe", minigametest::MakeProbe);
        LoadStackQuest(RoundQuestXml());
    }
    void TearDown() override
    {
        Window.reset();
        StackFixture::TearDown();
        qe::CMinigameFactory::Instance().Unregister("probe");
        EXPECT_EQ(minigametest::g_Alive, 0);
    }

    // A new game, without a saved game of an earlier case.
    void StartAfresh()
    {
        game::CSaveFileWriter::Instance().Wait();
        std::filesystem::remove(SavePathText());
        std::filesystem::remove(SavePathText(".bp"));
        Start();
    }
    void Wait(s32 ms)
    {
        for (s32 t = 0; t < ms; t += 16)
            Frame(16);
    }
    void End(EEnd how)
    {
        if (how == EEnd::Quit)
            Window->WriteFreshSaveFile();
        else
            Window->WriteSaveFile();
        game::CSaveFileWriter::Instance().Wait();
        Window.reset();
    }
    // The game continued from its file as the menu's play button continues it, its scripts run
    // until every answer has played.
    void Continue(s32 wait = 3000)
    {
        CScratchLogCapture log;
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        ASSERT_FALSE(log.Contains("saved game:")) << log.Text();
        ASSERT_NE(Window->GetQuest(), nullptr);
        Wait(wait);
    }

    qe::scripts::CBlockBase* Block(const char* id) { return Window->GetQuest()->GetScriptEnvironment()->FindBlock(id); }
    bool Done(const char* id)
    {
        qe::scripts::CBlockBase* block = Block(id);
        return block && (block->GetFlags() & 1) != 0;
    }
    bool Shown(const std::string& object)
    {
        const qe::CSceneObject* found = Scene("hall")->FindObject(object.c_str());
        return found && !found->HasFlags(qe::CSceneObject::kHidden);
    }
    s32 LiveProbes(const std::string& tag)
    {
        s32 count = 0;
        game::CMinigameManager& host = Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
            if (const auto* probe = dynamic_cast<const minigametest::CProbeMinigame*>(host.GetLive(i)))
                count += probe->Tag == tag;
        return count;
    }
    // Whether each of source k's listeners stands as after the event.
    std::vector<bool> Heard(s32 k)
    {
        const std::string K = std::to_string(k);
        const auto* unblocked = dynamic_cast<qe::scripts::CSceneBlock*>(Block(("unblocked" + K).c_str()));
        const auto* blocked = dynamic_cast<qe::scripts::CSceneBlock*>(Block(("blocked" + K).c_str()));
        const auto* allowed = dynamic_cast<qe::scripts::CActionBlock*>(Block(("allowed" + K).c_str()));
        EXPECT_TRUE(unblocked && blocked && allowed);
        if (!unblocked || !blocked || !allowed)
            return {};
        const s32 probes = LiveProbes("k" + K);
        EXPECT_LE(probes, 1) << "the freed puzzle was started twice";
        return {Shown("mk" + K + "_1") && Done(("answer" + K).c_str()),
                unblocked->IsAvailable(),
                !blocked->IsAvailable(),
                allowed->IsReady(),
                Done(("either" + K).c_str()),
                Shown("mk" + K + "_6"),
                probes == 1,
                Shown("mk" + K + "_8")};
    }
    // The event of source k, as the player makes it.
    void Prepare(s32 k)
    {
        if (k == 2) {
            Window->GetHud().GetCursorItem().TakeObject(Scene("hall")->FindObject("lamp2"), false);
            ASSERT_FALSE(Window->GetHud().GetCursorItem().IsEmpty());
        }
        if (k == 4) {
            Window->OpenScene("cu_close", false, false);
            Wait(500);
            ASSERT_STREQ(TopName(), "cu_close");
        }
    }
    void MakeEvent(s32 k)
    {
        switch (k) {
        case 1:
            Block("puzzle")->Activate();
            Frame(16);
            ASSERT_TRUE(Done("puzzle"));
            break;
        case 2:
            ClickThrough(CPoint2i(120, 120));
            Frame(16);
            ASSERT_TRUE(Done("box"));
            break;
        case 3:
            Window->OpenScene("cu_open", false, false);
            Frame(16);
            ASSERT_STREQ(TopName(), "cu_open");
            break;
        case 4:
            ClickThrough(CPoint2i(20, 20));
            Frame(16);
            ASSERT_STREQ(TopName(), "hall");
            break;
        case 5:
            ClickThrough(CPoint2i(220, 120));
            Frame(16);
            ASSERT_TRUE(Done("lever"));
            break;
        }
    }
    // Whether source k's event stands as made; -1 when it leaves nothing of its own (a scene's
    // event is told and gone).
    s32 Made(s32 k)
    {
        switch (k) {
        case 1:
            return Done("puzzle");
        case 2:
            return Done("box");
        case 5:
            return Done("lever");
        default:
            return -1;
        }
    }
};

} // namespace

TEST_F(SavedGameRound, EveryListenerStandsAsBeforeTheEventOrAsAfterItAllAlike)
{
    const s32 afters[] = {0, 500, 1500, 3000};
    for (s32 k = 1; k <= 5; ++k)
        for (const s32 after : afters)
            for (const EEnd end : {EEnd::Quit, EEnd::Kill}) {
                SCOPED_TRACE(testing::Message() << kSources[k - 1].name << ", the game "
                                                << (end == EEnd::Quit ? "quit " : "killed ") << after << " ms after it");
                StartAfresh();
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_NO_FATAL_FAILURE(Prepare(k));
                // The first image of the game, before the event.
                Window->WriteFreshSaveFile();
                ASSERT_NO_FATAL_FAILURE(MakeEvent(k));
                Wait(after);
                if (after >= 3000) {
                    const std::vector<bool> played = Heard(k);
                    ASSERT_EQ(played, std::vector<bool>(kListenerKinds, true)) << "the event's answers did not play";
                }
                End(end);
                ASSERT_NO_FATAL_FAILURE(Continue());
                const std::vector<bool> heard = Heard(k);
                ASSERT_EQ(heard.size(), static_cast<size_t>(kListenerKinds));
                const s32 made = Made(k);
                const bool isAfter = made >= 0 ? made == 1 : heard[0];
                for (s32 l = 0; l < kListenerKinds; ++l)
                    EXPECT_EQ(heard[static_cast<size_t>(l)], isAfter)
                        << kListenerNames[l] << (isAfter ? " missed the event" : " heard an event that never was");
                // A solve reaches the save before its answer plays: it is never lost.
                if (k == 1) {
                    EXPECT_TRUE(isAfter) << "the solve was lost";
                }
            }
}

// The shelf's use takes a lamp and opens a close-up whose open event runs commands while the
// shelf's tree is still being built: a wait, commands that end at once, a command that asks for
// a save. A game ended half a second later continues either before the use (no lamp, the shelf
// offered) or after it; used again where it is offered, the lamp is in the inventory once.
TEST_F(SavedGameRound, ATreeThatOpensACloseUpWithCommandsKeepsItsItemOnce)
{
    const char* const shelves[][2] = {{"shelf", "520"}, {"shelf2", "620"}, {"shelf3", "720"}};
    for (const auto& [shelf, x] : shelves) {
        SCOPED_TRACE(shelf);
        StartAfresh();
        ASSERT_FALSE(HasFatalFailure());
        Window->WriteFreshSaveFile();
        const CPoint2i at(std::stoi(x), 120);
        ClickThrough(at);
        Frame(16);
        ASSERT_EQ(Window->GetHud().GetInventory().GetItemCount(), 1u) << "the shelf gave nothing";
        Wait(500);
        End(EEnd::Quit);
        ASSERT_NO_FATAL_FAILURE(Continue());
        const u32 items = Window->GetHud().GetInventory().GetItemCount();
        EXPECT_EQ(items, Done(shelf) ? 1u : 0u) << "the lamp and the shelf disagree";
        if (!Done(shelf)) {
            // Back to the hall and the shelf used again.
            while (Stack().GetMinisceneCount() > 0)
                Stack().CloseScene(TopName());
            ClickThrough(at);
            Wait(4000);
        }
        EXPECT_TRUE(Done(shelf));
        EXPECT_EQ(Window->GetHud().GetInventory().GetItemCount(), 1u) << "the lamp is in the inventory twice";
    }
}

// The scene a game continues in was entered when the game was played: its open event is not told
// again at the continue. The greeting the hall's opening allowed, used and reset by its cycle,
// waits for the hall's next opening in the continued game as in the game played on.
TEST_F(SavedGameRound, TheSceneAGameContinuesInIsNotOpenedAgain)
{
    StartAfresh();
    ASSERT_FALSE(HasFatalFailure());
    Frame(16);
    const auto greeted = [this] { return dynamic_cast<qe::scripts::CActionBlock*>(Block("greeted")); };
    ASSERT_NE(greeted(), nullptr);
    ASSERT_TRUE(greeted()->IsReady()) << "the hall's opening did not allow the greeting";
    ClickThrough(CPoint2i(1120, 120));
    Wait(200);
    ASSERT_FALSE(greeted()->IsReady()) << "the cycle did not reset the greeting";
    End(EEnd::Quit);
    ASSERT_NO_FATAL_FAILURE(Continue());
    EXPECT_FALSE(greeted()->IsReady()) << "the hall's opening was told again";
}

namespace {

// The scenes a game changes between: the hall and room2, whose opening says a line (waits 3 s),
// and the close-up "letter", opened by the desk's command only. In the hall, three ways to room2:
// a door whose passage takes the key, the same one-way (its own passage blocks it), and a travel
// action used once; the desk; the way that the letter's closing unblocks; a sand glass that runs
// out a tenth of a second after the hall opens and is heard; the lever, whose answer waits 3 s.
std::string ContinueQuestXml()
{
    std::string hall =
        RoundArea("door", "c1", 100, 420) + RoundArea("oneway", "c2", 200, 420) +
        RoundArea("travel", "c3", 300, 420) + RoundArea("desk", "c4", 400, 420) +
        RoundArea("way", "c5", 500, 420) + RoundArea("lever", "c6", 600, 420) +
        "<image id=\"key\" guid=\"c7\" image_id=\"solid\" color=\"-1\" offset=\"800 420\" size=\"40 40\"/>" +
        RoundMark("arrived", "c8") + RoundMark("pulled", "c9") + RoundMark("answered", "ca");
    std::string scripts =
        "<scene_block guid=\"D1\" id=\"door\" object=\"door\" scene=\"room2\"><postopen_commands><take "
        "a1=\"hall/key\"/>"
        "</postopen_commands></scene_block>"
        "<scene_block guid=\"D2\" id=\"oneway\" object=\"oneway\" scene=\"room2\"><block_inputs><i "
        "guid=\"D2\"/></block_inputs>"
        "<postopen_commands><show a1=\"hall/arrived\"/></postopen_commands></scene_block>"
        "<action_block guid=\"D3\" id=\"travel\" object=\"travel\" "
        "active_object=\"\"><correct_commands><sequence>"
        "<open_scene a1=\"room2\"/><show a1=\"hall/arrived\"/></sequence></correct_commands></action_block>"
        "<action_block guid=\"D4\" id=\"desk\" object=\"desk\" active_object=\"\"><correct_commands>"
        "<open_scene a1=\"letter\"/></correct_commands></action_block>"
        "<scene_block guid=\"D5\" id=\"way\" object=\"way\" scene=\"room2\"><unblock_inputs><i "
        "guid=\"L1\"/></unblock_inputs>"
        "</scene_block>"
        "<auto_action_block guid=\"D6\" id=\"sandglass\"><commands><sleep "
        "a1=\"100\"/></commands></auto_action_block>"
        "<or_block guid=\"D7\" id=\"ran_out\"><inputs><i guid=\"D6\"/></inputs></or_block>"
        "<action_block guid=\"D8\" id=\"lever\" object=\"lever\" active_object=\"\"><correct_commands>"
        "<show a1=\"hall/pulled\"/></correct_commands></action_block>"
        "<auto_action_block guid=\"D9\" id=\"answer\"><unblock_inputs><i "
        "guid=\"D8\"/></unblock_inputs><commands><sequence>"
        "<sleep a1=\"3000\"/><show a1=\"hall/answered\"/></sequence></commands></auto_action_block>";
    const auto scene = [](const char* id, const char* guid, const char* flags, const char* size) {
        return std::string("<scene id=\"") + id + "\" guid=\"" + guid + "\" flags=\"" + flags + "\" size=\"" +
               size + "\" work_area=\"0 0 " + size + "\"/>";
    };
    return "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">" +
           scene("hall", "g1", "1", "1366 768") + scene("room2", "g2", "0", "1366 768") +
           scene("letter", "g3", "2", "200 100") +
           "</quest></Structure><scene_content guid=\"g1\"><objects>" + hall + "</objects><scripts>" +
           scripts +
           "</scripts></scene_content><scene_content guid=\"g2\"><objects/><scripts>"
           "<scene_event_block guid=\"R1\" id=\"room2_opened\" event=\"open\"><commands><sleep "
           "a1=\"3000\"/></commands>"
           "</scene_event_block></scripts></scene_content><scene_content guid=\"g3\"><objects/><scripts>"
           "<scene_event_block guid=\"L1\" id=\"letter_closed\" "
           "event=\"close\"/></scripts></scene_content></quest_data>";
}

class ContinuedGame : public SavedGameRound
{
protected:
    void SetUp() override
    {
        SavedGameRound::SetUp();
        if (HasFatalFailure())
            return;
        LoadStackQuest(ContinueQuestXml());
    }
    // What the player meets: where, what is open over it, the inventory, the ways on.
    std::string Standing()
    {
        std::string out = std::string("top ") + TopName() + " open " +
                          std::to_string(Stack().GetMinisceneCount()) + " items " +
                          std::to_string(Window->GetHud().GetInventory().GetItemCount());
        for (const char* id : {"door", "oneway", "way"}) {
            const auto* door = dynamic_cast<const qe::scripts::CSceneBlock*>(Block(id));
            out += std::string(" ") + id + (door && door->IsAvailable() ? " open" : " shut");
        }
        for (const char* id : {"travel", "desk", "lever", "answer", "room2_opened"})
            out += std::string(" ") + id + (Done(id) ? " done" : " -");
        for (const char* mark : {"arrived", "pulled", "answered"})
            out += std::string(" ") + mark + (Shown(mark) ? " shown" : " -");
        const qe::CScene* spare = Window->GetSpareScene();
        return out + " spare " + (spare ? spare->GetName().GetText() : "none");
    }
};

// The ways to room2 with a fade: the door with a command after its opening, the same one-way, and
// a travel action used once. Room2's opening says a line of 3 s, so no newer image is built after
// the use; the game quit 600 ms after the use is continued into room2 with the passage done once,
// as the game played on went there.
TEST_F(ContinuedGame, AGameSavedDuringASceneChangesFadeGoesOnIntoTheSceneBeingOpened)
{
    const std::pair<const char*, CPoint2i> ways[] = {{"the door", CPoint2i(100, 420)},
                                                     {"the one-way door", CPoint2i(200, 420)},
                                                     {"the travel", CPoint2i(300, 420)}};
    for (const auto& [name, at] : ways) {
        SCOPED_TRACE(name);
        StartAfresh();
        ASSERT_FALSE(HasFatalFailure());
        ClickThrough(at);
        Wait(5000);
        const std::string playedOn = Standing();
        ASSERT_STREQ(TopName(), "room2") << playedOn;

        StartAfresh();
        ClickThrough(at);
        Wait(600);
        ASSERT_TRUE(Window->GetQuest()->IsScriptPaused()) << "room2's line does not run";
        End(EEnd::Quit);
        ASSERT_NO_FATAL_FAILURE(Continue(5000));
        EXPECT_EQ(Standing(), playedOn);
    }
}

// The first scene a window opens with a fade hears its opening when it opens, not at the request
// in the scene being left (nor a second time).
TEST_F(ContinuedGame, ASceneOpenedWithAFadeHearsItsOpeningWhenItOpens)
{
    StartAfresh();
    ASSERT_FALSE(HasFatalFailure());
    ClickThrough(CPoint2i(300, 420));
    const auto* opened = Block("room2_opened");
    ASSERT_NE(opened, nullptr);
    while (Window->IsTransitionRunning() && std::string(TopName()) == "hall") {
        ASSERT_FALSE(opened->HasTree()) << "room2's opening was told in the hall";
        Frame(16);
    }
    ASSERT_STREQ(TopName(), "room2");
    EXPECT_TRUE(opened->HasTree());
    EXPECT_EQ(Scene("room2")->GetOpenCounter(), 1u);
    Wait(3500);
    EXPECT_TRUE(Done("room2_opened"));
}

// The desk opens the letter by a command; the letter's closing unblocks the way to room2. A game
// quit a second after the desk's use continues with the letter open, and the player closing it
// opens the way, as in the game played on.
TEST_F(ContinuedGame, ACloseUpOpenAtTheSaveIsOpenAtTheContinueAndItsCloseEventComes)
{
    StartAfresh();
    ASSERT_FALSE(HasFatalFailure());
    ClickThrough(CPoint2i(400, 420));
    Wait(1000);
    ASSERT_STREQ(TopName(), "letter");
    End(EEnd::Quit);
    ASSERT_NO_FATAL_FAILURE(Continue(0));
    EXPECT_STREQ(TopName(), "letter") << "the letter open at the save is gone";
    EXPECT_TRUE(Done("desk"));
    // Closed by a click beside it, the letter's closing opens the way.
    ClickThrough(CPoint2i(20, 20));
    Wait(200);
    EXPECT_STREQ(TopName(), "hall");
    const auto* way = dynamic_cast<const qe::scripts::CSceneBlock*>(Block("way"));
    ASSERT_NE(way, nullptr);
    EXPECT_TRUE(way->IsAvailable()) << "the letter's close event never came";
}

// The sand glass runs out in a tick and its notice is heard: two images in that frame. The lever
// pulled in the next frame is in the image a quit writes while its answer waits: the continued
// game has the lever pulled and plays the answer, as the game played on does.
TEST_F(ContinuedGame, AnActionInTheFrameAfterTwoImagesIsInTheImageAQuitWrites)
{
    game::CSaveFileWriter::Instance().Wait();
    std::filesystem::remove(SavePathText());
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    s32 before = Window->GetImageBuildCount();
    for (s32 i = 0; i < 100 && !Done("sandglass"); ++i) {
        before = Window->GetImageBuildCount();
        Frame(16);
    }
    ASSERT_TRUE(Done("sandglass"));
    ASSERT_EQ(Window->GetImageBuildCount() - before, 2)
        << "the sand glass's frame built other than two images";
    ClickThrough(CPoint2i(600, 420));
    ASSERT_TRUE(Done("lever"));
    Wait(500);
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused()) << "the answer does not wait";
    End(EEnd::Quit);
    ASSERT_NO_FATAL_FAILURE(Continue(0));
    EXPECT_TRUE(Done("lever")) << "the lever's pull was lost";
    EXPECT_TRUE(Shown("pulled"));
    Wait(3500);
    EXPECT_TRUE(Done("answer"));
    EXPECT_TRUE(Shown("answered"));
}

} // namespace

namespace {

// The hall, and room2, whose opening is heard by an event block that asks for an image.
std::string ChainQuestXml()
{
    return "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">"
           "<scene id=\"hall\" guid=\"g1\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "<scene id=\"room2\" guid=\"g2\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "</quest></Structure><scene_content guid=\"g1\"><objects/><scripts/></scene_content>"
           "<scene_content guid=\"g2\"><objects/><scripts>"
           "<scene_event_block guid=\"R1\" id=\"room2_opened\" event=\"open\"/></scripts></scene_content>"
           "</quest_data>";
}

class ChainedContinue : public SavedGameRound
{
protected:
    void SetUp() override
    {
        SavedGameRound::SetUp();
        if (HasFatalFailure())
            return;
        LoadStackQuest(ChainQuestXml());
    }

    // What a game stands in after a frame, as text: where it is, the scene change, the autosave,
    // the images built and where the frame's budget of images stands, room2's opening heard.
    std::string Standing()
    {
        const game::CGameWindow& w = *Window;
        const qe::scripts::CScriptEnvironment& scripts = *w.GetQuest()->GetScriptEnvironment();
        const s32 now = Clock.GetTime();
        const auto since = [now](s32 start) {
            return start == -1 ? std::string("-") : std::to_string(now - start);
        };
        return std::string("top ") + TopName() + " countdown " + std::to_string(w.GetOpenCountdown()) +
               " fade-out " + since(w.GetFadeOutStart()) + " fade-in " + since(w.GetFadeInStart()) +
               " level " + std::to_string(w.GetFadeLevel()) + " autosave " +
               std::to_string(w.GetAutosaveCountdown()) + " built " + std::to_string(w.GetImageBuildCount()) +
               " in the stretch " + std::to_string(scripts.GetFrameImages()) + " owed " +
               std::to_string(scripts.IsSaveDeferred() ? 1 : 0) + " heard " +
               (Done("room2_opened") ? "1" : "0");
    }

    // The image continued from the save file as Play continues it, and its first 50 frames (of
    // 16 ms, as the image's frame was); `chained`: first quit at once, `idle` ms of the clock after
    // the load and before any update (the window closed while the game loads), and continued again
    // from the file that quit wrote.
    std::vector<std::string> PlayContinued(const std::vector<u8>& image, bool chained, s32 idle)
    {
        std::vector<std::string> frames;
        game::CSaveFileWriter::Instance().Wait();
        std::filesystem::remove(SavePathText(".bp"));
        EXPECT_TRUE(game::CSaveFileWriter::WriteNow(SavePath(), image.data(), image.size(), false));
        const auto start = [this] {
            MakeWindow();
            Now += 16;
            Clock.Tick();
            return Window->StartGame(false, false, false, false) && Window->GetQuest() != nullptr;
        };
        if (!start())
            return frames;
        if (chained) {
            Now += idle;
            Clock.Tick();
            End(EEnd::Quit);
            if (!start())
                return frames;
        }
        for (s32 f = 0; f < 50; ++f) {
            Frame(16);
            frames.push_back(Standing());
        }
        return frames;
    }

    // A new game played in 16 ms frames until the autosave is `before` ms away, when a scene
    // change to room2 is asked for (as the map asks for one), then until the autosave writes: the
    // file it wrote.
    std::vector<u8> AutosaveDuringASceneChange(s32 before)
    {
        StartAfresh();
        while (Window->GetAutosaveCountdown() > before)
            Frame(16);
        EXPECT_TRUE(Window->OpenScene("room2", false, true));
        const s32 written = Window->GetSaveWriteCount();
        for (s32 f = 0; f < 100 && Window->GetSaveWriteCount() == written; ++f)
            Frame(16);
        EXPECT_EQ(Window->GetAutosaveCountdown(), game::CGameWindow::kAutosaveInterval);
        game::CSaveFileWriter::Instance().Wait();
        std::vector<u8> image;
        EXPECT_TRUE(game::CSaveFileWriter::ReadSave(SavePath(), image));
        return image;
    }
};

} // namespace

// A continued game quit before its first update (the window closed while it loads) writes an
// image that continues as the first one does, frame by frame: the rest of the frame the image was
// built in comes once. The images, each the autosave's: while a scene change waits to start;
// while its fade-out runs (quit a frame's time after the load); in the frame whose fade-out ends
// and opens room2, whose opening then asks for the frame's second image.
TEST_F(ChainedContinue, AGameQuitBeforeItsFirstUpdateContinuesAsTheImageItWasContinuedFrom)
{
    struct SCase
    {
        const char* name;
        s32 before;
        s32 idle;
        const char* stands;
    };
    // 100 ms of waiting and 300 of fading take 26 frames of 16 ms.
    const SCase cases[] = {
        {"while the scene change waits", 16, 0, "countdown 84 fade-out -"},
        {"during the fade-out", 200, 16, "countdown 0 fade-out 96"},
        {"as the fade-out ends", 416, 0, "top room2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<u8> image = AutosaveDuringASceneChange(c.before);
        ASSERT_FALSE(HasFailure());
        ASSERT_NE(Standing().find(c.stands), std::string::npos) << Standing();
        const std::vector<std::string> once = PlayContinued(image, false, 0);
        ASSERT_EQ(once.size(), 50u);
        EXPECT_STREQ(TopName(), "room2");
        const std::vector<std::string> again = PlayContinued(image, true, c.idle);
        ASSERT_EQ(again.size(), 50u);
        for (size_t f = 0; f < once.size(); ++f)
            ASSERT_EQ(again[f], once[f]) << "frame " << f;
    }
}
