#pragma once
// The gears with chain, the labyrinth with light and the mahjong played on the built demo: the
// puzzle's miniscene opened from their alcove behind the puzzle hall, through the real OpenGL
// layer, the mouse fed through the application's input dispatcher.
#include "SwapPuzzleRig.h"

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
    // How many of that sound play now.
    s32 Playing(const char* sound)
    {
        const lv::sound::CSoundType* type = game::CGameWindow::GetAudio().FindSoundType(sound);
        return type ? type->GetPlayingCount() : -1;
    }
};

} // namespace mahjonghallrig
