// The hint lamp of the demo's hall on the hard game, played from a recording through the input
// dispatcher: it lights the key and the chest the key opens; each glow ends when the player takes
// its object or the story hides it, while the lamp still recharges.
#include "GameDemoTestSupport.h"

#include "anim/Clip.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudHint.h"
#include "qe/Quest.h"
#include "qe/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The lamp clicked, the key taken, then carried from the inventory's first cell to the chest.
const char kHintLampScript[] = R"(# the lamp in the bottom-right corner
at 0 move 1300 683
at 480 click 1300 683
at 960 checkpoint lit
# the key into the inventory
at 960 move 720 560
at 1920 click 720 560
at 2880 checkpoint key_taken
# the panel opens under the pointer at the bottom edge; its first cell gives the key
at 2880 move 683 760
at 4800 move 483 723
at 5760 click 483 723
at 6720 checkpoint key_on_cursor
# the chest opens with the key
at 6720 move 350 470
at 7680 click 350 470
at 8640 checkpoint chest_open
)";

class DemoHint : public gamedemotest::GameDemoFixture
{
protected:
    static constexpr s32 kDesignWidth = 1366;
    static constexpr s32 kDesignHeight = 768;
    // Drawn nowhere by the hint: what differs from it is the hint's drawing.
    static constexpr u32 kBlankColour = 0xFFFF00FFu;

    // The design pixels the hint alone draws inside the 120 x 120 square around the point.
    s32 HintPixelsAround(const CVector2& centre)
    {
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        if (!renderer.BeginFrame())
            return -1;
        renderer.Clear(CColor(kBlankColour));
        m_Window->GetHud().GetHint().Draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        u32 width = 0, height = 0;
        const bool readBack = renderer.ReadPixels(read, width, height, CIntRect());
        renderer.EndFrame();
        if (!readBack)
            return -1;
        s32 count = 0;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                const float dx = static_cast<float>(x * kDesignWidth / width) - centre.X;
                const float dy = static_cast<float>(y * kDesignHeight / height) - centre.Y;
                if (dx > -60 && dx < 60 && dy > -60 && dy < 60 &&
                    (read[static_cast<size_t>(y) * width + x] | 0xFF000000u) != kBlankColour)
                    ++count;
            }
        std::free(read);
        return count;
    }
};

} // namespace

TEST_F(DemoHint, AGlowEndsWhenItsObjectIsTakenOrHidden)
{
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    values->Difficulty = 2;
    StartHall();
    qe::CQuest* quest = m_Window->GetQuest();
    qe::CSceneObject* key = quest->FindObjectByPath("hall/2104");
    qe::CSceneObject* chest = quest->FindObjectByPath("hall/chest_closed");
    ASSERT_TRUE(key && chest);
    const game::CHudHint& hint = m_Window->GetHud().GetHint();
    ASSERT_NO_FATAL_FAILURE(StartReplay(kHintLampScript));

    PlayTo("lit");
    ASSERT_EQ(hint.GetTargetObject(), key);
    ASSERT_EQ(hint.GetUseObject(), chest);
    const CVector2 keyGlow = hint.GetTargetGlow().GetPosition();
    const CVector2 chestGlow = hint.GetUseGlow().GetPosition();
    EXPECT_GT(HintPixelsAround(keyGlow), 1000);
    EXPECT_GT(HintPixelsAround(chestGlow), 1000);

    // Taken, the key's glow goes with it; the chest's stays to show where the key goes. The lamp
    // is far from ready again, so no reset ended the glow.
    PlayTo("key_taken");
    ASSERT_TRUE(key->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(hint.GetTargetObject(), nullptr);
    EXPECT_EQ(HintPixelsAround(keyGlow), 0);
    EXPECT_EQ(hint.GetUseObject(), chest);
    EXPECT_GT(HintPixelsAround(chestGlow), 1000);
    EXPECT_EQ(hint.GetPhase(), 2);

    PlayTo("key_on_cursor");
    ASSERT_EQ(m_Window->GetHud().GetCursorItem().GetObject(), key);
    EXPECT_EQ(hint.GetUseObject(), chest);

    // The chest opened: its closed picture is hidden, and its glow is over.
    PlayTo("chest_open");
    ASSERT_TRUE(chest->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(hint.GetUseObject(), nullptr);
    EXPECT_EQ(HintPixelsAround(chestGlow), 0);
    EXPECT_EQ(hint.GetPhase(), 2);
}
