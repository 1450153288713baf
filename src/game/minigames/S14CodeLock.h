#pragma once
// The three-lever code lock: three wheels of six symbols, each turned one symbol on by a pull of
// its lever (a press on the lever's area); it opens at 3, 5, 1. The pulled lever shows while its
// wheel turns, the resting one otherwise. An in-scene minigame.
#include "game/minigames/MinigameCodeLock.h"

namespace qe {
class CImageObject;
}

namespace game {

class S14CodeLock : public MinigameCodeLock
{
public:
    static constexpr s32 kWheelCount = 3;
    static constexpr s32 kSymbolCount = 6;
    static constexpr s32 kStartSymbols[kWheelCount] = {0, 1, 3};
    static constexpr s32 kTargetSymbols[kWheelCount] = {3, 5, 1};

    S14CodeLock();
    ~S14CodeLock() override = default;

    // Whether the lever of that wheel shows pulled.
    bool IsLeverPulled(s32 wheel) const;

protected:
    void OnLoaded() override;
    void OnTurnBegun(s32 wheel) override;
    void OnTurnEnded(s32 wheel) override;

private:
    void ShowLever(s32 wheel, bool pulled);

    qe::CImageObject* m_PulledLevers[kWheelCount] = {};
    qe::CImageObject* m_RestingLevers[kWheelCount] = {};
};

} // namespace game
