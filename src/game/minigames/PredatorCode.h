#pragma once
// The five-wheel symbol lock: each click on a wheel's press area turns it one of five symbols
// further; it opens at 0, 1, 2, 3, 4 from left to right. An in-scene minigame.
#include "core/Types.h"
#include "game/minigames/MinigameCodeLock.h"

namespace game {

class PredatorCode : public MinigameCodeLock
{
public:
    static constexpr s32 kWheelCount = 5;
    static constexpr s32 kSymbolCount = 5;
    static constexpr s32 kStartSymbols[kWheelCount] = {2, 2, 3, 1, 0};
    static constexpr s32 kTargetSymbols[kWheelCount] = {0, 1, 2, 3, 4};

    PredatorCode();
    ~PredatorCode() override = default;
};

} // namespace game
