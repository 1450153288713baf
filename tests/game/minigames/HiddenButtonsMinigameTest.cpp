#include "game/minigames/HiddenButtonsMinigame.h"

#include "MinigameRig.h"

#include "game/hud/HudSpeechBubble.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using game::HiddenButtonsMinigame;

// Arrows in a row at the top: (100 + 90 i, 60) in the order up 1, up 4, down 1, down 4, left 2,
// left 4, right 2, right 4.
const char* const kArrowIds[8] = {"butt_up_1",   "butt_up_4",   "butt_down_1",  "butt_down_4",
                                  "butt_left_2", "butt_left_4", "butt_right_2", "butt_right_4"};
CPoint2i ArrowCentre(const char* id)
{
    for (s32 i = 0; i < 8; ++i)
        if (std::strcmp(kArrowIds[i], id) == 0)
            return CPoint2i(100 + 90 * i, 60);
    return CPoint2i(0, 0);
}
// The strips' bases: vertical ones (60 x 100) at x 400 and 600, y 200, sliding down; horizontal
// ones (100 x 60) at y 500 and 650, x 200, sliding right. "strip_ver_1" starts one step down.
// Button 02 lies under "strip_ver_1" at its start, 03 under "strip_hor_1", 05 under
// "strip_ver_2" and 07 under "strip_hor_2"; the others are free.
const CPoint2i kButtonCentres[10] = {{900, 300}, {400, 291}, {200, 500}, {1000, 300}, {600, 200},
                                     {1000, 400}, {200, 650}, {900, 400}, {1000, 500}, {900, 500}};

std::string StripImage(const std::string& id, const std::string& guid, CPoint2i centre, const char* size)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"solid_tile\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"" + size + "\"/>";
}

class HiddenButtonsRig : public MinigameRig
{
protected:
    HiddenButtonsMinigame* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        objects += StripImage("strip_ver_1", "fv1", CPoint2i(400, 200), "60 100");
        objects += StripImage("strip_ver_2", "fv2", CPoint2i(600, 200), "60 100");
        objects += StripImage("strip_hor_1", "fh1", CPoint2i(200, 500), "100 60");
        objects += StripImage("strip_hor_2", "fh2", CPoint2i(200, 650), "100 60");
        for (s32 k = 0; k < 10; ++k)
        {
            const std::string nn = (k < 9 ? "0" : "") + std::to_string(k + 1);
            objects += SolidImage("butt_" + nn, "fb" + nn, kButtonCentres[k]);
        }
        for (s32 i = 0; i < 8; ++i)
            objects += SolidImage(kArrowIds[i], "fa" + std::to_string(i), ArrowCentre(kArrowIds[i]));
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i67_h", "s19_hidden_buttons", args)));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<HiddenButtonsMinigame>();
    }
    CPoint2i At(CPoint2i scenePoint) { return ToScreen("puzzle_room", scenePoint); }
    // Presses an arrow and lets its slide end.
    void Slide(const char* arrow) { ClickAndWait(At(ArrowCentre(arrow)), 540); }
    bool Press(HiddenButtonsMinigame* puzzle, s32 button)
    {
        const CPoint2i point = At(kButtonCentres[button]);
        MoveTo(point);
        return puzzle->OnMouseDown(point);
    }
    // Whether a frame with the mouse resting at a scene point shows the hand.
    bool HandOver(CPoint2i scenePoint)
    {
        lv::gui::CCursorManager::Instance().SetCursor(0);
        MoveTo(At(scenePoint));
        Frame(16);
        return lv::gui::CCursorManager::Instance().GetCursor() == 101;
    }
};

} // namespace

// Buttons 01 to 10 in order, each covered one uncovered first by its strip's arrow: a covered
// button takes no click, pressed buttons vanish, the completion sound once, the block done.
TEST_F(HiddenButtonsRig, ButtonsInOrderWithTheStripsSlidSolveIt)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetStrip(0, 0)->GetPosition(), CVector2(400.0f, 291.0f));
    EXPECT_EQ(puzzle->GetOffset(0, 0), 1);
    Played();
    // The strip and arrow that uncover a covered button first.
    const struct
    {
        s32 button;
        const char* arrow;
        s32 axis, strip, offset;
    } uncover[] = {{1, "butt_up_1", 0, 0, 0}, {2, "butt_right_2", 1, 0, 1}, {4, "butt_down_4", 0, 1, 1},
                   {6, "butt_right_4", 1, 1, 1}};
    for (s32 k = 0; k < 10; ++k)
    {
        ASSERT_FALSE(puzzle->IsDone()) << k;
        for (const auto& u : uncover)
            if (u.button == k)
            {
                EXPECT_FALSE(Press(puzzle, k)) << "covered " << k;
                EXPECT_EQ(puzzle->GetNextButton(), k);
                Slide(u.arrow);
                EXPECT_EQ(puzzle->GetOffset(u.axis, u.strip), u.offset) << u.arrow;
            }
        ClickAndWait(At(kButtonCentres[k]), 32);
        if (k < 9)
        {
            EXPECT_EQ(puzzle->GetNextButton(), k + 1);
            EXPECT_TRUE(puzzle->GetButton(k)->HasFlags(qe::CSceneObject::kHidden));
        }
    }
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("puzzle_room", "i67_h")->IsDone());
    EXPECT_EQ(LiveOf<HiddenButtonsMinigame>(), nullptr);
}

// 03 before 02 makes the bubble speak and changes nothing; a pressed button cannot be pressed
// again; clicks during a slide are not handled; the slide moves the strip part of the way.
TEST_F(HiddenButtonsRig, WrongButtonsAndBusySlides)
{
    auto* puzzle = Open({{"anim_len", "400"}});
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetSlideLength(), 400);
    game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
    EXPECT_TRUE(Press(puzzle, 0));
    Slide("butt_right_2");
    EXPECT_FALSE(bubble.IsActive());
    EXPECT_TRUE(Press(puzzle, 2));
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(puzzle->GetNextButton(), 1);
    EXPECT_FALSE(puzzle->GetButton(2)->HasFlags(qe::CSceneObject::kHidden));
    // Button 01 is gone: its place takes no click.
    EXPECT_FALSE(Press(puzzle, 0));
    // The player's click on the wrong button: the bubble again, button 03 stays.
    bubble.Hide();
    ClickAt(At(kButtonCentres[2]));
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(puzzle->GetNextButton(), 1);
    EXPECT_FALSE(puzzle->GetButton(2)->HasFlags(qe::CSceneObject::kHidden));

    ClickAt(At(ArrowCentre("butt_down_1")));
    EXPECT_TRUE(puzzle->IsSliding());
    EXPECT_TRUE(puzzle->GetArrow(HiddenButtonsMinigame::kDown, 1)->HasFlags(qe::CSceneObject::kHidden));
    Frames(10, 20);
    EXPECT_NEAR(puzzle->GetStrip(0, 0)->GetPosition().Y, 291.0f + 91.0f * 200.0f / 400.0f, 0.01f);
    EXPECT_FALSE(puzzle->OnMouseDown(At(ArrowCentre("butt_up_4"))));
    EXPECT_FALSE(Press(puzzle, 3));
    // Nor does the player's click on another arrow start a slide.
    ClickAt(At(ArrowCentre("butt_up_4")));
    EXPECT_FALSE(puzzle->GetArrow(HiddenButtonsMinigame::kUp, 2)->HasFlags(qe::CSceneObject::kHidden));
    Frames(11, 20);
    EXPECT_FALSE(puzzle->IsSliding());
    EXPECT_EQ(puzzle->GetOffset(0, 0), 2);
    EXPECT_EQ(puzzle->GetStrip(0, 0)->GetPosition(), CVector2(400.0f, 382.0f));
    EXPECT_FALSE(puzzle->GetArrow(HiddenButtonsMinigame::kDown, 1)->HasFlags(qe::CSceneObject::kHidden));
}

// An arrow that would push its strip past 0 or 3 still goes down for a slide, and nothing moves.
TEST_F(HiddenButtonsRig, ArrowsAtTheEndsMoveNothing)
{
    auto* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    struct SCase
    {
        const char* arrow;
        s32 direction, number, axis, strip, offset;
    };
    // Left 4 at offset 0; down 1 three times from 1 reaches 3, then once more stays.
    for (const SCase& c : {SCase{"butt_left_4", HiddenButtonsMinigame::kLeft, 2, 1, 1, 0},
                           SCase{"butt_down_1", HiddenButtonsMinigame::kDown, 1, 0, 0, 2},
                           SCase{"butt_down_1", HiddenButtonsMinigame::kDown, 1, 0, 0, 3},
                           SCase{"butt_down_1", HiddenButtonsMinigame::kDown, 1, 0, 0, 3},
                           SCase{"butt_up_4", HiddenButtonsMinigame::kUp, 2, 0, 1, 0}})
    {
        SCOPED_TRACE(c.arrow);
        const CVector2 before = puzzle->GetStrip(c.axis, c.strip)->GetPosition();
        const s32 offsetBefore = puzzle->GetOffset(c.axis, c.strip);
        ClickAt(At(ArrowCentre(c.arrow)));
        ASSERT_TRUE(puzzle->IsSliding());
        EXPECT_TRUE(puzzle->GetArrow(c.direction, c.number)->HasFlags(qe::CSceneObject::kHidden));
        Frames(34, 16);
        EXPECT_FALSE(puzzle->IsSliding());
        EXPECT_FALSE(puzzle->GetArrow(c.direction, c.number)->HasFlags(qe::CSceneObject::kHidden));
        EXPECT_EQ(puzzle->GetOffset(c.axis, c.strip), c.offset);
        if (offsetBefore == c.offset)
        {
            EXPECT_EQ(puzzle->GetStrip(c.axis, c.strip)->GetPosition(), before);
        }
    }
    EXPECT_EQ(puzzle->GetStrip(0, 0)->GetPosition(), CVector2(400.0f, 200.0f + 3 * 91.0f));
}

// The hand shows over every arrow and, among the buttons, only over the next one; the hint
// object is button 01 until the minigame is active.
TEST_F(HiddenButtonsRig, HandOverArrowsAndTheNextButtonOnly)
{
    auto* puzzle = Open({{"hint_obj", "butt_05"}});
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetHintObject(""), Scene("puzzle_room")->FindObject("butt_05"));
    for (const char* arrow : kArrowIds)
        EXPECT_TRUE(HandOver(ArrowCentre(arrow))) << arrow;
    EXPECT_TRUE(HandOver(kButtonCentres[0]));
    EXPECT_FALSE(HandOver(kButtonCentres[3]));
    EXPECT_FALSE(HandOver(CPoint2i(700, 700)));
    EXPECT_TRUE(Press(puzzle, 0));
    EXPECT_FALSE(HandOver(kButtonCentres[0]));
    // Button 02 is next but covered.
    EXPECT_FALSE(HandOver(kButtonCentres[1]));
    puzzle->Deactivate();
    EXPECT_EQ(puzzle->GetHintObject(""), puzzle->GetButton(0));
}
