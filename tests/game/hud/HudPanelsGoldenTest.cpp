// The HUD's full-screen panels and the notebook button on the real OpenGL layer, drawn from the
// HUD fixtures' pictures: the map open on chapter 0 with the player's, the action and the lock
// markers; the notepad open on a spread with its page numbers and the left corner; the notebook
// button in its news look. Compared with tests/game/hud/golden/*.png (GAME_UPDATE_GOLDEN=1
// writes them instead).
#include "HudClock.h"
#include "HudTestSupport.h"
#include "support/GoldenImage.h"

#include "core/ContentTestSupport.h"
#include "game/hud/Hud.h"
#include "graphics/TextureManager.h"
#include "gui/GlWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kPanelGoldenWidth = 1366, kPanelGoldenHeight = 768;

class HudPanelsGolden : public ::testing::Test
{
protected:
    void SetUp() override { hudtest::DeclareHudContent(); }

    template <class TDraw>
    void Compare(const char* name, TDraw draw)
    {
        std::vector<u32> pixels;
        ASSERT_NO_FATAL_FAILURE(guitest::DrawOffscreenFrame(hudtest::HudFolder(), name, kPanelGoldenWidth,
                                                            kPanelGoldenHeight, draw, pixels));
        testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), name, kPanelGoldenWidth,
                                       kPanelGoldenHeight, pixels);
    }
    hudtest::CHudClock m_Clock;
};

// The player at the pond (yellow marker); the park visited and locked (red frame, its "_fade"
// spot shown); the two spots of the locations not yet visited stay on.
TEST_F(HudPanelsGolden, MapOpenOnChapterZero)
{
    game::CHud hud;
    hud.Attach(nullptr);
    game::CHudMap& map = hud.GetMap();
    map.SetCurrentLocation("PARK");
    map.SetCurrentLocation("POND");
    map.SetLocationLocked("PARK", true);
    map.SetLocationLocked("USHER", true);
    ASSERT_TRUE(hud.OnClick(CVector2(150, 740)));
    ASSERT_TRUE(map.IsOpen());
    hud.Update();
    Compare("hud_map_chapter_0", [&](lv::graphics::CRenderer& r) { hud.Draw(r); });
}

TEST_F(HudPanelsGolden, NotepadOnASpreadWithPageNumbers)
{
    game::CHud hud;
    hud.Attach(nullptr);
    hud.GetNotepad().AddNote("12");
    hud.GetNotepad().AddNote("7");
    ASSERT_TRUE(hud.OnClick(CVector2(60, 700)));
    // Over the left half: the previous spread exists, its corner shows.
    hud.OnMouseMove(CVector2(400, 300));
    ASSERT_TRUE(hud.GetNotepad().IsLeftHovered());
    hud.Update();
    Compare("hud_notepad_spread", [&](lv::graphics::CRenderer& r) { hud.Draw(r); });
}

TEST_F(HudPanelsGolden, NotebookButtonInItsNewsLook)
{
    game::CHud hud;
    hud.Attach(nullptr);
    hud.GetNotepad().AddNote("3");
    m_Clock.Advance(3000);
    hud.GetNotebookButton().Update();
    ASSERT_EQ(hud.GetNotebookButton().GetState(), game::CHudNotebookButton::kStateNews);
    Compare("hud_notebook_news", [&](lv::graphics::CRenderer& r) { hud.GetNotebookButton().Draw(r); });
}

} // namespace
