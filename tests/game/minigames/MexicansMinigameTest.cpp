#include "game/minigames/MexicansMinigame.h"

#include "MinigameRig.h"

#include "core/Checksum.h"
#include "game/hud/HudSpeechBubble.h"
#include "graphics/LogCapture.h"
#include "gui/CursorManager.h"
#include "qe/ByteBuffer.h"
#include "qe/ImageObject.h"

#include <fstream>
#include <sstream>

using namespace minigamerig;

namespace {

using game::MexicansMinigame;

// Place areas around each place's stand positions, in the 700 x 513 miniscene.
const CPoint2i kPlaceCentres[5] = {{153, 303}, {252, 235}, {360, 310}, {455, 275}, {567, 310}};
const s32 kPlaceHalves[5] = {55, 55, 55, 60, 55};

// The Mexicans' scene: five places, five dolls (doll 3 of odd size), and the foreground.
std::string MexicansObjects(bool foreground)
{
    std::string objects;
    for (s32 i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i + 1);
        objects += Area("area_place_" + n, "mp" + n, kPlaceCentres[i].X, kPlaceCentres[i].Y, kPlaceHalves[i]);
        objects += "<image id=\"doll_" + n + "\" guid=\"md" + n + "\" image_id=\"lamp\" offset=\"50 50\" size=\"" +
                   (i == 2 ? "41 101" : "40 100") + "\"/>";
    }
    if (foreground)
        objects += "<image id=\"foreground\" guid=\"mf\" image_id=\"lamp\" offset=\"350 480\" size=\"700 60\"/>";
    return objects;
}

std::string MexicansQuestXml(bool foreground)
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="mexicans" guid="14" flags="2" size="700 513" work_area="0 0 700 513"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="14"><objects>)" +
           MexicansObjects(foreground) + "</objects><scripts>" +
           minigametest::Block("e1", "s07_mexicans", {{"hint_obj", "doll_2"}, {"feedback", "901"}}) +
           "</scripts></scene_content></quest_data>";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void PutU32(std::string& bytes, size_t at, u32 value)
{
    for (s32 i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

u32 GetU32(const std::string& bytes, size_t at)
{
    u32 value = 0;
    for (s32 i = 0; i < 4; ++i)
        value |= static_cast<u32>(static_cast<u8>(bytes[at + static_cast<size_t>(i)])) << (8 * i);
    return value;
}

// A saved game with the minigame's saved value (after its block's guid) replaced, its checksum
// made anew so that only the minigame can refuse it; empty when the value is not found.
std::string WithMinigameValue(const std::string& file, u64 guid, u32 saved, u32 value)
{
    std::string pattern(12, '\0');
    PutU32(pattern, 0, static_cast<u32>(guid));
    PutU32(pattern, 4, static_cast<u32>(guid >> 32));
    PutU32(pattern, 8, saved);
    const size_t at = file.find(pattern);
    if (at == std::string::npos)
        return {};
    // The checksum follows the sections: the first place after the value that holds the
    // checksum of every byte before it.
    u32 crc = lv::core::Crc32(file.data(), at + 12);
    size_t checksum = at + 12;
    for (; checksum + 4 <= file.size(); ++checksum)
    {
        if (GetU32(file, checksum) == crc)
            break;
        crc = lv::core::Crc32Update(crc, file.data() + checksum, 1);
    }
    if (checksum + 4 > file.size())
        return {};
    std::string out = file;
    PutU32(out, at + 8, value);
    PutU32(out, checksum, lv::core::Crc32(out.data(), checksum));
    return out;
}

class MexicansRig : public MinigameRig
{
protected:
    MexicansMinigame* OpenMexicans(bool foreground = true)
    {
        StartQuestXml(MexicansQuestXml(foreground));
        OpenPuzzleScene("mexicans");
        return LiveOf<MexicansMinigame>();
    }
    CPoint2i Screen(const CPoint2i& scenePoint) { return ToScreen("mexicans", scenePoint); }
    // The doll standing on a place, as the player presses it: at its stand position.
    CPoint2i DollPoint(MexicansMinigame& game, s32 place)
    {
        const CVector2& stand = MexicansMinigame::kStandPositions[place][game.GetDollOn(place)];
        return Screen(CPoint2i(static_cast<s32>(stand.X), static_cast<s32>(stand.Y)));
    }
    // Lifts the doll on place a, carries it over place b and drops it there (1-based places).
    void Swap(MexicansMinigame& game, s32 a, s32 b)
    {
        ClickAt(DollPoint(game, a - 1));
        Frame(16);
        // Lifted at its stand point, the doll's point is the pointer's: carried to the place's centre.
        const CPoint2i target = kPlaceCentres[b - 1];
        MoveTo(Screen(target));
        Frame(16);
        ClickAt(Screen(target));
        Frame(16);
    }
    // Every doll where the arrangement puts it.
    void ExpectArranged(MexicansMinigame& game)
    {
        for (s32 p = 0; p < 5; ++p)
        {
            qe::CImageObject* doll = game.GetDoll(game.GetDollOn(p));
            ASSERT_NE(doll, nullptr);
            const CVector2 expected =
                MexicansMinigame::AlignedStand(MexicansMinigame::kStandPositions[p][game.GetDollOn(p)], doll->GetSize());
            EXPECT_EQ(doll->GetPosition().X, expected.X) << "place " << p + 1;
            EXPECT_EQ(doll->GetPosition().Y, expected.Y) << "place " << p + 1;
            EXPECT_EQ(doll->GetDepth(), p == 1 || p == 3 ? 0.1f : 0.2f) << "place " << p + 1;
        }
    }
    std::vector<s32> Arrangement(MexicansMinigame& game)
    {
        std::vector<s32> dolls;
        for (s32 p = 0; p < 5; ++p)
            dolls.push_back(game.GetDollOn(p));
        return dolls;
    }
    // The host's section of one minigame's state.
    s32 SavedValue(MexicansMinigame& game)
    {
        qe::CByteBuffer buffer;
        buffer.Allocate(64);
        game.SaveState(buffer);
        qe::CBinaryReader reader(buffer.GetData(), buffer.GetLength());
        return reader.ReadInt32();
    }
};

} // namespace

// The four swaps put every doll home; the next frame completes the block silently.
TEST_F(MexicansRig, FourSwapsSolveItOnTheNextFrameWithoutSound)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Hud().GetHint().IsLocked());
    EXPECT_EQ(Arrangement(*game), (std::vector<s32>{3, 2, 0, 4, 1}));
    ExpectArranged(*game);
    EXPECT_EQ(Scene("mexicans")->FindObject("foreground")->GetDepth(), MexicansMinigame::kForegroundDepth);
    Played();
    const s32 swaps[4][2] = {{1, 3}, {2, 5}, {3, 5}, {4, 5}};
    for (const auto& swap : swaps)
    {
        ASSERT_FALSE(game->IsDone());
        Swap(*game, swap[0], swap[1]);
    }
    Frames(2, 16);
    EXPECT_EQ(LiveOf<MexicansMinigame>(), nullptr);
    EXPECT_TRUE(BlockOf("mexicans", "e1")->IsDone());
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
}

// The last swap's frame does not yet finish it: the solution is found on the frame after.
TEST_F(MexicansRig, TheSolutionIsFoundOnTheFrameAfterTheLastDrop)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    Swap(*game, 1, 3);
    Swap(*game, 2, 5);
    Swap(*game, 3, 5);
    ClickAt(DollPoint(*game, 3));
    Frame(16);
    ClickAt(Screen(kPlaceCentres[4]));
    EXPECT_TRUE(game->IsSolved());
    EXPECT_FALSE(game->IsDone());
    Frame(16);
    EXPECT_TRUE(game->IsDone());
}

// A lifted doll follows the pointer with the cursor hidden; dropping it on no place, on its own
// place, or dragging it out of the box puts it back.
TEST_F(MexicansRig, ADollDroppedNowhereOrHomeOrDraggedOutGoesBack)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    lv::gui::CCursorManager& cursor = lv::gui::CCursorManager::Instance();
    const struct
    {
        const char* name;
        CPoint2i to;   // scene point the pointer moves to
        bool click;    // then a press there
    } cases[] = {
        {"on no place", {60, 80}, true},
        {"on its own place", {kPlaceCentres[1].X + 5, kPlaceCentres[1].Y + 5}, true},
        {"out to the right", {698, 250}, false},
        {"out at the top", {250, 2}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClickAt(DollPoint(*game, 1));
        ASSERT_EQ(game->GetHeldPlace(), 1);
        EXPECT_TRUE(cursor.IsHidden());
        qe::CImageObject* doll = game->GetDoll(game->GetDollOn(1));
        EXPECT_EQ(doll->GetDepth(), MexicansMinigame::kCarriedDepth);
        const CVector2 before = doll->GetPosition();
        MoveTo(Screen(CPoint2i(300, 150)));
        Frame(16);
        EXPECT_NE(doll->GetPosition().Y, before.Y);
        MoveTo(Screen(c.to));
        Frame(16);
        if (c.click)
        {
            ASSERT_EQ(game->GetHeldPlace(), 1);
            ClickAt(Screen(c.to));
        }
        EXPECT_EQ(game->GetHeldPlace(), -1);
        EXPECT_FALSE(cursor.IsHidden());
        EXPECT_EQ(Arrangement(*game), (std::vector<s32>{3, 2, 0, 4, 1}));
        ExpectArranged(*game);
        MoveTo(Screen(CPoint2i(20, 20)));
        Frame(16);
    }
    // A press on no place with nothing held is not the minigame's.
    EXPECT_FALSE(game->OnMouseDown(Screen(CPoint2i(60, 80))));
    EXPECT_FALSE(game->IsDone());
}

// Odd half sizes and whole stand positions disagree: half a unit further.
TEST_F(MexicansRig, DollsLandOnWholePixels)
{
    const struct
    {
        CVector2 stand, size, expected;
    } cases[] = {
        {{164.0f, 311.5f}, {40, 100}, {164.0f, 311.5f + 0.5f}},
        {{164.0f, 311.5f}, {41, 101}, {164.5f, 311.5f}},
        {{142.5f, 293.5f}, {41, 101}, {142.5f, 293.5f}},
        {{142.5f, 293.5f}, {40, 100}, {143.0f, 294.0f}},
    };
    for (const auto& c : cases)
    {
        const CVector2 got = MexicansMinigame::AlignedStand(c.stand, c.size);
        EXPECT_EQ(got.X, c.expected.X);
        EXPECT_EQ(got.Y, c.expected.Y);
    }
}

// Hint object, the feedback text, and a scene without a foreground.
TEST_F(MexicansRig, HintObjectAndAMissingForeground)
{
    auto* game = OpenMexicans(false);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetHintObject(""), Scene("mexicans")->FindObject("doll_2"));
    game->Deactivate();
    EXPECT_EQ(game->GetHintObject(""), Scene("mexicans")->FindObject("doll_1"));
    game->Activate(Window->GetSceneStack().GetTopMinisceneView());
    Swap(*game, 1, 3);
    EXPECT_EQ(Arrangement(*game), (std::vector<s32>{0, 2, 3, 4, 1}));
    ExpectArranged(*game);
    game->Skip();
    EXPECT_TRUE(game->IsDone());
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("mexicans", "e1")->IsDone());
}

// The arrangement is one value, four bits a place.
TEST_F(MexicansRig, TheArrangementSavesAsNibbles)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(SavedValue(*game), 0x00014023);
    Swap(*game, 1, 3);
    Swap(*game, 2, 5);
    Swap(*game, 3, 5);
    EXPECT_EQ(Arrangement(*game), (std::vector<s32>{0, 1, 2, 4, 3}));
    EXPECT_EQ(SavedValue(*game), 0x00034210);
}

// A game saved after two swaps comes back with the dolls where they stood and can be finished; a
// whole file whose value is no arrangement of the five dolls is no game this build continues: it
// is refused, and the game goes on from its backup, which becomes the save.
TEST_F(MexicansRig, TwoSwapsComeBackThroughTheSavedGameAndBadValuesAreRefused)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();
    Swap(*game, 1, 3);
    Swap(*game, 2, 5);
    ASSERT_EQ(Arrangement(*game), (std::vector<s32>{0, 1, 3, 4, 2}));
    std::vector<CVector2> positions;
    for (s32 d = 0; d < 5; ++d)
        positions.push_back(game->GetDoll(d)->GetPosition());
    const u64 guid = game->GetBlockGuid();
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();
    const std::string saved = ReadBytes(SavePathText());
    const std::string backup = ReadBytes(SavePathText(".bp"));
    ASSERT_FALSE(backup.empty());

    const struct
    {
        const char* name;
        u32 value;
        bool refused;
    } cases[] = {
        {"as saved", 0x00024310u, false},
        {"a doll past the fifth", 0x00074210u, true},
        {"two dolls the same", 0x00034211u, true},
        {"bits past the fifth place", 0x10034210u, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = WithMinigameValue(saved, guid, 0x00024310u, c.value);
        ASSERT_FALSE(bytes.empty());
        WriteBytes(SavePathText(), bytes);
        WriteBytes(SavePathText(".bp"), backup);
        CScratchLogCapture log;
        MakeWindow();
        if (c.refused)
        {
            EXPECT_TRUE(Window->StartGame(false, false, false, false));
            EXPECT_FALSE(Window->IsSaveRefused());
            EXPECT_TRUE(log.Contains("s07_mexicans: saved arrangement")) << log.Text();
            EXPECT_TRUE(ReadBytes(SavePathText()) == backup) << "the backup did not become the save";
            continue;
        }
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        Frame(16);
        auto* loaded = LiveOf<MexicansMinigame>();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Arrangement(*loaded), (std::vector<s32>{0, 1, 3, 4, 2}));
        for (s32 d = 0; d < 5; ++d)
        {
            EXPECT_EQ(loaded->GetDoll(d)->GetPosition().X, positions[static_cast<size_t>(d)].X) << d;
            EXPECT_EQ(loaded->GetDoll(d)->GetPosition().Y, positions[static_cast<size_t>(d)].Y) << d;
        }
    }
    // The good one again, finished after the load.
    WriteBytes(SavePathText(), saved);
    MakeWindow();
    ASSERT_TRUE(Window->StartGame(false, false, false, false));
    Frames(40, 16);
    OpenPuzzleScene("mexicans");
    game = LiveOf<MexicansMinigame>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(Arrangement(*game), (std::vector<s32>{0, 1, 3, 4, 2}));
    Swap(*game, 3, 5);
    Swap(*game, 4, 5);
    Frames(2, 16);
    EXPECT_EQ(LiveOf<MexicansMinigame>(), nullptr);
    EXPECT_TRUE(BlockOf("mexicans", "e1")->IsDone());
}

// A doll carried out of the box over the feedback corner is only dropped: the corner's text is
// not toggled, the doll goes back and the cursor shows again.
TEST_F(MexicansRig, ADollCarriedOverTheFeedbackCornerIsOnlyDropped)
{
    auto* game = OpenMexicans();
    ASSERT_NE(game, nullptr);
    ClickAt(DollPoint(*game, 1));
    ASSERT_EQ(game->GetHeldPlace(), 1);
    Frame(16);
    // The HUD hint, shown over the corner, takes the pointer's moves there: hidden (as a script
    // can hide it), it lets them through to the puzzle.
    Hud().GetHint().SetVisible(false);
    MoveTo(CPoint2i(1300, 700));
    Frame(16);
    Frame(16);
    EXPECT_EQ(game->GetHeldPlace(), -1);
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_EQ(Arrangement(*game), (std::vector<s32>{3, 2, 0, 4, 1}));
    ExpectArranged(*game);
}
