/*
 * Configures the shared code-lock base for five wheels of five symbols, starting at 2, 2, 3, 1, 0
 * and opening at 0, 1, 2, 3, 4; the base does the turning and checking from this layout.
 */
#include "game/minigames/PredatorCode.h"

namespace game {

namespace {

const SCodeLockLayout kPredatorCodeLayout = {"s11_predator_code",
                                             "symbols",
                                             "area_press_",
                                             PredatorCode::kWheelCount,
                                             PredatorCode::kSymbolCount,
                                             PredatorCode::kStartSymbols,
                                             PredatorCode::kTargetSymbols,
                                             nullptr,
                                             false,
                                             true};

} // namespace

PredatorCode::PredatorCode() : MinigameCodeLock(kPredatorCodeLayout) {}

} // namespace game
