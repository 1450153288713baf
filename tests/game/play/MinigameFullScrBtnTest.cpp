/*
 * Tests for the minigame full-screen button: where it puts its main and second button for each
 * layout width and game mode, which points its rect takes, hover and cursor changes, the second
 * button ending the level, and the HUD mode switch. Each test makes its window through Layout,
 * which sets the HUD's fallback screen size first and, for bonus, starts the game so the game mode
 * is 3. TearDown puts the size back so later tests see 1366 x 768.
 */
#include "MinigameTestSupport.h"

#include "content/ImageWriter.h"
#include "content/TextureDeclarationWriter.h"
#include "core/ContentTestSupport.h"
#include "game/hud/Hud.h"
#include "game/play/MinigameFullScrBtn.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"

#include <fstream>

namespace {

class MinigameFullScrBtn : public gamewindowtest::GameWindowFixture
{
protected:
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        // The frame sizes the asserts expect (100 x 40 for the main button, 120 x 40 for
        // "windows_button") depend on the images declared here.
        minigametest::DeclareButtonImages();
    }
    void TearDown() override
    {
        game::CHud::SetFallbackScreenSize(1366, 768);
        GameWindowFixture::TearDown();
    }
    // A window in that game mode on a layout of that width.
    void Layout(bool bonus, s32 width)
    {
        // Set before MakeWindow so the new window lays out at this width; the assert checks the
        // HUD reports it.
        game::CHud::SetFallbackScreenSize(width, 768);
        ASSERT_EQ(game::CHud::GetScreenSize().X, width);
        MakeWindow();
        if (bonus)
        {
            ASSERT_TRUE(Window->StartGame(true, true, false, false));
        }
        ASSERT_EQ(Window->GetGameMode() == 3, bonus);
    }

    game::CMinigameFullScrBtn Button;
};

} // namespace

TEST_F(MinigameFullScrBtn, PlacesItselfByLayoutWidthAndGameMode)
{
    struct SCase
    {
        bool bonus;
        s32 width;
        s32 x, y;
    };
    // At 1366 outside bonus the given centre 1291, 588 is kept; at 1365 it moves to 1365 - 270 =
    // 1095 and 768 - 30 = 738; in bonus it sits at width - 100 and y 738, so 1266 or 1100.
    for (const SCase& c : {SCase{false, 1366, 1291, 588}, SCase{false, 1365, 1365 - 270, 768 - 30},
                           SCase{true, 1366, 1266, 738}, SCase{true, 1200, 1100, 738}})
    {
        SCOPED_TRACE(c.width);
        Layout(c.bonus, c.width);
        Button.Init("windows_button_minigame", "font_16", 500, 1291.0f, 588.0f);
        EXPECT_EQ(Button.GetPosition().X, static_cast<float>(c.x));
        EXPECT_EQ(Button.GetPosition().Y, static_cast<float>(c.y));
        // The rect is centred on the position: a 100 x 40 frame gives x - 50 and y - 20, so 1291
        // gives 1241.
        EXPECT_EQ(Button.GetRect().X, c.x - 50);
        EXPECT_EQ(Button.GetRect().Y, c.y - 20);
        EXPECT_EQ(Button.GetRect().Width, 100);
        EXPECT_EQ(Button.GetRect().Height, 40);
        // The second button is a whole frame of "windows_button" (120 x 40 here, wider than the
        // main button's frames), its right edge on the screen's.
        EXPECT_EQ(Button.GetExtrasRect().X, c.width - 120);
        EXPECT_EQ(Button.GetExtrasRect().Y, 6);
        EXPECT_EQ(Button.GetExtrasRect().Width, 120);
        EXPECT_EQ(Button.GetExtrasRect().Height, 40);
    }
    // The 1291 centre covers x 1241 to 1340.
    Layout(false, 1366);
    Button.Init("windows_button_minigame", "font_16", 500, 1291.0f, 588.0f);
    // Both edges hit: 1241 and 1241 + 100 - 1 = 1340 are inside, while 1240 and 1341 miss.
    EXPECT_TRUE(Button.OnClick(CPoint2i(1241, 570)));
    EXPECT_TRUE(Button.OnClick(CPoint2i(1340, 607)));
    EXPECT_FALSE(Button.OnClick(CPoint2i(1240, 570)));
    EXPECT_FALSE(Button.OnClick(CPoint2i(1341, 570)));
    Button.SetPosition(CVector2(200.7f, 100.2f));
    // 200.7 - 50 lands on 150, so the fractional part does not carry into the rect.
    EXPECT_EQ(Button.GetRect().X, 150);
    EXPECT_EQ(Button.GetRect().Y, 80);
}

TEST_F(MinigameFullScrBtn, TheSecondButtonEndsTheLevelOnlyInTheBonusMode)
{
    Layout(false, 1366);
    Button.Init("windows_button_minigame", "font_16", 500, 1291.0f, 588.0f);
    // x 1316 and y 20 fall inside the second button's rect (x 1246 to 1365, y 6 to 45).
    const CPoint2i corner(1366 - 50, 20);
    EXPECT_FALSE(Button.OnMouseMove(corner));
    EXPECT_EQ(Button.GetExtrasHovered(), 0);
    EXPECT_FALSE(Button.OnClick(corner));
    EXPECT_FALSE(Window->IsLevelCompleted());

    Layout(true, 1366);
    Button.Init("windows_button_minigame", "font_16", 500, 1291.0f, 588.0f);
    // A known cursor first, so the hover's change to 101 shows.
    lv::gui::CCursorManager::Instance().SetCursor(100);
    EXPECT_TRUE(Button.OnMouseMove(corner));
    EXPECT_EQ(Button.GetExtrasHovered(), 1);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
    // The click is not reported as taken even though it ends the level.
    EXPECT_FALSE(Button.OnClick(corner));
    EXPECT_TRUE(Window->IsLevelCompleted());
}

TEST_F(MinigameFullScrBtn, HoverSelectsTheHandAndActivationSwitchesTheHudMode)
{
    Layout(false, 1366);
    Button.Init("windows_button_minigame", "font_16", 500, 1291.0f, 588.0f);
    EXPECT_TRUE(Button.IsIdle());
    lv::gui::CCursorManager::Instance().SetCursor(100);
    EXPECT_TRUE(Button.OnMouseMove(CPoint2i(1291, 588)));
    EXPECT_EQ(Button.GetHovered(), 1);
    EXPECT_FALSE(Button.IsIdle());
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
    EXPECT_FALSE(Button.OnMouseMove(CPoint2i(10, 10)));
    EXPECT_EQ(Button.GetHovered(), 0);
    EXPECT_TRUE(Button.IsIdle());

    // The earlier mode is kept, so Deactivate is shown to restore it rather than set a fixed mode.
    const s32 before = Window->GetHud().GetMode();
    Button.Activate();
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModeMinigame);
    Button.Deactivate();
    EXPECT_EQ(Window->GetHud().GetMode(), before);
}

TEST_F(MinigameFullScrBtn, WithoutAnImageNothingIsPlacedOrMoved)
{
    Layout(false, 1366);
    // An undeclared image: the rect stays 0 wide, and SetPosition leaves X at the Init centre of
    // 1291.
    Button.Init("no_such_image", "font_16", 500, 1291.0f, 588.0f);
    Button.SetPosition(CVector2(10.0f, 10.0f));
    EXPECT_EQ(Button.GetRect().Width, 0);
    EXPECT_EQ(Button.GetRect().X, 1291);
}
