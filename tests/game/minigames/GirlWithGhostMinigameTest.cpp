#include "game/minigames/GirlWithGhostMinigame.h"

#include "MinigameRig.h"

#include "qe/ClipObject.h"

using namespace minigamerig;

namespace {

using game::GirlWithGhostMinigame;

// The explosions (and so the ghosts' places) of row r, number n; every row starts at the girl.
CPoint2i Place(s32 row, s32 number)
{
    return CPoint2i(150 + 200 * number, 100 + 130 * row);
}
const CPoint2i kGirl(350, 470);

std::string GhostsQuestXml()
{
    std::string objects;
    for (s32 r = 0; r < 3; ++r)
        for (s32 n = 0; n < 3; ++n)
        {
            const std::string id = std::to_string(r + 1) + "_" + std::to_string(n + 1);
            const std::string guid = std::to_string(r + 1) + std::to_string(n + 1);
            objects += Clip("anim_ghost" + id, "g" + guid, "piece_anim", n == 0 ? kGirl : Place(r, n), "80 80");
            objects += Clip("anim_ghost_boom" + id, "x" + guid, "wheel_anim", Place(r, n), "60 100");
        }
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="ghosts" guid="14" flags="2" size="700 512" work_area="0 0 700 512"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="14"><objects>)" +
           objects + "</objects><scripts>" + minigametest::Block("q1", "m05_girl_with_ghost", {{"hint_obj", "anim_ghost2_2"}}) +
           "</scripts></scene_content></quest_data>";
}

class GhostRig : public MinigameRig
{
protected:
    // The ghosts' scene opened; no frame has run in it yet.
    GirlWithGhostMinigame* OpenGhosts()
    {
        StartQuestXml(GhostsQuestXml());
        EXPECT_TRUE(Window->OpenScene("ghosts", false, false));
        return LiveOf<GirlWithGhostMinigame>();
    }
    // A press on the ghost where it is now.
    bool PressGhost(GirlWithGhostMinigame& game, s32 row, s32 number)
    {
        const CVector2 at = game.GetGhostClip(row, number)->GetPosition();
        const CPoint2i point = ToScreen("ghosts", CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y)));
        PressAt(point);
        ReleaseAt(point);
        return game.GetGhost(row, number).State == GirlWithGhostMinigame::kHit;
    }
};

} // namespace

// Ghosts appear 100, 400 and 700 ms into the scene in every row; time runs only while it shows.
TEST_F(GhostRig, GhostsAppearByTheirDelaysWhileTheSceneShows)
{
    auto* game = OpenGhosts();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsActive());
    for (s32 r = 0; r < 3; ++r)
        EXPECT_TRUE(game->GetGhostClip(r, 0)->HasFlags(qe::CSceneObject::kHidden));
    s32 elapsed = 0;
    s32 appeared[3][3] = {};
    while (elapsed < 800)
    {
        Frame(20);
        elapsed += 20;
        for (s32 r = 0; r < 3; ++r)
            for (s32 n = 0; n < 3; ++n)
                if (!appeared[r][n] && game->GetGhost(r, n).Active)
                    appeared[r][n] = elapsed;
    }
    for (s32 r = 0; r < 3; ++r)
    {
        EXPECT_EQ(appeared[r][0], 100) << r;
        EXPECT_EQ(appeared[r][1], 400) << r;
        EXPECT_EQ(appeared[r][2], 700) << r;
        EXPECT_FALSE(game->GetGhostClip(r, 0)->HasFlags(qe::CSceneObject::kHidden));
    }
    // A rising ghost starts at the row's start, half its size, and moves toward its place.
    const CVector2 size = game->GetGhostClip(0, 2)->GetSize();
    EXPECT_NEAR(size.X, 80.0f * (0.5f + 0.5f * 100.0f / 2000.0f), 0.01f);

    // Away from the scene no time passes.
    StartQuestXml(GhostsQuestXml());
    game = OpenGhosts();
    ASSERT_NE(game, nullptr);
    Frames(10, 20);
    ASSERT_TRUE(game->GetGhost(0, 0).Active);
    Window->GetSceneStack().CloseScene("ghosts");
    Frames(50, 20);
    EXPECT_FALSE(game->IsActive());
    EXPECT_FALSE(game->GetGhost(0, 1).Active);
    ASSERT_TRUE(Window->OpenScene("ghosts", false, false));
    Frames(9, 20);
    EXPECT_FALSE(game->GetGhost(0, 1).Active);
    Frame(20);
    EXPECT_TRUE(game->GetGhost(0, 1).Active);
}

// Pressed 300 ms after it appeared a ghost is not hit, at 600 ms it is: it fades over 200 ms
// while its explosion plays; the ninth explosion's end completes the block.
TEST_F(GhostRig, HitGhostsFadeAndTheNinthExplosionCompletes)
{
    auto* game = OpenGhosts();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetHintObject(""), nullptr);
    Frames(5, 20);
    ASSERT_TRUE(game->GetGhost(0, 0).Active);
    EXPECT_EQ(game->GetHintObject(""), game->GetGhostClip(0, 0));
    Frames(15, 20);
    EXPECT_FALSE(PressGhost(*game, 0, 0));
    Frames(15, 20);
    Played();
    EXPECT_TRUE(PressGhost(*game, 0, 0));
    qe::CClipObject* ghost = game->GetGhostClip(0, 0);
    qe::CClipObject* boom = game->GetExplosion(0, 0);
    EXPECT_FALSE(boom->HasFlags(qe::CSceneObject::kHidden));
    Frames(5, 20);
    EXPECT_EQ(ghost->GetClip().GetColor().A, (200 - 100) * 255 / 200);
    EXPECT_FALSE(ghost->HasFlags(qe::CSceneObject::kHidden));
    Frames(5, 20);
    EXPECT_TRUE(ghost->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(ghost->GetClip().GetColor().A, 255);
    // The hint goes to the next ghost.
    EXPECT_EQ(game->GetHintObject(""), game->GetGhostClip(0, 1));

    // Every ghost up, each hit in turn.
    Frames(150, 20);
    for (s32 r = 0; r < 3; ++r)
        for (s32 n = 0; n < 3; ++n)
            if (r || n)
            {
                ASSERT_EQ(game->GetGhost(r, n).State, GirlWithGhostMinigame::kUp) << r << n;
                EXPECT_TRUE(PressGhost(*game, r, n)) << r << n;
            }
    ASSERT_TRUE(game->GetGhost(0, 0).Done);
    // A hit ghost takes no more presses: they go on to the scene.
    Frame(20);
    const s32 timer = game->GetGhost(2, 2).Timer;
    const CVector2 at = game->GetGhostClip(2, 2)->GetPosition();
    EXPECT_FALSE(game->OnMouseDown(ToScreen("ghosts", CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y)))));
    EXPECT_EQ(game->GetGhost(2, 2).Timer, timer);
    Frames(48, 20);
    EXPECT_FALSE(game->IsDone());
    Frame(20);
    EXPECT_TRUE(game->IsDone());
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 0u);
    Frames(2, 20);
    EXPECT_TRUE(BlockOf("ghosts", "q1")->IsDone());
    EXPECT_EQ(LiveOf<GirlWithGhostMinigame>(), nullptr);
}
