#include "game/minigames/GameMinigames.h"

#include "game/minigames/MexicansMinigame.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/PredatorCode.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<MexicansMinigame>(registry, "s07_mexicans");
}

} // namespace game
