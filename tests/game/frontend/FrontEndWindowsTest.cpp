#include "game/frontend/Branch.h"
#include "game/frontend/DifficultyWindow.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/MoreGamesDialog.h"
#include "game/frontend/OptionsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/HudClock.h"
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
#include "graphics/LogCapture.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureManager.h"
#include "gui/CheckboxWidget.h"
#include "platform/Desktop.h"
#include "platform/d3d9/RecordingDirect3D.h"

#include <filesystem>
#include <fstream>
#include "gui/GuiServices.h"
#include "gui/InputDispatcher.h"
#include "gui/LabelWidget.h"
#include "gui/WidgetFactory.h"

using game::CGenericDialog;
using lv::gui::CBaseWidget;

namespace {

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
    <label_widget id="yes_button" x="100" y="150" width="90" height="30"/>
    <label_widget id="no_button" x="210" y="150" width="70" height="30"/>
  </window>
  <window id="options_window"><label_widget id="ok_button" width="10" height="10"/><label_widget id="other" width="10" height="10"/></window>
  <window id="extras_window"><label_widget id="back_btn" width="10" height="10"/><label_widget id="ok_button" width="10" height="10"/></window>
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
</GUI>
<GUITemplates/>
<settings sg="guide.pdf"/>
</root>
)";

class FrontEndWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        lv::gui::CWidgetFactory::RegisterWidgetTypes();
        ASSERT_TRUE(m_Settings.LoadXmlText(kFrontEndGui));
        lv::gui::CGuiServices& gui = lv::gui::CGuiServices::Instance();
        gui.Reset();
        gui.Settings = [this] { return &m_Settings; };
        gui.ScreenSize = [] { return CPoint2i(1366, 768); };
    }
    void TearDown() override { lv::gui::CGuiServices::Instance().Reset(); }

    static CBaseWidget* Child(const CBaseWidget& window, const char* name)
    {
        return window.FindChild(CFixedString(name), false).get();
    }
    static bool IsDropped(const CBaseWidget* widget)
    {
        return (widget->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Closed)) ==
               (CBaseWidget::Hidden | CBaseWidget::Closed);
    }

    lv::core::CSettings m_Settings;
};

struct SHandlerLog
{
    std::vector<std::string> Calls;
};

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
    EXPECT_NE(CGenericDialog::CreateWithTitle(0)->GetTitleLabel(), nullptr);
}

TEST_F(FrontEndWindows, DialogButtonsRunTheirHandlerThenClose)
{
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
        dialog->SetOkHandler(&DeclineHandler)->SetYesHandler(&ConfirmHandler)->SetNoHandler(&DeclineHandler);
        dialog->SetUserData(&log);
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
    lv::gui::CBaseWindow::Ptr owner(new lv::gui::CBaseWindow(CFixedString("owner")));
    owner->SetPosition(100, 50);

    CGenericDialog::Ptr yesNo = CGenericDialog::Create(CGenericDialog::ModeYesNo);
    yesNo->SetMessageText(u"Sure?");
    EXPECT_EQ(yesNo->GetMessageLabel()->GetText(), u"Sure?");
    owner->ShowModal(yesNo);
    const CVector2 size = yesNo->GetSize();
    ASSERT_GT(size.X, 0.0f);
    // The places the window's layout gave the buttons before the dialog was shown.
    CGenericDialog::Ptr reference = CGenericDialog::Create(CGenericDialog::ModeYesNo);
    const CVector2 yes = Child(*reference, "yes_button")->GetPosition();
    const float gap = Child(*reference, "no_button")->GetPosition().X - (yes.X + 90);
    EXPECT_FLOAT_EQ(Child(*yesNo, "yes_button")->GetPosition().X, size.X / 2 - 90 - gap / 2);
    EXPECT_FLOAT_EQ(Child(*yesNo, "no_button")->GetPosition().X, size.X / 2 + gap / 2);
    EXPECT_FLOAT_EQ(Child(*yesNo, "no_button")->GetPosition().Y, yes.Y);
    EXPECT_FLOAT_EQ(yesNo->GetPosition().X, (1366 - size.X) / 2 - 100);
    EXPECT_FLOAT_EQ(yesNo->GetPosition().Y, (768 - size.Y) / 2 - 50);

    CGenericDialog::Ptr ok = CGenericDialog::Create(CGenericDialog::ModeOk);
    owner->ShowModal(ok);
    EXPECT_FLOAT_EQ(Child(*ok, "ok_button")->GetPosition().X, (ok->GetSize().X - 80) / 2);
    EXPECT_FLOAT_EQ(Child(*ok, "ok_button")->GetPosition().Y, yes.Y - 55);
}

TEST_F(FrontEndWindows, OptionsAndExtrasCloseOnlyFromTheirButtons)
{
    game::COptionsWindow::Ptr options(new game::COptionsWindow());
    EXPECT_EQ(options->GetName().CompareText("options_window"), 0);
    options->OnEvent("pressed", Child(*options, "other"));
    EXPECT_EQ(options->GetFlags() & CBaseWidget::Closed, 0u);
    options->OnEvent("pressed", Child(*options, "ok_button"));
    EXPECT_NE(options->GetFlags() & CBaseWidget::Closed, 0u);

    game::CExtrasWindow::Ptr extras(new game::CExtrasWindow(true, false));
    EXPECT_TRUE(extras->IsOpenedFromGame());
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
    EXPECT_EQ(extras->GetPosition(true), CVector2(0, 0));
    const CBaseWidget* back = Child(*extras, "back_btn");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPosition(), CVector2(1366 - 144, 6));

    extras->OnKeyDown(lv::gui::CInputDispatcher::KeyEnter, 0, 0, 0);
    EXPECT_EQ(extras->GetFlags() & CBaseWidget::Closed, 0u);
    EXPECT_TRUE(extras->OnKeyDown(lv::gui::CInputDispatcher::KeyEscape, 0, 0, 0));
    EXPECT_NE(extras->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndWindows, MainMenuKeepsItsFlagsAndOpensTheExtrasWhenAsked)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(false, true, false, false));
    EXPECT_FALSE(menu->GetProfilesExisted());
    EXPECT_TRUE(menu->GetIntro());
    EXPECT_NE(Child(*menu, "quit_button"), nullptr);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    // Quitting asks first; without an application the answer has nothing to end.
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    auto* question = dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMode(), CGenericDialog::ModeYesNo);
    menu->CloseModal();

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
    dialog->OnEvent("pressed", Child(*dialog, "no_button"));
    EXPECT_EQ(owner->GetModalWindow(), dialog) << "dropped on the next update, not at once";
    owner->Update();
    EXPECT_EQ(owner->GetModalWindow(), nullptr);

    lv::gui::CBaseWindow::Ptr next(new lv::gui::CBaseWindow(CFixedString("next")));
    CGenericDialog::Ptr asking = CGenericDialog::Create(CGenericDialog::ModeOkCancel);
    asking->SetOkHandler(&OpenFollowUpWindow)->SetUserData(next.get());
    owner->ShowModal(asking);
    asking->OnEvent("pressed", Child(*asking, "ok_button"));
    EXPECT_NE(asking->GetFlags() & CBaseWidget::Closed, 0u);
    owner->Update();
    EXPECT_EQ(owner->GetModalWindow(), next);

    // With a title the pair keeps the template's gap too.
    CGenericDialog::Ptr titled = CGenericDialog::CreateWithTitle(CGenericDialog::ModeOkCancel);
    owner->ShowModal(titled);
    const float width = titled->GetSize().X;
    // The places the window's layout gave the buttons before the dialog was shown.
    CGenericDialog::Ptr reference = CGenericDialog::CreateWithTitle(CGenericDialog::ModeOkCancel);
    const CVector2 yes = Child(*reference, "yes_button")->GetPosition();
    const float gap = Child(*reference, "no_button")->GetPosition().X - (yes.X + 90);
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
    void SetUp() override
    {
        FrontEndWindows::SetUp();
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
        lv::platform::InstallRecordingDirect3D();
        lv::graphics::GetGraphicsDevice().Release(false);
        ASSERT_TRUE(lv::graphics::GetGraphicsDevice().CreateOrReset(nullptr, 0, 0, false));
        game::CGameWindow::SetClock(&m_Clock.Time());
        // The menu's sounds, recorded by name.
        m_Folder.Write("main_menu_music.ogg", "dummy");
        m_Folder.Write("main_menu.ogg", "dummy");
        m_Folder.Write("properties/sounds.xml", "<?xml version=\"1.0\"?>\n<sounds><sound id=\"main_menu_music\" "
                                                "file=\"main_menu_music.ogg\"/><sound id=\"main_menu\" "
                                                "file=\"main_menu.ogg\" repeat=\"-1\"/></sounds>\n");
        lv::sound::CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.Load());
        m_Audio.LoadSoundTypes(declarations);
        game::CGameWindow::SetAudio(&m_Audio);
        game::CProfileManager::DestroyInstance();
        game::CProfileManager* profiles =
            game::CProfileManager::CreateInstance(game::CProfileManager::Folder(u"saves"));
        profiles->SetCurrentProfile(profiles->AddProfile(u"Ann"));
    }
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
        for (u32 k = 0; k < ms / 40; ++k)
            ASSERT_TRUE(writer.AddFrame(lv::content::CYuvFrame(64, 48, 120)));
        std::filesystem::create_directories(m_Folder.Path() / "video");
        ASSERT_TRUE(writer.WriteFile(m_Folder.Path() / "video/main_menu.webm"));
    }
    void Step(CBaseWidget& widget, s32 ms)
    {
        m_Clock.Advance(ms);
        widget.UpdateAll();
        m_Audio.Update();
    }
    // The voices of a sound still playing.
    s32 Playing(const std::string& sound) const
    {
        s32 n = 0;
        for (const auto& voice : m_Pool.m_Voices)
            n += voice->m_OpenedFile == sound + ".ogg" && voice->m_State == CRecordingVoice::StatePlaying ? 1 : 0;
        return n;
    }
    // Every menu button but the skip button shows at the alpha and takes presses or not.
    static void ExpectButtons(game::CMainMenuWindow& menu, s32 alpha, bool enabled)
    {
        for (const char* name : {"play_button", "options_button", "credits_btn", "extras_button", "quit_button",
                                 "change_player_button", "welcome_label"}) {
            EXPECT_EQ(Child(menu, name)->GetColor().A, alpha) << name;
            EXPECT_EQ((Child(menu, name)->GetFlags() & CBaseWidget::Disabled) == 0, enabled) << name;
        }
    }
    static s32 Alpha(const game::CBranch& branch) { return branch.GetImage()->GetColor().A; }
    static game::SProfileValues& Values() { return *game::CProfileManager::Instance()->GetCurrentValues(); }

    CTempFolder m_Folder;
    hudtest::CHudClock m_Clock;
    CRecordingVoicePool m_Pool;
    lv::sound::CAudioManager m_Audio{m_Clock.Time(), &m_Pool};
    std::filesystem::path m_SavedDirectory;
};

} // namespace

TEST_F(FrontEndMenu, SplashShowsEachLogoWithItsFadesAndSkipsByClick)
{
    for (int n = 1; n <= 5; ++n)
        WriteLogo(n, 40, 30);
    {
        game::CBranch::Ptr branch(new game::CBranch());
        ASSERT_EQ(branch->GetLogoCount(), 5u);
        EXPECT_EQ(branch->GetCurrentTiming()->Duration, 4000u);
        EXPECT_EQ(branch->GetCurrentTiming()->Fade, 2000u);
        EXPECT_FLOAT_EQ(branch->GetImage()->GetPosition().X, (1366 - 40) / 2.0f);
        for (int i = 0; i < 10; ++i)
            Step(*branch, 100);
        EXPECT_EQ(Alpha(*branch), 127) << "1000 ms into the first logo";
        Step(*branch, 250);
        EXPECT_FLOAT_EQ(branch->GetElapsed(), 1100) << "a long frame counts 100 ms";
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
        EXPECT_FALSE(branch->IsFinished());
        Step(*branch, 100);
        Step(*branch, 0);
        EXPECT_TRUE(branch->IsFinished());
    }
    {
        game::CBranch::Ptr branch(new game::CBranch());
        for (int i = 0; i < 4; ++i)
            Step(*branch, 100);
        EXPECT_TRUE(branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0));
        EXPECT_EQ(branch->GetLogoCount(), 5u) << "a click within 500 ms does nothing";
        Step(*branch, 100);
        Step(*branch, 100);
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
        EXPECT_EQ(branch->GetLogoCount(), 1u);
        for (int i = 0; i < 6; ++i)
            Step(*branch, 100);
        branch->OnMouseDown(CPoint2i(5, 5), 0, 0, 0);
        EXPECT_EQ(branch->GetLogoCount(), 0u);
        // Nothing of the dropped logo is left to draw.
        EXPECT_EQ(branch->GetImage()->GetImage().GetImage(), nullptr);
        Step(*branch, 0);
        EXPECT_TRUE(branch->IsFinished());
        std::filesystem::remove(m_Folder.Path() / "branch/logo5.jpg");
    }
    // Missing pictures and one of 2 x 2 are left out; with none usable the first update ends it.
    std::filesystem::remove(m_Folder.Path() / "branch/logo1.jpg");
    WriteLogo(3, 2, 2);
    game::CBranch::Ptr some(new game::CBranch());
    EXPECT_EQ(some->GetLogoCount(), 2u);
    EXPECT_EQ(some->GetCurrentTiming()->Duration, 5000u);
    std::filesystem::remove_all(m_Folder.Path() / "branch");
    game::CBranch::Ptr none(new game::CBranch());
    EXPECT_EQ(none->GetLogoCount(), 0u);
    Step(*none, 16);
    EXPECT_TRUE(none->IsFinished());
}

// The first main menu of a process shows the splash and the intro: each of these tests runs in a
// process of its own.
TEST_F(FrontEndMenu, FirstStartCannotSkipTheIntroAndTheMenuFadesInOverItsLastSecond)
{
    GAME_RUN_IN_FRESH_PROCESS();
    WriteIntro(2000);
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(false, true, false, false));
    CBaseWidget* skip = Child(*menu, "skip_btn");
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled) << "no profile before this start";
    ExpectButtons(*menu, 0, false);
    Step(*menu, 16);
    ASSERT_NE(menu->GetBranch(), nullptr);
    // No logos: the splash ends on its first update, the intro starts on the next frame.
    Step(*menu, 16);
    EXPECT_EQ(menu->GetBranch(), nullptr);
    ASSERT_TRUE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCountdown(), 2000);
    EXPECT_EQ(Playing("main_menu_music"), 1);
    EXPECT_EQ(menu->GetMenuMusic(), 0);
    // Until 1000 ms are left the film plays alone; no press but the skip button's counts.
    for (int i = 0; i < 9; ++i)
        Step(*menu, 100);
    EXPECT_EQ(menu->GetCountdown(), 1100);
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    Step(*menu, 100);
    EXPECT_EQ(menu->GetCountdown(), 1000);
    ExpectButtons(*menu, 204, false);
    EXPECT_EQ(menu->GetVideoAlpha(), 255);
    ASSERT_NE(menu->GetMenuMusic(), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    EXPECT_FLOAT_EQ(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 0);
    Step(*menu, 100);
    EXPECT_EQ(menu->GetVideoAlpha(), 229);
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_EQ(menu->GetModalWindow(), nullptr) << "900 ms left: still ignored";
    Step(*menu, 100);
    ExpectButtons(*menu, 255, true);
    EXPECT_EQ(Child(*menu, "more_games_button")->GetFlags() & CBaseWidget::Disabled, CBaseWidget::Disabled);
    menu->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_NE(menu->GetModalWindow(), nullptr) << "800 ms left: usable";
    menu->CloseModal();
    for (int i = 0; i < 5; ++i)
        Step(*menu, 100);
    EXPECT_NEAR(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 700 * 100 / 1500.0, 1.5) << "700 ms of the 1500 ms rise";
    EXPECT_EQ(Playing("main_menu_music"), 1);
    // The film ends: it closes, its music stops, the menu music goes on.
    for (int i = 0; i < 5; ++i)
        Step(*menu, 100);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled);
}

TEST_F(FrontEndMenu, ReturningPlayerSkipsTheIntroButNotTheSplashAndASecondMenuHasNone)
{
    GAME_RUN_IN_FRESH_PROCESS();
    WriteIntro(2000);
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, true, false, false));
    CBaseWidget* skip = Child(*menu, "skip_btn");
    EXPECT_EQ(skip->GetFlags(), 0u);
    Step(*menu, 16);
    ASSERT_NE(menu->GetBranch(), nullptr);
    // A skip while the splash runs is forgotten once the intro starts.
    menu->OnEvent("pressed", skip);
    Step(*menu, 16);
    ASSERT_TRUE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCountdown(), 2000);
    Step(*menu, 100);
    menu->OnEvent("pressed", skip);
    EXPECT_EQ(Playing("main_menu_music"), 1);
    // The next frame ends the intro: the film and its music stop, the menu music rises, every
    // button shows and takes presses.
    Step(*menu, 16);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
    EXPECT_FLOAT_EQ(m_Audio.GetSoundVolume(menu->GetMenuMusic()), 0);
    ExpectButtons(*menu, 255, true);
    EXPECT_EQ(skip->GetFlags(), CBaseWidget::Hidden | CBaseWidget::Disabled);

    // A second menu with the intro in the same run never starts it.
    game::CMainMenuWindow::Ptr again(new game::CMainMenuWindow(true, true, false, false));
    for (int i = 0; i < 5; ++i)
        Step(*again, 16);
    EXPECT_EQ(again->GetBranch(), nullptr);
    EXPECT_FALSE(again->IsIntroRunning());
    ExpectButtons(*again, 0, false);
}

TEST_F(FrontEndMenu, WithoutTheFilmTheIntroEndsOnTheNextFrames)
{
    GAME_RUN_IN_FRESH_PROCESS();
    CScratchLogCapture log;
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, true, false, false));
    Step(*menu, 16);
    Step(*menu, 16);
    EXPECT_TRUE(menu->IsIntroRunning());
    EXPECT_EQ(menu->GetCountdown(), 0);
    EXPECT_TRUE(log.Contains("Can't load video 'video/main_menu.webm'.")) << log.Text();
    Step(*menu, 16);
    ExpectButtons(*menu, 255, true);
    Step(*menu, 16);
    EXPECT_FALSE(menu->IsIntroRunning());
    EXPECT_EQ(Playing("main_menu_music"), 0);
    EXPECT_EQ(Playing("main_menu"), 1);
}

TEST_F(FrontEndMenu, MenuLaysOutWithoutCrossPromotionAndGreetsThePlayer)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    menu->OnActivate();
    EXPECT_FALSE(menu->IsCrossPromotionAvailable());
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
    EXPECT_EQ(Child(*menu, "more_games_button")->GetFlags() & 3u, 3u);
    EXPECT_EQ(Child(*menu, "guide_button")->GetFlags() & 3u, 0u);
    for (const char* bonus : {"bonus_button", "bonus_button_locked", "bonus_btn_back", "bonus_btn_back_open"})
        EXPECT_EQ(Child(*menu, bonus)->GetFlags() & 3u, 3u) << bonus;
    auto* welcome = dynamic_cast<lv::gui::CLabelWidget*>(Child(*menu, "welcome_label"));
    EXPECT_EQ(welcome->GetText(), u"Ann");
    EXPECT_FALSE(menu->GetIntro());
    EXPECT_FALSE(menu->IsIntroRunning());
}

TEST_F(FrontEndMenu, EveryMenuUnmountsTheStreamPacksAndPlayMountsTheStreamsPair)
{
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
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    for (const char* pack : packs)
        EXPECT_FALSE(files.IsPackMounted(pack)) << pack;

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
        game::UnmountStreamPacks();
        for (const std::string& pack : c.Before)
            ASSERT_TRUE(files.MountPack(pack.c_str()));
        game::CMainMenuWindow::MountStreamPacks(c.Stream);
        std::vector<std::string> mounted;
        for (const char* pack : packs)
            if (files.IsPackMounted(pack))
                mounted.push_back(pack);
        EXPECT_EQ(mounted, c.After) << c.Stream;
    }
    game::UnmountStreamPacks();
}

TEST_F(FrontEndMenu, PlayAsksForTheDifficultyOrShowsTheStoryIsOverAndQuitAsks)
{
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    Values().Standart = true;
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    auto* over = dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->GetMode(), CGenericDialog::ModeOk);
    EXPECT_FALSE(menu->IsStarting());
    menu->CloseModal();

    Values().Standart = false;
    Values().Difficulty = 0;
    menu->OnEvent("pressed", Child(*menu, "play_button"));
    auto* difficulty = dynamic_cast<game::CDifficultyWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(difficulty, nullptr);
    EXPECT_FLOAT_EQ(difficulty->GetPosition().X, 1366 / 2.0f - 150);
    EXPECT_FLOAT_EQ(difficulty->GetPosition().Y, 768 / 2.0f - 100 - 100);
    EXPECT_EQ(Values().Difficulty, 1);
    EXPECT_TRUE(difficulty->GetEasy()->IsChecked());
    EXPECT_FALSE(difficulty->GetHard()->IsChecked());
    // "easy" twice stays checked; hard then easy are radio buttons.
    difficulty->OnEvent("check_changed", difficulty->GetEasy());
    difficulty->OnEvent("check_changed", difficulty->GetEasy());
    EXPECT_TRUE(difficulty->GetEasy()->IsChecked());
    difficulty->OnEvent("check_changed", difficulty->GetHard());
    EXPECT_EQ(Values().Difficulty, 2);
    EXPECT_TRUE(difficulty->GetHard()->IsChecked());
    EXPECT_FALSE(difficulty->GetEasy()->IsChecked());
    // Cancel leaves no difficulty, so the next play asks again.
    difficulty->OnEvent("pressed", Child(*difficulty, "cancel"));
    EXPECT_EQ(Values().Difficulty, 0);
    EXPECT_NE(difficulty->GetFlags() & CBaseWidget::Closed, 0u);
    Step(*menu, 16);
    EXPECT_EQ(menu->GetModalWindow(), nullptr);

    // OK tells the menu: "start_game" without a sender.
    struct CListener : lv::gui::CBaseWindow
    {
        CListener() : lv::gui::CBaseWindow(CFixedString("listener")) {}
        void OnEvent(const char* name, CBaseWidget* sender) override { Events.push_back(std::string(name) + (sender ? "+" : "")); }
        std::vector<std::string> Events;
    };
    boost::intrusive_ptr<CListener> listener(new CListener());
    game::CDifficultyWindow::Ptr window(new game::CDifficultyWindow());
    listener->ShowModal(window);
    window->OnEvent("pressed", Child(*window, "ok"));
    EXPECT_EQ(listener->Events, std::vector<std::string>{"start_game"});
    EXPECT_EQ(window->GetFlags() & CBaseWidget::Closed, 0u);
}

TEST_F(FrontEndMenu, RestoreFailureMessageTakesTheNameOnlyForTheFirstString)
{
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
    std::filesystem::create_symlink(outside.Path() / "x", m_Folder.Path() / "link");
    std::vector<std::string> opened;
    lv::platform::SetDesktopOpenRecorder([&](const std::string& target) { opened.push_back(target); });
    CScratchLogCapture log;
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
            EXPECT_EQ(std::filesystem::path(opened[0]), std::filesystem::canonical(m_Folder.Path() / c.Value));
        } else if (!c.Value.empty()) {
            EXPECT_TRUE(log.Contains("the guide '" + c.Value + "'")) << c.Value;
        }
    }
    // The button opens what the setting "sg" names.
    game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
    opened.clear();
    menu->OnEvent("pressed", Child(*menu, "guide_button"));
    EXPECT_EQ(opened.size(), 1u);
    lv::platform::SetDesktopOpenRecorder(nullptr);
}

namespace {

// An "ovk.xml" of the given links with every value present, its picture "promo.png".
std::string OvkText(const std::string& links,
                    const std::string& values = "<ButtonTitle>More</ButtonTitle><DialogTitle>Games</DialogTitle>"
                                                "<image>promo.png</image>")
{
    return "<ovk>\n" + values + "\n<links>\n" + links + "\n</links>\n</ovk>\n";
}

std::string OvkLink(int x, int y, int width, int height, const std::string& target)
{
    return "<URL x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">" + target + "</URL>\n";
}

class FrontEndCrossPromotion : public FrontEndMenu
{
protected:
    void SetUp() override
    {
        FrontEndMenu::SetUp();
        WritePicture("promo.png", 40, 30);
    }
    void TearDown() override
    {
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
    WritePicture("tiny.png", 2, 2);
    std::string many;
    for (int i = 0; i < 21; ++i)
        many += OvkLink(i, 0, 1, 1, "https://example.org/" + std::to_string(i));
    const std::string good = OvkLink(60, 70, 220, 200, "https://example.org/a");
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
            EXPECT_EQ(promotion.GetLinks().GetCount(), c.Links);
            EXPECT_EQ(promotion.GetLinks().GetSelected(), -1);
            EXPECT_EQ(promotion.GetButton(), more);
            ASSERT_NE(promotion.GetPicture(), nullptr);
            EXPECT_EQ(promotion.GetPicture()->GetWidth(), 40);
            EXPECT_EQ(promotion.GetPicture()->GetHeight(), 30);
            const CFloatRect& first = promotion.GetLinks().GetRegion(0);
            EXPECT_EQ(first.X, c.Links == 20 ? 0 : 60);
            EXPECT_EQ(first.Width, c.Links == 20 ? 1 : 220);
            EXPECT_EQ(promotion.GetLinks().GetTarget(c.Links - 1),
                      c.Links == 20 ? u"https://example.org/19" : (c.Links == 1 ? u"https://example.org/a" : u"https://example.org/b"));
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
            EXPECT_EQ(more->GetPosition(), CVector2(10000, 10000));
            EXPECT_FLOAT_EQ(Child(*menu, "quit_button")->GetPosition().X, 914);
            EXPECT_TRUE(log.Contains(c.Log)) << log.Text();
            // The button does nothing; the menu works on.
            menu->OnEvent("pressed", more);
            EXPECT_EQ(menu->GetModalWindow(), nullptr);
            menu->OnEvent("pressed", Child(*menu, "quit_button"));
            EXPECT_NE(dynamic_cast<CGenericDialog*>(menu->GetModalWindow().get()), nullptr);
        }
    }
    const struct
    {
        float X, Y, Width, Height;
    } second = {7, -5, 30, 20};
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
    EXPECT_FALSE(promotion.Attach(nullptr));
}

TEST_F(FrontEndCrossPromotion, TheFileIsReadToItsFirst8191Characters)
{
    // 20000 characters, a CR LF among them read as one.
    std::string text = "ab\r\ncd" + std::string(20000 - 6, 'x');
    WriteOvk(text);
    bool opened = false;
    const WString read = game::CCrossPromotion::ReadFileText("ovk.xml", &opened);
    EXPECT_TRUE(opened);
    ASSERT_EQ(read.size(), game::CCrossPromotion::kMaxTextLength);
    EXPECT_EQ(read.substr(0, 6), u"ab\ncdx");
    EXPECT_EQ(read.back(), u'x');
    game::CCrossPromotion::ReadFileText("missing.xml", &opened);
    EXPECT_FALSE(opened);
    // A good file stays good with any length of text after it.
    WriteOvk(OvkText(OvkLink(1, 2, 3, 4, "https://example.org/a")) + std::string(20000, ' '));
    game::CCrossPromotion promotion;
    EXPECT_TRUE(promotion.LoadFile());
}

TEST_F(FrontEndCrossPromotion, DialogReportsItsLinksAndCloseAndTheMenuOpensOnlyWebLinks)
{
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
    EXPECT_EQ(dialog->GetPosition(), CVector2((1366 - 400) / 2, (768 - 300) / 2));
    ASSERT_NE(dialog->GetCloseButton(), nullptr);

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
        EXPECT_TRUE(menu->OnMouseDown(at, 1, 0, 0));
        menu->OnMouseDown(at, 1, 0, 1);
        EXPECT_EQ(menu->GetModalWindow(), nullptr) << "the menu closes the dialog";
        if (press.Opened) {
            EXPECT_EQ(opened, std::vector<std::string>{press.Opened});
            EXPECT_EQ(promotion.GetLastOpenedLink(), Utf8ToWide(press.Opened));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log.Contains(press.Logged)) << log.Text();
        }
    }

    // Outside every region (and between them) the press is not the dialog's.
    dialog = open();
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
    dialog->OnEvent("pressed", Child(*menu, "quit_button"));
    EXPECT_EQ(menu->GetModalWindow().get(), dialog);
    dialog->OnEvent("pressed", dialog->GetCloseButton());
    EXPECT_EQ(menu->GetModalWindow(), nullptr);
    EXPECT_TRUE(opened.empty());
    // The menu ignores both events without a dialog open.
    menu->OnEvent(game::CCrossPromotion::GetOpenLinkEventName(), nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST_F(FrontEndCrossPromotion, DialogWithoutItsWindowHasNoCloseButtonAndStillFindsLinks)
{
    lv::core::CSettings bare;
    ASSERT_TRUE(bare.LoadXmlText("<?xml version=\"1.0\"?>\n<root><GUI/><GUITemplates/></root>\n"));
    lv::gui::CGuiServices::Instance().Settings = [&bare] { return &bare; };
    game::CCrossPromotionLinks links;
    ASSERT_TRUE(links.Add(CFloatRect(0, 0, 10, 10), u"https://example.org/a"));
    game::CMoreGamesDialog::Ptr dialog(new game::CMoreGamesDialog(&links, nullptr));
    EXPECT_EQ(dialog->GetCloseButton(), nullptr);
    // No listener: the press is still the dialog's, and nothing else happens.
    EXPECT_TRUE(dialog->OnMouseDown(CPoint2i(9, 9), 0, 0, 0));
    EXPECT_EQ(links.GetSelected(), 0);
    EXPECT_FALSE(dialog->OnMouseDown(CPoint2i(10, 9), 0, 0, 0));
    EXPECT_EQ(links.GetSelected(), -1);
    // A full table takes no more.
    for (int i = 1; i < game::CCrossPromotionLinks::kMaxLinks; ++i)
        EXPECT_TRUE(links.Add(CFloatRect(), u"x"));
    EXPECT_FALSE(links.Add(CFloatRect(), u"x"));
    EXPECT_EQ(links.GetCount(), game::CCrossPromotionLinks::kMaxLinks);
}
