/*
 * Builds the heart code lock entirely from the shared code-lock minigame by passing it this fixed
 * layout of names, counts, start and target symbols, and lock sound.
 */
#include "game/minigames/HeartCodeMinigame.h"

namespace game {

namespace {

const SCodeLockLayout kHeartCodeMinigameLayout = {"heart_code",
                                                  "line_",
                                                  "area_btn_",
                                                  HeartCodeMinigame::kWheelCount,
                                                  HeartCodeMinigame::kSymbolCount,
                                                  HeartCodeMinigame::kStartSymbols,
                                                  HeartCodeMinigame::kTargetSymbols,
                                                  "locations_park_m10_balloon_lock", true, false};

} // namespace

// All behaviour lives in MinigameCodeLock; this constructor only selects the layout.
HeartCodeMinigame::HeartCodeMinigame() : MinigameCodeLock(kHeartCodeMinigameLayout) {}

} // namespace game
