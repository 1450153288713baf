#include "game/minigames/MinigameZombieAttack.h"

#include "RotationPuzzleRig.h"

#include "anim/Clip.h"
#include "game/hud/HudInventory.h"
#include "gui/CursorManager.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

#include <cmath>
#include <numbers>

using namespace rotationrig;
using Zombies = game::MinigameZombieAttack;

namespace {

// Rising 500 ms, a walk cycle of 3000 ms, knock-away 3000 ms, house attack 1000 ms; countdown and
// loss 1500 ms, win 1200 ms.
std::string ZombieClipsXml()
{
    const auto clip = [](const char* id, s32 length) {
        return std::string("<Clip id=\"") + id + "\" w=\"30\" h=\"60\"><image id=\"z\" i_id=\"piece\" p=\"0 0\" vis=\"true\">" +
               "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"" + std::to_string(length) + "\" p=\"0 0\"/></image></Clip>";
    };
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><clips>") + clip("zombie_rise", 500) +
           clip("zombie_walk", 3000) + clip("zombie_kick", 3000) + clip("zombie_fight", 1000) + clip("house_hit", 1000) +
           clip("phase_counting", 1500) + clip("phase_lose", 1500) + clip("phase_win", 1200) + "</clips>";
}

// A zombie starts 45 units before its row's first cell: after step k it stands on slot k.
CPoint2i ZombieStartOf(s32 zombie)
{
    const s32 row = zombie / 2;
    return CPoint2i(static_cast<s32>(Zombies::kRowBases[row][0] + static_cast<float>(Zombies::RowSide(row)) * 45.0f),
                    static_cast<s32>(Zombies::kRowBases[row][1]));
}

CPoint2i Rounded(const CVector2& v)
{
    return CPoint2i(static_cast<s32>(std::lround(v.X)), static_cast<s32>(std::lround(v.Y)));
}

class ZombieRig : public RotationPuzzleRig
{
protected:
    void SetUp() override
    {
        RotationPuzzleRig::SetUp();
        LoadClipsWithRigs(ZombieClipsXml());
    }
    Zombies* Open(const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        std::string objects;
        const char* prefixes[4] = {"anim_zombie_move_", "anim_zombie_kick_", "anim_zombie_fight_", "anim_zombie_rise_"};
        const char* clips[4] = {"zombie_walk", "zombie_kick", "zombie_fight", "zombie_rise"};
        for (s32 z = 0; z < 12; ++z)
            for (s32 c = 0; c < 4; ++c)
                objects += minigamerig::Clip(prefixes[c] + std::to_string(z / 2 + 1) + "_" + std::to_string(z % 2 + 1),
                                             "z" + std::to_string(z) + "_" + std::to_string(c), clips[c],
                                             ZombieStartOf(z), "30 60");
        for (s32 r = 0; r < 6; ++r)
            objects += minigamerig::Clip("line_" + std::to_string(r / 2 + 1) + "_house_" + std::to_string(r % 2 + 1),
                                         "zh" + std::to_string(r), "house_hit",
                                         CPoint2i(r % 2 ? 1150 : 250, 150 + 180 * (r / 2)), "60 60");
        objects += minigamerig::Clip("anim_counting", "zp0", "phase_counting", CPoint2i(683, 100), "30 60");
        objects += minigamerig::Clip("anim_lose", "zp1", "phase_lose", CPoint2i(683, 100), "30 60");
        objects += minigamerig::Clip("anim_win", "zp2", "phase_win", CPoint2i(683, 100), "30 60");
        objects += Image("rake_kick", "zk", CPoint2i(50, 50), 100, 20);
        objects += Image("rake1", "zr1", CPoint2i(50, 80), 100, 20);
        objects += Image("rake2", "zr2", CPoint2i(50, 110), 100, 20);
        OpenRoom(objects, minigametest::Block("m1", "s03_zimbie_attack", args));
        return LiveOf<Zombies>();
    }
    static bool Hidden(qe::CSceneObject* object) { return (object->GetFlags() & 2) != 0; }
    // Frames of 100 ms until play starts (the countdown's 1500 ms).
    void PastCountdown(Zombies& zombies)
    {
        for (s32 i = 0; i < 40 && zombies.GetPhase() != Zombies::kPlaying; ++i)
            Frame(100);
        ASSERT_EQ(zombies.GetPhase(), Zombies::kPlaying);
    }
    // Picks a rake and drops it on a cell, both through the dispatcher.
    void MoveRake(Zombies& zombies, s32 rake, s32 row, s32 slot)
    {
        ClickAt(Rounded(zombies.GetRake(rake)->GetPosition()));
        ASSERT_EQ(zombies.GetCarried(), rake);
        const CVector2 cell = Zombies::RakePosition(row, slot);
        ClickAt(Rounded(CVector2(cell.X, cell.Y - 10.0f)));
        ASSERT_EQ(zombies.GetCarried(), -1);
    }
};

} // namespace

// The schedule's 21 records; every zombie rises, then walks on 35 units a step and rests 1500 ms
// on each cell; a long frame counts 100 ms; a rake is not taken before play starts.
TEST_F(ZombieRig, TheScheduleAndAZombiesWalk)
{
    Zombies* zombies = Open();
    ASSERT_NE(zombies, nullptr);
    const std::vector<Zombies::SSpawn>& schedule = zombies->GetSchedule();
    ASSERT_EQ(schedule.size(), 21u);
    const s32 expected[21][2] = {{1, 500},    {2, 700},    {5, 1000},   {6, 8000},   {8, 10000},  {10, 13000},
                                 {0, 16000},  {7, 20000},  {3, 24000},  {9, 27000},  {4, 32000},  {11, 35000},
                                 {1, 36000},  {5, 39000},  {2, 43000},  {6, 47000},  {10, 48000}, {8, 50000},
                                 {0, 51000},  {3, 52000},  {4, 53000}};
    for (s32 i = 0; i < 21; ++i)
    {
        EXPECT_EQ(schedule[i].zombie, expected[i][0]) << i;
        EXPECT_EQ(schedule[i].spawnTime, expected[i][1]) << i;
    }
    EXPECT_EQ(zombies->GetRakeCell(0), CPoint2i(5, 0));
    EXPECT_EQ(zombies->GetRakeCell(1), CPoint2i(2, 1));
    EXPECT_EQ(Rounded(zombies->GetRake(0)->GetPosition()), Rounded(Zombies::RakePosition(5, 0)));
    EXPECT_EQ(zombies->GetRake(0)->GetFlipFlags() & 1, 1);
    EXPECT_EQ(zombies->GetRake(1)->GetFlipFlags() & 1, 0);
    EXPECT_EQ(Zombies::RakePosition(4, 2), CVector2(615.5f - 80.0f - 70.0f, 642.5f));
    EXPECT_EQ(zombies->GetPhase(), Zombies::kCountdown);
    EXPECT_FALSE(Hidden(zombies->GetPhaseClip(0)));
    EXPECT_EQ(Hud().GetInventory().GetState(), game::CHudInventory::kUnavailable);
    // A player's click on a rake during the countdown is refused: the rake stays on its cell.
    ClickAt(Rounded(zombies->GetRake(0)->GetPosition()));
    EXPECT_EQ(zombies->GetCarried(), -1);
    EXPECT_EQ(zombies->GetRakeEngaged(0), Zombies::kRakeFree);
    EXPECT_FALSE(Hidden(zombies->GetRake(0)));
    EXPECT_TRUE(Hidden(zombies->GetRakeKick()));
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    const s32 countdown = zombies->GetPhaseTimer();
    Frame(400);
    EXPECT_EQ(zombies->GetPhaseTimer(), countdown + 100);
    PastCountdown(*zombies);
    EXPECT_TRUE(Hidden(zombies->GetPhaseClip(0)));

    // Record 0 (zombie 1, row 0) through its first steps, one sample every 100 ms.
    std::vector<float> distances;
    std::vector<s32> steps;
    for (s32 i = 0; i < 120; ++i)
    {
        Frame(100);
        const Zombies::SSpawn& first = schedule[0];
        if (first.state == Zombies::kWalking)
        {
            distances.push_back(first.distance);
            steps.push_back(first.step);
        }
    }
    ASSERT_GT(distances.size(), 90u);
    // Every cell is held for 1500 ms (16 samples spanning it) after a walk of 35 units.
    size_t i = 0;
    s32 rests = 0;
    while (i < distances.size())
    {
        size_t j = i;
        while (j + 1 < distances.size() && distances[j + 1] == distances[i])
            ++j;
        if (j > i)
        {
            if (j + 1 < distances.size())
            {
                EXPECT_EQ((j - i) * 100, 1500u) << "rest at " << distances[i];
                ++rests;
            }
            EXPECT_FLOAT_EQ(std::fmod(distances[i], 35.0f), 0.0f);
        }
        i = j + 1;
    }
    EXPECT_GE(rests, 2);
    // The frame it stops rising it stands at the start; 10 units in 800 ms from there.
    EXPECT_FLOAT_EQ(distances[0], 0.0f);
    EXPECT_FLOAT_EQ(distances[1], 100.0f * 0.0125f);
    const CVector2 at = zombies->GetZombieClip(1, Zombies::kWalkClip)->GetPosition();
    EXPECT_FLOAT_EQ(at.X, static_cast<float>(ZombieStartOf(1).X) - schedule[0].distance);
    // Zombie 5 on row 2 has met rake 1 on its slot 1 by now.
    EXPECT_EQ(schedule[2].state, Zombies::kKnocked);
}

// A rake dropped where a zombie starts its next step catches it; engaged, it cannot be picked up
// and lets a second zombie pass until it is freed 2400 ms into the knock-away.
TEST_F(ZombieRig, ARakeCatchesOneZombieAtATime)
{
    Zombies* zombies = Open();
    ASSERT_NE(zombies, nullptr);
    // Zombie 0 follows zombie 1 on row 0 by 200 ms.
    zombies->GetSpawn(6).spawnTime = 700;
    PastCountdown(*zombies);
    const Zombies::SSpawn& first = zombies->GetSchedule()[0];
    const Zombies::SSpawn& second = zombies->GetSchedule()[6];
    // Rake 1 onto row 0, slot 2.
    MoveRake(*zombies, 1, 0, 2);
    EXPECT_EQ(zombies->GetRakeCell(1), CPoint2i(0, 2));
    EXPECT_EQ(zombies->GetRakeEngaged(1), Zombies::kRakeFree);
    s32 caughtAt = -1;
    for (s32 t = 0; t < 200 && caughtAt < 0; ++t)
    {
        Frame(100);
        if (first.state == Zombies::kKnocked)
            caughtAt = t;
    }
    ASSERT_GE(caughtAt, 0);
    EXPECT_EQ(first.step, 2);
    EXPECT_EQ(zombies->GetRakeEngaged(1), Zombies::kRakeKnocking);
    EXPECT_TRUE(Hidden(zombies->GetRake(1)));
    EXPECT_FALSE(Hidden(zombies->GetZombieClip(1, Zombies::kKickClip)));
    EXPECT_TRUE(Hidden(zombies->GetZombieClip(1, Zombies::kWalkClip)));
    EXPECT_EQ(zombies->HitRake(Rounded(Zombies::RakePosition(0, 2))), -1);
    // The follower starts its step on the same cell and walks on.
    Frame(100);
    Frame(100);
    Frame(100);
    EXPECT_EQ(second.state, Zombies::kWalking);
    EXPECT_EQ(second.step, 3);
    // Freed at 2400 ms.
    while (first.time < 2300)
        Frame(100);
    EXPECT_EQ(zombies->GetRakeEngaged(1), Zombies::kRakeKnocking);
    Frame(100);
    EXPECT_EQ(zombies->GetRakeEngaged(1), Zombies::kRakeFree);
    EXPECT_FALSE(Hidden(zombies->GetRake(1)));
    EXPECT_FALSE(first.finished);
    Wait(700);
    EXPECT_TRUE(first.finished);
    EXPECT_TRUE(Hidden(zombies->GetZombieClip(1, Zombies::kKickClip)));
}

// A rake dropped just behind a zombie lands one cell on, here the cell of the rake knocking the
// zombie ahead away, and catches the follower there: each knock-away gives back its own rake, so
// both come back.
TEST_F(ZombieRig, TwoRakesSharingACellBothComeBack)
{
    Zombies* zombies = Open();
    ASSERT_NE(zombies, nullptr);
    zombies->GetSpawn(6).spawnTime = 700;
    PastCountdown(*zombies);
    const Zombies::SSpawn& first = zombies->GetSchedule()[0];
    const Zombies::SSpawn& second = zombies->GetSchedule()[6];
    MoveRake(*zombies, 1, 0, 2);
    while (first.state != Zombies::kKnocked)
        Frame(100);
    ASSERT_EQ(second.state, Zombies::kWalking);
    ASSERT_EQ(second.step, 2);
    MoveRake(*zombies, 0, 0, 1);
    EXPECT_EQ(zombies->GetRakeCell(0), CPoint2i(0, 2));
    for (s32 i = 0; i < 5 && second.state != Zombies::kKnocked; ++i)
        Frame(100);
    ASSERT_EQ(second.state, Zombies::kKnocked);
    EXPECT_EQ(zombies->GetRakeEngaged(0), Zombies::kRakeKnocking);
    while (!second.finished)
        Frame(100);
    for (s32 rake = 0; rake < 2; ++rake)
    {
        EXPECT_EQ(zombies->GetRakeEngaged(rake), Zombies::kRakeFree) << rake;
        EXPECT_FALSE(Hidden(zombies->GetRake(rake))) << rake;
    }
}

// Carrying: the pick shows "rake_kick" 60 above the press and hides the cursor; the carried
// rake follows the mouse; put back on its own cell it is accepted there; a drop near the other
// rake lands on a free cell beside it.
TEST_F(ZombieRig, CarryingAndDroppingARake)
{
    Zombies* zombies = Open();
    ASSERT_NE(zombies, nullptr);
    PastCountdown(*zombies);
    const CPoint2i grip = Rounded(zombies->GetRake(0)->GetPosition());
    ClickAt(grip);
    ASSERT_EQ(zombies->GetCarried(), 0);
    EXPECT_EQ(zombies->GetRakeEngaged(0), Zombies::kRakeCarried);
    EXPECT_TRUE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_FALSE(Hidden(zombies->GetRakeKick()));
    EXPECT_TRUE(Hidden(zombies->GetRake(0)));
    EXPECT_EQ(zombies->GetRakeKick()->GetPosition(), CVector2(static_cast<float>(grip.X), static_cast<float>(grip.Y - 60)));
    MoveTo(CPoint2i(grip.X - 30, grip.Y + 20));
    Frame(100);
    EXPECT_EQ(zombies->GetRakeKick()->GetPosition(), CVector2(static_cast<float>(grip.X - 30), static_cast<float>(grip.Y - 40)));
    // Back on its own cell.
    const CVector2 own = Zombies::RakePosition(5, 0);
    ClickAt(Rounded(CVector2(own.X, own.Y - 10.0f)));
    EXPECT_EQ(zombies->GetCarried(), -1);
    EXPECT_EQ(zombies->GetRakeCell(0), CPoint2i(5, 0));
    EXPECT_EQ(zombies->GetRakeEngaged(0), Zombies::kRakeFree);
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    EXPECT_TRUE(Hidden(zombies->GetRakeKick()));
    // Onto the other rake's cell: the nearest free cell instead.
    MoveRake(*zombies, 0, 2, 1);
    EXPECT_NE(zombies->GetRakeCell(0), CPoint2i(2, 1));
    EXPECT_EQ(zombies->GetRakeCell(0).X, 2);
    EXPECT_EQ(zombies->GetRake(0)->GetFlipFlags() & 1, 0);
    // A press on no rake is not handled.
    EXPECT_FALSE(zombies->OnMouseDown(CPoint2i(100, 700)));
}

// No zombie caught: one walks past step 7 and attacks its house; the game is lost, a rake carried
// then goes back to its cell at a click, the zombies sink, the house recovers, and the countdown
// starts again with the rakes where they were.
TEST_F(ZombieRig, AZombieAtItsHouseLosesTheGame)
{
    Zombies* zombies = Open({{"hide_speed", "100"}});
    ASSERT_NE(zombies, nullptr);
    PastCountdown(*zombies);
    MoveRake(*zombies, 1, 3, 4);
    MoveRake(*zombies, 0, 4, 5);
    const Zombies::SSpawn& first = zombies->GetSchedule()[0];
    // Dropped on the last cell with the zombie one step past it, the rake stays on the row.
    while (first.state != Zombies::kWalking || first.step < 6)
        Frame(100);
    MoveRake(*zombies, 1, 0, 5);
    EXPECT_EQ(zombies->GetRakeCell(1), CPoint2i(0, 5));
    for (s32 i = 0; i < 400 && first.state != Zombies::kAttacking; ++i)
        Frame(100);
    ASSERT_EQ(first.state, Zombies::kAttacking);
    EXPECT_EQ(first.step, 8);
    EXPECT_FALSE(Hidden(zombies->GetZombieClip(1, Zombies::kFightClip)));
    // Carry a rake into the loss.
    ClickAt(Rounded(zombies->GetRake(0)->GetPosition()));
    ASSERT_EQ(zombies->GetCarried(), 0);
    for (s32 i = 0; i < 20 && zombies->GetPhase() == Zombies::kPlaying; ++i)
        Frame(100);
    ASSERT_EQ(zombies->GetPhase(), Zombies::kLostKnocking);
    EXPECT_EQ(zombies->GetHouseDamage(0), 1000);
    EXPECT_FALSE(Hidden(zombies->GetPhaseClip(1)));
    EXPECT_TRUE(zombies->OnMouseDown(CPoint2i(400, 700)));
    EXPECT_EQ(zombies->GetCarried(), -1);
    EXPECT_EQ(zombies->GetRakeCell(0), CPoint2i(4, 5));
    EXPECT_FALSE(Hidden(zombies->GetRake(0)));
    EXPECT_FALSE(lv::gui::CCursorManager::Instance().IsHidden());
    for (s32 i = 0; i < 17; ++i)
        Frame(100);
    ASSERT_EQ(zombies->GetPhase(), Zombies::kSinking);
    const float before = zombies->GetZombieClip(1, Zombies::kFightClip)->GetPosition().Y;
    Frame(100);
    EXPECT_FLOAT_EQ(zombies->GetZombieClip(1, Zombies::kFightClip)->GetPosition().Y, before + 10.0f);
    EXPECT_EQ(zombies->GetHouseDamage(0), 900);
    for (s32 i = 0; i < 30 && zombies->GetPhase() == Zombies::kSinking; ++i)
        Frame(100);
    EXPECT_EQ(zombies->GetPhase(), Zombies::kCountdown);
    EXPECT_EQ(zombies->GetHouseDamage(0), 0);
    EXPECT_EQ(zombies->GetRakeCell(0), CPoint2i(4, 5));
    EXPECT_EQ(zombies->GetRakeCell(1), CPoint2i(0, 5));
    for (const Zombies::SSpawn& spawn : zombies->GetSchedule())
        EXPECT_FALSE(spawn.spawned);
    EXPECT_TRUE(Hidden(zombies->GetZombieClip(1, Zombies::kFightClip)));
    EXPECT_FALSE(Hidden(zombies->GetPhaseClip(0)));
    EXPECT_FALSE(zombies->IsDone());
}

// A dropped rake flashes while a zombie is one or two steps past its cell; sampled over the whole
// flash its alpha stays within 0..255 (the formula's raw value passes 255 while the sine is
// negative).
TEST_F(ZombieRig, TheFlashStaysWithinTheColourRange)
{
    bool above = false;
    for (s32 t = 0; t <= 700; ++t)
    {
        const double raw = 255.0 - std::trunc(255.0 * std::sin(2.0 * std::numbers::pi * 2.0 * t / 700.0));
        above = above || raw > 255.0;
        const s32 alpha = Zombies::FlashAlpha(static_cast<float>(t), 700.0f);
        EXPECT_GE(alpha, 0) << t;
        EXPECT_LE(alpha, 255) << t;
    }
    EXPECT_TRUE(above);

    Zombies* zombies = Open({{"flash_time", "700"}});
    ASSERT_NE(zombies, nullptr);
    PastCountdown(*zombies);
    const Zombies::SSpawn& first = zombies->GetSchedule()[0];
    while (first.state != Zombies::kWalking || first.step < 3)
        Frame(100);
    // Two steps past slot 1 (a zombie one step past would push the drop one cell on).
    MoveRake(*zombies, 1, 0, first.step - 2);
    ASSERT_EQ(zombies->GetRakeFlash(1), 700.0f);
    for (s32 i = 0; i < 8; ++i)
    {
        Frame(100);
        const s32 alpha = zombies->GetRake(1)->GetColor().A;
        EXPECT_GE(alpha, 0) << i;
        EXPECT_LE(alpha, 255) << i;
    }
    EXPECT_EQ(zombies->GetRakeFlash(1), 0.0f);
    EXPECT_EQ(zombies->GetRake(1)->GetColor().A, 255);
}

// A scripted defence: each frame every free rake not waiting for a zombie is carried onto the
// cell of the walking zombie nearest its house. It knocks all 21 away without a loss; "anim_win"
// plays and the minigame completes.
TEST_F(ZombieRig, AScriptedDefenceWins)
{
    Zombies* zombies = Open();
    ASSERT_NE(zombies, nullptr);
    PastCountdown(*zombies);
    const std::vector<Zombies::SSpawn>& schedule = zombies->GetSchedule();
    Played();
    bool winSeen = false;
    s32 frames = 0;
    for (s32 frame = 0; frame < 900 && LiveOf<Zombies>(); ++frame)
    {
        frames = frame;
        ASSERT_NE(zombies->GetPhase(), Zombies::kLostKnocking) << "lost at frame " << frame;
        if (zombies->GetPhase() == Zombies::kWon)
        {
            winSeen = winSeen || !Hidden(zombies->GetPhaseClip(2));
        }
        else if (zombies->GetPhase() == Zombies::kPlaying)
        {
            const auto waiting = [&](s32 rake) {
                const CPoint2i cell = zombies->GetRakeCell(rake);
                for (const Zombies::SSpawn& s : schedule)
                    if (s.spawned && !s.finished && s.state == Zombies::kWalking && s.zombie / 2 == cell.X &&
                        s.step == cell.Y)
                        return true;
                return false;
            };
            for (s32 rake = 0; rake < 2; ++rake)
            {
                if (zombies->GetRakeEngaged(rake) != Zombies::kRakeFree || waiting(rake))
                    continue;
                // The most urgent walking zombie no rake waits for.
                const Zombies::SSpawn* target = nullptr;
                for (const Zombies::SSpawn& s : schedule)
                {
                    if (!s.spawned || s.finished || s.state != Zombies::kWalking || s.step < 0 || s.step > 5)
                        continue;
                    const CPoint2i other = zombies->GetRakeCell(1 - rake);
                    if (other == CPoint2i(s.zombie / 2, s.step))
                        continue;
                    if (!target || s.step > target->step)
                        target = &s;
                }
                if (target)
                    MoveRake(*zombies, rake, target->zombie / 2, target->step);
            }
        }
        Frame(100);
    }
    EXPECT_TRUE(winSeen);
    // The last zombie rises 53 s into play.
    EXPECT_GT(frames, 540);
    ExpectCompleted(Played());
    EXPECT_EQ(LiveOf<Zombies>(), nullptr);
}
