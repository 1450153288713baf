// The game window in the game application on the built demo content: the main menu's play
// button, the hall drawn through the real OpenGL layer and the hall's road (key, chest, door)
// played from a recorded input script, compared with
// tests/game/play/golden/*.png (GAME_UPDATE_GOLDEN=1 writes the references instead).
#include "game/play/GameDemoTestSupport.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/play/SceneStack.h"
#include "game/play/GameApplication.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/GameWindow.h"
#include "game/play/Hog.h"
#include "game/play/HogItemList.h"
#include "game/play/MinigameManager.h"
#include "game/play/LevelMusic.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/InputDispatcher.h"
#include "gui/LabelWidget.h"
#include "gui/InputReplayer.h"
#include "content/ReplayScript.h"
#include "core/InputRecord.h"
#include "core/TextConvert.h"
#include "platform/SystemInfo.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/BlockBase.h"
#include "qe/ScriptSet.h"
#include "support/DemoStringTables.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using GameWindowDemo = gamedemotest::GameDemoFixture;
using gamedemotest::g_Now;

TEST_F(GameWindowDemo, PlayButtonMakesTheGameWindowTheRootAtTheNextFrame)
{
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    dispatcher.Update();
    const lv::gui::CBaseWindow::Ptr menu = dispatcher.GetRoot();
    ASSERT_NE(dynamic_cast<game::CMainMenuWindow*>(menu.get()), nullptr);
    const lv::gui::CBaseWidget::Ptr play = menu->FindChild(CFixedString("play_button"), true);
    ASSERT_TRUE(play);
    // With a difficulty chosen play starts at once (else the difficulty window asks first).
    game::CProfileManager::Instance()->GetCurrentValues()->Difficulty = 1;
    menu->OnEvent("pressed", play.get());
    EXPECT_EQ(dispatcher.GetRoot(), menu);
    dispatcher.Update();
    m_Window = dynamic_cast<game::CGameWindow*>(dispatcher.GetRoot().get());
    ASSERT_TRUE(m_Window);
    EXPECT_EQ(m_Window->GetGameMode(), 0);
    ASSERT_NE(m_Window->GetQuest(), nullptr);
    EXPECT_STREQ(m_Window->GetQuest()->GetName().GetText(), "demo");
    EXPECT_STREQ(m_Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hall");
    EXPECT_EQ(m_Window->GetSaveImage().GetCapacity(), m_Window->GetSaveImageSize());
}

// The demo's titled question in its Yes-and-No mode over the hall: only Yes and No remain, side
// by side with the template's gap and centred in the dialog, and the dialog stands in the middle
// of the screen.
TEST_F(GameWindowDemo, TheTitledYesNoQuestionOverTheHall)
{
    StartHall();
    game::CGenericDialog::Ptr dialog = game::CGenericDialog::CreateWithTitle(game::CGenericDialog::ModeYesNo);
    ASSERT_NE(dialog, nullptr);
    dialog->SetTitle(2)->SetMessage(1883);
    m_Window->ShowModal(lv::gui::CBaseWindow::Ptr(dialog.get()));
    Frame(16);
    const auto shown = [&](const char* name) {
        const lv::gui::CBaseWidget::Ptr child = dialog->FindChild(CFixedString(name), true);
        return child && !(child->GetFlags() & (lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Closed));
    };
    EXPECT_FALSE(shown("ok_button"));
    EXPECT_FALSE(shown("cancel_button"));
    ASSERT_TRUE(shown("yes_button"));
    ASSERT_TRUE(shown("no_button"));
    const lv::gui::CBaseWidget::Ptr yes = dialog->FindChild(CFixedString("yes_button"), false);
    const lv::gui::CBaseWidget::Ptr no = dialog->FindChild(CFixedString("no_button"), false);
    const float width = dialog->GetSize().X;
    const float gap = no->GetPosition().X - (yes->GetPosition().X + yes->GetSize().X);
    EXPECT_GT(gap, 0.0f);
    EXPECT_FLOAT_EQ(yes->GetPosition().X, width - (no->GetPosition().X + no->GetSize().X));
    EXPECT_FLOAT_EQ(yes->GetPosition().Y, no->GetPosition().Y);
    const CVector2 at = dialog->GetPosition(true);
    EXPECT_FLOAT_EQ(at.X, (1366 - width) / 2);
    EXPECT_FLOAT_EQ(at.Y, (768 - dialog->GetSize().Y) / 2);
    Compare("dialog_titled_yes_no");

    // A lone OK stands under the message, never over it.
    for (const bool titled : {false, true}) {
        game::CGenericDialog::Ptr ok = titled ? game::CGenericDialog::CreateWithTitle(game::CGenericDialog::ModeOk)
                                              : game::CGenericDialog::Create(game::CGenericDialog::ModeOk);
        m_Window->ShowModal(lv::gui::CBaseWindow::Ptr(ok.get()));
        const lv::gui::CBaseWidget::Ptr button = ok->FindChild(CFixedString("ok_button"), false);
        ASSERT_NE(button, nullptr);
        const lv::gui::CLabelWidget* message = ok->GetMessageLabel();
        EXPECT_GE(button->GetPosition().Y, message->GetPosition().Y + message->GetSize().Y) << titled;
        EXPECT_LE(button->GetPosition().Y + button->GetSize().Y, ok->GetSize().Y) << titled;
    }
}

TEST_F(GameWindowDemo, TheHallOnTheDesignLayout)
{
    StartHall();
    Compare("hall_1366");
}

// The HUD in its normal mode with a banner showing and the task box open over the hall.
TEST_F(GameWindowDemo, TheHallWithABannerAndTheTaskBoxOpen)
{
    StartHall();
    game::CHud& hud = m_Window->GetHud();
    ASSERT_EQ(hud.GetMode(), game::CHud::kModeNormal);
    hud.GetTaskList().AddTask(3001);
    hud.GetSpeechBubble().Say(u"The moon is bright tonight. I should look around the house.", false);
    hud.GetTaskList().ShowBox(5000);
    Frame(16);
    ASSERT_TRUE(hud.GetTaskList().IsBoxShown());
    ASSERT_TRUE(hud.GetSpeechBubble().IsActive());
    Compare("hud_banner_task_box");
}

// Mended: a banner's frame kept its picture's height whatever the text, its bottom under the
// text, so that a text of three lines began over the frame's top edge. The German clock hint
// wraps to three lines: the frame grows to hold them, and its border stays clear of the text
// above and below.
TEST_F(GameWindowDemo, ABannerOfThreeLinesHoldsTheTextInsideItsFrame)
{
    StartHall();
    game::CHudSpeechBubble& bubble = m_Window->GetHud().GetSpeechBubble();
    const demostrings::CLanguageTable german("de", GAME_DEMO_PACK);
    bubble.Say(german.Text(3334).c_str(), false);
    Frame(16);
    const lv::graphics::CImageHandle* frame = lv::graphics::CTextureManager::Instance().GetImage("windows_window_replica");
    ASSERT_NE(frame, nullptr);
    // Three lines of the 16-pixel font need more than the picture leaves between the margins.
    ASSERT_GT(bubble.GetTextRect().Height, frame->GetHeight() - 12 - 37);
    ASSERT_LT(bubble.GetTextRect().Height, 70);

    // The banner alone over a colour it does not draw, read back.
    constexpr u32 kBlank = 0xFFFF00FFu;
    std::vector<u32> pixels;
    u32 width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(
        DrawnBy(pixels, width, height, [&](lv::graphics::CRenderer& renderer) { bubble.Draw(renderer); }, kBlank));
    const CVector2 scale = *m_Application->GetRenderer().GetAspectScale();
    const auto at = [&](u32 x, u32 y) { return pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u; };
    // The frame's edges down a column of its side margin, past the rounded corner; the text is
    // the only white.
    const u32 column = static_cast<u32>(static_cast<float>(bubble.GetFrameRect().X + 22) * scale.X);
    s32 frameTop = -1, frameBottom = -1, textTop = -1, textBottom = -1;
    for (u32 y = 0; y < height; ++y) {
        if (at(column, y) != kBlank) {
            frameBottom = static_cast<s32>(y);
            if (frameTop < 0)
                frameTop = frameBottom;
        }
        for (u32 x = 0; x < width; ++x) {
            const u32 p = at(x, y);
            if ((p & 0xFF) >= 0xD0 && (p >> 8 & 0xFF) >= 0xD0 && (p >> 16 & 0xFF) >= 0xD0) {
                textBottom = static_cast<s32>(y);
                if (textTop < 0)
                    textTop = textBottom;
                break;
            }
        }
    }
    ASSERT_GE(frameTop, 0) << "no frame";
    ASSERT_GE(textTop, 0) << "no text";
    // Clear of the border (3 pixels of the picture) by a few pixels more.
    EXPECT_GE(static_cast<float>(textTop - frameTop) / scale.Y, 8.0f) << "the first line meets the frame's top";
    EXPECT_GE(static_cast<float>(frameBottom - textBottom) / scale.Y, 8.0f) << "the last line meets the frame's bottom";
    Compare("hud_banner_three_lines");
}

// The puzzle hall in German, whose plaque names run longer than the English: a name wider than
// its plaque wraps onto a second line under it, instead of being cut at the plaque's edges and
// running into its neighbour's.
TEST_F(GameWindowDemo, ThePuzzleHallsPlaqueNamesInGermanStayUnderTheirPlaques)
{
    // The game's strings read from the German copy, as a German player's game reads them; the
    // file system stays while the table holds its views.
    lv::core::CFileSystem german("de");
    ASSERT_TRUE(german.MountPack(GAME_DEMO_PACK));
    lv::core::CStringTable::Instance().Load(german);
    EXPECT_EQ(std::u16string(lv::core::CStringTable::Instance().GetString(3116)), u"Plättchen tauschen");
    WalkTo({"puzzle_hall"});
    if (!HasFatalFailure())
        Compare("puzzle_hall_plaques_german");
    lv::core::CStringTable::Instance().Load();
}

TEST_F(GameWindowDemo, TheHallOnANarrowFullScreenLayout)
{
    StartHall();
    // A 1024-wide full screen narrows the design picture: the scene stays centred and the HUD
    // follows the new width.
    m_Application->OnScreenModeChanged(true, false, 1024, 768);
    ASSERT_EQ(m_Application->GetRenderer().GetSourceSize().X, 1024);
    EXPECT_EQ(m_Window->GetHud().GetInventory().GetBasePosition().X, 512.0f);
    Frame(16);
    Compare("hall_1024", true);
}

TEST_F(GameWindowDemo, AFadeOutZoomsAboutTheLastClick)
{
    StartHall();
    m_Window->OnMouseDown(CPoint2i(400, 300), 0, 0, 0);
    m_Window->OpenScene("room2", false, true);
    Frame(100);
    Frame(150);
    ASSERT_EQ(m_Window->GetFadeLevel(), 127);
    Compare("hall_fade_150ms");
}

TEST_F(GameWindowDemo, TheDemoLevelHasItsAmbientSoundAndMusic)
{
    StartHall();
    const game::CBackgroundSounds& ambient = m_Window->GetBackgroundSounds();
    ASSERT_EQ(ambient.GetSoundCount(), 1);
    EXPECT_TRUE(ambient.IsActive("hall_ambience"));
    const game::CLevelMusic& music = m_Window->GetLevelMusic();
    ASSERT_EQ(music.GetTrackCount(), 1);
    EXPECT_STREQ(music.GetTrackName(0).GetText(), "demo_music");
}

TEST_F(GameWindowDemo, ACutscenePartCoversTheScreenWithItsSubtitlesAndTheSkipButton)
{
    StartHall();
    // As "cut_scene" starts it: the menu buttons go with the cutscene.
    m_Window->PlayCutscene("intro");
    m_Window->SetMenuButtonsHidden(true);
    ASSERT_TRUE(m_Window->IsCutscenePlaying());
    Frame(16);
    Compare("cutscene_intro");
    // Drawn, the skip button is hidden again until the next draw of a skippable part.
    const lv::gui::CBaseWidget::Ptr skip = m_Window->FindChild(CFixedString("skip_btn"), true);
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->GetFlags() & 3u, 3u);
}

// The extras window over the hall on the demo's content: the main page with an area under the
// pointer, the shop with a cell under it and the candies, an achievement's tooltip with its
// progress line, and the music page with its first track marked.
TEST_F(GameWindowDemo, TheExtrasWindowsPagesOverTheHall)
{
    StartHall();
    game::SProfileValues& values = *game::CProfileManager::Instance()->GetCurrentValues();
    values.Candies = 12;
    values.Styles = 0x004;
    values.Achievements[0] = 12;
    values.Achievements[2] = game::SProfileValues::kAchievementEarned;
    game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(true, false));
    m_Window->ShowModal(extras);
    const auto point = [&](s32 x, s32 y) {
        extras->OnMouseMove(CPoint2i(x, y), 0, 0);
        Frame(16);
    };
    const auto click = [&](s32 x, s32 y) {
        point(x, y);
        extras->OnMouseUp(CPoint2i(x, y), 0, 0, 0);
        Frame(16);
    };
    const auto back = [&] { extras->OnEvent("pressed", extras->FindChild(CFixedString("back_btn"), true).get()); };
    point(620 + 115, 160 + 50);
    Compare("extras_main_hover");
    click(500 + 122, 510 + 55);
    ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kPageShop);
    point(240 + 305 + 137, 135 + 185 + 77);
    Compare("extras_shop_hover");
    back();
    ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);
    click(620 + 115, 160 + 50);
    ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kPageAchievements);
    point(483, 306);
    Compare("extras_achievements_tooltip");
    back();
    click(685 + 112, 325 + 37);
    ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kPageMusic);
    point(20, 20);
    Compare("extras_music");
}

// The HUD's extras button under the pointer in the hall's bottom-left corner.
TEST_F(GameWindowDemo, TheHudExtrasButtonUnderThePointer)
{
    StartHall();
    m_Window->OnMouseMove(CPoint2i(143, 693), 0, 0);
    Frame(16);
    ASSERT_EQ(m_Window->GetHud().GetExtrasButton().GetState(), game::CHudExtrasButton::kStateOver);
    Compare("hud_extras_button_over");
}

// The hall's road played from a recording, as the replayer plays the "replay" file: every record
// goes through the application's input dispatcher while the frames run. The pointer moves to
// each place and rests there (the inventory opens under it at the bottom edge), then clicks.
const char kHallRoadScript[] = R"(# the chest with an empty cursor
at 0 move 350 470
at 960 click 350 470
at 1920 checkpoint chest_untouched
# the key into the inventory
at 1920 move 720 560
at 2880 click 720 560
at 3840 checkpoint key_taken
# the panel opens under the pointer at the bottom edge; its first cell gives the key
at 3840 move 683 760
at 5760 move 483 723
at 6600 checkpoint key_in_cell
at 6720 click 483 723
at 7680 checkpoint key_on_cursor
# the chest opens with the key
at 7680 move 350 470
at 8640 click 350 470
at 9600 checkpoint chest_open
# the door
at 9600 move 1080 385
at 9700 click 1080 385
at 9740 checkpoint fading
at 11000 checkpoint hog_room
)";

TEST_F(GameWindowDemo, TheHallsRoadFromTheKeyThroughTheChestToTheDoorPlayedFromARecording)
{
    lv::content::SReplayScript script;
    std::string error;
    ASSERT_TRUE(lv::content::CompileReplayScript(kHallRoadScript, script, error)) << error;
    m_Folder.Write("replay", lv::core::WriteInputRecording(script.records));
    lv::gui::CInputReplayer& replayer = lv::gui::CInputReplayer::Instance();
    ASSERT_TRUE(replayer.Load(Utf8ToWide(m_Folder / "replay").c_str()));
    ASSERT_EQ(replayer.GetRecordCount(), script.records.size());

    StartHall();
    qe::CQuest* quest = m_Window->GetQuest();
    qe::CSceneObject* key = quest->FindObjectByPath("hall/2104");
    qe::CSceneObject* closed = quest->FindObjectByPath("hall/chest_closed");
    qe::CSceneObject* open = quest->FindObjectByPath("hall/chest_open");
    ASSERT_TRUE(key && closed && open);
    EXPECT_TRUE(open->HasFlags(qe::CSceneObject::kHidden));
    game::CHudInventory& inventory = m_Window->GetHud().GetInventory();
    game::CHudCursorItem& cursor = m_Window->GetHud().GetCursorItem();
    const auto blockFlags = [quest](const char* name) {
        return quest->FindScene("hall")->GetScriptSet()->FindBlock(name)->GetFlags();
    };
    const auto sceneName = [this] {
        return std::string(m_Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText());
    };

    // Playback follows the test clock; each frame the replayer hands the due records to the
    // dispatcher before the window updates, as the application's frame does.
    replayer.Start();
    const double start = g_Now;
    const auto playUntil = [&](const char* checkpoint) {
        u32 time = 0;
        for (const lv::content::SReplayCheckpoint& c : script.checkpoints)
            if (c.name == checkpoint)
                time = c.time;
        while (g_Now - start <= time)
            ReplayFrame();
    };

    // The chest with an empty cursor changes nothing.
    playUntil("chest_untouched");
    EXPECT_FALSE(closed->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(open->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(blockFlags("open_chest"), 0);

    playUntil("key_taken");
    EXPECT_TRUE(key->HasFlags(qe::CSceneObject::kHidden));
    ASSERT_EQ(inventory.GetItemCount(), 1u);
    EXPECT_EQ(inventory.GetObjectAt(0), key);
    EXPECT_EQ(blockFlags("take_key"), 1);

    // The key rests in the middle of the first slot of the open panel.
    playUntil("key_in_cell");
    ASSERT_EQ(inventory.GetState(), game::CHudInventory::kOpen);
    Compare("hall_inventory_key");

    playUntil("key_on_cursor");
    ASSERT_EQ(inventory.GetState(), game::CHudInventory::kOpen);
    // The script's cell is the panel's first one on the design layout.
    EXPECT_EQ(CPoint2i(483, 723), CPoint2i(static_cast<s32>(inventory.GetOrigin().X) - 200,
                                           static_cast<s32>(inventory.GetOrigin().Y) + 20));
    EXPECT_EQ(cursor.GetObject(), key);
    // The key is an item group: the cell hands its inventory picture to the cursor, a direct
    // take shows the group's upright cursor picture.
    EXPECT_EQ(cursor.GetShownObject(), key->FindChild(CFixedString("__inv")));
    {
        game::CHudCursorItem direct;
        direct.Take(key, key, false);
        ASSERT_NE(direct.GetShownObject(), nullptr);
        EXPECT_STREQ(direct.GetShownObject()->GetNameCStr(), "__cursor");
    }

    playUntil("chest_open");
    EXPECT_EQ(inventory.GetItemCount(), 0u);
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_TRUE(closed->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(open->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(blockFlags("take_key"), 1);
    EXPECT_EQ(blockFlags("open_chest"), 1);
    Compare("hall_chest_open");

    playUntil("fading");
    EXPECT_TRUE(m_Window->IsTransitionRunning());
    EXPECT_EQ(sceneName(), "hall");
    playUntil("hog_room");
    EXPECT_FALSE(replayer.IsPlaying());
    EXPECT_EQ(sceneName(), "hog_room");
    // The search room is no location of the map: the player is still at the first one.
    EXPECT_EQ(m_Window->GetHud().GetMap().GetCurrentChapter(), 0);
    EXPECT_EQ(m_Window->GetHud().GetMap().GetCurrentLocation(), 0);
}

// The demo's search: the room with its clutter, the panel and its list, the cup taken by a click
// and its row struck through once the flight is over.
TEST_F(GameWindowDemo, TheHiddenObjectRoundWithOneRowStruck)
{
    StartHall();
    m_Window->OpenScene("hog_room", false, true);
    for (int i = 0; i < 60; ++i)
        Frame(16);
    ASSERT_STREQ(m_Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hog_room");
    ASSERT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeHog);
    game::CHog* hog = game::CHog::GetInstance();
    ASSERT_NE(hog, nullptr);
    ASSERT_EQ(hog->GetItemList().GetTotal(), 3);
    EXPECT_TRUE(m_Window->OnMouseDown(CPoint2i(470, 440), 0, 0, 0));
    EXPECT_TRUE(hog->GetItemList().GetEntry(0).Found);
    for (int i = 0; i < 90; ++i)
        Frame(16);
    // Clips run on the process clock: past the strikethrough's fade-in, it holds its line.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    lv::core::CTimeSystem::Instance().Tick();
    Frame(16);
    EXPECT_TRUE(m_Window->GetQuest()->FindObjectByPath("hog_room/hog1_cup")->HasFlags(qe::CSceneObject::kRemoved));
    Compare("hog_room_one_struck");
}

} // namespace

// After the round the search room is empty: a player who stands in it (a save from before the
// hall's door led on) finds its floor leading back to the hall, and the search does not start again.
TEST_F(GameWindowDemo, AfterTheRoundTheEmptiedSearchRoomLeadsBackToTheHall)
{
    StartHall();
    const auto mainScene = [this] {
        return std::string(m_Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText());
    };
    m_Window->OpenScene("hog_room", false, true);
    for (int i = 0; i < 60; ++i)
        Frame(16);
    game::CHog* hog = game::CHog::GetInstance();
    ASSERT_NE(hog, nullptr);
    for (const CPoint2i item : {CPoint2i(470, 440), CPoint2i(1080, 250), CPoint2i(760, 360)}) {
        EXPECT_TRUE(m_Window->OnMouseDown(item, 0, 0, 0));
        for (int i = 0; i < 100; ++i)
            Frame(16);
    }
    ASSERT_TRUE(hog->GetItemList().IsCompletionPending());
    EXPECT_EQ(mainScene(), "hog_room");
    // As the completion message's button finishes the round.
    hog->Complete();
    hog->Leave(true, true);
    // Back in the hall once the finished search is gone.
    for (int i = 0; i < 200 && (mainScene() != "hall" || game::CHog::GetInstance()); ++i)
        Frame(16);
    ASSERT_EQ(mainScene(), "hall");
    ASSERT_EQ(game::CHog::GetInstance(), nullptr);

    m_Window->OpenScene("hog_room", false, false);
    for (int i = 0; i < 60; ++i)
        Frame(16);
    ASSERT_EQ(mainScene(), "hog_room");
    EXPECT_EQ(m_Window->GetHud().GetMode(), game::CHud::kModeNormal);
    EXPECT_TRUE(m_Window->OnMouseDown(CPoint2i(683, 670), 0, 0, 0));
    for (int i = 0; i < 200 && mainScene() != "hall"; ++i)
        Frame(16);
    EXPECT_EQ(mainScene(), "hall");
}

