#include "game/minigames/GameMinigames.h"

#include "game/minigames/FinalBtn.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<ScrollLocationNotepad>(registry, "scroll_notepad");
    RegisterMinigame<FinalBtn>(registry, "main_menu_back");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<MinigamesLaunch>(registry, "minigames_launcher");
}

} // namespace game
