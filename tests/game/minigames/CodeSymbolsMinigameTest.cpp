#include "game/minigames/CodeSymbolsMinigame.h"

#include "SceneLockRig.h"

#include "qe/ImageObject.h"

using namespace scenelockrig;

namespace {

class CodeSymbolsRig : public SceneLockRig
{
protected:
    game::CodeSymbolsMinigame* Open(const Args& args = {})
    {
        SLockBlocks blocks;
        blocks.symbols = minigametest::Block("s1", "m07_symols_code", args);
        OpenLock(blocks, "symbol_panel");
        return LiveOf<game::CodeSymbolsMinigame>();
    }
    // A press on button n (1 to 10).
    void Push(s32 n) { ClickAt(At(SymbolButton(n - 1))); }
};

} // namespace

// Buttons 2, 4, 8 and 10 in any order open the panel "anim_len" after the last press (100 ms by
// default, the next frame with 0); a fifth pushed button keeps it shut until pressed again. Each
// press sounds, the solution does not.
TEST_F(CodeSymbolsRig, OpensAfterTheAnimationOfTheLastRightPress)
{
    struct SCase
    {
        const char* animLen;
        std::vector<s32> presses;
        // Frames of 100 ms (16 ms with 0) after the last press that leave it still shut.
        s32 shutFrames;
        s32 frame;
    };
    const SCase cases[] = {
        {nullptr, {10, 2, 8, 4}, 0, 100},
        {"250", {4, 8, 2, 10}, 2, 100},
        {"0", {2, 4, 8, 10}, 0, 16},
        {nullptr, {1, 2, 4, 8, 10, 1}, 0, 100},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.presses.size());
        auto* lock = Open(c.animLen ? Args{{"anim_len", c.animLen}} : Args{});
        ASSERT_NE(lock, nullptr);
        const s32 length = lock->GetAnimLength();
        Played();
        for (size_t i = 0; i < c.presses.size(); ++i)
        {
            Push(c.presses[i]);
            EXPECT_TRUE(lock->IsBusy());
            if (i + 1 < c.presses.size())
            {
                Frames(length / 100 + 1, 100);
                ASSERT_FALSE(lock->IsDone());
            }
        }
        for (s32 f = 0; f < c.shutFrames; ++f)
        {
            Frame(c.frame);
            EXPECT_FALSE(lock->IsDone());
        }
        Frame(c.frame);
        EXPECT_TRUE(lock->IsDone());
        const std::vector<std::string> played = Played();
        EXPECT_EQ(CountPlayed(played, game::CodeSymbolsMinigame::kButtonSound), c.presses.size());
        EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 0u);
    }
    // Five buttons pushed: shut.
    auto* lock = Open();
    for (s32 n : {1, 2, 4, 8, 10})
    {
        Push(n);
        Frames(2, 100);
    }
    EXPECT_FALSE(lock->IsDone());
    EXPECT_FALSE(lock->IsSolved());
}

// A press swaps the up and pushed images, and the pushed image then takes the next press; the
// hint is "hint_obj" while active, else button 1's up image.
TEST_F(CodeSymbolsRig, PressesSwapTheImagesAndTheHintFollowsActivation)
{
    auto* lock = Open({{"hint_obj", "btn_05"}});
    ASSERT_NE(lock, nullptr);
    qe::CImageObject* up = lock->GetUp(2);
    qe::CImageObject* pushed = lock->GetPushed(2);
    EXPECT_FALSE(up->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(pushed->HasFlags(qe::CSceneObject::kHidden));
    Push(3);
    EXPECT_TRUE(up->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(pushed->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(lock->GetState(2), 1);
    Frames(2, 100);
    EXPECT_EQ(lock->HitButton(At(SymbolButton(2))), 2);
    Push(3);
    EXPECT_EQ(lock->GetState(2), 0);
    EXPECT_FALSE(up->HasFlags(qe::CSceneObject::kHidden));

    EXPECT_EQ(lock->GetHintObject(""), Scene("symbol_panel")->FindObject("btn_05"));
    lock->Deactivate();
    EXPECT_EQ(lock->GetHintObject(""), Scene("symbol_panel")->FindObject("btn_01"));
}
