/*
 * Tests the HUD message popup: where Load puts the window and button for a fallback screen size,
 * how pointer points are shifted on a narrower screen, what Draw issues at alpha 0 and 255, and a
 * golden frame drawn through OpenGL. TearDown restores 1366 x 768 because several tests change the
 * fallback size and the others assume it.
 */
#include "HudTestSupport.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMessagePopup.h"
#include "core/FileSystem.h"
#include "core/StringTable.h"
#include "core/TempFolder.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/GlWindowTestSupport.h"
#include "gui/RecordingRenderer.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HudMessagePopupTest : public ::testing::Test
{
protected:
    void SetUp() override { hudtest::DeclareHudContent(); }
    void TearDown() override { game::CHud::SetFallbackScreenSize(1366, 768); }
};

TEST_F(HudMessagePopupTest, LoadPlacesWindowAndButtonOnTheScreen)
{
    struct SCase
    {
        s32 width, height;
        CVector2 corner;
        CIntRect button;
    };
    // Window 400 x 300, button frames 120 x 40.
    const SCase cases[] = {
        {1366, 768, CVector2(483, 196), CIntRect(623, 454, 120, 40)},
        {1024, 768, CVector2(312, 196), CIntRect(452, 454, 120, 40)},
    };
    // Each case loads a fresh popup after setting the size. At 1024 wide everything moves left by
    // (1366 - 1024) / 2 = 171: the corner from 483 to 312, the button from 623 to 452. The button
    // stays 140 right of the corner, which centres 120 in 400.
    for (const SCase& c : cases) {
        game::CHud::SetFallbackScreenSize(c.width, c.height);
        game::CHudMessagePopup popup;
        CVector2 corner;
        popup.Load(corner);
        EXPECT_EQ(corner.X, c.corner.X);
        EXPECT_EQ(corner.Y, c.corner.Y);
        EXPECT_EQ(popup.GetButtonRect(), c.button);
        EXPECT_FALSE(popup.IsButtonHovered());
    }
}

TEST_F(HudMessagePopupTest, HoverShiftsThePointByHalfTheMissingWidth)
{
    game::CHud::SetFallbackScreenSize(1024, 768);
    game::CHudMessagePopup popup;
    CVector2 corner;
    popup.Load(corner);
    // Button at x 452..571 on a 1024 source; points are shifted left by 171.
    lv::gui::CCursorManager::Instance().SetCursor(100);
    // 460 - 171 = 289 lies left of 452, so this misses; 631 - 171 = 460 falls inside 452..571.
    EXPECT_FALSE(popup.OnMouseMove(CVector2(460, 460), true));
    EXPECT_TRUE(popup.OnMouseMove(CVector2(460 + 171, 460), true));
    EXPECT_TRUE(popup.IsButtonHovered());
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
    // 743 - 171 = 572, the first column past 452 + 120: the right edge is exclusive, and leaving
    // clears the hover.
    EXPECT_FALSE(popup.OnMouseMove(CVector2(452 + 171 + 120, 460), true));
    EXPECT_FALSE(popup.IsButtonHovered());
    // Disabled: never hovered, even over the button.
    EXPECT_FALSE(popup.OnMouseMove(CVector2(460 + 171, 460), false));
    EXPECT_FALSE(popup.IsButtonHovered());
}

TEST_F(HudMessagePopupTest, AlphaZeroDrawsOnlyTheOpaqueIcon)
{
    CRecordingRenderer recording;
    game::CHudMessagePopup popup;
    CVector2 corner;
    popup.Load(corner);
    popup.SetIcon(lv::graphics::CTextureManager::Instance().GetImage("item_small"));
    // Cleared so only this Draw's calls are counted.
    recording.Log->Draws.clear();
    popup.Draw(*recording.Renderer, 0);
    recording.Renderer->Flush();
    const size_t iconOnly = recording.Log->Draws.size();
    EXPECT_GE(iconOnly, 1u);

    recording.Log->Draws.clear();
    // Without an icon nothing is drawn at alpha 0.
    popup.SetIcon(nullptr);
    popup.Draw(*recording.Renderer, 0);
    recording.Renderer->Flush();
    EXPECT_EQ(recording.Log->Draws.size(), 0u);

    recording.Log->Draws.clear();
    popup.Draw(*recording.Renderer, 255);
    recording.Renderer->Flush();
    EXPECT_GT(recording.Log->Draws.size(), 0u);
}

// The popup of a finished search on the real OpenGL layer: the dimmed screen, the window with
// its message, the button with its caption under the pointer, and the found item's icon;
// compared with golden/hud_message_popup.png (GAME_UPDATE_GOLDEN=1 writes it instead).
TEST_F(HudMessagePopupTest, GoldenFrameWithIconAndButton)
{
    constexpr s32 kWidth = 1366, kHeight = 768;
    // The strings go into a temporary properties/strings.xml, loaded with that folder as working
    // folder; the inner scope restores it.
    const CTempFolder strings;
    std::filesystem::create_directories(strings.Path() / "properties");
    std::ofstream(strings.Path() / "properties" / "strings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"1\">OK</s>\n"
           "<s id=\"453\">Well done! The item is yours.</s>\n</strings>\n";
    {
        const CWorkingFolder cwd(strings.Path());
        lv::core::CFileSystem files("");
        lv::core::CStringTable::Instance().Load(files);
    }
    game::CHudMessagePopup popup;
    CVector2 corner;
    popup.Load(corner);
    // Load has already taken the texts, so the table is released before drawing.
    lv::core::CStringTable::Instance().Release();
    popup.SetIcon(lv::graphics::CTextureManager::Instance().GetImage("item_large"));
    const CIntRect button = popup.GetButtonRect();
    // 10 pixels inside the button makes it draw hovered; the ASSERT stops the comparison if the
    // hover was not taken.
    ASSERT_TRUE(popup.OnMouseMove(CVector2(static_cast<float>(button.X + 10), static_cast<float>(button.Y + 10)), true));

    std::vector<u32> pixels;
    guitest::CGlWindowHost host(kWidth, kHeight);
    ASSERT_TRUE(host.Open("hud message popup test"));
    {
        const CWorkingFolder cwd(hudtest::HudFolder());
        lv::graphics::CRenderer renderer;
        ASSERT_TRUE(host.StartRenderer(renderer));
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(0xFF3070A0u));
        popup.Draw(renderer, 255);
        ASSERT_NO_FATAL_FAILURE(guitest::ReadFrame(renderer, kWidth, kHeight, pixels));
        // Device textures are released while the renderer still exists, before host.Close.
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
    }
    host.Close();
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "hud_message_popup", kWidth, kHeight, pixels);
}

} // namespace
