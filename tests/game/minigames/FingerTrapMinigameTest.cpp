#include "game/minigames/FingerTrapMinigame.h"

#include "MinigameRig.h"

#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

// Button n's image and press area, centred at (120 n, 300).
CPoint2i ButtonCentre(s32 n)
{
    return CPoint2i(120 * n, 300);
}

class FingerTrapRig : public MinigameRig
{
protected:
    game::FingerTrapMinigame* OpenTrap(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 n = 1; n <= 7; ++n)
        {
            objects += SolidImage(std::to_string(n), "fb" + std::to_string(n), ButtonCentre(n));
            objects += Area("area_" + std::to_string(n), "fa" + std::to_string(n), ButtonCentre(n).X, ButtonCentre(n).Y, 30);
        }
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i65_f", "s02_finger_trap", args)));
        OpenPuzzleScene("puzzle_room");
        return LiveOf<game::FingerTrapMinigame>();
    }
    std::vector<bool> Up(game::FingerTrapMinigame& trap)
    {
        std::vector<bool> up;
        for (s32 i = 0; i < 7; ++i)
            up.push_back(trap.IsButtonUp(i));
        return up;
    }
};

} // namespace

// 6, 3, 4, 1, 7, 5, 2: each stays down; the last is judged after the press time, then the sound
// once and the block done.
TEST_F(FingerTrapRig, TheOrderSolvesItAfterTheLastPressTime)
{
    auto* trap = OpenTrap();
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetPressTime(), 100.0f);
    Played();
    const s32 order[] = {6, 3, 4, 1, 7, 5, 2};
    for (s32 k = 0; k < 6; ++k)
    {
        ClickAndWait(ButtonCentre(order[k]), 110);
        EXPECT_EQ(trap->GetProgress(), k + 1);
        EXPECT_FALSE(trap->IsButtonUp(order[k] - 1));
        EXPECT_EQ(trap->GetButton(order[k] - 1)->GetFlags(), qe::CSceneObject::kHidden);
    }
    ClickAt(ButtonCentre(2));
    Frames(5, 16);
    EXPECT_FALSE(trap->IsDone());
    std::vector<std::string> played = Played();
    EXPECT_EQ(CountPlayed(played, game::FingerTrapMinigame::kPressSound), 7u);
    EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 0u);
    Frames(3, 16);
    played = Played();
    EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("puzzle_room", "i65_f")->IsDone());
    Frames(3, 16);
    EXPECT_EQ(LiveOf<game::FingerTrapMinigame>(), nullptr);
    EXPECT_NE(Hud().GetMode(), game::CHud::kModeMinigame);
}

// 6 is right and stays down; 1 is wrong: after its press time all seven are up, the order over.
TEST_F(FingerTrapRig, AWrongButtonLetsAllUp)
{
    auto* trap = OpenTrap();
    ASSERT_NE(trap, nullptr);
    ClickAndWait(ButtonCentre(6), 110);
    ClickAt(ButtonCentre(1));
    Frame(16);
    EXPECT_FALSE(trap->IsButtonUp(0));
    EXPECT_FALSE(trap->IsButtonUp(5));
    Frames(6, 16);
    EXPECT_EQ(Up(*trap), std::vector<bool>(7, true));
    EXPECT_EQ(trap->GetProgress(), 0);
    EXPECT_FALSE(trap->IsBusy());
    // Off every button: not handled.
    EXPECT_FALSE(trap->OnMouseDown(CPoint2i(700, 600)));
}

// With "press_time" 500 a button shows down for 500 ms; presses meanwhile are swallowed, and a
// pressed button cannot be pressed again.
TEST_F(FingerTrapRig, ThePressTimeHoldsTheButtonAndSwallowsPresses)
{
    auto* trap = OpenTrap({{"press_time", "500"}});
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetPressTime(), 500.0f);
    ClickAt(ButtonCentre(6));
    Frames(30, 16);
    EXPECT_TRUE(trap->IsBusy());
    EXPECT_TRUE(trap->OnMouseDown(ButtonCentre(3)));
    ClickAt(ButtonCentre(3));
    EXPECT_EQ(trap->GetPressed(), 5);
    EXPECT_TRUE(trap->IsButtonUp(2));
    Frame(16);
    Frame(16);
    EXPECT_FALSE(trap->IsBusy());
    EXPECT_EQ(trap->GetProgress(), 1);
    EXPECT_EQ(trap->HitTest(ButtonCentre(6)), -1);
    EXPECT_EQ(trap->HitTest(ButtonCentre(3)), 2);
}
