#pragma once
// The flower code lock: four wheels of six symbols, each press on a wheel's area turns it one symbol on; it
// opens at 3, 0, 2, 4. An in-scene minigame.
#include "game/minigames/MinigameCodeLock.h"

namespace game {

class FlowerCode : public MinigameCodeLock
{
public:
    static constexpr s32 kWheelCount = 4;
    static constexpr s32 kSymbolCount = 6;
    static constexpr s32 kStartSymbols[kWheelCount] = {0, 1, 5, 2};
    static constexpr s32 kTargetSymbols[kWheelCount] = {3, 0, 2, 4};

    FlowerCode();
    ~FlowerCode() override = default;
};

} // namespace game
