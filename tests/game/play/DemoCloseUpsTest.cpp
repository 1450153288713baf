// Every close-up of the demo's story fits the space the HUD leaves: its frame covers no pixel that
// the HUD draws while that close-up is open (the corner panel, the inventory strip, the hint lamp,
// the buttons beside them; a full-screen puzzle that takes the strip and the lamp away leaves
// their room to its close-up, but its own lamp and captioned button stand in the corner), and the
// full-screen puzzles' captioned button keeps off the lamp. The close-ups are all the miniscenes
// of the story's quest, so one added later or grown is checked too. The largest, the fish puzzle
// (its parts go to places fixed in the puzzle itself), fits only beside the corner panel's cut
// top-right corner. Every way back of the story's rooms is the signed way back (the back cursor
// over it) and lies clear of the HUD.
#include "game/play/GameDemoTestSupport.h"

#include "core/Settings.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/MinisceneView.h"
#include "game/play/SceneStack.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr s32 kDesignWidth = 1366;
constexpr s32 kDesignHeight = 768;
// Drawn nowhere by the HUD: what is left of it after the HUD's drawing is the HUD's space.
constexpr u32 kClearColour = 0xFFFF00FFu;
// The HUD's mode while a full-screen puzzle is open.
constexpr s32 kModeMinigame = 2;

class DemoCloseUps : public gamedemotest::GameDemoFixture
{
protected:
    void Wait(s32 ms)
    {
        for (s32 t = 0; t < ms; t += 16)
            Frame(16);
    }
    // The design pixels a drawing covers, drawn alone over the clear colour.
    template <typename Draw> std::vector<bool> Mask(const Draw& draw)
    {
        std::vector<bool> mask(static_cast<size_t>(kDesignWidth) * kDesignHeight, false);
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        if (!renderer.BeginFrame())
            return mask;
        renderer.Clear(CColor(kClearColour));
        draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        u32 width = 0, height = 0;
        const bool read_ = renderer.ReadPixels(read, width, height, CIntRect());
        renderer.EndFrame();
        if (!read_)
            return mask;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
                if ((read[static_cast<size_t>(y) * width + x] | 0xFF000000u) != kClearColour) {
                    const s32 dx = static_cast<s32>(x * kDesignWidth / width);
                    const s32 dy = static_cast<s32>(y * kDesignHeight / height);
                    mask[static_cast<size_t>(dy) * kDesignWidth + dx] = true;
                }
        std::free(read);
        return mask;
    }
    // The design pixels the HUD draws on now.
    void MaskHud()
    {
        m_Hud = Mask([this](lv::graphics::CRenderer& renderer) { m_Window->GetHud().Draw(renderer); });
    }
    // Adds the pixels of another drawing to the HUD's.
    void AddToHud(const std::vector<bool>& drawn)
    {
        for (size_t i = 0; i < m_Hud.size(); ++i)
            m_Hud[i] = m_Hud[i] || drawn[i];
    }
    // The first HUD pixel inside the rectangle, as "x,y", or empty when there is none.
    std::string HudPixelIn(const CIntRect& rect) const
    {
        for (s32 y = std::max(rect.Y, 0); y < std::min(rect.Y + rect.Height, kDesignHeight); ++y)
            for (s32 x = std::max(rect.X, 0); x < std::min(rect.X + rect.Width, kDesignWidth); ++x)
                if (m_Hud[static_cast<size_t>(y) * kDesignWidth + x])
                    return std::to_string(x) + "," + std::to_string(y);
        return {};
    }
    s32 HudPixelCount() const
    {
        s32 count = 0;
        for (bool pixel : m_Hud)
            count += pixel;
        return count;
    }

    std::vector<bool> m_Hud;
};

} // namespace

TEST_F(DemoCloseUps, EveryCloseUpFitsTheSpaceTheHudLeaves)
{
    StartHall();
    Wait(3000);
    MaskHud();
    // The corner panel, the strip and the lamp at least.
    ASSERT_GT(HudPixelCount(), 130 * 150 + 210 * 100 + 400 * 30);
    const std::vector<bool> hall = m_Hud;
    // A full-screen puzzle's own lamp stands where the HUD's does, its captioned button above it.
    const std::vector<bool> lamp =
        Mask([this](lv::graphics::CRenderer& renderer) { m_Window->GetHud().GetHint().Draw(renderer); });
    game::MinigameFullScreenSteps steps;
    const std::vector<bool> button =
        Mask([&steps](lv::graphics::CRenderer& renderer) { steps.GetButton().Draw(renderer); });
    game::CSceneStack& stack = m_Window->GetSceneStack();
    qe::CQuest* quest = stack.GetQuest();
    ASSERT_NE(quest, nullptr);
    s32 closeUps = 0, fullScreen = 0;
    for (s32 i = 0; i < quest->GetSceneCount(); ++i) {
        qe::CScene* scene = quest->GetScene(i);
        if (!scene->HasFlags(2))
            continue;
        const char* name = scene->GetName().GetText();
        ASSERT_TRUE(m_Window->OpenScene(name, false, false)) << name;
        Frame(16);
        Frame(16);
        game::CMinisceneView* view = stack.GetTopMinisceneView();
        ASSERT_NE(view, nullptr) << name;
        // What the HUD draws while this close-up is open, with the puzzle's own corner buttons.
        MaskHud();
        if (m_Window->GetHud().GetMode() == kModeMinigame) {
            AddToHud(lamp);
            AddToHud(button);
            ++fullScreen;
        }
        const CIntRect frame = view->GetFrameRect();
        EXPECT_EQ(HudPixelIn(frame), "") << name << ": frame " << frame.X << "," << frame.Y << " " << frame.Width
                                         << "x" << frame.Height << " reaches under the HUD";
        stack.CloseSceneView(scene);
        Frame(16);
        Frame(16);
        ++closeUps;
    }
    EXPECT_GT(closeUps, 40);
    EXPECT_GT(fullScreen, 10);
    // The captioned button of the full-screen puzzles beside the lamp: none of its pixels on the
    // HUD's in the hall.
    s32 drawn = 0, onHud = 0;
    for (size_t i = 0; i < button.size(); ++i) {
        drawn += button[i];
        onHud += button[i] && hall[i];
    }
    EXPECT_GT(drawn, 100 * 14);
    EXPECT_EQ(onHud, 0);
}

// A room's way back is a door named "back_to_...". Every one of the story's rooms marks it alike:
// its area is "area_back", which the back cursor answers (and the room's picture signs it), and
// none of it lies under what the HUD draws, the corner buttons of a full-screen puzzle included.
// Left out: the search's room, which the search itself leaves for the hall once it is done.
TEST_F(DemoCloseUps, EveryWayBackIsSignedAndClearOfTheHud)
{
    StartHall();
    Wait(3000);
    MaskHud();
    AddToHud(
        Mask([this](lv::graphics::CRenderer& renderer) { m_Window->GetHud().GetHint().Draw(renderer); }));
    game::MinigameFullScreenSteps steps;
    AddToHud(Mask([&steps](lv::graphics::CRenderer& renderer) { steps.GetButton().Draw(renderer); }));
    qe::CQuest* quest = m_Window->GetSceneStack().GetQuest();
    ASSERT_NE(quest, nullptr);

    std::ifstream in(std::filesystem::path(GAME_SOURCE_FOLDER) / "demo/properties/quest.xml",
                     std::ios::binary);
    lv::core::CSettings xml;
    ASSERT_TRUE(
        xml.LoadXmlText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())));
    const lv::core::CSettingsGroup& data = xml.GetFirstChild();
    std::map<std::string, std::string> sceneOfGuid;
    for (const auto& scene :
         data.GetChild("Structure").GetChildByAttribute("quest", "id", "demo").GetChildren())
        sceneOfGuid[scene->GetAttribute("guid")] = scene->GetAttribute("id");
    s32 ways = 0;
    for (const auto& content : data.GetChildren()) {
        const auto scene = sceneOfGuid.find(content->GetAttribute("guid"));
        if (scene == sceneOfGuid.end() || scene->second == "hog_room")
            continue;
        for (const auto& block : content->GetChild("scripts").GetChildren()) {
            if (block->GetName().CompareText("scene_block") != 0 ||
                block->GetAttribute("id").rfind("back_to_", 0) != 0)
                continue;
            ++ways;
            const std::string name = scene->second + ": " + block->GetAttribute("id");
            EXPECT_EQ(block->GetAttribute("object"), "area_back") << name;
            // A room's objects live while it is open.
            ASSERT_TRUE(m_Window->OpenScene(scene->second.c_str(), false, false)) << name;
            Frame(16);
            const qe::CScene* room = quest->FindScene(scene->second.c_str());
            ASSERT_NE(room, nullptr) << name;
            const qe::CSceneObject* area = room->FindObject(block->GetAttribute("object").c_str());
            ASSERT_NE(area, nullptr) << name;
            const CVector2 centre = area->GetPosition();
            const CVector2 size = area->GetSize();
            const CIntRect rect(static_cast<s32>(centre.X - size.X / 2),
                                static_cast<s32>(centre.Y - size.Y / 2), static_cast<s32>(size.X),
                                static_cast<s32>(size.Y));
            EXPECT_EQ(HudPixelIn(rect), "") << name << ": " << rect.X << "," << rect.Y << " " << rect.Width
                                            << "x" << rect.Height << " reaches under the HUD";
        }
    }
    EXPECT_GE(ways, 15) << "the rooms' ways back are found";
}
