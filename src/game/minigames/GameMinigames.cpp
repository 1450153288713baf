#include "game/minigames/GameMinigames.h"

#include "game/minigames/CodeSymbolsMinigame.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/NotesCodeMinigame.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/minigames/SettingTVCode.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<SettingTVCode>(registry, "s06_tv_setting");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<CodeSymbolsMinigame>(registry, "m07_symols_code");
    RegisterMinigame<NotesCodeMinigame>(registry, "m11_notes_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<S15CodeBook>(registry, "s15_code_book");
    RegisterMinigame<S19Lyra>(registry, "s19_lyra");
}

} // namespace game
