#pragma once
// The front end's root window, "main_menu_window": the painted menu, the player's name with the
// change-player button and the menu buttons. The game application makes it the root at the end
// of its start-up; the game window makes a new one when the player leaves a game. The first menu
// of a run plays the start-up sequence: the logo splash, then the intro video
// "video/main_menu.webm" with its music, over whose last second the menu fades in. Every new
// menu unmounts the story streams' packs; play mounts those of the player's stream.
#include "game/frontend/Branch.h"
#include "game/frontend/CrossPromotion.h"
#include "game/frontend/GameStart.h"
#include "gui/BaseWindow.h"

#include <memory>
#include <string>

class CClip;

namespace lv::graphics {
class CWebMOpaqueVideo;
} // namespace lv::graphics

namespace lv::gui {
class CLabelWidget;
}

namespace game {

// Unmounts every story stream's pack that is mounted: "game<j>v<i>.pack" for i 1..3 and j 1..4,
// then "game3v4.pack" and "game5.pack".
void UnmountStreamPacks();

// The format's first "%s" (or "%ls") becomes the name; every other '%' stays as it stands.
WString InsertName(WStringView format, WStringView name);

class CMainMenuWindow : public lv::gui::CBaseWindow
{
public:
    using Ptr = boost::intrusive_ptr<CMainMenuWindow>;

    // The intro's last stretch: the video fades out from 1000 ms left, the buttons are usable
    // from 800 ms left.
    static constexpr s32 kFadeStartMs = 1000;
    static constexpr s32 kButtonFadeEndMs = 800;

    // profilesExisted: a profile was there before this start (the intro may be skipped);
    // intro: the first menu of a run (logo splash and intro); openExtras: opens the extras
    // window over the menu; the fourth flag is handed to that extras window.
    CMainMenuWindow(bool profilesExisted, bool intro, bool openExtras, bool extrasArgument);
    ~CMainMenuWindow() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // Ignored once a game is starting.
    bool OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    bool OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    void Update() override;
    void OnActivate() override;
    // Places the menu's widgets for the current design size.
    virtual void Layout();

    // The welcome label shows the current profile's name; the bonus entries stay hidden.
    void Refresh();
    // Over the direct children but the skip button.
    void SetButtonsDisabled(bool disable);
    void SetButtonsAlpha(s32 alpha);
    // Mounts the two packs of the stream unless its test pack is mounted already.
    static void MountStreamPacks(s32 stream);
    // Has the pictures of the first menu (the splash's logos, the more-games picture) decoded on
    // the thread pool while the program goes on with its start.
    static void PrefetchStartPictures();
    // Saves the current player's profile file (only that one), then replaces the menu with a
    // game window that continues or starts the game; the flags select the game mode. False when
    // nothing started (already starting, or the saved game cannot be restored: a message then
    // offers a new game).
    bool StartGame(bool otherPart, bool thirdPart, bool unused);
    void SetStarting(bool starting) { m_Starting = starting; }
    // Opens the file a setting names with the desktop's opener, only when it is an existing
    // file inside the program folder (the current folder); anything else is logged and skipped.
    static bool OpenGuide(const std::string& value);
    // Opens the guide the application's setting "sg" names (the main menu's and the HUD's guide
    // buttons).
    static bool OpenGuideSetting();

    bool GetProfilesExisted() const { return m_ProfilesExisted; }
    bool GetIntro() const { return m_Intro; }
    bool GetOpenExtras() const { return m_OpenExtras; }
    bool GetExtrasArgument() const { return m_ExtrasArgument; }
    bool IsStarting() const { return m_Starting; }
    bool IsIntroRunning() const { return m_IntroRunning; }
    s32 GetCountdown() const { return m_Countdown; }
    s32 GetVideoAlpha() const { return m_VideoAlpha; }
    s32 GetMenuMusic() const { return m_MenuMusic; }
    CBranch* GetBranch() const { return m_Branch.get(); }
    bool IsCrossPromotionAvailable() const { return m_CrossPromotionAvailable; }
    CCrossPromotion& GetCrossPromotion() { return m_CrossPromotion; }
    const CClip* GetBackgroundClip() const { return m_Background.get(); }
    const CClip* GetButtonsClip() const { return m_ButtonsClip.get(); }

private:
    static void OnGameStarting(lv::gui::CBaseWindow& menu);
    void StartMenuMusic();
    void StartIntro();
    void UpdateIntro();
    void EndIntro();
    void HideSkipButton();
    void OnPressed(const CFixedString& name);
    lv::gui::CBaseWidget* Child(const char* name) const;

    CBranch::Ptr m_Branch;
    lv::gui::CLabelWidget* m_WelcomeLabel = nullptr;
    lv::gui::CBaseWidget* m_ChangePlayerButton = nullptr;
    s32 m_MenuMusic = 0;
    CCrossPromotion m_CrossPromotion;
    bool m_CrossPromotionAvailable = false;
    std::unique_ptr<lv::graphics::CWebMOpaqueVideo> m_Video;
    std::unique_ptr<CClip> m_Background;
    std::unique_ptr<CClip> m_ButtonsClip;
    s32 m_Countdown = 0;
    s32 m_VideoAlpha = 255;
    // "main menu shown" is logged once.
    bool m_ShownLogged = false;
    bool m_IntroRunning = false;
    bool m_Starting = false;
    bool m_ProfilesExisted;
    bool m_Intro;
    bool m_OpenExtras;
    bool m_ExtrasArgument;
    CGameStart m_GameStart{*this, &CMainMenuWindow::OnGameStarting};
};

} // namespace game
