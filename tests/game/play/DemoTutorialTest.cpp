// The demo's first game on Easy, played with clicks through the input dispatcher: the tutorial's
// tour of the notebook, the map and the task list, the way to the house's mailbox where it ends,
// and its tips on the screen. The hard game has no tutorial.
#include "GameDemoTestSupport.h"

#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/play/SceneStack.h"
#include "gui/BaseWidget.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoTutorial : public gamedemotest::GameDemoFixture
{
protected:
    void StartOn(u16 difficulty)
    {
        game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
        ASSERT_NE(values, nullptr);
        values->Difficulty = difficulty;
        StartHall(true);
        Frames(5);
    }
    void Frames(s32 count)
    {
        for (s32 i = 0; i < count; ++i)
            Frame(16);
    }
    // A click as the player makes it: the pointer moves there, presses and lets go.
    void ClickAt(s32 x, s32 y)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        const CPoint2i point(x, y);
        dispatcher.DispatchMouseMove(point, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        Frames(3);
    }
    void ClickIn(const CIntRect& rect) { ClickAt(rect.X + rect.Width / 2, rect.Y + rect.Height / 2); }
    game::CHud& Hud() { return m_Window->GetHud(); }
    s32 Step() { return m_Window->GetTutorialStep(); }
    bool SkipShown()
    {
        const lv::gui::CBaseWidget::Ptr skip = m_Window->FindChild(CFixedString("skip_tutorial"), true);
        return skip && (skip->GetFlags() & lv::gui::CBaseWidget::Hidden) == 0;
    }
    // Through the small door to the house, then a click on its mailbox.
    void ClickTheMailbox()
    {
        ClickAt(235, 189);
        Frames(60);
        ASSERT_EQ(TopScene(), "HOME_ENTER");
        ClickAt(235, 189);
        Frames(3);
    }
    std::string TopScene()
    {
        qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
};

TEST_F(DemoTutorial, TheFirstEasyGameToursTheHudAndEndsAtTheMailbox)
{
    StartOn(1);
    ASSERT_EQ(Step(), 0);
    EXPECT_TRUE(SkipShown());
    Compare("tutorial_first_tip");

    // The scene waits for the tour: the key stays where it lies.
    ClickAt(720, 560);
    Frames(120);
    EXPECT_EQ(Hud().GetInventory().GetObjectAt(0), nullptr);
    EXPECT_EQ(Step(), 0);

    // The notebook, opened and closed by its own button.
    ClickIn(Hud().GetNotebookButton().GetRect());
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNotepad);
    EXPECT_EQ(Step(), 1);
    EXPECT_FALSE(SkipShown());
    Compare("tutorial_notebook");
    ClickIn(Hud().GetNotepad().GetCloseButton().GetRect());
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeNormal);
    EXPECT_EQ(Step(), 2);

    // The map from the compass, closed by its own button.
    ClickIn(Hud().GetCompass().GetRect());
    EXPECT_TRUE(Hud().GetMap().IsOpen());
    EXPECT_EQ(Step(), 3);
    Compare("tutorial_map");
    ClickIn(Hud().GetMap().GetCloseButton().GetRect());
    Frames(3);
    EXPECT_FALSE(Hud().GetMap().IsOpen());
    EXPECT_EQ(Step(), 4);

    // The task list; the next tip follows a moment later.
    ClickIn(Hud().GetTaskList().GetRect());
    Frames(100);
    ASSERT_EQ(Step(), 5);
    Compare("tutorial_to_the_mailbox");

    // The small door to the house, then the mailbox there ends the tour with its last word.
    ASSERT_NO_FATAL_FAILURE(ClickTheMailbox());
    EXPECT_EQ(Step(), -1);
    EXPECT_FALSE(SkipShown());
    // The scene is the player's again.
    ClickAt(683, 670);
    Frames(60);
    EXPECT_EQ(TopScene(), "hall");
}

// The tour skipped by its button and the question's Yes: nothing brings a tip back, neither the
// third candy of the hall's bunch (whose first shows its message) nor a look into the mailbox, the
// two places that ask for the tour's last word.
TEST_F(DemoTutorial, ASkippedTourShowsNoTipAgain)
{
    StartOn(1);
    ASSERT_EQ(Step(), 0);
    ClickAt(1304, 20);
    ASSERT_TRUE(m_Window->IsSkipTutorialQuestionShown());
    ClickAt(611, 462);
    ASSERT_EQ(Step(), -1);
    Frames(10);

    // The bunch counts three candies; the first's message follows a second later.
    ClickAt(1000, 600);
    EXPECT_EQ(game::CProfileManager::Instance()->GetCurrentValues()->Candies, 3);
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(m_Window->GetTutorialEndDelay(), 0) << "the tour's last tip came back over the candies";
    Frames(70);
    ASSERT_NE(m_Window->GetModalWindow(), nullptr) << "no message about the first candy";
    EXPECT_EQ(m_Window->GetTutorialEndDelay(), 0);
    ClickAt(683, 408);
    ASSERT_EQ(m_Window->GetModalWindow(), nullptr);

    // The small door to the house, and its mailbox.
    ASSERT_NO_FATAL_FAILURE(ClickTheMailbox());
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(m_Window->GetTutorialEndDelay(), 0) << "the mailbox brought the tour's last tip back";
    EXPECT_FALSE(SkipShown());
}

TEST_F(DemoTutorial, TheHardGameHasNoTutorial)
{
    StartOn(2);
    EXPECT_EQ(Step(), -1);
    EXPECT_FALSE(SkipShown());
    ClickAt(720, 560);
    Frames(120);
    EXPECT_NE(Hud().GetInventory().GetObjectAt(0), nullptr);
}

} // namespace
