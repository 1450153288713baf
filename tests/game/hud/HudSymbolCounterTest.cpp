/*
 * Checks the HUD symbol counter against a real profile store built in a temporary folder. The
 * counter reads and writes the current profile's values: candies raise Achievements[0] and
 * Candies, while special objects keep their own count. A test clock that the tests advance by hand
 * drives its timing through Update. Each test sets the profile values before constructing the
 * counter, because the shown count and the display duration come from the profile at the time of
 * the call.
 */
#include "HudClock.h"
#include "HudTestSupport.h"
#include "anim/Clip.h"
#include "anim/TextObject.h"
#include "core/TextConvert.h"
#include "game/frontend/Profile.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/HudSymbolCounter.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

namespace {

class HudSymbolCounterTest : public ::testing::Test
{
protected:
    // Profile store set up: the HUD content is declared first, then one profile is added and made
    // current, so every counter in a test reads the same values.
    void SetUp() override
    {
        hudtest::DeclareHudContent();
        // The store is a singleton rooted in m_Folder, which is constructed before SetUp runs;
        // TearDown destroys it, so each test starts with a fresh store.
        game::CProfileManager* store =
            game::CProfileManager::CreateInstance(game::CProfileManager::Folder(Utf8ToWide(m_Folder / "saves").c_str()));
        ASSERT_NE(store, nullptr);
        store->SetCurrentProfile(store->AddProfile(u"Tester"));
        m_Values = store->GetCurrentValues();
        ASSERT_NE(m_Values, nullptr);
    }
    void TearDown() override { game::CProfileManager::DestroyInstance(); }

    CTempFolder m_Folder;
    hudtest::CHudClock m_Clock;
    // Points into the current profile's values and is valid only until TearDown destroys the
    // store.
    game::SProfileValues* m_Values = nullptr;
};

TEST_F(HudSymbolCounterTest, SpecialObjectsAnswerAt25UnlessHardAndAt35)
{
    for (const u16 difficulty : {1, 2}) {
        m_Values->Difficulty = difficulty;
        game::CHudSymbolCounter counter;
        for (s32 call = 1; call <= 40; ++call) {
            // At difficulty 1, calls 25 and 35 answer true; at difficulty 2, only call 35 does.
            const bool expected = call == 35 || (call == 25 && difficulty != 2);
            EXPECT_EQ(counter.CountSpecialObject(CVector2(10, 10)), expected) << difficulty << " " << call;
            EXPECT_TRUE(counter.IsBusy());
        }
        EXPECT_EQ(counter.GetSpecialCount(), 40);
    }
}

TEST_F(HudSymbolCounterTest, CandyCountsInTheProfileAndNeverAnswers)
{
    m_Values->Achievements[0] = 4;
    m_Values->Candies = 7;
    game::CHudSymbolCounter counter;
    EXPECT_FALSE(counter.CountCandy(CVector2(200, 300)));
    EXPECT_EQ(m_Values->Achievements[0], 5);
    EXPECT_EQ(m_Values->Candies, 8);
    EXPECT_EQ(counter.GetShownCount(), 5);
    // The special objects show the collected count, not their own.
    counter.CountSpecialObject(CVector2(0, 0));
    EXPECT_EQ(counter.GetShownCount(), 5);
}

TEST_F(HudSymbolCounterTest, DisplayDurationDependsOnTheCount)
{
    struct SCase
    {
        u16 count;
        s32 duration;
    };
    // Without a game window the first one has no message and the short time.
    const SCase cases[] = {{1, 2500}, {2, 2500}, {3, 5500}, {17, 5500}, {18, 2500}, {33, 5500}};
    for (const SCase& c : cases) {
        // Set one below the target so that the single candy counted next brings the shown count to
        // c.count; for example, 17 becomes 18, which gets 2500.
        m_Values->Achievements[0] = static_cast<u16>(c.count - 1);
        game::CHudSymbolCounter counter;
        counter.CountCandy(CVector2(0, 0));
        EXPECT_EQ(counter.GetShownCount(), c.count);
        EXPECT_EQ(counter.GetDuration(), c.duration) << c.count;
        EXPECT_EQ(counter.GetMessageId(), 0);
    }
}

TEST_F(HudSymbolCounterTest, DisplayEndsAfterItsDurationAdvancingAtMost100MsAFrame)
{
    m_Values->Achievements[0] = 5;
    game::CHudSymbolCounter counter;
    counter.ShowCount(CVector2(0, 0));
    ASSERT_EQ(counter.GetDuration(), 2500);
    // A 1000 ms jump still adds only 100 ms, which caps what one long frame can consume.
    m_Clock.Advance(1000);
    counter.Update();
    EXPECT_EQ(counter.GetElapsed(), 100);
    for (s32 frame = 0; frame < 23; ++frame) {
        m_Clock.Advance(100);
        counter.Update();
    }
    // 100 from the jump plus 23 frames of 100 gives 2400, one frame short of the 2500 duration.
    EXPECT_EQ(counter.GetElapsed(), 2400);
    EXPECT_TRUE(counter.IsBusy());
    m_Clock.Advance(100);
    counter.Update();
    // Reaching the duration ends the display and resets the elapsed time to 0.
    EXPECT_FALSE(counter.IsBusy());
    EXPECT_EQ(counter.GetElapsed(), 0);
}

TEST_F(HudSymbolCounterTest, ResetHidesTheDisplay)
{
    game::CHudSymbolCounter counter;
    counter.ShowCount(CVector2(0, 0));
    counter.Reset();
    EXPECT_FALSE(counter.IsBusy());
}

TEST_F(HudSymbolCounterTest, FirstCandyShowsOneOfThirtyThreeAtTheTopLeft)
{
    m_Values->Achievements[0] = 0;
    m_Values->Candies = 0;
    game::CHudSymbolCounter counter;
    counter.CountCandy(CVector2(400, 300));
    EXPECT_EQ(m_Values->Achievements[0], 1);
    EXPECT_EQ(m_Values->Candies, 1);
    const CClip* clip = counter.GetCounterClip();
    ASSERT_NE(clip, nullptr);
    // The clip's position is its centre, so subtracting half its size gives the top-left corner at
    // (0, 100).
    EXPECT_FLOAT_EQ(clip->GetPosition().X - clip->GetRectSize().X / 2, 0.0f);
    EXPECT_FLOAT_EQ(clip->GetPosition().Y - clip->GetRectSize().Y / 2, 100.0f);
    auto* text = dynamic_cast<const lv::misc::anim::CTextObject*>(clip->FindObject("symb_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), WString(u"1 / 33"));
}

TEST_F(HudSymbolCounterTest, AnEarnedCollectorStaysWhileTheCandiesGrow)
{
    // At the earned mark, or past it as a file may hold it.
    for (const u16 earned :
         {game::SProfileValues::kAchievementEarned, u16(game::SProfileValues::kAchievementEarned + 1)}) {
        // A value past the earned mark is also left unchanged; only Candies keeps counting.
        m_Values->Achievements[0] = earned;
        m_Values->Candies = 40;
        game::CHudSymbolCounter counter;
        for (s32 i = 1; i <= 2; ++i) {
            counter.CountCandy(CVector2(0, 0));
            EXPECT_EQ(m_Values->Achievements[0], earned);
            EXPECT_EQ(m_Values->Candies, 40 + i);
        }
    }
}

// The counter's plate at the top left with "1 / 33", and the sparkle where the candy was.
TEST_F(HudSymbolCounterTest, GoldenFirstCandy)
{
    m_Values->Achievements[0] = 0;
    game::CHudSymbolCounter counter;
    counter.CountCandy(CVector2(400, 300));
    // Receives the drawn frame's pixels, which are compared with the stored 1366 by 768 golden
    // image.
    std::vector<u32> pixels;
    ASSERT_NO_FATAL_FAILURE(
        hudtest::DrawHudFrame("symbol counter test", [&](lv::graphics::CRenderer& r) { counter.Draw(r); }, pixels));
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "hud_symbol_counter_first", 1366, 768, pixels);
}

} // namespace
