/*
 * Tests the game's front-end windows built from GUI templates: the generic dialog, the options,
 * credits, extras, shop and minigames windows, the main menu with its splash, intro and
 * cross-promotion offer, the profile windows and the window previewer. The fixtures stack.
 * FrontEndWindows points the GUI services at the kFrontEndGui templates and a 1366 by 768 screen.
 * FrontEndMenu adds a temporary working folder, a recording graphics device, a hand-driven clock,
 * recorded audio and a current profile. FrontEndOptions adds a running application with switchable
 * display modes, and FrontEndExtras, FrontEndShop and FrontEndPreviewer build on it, while
 * FrontEndProfiles and FrontEndCrossPromotion add fonts, strings, an input dispatcher or pictures.
 * Most of what they set is shared process state, so each TearDown undoes its SetUp in reverse
 * before calling its base. A closed window leaves its owner's modal slot only on the owner's next
 * update, which is why many tests step or update before checking.
 */
#include "game/frontend/Branch.h"
#include "game/frontend/CreditsWindow.h"
#include "game/frontend/DifficultyWindow.h"
#include "game/frontend/EditProfileWindow.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/MinigamesWindow.h"
#include "game/frontend/MoreGamesDialog.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/PictureFile.h"
#include "game/frontend/ProfilesWindow.h"
#include "game/frontend/ShopWindow.h"
#include "game/frontend/WindowPreviewer.h"
#include "game/frontend/WindowPreviewerArgs.h"
#include "platform/PlatformLog.h"
#include "platform/Win32Window.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "anim/Clip.h"
#include "anim/ClipManager.h"
#include "anim/ClipsBuilder.h"
#include "anim/ClipObject.h"
#include "anim/TextObject.h"
#include "app/Application.h"
#include "core/Log.h"
#include "core/ThreadPool.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HudClock.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "gui/SliderWidget.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"
#include "support/RecordingSystemIntegration.h"
#include "content/WebMWriter.h"
#include "sound/AudioManager.h"
#include "sound/RecordingVoicePool.h"
#include "sound/SoundDeclarations.h"
#include "support/FreshProcess.h"
#include "content/ImageWriter.h"
#include "content/PackWriter.h"
#include "core/FileSystem.h"
#include "core/StringTable.h"
#include "core/TempFolder.h"
#include "core/TextConvert.h"
#include "graphics/ImageHandle.h"
#include "core/Settings.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "game/play/SaveFileWriter.h"
#include "graphics/LogCapture.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureManager.h"
#include "gui/CheckboxWidget.h"
#include "platform/Desktop.h"
#include "platform/d3d9/RecordingDirect3D.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include "gui/GuiServices.h"
#include "gui/InputDispatcher.h"
#include "gui/LabelWidget.h"
#include "gui/WidgetFactory.h"
#include "gui/ButtonWidget.h"
#include "gui/EditWidget.h"
#include "gui/GuiTestImages.h"
#include "gui/ListWidget.h"
#include "gui/TextLocale.h"
#include "core/TextConvert.h"
#include "platform/AtomicFileWriter.h"

#include <cstring>
#include <locale>
#include <stdexcept>

using game::CGenericDialog;
using lv::gui::CBaseWidget;

namespace {

// The GUI and template settings the windows are built from. The sizes fix the expected layouts:
// the untitled dialog is 400 by 200, with yes at x 100 and 90 wide and no at x 210, so the
// template gap between them is 210 - (100 + 90) = 20. The titled variant uses button widgets for
// yes and no. The "sg" setting names the guide file the main menu's guide button opens.
const char* const kFrontEndGui = R"(<?xml version="1.0"?>
<root>
<GUI>
  <window id="generic_dialog_without_title" width="400" height="200">
    <label_widget id="message_label" x="10" y="10" width="380" height="40"/>
    <label_widget id="ok_button" x="20" y="150" width="80" height="30"/>
    <label_widget id="cancel_button" x="120" y="150" width="80" height="30"/>
    <label_widget id="yes_button" x="100" y="150" width="90" height="30"/>
    <label_widget id="no_button" x="210" y="150" width="70" height="30"/>
  </window>
  <window id="generic_dialog_with_title" width="400" height="200">
    <label_widget id="title_label" x="10" y="0" width="380" height="20"/>
    <label_widget id="message_label" x="10" y="30" width="380" height="40"/>
    <label_widget id="ok_button" x="20" y="150" width="80" height="30"/>
    <label_widget id="cancel_button" x="120" y="150" width="80" height="30"/>
    <button_widget id="yes_button" x="100" y="150" width="90" height="30"/>
    <button_widget id="no_button" x="210" y="150" width="70" height="30"/>
  </window>
  <window id="options_window" width="300" height="200"><label_widget id="ok_button" width="10" height="10"/><label_widget id="other" width="10" height="10"/>
    <label_widget id="cancel_button" width="10" height="10"/>
    <slider_widget id="music_volume_slider" width="100" height="10"/>
    <slider_widget id="sound_volume_slider" width="100" height="10"/>
    <checkbox_widget id="full_screen_checkbox"/>
    <checkbox_widget id="custom_cursor_checkbox"/>
    <checkbox_widget id="preserve_aspect_ratio_checkbox"/>
  </window>
  <window id="credits_window" width="1366" height="768"><label_widget id="back_btn" width="10" height="10"/><label_widget id="other" width="10" height="10"/></window>
  <window id="extras_window"><label_widget id="back_btn" width="10" height="10"/><label_widget id="ok_button" width="10" height="10"/>
    <label_widget id="wallpaper_ok" width="10" height="10"/><label_widget id="wallpaper_ok_locked" width="10" height="10"/>
    <label_widget id="wallpaper_cancel" width="10" height="10"/><label_widget id="lock_ok" width="10" height="10"/></window>
  <window id="main_menu_window" width="1366" height="768">
    <label_widget id="welcome_label" width="200" height="20"/>
    <label_widget id="change_player_button" width="100" height="30"/>
    <label_widget id="play_button" width="10" height="10"/>
    <label_widget id="options_button" width="10" height="10"/>
    <label_widget id="credits_btn" width="10" height="10"/>
    <label_widget id="extras_button" width="10" height="10"/>
    <label_widget id="quit_button" width="10" height="10"/>
    <label_widget id="more_games_button" width="10" height="10"/>
    <label_widget id="skip_btn" width="60" height="20"/>
    <label_widget id="guide_button" width="10" height="10"/>
    <label_widget id="bonus_button" width="10" height="10"/>
    <label_widget id="bonus_button_locked" width="10" height="10"/>
    <label_widget id="bonus_btn_back" width="10" height="10"/>
    <label_widget id="bonus_btn_back_open" width="10" height="10"/>
  </window>
  <window id="more_games_dialog" moveable="false" width="400" height="300">
    <label_widget id="button_close" x="300" y="250" width="80" height="30"/>
  </window>
  <window id="difficulty_window" width="300" height="200">
    <checkbox_widget id="easy" width="20" height="20"/>
    <checkbox_widget id="hard" width="20" height="20"/>
    <label_widget id="ok" width="10" height="10"/>
    <label_widget id="cancel" width="10" height="10"/>
  </window>
  <window id="edit_profile" width="300" height="150">
    <edit_widget id="edit" edit_template="name_edit" width="200" height="20"/>
    <button_widget id="ok" width="60" height="30"/>
    <button_widget id="cancel" width="60" height="30"/>
  </window>
  <window id="user_profiles" width="400" height="300">
    <list_widget id="profiles_list" list_template="names" list_height="10" width="200" height="200"/>
    <button_widget id="new" width="60" height="30"/>
    <button_widget id="rename" width="60" height="30"/>
    <button_widget id="delete" width="60" height="30"/>
    <button_widget id="ok" width="60" height="30"/>
  </window>
</GUI>
<GUITemplates>
  <edit_template id="name_edit" font="profile_font"/>
  <list_template id="names" font="profile_font"/>
</GUITemplates>
<settings sg="guide.pdf"/>
</root>
)";

// Base fixture. Every window in these tests reads its template through CGuiServices, which this
// fixture points at kFrontEndGui and at a fixed 1366 by 768 screen.
class FrontEndWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        // Widget types are registered before any template is read, so the XML tags can be turned
        // into widgets when the windows are built.
        lv::gui::CWidgetFactory::RegisterWidgetTypes();
        ASSERT_TRUE(m_Settings.LoadXmlText(kFrontEndGui));
        lv::gui::CGuiServices& gui = lv::gui::CGuiServices::Instance();
        // Reset comes first so that no hook left by an earlier test survives.
        gui.Reset();
        // The hook captures this fixture. TearDown resets the services so nothing calls the hook
        // after the fixture is gone.
        gui.Settings = [this] { return &m_Settings; };
        gui.ScreenSize = [] { return CPoint2i(1366, 768); };
    }
    void TearDown() override { lv::gui::CGuiServices::Instance().Reset(); }

    static CBaseWidget* Child(const CBaseWidget& window, const char* name)
    {
        // Returns a raw pointer to the child. The window keeps ownership, so the pointer is good
        // only while the window lives.
        return window.FindChild(CFixedString(name), false).get();
    }
    // A button that a dialog mode does not use is both hidden and closed; being hidden alone does
    // not count as dropped.
    static bool IsDropped(const CBaseWidget* widget)
    {
        return (widget->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Closed)) ==
               (CBaseWidget::Hidden | CBaseWidget::Closed);
    }

    lv::core::CSettings m_Settings;
};

// The handler calls, recorded through the dialog's user data pointer.
struct SHandlerLog
{
    std::vector<std::string> Calls;
};

// Records whether the dialog was already closed when the handler ran. The tests expect "open", so
// the handler runs before the close.
void ConfirmHandler(CGenericDialog* dialog, void* user)
{
    static_cast<SHandlerLog*>(user)->Calls.push_back(std::string("confirm ") +
                                                     ((dialog->GetFlags() & CBaseWidget::Closed) ? "closed" : "open"));
}

void DeclineHandler(CGenericDialog*, void* user)
{
    static_cast<SHandlerLog*>(user)->Calls.push_back("decline");
}

} // namespace

TEST_F(FrontEndWindows, DialogModesKeepOnlyTheirButtons)
{
    // Which of the four buttons each mode keeps; the others are hidden and closed.
    const struct
    {
        s32 Mode;
        bool Ok, Cancel, Yes, No;
    } cases[] = {
        {CGenericDialog::ModeOk, true, false, false, false},
        {CGenericDialog::ModeOkCancel, true, true, false, false},
        {CGenericDialog::ModeYesNo, false, false, true, true},
    };
    for (const auto& c : cases) {
        // Create uses the untitled template, so the dialog has no title label in any mode.
        CGenericDialog::Ptr dialog = CGenericDialog::Create(c.Mode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetMode(), c.Mode);
        EXPECT_EQ(!IsDropped(Child(*dialog, "ok_button")), c.Ok) << c.Mode;
        EXPECT_EQ(!IsDropped(Child(*dialog, "cancel_button")), c.Cancel) << c.Mode;
        EXPECT_EQ(!IsDropped(Child(*dialog, "yes_button")), c.Yes) << c.Mode;
        EXPECT_EQ(!IsDropped(Child(*dialog, "no_button")), c.No) << c.Mode;
        EXPECT_NE(dialog->GetMessageLabel(), nullptr);
        EXPECT_EQ(dialog->GetTitleLabel(), nullptr);
    }
    // CreateWithTitle gives a title label; the mode passed here does not matter for that.
    EXPECT_NE(CGenericDialog::CreateWithTitle(0)->GetTitleLabel(), nullptr);
}

TEST_F(FrontEndWindows, DialogButtonsRunTheirHandlerThenClose)
{
    // Each button and the handler record it should leave; null means no handler runs.
    const struct
    {
        const char* Button;
        const char* Expected;
    } cases[] = {
        {"ok_button", "confirm open"},
        {"yes_button", "confirm open"},
        {"cancel_button", "decline"},
        {"no_button", "decline"},
        {"message_label", nullptr},
    };
    for (const auto& c : cases) {
        SHandlerLog log;
        CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeYesNo);
        // The ok handler is set to DeclineHandler, yet the ok_button case expects "confirm". The
        // later SetYesHandler replaces it, so ok and yes share one handler, and cancel and no
        // share the other. The setters return the dialog, which allows the chain.
        dialog->SetOkHandler(&DeclineHandler)->SetYesHandler(&ConfirmHandler)->SetNoHandler(&DeclineHandler);
        dialog->SetUserData(&log);
        // Events other than "pressed" are ignored: no handler runs and the dialog stays open.
        dialog->OnEvent("value_changed", Child(*dialog, c.Button));
        EXPECT_TRUE(log.Calls.empty());
        EXPECT_EQ(dialog->GetFlags() & CBaseWidget::Closed, 0u);
        dialog->OnEvent("pressed", Child(*dialog, c.Button));
        if (c.Expected) {
            ASSERT_EQ(log.Calls.size(), 1u) << c.Button;
            EXPECT_EQ(log.Calls[0], c.Expected) << c.Button;
        } else {
            EXPECT_TRUE(log.Calls.empty()) << c.Button;
        }
        // Each press in the table leaves the dialog both closed and disabled, even a press on the
        // message label, which runs no handler.
        EXPECT_EQ(dialog->GetFlags() & (CBaseWidget::Closed | CBaseWidget::Disabled),
                  CBaseWidget::Closed | CBaseWidget::Disabled)
            << c.Button;
    }
    // Without handlers a press only closes.
    CGenericDialog::Ptr plain = CGenericDialog::Create(CGenericDialog::ModeOk);
    plain->OnEvent("pressed", Child(*plain, "ok_button"));
    EXPECT_NE(plain->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndWindows, ShownDialogCentresItsButtonsAndItselfOnTheScreen)
{
    // The owner is moved to (100, 50) to show that the dialog's stored position is relative to it.
    lv::gui::CBaseWindow::Ptr owner(new lv::gui::CBaseWindow(CFixedString("owner")));
    owner->SetPosition(100, 50);

    // The message text is stored in the message label, where the test reads it back.
    CGenericDialog::Ptr yesNo = CGenericDialog::Create(CGenericDialog::ModeYesNo);
    yesNo->SetMessageText(u"Sure?");
    EXPECT_EQ(yesNo->GetMessageLabel()->GetText(), u"Sure?");
    owner->ShowModal(yesNo);
    const CVector2 size = yesNo->GetSize();
    ASSERT_GT(size.X, 0.0f);
    // The places the window's layout gave the buttons before the dialog was shown.
    CGenericDialog::Ptr reference = CGenericDialog::Create(CGenericDialog::ModeYesNo);
    const CVector2 yes = Child(*reference, "yes_button")->GetPosition();
    // The template's gap: 210 - (100 + 90) = 20.
    const float gap = Child(*reference, "no_button")->GetPosition().X - (yes.X + 90);
    // Once shown, the pair is centred on the dialog's middle with the gap kept. With a width of
    // 400, yes goes to 200 - 90 - 10 = 100 and no to 200 + 10 = 210.
    EXPECT_FLOAT_EQ(Child(*yesNo, "yes_button")->GetPosition().X, size.X / 2 - 90 - gap / 2);
    EXPECT_FLOAT_EQ(Child(*yesNo, "no_button")->GetPosition().X, size.X / 2 + gap / 2);
    EXPECT_FLOAT_EQ(Child(*yesNo, "no_button")->GetPosition().Y, yes.Y);
    // Centred on the 1366 by 768 screen and stored relative to the owner: X = (1366 - 400) / 2 -
    // 100 = 283 and Y = (768 - 200) / 2 - 50 = 234.
    EXPECT_FLOAT_EQ(yesNo->GetPosition().X, (1366 - size.X) / 2 - 100);
    EXPECT_FLOAT_EQ(yesNo->GetPosition().Y, (768 - size.Y) / 2 - 50);

    CGenericDialog::Ptr ok = CGenericDialog::Create(CGenericDialog::ModeOk);
    owner->ShowModal(ok);
    // A lone OK button is centred alone, at (400 - 80) / 2 = 160, and sits 55 above the row of the
    // template's yes button.
    EXPECT_FLOAT_EQ(Child(*ok, "ok_button")->GetPosition().X, (ok->GetSize().X - 80) / 2);
    EXPECT_FLOAT_EQ(Child(*ok, "ok_button")->GetPosition().Y, yes.Y - 55);
}

TEST_F(FrontEndWindows, OptionsAndExtrasCloseOnlyFromTheirButtons)
{
    // The window is named after its template.
    game::COptionsWindow::Ptr options(new game::COptionsWindow());
    EXPECT_EQ(options->GetName().CompareText("options_window"), 0);
    // A press from a widget that is not a closing button leaves the window open.
    options->OnEvent("pressed", Child(*options, "other"));
    EXPECT_EQ(options->GetFlags() & CBaseWidget::Closed, 0u);
    options->OnEvent("pressed", Child(*options, "ok_button"));
    EXPECT_NE(options->GetFlags() & CBaseWidget::Closed, 0u);

    // The first constructor flag is read back as IsOpenedFromGame.
    game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(true, false));
    EXPECT_TRUE(extras->IsOpenedFromGame());
    // The extras window has an ok_button in its template, but only back_btn closes it.
    extras->OnEvent("pressed", Child(*extras, "ok_button"));
    EXPECT_EQ(extras->GetFlags() & CBaseWidget::Closed, 0u);
    extras->OnEvent("pressed", Child(*extras, "back_btn"));
    EXPECT_NE(extras->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndWindows, ExtrasCoverTheScreenOverAWindowAwayFromTheCornerAndEscapeLeavesThem)
{
    // Opened over a centred pause menu, the window still starts at the screen's corner and its
    // back button sits at the screen's top right.
    lv::gui::CBaseWindow::Ptr owner(new lv::gui::CBaseWindow(CFixedString("pause")));
    owner->SetPosition(533, 250);
    game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(true, false));
    owner->ShowModal(extras);
    // The pause window sits at (533, 250), yet the extras window's position on the screen is (0,
    // 0).
    EXPECT_EQ(extras->GetPosition(true), CVector2(0, 0));
    const CBaseWidget* back = Child(*extras, "back_btn");
    ASSERT_NE(back, nullptr);
    // 1366 - 144 = 1222 from the left edge and 6 from the top.
    EXPECT_EQ(back->GetPosition(), CVector2(1366 - 144, 6));

    // Enter is not taken as a way back. Escape closes the window and reports the key as handled.
    extras->OnKeyDown(lv::gui::CInputDispatcher::KeyEnter, 0, 0, 0);
    EXPECT_EQ(extras->GetFlags() & CBaseWidget::Closed, 0u);
    EXPECT_TRUE(extras->OnKeyDown(lv::gui::CInputDispatcher::KeyEscape, 0, 0, 0));
    EXPECT_NE(extras->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndWindows, MainMenuKeepsItsFlagsAndOpensTheExtrasWhenAsked)
{
    // The flags are read back: the first as GetProfilesExisted, the second as GetIntro.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(false, true, false, false));
    EXPECT_FALSE(menu->GetProfilesExisted());
    EXPECT_TRUE(menu->GetIntro());
    EXPECT_NE(Child(*menu, "quit_button"), nullptr);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    // Quitting asks first; without an application the answer has nothing to end.
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    // The quit question is a yes/no dialog shown modally over the menu.
    auto* question = dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMode(), CGenericDialog::ModeYesNo);
    // The question is closed by hand, since the answer has no application to end.
    menu->CloseModal();

    // With its third and fourth flags set, the menu opens the extras window modally as it is
    // built. That window is not marked as opened from the game, and it skips its first update.
    game::CMainMenuWindow::Ptr fromGame(new game::CMainMenuWindow(true, false, true, true));
    auto* extras = dynamic_cast<game::CExtrasWindow*>(fromGame->GetModalWindow().get());
    ASSERT_NE(extras, nullptr);
    EXPECT_FALSE(extras->IsOpenedFromGame());
    EXPECT_TRUE(extras->GetSkipUpdate());
}

namespace {

// Opens a window of its own over the window the dialog was shown over.
void OpenFollowUpWindow(CGenericDialog* dialog, void* user)
{
    // The dialog's listener is the window it was shown over. The window passed as user data is
    // shown over that owner, and the intrusive pointer takes a reference of its own to the window
    // the test also holds.
    auto* owner = dynamic_cast<lv::gui::CBaseWindow*>(dialog->GetListener());
    ASSERT_NE(owner, nullptr);
    owner->ShowModal(lv::gui::CBaseWindow::Ptr(static_cast<lv::gui::CBaseWindow*>(user)));
}

} // namespace

TEST_F(FrontEndWindows, ClosedDialogIsDroppedAndAHandlerMayOpenTheNextWindow)
{
    lv::gui::CBaseWindow::Ptr owner(new lv::gui::CBaseWindow(CFixedString("owner")));
    CGenericDialog::Ptr dialog = CGenericDialog::CreateWithTitle(CGenericDialog::ModeYesNo);
    owner->ShowModal(dialog);
    // A press closes the dialog, but the owner keeps it as its modal window until its next Update.
    dialog->OnEvent("pressed", Child(*dialog, "no_button"));
    EXPECT_EQ(owner->GetModalWindow(), dialog) << "dropped on the next update, not at once";
    owner->Update();
    EXPECT_EQ(owner->GetModalWindow(), nullptr);

    lv::gui::CBaseWindow::Ptr next(new lv::gui::CBaseWindow(CFixedString("next")));
    CGenericDialog::Ptr asking = CGenericDialog::Create(CGenericDialog::ModeOkCancel);
    // The handler shows next over the owner while the dialog is still the owner's modal window.
    // After the Update the closed dialog is gone and next stays, so dropping the closed window
    // does not drop the one that replaced it.
    asking->SetOkHandler(&OpenFollowUpWindow)->SetUserData(next.get());
    owner->ShowModal(asking);
    asking->OnEvent("pressed", Child(*asking, "ok_button"));
    EXPECT_NE(asking->GetFlags() & CBaseWidget::Closed, 0u);
    owner->Update();
    EXPECT_EQ(owner->GetModalWindow(), next);

    // With a title the pair keeps the template's gap too.
    CGenericDialog::Ptr titled = CGenericDialog::CreateWithTitle(CGenericDialog::ModeOkCancel);
    owner->ShowModal(titled);
    // The titled dialog is also 400 wide.
    const float width = titled->GetSize().X;
    // The places the window's layout gave the buttons before the dialog was shown.
    CGenericDialog::Ptr reference = CGenericDialog::CreateWithTitle(CGenericDialog::ModeOkCancel);
    const CVector2 yes = Child(*reference, "yes_button")->GetPosition();
    const float gap = Child(*reference, "no_button")->GetPosition().X - (yes.X + 90);
    // With the titled template's gap of 20 and a width of 400, ok goes to 200 - 80 - 10 = 110 and
    // cancel to 200 + 10 = 210, on the row of the template's yes button.
    EXPECT_FLOAT_EQ(Child(*titled, "ok_button")->GetPosition().X, width / 2 - 80 - gap / 2);
    EXPECT_FLOAT_EQ(Child(*titled, "cancel_button")->GetPosition().X, width / 2 + gap / 2);
    EXPECT_FLOAT_EQ(Child(*titled, "cancel_button")->GetPosition().Y, yes.Y);
}

namespace {

// A program folder of its own as the working folder, a recording graphics device (the splash
// makes textures), the game's clock driven by hand, and a current profile.
class FrontEndMenu : public FrontEndWindows
{
protected:
    // Order matters here. The working folder moves to the temporary folder before anything reads
    // files, since the logos, the film, the sound declarations and the profile folder are all
    // given relative paths.
    void SetUp() override
    {
        FrontEndWindows::SetUp();
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
        // The recording backend is installed first; then the graphics device is released and
        // created again so that it is built on the recording backend.
        lv::platform::InstallRecordingDirect3D();
        lv::graphics::GetGraphicsDevice().Release(false);
        ASSERT_TRUE(lv::graphics::GetGraphicsDevice().CreateOrReset(nullptr, 0, 0, false));
        // The game windows read this clock, which Step advances by hand.
        game::CGameWindow::SetClock(&m_Clock.Time());
        // The menu's sounds, recorded by name.
        m_Folder.Write("main_menu_music.ogg", "dummy");
        // The sound files only need to exist. The recording voice pool reports which file each
        // voice opened, and that is all the tests check.
        m_Folder.Write("main_menu.ogg", "dummy");
        m_Folder.Write("gui_gui_click.ogg", "dummy");
        m_Folder.Write("properties/sounds.xml", "<?xml version=\"1.0\"?>\n<sounds><sound id=\"main_menu_music\" "
                                                "file=\"main_menu_music.ogg\"/><sound id=\"main_menu\" "
                                                "file=\"main_menu.ogg\" repeat=\"-1\"/><sound id=\"gui_gui_click\" "
                                                "file=\"gui_gui_click.ogg\"/></sounds>\n");
        // The declarations are read from properties/sounds.xml in the working folder and handed to
        // the audio manager, which the game windows then use.
        lv::sound::CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.Load());
        m_Audio.LoadSoundTypes(declarations);
        game::CGameWindow::SetAudio(&m_Audio);
        // Any store left by an earlier test is destroyed before a new one is made in "saves", with
        // "Ann" added and made current.
        game::CProfileManager::DestroyInstance();
        game::CProfileManager* profiles =
            game::CProfileManager::CreateInstance(game::CProfileManager::Folder(u"saves"));
        profiles->SetCurrentProfile(profiles->AddProfile(u"Ann"));
    }
    // Undoes SetUp in reverse. The store and the game window hooks go before the device textures
    // and the device, and the working folder is restored last, before the base fixture's teardown.
    void TearDown() override
    {
        game::CProfileManager::DestroyInstance();
        game::CGameWindow::SetClock(nullptr);
        game::CGameWindow::SetAudio(nullptr);
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
        lv::graphics::GetGraphicsDevice().Release(false);
        lv::platform::SetDirect3DFactory(nullptr);
        std::filesystem::current_path(m_SavedDirectory);
        FrontEndWindows::TearDown();
    }

    // A logo picture of the given size in the program folder.
    void WriteLogo(int n, u32 width, u32 height)
    {
        // Writes branch/logoN.jpg at the given size, in one flat colour.
        std::vector<u8> jpeg;
        ASSERT_TRUE(lv::content::EncodeJpeg(width, height, std::vector<u32>(width * height, 0xFF3366CCu), 90, false, jpeg));
        std::filesystem::create_directories(m_Folder.Path() / "branch");
        std::ofstream(m_Folder.Path() / ("branch/logo" + std::to_string(n) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    // The intro film: frames of 40 ms, ms long.
    void WriteIntro(u32 ms)
    {
        lv::content::CWebMWriterOptions options;
        options.width = 64;
        options.height = 48;
        lv::content::CWebMWriter writer(options);
        // One frame for each whole 40 ms: 2000 ms give 50 frames.
        for (u32 k = 0; k < ms / 40; ++k)
            ASSERT_TRUE(writer.AddFrame(lv::content::CYuvFrame(64, 48, 120)));
        std::filesystem::create_directories(m_Folder.Path() / "video");
        ASSERT_TRUE(writer.WriteFile(m_Folder.Path() / "video/main_menu.webm"));
    }
    void Step(CBaseWidget& widget, s32 ms)
    {
        // The clock moves first so the widgets see the new time. Audio updates after them, so
        // volume changes made in this frame take effect.
        m_Clock.Advance(ms);
        widget.UpdateAll();
        m_Audio.Update();
    }
    // The voices of a sound still playing.
    s32 Playing(const std::string& sound) const
    {
        // Counts only the voices of that file that are still playing. Plays in FrontEndOptions
        // counts every voice ever started.
        s32 n = 0;
        for (const auto& voice : m_Pool.m_Voices)
            n += voice->m_OpenedFile == sound + ".ogg" && voice->m_State == CRecordingVoice::StatePlaying ? 1 : 0;
        return n;
    }
    // Every menu button but the skip button shows at the alpha and takes presses or not.
    static void ExpectButtons(game::CMainMenuWindow& menu, s32 alpha, bool enabled)
    {
        // skip_btn follows rules of its own and is checked separately.
        for (const char* name : {"play_button", "options_button", "credits_btn", "extras_button", "quit_button",
                                 "change_player_button", "welcome_label"}) {
            EXPECT_EQ(Child(menu, name)->GetColor().A, alpha) << name;
            EXPECT_EQ((Child(menu, name)->GetFlags() & CBaseWidget::Disabled) == 0, enabled) << name;
        }
    }
    // The alpha of the splash's current picture.
    static s32 Alpha(const game::CBranch& branch) { return branch.GetImage()->GetColor().A; }
    // The values of the current profile, which the windows read and write.
    static game::SProfileValues& Values() { return *game::CProfileManager::Instance()->GetCurrentValues(); }

    CTempFolder m_Folder;
    hudtest::CHudClock m_Clock;
    CRecordingVoicePool m_Pool;
    // m_Audio is built from m_Clock and m_Pool, so it must be declared after them: members are
    // constructed in declaration order.
    lv::sound::CAudioManager m_Audio{m_Clock.Time(), &m_Pool};
    std::filesystem::path m_SavedDirectory;
};

} // namespace

TEST_F(FrontEndMenu, SplashShowsEachLogoWithItsFadesAndSkipsByClick)
{
    // Five logos of 40 by 30.
    for (int n = 1; n <= 5; ++n)
        WriteLogo(n, 40, 30);
    {
        game::CBranch::Ptr branch(new game::CBranch());
        ASSERT_EQ(branch->GetLogoCount(), 5u);
        // The first logo lasts 4000 ms with a 2000 ms fade.
        EXPECT_EQ(branch->GetCurrentTiming()->Duration, 4000u);
        EXPECT_EQ(branch->GetCurrentTiming()->Fade, 2000u);
        // Centred on the screen: (1366 - 40) / 2 = 663.
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 40) / 2.0f);
        for (int i = 0; i < 10; ++i)
            Step(*branch, 100);
        // 1000 ms into the 2000 ms fade-in: 255 * 1000 / 2000 = 127.5, shown as 127.
        EXPECT_EQ(Alpha(*branch), 127) << "1000 ms into the first logo";
        // A 250 ms step advances the splash by only 100 ms, so 1000 becomes 1100, not 1250.
        Step(*branch, 250);
        EXPECT_FLOAT_EQ(branch->GetElapsed(), 1100) << "a long frame counts 100 ms";
        // 29 more steps reach 4000 ms, the end of the first logo; 4 logos remain and the next one
        // lasts 5000 ms.
        for (int i = 0; i < 29; ++i)
            Step(*branch, 100);
        EXPECT_EQ(branch->GetLogoCount(), 4u);
        EXPECT_EQ(branch->GetCurrentTiming()->Duration, 5000u);
        for (int i = 0; i < 45; ++i)
            Step(*branch, 100);
        EXPECT_EQ(Alpha(*branch), 127) << "4500 ms into the second logo";
        // Without clicks the splash lasts 24000 ms: 4000 + 4 x 5000.
        for (int i = 0; i < 5 + 150 - 1; ++i)
            Step(*branch, 100);
        // 4500 ms into the second logo, 154 steps of 100 ms bring the splash to 4000 + 4500 +
        // 15400 = 23900 ms, 100 short of the end.
        EXPECT_FALSE(branch->IsFinished());
        Step(*branch, 100);
        // The time runs out on the 100 ms step, but IsFinished turns true only on the following
        // update, even one of 0 ms.
        Step(*branch, 0);
        EXPECT_TRUE(branch->IsFinished());
    }
    {
        game::CBranch::Ptr branch(new game::CBranch());
        // 400 ms in. The click is taken, as its return value shows, but it comes too early to
        // skip.
        for (int i = 0; i < 4; ++i)
            Step(*branch, 100);
        EXPECT_TRUE(branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0));
        EXPECT_EQ(branch->GetLogoCount(), 5u) << "a click within 500 ms does nothing";
        Step(*branch, 100);
        Step(*branch, 100);
        // At 600 ms the click skips: the next logo starts fully transparent, with its elapsed time
        // back at 0.
        branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0);
        EXPECT_EQ(branch->GetLogoCount(), 4u);
        EXPECT_EQ(Alpha(*branch), 0);
        EXPECT_FLOAT_EQ(branch->GetElapsed(), 0);
        // Each further skip waits 500 ms again; a click on the last logo ends the splash.
        for (int skip = 0; skip < 3; ++skip) {
            for (int i = 0; i < 6; ++i)
                Step(*branch, 100);
            branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0);
        }
        // Three more skips, each after 600 ms, leave one logo.
        EXPECT_EQ(branch->GetLogoCount(), 1u);
        for (int i = 0; i < 6; ++i)
            Step(*branch, 100);
        branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0);
        // Skipping the last logo leaves none and releases its picture.
        EXPECT_EQ(branch->GetLogoCount(), 0u);
        // Nothing of the dropped logo is left to draw.
        EXPECT_EQ(branch->GetImage()->GetImage().GetImage(), nullptr);
        Step(*branch, 0);
        EXPECT_TRUE(branch->IsFinished());
        // logo5 goes so that, once logo1 is removed and logo3 becomes too small, only logos 2 and
        // 4 remain.
        std::filesystem::remove(m_Folder.Path() / "branch/logo5.jpg");
    }
    // Missing pictures and one of 2 x 2 are left out; with none usable the first update ends it.
    std::filesystem::remove(m_Folder.Path() / "branch/logo1.jpg");
    WriteLogo(3, 2, 2);
    game::CBranch::Ptr some(new game::CBranch());
    EXPECT_EQ(some->GetLogoCount(), 2u);
    // The first remaining logo is logo2, and it lasts 5000 ms: the timing follows the logo's
    // number, not its place in the splash.
    EXPECT_EQ(some->GetCurrentTiming()->Duration, 5000u);
    std::filesystem::remove_all(m_Folder.Path() / "branch");
    game::CBranch::Ptr none(new game::CBranch());
    EXPECT_EQ(none->GetLogoCount(), 0u);
    // With nothing to show, the first update ends the splash.
    Step(*none, 16);
    EXPECT_TRUE(none->IsFinished());
}

// The splash's pictures decoded ahead on the workers are what the splash then shows, each taken
// once; without a pool nothing is decoded ahead, and dropped decodings are read again.
TEST_F(FrontEndMenu, SplashTakesItsLogosDecodedAheadOnceAndDroppedOnesFromTheFiles)
{
    for (int n = 1; n <= 5; ++n)
        WriteLogo(n, 40, 30);
    // No pool exists yet, so PrefetchLogos has no worker to decode on.
    ASSERT_EQ(lv::mt::CThreadPool::Instance(), nullptr);
    game::CBranch::PrefetchLogos();
    EXPECT_FALSE(game::IsPictureDecodedAhead("branch/logo1.jpg")) << "no pool, nothing ahead";

    lv::mt::CThreadPool* pool = lv::mt::CThreadPool::Create();
    ASSERT_TRUE(pool && pool->Start());
    // Every logo decoded, then the files change: the splash shows what was decoded.
    auto decodeAhead = [] {
        // Queues all five logos, waits for the workers, then checks that each is held decoded.
        game::CBranch::PrefetchLogos();
        game::FinishPrefetchingPictures();
        for (int n = 1; n <= 5; ++n) {
            const std::string path = "branch/logo" + std::to_string(n) + ".jpg";
            EXPECT_TRUE(game::IsPictureDecodedAhead(path.c_str())) << path;
        }
    };
    decodeAhead();
    // After decoding, logo1 is rewritten 60 wide and logo2 is removed from the disk.
    WriteLogo(1, 60, 30);
    std::filesystem::remove(m_Folder.Path() / "branch/logo2.jpg");
    {
        game::CBranch::Ptr branch(new game::CBranch());
        // Five logos, the first 40 wide: the decoded copies are shown, even the one whose file is
        // gone.
        EXPECT_EQ(branch->GetLogoCount(), 5u);
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 40) / 2.0f);
        // Taking a decoded picture removes it from the held set.
        EXPECT_FALSE(game::IsPictureDecodedAhead("branch/logo1.jpg")) << "taken";
    }
    {
        game::CBranch::Ptr branch(new game::CBranch());
        // Nothing is held any more, so the files are read: logo2 is missing and logo1 is 60 wide,
        // (1366 - 60) / 2 = 653.
        EXPECT_EQ(branch->GetLogoCount(), 4u);
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 60) / 2.0f);
    }
    // Dropped decodings leave the files to the next splash.
    decodeAhead();
    WriteLogo(1, 80, 30);
    // Dropping discards the held decodings, so the next splash reads the 80-wide file.
    game::DropPrefetchedPictures();
    EXPECT_FALSE(game::IsPictureDecodedAhead("branch/logo3.jpg"));
    {
        game::CBranch::Ptr branch(new game::CBranch());
        EXPECT_EQ(branch->GetLogoCount(), 4u);
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 80) / 2.0f);
    }
    // Decodings the pool drops unrun as it ends are done when the pictures are asked for.
    game::CBranch::PrefetchLogos();
    // The pool is destroyed right after the prefetch is queued; the splash still shows the current
    // files.
    lv::mt::CThreadPool::Destroy();
    {
        game::CBranch::Ptr branch(new game::CBranch());
        EXPECT_EQ(branch->GetLogoCount(), 4u);
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 80) / 2.0f);
    }
}

// The first main menu of a process shows the splash and the intro: each of these tests runs in a
// process of its own.
TEST_F(FrontEndMenu, FirstStartCannotSkipTheIntroAndTheMenuFadesInOverItsLastSecond)
{
    GAME_RUN_IN_FRESH_PROCESS();
    // A 2000 ms film of 50 frames.
    WriteIntro(2000);
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(false, true, false, false));
    CBaseWidget* skip = Child(*menu, "skip_btn");
    // Before a profile exists, the skip button's flags are exactly hidden and disabled, with
    // nothing else set.
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled) << "no profile before this start";
    ExpectButtons(*menu, 0, false);
    // The first update creates the splash.
    Step(*menu, 16);
    ASSERT_NE(menu->GetBranch(), nullptr);
    // No logos: the splash ends on its first update, the intro starts on the next frame.
    Step(*menu, 16);
    // With no logos the splash ended on the previous update, and this frame starts the intro.
    EXPECT_EQ(menu->GetBranch(), nullptr);
    ASSERT_TRUE(menu->IsIntroRunning());
    // The countdown starts at the film's length.
    EXPECT_EQ(menu->GetCountdown(), 2000);
    EXPECT_EQ(Playing("main_menu_music"), 1);
    // The menu music id stays 0 until that music starts.
    EXPECT_EQ(menu->GetMenuMusic(), 0);
    // Until 1000 ms are left the film plays alone; no press but the skip button's counts.
    for (int i = 0; i < 9; ++i)
        Step(*menu, 100);
    // Nine steps of 100 ms take 2000 down to 1100.
    EXPECT_EQ(menu->GetCountdown(), 1100);
    // While more than 1000 ms remain, even play opens nothing.
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    Step(*menu, 100);
    EXPECT_EQ(menu->GetCountdown(), 1000);
    // At 1000 ms left the buttons appear at alpha 204 but take no presses yet. The film is still
    // fully opaque, and the menu music starts at volume 0.
    ExpectButtons(*menu, 204, false);
    EXPECT_EQ(menu->GetVideoAlpha(), 255);
    ASSERT_NE(menu->GetMenuMusic(), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    EXPECT_FLOAT_EQ(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 0);
    Step(*menu, 100);
    // 100 ms later the film fades: 255 * 900 / 1000 = 229.5, shown as 229.
    EXPECT_EQ(menu->GetVideoAlpha(), 229);
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_EQ(menu->GetModalWindow(), nullptr) << "900 ms left: still ignored";
    Step(*menu, 100);
    // At 800 ms left the buttons are fully shown and take presses. The more games button stays
    // disabled, since no cross-promotion file exists.
    ExpectButtons(*menu, 255, true);
    EXPECT_EQ(Child(*menu, "more_games_button")->GetFlags() & CBaseWidget::Disabled, CBaseWidget::Disabled);
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_NE(menu->GetModalWindow(), nullptr) << "800 ms left: usable";
    menu->CloseModal();
    for (int i = 0; i < 5; ++i)
        Step(*menu, 100);
    // The menu music began its 1500 ms rise at 1000 ms left. 700 ms later its volume is near 700 *
    // 100 / 1500, about 46.7.
    EXPECT_NEAR(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 700 * 100 / 1500.0, 1.5) << "700 ms of the 1500 ms rise";
    EXPECT_EQ(Playing("main_menu_music"), 1);
    // The film ends: it closes, its music stops, the menu music goes on.
    for (int i = 0; i < 5; ++i)
        Step(*menu, 100);
    // Five more steps pass the film's end.
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    // The skip button stays hidden and disabled after the intro.
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled);
}

TEST_F(FrontEndMenu, ReturningPlayerSkipsTheIntroButNotTheSplashAndASecondMenuHasNone)
{
    GAME_RUN_IN_FRESH_PROCESS();
    WriteIntro(2000);
    // A returning player (first flag true) may skip, so the skip button has no flags set.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, true, false, false));
    CBaseWidget* skip = Child(*menu, "skip_btn");
    EXPECT_EQ(skip->GetFlags(), 0u);
    Step(*menu, 16);
    ASSERT_NE(menu->GetBranch(), nullptr);
    // A skip while the splash runs is forgotten once the intro starts.
    menu->OnEvent("pressed", skip);
    // The press made during the splash is dropped, and the intro starts with its full countdown.
    Step(*menu, 16);
    ASSERT_TRUE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCountdown(), 2000);
    Step(*menu, 100);
    // A skip during the intro takes effect on the next frame.
    menu->OnEvent("pressed", skip);
    EXPECT_EQ(Playing("main_menu_music"), 1);
    // The next frame ends the intro: the film and its music stop, the menu music rises, every
    // button shows and takes presses.
    Step(*menu, 16);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    // When the intro is cut short, the menu music starts at volume 0.
    EXPECT_FLOAT_EQ(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 0);
    ExpectButtons(*menu, 255, true);
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled);

    // A second menu with the intro in the same run never starts it.
    game::CMainMenuWindow::Ptr again(new game::CMainMenuWindow(true, true, false, false));
    for (int i = 0; i < 5; ++i)
        Step(*again, 16);
    // Five frames on, the second menu has neither a splash nor an intro.
    EXPECT_EQ(again->GetBranch(), nullptr);
    EXPECT_FALSE(again->IsIntroRunning());
    // Its buttons are still at alpha 0 and disabled after those frames.
    ExpectButtons(*again, 0, false);
}

TEST_F(FrontEndMenu, WithoutTheFilmTheIntroEndsOnTheNextFrames)
{
    GAME_RUN_IN_FRESH_PROCESS();
    // Collects the log lines for the check below.
    CScratchLogCapture log;
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, true, false, false));
    Step(*menu, 16);
    Step(*menu, 16);
    // Without the film the intro still runs, with a countdown of 0, and logs that the video could
    // not load.
    EXPECT_TRUE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCountdown(), 0);
    EXPECT_TRUE(log.Contains("Can't load video 'video/main_menu.webm'.")) << log.Text();
    Step(*menu, 16);
    // One frame later the buttons show; the frame after that ends the intro, leaving only the menu
    // music.
    ExpectButtons(*menu, 255, true);
    Step(*menu, 16);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
}

TEST_F(FrontEndMenu, MenuLaysOutWithoutCrossPromotionAndGreetsThePlayer)
{
    // Built without the intro, so the layout does not wait for a splash.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    // OnActivate lays out the menu and fills in the welcome label.
    menu->OnActivate();
    EXPECT_FALSE(menu->IsCrossPromotionAvailable());
    // Without a cross-promotion file there are four buttons 200 apart on the lower row (credits
    // 314, options 514, extras 713, quit 914), with play above them. More games, guide and bonus
    // are moved off the 1366 by 768 screen. The player button sits at (1366 - 1024 + 100) / 2 + 10
    // = 231.
    const struct
    {
        const char* Name;
        float X, Y;
    } places[] = {
        {"play_button", 616, 601},   {"extras_button", 713, 690},          {"credits_btn", 314, 690},
        {"options_button", 514, 690}, {"quit_button", 914, 690},           {"more_games_button", 10000, 10000},
        {"guide_button", 2000, 2000}, {"bonus_button", 2000, 2000},         {"skip_btn", 1366 - 60 - 5, 20},
        {"change_player_button", (1366 - 1024 + 100) / 2.0f + 10, 50},
    };
    for (const auto& place : places) {
        EXPECT_FLOAT_EQ(Child(*menu, place.Name)->GetPosition().X, place.X) << place.Name;
        EXPECT_FLOAT_EQ(Child(*menu, place.Name)->GetPosition().Y, place.Y) << place.Name;
    }
    // The low two flag bits are set on the more games and bonus buttons but not on the guide
    // button, which is only moved away.
    EXPECT_EQ(Child(*menu, "more_games_button")->GetFlags() & 3u, 3u);
    EXPECT_EQ(Child(*menu, "guide_button")->GetFlags() & 3u, 0u);
    for (const char* bonus : {"bonus_button", "bonus_button_locked", "bonus_btn_back", "bonus_btn_back_open"})
        EXPECT_EQ(Child(*menu, bonus)->GetFlags() & 3u, 3u) << bonus;
    auto* welcome = dynamic_cast<lv::gui::CLabelWidget*>(Child(*menu, "welcome_label"));
    // The label shows the current profile's name.
    EXPECT_EQ(welcome->GetText(), u"Ann");
    EXPECT_FALSE(menu->GetIntro());
    EXPECT_FALSE(menu->IsIntroRunning());
}

TEST_F(FrontEndMenu, EveryMenuUnmountsTheStreamPacksAndPlayMountsTheStreamsPair)
{
    // Nine packs, each holding one text file, all mounted before the menu exists.
    const char* const packs[] = {"game1v1.pack", "game2v1.pack", "game2v2.pack", "game2v3.pack", "game4v1.pack",
                                 "game4v2.pack", "game4v3.pack", "game3v4.pack", "game5.pack"};
    for (const char* pack : packs) {
        lv::content::CPackWriter writer;
        writer.AddFile(std::string(pack) + ".txt", pack);
        ASSERT_TRUE(writer.WriteFile(m_Folder.Path() / pack));
    }
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    for (const char* pack : packs)
        ASSERT_TRUE(files.MountPack(pack));
    // Building a main menu unmounts every one of them.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    for (const char* pack : packs)
        EXPECT_FALSE(files.IsPackMounted(pack)) << pack;

    // Which game2 and game4 versions MountStreamPacks picks for a stream: 0 gives v1 and v1, 10
    // gives v2 and v1, 11 gives v2 and v2, and 5 gives v3 and v3. When one pack of the pair is
    // already mounted, it stays and nothing else is mounted.
    const struct
    {
        s32 Stream;
        std::vector<std::string> Before, After;
    } cases[] = {
        {0, {}, {"game2v1.pack", "game4v1.pack"}},
        {10, {}, {"game2v2.pack", "game4v1.pack"}},
        {11, {}, {"game2v2.pack", "game4v2.pack"}},
        {5, {}, {"game2v3.pack", "game4v3.pack"}},
        {11, {"game4v2.pack"}, {"game4v2.pack"}},
        {0, {"game2v1.pack"}, {"game2v1.pack"}},
    };
    for (const auto& c : cases) {
        // Each case starts with no stream pack mounted.
        game::UnmountStreamPacks();
        for (const std::string& pack : c.Before)
            ASSERT_TRUE(files.MountPack(pack.c_str()));
        game::CMainMenuWindow::MountStreamPacks(c.Stream);
        std::vector<std::string> mounted;
        for (const char* pack : packs)
            if (files.IsPackMounted(pack))
                mounted.push_back(pack);
        // game1v1, game3v4 and game5 never appear among the mounted packs.
        EXPECT_EQ(mounted, c.After) << c.Stream;
    }
    game::UnmountStreamPacks();
}

TEST_F(FrontEndMenu, PlayAsksForTheDifficultyOrShowsTheStoryIsOverAndQuitAsks)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    // With Standart true, play shows an OK message instead of starting.
    Values().Standart = true;
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    auto* over = dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->GetMode(), CGenericDialog::ModeOk);
    EXPECT_FALSE(menu->IsStarting());
    menu->CloseModal();

    Values().Standart = false;
    // A Difficulty of 0 means none has been chosen, so play asks.
    Values().Difficulty = 0;
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    auto* difficulty = dynamic_cast<game::CDifficultyWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(difficulty, nullptr);
    // Centred horizontally at 1366 / 2 - 150 = 533 and 100 above the vertical centre: 768 / 2 -
    // 100 - 100 = 184.
    EXPECT_FLOAT_EQ(difficulty->GetPosition().X, 1366 / 2.0f - 150);
    EXPECT_FLOAT_EQ(difficulty->GetPosition().Y, 768 / 2.0f - 100 - 100);
    // Opening the window sets Difficulty to 1, with easy checked.
    EXPECT_EQ(Values().Difficulty, 1);
    EXPECT_TRUE(difficulty->GetEasy()->IsChecked());
    EXPECT_FALSE(difficulty->GetHard()->IsChecked());
    // "easy" twice stays checked; hard then easy are radio buttons.
    difficulty->OnEvent("check_changed", difficulty->GetEasy());
    difficulty->OnEvent("check_changed", difficulty->GetEasy());
    EXPECT_TRUE(difficulty->GetEasy()->IsChecked());
    difficulty->OnEvent("check_changed", difficulty->GetHard());
    // Checking hard sets Difficulty to 2 and unchecks easy.
    EXPECT_EQ(Values().Difficulty, 2);
    EXPECT_TRUE(difficulty->GetHard()->IsChecked());
    EXPECT_FALSE(difficulty->GetEasy()->IsChecked());
    // Cancel leaves no difficulty, so the next play asks again.
    difficulty->OnEvent("pressed", Child(*difficulty, "cancel"));
    // Cancel puts Difficulty back to 0 and closes the window.
    EXPECT_EQ(Values().Difficulty, 0);
    EXPECT_NE(difficulty->GetFlags() & CBaseWidget::Closed, 0u);
    // The closed window leaves the menu's modal slot on the next update.
    Step(*menu, 16);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);

    // OK tells the menu: "start_game" without a sender.
    struct CListener : lv::gui::CBaseWindow
    {
        CListener() : lv::gui::CBaseWindow(CFixedString("listener")) {}
        // Records each event name, with "+" when a sender came with it.
        void OnEvent(const char* name, CBaseWidget* sender) override { Events.push_back(std::string(name) + (sender ? "+" : "")); }
        std::vector<std::string> Events;
    };
    boost::intrusive_ptr<CListener> listener(new CListener());
    game::CDifficultyWindow::Ptr window(new game::CDifficultyWindow());
    listener->ShowModal(window);
    window->OnEvent("pressed", Child(*window, "ok"));
    // "start_game" goes to the listener without a sender, and the window stays open.
    EXPECT_EQ(listener->Events, std::vector<std::string>{"start_game"});
    EXPECT_EQ(window->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndMenu, RestoreFailureMessageTakesTheNameOnlyForTheFirstString)
{
    // InsertName replaces only the first string conversion, %s or %ls, with the name. Every other
    // '%' and every later conversion stays as text, a '%' in the name is not read as a conversion,
    // and a long name is inserted whole.
    const struct
    {
        const char16_t* Format;
        const char16_t* Name;
        const char16_t* Expected;
    } cases[] = {
        {u"Can't load %s's game, 100% sure", u"Ann", u"Can't load Ann's game, 100% sure"},
        {u"%ls: %s %d", u"50%", u"50%: %s %d"},
        {u"no name", u"Ann", u"no name"},
        {u"%s", u"a very long name that would not fit a small buffer at all, not even close to it, no",
         u"a very long name that would not fit a small buffer at all, not even close to it, no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::InsertName(c.Format, c.Name), c.Expected);
}

TEST_F(FrontEndMenu, GuideOpensOnlyAFileInsideTheProgramFolder)
{
    m_Folder.Write("guide.pdf", "guide");
    std::filesystem::create_directories(m_Folder.Path() / "docs");
    m_Folder.Write("docs/inner.pdf", "inner");
    CTempFolder outside;
    outside.Write("x", "x");
    // A link inside the folder that points outside it.
    std::filesystem::create_symlink(outside.Path() / "x", m_Folder.Path() / "link");
    std::vector<std::string> opened;
    // The recorder takes the place of the desktop's open call, so nothing is really opened.
    lv::platform::SetDesktopOpenRecorder([&](const std::string& target) { opened.push_back(target); });
    CScratchLogCapture log;
    // Accepted: files whose canonical path lies inside the working folder, even when reached
    // through "..". Refused: an empty value, an absolute path, a path leaving the folder, a link
    // pointing out, a URL and a folder. The refusal of a non-empty value is logged with that
    // value.
    const struct
    {
        std::string Value;
        bool Opens;
    } cases[] = {
        {"guide.pdf", true},    {"docs/../docs/inner.pdf", true}, {"", false},       {"/etc/passwd", false},
        {"../x", false},        {"link", false},                  {"https://x", false}, {"docs", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(game::CMainMenuWindow::OpenGuide(c.Value), c.Opens) << c.Value;
        EXPECT_EQ(opened.size(), c.Opens ? 1u : 0u) << c.Value;
        if (c.Opens) {
            // The opened target is the canonical path, so "docs/../docs" has been resolved.
            EXPECT_EQ(std::filesystem::path(opened[0]), std::filesystem::canonical(m_Folder.Path() / c.Value));
        } else if (!c.Value.empty()) {
            EXPECT_TRUE(log.Contains("the guide '" + c.Value + "'")) << c.Value;
        }
    }
    // The button opens what the setting "sg" names.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    opened.clear();
    // The button opens the file named by the "sg" setting, guide.pdf.
    menu->OnEvent("pressed", Child(*menu, "guide_button"));
    EXPECT_EQ(opened.size(), 1u);
    // Removes the recorder so later code takes the normal path.
    lv::platform::SetDesktopOpenRecorder(nullptr);
}

namespace {

// The options and credits windows in an application on the recording platform layer and
// graphics device, so that screen modes really switch: full screen takes the desktop's size,
// which each test sets, among the offered display modes.
class FrontEndOptions : public FrontEndMenu
{
protected:
    void SetUp() override
    {
        FrontEndMenu::SetUp();
        // The data folder the application uses is pointed into the temporary folder; TearDown
        // restores it.
        m_SavedDataHome = lv::platform::GetEnvironmentValue("XDG_DATA_HOME");
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (m_Folder.Path() / "data").c_str());
        // A second recording backend replaces the one from FrontEndMenu, this time offering three
        // display modes, and the device is created again on it.
        m_D3d = lv::platform::InstallRecordingDirect3D();
        m_D3d->Modes = {{1366, 768, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_X8R8G8B8},
                        {1280, 720, 60, D3DFMT_X8R8G8B8}};
        lv::graphics::GetGraphicsDevice().Release(false);
        ASSERT_TRUE(lv::graphics::GetGraphicsDevice().CreateOrReset(nullptr, 0, 0, false));
        m_Application = std::make_unique<lv::core::CApplication>();
        m_Application->SetSystemIntegration(&m_Platform);
        // The renderer's source size matches the layouts' 1366 by 768.
        m_Application->GetRenderer().SetSourceSize(1366, 768);
        ASSERT_TRUE(m_Application->Init());
        // The widgets go on reading the test's templates.
        lv::gui::CGuiServices& gui = lv::gui::CGuiServices::Instance();
        gui.Settings = [this] { return &m_Settings; };
        gui.ScreenSize = [] { return CPoint2i(1366, 768); };
        // The test starts windowed on a 1366 by 768 desktop.
        SetScreen(0, 1366, 768);
        m_Owner.reset(new lv::gui::CBaseWindow(CFixedString("owner")));
    }
    void TearDown() override
    {
        // The owner window goes first, before the application shuts down, and the injected failure
        // is cleared even when a test stopped halfway.
        m_Owner.reset();
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        if (m_Application)
            m_Application->Shutdown();
        m_Application.reset();
        lv::core::CLog::Instance().Close();
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", m_SavedDataHome.c_str());
        FrontEndMenu::TearDown();
    }

    // Full screen (mode 1) on a desktop of that size, or (mode 0) a window.
    void SetScreen(s32 mode, s32 width, s32 height)
    {
        // Full screen takes its size from this desktop, so the size is set before the mode is
        // switched.
        m_Platform.DesktopWidth = width;
        m_Platform.DesktopHeight = height;
        game::CProfileManager::Instance()->SetScreenMode(mode);
    }
    game::COptionsWindow::Ptr ShowOptions()
    {
        game::COptionsWindow::Ptr options(new game::COptionsWindow());
        m_Owner->ShowModal(options);
        return options;
    }
    // The sound's voices started so far.
    size_t Plays(const std::string& sound) const
    {
        size_t n = 0;
        for (const auto& voice : m_Pool.m_Voices)
            n += voice->m_OpenedFile == sound + ".ogg" ? 1 : 0;
        return n;
    }
    static bool IsClosed(const CBaseWidget& widget) { return (widget.GetFlags() & CBaseWidget::Closed) != 0; }
    // An empty string stands for a file that was never written.
    std::string Saved(const std::string& name) const
    {
        const std::filesystem::path path = m_Folder.Path() / "saves" / name;
        return std::filesystem::exists(path) ? m_Folder.Read("saves/" + name) : std::string();
    }
    std::string ProfileFile() const
    {
        // The profile file is named after the current profile's uid.
        return std::string(game::CProfileManager::Instance()->GetCurrentProfile()->GetUid()) + ".prf";
    }

    std::shared_ptr<lv::platform::CRecordingLog> m_D3d;
    CRecordingSystemIntegration m_Platform;
    std::unique_ptr<lv::core::CApplication> m_Application;
    lv::gui::CBaseWindow::Ptr m_Owner;
    std::string m_SavedDataHome;
};

} // namespace

TEST_F(FrontEndOptions, AspectBoxIsForcedUnlessFullScreenOnAnUnusualScreen)
{
    const CColor white(0xFFFFFFFFu);
    // Each case gives a mode, a desktop, the stored preserve flag and whether the box is free. Of
    // these cases, only full screen at 1280 by 1024 or 1280 by 720 frees the box.
    const struct
    {
        s32 Mode, Width, Height;
        bool Preserve, Free;
    } cases[] = {
        {0, 1366, 768, false, false}, {1, 1366, 768, false, false}, {1, 1280, 1024, false, true},
        {1, 1280, 720, false, true},  {1, 1280, 720, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.Width << "x" << c.Height << " " << c.Preserve);
        SetScreen(c.Mode, c.Width, c.Height);
        const lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        // The renderer follows the mode at once, and full screen takes the desktop's size.
        ASSERT_EQ(renderer.IsFullscreen(), c.Mode == 1);
        if (c.Mode == 1) {
            ASSERT_EQ(renderer.GetWidth(), c.Width);
            ASSERT_EQ(renderer.GetHeight(), c.Height);
        }
        Values().PreserveAspectRatio = c.Preserve ? 1 : 0;
        game::COptionsWindow::Ptr options = ShowOptions();
        lv::gui::CCheckboxWidget* box = options->GetAspectBox();
        ASSERT_NE(box, nullptr);
        // A forced box is checked, disabled and grey, and it forces on both the profile's value
        // and the value Cancel restores. A free box keeps the stored choice and stays white.
        EXPECT_EQ(box->IsChecked(), c.Preserve || !c.Free);
        EXPECT_EQ((box->GetFlags() & CBaseWidget::Disabled) != 0, !c.Free);
        EXPECT_EQ(box->GetColor(), c.Free ? white : game::COptionsWindow::kForcedAspectColor);
        EXPECT_EQ(Values().PreserveAspectRatio != 0, c.Preserve || !c.Free);
        EXPECT_EQ(options->GetSavedPreserveAspectRatio(), c.Preserve || !c.Free);
        EXPECT_EQ(options->GetFullScreenBox()->IsChecked(), c.Mode == 1);
    }
    EXPECT_EQ(game::COptionsWindow::kForcedAspectColor, CColor::CColorArgb(255, 128, 128, 128));
    // The rule alone: 1024 x 768 and 16:9 are usual screens; anything lower than 768 is not.
    const struct
    {
        s32 Mode, Width, Height;
        bool Free;
    } rules[] = {
        {1, 1024, 768, false}, {1, 1920, 1080, false}, {1, 1440, 900, true}, {1, 1024, 600, true},
        {1, 0, 0, true},       {0, 1280, 1024, false}, {2, 1280, 1024, false},
    };
    // 1024 by 768 and 1920 by 1080 force the box, while 1440 by 900, 1024 by 600 and 0 by 0 leave
    // it free. In modes 0 and 2 the box is forced even at 1280 by 1024.
    for (const auto& r : rules)
        EXPECT_EQ(game::COptionsWindow::IsAspectRatioFree(r.Mode, r.Width, r.Height), r.Free)
            << r.Mode << " " << r.Width << "x" << r.Height;
}

TEST_F(FrontEndOptions, ChangesActAtOnceAndCancelRestoresWhatTheWindowFound)
{
    game::CProfileManager& profiles = *game::CProfileManager::Instance();
    profiles.SetMusicVolume(70);
    profiles.SetSoundVolume(50);
    profiles.SetCustomCursors(true);
    game::COptionsWindow::Ptr options = ShowOptions();
    // Shown centred on the screen over its owner.
    EXPECT_FLOAT_EQ(options->GetPosition(true).X, (1366 - 300) / 2.0f);
    // Centred on the screen at (1366 - 300) / 2 = 533 and (768 - 200) / 2 = 284, although it is
    // shown over the owner.
    EXPECT_FLOAT_EQ(options->GetPosition(true).Y, (768 - 200) / 2.0f);
    EXPECT_FLOAT_EQ(options->GetMusicSlider()->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(options->GetSoundSlider()->GetValue(), 0.5f);
    EXPECT_TRUE(options->GetCustomCursorBox()->IsChecked());

    // The slider change reaches the profile and the music group at once: 0.3 becomes a volume of
    // 30.
    options->GetMusicSlider()->SetValue(0.3f, true);
    EXPECT_EQ(profiles.GetMusicVolume(), 30);
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("music"), 30);
    options->GetCustomCursorBox()->SetChecked(false, true);
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsCustomCursors()) << "switched at once";
    EXPECT_FALSE(profiles.GetCustomCursors());
    EXPECT_EQ(Plays("gui_gui_click"), 0u) << "only the sound volume clicks";
    // Only a closing button ends the window.
    options->OnEvent("pressed", Child(*options, "other"));
    EXPECT_FALSE(IsClosed(*options));
    // Cancel puts back the values found on opening: music at 70, custom cursors on.
    options->OnEvent("pressed", Child(*options, "cancel_button"));
    EXPECT_TRUE(IsClosed(*options));
    EXPECT_EQ(profiles.GetMusicVolume(), 70);
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("music"), 70);
    EXPECT_TRUE(profiles.GetCustomCursors());
    EXPECT_TRUE(lv::gui::CCursorManager::Instance().IsCustomCursors());
    // An empty string means the settings file was never written.
    EXPECT_EQ(Saved("settings.xml"), "") << "nothing but OK writes";

    // Full screen off, then Cancel: back to full screen.
    SetScreen(1, 1366, 768);
    // Full screen on a 1366 by 768 desktop before the window opens.
    options = ShowOptions();
    // Unchecking the box switches the renderer to a window at once; Cancel switches it back.
    options->GetFullScreenBox()->SetChecked(false, true);
    EXPECT_EQ(profiles.GetScreenMode(), 0);
    EXPECT_FALSE(m_Application->GetRenderer().IsFullscreen());
    options->OnEvent("pressed", Child(*options, "cancel_button"));
    EXPECT_EQ(profiles.GetScreenMode(), 1);
    EXPECT_TRUE(m_Application->GetRenderer().IsFullscreen());

    // Free on an unusual screen, the aspect option turns forced with the window: Cancel no longer
    // brings back the unforced choice.
    SetScreen(1, 1280, 1024);
    // 1280 by 1024 full screen: the aspect box is free and unchecked.
    profiles.SetPreserveAspectRatio(false, false);
    options = ShowOptions();
    EXPECT_FALSE(options->GetAspectBox()->IsChecked());
    // Leaving full screen forces the box on. Cancel restores full screen, but the profile keeps
    // the forced value.
    options->GetFullScreenBox()->SetChecked(false, true);
    EXPECT_TRUE(options->GetAspectBox()->IsChecked());
    EXPECT_NE(options->GetAspectBox()->GetFlags() & CBaseWidget::Disabled, 0u);
    options->OnEvent("pressed", Child(*options, "cancel_button"));
    EXPECT_TRUE(m_Application->GetRenderer().IsFullscreen());
    EXPECT_TRUE(profiles.GetPreserveAspectRatio());
    // Back to full screen on the unusual screen, the box is free again and keeps its state.
    options = ShowOptions();
    // With the box unchecked by hand, leaving full screen and returning frees it again, white, and
    // checked as the forcing left it.
    options->GetAspectBox()->SetChecked(false, true);
    EXPECT_FALSE(profiles.GetPreserveAspectRatio());
    options->GetFullScreenBox()->SetChecked(false, true);
    options->GetFullScreenBox()->SetChecked(true, true);
    EXPECT_EQ(options->GetAspectBox()->GetFlags() & CBaseWidget::Disabled, 0u);
    EXPECT_EQ(options->GetAspectBox()->GetColor(), CColor(0xFFFFFFFFu));
    EXPECT_TRUE(options->GetAspectBox()->IsChecked()) << "the check the window forced stays";
}

TEST_F(FrontEndOptions, SliderPulledToAnEndStepsByTenAndEverySoundChangeClicks)
{
    game::CProfileManager& profiles = *game::CProfileManager::Instance();
    profiles.SetMusicVolume(70);
    profiles.SetSoundVolume(25);
    game::COptionsWindow::Ptr options = ShowOptions();
    lv::gui::CSliderWidget* sound = options->GetSoundSlider();
    lv::gui::CSliderWidget* music = options->GetMusicSlider();
    // A slider pulled to an end moves ten points from where it was, clamped to 0 and 100; a value
    // inside the range is taken directly. Sound from 25 goes to 15, 5, 0 and 0, then 10 towards
    // the top, then 60 directly. Music from 70 goes to 60 and 50, back up to 60, 95 directly, then
    // 100 twice.
    const struct
    {
        lv::gui::CSliderWidget* Slider;
        float Value;
        u16 Expected;
    } steps[] = {
        {sound, 0.0f, 15}, {sound, 0.0f, 5}, {sound, 0.0f, 0}, {sound, 0.0f, 0}, {sound, 1.0f, 10},
        {sound, 0.6f, 60}, {music, 0.0f, 60}, {music, 0.0f, 50}, {music, 1.0f, 60}, {music, 0.95f, 95},
        {music, 1.0f, 100}, {music, 1.0f, 100},
    };
    size_t soundChanges = 0;
    for (const auto& step : steps) {
        const bool isSound = step.Slider == sound;
        step.Slider->SetValue(step.Value, true);
        // Every sound slider change clicks, even one that leaves the volume at 0; music changes do
        // not.
        soundChanges += isSound ? 1 : 0;
        EXPECT_EQ(isSound ? profiles.GetSoundVolume() : profiles.GetMusicVolume(), step.Expected)
            << (isSound ? "sound " : "music ") << step.Value;
        EXPECT_FLOAT_EQ(step.Slider->GetValue(), step.Expected / 100.0f);
        EXPECT_EQ(Plays("gui_gui_click"), soundChanges);
    }
    // The groups end at the last values set: sound 60 and music 100.
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("sound"), 60);
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("music"), 100);
}

TEST_F(FrontEndOptions, OkSavesEvenWithoutAChangeAndAFailedSaveKeepsTheFilesAndStillCloses)
{
    game::CProfileManager& profiles = *game::CProfileManager::Instance();
    game::COptionsWindow::Ptr options = ShowOptions();
    // Nothing is saved when the window opens.
    ASSERT_EQ(Saved("settings.xml"), "");
    options->OnEvent("pressed", Child(*options, "ok_button"));
    EXPECT_TRUE(IsClosed(*options));
    const std::string settings = Saved("settings.xml");
    const std::string profile = Saved(ProfileFile());
    // OK writes the settings and the profile even when nothing changed.
    EXPECT_NE(settings.find("screen_mode=\"0\""), std::string::npos) << settings;
    EXPECT_NE(profile, "");

    options = ShowOptions();
    options->GetMusicSlider()->SetValue(0.2f, true);
    options->GetFullScreenBox()->SetChecked(true, true);
    CScratchLogCapture log;
    // Renaming any finished save fails from here on.
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
    options->OnEvent("pressed", Child(*options, "ok_button"));
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
    // The window closes anyway; both files keep their previous contents and both failures are
    // logged.
    EXPECT_TRUE(IsClosed(*options));
    EXPECT_EQ(Saved("settings.xml"), settings);
    EXPECT_EQ(Saved(ProfileFile()), profile);
    EXPECT_TRUE(log.Contains("Can't save the settings to")) << log.Text();
    EXPECT_TRUE(log.Contains("Can't save profile")) << log.Text();
    // The values stay live in memory.
    EXPECT_EQ(profiles.GetMusicVolume(), 20);
    EXPECT_EQ(profiles.GetScreenMode(), 1);
}

namespace {

// One image moving over 5000 ms, so its current time shows how long the credits have played.
const char kCreditsClip[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="credits" w="200" h="100">
  <image id="lines" i_id="credits_lines" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="5000" p="0 -40"/></image>
</Clip>
</clips>)";

} // namespace

TEST_F(FrontEndOptions, CreditsPlayTheirClipFromTheStartInTheMiddleAndOnlyBackCloses)
{
    // The builder compiles the clip XML into the binary image the clip manager loads.
    lv::misc::anim::CClipsBuilder builder;
    ASSERT_TRUE(builder.AddXml(kCreditsClip, std::strlen(kCreditsClip)));
    const std::vector<u8> image = builder.Build();
    ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
    // The credits follow the real time system, so the sleep and the Tick make the elapsed time
    // greater than 0.
    lv::core::CTimeSystem& time = lv::core::CTimeSystem::Instance();
    const auto elapsed = [](const game::CCreditsWindow& window) {
        return window.GetClip()->FindObject("lines")->GetCurrentTime();
    };

    game::CCreditsWindow::Ptr first(new game::CCreditsWindow());
    m_Owner->ShowModal(first);
    ASSERT_NE(first->GetClip(), nullptr);
    ASSERT_NE(first->GetClip()->FindObject("lines"), nullptr);
    // The clip sits in the middle of the screen, at (683, 384), and the back button 144 from the
    // right edge.
    EXPECT_EQ(first->GetClip()->GetPosition(), CVector2(683, 384));
    EXPECT_EQ(Child(*first, "back_btn")->GetPosition(), CVector2(1222, 6));
    EXPECT_EQ(elapsed(*first), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    time.Tick();
    first->Update();
    const s32 played = elapsed(*first);
    EXPECT_GT(played, 0);

    // Neither a press of another widget nor some other event from the back button closes the
    // window.
    first->OnEvent("pressed", Child(*first, "other"));
    first->OnEvent("check_changed", Child(*first, "back_btn"));
    EXPECT_FALSE(IsClosed(*first));
    EXPECT_NE(first->GetClip(), nullptr);
    first->OnEvent("pressed", Child(*first, "back_btn"));
    EXPECT_TRUE(IsClosed(*first));
    // Back closes the window and releases its clip at once.
    EXPECT_EQ(first->GetClip(), nullptr);
    first->Update();
    // The owner's update drops the closed window.
    m_Owner->Update();
    EXPECT_EQ(m_Owner->GetModalWindow(), nullptr);

    // Opened again, the clip starts over.
    game::CCreditsWindow::Ptr second(new game::CCreditsWindow());
    m_Owner->ShowModal(second);
    // A new window starts its clip at 0, not where the first one stopped.
    EXPECT_EQ(elapsed(*second), 0);
    EXPECT_EQ(second->GetClip()->GetPosition(), CVector2(683, 384));
    // Unloads the clip image so later tests start without it.
    lv::misc::anim::CClipManager::Instance().Release();
}

TEST_F(FrontEndOptions, MainMenuOpensOptionsAndCreditsAndIsUsableWhenTheyClose)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    // Each menu button and the widget that closes the window it opens.
    const struct
    {
        const char* Button;
        const char* Close;
    } cases[] = {{"options_button", "ok_button"}, {"options_button", "cancel_button"}, {"credits_btn", "back_btn"}};
    for (const auto& c : cases) {
        menu->OnEvent("pressed", Child(*menu, c.Button));
        const lv::gui::CBaseWindow::Ptr window = menu->GetModalWindow();
        ASSERT_NE(window, nullptr) << c.Button;
        if (std::string(c.Button) == "options_button")
            EXPECT_NE(dynamic_cast<game::COptionsWindow*>(window.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<game::CCreditsWindow*>(window.get()), nullptr);
        // The opened window reports to the menu.
        EXPECT_EQ(window->GetListener(), menu.get());
        window->OnEvent("pressed", Child(*window, c.Close));
        // One frame lets the menu drop the closed window; its own buttons then stay shown and
        // usable.
        Step(*menu, 16);
        EXPECT_EQ(menu->GetModalWindow(), nullptr) << c.Button << " " << c.Close;
        ExpectButtons(*menu, 255, true);
    }
}

namespace {

// "profile_font": 10 pixels high, glyphs for a..z, A..Z, 0..9 and two letters beyond ASCII,
// U+00E9 and U+0416, so the lists show lines and the entry field takes letters.
void DeclareProfileFont()
{
    // Runs once per process: the static's initialiser writes the font, loads it and reports
    // whether it can be found, and each call asserts that result.
    static const bool declared = [] {
        guitest::DeclareGuiTestImages();
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Font Version=\"2\" Padding=\"0 0 0 0\" "
                          "PixHeight=\"10\" Baseline=\"2\" Space=\"4\" SymbolGap=\"1\" LineGap=\"2\">\n";
        std::vector<std::string> codes;
        for (const char* range : {"az", "AZ", "09"})
            for (char c = range[0]; c <= range[1]; ++c)
                codes.emplace_back(1, c);
        codes.emplace_back("\xC3\xA9");
        codes.emplace_back("\xD0\x96");
        // Glyph cells 8 pixels apart along the top row, at the index modulo 60, each 6 wide and 10
        // high.
        for (size_t i = 0; i < codes.size(); ++i)
            xml += "<Char Code=\"" + codes[i] + "\" Rect=\"" + std::to_string((i % 60) * 8) + " 0 " +
                   std::to_string((i % 60) * 8 + 6) + " 10\" Width=\"5\" TopOffset=\"0\"/>\n";
        xml += "</Font>\n";
        const std::filesystem::path& folder = guitest::ImagesFolder();
        std::filesystem::create_directories(folder / "fonts");
        std::ofstream(folder / "fonts" / "profile_font.xml", std::ios::binary) << xml;
        // The declarations name the font file by a relative path, so the working folder is the
        // images folder while they load.
        const CWorkingFolder cwd(folder);
        const std::string declarations = "<?xml version=\"1.0\"?><fonts><font id=\"profile_font\" "
                                         "image=\"gui_font_image\" file=\"fonts\\profile_font.xml\"/></fonts>";
        auto set = lv::graphics::CDeclarationSet::Create();
        set->LoadXml(declarations.data(), declarations.size(), nullptr);
        int counter = 0;
        lv::core::CFontManager::Instance()->LoadAll(*set, &counter);
        return lv::core::CFontManager::Instance()->FindFont("profile_font") != nullptr;
    }();
    ASSERT_TRUE(declared);
}

// The window the profile windows are shown over: it records the events they send it.
class CRecordingHost : public lv::gui::CBaseWindow
{
public:
    // Full-screen sized, so windows shown over it centre on the 1366 by 768 screen.
    CRecordingHost() : lv::gui::CBaseWindow(CFixedString("host")) { SetSize(1366, 768); }
    void OnEvent(const char* name, CBaseWidget* sender) override
    {
        // "+" marks an event that came with a sender.
        Events.push_back(std::string(name) + (sender ? "+" : ""));
    }
    std::vector<std::string> Events;
};

// Strings 11 to 15, a profile store in a folder of its own, and an input dispatcher whose root
// is a recording host.
class FrontEndProfiles : public FrontEndWindows
{
protected:
    void SetUp() override
    {
        FrontEndWindows::SetUp();
        // The font must exist before any edit or list widget uses profile_font.
        DeclareProfileFont();
        m_Folder.Write("properties/strings.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"11\">Player</s>\n"
                       "<s id=\"12\">Delete the player</s>\n<s id=\"13\">Delete</s>\n<s id=\"14\">Name taken</s>\n"
                       "<s id=\"15\">That name is taken.</s>\n</strings>\n");
        {
            // The string table reads properties/strings.xml through a file system rooted at the
            // working folder, which is switched for this load only.
            const CWorkingFolder cwd(m_Folder.Path());
            lv::core::CFileSystem files("");
            lv::core::CStringTable::Instance().Load(files);
        }
        // Ann and Bob, with Ann current.
        MakeStore({u"Ann", u"Bob"});
        m_Host.reset(new CRecordingHost());
        // The host becomes the dispatcher's root, so typed keys reach the windows shown over it;
        // Update takes the new root.
        m_Dispatcher.SetRoot(m_Host);
        m_Dispatcher.Update();
    }
    void TearDown() override
    {
        // One test sets a UTF-8 text locale, so the classic one is put back first.
        lv::gui::CTextLocale::Set(std::locale::classic());
        m_Dispatcher.Release();
        m_Host.reset();
        game::CProfileManager::DestroyInstance();
        lv::core::CStringTable::Instance().Release();
        FrontEndWindows::TearDown();
    }

    // A fresh store with these players, the first current, nothing written; its folder empty.
    game::CProfileManager& MakeStore(std::initializer_list<const char16_t*> names)
    {
        // The old store goes first, then its folder, so nothing on the disk survives into the new
        // store.
        game::CProfileManager::DestroyInstance();
        std::filesystem::remove_all(Saves());
        m_Store = game::CProfileManager::CreateInstance(game::CProfileManager::Folder(Utf8ToWide(Saves().string()).c_str()));
        for (const char16_t* name : names)
            m_Store->AddProfile(name);
        m_Store->SetCurrentProfile(m_Store->GetProfile(0));
        return *m_Store;
    }
    std::filesystem::path Saves() const { return m_Folder.Path() / "saves"; }
    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        for (s32 i = 0; i < m_Store->GetProfileCount(); ++i)
            names.emplace_back(m_Store->GetProfile(i)->GetName().GetText());
        return names;
    }
    std::u16string Current() const
    {
        const game::CProfile* profile = m_Store->GetCurrentProfile();
        // "-" stands for no current profile.
        return profile ? std::u16string(profile->GetName().GetText()) : u"-";
    }
    std::vector<std::u16string> Lines(const lv::gui::CListWidget& list) const
    {
        std::vector<std::u16string> lines;
        for (u32 i = 0; i < list.GetLineCount(); ++i)
            lines.push_back(list.GetString(i));
        return lines;
    }
    std::filesystem::path ProfileFile(const game::CProfile* profile) const
    {
        return Saves() / (std::string(profile->GetUid()) + ".prf");
    }
    // The number of entries in the saves folder, or 0 when the folder does not exist.
    size_t FilesWritten() const
    {
        size_t n = 0;
        if (std::filesystem::exists(Saves()))
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Saves()))
                ++n;
        return n;
    }
    // Keys as the keyboard sends them: '\b' a Backspace, every other unit a character.
    void Type(std::u16string_view keys)
    {
        // A Backspace is sent as a key down and a key up. Every other code unit is sent as a
        // character on its own, so half of a surrogate pair arrives alone.
        for (const char16_t key : keys) {
            if (key == u'\b') {
                m_Dispatcher.DispatchKeyDown(lv::gui::CInputDispatcher::KeyBackspace, 0, 0);
                m_Dispatcher.DispatchKeyUp(lv::gui::CInputDispatcher::KeyBackspace, 0, 0);
            } else {
                m_Dispatcher.DispatchChar(key, 0, 0);
            }
        }
    }
    static void Press(lv::gui::CBaseWindow& window, const char* button)
    {
        CBaseWidget* widget = Child(window, button);
        ASSERT_NE(widget, nullptr) << button;
        window.OnEvent("pressed", widget);
    }
    static bool IsClosed(const CBaseWidget& widget) { return (widget.GetFlags() & CBaseWidget::Closed) != 0; }
    // Off means the button is in its disabled state; a press then does nothing.
    static bool IsOff(const lv::gui::CButtonWidget* button)
    {
        return button->GetState() == lv::gui::CButtonWidget::StateDisabled;
    }

    CTempFolder m_Folder;
    game::CProfileManager* m_Store = nullptr;
    boost::intrusive_ptr<CRecordingHost> m_Host;
    lv::gui::CInputDispatcher m_Dispatcher;
};

} // namespace

TEST_F(FrontEndProfiles, EditProfileTakesTypedNamesByItsRules)
{
    // Store: Ann (current), Bob, Sam. Rename: -1 a new profile, else that profile's index. Set:
    // text put into the field as it stands (the field itself takes no '$' from the keyboard).
    const std::vector<std::u16string> start = {u"Ann", u"Bob", u"Sam"};
    struct SCase
    {
        const char* What;
        s32 Rename;
        const char16_t* Set;
        std::u16string Keys;
        const char* Press;
        std::u16string Text;
        bool OkDisabled;
        bool Closed;
        bool Dialog;
        std::vector<std::u16string> Names;
        std::u16string Current;
    };
    // Each case: how the window opens, text set directly, keys typed, the button pressed, and the
    // field's text, OK's state, whether the window closed, whether a name-taken dialog opened, and
    // the store's names and current profile afterwards. Names keep at most fourteen letters; a
    // typed space and a typed '$' are refused; '$' is stored as 'S' and the duplicate check uses
    // the stored name; letter case counts.
    const SCase cases[] = {
        {"a new name opens as the default name", -1, nullptr, u"", nullptr, u"Player", false, false, false, start, u"Ann"},
        {"a rename opens as the old name", 1, nullptr, u"", nullptr, u"Bob", false, false, false, start, u"Ann"},
        {"the first key replaces the name; the new profile is current", -1, nullptr, u"Cy", "ok", u"Cy", false, true,
         false, {u"Ann", u"Bob", u"Sam", u"Cy"}, u"Cy"},
        {"empty text disables OK, which then does nothing", -1, nullptr, u"\b", "ok", u"", true, false, false, start, u"Ann"},
        {"a letter after emptying enables OK again", -1, nullptr, u"\bD", nullptr, u"D", false, false, false, start, u"Ann"},
        {"a typed space does nothing", -1, nullptr, u"Jo e ", "ok", u"Joe", false, true, false,
         {u"Ann", u"Bob", u"Sam", u"Joe"}, u"Joe"},
        {"a fifteenth character is refused", -1, nullptr, u"abcdefghijklmnop", "ok", u"abcdefghijklmn", false, true,
         false, {u"Ann", u"Bob", u"Sam", u"abcdefghijklmn"}, u"abcdefghijklmn"},
        {"a typed '$' is refused by the field", -1, nullptr, u"Ca$h", nullptr, u"Cah", false, false, false, start, u"Ann"},
        {"a '$' is stored as 'S'", -1, u"Ca$h", u"", "ok", u"Ca$h", false, true, false,
         {u"Ann", u"Bob", u"Sam", u"CaSh"}, u"CaSh"},
        {"the duplicate test uses the replaced name", -1, u"$am", u"", "ok", u"$am", false, false, true, start, u"Ann"},
        {"a duplicate keeps the window with its text", -1, nullptr, u"Bob", "ok", u"Bob", false, false, true, start, u"Ann"},
        {"letter case counts", -1, nullptr, u"bob", "ok", u"bob", false, true, false,
         {u"Ann", u"Bob", u"Sam", u"bob"}, u"bob"},
        {"renaming to its own name is accepted", 1, nullptr, u"", "ok", u"Bob", false, true, false, start, u"Ann"},
        {"renaming to another's name is refused", 1, nullptr, u"Ann", "ok", u"Ann", false, false, true, start, u"Ann"},
        {"a rename keeps the current profile", 1, nullptr, u"Bo", "ok", u"Bo", false, true, false,
         {u"Ann", u"Bo", u"Sam"}, u"Ann"},
        {"cancel changes nothing", -1, nullptr, u"Zed", "cancel", u"Zed", false, true, false, start, u"Ann"},
        {"cancel of a rename changes nothing", 1, nullptr, u"Zed", "cancel", u"Zed", false, true, false, start, u"Ann"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore({u"Ann", u"Bob", u"Sam"});
        m_Host->Events.clear();
        // -1 opens the window for a new profile; otherwise it renames that profile.
        game::CEditProfileWindow::Ptr window = c.Rename < 0
                                                   ? game::CEditProfileWindow::CreateForNewProfile()
                                                   : game::CEditProfileWindow::CreateForRename(m_Store->GetProfile(c.Rename));
        m_Host->ShowModal(window);
        lv::gui::CEditWidget* edit = window->GetEdit();
        ASSERT_NE(edit, nullptr);
        // Opened with the whole name selected in the focused field, OK enabled.
        EXPECT_EQ(window->GetFocusedWidget(), edit);
        EXPECT_EQ(edit->GetSelectionStart(), 0);
        EXPECT_EQ(edit->GetSelectionEnd(), static_cast<s32>(edit->GetText().size()));
        EXPECT_FALSE(IsOff(window->GetOkButton()));
        EXPECT_EQ(window->GetProfile(), c.Rename < 0 ? nullptr : m_Store->GetProfile(c.Rename));
        // SetText bypasses the keyboard's filter, which is how a '$' gets into the field.
        if (c.Set)
            edit->SetText(c.Set);
        Type(c.Keys);
        if (c.Press)
            Press(*window, c.Press);
        EXPECT_EQ(edit->GetText(), c.Text);
        EXPECT_EQ(IsOff(window->GetOkButton()), c.OkDisabled);
        EXPECT_EQ(IsClosed(*window), c.Closed);
        EXPECT_EQ(Names(), c.Names);
        EXPECT_EQ(Current(), c.Current);
        // Only an accepted name tells the listener; nothing is written here.
        const bool accepted = c.Closed && std::strcmp(c.Press, "ok") == 0;
        // Cancel also closes the window, but only an accepted OK sends profiles_modified.
        EXPECT_EQ(m_Host->Events, accepted ? std::vector<std::string>{"profiles_modified"} : std::vector<std::string>{});
        // The window changes the store in memory only.
        EXPECT_EQ(FilesWritten(), 0u);
        auto* dialog = dynamic_cast<CGenericDialog*>(window->GetModalWindow().get());
        EXPECT_EQ(dialog != nullptr, c.Dialog);
        if (dialog) {
            EXPECT_EQ(dialog->GetMode(), CGenericDialog::ModeOk);
            // The title and the message come from strings 14 and 15.
            EXPECT_EQ(dialog->GetTitleLabel()->GetText(), u"Name taken");
            EXPECT_EQ(dialog->GetMessageLabel()->GetText(), u"That name is taken.");
            // Its OK closes only the dialog.
            Press(*dialog, "ok_button");
            // The dialog's OK closes only the dialog; the window's Update drops it while the name
            // window stays open.
            window->Update();
            EXPECT_EQ(window->GetModalWindow(), nullptr);
            EXPECT_FALSE(IsClosed(*window));
        }
        // Clears the host's modal slot for the next case.
        m_Host->CloseModal();
    }
}

TEST_F(FrontEndProfiles, EditProfileCountsLettersBeyondAsciiAsOneEachAndCentresItself)
{
    try {
        // Counting and classing the letters follow the text locale, so the test needs a UTF-8 one.
        lv::gui::CTextLocale::Set(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no UTF-8 locale installed";
    }
    // Fourteen letters beyond ASCII fit, the fifteenth does not; the stored name is the same text.
    m_Host->SetPosition(100, 50);
    game::CEditProfileWindow::Ptr window = game::CEditProfileWindow::CreateForNewProfile();
    m_Host->ShowModal(window);
    const CVector2 size = window->GetSize();
    // With the host at (100, 50) the window is centred on the screen and stored relative to the
    // host.
    EXPECT_FLOAT_EQ(window->GetPosition().X, (1366 - size.X) / 2 - 100);
    EXPECT_FLOAT_EQ(window->GetPosition().Y, (768 - size.Y) / 2 - 50);
    // Fifteen letters beyond ASCII are typed and fourteen kept: the limit counts letters, not
    // bytes.
    Type(u"\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416");
    const std::u16string fourteen = u"\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9\u0416\u00e9";
    EXPECT_EQ(window->GetEdit()->GetText(), fourteen);
    Press(*window, "ok");
    EXPECT_TRUE(IsClosed(*window));
    EXPECT_EQ(Current(), fourteen);
    // A letter with no glyph in the field's font, and half of a surrogate pair, are refused.
    game::CEditProfileWindow::Ptr other = game::CEditProfileWindow::CreateForNewProfile();
    m_Host->ShowModal(other);
    // U+00FC has no glyph in profile_font, and the two surrogate halves arrive one at a time. None
    // is taken, so the default name stays.
    Type(u"\u00fc\xD83D\xDE00");
    EXPECT_EQ(other->GetEdit()->GetText(), u"Player");
    // Each '$' becomes 'S'.
    EXPECT_EQ(game::CEditProfileWindow::MakeProfileName(u"$$a$").GetText(), std::u16string(u"SSaS"));
}

TEST_F(FrontEndProfiles, ProfilesWindowButtonsFollowTheStoreAndTheSelection)
{
    // Ten profiles: "new" off and its press ignored; the current one selected.
    MakeStore({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5", u"p6", u"p7", u"p8", u"p9"});
    // The tenth profile fills the store for the window, so New is off; p3 is made current.
    m_Store->SetCurrentProfile(m_Store->GetProfile(3));
    game::CProfilesWindow::Ptr full(new game::CProfilesWindow());
    m_Host->ShowModal(full);
    ASSERT_NE(full->GetList(), nullptr);
    EXPECT_EQ(full->GetList()->GetLineCount(), 10u);
    // The current profile is the selected line.
    EXPECT_EQ(full->GetList()->GetSelectedIndex(), 3);
    EXPECT_TRUE(IsOff(full->GetNewButton()));
    EXPECT_FALSE(IsOff(full->GetDeleteButton()));
    EXPECT_FALSE(IsOff(full->GetRenameButton()));
    Press(*full, "new");
    EXPECT_EQ(full->GetModalWindow(), nullptr);
    // No line selected: rename off and ignored.
    full->GetList()->SetSelectedIndex(-1, true);
    // With no line selected Rename is off, and neither Rename nor Delete opens a window.
    EXPECT_TRUE(IsOff(full->GetRenameButton()));
    Press(*full, "rename");
    Press(*full, "delete");
    EXPECT_EQ(full->GetModalWindow(), nullptr);
    m_Host->CloseModal();

    // One profile: "delete" off, and its press asks nothing.
    MakeStore({u"Solo"});
    // One profile in the store.
    game::CProfilesWindow::Ptr single(new game::CProfilesWindow());
    // The host moves to (30, 20); the window centres on the screen and is stored relative to the
    // host.
    m_Host->SetPosition(30, 20);
    m_Host->ShowModal(single);
    const CVector2 size = single->GetSize();
    EXPECT_FLOAT_EQ(single->GetPosition().X, (1366 - size.X) / 2 - 30);
    EXPECT_FLOAT_EQ(single->GetPosition().Y, (768 - size.Y) / 2 - 20);
    EXPECT_FALSE(IsOff(single->GetNewButton()));
    EXPECT_TRUE(IsOff(single->GetDeleteButton()));
    EXPECT_FALSE(IsOff(single->GetOkButton()));
    // A single profile cannot be deleted: no question opens and the store keeps it.
    Press(*single, "delete");
    EXPECT_EQ(single->GetModalWindow(), nullptr);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Solo"});
}

TEST_F(FrontEndProfiles, ProfilesWindowNamesRenamesAndDeletesThroughItsWindows)
{
    game::CProfilesWindow::Ptr window(new game::CProfilesWindow());
    m_Host->ShowModal(window);
    EXPECT_EQ(Lines(*window->GetList()), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 0);

    // New: the name window over this one; its typed name is the new current profile, selected.
    Press(*window, "new");
    // New opens the name window modally over the profiles window.
    auto* edit = dynamic_cast<game::CEditProfileWindow*>(window->GetModalWindow().get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMode(), game::CEditProfileWindow::ModeNew);
    // Typed through the dispatcher into the name window's focused field.
    Type(u"Cy");
    Press(*edit, "ok");
    // The dispatcher's update drops the closed name window.
    m_Dispatcher.Update();
    EXPECT_EQ(window->GetModalWindow(), nullptr);
    EXPECT_EQ(Lines(*window->GetList()), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy"}));
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 2);
    EXPECT_EQ(Current(), u"Cy");

    // Rename the selected line.
    window->GetList()->SetSelectedIndex(1, true);
    // Rename opens the name window with the selected line's name.
    Press(*window, "rename");
    edit = dynamic_cast<game::CEditProfileWindow*>(window->GetModalWindow().get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMode(), game::CEditProfileWindow::ModeRename);
    EXPECT_EQ(edit->GetEdit()->GetText(), u"Bob");
    Type(u"Bea");
    Press(*edit, "ok");
    m_Dispatcher.Update();
    EXPECT_EQ(Lines(*window->GetList()), (std::vector<std::u16string>{u"Ann", u"Bea", u"Cy"}));
    // After the rename the list is refilled and selects the current profile, Cy at 2, not the
    // renamed line.
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 2) << "the refill selects the current profile";

    // Delete asks first; No changes nothing.
    ASSERT_TRUE(m_Store->Save());
    // Saved first so that the profile file exists; a saved game is added under the same uid.
    game::CProfile* bea = m_Store->GetProfile(1);
    const std::filesystem::path beaFile = ProfileFile(bea);
    const std::filesystem::path beaSave = Saves() / (std::string(bea->GetUid()) + ".save");
    m_Folder.Write("saves/" + beaSave.filename().string(), "saved game");
    ASSERT_TRUE(std::filesystem::exists(beaFile));
    window->GetList()->SetSelectedIndex(1, true);
    Press(*window, "delete");
    auto* question = dynamic_cast<CGenericDialog*>(window->GetModalWindow().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMode(), CGenericDialog::ModeYesNo);
    EXPECT_EQ(question->GetTitleLabel()->GetText(), u"Delete");
    // The message is string 12, a line break and a space, the name and "?"; the title is string
    // 13.
    EXPECT_EQ(question->GetMessageLabel()->GetText(), u"Delete the player\n Bea?");
    Press(*question, "no_button");
    m_Dispatcher.Update();
    EXPECT_EQ(window->GetModalWindow(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bea", u"Cy"}));
    EXPECT_TRUE(std::filesystem::exists(beaFile));
    // No leaves the selection on the line that was asked about.
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 1);

    // Yes deletes the profile and its files; the current one stays selected.
    Press(*window, "delete");
    question = dynamic_cast<CGenericDialog*>(window->GetModalWindow().get());
    ASSERT_NE(question, nullptr);
    Press(*question, "yes_button");
    m_Dispatcher.Update();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Cy"}));
    EXPECT_FALSE(std::filesystem::exists(beaFile));
    // Yes removes the profile's .prf file and its .save file.
    EXPECT_FALSE(std::filesystem::exists(beaSave));
    EXPECT_EQ(Lines(*window->GetList()), (std::vector<std::u16string>{u"Ann", u"Cy"}));
    // Cy stays current and moves up to index 1.
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 1);

    // Deleting the current profile makes the first remaining one current and selected.
    Press(*window, "delete");
    // Cy is both selected and current; deleting it makes Ann current.
    Press(*dynamic_cast<CGenericDialog*>(window->GetModalWindow().get()), "yes_button");
    m_Dispatcher.Update();
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(Current(), u"Ann");
    EXPECT_EQ(window->GetList()->GetSelectedIndex(), 0);
    // One profile left, so Delete is off.
    EXPECT_TRUE(IsOff(window->GetDeleteButton()));
    EXPECT_TRUE(m_Host->Events.empty()) << "only OK tells the listener";
    EXPECT_FALSE(IsClosed(*window));
}

// Two profile files with one uid (a copy beside the original): deleting either player through
// the window leaves the other's profile file and saved games, which load at the next start.
TEST_F(FrontEndProfiles, DeletingOneOfTwoPlayersFromFilesWithOneUidKeepsTheOthersFiles)
{
    // A real click through the dispatcher at the widget's centre in screen coordinates: move,
    // press, release, then Update.
    const auto click = [this](CBaseWidget* widget) {
        ASSERT_NE(widget, nullptr);
        const CVector2 at = widget->GetPosition(true) + widget->GetSize() * 0.5f;
        const CPoint2i point(static_cast<s32>(at.X), static_cast<s32>(at.Y));
        m_Dispatcher.DispatchMouseMove(point, 0, 0);
        m_Dispatcher.DispatchMouseDown(point, 0, 0, 0);
        m_Dispatcher.DispatchMouseUp(point, 0, 0, 0);
        m_Dispatcher.Update();
    };
    const auto find = [this](const std::u16string& name) -> game::CProfile* {
        for (s32 i = 0; i < m_Store->GetProfileCount(); ++i)
            if (std::u16string(m_Store->GetProfile(i)->GetName().GetText()) == name)
                return m_Store->GetProfile(i);
        return nullptr;
    };
    // Both files carry the same uid in their contents.
    const auto profileXml = [](const std::string& name) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile name=\"" + name +
               "\" uid=\"ann00001\" />\n";
    };
    for (const bool deleteTheCopy : {false, true}) {
        SCOPED_TRACE(deleteTheCopy ? "the copy's player deleted" : "the first player deleted");
        MakeStore({});
        m_Folder.Write("saves/ann00001.prf", profileXml("Ann"));
        m_Folder.Write("saves/Ann - Copy.prf", profileXml("Ann copy"));
        m_Folder.Write("saves/ann00001.save", "Ann's game");
        m_Folder.Write("saves/ann00001.save.bp", "Ann's game before");
        // Load reads both profile files, giving two players.
        m_Store->Load();
        ASSERT_EQ(m_Store->GetProfileCount(), 2);
        const std::u16string doomedName = deleteTheCopy ? u"Ann copy" : u"Ann";
        const std::u16string keptName = deleteTheCopy ? u"Ann" : u"Ann copy";
        ASSERT_NE(find(doomedName), nullptr);
        ASSERT_NE(find(keptName), nullptr);
        // The kept player's uid is read before the delete, so the checks below name that player's
        // files whatever uid the store gave it.
        const std::string keptUid = find(keptName)->GetUid();

        // The window selects the current player: the one to delete.
        m_Store->SetCurrentProfile(find(doomedName));
        // The window opens with the current player, the one to delete, selected.
        game::CProfilesWindow::Ptr window(new game::CProfilesWindow());
        m_Host->ShowModal(window);
        m_Dispatcher.Update();
        click(window->GetDeleteButton());
        auto* question = dynamic_cast<CGenericDialog*>(window->GetModalWindow().get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetMessageLabel()->GetText(), u"Delete the player\n " + doomedName + u"?");
        click(Child(*question, "yes_button"));
        EXPECT_EQ(Names(), std::vector<std::u16string>{keptName});
        m_Host->CloseModal();
        m_Dispatcher.Update();

        EXPECT_TRUE(std::filesystem::exists(Saves() / (keptUid + ".prf")));
        EXPECT_EQ(m_Folder.Read("saves/" + keptUid + ".save"), "Ann's game");
        EXPECT_EQ(m_Folder.Read("saves/" + keptUid + ".save.bp"), "Ann's game before");
        // A fresh store reading the folder must find only the kept player, under that uid, with
        // its saved game.
        game::CProfileManager::DestroyInstance();
        m_Store = game::CProfileManager::CreateInstance(
            game::CProfileManager::Folder(Utf8ToWide(Saves().string()).c_str()));
        m_Store->Load();
        EXPECT_EQ(Names(), std::vector<std::u16string>{keptName});
        ASSERT_EQ(m_Store->GetProfileCount(), 1);
        EXPECT_EQ(std::string(m_Store->GetProfile(0)->GetUid()), keptUid);
        WChar path[game::CProfileManager::kPathCapacity];
        ASSERT_TRUE(
            m_Store->GetSaveFilePath(m_Store->GetProfile(0), path, game::CProfileManager::kPathCapacity));
        std::vector<u8> bytes;
        // ReadSave reads the save file the store names for the profile.
        ASSERT_TRUE(game::CSaveFileWriter::ReadSave(WString(path), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Ann's game");
    }
}

TEST_F(FrontEndProfiles, ProfilesWindowOkMakesTheSelectionCurrentSavesAndTellsEveryTime)
{
    // Select -1 clears the selection, and -2 keeps the line the window selected on opening.
    const struct
    {
        const char* What;
        s32 Select; // -2 keeps the refill's selection
        std::u16string Current;
    } cases[] = {
        {"the selected line becomes current", 1, u"Bob"},
        {"nothing changed: still saved and told", -2, u"Ann"},
        {"no line selected: the current profile stays", -1, u"Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore({u"Ann", u"Bob"});
        m_Host->Events.clear();
        game::CProfilesWindow::Ptr window(new game::CProfilesWindow());
        m_Host->ShowModal(window);
        if (c.Select != -2)
            window->GetList()->SetSelectedIndex(c.Select, true);
        Press(*window, "ok");
        EXPECT_EQ(Current(), c.Current);
        // OK tells the host each time, even when nothing changed.
        EXPECT_EQ(m_Host->Events, std::vector<std::string>{"current_profile_changed"});
        EXPECT_TRUE(IsClosed(*window));
        // OK writes settings.xml and each profile's file, and the settings name the current
        // profile's uid.
        EXPECT_TRUE(std::filesystem::exists(Saves() / "settings.xml"));
        for (s32 i = 0; i < m_Store->GetProfileCount(); ++i)
            EXPECT_TRUE(std::filesystem::exists(ProfileFile(m_Store->GetProfile(i))));
        const std::string settings = m_Folder.Read("saves/settings.xml");
        EXPECT_NE(settings.find(m_Store->GetCurrentProfile()->GetUid()), std::string::npos) << settings;
    }
}

TEST_F(FrontEndProfiles, AFailedSaveOnOkKeepsThePreviousFilesAndStillCloses)
{
    for (const lv::platform::EAtomicWriteFault fault :
         {lv::platform::EAtomicWriteFault::Sync, lv::platform::EAtomicWriteFault::Rename}) {
        MakeStore({u"Ann", u"Bob"});
        // A saved state to compare with afterwards.
        ASSERT_TRUE(m_Store->Save());
        const std::string ann = m_Folder.Read("saves/" + ProfileFile(m_Store->GetProfile(0)).filename().string());
        const std::string bob = m_Folder.Read("saves/" + ProfileFile(m_Store->GetProfile(1)).filename().string());
        const std::string settings = m_Folder.Read("saves/settings.xml");
        m_Host->Events.clear();
        game::CProfilesWindow::Ptr window(new game::CProfilesWindow());
        m_Host->ShowModal(window);
        // An in-memory change that a successful save would write.
        m_Store->GetProfile(0)->SetName(u"Anna");
        window->GetList()->SetSelectedIndex(1, true);
        CScratchLogCapture log;
        lv::platform::SetAtomicWriteFault(fault);
        Press(*window, "ok");
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        EXPECT_EQ(m_Folder.Read("saves/" + ProfileFile(m_Store->GetProfile(0)).filename().string()), ann);
        EXPECT_EQ(m_Folder.Read("saves/" + ProfileFile(m_Store->GetProfile(1)).filename().string()), bob);
        EXPECT_EQ(m_Folder.Read("saves/settings.xml"), settings);
        EXPECT_TRUE(log.Contains("Can't save profile")) << log.Text();
        EXPECT_TRUE(log.Contains("Can't save the settings")) << log.Text();
        EXPECT_TRUE(IsClosed(*window));
        EXPECT_EQ(m_Host->Events, std::vector<std::string>{"current_profile_changed"});
        // Two profile files and settings.xml, with no temporary file beside them.
        EXPECT_EQ(FilesWritten(), 3u) << "no temporary file is left";
    }
}

TEST_F(FrontEndMenu, ChangePlayerOpensTheProfilesWindowAndTheWelcomeFollowsItsOk)
{
    // The profiles window's list uses profile_font.
    DeclareProfileFont();
    game::CProfileManager* store = game::CProfileManager::Instance();
    store->AddProfile(u"Bob");
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    menu->OnActivate();
    auto* welcome = dynamic_cast<lv::gui::CLabelWidget*>(Child(*menu, "welcome_label"));
    EXPECT_EQ(welcome->GetText(), u"Ann");
    menu->OnEvent("pressed", Child(*menu, "change_player_button"));
    auto* profiles = dynamic_cast<game::CProfilesWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(profiles, nullptr);
    profiles->GetList()->SetSelectedIndex(1, true);
    // The welcome label follows the new current profile as soon as OK is pressed, before the next
    // frame.
    profiles->OnEvent("pressed", profiles->GetOkButton());
    EXPECT_EQ(welcome->GetText(), u"Bob");
    EXPECT_STREQ(store->GetCurrentProfile()->GetUid(), store->GetProfile(1)->GetUid());
    // The next frame drops the closed window.
    Step(*menu, 16);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
}

namespace {

// An "ovk.xml" of the given links with every value present, its picture "promo.png".
std::string OvkText(const std::string& links,
                    const std::string& values = "<ButtonTitle>More</ButtonTitle><DialogTitle>Games</DialogTitle>"
                                                "<image>promo.png</image>")
{
    // The values come before the links section; a test passes its own values to leave one out or
    // change it.
    return "<ovk>\n" + values + "\n<links>\n" + links + "\n</links>\n</ovk>\n";
}

std::string OvkLink(int x, int y, int width, int height, const std::string& target)
{
    // One link entry, with its region attributes and its target.
    return "<URL x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">" + target + "</URL>\n";
}

class FrontEndCrossPromotion : public FrontEndMenu
{
protected:
    void SetUp() override
    {
        FrontEndMenu::SetUp();
        // promo.png is 40 by 30.
        WritePicture("promo.png", 40, 30);
    }
    void TearDown() override
    {
        // The guide and link tests install a recorder, which is removed even if a test stopped
        // early.
        lv::platform::SetDesktopOpenRecorder(nullptr);
        FrontEndMenu::TearDown();
    }
    void WritePicture(const char* name, u32 width, u32 height)
    {
        std::vector<u8> png;
        ASSERT_TRUE(lv::content::EncodePngArgb(width, height, std::vector<u32>(width * height, 0xFF40A060u), true, png));
        std::ofstream(m_Folder.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void WriteOvk(const std::string& text) { m_Folder.Write("ovk.xml", text); }
};

} // namespace

TEST_F(FrontEndCrossPromotion, TheFileDecidesWhetherTheMenuLaysOutWithCrossPromotion)
{
    // Too small to be used.
    WritePicture("tiny.png", 2, 2);
    std::string many;
    for (int i = 0; i < 21; ++i)
        many += OvkLink(i, 0, 1, 1, "https://example.org/" + std::to_string(i));
    const std::string good = OvkLink(60, 70, 220, 200, "https://example.org/a");
    // Parsing rules: attributes may come in any order, separated by tabs, with a sign inside the
    // quotes; only the first 20 of 21 links are kept; an entry without a closing </URL>, or with
    // </URL> before its '>', ends the list there. The file is read to 8191 characters only, so
    // 9000 spaces push the closing marker of the links out and the file has no links.
    const struct
    {
        const char* What;
        std::string Text;
        s32 Links; // 0: cross-promotion unavailable
        const char* Log;
    } cases[] = {
        {"two links, attributes in any order, text after the last entry",
         OvkText(good + "<URL height=\"20\" width=\"30\"\ty=\"-5\" x=\" +7\">https://example.org/b</URL> and more text"),
         2, nullptr},
        {"CR LF line ends", OvkText(good + "<URL x=\"1\" y=\"2\" width=\"3\" height=\"4\">https://example.org/b</URL>\r\n"), 2,
         nullptr},
        {"21 links", OvkText(many), 20, nullptr},
        {"an entry without </URL> ends the list", OvkText(good + "<URL x=\"1\" y=\"1\" width=\"1\" height=\"1\">https://x"),
         1, nullptr},
        {"an entry with </URL> before its > ends the list",
         OvkText(good + "<URL x=\"1\" y=\"1\" width=\"1\" height=\"1\" https://example.org/c</URL>\n" + good), 1, nullptr},
        {"a link value of more than 8191 characters",
         OvkText(good + std::string(9000, ' ')), 0, "has no \"links\""},
        {"no DialogTitle", OvkText(good, "<ButtonTitle>More</ButtonTitle><image>promo.png</image>"), 0,
         "has no \"DialogTitle\""},
        {"no ButtonTitle", OvkText(good, "<DialogTitle>Games</DialogTitle><image>promo.png</image>"), 0,
         "has no \"ButtonTitle\""},
        {"an empty image", OvkText(good, "<ButtonTitle>More</ButtonTitle><DialogTitle>Games</DialogTitle><image></image>"), 0,
         "has no \"image\""},
        {"a closing marker before the opening one",
         OvkText(good, "<ButtonTitle>More</ButtonTitle></DialogTitle><DialogTitle>Games</DialogTitle><image>promo.png</image>"),
         0, "has no \"DialogTitle\""},
        {"a 2 x 2 picture", OvkText(good, "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image>tiny.png</image>"), 0,
         "the picture \"tiny.png\" cannot be used"},
        {"a missing picture", OvkText(good, "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image>no.png</image>"), 0,
         "the picture \"no.png\" cannot be used"},
        {"a first link without a target", OvkText("<URL x=\"1\" y=\"1\" width=\"1\" height=\"1\"></URL>" + good), 0,
         "has no readable link"},
        {"a first link without its height", OvkText("<URL x=\"1\" y=\"1\" width=\"1\">https://x</URL>"), 0,
         "has no readable link"},
        {"a links value without entries", OvkText(""), 0, "has no readable link"},
        {"an empty links value", "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image>promo.png</image><links></links>", 0,
         "has no \"links\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteOvk(c.Text);
        CScratchLogCapture log;
        game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        menu->OnActivate();
        const game::CCrossPromotion& promotion = menu->GetCrossPromotion();
        CBaseWidget* more = Child(*menu, "more_games_button");
        EXPECT_EQ(menu->IsCrossPromotionAvailable(), c.Links > 0);
        // Only a missing file hides and disables the button.
        EXPECT_EQ(more->GetFlags() & 3u, 0u);
        if (c.Links > 0) {
            // A file that exists but is refused does not hide the button. When the promotion is
            // on, no link is selected at first.
            EXPECT_EQ(promotion.GetLinks().GetCount(), c.Links);
            EXPECT_EQ(promotion.GetLinks().GetSelected(), -1);
            EXPECT_EQ(promotion.GetButton(), more);
            ASSERT_NE(promotion.GetPicture(), nullptr);
            EXPECT_EQ(promotion.GetPicture()->GetWidth(), 40);
            EXPECT_EQ(promotion.GetPicture()->GetHeight(), 30);
            // The first region comes from the first entry: x 60 and width 220, or x 0 and width 1
            // with the 21 links.
            const CFloatRect& first = promotion.GetLinks().GetRegion(0);
            EXPECT_EQ(first.X, c.Links == 20 ? 0 : 60);
            EXPECT_EQ(first.Width, c.Links == 20 ? 1 : 220);
            EXPECT_EQ(promotion.GetLinks().GetTarget(c.Links - 1),
                      c.Links == 20 ? u"https://example.org/19" : (c.Links == 1 ? u"https://example.org/a" : u"https://example.org/b"));
            // With cross-promotion, more games takes a place between extras and quit. Credits,
            // options and extras move 100 to the left and quit 100 to the right, giving 214, 414,
            // 613, 814 and 1014.
            const struct
            {
                const char* Name;
                float X, Y;
            } places[] = {
                {"play_button", 616, 601},   {"extras_button", 613, 690}, {"credits_btn", 214, 690},
                {"options_button", 414, 690}, {"quit_button", 1014, 690}, {"more_games_button", 814, 690},
            };
            for (const auto& place : places) {
                EXPECT_FLOAT_EQ(Child(*menu, place.Name)->GetPosition().X, place.X) << place.Name;
                EXPECT_FLOAT_EQ(Child(*menu, place.Name)->GetPosition().Y, place.Y) << place.Name;
            }
        } else {
            // Refused: the button stays at (10000, 10000) and quit keeps 914.
            EXPECT_EQ(more->GetPosition(), CVector2(10000, 10000));
            EXPECT_FLOAT_EQ(Child(*menu, "quit_button")->GetPosition().X, 914);
            EXPECT_TRUE(log.Contains(c.Log)) << log.Text();
            // The button does nothing; the menu works on.
            menu->OnEvent("pressed", more);
            // A press on the moved button opens nothing.
            EXPECT_EQ(menu->GetModalWindow(), nullptr);
            menu->OnEvent("pressed", Child(*menu, "quit_button"));
            EXPECT_NE(dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get()), nullptr);
        }
    }
    const struct
    {
        float X, Y, Width, Height;
    } second = {7, -5, 30, 20};
    // The first case's file again, read directly: the second entry's " +7" and "-5" become 7 and
    // -5.
    WriteOvk(cases[0].Text);
    game::CCrossPromotion promotion;
    ASSERT_TRUE(promotion.LoadFile());
    const CFloatRect& region = promotion.GetLinks().GetRegion(1);
    EXPECT_EQ(region.X, second.X);
    EXPECT_EQ(region.Y, second.Y);
    EXPECT_EQ(region.Width, second.Width);
    EXPECT_EQ(region.Height, second.Height);
    EXPECT_EQ(promotion.GetButtonTitle(), u"More");
    EXPECT_EQ(promotion.GetDialogTitle(), u"Games");
    EXPECT_EQ(promotion.GetImagePath(), u"promo.png");
    // Attaching to no menu fails.
    EXPECT_FALSE(promotion.Attach(nullptr));
}

TEST_F(FrontEndCrossPromotion, ThePictureTheFileNamesIsDecodedAheadAndTakenByTheMenu)
{
    const std::string good = OvkLink(60, 70, 220, 200, "https://example.org/a");
    lv::mt::CThreadPool* pool = lv::mt::CThreadPool::Create();
    ASSERT_TRUE(pool && pool->Start());
    // No image is named, so nothing is prefetched.
    WriteOvk(OvkText(good, "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image></image>"));
    game::CCrossPromotion::PrefetchPicture();
    WriteOvk(OvkText(good));
    // The file named here does not exist, so nothing is prefetched either.
    game::CCrossPromotion::PrefetchPicture("missing.xml");
    EXPECT_FALSE(game::IsPictureDecodedAhead("promo.png")) << "no picture named, or no file";
    // The default file names promo.png; once the workers finish, it is held decoded.
    game::CCrossPromotion::PrefetchPicture();
    game::FinishPrefetchingPictures();
    ASSERT_TRUE(game::IsPictureDecodedAhead("promo.png"));
    {
        game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        EXPECT_TRUE(menu->IsCrossPromotionAvailable());
        ASSERT_NE(menu->GetCrossPromotion().GetPicture(), nullptr);
        EXPECT_EQ(menu->GetCrossPromotion().GetPicture()->GetWidth(), 40);
        // The menu takes the held picture, so it is no longer held.
        EXPECT_FALSE(game::IsPictureDecodedAhead("promo.png")) << "taken";
    }
    lv::mt::CThreadPool::Destroy();
}

namespace {

// Half a minute on, opens the FIFO for writing again and again: only a reader's open lets each
// through, and each one that got through is marked beside it. Without a mark nobody opened the
// FIFO; a reader that would otherwise wait for good is let go, and the test fails instead.
s32 WriteToFifoLater(void* path)
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
    for (;;) {
        // Each opening of the FIFO for writing blocks until some reader opens it, and only then is
        // the marker file written.
        std::ofstream(static_cast<const char*>(path), std::ios::binary) << "x";
        std::ofstream(std::string(static_cast<const char*>(path)) + ".read", std::ios::binary) << "read";
    }
    return 0;
}

} // namespace

// Mended: the picture's path went through the disk fallback, which opened whatever it named: an
// absolute path or one through ".." reached any file, and a FIFO blocked the menu's making (and a
// worker the start waits for) for good. Each is logged, the menu comes up without the offer, and
// the FIFO is never opened, by the menu or by any read of the disk fallback.
TEST_F(FrontEndCrossPromotion, APictureOutsideTheProgramFolderOrNoRegularFileIsNeverOpened)
{
    lv::platform::CChildProcess make;
    // mkfifo makes pipe.png in the working folder, which is the program folder.
    ASSERT_TRUE(make.StartProgram("/usr/bin/mkfifo", {"pipe.png"}, {}));
    lv::platform::SChildExit made;
    ASSERT_TRUE(make.Wait(testsupport::kHangGuardMs, made));
    ASSERT_TRUE(made.Exited && made.Code == 0);
    ASSERT_EQ(std::filesystem::status("pipe.png").type(), std::filesystem::file_type::fifo);
    // Static and non-const, since Start takes a void pointer that the child reads.
    static char fifo[] = "pipe.png";
    lv::platform::CChildProcess writer;
    ASSERT_TRUE(writer.Start(&WriteToFifoLater, fifo));

    const std::string good = OvkLink(60, 70, 220, 200, "https://example.org/a");
    // The absolute path of the folder's own promo.png.
    const std::string inside = (m_Folder.Path() / "promo.png").string();
    // The same file by an absolute path longer than the paths the picture is handed on in: told
    // as what it is, wherever the program folder lies.
    std::string longInside = m_Folder.Path().string() + "/";
    // 140 "./" segments add 280 characters without naming another file.
    for (int i = 0; i < 140; ++i)
        longInside += "./";
    longInside += "promo.png";
    // The folder's own picture, reached through its parent.
    const std::string up = "../" + m_Folder.Path().filename().string() + "/promo.png";
    lv::mt::CThreadPool* pool = lv::mt::CThreadPool::Create();
    ASSERT_TRUE(pool && pool->Start());
    // The FIFO and three paths that lead to the usable promo.png; all four are refused in the same
    // way.
    for (const std::string& picture : {std::string("pipe.png"), inside, longInside, up}) {
        SCOPED_TRACE(picture);
        WriteOvk(OvkText(good, "<ButtonTitle>M</ButtonTitle><DialogTitle>G</DialogTitle><image>" + picture + "</image>"));
        CScratchLogCapture log;
        game::CCrossPromotion::PrefetchPicture();
        game::FinishPrefetchingPictures();
        // Nothing is decoded ahead for any of them.
        EXPECT_FALSE(game::IsPictureDecodedAhead(picture.c_str()));
        game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        menu->OnActivate();
        EXPECT_FALSE(menu->IsCrossPromotionAvailable());
        EXPECT_EQ(menu->GetCrossPromotion().GetPicture(), nullptr);
        // Each refusal is logged, the menu comes up without the offer, and quit still opens its
        // question.
        EXPECT_TRUE(log.Contains("no file of the program folder")) << log.Text();
        menu->OnEvent("pressed", Child(*menu, "quit_button"));
        EXPECT_NE(dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get()), nullptr);
    }
    lv::mt::CThreadPool::Destroy();
    // The disk fallback maps regular files only, without waiting for the FIFO's writer.
    u32 size = 0;
    // A direct load of the FIFO returns null at once instead of waiting for a writer.
    EXPECT_EQ(lv::core::CFileSystem::Instance().LoadFile("pipe.png", &size), nullptr);
    writer.Kill();
    // No marker, so nothing opened the FIFO for reading.
    EXPECT_FALSE(std::filesystem::exists("pipe.png.read")) << "a reader opened the FIFO";
}

TEST_F(FrontEndCrossPromotion, TheFileIsReadToItsFirst8191Characters)
{
    // 20000 characters, a CR LF among them read as one.
    std::string text = "ab\r\ncd" + std::string(20000 - 6, 'x');
    // The CR LF pair near the start is read as one line feed.
    WriteOvk(text);
    bool opened = false;
    // ReadFileText reports through opened whether the file could be opened.
    const WString read = game::CCrossPromotion::ReadFileText("ovk.xml", &opened);
    EXPECT_TRUE(opened);
    // The 19999 characters left once the CR is dropped are cut to kMaxTextLength, 8191.
    ASSERT_EQ(read.size(), game::CCrossPromotion::kMaxTextLength);
    EXPECT_EQ(read.substr(0, 6), u"ab\ncdx");
    EXPECT_EQ(read.back(), u'x');
    game::CCrossPromotion::ReadFileText("missing.xml", &opened);
    EXPECT_FALSE(opened);
    // A good file stays good with any length of text after it.
    WriteOvk(OvkText(OvkLink(1, 2, 3, 4, "https://example.org/a")) + std::string(20000, ' '));
    // The closing markers fall within the first 8191 characters, so the cut-off trailing text does
    // no harm.
    game::CCrossPromotion promotion;
    EXPECT_TRUE(promotion.LoadFile());
}

TEST_F(FrontEndCrossPromotion, DialogReportsItsLinksAndCloseAndTheMenuOpensOnlyWebLinks)
{
    // Six links: two web links that open, and a file URL, an absolute path and a desktop file name
    // that are refused.
    WriteOvk(OvkText(OvkLink(60, 70, 100, 100, "https://example.org/first") +
                     OvkLink(100, 100, 100, 100, "https://example.org/second") +
                     OvkLink(0, 200, 10, 10, "file:///etc/passwd") + OvkLink(20, 200, 10, 10, "/usr/bin/xterm") +
                     OvkLink(40, 200, 10, 10, "x.desktop") + OvkLink(60, 200, 10, 10, "http://example.org/third")));
    std::vector<std::string> opened;
    lv::platform::SetDesktopOpenRecorder([&](const std::string& target) { opened.push_back(target); });
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    ASSERT_TRUE(menu->IsCrossPromotionAvailable());
    const game::CCrossPromotion& promotion = menu->GetCrossPromotion();
    const auto open = [&]() -> game::CMoreGamesDialog* {
        menu->OnEvent("pressed", Child(*menu, "more_games_button"));
        return dynamic_cast<game::CMoreGamesDialog*>(menu->GetModalWindow().get());
    };
    game::CMoreGamesDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Centred on the design screen.
    EXPECT_EQ(dialog->GetSize(), CVector2(400, 300));
    // The dialog's template size, centred on the design screen at ((1366 - 400) / 2, (768 - 300) /
    // 2) = (483, 234).
    EXPECT_EQ(dialog->GetPosition(), CVector2((1366 - 400) / 2, (768 - 300) / 2));
    ASSERT_NE(dialog->GetCloseButton(), nullptr);

    // A region's left and top edges belong to it, its right and bottom edges do not: (40, 200)
    // hits the link at x 40, and (199, 199) hits the second link, whose right edge is 200. Where
    // two regions overlap, at (150, 150), the earlier link wins.
    const struct
    {
        CPoint2i Point; // in the dialog
        const char* Opened; // null: nothing opens
        const char* Logged; // a refused target
    } presses[] = {
        {{60, 70}, "https://example.org/first", nullptr},
        {{150, 150}, "https://example.org/first", nullptr}, // both regions: the earlier wins
        {{160, 170}, "https://example.org/second", nullptr},
        {{199, 199}, "https://example.org/second", nullptr},
        {{5, 205}, nullptr, "file:///etc/passwd"},
        {{25, 209}, nullptr, "/usr/bin/xterm"},
        {{40, 200}, nullptr, "x.desktop"},
        {{65, 205}, "http://example.org/third", nullptr},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(testing::Message() << press.Point.X << ", " << press.Point.Y);
        CScratchLogCapture log;
        opened.clear();
        dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Through the menu, as the input dispatcher hands it: both passes, in screen coordinates.
        const CPoint2i at(press.Point.X + 483, press.Point.Y + 234);
        // The point is moved by the dialog's screen position (483, 234). The last argument picks
        // the pass: 0 takes the press and 1 must not open the link a second time, since exactly
        // one open is expected.
        EXPECT_TRUE(menu->OnMouseDown(at, 1, 0, 0));
        menu->OnMouseDown(at, 1, 0, 1);
        // Each hit closes the dialog, whether its target opened or was refused.
        EXPECT_EQ(menu->GetModalWindow(), nullptr) << "the menu closes the dialog";
        if (press.Opened) {
            EXPECT_EQ(opened, std::vector<std::string>{press.Opened});
            // The promotion remembers the last target opened, in UTF-16.
            EXPECT_EQ(promotion.GetLastOpenedLink(), Utf8ToWide(press.Opened));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log.Contains(press.Logged)) << log.Text();
        }
    }

    // Outside every region (and between them) the press is not the dialog's.
    dialog = open();
    // Misses: left of the first region, above it, on the second region's right edge, on the third
    // region's right edge, and the dialog's far corner.
    for (const CPoint2i point : {CPoint2i(59, 70), CPoint2i(160, 69), CPoint2i(200, 150), CPoint2i(10, 200), CPoint2i(399, 299)}) {
        EXPECT_FALSE(dialog->OnMouseDown(point, 0, 0, 0)) << point.X << ", " << point.Y;
        EXPECT_EQ(promotion.GetLinks().GetSelected(), -1);
    }
    EXPECT_EQ(menu->GetModalWindow().get(), dialog);
    // The broadcast pass opens nothing.
    EXPECT_FALSE(dialog->OnMouseDown(CPoint2i(60, 70), 0, 0, 1));
    // Another widget's press is not the close button's; the close button's tells the menu,
    // which closes the dialog without opening anything.
    opened.clear();
    // A press of the menu's quit button, sent to the dialog, is not its close button's.
    dialog->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_EQ(menu->GetModalWindow().get(), dialog);
    dialog->OnEvent("pressed", dialog->GetCloseButton());
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    EXPECT_TRUE(opened.empty());
    // The menu ignores both events without a dialog open.
    menu->OnEvent(game::CCrossPromotion::GetOpenLinkEventName(), nullptr);
    // The menu gets the open-link event with no dialog open and does nothing.
    EXPECT_TRUE(opened.empty());
}

TEST_F(FrontEndCrossPromotion, DialogWithoutItsWindowHasNoCloseButtonAndStillFindsLinks)
{
    // Settings without the more games dialog's template.
    lv::core::CSettings bare;
    ASSERT_TRUE(bare.LoadXmlText("<?xml version=\"1.0\"?>\n<root><GUI/><GUITemplates/></root>\n"));
    lv::gui::CGuiServices::Instance().Settings = [&bare] { return &bare; };
    game::CCrossPromotionLinks links;
    ASSERT_TRUE(links.Add(CFloatRect(0, 0, 10, 10), u"https://example.org/a"));
    // Built with no listener.
    game::CMoreGamesDialog::Ptr dialog(new game::CMoreGamesDialog(&links, nullptr));
    EXPECT_EQ(dialog->GetCloseButton(), nullptr);
    // No listener: the press is still the dialog's, and nothing else happens.
    EXPECT_TRUE(dialog->OnMouseDown(CPoint2i(9, 9), 0, 0, 0));
    // (9, 9) lies inside the 10 by 10 region and selects link 0; (10, 9) is on its right edge, a
    // miss that clears the selection to -1.
    EXPECT_EQ(links.GetSelected(), 0);
    EXPECT_FALSE(dialog->OnMouseDown(CPoint2i(10, 9), 0, 0, 0));
    EXPECT_EQ(links.GetSelected(), -1);
    // A full table takes no more.
    for (int i = 1; i < game::CCrossPromotionLinks::kMaxLinks; ++i)
        EXPECT_TRUE(links.Add(CFloatRect(), u"x"));
    // The table holds kMaxLinks entries in all, and one more is refused.
    EXPECT_FALSE(links.Add(CFloatRect(), u"x"));
    EXPECT_EQ(links.GetCount(), game::CCrossPromotionLinks::kMaxLinks);
}

namespace {

// The extras window's clips, each with the objects the window looks up; every object has key
// points to 10 s so that its clock shows the time the window set.
std::string ExtrasClipsXml(bool withMusicAndAchievements)
{
    const auto object = [](const std::string& id) {
        return "<image id=\"" + id + "\" i_id=\"spark\" p=\"0 0\" vis=\"true\"><kp t=\"0\" p=\"0 0\"/><kp t=\"10000\" p=\"0 0\"/></image>";
    };
    const auto clip = [](const std::string& id, const std::string& body) {
        return "<Clip id=\"" + id + "\" w=\"1366\" h=\"768\">" + body + "</Clip>";
    };
    // The shop: nine cells k_r from 1_1 to 3_3, each with sold, over, selected and look objects.
    // Price and candy objects exist only in rows 2 and 3, and a text object shows the candy count.
    std::string shop;
    for (int k = 1; k <= 3; ++k)
        for (int r = 1; r <= 3; ++r) {
            const std::string cell = std::to_string(k) + "_" + std::to_string(r);
            for (const char* part : {"sold_", "over_", "selected_", "look_"})
                shop += object(part + cell);
            if (r > 1)
                shop += object("price_" + cell) + object("candy_" + cell);
        }
    shop += R"(<text id="symb_text" ft="font_16" tx="0" tx_fl="585" bnd="0 0 100 24" p="0 0" vis="true"><kp t="0" p="0 0" c="-1"/></text>)";
    std::string music, medals;
    for (int j = 1; j <= 4; ++j)
        music += object("active_" + std::to_string(j));
    // Fifteen medals named medal_01 to medal_15.
    for (int h = 1; h <= 15; ++h)
        medals += object((h < 10 ? "medal_0" : "medal_") + std::to_string(h));
    std::string xml = "<?xml version=\"1.0\"?><clips>" + clip("extras_main", object("glow")) +
                      clip("shop_back", object("cells")) + clip("shop_data", shop) +
                      clip("achive_shopogolik", object("panel"));
    for (const char* tip : {"tutorial_14", "tutorial_16", "tutorial_17"})
        xml += clip(tip, object("tip"));
    // Left out on request, so a test can check the pages without them.
    if (withMusicAndAchievements)
        xml += clip("extras_music", music) + clip("extras_achievements", medals);
    return xml + "</clips>";
}

class FrontEndExtras : public FrontEndOptions
{
protected:
    // The flag pair a hidden shop button carries on the main page.
    static constexpr u32 kHiddenDisabledFlags = CBaseWidget::Hidden | CBaseWidget::Disabled;

    void SetUp() override
    {
        FrontEndOptions::SetUp();
        // The music page's three tracks need files to open.
        for (const char* file : {"cutscene01.ogg", "cutscene02.ogg", "cutscene03.ogg"})
            m_Folder.Write(file, "dummy");
        // The tracks' declared balance is 0.25: the music page must keep it.
        m_Folder.Write("properties/sounds.xml",
                       "<?xml version=\"1.0\"?>\n<sounds>"
                       "<sound id=\"main_menu\" file=\"main_menu.ogg\" repeat=\"-1\" balance=\"0.25\"/>"
                       "<sound id=\"cutscene01\" file=\"cutscene01.ogg\" repeat=\"-1\" balance=\"0.25\"/>"
                       "<sound id=\"cutscene02\" file=\"cutscene02.ogg\" repeat=\"-1\" balance=\"0.25\"/>"
                       "<sound id=\"cutscene03\" file=\"cutscene03.ogg\" repeat=\"-1\" balance=\"0.25\"/></sounds>\n");
        lv::sound::CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.Load());
        m_Audio.LoadSoundTypes(declarations);
        // One tick gives the time system a current time before any window starts its clips.
        lv::core::CTimeSystem::Instance().Tick();
    }
    void TearDown() override
    {
        lv::misc::anim::CClipManager::Instance().Release();
        FrontEndOptions::TearDown();
    }
    static void LoadClips(bool withMusicAndAchievements)
    {
        // The builder compiles the XML into the binary image the clip manager loads; a later load
        // or TearDown releases it.
        const std::string xml = ExtrasClipsXml(withMusicAndAchievements);
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(xml.c_str(), xml.size()));
        const std::vector<u8> image = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
    }
    game::CExtrasWindow::Ptr Open(bool skipUpdate = false)
    {
        // Not opened from the game; skipUpdate is the flag the main menu's extras argument would
        // set.
        game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(false, skipUpdate));
        m_Owner->ShowModal(extras);
        return extras;
    }
    // A move to the point and a release there.
    static void ClickAt(game::CExtrasWindow& extras, s32 x, s32 y)
    {
        // Pages and cells act on the release, after a move that sets the hover.
        extras.OnMouseMove(CPoint2i(x, y), 0, 0);
        extras.OnMouseUp(CPoint2i(x, y), 0, 0, 0);
    }
    // The centre of a main page area: areas (380, 210, 235, 100) ... (740, 480, 250, 90).
    static CPoint2i AreaCentre(s32 area)
    {
        static const CIntRect areas[] = {{380, 210, 235, 100}, {620, 160, 230, 100}, {445, 365, 225, 95},
                                         {685, 325, 225, 75},  {500, 510, 245, 110}, {740, 480, 250, 90}};
        const CIntRect& a = areas[area];
        // Integer halves: area 0 has its centre at (380 + 117, 210 + 50) = (497, 260).
        return CPoint2i(a.X + a.Width / 2, a.Y + a.Height / 2);
    }
    static void OpenPage(game::CExtrasWindow& extras, s32 area)
    {
        const CPoint2i centre = AreaCentre(area);
        ClickAt(extras, centre.X, centre.Y);
        // Each area opens the page of the same number.
        ASSERT_EQ(extras.GetPage(), area);
    }
    // The centre of shop cell (k, r).
    static CPoint2i CellCentre(s32 k, s32 r) { return CPoint2i(240 + k * 305 + 137, 135 + r * 185 + 77); }
    // The current time of a clip object's clock; Active below is the object's visibility.
    static s32 ClipTime(const CClip* clip, const char* object) { return clip->FindObject(object)->GetCurrentTime(); }
    static bool Active(const CClip* clip, const char* object) { return clip->FindObject(object)->IsVisible(); }
    void DrawOnce(game::CExtrasWindow& extras)
    {
        // Draws one frame through the application's renderer, to show that drawing works with
        // whatever clips the window has.
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        ASSERT_TRUE(renderer.BeginFrame());
        extras.Draw(renderer);
        renderer.Flush();
        renderer.EndFrame();
    }
    static void PressBack(game::CExtrasWindow& extras) { extras.OnEvent("pressed", Child(extras, "back_btn")); }
    // The balance of the one sound instance playing; the count of those playing.
    s32 PlayingBalance(float& balance)
    {
        // Scans sound ids 1 to 199 and keeps the balance of the last one found playing.
        s32 found = 0;
        for (s32 id = 1; id < 200; ++id)
            if (m_Audio.IsPlaying(id)) {
                balance = m_Audio.GetSoundBalance(id);
                ++found;
            }
        return found;
    }
    // Reads the current profile's file back from the disk, so the tests see what was saved and not
    // what is in memory.
    game::CProfile ReadProfileFile()
    {
        WChar path[game::CProfileManager::kPathCapacity];
        game::CProfileManager* store = game::CProfileManager::Instance();
        EXPECT_TRUE(store->GetProfileFilePath(store->GetCurrentProfile(), path, game::CProfileManager::kPathCapacity));
        game::CProfile profile;
        EXPECT_TRUE(profile.Load(path));
        return profile;
    }
};

} // namespace

TEST_F(FrontEndExtras, MainPageHoversItsAreasAndBackLeavesEachPageThenClosesAndSaves)
{
    LoadClips(true);
    // The window keeps copies of Styles and Candies from the moment it opens.
    Values().Styles = 0x15;
    Values().Candies = 9;
    game::CExtrasWindow::Ptr extras = Open();
    // The shop buttons stay hidden and disabled on the main page.
    for (const char* hidden : {"wallpaper_ok", "wallpaper_ok_locked", "wallpaper_cancel", "lock_ok"})
        EXPECT_EQ(Child(*extras, hidden)->GetFlags() & kHiddenDisabledFlags, kHiddenDisabledFlags) << hidden;
    EXPECT_EQ(extras->GetMainClip()->GetPosition(), CVector2(683, 384));
    // Hovering area n puts the glow object's clock at (n + 1) * 1000 ms and shows the hand cursor.
    // The cursor is reset before each area, so the check cannot pass on a value left from the area
    // before.
    for (s32 area = 0; area < game::CExtrasWindow::kAreaCount; ++area) {
        lv::gui::CCursorManager::Instance().SetCursor(0);
        const CPoint2i centre = AreaCentre(area);
        extras->OnMouseMove(centre, 0, 0);
        EXPECT_EQ(extras->GetHoveredArea(), area);
        extras->Update();
        EXPECT_EQ(ClipTime(extras->GetMainClip(), "glow"), (area + 1) * 1000) << area;
        EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), lv::gui::CCursorManager::kHand) << area;
    }
    // Off every area there is no hover and the glow is back at 0.
    extras->OnMouseMove(CPoint2i(20, 700), 0, 0);
    extras->Update();
    EXPECT_EQ(extras->GetHoveredArea(), -1);
    EXPECT_EQ(ClipTime(extras->GetMainClip(), "glow"), 0);
    // A release outside the areas does nothing.
    extras->OnMouseUp(CPoint2i(20, 700), 0, 0, 0);
    EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);

    // Back on a page returns to the main page without closing the window.
    for (const s32 page : {1, 2, 3, 4, 5}) {
        OpenPage(*extras, page);
        PressBack(*extras);
        EXPECT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage) << page;
        EXPECT_FALSE(IsClosed(*extras)) << page;
    }
    // Back on the main page writes the window's copies of s and c back and saves.
    Values().Styles = 0;
    // Profile values changed behind the window's back are overwritten by its copies when it
    // closes.
    Values().Candies = 0;
    PressBack(*extras);
    EXPECT_TRUE(IsClosed(*extras));
    EXPECT_EQ(Values().Styles, 0x15);
    EXPECT_EQ(Values().Candies, 9);
    EXPECT_EQ(extras->GetMainClip(), nullptr);
    const game::CProfile saved = ReadProfileFile();
    EXPECT_EQ(saved.GetValues().Styles, 0x15);
    EXPECT_EQ(saved.GetValues().Candies, 9);

    // Opened by the main menu's extras argument, the first update does nothing.
    game::CExtrasWindow::Ptr skipping = Open(true);
    // The first update after opening with skipUpdate does nothing and clears the flag; the second
    // update sets area 2's glow to 3000.
    skipping->OnMouseMove(AreaCentre(2), 0, 0);
    skipping->Update();
    EXPECT_EQ(ClipTime(skipping->GetMainClip(), "glow"), 0);
    EXPECT_FALSE(skipping->GetSkipUpdate());
    skipping->Update();
    EXPECT_EQ(ClipTime(skipping->GetMainClip(), "glow"), 3000);
}

TEST_F(FrontEndExtras, ShopSellsSelectsAndRefusesByTheCandiesAndTheCells)
{
    LoadClips(true);
    // One point 10 to the right of the first cell's 275-wide span and one 10 below its 155-high
    // span, both in gaps.
    const CPoint2i gapRight(240 + 275 + 10, CellCentre(0, 0).Y), gapBelow(CellCentre(1, 0).X, 135 + 155 + 10);
    // Each case gives the state and candies before, the point released on, the dialog that should
    // open and the button answering it, and the state and candies after. Cell (1, 1) costs 5, (0,
    // 2) costs 3 and (2, 2) more than 6. Too few candies give an OK message and enough give a
    // yes/no question; a click on an owned cell changes the selection without a dialog.
    const struct
    {
        const char* Name;
        u16 State, Candies;
        CPoint2i Point;
        s32 DialogMode; // -1: no dialog
        const char* Answer;
        u16 StateAfter, CandiesAfter;
    } cases[] = {
        {"buy (1, 1) for 5", 0x000, 5, CellCentre(1, 1), CGenericDialog::ModeYesNo, "yes_button", 0x050, 0},
        {"decline (1, 1)", 0x000, 5, CellCentre(1, 1), CGenericDialog::ModeYesNo, "no_button", 0x000, 5},
        {"too few for (1, 1)", 0x000, 4, CellCentre(1, 1), CGenericDialog::ModeOk, "ok_button", 0x000, 4},
        {"too few for (2, 2)", 0x000, 6, CellCentre(2, 2), CGenericDialog::ModeOk, "ok_button", 0x000, 6},
        {"buy (0, 2) for 3", 0x000, 3, CellCentre(0, 2), CGenericDialog::ModeYesNo, "yes_button", 0x00A, 0},
        {"owned (0, 0) selected", 0x005, 0, CellCentre(0, 0), -1, nullptr, 0x004, 0},
        {"owned (0, 1) selected", 0x004, 0, CellCentre(0, 1), -1, nullptr, 0x005, 0},
        {"selected cell", 0x000, 9, CellCentre(0, 0), -1, nullptr, 0x000, 9},
        {"gap right of a cell", 0x000, 9, gapRight, -1, nullptr, 0x000, 9},
        {"gap below a cell", 0x000, 9, gapBelow, -1, nullptr, 0x000, 9},
    };
    for (const auto& c : cases) {
        Values().Styles = c.State;
        Values().Candies = c.Candies;
        // The shop achievement is cleared, so the check below shows that none of these purchases
        // earns it.
        Values().Achievements[4] = 0;
        game::CExtrasWindow::Ptr extras = Open();
        OpenPage(*extras, 4);
        extras->OnMouseMove(c.Point, 0, 0);
        // Only the two gap points leave every cell unhovered.
        EXPECT_EQ(extras->GetHoveredCell().X >= 0, c.Point != gapRight && c.Point != gapBelow) << c.Name;
        extras->OnMouseUp(c.Point, 0, 0, 0);
        auto* dialog = dynamic_cast<CGenericDialog*>(extras->GetModalWindow().get());
        if (c.DialogMode < 0) {
            EXPECT_EQ(dialog, nullptr) << c.Name;
        } else {
            ASSERT_NE(dialog, nullptr) << c.Name;
            EXPECT_EQ(dialog->GetMode(), c.DialogMode) << c.Name;
            // The message is string 260 for too few candies and string 261 for the question.
            const s32 message = c.DialogMode == CGenericDialog::ModeOk ? 260 : 261;
            EXPECT_EQ(dialog->GetMessageLabel()->GetText(), WString(lv::core::CStringTable::Instance().GetString(message)))
                << c.Name;
            EXPECT_TRUE(extras->IsShopDialogOpen());
            // While the dialog is open the window ignores the pointer.
            extras->OnMouseMove(AreaCentre(0), 0, 0);
            EXPECT_FALSE(extras->IsHovering());
            dialog->OnEvent("pressed", Child(*dialog, c.Answer));
            EXPECT_FALSE(extras->IsShopDialogOpen());
            // Update drops the answered dialog.
            extras->Update();
            EXPECT_EQ(extras->GetModalWindow(), nullptr) << c.Name;
        }
        EXPECT_EQ(extras->GetShopState(), c.StateAfter) << c.Name;
        EXPECT_EQ(extras->GetCandies(), c.CandiesAfter) << c.Name;
        EXPECT_EQ(Values().Achievements[4], 0) << c.Name;
        // The items clip follows the state: owned rows sold, the others priced, one selected.
        extras->Update();
        // After one update the items clip shows the new state.
        const CClip* items = extras->GetShopItemsClip();
        for (s32 k = 0; k < 3; ++k)
            for (s32 r = 0; r < 3; ++r) {
                const std::string cell = std::to_string(k + 1) + "_" + std::to_string(r + 1);
                const bool owned = game::CExtrasWindow::IsOwned(c.StateAfter, k, r);
                EXPECT_EQ(Active(items, ("sold_" + cell).c_str()), owned) << c.Name << " " << cell;
                if (r > 0) {
                    EXPECT_EQ(Active(items, ("price_" + cell).c_str()), !owned) << c.Name << " " << cell;
                }
                EXPECT_EQ(Active(items, ("selected_" + cell).c_str()),
                          r == game::CExtrasWindow::SelectedRow(c.StateAfter, k))
                    << c.Name << " " << cell;
            }
        const auto* count = dynamic_cast<const lv::misc::anim::CTextObject*>(items->FindObject("symb_text"));
        ASSERT_NE(count, nullptr);
        // The candy count is shown as decimal text.
        EXPECT_EQ(count->GetText(), Utf8ToWide(std::to_string(c.CandiesAfter))) << c.Name;
    }
}

TEST_F(FrontEndExtras, TheSixthPurchaseEarnsTheShopAchievementOnceAndSavesItWithTheShop)
{
    LoadClips(true);
    // Everything bought but (2, 2); 7 candies buy it.
    Values().Styles = 0x4CC;
    Values().Candies = 8;
    Values().Achievements[4] = 0;
    game::CExtrasWindow::Ptr extras = Open();
    OpenPage(*extras, 4);
    ClickAt(*extras, CellCentre(2, 2).X, CellCentre(2, 2).Y);
    auto* dialog = dynamic_cast<CGenericDialog*>(extras->GetModalWindow().get());
    ASSERT_NE(dialog, nullptr);
    dialog->OnEvent("pressed", Child(*dialog, "yes_button"));
    // 8 - 7 leaves 1 candy. The shop achievement is marked earned and its animation starts in the
    // middle of the screen.
    EXPECT_EQ(extras->GetShopState(), 0xECC);
    EXPECT_EQ(extras->GetCandies(), 1);
    EXPECT_EQ(Values().Achievements[4], game::SProfileValues::kAchievementEarned);
    ASSERT_TRUE(extras->IsAnimationActive());
    ASSERT_NE(extras->GetAnimationClip(), nullptr);
    EXPECT_EQ(extras->GetAnimationClip()->GetPosition(), CVector2(683, 384));
    // Nothing lost: the file already holds the achievement together with the purchase.
    const game::CProfile saved = ReadProfileFile();
    EXPECT_EQ(saved.GetValues().Achievements[4], game::SProfileValues::kAchievementEarned);
    EXPECT_EQ(saved.GetValues().Styles, 0xECC);
    EXPECT_EQ(saved.GetValues().Candies, 1);

    // The animation runs 5000 ms in steps of at most 100 ms, only on the shop page.
    const auto step = [&](s32 ms) {
        m_Clock.Advance(ms);
        extras->Update();
    };
    const s32 before = extras->GetAnimationElapsed();
    // An 80 ms step counts in full; a 400 ms step counts only 100, so 80 + 100 = 180.
    step(80);
    EXPECT_EQ(extras->GetAnimationElapsed(), before + 80);
    step(400);
    EXPECT_EQ(extras->GetAnimationElapsed(), before + 180);
    // On the main page the animation does not advance.
    PressBack(*extras);
    step(80);
    EXPECT_EQ(extras->GetAnimationElapsed(), before + 180);
    OpenPage(*extras, 4);
    // Back on the shop page the 5000 ms run out within 60 steps of 100 ms, and the clip is
    // released.
    for (int i = 0; i < 60 && extras->IsAnimationActive(); ++i)
        step(100);
    EXPECT_FALSE(extras->IsAnimationActive());
    EXPECT_EQ(extras->GetAnimationClip(), nullptr);

    // With a5 earned already, a purchase that completes the shop again changes nothing more.
    Values().Styles = 0x4CC;
    // The achievement stays earned from the run before, so no animation starts this time.
    Values().Candies = 7;
    game::CExtrasWindow::Ptr again = Open();
    OpenPage(*again, 4);
    ClickAt(*again, CellCentre(2, 2).X, CellCentre(2, 2).Y);
    dialog = dynamic_cast<CGenericDialog*>(again->GetModalWindow().get());
    ASSERT_NE(dialog, nullptr);
    dialog->OnEvent("pressed", Child(*dialog, "yes_button"));
    EXPECT_EQ(again->GetShopState(), 0xECC);
    EXPECT_FALSE(again->IsAnimationActive());
    EXPECT_EQ(again->GetAnimationClip(), nullptr);
}

TEST_F(FrontEndExtras, AFailedSaveOfThePurchaseKeepsThePreviousFileAndIsLogged)
{
    LoadClips(true);
    Values().Styles = 0x4CC;
    Values().Candies = 7;
    Values().Achievements[4] = 0;
    // A saved file to compare with afterwards.
    ASSERT_TRUE(game::CProfileManager::Instance()->Save());
    const std::string before = Saved(ProfileFile());
    ASSERT_FALSE(before.empty());
    game::CExtrasWindow::Ptr extras = Open();
    OpenPage(*extras, 4);
    ClickAt(*extras, CellCentre(2, 2).X, CellCentre(2, 2).Y);
    auto* dialog = dynamic_cast<CGenericDialog*>(extras->GetModalWindow().get());
    ASSERT_NE(dialog, nullptr);
    {
        CScratchLogCapture log;
        // Renaming the new file fails during the purchase's save.
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
        dialog->OnEvent("pressed", Child(*dialog, "yes_button"));
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        // The achievement stays earned in memory while the file keeps its earlier contents.
        EXPECT_EQ(Values().Achievements[4], game::SProfileValues::kAchievementEarned);
        EXPECT_EQ(Saved(ProfileFile()), before);
        EXPECT_TRUE(log.Contains("Can't save profile")) << log.Text();
    }
}

TEST_F(FrontEndExtras, AchievementsShowEarnedMedalsAndPlaceTheirTooltipsByTheMedal)
{
    LoadClips(true);
    for (u16& value : Values().Achievements)
        value = 0;
    // Earned exactly at the mark.
    Values().Achievements[2] = game::SProfileValues::kAchievementEarned;
    // Raised past the mark, as the detective popup leaves its awards: still earned; just below it
    // a count, not earned.
    Values().Achievements[11] = game::SProfileValues::kAchievementEarned + 1;
    // Raised past the mark, achievement 11 still counts as earned; achievement 3, just below it,
    // is only a count.
    Values().Achievements[3] = game::SProfileValues::kAchievementEarned - 1;
    game::CExtrasWindow::Ptr extras = Open();
    // Only the medals of achievements 2 and 11 are shown.
    for (s32 h = 0; h < 15; ++h) {
        char name[16];
        std::snprintf(name, sizeof(name), "medal_%02d", h + 1);
        EXPECT_EQ(Active(extras->GetAchievementsClip(), name), h == 2 || h == 11) << name;
        EXPECT_EQ(game::CExtrasWindow::IsAchievementEarned(h), h == 2 || h == 11) << h;
    }
    // Tooltips are 440 by 350. A medal right of x 683 opens its tooltip at x - 520, otherwise at x
    // + 40; a medal below y 384 opens it at y - 275, otherwise at y - 30. Medal 0 at (483, 306)
    // gives (523, 276).
    const struct
    {
        s32 H;
        CPoint2i Medal;
        CFloatRect Tooltip;
        s32 TextId;
    } cases[] = {
        {0, {483, 306}, {523, 276, 440, 350}, 440},  // right of it, higher up
        {2, {573, 425}, {613, 150, 440, 350}, 445},  // below y 384: opens above
        {5, {872, 383}, {352, 353, 440, 350}, 450},  // right of x 683: opens to the left
        {11, {912, 616}, {392, 341, 440, 350}, 533}, // both
        {6, {697, 145}, {177, 115, 440, 350}, 452},
    };
    OpenPage(*extras, 1);
    for (const auto& c : cases) {
        EXPECT_EQ(extras->GetTooltipRect(c.H), c.Tooltip) << c.H;
        EXPECT_EQ(game::CExtrasWindow::GetAchievementTextId(c.H), c.TextId) << c.H;
        // The hover point lies 20 to the right of and 25 above each medal's point.
        extras->OnMouseMove(CPoint2i(c.Medal.X + 20, c.Medal.Y - 25), 0, 0);
        EXPECT_EQ(extras->GetHoveredAchievement(), c.H) << c.H;
        // Medals are not clickable.
        EXPECT_FALSE(extras->IsHovering());
    }
    // (523, 306) lies on no medal.
    extras->OnMouseMove(CPoint2i(483 + 40, 306), 0, 0);
    EXPECT_EQ(extras->GetHoveredAchievement(), -1);
}

// The candy collector's progress line counts towards the number of candies that earns the award,
// and the award's description in every language of the demo names that same number.
TEST_F(FrontEndExtras, TheCandyAwardsProgressDescriptionAndEarningAgree)
{
    for (u16& value : Values().Achievements)
        value = 0;
    // The candies counted until the award is earned: the goal.
    s32 counted = 0;
    // Counts collectibles one at a time until the candy award is earned; 5000 bounds the loop in
    // case it never is.
    while (!game::CExtrasWindow::IsAchievementEarned(0) && counted < 5000) {
        game::CHud::CountCollectible();
        ++counted;
    }
    ASSERT_TRUE(game::CExtrasWindow::IsAchievementEarned(0));
    EXPECT_EQ(game::CExtrasWindow::GetProgressText(0), WString()) << "an earned award shows no progress";
    const std::string goal = std::to_string(counted);
    for (u16 count : {0, 3, 999, 1000}) {
        // Achievements[0] holds the collected count, and the progress reads "count / goal".
        Values().Achievements[0] = count;
        const std::string expected = std::to_string(count) + " / " + goal;
        EXPECT_EQ(game::CExtrasWindow::GetProgressText(0), WString(expected.begin(), expected.end()));
    }
    // Only the collector shows a progress line.
    Values().Achievements[1] = 3;
    // Another award with a count shows no progress line.
    EXPECT_EQ(game::CExtrasWindow::GetProgressText(1), WString());
    // The demo's string tables, default and German, are found relative to the tests folder, and
    // string 440 must contain the goal.
    for (const char* table : {"demo/properties/strings.xml", "demo/!langs/de/properties/strings.xml"}) {
        std::ifstream in(std::string(GAME_TESTS_DIR) + "/../" + table, std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t start = xml.find("<s id=\"440\">");
        ASSERT_NE(start, std::string::npos) << table;
        // The text from the opening tag up to its "</s>".
        const std::string text = xml.substr(start, xml.find("</s>", start) - start);
        EXPECT_NE(text.find(goal), std::string::npos) << table << ": " << text;
    }
}

TEST_F(FrontEndExtras, MusicPageStopsAndPlaysTracksWithTheirDeclaredBalance)
{
    LoadClips(true);
    // The menu's music plays before the window opens; it is track 0.
    m_Audio.Play("main_menu");
    m_Audio.Update();
    ASSERT_EQ(Playing("main_menu"), 1);
    game::CExtrasWindow::Ptr extras = Open();
    EXPECT_EQ(extras->GetCurrentTrack(), 0);
    const CClip* music = extras->GetMusicClip();
    const auto expectMarked = [&](s32 track) {
        for (s32 j = 0; j < 4; ++j)
            EXPECT_EQ(Active(music, ("active_" + std::to_string(j + 1)).c_str()), j == track) << j;
    };
    expectMarked(0);
    OpenPage(*extras, 3);
    // Track 0 is current: its button is its second point; a click stops the menu's music.
    extras->OnMouseMove(CPoint2i(1000, 298), 0, 0);
    // (1000, 298) lies on no track button.
    EXPECT_EQ(extras->GetHoveredTrack(), -1);
    // Clicking the playing track stops it: no track is current, the menu music stops and no mark
    // is shown.
    ClickAt(*extras, 1050, 301);
    m_Audio.Update();
    EXPECT_EQ(extras->GetCurrentTrack(), -1);
    EXPECT_EQ(Playing("main_menu"), 0);
    expectMarked(-1);
    // Track 1 plays cutscene01.
    ClickAt(*extras, 998, 344);
    m_Audio.Update();
    EXPECT_EQ(extras->GetCurrentTrack(), 1);
    EXPECT_EQ(Playing("cutscene01"), 1);
    expectMarked(1);
    // Switching stops cutscene01 and plays cutscene02 with its declared balance of 0.25, as the
    // only sound playing.
    ClickAt(*extras, 994 + 8, 393 - 8);
    m_Audio.Update();
    EXPECT_EQ(extras->GetCurrentTrack(), 2);
    EXPECT_EQ(Playing("cutscene01"), 0);
    EXPECT_EQ(Playing("cutscene02"), 1);
    float balance = 0;
    ASSERT_EQ(PlayingBalance(balance), 1);
    EXPECT_FLOAT_EQ(balance, 0.25f);
    expectMarked(2);
    // The music goes on after the window closes.
    PressBack(*extras);
    // The first back leaves the page and the second closes the window, while the track keeps
    // playing.
    PressBack(*extras);
    EXPECT_TRUE(IsClosed(*extras));
    m_Audio.Update();
    EXPECT_EQ(Playing("cutscene02"), 1);
}

TEST_F(FrontEndExtras, WithoutTheMusicAndAchievementClipsThePagesStillWork)
{
    LoadClips(false);
    for (u16& value : Values().Achievements)
        value = 0;
    Values().Achievements[0] = 12;
    game::CExtrasWindow::Ptr extras = Open();
    // Without the music clip the window still has one, empty.
    ASSERT_NE(extras->GetMusicClip(), nullptr);
    EXPECT_EQ(extras->GetMusicClip()->GetObjectCount(), 0u);
    OpenPage(*extras, 1);
    extras->OnMouseMove(CPoint2i(483, 306), 0, 0);
    EXPECT_EQ(extras->GetHoveredAchievement(), 0);
    extras->Update();
    // Drawing works without those clips.
    DrawOnce(*extras);
    PressBack(*extras);
    OpenPage(*extras, 3);
    ClickAt(*extras, 998, 344);
    EXPECT_EQ(extras->GetCurrentTrack(), 1);
    // A second click on the playing track's button stops it.
    ClickAt(*extras, 998 + 50, 344 + 2);
    EXPECT_EQ(extras->GetCurrentTrack(), -1);
    extras->Update();
    DrawOnce(*extras);
    PressBack(*extras);
    PressBack(*extras);
    EXPECT_TRUE(IsClosed(*extras));
}

namespace {

// The extras template with the shop's wallpaper buttons, and the minigames window; both read
// from a copy of the front end's GUI.
const char kShopExtrasWindow[] = R"(<window id="extras_window" width="1366" height="768">
    <button_widget id="back_btn" width="100" height="40"/>
    <button_widget id="wallpaper_ok" width="100" height="40"/>
    <button_widget id="wallpaper_ok_locked" width="100" height="40"/>
    <button_widget id="wallpaper_cancel" width="100" height="40"/>
    <button_widget id="lock_ok" width="100" height="40"/>
  </window>
  <window id="minigame_window" width="1366" height="768">
    <button_widget id="back_button" width="120" height="40"/>
  </window>)";

// One quest with one scene, main_scene_launch, the size of the screen and without objects.
const char kMinigamesQuestXml[] = R"(<?xml version="1.0"?><quest_data><Structure><quest id="minigames">
<scene id="main_scene_launch" guid="m1" flags="1" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="m1"><objects/></scene_content></quest_data>)";

// Platform log lines collected by CollectShopPlatformLog as "channel: text".
std::vector<std::string> g_ShopPlatformLog;
void CollectShopPlatformLog(const char* channel, int, const char* text)
{
    g_ShopPlatformLog.push_back(std::string(channel) + ": " + text);
}

// The shop and minigames windows in an application, over the front end's GUI whose extras
// window has the shop's buttons; the shop's sounds recorded by name.
class FrontEndShop : public FrontEndOptions
{
protected:
    void SetUp() override
    {
        FrontEndOptions::SetUp();
        // The extras window element of kFrontEndGui is replaced by kShopExtrasWindow, from its
        // start tag to the end of its "</window>", whose 9 characters are added to the position
        // found.
        std::string gui = kFrontEndGui;
        const size_t at = gui.find("<window id=\"extras_window\">");
        ASSERT_NE(at, std::string::npos);
        gui.replace(at, gui.find("</window>", at) + 9 - at, kShopExtrasWindow);
        ASSERT_TRUE(m_ShopSettings.LoadXmlText(gui));
        // From here on, windows read the changed copy.
        lv::gui::CGuiServices::Instance().Settings = [this] { return &m_ShopSettings; };

        std::string sounds = "<?xml version=\"1.0\"?>\n<sounds>";
        // Each sound is declared once with a stand-alone file and no balance.
        for (const char* sound : {"main_menu", "gui_button_over", "cutscene01", "cutscene02", "cutscene03",
                                  "cutscene04", "gui_gui_click"}) {
            m_Folder.Write(std::string(sound) + ".ogg", "dummy");
            sounds += std::string("<sound id=\"") + sound + "\" file=\"" + sound + ".ogg\"/>";
        }
        m_Folder.Write("properties/sounds.xml", sounds + "</sounds>\n");
        lv::sound::CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.Load());
        m_Audio.LoadSoundTypes(declarations);
        // The music page must put this volume back when it closes.
        Values().MusicVolume = 80;
    }
    void TearDown() override
    {
        // The game window instance and the platform log sink may be left set by a test, so they
        // are cleared here.
        game::CGameWindow::SetInstance(nullptr);
        lv::platform::SetLogSink(nullptr);
        FrontEndOptions::TearDown();
    }

    game::CShopWindow::Ptr ShowShop()
    {
        game::CShopWindow::Ptr shop(new game::CShopWindow());
        m_Owner->ShowModal(shop);
        return shop;
    }
    static void Move(game::CShopWindow& shop, s32 x, s32 y) { shop.OnMouseMove(CPoint2i(x, y), 0, 0); }
    static void Press(game::CShopWindow& shop, s32 x, s32 y)
    {
        Move(shop, x, y);
        shop.OnMouseDown(CPoint2i(x, y), 0, 0, 0);
    }
    lv::gui::CBaseWindow::Ptr Root()
    {
        // The dispatcher's update applies a pending root change before the root is read.
        m_Application->GetInputDispatcher().Update();
        return m_Application->GetRootWidget();
    }
    static bool Shown(const CBaseWidget* widget)
    {
        // A null widget counts as not shown.
        return widget && (widget->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Disabled)) == 0;
    }

    lv::core::CSettings m_ShopSettings;
};

} // namespace

TEST_F(FrontEndShop, MinigamesWindowShowsItsSceneOnlyWhenLoadedAndItsBackButtonReturnsToTheExtras)
{
    game::MinigamesWindow::Ptr window(new game::MinigamesWindow());
    EXPECT_EQ(window->GetQuest(), nullptr);
    EXPECT_EQ(window->GetSceneView().GetScene(), nullptr);
    EXPECT_EQ(window->GetSceneView().GetViewWidth(), 1366);
    EXPECT_EQ(window->GetSceneView().GetViewHeight(), 768);
    const CBaseWidget* back = Child(*window, "back_button");
    ASSERT_NE(back, nullptr);
    // 1366 - 120 + 10 = 1256 from the left and 6 from the top.
    EXPECT_EQ(back->GetPosition(), CVector2(1366 - 120 + 10, 6));

    // The quest data is built from the XML text, and LoadQuest then finds the scene.
    ASSERT_TRUE(qe::CQuestData::Instance().BuildFromXmlText(kMinigamesQuestXml));
    window->LoadQuest();
    ASSERT_NE(window->GetQuest(), nullptr);
    ASSERT_NE(window->GetSceneView().GetScene(), nullptr);
    EXPECT_EQ(window->GetSceneView().GetScene()->GetName().CompareText("main_scene_launch"), 0);
    window->Update();

    // Presses and moves are never handled, and the scene gets none; the back button reacts on
    // its release.
    m_Application->SetRootWidget(window);
    // Root runs the dispatcher's update, after which the window is the application's root.
    ASSERT_EQ(Root(), window);
    const CPoint2i onBack(static_cast<s32>(back->GetPosition().X) + 5, 10);
    EXPECT_FALSE(window->OnMouseMove(CPoint2i(600, 400), 0, 0));
    EXPECT_FALSE(window->OnMouseDown(CPoint2i(600, 400), 0, 0, 0));
    window->OnMouseUp(CPoint2i(600, 400), 0, 0, 0);
    EXPECT_EQ(Root(), window);
    // A press on the back button is not handled; only the release acts.
    EXPECT_FALSE(window->OnMouseDown(onBack, 0, 0, 0));
    EXPECT_EQ(Root(), window) << "a press alone does not leave";
    window->OnMouseUp(onBack, 0, 0, 0);
    // The release replaces the root with a main menu that had profiles, runs no intro and opens
    // the extras window at once.
    auto* menu = dynamic_cast<game::CMainMenuWindow*>(Root().get());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetProfilesExisted());
    EXPECT_FALSE(menu->GetIntro());
    EXPECT_TRUE(menu->GetOpenExtras());
    EXPECT_TRUE(menu->GetExtrasArgument());
    EXPECT_NE(dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get()), nullptr);
    // The root is cleared and applied and the quest data emptied, so nothing of the menu outlives
    // the test.
    window.reset();
    m_Application->SetRootWidget(nullptr);
    Root();
    qe::CQuestData::Instance().Clear();
}

TEST_F(FrontEndShop, MainPageHoverTimesFollowTheStoryTheDifficultyAndTheFourthAchievement)
{
    // The centres of the five main page areas.
    const CPoint2i centres[game::CShopWindow::kAreaCount] = {
        {376 + 156, 259 + 121}, {680 + 154, 236 + 121}, {993 + 163, 256 + 114}, {471 + 165, 566 + 125},
        {867 + 169, 578 + 135}};
    // For each case, the clock time each area shows when hovered (Over) and when not (Idle). In
    // story mode, Achievements[3] at 35 on difficulty 2 or at 25 on difficulty 1 gives area 4 its
    // full times, and one less gives 500 and 0. Without story mode, areas 1, 2 and 4 show 500 when
    // hovered and 0 otherwise. Area 3 idles at 0 in every case.
    const struct
    {
        bool Story;
        u16 Difficulty, A4;
        s32 Over[5], Idle[5];
    } cases[] = {
        {true, 2, 35, {2000, 2000, 2000, 2000, 2000}, {1000, 1000, 1000, 0, 1000}},
        {true, 2, 34, {2000, 2000, 2000, 2000, 500}, {1000, 1000, 1000, 0, 0}},
        {true, 1, 25, {2000, 2000, 2000, 2000, 2000}, {1000, 1000, 1000, 0, 1000}},
        {true, 1, 24, {2000, 2000, 2000, 2000, 500}, {1000, 1000, 1000, 0, 0}},
        {false, 2, 35, {2000, 500, 500, 2000, 500}, {1000, 0, 0, 0, 0}},
        {false, 1, 0, {2000, 500, 500, 2000, 500}, {1000, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Values().Standart = c.Story;
        Values().Difficulty = c.Difficulty;
        Values().Achievements[3] = c.A4;
        game::CShopWindow::Ptr shop = ShowShop();
        for (s32 hovered = 0; hovered < game::CShopWindow::kAreaCount; ++hovered) {
            Move(*shop, centres[hovered].X, centres[hovered].Y);
            EXPECT_EQ(shop->GetHovered(), hovered);
            for (s32 area = 0; area < game::CShopWindow::kAreaCount; ++area)
                EXPECT_EQ(shop->GetAreaTime(area), area == hovered ? c.Over[area] : c.Idle[area])
                    << c.Story << " " << c.Difficulty << " " << c.A4 << " hovering " << hovered << " area " << area;
        }
        // The top-left corner's square stands for area 4.
        Move(*shop, 49, 49);
        // The corner square up to (49, 49) hovers area 4, and (50, 50) lies outside it.
        EXPECT_EQ(shop->GetHovered(), game::CShopWindow::kGameArea);
        EXPECT_EQ(shop->GetAreaTime(4), c.Over[4]);
        Move(*shop, 50, 50);
        EXPECT_FALSE(shop->IsHovering());
        EXPECT_EQ(shop->GetAreaTime(4), c.Idle[4]);
        m_Owner->CloseModal();
    }
}

TEST_F(FrontEndShop, HoverSoundsTheMusicPageAndItsTracks)
{
    game::CShopWindow::Ptr shop = ShowShop();
    // 1366 - 144 = 1222.
    EXPECT_EQ(Child(*shop, "back_btn")->GetPosition(), CVector2(1366 - 144, 6));
    m_Audio.Play("main_menu");
    // Two moves within one area start one hover and two within the corner square start another:
    // two sounds.
    Move(*shop, 800, 300);
    Move(*shop, 810, 310);
    Move(*shop, 10, 10);
    Move(*shop, 5, 5);
    Step(*shop, 16);
    EXPECT_EQ(Plays("gui_button_over"), 2u) << "one sound each time a hover starts";

    // On the music page the profile's volume of 80 is saved and the music group is set to 50 while
    // the page is open; the menu music stops.
    Press(*shop, 800, 300);
    EXPECT_EQ(shop->GetPage(), game::CShopWindow::kMusicPage);
    EXPECT_FALSE(shop->IsHovering());
    EXPECT_EQ(shop->GetSavedMusicVolume(), 80);
    EXPECT_FLOAT_EQ(m_Audio.GetGroupVolume("music"), 50);
    Step(*shop, 16);
    EXPECT_EQ(Playing("main_menu"), 0);

    // A track starts; another stops it and starts; pressing the playing one leaves none.
    const struct
    {
        s32 X, Y;
        s32 Playing;
    } presses[] = {{901 + 10, 177 + 10, 0}, {895 + 10, 340 + 10, 2}, {895 + 40, 340 + 40, -1}, {887, 506, 4}};
    // The first press starts track 0, a press on track 2 switches to it, a second press on track 2
    // stops it, and the last press starts track 4.
    for (const auto& p : presses) {
        Press(*shop, p.X, p.Y);
        Step(*shop, 16);
        EXPECT_EQ(shop->GetPlayingTrack(), p.Playing) << p.X << "," << p.Y;
        for (s32 track = 0; track < game::CShopWindow::kTrackCount; ++track)
            EXPECT_EQ(Playing(game::CShopWindow::GetTrackName(track)), track == p.Playing ? 1 : 0) << track;
    }
    // A press off the buttons leaves track 4 playing.
    Press(*shop, 500, 100);
    EXPECT_EQ(shop->GetPlayingTrack(), 4) << "a press off the buttons changes nothing";

    // The volume changed while the page was open is put back to the saved 80 when the page is
    // left; the track stops and the menu music plays again.
    Values().MusicVolume = 20;
    shop->OnEvent("pressed", Child(*shop, "back_btn"));
    Step(*shop, 16);
    EXPECT_EQ(shop->GetPage(), game::CShopWindow::kMainPage);
    EXPECT_EQ(Values().MusicVolume, 80);
    EXPECT_EQ(Playing("cutscene04"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    EXPECT_FALSE(IsClosed(*shop));
    // Back on the main page closes the window and releases its main clip.
    shop->OnEvent("pressed", Child(*shop, "back_btn"));
    EXPECT_TRUE(IsClosed(*shop));
    EXPECT_EQ(shop->GetMainClip(), nullptr);
    Step(*shop, 16);
}

TEST_F(FrontEndShop, SketchArrowsTurnOneSketchASecondBetweenTheFirstAndTheLast)
{
    game::CShopWindow::Ptr shop = ShowShop();
    // A press just inside area 2 opens the sketch page.
    Press(*shop, 993 + 10, 256 + 10);
    ASSERT_EQ(shop->GetPage(), game::CShopWindow::kSketchPage);
    const CPoint2i back(367 + 5, 606 + 5), forward(1044 + 5, 572 + 5);
    // The first sketch has no back arrow.
    Move(*shop, back.X, back.Y);
    EXPECT_FALSE(shop->IsHovering()) << "nothing before the first sketch";
    // A turn takes 1000 ms, and the arrows do not hover while it runs.
    Press(*shop, forward.X, forward.Y);
    EXPECT_TRUE(shop->IsSketchTurning());
    Move(*shop, forward.X, forward.Y);
    EXPECT_FALSE(shop->IsHovering()) << "no arrow while turning";
    Step(*shop, 999);
    EXPECT_EQ(shop->GetCurrentSketch(), 0);
    Step(*shop, 1);
    EXPECT_FALSE(shop->IsSketchTurning());
    EXPECT_EQ(shop->GetCurrentSketch(), 1);
    // kLastSketch - 1 more turns from sketch 1 end on sketch kLastSketch, 8, which has no forward
    // arrow.
    for (s32 i = 1; i < game::CShopWindow::kLastSketch; ++i) {
        Press(*shop, forward.X, forward.Y);
        Step(*shop, 1000);
    }
    EXPECT_EQ(shop->GetCurrentSketch(), 8);
    Move(*shop, forward.X, forward.Y);
    EXPECT_FALSE(shop->IsHovering()) << "nothing after the last sketch";
    // Back turns one sketch in the same 1000 ms.
    Press(*shop, back.X, back.Y);
    Step(*shop, 1000);
    EXPECT_EQ(shop->GetCurrentSketch(), 7);
}

TEST_F(FrontEndShop, WallpaperOpensAndClosesInASecondEachWithTheButtonsOfTheStory)
{
    for (const bool story : {false, true}) {
        Values().Standart = story;
        game::CShopWindow::Ptr shop = ShowShop();
        // Area 0 opens the wallpaper page, and a press on a picture opens it with a 1000 ms
        // animation.
        Press(*shop, 376 + 10, 259 + 10);
        ASSERT_EQ(shop->GetPage(), game::CShopWindow::kWallpaperPage);
        Press(*shop, 930 + 10, 270 + 10);
        EXPECT_EQ(shop->GetSelectedWallpaper(), 1);
        EXPECT_TRUE(shop->IsWallpaperAnimating());
        Move(*shop, 498 + 10, 266 + 10);
        EXPECT_FALSE(shop->IsHovering()) << "no other wallpaper while one is open";
        Step(*shop, 999);
        EXPECT_FALSE(Shown(Child(*shop, "wallpaper_ok")));
        Step(*shop, 1);
        EXPECT_FALSE(shop->IsWallpaperAnimating());
        // In story mode OK and Cancel sit at 532 and 682; otherwise a single OK for locked
        // pictures sits centred between them, at 607.
        EXPECT_EQ(Shown(Child(*shop, "wallpaper_ok")), story);
        EXPECT_EQ(Shown(Child(*shop, "wallpaper_cancel")), story);
        EXPECT_EQ(Shown(Child(*shop, "wallpaper_ok_locked")), !story);
        EXPECT_FALSE(Shown(Child(*shop, "lock_ok")));
        if (story) {
            EXPECT_EQ(Child(*shop, "wallpaper_ok")->GetPosition(), CVector2(532, 685));
            EXPECT_EQ(Child(*shop, "wallpaper_cancel")->GetPosition(), CVector2(682, 685));
        } else {
            EXPECT_EQ(Child(*shop, "wallpaper_ok_locked")->GetPosition(), CVector2(607, 685));
        }
        // Either button starts a 1000 ms closing animation, and the selection clears when it ends.
        shop->OnEvent("pressed", Child(*shop, story ? "wallpaper_cancel" : "wallpaper_ok_locked"));
        for (const char* button : {"wallpaper_ok", "wallpaper_cancel", "wallpaper_ok_locked"})
            EXPECT_FALSE(Shown(Child(*shop, button))) << button;
        EXPECT_TRUE(shop->IsWallpaperAnimating());
        Step(*shop, 999);
        EXPECT_EQ(shop->GetSelectedWallpaper(), 1);
        Step(*shop, 1);
        EXPECT_FALSE(shop->IsWallpaperAnimating());
        EXPECT_EQ(shop->GetSelectedWallpaper(), -1);
        Move(*shop, 498 + 10, 266 + 10);
        EXPECT_TRUE(shop->IsHovering());
        m_Owner->CloseModal();
    }
}

TEST_F(FrontEndShop, OkSetsTheWallpaperThroughTheUnsupportedCallOnceAndAMissingPictureIsSkipped)
{
    // The platform layer and the shop tell each of these once for the process.
    GAME_RUN_IN_FRESH_PROCESS();
    // A small file under wallpaper 1's name.
    m_Folder.Write("images/wallpapers/wallpaper_1.bmp", "BMpicture");
    Values().Standart = true;
    g_ShopPlatformLog.clear();
    // The platform's log lines go to g_ShopPlatformLog.
    lv::platform::SetLogSink(CollectShopPlatformLog);
    CScratchLogCapture log;
    game::CShopWindow::Ptr shop = ShowShop();
    Press(*shop, 376 + 10, 259 + 10);
    // Wallpaper 1 twice (the call is told once), then 2, whose picture is missing.
    for (const s32 x : {498 + 10, 498 + 10, 930 + 10}) {
        // Picture 1 twice, then picture 2, whose file does not exist. Each OK leaves no temp.bmp
        // behind and still closes the picture.
        Press(*shop, x, 280);
        Step(*shop, 1000);
        ASSERT_TRUE(Shown(Child(*shop, "wallpaper_ok")));
        shop->OnEvent("pressed", Child(*shop, "wallpaper_ok"));
        EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() / "temp.bmp"));
        EXPECT_TRUE(shop->IsWallpaperAnimating()) << "the page closes the wallpaper all the same";
        Step(*shop, 1000);
        EXPECT_EQ(shop->GetSelectedWallpaper(), -1);
    }
    // A "temp.bmp" that cannot be written (a folder of that name) is told and skipped as well.
    std::filesystem::create_directory(m_Folder.Path() / "temp.bmp");
    // A folder named temp.bmp makes the write fail; that is logged and the folder is left in
    // place.
    Press(*shop, 498 + 10, 280);
    Step(*shop, 1000);
    shop->OnEvent("pressed", Child(*shop, "wallpaper_ok"));
    EXPECT_TRUE(shop->IsWallpaperAnimating());
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder.Path() / "temp.bmp"));
    EXPECT_TRUE(log.Contains("'temp.bmp' cannot be written"));
    lv::platform::SetLogSink(nullptr);
    // Across all four OK presses, the unsupported-wallpaper message appears in the platform log
    // once.
    size_t told = 0;
    for (const std::string& line : g_ShopPlatformLog)
        told += line.find("desktop wallpaper is not supported") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1u);
    EXPECT_TRUE(log.Contains("wallpaper_2.bmp' does not load"));
}

TEST_F(FrontEndShop, CupProgressFollowsTheProfile)
{
    const s32 earned = game::CShopWindow::kCupEarned;
    // Per case: the story and bonus flags, the first eight achievement values and each cup's
    // expected progress. For a cup not earned, the table expects minus the value minus one: 34
    // gives -35 and 0 gives -1.
    const struct
    {
        bool Story, Bonus;
        u16 A[8];
        s32 Progress[8];
    } cases[] = {
        {false, false, {0, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {true, true, {5, 0, 3, 35, 5, 1, 1, 1}, {earned, earned, earned, earned, earned, earned, earned, earned}},
        {true, true, {6, 0, 4, 34, 6, 0, 20, 0}, {-7, earned, -5, -35, -7, -1, -21, -1}},
        {true, false, {2, 0, 1, 10, 2, 0, 19, 0}, {-3, -1, -2, -11, -3, -1, earned, -1}},
        {false, true, {2, 0, 1, 36, 2, 3, 0, 9}, {-3, -1, -2, -37, -3, earned, -1, earned}},
    };
    for (const auto& c : cases) {
        Values().Standart = c.Story;
        Values().Bonus = c.Bonus;
        for (size_t i = 0; i < 8; ++i)
            Values().Achievements[i] = c.A[i];
        // The window is built without being shown; the progress comes from the profile.
        game::CShopWindow::Ptr shop(new game::CShopWindow());
        for (s32 cup = 0; cup < game::CShopWindow::kCupCount; ++cup)
            EXPECT_EQ(shop->GetCupProgress(cup), c.Progress[cup]) << "cup " << cup << " case " << (&c - cases);
    }
}

TEST_F(FrontEndShop, TheExtrasGameSwapsThePacksAndStartsGameModeThree)
{
    for (const char* pack : {"game2v1.pack", "game4v1.pack", "game5.pack"}) {
        lv::content::CPackWriter writer;
        writer.AddFile(std::string(pack) + ".txt", pack);
        ASSERT_TRUE(writer.WriteFile(m_Folder.Path() / pack));
    }
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    // The stream packs are mounted as the menu would mount them.
    ASSERT_TRUE(files.MountPack("game2v1.pack"));
    ASSERT_TRUE(files.MountPack("game4v1.pack"));
    Values().Standart = true;
    // Story mode and Achievements[3] at 35, the values under which the hover table gives area 4
    // its full times on difficulty 2.
    Values().Achievements[3] = 35;
    game::CShopWindow::Ptr shop = ShowShop();
    // The menu's music and a track of the music page are playing: the game stops them all.
    m_Audio.Play("main_menu");
    // One track of the music page plays besides the menu music.
    m_Audio.Play(game::CShopWindow::GetTrackName(2));
    Step(*shop, 16);
    ASSERT_EQ(m_Audio.GetPlayingCount(), 2);
    // A press just inside area 4 starts the game.
    Press(*shop, 867 + 10, 578 + 10);
    // 600 ms of audio updates give the music time to stop.
    for (s32 ms = 0; ms < 600; ms += 100) {
        m_Clock.Advance(100);
        m_Audio.Update();
    }
    EXPECT_EQ(Playing("main_menu"), 0);
    EXPECT_EQ(Playing(game::CShopWindow::GetTrackName(2)), 0);
    EXPECT_FALSE(files.IsPackMounted("game2v1.pack"));
    EXPECT_FALSE(files.IsPackMounted("game4v1.pack"));
    // The game swaps the stream packs for game5.pack and makes a game window the root, in game
    // mode 3.
    EXPECT_TRUE(files.IsPackMounted("game5.pack"));
    auto* game = dynamic_cast<game::CGameWindow*>(Root().get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game::CGameWindow::GetInstance(), game);
    EXPECT_EQ(game->GetGameMode(), 3);
    // The root is cleared and applied and the stream packs unmounted, so no later test sees them.
    m_Application->SetRootWidget(nullptr);
    Root();
    game::UnmountStreamPacks();
}

TEST(WindowPreviewerArgs, OnlyTheWholePatternWithWordsThatFitGivesArguments)
{
    const std::string longId(300, 'w');
    const std::string longPath(2000, 'p');
    const std::string id255(255, 'i');
    const std::string path1023(1023, 'p');
    // A line gives arguments only when it has a program word, then -widget_id with a word, then
    // -widget_template with a word, in that order. Any whitespace may separate them and other
    // words may follow. An id or template of 255 characters fits but 300 does not; a program path
    // of 1023 fits but 2000 does not. A quoted program path containing a space is refused.
    const struct
    {
        std::string Line;
        const char* Id;
        const char* Template;
    } cases[] = {
        {"game -widget_id options_window -widget_template t", "options_window", "t"},
        {"  game\t-widget_id  a \n -widget_template b trailing words", "a", "b"},
        {path1023 + " -widget_id " + id255 + " -widget_template " + id255, id255.c_str(), id255.c_str()},
        {"game", "", ""},
        {"", "", ""},
        {"game -widget_id options_window", "", ""},
        {"game -widget_template t -widget_id options_window", "", ""},
        {"game -widget_id options_window -widget_template", "", ""},
        {"game -widget_idx a -widget_template b", "", ""},
        {"game -widget_id " + longId + " -widget_template t", "", ""},
        {"game -widget_id a -widget_template " + longId, "", ""},
        {longPath + " -widget_id a -widget_template t", "", ""},
        {"\"C:/Program Files/game\" -widget_id a -widget_template t", "", ""},
    };
    for (const auto& c : cases) {
        const CWindowPreviewerArgs args = ParseWindowPreviewerArgs(c.Line);
        // Any other line gives an empty id and an empty template.
        EXPECT_EQ(args.WidgetId, c.Id) << c.Line.substr(0, 80);
        EXPECT_EQ(args.WidgetTemplate, c.Template) << c.Line.substr(0, 80);
    }
}

namespace {

// A single window template, "plain".
const char kPreviewGuiTemplates[] = R"(<?xml version="1.0"?>
<GUITemplates><window_template id="plain"/></GUITemplates>
)";

std::string PreviewGui(const std::string& windows)
{
    return "<?xml version=\"1.0\"?>\n<GUI>" + windows + "</GUI>\n";
}

// The previewer over GUI files in the program folder; the process's command line asks for the
// window "preview_window".
class FrontEndPreviewer : public FrontEndOptions
{
protected:
    void SetUp() override
    {
        const char* const argv[] = {"game", "-widget_id", "preview_window", "-widget_template", "plain"};
        // The command line is set before the application starts, since the start reads it.
        lv::platform::SetCommandLineArguments(5, argv);
        FrontEndOptions::SetUp();
        m_Folder.Write("properties/guitemplates.xml", kPreviewGuiTemplates);
    }
    // The previewed window's child names.
    static std::vector<std::string> Shown(const game::CWindowPreviewer& previewer)
    {
        // The names of the shown window's named children, sorted.
        std::vector<std::string> names;
        const lv::gui::CBaseWindow::Ptr window = previewer.GetModalWindow();
        EXPECT_NE(dynamic_cast<lv::gui::CWindow*>(window.get()), nullptr);
        if (window)
            for (const CBaseWidget::Ptr& child : window->GetChildren())
                if (child && child->GetName().GetText()[0] != '\0')
                    names.push_back(child->GetName().GetText());
        std::sort(names.begin(), names.end());
        return names;
    }
    u32 GuiSections() const
    {
        // Both counts in one number: the GUI sections times ten plus the GUITemplates sections, so
        // 11 is one of each.
        return m_Application->GetSettings().CountChildren("GUI") * 10 +
               m_Application->GetSettings().CountChildren("GUITemplates");
    }
};

} // namespace

TEST_F(FrontEndPreviewer, F5ShowsTheEditedWindowAndAnyFileThatNoLongerFitsGivesAnEmptyOne)
{
    EXPECT_EQ(GetWindowPreviewerArgs().WidgetId, "preview_window");
    EXPECT_EQ(GetWindowPreviewerArgs().WidgetTemplate, "plain");
    EXPECT_TRUE(IsWindowPreviewRequested());
    EXPECT_STREQ(lv::platform::GetCommandLineA(), "game -widget_id preview_window -widget_template plain");

    // The wanted window sits inside a group, after another window with a child of its own; only
    // its own child is shown.
    m_Folder.Write("properties/gui.xml",
                   PreviewGui("<window id=\"other\"><label_widget id=\"wrong\"/></window><group><window "
                              "id=\"preview_window\" template=\"plain\"><label_widget id=\"first\"/></window></group>"));
    game::CWindowPreviewer::Ptr previewer(new game::CWindowPreviewer());
    EXPECT_EQ(Shown(*previewer), std::vector<std::string>{"first"});
    EXPECT_EQ(GuiSections(), 11u);

    CScratchLogCapture log;
    // Each edit rewrites gui.xml and presses the rebuild key. The key is not reported as handled,
    // and the window shows the new children, or none when the file lacks the window or is not XML.
    // The old sections are removed each time.
    const struct
    {
        std::string Gui;
        std::vector<std::string> Shown;
    } edits[] = {
        {PreviewGui("<window id=\"preview_window\"><label_widget id=\"second\"/><label_widget id=\"third\"/></window>"),
         {"second", "third"}},
        {PreviewGui("<window id=\"another_window\"><label_widget id=\"second\"/></window>"), {}},
        {"the window is being edited", {}},
        {PreviewGui("<window id=\"preview_window\"><label_widget id=\"back\"/></window>"), {"back"}},
    };
    for (const auto& edit : edits) {
        m_Folder.Write("properties/gui.xml", edit.Gui);
        EXPECT_FALSE(previewer->OnKeyDown(game::CWindowPreviewer::kRebuildKey, 0, 0, 0));
        EXPECT_EQ(Shown(*previewer), edit.Shown) << edit.Gui;
        EXPECT_LE(GuiSections(), 11u) << "the old sections go";
        previewer->Update();
    }
    // The failures are logged with gui.xml in the message.
    EXPECT_TRUE(log.Contains("gui.xml")) << log.Text();
    // Other keys go to the window as usual: without a focused widget nothing takes them.
    EXPECT_TRUE(previewer->OnKeyDown(lv::gui::CInputDispatcher::KeyEnter, 0, 0, 0))
        << "the modal window answers for the keys";
    EXPECT_EQ(Shown(*previewer), std::vector<std::string>{"back"});
}
