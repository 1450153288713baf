// The five in-scene locks side by side: each solved from the start by its presses, and the rules
// they share (presses during a move swallowed, presses off every object passed on, the feedback
// corner, the HUD hint unlocked on leaving).
#include "SceneLockRig.h"

#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/CodeSymbolsMinigame.h"
#include "game/minigames/NotesCodeMinigame.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/minigames/SettingTVCode.h"

#include <functional>

using namespace scenelockrig;

namespace {

struct SLockCase
{
    const char* minigame;
    const char* scene;
    Args args;
    // Scene points pressed from the start, in order, each followed by `wait` ms of `frame` ms frames.
    std::vector<CPoint2i> solve;
    s32 frame;
    s32 wait;
    bool completionSound;
    std::function<bool(game::CMinigame*)> busy;
    // A count of what the presses changed: pushed buttons, switches on, books out, melody
    // progress + 1, dial positions.
    std::function<s32(game::CMinigame*)> changes;
};

template <typename T, typename F> std::function<bool(game::CMinigame*)> Busy(F f)
{
    return [f](game::CMinigame* m) { return f(dynamic_cast<T&>(*m)); };
}
template <typename T, typename F> std::function<s32(game::CMinigame*)> Changes(F f)
{
    return [f](game::CMinigame* m) { return f(dynamic_cast<T&>(*m)); };
}

std::vector<SLockCase> Cases()
{
    using game::CodeSymbolsMinigame;
    using game::NotesCodeMinigame;
    using game::S15CodeBook;
    using game::S19Lyra;
    using game::SettingTVCode;
    return {
        {"m07_symols_code", "symbol_panel", {}, {SymbolButton(1), SymbolButton(3), SymbolButton(7), SymbolButton(9)},
         100, 100, false, Busy<CodeSymbolsMinigame>([](CodeSymbolsMinigame& m) { return m.IsBusy(); }),
         Changes<CodeSymbolsMinigame>([](CodeSymbolsMinigame& m) {
             s32 n = 0;
             for (s32 i = 0; i < CodeSymbolsMinigame::kButtonCount; ++i)
                 n += m.GetState(i);
             return n;
         })},
        {"m11_notes_code", "switch_panel", {}, {Switch(0), Switch(1), Switch(3), Switch(5)}, 100, 100, false,
         Busy<NotesCodeMinigame>([](NotesCodeMinigame& m) { return m.IsPressing(); }),
         Changes<NotesCodeMinigame>([](NotesCodeMinigame& m) {
             s32 n = 0;
             for (s32 i = 0; i < NotesCodeMinigame::kButtonCount; ++i)
                 n += m.IsOn(i) ? 1 : 0;
             return n;
         })},
        {"s15_code_book", "book_shelf", {}, {Book(2), Book(4), Book(5), Book(8)}, 100, 300, false,
         Busy<S15CodeBook>([](S15CodeBook& m) { return m.IsMoving(); }),
         Changes<S15CodeBook>([](S15CodeBook& m) {
             s32 n = 0;
             for (s32 k = 0; k < S15CodeBook::kBookCount; ++k)
                 n += m.GetState(k);
             return n;
         })},
        {"s19_lyra", "lyre_closeup", {}, {String(2), String(0), String(3), String(4), String(1), String(5)}, 100, 400,
         false, Busy<S19Lyra>([](S19Lyra& m) { return m.IsAnimating(); }),
         Changes<S19Lyra>([](S19Lyra& m) { return m.GetProgress() + 1; })},
        {"s06_tv_setting", "tv_closeup", {{"pass1", "2"}, {"pass2", "5"}, {"pass3", "1"}},
         {DialPress(0), DialPress(0), DialPress(1), DialPress(1), DialPress(1), DialPress(1), DialPress(1),
          DialPress(2)},
         100, 100, true, Busy<SettingTVCode>([](SettingTVCode& m) { return m.IsTurning(); }),
         Changes<SettingTVCode>([](SettingTVCode& m) { return m.GetPosition(0) + m.GetPosition(1) + m.GetPosition(2); })},
    };
}

SLockBlocks BlocksFor(const SLockCase& c, const Args& extra = {})
{
    Args args = c.args;
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string block = minigametest::Block("l1", c.minigame, args);
    SLockBlocks blocks;
    const std::string scene = c.scene;
    (scene == "symbol_panel"   ? blocks.symbols
     : scene == "switch_panel" ? blocks.switches
     : scene == "book_shelf"   ? blocks.books
     : scene == "lyre_closeup" ? blocks.lyre
                               : blocks.tv) = block;
    return blocks;
}

class SceneLocks : public SceneLockRig
{
protected:
    game::CMinigame* Open(const SLockCase& c, const Args& extra = {})
    {
        OpenLock(BlocksFor(c, extra), c.scene);
        return Host().GetLiveCount() > 0 ? Host().GetLive(0) : nullptr;
    }
    void Press(const SLockCase& c, const CPoint2i& scenePoint)
    {
        ClickAt(At(scenePoint));
        Frames(c.wait / c.frame, c.frame);
    }
};

} // namespace

// Each lock opens by its presses from the start: the completion sound or none, the HUD hint
// locked while it runs and unlocked after, the block done on its next update.
TEST_F(SceneLocks, EachLockIsSolvedByItsPresses)
{
    for (const SLockCase& c : Cases())
    {
        SCOPED_TRACE(c.minigame);
        game::CMinigame* lock = Open(c);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->IsActive());
        EXPECT_TRUE(Hud().GetHint().IsLocked());
        Played();
        for (const CPoint2i& point : c.solve)
        {
            ASSERT_FALSE(BlockOf(c.scene, "l1")->IsDone());
            ASSERT_EQ(Host().GetLive(0), lock);
            Press(c, point);
        }
        const std::vector<std::string> played = Played();
        EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), c.completionSound ? 1u : 0u);
        EXPECT_FALSE(Hud().GetHint().IsLocked());
        Frame(c.frame);
        EXPECT_TRUE(BlockOf(c.scene, "l1")->IsDone());
        EXPECT_EQ(Host().GetLiveCount(), 0);
    }
}

// Presses during a move are swallowed; presses off every object are not handled (they go on to
// the scene); the feedback corner toggles the bubble with the "feedback" text; leaving the scene
// unlocks the HUD hint.
TEST_F(SceneLocks, TheRulesTheyShare)
{
    const CPoint2i corner(1366 - 60, 768 - 60);
    for (const SLockCase& c : Cases())
    {
        SCOPED_TRACE(c.minigame);
        game::CMinigame* lock = Open(c, {{"feedback", "902"}});
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(lock->OnMouseDown(At(kNowhere)));

        ClickAt(At(c.solve[0]));
        EXPECT_TRUE(c.busy(lock));
        EXPECT_TRUE(lock->OnMouseDown(At(c.solve.back())));
        ClickAt(At(c.solve.back()));
        Frames(c.wait / c.frame + 1, c.frame);
        EXPECT_FALSE(c.busy(lock));
        EXPECT_EQ(c.changes(lock), 1);

        game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
        ClickAt(corner);
        EXPECT_TRUE(bubble.IsActive());
        EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Match the symbols"));
        EXPECT_FALSE(c.busy(lock));
        EXPECT_TRUE(lock->OnMouseDown(corner));
        EXPECT_FALSE(bubble.IsActive());

        EXPECT_TRUE(Hud().GetHint().IsLocked());
        OpenPuzzleScene("hall");
        EXPECT_FALSE(lock->IsActive());
        EXPECT_FALSE(Hud().GetHint().IsLocked());
    }
}
