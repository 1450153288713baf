#include "game/minigames/FinalBtn.h"

#include "MinigameRig.h"

#include "game/frontend/ProfileManager.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "support/FreshProcess.h"

using namespace minigamerig;

namespace {

class FinalBtnRig : public MinigameRig
{
protected:
    // The final button waits in "lock_room" until that room is shown.
    game::FinalBtn* Prepare()
    {
        StartPuzzles("", minigametest::Block("f1", "main_menu_back", {}));
        return LiveOf<game::FinalBtn>();
    }
    const game::SProfileValues& Values() { return *game::CProfileManager::Instance()->GetCurrentValues(); }
};

} // namespace

// The first frame on screen closes the game once: HUD mode 9 and transparent, menu buttons
// hidden, the profile's main and bonus marks, one save. Later frames repeat none of it, and the
// block never completes.
TEST_F(FinalBtnRig, TheFirstFrameClosesTheGameOnce)
{
    game::FinalBtn* button = Prepare();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->HasClosed());
    EXPECT_FALSE(Values().Standart);
    EXPECT_FALSE(Values().Bonus);
    ASSERT_TRUE(Window->OpenScene("lock_room", false, false));
    s32 saves = Window->GetSaveRequestCount();
    for (s32 i = 0; i < 10 && !button->HasClosed(); ++i)
    {
        saves = Window->GetSaveRequestCount();
        Frame(16);
    }
    ASSERT_TRUE(button->HasClosed());
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeHidden);
    EXPECT_EQ(Hud().GetAlpha(), 0);
    EXPECT_FALSE(Shown("menu_button"));
    EXPECT_TRUE(Values().Standart);
    EXPECT_TRUE(Values().Bonus);
    const s32 depth = Hud().GetModeDepth();
    Frames(60, 16);
    EXPECT_EQ(Window->GetSaveRequestCount(), saves + 1);
    EXPECT_EQ(Hud().GetModeDepth(), depth);
    EXPECT_EQ(button->GetHintObject(""), nullptr);
    EXPECT_FALSE(BlockOf("lock_room", "f1")->IsDone());
    EXPECT_EQ(LiveOf<game::FinalBtn>(), button);
}

// "windows_button" is 480 wide: the button is its 120 x 40 first frame in the top-right corner.
// Hovering shows frame 1 and the hand; a press outside is swallowed, inside returns to the menu.
TEST_F(FinalBtnRig, HoverAndPressesOfTheCornerButton)
{
    game::FinalBtn* button = Prepare();
    ASSERT_NE(button, nullptr);
    OpenPuzzleScene("lock_room");
    EXPECT_EQ(button->GetRect(), CIntRect(1366 - 120, 0, 120, 40));
    lv::gui::CCursorManager::Instance().SetCursor(0);
    EXPECT_TRUE(button->OnMouseMove(CPoint2i(1366 - 60, 20)));
    EXPECT_EQ(button->GetHovered(), 1);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
    EXPECT_TRUE(button->OnMouseMove(CPoint2i(600, 300)));
    EXPECT_EQ(button->GetHovered(), 0);
    // Restarting the "back" clip (the room has none) leaves the button unhovered.
    button->OnMouseMove(CPoint2i(1366 - 60, 20));
    button->RestartBackClip();
    EXPECT_EQ(button->GetHovered(), 0);

    // Off the button: swallowed, the rotated lock's piece under it untouched.
    // The player's click off the button leaves the game on screen, as does a direct press.
    ClickAt(PieceCentre(0));
    Frame(16);
    EXPECT_EQ(RootMenu(), nullptr);
    EXPECT_TRUE(button->OnMouseDown(PieceCentre(0)));
    Frame(16);
    EXPECT_EQ(RootMenu(), nullptr);
    ClickAt(CPoint2i(1366 - 60, 20));
    EXPECT_NE(RootMenu(), nullptr);
}

// Without "windows_button" the 150 x 40 corner still returns to the menu. The process's textures
// are declared once and kept, so the test runs where no earlier test has declared them.
TEST(FinalBtnAlone, WithoutItsImageTheCornerStillServes)
{
    GAME_RUN_IN_FRESH_PROCESS();
    ASSERT_EQ(lv::graphics::CTextureManager::Instance().GetImage("windows_button"), nullptr);
    const game::CHudCloseButton button(CPoint2i(game::FinalBtn::kFallbackWidth, game::FinalBtn::kFallbackHeight));
    const s32 right = game::CHud::GetScreenSize().X;
    EXPECT_EQ(button.GetRect(), CIntRect(right - 150, 0, 150, 40));
    EXPECT_TRUE(button.Contains(CVector2(static_cast<float>(right - 149), 39.0f)));
    EXPECT_FALSE(button.Contains(CVector2(static_cast<float>(right - 151), 20.0f)));
}
