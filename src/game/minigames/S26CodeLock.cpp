/*
 * Supplies the shared code-lock minigame with this lock's layout: scene name, object prefixes,
 * wheel and symbol counts, and start and target symbols. It also plays the turning-wheel sound
 * whenever a wheel starts turning.
 */
#include "game/minigames/S26CodeLock.h"

namespace game {

namespace {

const SCodeLockLayout kS26CodeLockLayout = {"s26_code_lock",
                                            "line_",
                                            "area_",
                                            S26CodeLock::kWheelCount,
                                            S26CodeLock::kSymbolCount,
                                            S26CodeLock::kStartSymbols,
                                            S26CodeLock::kTargetSymbols,
                                            nullptr, false, false};

} // namespace

S26CodeLock::S26CodeLock() : MinigameCodeLock(kS26CodeLockLayout) {}

void S26CodeLock::OnTurnBegun(s32)
{
    PlayTurningWheel();
}

} // namespace game
