/*
 * Runs the main menu. On the run's first menu with an intro, a logo splash child plays first, then
 * the intro video and its music, whose end fades the video out and the buttons in. Otherwise the
 * menu, its clips and its music appear at once. Layout places the buttons for the current design
 * width. Refresh shows the profile's name and hides the bonus widgets. OnPressed turns button
 * presses into modal windows or a game start. StartGame saves the current profile, stops the audio
 * and hands over to CGameStart, whose callback OnGameStarting sets m_Starting so that later mouse
 * presses are ignored. Also mounts and unmounts the streaming packs and opens a guide file from
 * the program folder.
 */
#include "game/frontend/MainMenuWindow.h"

#include "anim/Clip.h"
#include "app/Application.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/frontend/CreditsWindow.h"
#include "game/frontend/DifficultyWindow.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GameStart.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/ProfilesWindow.h"
#include "game/play/GameWindow.h"
#include "graphics/WebMOpaqueVideo.h"
#include "gui/GuiServices.h"
#include "gui/LabelWidget.h"
#include "platform/Desktop.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace game {

namespace {

// Cleared when the first main menu of the run makes the logo splash.
bool g_FirstMenu = true;

constexpr float kDesignWidth = 1366;
constexpr float kDesignHeight = 768;
constexpr float kOffScreen = 2000;
constexpr float kNoCrossPromotion = 10000;
constexpr s32 kMenuMusicFadeMs = 1500;
constexpr s32 kStopAllFadeMs = 500;
constexpr s32 kAfterStoryMessage = 1906;
constexpr s32 kQuitQuestion = 19;
// Widgets with both flags neither show nor take clicks.
constexpr u32 kHiddenDisabled = lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled;
const char kIntroVideo[] = "video/main_menu.webm";
const char kIntroMusic[] = "main_menu_music";
const char kMenuMusic[] = "main_menu";
const char* const kBonusWidgets[] = {"bonus_btn_back_open", "bonus_btn_back", "bonus_button", "bonus_button_locked"};

CPoint2i DesignSize()
{
    return lv::gui::CGuiServices::Instance().GetScreenSize();
}

CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::Instance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

void QuitApplication(CGenericDialog*, void*)
{
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->Quit();
}

} // namespace

// Tries every pack a stream could have mounted: game1v1 through game4v3 from the loops, then
// game3v4 and game5. Only packs that are mounted get unmounted.
void UnmountStreamPacks()
{
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    char name[48];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) {
            std::snprintf(name, sizeof(name), "game%dv%d.pack", j, i);
            if (files.IsPackMounted(name))
                files.UnmountPack(name);
        }
    for (const char* last : {"game3v4.pack", "game5.pack"})
        if (files.IsPackMounted(last))
            files.UnmountPack(last);
}

// Only the first placeholder is replaced, whichever of %s and %ls comes first. For example, "Hi
// %ls, %s" with "Ann" becomes "Hi Ann, %s". A format with no placeholder comes back unchanged.
WString InsertName(WStringView format, WStringView name)
{
    WString text(format);
    size_t at = text.find(u"%s");
    size_t length = 2;
    const size_t wide = text.find(u"%ls");
    if (wide != WString::npos && (at == WString::npos || wide < at)) {
        at = wide;
        length = 3;
    }
    if (at != WString::npos)
        text.replace(at, length, name);
    return text;
}

CMainMenuWindow::CMainMenuWindow(bool profilesExisted, bool intro, bool openExtras, bool extrasArgument)
    : lv::gui::CBaseWindow(CFixedString("main_menu_window")), m_Video(std::make_unique<lv::graphics::CWebMOpaqueVideo>()),
      m_Background(std::make_unique<CClip>()), m_ButtonsClip(std::make_unique<CClip>()),
      m_ProfilesExisted(profilesExisted), m_Intro(intro), m_OpenExtras(openExtras), m_ExtrasArgument(extrasArgument)
{
    LoadWindow("main_menu_window");
    m_WelcomeLabel = dynamic_cast<lv::gui::CLabelWidget*>(Child("welcome_label"));
    m_ChangePlayerButton = Child("change_player_button");
    // Without cross promotion, the more-games button is parked far off-screen so it cannot be seen
    // or clicked.
    m_CrossPromotionAvailable = m_CrossPromotion.Attach(this);
    if (!m_CrossPromotionAvailable)
        if (lv::gui::CBaseWidget* more = Child("more_games_button"))
            more->SetPosition(kNoCrossPromotion, kNoCrossPromotion);

    const CPoint2i screen = DesignSize();
    // With the intro, the buttons start transparent for UpdateIntro to fade in. Without it, the
    // countdown is zero so the buttons take clicks at once, and the clips and music start here
    // rather than in StartIntro.
    if (intro) {
        SetButtonsAlpha(0);
    } else {
        m_Countdown = 0;
        m_VideoAlpha = 0;
        m_IntroRunning = false;
        StartMenuMusic();
        m_Background->Load(kMenuMusic, true);
        m_Background->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
        m_Background->Play();
        m_ButtonsClip->Load(m_CrossPromotionAvailable ? "main_menu_buttons_ovk" : "main_menu_buttons", true);
        m_ButtonsClip->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
    }

    if (lv::gui::CBaseWidget* skip = Child("skip_btn")) {
        skip->SetPosition(screen.X - skip->GetSize().X - 5, 20);
        skip->SetColor(CColor(0xFFFFFFFFu));
        if (intro) {
            SetButtonsDisabled(true);
            // During the intro, skip is offered only when profiles already existed; otherwise it
            // stays hidden and disabled.
            skip->SetFlags(profilesExisted ? 0u : kHiddenDisabled);
        } else {
            skip->SetFlags(kHiddenDisabled);
        }
    }
    // Coming back to the menu drops any streaming packs a game mounted.
    UnmountStreamPacks();
    ApplyLayout();
    Layout();
    // The extras window opens over the menu at once; extrasArgument becomes its skipUpdate.
    if (openExtras)
        ShowModal(new CExtrasWindow(false, extrasArgument));
}

CMainMenuWindow::~CMainMenuWindow() = default;

lv::gui::CBaseWidget* CMainMenuWindow::Child(const char* name) const
{
    return FindChild(CFixedString(name), false).get();
}

void CMainMenuWindow::Layout()
{
    const CPoint2i screen = DesignSize();
    // dx is half of how much narrower the screen is than the 1366-pixel design. The place
    // positions are for the full width and shift left by dx. For example, on a 1024-pixel screen
    // dx is 171, so play goes to 616 − 171 = 445.
    const float dx = (kDesignWidth - screen.X) / 2;
    const bool promoted = m_CrossPromotionAvailable;
    m_Background->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
    m_ButtonsClip->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
    if (lv::gui::CBaseWidget* skip = Child("skip_btn")) {
        skip->SetPosition(screen.X - skip->GetSize().X - 5, 20);
        skip->SetColor(CColor(0xFFFFFFFFu));
    }
    lv::gui::CBaseWidget* guide = Child("guide_button");
    // The guide button is hidden while the others move and is shown again at the end.
    if (guide) {
        guide->AddFlags(kHiddenDisabled);
        guide->SetPosition(kOffScreen, kOffScreen);
    }
    // XWithout applies without cross promotion: extras, credits and options move 100 right and
    // quit 100 left, closing the more-games gap.
    const struct
    {
        const char* Name;
        float X, Y, XWithout;
    } places[] = {
        {"play_button", 616, 601, 616},    {"extras_button", 613, 690, 713}, {"credits_btn", 214, 690, 314},
        {"options_button", 414, 690, 514}, {"quit_button", 1014, 690, 914},
    };
    for (const auto& place : places)
        if (lv::gui::CBaseWidget* widget = Child(place.Name))
            widget->SetPosition((promoted ? place.X : place.XWithout) - dx, place.Y);
    if (lv::gui::CBaseWidget* more = Child("more_games_button"))
        more->SetPosition(promoted ? 814 - dx : kNoCrossPromotion, promoted ? 690 : kNoCrossPromotion);
    // The title stands in the middle of the backdrop's panel, which the backdrop's clip keeps in
    // the middle of the screen however wide the design is.
    if (lv::gui::CBaseWidget* title = Child("title_label"))
        title->SetPosition((screen.X - title->GetSize().X) / 2, title->GetPosition().Y);
    float buttonWidth = 0;
    if (m_ChangePlayerButton) {
        buttonWidth = m_ChangePlayerButton->GetSize().X;
        // For example, a 1366 screen and a 200-pixel button give x = (342 + 200) / 2 + 10 = 281.
        m_ChangePlayerButton->SetPosition(((screen.X - 1024) + buttonWidth) / 2 + 10, 50);
    }
    if (m_WelcomeLabel) {
        const float before = m_WelcomeLabel->GetSize().X;
        m_WelcomeLabel->FitSize(false);
        // The label is refitted to its text. Its centring offset under the button uses its width
        // from before FitSize.
        m_WelcomeLabel->SetPosition(((screen.X - 1024) + buttonWidth) / 2 + 10 + (buttonWidth - before) / 2, 80);
    }
    // Runs on every layout, so bonus buttons stay off-screen and hidden whatever a widget file
    // set.
    for (const char* name : {"bonus_button", "bonus_button_locked"})
        if (lv::gui::CBaseWidget* bonus = Child(name)) {
            bonus->SetPosition(kOffScreen, kOffScreen);
            bonus->AddFlags(kHiddenDisabled);
        }
    if (guide)
        guide->RemoveFlags(kHiddenDisabled);
}

void CMainMenuWindow::Refresh()
{
    if (m_WelcomeLabel) {
        const CProfile* profile = CurrentProfile();
        m_WelcomeLabel->SetText(profile ? WStringView(profile->GetName().GetText()) : WStringView());
    }
    for (const char* name : kBonusWidgets)
        if (lv::gui::CBaseWidget* bonus = Child(name))
            bonus->AddFlags(kHiddenDisabled);
    if (lv::gui::CBaseWidget* guide = Child("guide_button"))
        guide->RemoveFlags(kHiddenDisabled);
}

void CMainMenuWindow::OnActivate()
{
    lv::gui::CBaseWindow::OnActivate();
    Refresh();
    Layout();
}

// The splash branch and the skip button are left as they are. SetFlags replaces a child's flags
// with Disabled alone. When re-enabling, the more-games button stays disabled unless cross
// promotion is available.
void CMainMenuWindow::SetButtonsDisabled(bool disable)
{
    for (const lv::gui::CBaseWidget::Ptr& child : GetChildren()) {
        if (!child || child.get() == m_Branch.get() || child->GetName().CompareText("skip_btn") == 0)
            continue;
        if (disable)
            child->SetFlags(Disabled);
        else if (m_CrossPromotionAvailable || child->GetName().CompareText("more_games_button") != 0)
            child->RemoveFlags(Disabled);
    }
}

void CMainMenuWindow::SetButtonsAlpha(s32 alpha)
{
    for (const lv::gui::CBaseWidget::Ptr& child : GetChildren())
        if (child && child.get() != m_Branch.get() && child->GetName().CompareText("skip_btn") != 0)
            child->SetColor(CColor::CColorArgb(alpha, 255, 255, 255));
}

void CMainMenuWindow::StartMenuMusic()
{
    // A nonzero handle means this menu already started its music, so it starts only once per menu.
    // The music begins silent and rises to full volume over 1.5 s.
    if (m_MenuMusic != 0)
        return;
    lv::sound::CAudioManager& audio = CGameWindow::GetAudio();
    m_MenuMusic = audio.Play(kMenuMusic);
    audio.SetSoundVolume(m_MenuMusic, 0, 0, 0);
    audio.ChangeSoundVolume(m_MenuMusic, 100, kMenuMusicFadeMs, 0);
}

void CMainMenuWindow::StartIntro()
{
    m_Video->Close();
    if (!m_Video->Open(kIntroVideo))
        lv::core::ShowMessageBoxF("Error", "Can't load video '%s'.", kIntroVideo);
    // A video that failed to open leaves a countdown of 0. After the first frame that takes time,
    // the countdown drops below zero and the next update ends the intro.
    m_Countdown = m_Video->IsOpen() ? static_cast<s32>(m_Video->GetDuration()) : 0;
    if (m_Video->IsOpen())
        m_Video->Update();
    CGameWindow::GetAudio().Play(kIntroMusic);
    const CPoint2i screen = DesignSize();
    m_Background->Load(kMenuMusic, true);
    m_Background->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
    m_Background->Play();
    m_IntroRunning = true;
    m_ButtonsClip->Load(m_CrossPromotionAvailable ? "main_menu_buttons_ovk" : "main_menu_buttons", true);
    m_ButtonsClip->SetPosition(CVector2(screen.X / 2.0f, screen.Y / 2.0f));
}

void CMainMenuWindow::HideSkipButton()
{
    if (lv::gui::CBaseWidget* skip = Child("skip_btn")) {
        skip->SetColor(CColor(0xFFFFFFFFu));
        skip->SetFlags(kHiddenDisabled);
    }
}

void CMainMenuWindow::EndIntro()
{
    // Ends the intro wherever it stands; it is reached both from a skip, which sets the countdown
    // to −1, and when the time runs out.
    HideSkipButton();
    StartMenuMusic();
    SetButtonsAlpha(255);
    m_Video->Close();
    CGameWindow::GetAudio().StopSoundsByName(kIntroMusic, 0);
    m_IntroRunning = false;
    SetButtonsDisabled(false);
}

void CMainMenuWindow::UpdateIntro()
{
    // A negative countdown means skip was pressed or time ran out.
    if (m_Countdown < 0) {
        EndIntro();
        return;
    }
    m_Countdown -= CGameWindow::GetClock().GetFrameDelta();
    if (m_Countdown <= kFadeStartMs) {
        StartMenuMusic();
        // Stays fully opaque while more than 1000 ms remain, then goes linearly to zero. For
        // example, 500 ms left gives alpha 127.
        m_VideoAlpha = std::clamp(static_cast<s32>(m_Countdown / 1000.0f * 255), 0, 255);
        lv::gui::CBaseWidget* skip = Child("skip_btn");
        if (m_Countdown > kButtonFadeEndMs) {
            // f scales the time left beyond the button fade's end so that 1000 ms becomes 255. The
            // buttons get 255 − f while skip gets f, so the buttons appear as skip fades out.
            const s32 f = static_cast<s32>((m_Countdown - kButtonFadeEndMs) / 1000.0f * 255);
            SetButtonsAlpha(255 - f);
            if (skip) {
                CColor color = skip->GetColor();
                color.A = static_cast<s16>(f);
                skip->SetColor(color);
            }
        } else {
            // Past that point, the buttons are opaque and enabled, and skip is hidden once.
            SetButtonsAlpha(255);
            if (skip && !(skip->GetFlags() & Hidden))
                HideSkipButton();
            SetButtonsDisabled(false);
        }
    }
    if (m_Video->IsOpen())
        m_Video->Update();
}

void CMainMenuWindow::Update()
{
    // Only the first intro menu of the run builds the splash. Clearing g_FirstMenu makes later
    // menus go straight on. The splash takes the largest u32 layer value.
    if (m_Intro && g_FirstMenu) {
        m_Branch = new CBranch();
        m_Branch->SetLayer(static_cast<u32>(-1));
        AddChild(m_Branch);
        g_FirstMenu = false;
    }
    // When the splash finishes it is removed and the intro starts; the clips skip their update
    // that frame.
    if (m_Branch && m_Branch->IsFinished()) {
        CloseChild(m_Branch.get());
        m_Branch.reset();
        StartIntro();
    } else {
        if (m_IntroRunning)
            UpdateIntro();
        m_Background->Update();
        m_ButtonsClip->Update();
    }
    // Children get no update until the countdown reaches the button fade's end, so the buttons
    // stay inert through the intro.
    if (m_Countdown <= kButtonFadeEndMs)
        lv::gui::CBaseWindow::Update();
    // Once per menu: the moment its buttons take clicks, past the logo splash and the intro.
    if (!m_ShownLogged && !m_Branch && m_Countdown <= kButtonFadeEndMs) {
        m_ShownLogged = true;
        lv::core::CLog::Instance().Print("game", 1, "main menu shown");
    }
}

void CMainMenuWindow::Draw(lv::graphics::CRenderer& renderer)
{
    m_Background->Draw(renderer);
    m_ButtonsClip->Draw(renderer);
    if (m_IntroRunning && m_Video->IsOpen()) {
        // The video is drawn at the full design size and shifted by −dx, so its centre stays at
        // the screen's centre.
        const float dx = (kDesignWidth - DesignSize().X) / 2;
        m_Video->Draw(renderer, -dx, 0, kDesignWidth, kDesignHeight, CColor::CColorArgb(m_VideoAlpha, 255, 255, 255));
    }
    lv::gui::CBaseWindow::Draw(renderer);
}

bool CMainMenuWindow::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    // Once a game is starting, no press reaches the buttons; this applies to mouse up as well.
    return !m_Starting && lv::gui::CBaseWindow::OnMouseDown(point, button, keyFlags, pass);
}

bool CMainMenuWindow::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    return !m_Starting && lv::gui::CBaseWindow::OnMouseUp(point, button, keyFlags, pass);
}

void CMainMenuWindow::PrefetchStartPictures()
{
    CBranch::PrefetchLogos();
    CCrossPromotion::PrefetchPicture();
}

void CMainMenuWindow::MountStreamPacks(s32 stream)
{
    // The stream picks two packs: 0 gives game2v1 and game4v1; 10 gives game2v2 and game4v1; 11
    // gives game2v2 and game4v2; any other value gives game2v3 and game4v3. Mounting is skipped
    // when the test pack is already mounted. For stream 11 the test is game4v2, so game2v2 left
    // mounted by stream 10 does not block it.
    const char* test = "game2v3.pack";
    const char* first = "game2v3.pack";
    const char* second = "game4v3.pack";
    if (stream == 0) {
        test = first = "game2v1.pack";
        second = "game4v1.pack";
    } else if (stream == 10) {
        test = first = "game2v2.pack";
        second = "game4v1.pack";
    } else if (stream == 11) {
        test = "game4v2.pack";
        first = "game2v2.pack";
        second = "game4v2.pack";
    }
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    if (files.IsPackMounted(test))
        return;
    files.MountPack(first);
    files.MountPack(second);
}

bool CMainMenuWindow::StartGame(bool otherPart, bool thirdPart, bool unused)
{
    // A second start while one is in progress is refused.
    if (m_Starting)
        return false;
    // The difficulty the player just chose lives in memory only: stored now, it outlasts a game
    // that ends without quitting. Only the player's own file holds it; the other players' files
    // and settings.xml are left alone, each durable write being a wait on the disk.
    if (CProfileManager* profiles = CProfileManager::Instance())
        profiles->SaveProfile(profiles->GetCurrentProfile());
    CGameWindow::GetAudio().StopAll(kStopAllFadeMs);
    // False also when the start failed and a message now waits for its OK.
    return m_GameStart.Start(otherPart, thirdPart, unused);
}

void CMainMenuWindow::OnGameStarting(lv::gui::CBaseWindow& menu)
{
    // CGameStart passes its host, which is this menu, so the cast recovers it.
    static_cast<CMainMenuWindow&>(menu).m_Starting = true;
}

// Opens the named file only if, after links and ".." are resolved against the working folder, it
// is a regular file below that folder. An empty value returns false without a log entry. Any
// filesystem error or an outside file is logged and returns false.
bool CMainMenuWindow::OpenGuide(const std::string& value)
{
    if (value.empty())
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::current_path(error), error);
    std::filesystem::path target;
    if (!error)
        target = std::filesystem::canonical(folder / value, error);
    bool inside = !error && std::filesystem::is_regular_file(target, error) && !error;
    if (inside) {
        const auto mismatch = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
        // Every folder component must match and the target must have more. For example, /app holds
        // /app/doc/g.pdf but not /appx/g.pdf, whose second component differs.
        inside = mismatch.first == folder.end() && mismatch.second != target.end();
    }
    if (!inside) {
        lv::core::CLog::Instance().Print("game", 2, "main menu: the guide '%s' is no file of the program folder",
                                         value.c_str());
        return false;
    }
    return lv::platform::OpenWithDesktop(target.c_str());
}

bool CMainMenuWindow::OpenGuideSetting()
{
    // The application's own settings group, wherever the files put it.
    const lv::core::CSettings* settings = lv::gui::CGuiServices::Instance().GetSettings();
    const lv::core::CSettingsGroup* group = settings ? settings->FindChild("settings", true) : nullptr;
    // The group's "sg" attribute names the guide; a missing settings object or group gives an
    // empty name, which returns false.
    return OpenGuide(group ? group->GetAttribute("sg") : std::string());
}

void CMainMenuWindow::OnPressed(const CFixedString& name)
{
    // While the intro still holds the buttons, only skip responds, and it ends the intro on the
    // next update.
    if (m_Countdown > kButtonFadeEndMs) {
        if (name.CompareText("skip_btn") == 0)
            m_Countdown = -1;
        return;
    }
    if (name.CompareText("change_player_button") == 0) {
        ShowModal(new CProfilesWindow());
        Layout();
    } else if (name.CompareText("play_button") == 0) {
        CProfileManager* profiles = CProfileManager::Instance();
        const SProfileValues* values = profiles ? profiles->GetCurrentValues() : nullptr;
        // A profile with Standart set gets a message instead of a game.
        if (values && values->Standart) {
            CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeOk);
            dialog->SetMessage(kAfterStoryMessage);
            ShowModal(dialog);
        } else if (values && values->Difficulty != 0) {
            MountStreamPacks(values->Stream);
            StartGame(false, false, false);
        } else {
            const CDifficultyWindow::Ptr window(new CDifficultyWindow());
            ShowModal(window);
            window->ApplyLayout();
            window->PlaceOnScreen();
        }
    } else if (name.CompareText("extras_button") == 0) {
        ShowModal(new CExtrasWindow(false, false));
    } else if (name.CompareText("options_button") == 0) {
        ShowModal(new COptionsWindow());
    } else if (name.CompareText("credits_btn") == 0) {
        ShowModal(new CCreditsWindow());
    } else if (name.CompareText("quit_button") == 0) {
        CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeYesNo);
        // Only the yes answer quits; no just closes the dialog.
        dialog->SetMessage(kQuitQuestion)->SetYesHandler(&QuitApplication);
        ShowModal(dialog);
    } else if (name.CompareText("more_games_button") == 0) {
        if (m_CrossPromotionAvailable)
            m_CrossPromotion.OpenDialog();
    } else if (name.CompareText("skip_btn") == 0) {
        m_Countdown = -1;
    } else if (name.CompareText("guide_button") == 0) {
        OpenGuideSetting();
    }
}

void CMainMenuWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName)
        return;
    if (std::strcmp(eventName, "start_game") == 0) {
        CProfileManager* profiles = CProfileManager::Instance();
        const SProfileValues* values = profiles ? profiles->GetCurrentValues() : nullptr;
        // With no profile values, stream 0's packs are mounted.
        MountStreamPacks(values ? values->Stream : 0);
        StartGame(false, false, false);
    } else if (std::strcmp(eventName, "pressed") == 0) {
        if (sender)
            OnPressed(sender->GetName());
    } else if (std::strcmp(eventName, "current_profile_changed") == 0) {
        Refresh();
        Layout();
    } else if (std::strcmp(eventName, CCrossPromotion::GetOpenLinkEventName()) == 0) {
        // Both cross-promotion events close the open modal window; the open-link event then
        // follows the selected link. Neither does anything without a modal window.
        if (GetModalWindow()) {
            CloseModal();
            m_CrossPromotion.OpenSelectedLink();
        }
    } else if (std::strcmp(eventName, CCrossPromotion::GetDestroyedEventName()) == 0) {
        if (GetModalWindow())
            CloseModal();
    }
}

} // namespace game
