#include "game/minigames/GameMinigames.h"

#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/FlowerCode.h"
#include "game/minigames/HeartCodeMinigame.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/S14CodeLock.h"
#include "game/minigames/S26CodeLock.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<ClockWithDataMinigame>(registry, "m02_clock");
    RegisterMinigame<FlowerCode>(registry, "s05_flower_lock");
    RegisterMinigame<HeartCodeMinigame>(registry, "heart_code");
    RegisterMinigame<S14CodeLock>(registry, "s14_code_lock");
    RegisterMinigame<S26CodeLock>(registry, "s26_code_lock");
}

} // namespace game
