#pragma once
// The game application started on the built demo content (a user folder and a single-instance
// lock of its own, so tests may run side by side), with the game window, the HUD and the input
// replayer on one test clock; frames are run as the application runs them and drawn through the
// real OpenGL layer for golden-image comparison.
#include "core/TempFolder.h"

#include "content/ReplayScript.h"
#include "core/FileSystem.h"
#include "core/InputRecord.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/TextConvert.h"
#include "core/TimeSystem.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/play/GameApplication.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "graphics/TexturesAlpha.h"
#include "gui/BaseWindow.h"
#include "gui/InputDispatcher.h"
#include "gui/InputReplayer.h"
#include "platform/SyntheticInput.h"
#include "platform/SystemInfo.h"
#include "platform/Win32Window.h"
#include "qe/BlockBase.h"
#include "qe/CommandBase.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptSet.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gamedemotest {

// The test clock (milliseconds); a plain variable, since the replayer's clock is a function.
inline double g_Now = 0.0;
inline float ReplayNow()
{
    return static_cast<float>(g_Now);
}

// How a game is ended: the window's close button, or the quit the window system sends when the
// program is told to end (SIGTERM arrives so).
enum class EGameEnd
{
    Close,
    Quit,
};

class GameDemoFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedDirectory = std::filesystem::current_path();
        const std::filesystem::path program = GAME_PROGRAM_FOLDER;
        if (!std::filesystem::exists(program / "game.pack"))
            GTEST_SKIP() << "no built demo content in " << program;
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (m_Folder.Path() / "data").c_str());
        std::filesystem::create_directories(m_Folder.Path() / "runtime");
        lv::platform::SetEnvironmentValue("XDG_RUNTIME_DIR", (m_Folder.Path() / "runtime").c_str());
        std::filesystem::current_path(program);
        // The process's file system mounts the main pack at its first use, from the working
        // folder of that moment: a test before this one may have used it from another folder,
        // and the image masks, read once, may have found nothing there. Both are let go after
        // the test.
        lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
        ASSERT_TRUE(files.IsPackMounted("game.pack") || files.MountPack("game.pack"));
        m_PackMounted = true;
        lv::graphics::CTexturesAlpha& masks = lv::graphics::CTexturesAlpha::Instance();
        if (!masks.IsLoaded())
            masks.LoadFile("properties/texturesalpha.bindump");
        game::CGameWindow::SetClock(&m_Clock);
        game::CHud::SetClock(&m_Clock);
        lv::gui::CInputReplayer::Instance().SetClock(&ReplayNow);
        m_Application = std::make_unique<game::CGameApplication>();
        ASSERT_TRUE(m_Application->Init());
        m_Clock.Tick();
    }
    void TearDown() override
    {
        lv::gui::CInputReplayer::Instance().Stop();
        lv::gui::CInputReplayer::Instance().SetClock(nullptr);
        m_Window.reset();
        m_Application.reset();
        // An autosave still being written lands in this test's folder, and its failure in this
        // test's log.
        game::CSaveFileWriter::Instance().Wait();
        // The application's profile store outlives it; the next test's application reads its own.
        game::CProfileManager::DestroyInstance();
        lv::core::CLog::Instance().Close();
        game::CGameWindow::SetClock(nullptr);
        game::CHud::SetClock(nullptr);
        // A test after this one reads its own files from a folder of its own: the demo's pack
        // and masks would come before them (what the application read in place stays readable).
        if (m_PackMounted) {
            lv::graphics::CTexturesAlpha::Instance().Release();
            lv::core::CFileSystem::Instance().UnmountPack("game.pack");
        }
        if (!m_SavedDirectory.empty())
            std::filesystem::current_path(m_SavedDirectory);
    }

    // A new game window in the demo's hall as the application's root. A first game that is not
    // hard starts the tutorial, whose tour holds the scene's clicks: unless asked for, it is
    // skipped at once, as the player may.
    void StartHall(bool withTutorial = false)
    {
        m_Window.reset(new game::CGameWindow());
        ASSERT_TRUE(m_Window->StartGame(false, false, false, false));
        m_Application->SetRootWidget(m_Window);
        m_Application->GetInputDispatcher().Update();
        Frame(16);
        if (!withTutorial && m_Window->GetTutorialStep() >= 0)
            m_Window->AnswerSkipTutorial(true);
    }
    // Opens the scenes in turn as the game opens them (rooms, then a close-up), each followed by
    // that many frames of 16 ms, so that its fade is over.
    void OpenScenes(const std::vector<const char*>& scenes, s32 frames = kFadeFrames)
    {
        for (const char* scene : scenes)
        {
            ASSERT_TRUE(m_Window->OpenScene(scene, false, false)) << scene;
            for (s32 i = 0; i < frames; ++i)
                Frame(16);
        }
    }
    // A new game in the hall (the tutorial skipped), then the route's scenes opened in turn.
    void WalkTo(const std::vector<const char*>& route, s32 frames = kFadeFrames)
    {
        StartHall();
        if (!HasFatalFailure())
            OpenScenes(route, frames);
    }
    // The live minigame of that kind, if any.
    template <typename T> T* Live()
    {
        game::CMinigameManager& host = m_Window->GetMinigameHost();
        for (s32 i = 0; i < host.GetLiveCount(); ++i)
            if (T* minigame = dynamic_cast<T*>(host.GetLive(i)))
                return minigame;
        return nullptr;
    }

    // The game window's update after the clock moved on by ms.
    void Frame(s32 ms)
    {
        g_Now += ms;
        m_Clock.Tick();
        m_Window->Update();
    }
    // One 16 ms frame as the application runs it: the replayer, the dispatcher, then the game.
    void ReplayFrame()
    {
        g_Now += 16;
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        lv::gui::CInputReplayer::Instance().Step(dispatcher);
        dispatcher.Update();
        Frame(0);
    }

    // Compiles the script into a recording file and starts playing it.
    void StartReplay(const std::string& script)
    {
        lv::content::SReplayScript compiled;
        std::string error;
        ASSERT_TRUE(lv::content::CompileReplayScript(script, compiled, error)) << error;
        m_Checkpoints = compiled.checkpoints;
        m_Folder.Write("replay", lv::core::WriteInputRecording(compiled.records));
        lv::gui::CInputReplayer& replayer = lv::gui::CInputReplayer::Instance();
        ASSERT_TRUE(replayer.Load(Utf8ToWide(m_Folder / "replay").c_str()));
        ASSERT_EQ(replayer.GetRecordCount(), compiled.records.size());
        replayer.Start();
        m_ReplayStart = g_Now;
    }
    // Plays frames until every event up to the checkpoint has been dispatched and handled.
    void PlayTo(const char* checkpoint)
    {
        u32 time = 0;
        bool found = false;
        for (const lv::content::SReplayCheckpoint& c : m_Checkpoints)
            if (c.name == checkpoint)
            {
                time = c.time;
                found = true;
            }
        ASSERT_TRUE(found) << checkpoint;
        while (g_Now - m_ReplayStart <= time + 16)
            ReplayFrame();
    }

    // Draws the window alone (with the application's letterbox bars when asked) and compares the
    // back buffer with the reference in tests/game/play/golden. Another widget is drawn instead
    // of the game window when given.
    void Compare(const char* name, bool withBars = false, lv::gui::CBaseWidget* widget = nullptr)
    {
        std::vector<u32> pixels;
        u32 width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(Drawn(pixels, width, height, withBars, widget));
        testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), name, width, height, pixels);
    }
    // The frame as Compare draws it, read back from the back buffer.
    void Drawn(std::vector<u32>& pixels, u32& width, u32& height, bool withBars = false,
               lv::gui::CBaseWidget* widget = nullptr)
    {
        DrawnBy(pixels, width, height, [&](lv::graphics::CRenderer& renderer) {
            (widget ? *widget : static_cast<lv::gui::CBaseWidget&>(*m_Window)).Draw(renderer);
            if (withBars)
                m_Application->DrawLetterboxBars();
        });
    }
    // A frame that `draw` draws over the `clear` colour, read back from the back buffer.
    template <typename Draw>
    void DrawnBy(std::vector<u32>& pixels, u32& width, u32& height, Draw&& draw, u32 clear = 0xFF000000u)
    {
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(clear));
        draw(renderer);
        renderer.Flush();
        u32* read = nullptr;
        ASSERT_TRUE(renderer.ReadPixels(read, width, height, CIntRect()));
        pixels.assign(read, read + width * height);
        std::free(read);
        renderer.EndFrame();
    }
    // The game ended as the window system ends it, and its saved game written.
    void EndTheGame(EGameEnd how)
    {
        lv::platform::SSyntheticEvent end;
        end.Type = how == EGameEnd::Close ? lv::platform::ESyntheticEvent::Close
                                          : lv::platform::ESyntheticEvent::Quit;
        HWND window = m_Application->GetSystemIntegration()->GetWindowHandle();
        ASSERT_TRUE(lv::platform::PushSyntheticEvent(end, lv::platform::GetSdlWindowId(window)));
        const s32 writes = m_Window->GetSaveWriteCount();
        lv::platform::MSG msg;
        while (lv::platform::PeekMessageW(&msg, nullptr, 0, 0, 1)) {
            lv::platform::TranslateMessage(&msg);
            lv::platform::DispatchMessageW(&msg);
        }
        ASSERT_GT(m_Window->GetSaveWriteCount(), writes) << "the game did not end";
        game::CSaveFileWriter::Instance().Wait();
    }
    // A click as the player makes it through the input dispatcher: the pointer moves there, a frame
    // passes, it presses and lets go, and another frame passes.
    void DispatchClick(const CPoint2i& point)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(point, 0, 0);
        Frame(16);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        Frame(16);
    }

    // The window the player sees on top: the root's last modal window.
    lv::gui::CBaseWindow* TopWindow() const
    {
        auto* window = dynamic_cast<lv::gui::CBaseWindow*>(m_Application->GetRootWidget().get());
        while (window && window->GetModalWindow())
            window = window->GetModalWindow().get();
        return window;
    }
    // Frames as the application runs them, so that what a click opened has finished opening.
    void DispatcherFrames(s32 count)
    {
        for (s32 i = 0; i < count; ++i) {
            g_Now += 16;
            m_Clock.Tick();
            m_Application->GetInputDispatcher().Update();
        }
    }
    // A press and release at the point through the input dispatcher, after a move there.
    void Click(const CPoint2i& at)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(at, 0, 0);
        dispatcher.Update();
        dispatcher.DispatchMouseDown(at, 0, 0, 0);
        dispatcher.DispatchMouseUp(at, 0, 0, 0);
        DispatcherFrames(40);
    }
    // A click on the middle of the top window's widget of that name.
    void ClickOn(const char* name)
    {
        lv::gui::CBaseWindow* top = TopWindow();
        ASSERT_NE(top, nullptr) << name;
        const lv::gui::CBaseWidget::Ptr widget = top->FindChild(CFixedString(name), true);
        ASSERT_TRUE(widget) << name;
        ASSERT_EQ(widget->GetFlags() & lv::gui::CBaseWidget::Hidden, 0u) << name;
        const CVector2 at = widget->GetPosition(true) + widget->GetSize() * 0.5f;
        Click(CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y)));
    }
    // A new first main menu as the application's root, its intro over.
    game::CMainMenuWindow* NewMainMenu()
    {
        const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        DispatcherFrames(2);
        return menu.get();
    }

    // Frames of 16 ms that see a scene's fade through (480 ms).
    static constexpr s32 kFadeFrames = 30;

    CTempFolder m_Folder;
    // The test clock starts at 0 before the time system below reads it: set back later, after a
    // test before this one moved it on, it would run backwards into the first frame.
    struct SClockAtZero
    {
        SClockAtZero() { g_Now = 0.0; }
    } m_ClockAtZero;
    lv::core::CTimeSystem m_Clock{[] { return g_Now; }};
    std::unique_ptr<game::CGameApplication> m_Application;
    game::CGameWindow::Ptr m_Window;
    std::vector<lv::content::SReplayCheckpoint> m_Checkpoints;
    double m_ReplayStart = 0.0;

private:
    std::filesystem::path m_SavedDirectory;
    bool m_PackMounted = false;
};

// A demo played by clicks, with the quest's lookups a story test asks for: the scripts' sleeps
// count the test clock's time.
class DemoPlayFixture : public GameDemoFixture
{
protected:
    void SetUp() override
    {
        GameDemoFixture::SetUp();
        qe::scripts::CCommandBase::SetTimeSystem(&m_Clock);
    }
    void TearDown() override
    {
        qe::scripts::CCommandBase::SetTimeSystem(nullptr);
        GameDemoFixture::TearDown();
    }
    void Wait(s32 ms)
    {
        for (s32 t = 0; t < ms; t += 16)
            Frame(16);
    }
    // A click as the player makes it, and the frames its answer takes to show (48 ms after the click).
    void ClickAt(const CPoint2i& point)
    {
        DispatchClick(point);
        Wait(32);
    }
    std::string TopScene()
    {
        qe::CSceneView* view = m_Window->GetSceneStack().GetTopView();
        return view && view->GetScene() ? view->GetScene()->GetName().GetText() : "";
    }
    qe::scripts::CBlockBase* Block(const char* scene, const char* id)
    {
        qe::CScene* found = m_Window->GetQuest()->FindScene(scene);
        return found && found->GetScriptSet() ? found->GetScriptSet()->FindBlock(id) : nullptr;
    }
    bool BlockDone(const char* scene, const char* id)
    {
        qe::scripts::CBlockBase* block = Block(scene, id);
        return block && (block->GetFlags() & 1) != 0;
    }
    bool Shown(const char* scene, const char* object)
    {
        qe::CScene* found = m_Window->GetQuest()->FindScene(scene);
        qe::CSceneObject* item = found ? found->FindObject(object) : nullptr;
        return item && (item->GetFlags() & qe::CSceneObject::kHidden) == 0;
    }
    std::u16string Said() { return m_Window->GetHud().GetSpeechBubble().GetText().GetText(); }
    static std::u16string Line(s32 id)
    {
        const WChar* text = lv::core::CStringTable::Instance().GetString(id);
        return text ? std::u16string(text) : std::u16string();
    }
};

} // namespace gamedemotest
