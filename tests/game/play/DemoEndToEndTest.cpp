// The demo played end to end, as a player would: the built program's content in a program folder
// of its own, the game application on the real OpenGL layer (offscreen) and the null sound
// device, Ctrl+Alt+P sent through the window system so the application plays the compiled
// "replay" beside the program (demo/e2e/play.txt), and every frame updated and drawn at a fixed
// 16 ms on a test clock. At each of the script's checkpoints the frame is compared with
// tests/game/play/golden/e2e_*.png (GAME_UPDATE_GOLDEN=1 writes them) and the game's state is
// checked. The story plays to its end, its closing screen and back to the main menu; the script
// ends there with the front end, the quit button and the dialog's Yes; then the program starts
// again in a new process on the same folders (demo/e2e/restart.txt), where the story is complete:
// that run writes its checkpoints' frames and states for this one to check. The checkpoints are
// checked in parts that run side by side, each playing the replay from the start (see
// kReplayParts). Both runs are played once more on fresh folders by a twin process, side by side
// with the last part: their saved files and the restarted program's frames must agree.
// A second road quits in the middle of the search and the restarted program finishes the round
// (demo/e2e/restart_in_round.txt). A third closes the window in the puzzle hall after two swaps of
// the Mexicans, and the restarted program goes on there with them (demo/e2e/restart_mid_room.txt).
// The whole test runs in a process of its own, so the first main menu shows the splash and intro.
#include "core/TempFolder.h"

#include "app/StandaloneApplicationWindows.h"

#include "content/ReplayScript.h"
#include "core/FrameLimiter.h"
#include "core/InputRecord.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/StringTable.h"
#include "core/TextConvert.h"
#include "core/TimeSource.h"
#include "core/TimeSystem.h"
#include "game/frontend/CreditsWindow.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/MoreGamesDialog.h"
#include "game/frontend/OptionsWindow.h"
#include "game/frontend/Profile.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/ProfilesWindow.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudHint.h"
#include "game/hud/HudInventory.h"
#include "game/hud/HudMap.h"
#include "game/hud/HudMessagePopup.h"
#include "game/hud/HudNotebookButton.h"
#include "game/hud/HudNotepad.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/hud/HudSymbolCounter.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "game/play/Hog.h"
#include "game/play/HogItemList.h"
#include "game/play/MinigameManager.h"
#include "game/play/ProgramStart.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Renderer.h"
#include "gui/ButtonWidget.h"
#include "gui/CursorManager.h"
#include "gui/InputDispatcher.h"
#include "gui/InputReplayer.h"
#include "gui/LabelWidget.h"
#include "gui/ListWidget.h"
#include "platform/SyntheticInput.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Window.h"
#include "platform/d3d9/GlDevice.h"
#include "qe/BlockBase.h"
#include "qe/ByteBuffer.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"
#include "sound/AudioManager.h"
#include "sound/OpenALPool.h"
#include "support/FreshProcess.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr u32 kSeed = 20260;
constexpr s32 kFrameMs = 16;
// Set for the restarted program: the folder that holds its program and user folders, and where it
// writes what its checkpoints saw.
constexpr char kRestartFolderVariable[] = "GAME_E2E_RESTART_FOLDER";
constexpr char kRestartOutputVariable[] = "GAME_E2E_RESTART_OUTPUT";
// The script of demo/e2e the restarted program plays (restart.txt when unset).
constexpr char kRestartScriptVariable[] = "GAME_E2E_RESTART_SCRIPT";
const char kRestartTest[] = "DemoEndToEnd.DISABLED_RestartedProgramPlaysItsOwnScript";
// Set for the twin: the folder where it leaves its frames and saved files.
constexpr char kTwinOutputVariable[] = "GAME_E2E_TWIN_OUTPUT";
// The hero's closing line when the puzzle hall's last lock opens, and the main menu's message
// when the player would play a story already complete.
constexpr s32 kClosingLine = 3890;
constexpr s32 kStoryCompleteMessage = 1906;

// The test clock every clock of the process reads: the time system's, the replayer's.
double g_Now = 1000.0;

// The whole file in one read (the checkpoints' pictures are megabytes each); empty when missing.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::string();
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// What a checkpoint checks besides the frame: HUD mode, the top view's scene, inventory and
// cursor, the flags of every object that has any and every block's flags byte.
std::string DescribeGame(game::CGameWindow& window)
{
    std::ostringstream out;
    game::CHud& hud = window.GetHud();
    qe::CSceneView* top = window.GetSceneStack().GetTopView();
    out << "hud " << hud.GetMode() << " top " << (top && top->GetScene() ? top->GetScene()->GetName().GetText() : "-");
    out << " inventory [";
    game::CHudInventory& inventory = hud.GetInventory();
    for (u32 i = 0; i < inventory.GetItemCount(); ++i)
        out << (i ? " " : "") << inventory.GetObjectAt(i)->GetNameCStr();
    out << "] cursor " << (hud.GetCursorItem().IsEmpty() ? "-" : hud.GetCursorItem().GetObject()->GetNameCStr());
    for (s32 slot = 0; slot < game::CHudTaskList::kSlotCount; ++slot)
        if (hud.GetTaskList().GetTask(slot) != -1)
            out << " task " << hud.GetTaskList().GetTask(slot);
    qe::CQuest* quest = window.GetQuest();
    for (s32 s = 0; quest && s < quest->GetSceneCount(); ++s) {
        qe::CScene* scene = quest->GetScene(s);
        out << "\n" << scene->GetName().GetText() << ":";
        for (qe::CSceneObject* object : scene->GetObjects())
            if (object->GetFlags() != 0)
                out << " " << object->GetNameCStr() << "=" << object->GetFlags();
        out << " |";
        if (qe::scripts::CScriptSet* set = scene->GetScriptSet())
            for (u32 b = 0; b < set->GetBlockCount(); ++b)
                out << " " << set->GetBlock(b)->GetId() << "=" << static_cast<s32>(set->GetBlock(b)->GetFlags());
    }
    return out.str();
}

// What the game keeps beside the quest: the notes, the map's chapter and the locations visited,
// the player's candies and first achievement. (The map's marked place is not saved: a load marks
// the scene it opens, when that scene is one of the map's places.)
std::string DescribeProgress(game::CGameWindow* window)
{
    if (!window)
        return "-";
    game::CHud& hud = window->GetHud();
    std::ostringstream out;
    out << "notes [";
    for (s32 i = 0; i < game::CHudNotepad::kEntryCount; ++i)
        if (hud.GetNotepad().GetNote(i) != -1)
            out << " " << i << "=" << hud.GetNotepad().GetNote(i);
    const game::CHudMap& map = hud.GetMap();
    out << " ] chapter " << map.GetCurrentChapter() << " visited [";
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 l = 0; l < game::CHudMap::kLocationSlots; ++l)
            if (map.GetChapter(c).Visited[l])
                out << " " << c << "/" << l;
    const game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    out << " ] candies " << values->Candies << " a1 " << static_cast<s32>(values->Achievements[0]);
    return out.str();
}

// The search under way as it counts itself: taken of total, misses, the scene it returns to and
// the items found.
std::string DescribeRound()
{
    game::CHog* hog = game::CHog::GetInstance();
    if (!hog)
        return "-";
    game::CHogItemList& items = hog->GetItemList();
    std::ostringstream out;
    out << "taken " << items.GetTaken() << " of " << items.GetTotal() << " misses " << items.GetMisses()
        << " back to " << (hog->GetPreviousScene() ? hog->GetPreviousScene()->GetName().GetText() : "-")
        << " found [";
    const char* separator = "";
    for (s32 i = 0; i < items.GetTotal(); ++i)
        if (items.GetEntry(i).Found) {
            out << separator << (items.GetEntry(i).Object ? items.GetEntry(i).Object->GetNameCStr() : "?");
            separator = " ";
        }
    out << "]";
    return out.str();
}

// The Mexicans while their close-up is live: the arrangement (packed), whether the puzzle is done
// and whether every doll stands where its place puts it; "-" when they are not live.
std::string DescribeMexicans(game::CGameWindow* window)
{
    game::MexicansMinigame* mexicans = nullptr;
    for (s32 i = 0; window && i < window->GetMinigameHost().GetLiveCount() && !mexicans; ++i)
        mexicans = dynamic_cast<game::MexicansMinigame*>(window->GetMinigameHost().GetLive(i));
    if (!mexicans)
        return "-";
    bool placed = true;
    for (s32 p = 0; p < game::MexicansMinigame::kDollCount; ++p) {
        const s32 d = mexicans->GetDollOn(p);
        const qe::CImageObject* doll = mexicans->GetDoll(d);
        placed = placed && doll &&
                 doll->GetPosition() == game::MexicansMinigame::AlignedStand(game::MexicansMinigame::kStandPositions[p][d],
                                                                             doll->GetSize());
    }
    std::ostringstream out;
    out << "arrangement 0x" << std::hex << mexicans->PackedArrangement() << std::dec << (mexicans->IsDone() ? " done" : " open")
        << (placed ? " placed" : " misplaced");
    return out.str();
}

class DemoEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        // Outside its own process the test only starts itself again (the body does).
        if (!testsupport::InFreshProcess())
            return;
        m_SavedDirectory = std::filesystem::current_path();
        const std::filesystem::path built = GAME_PROGRAM_FOLDER;
        if (!std::filesystem::exists(built / "game.pack") || !std::filesystem::exists(built / "replay"))
            GTEST_SKIP() << "no built demo content and replay in " << built;
        m_Restarted = lv::platform::GetEnvironmentValue(kRestartFolderVariable);
        if (m_Restarted.empty()) {
            // The program folder: a copy of the built program's content.
            std::filesystem::create_directories(m_Folder.Path() / "program");
            for (const char* name : {"game.pack", "game.xml", "guide.html", "replay"})
                std::filesystem::copy_file(built / name, m_Folder.Path() / "program" / name);
            // The more-games offer beside the program: the menu lays out with it.
            std::filesystem::create_directories(m_Folder.Path() / "program/ovk");
            for (const char* name : {"ovk.xml", "ovk/more_games.png"})
                std::filesystem::copy_file(built / name, m_Folder.Path() / "program" / name);
            lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (m_Folder.Path() / "data").c_str());
            std::filesystem::create_directories(m_Folder.Path() / "runtime");
            lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (m_Folder.Path() / "runtime").c_str());
            std::filesystem::current_path(m_Folder.Path() / "program");
        }

        // Every save of the play is checked against a whole save of the same state.
        game::CGameWindow::SetKeptSaveCheck(true);

        // Every clock on the test clock: the process's time system must be made now.
        lv::core::CTimeSource::SetProcessClock([] { return g_Now; });
        lv::core::CTimeSystem& time = lv::core::CTimeSystem::Instance();
        const double before = time.GetRawTimeMs();
        g_Now += 5.0;
        if (time.GetRawTimeMs() - before != 5.0)
            GTEST_SKIP() << "the process's time system runs on another clock: run this test in a process of its own";
        lv::gui::CInputReplayer::Instance().SetClock([] { return static_cast<float>(g_Now); });

        // The restarted program plays the script its parent put beside it.
        if (!m_Restarted.empty()) {
            ASSERT_TRUE(lv::content::CompileReplayScript(
                RestartScript(lv::platform::GetEnvironmentValue(kRestartScriptVariable)), m_Script, m_Error))
                << m_Error;
            return;
        }
        // The script's checkpoints, and the compiled file beside the program is this script.
        const std::string text = ReadFile(std::filesystem::path(GAME_SOURCE_FOLDER) / "demo/e2e/play.txt");
        std::string error;
        ASSERT_TRUE(lv::content::CompileReplayScript(text, m_Script, error)) << error;
        ASSERT_EQ(ReadFile("replay"), lv::core::WriteInputRecording(m_Script.records))
            << "the built replay is not the compiled demo/e2e/play.txt";
    }
    void TearDown() override
    {
        if (m_SavedDirectory.empty())
            return;
        m_Application.reset();
        EXPECT_EQ(game::CGameWindow::GetKeptSaveDifferences(), 0) << "a save kept stale bytes of a scene";
        game::CGameWindow::SetKeptSaveCheck(false);
        game::CProfileManager::DestroyInstance();
        lv::core::CLog::Instance().Close();
        lv::gui::CInputReplayer::Instance().Stop();
        lv::gui::CInputReplayer::Instance().SetClock(nullptr);
        lv::core::CTimeSource::SetProcessClock({});
        std::filesystem::current_path(m_SavedDirectory);
    }

    static std::string RestartScript(std::string name)
    {
        if (name.empty())
            name = "restart.txt";
        return ReadFile(std::filesystem::path(GAME_SOURCE_FOLDER) / "demo/e2e" / name);
    }
    // The restarted program comes up as the program's entry point brings it up.
    void StartApplication()
    {
        m_Application = std::make_unique<game::CGameApplication>();
        // The application seeds the random source from the clock when it is made; the harness's
        // seed comes before Init, which draws the first start's default player's uid.
        SeedRandom(kSeed);
        std::srand(kSeed);
        if (m_Restarted.empty())
            ASSERT_TRUE(m_Application->Init());
        else
            ASSERT_TRUE(game::StartProgram(*m_Application, (std::filesystem::path(m_Restarted) / "program").string()));
        SeedRandom(kSeed);
        std::srand(kSeed);
        // Frames follow the test clock, not the wall clock; so does the sound device, which
        // the program renders for the time its clock moved.
        lv::core::CFrameLimiter::Instance().SetLimit(0);
        Frame();
        EXPECT_TRUE(lv::sound::COpenALPool::FollowsClock());
    }
    // Shuts the application down as the window system's quit does: the quit saves, then the
    // framework shuts down.
    void QuitApplication()
    {
        lv::platform::SSyntheticEvent quit;
        quit.Type = lv::platform::ESyntheticEvent::Quit;
        ASSERT_TRUE(lv::platform::PushSyntheticEvent(quit));
        PumpMessages();
        m_Application->Shutdown();
        m_Application.reset();
        game::CProfileManager::DestroyInstance();
    }

    // The replay played to its end; a script that ends with the main menu's quit and the dialog's
    // Yes has asked the window system to quit, and the program's loop ends there: the framework
    // shuts down. Any other script's end is quit as the window system's quit does.
    void FinishRun()
    {
        while (lv::gui::CInputReplayer::Instance().IsPlaying())
            Frame();
        if (!QuitRequested()) {
            QuitApplication();
            return;
        }
        m_Application->Shutdown();
        m_Application.reset();
        game::CProfileManager::DestroyInstance();
    }
    bool QuitRequested()
    {
        auto* platform = dynamic_cast<lv::core::CStandaloneApplicationWindows*>(m_Application->GetSystemIntegration());
        return platform && platform->IsQuitRequested();
    }

    void Send(lv::platform::ESyntheticEvent type, const char* key)
    {
        lv::platform::SSyntheticEvent event;
        event.Type = type;
        event.Key = key;
        HWND window = m_Application->GetSystemIntegration()->GetWindowHandle();
        ASSERT_TRUE(lv::platform::PushSyntheticEvent(event, lv::platform::GetSdlWindowId(window)));
    }
    // Ctrl+Alt+P as the keyboard sends it: the application loads "replay" and plays it from the
    // next frame.
    void PressCtrlAltP()
    {
        using lv::platform::ESyntheticEvent;
        Send(ESyntheticEvent::KeyDown, "Left Ctrl");
        Send(ESyntheticEvent::KeyDown, "Left Alt");
        Send(ESyntheticEvent::KeyDown, "P");
        Send(ESyntheticEvent::KeyUp, "P");
        Send(ESyntheticEvent::KeyUp, "Left Alt");
        Send(ESyntheticEvent::KeyUp, "Left Ctrl");
        m_PlaybackStart = g_Now + kFrameMs;
        Frame();
    }
    void PumpMessages()
    {
        lv::platform::MSG msg;
        while (lv::platform::PeekMessageW(&msg, nullptr, 0, 0, 1)) {
            lv::platform::TranslateMessage(&msg);
            lv::platform::DispatchMessageW(&msg);
        }
    }

    // One frame: the window system's messages, the update, the drawing; the picture is read
    // back when asked. Only a frame whose picture is read fills the back buffer's pixels: the
    // software rasteriser's fill is most of the test's time, and no other frame's pixels are
    // looked at. The others draw through the device and the driver, filling nothing, or while
    // the play is brought quickly to where its checks begin, reach no driver at all.
    void Frame(std::vector<u32>* picture = nullptr)
    {
        g_Now += kFrameMs;
        PumpMessages();
        m_Application->UpdateFrame();
        CountStartedSounds();
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        if (auto* device = dynamic_cast<lv::platform::CGlDevice*>(lv::graphics::GetGraphicsDevice().GetDevice())) {
            device->SetBackBufferFillSkipped(picture == nullptr);
            device->SetBackBufferDrawsDropped(picture == nullptr && m_FastForward);
        }
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(0xFF000000u));
        // As the application's own frame draws, without the replay's play indicator.
        m_Application->Draw(renderer);
        if (m_Application->IsActive())
            lv::gui::CCursorManager::Instance().Draw(renderer);
        m_Application->DrawLetterboxBars();
        renderer.Flush();
        if (picture) {
            u32* read = nullptr;
            ASSERT_TRUE(renderer.ReadPixels(read, m_Width, m_Height, CIntRect()));
            picture->assign(read, read + m_Width * m_Height);
            std::free(read);
        }
        renderer.EndFrame();
    }
    // Sound ids are handed out in order and never reused, and an instance stays listed until the
    // update after it stopped: every sound this frame started is a new id among the next few.
    void CountStartedSounds()
    {
        const lv::sound::CAudioManager& audio = game::CGameWindow::GetAudio();
        const s32 probed = m_LastSoundId;
        for (s32 id = probed + 1; id <= probed + 64; ++id)
            if (const lv::sound::CSound* sound = audio.FindSound(id)) {
                m_LastSoundId = id;
                m_SoundsStarted += " " + std::filesystem::path(sound->GetType().GetFile()).stem().string();
            }
    }
    void Frames(s32 count)
    {
        for (s32 i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until the checkpoint's time has passed on the playback clock, drawing its
    // frame into picture unless told not to read it.
    void PlayUntil(const std::string& checkpoint, std::vector<u32>& picture, bool read = true)
    {
        const lv::content::SReplayCheckpoint* found = nullptr;
        for (const auto& c : m_Script.checkpoints)
            if (c.name == checkpoint)
                found = &c;
        ASSERT_NE(found, nullptr) << checkpoint;
        PlayUntilTime(found->time, picture, read);
    }
    void PlayUntilTime(u32 time, std::vector<u32>& picture, bool read = true)
    {
        while (g_Now + kFrameMs - m_PlaybackStart <= time)
            Frame();
        Frame(read ? &picture : nullptr);
    }
    // The program started again in a process of its own on this run's folders, playing the named
    // script of demo/e2e (put beside it as "replay"); it writes what each of its checkpoints saw
    // into output. m_Script becomes that script.
    void RunRestartedProgram(const char* script, const std::filesystem::path& output)
    {
        ASSERT_TRUE(lv::content::CompileReplayScript(RestartScript(script), m_Script, m_Error)) << m_Error;
        std::ofstream("replay", std::ios::binary | std::ios::trunc)
            << lv::core::WriteInputRecording(m_Script.records);
        std::filesystem::create_directories(output);
        ASSERT_TRUE(testsupport::RunTestInNewProcess(kRestartTest,
                                                     {{kRestartFolderVariable, m_Folder.Path().string()},
                                                      {kRestartOutputVariable, output.string()},
                                                      {kRestartScriptVariable, script}}));
        ASSERT_FALSE(m_Script.checkpoints.empty());
    }

    // Where this run leaves its frames and saved files: the twin's folder in the twin.
    std::filesystem::path RunOutput() const
    {
        const std::string twin = lv::platform::GetEnvironmentValue(kTwinOutputVariable);
        return twin.empty() ? m_Folder.Path() : std::filesystem::path(twin);
    }
    game::CGameWindow* GameWindow()
    {
        return dynamic_cast<game::CGameWindow*>(m_Application->GetRootWidget().get());
    }
    // The main menu's welcome line (UTF-8), empty without a menu.
    std::string WelcomeText()
    {
        auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
        const lv::gui::CBaseWidget::Ptr label = menu ? menu->FindChild(CFixedString("welcome_label"), false) : nullptr;
        auto* welcome = dynamic_cast<lv::gui::CLabelWidget*>(label.get());
        return welcome ? WideToUtf8(welcome->GetText().c_str()) : std::string();
    }
    // The message of a dialog over the main menu (UTF-8), "-" without one.
    std::string MenuDialogText()
    {
        auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
        const lv::gui::CBaseWindow::Ptr modal = menu ? menu->GetModalWindow() : nullptr;
        auto* dialog = dynamic_cast<game::CGenericDialog*>(modal.get());
        lv::gui::CLabelWidget* message = dialog ? dialog->GetMessageLabel() : nullptr;
        return message ? WideToUtf8(message->GetText().c_str()) : std::string("-");
    }
    std::string Describe()
    {
        if (game::CGameWindow* window = GameWindow())
            return DescribeGame(*window);
        if (dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get()))
            return "main menu";
        return "other";
    }
    // The window the front-end road's checkpoint sees over the main menu, and what the player did
    // there (see demo/e2e/play.txt).
    void ExpectFrontEnd(const std::string& name)
    {
        auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
        const lv::gui::CBaseWindow::Ptr modal = menu ? menu->GetModalWindow() : nullptr;
        const auto extrasPage = [&modal] {
            auto* extras = dynamic_cast<game::CExtrasWindow*>(modal.get());
            return extras ? extras->GetPage() : -1;
        };
        game::CProfileManager* profiles = game::CProfileManager::Instance();
        if (name == "options_changed") {
            // The ticked box shows at once; Cancel restores what the window found.
            auto* options = dynamic_cast<game::COptionsWindow*>(modal.get());
            ASSERT_NE(options, nullptr);
            m_CustomCursorBefore = options->GetSavedCustomCursors();
            EXPECT_NE(profiles->GetCustomCursors(), m_CustomCursorBefore);
        } else if (name == "options_cancelled") {
            EXPECT_EQ(modal, nullptr);
            EXPECT_EQ(profiles->GetCustomCursors(), m_CustomCursorBefore) << "Cancel kept the ticked box";
        } else if (name == "options_kept_shown") {
            auto* options = dynamic_cast<game::COptionsWindow*>(modal.get());
            ASSERT_NE(options, nullptr);
            m_MusicVolumeBefore = options->GetSavedMusicVolume();
            EXPECT_LT(profiles->GetMusicVolume(), m_MusicVolumeBefore);
        } else if (name == "options_kept") {
            EXPECT_EQ(modal, nullptr);
            EXPECT_LT(profiles->GetMusicVolume(), m_MusicVolumeBefore) << "OK did not keep the lower music volume";
        } else if (name == "credits") {
            EXPECT_NE(dynamic_cast<game::CCreditsWindow*>(modal.get()), nullptr);
        } else if (name == "credits_closed") {
            // The credits button the credits opened from is not lit once they close.
            EXPECT_EQ(modal, nullptr);
            auto* credits = dynamic_cast<lv::gui::CButtonWidget*>(menu->FindChild(CFixedString("credits_btn"), true).get());
            ASSERT_NE(credits, nullptr);
            EXPECT_EQ(credits->GetState(), lv::gui::CButtonWidget::StateNormal);
        } else if (name == "extras" || name == "extras_from_replays") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kMainPage);
        } else if (name == "extras_achievements") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageAchievements);
        } else if (name == "extras_wallpapers") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageWallpapers);
        } else if (name == "extras_music") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageMusic);
        } else if (name == "extras_shop" || name == "extras_shop_refused") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageShop);
            // Three candies do not buy a look of seven: the shop says so and takes none.
            EXPECT_EQ(modal->GetModalWindow() != nullptr, name == "extras_shop_refused");
            auto* extras = dynamic_cast<game::CExtrasWindow*>(modal.get());
            ASSERT_NE(extras, nullptr);
            EXPECT_EQ(extras->GetCandies(), 3);
            EXPECT_EQ(extras->GetShopState(), 0);
        } else if (name == "extras_shop_bought") {
            // The notepad's pearl look (the first column's second row) bought for its three
            // candies and chosen; the question is gone.
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageShop);
            EXPECT_EQ(modal->GetModalWindow(), nullptr);
            auto* extras = dynamic_cast<game::CExtrasWindow*>(modal.get());
            ASSERT_NE(extras, nullptr);
            EXPECT_EQ(extras->GetCandies(), 0);
            EXPECT_EQ(extras->GetShopState(), 0x5);
        } else if (name == "extras_gallery") {
            EXPECT_EQ(extrasPage(), game::CExtrasWindow::kPageGallery);
        } else if (name == "more_games") {
            EXPECT_NE(dynamic_cast<game::CMoreGamesDialog*>(modal.get()), nullptr);
        } else if (name == "quit_no_question") {
            EXPECT_NE(dynamic_cast<game::CGenericDialog*>(modal.get()), nullptr);
        } else if (name == "quit_kept") {
            EXPECT_EQ(modal, nullptr);
            EXPECT_FALSE(QuitRequested());
        }
    }
    void ExpectFrame(const std::string& name, const std::vector<u32>& picture)
    {
        testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "e2e_" + name, m_Width, m_Height, picture);
    }

    CTempFolder m_Folder;
    // The restarted program's folder (empty in the first run).
    std::string m_Restarted;
    lv::content::SReplayScript m_Script;
    std::string m_Error;
    std::unique_ptr<game::CGameApplication> m_Application;
    double m_PlaybackStart = 0.0;
    // Set while the play is brought to where the checks begin: no frame reaches the driver.
    bool m_FastForward = false;
    // The sounds started so far (their files' names), and the newest id seen playing.
    std::string m_SoundsStarted;
    s32 m_LastSoundId = 0;
    // What the front-end road's options saw before the player changed them.
    bool m_CustomCursorBefore = false;
    u16 m_MusicVolumeBefore = 0;
    u32 m_Width = 0;
    u32 m_Height = 0;

private:
    std::filesystem::path m_SavedDirectory;
};

// The state each checkpoint expects (see DescribeGame).
// The seals of the puzzle hall's plaques of the side halls, and the blocks that show them.
#define SIDE_HALL_SEALS                                                                                           \
    " swap_puzzles_seal=2 rotation_seal=2 placing_puzzles_seal=2 button_locks_seal=2"                             \
    " hidden_buttons_hall_seal=2 wheel_lock_hall_seal=2 mahjong_hall_seal=2 carry_hall_seal=2"                    \
    " chain_colouring_seal=2 turtle_zombie_seal=2 pairs_and_keys_seal=2"
#define SIDE_HALLS_SEALED                                                                                         \
    " swap_puzzles_sealed=0 rotation_sealed=0 placing_puzzles_sealed=0 button_locks_sealed=0"                     \
    " hidden_buttons_hall_sealed=0 wheel_lock_hall_sealed=0 mahjong_hall_sealed=0 carry_hall_sealed=0"            \
    " chain_colouring_sealed=0 turtle_zombie_sealed=0 pairs_and_keys_sealed=0"
// The puzzle hall's doors to the later puzzles, listed after its others in the quest's order.
#define LATER_PUZZLE_DOORS                                                                                        \
    " open_swap_puzzles=4 open_mexicans=4 open_carry_hall=4 open_finger_trap=4 to_pairs_and_keys_hall=4"            \
    " open_scroll_notepad=4 open_three_wheel_lock=4 open_wheel_lock_hall=4 open_button_locks=4 open_rotation_hall=4" \
    " open_placing_puzzles=4"                                                                                        \
    " open_hidden_buttons_hall=4"                                                                                   \
    " open_chain_colouring_hall=4 open_mahjong_hall=4 open_turtle_zombie_hall=4"
// The puzzle hall's scenes, before and after the rotated lock is solved.
const char kPuzzlesUnsolved[] =
    "\npuzzle_hall: rotated_lock_seal=2 finger_trap_seal=2 three_wheel_lock_seal=2 mexicans_seal=2"
    " scroll_notepad_seal=2 code_lock_seal=2" SIDE_HALL_SEALS " | rotated_lock_solved=0 code_lock_solved=0"
    " mexicans_solved=0 finger_trap_solved=0 scroll_notepad_solved=0"
    " three_wheel_lock_solved=0" SIDE_HALLS_SEALED " story_end=0 open_rotated_lock=4 open_code_lock=4 back_to_hall=4"
    LATER_PUZZLE_DOORS
    "\nrotated_lock: | rotated_lock_puzzle=0"
    "\ncode_lock: area_press_1=1 area_press_2=1 area_press_3=1 area_press_4=1 area_press_5=1 | code_lock_puzzle=0";
const char kPuzzlesSolved[] =
    "\npuzzle_hall: rotated_lock_seal=2 finger_trap_seal=2 three_wheel_lock_seal=2 mexicans_seal=2"
    " scroll_notepad_seal=2 code_lock_seal=2" SIDE_HALL_SEALS " | rotated_lock_solved=0 code_lock_solved=0"
    " mexicans_solved=0 finger_trap_solved=0 scroll_notepad_solved=0"
    " three_wheel_lock_solved=0" SIDE_HALLS_SEALED " story_end=0 open_rotated_lock=4 open_code_lock=4 back_to_hall=4"
    LATER_PUZZLE_DOORS
    "\nrotated_lock: | rotated_lock_puzzle=5"
    "\ncode_lock: area_press_1=1 area_press_2=1 area_press_3=1 area_press_4=1 area_press_5=1 | code_lock_puzzle=0";
#undef LATER_PUZZLE_DOORS
#undef SIDE_HALL_SEALS
#undef SIDE_HALLS_SEALED
// The map's locations: their own blocks, and in the hall the note on the wall (an action block,
// listed after the others) and the doors to them (scene blocks, listed last).
const char kLocationScenes[] = "\nHOME_ENTER: | open_mailbox=0 knock=0 back_to_hall=4\nPOND: | back_to_hall=4\nUSHER: | back_to_hall=4";

// The swap puzzles' room and close-ups, with the row and column swap's block flags.
std::string SwapPuzzles(const char* swapBlock)
{
    return std::string("\nswap_puzzle_hall: dadly_puzzle_seal=2 lion_puzzle_seal=2 move_hole_seal=2 "
                       "snake_puzzle_seal=2 sudoku_seal=2"
                       " | dadly_puzzle_solved=0 lion_puzzle_solved=0 move_hole_solved=0 "
                       "snake_puzzle_solved=0 sudoku_solved=0"
                       " open_dadly_puzzle=4 open_lion_puzzle=4 open_move_hole=4 open_snake_puzzle=4"
                       " open_sudoku=4 back_to_puzzle_hall=4\ndadly_puzzle: light=2 | dadly_puzzle_block=") +
           swapBlock +
           "\nlion_puzzle: 01_copy1=2 02_copy1=2 03_copy1=2 04_copy1=2 05_copy1=2 06_copy1=2 07_copy1=2 "
           "08_copy1=2"
           " 09_copy1=2 10_copy1=2 11_copy1=2 12_copy1=2 13_copy1=2 14_copy1=2 15_copy1=2 16_copy1=2"
           " | lion_puzzle_block=0\nmove_hole: | move_hole_block=0\nsnake_puzzle: | "
           "snake_puzzle_block=0\nsudoku: | sudoku_block=0";
}
// The Mexicans (the block still running after the story's two swaps: its arrangement is checked
// apart), then the carrying and timing puzzles' hall and its four puzzles, untouched.
const char kMexicansAndCarryPuzzles[] =
    "\nmexicans: | mexicans_puzzle=0"
    "\ncarry_hall: girl_with_ghost_seal=2 fish_insert_seal=2 flask_filling_seal=2 mushrooms_seal=2 | "
    "girl_with_ghost_solved=0"
    " fish_insert_solved=0 flask_filling_solved=0 mushrooms_solved=0 open_girl_with_ghost=4 "
    "open_fish_insert=4 open_flask_filling=4 open_mushrooms=4 back_to_puzzle_hall=4"
    "\ngirl_with_ghost: anim_ghost1_1=2 anim_ghost1_2=2 anim_ghost1_3=2 anim_ghost2_1=2 anim_ghost2_2=2 "
    "anim_ghost2_3=2"
    " anim_ghost3_1=2 anim_ghost3_2=2 anim_ghost3_3=2 anim_ghost_boom1_1=2 anim_ghost_boom1_2=2 "
    "anim_ghost_boom1_3=2"
    " anim_ghost_boom2_1=2 anim_ghost_boom2_2=2 anim_ghost_boom2_3=2 anim_ghost_boom3_1=2 "
    "anim_ghost_boom3_2=2"
    " anim_ghost_boom3_3=2 | girl_with_ghost_puzzle=0"
    "\nfish_insert: | fish_insert_puzzle=0"
    "\nflask_filling: anim_false_1=2 anim_false_2=2 anim_replace_2_3=2 anim_false_3=2 anim_replace_3_1=2"
    " anim_poison_complete_1=2 anim_poison_complete_2=2 anim_poison_complete_3=2 | flask_filling_puzzle=0"
    "\nmushrooms: mushroom_place_1=2 area_take_m_1=1 mushroom_place_2=2 mushroom_place_3=2 area_take_m_3=1"
    " mushroom_place_4=2 mushroom_place_5=2 mushroom_5=2 area_take_m_5=1 mushroom_place_6=2 | "
    "mushrooms_puzzle=0";
// The finger trap's close-up, before and after it is solved (its buttons stay down), then the small
// hall with the flower insert, the memory pairs and the key comparison, whose hidden shines are
// listed in the order of the comparison's scene once its depth sorting has run (the game's first
// image, at its scripts' first tick, sorts it before the first checkpoint).
const char kFingerTrapUnsolved[] = "\nfinger_trap: | finger_trap_puzzle=0";
const char kFingerTrapSolved[] = "\nfinger_trap: 1=2 2=2 3=2 4=2 5=2 6=2 7=2 | finger_trap_puzzle=5";
const char kPairsAndKeysHall[] = "\npairs_and_keys_hall: flower_insert_seal=2 memory_pairs_seal=2 "
                                 "key_compare_seal=2 | flower_insert_solved=0"
                                 " memory_pairs_solved=0 key_compare_solved=0 open_flower_insert=4 "
                                 "open_memory_pairs=4 open_key_compare=4 back_to_puzzle_hall=4"
                                 "\nflower_insert: insert1=2 insert2=2 insert3=2 insert4=2 | "
                                 "flower_insert_puzzle=0\nmemory_pairs: | memory_pairs_puzzle=0";
const char kKeyShinesSorted[] =
    "\nkey_compare: key_10_shine=2 key_09_shine=2 key_08_shine=2 key_07_shine=2 key_06_shine=2 key_05_shine=2 "
    "key_04_shine=2 key_03_shine=2 key_02_shine=2 key_01_shine=2 | key_compare_puzzle=0";
// The scroll notepad: page 0 as loaded, the second note over the first at its own checkpoint, and
// read on the first page (the player turns back to it and leaves the close-up: the quest is done
// with the notepad, whose minigame goes on, never shown again).
const char kScrollNotepadUnturned[] = "\nscroll_notepad: page_left=2 note_3=2 note_2=2 | "
                                      "scroll_notepad_pages=0 scroll_notepad_left=0 scroll_notepad_read=0";
const char kScrollNotepadTurned[] =
    "\nscroll_notepad: note_3=2 | scroll_notepad_pages=0 scroll_notepad_left=0 scroll_notepad_read=0";
const char kScrollNotepadDone[] = "\nscroll_notepad: page_left=2 note_3=2 note_2=2 | scroll_notepad_pages=0 "
                                  "scroll_notepad_left=0 scroll_notepad_read=5";
// The three-wheel lock, before and after it is solved, and the gallery of the other four.
const char kThreeWheelLockUnsolved[] = "\nthree_wheel_lock: area_1=1 area_2=1 area_3=1 | three_wheel_lock_puzzle=0";
const char kThreeWheelLockSolved[] = "\nthree_wheel_lock: area_1=1 area_2=1 area_3=1 | three_wheel_lock_puzzle=5";
const char kWheelLockGallery[] =
    "\nwheel_lock_hall: clock_seal=2 flower_code_seal=2 heart_code_seal=2 lever_code_seal=2 | "
    "clock_lock_solved=0"
    " flower_code_lock_solved=0 heart_code_lock_solved=0 lever_code_lock_solved=0 open_clock_lock=4 "
    "open_flower_code_lock=4 open_heart_code_lock=4 open_lever_code_lock=4 "
    "back_to_puzzle_hall=4"
    "\nclock_lock: area_time1=1 area_time2=1 area_time3=1 area_time4=1 area_time5=1 | clock_puzzle=0"
    "\nflower_code_lock: area_press_1=1 area_press_2=1 area_press_3=1 area_press_4=1 | flower_code_puzzle=0"
    "\nheart_code_lock: area_btn_1=1 area_btn_2=1 area_btn_3=1 area_btn_4=1 | heart_code_puzzle=0"
    "\nlever_code_lock: area_press_1=1 lever_pushed_1=2 area_press_2=1 lever_pushed_2=2 area_press_3=1 "
    "lever_pushed_3=2 | lever_code_puzzle=0";
// The button locks' side hall and close-ups; the symbol panel is solved in the story.
const char kButtonLocksUnsolved[] =
    "\nbutton_locks_hall: code_symbols_seal=2 notes_code_seal=2 code_book_seal=2 lyra_seal=2 "
    "tv_setting_seal=2"
    " | code_symbols_solved=0 notes_code_solved=0 code_book_solved=0 lyra_solved=0 tv_setting_solved=0"
    " open_code_symbols=4 open_notes_code=4 open_code_book=4 open_lyra=4 open_tv_setting=4"
    " back_to_puzzle_hall=4\ncode_symbols: btn_01_pushed=2 btn_02_pushed=2 btn_03_pushed=2 btn_04_pushed=2"
    " btn_05_pushed=2 btn_06_pushed=2 btn_07_pushed=2 btn_08_pushed=2 btn_09_pushed=2 btn_10_pushed=2"
    " | code_symbols_puzzle=0\nnotes_code: | notes_code_puzzle=0\ncode_book: | code_book_puzzle=0"
    "\nlyra: anim_strings_false=2 | lyra_puzzle=0\ntv_setting: area_press_1=1 area_press_2=1 area_press_3=1"
    " | tv_setting_puzzle=0";
const char kButtonLocksSolved[] =
    "\nbutton_locks_hall: code_symbols_seal=2 notes_code_seal=2 code_book_seal=2 lyra_seal=2 "
    "tv_setting_seal=2"
    " | code_symbols_solved=0 notes_code_solved=0 code_book_solved=0 lyra_solved=0 tv_setting_solved=0"
    " open_code_symbols=4 open_notes_code=4 open_code_book=4 open_lyra=4 open_tv_setting=4"
    " back_to_puzzle_hall=4\ncode_symbols: btn_01_pushed=2 btn_02=2 btn_03_pushed=2 btn_04=2"
    " btn_05_pushed=2 btn_06_pushed=2 btn_07_pushed=2 btn_08=2 btn_09_pushed=2 btn_10=2"
    " | code_symbols_puzzle=5\nnotes_code: | notes_code_puzzle=0\ncode_book: | code_book_puzzle=0"
    "\nlyra: anim_strings_false=2 | lyra_puzzle=0\ntv_setting: area_press_1=1 area_press_2=1 area_press_3=1"
    " | tv_setting_puzzle=0";
// The rotation puzzles' room and close-ups, with the rulers' block flags: the rulers' press
// areas and the rocket's pieces are left to their minigames, the stones' glows start dark.
std::string RotationPuzzles(const char* rulersBlock)
{
    return std::string(
               "\nrotation_hall: rulers_seal=2 hexagon_seal=2 rocket_seal=2 stones_seal=2 | "
               "hexagon_rotate_solved=0"
               " rulers_solved=0 rocket_solved=0 stones_on_rings_solved=0 open_hexagon_rotate=4 "
               "open_rulers=4 open_rocket=4 open_stones_on_rings=4 "
               "back_to_puzzle_hall=4\nhexagon_rotate: | hexagon_rotate_puzzle=0"
               "\nrulers: area_press_1=1 area_press_2=1 area_press_3=1 area_press_4=1 | rulers_puzzle=") +
           rulersBlock +
           "\nrocket: 1=1 2=1 3=1 4=1 5=1 6=1 7=1 8=1 | rocket_puzzle=0"
           "\nstones_on_rings: glow_red_stone1=2 glow_red_stone2=2 glow_blue_stone1=2 glow_blue_stone2=2 "
           "glow_yellow_stone1=2"
           " glow_yellow_stone2=2 glow_red1=2 glow_red2=2 glow_blue1=2 glow_blue2=2 glow_yellow1=2 "
           "glow_yellow2=2 |"
           " stones_on_rings_puzzle=0";
}
// The placing puzzles' alcove and close-ups, with the colour puzzle's block flags.
std::string PlacingPuzzles(const char* colourBlock)
{
    return std::string("\nplacing_puzzles: colour_puzzle_seal=2 fish_puzzle_seal=2 tower_seal=2 wires_seal=2 "
                       "| colour_puzzle_solved=0"
                       " fish_puzzle_solved=0 hanoy_tower_solved=0 provoda_place_solved=0 "
                       "open_colour_puzzle=4 open_fish_puzzle=4 open_hanoy_tower=4 "
                       "open_provoda_place=4 back_to_puzzle_hall=4\ncolour_puzzle: | colour_puzzle_game=") +
           colourBlock +
           "\nfish_puzzle: | fish_puzzle_game=0\nhanoy_tower: shine_6=2 shine_5=2 shine_4=2 shine_3=2 "
           "shine_2=2 shine_1=2 | hanoy_tower_game=0\nprovoda_place: | provoda_place_game=0";
}

// The hidden buttons' side hall and close-ups: the hidden buttons' pressed buttons (gone once
// solved) and block flags; the colour stones' animations and shines start hidden.
// The green board and the eyes as their minigames load them with the quest: the pieces under the
// board hidden, no lamp lit for the seeded start, every eye shut and every line dark.
const char kGreenBoardAndEyes[] =
    "\ngreen_tablo: element_1_1=2 element_1_2=2 element_1_3=2 element_1_4=2 element_1_5=2 "
    "element_2_1=2 element_2_2=2 element_2_3=2 element_2_4=2 element_2_5=2 element_3_1=2 "
    "element_3_2=2 element_3_3=2 element_3_4=2 element_3_5=2 element_4_1=2 element_4_2=2 "
    "element_4_3=2 element_4_4=2 element_4_5=2 element_5_1=2 element_5_2=2 element_5_3=2 "
    "element_5_4=2 element_5_5=2 top_1=2 top_2=2 top_3=2 top_4=2 top_5=2 side_1=2 side_2=2 side_3=2 "
    "side_4=2 side_5=2 | green_tablo_puzzle=0\nopen_eyes: eye_01=2 eye_02=2 eye_03=2 eye_04=2 "
    "eye_05=2 eye_06=2 eye_07=2 eye_08=2 eye_09=2 eye_10=2 eye_11=2 eye_12=2 eye_13=2 eye_14=2 "
    "eye_15=2 eye_16=2 eye_17=2 eye_18=2 eye_19=2 eye_20=2 eye_21=2 eye_22=2 eye_23=2 eye_24=2 "
    "eye_25=2 eye_26=2 eye_27=2 line_01_02=2 line_01_07=2 line_02_03=2 line_03_04=2 line_03_08=2 "
    "line_03_09=2 line_04_05=2 line_04_09=2 line_05_10=2 line_06_12=2 line_06_17=2 line_07_08=2 "
    "line_08_12=2 line_09_10=2 line_09_13=2 line_09_14=2 line_09_15=2 line_10_11=2 line_10_15=2 "
    "line_11_15=2 line_12_17=2 line_12_13=2 line_13_14=2 line_13_17=2 line_14_19=2 line_14_24=2 "
    "line_15_16=2 line_16_19=2 line_16_21=2 line_17_22=2 line_17_18=2 line_18_14=2 line_18_23=2 "
    "line_19_20=2 line_19_26=2 line_19_27=2 line_20_16=2 line_20_27=2 line_21_27=2 line_22_23=2 "
    "line_23_24=2 line_23_25=2 line_24_26=2 line_25_26=2 line_26_27=2 line_08_13=2 | "
    "open_eyes_puzzle=0";
std::string HiddenButtonsPuzzles(const char* pressed, const char* hiddenButtonsBlock)
{
    return std::string(
               "\nhidden_buttons_hall: hidden_buttons_seal=2 color_stones_seal=2 green_tablo_seal=2 "
               "open_eyes_seal=2 |"
               " color_stones_solved=0 hidden_buttons_solved=0 green_tablo_solved=0 open_eyes_solved=0 "
               "open_color_stones=4 open_hidden_buttons=4 open_green_tablo=4 "
               "open_open_eyes=4 back_to_puzzle_hall=4\ncolor_stones: anim_1=2 anim_2=2 anim_3=2 anim_4=2 "
               "anim_5=2 purple_shine=2 red_shine=2 green_shine=2 blue_shine=2 | color_stones_puzzle=0"
               "\nhidden_buttons:") +
           pressed + " | hidden_buttons_puzzle=" + hiddenButtonsBlock + kGreenBoardAndEyes;
}
const char kHiddenButtonsPressed[] = " butt_01=2 butt_02=2 butt_03=2 butt_04=2 butt_05=2 butt_06=2 butt_07=2 butt_08=2"
                                     " butt_09=2 butt_10=2";
// The chain reaction and colouring hall, its two puzzles (the chain reaction's room never opened,
// its shadows and chain clips hidden) and the bicycle shed, with the colouring's block flags:
// before it the picture's regions and labels are hidden and so are the colour images of the
// bicycle shed; painted, every label is hidden again.
std::string ChainAndColouring(bool painted)
{
    return std::string(
               "\nchain_colouring_hall: raskraska_seal=2 physics_seal=2 | raskraska_solved=0 physics_solved=0"
               " open_raskraska=4 open_physics_objects=4 back_to_puzzle_hall=4") +
           (painted ? "\nraskraska: numb_1=2 numb_2=2 numb_3=2 numb_4=2 numb_5=2 | "
                      "back_to_chain_colouring_hall=4 "
                      "raskraska_game=5"
                    : "\nraskraska: numb_1=2 numb_2=2 numb_3=2 numb_4=2 numb_5=2 yellow_01=2 green_01=2 "
                      "blue_01=2 purple_01=2"
                      " red_01=2 | back_to_chain_colouring_hall=4 raskraska_game=0") +
           "\nphysics_objects: spring_shadow=2 boxing_glove_shadow=2 candle_shadow=2 plank_wall_shadow=2 "
           "swing_plank_shadow=2"
           " bucket_shadow=2 anim_archer_right=2 anim_boxing_spring=2 anim_cannon_fuse=2 "
           "anim_cannon_shot_far=2"
           " anim_cannon_shot_wrong=2 anim_cannon_shot_right=2 anim_kick_no_swing=2 anim_kick_no_ball=2"
           " anim_kick_no_bucket=2 anim_kick_final=2 anim_start_up=2 anim_reset_up=2 anim_reset_down=2 |"
           " back_to_chain_colouring_hall=4 physics_game=0" +
           (painted ? "\nusher_bike: | back_to_hall=4"
                    : "\nusher_bike: yellow=2 green=2 blue=2 purple=2 red=2 | back_to_hall=4");
}
// "USHER" shows the colouring's colour images once the picture is painted.
std::string WithUsherColours(std::string state, bool painted)
{
    const size_t usher = state.find("\nUSHER: | ");
    if (!painted && usher != std::string::npos)
        state.insert(usher + 7, " yellow=2 green=2 blue=2 purple=2 red=2");
    return state;
}
// The gears, labyrinth and mahjong alcove and its close-ups (their arrows, other lever positions,
// chips, light paths, glows and highlights start hidden); the mahjong's tiles hidden once it is
// cleared.
const char kGearsWithChainHidden[] =
    "\ngears_with_chain: arrow_1_1=2 arrow_1_2=2 lever1_2=2 arrow_2_1=2 arrow_2_2=2 lever1_3=2 arrow_3_1=2 arrow_3_2=2"
    " arrow_3_3=2 lever1_4=2 arrow_4_1=2 arrow_4_2=2 lever1_5=2 arrow_5_1=2 arrow_5_2=2 lever1_6=2"
    " arrow_6_1=2 arrow_1_1_copy1=2 arrow_1_2_copy1=2 lever2_2=2 arrow_2_1_copy1=2 arrow_2_2_copy1=2"
    " lever2_3=2 arrow_3_1_copy1=2 arrow_3_2_copy1=2 arrow_3_3_copy1=2 lever2_4=2 arrow_4_1_copy1=2"
    " arrow_4_2_copy1=2 lever2_5=2 arrow_5_1_copy1=2 arrow_5_2_copy1=2 lever2_6=2 arrow_6_1_copy1=2";
const char kLabyrinthWithLightHidden[] =
    "\nlabyrinth_with_light: chip_cursor=2 chip_01=2 chip_shine_01=2 chip_02=2 chip_shine_02=2 chip_03=2 chip_shine_03=2 chip_04=2"
    " chip_shine_04=2 chip_05=2 chip_shine_05=2 chip_06=2 chip_shine_06=2 chip_07=2 chip_shine_07=2"
    " chip_08=2 chip_shine_08=2 chip_09=2 chip_shine_09=2 chip_10=2 chip_shine_10=2 chip_11=2"
    " chip_shine_11=2 chip_12=2 chip_shine_12=2 chip_13=2 chip_shine_13=2 chip_14=2 chip_shine_14=2"
    " chip_15=2 chip_shine_15=2 chip_16=2 chip_shine_16=2 chip_17=2 chip_shine_17=2 chip_18=2"
    " chip_shine_18=2 chip_19=2 chip_shine_19=2 chip_20=2 chip_shine_20=2 chip_21=2 chip_shine_21=2"
    " chip_22=2 chip_shine_22=2 chip_23=2 chip_shine_23=2 shine01=2 shine02=2 shine03=2 shine06=2"
    " shine07=2 shine08=2 shine09=2 shine10=2 shine11=2 shine12=2 shine13=2 shine15=2 shine16=2"
    " shine17=2 shine18=2 shine19=2 shine20=2 shine21=2 shine23=2 shine24=2 shine25=2 shine26=2"
    " shine27=2 shine28=2 shine29=2 shine30=2 shine31=2 shine04=2 shine4_1=2 shine4_2=2 shine4_3=2"
    " shine14=2 shine14_1=2 shine14_2=2 shine14_3=2 shine22=2 shine22_1=2 shine22_2=2 shine22_3=2";
// The gears and the labyrinth as their solves leave them (the gears with no arrow showing).
const char kGearsWithChainSolved[] =
    "\ngears_with_chain: lever1_1=2 arrow_1_1=2 arrow_1_2=2 lever1_2=2 arrow_2_1=2 arrow_2_2=2"
    " lever1_3=2 arrow_3_1=2 arrow_3_2=2 arrow_3_3=2 lever1_4=2 arrow_4_1=2 arrow_4_2=2 lever1_5=2"
    " arrow_5_1=2 arrow_5_2=2 arrow_6_1=2 lever2_1=2 arrow_1_1_copy1=2 arrow_1_2_copy1=2 lever2_2=2"
    " arrow_2_1_copy1=2 arrow_2_2_copy1=2 lever2_3=2 arrow_3_1_copy1=2 arrow_3_2_copy1=2"
    " arrow_3_3_copy1=2 lever2_4=2 arrow_4_1_copy1=2 arrow_4_2_copy1=2 lever2_5=2 arrow_5_1_copy1=2"
    " arrow_5_2_copy1=2 arrow_6_1_copy1=2 | gears_with_chain_game=5";
const char kLabyrinthWithLightSolved[] =
    "\nlabyrinth_with_light: chip_cursor=2 chip_01=2 chip_shine_01=2 chip_02=2 chip_shine_02=2 chip_03=2"
    " chip_04=2 chip_05=2 chip_06=2 chip_shine_06=2 chip_07=2 chip_shine_07=2 chip_08=2 chip_shine_08=2"
    " chip_09=2 chip_10=2 chip_11=2 chip_12=2 chip_shine_12=2 chip_13=2 chip_14=2 chip_shine_14=2"
    " chip_15=2 chip_shine_15=2 chip_16=2 chip_17=2 chip_shine_17=2 chip_18=2 chip_shine_18=2 chip_19=2"
    " chip_shine_19=2 chip_20=2 chip_shine_20=2 chip_21=2 chip_shine_21=2 chip_22=2 chip_shine_22=2"
    " chip_23=2 chip_shine_23=2 shine03=2 shine06=2 shine07=2 shine08=2 shine09=2 shine12=2 shine13=2"
    " shine15=2 shine16=2 shine17=2 shine20=2 shine23=2 shine24=2 shine27=2 shine28=2 shine29=2"
    " shine30=2 shine31=2 shine04=2 shine4_2=2 shine4_3=2 shine14=2 shine14_1=2 shine14_2=2 shine14_3=2"
    " shine22=2 shine22_1=2 shine22_2=2 shine22_3=2 chip_take_1=2 chip_take_2=2 chip_take_3=2"
    " chip_take_4=2 chip_take_5=2 chip_take_6=2 chip_take_7=2 chip_take_8=2 | light_runs_through=1 labyrinth_with_light_game=5";
// The alcove of the mahjong, the light labyrinth and the gears, with what its players solved: the
// mahjong's tiles cleared; the labyrinth's chips and the gears' chain as their solves leave them.
std::string MahjongHall(bool cleared, bool labyrinth = false, bool gears = false)
{
    return std::string("\nmahjong_hall: mahjong_seal=2 gears_seal=2 labyrinth_seal=2 | gears_with_chain_solved=0 "
                       "labyrinth_with_light_solved=0 mahjong_solved=0 open_gears_with_chain=4 open_labyrinth_with_light=4 "
                       "open_mahjong=4 back_to_puzzle_hall=4") +
           (gears ? kGearsWithChainSolved : std::string(kGearsWithChainHidden) + " | gears_with_chain_game=0") +
           (labyrinth ? kLabyrinthWithLightSolved
                      : std::string(kLabyrinthWithLightHidden) + " | light_runs_through=0 labyrinth_with_light_game=0") +
           (cleared ? "\nmahjong: 2_tiger_01=2 2_dragon_01=2 2_dragon_02=2 1_tiger_01=2 shine=2 | mahjong_game=5"
                    : "\nmahjong: shine=2 | mahjong_game=0");
}
// The zombies' field with the clips its game hides, once its depth sorting has run: the carried
// rake after the first zombie's walk clip.
std::string ZombieField()
{
    std::string field = "\nzombie_attack:";
    for (int row = 1; row <= 6; ++row)
        for (int k = 1; k <= 2; ++k)
            for (const char* clip : {"anim_zombie_move_", "anim_zombie_kick_", "anim_zombie_fight_"})
            {
                field += std::string(" ") + clip + std::to_string(row) + "_" + std::to_string(k) + "=2";
                if (row == 1 && k == 1 && std::string(clip) == "anim_zombie_move_")
                    field += " rake_kick=2";
            }
    return field + " anim_counting=2 anim_lose=2 anim_win=2 | back_to_alcove=4 zombie_game=0";
}
// The turtle and zombie alcove and close-ups, with the turtle's block flags and the settle rings
// it hides once solved.
std::string TurtleAndZombies(bool turtleSolved)
{
    const std::string field = ZombieField();
    return std::string(
               "\nturtle_zombie_hall: turtle_seal=2 zombie_seal=2 | turtle_solved=0 zombie_attack_solved=0"
               " open_turtle=4 open_zombie_attack=4 back_to_puzzle_hall=4") +
           (turtleSolved ? "\nturtle_with_blocks: anim_red=2 anim_yellow=2 anim_blue=2 | turtle_game=5"
                         : "\nturtle_with_blocks: | turtle_game=0") +
           field;
}

// The extras game's checkpoints on the front-end road: the top line of the game's state (its HUD
// mode, top scene, inventory and cursor); the replay list's page (0 to 2).
struct SExtrasGameCheckpoint
{
    const char* Top;
    s32 Page;
};
const std::map<std::string, SExtrasGameCheckpoint>& ExtrasGameCheckpoints()
{
    static const std::map<std::string, SExtrasGameCheckpoint> checkpoints = {
        {"replays_page_1", {"hud 9 top extras_launcher inventory [] cursor -", 0}},
        {"replays_page_2", {"hud 9 top extras_launcher inventory [] cursor -", 1}},
        {"replays_page_3", {"hud 9 top extras_launcher inventory [] cursor -", 2}},
        {"replay_opened", {"hud 2 top puzzle_dog_hidden_minigame inventory [] cursor -", 0}},
        {"replay_solved", {"hud 9 top puzzle_dog_hidden_minigame inventory [] cursor -", 0}},
        {"replays_again", {"hud 9 top extras_launcher inventory [] cursor -", 0}},
    };
    return checkpoints;
}

// The log's lines that report an error: an error box's report (caption "Error"), or a line at level
// 3 or above ("[time][channel][level]: "); a report's message line goes with it.
std::string ErrorLines(const std::string& log)
{
    std::istringstream in(log);
    std::string line, errors;
    bool report = false;
    while (std::getline(in, line)) {
        const size_t level = line.find("]: ");
        const bool prefixed = line.rfind("[", 0) == 0 && level != std::string::npos && level >= 2;
        const bool error = prefixed && line[level - 1] >= '3' && line[level - 1] <= '9' && line[level - 2] == '[';
        const bool box = line.find("caption: Error") != std::string::npos;
        if (error || box || (report && !prefixed))
            errors += line + "\n";
        report = box || (report && !prefixed);
    }
    return errors;
}

// The tutorial's step at each checkpoint of its tour (-1: none).
const std::map<std::string, s32> kTutorialSteps = {
    {"hall", 0}, {"tutorial_notebook", 1}, {"tutorial_map", 3}, {"tutorial_task_list", 5},
    {"tutorial_skip_question", 5}, {"tutorial_skipped", -1}, {"task_added", -1},
};

// The story's checkpoints in the order they are reached in the first run.
const char* const kStoryOrder[] = {
    "hall", "tutorial_notebook", "tutorial_map", "tutorial_task_list", "tutorial_skip_question", "tutorial_skipped",
    "task_added", "key_taken", "key_on_cursor", "key_over_chest", "chest_open", "hog_room", "items_found",
    "completion_hover", "back_in_hall", "hall_before_menu", "rotated_lock_solved", "row_column_swap_solved",
    "mexicans_two_swaps", "finger_trap_solved", "scroll_notepad_turned", "scroll_notepad_solved",
    "three_wheel_lock_solved", "code_lock_standing", "code_lock_solved",
    "code_symbols_solved", "rulers_solved", "colour_puzzle_solved", "hidden_buttons_solved", "colouring_solved",
    "mahjong_solved", "turtle_solved", "pause_menu", "hall_reloaded", "study",
    "hall_from_study", "porch", "map_open", "note_added", "hint_glow", "candy_counted", "notebook_open",
    "task_list_open", "map_from_hall", "panels_closed", "labyrinth_solved", "gears_solved", "mexicans_restored", "mexicans_solved", "story_end"};

// The scenes of the puzzles behind the puzzle hall's later doors, listed after the map's locations
// in the quest's order: each group as the dump shows it before the story's step for it, at that
// step's checkpoint and after it. Checkpoints of other runs see every group before its step.
struct SLaterPuzzles
{
    const char* Step;
    std::string Before, At, After;
};

std::string LaterPuzzles(const std::string& checkpoint)
{
    static const SLaterPuzzles kGroups[] = {
        {"row_column_swap_solved", SwapPuzzles("0"), SwapPuzzles("5"), SwapPuzzles("5")},
        {"mexicans_two_swaps", kMexicansAndCarryPuzzles, kMexicansAndCarryPuzzles, kMexicansAndCarryPuzzles},
        {"finger_trap_solved", std::string(kFingerTrapUnsolved) + kPairsAndKeysHall + kKeyShinesSorted,
         std::string(kFingerTrapSolved) + kPairsAndKeysHall + kKeyShinesSorted,
         std::string(kFingerTrapSolved) + kPairsAndKeysHall + kKeyShinesSorted},
        {"scroll_notepad_turned", kScrollNotepadUnturned, kScrollNotepadTurned, kScrollNotepadDone},
        {"three_wheel_lock_solved", std::string(kThreeWheelLockUnsolved) + kWheelLockGallery,
         std::string(kThreeWheelLockSolved) + kWheelLockGallery, std::string(kThreeWheelLockSolved) + kWheelLockGallery},
        {"code_symbols_solved", kButtonLocksUnsolved, kButtonLocksSolved, kButtonLocksSolved},
        {"rulers_solved", RotationPuzzles("0"), RotationPuzzles("5"), RotationPuzzles("5")},
        {"colour_puzzle_solved", PlacingPuzzles("0"), PlacingPuzzles("5"), PlacingPuzzles("5")},
        {"hidden_buttons_solved", HiddenButtonsPuzzles("", "0"), HiddenButtonsPuzzles(kHiddenButtonsPressed, "5"),
         HiddenButtonsPuzzles(kHiddenButtonsPressed, "5")},
        {"colouring_solved", ChainAndColouring(false), ChainAndColouring(true), ChainAndColouring(true)},
        // The alcove's three puzzles are solved at three steps of the story: built below.
        {"mahjong_solved", "", "", ""},
        {"turtle_solved", TurtleAndZombies(false), TurtleAndZombies(true), TurtleAndZombies(true)},
    };
    const auto position = [](const std::string& name) {
        const auto at = std::find(std::begin(kStoryOrder), std::end(kStoryOrder), name);
        return at == std::end(kStoryOrder) ? -1 : static_cast<int>(at - std::begin(kStoryOrder));
    };
    const int here = position(checkpoint);
    const auto reached = [here, &position](const char* name) { return here >= 0 && here >= position(name); };
    std::string scenes;
    for (const SLaterPuzzles& group : kGroups)
    {
        const int step = position(group.Step);
        if (std::string(group.Step) == "mahjong_solved")
            scenes += MahjongHall(reached("mahjong_solved"), reached("labyrinth_solved"), reached("gears_solved"));
        else
            scenes += here < 0 || here < step ? group.Before : here == step ? group.At : group.After;
    }
    return scenes;
}

// The story's puzzles whose solve the quest answers: from the checkpoint of its step on, the
// plaque's seal shows, the answer has run and the plaque's door leads to the close-up no more.
// The task of the search gives way to the next once the search is done.
struct SAnswer
{
    const char* Step;
    const char* Seal;
    const char* Answer;
    const char* Door;
};
const SAnswer kAnswers[] = {
    {"rotated_lock_solved", "rotated_lock_seal", "rotated_lock_solved", "open_rotated_lock"},
    {"row_column_swap_solved", "dadly_puzzle_seal", "dadly_puzzle_solved", "open_dadly_puzzle"},
    {"finger_trap_solved", "finger_trap_seal", "finger_trap_solved", "open_finger_trap"},
    {"scroll_notepad_solved", "scroll_notepad_seal", "scroll_notepad_solved", "open_scroll_notepad"},
    {"three_wheel_lock_solved", "three_wheel_lock_seal", "three_wheel_lock_solved", "open_three_wheel_lock"},
    {"code_lock_solved", "code_lock_seal", "code_lock_solved", "open_code_lock"},
    {"code_symbols_solved", "code_symbols_seal", "code_symbols_solved", "open_code_symbols"},
    {"rulers_solved", "rulers_seal", "rulers_solved", "open_rulers"},
    {"colour_puzzle_solved", "colour_puzzle_seal", "colour_puzzle_solved", "open_colour_puzzle"},
    {"hidden_buttons_solved", "hidden_buttons_seal", "hidden_buttons_solved", "open_hidden_buttons"},
    {"mahjong_solved", "mahjong_seal", "mahjong_solved", "open_mahjong"},
    // The labyrinth and the gears are seen solved at their own checkpoints, their close-ups standing
    // before the answer: answered by the next.
    {"gears_solved", "labyrinth_seal", "labyrinth_with_light_solved", "open_labyrinth_with_light"},
    {"mexicans_restored", "gears_seal", "gears_with_chain_solved", "open_gears_with_chain"},
    {"turtle_solved", "turtle_seal", "turtle_solved", "open_turtle"},
    {"colouring_solved", "raskraska_seal", "raskraska_solved", "open_raskraska"},
    {"mexicans_solved", "mexicans_seal", "mexicans_solved", "open_mexicans"},
};

void ReplaceOnce(std::string& state, const std::string& from, const std::string& to)
{
    const size_t at = state.find(from);
    if (at != std::string::npos)
        state.replace(at, from.size(), to);
}

std::string WithAnswers(const std::string& checkpoint, std::string state)
{
    const auto position = [](const std::string& name) {
        const auto at = std::find(std::begin(kStoryOrder), std::end(kStoryOrder), name);
        return at == std::end(kStoryOrder) ? -1 : static_cast<int>(at - std::begin(kStoryOrder));
    };
    const int here = position(checkpoint);
    for (const SAnswer& answer : kAnswers)
        if (here >= 0 && here >= position(answer.Step))
        {
            ReplaceOnce(state, std::string(" ") + answer.Seal + "=2", "");
            ReplaceOnce(state, std::string(" ") + answer.Answer + "=0", std::string(" ") + answer.Answer + "=1");
            ReplaceOnce(state, std::string(" ") + answer.Door + "=4", std::string(" ") + answer.Door + "=5");
        }
    if (state.find(" hog_room_search=5") != std::string::npos)
        ReplaceOnce(state, " task 3001", " task 3003");
    // The symbol lock's close-up belongs to the puzzle hall's first group: from the winning turn on
    // its block is done and its plaque opens it no more, while the solved lock stands a moment
    // before its answer runs.
    if (here >= 0 && here >= position("code_lock_standing"))
    {
        ReplaceOnce(state, " code_lock_puzzle=0", " code_lock_puzzle=5");
        ReplaceOnce(state, " open_code_lock=4", " open_code_lock=5");
    }
    // The labyrinth's and the gears' plaques have let the player in by their own checkpoints.
    if (here >= 0 && here >= position("labyrinth_solved"))
        ReplaceOnce(state, " open_labyrinth_with_light=4", " open_labyrinth_with_light=5");
    if (here >= 0 && here >= position("gears_solved"))
        ReplaceOnce(state, " open_gears_with_chain=4", " open_gears_with_chain=5");
    if (here >= 0 && here >= position("mexicans_solved"))
        ReplaceOnce(state, " mexicans_puzzle=0", " mexicans_puzzle=5");
    // The gears were the last of the mahjong hall's three puzzles: its plaque in the puzzle hall
    // bears its seal once their answer has run.
    if (here >= 0 && here >= position("mexicans_restored")) {
        ReplaceOnce(state, " mahjong_hall_seal=2", "");
        ReplaceOnce(state, " mahjong_hall_sealed=0", " mahjong_hall_sealed=1");
    }
    // The Mexicans were the puzzle hall's last lock: the story's end runs, its task struck.
    if (here >= 0 && here >= position("story_end"))
        ReplaceOnce(state, " task 3003", "");
    return state;
}

// Whether the checkpoint comes at or after the colouring's step (other runs' checkpoints come before).
bool IsColouringPainted(const std::string& checkpoint)
{
    const auto at = std::find(std::begin(kStoryOrder), std::end(kStoryOrder), checkpoint);
    const auto step = std::find(std::begin(kStoryOrder), std::end(kStoryOrder), std::string("colouring_solved"));
    return at != std::end(kStoryOrder) && at >= step;
}

std::string WithLocations(const std::string& hall, const char* notice)
{
    const size_t doors = hall.find(" door_to_hog_room=");
    return hall.substr(0, doors) + " read_notice=" + notice + " start_tutorial=1" + hall.substr(doors) +
           " door_to_home=4 door_to_pond=4 door_to_usher=4";
}

// Notice is the note's block flags.
std::string Expected(const std::string& hud, const std::string& hall, const std::string& hog,
                     const std::string& puzzles = kPuzzlesUnsolved, const char* notice = "0")
{
    return hud + "\nhall:" + WithLocations(hall, notice) + "\nroom2: | back_to_hall=4\nhog_room:" + hog +
           "\nlamp_closeup: |" + puzzles + kLocationScenes;
}

// Every game state with the later puzzles' scenes as its checkpoint sees them.
std::map<std::string, std::string> WithLaterPuzzles(std::map<std::string, std::string> states)
{
    for (auto& [name, state] : states)
        if (state != "main menu")
        {
            state += LaterPuzzles(name);
            state = WithUsherColours(state, IsColouringPainted(name));
            state = WithAnswers(name, state);
        }
    return states;
}

// The story's closing screen, the quest that follows the story's: its HUD in the closing mode,
// nothing carried, no task; the final button's block waits for ever.
std::map<std::string, std::string> WithClosingScreen(std::map<std::string, std::string> states)
{
    states["final_screen"] = "hud 9 top final_screen inventory [] cursor -\nfinal_screen: | final_button=0";
    return states;
}

const std::map<std::string, std::string>& ExpectedStates()
{
    const std::string start =
        " chest_open=2 | take_key=0 open_chest=0 look_out_of_window=0 take_candy=0 door_to_hog_room=4 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=5";
    const std::string looked =
        " chest_open=2 | take_key=0 open_chest=0 look_out_of_window=1 take_candy=0 door_to_hog_room=4 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=5";
    const std::string taken =
        " 2104=2 chest_open=2 | take_key=1 open_chest=0 look_out_of_window=1 take_candy=0 door_to_hog_room=4 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=5";
    const std::string opened =
        " 2104=2 chest_closed=2 | take_key=1 open_chest=1 look_out_of_window=1 take_candy=0 door_to_hog_room=4 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=5";
    // After the round the hall's door leads on to the study.
    const std::string passed =
        " 2104=2 chest_closed=2 | take_key=1 open_chest=1 look_out_of_window=1 take_candy=0 door_to_hog_room=5 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=4";
    // Back from the study the candy is taken.
    const std::string counted = " 2104=2 chest_closed=2 candy=7 | take_key=1 open_chest=1 look_out_of_window=1 take_candy=1 "
                                "door_to_hog_room=5 door_to_puzzle_hall=4 look_at_lamp=4 door_to_room2=4";
    const std::string searching = " | next_task=0 back_to_hall=5 hog_room_search=0";
    const std::string cupFound = " hog1_cup=4 | next_task=0 back_to_hall=5 hog_room_search=0";
    const std::string found = " hog1_cup=4 hog1_book=4 hog1_lamp=4 | next_task=0 back_to_hall=5 hog_room_search=0";
    // The search done, its task gives way to the next one.
    const std::string done = " hog1_cup=4 hog1_book=4 hog1_lamp=4 | next_task=1 back_to_hall=4 hog_room_search=5";
    const std::string hall = "hud 1 top hall inventory [] cursor - task 3001";
    const std::string search = "hud 3 top hog_room inventory [] cursor - task 3001";
    static const std::map<std::string, std::string> states = WithClosingScreen(WithLaterPuzzles({
        {"splash_logo", "main menu"},
        {"intro_fade", "main menu"},
        {"main_menu", "main menu"},
        {"profiles_two", "main menu"},
        {"difficulty", "main menu"},
        {"hall", Expected("hud 1 top hall inventory [] cursor -", start, searching)},
        // The tutorial's first steps on Easy: the notebook, the map and the task list, then its
        // skip button's question and Yes.
        {"tutorial_notebook", Expected("hud 4 top hall inventory [] cursor -", start, searching)},
        {"tutorial_map", Expected("hud 5 top hall inventory [] cursor -", start, searching)},
        {"tutorial_task_list", Expected("hud 1 top hall inventory [] cursor -", start, searching)},
        {"tutorial_skip_question", Expected("hud 1 top hall inventory [] cursor -", start, searching)},
        {"tutorial_skipped", Expected("hud 1 top hall inventory [] cursor -", start, searching)},
        {"task_added", Expected(hall, looked, searching)},
        {"key_taken", Expected("hud 1 top hall inventory [2104] cursor - task 3001", taken, searching)},
        {"key_on_cursor", Expected("hud 1 top hall inventory [2104] cursor 2104 task 3001", taken, searching)},
        {"key_over_chest", Expected("hud 1 top hall inventory [2104] cursor 2104 task 3001", taken, searching)},
        {"chest_open", Expected(hall, opened, searching)},
        {"hog_room", Expected(search, opened, searching)},
        {"items_found", Expected(search, opened, found)},
        {"completion_hover", Expected(search, opened, found)},
        {"back_in_hall", Expected(hall, passed, done)},
        {"hall_before_menu", Expected(hall, passed, done)},
        {"rotated_lock_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"row_column_swap_solved", Expected("hud 1 top swap_puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"mexicans_two_swaps", Expected("hud 1 top mexicans inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"finger_trap_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"scroll_notepad_turned", Expected("hud 1 top scroll_notepad inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"scroll_notepad_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"three_wheel_lock_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        // The symbol lock solved: its close-up stands a moment, then closes over the sealed plaque.
        {"code_lock_standing", Expected("hud 1 top code_lock inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"code_lock_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"code_symbols_solved", Expected("hud 1 top button_locks_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"rulers_solved", Expected("hud 1 top rotation_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"colour_puzzle_solved", Expected("hud 1 top placing_puzzles inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"hidden_buttons_solved", Expected("hud 1 top hidden_buttons_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"colouring_solved", Expected("hud 1 top raskraska inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"mahjong_solved", Expected("hud 1 top mahjong_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"turtle_solved", Expected("hud 1 top turtle_zombie_hall inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"pause_menu", Expected(hall, passed, done, kPuzzlesSolved)},
        {"main_menu_again", "main menu"},
        {"hall_reloaded", Expected(hall, passed, done, kPuzzlesSolved)},
        {"study", Expected("hud 1 top room2 inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"hall_from_study", Expected(hall, passed, done, kPuzzlesSolved)},
        {"porch", Expected("hud 1 top HOME_ENTER inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"map_open", Expected("hud 5 top USHER inventory [] cursor - task 3001", passed, done, kPuzzlesSolved)},
        {"note_added", Expected(hall, passed, done, kPuzzlesSolved, "1")},
        {"hint_glow", Expected(hall, passed, done, kPuzzlesSolved, "1")},
        {"candy_counted", Expected(hall, counted, done, kPuzzlesSolved, "1")},
        // The notebook, the task list and the map, each closed by its own control.
        {"notebook_open", Expected("hud 4 top hall inventory [] cursor - task 3001", counted, done, kPuzzlesSolved, "1")},
        {"task_list_open", Expected(hall, counted, done, kPuzzlesSolved, "1")},
        {"map_from_hall", Expected("hud 5 top hall inventory [] cursor - task 3001", counted, done, kPuzzlesSolved, "1")},
        {"panels_closed", Expected(hall, counted, done, kPuzzlesSolved, "1")},
        // The Mexicans opened again as the saved game brought them back, and solved: the puzzle
        // hall's last lock. The story's end follows in the puzzle hall, its task struck.
        // The light labyrinth and the gears solved by play in the alcove, each close-up standing a
        // moment over it.
        {"labyrinth_solved",
         Expected("hud 1 top labyrinth_with_light inventory [] cursor - task 3001", counted, done, kPuzzlesSolved, "1")},
        {"gears_solved",
         Expected("hud 1 top gears_with_chain inventory [] cursor - task 3001", counted, done, kPuzzlesSolved, "1")},
        {"mexicans_restored",
         Expected("hud 1 top mexicans inventory [] cursor - task 3001", counted, done, kPuzzlesSolved, "1")},
        {"mexicans_solved", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", counted, done,
                                     kPuzzlesSolved, "1")},
        {"story_end", Expected("hud 1 top puzzle_hall inventory [] cursor - task 3001", counted, done,
                               kPuzzlesSolved, "1")},
        // Back at the main menu from the closing screen's button.
        {"main_menu_after_story", "main menu"},
        // A quit in the middle of the round (the cup found) and the restarted program
        // (demo/e2e/restart_in_round.txt) finishing it.
        {"round_quit", Expected(search, opened, cupFound)},
        {"round_resumed", Expected(search, opened, cupFound)},
        {"round_finished", Expected(search, opened, found)},
        {"hall_after_round", Expected(hall, passed, done)},
        {"hall_rested", Expected(hall, passed, done)},
        // The front end after the story: the options, the credits, every extras page (the extras
        // game's checkpoints see only its top line, below), more games, the quit refused.
        {"options_changed", "main menu"},
        {"options_cancelled", "main menu"},
        {"options_kept_shown", "main menu"},
        {"options_kept", "main menu"},
        {"credits", "main menu"},
        {"credits_closed", "main menu"},
        {"extras", "main menu"},
        {"extras_achievements", "main menu"},
        {"extras_wallpapers", "main menu"},
        {"extras_music", "main menu"},
        {"extras_shop", "main menu"},
        {"extras_shop_refused", "main menu"},
        {"extras_shop_bought", "main menu"},
        {"extras_gallery", "main menu"},
        {"extras_from_replays", "main menu"},
        {"more_games", "main menu"},
        {"quit_no_question", "main menu"},
        {"quit_kept", "main menu"},
        // The first run's end, the main menu's quit asked for; the restarted program's menu, the
        // message its play button shows after the story and the menu once it is closed.
        {"quit_question", "main menu"},
        {"menu_welcome", "main menu"},
        {"story_complete", "main menu"},
        {"story_complete_closed", "main menu"},
    }));
    return states;
}

// The quest section of a save image (Q bytes after the header, Q at offset 192) without where in
// its frame the image was built: the scripts' last bytes, after their first refresh's.
std::string QuestSection(const std::string& image)
{
    const size_t header = static_cast<size_t>(game::CGameWindow::kSaveHeaderSize);
    if (image.size() < header + 4)
        return {};
    s32 q = 0;
    for (int i = 3; i >= 0; --i)
        q = (q << 8) | static_cast<u8>(image[192 + i]);
    const size_t moment = static_cast<size_t>(qe::scripts::CScriptEnvironment::kTailSize - 1);
    if (q < 0 || image.size() < header + 4 + static_cast<size_t>(q) || static_cast<size_t>(q) < moment)
        return {};
    return image.substr(header, static_cast<size_t>(q) - moment);
}

std::string SaveFilePath()
{
    game::CProfileManager* profiles = game::CProfileManager::Instance();
    WChar buffer[game::CProfileManager::kPathCapacity];
    if (!profiles || !profiles->GetSaveFilePath(profiles->GetCurrentProfile(), buffer, game::CProfileManager::kPathCapacity))
        return {};
    return WideToUtf8(buffer);
}

// A checkpoint's frame as the restarted program hands it over: width, height, then the pixels.
void WritePicture(const std::filesystem::path& path, u32 width, u32 height, const std::vector<u32>& picture)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&width), sizeof(width));
    out.write(reinterpret_cast<const char*>(&height), sizeof(height));
    out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size() * sizeof(u32)));
}

bool ReadPicture(const std::filesystem::path& path, u32& width, u32& height, std::vector<u32>& picture)
{
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 8)
        return false;
    std::memcpy(&width, bytes.data(), 4);
    std::memcpy(&height, bytes.data() + 4, 4);
    if (bytes.size() != 8 + static_cast<size_t>(width) * height * 4)
        return false;
    picture.resize(static_cast<size_t>(width) * height);
    std::memcpy(picture.data(), bytes.data() + 8, picture.size() * 4);
    return true;
}

// The Mexicans as the first run's checkpoints see them: the arrangement its two swaps made, with
// every doll on its stand, live until the last two swaps solve them.
const std::map<std::string, std::string> kMexicansLive = {
    {"mexicans_two_swaps", "arrangement 0x24310 open placed"},
    {"hall_reloaded", "arrangement 0x24310 open placed"},
    {"mexicans_restored", "arrangement 0x24310 open placed"},
    {"mexicans_solved", "-"},
};

// The names of the folder's files that end in the text, sorted.
std::vector<std::string> FilesEndingIn(const std::filesystem::path& folder, const std::string& ending)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The saved games and profiles of the user folder, copied for the comparison with the twin's.
void CopySavedFiles(const std::filesystem::path& saves, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to);
    for (const char* ending : {".save", ".prf"})
        for (const std::string& name : FilesEndingIn(saves, ending))
            std::filesystem::copy_file(saves / name, to / name, std::filesystem::copy_options::overwrite_existing);
}

// Both folders hold the same files with the same bytes.
void ExpectSameFiles(const std::filesystem::path& ours, const std::filesystem::path& theirs)
{
    const std::vector<std::string> names = FilesEndingIn(ours, "");
    EXPECT_FALSE(names.empty());
    EXPECT_EQ(FilesEndingIn(theirs, ""), names);
    for (const std::string& name : names) {
        const std::string a = ReadFile(ours / name), b = ReadFile(theirs / name);
        // A short text (a state, a list of sounds) is shown, a picture is not.
        const bool shown = a.size() < 4096 && b.size() < 4096 && name.find(".pixels") == std::string::npos;
        EXPECT_TRUE(a == b) << name << " differs between the two plays"
                            << (shown ? "\nours:  " + a + "\ntheirs: " + b : std::string());
    }
}

// The replay's checkpoints fall in parts, each a test of its own that runs side by side with the
// others. Every part plays the replay from the menu; the frames on the way to its first checkpoint
// are drawn by the game but handed to no driver, and what a checkpoint does to the game or keeps
// for a later one (a save made, a file taken away, a frame kept) is done there all the same, so
// that every part plays the one game. A part checks its checkpoints from its first up to the next
// part's first; the frames between them go through the driver without filling a pixel, so the
// driver sees every frame of the replay in one part or another. The last part checks none: it
// plays the replay to its end and checks the quit's files and the restarted program. The front
// end's checkpoints compare with the one before, so no part starts between such two.
struct SReplayPart
{
    const char* Name;
    const char* First; // none for the last part
};
const SReplayPart kReplayParts[] = {
    {"FromTheMenuToTheHall", "splash_logo"},
    {"ThroughThePuzzleHall", "rotated_lock_solved"},
    {"ThroughTheSideHalls", "colour_puzzle_solved"},
    {"FromThePauseMenuThroughTheHouse", "pause_menu"},
    {"TheLastPuzzlesAndTheStorysEnd", "labyrinth_solved"},
    {"TheOptionsCreditsAndExtras", "options_changed"},
    {"TheReplaysAndTheQuitQuestion", "replays_page_1"},
    {"TheQuitAndTheRestartedProgram", nullptr},
};

void PrintTo(const SReplayPart& part, std::ostream* out)
{
    *out << part.Name;
}

std::string ReplayPartName(const testing::TestParamInfo<SReplayPart>& info)
{
    return info.param.Name;
}

class DemoEndToEndReplay : public DemoEndToEnd, public testing::WithParamInterface<SReplayPart>
{
protected:
    // The checkpoint's own doing first, in every part: the saves it makes, what it takes away and
    // what it keeps for a later checkpoint. Then, where the part checks it, what it must show.
    void ReachCheckpoint(const std::string& name, const std::vector<u32>& picture, size_t soundsBefore, bool checked)
    {
        game::CGameWindow* const window = GameWindow();
        bool saved = false;
        std::string savedNow;
        if ((name == "hall_reloaded" || name == "final_screen") && window) {
            saved = window->SaveState();
            const qe::CByteBuffer& image = window->GetSaveImage();
            if (saved)
                savedNow = QuestSection(std::string(reinterpret_cast<const char*>(image.GetData()),
                                                    static_cast<size_t>(image.GetCapacity())));
        }
        std::string savedAtQuit;
        if (name == "hall_before_menu") {
            // The reloaded hall's reference.
            m_BeforeMenu = picture;
        } else if (name == "main_menu_again") {
            m_SavedQuest = QuestSection(ReadFile(SaveFilePath()));
        } else if (name == "final_screen") {
            // The game the story leaves.
            m_LeftQuest = savedNow;
        } else if (name == "main_menu_after_story") {
            game::CSaveFileWriter::Instance().Wait();
        } else if (name == "quit_question") {
            // The settings go, so that the quit is seen to write them.
            savedAtQuit = QuestSection(ReadFile(SaveFilePath()));
            std::filesystem::remove(std::filesystem::path(SaveFilePath()).parent_path() / "settings.xml");
        }
        if (!checked)
            return;
        if (const auto extrasGame = ExtrasGameCheckpoints().find(name); extrasGame != ExtrasGameCheckpoints().end()) {
            const std::string state = Describe();
            EXPECT_EQ(state.substr(0, state.find('\n')), extrasGame->second.Top);
            EXPECT_STREQ(GameWindow()->GetQuest()->GetName().GetText(), "demo_extras");
            EXPECT_EQ(game::MinigamesLaunch::GetPage(), extrasGame->second.Page);
        } else {
            const auto expected = ExpectedStates().find(name);
            ASSERT_NE(expected, ExpectedStates().end()) << "a checkpoint the test does not know";
            EXPECT_EQ(Describe(), expected->second);
        }
        ExpectFrontEnd(name);
        // The reloaded hall is the hall before leaving: one reference for both.
        ExpectFrame(name == "hall_reloaded" ? "hall_before_menu" : name, picture);
        if (name == "main_menu") {
            // The offer beside the program gives the menu its more-games button.
            auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->IsCrossPromotionAvailable());
        } else if (name == "profiles_two") {
            // The players' window before its OK: the default player and Ann, who is current.
            game::CProfileManager* profiles = game::CProfileManager::Instance();
            ASSERT_EQ(profiles->GetProfileCount(), 2);
            EXPECT_EQ(std::u16string(profiles->GetCurrentProfile()->GetName().GetText()), u"Ann");
            auto* window = dynamic_cast<game::CProfilesWindow*>(m_Application->GetRootWidget()->GetModalWindow().get());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetList()->GetSelectedIndex(), 1);
        } else if (name == "difficulty") {
            // The menu welcomes Ann, and her profile gets the difficulty.
            EXPECT_EQ(WelcomeText(), "Ann");
            EXPECT_EQ(std::u16string(game::CProfileManager::Instance()->GetCurrentProfile()->GetName().GetText()), u"Ann");
            EXPECT_EQ(game::CProfileManager::Instance()->GetCurrentValues()->Difficulty, 1);
        } else if (const auto step = kTutorialSteps.find(name); step != kTutorialSteps.end()) {
            // The first game on Easy tours the HUD: each checkpoint's step, and the skip button's
            // question before its Yes ends the tour.
            EXPECT_EQ(GameWindow()->GetTutorialStep(), step->second);
            EXPECT_EQ(GameWindow()->IsSkipTutorialQuestionShown(), name == "tutorial_skip_question");
        } else if (name == "back_in_hall") {
            // The round without a miss: the achievement popup shows over the hall here (it is in
            // this frame) and is gone by the next checkpoint.
            EXPECT_TRUE(GameWindow()->IsAchievementPopupShown());
        } else if (name == "hall_before_menu") {
            EXPECT_FALSE(GameWindow()->IsAchievementPopupShown());
        } else if (name == "main_menu_again") {
            // Leaving for the main menu wrote Ann's game.
            const game::CProfile* ann = game::CProfileManager::Instance()->GetCurrentProfile();
            EXPECT_EQ(std::u16string(ann->GetName().GetText()), u"Ann");
            EXPECT_EQ(std::filesystem::path(SaveFilePath()).filename().string(), std::string(ann->GetUid()) + ".save");
            EXPECT_EQ(WelcomeText(), "Ann");
            EXPECT_FALSE(m_SavedQuest.empty());
        } else if (name == "hall_reloaded") {
            // The saved game goes on as it was left: the same picture, a quest section that saves
            // to the file's bytes, and nothing runs again.
            EXPECT_TRUE(picture == m_BeforeMenu) << "the reloaded hall differs from the hall before leaving";
            game::CGameWindow* window = GameWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_STREQ(window->GetSavedSceneName().GetText(), "hall");
            ASSERT_TRUE(saved) << "the reloaded hall does not save";
            EXPECT_TRUE(savedNow == m_SavedQuest);
        } else if (name == "candy_counted") {
            // The first collectibles, a bunch of three taken by one click: a1 and c are three, the
            // message of the first was shown and closed.
            const game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
            EXPECT_EQ(values->Achievements[0], 3);
            EXPECT_EQ(values->Candies, 3);
            EXPECT_EQ(GameWindow()->GetHud().GetSymbolCounter().GetShownCount(), 3);
            EXPECT_TRUE(GameWindow()->GetHud().GetSymbolCounter().IsBusy());
            EXPECT_EQ(GameWindow()->GetHud().GetSymbolCounter().GetMessageId(), 0);
            // The candy's glow went with the candy, though the hint still recharges.
            EXPECT_EQ(GameWindow()->GetHud().GetHint().GetTargetObject(), nullptr);
            EXPECT_EQ(GameWindow()->GetHud().GetHint().GetPhase(), 2);
        } else if (name == "hint_glow") {
            // The hint spent on the candy: it glows while the hint recharges.
            const game::CHudHint& hint = GameWindow()->GetHud().GetHint();
            EXPECT_EQ(hint.GetPhase(), 2);
            EXPECT_EQ(hint.GetLastResult(), game::CHudHint::kResultSpent);
            ASSERT_NE(hint.GetTargetObject(), nullptr);
            EXPECT_STREQ(hint.GetTargetObject()->GetNameCStr(), "candy");
        }
        if (const auto live = kMexicansLive.find(name); live != kMexicansLive.end()) {
            EXPECT_EQ(DescribeMexicans(GameWindow()), live->second);
        }
        if (name == "mexicans_solved") {
            // The last two swaps complete the puzzle silently: no completion sound.
            const std::string sounds = m_SoundsStarted.substr(soundsBefore);
            EXPECT_EQ(sounds.find("gui_mini_game_completed"), std::string::npos)
                << "the Mexicans' last swaps made a sound:" << sounds;
        } else if (name == "story_end") {
            // The puzzle hall's last lock open, the hero says the closing line.
            const game::CHudSpeechBubble& bubble = GameWindow()->GetHud().GetSpeechBubble();
            const WChar* closing = lv::core::CStringTable::Instance().GetString(kClosingLine);
            ASSERT_NE(closing, nullptr);
            EXPECT_EQ(std::u16string(bubble.GetText().GetText()), std::u16string(closing));
        } else if (name == "final_screen") {
            // The story's closing screen: its quest follows the story's, the HUD is in its closing
            // mode and transparent, the player has finished the main part and unlocked the bonus,
            // and the game as it stands now is the game the story leaves.
            game::CGameWindow* window = GameWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_STREQ(window->GetQuest()->GetName().GetText(), "demo_final");
            EXPECT_EQ(window->GetHud().GetAlpha(), 0);
            const game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
            EXPECT_TRUE(values->Standart);
            EXPECT_TRUE(values->Bonus);
            ASSERT_TRUE(saved) << "the closing screen does not save";
            EXPECT_FALSE(m_LeftQuest.empty());
        } else if (name == "main_menu_after_story") {
            // The closing screen's button led back to the main menu, which welcomes Ann, and the
            // game the story left was written on the way.
            EXPECT_EQ(WelcomeText(), "Ann");
            const std::string savedFile = ReadFile(SaveFilePath());
            EXPECT_TRUE(QuestSection(savedFile) == m_LeftQuest)
                << "the way back to the menu did not save the game: " << SaveFilePath() << " holds a quest of "
                << QuestSection(savedFile).size() << " bytes, the closing screen's is " << m_LeftQuest.size();
        } else if (name == "quit_question") {
            // Back at the main menu the game is written; the quit is asked for.
            EXPECT_TRUE(savedAtQuit == m_LeftQuest);
            EXPECT_EQ(WelcomeText(), "Ann");
        }
        if (name == "mexicans_two_swaps" || name == "hall_reloaded") {
            // The Mexicans stay live after two swaps (places 1 and 3, then 2 and 5), and the saved
            // game brings their arrangement back.
            game::MexicansMinigame* mexicans = nullptr;
            game::CMinigameManager& host = GameWindow()->GetMinigameHost();
            for (s32 i = 0; i < host.GetLiveCount() && !mexicans; ++i)
                mexicans = dynamic_cast<game::MexicansMinigame*>(host.GetLive(i));
            ASSERT_NE(mexicans, nullptr);
            EXPECT_EQ(mexicans->PackedArrangement(), 0x00024310);
            EXPECT_FALSE(mexicans->IsDone());
        }
        if (name == "map_open") {
            // The gatehouse, reached by its door, is the player's place; the pond was visited first.
            const game::CHudMap& map = GameWindow()->GetHud().GetMap();
            EXPECT_TRUE(map.IsOpen());
            EXPECT_EQ(map.GetCurrentLocation(), 2);
            EXPECT_TRUE(map.GetChapter(0).Visited[1]);
            EXPECT_EQ(map.GetActionFlag(0), 0);
        } else if (name == "note_added") {
            // The map took the player to the pond, its path back to the hall; the note lit the news.
            game::CHud& hud = GameWindow()->GetHud();
            EXPECT_EQ(hud.GetMap().GetCurrentLocation(), 1);
            EXPECT_TRUE(hud.GetNotebookButton().HasNews());
            EXPECT_EQ(hud.GetNotebookButton().GetState(), game::CHudNotebookButton::kStateNews);
            EXPECT_EQ(hud.GetNotepad().GetNote(0), 1);
        }
    }

    std::vector<u32> m_BeforeMenu;
    std::string m_SavedQuest;
    std::string m_LeftQuest;
};

INSTANTIATE_TEST_SUITE_P(Parts, DemoEndToEndReplay, testing::ValuesIn(kReplayParts), ReplayPartName);

TEST_P(DemoEndToEndReplay, TheReplayPlaysTheDemoFromTheMenuThroughTheSearchAndTheSaveContinuesIt)
{
    GAME_RUN_IN_FRESH_PROCESS();
    const SReplayPart& part = GetParam();
    const std::vector<lv::content::SReplayCheckpoint>& checkpoints = m_Script.checkpoints;
    const auto indexOf = [&checkpoints](const char* name) {
        size_t i = 0;
        while (name && i < checkpoints.size() && checkpoints[i].name != name)
            ++i;
        return name ? i : checkpoints.size();
    };
    // The part checks its checkpoints up to the next part's first.
    const auto self = std::find_if(std::begin(kReplayParts), std::end(kReplayParts),
                                   [&part](const SReplayPart& p) { return std::string(p.Name) == part.Name; });
    ASSERT_NE(self, std::end(kReplayParts));
    const bool last = self + 1 == std::end(kReplayParts);
    const char* const nextFirst = last ? nullptr : self[1].First;
    for (const char* name : {part.First, nextFirst})
        ASSERT_TRUE(name == nullptr || indexOf(name) < checkpoints.size()) << "no checkpoint " << name;
    const size_t first = indexOf(part.First), next = indexOf(nextFirst);
    ASSERT_TRUE(last ? first == checkpoints.size() : first < next) << "the parts are out of the script's order";
    ASSERT_TRUE(self != std::begin(kReplayParts) || first == 0) << "the first part starts after the first checkpoint";

    // In the last part the twin plays the replay and the restarted program once more on fresh
    // folders of its own, side by side with this process, and leaves its files for the comparison
    // at the end. The frames the other parts check are the golden images' to the pixel, whichever
    // process drew them: the saved files are what no golden image holds.
    const std::filesystem::path twinOutput = lv::platform::GetEnvironmentValue(kTwinOutputVariable);
    const std::filesystem::path twinFolder = m_Folder.Path() / "twin";
    testsupport::CFreshTestProcess twin;
    if (last && twinOutput.empty()) {
        std::filesystem::create_directories(twinFolder);
        ASSERT_TRUE(twin.Start(testsupport::CurrentTestName(), {{kTwinOutputVariable, twinFolder.string()}}));
    }
    StartApplication();
    ASSERT_NE(dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get()), nullptr);
    PressCtrlAltP();
    lv::gui::CInputReplayer& replayer = lv::gui::CInputReplayer::Instance();
    ASSERT_TRUE(replayer.IsPlaying());
    ASSERT_EQ(replayer.GetRecordCount(), m_Script.records.size());

    std::vector<u32> picture;
    for (size_t i = 0; i < next; ++i) {
        const lv::content::SReplayCheckpoint& checkpoint = checkpoints[i];
        SCOPED_TRACE(checkpoint.name);
        const bool checked = i >= first;
        m_FastForward = !checked;
        const size_t soundsBefore = m_SoundsStarted.size();
        PlayUntil(checkpoint.name, picture, checked || checkpoint.name == "hall_before_menu");
        ReachCheckpoint(checkpoint.name, picture, soundsBefore, checked);
        if (HasFatalFailure())
            return;
    }
    m_FastForward = false;
    if (!last) {
        // The part's game ends as a window system's quit ends it.
        QuitApplication();
        return;
    }

    // The dialog's Yes, the script's last event, asked the window system to quit: the program's
    // loop ends there and the framework shuts down. The quit wrote the profiles: Ann's and the
    // default player's, and the settings with Ann as the current player.
    while (replayer.IsPlaying())
        Frame();
    EXPECT_TRUE(QuitRequested()) << "the quit dialog's Yes did not quit";
    const std::filesystem::path save = SaveFilePath();
    const std::filesystem::path saves = save.parent_path();
    const std::string uid = game::CProfileManager::Instance()->GetCurrentProfile()->GetUid();
    const std::filesystem::path profile = saves / (uid + ".prf");
    const std::filesystem::path settings = saves / "settings.xml";
    FinishRun();
    ASSERT_TRUE(std::filesystem::exists(settings)) << "the quit wrote no settings";
    EXPECT_NE(ReadFile(settings).find("current_profile_uid=\"" + uid + "\""), std::string::npos) << ReadFile(settings);
    const std::vector<std::string> profiles = FilesEndingIn(saves, ".prf");
    EXPECT_EQ(profiles.size(), 2u);
    EXPECT_NE(std::find(profiles.begin(), profiles.end(), uid + ".prf"), profiles.end());
    // The default player, made by the first start, drew its uid from the harness's seed, not
    // from the clock the application seeds with: the twin's files are the same.
    char defaultUid[game::CProfile::kUidLength + 1];
    SeedRandom(kSeed);
    ASSERT_TRUE(game::GenerateProfileUid(defaultUid, nullptr));
    EXPECT_NE(std::find(profiles.begin(), profiles.end(), std::string(defaultUid) + ".prf"), profiles.end())
        << "the default player's uid does not come from the seeded source";
    // Ann's game as the saved game's loader takes it: whole, with a good checksum; the game the
    // story left.
    const std::string saved = ReadFile(save);
    EXPECT_TRUE(game::CGameWindow::IsCompleteSaveImage(reinterpret_cast<const u8*>(saved.data()), saved.size()));
    EXPECT_TRUE(QuestSection(saved) == m_LeftQuest);
    // The whole replay, the front end's road with it, reported no error: no error box and no
    // line at the error level.
    lv::core::CLog::Instance().Flush();
    EXPECT_EQ(ErrorLines(ReadFile(saves.parent_path() / "log.lvlog")), "");
    // The quit kept Ann's end of the story: her main part finished, the bonus unlocked.
    EXPECT_NE(ReadFile(profile).find("standart=\"true\" bonus=\"true\""), std::string::npos)
        << ReadFile(profile);
    CopySavedFiles(saves, RunOutput() / "saves_run1");

    // The program starts again in a process of its own on the same folders and plays its own
    // script, put beside it as "replay": the splash, the intro skipped, then the play button,
    // which after the story's end shows its message and starts nothing; its OK closes it. It
    // writes what each of its checkpoints saw.
    const std::filesystem::path output = RunOutput() / "restarted";
    // The second start needs the first one's files; its own writes come after these times.
    const auto saveTime = std::filesystem::last_write_time(save);
    const auto profileTime = std::filesystem::last_write_time(profile);
    ASSERT_NO_FATAL_FAILURE(RunRestartedProgram("restart.txt", output));
    EXPECT_EQ(ReadFile(output / "welcome"), "Ann") << "the restarted program welcomes the chosen player";
    const WChar* complete = lv::core::CStringTable::Instance().GetString(kStoryCompleteMessage);
    ASSERT_NE(complete, nullptr);
    for (const lv::content::SReplayCheckpoint& checkpoint : m_Script.checkpoints) {
        SCOPED_TRACE(checkpoint.name);
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".state")), ExpectedStates().at(checkpoint.name));
        // No game is started: nothing of one is shown.
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".progress")), "-");
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".mexicans")), "-");
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".dialog")),
                  checkpoint.name == "story_complete" ? WideToUtf8(complete) : std::string("-"));
        u32 width = 0, height = 0;
        ASSERT_TRUE(ReadPicture(output / (checkpoint.name + ".pixels"), width, height, picture));
        ASSERT_EQ(width, m_Width);
        ASSERT_EQ(height, m_Height);
        ExpectFrame(checkpoint.name, picture);
    }
    // Its quit wrote the profile and the settings; the saved game stays the one the story left,
    // whole; its log tells a whole run with its intro film and no error.
    EXPECT_EQ(std::filesystem::last_write_time(save), saveTime);
    EXPECT_GE(std::filesystem::last_write_time(profile), profileTime);
    EXPECT_NE(ReadFile(profile).find("difficulty=\"1\""), std::string::npos) << ReadFile(profile);
    EXPECT_NE(ReadFile(profile).find("standart=\"true\" bonus=\"true\""), std::string::npos)
        << ReadFile(profile);
    EXPECT_LE(std::filesystem::last_write_time(save), std::filesystem::last_write_time(settings));
    const std::string savedAgain = ReadFile(save);
    EXPECT_TRUE(game::CGameWindow::IsCompleteSaveImage(reinterpret_cast<const u8*>(savedAgain.data()), savedAgain.size()));
    EXPECT_TRUE(QuestSection(savedAgain) == m_LeftQuest);
    const std::string log = ReadFile(saves.parent_path() / "log.lvlog");
    EXPECT_NE(log.find("log created"), std::string::npos) << log;
    EXPECT_NE(log.find("shutdown complete"), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't load video"), std::string::npos) << log;
    EXPECT_EQ(log.find("caption: Error"), std::string::npos) << log;
    CopySavedFiles(saves, RunOutput() / "saves_run2");
    if (!twinOutput.empty())
        return;

    // The twin's two runs on their own fresh folders: the same frames at every checkpoint, the
    // same saved files byte for byte.
    ASSERT_TRUE(twin.Finish()) << "the twin's runs";
    for (const char* folder : {"restarted", "saves_run1", "saves_run2"}) {
        SCOPED_TRACE(folder);
        ExpectSameFiles(m_Folder.Path() / folder, twinFolder / folder);
    }
}

// The player closes the window in the middle of the search, after its first item: the quit writes
// the game. The program started again (demo/e2e/restart_in_round.txt) continues the round as it
// was left, with its find, and finishes it through clicks: the hall is reached, nothing is found
// twice and the inventory and task stay.
TEST_F(DemoEndToEnd, AQuitInTheMiddleOfTheRoundIsResumedByTheRestartedProgramAndFinishedInTheHall)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartApplication();
    PressCtrlAltP();
    ASSERT_TRUE(lv::gui::CInputReplayer::Instance().IsPlaying());
    // The replay of play.txt until the cup is taken and its flight has ended; the book is next.
    // The cup's click comes 400 ms after the search room's checkpoint, its flight takes 1400 ms.
    u32 quitInRoundMs = 0;
    for (const lv::content::SReplayCheckpoint& checkpoint : m_Script.checkpoints)
        if (checkpoint.name == "hog_room")
            quitInRoundMs = checkpoint.time + 1800;
    ASSERT_NE(quitInRoundMs, 0u);
    std::vector<u32> atQuit;
    PlayUntilTime(quitInRoundMs, atQuit);
    EXPECT_EQ(Describe(), ExpectedStates().at("round_quit"));
    EXPECT_EQ(DescribeRound(), "taken 1 of 3 misses 0 back to hall found [hog1_cup]");
    lv::gui::CInputReplayer::Instance().Stop();
    const std::filesystem::path save = SaveFilePath();
    std::filesystem::remove(save);
    QuitApplication();
    ASSERT_TRUE(std::filesystem::exists(save)) << "the quit in the round wrote no game";

    const std::filesystem::path output = m_Folder.Path() / "restarted_in_round";
    ASSERT_NO_FATAL_FAILURE(RunRestartedProgram("restart_in_round.txt", output));
    const std::map<std::string, std::string> rounds = {
        {"round_resumed", "taken 1 of 3 misses 0 back to hall found [hog1_cup]"},
        {"round_finished", "taken 3 of 3 misses 0 back to hall found [hog1_cup hog1_book hog1_lamp]"},
        {"hall_after_round", "-"},
        {"hall_rested", "-"},
    };
    // The finished round's frames are the first run's: the same items, popup and hall.
    const std::map<std::string, std::string> goldens = {
        {"round_resumed", "round_resumed"},
        {"round_finished", "items_found"},
        {"hall_after_round", "back_in_hall"},
        {"hall_rested", "hall_before_menu"},
    };
    std::vector<u32> picture;
    for (const lv::content::SReplayCheckpoint& checkpoint : m_Script.checkpoints) {
        SCOPED_TRACE(checkpoint.name);
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".state")), ExpectedStates().at(checkpoint.name));
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".round")), rounds.at(checkpoint.name));
        u32 width = 0, height = 0;
        ASSERT_TRUE(ReadPicture(output / (checkpoint.name + ".pixels"), width, height, picture));
        ASSERT_EQ(width, m_Width);
        ASSERT_EQ(height, m_Height);
        if (checkpoint.name == "round_resumed") {
            EXPECT_TRUE(picture == atQuit) << "the resumed round differs from the round at the quit";
        }
        ExpectFrame(goldens.at(checkpoint.name), picture);
    }
    // Neither run logged an error: the resumed round found its scenes and effects.
    const std::string log = ReadFile(save.parent_path().parent_path() / "log.lvlog");
    EXPECT_EQ(log.find("][3]:"), std::string::npos) << log;
}

// The player closes the window in the puzzle hall with the Mexicans open, two swaps made since
// the quest last asked for a save: the window's close message writes the running game. The
// program started again (demo/e2e/restart_mid_room.txt) continues in the puzzle hall with the
// Mexicans open as at the close, their dolls as the swaps left them; closed and opened again they
// are the same, and the way back leads to the hall as the game left it.
TEST_F(DemoEndToEnd, AWindowCloseInARoomIsContinuedInThatRoomWithThePuzzleMove)
{
    GAME_RUN_IN_FRESH_PROCESS();
    StartApplication();
    PressCtrlAltP();
    ASSERT_TRUE(lv::gui::CInputReplayer::Instance().IsPlaying());
    std::vector<u32> atQuit;
    PlayUntil("mexicans_two_swaps", atQuit);
    ASSERT_EQ(Describe(), ExpectedStates().at("mexicans_two_swaps"));
    ASSERT_EQ(DescribeMexicans(GameWindow()), "arrangement 0x24310 open placed");
    const std::string atClose = Describe();
    const std::string room = GameWindow()->GetSceneStack().GetMainView()->GetScene()->GetName().GetText();
    ASSERT_NE(room, "hall");
    lv::gui::CInputReplayer::Instance().Stop();
    const std::filesystem::path save = SaveFilePath();
    std::filesystem::remove(save);
    // The window's close button: the window system's close message.
    Send(lv::platform::ESyntheticEvent::Close, nullptr);
    PumpMessages();
    ASSERT_TRUE(QuitRequested()) << "the close message did not quit";
    m_Application->Shutdown();
    m_Application.reset();
    game::CProfileManager::DestroyInstance();
    ASSERT_TRUE(std::filesystem::exists(save)) << "the close wrote no game";

    const std::filesystem::path output = m_Folder.Path() / "restarted_mid_room";
    ASSERT_NO_FATAL_FAILURE(RunRestartedProgram("restart_mid_room.txt", output));
    // The game as at the close, the close-up open; closed, the room; the close-up opened again is
    // the one at the close; closed again, the way back leads to the hall, the game otherwise as at
    // the close.
    std::string inRoom = atClose;
    inRoom.replace(inRoom.find(" top mexicans "), 14, " top " + room + " ");
    std::string inHall = atClose;
    inHall.replace(inHall.find(" top mexicans "), 14, " top hall ");
    const std::map<std::string, std::string> states = {
        {"mexicans_restarted", atClose},
        {"room_restarted", inRoom},
        {"mexicans_reopened", atClose},
        {"hall_restarted", inHall},
    };
    std::vector<u32> picture;
    for (const lv::content::SReplayCheckpoint& checkpoint : m_Script.checkpoints) {
        SCOPED_TRACE(checkpoint.name);
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".state")), states.at(checkpoint.name));
        EXPECT_EQ(ReadFile(output / (checkpoint.name + ".mexicans")), "arrangement 0x24310 open placed");
        u32 width = 0, height = 0;
        ASSERT_TRUE(ReadPicture(output / (checkpoint.name + ".pixels"), width, height, picture));
        ASSERT_EQ(width, m_Width);
        ASSERT_EQ(height, m_Height);
        ExpectFrame(checkpoint.name, picture);
    }
    const std::string log = ReadFile(save.parent_path().parent_path() / "log.lvlog");
    EXPECT_EQ(log.find("][3]:"), std::string::npos) << log;
}

// The second start of the program, started by the tests above in a process of its own: comes up
// as the program does, presses Ctrl+Alt+P, plays the script beside it and writes each
// checkpoint's frame and state into the folder it is given; then it quits as the window system's
// quit does.
TEST_F(DemoEndToEnd, DISABLED_RestartedProgramPlaysItsOwnScript)
{
    if (m_Restarted.empty())
        GTEST_SKIP() << "started by the end-to-end test only";
    const std::filesystem::path output = lv::platform::GetEnvironmentValue(kRestartOutputVariable);
    StartApplication();
    auto* menu = dynamic_cast<game::CMainMenuWindow*>(m_Application->GetRootWidget().get());
    ASSERT_NE(menu, nullptr);
    // A new process: its first main menu shows the splash.
    EXPECT_NE(menu->GetBranch(), nullptr);
    EXPECT_TRUE(menu->GetProfilesExisted());
    std::ofstream(output / "welcome", std::ios::binary) << WelcomeText();
    // The game as the first run left it in the file, before this run writes it again.
    const std::string savedQuest = QuestSection(ReadFile(SaveFilePath()));
    PressCtrlAltP();
    ASSERT_TRUE(lv::gui::CInputReplayer::Instance().IsPlaying());
    std::vector<u32> picture;
    bool loaded = false;
    for (const lv::content::SReplayCheckpoint& checkpoint : m_Script.checkpoints) {
        const size_t soundsBefore = m_SoundsStarted.size();
        PlayUntil(checkpoint.name, picture);
        std::ofstream(output / (checkpoint.name + ".sounds"), std::ios::binary) << m_SoundsStarted.substr(soundsBefore);
        std::ofstream(output / (checkpoint.name + ".state"), std::ios::binary) << Describe();
        std::ofstream(output / (checkpoint.name + ".round"), std::ios::binary) << DescribeRound();
        std::ofstream(output / (checkpoint.name + ".mexicans"), std::ios::binary) << DescribeMexicans(GameWindow());
        std::ofstream(output / (checkpoint.name + ".progress"), std::ios::binary) << DescribeProgress(GameWindow());
        std::ofstream(output / (checkpoint.name + ".dialog"), std::ios::binary) << MenuDialogText();
        WritePicture(output / (checkpoint.name + ".pixels"), m_Width, m_Height, picture);
        if (!loaded && GameWindow()) {
            // Nothing lost on the way: the loaded game saves to the file's quest section.
            loaded = true;
            ASSERT_TRUE(GameWindow()->SaveState());
            const qe::CByteBuffer& image = GameWindow()->GetSaveImage();
            EXPECT_TRUE(QuestSection(std::string(reinterpret_cast<const char*>(image.GetData()),
                                                 static_cast<size_t>(image.GetCapacity()))) == savedQuest)
                << "the game saved right after the load differs from the file it was loaded from";
        }
    }
    FinishRun();
}

} // namespace
