#include "game/minigames/MinigameLabyrinthWithLight.h"

#include "MahjongHallRig.h"

#include "core/TextConvert.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/MinigameCommon.h"
#include "qe/CommandBase.h"
#include "qe/ImageObject.h"

#include <set>
#include <vector>

using game::MinigameLabyrinthWithLight;

namespace {

// The scene point of an object's centre.
CPoint2i Centre(const qe::CImageObject* object)
{
    const CVector2 at = object->GetPosition();
    return CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y));
}

class LabyrinthRig : public mahjonghallrig::MahjongHallRig
{
protected:
    MinigameLabyrinthWithLight* Open()
    {
        OpenFromAlcove("labyrinth_with_light");
        m_Labyrinth = Live<MinigameLabyrinthWithLight>();
        return m_Labyrinth;
    }
    // Where the demo lays out socket n and tray slot n (both from 1), in scene points.
    CPoint2i SocketCentre(s32 n) const { return Centre(m_Labyrinth->GetChip(n - 1)); }
    CPoint2i TrayCentre(s32 n) const { return Centre(m_Labyrinth->GetTrayChip(n - 1)); }
    // A chip taken at one scene point, carried and put down at another.
    void Carry(const CPoint2i& from, const CPoint2i& to)
    {
        ClickAt(from);
        MoveTo(to);
        Frame(16);
        ClickAt(to);
    }
    // The chips on the board and in the tray.
    s32 ChipsShown(const MinigameLabyrinthWithLight& labyrinth)
    {
        s32 count = 0;
        for (s32 s = 0; s < MinigameLabyrinthWithLight::kSockets; ++s)
            count += game::MinigameCommon::IsShown(labyrinth.GetChip(s)) +
                     game::MinigameCommon::IsShown(labyrinth.GetLitChip(s));
        for (s32 slot = 0; slot < MinigameLabyrinthWithLight::kTraySlots; ++slot)
            count += game::MinigameCommon::IsShown(labyrinth.GetTrayChip(slot));
        return count;
    }

    MinigameLabyrinthWithLight* m_Labyrinth = nullptr;
};

} // namespace

// Chips from the tray on sockets 10, 16, 11, 9, 3, 4, 5 and 13: the light follows them; path 01
// glows with socket 10 lit, paths 25 and 26 and the lit chip's sound with socket 13; the puzzle
// is solved about 100 ms after the last drop, with the sound once and the block done.
TEST_F(LabyrinthRig, EightChipsLightTheWayToSocket13)
{
    auto* labyrinth = Open();
    ASSERT_NE(labyrinth, nullptr);
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
    const s32 sockets[] = {10, 16, 11, 9, 3, 4, 5, 13};
    for (s32 k = 0; k < 8; ++k) {
        const s32 right = Playing(MinigameLabyrinthWithLight::kLitChipSound);
        Carry(TrayCentre(k + 1), SocketCentre(sockets[k]));
        EXPECT_EQ(labyrinth->GetLight(sockets[k] - 1), MinigameLabyrinthWithLight::kLit) << sockets[k];
        EXPECT_EQ(Playing(MinigameLabyrinthWithLight::kLitChipSound), right + 1) << sockets[k];
        EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetPath(0)));
        if (k < 7) {
            EXPECT_FALSE(game::MinigameCommon::IsShown(labyrinth->GetPath(24)));
            Wait(112);
        }
    }
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetPath(24)));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetPath(25)));
    // Junctions: 11 and 16 lit (14 not) glow by "shine4_1"; 5 alone lights none of its family.
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetGlow(0, 1)));
    EXPECT_FALSE(game::MinigameCommon::IsShown(labyrinth->GetGlow(0, 0)));
    for (s32 glow = 0; glow < 4; ++glow)
        EXPECT_FALSE(game::MinigameCommon::IsShown(labyrinth->GetGlow(2, glow)));
    for (s32 i = 0; i < 6; ++i)
        Frame(16);
    EXPECT_FALSE(labyrinth->IsDone());
    EXPECT_EQ(CompletionSounds(), 0);
    // Solving hides every chip, path and glow of the scene.
    std::vector<qe::CImageObject*> objects;
    for (s32 s = 0; s < MinigameLabyrinthWithLight::kSockets; ++s)
        objects.insert(objects.end(), {labyrinth->GetChip(s), labyrinth->GetLitChip(s)});
    for (s32 slot = 0; slot < MinigameLabyrinthWithLight::kTraySlots; ++slot)
        objects.push_back(labyrinth->GetTrayChip(slot));
    objects.insert(objects.end(), {labyrinth->GetPath(0), labyrinth->GetPath(24), labyrinth->GetGlow(0, 1)});
    Frame(16);
    EXPECT_EQ(CompletionSounds(), 1);
    for (const qe::CImageObject* object : objects)
        EXPECT_FALSE(game::MinigameCommon::IsShown(object));
    Wait(32);
    EXPECT_TRUE(BlockDone("labyrinth_with_light_game"));
}

// The light passes only along each socket's own list: 12 to 5 but not 5 to 12, 9 to 3 but not
// 3 to 9 (chips set straight on the board).
TEST_F(LabyrinthRig, LightFollowsEachSocketsOwnList)
{
    auto* labyrinth = Open();
    ASSERT_NE(labyrinth, nullptr);
    struct SCase
    {
        std::vector<s32> chips;
        std::vector<s32> lit;
        std::vector<s32> dark;
    };
    const SCase cases[] = {
        {{10, 16, 22, 20, 17, 18, 21, 19, 12, 5}, {12, 5}, {}},
        {{10, 16, 11, 8, 1, 2, 3, 4, 5, 12}, {4, 5}, {12}},
        {{10, 16, 11, 9, 3}, {9, 3}, {}},
        {{10, 16, 22, 20, 17, 18, 7, 4, 3, 9}, {3}, {9}},
        {{16, 11}, {}, {16, 11}},
    };
    for (const SCase& c : cases) {
        for (s32 s = 0; s < MinigameLabyrinthWithLight::kSockets; ++s) {
            labyrinth->GetChip(s)->AddFlags(qe::CSceneObject::kHidden);
            labyrinth->GetLitChip(s)->AddFlags(qe::CSceneObject::kHidden);
        }
        for (const s32 n : c.chips)
            labyrinth->GetChip(n - 1)->RemoveFlags(qe::CSceneObject::kHidden);
        labyrinth->RecomputeLight(-1);
        for (const s32 n : c.lit) {
            EXPECT_EQ(labyrinth->GetLight(n - 1), MinigameLabyrinthWithLight::kLit) << n;
            EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetLitChip(n - 1))) << n;
        }
        for (const s32 n : c.dark) {
            EXPECT_EQ(labyrinth->GetLight(n - 1), MinigameLabyrinthWithLight::kDark) << n;
            EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetChip(n - 1))) << n;
        }
        EXPECT_EQ(game::MinigameCommon::IsShown(labyrinth->GetPath(0)), c.chips.front() == 10);
    }
}

// A chip dropped on an occupied socket, dark or lit, returns where it came from (a lit socket
// shows only its lit chip, yet it is taken); one dragged into a forbidden band returns too; one
// dropped on a tray slot plays the tray's chip sound; presses during the light delay (direct or
// the player's) are swallowed. No chip is ever lost.
TEST_F(LabyrinthRig, ChipsThatCannotLandReturn)
{
    auto* labyrinth = Open();
    ASSERT_NE(labyrinth, nullptr);
    Carry(TrayCentre(1), SocketCentre(10));
    ASSERT_EQ(labyrinth->GetLight(9), MinigameLabyrinthWithLight::kLit);
    ASSERT_TRUE(labyrinth->IsLightDelayRunning());
    // Swallowed: handled, nothing taken.
    ClickAt(TrayCentre(2));
    EXPECT_EQ(labyrinth->GetHeld(), CPoint2i(-1, -1));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetTrayChip(1)));
    EXPECT_TRUE(labyrinth->OnMouseDown(ToScreen(TrayCentre(2))));
    EXPECT_EQ(labyrinth->GetHeld(), CPoint2i(-1, -1));
    Wait(112);
    ASSERT_FALSE(labyrinth->IsLightDelayRunning());

    Carry(TrayCentre(2), SocketCentre(10));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetTrayChip(1)));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetLitChip(9)));
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
    Wait(112);
    Carry(TrayCentre(3), SocketCentre(1));
    Wait(112);
    Carry(TrayCentre(4), SocketCentre(1));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetTrayChip(3)));
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
    Wait(112);

    // Into the band below the board: the chip goes home at once.
    ClickAt(TrayCentre(5));
    ASSERT_EQ(labyrinth->GetHeld(), CPoint2i(4, -1));
    m_Application->GetInputDispatcher().DispatchMouseMove(CPoint2i(683, 700), 0, 0);
    Frame(16);
    EXPECT_EQ(labyrinth->GetHeld(), CPoint2i(-1, -1));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetTrayChip(4)));
    EXPECT_FALSE(game::MinigameCommon::IsShown(labyrinth->GetCursorChip()));
    Wait(112);

    // Socket 1's chip back to the free tray slot 3.
    const s32 chip = Playing(MinigameLabyrinthWithLight::kChipSound);
    Carry(SocketCentre(1), TrayCentre(3));
    EXPECT_TRUE(game::MinigameCommon::IsShown(labyrinth->GetTrayChip(2)));
    EXPECT_FALSE(game::MinigameCommon::IsShown(labyrinth->GetChip(0)));
    EXPECT_EQ(Playing(MinigameLabyrinthWithLight::kChipSound), chip + 1);
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
}

// The player's clicks from the alcove, as the end-to-end replay plays them (screen points, the
// close-up centred at (233, 104)): the plaque opens the close-up, then each chip of the tray is
// taken and put down, 10, 16, 11, 9, 3, 4, 5 and 13 in turn, each after the light's delay. The
// board shows its sockets and grooves at the start; the light follows the chips; once it reaches
// the golden socket the close-up stands with the light on its way, then closes, and the plaque
// shows its seal.
const char kLabyrinthPlay[] = "at 0 move 696 330\n"
                              "at 200 click 696 330\n"
                              "at 900 checkpoint labyrinth_play_start\n"
                              "at 1000 move 383 634\n"
                              "at 1200 click 383 634\n"
                              "at 1400 move 293 434\n"
                              "at 1600 click 293 434\n"
                              "at 2000 move 471 634\n"
                              "at 2200 click 471 634\n"
                              "at 2400 move 383 434\n"
                              "at 2600 click 383 434\n"
                              "at 3000 move 559 634\n"
                              "at 3200 click 559 634\n"
                              "at 3400 move 383 264\n"
                              "at 3600 click 383 264\n"
                              "at 4000 move 647 634\n"
                              "at 4200 click 647 634\n"
                              "at 4400 move 728 264\n"
                              "at 4600 click 728 264\n"
                              "at 5000 move 735 634\n"
                              "at 5200 click 735 634\n"
                              "at 5400 move 728 164\n"
                              "at 5500 checkpoint labyrinth_play_carried\n"
                              "at 5600 click 728 164\n"
                              "at 6000 move 823 634\n"
                              "at 6200 click 823 634\n"
                              "at 6400 move 843 164\n"
                              "at 6600 click 843 164\n"
                              "at 7000 move 911 634\n"
                              "at 7200 click 911 634\n"
                              "at 7400 move 958 164\n"
                              "at 7600 click 958 164\n"
                              "at 8000 move 999 634\n"
                              "at 8200 click 999 634\n"
                              "at 8400 move 1073 164\n"
                              "at 8600 click 1073 164\n"
                              "at 9300 checkpoint labyrinth_play_solved\n"
                              "at 10900 checkpoint labyrinth_play_closed\n";

TEST_F(LabyrinthRig, SolvedByThePlayersClicksFromTheAlcove)
{
    PlayFromAlcove("labyrinth_with_light", kLabyrinthPlay);
    PlayTo("labyrinth_play_start");
    auto* labyrinth = Live<MinigameLabyrinthWithLight>();
    ASSERT_NE(labyrinth, nullptr);
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
    Compare("labyrinth_play_start");
    PlayTo("labyrinth_play_carried");
    EXPECT_EQ(labyrinth->GetHeld(), CPoint2i(4, -1));
    for (const s32 n : {10, 16, 11, 9})
        EXPECT_EQ(labyrinth->GetLight(n - 1), MinigameLabyrinthWithLight::kLit) << n;
    Compare("labyrinth_play_carried");
    PlayTo("labyrinth_play_solved");
    EXPECT_EQ(Live<MinigameLabyrinthWithLight>(), nullptr);
    EXPECT_TRUE(BlockDone("labyrinth_with_light_game"));
    EXPECT_EQ(CompletionSounds(), 1);
    for (const char* lit : {"chip_shine_10", "chip_shine_13", "shine01", "shine26", "shine4_1"})
        EXPECT_FALSE(Hidden((std::string("labyrinth_with_light/") + lit).c_str())) << lit;
    for (const char* gone : {"chip_take_1", "chip_10", "chip_shine_07", "shine24", "chip_cursor"})
        EXPECT_TRUE(Hidden((std::string("labyrinth_with_light/") + gone).c_str())) << gone;
    Compare("labyrinth_play_solved");
    PlayTo("labyrinth_play_closed");
    EXPECT_EQ(m_Window->GetSceneStack().GetMinisceneCount(), 0);
    EXPECT_FALSE(Hidden("mahjong_hall/labyrinth_seal"));
}

// The forbidden bands, in screen points, for the design width and a narrower one.
TEST(LabyrinthBands, WhereACarriedChipMayNotGo)
{
    struct SCase
    {
        CPoint2i point;
        s32 width;
        bool forbidden;
    };
    const SCase cases[] = {
        {{683, 681}, 1366, true},  {{683, 680}, 1366, false},  {{149, 109}, 1366, true},
        {{150, 109}, 1366, false}, {{209, 611}, 1366, true},   {{210, 611}, 1366, false},
        {{1151, 521}, 1366, true}, {{1151, 520}, 1366, false}, {{1150, 600}, 1366, false},
        {{1051, 626}, 1266, true}, {{1051, 600}, 1266, false}, {{1050, 626}, 1266, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MinigameLabyrinthWithLight::InForbiddenBand(c.point, c.width), c.forbidden)
            << c.point.X << "," << c.point.Y << " " << c.width;
}

// The cursor stays hidden while a chip is carried, frame after frame, and shows on the drop.
TEST_F(LabyrinthRig, TheCursorStaysHiddenWhileAChipIsCarried)
{
    auto* labyrinth = Open();
    ASSERT_NE(labyrinth, nullptr);
    lv::gui::CCursorManager& cursor = lv::gui::CCursorManager::Instance();
    ClickAt(TrayCentre(1));
    for (s32 i = 1; i <= 6; ++i) {
        MoveTo(TrayCentre(1) + CPoint2i(5 * i, -20 * i));
        Frame(16);
        EXPECT_TRUE(cursor.IsHidden()) << i;
    }
    ClickAt(SocketCentre(10));
    EXPECT_FALSE(cursor.IsHidden());
}

// The puzzle's own lamp in the corner, where the HUD's stands elsewhere: pressed while it charges
// it does nothing; once charged a press finishes the puzzle, its chips and buttons going at once,
// and the story says why: after a moment the close-up closes, the plaque gets its seal and the
// hero says that the light ran through. The puzzle's captioned button says how it is played.
TEST_F(LabyrinthRig, TheChargedLampFinishesThePuzzleAndTheStorySaysSo)
{
    // The story's commands (the moment before the close-up closes) run on the test's clock.
    qe::scripts::CCommandBase::SetTimeSystem(&m_Clock);
    struct SClockBack
    {
        ~SClockBack() { qe::scripts::CCommandBase::SetTimeSystem(nullptr); }
    } clockBack;
    // Opened by its plaque in the alcove.
    WalkTo({"puzzle_hall", "mahjong_hall"});
    const CPoint2i plaque(696, 330);
    ClickOnScreen(plaque);
    Wait(480);
    m_Scene = "labyrinth_with_light";
    auto* labyrinth = Live<MinigameLabyrinthWithLight>();
    ASSERT_NE(labyrinth, nullptr);
    game::CHudSpeechBubble& bubble = m_Window->GetHud().GetSpeechBubble();
    const CPoint2i caption(1366 - 75, 768 - 180);
    ClickOnScreen(caption);
    Frame(16);
    ASSERT_TRUE(bubble.IsActive());
    EXPECT_EQ(WideToUtf8(bubble.GetText().GetText()).rfind("The light enters at the left.", 0), 0u);
    ClickOnScreen(caption);
    Frame(16);
    const CPoint2i lamp(1366 - 60, 768 - 60);
    Wait(2000);
    ClickOnScreen(lamp);
    Wait(32);
    EXPECT_EQ(ChipsShown(*labyrinth), 8);
    EXPECT_EQ(CompletionSounds(), 0);
    Wait(44000);
    ClickOnScreen(lamp);
    Wait(32);
    EXPECT_EQ(CompletionSounds(), 1);
    EXPECT_TRUE(BlockDone("labyrinth_with_light_game"));
    game::CSceneStack& stack = m_Window->GetSceneStack();
    Wait(1500);
    EXPECT_EQ(stack.GetMinisceneCount(), 0);
    qe::CSceneObject* seal = stack.GetQuest()->FindObjectByPath("mahjong_hall/labyrinth_seal");
    ASSERT_NE(seal, nullptr);
    EXPECT_FALSE(seal->HasFlags(qe::CSceneObject::kHidden));
    ASSERT_TRUE(bubble.IsActive());
    EXPECT_EQ(WideToUtf8(bubble.GetText().GetText()),
              "The light runs through the labyrinth to its last socket.");
    // The plaque opens the solved close-up no more.
    ASSERT_TRUE(m_Window->OpenScene("mahjong_hall", false, false));
    Wait(480);
    ClickOnScreen(plaque);
    Wait(480);
    EXPECT_EQ(stack.GetMinisceneCount(), 0);
}
