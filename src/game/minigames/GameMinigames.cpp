#include "game/minigames/GameMinigames.h"

#include "game/minigames/FingerTrapMinigame.h"
#include "game/minigames/FlowerInsertMinigame.h"
#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<FingerTrapMinigame>(registry, "s02_finger_trap");
    RegisterMinigame<FlowerInsertMinigame>(registry, "s05_flower_insert");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameAssociate2Blocks>(registry, "s13_associate_2_blocks");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<MinigameKeyCompare>(registry, "m34_keys");
}

} // namespace game
