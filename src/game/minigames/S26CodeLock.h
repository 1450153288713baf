#pragma once
// The three-wheel code lock: three wheels of four symbols, each click on a wheel's area turns it one symbol
// on; it opens at 1, 2, 0. An in-scene minigame.
#include "game/minigames/MinigameCodeLock.h"

namespace game {

class S26CodeLock : public MinigameCodeLock
{
public:
    static constexpr s32 kWheelCount = 3;
    static constexpr s32 kSymbolCount = 4;
    static constexpr s32 kStartSymbols[kWheelCount] = {2, 0, 1};
    static constexpr s32 kTargetSymbols[kWheelCount] = {1, 2, 0};

    S26CodeLock();
    ~S26CodeLock() override = default;

protected:
    void OnTurnBegun(s32 wheel) override;
};

} // namespace game
