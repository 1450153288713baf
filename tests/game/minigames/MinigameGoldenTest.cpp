// The demo's puzzle hall drawn through the real OpenGL layer: the rotated lock in the HUD's
// minigame mode with its full-screen button and the charging hint button, and the five-wheel
// lock mid-turn with the HUD hint locked; the button locks' side hall: the lyre mid-pluck, the
// book shelf with two books out, and each of its five locks opened by its presses.
#include "game/play/GameDemoTestSupport.h"

#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/play/MinigameManager.h"

#include <vector>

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

namespace {

// The button locks' side hall, then the close-up of one of its locks.
class ButtonLocksGolden : public PuzzleHallGolden
{
protected:
    void OpenButtonLock(const char* scene)
    {
        StartHall();
        ASSERT_TRUE(m_Window->OpenScene("button_locks_hall", false, false));
        for (int i = 0; i < 20; ++i)
            Frame(16);
        ASSERT_TRUE(m_Window->OpenScene(scene, false, false));
        for (int i = 0; i < 30; ++i)
            Frame(16);
    }
};

} // namespace

TEST_F(ButtonLocksGolden, TheLyreDuringAStringsClip)
{
    OpenButtonLock("lyra");
    auto* lyre = Live<game::S19Lyra>();
    ASSERT_NE(lyre, nullptr);
    ASSERT_TRUE(lyre->IsActive());
    EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
    // The third string, in the miniscene centred on the screen, 50 ms into its quiver.
    ASSERT_TRUE(lyre->OnMouseDown(CPoint2i(383 + 275, 184 + 200)));
    Frame(50);
    ASSERT_TRUE(lyre->IsAnimating());
    EXPECT_EQ(lyre->GetPlucked(), 2);
    Compare("minigame_lyre_pluck");
}

TEST_F(ButtonLocksGolden, TheBookShelfWithTwoBooksPulledOut)
{
    OpenButtonLock("code_book");
    auto* shelf = Live<game::S15CodeBook>();
    ASSERT_NE(shelf, nullptr);
    for (const int x : {150, 250})
    {
        ASSERT_TRUE(shelf->OnMouseDown(CPoint2i(383 + x, 184 + 210)));
        for (int i = 0; i < 4; ++i)
            Frame(100);
    }
    EXPECT_EQ(shelf->GetState(2), 1);
    EXPECT_EQ(shelf->GetState(4), 1);
    EXPECT_FALSE(shelf->IsDone());
    Compare("minigame_book_shelf");
}

// Each lock of the side hall, on the demo's content through the real OpenGL layer, opens by its
// presses fed through the input dispatcher: its block completes and the host lets it go; the HUD
// hint, locked while it runs, is free again.
TEST_F(ButtonLocksGolden, EachLockOfTheSideHallOpensByItsPresses)
{
    struct SCase
    {
        const char* scene;
        // Scene points of the 600 x 400 close-up, centred on the screen at (383, 184).
        std::vector<CPoint2i> presses;
        int waitMs;
    };
    const std::vector<SCase> cases = {
        {"code_symbols", {{200, 140}, {400, 140}, {300, 270}, {500, 270}}, 200},
        {"notes_code", {{76, 200}, {140, 200}, {268, 200}, {396, 200}}, 200},
        {"code_book", {{150, 210}, {250, 210}, {300, 210}, {450, 210}}, 400},
        {"lyra", {{275, 200}, {175, 200}, {325, 200}, {375, 200}, {225, 200}, {425, 200}}, 500},
        {"tv_setting",
         {{150, 280}, {150, 280}, {300, 280}, {300, 280}, {300, 280}, {300, 280}, {450, 280}, {450, 280},
          {450, 280}, {450, 280}, {450, 280}, {450, 280}},
         200},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.scene);
        OpenButtonLock(c.scene);
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        const s32 live = host.GetLiveCount();
        EXPECT_TRUE(m_Window->GetHud().GetHint().IsLocked());
        lv::gui::CInputDispatcher& input = m_Application->GetInputDispatcher();
        for (const CPoint2i& p : c.presses)
        {
            const CPoint2i screen(383 + p.X, 184 + p.Y);
            input.DispatchMouseMove(screen, 0, 0);
            input.DispatchMouseDown(screen, 0, 0, 0);
            input.DispatchMouseUp(screen, 0, 0, 0);
            for (int ms = 0; ms < c.waitMs; ms += 50)
                Frame(50);
        }
        Frame(50);
        EXPECT_EQ(host.GetLiveCount(), live - 1);
        EXPECT_FALSE(m_Window->GetHud().GetHint().IsLocked());
        m_Window.reset();
    }
}
