#pragma once
// The heart code lock: four wheels of five positions, each press on a wheel's button turns it one position on
// with a click; it opens at 3, 4, 1, 0. An in-scene minigame.
#include "game/minigames/MinigameCodeLock.h"

namespace game {

class HeartCodeMinigame : public MinigameCodeLock
{
public:
    static constexpr s32 kWheelCount = 4;
    static constexpr s32 kSymbolCount = 5;
    static constexpr s32 kStartSymbols[kWheelCount] = {2, 1, 3, 2};
    static constexpr s32 kTargetSymbols[kWheelCount] = {3, 4, 1, 0};

    HeartCodeMinigame();
    ~HeartCodeMinigame() override = default;
};

} // namespace game
