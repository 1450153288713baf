/*
 * Builds the flower lock from the shared code-lock base alone. It hands that base one constant
 * layout: its registry name, two object names, the wheel and symbol counts, and the header's start
 * and target symbols.
 */
#include "game/minigames/FlowerCode.h"

namespace game {

namespace {

const SCodeLockLayout kFlowerCodeLayout = {"s05_flower_lock",
                                           "symbols",
                                           "area_press_",
                                           FlowerCode::kWheelCount,
                                           FlowerCode::kSymbolCount,
                                           FlowerCode::kStartSymbols,
                                           FlowerCode::kTargetSymbols,
                                           nullptr, true, false};

} // namespace

FlowerCode::FlowerCode() : MinigameCodeLock(kFlowerCodeLayout) {}

} // namespace game
