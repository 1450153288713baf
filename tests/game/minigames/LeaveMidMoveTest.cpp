// The demo's full-screen puzzles that animate a move, left in the middle of one (the view goes
// back to the room it was reached from, as the map's travel does) and opened again: under the
// sanitizers, the puzzle is active again, finishes or drops the move, and takes the next one.
#include "SwapPuzzleRig.h"

#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameRotateLeftRight.h"

#include <vector>

namespace {

struct SLeaveCase
{
    const char* name;
    std::vector<const char*> route; // the rooms before the puzzle, in the order a player opens them
    const char* scene;
    std::vector<CPoint2i> presses; // scene points of the presses that start a move
    bool (*moving)(game::CMinigame*);
};

template <typename T, bool (T::*Busy)() const> bool Moving(game::CMinigame* minigame)
{
    const T* puzzle = dynamic_cast<const T*>(minigame);
    return puzzle && (puzzle->*Busy)();
}

std::ostream& operator<<(std::ostream& out, const SLeaveCase& c)
{
    return out << c.name;
}

class LeaveMidMoveRig : public swappuzzlerig::SwapPuzzleRig, public testing::WithParamInterface<SLeaveCase>
{
protected:
    game::CMinigame* LiveOfScene(const char* scene)
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
        {
            game::CMinigame* minigame = host.GetLive(i);
            if (minigame->GetScene() && std::strcmp(minigame->GetScene()->GetName().GetText(), scene) == 0)
                return minigame;
        }
        return nullptr;
    }
    void Move(const SLeaveCase& c)
    {
        for (const CPoint2i& press : c.presses)
        {
            ClickAt(press);
            Frame(16);
        }
    }
};

TEST_P(LeaveMidMoveRig, LeavingInTheMiddleOfAMoveAndComingBack)
{
    const SLeaveCase& c = GetParam();
    StartHall();
    for (const char* room : c.route)
    {
        ASSERT_TRUE(m_Window->OpenScene(room, false, false)) << room;
        Wait(480);
    }
    ASSERT_TRUE(m_Window->OpenScene(c.scene, false, false));
    Wait(480);
    m_Scene = c.scene;
    game::CMinigame* minigame = LiveOfScene(c.scene);
    ASSERT_NE(minigame, nullptr);
    ASSERT_TRUE(minigame->IsActive());
    Move(c);
    Frame(16);
    ASSERT_TRUE(c.moving(minigame));
    ASSERT_TRUE(m_Window->OpenScene(c.route.back(), false, false));
    Wait(480);
    EXPECT_FALSE(minigame->IsActive());
    ASSERT_TRUE(m_Window->OpenScene(c.scene, false, false));
    Wait(2000);
    ASSERT_EQ(LiveOfScene(c.scene), minigame);
    EXPECT_TRUE(minigame->IsActive());
    EXPECT_FALSE(c.moving(minigame));
    Move(c);
    Frame(16);
    EXPECT_TRUE(c.moving(minigame));
    Wait(2000);
    EXPECT_EQ(LiveOfScene(c.scene), minigame);
}

INSTANTIATE_TEST_SUITE_P(
    DemoPuzzles, LeaveMidMoveRig,
    testing::Values(SLeaveCase{"RotatedLock", {"puzzle_hall"}, "rotated_lock", {{450, 40}},
                                Moving<game::MinigameRotateLeftRight, &game::MinigameRotateLeftRight::IsTurning>},
                    SLeaveCase{"RowAndColumnSwap", {"puzzle_hall", "swap_puzzle_hall"}, "dadly_puzzle", {{188, 98}, {266, 98}},
                                Moving<game::DadlyPuzzleMinigame, &game::DadlyPuzzleMinigame::IsSwapping>},
                    SLeaveCase{"Hexagons", {"puzzle_hall", "rotation_hall"}, "hexagon_rotate", {{143, 140}},
                                Moving<game::MinigameHexagonRotate, &game::MinigameHexagonRotate::IsTurning>},
                    SLeaveCase{"GreenBoard", {"hidden_buttons_hall"}, "green_tablo", {{382, 289}},
                                Moving<game::ManyPartsMinigame, &game::ManyPartsMinigame::IsTurning>},
                    SLeaveCase{"KeysChainRun", {"pairs_and_keys_hall"}, "key_compare", {{450, 505}},
                                Moving<game::MinigameKeyCompare, &game::MinigameKeyCompare::IsComparing>}),
    [](const testing::TestParamInfo<SLeaveCase>& info) { return std::string(info.param.name); });

} // namespace
