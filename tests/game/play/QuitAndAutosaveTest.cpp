// What a quit by the window's close message and the autosave keep: on the built demo content, a
// walk into the puzzle hall and a swap of the Mexicans' dolls made by clicks through the input
// dispatcher, long after the quest last asked for a save, come back in a new game window.
#include "GameDemoTestSupport.h"

#include "game/minigames/MexicansMinigame.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "platform/SyntheticInput.h"
#include "platform/Win32Window.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class QuitAndAutosave : public gamedemotest::GameDemoFixture
{
protected:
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

} // namespace
