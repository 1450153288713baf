/*
 * Runs one play session. The window owns the scene stack, the minigame host, the cursor choice,
 * the HUD, the level music, the popup commands, the cutscene player, the background sounds and the
 * current quest. It registers itself as the one instance that static accessors and dialog
 * callbacks reach, next to a clock and an audio manager that can be swapped in. StartGame picks a
 * mode, then tries the profile save, then its backup, and otherwise starts that mode's quest
 * record. InitLevel builds a quest from a record, swaps it into the scene stack and loads that
 * level's media. Template buttons, keys, the tutorial tips, award popups and sound-synced videos
 * all change flags that the rest of the window reads.
 */
#include "game/play/GameWindow.h"

#include "anim/Clip.h"
#include "app/Application.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/TimeSystem.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/CursorChoice.h"
#include "game/play/CutscenePlayer.h"
#include "game/play/Hog.h"
#include "game/play/GameOptionsWindow.h"
#include "game/play/HogPopupCommands.h"
#include "game/play/LevelMusic.h"
#include "game/play/MediaCommands.h"
#include "game/play/MinigameManager.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "gui/CursorManager.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "qe/VideoObject.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <set>
#include <string>

namespace game {

namespace {

const char kWindowChannel[] = "game";
const char kWindowTemplate[] = "main_game_window";
// Showing and hiding toggle both flags together, so a hidden widget also takes no input, and a
// shown one takes input again.
constexpr u32 kShowHideFlags = lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled;
constexpr s32 kKeyF1 = 10015;
constexpr s32 kKeySpace = 10010;
constexpr s32 kCheatRechargeTime = 3000;
constexpr s32 kBonusGameMode = 3;
constexpr s32 kSkipTutorialQuestion = 1883;

// Set by the constructor. The destructor clears it only while it still points at that window, so a
// newer window registered since then is kept.
CGameWindow* g_GameWindow = nullptr;
// Null means GetClock and GetAudio fall back to the global time system and audio manager.
lv::core::CTimeSystem* g_WindowClock = nullptr;
lv::sound::CAudioManager* g_WindowAudio = nullptr;

// Null when there is no profile manager, so every caller checks before it reads or writes values.
SProfileValues* CurrentProfileValues()
{
    CProfileManager* profiles = CProfileManager::Instance();
    return profiles ? profiles->GetCurrentValues() : nullptr;
}

// Null is a no-op. That lets children missing from the template, which FindTemplateChild returns
// as null, pass through every show and hide call.
void ShowWidget(lv::gui::CBaseWidget* widget, bool shown)
{
    if (widget == nullptr)
        return;
    if (shown)
        widget->RemoveFlags(kShowHideFlags);
    else
        widget->AddFlags(kShowHideFlags);
}

// The text of a quest record's checked name record (characters need no alignment; the record
// may sit at any address).
const char* RecordName(const u8* record)
{
    return reinterpret_cast<const char*>(record + 8);
}

// The dialog handler gets no window pointer, so the answer reaches the window through the
// registered instance. The dialog then closes itself by flag.
void OnSkipTutorialYes(CGenericDialog* dialog, void*)
{
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->AnswerSkipTutorial(true);
    if (dialog)
        dialog->AddFlags(lv::gui::CBaseWidget::Closed);
}

void OnSkipTutorialNo(CGenericDialog* dialog, void*)
{
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->AnswerSkipTutorial(false);
    if (dialog)
        dialog->AddFlags(lv::gui::CBaseWidget::Closed);
}

// The awards in the order of their profile values a1..a15.
const char* const kAchievementIds[SProfileValues::kAchievementCount] = {
    "collector", "eagle_eye", "detective",    "geniy",     "shopogolik",    "thinker",  "champion", "explorer",
    "rescuer",   "ranger",    "runner",       "csatle_enter", "alchemist", "spider_winner", "engineer"};
// Indices into kAchievementIds: 1 is "eagle_eye" and 2 is "detective", the pair that
// ShowDetectiveAchievement raises.
constexpr u32 kEagleEyeIndex = 1;
constexpr u32 kDetectiveIndex = 2;
// Zero-based like m_TutorialStep, so this step loads the clip "tutorial_15".
constexpr s32 kTutorialLastStep = 14;
constexpr s32 kHardDifficultyLevel = 2;
// A fixed x for award popups. ShowDetectiveAchievement centres on the current screen width
// instead.
constexpr float kPopupCentreX = 683.0f;

} // namespace

CGameWindow::CGameWindow()
    : lv::gui::CBaseWindow(CFixedString("")), m_SceneStack(std::make_unique<CSceneStack>()),
      m_MinigameHost(std::make_unique<CMinigameManager>()), m_CursorChoice(std::make_unique<CCursorChoice>()),
      m_Hud(std::make_unique<CHud>()), m_LevelMusic(std::make_unique<CLevelMusic>()),
      m_HogPopupCommands(std::make_unique<CHogPopupCommands>()), m_SpareView(std::make_unique<qe::CSceneView>()),
      m_CutscenePlayer(std::make_unique<CCutscenePlayer>()), m_BackgroundSounds(std::make_unique<CBackgroundSounds>())
{
    g_GameWindow = this;
    const CPoint2i screen = CHud::GetScreenSize();

    // Loaded from m_TutorialStep + 1 with the same naming as AdvanceTutorial, and centred on the
    // screen.
    m_TutorialClip = std::make_unique<CClip>();
    char clipName[32];
    std::snprintf(clipName, sizeof(clipName), "tutorial_%d", m_TutorialStep + 1);
    m_TutorialClip->Load(clipName, true);
    m_TutorialClip->SetPosition(CVector2(static_cast<float>(screen.X) * 0.5f, static_cast<float>(screen.Y) * 0.5f));

    // The template must be loaded before any FindTemplateChild lookup, or every button pointer
    // would come back null.
    LoadWindow(kWindowTemplate);
    m_SkipTutorialButton = FindTemplateChild("skip_tutorial");
    m_SkipButton = FindTemplateChild("skip_btn");
    m_MenuButton = FindTemplateChild("menu_button");
    const CBaseWidget::Ptr back = FindChild(CFixedString("back_button"), true);
    m_BackButton = back.get();
    // Three backgrounds, menu_back_1 to menu_back_3, stored at indices 0 to 2. The profile's style
    // 1 picks one of them in UpdateMenuBackgrounds.
    for (s32 i = 0; i < 3; ++i)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "menu_back_%d", i + 1);
        m_MenuBackgrounds[i] = FindTemplateChild(name);
    }

    // Both skip buttons sit at the right edge but stay hidden until the tutorial or a skippable
    // moment shows them.
    PlaceSkipButtons();
    ShowWidget(m_SkipTutorialButton, false);
    ShowWidget(m_SkipButton, false);

    UpdateMenuBackgrounds(false);

    SetAnimationSkipAllowed(false);
    // Attach chain: the cursor choice sits over the minigame host, and both the host and the HUD
    // read the scene stack.
    m_CursorChoice->Attach(m_MinigameHost.get());
    m_MinigameHost->Attach(m_SceneStack.get());
    m_Hud->Attach(m_SceneStack.get());
    m_CutscenePlayer->Reset();

    PlaceBackButton();
}

CGameWindow::~CGameWindow()
{
    // A write that began with this window's image reads it until it has its copy.
    CSaveFileWriter::Instance().WaitUntilCopied();
    // The views and the HUD may point into the quest's scenes: let go of them first.
    KeepSpareScene(nullptr);
    // The stack drops its quest before the quest is destroyed, so it never holds a pointer to a
    // freed quest.
    m_SceneStack->SetQuest(nullptr, this);
    m_Quest.reset();
    m_TutorialClip.reset();
    if (g_GameWindow == this)
        g_GameWindow = nullptr;
}

CGameWindow* CGameWindow::GetInstance()
{
    return g_GameWindow;
}

void CGameWindow::SetInstance(CGameWindow* window)
{
    g_GameWindow = window;
}

lv::core::CTimeSystem& CGameWindow::GetClock()
{
    // Falls back to the global time system when no clock was set. TellFailedSave pauses through
    // this accessor too.
    return g_WindowClock ? *g_WindowClock : lv::core::CTimeSystem::Instance();
}

void CGameWindow::SetClock(lv::core::CTimeSystem* clock)
{
    g_WindowClock = clock;
}

lv::sound::CAudioManager& CGameWindow::GetAudio()
{
    return g_WindowAudio ? *g_WindowAudio : lv::sound::GetAudioManager();
}

void CGameWindow::SetAudio(lv::sound::CAudioManager* audio)
{
    g_WindowAudio = audio;
}

// A missing child is logged at level 2 and returned as null. Callers treat null as absent.
lv::gui::CBaseWidget* CGameWindow::FindTemplateChild(const char* name)
{
    const CBaseWidget::Ptr child = FindChild(CFixedString(name), true);
    if (!child)
        lv::core::CLog::Instance().Print(kWindowChannel, 2, "game window: the template has no '%s'", name);
    return child.get();
}

// Right-aligned: x is screen width minus button width. For example, a 1366 screen and a 120-wide
// button give x 1246.
void CGameWindow::PlaceSkipButtons()
{
    const float width = static_cast<float>(CHud::GetScreenSize().X);
    if (m_SkipTutorialButton)
        m_SkipTutorialButton->SetPosition(width - m_SkipTutorialButton->GetSize().X, 0.0f);
    if (m_SkipButton)
        m_SkipButton->SetPosition(width - m_SkipButton->GetSize().X, 4.0f);
}

void CGameWindow::PlaceBackButton()
{
    if (m_BackButton == nullptr)
        return;
    // The back button shows only in the bonus mode outside a minigame. The +10 sets it 10 pixels
    // further right than a flush right edge.
    if (m_GameMode == kBonusGameMode && m_Hud->GetMode() != CHud::kModeMinigame)
    {
        const float width = static_cast<float>(CHud::GetScreenSize().X);
        m_BackButton->SetPosition(width - m_BackButton->GetSize().X + 10.0f, 6.0f);
        ShowWidget(m_BackButton, true);
    }
    else
    {
        ShowWidget(m_BackButton, false);
    }
}

void CGameWindow::UpdateMenuBackgrounds(bool keepHudMode6)
{
    const SProfileValues* values = CurrentProfileValues();
    // With no profile, index 0 is used. In the bonus mode all three backgrounds are hidden
    // regardless of the index.
    m_MenuBackgroundIndex = values ? static_cast<s32>(values->GetStyle(1)) : 0;
    for (s32 i = 0; i < 3; ++i)
    {
        if (m_GameMode == kBonusGameMode)
            ShowWidget(m_MenuBackgrounds[i], false);
        else if (i == m_MenuBackgroundIndex)
        {
            // With keepHudMode6 set and the HUD in mode 6, the chosen background is left as it
            // was, neither shown nor hidden. The other two are still hidden.
            if (!(keepHudMode6 && m_Hud->GetMode() == 6))
                ShowWidget(m_MenuBackgrounds[i], true);
        }
        else
            ShowWidget(m_MenuBackgrounds[i], false);
    }
}

// ---- starting and levels ----

bool CGameWindow::StartGame(bool otherPart, bool thirdPart, bool, bool fromExtras)
{
    if (fromExtras)
    {
        m_GameMode = kBonusGameMode;
        // Without the extras game's record nothing would start: the caller must know.
        if (qe::CQuestData::Instance().GetQuestRecord(m_GameMode) == nullptr)
        {
            lv::core::CLog::Instance().Print("game", 2, "The extras game is missing from the quests.");
            return false;
        }
        StartNewGame();
        return true;
    }
    // No otherPart gives mode 0; otherPart with thirdPart gives 3; otherPart alone gives 2.
    m_GameMode = !otherPart ? 0 : (thirdPart ? 3 : 2);
    // Cleared on every start, so only a refusal in this call leaves it set.
    m_SaveRefused = 0;
    const s32 result = LoadProfileSave();
    if (result == kLoadDone)
    {
        LogGameStart("the saved game continues");
        return true;
    }
    if (result == kLoadNothing)
    {
        StartNewGame();
        LogGameStart("a new game begins");
        return true;
    }
    // Refused or damaged, the save gives way to its backup, one autosave older: a file this
    // build wrote but cannot read back costs no more than a damaged one.
    const WString path = GetSaveFilePath();
    // The backup sits next to the save with ".bp" appended. DeleteSaveAndReturnToMainMenu removes
    // both.
    const WString backup = path + u".bp";
    if (!path.empty() && LoadSaveFile(backup) == kLoadDone)
    {
        // The backup is copied over the main save, so the next start reads the good file directly.
        CopySaveFile(backup, path);
        LogGameStart("the saved game continues from its backup");
        return true;
    }
    if (result == kLoadRefused) {
        // The save itself is whole, whatever its backup: the awards stay.
        lv::core::CLog::Instance().Print("game", 2,
                                         "The saved game belongs to another build: it is refused.");
        m_SaveRefused = 1;
        return false;
    }
    // Damaged with no usable backup: the profile's awards are wiped and the start fails.
    if (SProfileValues* values = CurrentProfileValues())
        for (u16& value : values->Achievements)
            value = 0;
    return false;
}

void CGameWindow::LogGameStart(const char* how) const
{
    const qe::CScene* scene = m_SceneStack->GetMainView()->GetScene();
    // An empty name is printed when the main view has no scene.
    lv::core::CLog::Instance().Print("game", 1, "%s in scene '%s'", how, scene ? scene->GetName().GetText() : "");
}

void CGameWindow::StartNewGame()
{
    StartQuest();
}

void CGameWindow::StartQuest()
{
    // Marked as started even when no quest exists and nothing begins.
    m_Started = 1;
    const qe::CQuestData& data = qe::CQuestData::Instance();
    if (data.GetQuestCount() < 1)
        return;
    // Quest records are indexed by game mode, so mode 2 starts record 2.
    if (const u8* record = data.GetQuestRecord(m_GameMode))
        InitLevel(record, nullptr);
}

bool CGameWindow::StartQuestByIndex(s32 index)
{
    const u8* record = qe::CQuestData::Instance().GetQuestRecord(index);
    return record != nullptr && InitLevel(record, nullptr);
}

bool CGameWindow::RequestQuestByIndex(s32 index)
{
    // Only records the index for later. A negative or absent record returns false and leaves the
    // stored index unchanged.
    if (index < 0 || qe::CQuestData::Instance().GetQuestRecord(index) == nullptr)
        return false;
    m_RequestedQuestIndex = index;
    return true;
}

bool CGameWindow::InitLevel(const u8* questRecord, const char* sceneName)
{
    if (questRecord == nullptr)
        return false;
    // Minigames and the HUD are reset before the quest is created, so they are reset even when
    // creation then fails.
    m_MinigameHost->Clear();
    m_Hud->ResetForLevel();
    std::unique_ptr<qe::CQuest> quest(
        qe::CQuestData::Instance().CreateQuest(RecordName(questRecord), this, this, &GetClock()));
    if (!quest)
        return false;
    // Until a scene is found the new quest stays in the unique_ptr. On failure it is destroyed and
    // the old quest stays in place.
    qe::CScene* scene = sceneName ? quest->FindScene(sceneName) : quest->GetStartScene();
    if (scene == nullptr)
        return false;
    // The old quest's scenes leave the views before the quest goes.
    KeepSpareScene(nullptr);
    // Ownership passes to m_Quest only here, after every check has passed.
    SetQuest(quest.release());
    ResetSaveImage();
    m_SceneStack->ShowScene(scene);
    // The media loaders read m_Quest, so this must follow SetQuest.
    LoadLevelMedia(scene);
    RefreshMenuButtons();
    return true;
}

void CGameWindow::SetQuest(qe::CQuest* quest)
{
    // The stack switches to the new quest before reset destroys the old one.
    m_SceneStack->SetQuest(quest, this);
    m_Quest.reset(quest);
}

void CGameWindow::LoadLevelMedia(qe::CScene* scene)
{
    m_BackgroundSounds->Load("properties/background_sounds.xml", m_Quest.get(), scene);
    m_LevelMusic->Load("properties/tracks.xml", m_Quest.get());
    m_HogPopupCommands->Load("properties/hog_popup_commnds.xml", m_Quest.get());
}

void CGameWindow::StopMusic()
{
    m_LevelMusic->Stop();
}

void CGameWindow::SetLevelCompleted()
{
    m_LevelCompleted = 1;
}

void CGameWindow::MoveToNextLevel()
{
    const qe::CQuestData& data = qe::CQuestData::Instance();
    // The bonus mode has a single record, so the next level restarts that same record.
    if (m_GameMode == kBonusGameMode)
    {
        if (InitLevel(data.GetQuestRecord(kBonusGameMode), nullptr))
        {
            m_LevelCompleted = 0;
            RefreshMenuButtons();
        }
        return;
    }
    if (!m_Quest)
        return;
    const s32 count = data.GetQuestCount();
    // The current quest is found by comparing record names. A name not in the list leaves the
    // level as it is.
    for (s32 i = 0; i < count; ++i)
    {
        const u8* record = data.GetQuestRecord(i);
        if (record == nullptr)
        {
            // A gap in the records ends play and returns to the menu.
            ReturnToMainMenu();
            return;
        }
        if (std::strcmp(RecordName(record), m_Quest->GetName().GetText()) != 0)
            continue;
        // After the last record the story is over, and the save is deleted rather than kept.
        if (i + 1 >= count)
        {
            DeleteSaveAndReturnToMainMenu();
            return;
        }
        if (InitLevel(data.GetQuestRecord(i + 1), nullptr))
        {
            m_LevelCompleted = 0;
        }
        else
        {
            lv::core::ShowMessageBox("Error", "Error while initializing the next level.");
            ReturnToMainMenu();
        }
        return;
    }
}

void CGameWindow::ShowMainMenu(bool a, bool b, bool c, bool d)
{
    lv::core::CApplication* application = lv::core::CApplication::Instance();
    if (application == nullptr)
        return;
    application->SetRootWidget(lv::gui::CBaseWindow::Ptr(new CMainMenuWindow(a, b, c, d)));
}

void CGameWindow::ReturnToMainMenu()
{
    if (m_Quest)
    {
        // The game as it stands, whatever the frame built before.
        ++m_SaveRequests;
        // Built before the write starts, so the written image matches the game as it stands right
        // now.
        BuildOwnSaveImage();
        // Written while the menu comes up; whatever reads the save later waits for it.
        StartSaveFileWrite();
    }
    lv::sound::CAudioManager& audio = GetAudio();
    // All sounds, then the sound and music groups, stop at once before the menu replaces this
    // window as root.
    audio.StopAll(0.0f);
    audio.StopGroup("sound", 0.0f);
    audio.StopGroup("music", 0.0f);
    ShowMainMenu(true, false, false, false);
}

void CGameWindow::DeleteSaveAndReturnToMainMenu()
{
    // The story is finished: its last image is never written again, and no backup may bring
    // it back in place of a later damaged save.
    m_ImageReady = 0;
    // A write still under way would bring the save back after it was deleted.
    FinishSaveFileWrite();
    const WString path = GetSaveFilePath();
    if (!path.empty())
    {
        lv::core::FileDeleteW(path.c_str());
        lv::core::FileDeleteW((path + u".bp").c_str());
    }
    ReturnToMainMenu();
}

// ---- window events and keys ----

void CGameWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    // Only "pressed" events from a known button do anything. Other events and null senders are
    // ignored.
    if (eventName == nullptr || sender == nullptr || std::strcmp(eventName, "pressed") != 0)
        return;
    if (sender == m_BackButton)
    {
        ShowMainMenu(true, false, true, false);
    }
    else if (sender == m_MenuButton)
    {
        lv::sound::CAudioManager& audio = GetAudio();
        // Pausing audio, showing the cursor and setting both pause flags happen before the modal
        // opens. OnPauseMenuClosed clears the flags again.
        audio.PauseAll(true);
        audio.Play("main_menu_options");
        lv::gui::CCursorManager::Instance().SetHidden(false);
        m_GamePaused = 1;
        m_PauseMenuOpen = 1;
        ShowModal(lv::gui::CBaseWindow::Ptr(new CGameOptionsWindow()));
    }
    else if (sender == m_SkipTutorialButton)
    {
        CGenericDialog::Ptr dialog = CGenericDialog::Create(2);
        dialog->SetMessage(kSkipTutorialQuestion)->SetYesHandler(&OnSkipTutorialYes)->SetNoHandler(&OnSkipTutorialNo);
        ShowModal(dialog);
        // Set while the question waits. AnswerSkipTutorial clears it for either answer.
        m_SkipTutorialShown = 1;
    }
    else if (sender == m_SkipButton)
    {
        m_SkipPressed = 1;
    }
}

void CGameWindow::OnPauseMenuClosed()
{
    m_GamePaused = 0;
    m_PauseMenuOpen = 0;
}

bool CGameWindow::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    // The base window gets the key first. Cheat keys work only when the application's debug level
    // is at least 1.
    if (CBaseWindow::OnKeyDown(key, keyFlags, keyData, pass))
        return true;
    lv::core::CApplication* application = lv::core::CApplication::Instance();
    if (application == nullptr || application->IsDebug() < 1)
        return false;
    if (key == kKeyF1)
    {
        m_CheatMode = m_CheatMode ? 0 : 1;
        if (m_Quest)
            m_Quest->SetCheatMode(m_CheatMode != 0);
        CHudHint& hint = m_Hud->GetHint();
        const SProfileValues* values = CurrentProfileValues();
        const bool hard = values && values->Difficulty == 2;
        // On hard the hint's default recharge time is doubled, so a default of 10000 becomes
        // 20000. Cheat mode uses kCheatRechargeTime regardless of difficulty.
        const s32 normal = hint.GetDefaultRechargeTime() * (hard ? 2 : 1);
        hint.SetRechargeTime(m_CheatMode ? kCheatRechargeTime : normal);
        return true;
    }
    if (key == kKeySpace)
    {
        m_CutscenePlayer->Stop();
        return true;
    }
    return false;
}

void CGameWindow::OnActivate()
{
    Relayout();
}

// ---- menu buttons ----

void CGameWindow::RefreshMenuButtons()
{
    UpdateMenuBackgrounds(true);
    m_Hud->ReloadSkins();
    m_Hud->Layout();
    m_Hud->Update(false);
    PlaceBackButton();
    HoldMenuButtonsForPopup();
}

bool CGameWindow::IsModalMessageShown() const
{
    const s32 mode = m_Hud->GetMode();
    // The popup HUD mode always blocks. The hog mode blocks only while the current hog blocks
    // input.
    if (mode == CHud::kModePopup)
        return true;
    const CHog* hog = CHog::GetInstance();
    return mode == CHud::kModeHog && hog && hog->IsInputBlocked();
}

void CGameWindow::HoldMenuButtonsForPopup()
{
    const bool popup = IsModalMessageShown();
    // Acts only on a change, so calling this every frame costs nothing while the state holds.
    if (popup == (m_MenuHeldForPopup != 0))
        return;
    m_MenuHeldForPopup = popup ? 1 : 0;
    SetMenuButtonsDisabled(popup);
    if (m_BackButton == nullptr)
        return;
    if (popup)
        m_BackButton->AddFlags(lv::gui::CBaseWidget::Disabled);
    else
        m_BackButton->RemoveFlags(lv::gui::CBaseWidget::Disabled);
}

void CGameWindow::SetMenuButtonsHidden(bool hidden)
{
    lv::gui::CBaseWidget* background =
        m_MenuBackgroundIndex >= 0 && m_MenuBackgroundIndex < 3 ? m_MenuBackgrounds[m_MenuBackgroundIndex] : nullptr;
    const bool show = !hidden && m_GameMode != kBonusGameMode;
    // Showing is refused in the bonus mode and leaves the widgets as they were. Hiding always goes
    // through.
    if (!hidden && !show)
        return;
    ShowWidget(m_MenuButton, show);
    ShowWidget(background, show);
}

void CGameWindow::SetMenuButtonsDisabled(bool disabled)
{
    lv::gui::CBaseWidget* background =
        m_MenuBackgroundIndex >= 0 && m_MenuBackgroundIndex < 3 ? m_MenuBackgrounds[m_MenuBackgroundIndex] : nullptr;
    for (lv::gui::CBaseWidget* widget : {m_MenuButton, background})
    {
        if (widget == nullptr)
            continue;
        if (disabled)
            widget->AddFlags(lv::gui::CBaseWidget::Disabled);
        else
            widget->RemoveFlags(lv::gui::CBaseWidget::Disabled);
    }
}

// ---- synchronised animations ----

void CGameWindow::AddSyncedAnimation(const char* soundName, qe::CVideoObject* video, s32 periodMs)
{
    SSyncedAnimation entry;
    entry.SoundName = CFixedString(soundName ? soundName : "");
    entry.Video = video;
    entry.Period = periodMs;
    m_SyncedAnimations.push_back(entry);
}

void CGameWindow::UpdateSyncedAnimations(s32 delta)
{
    lv::sound::CAudioManager& audio = GetAudio();
    for (SSyncedAnimation& entry : m_SyncedAnimations)
    {
        const char* name = entry.SoundName.GetText();
        // A period of zero or less means the video has no length. See the comment below.
        if (entry.Period <= 0)
        {
            // A video that failed to open has no length: its sound plays once, never restarted.
            if (!entry.Played && audio.HasSound(name))
                audio.Play(name);
            entry.Played = true;
            continue;
        }
        entry.Elapsed += delta;
        if (entry.Elapsed < entry.Period)
            continue;
        // The overshoot carries over. With a period of 1000, elapsed 950 and delta 100, the sound
        // restarts and 50 carries into the next cycle. Only one restart happens per frame, even
        // when delta spans several periods.
        entry.Elapsed -= entry.Period;
        if (audio.HasSound(name))
        {
            // The running copy is stopped first, so each restart begins the sound from its start
            // instead of stacking a second copy.
            audio.StopSoundsByName(name, 0.0f);
            audio.Play(name);
        }
    }
}

void CGameWindow::PauseSyncedSounds()
{
    m_SyncedSoundsPaused = 1;
    for (const SSyncedAnimation& entry : m_SyncedAnimations)
        GetAudio().PauseGroup(entry.SoundName.GetText(), true);
}

void CGameWindow::ResumeSyncedSounds()
{
    m_SyncedSoundsPaused = 0;
    for (const SSyncedAnimation& entry : m_SyncedAnimations)
        GetAudio().PauseGroup(entry.SoundName.GetText(), false);
}

void CGameWindow::StopSyncedAnimations()
{
    for (const SSyncedAnimation& entry : m_SyncedAnimations)
    {
        if (entry.Video)
            entry.Video->Stop();
        GetAudio().StopSoundsByName(entry.SoundName.GetText(), 0.0f);
    }
    // The list is emptied after stopping, so later updates have nothing to restart.
    m_SyncedAnimations.clear();
    m_SyncedSoundsPaused = 0;
}

// ---- small operations ----

void CGameWindow::SetCursorChoiceBusy(bool busy)
{
    m_CursorChoice->SetMode(busy ? 1 : 0);
}

void CGameWindow::PlayCutscene(const char* id)
{
    m_CutscenePlayer->Play(id);
}

bool CGameWindow::IsCutscenePlaying() const
{
    return m_CutscenePlayer->IsPlaying();
}

void CGameWindow::Relayout()
{
    m_SceneStack->Layout();
    m_Hud->Layout();
    m_MinigameHost->UpdateLayout();
}

// ---- tutorial and achievements ----

void CGameWindow::SetTutorialStep(s32 step)
{
    // The last step is the tour's last word: it ends a running tour. With none running (it ended,
    // was skipped or never began) there is nothing to end, and its tip must not come back over
    // the game, as it would for the third collectible or a second look into the mailbox.
    if (step == kTutorialLastStep && m_TutorialStep < 0)
        return;
    // Set one below because AdvanceTutorial adds one first. For example, step 5 becomes 4 and
    // loads clip "tutorial_5".
    m_TutorialStep = step - 1;
    ShowSkipTutorialButton(true);
    AdvanceTutorial();
}

void CGameWindow::AdvanceTutorial()
{
    ++m_TutorialStep;
    if (!m_TutorialClip)
        m_TutorialClip = std::make_unique<CClip>();
    const SProfileValues* values = CurrentProfileValues();
    // The last step still runs on hard, so a tour that ends there is closed the same way as on any
    // other difficulty.
    if (values && values->Difficulty == kHardDifficultyLevel && m_TutorialStep != kTutorialLastStep)
    {
        // The hard game plays without the tutorial.
        ShowSkipTutorialButton(false);
        m_TutorialStep = -1;
        if (m_Quest)
            m_Quest->SaveState();
        return;
    }
    // No skip button on steps 1 and 3.
    ShowSkipTutorialButton(m_TutorialStep != 1 && m_TutorialStep != 3);
    char clipName[32];
    std::snprintf(clipName, sizeof(clipName), "tutorial_%d", m_TutorialStep + 1);
    m_TutorialClip->Load(clipName, true);
    const CPoint2i screen = CHud::GetScreenSize();
    float x = static_cast<float>(screen.X) * 0.5f;
    // These tips point at places of the 1366-wide scene.
    if (m_TutorialStep == 0 || m_TutorialStep == 2 || m_TutorialStep == 4)
        x += static_cast<float>((1366 - screen.X) / 2);
    m_TutorialClip->SetPosition(CVector2(x, static_cast<float>(screen.Y) * 0.5f));
    if (m_TutorialStep == kTutorialLastStep)
    {
        // Cleared so that the guard in EndTutorial cannot block the end of the last step.
        m_TutorialEndDelay = 0;
        EndTutorial(false);
    }
}

void CGameWindow::EndTutorial(bool quick)
{
    // While an earlier end's delay is still running, a second end is ignored.
    if (m_TutorialEndDelay > 0)
        return;
    m_TutorialEndDelay = quick ? kQuickTutorialEndDelay : kDefaultTutorialEndDelay;
    m_TutorialStep = -1;
    if (m_Quest)
        m_Quest->SaveState();
    ShowSkipTutorialButton(false);
}

void CGameWindow::ShowSkipTutorialButton(bool shown)
{
    ShowWidget(m_SkipTutorialButton, shown);
}

void CGameWindow::AnswerSkipTutorial(bool yes)
{
    // Cleared for either answer. A "no" changes nothing else.
    m_SkipTutorialShown = 0;
    if (!yes)
        return;
    m_TutorialStep = -1;
    ShowSkipTutorialButton(false);
    if (m_Quest)
        m_Quest->SaveState();
}

s32 CGameWindow::GetTutorialTipAlpha() const
{
    const s32 quarter = kDefaultTutorialEndDelay / 4;
    if (m_TutorialStep == -1 && m_TutorialEndDelay < quarter)
        return static_cast<s32>((1.0f - static_cast<float>(quarter - m_TutorialEndDelay) / quarter) * 255.0f);
    return 255;
}

void CGameWindow::AwardAchievement(const char* name)
{
    // The bonus mode records and shows no awards.
    if (m_GameMode == kBonusGameMode || name == nullptr)
        return;
    const CPoint2i screen = CHud::GetScreenSize();
    const CVector2 position(kPopupCentreX, static_cast<float>(screen.Y / 2));
    if (!m_AchievementClip)
        m_AchievementClip = std::make_unique<CClip>();
    char clipName[96];
    std::snprintf(clipName, sizeof(clipName), "achive_%s", name);
    // Without its popup clip the award is still recorded; only the popup is skipped.
    const bool withPopup = m_AchievementClip->Load(clipName, true);
    const auto listed = [name] {
        return std::any_of(std::begin(kAchievementIds), std::end(kAchievementIds),
                           [name](const char* id) { return std::strcmp(id, name) == 0; });
    };
    // A name with no popup clip and no place in the list is dropped before anything is saved.
    if (!withPopup && !listed())
        return;
    if (!withPopup)
    {
        // Logged once per clip name per window, however often the award is asked for.
        if (m_ReportedMissingPopups.insert(clipName).second)
            lv::core::CLog::Instance().Print("game", 2, "Achievement '%s' has no popup clip '%s'; it is recorded without one.",
                                             name, clipName);
    }
    SProfileValues* values = CurrentProfileValues();
    for (u32 i = 0; values && i < SProfileValues::kAchievementCount; ++i)
    {
        if (std::strcmp(kAchievementIds[i], name) != 0)
            continue;
        // An award already earned keeps its value: one raised past the mark (its popup shown)
        // would otherwise come back to the mark and show its popup again.
        if (SProfileValues::IsEarned(values->Achievements[i]))
            break;
        values->Achievements[i] = SProfileValues::kAchievementEarned;
        // The popup shows only for a listed award earned just now. An unlisted name with a clip
        // shows nothing but still reaches the save below.
        if (withPopup) {
            m_AchievementClip->SetPosition(position);
            m_AchievementClip->SetTime(0);
            m_AchievementClip->Play();
            m_AchievementClip->Update();
            m_AchievementPopupShown = 1;
            m_PopupElapsed = 0;
            m_PopupDuration = kAchievementPopupDuration;
        }
        break;
    }
    // The profiles are saved in every case that gets this far, including awards that were already
    // earned.
    if (CProfileManager* profiles = CProfileManager::Instance())
        profiles->Save();
}

void CGameWindow::ShowDetectiveAchievement()
{
    SProfileValues* values = CurrentProfileValues();
    if (values == nullptr)
        return;
    u16& eagleEye = values->Achievements[kEagleEyeIndex];
    u16& detective = values->Achievements[kDetectiveIndex];
    // A value exactly at the mark has not shown its popup yet; the rise past it marks the popup
    // shown and still reads as earned.
    const char* clipName = "achive_detective";
    // Both at the mark: both rise past it and share one combined popup.
    if (eagleEye == SProfileValues::kAchievementEarned && detective == SProfileValues::kAchievementEarned)
    {
        ++eagleEye;
        ++detective;
        clipName = "achive_detective_sniper";
    }
    else if (eagleEye == SProfileValues::kAchievementEarned)
    {
        ++eagleEye;
        clipName = "achive_sniper";
    }
    else
    {
        // Otherwise only detective rises, whatever its value, and the detective popup plays.
        ++detective;
    }
    const CPoint2i screen = CHud::GetScreenSize();
    if (!m_AchievementClip)
        m_AchievementClip = std::make_unique<CClip>();
    // Loaded without checking the result. Unlike AwardAchievement, this popup is centred on the
    // current screen width.
    m_AchievementClip->Load(clipName, true);
    m_AchievementClip->SetPosition(
        CVector2(static_cast<float>(screen.X) / 2.0f, static_cast<float>(screen.Y) / 2.0f));
    m_AchievementClip->SetTime(0);
    m_AchievementClip->Play();
    m_AchievementClip->Update();
    m_AchievementPopupShown = 1;
    m_PopupElapsed = 0;
    m_PopupDuration = kAchievementPopupDuration;
}

} // namespace game
