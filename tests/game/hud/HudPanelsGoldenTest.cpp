// The HUD's full-screen panels and the notebook button on the real OpenGL layer, drawn from the
// HUD fixtures' pictures: the map open on chapter 0 with the player's, the action and the lock
// markers; the notepad open on a spread with its page numbers and the left corner; the notebook
// button in its news look. Compared with tests/game/hud/golden/*.png (GAME_UPDATE_GOLDEN=1
// writes them instead).
#include "HudClock.h"
#include "HudTestSupport.h"
#include "support/GoldenImage.h"

#include "core/ContentTestSupport.h"
#include "core/Settings.h"
#include "game/hud/Hud.h"
#include "game/play/SceneStack.h"
#include "graphics/TextureManager.h"
#include "gui/GlWindowTestSupport.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"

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

// A quest of its own name (no other test's quest finds its scripts): the hall, off the map, and
// the house's porch, whose door waits for a knock.
std::unique_ptr<qe::CQuest> CreatePorchQuest()
{
    const std::string xml = R"(<?xml version="1.0"?><quest_data><Structure><quest id="porch_golden">
<scene id="hall" guid="p1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="HOME_ENTER" guid="p2" flags="0" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="p1"><objects/></scene_content>
<scene_content guid="p2"><objects><area id="door" guid="p3" offset="100 100" size="40 40">
<point offset="80 80"/><point offset="120 80"/><point offset="120 120"/><point offset="80 120"/></area></objects>
<scripts><action_block guid="p4" id="knock" object="door" active_object=""><correct_commands><say a1="1"/></correct_commands>
</action_block></scripts></scene_content></quest_data>)";
    static qe::CQuestData* data = [&xml] {
        auto* built = new qe::CQuestData();
        EXPECT_TRUE(built->BuildFromXmlText(xml));
        return built;
    }();
    lv::core::CSettings scripts;
    EXPECT_TRUE(scripts.LoadXmlText(xml));
    qe::CScriptData::Instance().Compile(scripts.GetFirstChild());
    std::unique_ptr<qe::CQuest> quest(data->CreateQuest("porch_golden", nullptr, nullptr));
    if (quest)
        quest->RefreshScripts();
    return quest;
}

// The player at the pond (yellow marker); the porch, visited from the start, with something to
// do (green marker); the park visited and locked (red frame, its "_fade" spot shown); the two
// spots of the locations not yet visited stay on. The map opens in the hall, off the map.
TEST_F(HudPanelsGolden, MapOpenOnChapterZero)
{
    const std::unique_ptr<qe::CQuest> quest = CreatePorchQuest();
    ASSERT_NE(quest, nullptr);
    game::CSceneStack stack;
    stack.SetQuest(quest.get(), nullptr);
    stack.OpenScene("hall");
    game::CHud hud;
    hud.Attach(&stack);
    game::CHudMap& map = hud.GetMap();
    map.SetCurrentLocation("PARK");
    map.SetCurrentLocation("POND");
    map.SetLocationLocked("PARK", true);
    map.SetLocationLocked("USHER", true);
    ASSERT_TRUE(hud.OnClick(CVector2(150, 740)));
    ASSERT_TRUE(map.IsOpen());
    ASSERT_EQ(map.GetActionFlag(0), 0);
    ASSERT_EQ(map.GetActionFlag(1), -1);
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
