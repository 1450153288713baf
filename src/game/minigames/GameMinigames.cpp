#include "game/minigames/GameMinigames.h"

#include "game/minigames/CMastyMinigame.h"
#include "game/minigames/CRocetMinigame.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameStonesMove.h"
#include "game/minigames/PredatorCode.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<CRocetMinigame>(registry, "s05_rocket");
    RegisterMinigame<CMastyMinigame>(registry, "s11_masty");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<MinigameStonesMove>(registry, "s27_stones_move");
    RegisterMinigame<MinigameHexagonRotate>(registry, "s21_hexagon_rotate");
}

} // namespace game
