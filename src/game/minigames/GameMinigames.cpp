#include "game/minigames/GameMinigames.h"

#include "game/minigames/MinigameColorPuzzle.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<MinigameColorPuzzle>(registry, "m05_color_puzzle");
    RegisterMinigame<MinigameFishPuzzle>(registry, "m33_fish_puzzle");
    RegisterMinigame<MinigameHanoyTower>(registry, "s22_hanoy_tower");
    RegisterMinigame<ProvodaPlaceMinigame>(registry, "s11_provoda_place");
}

} // namespace game
