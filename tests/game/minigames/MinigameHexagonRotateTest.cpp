#include "game/minigames/MinigameHexagonRotate.h"

#include "RotationPuzzleRig.h"

#include "game/hud/HudInventory.h"
#include "qe/ImageObject.h"

#include <cmath>

using namespace rotationrig;

namespace {

// Part k at (150 + 150 (k mod 7), 150 + 150 (k div 7)), 80 x 80.
CPoint2i PartCentre(s32 part)
{
    return CPoint2i(150 + 150 * (part % 7), 150 + 150 * (part / 7));
}

class HexagonRig : public RotationPuzzleRig
{
protected:
    game::MinigameHexagonRotate* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects = Image("frame", "f1", CPoint2i(1200, 650), 40, 40) +
                              Image("front", "f2", CPoint2i(1260, 650), 40, 40);
        for (s32 k = 0; k < 21; ++k)
            objects += Image((k < 9 ? "part_0" : "part_") + std::to_string(k + 1), "p" + std::to_string(k),
                             PartCentre(k), 80, 80);
        OpenRoom(objects, minigametest::Block("m1", "s21_hexagon_rotate", args));
        return LiveOf<game::MinigameHexagonRotate>();
    }
};

} // namespace

// From the start, each part's missing steps (two from state 1, one from state 2) make 29 clicks;
// played through the dispatcher they solve the picture: the sound once, the block done.
TEST_F(HexagonRig, SolvedByTwentyNineClicks)
{
    auto* hexagons = Open({{"anim_len", "100"}});
    ASSERT_NE(hexagons, nullptr);
    ASSERT_EQ(hexagons->GetStateCount(), 3);
    std::vector<s32> clicks;
    for (s32 part = 0; part < 21; ++part)
        for (s32 k = 0; k < (3 - hexagons->GetState(part)) % 3; ++k)
            clicks.push_back(part);
    ASSERT_EQ(clicks.size(), 29u);
    EXPECT_EQ(hexagons->GetPart(0)->GetDepth(), 0.1f);
    EXPECT_EQ(Scene("puzzle_room")->FindObject("frame")->GetDepth(), 0.7f);
    EXPECT_EQ(Scene("puzzle_room")->FindObject("front")->GetDepth(), 0.8f);
    Played();
    for (s32 part : clicks)
    {
        ASSERT_FALSE(hexagons->IsDone());
        ClickAt(PartCentre(part));
        ASSERT_TRUE(hexagons->IsTurning());
        Wait(120);
    }
    ExpectCompleted(Played());
    EXPECT_EQ(LiveOf<game::MinigameHexagonRotate>(), nullptr);
}

// A part in state 0 turns away and comes back after three clicks; its mid-turn angle follows the
// elapsed time; a long frame advances a turn by 100 ms only; clicks during a turn are swallowed.
// The HUD hint stays visible and the inventory usable, an opened inventory is not shut again.
TEST_F(HexagonRig, TurnsAStepAtATimeAndSwallowsClicksWhileTurning)
{
    auto* hexagons = Open();
    ASSERT_NE(hexagons, nullptr);
    EXPECT_EQ(hexagons->GetTurnLength(), 400);
    constexpr float kStep = 6.2831855f / 3.0f;
    for (s32 k = 0; k < 3; ++k)
    {
        ClickAt(PartCentre(1));
        ASSERT_TRUE(hexagons->IsTurning());
        EXPECT_EQ(hexagons->GetPart(1)->GetDepth(), 0.5f);
        Frame(250);
        EXPECT_EQ(hexagons->GetElapsed(), 100);
        EXPECT_NEAR(hexagons->GetPart(1)->GetAngle(), (static_cast<float>(k) + 0.25f) * kStep, 1e-4f);
        // Swallowed: handled, nothing changes.
        EXPECT_TRUE(hexagons->OnMouseDown(PartCentre(2)));
        EXPECT_EQ(hexagons->GetTurningPart(), 1);
        Wait(320);
        EXPECT_FALSE(hexagons->IsTurning());
        EXPECT_EQ(hexagons->GetState(1), (k + 1) % 3);
        EXPECT_EQ(hexagons->GetPart(1)->GetDepth(), 0.1f);
    }
    EXPECT_EQ(hexagons->GetState(2), 1);
    EXPECT_NEAR(hexagons->GetPart(1)->GetAngle(), 0.0f, 1e-6f);
    // Off every part: not handled.
    EXPECT_FALSE(hexagons->OnMouseDown(CPoint2i(1300, 400)));

    EXPECT_TRUE(Hud().GetHint().IsVisible());
    game::CHudInventory& inventory = Hud().GetInventory();
    EXPECT_NE(inventory.GetState(), game::CHudInventory::kUnavailable);
    inventory.Open(false);
    const s32 opened = inventory.GetState();
    ASSERT_NE(opened, game::CHudInventory::kClosed);
    Frame(16);
    EXPECT_NE(inventory.GetState(), game::CHudInventory::kClosed);
    EXPECT_TRUE(hexagons->OnMouseUp(PartCentre(0)));
}

// "state_number" and "anim_len" set the cycle and the turn; a count below one keeps three states
// (it would divide by zero).
TEST_F(HexagonRig, ParametersSetTheCycle)
{
    struct SCase
    {
        const char* states;
        s32 count;
        s32 part1State;
    };
    for (const SCase& c : {SCase{"4", 4, 1}, SCase{"2", 2, 1}, SCase{"0", 3, 1}, SCase{"-2", 3, 1}})
    {
        auto* hexagons = Open({{"state_number", c.states}, {"anim_len", "200"}});
        ASSERT_NE(hexagons, nullptr) << c.states;
        EXPECT_EQ(hexagons->GetStateCount(), c.count) << c.states;
        EXPECT_EQ(hexagons->GetTurnLength(), 200);
        EXPECT_EQ(hexagons->GetState(0), c.part1State) << c.states;
        ClickAt(PartCentre(0));
        Wait(220);
        EXPECT_EQ(hexagons->GetState(0), (c.part1State + 1) % c.count) << c.states;
    }
}

// The hint points at part 01 while inactive and at the "hint_obj" object while active.
TEST_F(HexagonRig, TheHintObjectDependsOnActivity)
{
    auto* hexagons = Open({{"hint_obj", "say_target"}});
    ASSERT_NE(hexagons, nullptr);
    EXPECT_EQ(hexagons->GetHintObject(""), Scene("puzzle_room")->FindObject("say_target"));
    hexagons->Deactivate();
    EXPECT_EQ(hexagons->GetHintObject(""), hexagons->GetPart(0));
    hexagons->Activate(game::CHud::GetTopView(&Window->GetSceneStack()));
}

// The HUD hint stays shown over the hexagons' own hint button: a press on the ready button is the
// puzzle's, which it takes as a skip.
TEST_F(HexagonRig, TheReadyHintButtonUnderTheHudHintSkips)
{
    auto* hexagons = Open();
    ASSERT_NE(hexagons, nullptr);
    PressChargedHintButton(hexagons->GetSteps());
    EXPECT_TRUE(BlockOf("puzzle_room", "m1")->IsDone());
}
