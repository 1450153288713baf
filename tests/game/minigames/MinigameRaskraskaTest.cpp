#include "game/minigames/MinigameRaskraska.h"

#include "MinigameRig.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

using namespace minigamerig;

namespace {

using Raskraska = game::MinigameRaskraska;

// The brush paints for 1000 ms; it carries the paint of every colour but red, so picking red
// finds nothing to switch in it.
const char kBrushClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="raskraska_brush" w="60" h="120">
  <image id="yellow" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1000" p="0 10"/></image>
  <image id="green" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="blue" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="purple" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
</Clip>
</clips>)";

const char* const kRaskraskaSounds[] = {"locations_park_m04_usher_brush_color", "locations_park_m04_usher_brush_draw_2",
                                        "gui_mini_game_completed"};

CPoint2i PotAt(s32 colour)
{
    return CPoint2i(200 + 100 * colour, 650);
}

// Regions: yellow 01, 02 and 04 (03 is missing), one of each other colour.
struct SRegion
{
    s32 colour;
    s32 number;
    CPoint2i at;
};
const SRegion kRegions[] = {{0, 1, {300, 200}}, {0, 2, {360, 200}}, {0, 4, {420, 200}}, {1, 1, {300, 300}},
                            {2, 1, {360, 300}}, {3, 1, {420, 300}}, {4, 1, {480, 300}}};

std::string RegionName(const SRegion& r)
{
    return std::string(Raskraska::kColourNames[r.colour]) + "_0" + std::to_string(r.number);
}

std::string RaskraskaObjects()
{
    std::string objects;
    for (s32 c = 0; c < Raskraska::kColourCount; ++c)
    {
        const std::string n = std::to_string(c + 1);
        objects += Area("area_color_" + n, "rp" + n, PotAt(c).X, PotAt(c).Y, 30);
        objects += SolidImage("numb_" + n, "rn" + n, CPoint2i(200 + 100 * c, 720));
    }
    s32 g = 0;
    for (const SRegion& r : kRegions)
        objects += SolidImage(RegionName(r), "rr" + std::to_string(g++), r.at);
    objects += Clip("brush_color_select", "rb", "raskraska_brush", CPoint2i(700, 400), "60 120");
    objects += Area("area_back", "rk", 1300, 50, 30);
    objects += SolidImage("hint_target", "rh", CPoint2i(60, 60));
    return objects;
}

// The colour images the puzzle reveals, hidden at first.
std::string RevealObjects(const std::string& prefix)
{
    std::string objects;
    for (s32 c = 0; c < Raskraska::kColourCount; ++c)
        objects += "<image id=\"" + std::string(Raskraska::kColourNames[c]) + "\" guid=\"" + prefix +
                   std::to_string(c) + "\" image_id=\"solid_tile\" offset=\"" + std::to_string(100 + 50 * c) +
                   " 100\" size=\"40 40\" object_flags=\"2\"/>";
    return objects;
}

std::string RaskraskaQuestXml(const std::string& scripts)
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_room" guid="14" size="1366 768" work_area="0 0 1366 768"/>
<scene id="USHER" guid="15" size="1366 768" work_area="0 0 1366 768"/>
<scene id="usher_bike" guid="16" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure>
<scene_content guid="11"><objects></objects><scripts></scripts></scene_content>
<scene_content guid="14"><objects>)" +
           RaskraskaObjects() + "</objects><scripts>" + scripts + R"(</scripts></scene_content>
<scene_content guid="15"><objects>)" +
           RevealObjects("ru") + R"(</objects><scripts></scripts></scene_content>
<scene_content guid="16"><objects>)" +
           RevealObjects("rv") + "</objects><scripts></scripts></scene_content></quest_data>";
}

class RaskraskaRig : public MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        LoadClipsWith(kBrushClips);
        Folder.Write("program/properties/strings.xml",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"500\">Hint</s>\n"
                     "<s id=\"183\">Pick a colour first</s>\n</strings>\n");
        lv::core::CStringTable::Instance().Load(m_Files);
        DeclareNamedSounds({std::begin(kRaskraskaSounds), std::end(kRaskraskaSounds)});
    }

    Raskraska* Open(bool withReveals = true)
    {
        std::string xml = RaskraskaQuestXml(minigametest::Block("b1", "m04_raskraska", {{"hint_obj", "hint_target"}}));
        if (!withReveals)
            xml.replace(xml.find("id=\"usher_bike\""), 15, "id=\"usher_bik2\"");
        StartQuestXml(xml);
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<Raskraska>();
    }
    void Tap(const CPoint2i& point)
    {
        ClickAt(ToScreen("puzzle_room", point));
        Frame(16);
    }
    // Paints the region: a click on it, then frames until the brush is done.
    void Paint(Raskraska* puzzle, const SRegion& r)
    {
        Tap(r.at);
        for (s32 guard = 0; guard < 200 && puzzle->IsPainting(); ++guard)
            Frame(50);
    }
    qe::CImageObject* Region(Raskraska* puzzle, const SRegion& r)
    {
        return puzzle->GetRegion(r.colour, r.number - 1);
    }
    static bool IsShown(const qe::CSceneObject* object) { return !object->HasFlags(qe::CSceneObject::kHidden); }
    bool Revealed(const char* scene, s32 colour)
    {
        return IsShown(Scene(scene)->FindImageObject(Raskraska::kColourNames[colour]));
    }

private:
    lv::core::CFileSystem m_Files{""};
};

} // namespace

// The whole picture: a click before any pot toggles the bubble with string 183 and paints
// nothing; a pot selects its colour and label; a region of another colour paints nothing; each
// finished colour shows in "USHER" and "usher_bike"; the last region solves it, once, and leaves
// no pot ticked.
TEST_F(RaskraskaRig, SolvedByPaintingEveryRegion)
{
    Raskraska* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(lv::gui::CCursorManager::Instance().GetCursor(), Raskraska::kEmptyCursor);
    EXPECT_FALSE(Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable);
    EXPECT_EQ(puzzle->GetHintObject(""), Scene("puzzle_room")->FindObject("hint_target"));
    for (const SRegion& r : kRegions)
        EXPECT_FALSE(IsShown(Region(puzzle, r))) << RegionName(r);
    qe::CClipObject* brush = puzzle->GetBrush();
    const CVector2 home = brush->GetPosition();

    Tap(kRegions[0].at);
    EXPECT_TRUE(Hud().GetSpeechBubble().IsActive());
    EXPECT_FALSE(puzzle->IsPainting());
    Tap(kRegions[0].at);
    EXPECT_FALSE(Hud().GetSpeechBubble().IsActive());

    Played();
    for (s32 c = 0; c < Raskraska::kColourCount; ++c)
    {
        SCOPED_TRACE(c);
        Tap(PotAt(c));
        EXPECT_EQ(puzzle->GetSelectedColour(), c);
        for (s32 k = 0; k < Raskraska::kColourCount; ++k)
        {
            EXPECT_EQ(IsShown(puzzle->GetLabel(k)), k == c);
            if (const auto* paint = puzzle->GetBrush()->GetClip().FindObject(Raskraska::kColourNames[k]))
            {
                EXPECT_EQ(paint->IsVisible(), k == c);
            }
        }
        // A region of the next colour paints nothing.
        const SRegion& other = kRegions[c == 4 ? 0 : 3 + c];
        if (!IsShown(Region(puzzle, other)))
        {
            EXPECT_FALSE(puzzle->OnMouseDown(ToScreen("puzzle_room", other.at)));
            EXPECT_FALSE(puzzle->IsPainting());
        }
        for (const SRegion& r : kRegions)
        {
            if (r.colour != c)
                continue;
            ASSERT_FALSE(puzzle->IsDone());
            if (r.number == 1)
            {
                EXPECT_FALSE(Revealed("USHER", c));
            }
            Paint(puzzle, r);
            EXPECT_TRUE(IsShown(Region(puzzle, r)));
            EXPECT_EQ(Region(puzzle, r)->GetColor().A, 255);
            // Yellow is complete after 01 and 02: the check stops at the missing 03.
            if (c == 0 && r.number == 2)
            {
                EXPECT_TRUE(Revealed("USHER", 0));
                EXPECT_TRUE(Revealed("usher_bike", 0));
            }
        }
        EXPECT_TRUE(Revealed("USHER", c));
        EXPECT_TRUE(Revealed("usher_bike", c));
    }
    Frames(2, 16);
    const std::vector<std::string> played = Played();
    EXPECT_EQ(CountPlayed(played, Raskraska::kSelectSound), 5u);
    EXPECT_EQ(CountPlayed(played, Raskraska::kDrawSound), 7u);
    EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("puzzle_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Raskraska>(), nullptr);
    // The brush went back beside the pots, upright, instead of staying over the last stroke.
    EXPECT_FLOAT_EQ(brush->GetPosition().X, home.X);
    EXPECT_FLOAT_EQ(brush->GetPosition().Y, home.Y);
    EXPECT_EQ(brush->GetClip().GetFlags() & Raskraska::kUpsideDown, 0);
    // No pot keeps the tick of the last colour chosen.
    for (s32 c = 0; c < Raskraska::kColourCount; ++c)
    {
        const std::string label = "numb_" + std::to_string(c + 1);
        EXPECT_FALSE(IsShown(Scene("puzzle_room")->FindImageObject(label.c_str()))) << label;
    }
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_TRUE(Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable);
}

// The fade: a 250 ms frame advances it by 100 ms only, the alpha is the elapsed share of 255
// and reaches 255 exactly when the brush ends; clicks while painting and on a painted region,
// direct or the player's, paint nothing and play no sound.
TEST_F(RaskraskaRig, PaintingFadesInOverTheBrushClip)
{
    Raskraska* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    Tap(PotAt(1));
    const SRegion& green = kRegions[3];
    ClickAt(ToScreen("puzzle_room", green.at));
    ASSERT_TRUE(puzzle->IsPainting());
    EXPECT_EQ(puzzle->GetPaintLength(), 1000);
    EXPECT_EQ(Region(puzzle, green)->GetColor().A, 0);
    EXPECT_TRUE(IsShown(Region(puzzle, green)));
    Played();
    ClickAt(ToScreen("puzzle_room", PotAt(2)));
    EXPECT_EQ(puzzle->GetSelectedColour(), 1);
    EXPECT_EQ(CountPlayed(Played(), Raskraska::kSelectSound), 0u);
    EXPECT_TRUE(puzzle->OnMouseDown(ToScreen("puzzle_room", PotAt(2))));
    EXPECT_EQ(puzzle->GetSelectedColour(), 1);
    for (s32 step = 1; step <= 9; ++step)
    {
        Frame(250);
        EXPECT_EQ(Region(puzzle, green)->GetColor().A, step * 100 * 255 / 1000) << step;
        EXPECT_TRUE(puzzle->IsPainting());
    }
    Frame(250);
    EXPECT_FALSE(puzzle->IsPainting());
    EXPECT_EQ(Region(puzzle, green)->GetColor().A, 255);
    EXPECT_EQ(puzzle->RegionAt(ToScreen("puzzle_room", green.at), 1), -1);
    ClickAt(ToScreen("puzzle_room", green.at));
    EXPECT_FALSE(puzzle->IsPainting());
    EXPECT_EQ(CountPlayed(Played(), Raskraska::kDrawSound), 0u);
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen("puzzle_room", green.at)));
    EXPECT_FALSE(puzzle->IsPainting());
}

// Over a pot the brush hangs upside down 40 units higher than elsewhere, its left edge 68 units
// left of the pointer plus half its width.
TEST_F(RaskraskaRig, BrushTurnsUpsideDownOverAPot)
{
    Raskraska* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    qe::CClipObject* brush = puzzle->GetBrush();
    const float half = brush->GetSize().X * 0.5f;
    struct SCase
    {
        CPoint2i at;
        bool overPot;
    };
    for (const SCase& c : {SCase{PotAt(2), true}, SCase{CPoint2i(700, 450), false}, SCase{PotAt(4), true},
                           SCase{CPoint2i(640, 500), false}})
    {
        const CPoint2i screen = ToScreen("puzzle_room", c.at);
        MoveTo(screen);
        Frame(16);
        EXPECT_EQ((brush->GetClip().GetFlags() & Raskraska::kUpsideDown) != 0, c.overPot) << c.at.X;
        EXPECT_FLOAT_EQ(brush->GetPosition().X, static_cast<float>(screen.X) + half - 68.0f);
        EXPECT_FLOAT_EQ(brush->GetPosition().Y, static_cast<float>(screen.Y) + (c.overPot ? -20.0f : 20.0f));
    }
    // "area_back" is the one place the puzzle lets the move through.
    EXPECT_FALSE(puzzle->OnMouseMove(ToScreen("puzzle_room", CPoint2i(1300, 50))));
    EXPECT_TRUE(puzzle->OnMouseMove(ToScreen("puzzle_room", CPoint2i(700, 450))));
}

// A brush clip without a colour's paint: choosing that colour shows its label and switches the
// others off instead of failing on the paint that is not there; painting red still works.
TEST_F(RaskraskaRig, ColourMissingFromTheBrushIsSkipped)
{
    Raskraska* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->GetBrush()->GetClip().FindObject("red"), nullptr);
    Tap(PotAt(0));
    Tap(PotAt(4));
    EXPECT_EQ(puzzle->GetSelectedColour(), 4);
    EXPECT_TRUE(IsShown(puzzle->GetLabel(4)));
    EXPECT_FALSE(puzzle->GetBrush()->GetClip().FindObject("yellow")->IsVisible());
    Paint(puzzle, kRegions[6]);
    EXPECT_TRUE(IsShown(Region(puzzle, kRegions[6])));
}

// Without both reveal scenes in the quest nothing is revealed, and the colour still counts.
TEST_F(RaskraskaRig, NoRevealWithoutBothScenes)
{
    Raskraska* puzzle = Open(false);
    ASSERT_NE(puzzle, nullptr);
    Tap(PotAt(3));
    Paint(puzzle, kRegions[5]);
    EXPECT_TRUE(puzzle->IsColourComplete(3));
    EXPECT_FALSE(Revealed("USHER", 3));
}
