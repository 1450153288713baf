#include "game/minigames/MinigameKeyCompare.h"

#include "MinigameRig.h"

#include "core/ContentTestSupport.h"

#include "gui/CursorManager.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

// Slot s: the left five at (200, 150 + 80 s), the right five at (1100, 150 + 80 (s - 5)); lock
// part s 200 units inwards; the start area at (683, 600).
CPoint2i SlotCentre(s32 slot)
{
    return slot < 5 ? CPoint2i(200, 150 + 80 * slot) : CPoint2i(1100, 150 + 80 * (slot - 5));
}
const CPoint2i kStartCentre(683, 600);

class KeyCompareRig : public MinigameRig
{
protected:
    // `chain`: the chain's clip, none for a scene without the chain.
    game::MinigameKeyCompare* OpenKeys(const std::vector<std::pair<std::string, std::string>>& args = {},
                                       const char* chain = "chain_run")
    {
        std::string objects;
        for (s32 s = 0; s < 10; ++s)
        {
            const std::string nn = (s < 9 ? "0" : "") + std::to_string(s + 1);
            const CPoint2i slot = SlotCentre(s);
            objects += SolidImage("key_" + nn, "fk" + nn, slot);
            objects += SolidImage("part_" + nn, "fp" + nn, CPoint2i(slot.X + (s < 5 ? 200 : -200), slot.Y));
            objects += Clip("key_" + nn + "_shine", "fh" + nn, "tile_turn", slot, "40 40");
        }
        objects += Area("area_start", "fs", kStartCentre.X, kStartCentre.Y, 30);
        if (chain)
            objects += Clip("anim_chain", "fc", chain, CPoint2i(683, 60), "40 40");
        objects += SolidImage("front", "ff", CPoint2i(683, 700));
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i65_k", "m34_keys", args)));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<game::MinigameKeyCompare>();
    }
    // Drags the key of slot `from` onto slot `to`: a press, a move, a press.
    void Drag(s32 from, s32 to)
    {
        ClickAt(SlotCentre(from));
        Frame(16);
        MoveTo(SlotCentre(to));
        Frame(16);
        ClickAt(SlotCentre(to));
        Frame(16);
    }
    // The three swaps on each side that bring every key home.
    void Arrange()
    {
        const s32 swaps[6][2] = {{0, 2}, {1, 4}, {3, 4}, {5, 9}, {7, 9}, {8, 9}};
        for (const auto& swap : swaps)
            Drag(swap[0], swap[1]);
    }
    std::vector<s32> Arrangement(const game::MinigameKeyCompare& keys)
    {
        std::vector<s32> arrangement;
        for (s32 s = 0; s < 10; ++s)
            arrangement.push_back(keys.GetKeyIn(s));
        return arrangement;
    }
};

} // namespace

// Three swaps a side, then the start area: solved on the run's first frame, in its first quarter.
TEST_F(KeyCompareRig, SixSwapsAndTheStartSolveIt)
{
    auto* keys = OpenKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(Arrangement(*keys), (std::vector<s32>{2, 3, 0, 4, 1, 7, 6, 8, 9, 5}));
    Played();
    Arrange();
    EXPECT_TRUE(keys->IsArranged());
    EXPECT_FALSE(keys->IsDone());
    for (s32 s = 0; s < 10; ++s)
        EXPECT_EQ(keys->GetKey(s)->GetPosition(), keys->GetSlotPosition(s)) << s;
    ClickAt(kStartCentre);
    EXPECT_TRUE(keys->IsComparing());
    EXPECT_EQ(keys->GetLength(), 1000);
    Frame(16);
    EXPECT_TRUE(keys->IsDone());
    EXPECT_LT(keys->GetElapsed(), keys->GetLength() / 4);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    Frames(3, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "i65_k")->IsDone());
}

// A key dropped on the other side goes back without a swap; a drop on the same side swaps.
TEST_F(KeyCompareRig, KeysSwapOnlyOnTheirOwnSide)
{
    auto* keys = OpenKeys();
    ASSERT_NE(keys, nullptr);
    ClickAt(SlotCentre(1));
    EXPECT_EQ(keys->GetHeld(), 1);
    EXPECT_TRUE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_FLOAT_EQ(keys->GetKey(3)->GetDepth(), 0.5f);
    Frame(16);
    MoveTo(SlotCentre(6));
    Frame(16);
    EXPECT_EQ(keys->GetKey(3)->GetPosition(), CVector2(1100.0f, 230.0f));
    EXPECT_TRUE(keys->OnMouseDown(SlotCentre(6)));
    EXPECT_EQ(keys->GetHeld(), -1);
    EXPECT_EQ(Arrangement(*keys), (std::vector<s32>{2, 3, 0, 4, 1, 7, 6, 8, 9, 5}));
    EXPECT_EQ(keys->GetKey(3)->GetPosition(), keys->GetSlotPosition(1));
    EXPECT_FLOAT_EQ(keys->GetKey(3)->GetDepth(), 0.1f);
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    Drag(6, 8);
    EXPECT_EQ(Arrangement(*keys), (std::vector<s32>{2, 3, 0, 4, 1, 7, 9, 8, 6, 5}));
    EXPECT_EQ(keys->GetKey(9)->GetPosition(), keys->GetSlotPosition(6));
    // Nothing under the point: not handled.
    EXPECT_FALSE(keys->OnMouseDown(CPoint2i(683, 300)));
}

// A run with keys out of place: keys and parts slide together, the slot holding its own key
// shines in the middle half, presses are not handled, all slides back; "ignire_win" keeps even
// the right arrangement from solving.
TEST_F(KeyCompareRig, TheRunSlidesShinesAndReturns)
{
    for (const bool ignore : {false, true})
    {
        auto* keys = ignore ? OpenKeys({{"ignire_win", ""}}) : OpenKeys();
        ASSERT_NE(keys, nullptr);
        if (ignore)
            Arrange();
        ClickAt(kStartCentre);
        Frames(25, 20);
        EXPECT_EQ(keys->GetElapsed(), 500);
        EXPECT_FALSE(keys->OnMouseDown(SlotCentre(0)));
        EXPECT_EQ(keys->GetHeld(), -1);
        const s32 left = keys->GetKeyIn(0);
        const s32 right = keys->GetKeyIn(5);
        EXPECT_EQ(keys->GetKey(left)->GetPosition().X, keys->GetSlotPosition(0).X + 263.0f);
        EXPECT_EQ(keys->GetKey(right)->GetPosition().X, keys->GetSlotPosition(5).X - 263.0f);
        EXPECT_EQ(keys->GetPart(0)->GetPosition().X, 400.0f + 263.0f);
        EXPECT_FALSE(keys->GetShine(6)->HasFlags(qe::CSceneObject::kHidden));
        EXPECT_EQ(keys->GetShine(0)->HasFlags(qe::CSceneObject::kHidden), !ignore);
        Frames(20, 20);
        EXPECT_TRUE(keys->GetShine(6)->HasFlags(qe::CSceneObject::kHidden));
        Frames(6, 20);
        EXPECT_FALSE(keys->IsComparing());
        EXPECT_FALSE(keys->IsDone());
        EXPECT_EQ(keys->GetKey(left)->GetPosition(), keys->GetSlotPosition(0));
        EXPECT_EQ(keys->GetPart(0)->GetPosition().X, 400.0f);
    }
}

// Whatever the chain's length, frames of 100 ms find the win: a chain of 400 ms, one of 100 ms,
// and none at all (reported when the puzzle loads, the keys compared at once) all solve it.
TEST_F(KeyCompareRig, AnyChainLengthOrNoChainFindsTheWin)
{
    LoadClipsWith(R"(<?xml version="1.0" encoding="utf-8"?><clips>
<Clip id="chain_400" w="40" h="40"><image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/><kp t="400" p="0 40"/></image></Clip>
<Clip id="chain_100" w="40" h="40"><image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/><kp t="100" p="0 40"/></image></Clip>
</clips>)");
    const CLogCapture log(Folder);
    for (const char* chain : {"chain_400", "chain_100", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(chain ? chain : "no chain");
        auto* keys = OpenKeys({}, chain);
        ASSERT_NE(keys, nullptr);
        // The scene's lookup reports the missing chain (and gives a stand-in of no length).
        EXPECT_EQ(log.Contains("anim_chain"), chain == nullptr);
        Arrange();
        ClickAt(kStartCentre);
        Frames(6, 100);
        EXPECT_TRUE(BlockOf("puzzle_room", "i65_k")->IsDone());
    }
}
