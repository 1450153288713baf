#include "game/minigames/PredatorCode.h"

#include "MinigameRig.h"

#include "game/hud/HudSpeechBubble.h"
#include "game/play/MinisceneView.h"

using namespace minigamerig;

namespace {

class WheelLockRig : public MinigameRig
{
protected:
    game::PredatorCode* OpenLock(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        StartPuzzles("", "", minigametest::Block("c1", "s11_predator_code", args));
        OpenPuzzleScene("code_closeup");
        return LiveOf<game::PredatorCode>();
    }
    CPoint2i Press(s32 wheel) { return ToScreen("code_closeup", PressCentre(wheel)); }
    // A click on a wheel's press area and the 200 ms of its turn.
    void Turn(s32 wheel) { ClickAndWait(Press(wheel), 220); }
};

} // namespace

// 3, 4, 4, 2 and 4 clicks open it: the sound, the skip timer off, the HUD hint unlocked; locked
// while it runs.
TEST_F(WheelLockRig, SolvedByItsClicks)
{
    auto* lock = OpenLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(Hud().GetHint().IsLocked());
    EXPECT_EQ(lock->GetWheels().GetDuration(), 1000.0f);
    EXPECT_EQ(lock->GetWheels().GetClip(0)->GetClip().GetName(), CFixedString("wheel_anim"));
    Played();
    const s32 clicks[5] = {3, 4, 4, 2, 4};
    for (s32 wheel = 0; wheel < 5; ++wheel)
        for (s32 k = 0; k < clicks[wheel]; ++k)
        {
            ASSERT_FALSE(lock->IsDone()) << wheel;
            Turn(wheel);
        }
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    game::CMinisceneView* view = Window->GetSceneStack().GetTopMinisceneView();
    if (view)
    {
        EXPECT_FALSE(view->IsSkipRunning());
    }
    EXPECT_TRUE(BlockOf("code_closeup", "c1")->IsDone());
    EXPECT_EQ(LiveOf<game::PredatorCode>(), nullptr);
}

// A click during a turn, direct or the player's, is swallowed without a sound; the clip follows the
// turn; Skip completes silently.
TEST_F(WheelLockRig, TurnsSwallowClicksAndSkipIsSilent)
{
    auto* lock = OpenLock();
    ASSERT_NE(lock, nullptr);
    ClickAt(Press(4));
    EXPECT_TRUE(lock->GetWheels().IsTurning());
    Frame(100);
    Played();
    ClickAt(Press(1));
    EXPECT_EQ(lock->GetWheels().GetTurningWheel(), 4);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(lock->OnMouseDown(Press(1)));
    EXPECT_EQ(lock->GetWheels().GetTurningWheel(), 4);
    Frames(10, 16);
    EXPECT_FALSE(lock->GetWheels().IsTurning());
    EXPECT_EQ(lock->GetWheels().GetValue(4), 1);
    EXPECT_EQ(lock->GetWheels().GetValue(1), 2);
    // Off every press area: not handled.
    EXPECT_FALSE(lock->OnMouseDown(ToScreen("code_closeup", CPoint2i(300, 40))));

    Played();
    lock->Skip();
    EXPECT_TRUE(lock->IsDone());
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    EXPECT_TRUE(lock->OnMouseDown(Press(0)));
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("code_closeup", "c1")->IsDone());
}

// The feedback corner toggles the bubble with the "feedback" text.
TEST_F(WheelLockRig, TheFeedbackCornerTogglesTheBubble)
{
    auto* lock = OpenLock({{"feedback", "902"}});
    ASSERT_NE(lock, nullptr);
    const CPoint2i corner(1366 - 60, 768 - 60);
    game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
    ClickAt(corner);
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Match the symbols"));
    EXPECT_TRUE(lock->OnMouseDown(corner));
    EXPECT_FALSE(bubble.IsActive());
    EXPECT_EQ(lock->GetHintObject(""), nullptr);
    lock->Deactivate();
    EXPECT_EQ(lock->GetHintObject(""), Scene("code_closeup")->FindObject("area_press_1"));
}
