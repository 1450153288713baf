#include "game/minigames/MinigameOpenEyes.h"

#include "MinigameRig.h"

#include "game/hud/HudInventory.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

#include <functional>

using namespace minigamerig;

namespace {

using game::MinigameOpenEyes;

// Eye e at (150 + 110 (e mod 9), 150 + 150 (e / 9)); the lines in a row along the bottom; "reset"
// at (1100, 600).
CPoint2i EyeCentre(s32 eye)
{
    return CPoint2i(150 + 110 * (eye % 9), 150 + 150 * (eye / 9));
}
const CPoint2i kResetCentre(1100, 600);
std::string EyeName(s32 eye)
{
    return std::string("eye_") + (eye < 9 ? "0" : "") + std::to_string(eye + 1);
}

// A walk through every eye by the neighbour lists, found by a depth-first search; the pairs
// 23-24 and 23-25 are left out.
std::vector<s32> HamiltonianPath()
{
    std::vector<s32> path;
    bool used[MinigameOpenEyes::kEyes] = {};
    auto avoided = [](s32 a, s32 b) {
        return (a == 23 && (b == 24 || b == 25)) || (b == 23 && (a == 24 || a == 25));
    };
    std::function<bool(s32)> walk = [&](s32 eye) {
        used[eye] = true;
        path.push_back(eye);
        if (static_cast<s32>(path.size()) == MinigameOpenEyes::kEyes)
            return true;
        for (const s32 next : MinigameOpenEyes::Neighbours(eye))
            if (!used[next] && !avoided(eye, next) && walk(next))
                return true;
        used[eye] = false;
        path.pop_back();
        return false;
    };
    for (s32 start = 0; start < MinigameOpenEyes::kEyes; ++start)
        if (walk(start))
            return path;
    return {};
}

class OpenEyesRig : public MinigameRig
{
protected:
    MinigameOpenEyes* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        for (s32 e = 0; e < MinigameOpenEyes::kEyes; ++e)
        {
            objects += SolidImage(EyeName(e), "fe" + std::to_string(e), EyeCentre(e));
        }
        for (s32 k = 0; k < MinigameOpenEyes::kLines; ++k)
            objects += SolidImage(MinigameOpenEyes::kLineNames[k], "fl" + std::to_string(k), CPoint2i(100 + 25 * k, 720));
        objects += SolidImage("reset", "fr", kResetCentre);
        StartQuestXml(PuzzleRoomQuestXml(objects, minigametest::Block("i67_e", "m34_open_eyes", args)));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<MinigameOpenEyes>();
    }
    CPoint2i At(CPoint2i scenePoint) { return ToScreen("puzzle_room", scenePoint); }
    bool OpenEye(MinigameOpenEyes* eyes, s32 eye)
    {
        MoveTo(At(EyeCentre(eye)));
        return eyes->OnMouseDown(At(EyeCentre(eye)));
    }
    std::vector<std::string> LitLines(MinigameOpenEyes* eyes)
    {
        std::vector<std::string> lit;
        for (s32 k = 0; k < MinigameOpenEyes::kLines; ++k)
            if (!eyes->GetLine(k)->HasFlags(qe::CSceneObject::kHidden))
                lit.emplace_back(MinigameOpenEyes::kLineNames[k]);
        return lit;
    }
    bool InventoryAvailable() { return Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable; }
};

} // namespace

// A walk through all 27 eyes by the neighbour lists solves it: every line lit, the completion
// sound once, the block done, the inventory and cursor back.
TEST_F(OpenEyesRig, AWalkThroughEveryEyeSolvesIt)
{
    const std::vector<s32> path = HamiltonianPath();
    ASSERT_EQ(path.size(), static_cast<size_t>(MinigameOpenEyes::kEyes));
    auto* eyes = Open();
    ASSERT_NE(eyes, nullptr);
    // From its first frame the inventory and the HUD hint stay usable.
    EXPECT_TRUE(InventoryAvailable());
    EXPECT_TRUE(Hud().GetHint().IsVisible());
    Played();
    qe::CScene* scene = Scene("puzzle_room");
    for (size_t i = 0; i < path.size(); ++i)
    {
        ASSERT_FALSE(eyes->IsDone()) << path[i];
        // The last eye solves it and the minigame goes.
        if (i + 1 == path.size())
            ClickAndWait(At(EyeCentre(path[i])), 32);
        else
            EXPECT_TRUE(OpenEye(eyes, path[i]));
        EXPECT_FALSE(scene->FindImageObject(EyeName(path[i]).c_str())->HasFlags(qe::CSceneObject::kHidden));
    }
    Frames(2, 16);
    EXPECT_EQ(CountPlayed(Played(), "gui_mini_game_completed"), 1u);
    EXPECT_TRUE(BlockOf("puzzle_room", "i67_e")->IsDone());
    EXPECT_EQ(LiveOf<MinigameOpenEyes>(), nullptr);
    for (s32 k = 0; k < MinigameOpenEyes::kLines; ++k)
        EXPECT_FALSE(scene->FindImageObject(MinigameOpenEyes::kLineNames[k])->HasFlags(qe::CSceneObject::kHidden))
            << MinigameOpenEyes::kLineNames[k];
    EXPECT_TRUE(InventoryAvailable());
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
}

// Lines light by open pairs, not by the walked path; a non-neighbour or an open eye is not
// handled; the pair 23-25 lights its own line.
TEST_F(OpenEyesRig, LinesLightByOpenPairs)
{
    auto* eyes = Open();
    ASSERT_NE(eyes, nullptr);
    for (const s32 eye : {0, 1, 2, 7, 6})
        EXPECT_TRUE(OpenEye(eyes, eye)) << eye;
    EXPECT_EQ(LitLines(eyes), (std::vector<std::string>{"line_01_02", "line_01_07", "line_02_03", "line_03_08",
                                                        "line_07_08"}));
    EXPECT_FALSE(OpenEye(eyes, 20));
    EXPECT_FALSE(OpenEye(eyes, 0));
    EXPECT_EQ(eyes->GetCurrentEye(), 6);
    EXPECT_EQ(eyes->GetEdge(31), CPoint2i(17, 13));

    // Eyes 23, 25 and 24 in a row: 23-25 lights "line_24_26", 25-24 "line_25_26"; eyes 23 and 24
    // are no neighbours and have no line.
    eyes->CloseAllEyes();
    for (const s32 eye : {23, 25, 24})
        EXPECT_TRUE(OpenEye(eyes, eye)) << eye;
    EXPECT_EQ(LitLines(eyes), (std::vector<std::string>{"line_24_26", "line_25_26"}));
    // Eye 12 may follow eye 16 and the other way round.
    eyes->CloseAllEyes();
    EXPECT_TRUE(OpenEye(eyes, 12));
    EXPECT_TRUE(OpenEye(eyes, 16));
    eyes->CloseAllEyes();
    EXPECT_TRUE(OpenEye(eyes, 16));
    EXPECT_TRUE(OpenEye(eyes, 12));
}

// Only the current eye pulses (red 128 + trunc(128 sin^2(0.01 t)), over capped frame time); the
// one opened before turns white again; the hand shows over the eyes that may open and "reset".
TEST_F(OpenEyesRig, OnlyTheCurrentEyePulses)
{
    auto* eyes = Open();
    ASSERT_NE(eyes, nullptr);
    auto hand = [&](CPoint2i scenePoint) {
        lv::gui::CCursorManager::Instance().SetCursor(0);
        MoveTo(At(scenePoint));
        Frame(16);
        return lv::gui::CCursorManager::Instance().GetCursor() == 101;
    };
    EXPECT_TRUE(hand(EyeCentre(20)));
    EXPECT_TRUE(OpenEye(eyes, 0));
    MoveTo(At(CPoint2i(700, 600)));
    Frame(100);
    EXPECT_EQ(eyes->GetEye(0)->GetColor().ToArgb(), 0xFFDAFFFFu);
    // A 500 ms frame counts 100 ms: 200 ms, s^2 = 0.8268.
    Frame(500);
    EXPECT_EQ(eyes->GetEye(0)->GetColor().ToArgb(), 0xFFE9FFFFu);
    EXPECT_TRUE(OpenEye(eyes, 1));
    EXPECT_EQ(eyes->GetEye(0)->GetColor().ToArgb(), 0xFFFFFFFFu);
    Frame(100);
    EXPECT_EQ(eyes->GetEye(0)->GetColor().ToArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(eyes->GetEye(1)->GetColor().ToArgb(), 0xFFDAFFFFu);
    EXPECT_FALSE(hand(EyeCentre(20)));
    EXPECT_TRUE(hand(EyeCentre(2)));
    EXPECT_TRUE(hand(kResetCentre));
    EXPECT_EQ(eyes->GetHintObject(""), nullptr);
}

// Reset hides "reset" for 300 ms of capped frame time and swallows clicks, then closes every eye
// and line and clears the current eye.
TEST_F(OpenEyesRig, ResetClosesEverythingAfterItsDelay)
{
    auto* eyes = Open({{"hint_obj", "eye_05"}});
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->GetHintObject(""), Scene("puzzle_room")->FindObject("eye_05"));
    for (const s32 eye : {0, 1, 2})
        EXPECT_TRUE(OpenEye(eyes, eye));
    EXPECT_TRUE(eyes->OnMouseDown(At(kResetCentre)));
    EXPECT_TRUE(eyes->IsResetting());
    EXPECT_TRUE(eyes->GetReset()->HasFlags(qe::CSceneObject::kHidden));
    Frame(100);
    Frame(500);
    EXPECT_TRUE(OpenEye(eyes, 3));
    EXPECT_FALSE(eyes->IsOpen(3));
    EXPECT_TRUE(eyes->IsOpen(2));
    Frame(90);
    EXPECT_TRUE(eyes->IsResetting());
    Frame(10);
    EXPECT_FALSE(eyes->IsResetting());
    EXPECT_FALSE(eyes->GetReset()->HasFlags(qe::CSceneObject::kHidden));
    for (s32 e = 0; e < MinigameOpenEyes::kEyes; ++e)
        EXPECT_FALSE(eyes->IsOpen(e)) << e;
    EXPECT_TRUE(LitLines(eyes).empty());
    EXPECT_EQ(eyes->GetCurrentEye(), -1);
    // Any eye may open first again.
    EXPECT_TRUE(OpenEye(eyes, 20));
    eyes->Deactivate();
    EXPECT_EQ(eyes->GetHintObject(""), eyes->GetEye(0));
}

// The HUD hint stays shown over the eyes' own hint button: a press on the ready button is the
// puzzle's, which it takes as a skip.
TEST_F(OpenEyesRig, TheReadyHintButtonUnderTheHudHintSkips)
{
    auto* eyes = Open();
    ASSERT_NE(eyes, nullptr);
    PressChargedHintButton(eyes->GetSteps());
    EXPECT_TRUE(BlockOf("puzzle_room", "i67_e")->IsDone());
}
