#include "game/minigames/MinigameRotateLeftRight.h"

#include "MinigameRig.h"

#include "game/hud/HudSpeechBubble.h"

using namespace minigamerig;

namespace {

class RotatedLockRig : public MinigameRig
{
protected:
    game::MinigameRotateLeftRight* OpenLock(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        StartPuzzles("", minigametest::Block("r1", "s18_rotated_lock", args));
        OpenPuzzleScene("lock_room");
        return LiveOf<game::MinigameRotateLeftRight>();
    }
    // A click on a piece and the 300 ms of its turn.
    void Turn(s32 piece) { ClickAndWait(PieceCentre(piece), 320); }
};

} // namespace

// One click on each left piece and two on each right piece open it: the sound once, the block
// done, the minigame deleted.
TEST_F(RotatedLockRig, SolvedByItsClicks)
{
    auto* lock = OpenLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetPiece(0)->GetDuration(), 900);
    Played();
    for (s32 piece = 0; piece < 12; ++piece)
        for (s32 k = 0; k < (piece < 6 ? 1 : 2); ++k)
        {
            ASSERT_FALSE(lock->IsDone()) << piece;
            Turn(piece);
        }
    const std::vector<std::string> played = Played();
    EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("lock_room", "r1")->IsDone());
    EXPECT_EQ(LiveOf<game::MinigameRotateLeftRight>(), nullptr);
    EXPECT_TRUE(Hud().GetHint().IsVisible());
    EXPECT_NE(Hud().GetMode(), game::CHud::kModeMinigame);
}

// Three clicks bring a piece round; a long frame advances a turn by 100 ms; clicks during a turn
// and after the solution are not handled; the clip shows the position's third of the duration.
TEST_F(RotatedLockRig, TurnsStepAndIgnoreClicksWhileBusy)
{
    auto* lock = OpenLock();
    ASSERT_NE(lock, nullptr);
    for (s32 k = 0; k < 3; ++k)
    {
        Turn(7);
        EXPECT_EQ(lock->GetPosition(7), (k + 1) % 3);
    }
    ClickAt(PieceCentre(2));
    EXPECT_TRUE(lock->IsTurning());
    EXPECT_EQ(lock->GetTurningPiece(), 2);
    EXPECT_EQ(lock->GetTurnLength(), 300);
    Frame(250);
    EXPECT_EQ(lock->GetElapsed(), 100);
    EXPECT_FALSE(lock->OnMouseDown(PieceCentre(3)));
    ClickAt(PieceCentre(3));
    EXPECT_EQ(lock->GetTurningPiece(), 2);
    Frames(20, 16);
    EXPECT_FALSE(lock->IsTurning());
    EXPECT_EQ(lock->GetPosition(2), 1);
    EXPECT_EQ(lock->GetPosition(3), 0);
    // Off every piece: not handled.
    EXPECT_FALSE(lock->OnMouseDown(CPoint2i(600, 40)));

    lock->Skip();
    EXPECT_TRUE(lock->IsDone());
    EXPECT_FALSE(lock->OnMouseDown(PieceCentre(0)));
    EXPECT_FALSE(lock->IsTurning());
}

// The full-screen button toggles the bubble with the "say_hint" text; without one it does nothing.
TEST_F(RotatedLockRig, TheFullScreenButtonSaysTheHint)
{
    for (const bool withText : {true, false})
    {
        auto* lock = withText ? OpenLock({{"say_hint", "901"}}) : OpenLock();
        ASSERT_NE(lock, nullptr);
        const CIntRect& rect = lock->GetSteps().GetButton().GetRect();
        const CPoint2i centre(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
        EXPECT_EQ(centre, CPoint2i(1366 - 75, 768 - 180));
        game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
        ClickAt(centre);
        EXPECT_EQ(bubble.IsActive(), withText);
        if (withText)
        {
            EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Turn the pieces"));
        }
        ClickAt(centre);
        EXPECT_FALSE(bubble.IsActive());
        EXPECT_FALSE(lock->IsDone());
    }
}

// The hint points at the "hint_obj" object while active, else at the first left piece.
TEST_F(RotatedLockRig, TheHintObjectDependsOnActivity)
{
    StartPuzzles("", minigametest::Block("r1", "s18_rotated_lock", {{"hint_obj", "say_target"}}));
    auto* lock = LiveOf<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetHintObject(""), lock->GetPiece(0));
    OpenPuzzleScene("lock_room");
    EXPECT_EQ(lock->GetHintObject(""), Scene("lock_room")->FindObject("say_target"));
}
