#include "game/minigames/NotesCodeMinigame.h"

#include "SceneLockRig.h"

#include "qe/ImageObject.h"

using namespace scenelockrig;

namespace {

class NotesCodeRig : public SceneLockRig
{
protected:
    game::NotesCodeMinigame* Open(const Args& args = {})
    {
        SLockBlocks blocks;
        blocks.switches = minigametest::Block("n1", "m11_notes_code", args);
        OpenLock(blocks, "switch_panel");
        return LiveOf<game::NotesCodeMinigame>();
    }
    // A press on switch n (1 to 8).
    void Press(s32 n) { ClickAt(At(Switch(n - 1))); }
};

} // namespace

// A switch toggles when its press time ends, not before; one switch twice is on then off; a
// press during the press time is swallowed; the overlay is found on or off.
TEST_F(NotesCodeRig, ASwitchTogglesAfterItsPressTime)
{
    auto* panel = Open({{"press_time", "300"}, {"hint_obj", "off7"}});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPressTime(), 300);
    Played();
    Press(3);
    EXPECT_EQ(CountPlayed(Played(), game::NotesCodeMinigame::kButtonSound), 1u);
    Press(5);
    EXPECT_TRUE(Played().empty());
    Frames(2, 100);
    EXPECT_TRUE(panel->IsPressing());
    EXPECT_FALSE(panel->IsOn(2));
    Frame(100);
    EXPECT_FALSE(panel->IsPressing());
    EXPECT_TRUE(panel->IsOn(2));
    EXPECT_FALSE(panel->IsOn(4));
    EXPECT_TRUE(panel->GetOverlay(2)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(panel->HitButton(At(Switch(2))), 2);
    Press(3);
    Frames(3, 100);
    EXPECT_FALSE(panel->IsOn(2));
    EXPECT_TRUE(panel->OnMouseMove(At(kNowhere)));

    EXPECT_EQ(panel->GetHintObject(""), Scene("switch_panel")->FindObject("off7"));
    panel->Deactivate();
    EXPECT_EQ(panel->GetHintObject(""), Scene("switch_panel")->FindObject("off1"));
}

// Switches 1, 2, 4, 6 and a wrong one: shut until the wrong one is off again; then it opens
// through its silent skip, with the HUD hint unlocked.
TEST_F(NotesCodeRig, AWrongSwitchKeepsItShut)
{
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    for (s32 n : {6, 8, 1, 4, 2})
    {
        Press(n);
        Frame(100);
    }
    EXPECT_FALSE(panel->IsDone());
    Played();
    Press(8);
    Frame(100);
    EXPECT_TRUE(panel->IsDone());
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 0u);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    EXPECT_TRUE(panel->OnMouseDown(At(Switch(2))));
}
