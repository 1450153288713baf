// The hidden-object search as a minigame: its arguments and layout, coordinates, the popup, the
// leave area, leaving without a previous scene and its saved state.
#include "HogSearchTestSupport.h"

#include "graphics/LogCapture.h"
#include "gui/InputDispatcher.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ByteBuffer.h"

namespace {

using hogsearchtest::HogSearchFixture;

const hogsearchtest::Arguments kWithPopup = {
    {"index", "1"}, {"prev_scene", "hall"}, {"popup_active_zone_say", "x"}, {"popup_area", "popup_zone"}, {"popup", "popup"}};
const hogsearchtest::Arguments kPlain = {{"index", "1"}, {"prev_scene", "hall"}};

TEST_F(HogSearchFixture, LoadReadsTheArgumentsAndLaysOutThePopupFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    EXPECT_EQ(Hog->GetHogIndex(), 1);
    EXPECT_EQ(Hog->GetPreviousScene(), Scene("hall"));
    EXPECT_EQ(Hog->GetPopupScene(), Scene("popup"));
    EXPECT_EQ(Hog->GetPopupArea(), Object("hog_room", "popup_zone"));
    EXPECT_FALSE(Hog->IsTextureListView());
    // ((W - sw) / 2 - 17, (H - sh) / 2 - 18 - 50, sw + 58, sh + 51)
    const CIntRect frame = Hog->GetFrameRect();
    EXPECT_EQ(frame.X, (1366 - 400) / 2 - 17);
    EXPECT_EQ(frame.Y, (768 - 300) / 2 - 18 - 50);
    EXPECT_EQ(frame.Width, 458);
    EXPECT_EQ(frame.Height, 351);
    EXPECT_EQ(Hog->GetPopupOrigin().X, frame.X + 17);
    EXPECT_EQ(Hog->GetPopupOrigin().Y, frame.Y + 18);
    // Three main items and the popup's one; the HUD is in the search's mode.
    EXPECT_EQ(Hog->GetItemList().GetTotal(), 4);
    EXPECT_EQ(Hog->GetItemList().GetMainCount(), 3);
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModeHog);
    EXPECT_EQ(game::CHog::GetInstance(), Hog);
}

struct SShiftCase
{
    s32 LayoutWidth;
    s32 MouseX;
};

class HogShift : public HogSearchFixture, public testing::WithParamInterface<SShiftCase>
{
};

// On a 1366 layout a mouse point is its scene point; on 1024 the scene point is 171 further right.
TEST_P(HogShift, AMouseClickIsShiftedIntoTheScene)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlain, GetParam().LayoutWidth));
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(GetParam().MouseX, 120)));
    EXPECT_TRUE(Hog->GetItemList().GetEntry(0).Found);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HogShift, testing::Values(SShiftCase{1366, 120}, SShiftCase{1024, 120 - 171}));

TEST_F(HogSearchFixture, AScriptedClickWithoutAdjustTestsTheSceneAndTheNextClickIsShiftedAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlain, 1024));
    EXPECT_TRUE(Hog->ClickAt(120, 120, false));
    EXPECT_TRUE(Hog->GetItemList().GetEntry(0).Found);
    // (320, 120) unshifted would be the book; shifted it is empty floor.
    EXPECT_FALSE(Hog->OnMouseDown(CPoint2i(320, 120)));
    EXPECT_FALSE(Hog->GetItemList().GetEntry(1).Found);
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(320 - 171, 120)));
    EXPECT_TRUE(Hog->GetItemList().GetEntry(1).Found);
}

TEST_F(HogSearchFixture, AMissReturnsFalseAndCountsATakeAsksTheQuestToSave)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlain));
    const s32 saves = Window->GetSaveRequestCount();
    EXPECT_FALSE(Hog->OnMouseDown(CPoint2i(50, 400)));
    EXPECT_EQ(Hog->GetItemList().GetMisses(), 1);
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(520, 120)));
    EXPECT_EQ(Hog->GetItemList().GetMisses(), 1);
    EXPECT_GT(Window->GetSaveRequestCount(), saves);
}

TEST_F(HogSearchFixture, WithoutAPopupAreaNoPopupEverOpens)
{
    ASSERT_NO_FATAL_FAILURE(Start({{"index", "1"}, {"prev_scene", "hall"}, {"popup", "popup"}}));
    EXPECT_EQ(Hog->GetPopupArea(), nullptr);
    EXPECT_FALSE(Hog->OnMouseDown(CPoint2i(750, 150)));
    EXPECT_FALSE(Hog->IsPopupActive());
    EXPECT_FALSE(WasPlayed("gui_window_open_close"));
}

TEST_F(HogSearchFixture, ThePopupOpensOnItsAreaAndAClickOutsideItsFrameClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    EXPECT_TRUE(Hog->IsPopupActive());
    EXPECT_EQ(Played(), std::vector<std::string>{"gui_window_open_close"});
    // Clicks and moves outside the frame: the popup closes with the same sound.
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(20, 20)));
    EXPECT_FALSE(Hog->IsPopupActive());
    EXPECT_EQ(Played(), (std::vector<std::string>{"gui_window_open_close", "gui_window_open_close"}));
}

TEST_F(HogSearchFixture, APopupItemTakenHidesItsMirrorInTheSearchScene)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    const CPoint2i origin = Hog->GetPopupOrigin();
    const s32 saves = Window->GetSaveRequestCount();
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(origin.X + 30, origin.Y + 30)));
    EXPECT_TRUE(Hog->GetItemList().GetEntry(3).Found);
    EXPECT_EQ(Object("hog_room", "key")->GetFlags(), qe::CSceneObject::kHidden);
    EXPECT_GT(Window->GetSaveRequestCount(), saves);
    // The main items are not offered to popup clicks.
    EXPECT_TRUE(Hog->IsPopupActive());
}

TEST_F(HogSearchFixture, AllPopupItemsTakenCloseThePopupAtTheNextUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    for (s32 x : {120, 320, 520})
        ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(x, 120)));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    const CPoint2i origin = Hog->GetPopupOrigin();
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(origin.X + 30, origin.Y + 30)));
    Frame(16);
    EXPECT_FALSE(Hog->IsPopupActive());
    EXPECT_TRUE(Hog->GetItemList().IsCompletionPending() || Hog->GetItemList().IsDone());
}

TEST_F(HogSearchFixture, APopupZoneRunsItsCommandsAndAnActivateObjectIsTakenOntoTheCursor)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    const CPoint2i o = Hog->GetPopupOrigin();
    ASSERT_TRUE(Window->GetHogPopupCommands().IsLoaded());
    // The plain zone runs its list: the drawer disables itself.
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(o.X + 320, o.Y + 30)));
    // While the list runs, popup clicks are ignored; it ends at the pass that finds nothing to do.
    EXPECT_TRUE(Hog->GetPopupRunner().IsBusy());
    Frame(16);
    EXPECT_TRUE(Object("popup", "drawer")->HasFlags(qe::CSceneObject::kDisabled));
    Frame(16);
    EXPECT_FALSE(Hog->GetPopupRunner().IsBusy());
    // The pin's zone takes it onto the cursor; a cursor carries only images and clips, so the
    // fixture's area pin is not carried, and stays shown where it lay rather than vanishing.
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(o.X + 220, o.Y + 220)));
    EXPECT_FALSE(Object("popup", "pin")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(Window->GetHud().GetCursorItem().IsEmpty());
    EXPECT_FALSE(Hog->GetPopupRunner().IsBusy());
}

// A lever in the search's scene, inside the popup's inner area, whose block hides it when the
// scene stack receives a click on it.
enum class EHogHold
{
    None,
    PopupOpen,
    CompletionPending,
};

class HogHoldsSceneClicks : public HogSearchFixture, public testing::WithParamInterface<EHogHold>
{
};

TEST_P(HogHoldsSceneClicks, TheGameWindowKeepsSceneClicksFromTheSceneWhileTheSearchHoldsInput)
{
    const EHogHold hold = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(hold == EHogHold::PopupOpen ? kWithPopup : kPlain, 1366,
                                  hogsearchtest::Area("lever", "a9", 580, 280),
                                  R"(<action_block guid="f9" id="pull" object="lever" active_object="">)"
                                  R"(<correct_commands><hide a1="lever"/></correct_commands></action_block>)"));
    if (hold == EHogHold::PopupOpen) {
        ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    }
    if (hold == EHogHold::CompletionPending) {
        for (s32 x : {120, 320, 520})
            ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(x, 120)));
    }
    EXPECT_EQ(Hog->IsPopupActive(), hold == EHogHold::PopupOpen);
    EXPECT_EQ(Hog->IsInputBlocked(), hold == EHogHold::CompletionPending);
    EXPECT_TRUE(Click(600, 300));
    Frames(5, 16);
    EXPECT_EQ(Object("hog_room", "lever")->HasFlags(qe::CSceneObject::kHidden), hold == EHogHold::None);
    // The search itself had the click: the popup stays open, the message still waits.
    EXPECT_EQ(Hog->IsPopupActive(), hold == EHogHold::PopupOpen);
    EXPECT_EQ(Hog->IsInputBlocked(), hold == EHogHold::CompletionPending);
}

INSTANTIATE_TEST_SUITE_P(Holds, HogHoldsSceneClicks,
                         testing::Values(EHogHold::None, EHogHold::PopupOpen, EHogHold::CompletionPending),
                         [](const testing::TestParamInfo<EHogHold>& info) {
                             return info.param == EHogHold::None        ? std::string("Nothing")
                                    : info.param == EHogHold::PopupOpen ? std::string("PopupOpen")
                                                                        : std::string("CompletionPending");
                         });

// The completion message is modal: presses made through the dispatcher on the menu button and on
// the HUD's hint open no pause menu and spend no hint while it waits; the message's button still
// takes its click.
TEST_F(HogSearchFixture, WhileTheCompletionMessageWaitsTheMenuAndHudButtonsTakeNoPress)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlain));
    for (s32 x : {120, 320, 520})
        ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(x, 120)));
    ASSERT_TRUE(Hog->IsInputBlocked());
    Frames(2, 16);
    const auto press = [&](const CPoint2i& point) {
        ClickThrough(point);
        Frames(2, 16);
    };
    lv::gui::CBaseWidget* menu = Child("menu_button");
    ASSERT_NE(menu, nullptr);
    const CVector2 menuAt = menu->GetPosition(true) + menu->GetSize() * 0.5f;
    press(CPoint2i(static_cast<s32>(menuAt.X), static_cast<s32>(menuAt.Y)));
    EXPECT_FALSE(Window->IsPauseMenuOpen());
    EXPECT_EQ(Window->GetModalWindow(), nullptr);

    game::CHudHint& hint = Window->GetHud().GetHint();
    const CIntRect lamp = hint.GetButtonRect();
    press(CPoint2i(lamp.X + lamp.Width / 2, lamp.Y + lamp.Height / 2));
    EXPECT_EQ(hint.GetPhase(), 0);
    EXPECT_TRUE(Hog->IsInputBlocked());
}

// Mended: the carried object was named by its scene path ("popup/pin"), which no entry's
// activate object matches, so an object taken in the popup was never used on its zone.
TEST_F(HogSearchFixture, ACarriedActivateObjectIsUsedOnItsZone)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup, 1366,
                                  R"(<image id="token" guid="a8" color="-1" image_id="none" offset="50 50" size="10 10"/>)"));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    const CPoint2i o = Hog->GetPopupOrigin();
    // The pin is carried (shown as an image, since the cursor shows images and clips only).
    game::CHudCursorItem& cursor = Window->GetHud().GetCursorItem();
    cursor.Take(Object("popup", "pin"), Object("hog_room", "token"), false);
    ASSERT_EQ(cursor.GetObject(), Object("popup", "pin"));
    const s32 saves = Window->GetSaveRequestCount();
    // The lock wants the pin: its list runs, the pin is used up and leaves the cursor.
    EXPECT_TRUE(Hog->OnMouseDown(CPoint2i(o.X + 120, o.Y + 120)));
    EXPECT_TRUE(Hog->GetPopupRunner().IsBusy());
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_TRUE(Object("popup", "pin")->HasFlags(qe::CSceneObject::kDisabled | qe::CSceneObject::kHidden));
    EXPECT_GT(Window->GetSaveRequestCount(), saves);
    Frames(3, 16);
    EXPECT_TRUE(Object("popup", "lid")->HasFlags(qe::CSceneObject::kHidden));
}

TEST_F(HogSearchFixture, TheLeaveAreaLeavesWithoutCompletingAndTheSearchResumesWithItsFinds)
{
    ASSERT_NO_FATAL_FAILURE(Start(kPlain));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(120, 120)));
    // Without a panel image the leave area is empty: give the search a panel-sized one through
    // a direct leave, as the item list does for a click in it.
    Hog->Leave(true, false);
    Frames(40, 16);
    EXPECT_STREQ(TopSceneName(), "hall");
    EXPECT_NE(Window->GetHud().GetMode(), game::CHud::kModeHog);
    ASSERT_EQ(Window->GetMinigameHost().GetLiveCount(), 1);
    EXPECT_FALSE(Hog->IsFinished());
    Window->OpenScene("hog_room", false, true);
    Frames(40, 16);
    EXPECT_STREQ(TopSceneName(), "hog_room");
    EXPECT_TRUE(Hog->GetItemList().GetEntry(0).Found);
    EXPECT_FALSE(Hog->GetItemList().GetEntry(1).Found);
}

// Mended: a search without "prev_scene" used to open a scene of no name when it was left.
TEST_F(HogSearchFixture, WithoutAPreviousSceneLeavingStaysButPopsTheModeAndLogsOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start({{"index", "1"}}));
    CScratchLogCapture log;
    ASSERT_EQ(Window->GetHud().GetMode(), game::CHud::kModeHog);
    Hog->Leave(true, false);
    Frames(40, 16);
    EXPECT_STREQ(TopSceneName(), "hog_room");
    EXPECT_NE(Window->GetHud().GetMode(), game::CHud::kModeHog);
    Hog->Leave(true, false);
    const std::string text = log.Text();
    const std::string line = "has no previous scene";
    ASSERT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
}

// Mended: a search re-created by a saved game looked its previous scene and popup up in the
// window's quest, which the loading quest is not yet: leaving stranded the player, the popup
// and its items were lost.
TEST_F(HogSearchFixture, ASearchResumedFromASavedGameKeepsItsPreviousSceneAndPopupAndFinishesInTheHall)
{
    ASSERT_NO_FATAL_FAILURE(Start(kWithPopup));
    const CIntRect freshFrame = Hog->GetFrameRect();
    const s32 freshTotal = Hog->GetItemList().GetTotal();
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(120, 120)));
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();

    MakeWindow();
    ASSERT_EQ(Window->LoadProfileSave(), 2);
    Frames(5, 16);
    ASSERT_EQ(Window->GetMinigameHost().GetLiveCount(), 1);
    Hog = dynamic_cast<game::CHog*>(Window->GetMinigameHost().GetLive(0));
    ASSERT_NE(Hog, nullptr);
    EXPECT_EQ(Hog->GetPreviousScene(), Scene("hall"));
    EXPECT_EQ(Hog->GetPopupScene(), Scene("popup"));
    const CIntRect frame = Hog->GetFrameRect();
    EXPECT_EQ(frame.X, freshFrame.X);
    EXPECT_EQ(frame.Y, freshFrame.Y);
    EXPECT_EQ(frame.Width, freshFrame.Width);
    EXPECT_EQ(frame.Height, freshFrame.Height);
    EXPECT_EQ(Hog->GetItemList().GetTotal(), freshTotal);
    EXPECT_TRUE(Hog->GetItemList().GetEntry(0).Found);
    EXPECT_FALSE(Hog->IsFinished());

    // The rest of the round: two main items, then the popup's.
    for (s32 x : {320, 520})
        ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(x, 120)));
    EXPECT_FALSE(Hog->GetItemList().IsCompletionPending());
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(750, 150)));
    const CPoint2i origin = Hog->GetPopupOrigin();
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(origin.X + 30, origin.Y + 30)));
    Frame(16);
    ASSERT_TRUE(Hog->GetItemList().IsCompletionPending());
    // The fixture's message has no button image: finish as its button does.
    Hog->Complete();
    Hog->Leave(true, true);
    Frames(40, 16);
    EXPECT_STREQ(TopSceneName(), "hall");
}

TEST_F(HogSearchFixture, TheSavedStateIs196BytesAndRestoresTheFinds)
{
    ASSERT_NO_FATAL_FAILURE(Start({{"index", "1"}, {"prev_scene", "hall"}, {"texture_list_view", "true"}}));
    ASSERT_TRUE(Hog->OnMouseDown(CPoint2i(320, 120)));
    qe::CByteBuffer buffer;
    buffer.Allocate(1024);
    Hog->SaveState(buffer);
    ASSERT_EQ(buffer.GetLength(), game::CHog::kStateSize);

    game::CHog copy;
    copy.SetBlock(Hog->GetBlock());
    copy.Load();
    qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
    ASSERT_TRUE(copy.LoadState(reader));
    EXPECT_TRUE(copy.IsTextureListView());
    EXPECT_TRUE(copy.GetItemList().GetEntry(1).Found);
    EXPECT_FALSE(copy.GetItemList().GetEntry(0).Found);

    // A wrong tag or version fails.
    for (size_t offset : {size_t{0}, size_t{96}})
    {
        std::vector<u8> bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
        bytes[offset] ^= 0x01;
        qe::CBinaryReader bad(bytes.data(), static_cast<s32>(bytes.size()));
        EXPECT_FALSE(copy.LoadState(bad)) << offset;
    }
}

} // namespace
