#pragma once
// The gears with chain, the labyrinth with light and the mahjong played on the built demo: the
// puzzle's miniscene opened from their alcove behind the puzzle hall, through the real OpenGL
// layer, the mouse fed through the application's input dispatcher.
#include "SwapPuzzleRig.h"

#include "qe/CommandBase.h"
#include "qe/Quest.h"
#include "qe/SceneObject.h"

#include <string>

namespace mahjonghallrig {

class MahjongHallRig : public swappuzzlerig::SwapPuzzleRig
{
protected:
    // The hall, the puzzle hall, the alcove, then the puzzle's miniscene; the fades are over.
    void OpenFromAlcove(const char* scene)
    {
        WalkTo({"puzzle_hall", "mahjong_hall", scene});
        m_Scene = scene;
    }
    // The alcove on screen, then the player's input from a script of "at <ms> move|click x y"
    // lines (screen points, times from its start); the story's commands run on the test's clock.
    void PlayFromAlcove(const char* scene, const std::string& script)
    {
        m_Scene = scene;
        qe::scripts::CCommandBase::SetTimeSystem(&m_Clock);
        m_StoryClock = true;
        WalkTo({"puzzle_hall", "mahjong_hall"});
        if (!HasFatalFailure())
            StartReplay(script);
    }
    void TearDown() override
    {
        if (m_StoryClock)
            qe::scripts::CCommandBase::SetTimeSystem(nullptr);
        SwapPuzzleRig::TearDown();
    }
    // Whether the object of that scene path is hidden.
    bool Hidden(const char* path)
    {
        qe::CSceneObject* object = m_Window->GetSceneStack().GetQuest()->FindObjectByPath(path);
        return !object || object->HasFlags(qe::CSceneObject::kHidden);
    }
    // How many of that sound play now.
    s32 Playing(const char* sound)
    {
        const lv::sound::CSoundType* type = game::CGameWindow::GetAudio().FindSoundType(sound);
        return type ? type->GetPlayingCount() : -1;
    }

private:
    bool m_StoryClock = false;
};

} // namespace mahjonghallrig
