// What a quit by the window's close message and the autosave keep: on the built demo content, a
// walk into the puzzle hall and a swap of the Mexicans' dolls made by clicks through the input
// dispatcher, long after the quest last asked for a save, come back in a new game window.
#include "GameDemoTestSupport.h"

#include "app/StandaloneApplicationWindows.h"
#include "core/PathUtils.h"
#include "core/SaveFailureNotice.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "platform/AtomicFile.h"
#include "platform/Display.h"
#include "platform/DisplayEnvironment.h"
#include "platform/MessageBox.h"
#include "platform/SyntheticInput.h"
#include "platform/TerminationSignals.h"
#include "platform/Win32Window.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "support/FreshProcess.h"
#include "support/ProcessState.h"
#include "support/ShellQuote.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class QuitAndAutosave : public gamedemotest::GameDemoFixture
{
protected:
    void SetUp() override
    {
        lv::core::CSaveFailureNotice::Instance().Reset();
        GameDemoFixture::SetUp();
    }
    void TearDown() override
    {
        lv::platform::SetAtomicWriteFailAfter(-1);
        GameDemoFixture::TearDown();
        lv::core::CSaveFailureNotice::Instance().Reset();
    }
    void ClickAt(s32 x, s32 y)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(CPoint2i(x, y), 0, 0);
        dispatcher.DispatchMouseDown(CPoint2i(x, y), 0, 0, 0);
        dispatcher.DispatchMouseUp(CPoint2i(x, y), 0, 0, 0);
        dispatcher.Update();
    }
    void Frames(s32 count, s32 ms)
    {
        for (s32 i = 0; i < count; ++i)
            Frame(ms);
    }
    std::string MainScene() const
    {
        const qe::CSceneView* view = m_Window->GetSceneStack().GetMainView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
    // The dolls' arrangement of the live Mexicans; -1 when they are not live.
    s32 Arrangement() const
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
            if (auto* mexicans = dynamic_cast<game::MexicansMinigame*>(host.GetLive(i)))
                return mexicans->PackedArrangement();
        return -1;
    }
    // From the hall through the small door into the puzzle hall, its plaque opens the Mexicans,
    // and places 1 and 3 trade their dolls. No save is asked for on the way after the door.
    void WalkAndSwap()
    {
        ClickAt(867, 189);
        Frames(30, 100);
        ClickAt(591, 130);
        Frames(10, 100);
        m_Arranged = Arrangement();
        ASSERT_NE(m_Arranged, -1) << "the Mexicans did not open";
        ClickAt(482, 444);
        Frames(3, 100);
        ClickAt(693, 438);
        Frames(10, 100);
        m_Swapped = Arrangement();
        ASSERT_NE(m_Swapped, m_Arranged) << "the swap made no move";
        m_Room = MainScene();
        ASSERT_NE(m_Room, "hall");
    }
    // A new game window started as the menu's play button starts it: it loads the saved game.
    void ExpectContinuedInTheRoomWithTheMove()
    {
        StartHall();
        EXPECT_EQ(MainScene(), m_Room);
        EXPECT_EQ(Arrangement(), m_Swapped);
    }

    // Frames as the application runs them (the game window's, then the application's own) until
    // the next autosave has begun, and the write it began has ended and been reported.
    void Autosave()
    {
        const s32 writes = m_Window->GetSaveWriteCount();
        for (s32 i = 0; i < 200 && m_Window->GetSaveWriteCount() == writes; ++i) {
            Frame(100);
            m_Application->Update();
        }
        ASSERT_GT(m_Window->GetSaveWriteCount(), writes) << "no autosave";
        game::CSaveFileWriter::Instance().Wait();
        Frame(100);
        m_Application->Update();
    }
    // What the player is told of a save that a full disk failed (the writes' byte budget, each
    // file failing after its first 16 bytes, stands for the disk).
    std::string ToldOfAFullDisk() const
    {
        const std::filesystem::path save = lv::core::PathToUtf8(m_Window->GetSaveFilePath());
        return lv::core::CSaveFailureNotice::SaveLine(save.parent_path().string(), "No space left on device");
    }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string LogText() const
    {
        return FileText(lv::core::PathToUtf8(m_Application->GetUserDataFolder()) + "/log.lvlog");
    }
    // The X server went away under the game: what its broken connection runs before the process
    // ends, and the exit status it ends with. The log must say so.
    s32 LoseTheDisplay()
    {
        const s32 status = lv::platform::ReportDisplayLost();
        EXPECT_NE(LogText().find(": the connection to its window system broke"), std::string::npos) << LogText();
        return status;
    }

    s32 m_Arranged = -1;
    s32 m_Swapped = -1;
    std::string m_Room;
};

TEST_F(QuitAndAutosave, TheWindowsCloseMessageWritesTheRunningGame)
{
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    // The window system's close message, as the window's close button sends it.
    lv::platform::SSyntheticEvent close;
    close.Type = lv::platform::ESyntheticEvent::Close;
    HWND window = m_Application->GetSystemIntegration()->GetWindowHandle();
    ASSERT_TRUE(lv::platform::PushSyntheticEvent(close, lv::platform::GetSdlWindowId(window)));
    const s32 writes = m_Window->GetSaveWriteCount();
    lv::platform::MSG msg;
    while (lv::platform::PeekMessageW(&msg, nullptr, 0, 0, 1)) {
        lv::platform::TranslateMessage(&msg);
        lv::platform::DispatchMessageW(&msg);
    }
    ASSERT_EQ(m_Window->GetSaveWriteCount(), writes + 1) << "the close message did not quit";
    ExpectContinuedInTheRoomWithTheMove();
}

TEST_F(QuitAndAutosave, TheAutosaveWritesTheRunningGameForAProgramKilledAfterIt)
{
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    // One autosave later the program dies without a word: only the file on disk remains.
    const s32 writes = m_Window->GetSaveWriteCount();
    for (s32 i = 0; i < 200 && m_Window->GetSaveWriteCount() == writes; ++i)
        Frame(100);
    ASSERT_GT(m_Window->GetSaveWriteCount(), writes);
    ExpectContinuedInTheRoomWithTheMove();
}

// The disk fills up during play. The player swaps the dolls back; every autosave after fails, and the
// profiles' save too, but the player hears of it once, not at every autosave; the last good save
// (the first swap) stays on disk and a new game window continues from it. Once a save has gone
// through again, the next failure is told again.
TEST_F(QuitAndAutosave, AFullDiskIsToldOnceAndTheLastGoodSaveStays)
{
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    ASSERT_NO_FATAL_FAILURE(Autosave());
    const std::string path = lv::core::PathToUtf8(m_Window->GetSaveFilePath());
    const std::string good = FileText(path);
    ASSERT_FALSE(good.empty());
    const std::string told = ToldOfAFullDisk();

    testing::internal::CaptureStderr();
    lv::platform::SetAtomicWriteFailAfter(16);
    ClickAt(482, 444);
    Frames(3, 100);
    ClickAt(693, 438);
    Frames(10, 100);
    ASSERT_EQ(Arrangement(), m_Arranged) << "the dolls did not go back";
    for (s32 autosave = 0; autosave < 3; ++autosave)
        ASSERT_NO_FATAL_FAILURE(Autosave());
    EXPECT_FALSE(game::CProfileManager::Instance()->Save());
    m_Application->Update();
    EXPECT_TRUE(FileText(path) == good) << "the last good save did not stay";
    ExpectContinuedInTheRoomWithTheMove();
    // Room again for one autosave, then the disk is full once more.
    lv::platform::SetAtomicWriteFailAfter(-1);
    ASSERT_NO_FATAL_FAILURE(Autosave());
    lv::platform::SetAtomicWriteFailAfter(16);
    ASSERT_NO_FATAL_FAILURE(Autosave());
    ASSERT_NO_FATAL_FAILURE(Autosave());
    const std::string output = testing::internal::GetCapturedStderr();
    size_t count = 0;
    for (size_t at = output.find(told + "\n"); at != std::string::npos; at = output.find(told + "\n", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << output;
    EXPECT_EQ(output.find("Warning"), output.find(told)) << output;
}

// A save that fails only as the game ends (the window's close button, the disk full) is told
// before the program goes.
TEST_F(QuitAndAutosave, ASaveThatFailsOnlyAtTheEndIsToldBeforeTheProgramGoes)
{
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    const std::string told = ToldOfAFullDisk();
    lv::platform::SetAtomicWriteFailAfter(16);
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(EndTheGame(gamedemotest::EGameEnd::Close));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
}

// A quit by the player whose save fails (the disk full) shows the box while the game's window is
// still there, and only then is the program told to end: the main menu's Quit, clicked and
// confirmed, and the window's close button in play. The box's stand-in records what it was asked
// to show: that the last save is kept, and nothing of later saves, which a quit makes none of.
TEST_F(QuitAndAutosave, AQuitWhoseSaveFailsShowsItsBoxBeforeTheWindowGoes)
{
    const std::string record = m_Folder / "boxes";
    const std::string box = m_Folder / "box";
    m_Folder.Write("box", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> " + testsupport::ShellQuoted(record) + "\n");
    std::filesystem::permissions(box, std::filesystem::perms::owner_all);
    platformtest::CDisplayEnvironment display;
    display.Set(":0", nullptr, nullptr);
    struct SRestore
    {
        ~SRestore() { lv::platform::SetMessageBoxProgram(""); }
    } const restore;
    lv::platform::SetMessageBoxProgram(box);
    auto* platform = static_cast<lv::core::CStandaloneApplicationWindows*>(m_Application->GetSystemIntegration());
    HWND window = platform->GetWindowHandle();
    const std::string saves = lv::core::PathToUtf8(lv::core::JoinPath(m_Application->GetUserDataFolder(), u"saves"));
    const std::string told = lv::core::CSaveFailureNotice::SaveLine(saves, "No space left on device");
    const std::string boxed = "Warning|Your progress could not be saved in the folder\n" + saves +
                              "\n(No space left on device)\n\nThe last save is kept.\n";

    NewMainMenu();
    lv::platform::SetAtomicWriteFailAfter(16);
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(ClickOn("quit_button"));
    EXPECT_FALSE(platform->IsQuitRequested()) << "the quit was not asked about";
    ASSERT_NO_FATAL_FAILURE(ClickOn("yes_button"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
    EXPECT_TRUE(platform->IsQuitRequested());
    EXPECT_TRUE(lv::platform::IsWindow(window)) << "the window went before the box";
    EXPECT_EQ(FileText(record), boxed);

    // In play, the window's close button: the running game fails to be written too.
    std::filesystem::remove(record);
    lv::core::CSaveFailureNotice::Instance().Reset();
    StartHall();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(EndTheGame(gamedemotest::EGameEnd::Close));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
    EXPECT_TRUE(lv::platform::IsWindow(window)) << "the window went before the box";
    EXPECT_EQ(FileText(record), boxed);
    m_Application->Shutdown();
    EXPECT_FALSE(lv::platform::IsWindow(window));
    EXPECT_EQ(FileText(record), boxed) << "a box after the window went";
}

// While the box about a failed save waits for the player, the game's time stands still: the
// minute the player takes over it (the box's stand-in moves the game's clock on by that much) is
// not played on behind it. In play the box says that the game tries again at every save.
TEST_F(QuitAndAutosave, TheGamesTimeStandsStillWhileTheBoxWaits)
{
    const std::string now = m_Folder / "now";
    m_Folder.Write("now", "1000");
    const std::string record = m_Folder / "boxes";
    const std::string box = m_Folder / "box";
    m_Folder.Write("box", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> " + testsupport::ShellQuoted(record) +
                              "\necho 61000 > " + testsupport::ShellQuoted(now) + "\n");
    std::filesystem::permissions(box, std::filesystem::perms::owner_all);
    lv::core::CTimeSystem clock([now] { return std::stod(FileText(now)); });
    platformtest::CDisplayEnvironment display;
    display.Set(":0", nullptr, nullptr);
    struct SRestore
    {
        lv::core::CTimeSystem& Clock;
        ~SRestore()
        {
            lv::platform::SetMessageBoxProgram("");
            game::CGameWindow::SetClock(&Clock);
        }
    } const restore{m_Clock};
    game::CGameWindow::SetClock(&clock);
    lv::platform::SetMessageBoxProgram(box);
    lv::core::CSaveFailureNotice::Instance().WriteFailed("/home/p/saves/abc.save", "No space left on device");
    clock.Tick();
    const s32 before = clock.GetRootTime();
    testing::internal::CaptureStderr();
    m_Application->Update();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(FileText(now), "61000\n") << "the box did not show";
    clock.Tick();
    EXPECT_EQ(clock.GetRootTime(), before);
    EXPECT_EQ(FileText(record), "Warning|Your progress could not be saved in the folder\n/home/p/saves\n"
                                "(No space left on device)\n\nThe last save is kept. The game tries again at "
                                "every save,\nbut warns only once until saving works again.\n");
}

// The X server goes away under the game (a logout ends it with the session), long after the
// quest last asked for a save: the save a close makes is written before the program ends, and a
// new game window goes on from it. Nothing asked the game to end: its status says it failed.
// (The loss is for good: each case runs in a process of its own.)
TEST_F(QuitAndAutosave, ALostDisplayWritesTheRunningGame)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    const s32 writes = m_Window->GetSaveWriteCount();
    EXPECT_EQ(LoseTheDisplay(), 1);
    EXPECT_EQ(m_Window->GetSaveWriteCount(), writes + 1);
    EXPECT_NE(LogText().find("the game was saved before its end"), std::string::npos);
    EXPECT_EQ(LogText().find("shutdown complete"), std::string::npos);
    ExpectContinuedInTheRoomWithTheMove();
}

// A logout sends its request as its X server ends: whichever the game meets first, it saves and
// ends as asked, with status 0 and "shutdown complete".
TEST_F(QuitAndAutosave, ALostDisplayAfterARequestToEndSavesAndEndsAsAsked)
{
    GAME_RUN_IN_FRESH_PROCESS();
    lv::platform::InstallTerminationSignals();
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    std::raise(SIGTERM);
    const s32 writes = m_Window->GetSaveWriteCount();
    EXPECT_EQ(LoseTheDisplay(), 0);
    EXPECT_EQ(m_Window->GetSaveWriteCount(), writes + 1);
    EXPECT_NE(LogText().find("the game was saved before its end"), std::string::npos);
    EXPECT_NE(LogText().find("shutdown complete"), std::string::npos);
    ExpectContinuedInTheRoomWithTheMove();
}

// The logout's request comes while the save the lost display makes is written (the game is held
// at "saving" in it): it came before the end, so the game ends as asked.
TEST_F(QuitAndAutosave, ARequestToEndDuringALostDisplaysSaveEndsAsAsked)
{
    if (!testsupport::InFreshProcess()) {
        testsupport::CFreshTestProcess test;
        ASSERT_TRUE(test.Start(testsupport::CurrentTestName(), {{"LV_STOP_AT", "saving"}}));
        const std::string pid = std::to_string(test.Child().GetId());
        // Stopped there, or ended without getting there (its output then tells why).
        ASSERT_TRUE(testsupport::WaitUntil([&pid] {
            const char state = testsupport::ProcessState(pid);
            return state == 'T' || state == 'Z' || state == 0;
        }));
        const bool held = testsupport::ProcessState(pid) == 'T';
        if (held)
            test.Child().RequestEnd();
        test.Child().Continue();
        std::string skipped;
        EXPECT_TRUE(test.Finish(testsupport::kFreshProcessGuardMs, &skipped));
        if (!skipped.empty())
            GTEST_SKIP() << skipped;
        EXPECT_TRUE(held) << "the game was never held in its save";
        return;
    }
    lv::platform::InstallTerminationSignals();
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    const s32 writes = m_Window->GetSaveWriteCount();
    ASSERT_FALSE(lv::platform::IsTerminationRequested());
    EXPECT_EQ(LoseTheDisplay(), 0);
    EXPECT_EQ(lv::platform::GetTerminationRequests(), 1u) << "the request did not come in the save";
    EXPECT_EQ(m_Window->GetSaveWriteCount(), writes + 1);
    EXPECT_NE(LogText().find("the game was saved before its end"), std::string::npos);
    EXPECT_NE(LogText().find("shutdown complete"), std::string::npos) << LogText();
    ExpectContinuedInTheRoomWithTheMove();
}

// The display goes while a quit the player asked for ends the program: its save was made, and is
// not made again over it.
TEST_F(QuitAndAutosave, ALostDisplayDuringTheQuitEndsAsAskedWithoutSavingAgain)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    ASSERT_NO_FATAL_FAILURE(EndTheGame(gamedemotest::EGameEnd::Close));
    const s32 writes = m_Window->GetSaveWriteCount();
    EXPECT_EQ(LoseTheDisplay(), 0);
    EXPECT_EQ(m_Window->GetSaveWriteCount(), writes);
    EXPECT_NE(LogText().find("shutdown complete"), std::string::npos);
    ExpectContinuedInTheRoomWithTheMove();
}

// The display goes after the program ended its own way (a failed start, its window system's
// last words as it closes): nothing more is saved, and that end's status stands.
TEST_F(QuitAndAutosave, ALostDisplayAfterTheEndChangesNothing)
{
    GAME_RUN_IN_FRESH_PROCESS();
    m_Application->Shutdown();
    EXPECT_EQ(LoseTheDisplay(), m_Application->GetExitCode());
    EXPECT_EQ(LogText().find("OnQuit"), std::string::npos) << LogText();
}

// A save that fails as the display goes (the disk full) is told where it still can be: standard
// error and the log. No box is asked for on a display that is gone.
TEST_F(QuitAndAutosave, AFullDiskAtALostDisplayIsToldWithoutABox)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartHall();
    ASSERT_NO_FATAL_FAILURE(WalkAndSwap());
    const std::string shown = m_Folder / "shown";
    m_Folder.Write("box", "#!/bin/sh\ntouch " + testsupport::ShellQuoted(shown) + "\n");
    std::filesystem::permissions(m_Folder / "box", std::filesystem::perms::owner_all);
    platformtest::CDisplayEnvironment display;
    display.Set(":0", nullptr, nullptr);
    lv::platform::SetMessageBoxProgram(m_Folder / "box");
    const std::string told = ToldOfAFullDisk();
    lv::platform::SetAtomicWriteFailAfter(16);
    testing::internal::CaptureStderr();
    const s32 status = lv::platform::ReportDisplayLost();
    const std::string output = testing::internal::GetCapturedStderr();
    lv::platform::SetMessageBoxProgram("");
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find(told + "\n"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(shown)) << "a box was asked for";
    EXPECT_NE(LogText().find("the game could not be saved before its end"), std::string::npos) << LogText();
}

} // namespace
