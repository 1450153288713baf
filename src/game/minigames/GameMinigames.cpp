/*
 * Maps each minigame name to a function that creates its class, all in one constant table.
 * GetGameMinigames exposes that table read-only. RegisterGameMinigames hands every row to the
 * engine's factory singleton under its name. Each row's function ignores the name it is given and
 * asks CreateMinigame for an instance of the row's class, so one registered name always yields one
 * class.
 */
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
#include "game/minigames/HiddenButtonsMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameColorStones.h"
#include "game/minigames/MinigameOpenEyes.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameRaskraska.h"
#include "game/minigames/MinigameGearsWithChain.h"
#include "game/minigames/MinigameLabyrinthWithLight.h"
#include "game/minigames/MinigameMahjong.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/play/Hog.h"

namespace game {

namespace {

// The lambda captures nothing, which lets each row stay a compile-time constant. Its const char*
// argument is accepted and left unused.
template <typename T> constexpr SGameMinigame Row(const char* name)
{
    return SGameMinigame{name, [](const char*) -> qe::CMinigameBase* { return CreateMinigame<T>(); }};
}

// Each string is a registry key exactly as spelled, misspellings such as "s03_zimbie_attack"
// included. A changed key registers under the new spelling only. The 49 rows all have distinct
// names. "s05_flower_lock" matches the scene name in FlowerCode's layout.
constexpr SGameMinigame kGameMinigames[] = {
    Row<CHog>("hog"),
    Row<ScrollLocationNotepad>("scroll_notepad"),
    Row<FinalBtn>("main_menu_back"),
    Row<FingerTrapMinigame>("s02_finger_trap"),
    Row<FlowerCode>("s05_flower_lock"),
    Row<FlowerInsertMinigame>("s05_flower_insert"),
    Row<CRocetMinigame>("s05_rocket"),
    Row<SnakePuzzleMinigame>("s06_snake_puzzle"),
    Row<SettingTVCode>("s06_tv_setting"),
    Row<LionPuzzleMinigame>("s09_lion_puzzle"),
    Row<CMastyMinigame>("s11_masty"),
    Row<PredatorCode>("s11_predator_code"),
    Row<ManyPartsMinigame>("s11_green_tablo"),
    Row<ProvodaPlaceMinigame>("s11_provoda_place"),
    Row<MinigameZombieAttack>("s03_zimbie_attack"),
    Row<FishInsert>("m03_fish_insert"),
    Row<MinigameMahjong>("m03_mahjong"),
    Row<MinigameRaskraska>("m04_raskraska"),
    Row<CodeSymbolsMinigame>("m07_symols_code"),
    Row<MinigameLabyrinthWithLight>("m09_labyrinth_with_light"),
    Row<ClockWithDataMinigame>("m02_clock"),
    Row<MinigameColorPuzzle>("m05_color_puzzle"),
    Row<HeartCodeMinigame>("heart_code"),
    Row<MinigameGearsWithChain>("m08_gears_with_chain"),
    Row<GirlWithGhostMinigame>("m05_girl_with_ghost"),
    Row<NotesCodeMinigame>("m11_notes_code"),
    Row<MinigameAssociate2Blocks>("s13_associate_2_blocks"),
    Row<MinigameTurtleMoveBlocks>("s15_turtle_with_blocks"),
    Row<HiddenButtonsMinigame>("s19_hidden_buttons"),
    Row<FlaskFilling>("s15_flask_filling"),
    Row<MinigamePhysics>("m11_physics_objects"),
    Row<MinigameRotateLeftRight>("s18_rotated_lock"),
    Row<MinigameStonesMove>("s27_stones_move"),
    Row<S14CodeLock>("s14_code_lock"),
    Row<S15CodeBook>("s15_code_book"),
    Row<MexicansMinigame>("s07_mexicans"),
    Row<S19Lyra>("s19_lyra"),
    Row<S26CodeLock>("s26_code_lock"),
    Row<MinigameHanoyTower>("s22_hanoy_tower"),
    Row<MinigameHexagonRotate>("s21_hexagon_rotate"),
    Row<MushroomsPlace>("m05_mushrooms"),
    Row<DadlyPuzzleMinigame>("s31_dadly_puzzle"),
    Row<MinigameFishPuzzle>("m33_fish_puzzle"),
    Row<MinigameColorStones>("m34_color_stones"),
    Row<SudokuMinigame>("m34_sudoku"),
    Row<MinigameKeyCompare>("m34_keys"),
    Row<MinigameOpenEyes>("m34_open_eyes"),
    Row<MinigameMoveHole>("m34_move_hole"),
    Row<MinigamesLaunch>("minigames_launcher"),
};

} // namespace

// The span views the static array itself, so it stays valid for the whole program and always has
// all 49 rows.
std::span<const SGameMinigame> GetGameMinigames()
{
    return kGameMinigames;
}

void RegisterGameMinigames()
{
    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    // Rows register in table order. Each name points at a string literal that lives for the whole
    // program, so the factory may keep the pointer.
    for (const SGameMinigame& row : kGameMinigames)
        registry.Register(row.name, row.factory);
}

} // namespace game
