#include "game/minigames/ScrollLocationNotepad.h"

#include "MinigameRig.h"


using namespace minigamerig;

namespace {

const CPoint2i kLeftArrow(100, 600);
const CPoint2i kRightArrow(1200, 600);

// The hall as a notepad: the notes with these numbers, both arrows and their areas.
std::string NotepadObjects(const std::vector<s32>& notes)
{
    std::string objects;
    for (s32 n : notes)
        objects += Clip("note_" + std::to_string(n), "n" + std::to_string(n), "piece_anim", CPoint2i(683, 300),
                        "80 80");
    objects += Area("area_to_the_left", "nl", kLeftArrow.X, kLeftArrow.Y, 40);
    objects += Area("area_to_the_right", "nr", kRightArrow.X, kRightArrow.Y, 40);
    objects += "<image id=\"page_left\" guid=\"nil\" image_id=\"lamp\" offset=\"100 600\" size=\"10 10\"/>"
               "<image id=\"page_right\" guid=\"nir\" image_id=\"lamp\" offset=\"1200 600\" size=\"10 10\"/>";
    return objects;
}

class NotepadRig : public MinigameRig
{
protected:
    game::ScrollLocationNotepad* OpenNotepad(const std::vector<s32>& notes)
    {
        StartPuzzles(minigametest::Block("s1", "scroll_notepad", {{"hint_obj", "note_1"}}), "", "",
                     NotepadObjects(notes));
        return LiveOf<game::ScrollLocationNotepad>();
    }
    bool Shown(const char* name)
    {
        qe::CSceneObject* object = Scene("hall")->FindObject(name);
        return object && !object->HasFlags(qe::CSceneObject::kHidden);
    }
    // Which of note_1..3, page_left and page_right show, as a word of 0 and 1.
    std::string Showing()
    {
        std::string word;
        for (const char* name : {"note_1", "note_2", "note_3", "page_left", "page_right"})
            word += Shown(name) ? '1' : '0';
        return word;
    }
};

} // namespace

// Page 0 shows the right arrow only; each turn lays the next note over note 1 with one paper
// sound; the last page shows the left arrow only, and the hidden right arrow does nothing.
TEST_F(NotepadRig, TurnsThroughThreeNotes)
{
    auto* notepad = OpenNotepad({1, 2, 3});
    ASSERT_NE(notepad, nullptr);
    EXPECT_EQ(notepad->GetPageCount(), 3);
    EXPECT_EQ(notepad->GetHintObject(""), nullptr);
    EXPECT_EQ(notepad->GetStoredHintObject(), nullptr);
    EXPECT_EQ(Showing(), "10001");
    Played();

    ClickAt(kRightArrow);
    Frame(16);
    EXPECT_EQ(notepad->GetPage(), 1);
    EXPECT_EQ(Showing(), "11011");
    EXPECT_EQ(CountPlayed(Played(), "locations_paper"), 1u);

    ClickAt(kRightArrow);
    Frame(16);
    EXPECT_EQ(notepad->GetPage(), 2);
    EXPECT_EQ(Showing(), "10110");
    EXPECT_EQ(CountPlayed(Played(), "locations_paper"), 1u);

    // The player's click on the last page's right arrow turns nothing, nor does a direct press.
    ClickAt(kRightArrow);
    Frame(16);
    EXPECT_EQ(notepad->GetPage(), 2);
    EXPECT_EQ(Showing(), "10110");
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(notepad->OnMouseDown(kRightArrow));
    EXPECT_EQ(notepad->GetPage(), 2);
    EXPECT_TRUE(Played().empty());

    ClickAt(kLeftArrow);
    Frame(16);
    EXPECT_EQ(notepad->GetPage(), 1);
    EXPECT_EQ(Showing(), "11011");
}

// On page 0 the hidden left arrow's area turns nothing and the press reaches the scene.
TEST_F(NotepadRig, TheHiddenLeftArrowLetsThePressReachTheScene)
{
    auto* notepad = OpenNotepad({1, 2, 3});
    ASSERT_NE(notepad, nullptr);
    Played();
    EXPECT_FALSE(notepad->OnMouseDown(kLeftArrow));
    // The host reports the press as not handled: the window's click goes on to the scene.
    EXPECT_FALSE(Host().OnMouseDown(kLeftArrow));
    ClickAt(kLeftArrow);
    Frames(5, 16);
    EXPECT_EQ(notepad->GetPage(), 0);
    EXPECT_TRUE(Played().empty());
    // A turn is not handled either: the scene sees it too.
    EXPECT_FALSE(notepad->OnMouseDown(kRightArrow));
    EXPECT_EQ(notepad->GetPage(), 1);
}

// Gaps end the series: notes 1 and 3 give one page, no note 1 gives none; no arrow shows and
// presses turn nothing.
TEST_F(NotepadRig, ASeriesWithAGapOrWithoutNoteOne)
{
    const struct
    {
        std::vector<s32> notes;
        s32 pages;
        const char* showing;
    } cases[] = {{{1, 3}, 1, "10100"}, {{2, 3}, 0, "01100"}};
    for (const auto& c : cases)
    {
        auto* notepad = OpenNotepad(c.notes);
        ASSERT_NE(notepad, nullptr);
        EXPECT_EQ(notepad->GetPageCount(), c.pages);
        EXPECT_EQ(Showing(), c.showing);
        Played();
        EXPECT_FALSE(notepad->OnMouseDown(kRightArrow));
        EXPECT_FALSE(notepad->OnMouseDown(kLeftArrow));
        EXPECT_EQ(notepad->GetPage(), 0);
        EXPECT_TRUE(Played().empty());
    }
}

// Only Skip ends it, and its block with it; coming back opens the first page again.
TEST_F(NotepadRig, OnlySkipCompletesAndAVisitStartsAtPageZero)
{
    auto* notepad = OpenNotepad({1, 2, 3});
    ASSERT_NE(notepad, nullptr);
    notepad->OnMouseDown(kRightArrow);
    notepad->OnMouseDown(kRightArrow);
    Frames(60, 16);
    EXPECT_FALSE(BlockOf("hall", "s1")->IsDone());
    notepad->Deactivate();
    notepad->Activate(&MainView());
    EXPECT_EQ(notepad->GetPage(), 0);
    EXPECT_EQ(Showing(), "10001");
    notepad->Skip();
    EXPECT_TRUE(notepad->IsDone());
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("hall", "s1")->IsDone());
    EXPECT_EQ(LiveOf<game::ScrollLocationNotepad>(), nullptr);
}

// Mended: the last page reached by the right arrow under a still pointer kept the arrow's hand
// until the mouse moved. The arrow goes and its hand with it; back on the first page by the left
// arrow, the same; an arrow that stays under the pointer keeps its hand.
TEST_F(NotepadRig, APageTurnedUnderAStillPointerDropsTheHandOfTheArrowThatWent)
{
    auto* notepad = OpenNotepad({1, 2, 3});
    ASSERT_NE(notepad, nullptr);
    lv::gui::CInputDispatcher& dispatcher = Application->GetInputDispatcher();
    // Frames as the application runs them: the dispatcher updates the window, then asks the
    // pointer anew when that was asked for.
    const auto frames = [&](s32 count) {
        for (s32 i = 0; i < count; ++i) {
            Now += 16;
            Clock.Tick();
            dispatcher.Update();
        }
    };
    const auto hand = [] {
        return lv::gui::CCursorManager::Instance().GetCursor() == lv::gui::CCursorManager::kHand;
    };
    const struct
    {
        CPoint2i arrow;
        s32 page;
        bool handAfter;
    } turns[] = {
        {kRightArrow, 1, true}, {kRightArrow, 2, false}, {kLeftArrow, 1, true}, {kLeftArrow, 0, false}};
    for (const auto& turn : turns) {
        MoveTo(turn.arrow);
        frames(2);
        ASSERT_TRUE(hand()) << turn.page;
        // A press and release where the pointer stands, without a move.
        dispatcher.DispatchMouseDown(turn.arrow, 0, 0, 0);
        dispatcher.DispatchMouseUp(turn.arrow, 0, 0, 0);
        frames(2);
        EXPECT_EQ(notepad->GetPage(), turn.page);
        EXPECT_EQ(hand(), turn.handAfter) << turn.page;
    }
}
