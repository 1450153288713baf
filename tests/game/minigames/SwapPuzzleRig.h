#pragma once
// The swap and sliding puzzles played on the built demo: the game application drawing through
// the real OpenGL layer, the puzzle's miniscene opened from the swap puzzles' room behind the
// puzzle hall, and the mouse fed through the application's input dispatcher.
#include "game/play/GameDemoTestSupport.h"

#include "game/play/MinigameManager.h"
#include "game/play/SceneStack.h"
#include "gui/CursorManager.h"
#include "qe/MinigameBlock.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "sound/AudioManager.h"
#include "sound/SoundType.h"

#include <cstring>
#include <string>

namespace swappuzzlerig {

class SwapPuzzleRig : public gamedemotest::GameDemoFixture
{
protected:
    // The hall, the puzzle hall, the swap puzzles' room, then the puzzle's miniscene; the fades
    // are over.
    void OpenPuzzle(const char* scene)
    {
        WalkTo({"puzzle_hall", "swap_puzzle_hall", scene});
        m_Scene = scene;
    }

    // A point of the open miniscene on the screen.
    CPoint2i ToScreen(const CPoint2i& point)
    {
        qe::CSceneView* view = game::CHud::GetTopView(&m_Window->GetSceneStack());
        if (!view)
            return point;
        const CVector2 screen = view->SceneToView(CVector2(static_cast<float>(point.X), static_cast<float>(point.Y)));
        return CPoint2i(static_cast<s32>(screen.X + 0.5f), static_cast<s32>(screen.Y + 0.5f));
    }
    // The mouse through the dispatcher, in scene points of the open miniscene.
    void MoveTo(const CPoint2i& scenePoint)
    {
        m_Application->GetInputDispatcher().DispatchMouseMove(ToScreen(scenePoint), 0, 0);
    }
    void ClickAt(const CPoint2i& scenePoint) { ClickOnScreen(ToScreen(scenePoint)); }
    void ClickOnScreen(const CPoint2i& screen)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(screen, 0, 0);
        dispatcher.DispatchMouseDown(screen, 0, 0, 0);
        dispatcher.DispatchMouseUp(screen, 0, 0, 0);
    }
    // Frames of 16 ms for at least that long.
    void Wait(s32 ms)
    {
        for (s32 t = 0; t < ms; t += 16)
            Frame(16);
    }
    void ClickAndWait(const CPoint2i& scenePoint, s32 ms)
    {
        ClickAt(scenePoint);
        Wait(ms);
    }

    // How many "gui_mini_game_completed" sounds play now.
    s32 CompletionSounds()
    {
        const lv::sound::CSoundType* type = game::CGameWindow::GetAudio().FindSoundType("gui_mini_game_completed");
        return type ? type->GetPlayingCount() : -1;
    }
    s32 Cursor() const { return lv::gui::CCursorManager::Instance().GetCursor(); }
    // The cursor a frame sets with the mouse resting at a scene point, from the arrow.
    s32 CursorOver(const CPoint2i& scenePoint)
    {
        lv::gui::CCursorManager::Instance().SetCursor(0);
        MoveTo(scenePoint);
        Frame(16);
        return Cursor();
    }
    // Whether the puzzle's minigame block has finished.
    bool BlockDone(const char* blockId)
    {
        qe::CScene* scene = m_Window->GetSceneStack().GetQuest()->FindScene(m_Scene.c_str());
        if (!scene)
            return false;
        for (u32 i = 0; i < scene->GetBlockCount(); ++i)
            if (auto* block = dynamic_cast<qe::scripts::CMinigameBlock*>(scene->GetBlocks()[i]))
                if (std::strcmp(block->GetId(), blockId) == 0)
                    return block->IsDone();
        return false;
    }

    std::string m_Scene;
};

} // namespace swappuzzlerig
