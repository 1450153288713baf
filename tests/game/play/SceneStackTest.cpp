// The scene stack with its miniscene views: opening and closing, the frame's clicks and hover,
// the skip timer, updates and the drawing order.
#include "SceneStackTestSupport.h"
#include "graphics/LogCapture.h"

#include "anim/Clip.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/GameCommands.h"
#include "game/play/MinisceneView.h"
#include "gui/CursorManager.h"
#include "qe/BlockBase.h"
#include "qe/MinigameBase.h"
#include "qe/SceneView.h"
#include "qe/ScriptSet.h"

#include <functional>
#include <string>

using scenestacktest::StackFixture;

namespace {

// Fixture for the stack tests: it adds a way to reach the top miniscene view and a click at the
// middle of a design rectangle. It relies on the window, stack and quest that StackFixture
// provides.
class SceneStack : public StackFixture
{
protected:
    // Dereferences the top view without a check, so call it only while at least one miniscene is
    // open.
    game::CMinisceneView& Top() { return *Stack().GetTopMinisceneView(); }
    // A click at a design point (the layout is 1366 wide in these tests).
    bool ClickAt(const CIntRect& rect) { return Click(rect.X + rect.Width / 2, rect.Y + rect.Height / 2); }
};

// With the developer keys, F1 turns the cheat mode on.
class SceneStackDebug : public SceneStack
{
protected:
    // Returning true lets the window take the developer key that the cheat-mode test sends.
    bool DebugLevel() const override { return true; }
};

// The first quest also has close-ups "self_closing_1" to "self_closing_3", whose close event closes
// them again, as a script that answers a player's leaving a close-up may.
class SceneStackClosingEvent : public SceneStack
{
protected:
    // Loads the stack quest with three more close-ups, each 200 x 100 with flags 2. Each has a
    // close event block, "close_again", whose only command closes that same scene again.
    void SetUp() override
    {
        SceneStack::SetUp();
        // Stops when the base setup hit a fatal assertion, so no quest is loaded on a half-built
        // fixture.
        if (HasFatalFailure())
            return;
        // The commands are registered before the quest loads, because the added scripts use
        // close_miniscene.
        game::RegisterGameCommands();
        std::string xml = scenestacktest::StackQuestXml();
        std::string scenes, contents;
        // For n "2" this gives the scene "self_closing_2" with guid "1s2" and the event block guid
        // "1e2". The two ids must stay apart, since the quest addresses content by guid.
        for (const std::string n : {"1", "2", "3"}) {
            const std::string name = "self_closing_" + n;
            scenes += "<scene id=\"" + name + "\" guid=\"1s" + n +
                      "\" flags=\"2\" size=\"200 100\" work_area=\"0 0 200 100\"/>";
            contents += "<scene_content guid=\"1s" + n +
                        "\"><objects/><scripts><scene_event_block guid=\"1e" + n +
                        "\" id=\"close_again\" event=\"close\"><commands><close_miniscene a1=\"" + name +
                        "\"/></commands></scene_event_block></scripts></scene_content>";
        }
        // The scene records go before "</quest>" and their content before "</quest_data>". Both
        // tags must be in the base XML, or find returns npos.
        xml.insert(xml.find("</quest>"), scenes);
        xml.insert(xml.find("</quest_data>"), contents);
        LoadStackQuest(xml);
    }
    // True once the "close_again" block has bit 0 set in its flags. These tests read that bit as
    // the block having run its commands to their end.
    bool ClosedAgain(const char* name)
    {
        qe::scripts::CBlockBase* block = Scene(name)->GetScriptSet()->FindBlock("close_again");
        return block && (block->GetFlags() & 1) != 0;
    }
};

// A skip target counting its skips.
class CSkipCounter : public qe::CMinigameBase
{
public:
    void Load() override {}
    // No hint object is offered; only Skip matters to these tests.
    qe::CSceneObject* GetHintObject(const char*) override { return nullptr; }
    // Counts each call, so a test can tell a skip from the button apart from a skip from the
    // clip's area.
    void Skip() override { ++Skips; }
    s32 Skips = 0;
};

// The 600 x 400 close-up is centred on the 1366 x 768 screen: (1366-600)/2 = 383 and (768-400)/2 =
// 184. The frame adds a border of 17 on the left and 18 on top.
TEST_F(SceneStack, AMinisceneOpensAtOnceCentredInItsFrame)
{
    Start();
    const s32 sounds = SoundCount();
    // The checks after opening show that the miniscene opens without a transition and leaves the
    // fade at 0.
    Window->OpenScene("closeup", false, true);
    EXPECT_FALSE(Window->IsTransitionRunning());
    EXPECT_EQ(Window->GetFadeLevel(), 0);
    ASSERT_EQ(Stack().GetMinisceneCount(), 1);
    EXPECT_STREQ(TopName(), "closeup");
    // Opening plays exactly one sound, "open.ogg", and hands the ambient sounds to the close-up.
    EXPECT_EQ(SoundCount(), sounds + 1);
    EXPECT_NE(LastSound().find("open.ogg"), std::string::npos);
    EXPECT_EQ(Window->GetBackgroundSounds().GetMiniscene(), Scene("closeup"));

    const game::CMinisceneView& view = Top();
    EXPECT_EQ(view.GetViewRect(), CIntRect(383, 184, 600, 400));
    EXPECT_EQ(view.GetFrameRect(), CIntRect(366, 166, 658, 451));
    // The button sits 8 in from the frame's right edge: 366 + 658 - 30 - 8 = 986.
    EXPECT_EQ(view.GetCloseRect(), CIntRect(366 + 658 - 30 - 8, 166, 30, 28));
    EXPECT_EQ(view.GetSkipRect(), CIntRect(366 + 17 - 12, 166, 24, 26));
    // Scene to view is a plain shift by the view's origin: (10, 20) becomes (383+10, 184+20) =
    // (393, 204). ViewToScene undoes it.
    const CVector2 onScreen = view.SceneToView(CVector2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(onScreen.X, 393.0f);
    EXPECT_FLOAT_EQ(onScreen.Y, 204.0f);
    const CVector2 inScene = view.ViewToScene(CVector2(393.0f, 204.0f));
    EXPECT_FLOAT_EQ(inScene.X, 10.0f);
    EXPECT_FLOAT_EQ(inScene.Y, 20.0f);
    // The progress clip sits under the scene, centred.
    EXPECT_FLOAT_EQ(view.GetSkipClip().GetPosition().X, 683.0f);
    EXPECT_FLOAT_EQ(view.GetSkipClip().GetPosition().Y, 604.0f);
}

// Five miniscenes are the most the stack holds. The sixth is dropped, and no "Error" is logged for
// it.
TEST_F(SceneStack, ASixthMinisceneIsNotOpenedAndClosingTheLowerKeepsTheUpperOnTop)
{
    Start();
    CScratchLogCapture log;
    for (const char* name : {"closeup", "mini2", "mini3", "mini4", "mini5", "mini6"})
        Stack().OpenScene(name);
    EXPECT_EQ(Stack().GetMinisceneCount(), 5);
    EXPECT_STREQ(TopName(), "mini5");
    EXPECT_EQ(log.Text().find("Error"), std::string::npos);

    // Keeps the top view's pointer, to show that closing a lower scene does not replace the view
    // object on top.
    game::CMinisceneView* upper = Stack().GetMinisceneView(4);
    Stack().CloseScene("mini2");
    ASSERT_EQ(Stack().GetMinisceneCount(), 4);
    EXPECT_STREQ(TopName(), "mini5");
    EXPECT_EQ(Stack().GetTopMinisceneView(), upper);
    // The survivors keep their order; only "mini2" drops out.
    const char* expected[] = {"closeup", "mini3", "mini4", "mini5"};
    for (s32 i = 0; i < 4; ++i)
        EXPECT_STREQ(Stack().GetMinisceneView(i)->GetScene()->GetName().GetText(), expected[i]);
    // Closing by name tells the ambient sounds.
    EXPECT_EQ(Window->GetBackgroundSounds().GetMiniscene(), nullptr);

    // A main scene empties the stack.
    Stack().OpenScene("HOME_ENTER");
    // Opening a main scene closes every miniscene, so the main scene becomes the top.
    EXPECT_EQ(Stack().GetMinisceneCount(), 0);
    EXPECT_STREQ(TopName(), "HOME_ENTER");
}

TEST_F(SceneStack, UnknownNamesAndTheMainSceneAreRefusedWithAnError)
{
    Start();
    CScratchLogCapture log;
    // An unknown name is refused both for opening and for closing. Closing the main scene is
    // refused too; each case logs an error.
    Stack().OpenScene("x");
    Stack().CloseScene("x");
    Stack().CloseScene("hall");
    EXPECT_TRUE(log.Contains("Scene not found: 'x'."));
    EXPECT_TRUE(log.Contains("Can't close main scene: 'hall'."));
    EXPECT_TRUE(log.Contains("Error"));
    EXPECT_STREQ(TopName(), "hall");
}

// The wind plays at volume 0.5 in the hall, which the test reads back as 50, and at 0 in the
// close-up. Its 50 ms start delay puts the close's own sound last in the log.
TEST_F(SceneStack, CloseButtonAndOutsideClicksCloseWithTheirSounds)
{
    // The hall's wind loops, the close-up mutes it; it comes back after a short start delay, so
    // that the close's own sound is the last one taken.
    DeclareSounds(
        R"(<sound id="gui_window_open_close" file="open.ogg"/><sound id="gui_button_press" file="press.ogg"/>)"
        R"(<sound id="wind" file="wind.ogg"/>)",
        {"open.ogg", "press.ogg", "wind.ogg"});
    Folder.Write(
        "program/properties/background_sounds.xml",
        R"(<?xml version="1.0"?><levels><level id="q0"><s id="wind" play_from_start="true" start_delay="50">)"
        R"(<scene id="hall" vol="0.5"/><scene id="closeup" vol="0"/></s></level></levels>)");
    Start();
    game::CBackgroundSounds& ambient = Window->GetBackgroundSounds();
    const auto windPlays = [&] {
        const s32 id = ambient.GetSoundId("wind");
        return id != 0 && Audio.IsPlaying(id) && Audio.GetSoundVolume(id) == 50.0f;
    };
    ASSERT_TRUE(windPlays());
    struct SCase
    {
        bool closeButton;
        const char* sound;
    };
    // The close button plays "press.ogg"; a click outside the frame plays the window's open and
    // close sound, "open.ogg".
    for (const SCase& c : {SCase{true, "press.ogg"}, SCase{false, "open.ogg"}})
    {
        SCOPED_TRACE(c.sound);
        Window->OpenScene("closeup", false, false);
        ASSERT_EQ(Stack().GetMinisceneCount(), 1);
        EXPECT_FALSE(windPlays());
        // The inventory is opened first, so the test can check that closing the close-up also
        // takes it out of its open state.
        Window->GetHud().GetInventory().Open(true);
        game::CMinisceneView& view = Top();
        const CIntRect close = view.GetCloseRect();
        // Inside the frame but off the button: the scene has it.
        Click(view.GetViewRect().X + 5, view.GetViewRect().Y + 5);
        EXPECT_EQ(Stack().GetMinisceneCount(), 1);

        const s32 sounds = SoundCount();
        EXPECT_TRUE(c.closeButton ? ClickAt(close) : Click(20, 20));
        EXPECT_EQ(Stack().GetMinisceneCount(), 0);
        // The view still shows its pressed button after the close, because it stays alive after
        // its scene is gone.
        EXPECT_EQ(view.GetCloseState(), game::CMinisceneView::kButtonPressed);
        EXPECT_EQ(SoundCount(), sounds + 1);
        EXPECT_NE(LastSound().find(c.sound), std::string::npos);
        EXPECT_NE(Window->GetHud().GetInventory().GetState(), game::CHudInventory::kOpen);
        // Mended: the frame's close left the close-up's ambient sounds on the main scene.
        EXPECT_EQ(Window->GetBackgroundSounds().GetMiniscene(), nullptr);
        EXPECT_STREQ(TopName(), "hall");
        // ... and the sound the close-up muted stayed silent in the hall.
        Frames(6, 16);
        EXPECT_TRUE(windPlays());
    }
}

TEST_F(SceneStack, InGameModeThreeFrameClicksGoNowhere)
{
    MakeWindow();
    // With these start arguments the game runs in mode 3. The 40 frames let the start finish
    // before the close-up opens.
    ASSERT_TRUE(Window->StartGame(true, true, false, false));
    ASSERT_EQ(Window->GetGameMode(), 3);
    Frames(40, 16);
    Window->OpenScene("closeup", false, false);
    ASSERT_EQ(Stack().GetMinisceneCount(), 1);
    const CIntRect close = Top().GetCloseRect();
    ClickAt(close);
    Click(20, 20);
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
    // In this mode the frame takes no hover either, so UpdateHover reports nothing handled.
    EXPECT_FALSE(Stack().UpdateHover(CPoint2i(close.X + 2, close.Y + 2), ""));
}

TEST_F(SceneStack, DuringTheTutorialOnlyStepEightClosesAndAdvances)
{
    Start();
    Window->OpenScene("closeup", false, false);
    const CIntRect close = Top().GetCloseRect();
    // Steps 0, 5, 7 and 9 each leave the close-up open and the step unchanged.
    for (s32 step : {0, 5, 7, 9})
    {
        Window->SetTutorialStep(step);
        ASSERT_EQ(Window->GetTutorialStep(), step);
        ClickAt(close);
        EXPECT_EQ(Stack().GetMinisceneCount(), 1) << step;
        EXPECT_EQ(Window->GetTutorialStep(), step);
    }
    // Only step 8 lets the close button act, and the close moves the tutorial on to 9.
    Window->SetTutorialStep(8);
    EXPECT_TRUE(ClickAt(close));
    EXPECT_EQ(Stack().GetMinisceneCount(), 0);
    EXPECT_EQ(Window->GetTutorialStep(), 9);
}

TEST_F(SceneStack, WithTheInventoryInModeThreeTheCloseOverImageClosesTheMiniscene)
{
    Start();
    Window->OpenScene("closeup", false, false);
    Window->GetHud().GetInventory().SetModeValue(game::CHudInventory::kModeInteractive);
    // "close_over" lies at (560, 40) in the 600 x 400 close-up, placed at (383, 184).
    const CPoint2i over(383 + 560, 184 + 40);
    lv::gui::CCursorManager::Instance().SetMousePosition(over);
    const s32 sounds = SoundCount();
    EXPECT_TRUE(Click(over.X, over.Y));
    EXPECT_EQ(Stack().GetMinisceneCount(), 0);
    EXPECT_EQ(SoundCount(), sounds + 1);
    EXPECT_NE(LastSound().find("open.ogg"), std::string::npos);
}

TEST_F(SceneStack, WithTheInventoryInModeThreeTheCloseOverImageLightsUnderThePointer)
{
    Start();
    Window->OpenScene("closeup", false, false);
    Window->GetHud().GetInventory().SetModeValue(game::CHudInventory::kModeInteractive);
    qe::CSceneObject* over = Window->GetQuest()->FindScene("closeup")->FindObject("close_over");
    qe::CSceneObject* normal = Window->GetQuest()->FindScene("closeup")->FindObject("close_normal");
    ASSERT_TRUE(over && normal);
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    struct
    {
        CPoint2i At;
        bool OverShown;
    } moves[] = {{{383 + 560, 184 + 40}, true}, {{383 + 300, 184 + 300}, false}, {{383 + 570, 184 + 50}, true}};
    for (const auto& m : moves) {
        // The cursor is reset to 100 before each move, so a 101 after the move comes from this
        // hover.
        cursors.SetCursor(100);
        cursors.SetMousePosition(m.At);
        Window->OnMouseMove(m.At, 0, 0);
        EXPECT_EQ(over->HasFlags(qe::CSceneObject::kHidden), !m.OverShown) << m.At.X;
        EXPECT_EQ(normal->HasFlags(qe::CSceneObject::kHidden), m.OverShown) << m.At.X;
        if (m.OverShown) {
            EXPECT_EQ(cursors.GetCursor(), 101) << m.At.X;
        }
    }
}

TEST_F(SceneStack, ClicksInsideReachTheMinisceneAtItsOwnCoordinates)
{
    Start();
    Window->OpenScene("closeup", false, false);
    // "spot" covers (280..320, 180..220) of the close-up.
    EXPECT_TRUE(Click(383 + 300, 184 + 200));
    Frames(2, 16);
    EXPECT_TRUE(LampHidden());
}

TEST_F(SceneStack, FrameHoverLightsTheCloseButtonAndShowsTheHandOutside)
{
    Start();
    Window->OpenScene("closeup", false, false);
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const CIntRect close = Top().GetCloseRect();
    cursors.SetCursor(100);
    EXPECT_TRUE(Stack().UpdateHover(CPoint2i(close.X + 1, close.Y + 1), ""));
    EXPECT_EQ(Top().GetCloseState(), game::CMinisceneView::kButtonHovered);
    EXPECT_EQ(cursors.GetCursor(), 101);
    cursors.SetCursor(100);
    // Off the button the close state goes back to normal, but outside the frame the cursor still
    // shows 101.
    EXPECT_TRUE(Stack().UpdateHover(CPoint2i(10, 10), ""));
    EXPECT_EQ(Top().GetCloseState(), game::CMinisceneView::kButtonNormal);
    EXPECT_EQ(cursors.GetCursor(), 101);
}

TEST_F(SceneStack, TheSkipTimerStretchesTheClipAndGatesItsArea)
{
    Start();
    Window->OpenScene("closeup", false, false);
    game::CMinisceneView& view = Top();
    CSkipCounter target;
    view.SetSkipTimer(true, &target);
    // The clip's time runs 30000 over the whole threshold of 45000, so 900 ms elapsed gives 900 *
    // 30000 / 45000 = 600.
    ASSERT_EQ(game::CMinisceneView::GetSkipThreshold(), 45000);
    Frame(900);
    EXPECT_EQ(view.GetSkipElapsed(), 900);
    EXPECT_EQ(view.GetSkipClipTime(), 900 * 30000 / 45000);

    // The clip's area skips only after the threshold; the button at once.
    const CPoint2i clip(683, 604);
    // Before the threshold a click on the clip's area is ignored, while the skip button skips at
    // once.
    Click(clip.X, clip.Y);
    EXPECT_EQ(target.Skips, 0);
    ClickAt(view.GetSkipRect());
    EXPECT_EQ(target.Skips, 1);
    EXPECT_EQ(view.GetSkipState(), game::CMinisceneView::kButtonPressed);
    // Forty-five 1000 ms frames bring the elapsed time to 45900, past 45000, so the clip's area
    // now skips as well.
    Frames(45, 1000);
    EXPECT_GE(view.GetSkipElapsed(), 45000);
    Click(clip.X, clip.Y);
    EXPECT_EQ(target.Skips, 2);
    // Skipping calls the target and leaves the close-up open.
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);

    // With the timer stopped, the elapsed time stays at 45900 after another 100 ms.
    view.SetSkipTimer(false, nullptr);
    Frame(100);
    EXPECT_EQ(view.GetSkipElapsed(), 45900);
}

TEST_F(SceneStackDebug, InCheatModeTheClipsAreaSkipsBeforeTheThreshold)
{
    Start();
    Window->OpenScene("closeup", false, false);
    CSkipCounter target;
    Top().SetSkipTimer(true, &target);
    Frame(100);
    // After the key, a click on the clip's area skips even though only 100 ms have passed.
    ASSERT_TRUE(Window->OnKeyDown(10015, 0, 0, 0));
    ASSERT_TRUE(Window->IsCheatMode());
    Click(683, 604);
    EXPECT_EQ(target.Skips, 1);
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
}

TEST_F(SceneStack, AClosedViewForgetsItsSkipTargetBeforeTheNextMinisceneUsesIt)
{
    Start();
    Window->OpenScene("closeup", false, false);
    game::CMinisceneView* view = &Top();
    {
        CSkipCounter target;
        view->SetSkipTimer(true, &target);
        // The target goes out of scope right after the close, so the view must not keep calling
        // it.
        Stack().CloseScene("closeup");
    }
    Window->OpenScene("mini2", false, false);
    // The next miniscene reuses the same view object, and its skip timer is off.
    ASSERT_EQ(&Top(), view);
    EXPECT_FALSE(view->IsSkipRunning());
    // A click on the skip button's place reaches no gone target.
    ClickAt(view->GetSkipRect());
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
}

TEST_F(SceneStack, OnDifficultyTwoTheThresholdDoubles)
{
    game::CProfileManager::Instance()->GetCurrentValues()->Difficulty = 2;
    Start();
    Window->OpenScene("closeup", false, false);
    // Difficulty 2 doubles the threshold to 90000, so 900 ms gives a clip time of 900 * 30000 /
    // 90000 = 300.
    EXPECT_EQ(game::CMinisceneView::GetSkipThreshold(), 90000);
    CSkipCounter target;
    Top().SetSkipTimer(true, &target);
    Frame(900);
    EXPECT_EQ(Top().GetSkipClipTime(), 900 * 30000 / 90000);
    // The difficulty is set back to 1 and Layout is called, after which the threshold reads 45000.
    game::CProfileManager::Instance()->GetCurrentValues()->Difficulty = 1;
    Stack().Layout();
    EXPECT_EQ(game::CMinisceneView::GetSkipThreshold(), 45000);
}

TEST_F(SceneStack, OnlyTheTopMinisceneUpdatesAndNothingWithThePauseMenuOpen)
{
    Start();
    Window->OpenScene("closeup", false, false);
    Window->OpenScene("mini2", false, false);
    CSkipCounter lower, upper;
    Stack().GetMinisceneView(0)->SetSkipTimer(true, &lower);
    Stack().GetMinisceneView(1)->SetSkipTimer(true, &upper);
    // After 100 ms the lower view's timer is still at 0 and the upper one's is at 100: only the
    // top miniscene updates.
    Frame(100);
    EXPECT_EQ(Stack().GetMinisceneView(0)->GetSkipElapsed(), 0);
    EXPECT_EQ(Stack().GetMinisceneView(1)->GetSkipElapsed(), 100);
    Press("menu_button");
    ASSERT_TRUE(Window->IsPauseMenuOpen());
    // Calling Update directly while the pause menu is open does not advance the top view's timer.
    Stack().Update();
    EXPECT_EQ(Stack().GetMinisceneView(1)->GetSkipElapsed(), 100);
}

// However it closes (a click beside it, the quest's own close, a new main scene), a close-up whose
// close event closes it again is closed once: the stack counts it out and goes on.
TEST_F(SceneStackClosingEvent, ACloseUpClosedAgainByItsCloseEventIsClosedOnce)
{
    Start();
    // Opens "closeup" and then the named close-up on top of it. It then closes the named one the
    // given way and checks that its close event ran.
    const auto closes = [this](const char* name, const std::function<void()>& close) {
        SCOPED_TRACE(name);
        Window->OpenScene("closeup", false, false);
        Window->OpenScene(name, false, false);
        ASSERT_EQ(Stack().GetMinisceneCount(), 2);
        close();
        EXPECT_TRUE(ClosedAgain(name));
    };
    closes("self_closing_1", [this] { Click(20, 20); });
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
    EXPECT_STREQ(TopName(), "closeup");
    // "closeup" is closed so that the next case starts from an empty stack.
    Stack().CloseScene("closeup");
    closes("self_closing_2", [this] { Stack().CloseScene("self_closing_2"); });
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
    EXPECT_STREQ(TopName(), "closeup");
    Stack().CloseScene("closeup");
    closes("self_closing_3", [this] { Stack().OpenScene("HOME_ENTER"); });
    // Opening a main scene takes "closeup" down together with the self-closing close-up.
    EXPECT_EQ(Stack().GetMinisceneCount(), 0);
    EXPECT_STREQ(TopName(), "HOME_ENTER");
    // The stack goes on: a close-up opens on top.
    Window->OpenScene("mini2", false, false);
    EXPECT_EQ(Stack().GetMinisceneCount(), 1);
    EXPECT_STREQ(TopName(), "mini2");
}

} // namespace
