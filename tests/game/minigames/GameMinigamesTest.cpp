/*
 * Checks the game's minigame registration and the minigame host. RegisterGameMinigames fills the
 * process-wide qe::CMinigameFactory from a fixed table, and each registered name must create its
 * own class. Other tests build scenes through the MinigameRig fixture (StartPuzzles,
 * OpenPuzzleScene, LiveOf) and check how the host activates minigames as scenes change, caps
 * active minigames per scene, re-places buttons after a resize and round-trips its save section.
 * SaveSection and LoadSection wrap the host's Save and Load around a byte buffer so tests can
 * damage the bytes in between.
 */
#include "game/minigames/GameMinigames.h"
#include "game/minigames/HiddenButtonsMinigame.h"
#include "game/minigames/ManyPartsMinigame.h"
#include "game/minigames/MinigameColorStones.h"
#include "game/minigames/MinigameGearsWithChain.h"
#include "game/minigames/MinigameLabyrinthWithLight.h"
#include "game/minigames/MinigameMahjong.h"
#include "game/minigames/MinigameOpenEyes.h"
#include "game/minigames/MinigamePhysics.h"
#include "game/minigames/MinigameRaskraska.h"

#include "MinigameRig.h"

#include <gtest/gtest.h>

#include "game/minigames/CMastyMinigame.h"
#include "game/minigames/CRocetMinigame.h"
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/CodeSymbolsMinigame.h"
#include "game/minigames/DadlyPuzzleMinigame.h"
#include "game/minigames/FinalBtn.h"
#include "game/minigames/FingerTrapMinigame.h"
#include "game/minigames/FishInsert.h"
#include "game/minigames/FlaskFilling.h"
#include "game/minigames/FlowerCode.h"
#include "game/minigames/FlowerInsertMinigame.h"
#include "game/minigames/GirlWithGhostMinigame.h"
#include "game/minigames/HeartCodeMinigame.h"
#include "game/minigames/LionPuzzleMinigame.h"
#include "game/minigames/MexicansMinigame.h"
#include "game/minigames/MinigameAssociate2Blocks.h"
#include "game/minigames/MinigameColorPuzzle.h"
#include "game/minigames/MinigameFishPuzzle.h"
#include "game/minigames/MinigameHanoyTower.h"
#include "game/minigames/MinigameHexagonRotate.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/minigames/MinigameKeyCompare.h"
#include "game/minigames/MinigameMoveHole.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/minigames/MinigameRotateLeftRight.h"
#include "game/minigames/MinigameStonesMove.h"
#include "game/minigames/MinigameTurtleMoveBlocks.h"
#include "game/minigames/MinigameZombieAttack.h"
#include "game/minigames/MinigamesLaunch.h"
#include "game/minigames/MushroomsPlace.h"
#include "game/minigames/NotesCodeMinigame.h"
#include "game/minigames/PredatorCode.h"
#include "game/minigames/ProvodaPlaceMinigame.h"
#include "game/minigames/S14CodeLock.h"
#include "game/minigames/S15CodeBook.h"
#include "game/minigames/S19Lyra.h"
#include "game/minigames/S26CodeLock.h"
#include "game/minigames/ScrollLocationNotepad.h"
#include "game/minigames/SettingTVCode.h"
#include "game/minigames/SnakePuzzleMinigame.h"
#include "game/minigames/SudokuMinigame.h"
#include "game/play/Hog.h"
#include "graphics/LogCapture.h"
#include "qe/ByteBuffer.h"
#include "qe/MinigameFactory.h"

#include <cstdlib>
#include <cxxabi.h>

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

using namespace minigamerig;

namespace {

// Adds nothing to MinigameRig; it exists so the TEST_F cases below get the rig's scene, HUD and
// host setup.
class GameMinigamesRig : public MinigameRig
{
};

// Writes the host's save section and returns only the bytes written; an overflow flags a Save that
// writes more than GetSaveSize promised.
std::vector<u8> SaveSection(game::CMinigameManager& host)
{
    qe::CByteBuffer buffer;
    // Sized by the host's own estimate, so any mismatch with what Save writes shows up as overflow
    // rather than a silent regrow.
    buffer.Allocate(host.GetSaveSize());
    host.Save(buffer);
    EXPECT_FALSE(buffer.HasOverflowed());
    // Copies GetLength bytes, not the allocated size, so the returned size is exactly what Save
    // wrote.
    return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Reads the bytes back through host.Load and returns its result, so tests can check that damaged
// input is refused.
bool LoadSection(game::CMinigameManager& host, const std::vector<u8>& bytes)
{
    qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
    return host.Load(reader);
}

// Makes a quest block of the "s18_rotated_lock" minigame with the given guid; args default to
// none.
std::string RotatedLockBlock(const std::string& guid, const std::vector<std::pair<std::string, std::string>>& args = {})
{
    return minigametest::Block(guid, "s18_rotated_lock", args);
}

} // namespace

// Registering may run more than once; "hog" makes a hidden-object search.
TEST(GameMinigames, RegistersTheHiddenObjectSearch)
{
    game::RegisterGameMinigames();
    // Runs registration twice in a row; the test then requires "hog" to still be registered and
    // creatable.
    game::RegisterGameMinigames();
    ASSERT_TRUE(qe::CMinigameFactory::Instance().IsRegistered("hog"));
    // The factory result is owned by unique_ptr so it is deleted at the end of the test.
    std::unique_ptr<qe::CMinigameBase> made(qe::CMinigameFactory::Instance().Create(nullptr, "hog"));
    // dynamic_cast here, so a subclass of CHog would pass too.
    EXPECT_NE(dynamic_cast<game::CHog*>(made.get()), nullptr);
    // Removes "hog" from the process-wide factory once this test is done with it.
    qe::CMinigameFactory::Instance().Unregister("hog");
}

// Every name registered so far makes its own class.
TEST_F(GameMinigamesRig, EachRegisteredNameMakesItsClass)
{
    struct SCase
    {
        const char* name;
        // Checks the made object's class; only "hog" uses dynamic_cast, every other case demands
        // an exact typeid match.
        std::function<bool(qe::CMinigameBase*)> is;
    };
    const SCase cases[] = {
        {"hog", [](qe::CMinigameBase* m) { return dynamic_cast<game::CHog*>(m) != nullptr; }},
        {"s11_predator_code", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::PredatorCode); }},
        {"s18_rotated_lock", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameRotateLeftRight); }},
        {"s06_snake_puzzle", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::SnakePuzzleMinigame); }},
        {"s09_lion_puzzle", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::LionPuzzleMinigame); }},
        {"s31_dadly_puzzle", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::DadlyPuzzleMinigame); }},
        {"m34_sudoku", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::SudokuMinigame); }},
        {"m34_move_hole", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameMoveHole); }},
        {"s02_finger_trap", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::FingerTrapMinigame); }},
        {"s05_flower_insert", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::FlowerInsertMinigame); }},
        {"s13_associate_2_blocks",
         [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameAssociate2Blocks); }},
        {"m34_keys", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameKeyCompare); }},
        {"scroll_notepad", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::ScrollLocationNotepad); }},
        {"main_menu_back", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::FinalBtn); }},
        {"minigames_launcher", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigamesLaunch); }},
        {"m07_symols_code", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::CodeSymbolsMinigame); }},
        {"m11_notes_code", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::NotesCodeMinigame); }},
        {"s15_code_book", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::S15CodeBook); }},
        {"s19_lyra", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::S19Lyra); }},
        {"s06_tv_setting", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::SettingTVCode); }},
        {"s05_rocket", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::CRocetMinigame); }},
        {"s11_masty", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::CMastyMinigame); }},
        {"s21_hexagon_rotate", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameHexagonRotate); }},
        {"s27_stones_move", [](qe::CMinigameBase* m) { return typeid(*m) == typeid(game::MinigameStonesMove); }},
    };
    for (const SCase& c : cases)
    {
        // Same null first argument to Create as in the test above.
        std::unique_ptr<qe::CMinigameBase> made(qe::CMinigameFactory::Instance().Create(nullptr, c.name));
        // ASSERT stops at the first name that makes nothing, naming it in the message.
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(c.is(made.get())) << c.name;
    }
    // CreateMinigame builds the class directly, with no factory lookup by name.
    std::unique_ptr<qe::CMinigameBase> direct(game::CreateMinigame<game::PredatorCode>());
    EXPECT_NE(dynamic_cast<game::PredatorCode*>(direct.get()), nullptr);
}

// A block naming no registered minigame says so once and never completes.
TEST_F(GameMinigamesRig, AnUnregisteredNameIsReportedOnceAndItsBlockNeverCompletes)
{
    // Collects log text while in scope, so the whole 20-frame run below is captured.
    CScratchLogCapture log;
    StartPuzzles(minigametest::Block("x1", "xyz", {}));
    // Twenty frames give the host repeated chances to try the block again, so a repeated report
    // would appear in the log.
    Frames(20, 16);
    const std::string text = log.Text();
    const std::string line = "Minigame is not registered: 'xyz'";
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos);
    // Searching again from just past the first hit proves the line was written only once.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos);
    qe::scripts::CMinigameBlock* block = BlockOf("hall", "x1");
    ASSERT_NE(block, nullptr);
    // The block holds no minigame and the host keeps none live, so nothing can ever complete it.
    EXPECT_EQ(block->GetMinigame(), nullptr);
    EXPECT_FALSE(block->IsDone());
    EXPECT_EQ(Host().GetLiveCount(), 0);
}

// Keywords anywhere in a name, list order with the last winning, decimal prefixes.
TEST_F(GameMinigamesRig, TheParameterReaderTakesKeywordsAnywhereAndTheLastValue)
{
    // Three names contain "hint_obj", the third as part of "my_hint_obj_x", so "right2" as the
    // last one wins; "12abc" reads as 12 and "abc" as 0.
    StartPuzzles("", RotatedLockBlock("r1", {{"hint_obj", "left1"},
                                            {"hint_obj", "say_target"},
                                            {"my_hint_obj_x", "right2"},
                                            {"say_hint", "12abc"},
                                            {"count", "abc"}}));
    auto* lock = LiveOf<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    // The stored hint object is "right2" from the last matching key, not "left1" from the first.
    EXPECT_EQ(lock->GetStoredHintObject(), Scene("lock_room")->FindObject("right2"));
    EXPECT_EQ(lock->GetSteps().GetSayHint(), 12);

    // Walks the lock's args in list order; Is tests the keyword against the current name, GetInt
    // reads its value's decimal prefix.
    game::MinigameParamReader reader(*lock);
    std::vector<std::pair<bool, s32>> seen;
    while (reader.Next())
        seen.emplace_back(reader.Is("hint_obj"), reader.GetInt());
    // Values "left1", "say_target" and "right2" start with no digit, so each reads 0; only "12abc"
    // gives a number.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, s32>>{{true, 0}, {true, 0}, {true, 0}, {false, 12}, {false, 0}}));

    const struct
    {
        const char* text;
        s32 number;
        float real;
    } numbers[] = {{"12abc", 12, 12.0f}, {"abc", 0, 0.0f}, {"-7", -7, -7.0f}, {"2.5x", 2, 2.5f},
                   {"99999999999999", 2147483647, 1e14f}, {"", 0, 0.0f}};
    for (const auto& n : numbers)
    {
        EXPECT_EQ(game::MinigameParamReader::ToInt(n.text), n.number) << n.text;
        EXPECT_FLOAT_EQ(game::MinigameParamReader::ToFloat(n.text), n.real) << n.text;
    }
}

// Created in the scene on screen: Activate before Load; created elsewhere: Load first. Leaving
// and coming back deactivates and activates; the HUD hint is shown (kind F) or unlocked (kind S)
// in between.
TEST_F(GameMinigamesRig, ActivationOrderAndTheHudHintBetweenVisits)
{
    // The rotated lock in the hall itself: active on creation, its pieces still at position 0.
    StartPuzzles(RotatedLockBlock("h1"), "", "", RotatedLockObjects());
    // Created in the hall that is on screen, so it is active at once and the HUD is in minigame
    // mode with its hint hidden.
    auto* here = LiveOf<game::MinigameRotateLeftRight>();
    ASSERT_NE(here, nullptr);
    EXPECT_TRUE(here->IsActive());
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeMinigame);
    EXPECT_FALSE(Hud().GetHint().IsVisible());
    EXPECT_NE(here->GetPiece(0), nullptr);
    // The first piece already carries its "piece_anim" clip straight after creation.
    EXPECT_EQ(here->GetPiece(0)->GetClip().GetName(), CFixedString("piece_anim"));

    // Elsewhere: loaded, not active until its room is shown.
    StartPuzzles("", RotatedLockBlock("r1"), minigametest::Block("c1", "s11_predator_code", {}));
    auto* lock = LiveOf<game::MinigameRotateLeftRight>();
    auto* code = LiveOf<game::PredatorCode>();
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(lock->IsActive());
    EXPECT_FALSE(code->IsActive());
    EXPECT_TRUE(Hud().GetHint().IsVisible());
    // Recorded so the round trip below can prove that leaving and returning leaves no extra HUD
    // mode level behind.
    const s32 depth = Hud().GetModeDepth();

    OpenPuzzleScene("lock_room");
    EXPECT_TRUE(lock->IsActive());
    EXPECT_FALSE(Hud().GetHint().IsVisible());
    EXPECT_EQ(Hud().GetMode(), game::CHud::kModeMinigame);
    OpenPuzzleScene("hall");
    EXPECT_FALSE(lock->IsActive());
    EXPECT_TRUE(Hud().GetHint().IsVisible());
    // Back in the hall the HUD mode depth equals the recorded one, so entering and leaving
    // balanced each other.
    EXPECT_EQ(Hud().GetModeDepth(), depth);
    OpenPuzzleScene("lock_room");
    EXPECT_TRUE(lock->IsActive());

    OpenPuzzleScene("code_closeup");
    EXPECT_FALSE(lock->IsActive());
    EXPECT_TRUE(code->IsActive());
    // For the predator code the HUD hint is locked rather than hidden.
    EXPECT_TRUE(Hud().GetHint().IsLocked());
    // Calling OnSceneShown with the rig's main view directly deactivates the code and unlocks the
    // HUD hint.
    Host().OnSceneShown(&MainView());
    EXPECT_FALSE(code->IsActive());
    EXPECT_FALSE(Hud().GetHint().IsLocked());
}

// Six minigames in one scene: the first five run.
TEST_F(GameMinigamesRig, OnlyFiveMinigamesOfOneSceneAreActive)
{
    std::string blocks;
    // Six predator-code blocks with guids k0 to k5, all in code_closeup.
    for (s32 i = 0; i < 6; ++i)
        blocks += minigametest::Block("k" + std::to_string(i), "s11_predator_code", {});
    StartPuzzles("", "", blocks);
    OpenPuzzleScene("code_closeup");
    ASSERT_EQ(Host().GetLiveCount(), 6);
    // All six are live but only five run; GetLive(i) follows block order, so k0 to k4 are active
    // and k5 is not.
    EXPECT_EQ(Host().GetActiveCount(), 5);
    for (s32 i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<game::CMinigame*>(Host().GetLive(i))->IsActive(), i < 5) << i;
}

// A layout change re-places the full-screen and hint buttons for the new size.
TEST_F(GameMinigamesRig, AfterARelayoutTheButtonsStandInTheNewCorner)
{
    StartPuzzles("", RotatedLockBlock("r1"), minigametest::Block("c1", "s11_predator_code", {}));
    OpenPuzzleScene("lock_room");
    auto* lock = LiveOf<game::MinigameRotateLeftRight>();
    ASSERT_NE(lock, nullptr);
    // The fallback size is a static CHud setting; Relayout re-places the buttons for 1600 x 900.
    game::CHud::SetFallbackScreenSize(1600, 900);
    Window->Relayout();
    const CIntRect& button = lock->GetSteps().GetButton().GetRect();
    // The full-screen button's centre lands 75 from the right and 180 from the bottom, i.e. at
    // (1525, 720).
    EXPECT_EQ(button.X + button.Width / 2, 1600 - 75);
    EXPECT_EQ(button.Y + button.Height / 2, 900 - 180);
    ASSERT_NE(lock->GetSteps().GetHintButton(), nullptr);
    // The hint press area is 120 x 135 in the bottom-right corner, starting at (1480, 765).
    EXPECT_EQ(lock->GetSteps().GetHintButton()->GetPressArea(), CIntRect(1600 - 120, 900 - 135, 120, 135));
    // The host lays out only the minigames on screen; an in-scene one moves its feedback corner.
    auto* code = LiveOf<game::PredatorCode>();
    // The code's room is not on screen, so the host skipped it; calling Layout directly moves its
    // feedback to 130 x 150 at (1470, 750).
    code->Layout();
    EXPECT_EQ(code->GetSteps().GetFeedback().GetRect(), CIntRect(1600 - 130, 900 - 150, 130, 150));
    // Puts the shared static fallback size back to 1366 x 768.
    game::CHud::SetFallbackScreenSize(1366, 768);
}

// The host's section with two live puzzles: count and guids only; another count or an unknown
// guid fails the load with a log line.
TEST_F(GameMinigamesRig, TheHostSectionOfTwoPuzzlesRoundTripsAndRefusesDamage)
{
    StartPuzzles("", RotatedLockBlock("r1"), minigametest::Block("c1", "s11_predator_code", {}));
    ASSERT_EQ(Host().GetLiveCount(), 2);
    const std::vector<u8> saved = SaveSection(Host());
    // Four bytes of count plus one 8-byte guid per live puzzle: 4 + 2 x 8 = 20 bytes.
    ASSERT_EQ(saved.size(), 4u + 2u * 8u);
    // The count's first byte holds 2, matching the two live puzzles.
    EXPECT_EQ(saved[0], 2);
    EXPECT_TRUE(LoadSection(Host(), saved));

    std::vector<u8> count = saved;
    // A count of 3 against two live puzzles must fail the load.
    count[0] = 3;
    EXPECT_FALSE(LoadSection(Host(), count));
    std::vector<u8> unknown = saved;
    // Offset 4 + 8 = 12 is the first byte of the second guid; flipping its bits gives a guid no
    // live block has.
    unknown[4 + 8] ^= 0x5a;
    CScratchLogCapture log;
    EXPECT_FALSE(LoadSection(Host(), unknown));
    // The refusal is logged with the block wording checked here.
    EXPECT_TRUE(log.Contains("no minigame of block"));
}

namespace {

// Exact dynamic type match, so a subclass fails; as a plain function it fits SRow's function
// pointer.
template <typename T> bool MadeExactly(qe::CMinigameBase* made)
{
    return typeid(*made) == typeid(T);
}

// The class's name as the compiler spells it ("game::CHog").
std::string ClassNameOf(qe::CMinigameBase* made)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer that is freed below; on failure the raw mangled
    // name from typeid is used instead.
    char* name = abi::__cxa_demangle(typeid(*made).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*made).name();
    // Freeing a null pointer is harmless, so this runs whether or not demangling succeeded.
    std::free(name);
    return text;
}

} // namespace

// The game's whole table of 49 minigames, in its order: one registration run registers each name
// exactly once and each name makes its own class.
TEST_F(GameMinigamesRig, TheRegistryHoldsTheWholeTableOnce)
{
    struct SRow
    {
        const char* name;
        // A plain function pointer, filled by the MadeExactly instances in the table.
        bool (*is)(qe::CMinigameBase*);
    };
    const SRow rows[] = {
        {"hog", MadeExactly<game::CHog>},
        {"scroll_notepad", MadeExactly<game::ScrollLocationNotepad>},
        {"main_menu_back", MadeExactly<game::FinalBtn>},
        {"s02_finger_trap", MadeExactly<game::FingerTrapMinigame>},
        {"s05_flower_lock", MadeExactly<game::FlowerCode>},
        {"s05_flower_insert", MadeExactly<game::FlowerInsertMinigame>},
        {"s05_rocket", MadeExactly<game::CRocetMinigame>},
        {"s06_snake_puzzle", MadeExactly<game::SnakePuzzleMinigame>},
        {"s06_tv_setting", MadeExactly<game::SettingTVCode>},
        {"s09_lion_puzzle", MadeExactly<game::LionPuzzleMinigame>},
        {"s11_masty", MadeExactly<game::CMastyMinigame>},
        {"s11_predator_code", MadeExactly<game::PredatorCode>},
        {"s11_green_tablo", MadeExactly<game::ManyPartsMinigame>},
        {"s11_provoda_place", MadeExactly<game::ProvodaPlaceMinigame>},
        {"s03_zimbie_attack", MadeExactly<game::MinigameZombieAttack>},
        {"m03_fish_insert", MadeExactly<game::FishInsert>},
        {"m03_mahjong", MadeExactly<game::MinigameMahjong>},
        {"m04_raskraska", MadeExactly<game::MinigameRaskraska>},
        {"m07_symols_code", MadeExactly<game::CodeSymbolsMinigame>},
        {"m09_labyrinth_with_light", MadeExactly<game::MinigameLabyrinthWithLight>},
        {"m02_clock", MadeExactly<game::ClockWithDataMinigame>},
        {"m05_color_puzzle", MadeExactly<game::MinigameColorPuzzle>},
        {"heart_code", MadeExactly<game::HeartCodeMinigame>},
        {"m08_gears_with_chain", MadeExactly<game::MinigameGearsWithChain>},
        {"m05_girl_with_ghost", MadeExactly<game::GirlWithGhostMinigame>},
        {"m11_notes_code", MadeExactly<game::NotesCodeMinigame>},
        {"s13_associate_2_blocks", MadeExactly<game::MinigameAssociate2Blocks>},
        {"s15_turtle_with_blocks", MadeExactly<game::MinigameTurtleMoveBlocks>},
        {"s19_hidden_buttons", MadeExactly<game::HiddenButtonsMinigame>},
        {"s15_flask_filling", MadeExactly<game::FlaskFilling>},
        {"m11_physics_objects", MadeExactly<game::MinigamePhysics>},
        {"s18_rotated_lock", MadeExactly<game::MinigameRotateLeftRight>},
        {"s27_stones_move", MadeExactly<game::MinigameStonesMove>},
        {"s14_code_lock", MadeExactly<game::S14CodeLock>},
        {"s15_code_book", MadeExactly<game::S15CodeBook>},
        {"s07_mexicans", MadeExactly<game::MexicansMinigame>},
        {"s19_lyra", MadeExactly<game::S19Lyra>},
        {"s26_code_lock", MadeExactly<game::S26CodeLock>},
        {"s22_hanoy_tower", MadeExactly<game::MinigameHanoyTower>},
        {"s21_hexagon_rotate", MadeExactly<game::MinigameHexagonRotate>},
        {"m05_mushrooms", MadeExactly<game::MushroomsPlace>},
        {"s31_dadly_puzzle", MadeExactly<game::DadlyPuzzleMinigame>},
        {"m33_fish_puzzle", MadeExactly<game::MinigameFishPuzzle>},
        {"m34_color_stones", MadeExactly<game::MinigameColorStones>},
        {"m34_sudoku", MadeExactly<game::SudokuMinigame>},
        {"m34_keys", MadeExactly<game::MinigameKeyCompare>},
        {"m34_open_eyes", MadeExactly<game::MinigameOpenEyes>},
        {"m34_move_hole", MadeExactly<game::MinigameMoveHole>},
        {"minigames_launcher", MadeExactly<game::MinigamesLaunch>},
    };
    // The table must hold exactly 49 rows.
    EXPECT_EQ(std::size(rows), 49u);
    // The table's rows in the table's order.
    const std::span<const game::SGameMinigame> table = game::GetGameMinigames();
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_STREQ(table[i].name, rows[i].name) << i;

    qe::CMinigameFactory& registry = qe::CMinigameFactory::Instance();
    // Counts before the run, because earlier tests may already have registered these names in the
    // shared factory.
    std::map<std::string, unsigned> before;
    for (const SRow& row : rows)
        before[row.name] = registry.GetRegisterCount(row.name);
    game::RegisterGameMinigames();

    for (const SRow& row : rows)
    {
        // One more registration run must raise each name's count by exactly one: no name is
        // missing and none appears twice.
        EXPECT_EQ(registry.GetRegisterCount(row.name) - before[row.name], 1u) << row.name;
        std::unique_ptr<qe::CMinigameBase> made(registry.Create(nullptr, row.name));
        ASSERT_NE(made, nullptr) << row.name;
        // On a wrong class the message shows the demangled name of the class that was actually
        // made.
        EXPECT_TRUE(row.is(made.get())) << row.name << " made " << ClassNameOf(made.get());
    }
}

// Every minigame of the table that keeps no state of its own (all but the hidden-object search,
// the Mexicans and the launcher): its state writes 0 bytes, and a state read from empty, cut,
// random or huge bytes succeeds without reading any of them.
TEST_F(GameMinigamesRig, MinigamesThatSaveNothingWriteAndReadNoBytes)
{
    // Registration first, so every table name can be created below.
    game::RegisterGameMinigames();
    std::vector<u8> random(257);
    // A fixed seed, so the 257 bytes of the linear congruential sequence are the same on every
    // run.
    u32 seed = 0x9E3779B9u;
    for (u8& byte : random)
    {
        seed = seed * 1664525u + 1013904223u;
        // Each byte is the top 8 bits of the generator state.
        byte = static_cast<u8>(seed >> 24);
    }
    // One MiB of 0xFF bytes.
    const std::vector<u8> huge(1u << 20, 0xFF);
    // Three bytes, shorter than a 4-byte count.
    const std::vector<u8> cut{0x01, 0x00, 0x00};
    const std::vector<std::pair<const char*, const std::vector<u8>*>> inputs = {
        {"empty", nullptr}, {"cut", &cut}, {"random", &random}, {"huge", &huge}};
    size_t checked = 0;
    for (const game::SGameMinigame& row : game::GetGameMinigames())
    {
        const std::string name = row.name;
        // These three are the ones that keep state of their own, so they are left out.
        if (name == "hog" || name == "s07_mexicans" || name == "minigames_launcher")
            continue;
        SCOPED_TRACE(name);
        ++checked;
        std::unique_ptr<qe::CMinigameBase> made(qe::CMinigameFactory::Instance().Create(nullptr, row.name));
        auto* minigame = dynamic_cast<game::CMinigame*>(made.get());
        ASSERT_NE(minigame, nullptr);
        qe::CByteBuffer buffer;
        // Room for 64 bytes, yet SaveState must leave the length at 0.
        buffer.Allocate(64);
        minigame->SaveState(buffer);
        EXPECT_EQ(buffer.GetLength(), 0);
        for (const auto& [what, bytes] : inputs)
        {
            // For the empty input the reader gets a non-null pointer to one static byte with
            // length 0.
            static const u8 kNone = 0;
            qe::CBinaryReader reader(bytes ? bytes->data() : &kNone, bytes ? static_cast<s32>(bytes->size()) : 0);
            EXPECT_TRUE(minigame->LoadState(reader)) << what;
            // Position 0 means LoadState consumed none of the bytes, and no read error was raised.
            EXPECT_EQ(reader.GetPosition(), 0) << what;
            EXPECT_FALSE(reader.HasError()) << what;
        }
    }
    // 49 table rows minus the 3 skipped leave 46 minigames checked.
    EXPECT_EQ(checked, 46u);
}
