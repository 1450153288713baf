#include "game/minigames/MinigameColorStones.h"

#include "MinigameRig.h"

#include "game/hud/HudInventory.h"
#include "gui/CursorManager.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using game::MinigameColorStones;

// Stone k at (200 + 60 (k mod 9), 150 + 60 (k / 9)), both sides alike.
CPoint2i StoneCentre(s32 stone)
{
    return CPoint2i(200 + 60 * (stone % 9), 150 + 60 * (stone / 9));
}

class ColorStonesRig : public MinigameRig
{
protected:
    MinigameColorStones* Open()
    {
        std::string objects;
        for (s32 side = 1; side <= 2; ++side)
        {
            const std::string s = std::to_string(side);
            objects += "<group id=\"side_" + s + "\" guid=\"fg" + s + "\">";
            for (s32 k = 0; k < MinigameColorStones::kStones; ++k)
            {
                const std::string nn = (k < 9 ? "0" : "") + std::to_string(k + 1);
                objects += SolidImage("part_" + s + "_" + nn, "f" + s + nn, StoneCentre(k));
            }
            objects += "</group>";
        }
        for (s32 p = 1; p <= MinigameColorStones::kPatterns; ++p)
            objects += Clip("anim_" + std::to_string(p), "fa" + std::to_string(p), "tile_turn",
                            CPoint2i(900 + 60 * p, 600), "40 40");
        for (const char* shine : {"purple_shine", "red_shine", "green_shine", "blue_shine"})
            objects += "<image id=\"" + std::string(shine) + "\" guid=\"fs" + std::string(shine).substr(0, 3) +
                       "\" image_id=\"solid_tile\" offset=\"1000 700\" size=\"40 40\" object_flags=\"2\"/>";
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i67_c", "m34_color_stones", {})));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<MinigameColorStones>();
    }
    CPoint2i At(CPoint2i scenePoint) { return ToScreen("puzzle_room", scenePoint); }
    // A click on a stone, its 400 ms flip, and the picture animation it starts (the clip's 400 ms);
    // the minigame goes once solved.
    void Flip(MinigameColorStones*, s32 stone) { ClickAndWait(At(StoneCentre(stone)), 832); }
    // Flips every stone of the pattern that does not show its side yet.
    void Form(MinigameColorStones* stones, s32 pattern)
    {
        const MinigameColorStones::SPattern& p = MinigameColorStones::Pattern(pattern);
        std::vector<s32> flips;
        for (s32 i = 0; i < p.count; ++i)
            if (stones->GetSide(p.entries[i].stone) != p.entries[i].side)
                flips.push_back(p.entries[i].stone);
        for (const s32 stone : flips)
            Flip(stones, stone);
    }
    // Sets every stone of the pattern to its side at once.
    void Arrange(MinigameColorStones* stones, s32 pattern)
    {
        const MinigameColorStones::SPattern& p = MinigameColorStones::Pattern(pattern);
        for (s32 i = 0; i < p.count; ++i)
            stones->SetSide(p.entries[i].stone, p.entries[i].side);
        stones->ShowStones();
    }
    std::vector<s32> Found(MinigameColorStones* stones)
    {
        std::vector<s32> found;
        for (s32 p = 0; p < MinigameColorStones::kPatterns; ++p)
            if (stones->IsFound(p))
                found.push_back(p + 1);
        return found;
    }
    bool Shown(const char* name)
    {
        return !Scene("puzzle_room")->FindObject(name)->HasFlags(qe::CSceneObject::kHidden);
    }
};

} // namespace

// Flips forming pictures 1, 2, 3 and then 4 (or 5) solve it, each found as its last stone turns,
// its shine lit; the completion sound once, the block done, the inventory usable again.
TEST_F(ColorStonesRig, FlipsFormingThePicturesInTurnSolveIt)
{
    for (const s32 last : {3, 4})
    {
        SCOPED_TRACE(last + 1);
        auto* stones = Open();
        ASSERT_NE(stones, nullptr);
        EXPECT_EQ(Hud().GetInventory().GetState(), game::CHudInventory::kUnavailable);
        Played();
        std::vector<s32> expected;
        for (const s32 pattern : {0, 1, 2, last})
        {
            ASSERT_FALSE(stones->IsDone());
            Form(stones, pattern);
            EXPECT_TRUE(Shown(MinigameColorStones::ShineOf(pattern)));
            if (pattern == last)
                break;
            expected.push_back(pattern + 1);
            EXPECT_EQ(Found(stones), expected);
        }
        Frames(2, 16);
        EXPECT_EQ(LiveOf<MinigameColorStones>(), nullptr);
        EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
        EXPECT_TRUE(BlockOf("puzzle_room", "i67_c")->IsDone());
        EXPECT_FALSE(Shown("anim_4"));
        EXPECT_FALSE(Shown("anim_5"));
        EXPECT_NE(Hud().GetInventory().GetState(), game::CHudInventory::kUnavailable);
    }
}

// Once picture 4 is found picture 5 can no longer be, and the other way round; a flip that
// completes two pictures finds only the lower, the other one on a later flip that keeps it.
TEST_F(ColorStonesRig, OnePictureOfFourAndFiveAndOnePicturePerFlip)
{
    for (const s32 first : {3, 4})
    {
        SCOPED_TRACE(first + 1);
        auto* stones = Open();
        ASSERT_NE(stones, nullptr);
        const s32 other = 7 - first;
        Arrange(stones, first);
        // Stone 45 belongs to neither picture.
        Flip(stones, 44);
        EXPECT_EQ(Found(stones), (std::vector<s32>{first + 1}));
        Arrange(stones, other);
        Flip(stones, 44);
        EXPECT_EQ(Found(stones), (std::vector<s32>{first + 1}));
    }

    auto* stones = Open();
    ASSERT_NE(stones, nullptr);
    Arrange(stones, 0);
    Arrange(stones, 1);
    // Stone 1 back to its first side: its flip completes picture 2 with 1 already formed.
    stones->SetSide(0, 1);
    stones->ShowStones();
    Flip(stones, 0);
    EXPECT_EQ(Found(stones), (std::vector<s32>{1}));
    Flip(stones, 44);
    EXPECT_EQ(Found(stones), (std::vector<s32>{1, 2}));
}

// A flip shrinks the showing side to nothing over 200 ms, then grows the other side; a frame
// over 100 ms counts 100 ms. Clicks during a flip or a picture animation, direct or the player's,
// are not handled.
TEST_F(ColorStonesRig, FlipStepsAndBusyClicks)
{
    auto* stones = Open();
    ASSERT_NE(stones, nullptr);
    qe::CImageObject* first = stones->GetStoneSide(10, 1);
    qe::CImageObject* second = stones->GetStoneSide(10, 0);
    EXPECT_TRUE(second->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(stones->OnMouseDown(At(StoneCentre(10))));
    EXPECT_TRUE(stones->IsFlipping());
    Frame(300);
    EXPECT_EQ(stones->GetElapsed(), 100);
    EXPECT_EQ(first->GetSize(), CVector2(40.0f, 20.0f));
    ClickAt(At(StoneCentre(11)));
    EXPECT_FALSE(stones->OnMouseDown(At(StoneCentre(11))));
    Frame(100);
    EXPECT_TRUE(first->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(second->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(first->GetSize(), CVector2(40.0f, 40.0f));
    EXPECT_EQ(second->GetSize(), CVector2(40.0f, 0.0f));
    Frame(100);
    EXPECT_EQ(second->GetSize(), CVector2(40.0f, 20.0f));
    EXPECT_EQ(stones->GetSide(10), 1);
    Frame(100);
    EXPECT_FALSE(stones->IsFlipping());
    EXPECT_EQ(stones->GetSide(10), 0);
    EXPECT_EQ(second->GetSize(), CVector2(40.0f, 40.0f));
    EXPECT_EQ(stones->GetSide(11), 1);

    // Picture 1 but one stone, then that stone: its animation plays and takes no clicks.
    Arrange(stones, 0);
    stones->SetSide(32, 1);
    stones->ShowStones();
    ClickAt(At(StoneCentre(32)));
    Frames(25, 16);
    ASSERT_TRUE(stones->IsAnimating());
    EXPECT_EQ(stones->GetPlayingPattern(), 0);
    EXPECT_TRUE(Shown("anim_1"));
    EXPECT_FALSE(Shown("purple_shine"));
    EXPECT_FALSE(stones->OnMouseDown(At(StoneCentre(5))));
    EXPECT_FALSE(stones->IsFlipping());
    const s32 side = stones->GetSide(5);
    ClickAt(At(StoneCentre(5)));
    EXPECT_FALSE(stones->IsFlipping());
    Frames(30, 16);
    EXPECT_FALSE(stones->IsAnimating());
    EXPECT_TRUE(Shown("purple_shine"));
    EXPECT_EQ(stones->GetSide(5), side);
    EXPECT_EQ(stones->GetHintObject(""), nullptr);
    lv::gui::CCursorManager::Instance().SetCursor(0);
    MoveTo(At(StoneCentre(5)));
    Frame(16);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), 101);
}
