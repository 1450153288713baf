#include "game/minigames/FlaskFilling.h"

#include "MinigameRig.h"

#include "anim/ClipObject.h"
#include "game/hud/HudSpeechBubble.h"
#include "qe/ClipObject.h"

using namespace minigamerig;

namespace {

using game::FlaskFilling;

// Turns of 600 ms and spoils of 500 ms with the five liquids inside, pours of 400 ms, the poison's
// end of 800 ms.
std::string LiquidImages(s32 length)
{
    std::string images;
    for (const char* colour : FlaskFilling::kColourNames)
        images += std::string("<image id=\"") + colour + "\" i_id=\"piece\" p=\"0 0\" vis=\"true\"><kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"" +
                  std::to_string(length) + "\" p=\"0 0\"/></image>";
    return images;
}

std::string FlaskClips()
{
    return R"(<?xml version="1.0" encoding="utf-8"?><clips>
<Clip id="flask_turn" w="80" h="120">)" +
           LiquidImages(600) + R"(</Clip>
<Clip id="flask_spoil" w="80" h="120">)" +
           LiquidImages(500) + R"(</Clip>
<Clip id="flask_pour" w="40" h="40"><image id="p" i_id="piece" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="400" p="0 0"/></image></Clip>
<Clip id="poison_done" w="80" h="120"><image id="p" i_id="piece" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="800" p="0 0"/></image></Clip>
</clips>)";
}

CPoint2i FlaskCentre(s32 k)
{
    return CPoint2i(150 + 200 * k, 200);
}
CPoint2i SpotCentre(s32 k)
{
    return CPoint2i(150 + 200 * k, 400);
}

std::string LabQuestXml()
{
    std::string objects;
    for (s32 k = 0; k < 3; ++k)
    {
        const std::string n = std::to_string(k + 1);
        const std::string colour = FlaskFilling::kColourNames[k];
        // The second spoil clip has no liquids at all: it must be passed over.
        objects += Clip("anim_false_" + n, "f" + n, k == 1 ? "piece_anim" : "flask_spoil", FlaskCentre(k), "80 120");
        objects += Area("area_flask_" + n, "a" + n, FlaskCentre(k).X, FlaskCentre(k).Y, 50);
        objects += Clip("anim_replace_" + n + "_" + std::to_string((k + 1) % 3 + 1), "t" + n, "flask_turn", FlaskCentre(k),
                        "80 120");
        objects += Area("area_" + colour, "c" + n, SpotCentre(k).X, SpotCentre(k).Y, 40);
        objects += Clip("anim_" + colour, "p" + n, "flask_pour", SpotCentre(k), "40 40");
        objects += Clip("anim_poison_complete_" + n, "e" + n, "poison_done", FlaskCentre(k), "80 120");
    }
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="lab" guid="14" flags="2" size="700 512" work_area="0 0 700 512"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="14"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("l1", "s15_flask_filling", {{"feedback", "901"}}) +
           "</scripts></scene_content></quest_data>";
}

class FlaskRig : public MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        lv::misc::anim::CClipsBuilder builder;
        const std::string flasks = FlaskClips();
        ASSERT_TRUE(builder.AddXml(kRigClips, std::strlen(kRigClips)));
        ASSERT_TRUE(builder.AddXml(flasks.data(), flasks.size()));
        const std::vector<u8> image = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
        Folder.Write("program/properties/strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n"
                                                       "<s id=\"342\">Not this colour</s>\n<s id=\"901\">Mix it</s>\n</strings>\n");
        lv::core::CFileSystem files{""};
        lv::core::CStringTable::Instance().Load(files);
    }
    FlaskFilling* OpenLab()
    {
        StartQuestXml(LabQuestXml());
        OpenPuzzleScene("lab");
        return LiveOf<FlaskFilling>();
    }
    CPoint2i Screen(const CPoint2i& scenePoint) { return ToScreen("lab", scenePoint); }
    void Pour(s32 colour) { ClickAndWait(Screen(SpotCentre(colour)), 420); }
    void Turn(FlaskFilling& game) { ClickAndWait(Screen(FlaskCentre(game.GetFront())), 620); }
    bool LiquidShown(qe::CClipObject* clip, s32 colour)
    {
        const lv::misc::anim::CClipObject* liquid = clip->GetClip().FindObject(FlaskFilling::kColourNames[colour]);
        return liquid && liquid->IsVisible();
    }
};

} // namespace

// Three blue, a turn, two yellow, a turn, two orange: blue, then mixed, then green; the third
// flask's poison plays and the block completes without a sound.
TEST_F(FlaskRig, TheRightMeasuresMakeThePoison)
{
    auto* game = OpenLab();
    ASSERT_NE(game, nullptr);
    // The HUD hint is left alone; the liquids start empty.
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    for (s32 c = 0; c < 5; ++c)
        EXPECT_FALSE(LiquidShown(game->GetTurn(0), c)) << c;
    EXPECT_EQ(game->GetHintObject(""), Scene("lab")->FindObject("area_blue"));
    EXPECT_EQ(game->GetHintObject("key"), nullptr);
    Played();
    for (s32 i = 0; i < 3; ++i)
        Pour(0);
    EXPECT_EQ(game->GetMixColour(), 0);
    EXPECT_TRUE(LiquidShown(game->GetTurn(0), 0));
    EXPECT_EQ(game->GetHintObject(""), Scene("lab")->FindObject("area_flask_1"));
    Turn(*game);
    ASSERT_EQ(game->GetFront(), 1);
    Pour(1);
    EXPECT_EQ(game->GetMixColour(), FlaskFilling::kMixed);
    EXPECT_TRUE(LiquidShown(game->GetTurn(1), FlaskFilling::kMixed));
    Pour(1);
    Turn(*game);
    ASSERT_EQ(game->GetFront(), 2);
    Pour(2);
    EXPECT_EQ(game->GetMixColour(), FlaskFilling::kMixed);
    ClickAt(Screen(SpotCentre(2)));
    EXPECT_EQ(game->GetMixColour(), FlaskFilling::kGreen);
    Frames(27, 16);
    ASSERT_EQ(game->GetFinal(), Scene("lab")->FindObject("anim_poison_complete_3"));
    EXPECT_TRUE(LiquidShown(game->GetTurn(2), FlaskFilling::kGreen));
    EXPECT_FALSE(game->GetFinal()->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(game->GetTurn(2)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(game->IsDone());
    // Presses during the poison's animation are swallowed.
    EXPECT_TRUE(game->OnMouseDown(Screen(FlaskCentre(2))));
    Frames(54, 16);
    EXPECT_EQ(LiveOf<FlaskFilling>(), nullptr);
    EXPECT_TRUE(BlockOf("lab", "l1")->IsDone());
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 0u);
}

// A fourth blue spoils the mix: the front spoil clip plays, then every measure is 0 and the
// vessel empty. The second flask's spoil clip has no liquids and is passed over.
TEST_F(FlaskRig, OneMeasureTooManySpoilsTheMix)
{
    auto* game = OpenLab();
    ASSERT_NE(game, nullptr);
    for (s32 i = 0; i < 3; ++i)
        Pour(0);
    ClickAt(Screen(SpotCentre(0)));
    Frames(27, 16);
    ASSERT_TRUE(game->IsBusy());
    EXPECT_FALSE(game->GetSpoil(0)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(LiquidShown(game->GetSpoil(0), 0));
    EXPECT_TRUE(game->GetTurn(0)->HasFlags(qe::CSceneObject::kHidden));
    // Presses during the spoil are swallowed.
    EXPECT_TRUE(game->OnMouseDown(Screen(FlaskCentre(0))));
    Frames(33, 16);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_EQ(game->GetMeasures(0), 0);
    EXPECT_EQ(game->GetMixColour(), -1);
    EXPECT_FALSE(LiquidShown(game->GetTurn(0), 0));
    EXPECT_TRUE(game->GetSpoil(0)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FALSE(game->GetTurn(0)->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(game->GetFront(), 0);
}

// Another colour's spot says text 342 and pours nothing; three turns bring flask 1 back; a press
// on a flask not in front does nothing, one on the front flask turns; both reach the scene. The
// player's clicks are refused the same way.
TEST_F(FlaskRig, OtherSpotsSayTheTextAndThreeTurnsComeBack)
{
    auto* game = OpenLab();
    ASSERT_NE(game, nullptr);
    game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
    EXPECT_TRUE(game->OnMouseDown(Screen(SpotCentre(1))));
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Not this colour"));
    EXPECT_EQ(game->GetMeasures(1), 0);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_FALSE(game->OnMouseDown(Screen(FlaskCentre(1))));
    EXPECT_FALSE(game->IsBusy());
    for (s32 turn = 0; turn < 3; ++turn)
    {
        EXPECT_FALSE(game->OnMouseDown(Screen(FlaskCentre(game->GetFront()))));
        ASSERT_TRUE(game->IsBusy());
        // A press during the turn is swallowed.
        ClickAt(Screen(SpotCentre(game->GetFront())));
        EXPECT_TRUE(game->OnMouseDown(Screen(SpotCentre(game->GetFront()))));
        Frames(39, 16);
        EXPECT_EQ(game->GetFront(), (turn + 1) % 3);
        EXPECT_TRUE(game->GetTurn(turn)->HasFlags(qe::CSceneObject::kHidden));
        EXPECT_FALSE(game->GetTurn((turn + 1) % 3)->HasFlags(qe::CSceneObject::kHidden));
    }
    for (s32 flask = 0; flask < 3; ++flask)
        EXPECT_EQ(game->GetMeasures(flask), 0) << flask;
    // The player's click on another colour's spot: the text, nothing poured.
    bubble.Hide();
    ClickAt(Screen(SpotCentre(1)));
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Not this colour"));
    EXPECT_EQ(game->GetMeasures(1), 0);
    EXPECT_FALSE(game->IsBusy());
    game->Deactivate();
    EXPECT_EQ(game->GetHintObject(""), Scene("lab")->FindObject("anim_false_1"));
}
