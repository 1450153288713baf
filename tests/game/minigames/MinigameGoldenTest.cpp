// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked; the scroll notepad turned, the extras game's launcher
// and the closing screen's final button over the faded HUD.
#include "game/play/GameDemoTestSupport.h"

#include "core/TextConvert.h"
#include "game/frontend/ProfileManager.h"
#include "game/minigames/FinalBtn.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <filesystem>

namespace {

class PuzzleHallGolden : public gamedemotest::GameDemoFixture
{
protected:
    // The demo's puzzle hall, then the close-up of that lock.
    void OpenLock(const char* scene)
    {
        StartHall();
        ASSERT_TRUE(m_Window->OpenScene("puzzle_hall", false, false));
        for (int i = 0; i < 20; ++i)
            Frame(16);
        ASSERT_TRUE(m_Window->OpenScene(scene, false, false));
        for (int i = 0; i < 30; ++i)
            Frame(16);
    }
    template <typename T> T* Live()
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
            if (T* minigame = dynamic_cast<T*>(host.GetLive(i)))
                return minigame;
        return nullptr;
    }
};

} // namespace

TEST_F(PuzzleHallGolden, TheRotatedLockWithItsButtons)
{
    OpenLock("rotated_lock");
    auto* lock = Live<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeMinigame);
    // A right piece mid-turn and the hint button charging.
    for (int i = 0; i < 120; ++i)
        Frame(100);
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(833, 224)));
    Frame(100);
    Frame(50);
    ASSERT_TRUE(lock->IsTurning());
    Compare("minigame_rotated_lock");
}

TEST_F(PuzzleHallGolden, TheFiveWheelLockMidTurn)
{
    OpenLock("code_lock");
    auto* lock = Live<game::PredatorCode>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->IsActive());
    EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
    // The third wheel's press area, in the miniscene centred on the screen.
    ASSERT_TRUE(lock->OnMouseDown(CPoint2i(383 + 300, 184 + 300)));
    Frame(16);
    Frame(90);
    ASSERT_TRUE(lock->GetWheels().IsTurning());
    Compare("minigame_five_wheel_lock");
}

// The second note laid over the first, both arrows shown.
TEST_F(PuzzleHallGolden, TheScrollNotepadTurned)
{
    OpenLock("scroll_notepad");
    auto* notepad = Live<game::ScrollLocationNotepad>();
    ASSERT_NE(notepad, nullptr);
    ASSERT_EQ(notepad->GetPageCount(), 3);
    // The right arrow, in the miniscene centred on the screen.
    EXPECT_FALSE(notepad->OnMouseDown(CPoint2i(383 + 460, 184 + 350)));
    Frame(16);
    ASSERT_EQ(notepad->GetPage(), 1);
    Compare("minigame_scroll_notepad");
}

namespace {

class ExtrasGame : public PuzzleHallGolden
{
protected:
    // A player of her own, and the window of the extras game (game mode 3).
    void StartExtras()
    {
        game::CProfileManager* profiles = game::CProfileManager::Instance();
        ASSERT_NE(profiles, nullptr);
        profiles->SetCurrentProfile(profiles->AddProfile(u"Extra"));
        game::MinigamesLaunch::SetPage(0);
        m_Window.reset(new game::CGameWindow());
        ASSERT_TRUE(m_Window->StartGame(true, true, false, false));
        m_Application->SetRootWidget(m_Window);
        m_Application->GetInputDispatcher().Update();
        for (int i = 0; i < 30; ++i)
            Frame(16);
    }
    const char* TopScene()
    {
        qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
};

} // namespace

// Game mode 3 plays quest record 3: the launcher's first page; its first slot opens the replay
// of the rotated lock. The extras game saves beside the main story's save, never over it.
TEST_F(ExtrasGame, TheLauncherOpensAPuzzleAndSavesApart)
{
    StartExtras();
    EXPECT_EQ(m_Window->GetGameMode(), 3);
    ASSERT_NE(m_Window->GetQuest(), nullptr);
    EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo_extras");
    EXPECT_STREQ(TopScene(), "extras_launcher");
    auto* launcher = Live<game::MinigamesLaunch>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(launcher->IsActive());
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHidden);
    Compare("minigame_launcher_first_page");

    // The launcher's page saved the game; the window writes it where mode 3 keeps it.
    EXPECT_TRUE(m_Window->IsSaveImageReady());
    const std::string path = WideToUtf8(m_Window->GetSaveFilePath());
    ASSERT_GE(path.size(), 6u);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    m_Window->WriteSaveFile();
    EXPECT_EQ(path.substr(path.size() - 6), ".savec");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 1)));

    // The first slot, hovered for a frame, then pressed: the puzzle opens through the transition.
    const CPoint2i slot(383, 215);
    m_Application->GetInputDispatcher().DispatchMouseMove(slot, 0, 0);
    Frame(16);
    EXPECT_EQ(launcher->GetHovered(), 0);
    EXPECT_FALSE(launcher->OnMouseDown(slot));
    for (int i = 0; i < 60; ++i)
        Frame(16);
    EXPECT_STREQ(TopScene(), "puzzle_dog_hidden_minigame");
    EXPECT_NE(Live<game::MinigameRotateLeftRight>(), nullptr);
    m_Window->WriteSaveFile();
    EXPECT_FALSE(std::filesystem::exists(path.substr(0, path.size() - 1)));
}

// The main story's closing screen (quest record 1): the HUD gone transparent, the final button
// alone in the top-right corner, hovered.
TEST_F(PuzzleHallGolden, TheFinalButtonOverTheFadedHud)
{
    StartHall();
    ASSERT_TRUE(m_Window->StartQuestByIndex(1));
    for (int i = 0; i < 30; ++i)
        Frame(16);
    auto* button = Live<game::FinalBtn>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->HasClosed());
    EXPECT_EQ(m_Window->GetHud().GetAlpha(), 0);
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHidden);
    const CIntRect& rect = button->GetRect();
    button->OnMouseMove(CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
    ASSERT_EQ(button->GetHovered(), 1);
    Frame(16);
    Compare("minigame_final_button");
}
