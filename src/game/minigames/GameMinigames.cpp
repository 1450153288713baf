#include "game/minigames/GameMinigames.h"

#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/FinalBtn.h"
#include "game/minigames/FingerTrapMinigame.h"
#include "game/minigames/FishInsert.h"
#include "game/minigames/FlaskFilling.h"
#include "game/minigames/FlowerInsertMinigame.h"
#include "game/minigames/GirlWithGhostMinigame.h"
#include "game/minigames/LionPuzzleMinigame.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameMoveHole.h"
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/FlowerCode.h"
#include "game/minigames/HeartCodeMinigame.h"
#include "game/minigames/CodeSymbolsMinigame.h"
#include "game/minigames/CMastyMinigame.h"
#include "game/minigames/CRocetMinigame.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameColorPuzzle.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/MushroomsPlace.h"
#include "game/minigames/NotesCodeMinigame.h"
#include "game/minigames/MinigameStonesMove.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/minigames/SnakePuzzleMinigame.h"
#include "game/minigames/SudokuMinigame.h"
#include "game/minigames/S14CodeLock.h"
#include "game/minigames/S26CodeLock.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/minigames/SettingTVCode.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/play/Hog.h"

namespace game {

// The minigames register here, in the order of the game's table, as they are added.
void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    RegisterMinigame<CHog>(registry, "hog");
    RegisterMinigame<SnakePuzzleMinigame>(registry, "s06_snake_puzzle");
    RegisterMinigame<LionPuzzleMinigame>(registry, "s09_lion_puzzle");
    RegisterMinigame<FingerTrapMinigame>(registry, "s02_finger_trap");
    RegisterMinigame<FlowerInsertMinigame>(registry, "s05_flower_insert");
    RegisterMinigame<ScrollLocationNotepad>(registry, "scroll_notepad");
    RegisterMinigame<FinalBtn>(registry, "main_menu_back");
    RegisterMinigame<SettingTVCode>(registry, "s06_tv_setting");
    RegisterMinigame<CRocetMinigame>(registry, "s05_rocket");
    RegisterMinigame<CMastyMinigame>(registry, "s11_masty");
    RegisterMinigame<PredatorCode>(registry, "s11_predator_code");
    RegisterMinigame<FishInsert>(registry, "m03_fish_insert");
    RegisterMinigame<GirlWithGhostMinigame>(registry, "m05_girl_with_ghost");
    RegisterMinigame<FlaskFilling>(registry, "s15_flask_filling");
    RegisterMinigame<MinigameAssociate2Blocks>(registry, "s13_associate_2_blocks");
    RegisterMinigame<CodeSymbolsMinigame>(registry, "m07_symols_code");
    RegisterMinigame<NotesCodeMinigame>(registry, "m11_notes_code");
    RegisterMinigame<MinigameRotateLeftRight>(registry, "s18_rotated_lock");
    RegisterMinigame<DadlyPuzzleMinigame>(registry, "s31_dadly_puzzle");
    RegisterMinigame<SudokuMinigame>(registry, "m34_sudoku");
    RegisterMinigame<MinigameMoveHole>(registry, "m34_move_hole");
    RegisterMinigame<MexicansMinigame>(registry, "s07_mexicans");
    RegisterMinigame<MushroomsPlace>(registry, "m05_mushrooms");
    RegisterMinigame<MinigameKeyCompare>(registry, "m34_keys");
    RegisterMinigame<MinigamesLaunch>(registry, "minigames_launcher");
    RegisterMinigame<ClockWithDataMinigame>(registry, "m02_clock");
    RegisterMinigame<FlowerCode>(registry, "s05_flower_lock");
    RegisterMinigame<HeartCodeMinigame>(registry, "heart_code");
    RegisterMinigame<S14CodeLock>(registry, "s14_code_lock");
    RegisterMinigame<S26CodeLock>(registry, "s26_code_lock");
    RegisterMinigame<S15CodeBook>(registry, "s15_code_book");
    RegisterMinigame<S19Lyra>(registry, "s19_lyra");
    RegisterMinigame<MinigameStonesMove>(registry, "s27_stones_move");
    RegisterMinigame<MinigameHexagonRotate>(registry, "s21_hexagon_rotate");
    RegisterMinigame<MinigameColorPuzzle>(registry, "m05_color_puzzle");
    RegisterMinigame<MinigameFishPuzzle>(registry, "m33_fish_puzzle");
    RegisterMinigame<MinigameHanoyTower>(registry, "s22_hanoy_tower");
    RegisterMinigame<ProvodaPlaceMinigame>(registry, "s11_provoda_place");
    RegisterMinigame<MinigameTurtleMoveBlocks>(registry, "s15_turtle_with_blocks");
    RegisterMinigame<MinigameZombieAttack>(registry, "s03_zimbie_attack");
}

} // namespace game
