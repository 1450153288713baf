#include "game/minigames/MinigamePhysics.h"

#include "MinigameRig.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "gui/CursorManager.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"

#include <map>

using namespace minigamerig;

namespace {

using Physics = game::MinigamePhysics;

// The chain's clips last 2000 ms, the fuse 1500 ms, the button's 500 ms.
const char kPhysicsClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="physics_chain" w="40" h="40">
  <image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="2000" p="0 40"/></image>
</Clip>
<Clip id="physics_fuse" w="40" h="40">
  <image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1500" p="0 40"/></image>
</Clip>
<Clip id="physics_button" w="80" h="80">
  <image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="500" p="0 10"/></image>
</Clip>
</clips>)";

const char* const kPhysicsSounds[] = {
    "locations_park_m11_ruins_archer",       "locations_park_m11_ruins_weight_button",
    "locations_park_m11_ruins_weight_false", "locations_park_m11_ruins_weight_swing",
    "locations_park_m11_ruins_bucket",       "locations_park_m11_ruins_archer_false",
    "locations_park_m11_ruins_fuse",         "locations_park_m11_ruins_cannon_false",
    "locations_park_m11_ruins_cannon",       "locations_park_m11_ruins_cannon_wall",
    "locations_park_m11_ruins_start_reset",  "gui_take_cursor",
    "locations_park_m11_ruins_place_part",   "gui_mini_game_completed"};

// Part i stands in the machine at (200 + 150 i, 250) and starts at (200 + 150 i, 550); shadows
// 6 units lower right. The bucket's copy is a clip. The start button is at (1200, 650).
CPoint2i MachineAt(s32 part)
{
    return CPoint2i(200 + 150 * part, 250);
}
CPoint2i StartAt(s32 part)
{
    return CPoint2i(200 + 150 * part, 550);
}
const CPoint2i kStartButton(1200, 650);

std::string PhysicsObjects()
{
    std::string objects;
    for (s32 i = 0; i < Physics::kPartCount; ++i)
    {
        const std::string name = Physics::kPartNames[i];
        const std::string g = std::to_string(i);
        const CPoint2i m = MachineAt(i), s = StartAt(i);
        objects += SolidImage(name, "pm" + g, m);
        objects += SolidImage(name + "_shadow", "pms" + g, m + CPoint2i(6, 6));
        if (i == Physics::kBucket)
            objects += Clip(name + "_copy1", "pc" + g, "piece_anim", s, "80 80");
        else
            objects += SolidImage(name + "_copy1", "pc" + g, s);
        objects += SolidImage(name + "_shadow_copy1", "pcs" + g, s + CPoint2i(6, 6));
        objects += Area("area_" + name, "am" + g, m.X, m.Y, 30);
        objects += Area("area_" + name + "_copy1", "ac" + g, s.X, s.Y, 30);
    }
    s32 n = 0;
    for (const auto& group : Physics::kGroupClipNames)
        for (const char* clip : group)
            if (clip)
            {
                ++n;
                objects += Clip(clip, "pg" + std::to_string(n),
                                std::string(clip) == "anim_cannon_fuse" ? "physics_fuse" : "physics_chain",
                                CPoint2i(100 + 40 * n, 100), "40 40");
            }
    objects += Clip("anim_cannon", "pk1", "physics_chain", CPoint2i(600, 100), "40 40");
    objects += Clip("anim_lever_rope", "pk2", "physics_chain", CPoint2i(640, 100), "40 40");
    const char* buttons[] = {"anim_start_up", "anim_start_down", "anim_reset_up", "anim_reset_down"};
    for (s32 b = 0; b < 4; ++b)
        objects += Clip(buttons[b], "pb" + std::to_string(b), "physics_button", kStartButton, "80 80");
    objects += Area("area_start", "pst", kStartButton.X, kStartButton.Y, 40);
    objects += SolidImage("hint_target", "pht", CPoint2i(60, 700));
    return objects;
}

class PhysicsRig : public MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        LoadClipsWith(kPhysicsClips);
        // Long enough to be still playing when a reset stops them.
        DeclareNamedSounds({std::begin(kPhysicsSounds), std::end(kPhysicsSounds)}, 100.0);
    }

    Physics* Open()
    {
        StartQuestXml(PuzzleRoomQuestXml(PhysicsObjects(), minigametest::Block("b1", "m11_physics_objects",
                                                                                {{"hint_obj", "hint_target"},
                                                                                 {"say_hint", "901"}})));
        OpenPuzzleScene("puzzle_room");
        MakeSolidTileOpaque();
        return LiveOf<Physics>();
    }
    // A press and release at a scene point of the room.
    void Tap(const CPoint2i& point)
    {
        ClickAt(ToScreen("puzzle_room", point));
        Frame(50);
    }
    void Carry(s32 part, const CPoint2i& to)
    {
        Tap(StartAt(part));
        Tap(to);
    }
    void CarryIn(Physics* puzzle, std::initializer_list<s32> parts)
    {
        for (s32 part : parts)
        {
            Carry(part, MachineAt(part));
            ASSERT_TRUE(puzzle->IsInPlace(part)) << part;
        }
    }
    // Presses the start button and runs 50 ms frames until the chain has run `chain` ms, noting
    // the chain time each sound was first heard at.
    void RunChainTo(Physics* puzzle, s32 chain)
    {
        if (puzzle->GetState() == Physics::kIdle)
            Tap(kStartButton);
        for (s32 guard = 0; guard < 1000 && puzzle->GetChainElapsed() < chain && !puzzle->IsDone(); ++guard)
        {
            Frame(50);
            for (const std::string& name : Played())
                if (!Heard.count(name))
                    Heard[name] = puzzle->GetChainElapsed();
        }
    }
    static bool IsShown(qe::CSceneObject* object) { return !object->HasFlags(qe::CSceneObject::kHidden); }
    // The time the clip's first track stands at.
    static s32 ClipTime(qe::CClipObject* clip)
    {
        CClipObjectIterator it = clip->GetClip().GetObjectIterator();
        return it.IsAtEnd() ? -1 : (*it)->GetCurrentTime();
    }

    std::map<std::string, s32> Heard;
};

} // namespace

// The six parts carried in and the start pressed: every sound of the full run once at its delay,
// the machine through its states, and the completion more than 6200 ms after the run finished.
TEST_F(PhysicsRig, SolvedWithEveryPartInItsPlace)
{
    Physics* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_FALSE(Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable);
    EXPECT_EQ(puzzle->GetHintObject(""), Scene("puzzle_room")->FindObject("hint_target"));
    CarryIn(puzzle, {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(puzzle->AreAllInPlace());
    Played();
    Heard.clear();
    Tap(kStartButton);
    EXPECT_EQ(puzzle->GetState(), Physics::kStartPressed);
    // Parts cannot be taken while the machine runs with all six in.
    EXPECT_TRUE(puzzle->OnMouseDown(ToScreen("puzzle_room", MachineAt(0))));
    EXPECT_EQ(puzzle->GetSourcePlace(), -1);
    s32 finishedAt = -1;
    for (s32 guard = 0; guard < 1000 && !puzzle->IsDone(); ++guard)
    {
        Frame(50);
        if (finishedAt < 0 && puzzle->GetState() == Physics::kRunFinished)
            finishedAt = puzzle->GetChainElapsed();
        for (const std::string& name : Played())
            Heard.emplace(name, puzzle->GetChainElapsed());
    }
    ASSERT_TRUE(puzzle->IsDone());
    ASSERT_GE(finishedAt, 0);
    EXPECT_GT(puzzle->GetChainElapsed() - finishedAt, Physics::kCompleteDelay);
    const std::pair<const char*, s32> expected[] = {
        {"locations_park_m11_ruins_archer", 0},    {"locations_park_m11_ruins_weight_button", 1000},
        {"locations_park_m11_ruins_fuse", 0},      {"locations_park_m11_ruins_cannon", 2000},
        {"locations_park_m11_ruins_weight_swing", 7000}, {"locations_park_m11_ruins_bucket", 9000}};
    ASSERT_EQ(puzzle->GetSchedule().size(), 6u);
    for (const auto& [name, delay] : expected)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Heard.count(name));
        EXPECT_GE(Heard[name], delay);
        EXPECT_LT(Heard[name], delay + 50 + 1);
    }
    for (const char* wrong : {"locations_park_m11_ruins_archer_false", "locations_park_m11_ruins_weight_false",
                              "locations_park_m11_ruins_cannon_false", "locations_park_m11_ruins_cannon_wall"})
        EXPECT_FALSE(Heard.count(wrong)) << wrong;
    size_t completed = 0, archer = 0;
    for (const auto& voice : Pool.m_Voices)
    {
        completed += voice->m_OpenedFile.find("gui_mini_game_completed") != std::string::npos;
        archer += voice->m_OpenedFile.find("ruins_archer.ogg") != std::string::npos;
    }
    EXPECT_EQ(completed, 1u);
    EXPECT_EQ(archer, 1u);
    EXPECT_TRUE(IsShown(puzzle->GetGroupClip(3, 3)));
    // The minigame is gone a frame after its completion.
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("puzzle_room", "b1")->IsDone());
    EXPECT_EQ(LiveOf<Physics>(), nullptr);
    EXPECT_TRUE(Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable);
}

// Runs with parts missing: without the spring the archer misses, the boxing spring stays still
// and no kick starts; with only spring and glove the boxing spring starts 1100 ms in and the kick
// without the swing at 7000 ms.
TEST_F(PhysicsRig, PartialRunsFollowThePartsInPlace)
{
    {
        SCOPED_TRACE("no spring");
        Physics* puzzle = Open();
        ASSERT_NE(puzzle, nullptr);
        CarryIn(puzzle, {1, 2, 3, 4, 5});
        Played();
        Heard.clear();
        RunChainTo(puzzle, 8000);
        EXPECT_TRUE(Heard.count("locations_park_m11_ruins_archer_false"));
        EXPECT_FALSE(Heard.count("locations_park_m11_ruins_archer"));
        EXPECT_EQ(ClipTime(puzzle->GetGroupClip(1, 1)), 0);
        EXPECT_FALSE(IsShown(puzzle->GetGroupClip(1, 0)));
        for (s32 j = 0; j < 4; ++j)
            EXPECT_FALSE(IsShown(puzzle->GetGroupClip(3, j))) << j;
        EXPECT_FALSE(puzzle->IsDone());
    }
    {
        SCOPED_TRACE("spring and glove");
        Physics* puzzle = Open();
        ASSERT_NE(puzzle, nullptr);
        CarryIn(puzzle, {0, 1});
        Played();
        Heard.clear();
        RunChainTo(puzzle, 1100);
        EXPECT_EQ(puzzle->GetChainElapsed(), 1100);
        EXPECT_TRUE(IsShown(puzzle->GetGroupClip(1, 0)));
        EXPECT_EQ(ClipTime(puzzle->GetGroupClip(1, 0)), 0);
        RunChainTo(puzzle, 1600);
        EXPECT_EQ(ClipTime(puzzle->GetGroupClip(1, 0)), 500);
        RunChainTo(puzzle, 6950);
        EXPECT_FALSE(IsShown(puzzle->GetGroupClip(3, 0)));
        RunChainTo(puzzle, 7300);
        EXPECT_TRUE(IsShown(puzzle->GetGroupClip(3, 0)));
        EXPECT_EQ(ClipTime(puzzle->GetGroupClip(3, 0)), 300);
        EXPECT_TRUE(Heard.count("locations_park_m11_ruins_weight_false"));
        EXPECT_FALSE(Heard.count("locations_park_m11_ruins_fuse"));
    }
}

// Every part not in its machine place, never-moved ones too, falls 100 units in the first second
// of the chain and 400 after two, shadow with it; a part in its place stays.
TEST_F(PhysicsRig, PartsOutOfTheMachineFall)
{
    Physics* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    CarryIn(puzzle, {0});
    // The candle's copy put into the glove's machine place: not its own, so it falls too.
    Carry(Physics::kCandle, MachineAt(Physics::kGlove));
    ASSERT_EQ(puzzle->GetContent(2 * Physics::kGlove), 2 * Physics::kCandle + 1);
    for (const auto& [chain, fall] : {std::pair<s32, float>{1000, 100.0f}, std::pair<s32, float>{2000, 400.0f}})
    {
        RunChainTo(puzzle, chain);
        ASSERT_EQ(puzzle->GetChainElapsed(), chain);
        for (s32 k = 0; k < Physics::kPlaceCount; ++k)
        {
            const s32 c = puzzle->GetContent(k);
            if (c < 0)
                continue;
            SCOPED_TRACE(k);
            const float drop = c == k + 1 ? 0.0f : fall;
            EXPECT_NEAR(puzzle->LookObject(c)->GetPosition().Y, std::trunc(puzzle->GetPlacePosition(k).Y + drop), 0.51f);
            EXPECT_NEAR(puzzle->LookShadow(c)->GetPosition().Y, puzzle->GetShadowPosition(k).Y + drop, 0.01f);
        }
    }
}

// Drops: anywhere but a machine place or the part's own start place it stays held; on an
// occupied machine place the two swap and the displaced part cannot go back to the start place
// of the part that displaced it; back on its own start place it is let go.
TEST_F(PhysicsRig, DropsSwapsAndReturns)
{
    Physics* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    Played();
    Tap(StartAt(Physics::kSpring));
    EXPECT_EQ(puzzle->GetSourcePlace(), 1);
    EXPECT_NE(puzzle->GetHeldImage(), nullptr);
    EXPECT_FALSE(IsShown(puzzle->LookObject(1)));
    EXPECT_EQ(CountPlayed(Played(), "gui_take_cursor"), 1u);
    for (const CPoint2i& elsewhere : {CPoint2i(700, 400), StartAt(Physics::kGlove), kStartButton})
    {
        Tap(elsewhere);
        EXPECT_EQ(puzzle->GetSourcePlace(), 1);
    }
    Tap(StartAt(Physics::kSpring));
    EXPECT_EQ(puzzle->GetSourcePlace(), -1);
    EXPECT_TRUE(IsShown(puzzle->LookObject(1)));
    EXPECT_EQ(puzzle->LookObject(1)->GetPosition(), puzzle->GetPlacePosition(1));
    EXPECT_EQ(CountPlayed(Played(), "locations_park_m11_ruins_place_part"), 1u);

    // The glove into the spring's machine place, then the spring onto it: they swap.
    Carry(Physics::kGlove, MachineAt(Physics::kSpring));
    ASSERT_EQ(puzzle->GetContent(0), 3);
    Tap(StartAt(Physics::kSpring));
    Tap(MachineAt(Physics::kSpring));
    EXPECT_EQ(puzzle->GetContent(0), 1);
    EXPECT_EQ(puzzle->GetHeldCode(), 3);
    EXPECT_EQ(puzzle->GetSourcePlace(), 1);
    EXPECT_TRUE(puzzle->IsMoved(Physics::kGlove));
    EXPECT_FALSE(IsShown(puzzle->LookObject(3)));
    // The glove cannot go onto the spring's start place, nor its own.
    Tap(StartAt(Physics::kSpring));
    Tap(StartAt(Physics::kGlove));
    EXPECT_EQ(puzzle->GetHeldCode(), 3);
    Tap(MachineAt(Physics::kGlove));
    EXPECT_EQ(puzzle->GetSourcePlace(), -1);
    EXPECT_EQ(puzzle->GetContent(1), -1);
    EXPECT_TRUE(puzzle->IsInPlace(Physics::kSpring));
    EXPECT_TRUE(puzzle->IsInPlace(Physics::kGlove));

    // The bucket's copy is a clip: held as a clip, and the ring drawn without harm.
    Tap(StartAt(Physics::kBucket));
    EXPECT_NE(puzzle->GetHeldClip(), nullptr);
    EXPECT_EQ(puzzle->GetHeldImage(), nullptr);
    Frame(16);
    Tap(MachineAt(Physics::kBucket));
    EXPECT_TRUE(puzzle->IsInPlace(Physics::kBucket));
    EXPECT_EQ(puzzle->LookObject(11)->GetPosition(), puzzle->GetPlacePosition(10));
}

// A failed run finishes with the reset button; pressing it stops the sounds the run played and,
// once the button is down, puts every part back where it stood before the run. Until then the
// player's click on a part takes nothing.
TEST_F(PhysicsRig, ResetStopsTheSoundsAndReturnsTheParts)
{
    Physics* puzzle = Open();
    ASSERT_NE(puzzle, nullptr);
    CarryIn(puzzle, {0, 2});
    Played();
    RunChainTo(puzzle, 3400);
    for (s32 guard = 0; guard < 100 && puzzle->GetState() != Physics::kRunFinished; ++guard)
        Frame(50);
    ASSERT_EQ(puzzle->GetState(), Physics::kRunFinished);
    EXPECT_GT(puzzle->LookObject(3)->GetPosition().Y, puzzle->GetPlacePosition(3).Y + 400.0f);
    // Parts stay put while the run is finished.
    // The player's click on a part still standing in its machine place takes nothing.
    ClickAt(ToScreen("puzzle_room", MachineAt(0)));
    EXPECT_TRUE(puzzle->IsInPlace(0));
    EXPECT_FALSE(puzzle->OnMouseDown(ToScreen("puzzle_room", StartAt(1))));
    EXPECT_EQ(puzzle->GetHeldCode(), -1);
    EXPECT_EQ(puzzle->GetHeldImage(), nullptr);
    EXPECT_EQ(puzzle->GetHeldClip(), nullptr);
    EXPECT_EQ(puzzle->GetState(), Physics::kRunFinished);
    const auto busy = [this](const char* name) {
        for (const auto& voice : Pool.m_Voices)
            if (voice->m_OpenedFile.find(std::string(name) + ".ogg") != std::string::npos && !voice->m_File.empty() &&
                voice->m_State != CRecordingVoice::StateStopped)
                return true;
        return false;
    };
    EXPECT_TRUE(busy("locations_park_m11_ruins_archer"));
    EXPECT_TRUE(busy("locations_park_m11_ruins_cannon_false"));
    Tap(kStartButton);
    EXPECT_EQ(puzzle->GetState(), Physics::kResetPressed);
    for (s32 guard = 0; guard < 100 && puzzle->GetState() != Physics::kIdle; ++guard)
        Frame(50);
    ASSERT_EQ(puzzle->GetState(), Physics::kIdle);
    EXPECT_FALSE(busy("locations_park_m11_ruins_archer"));
    EXPECT_FALSE(busy("locations_park_m11_ruins_cannon_false"));
    EXPECT_TRUE(puzzle->GetSchedule().empty());
    for (s32 k = 0; k < Physics::kPlaceCount; ++k)
    {
        const s32 c = puzzle->GetContent(k);
        if (c < 0)
            continue;
        SCOPED_TRACE(k);
        EXPECT_EQ(puzzle->LookObject(c)->GetPosition(), puzzle->GetPlacePosition(k));
        EXPECT_EQ(puzzle->LookShadow(c)->GetPosition(), puzzle->GetShadowPosition(k));
    }
    EXPECT_TRUE(puzzle->IsInPlace(Physics::kSpring));
    EXPECT_TRUE(puzzle->IsInPlace(Physics::kCandle));
    // A part can be taken again.
    Tap(StartAt(Physics::kGlove));
    EXPECT_EQ(puzzle->GetSourcePlace(), 3);
}

// Snapping nudges by half a unit where the half size and the coordinate disagree on being whole.
TEST(PhysicsSnap, HalfUnitsWhereSizeAndPositionDisagree)
{
    struct SCase
    {
        float size, coordinate, expected;
    };
    qe::CImageObject object(nullptr);
    for (const SCase& c : {SCase{40, 100, 100}, SCase{40, 100.5f, 101}, SCase{41, 100, 100.5f}, SCase{41, 100.5f, 100.5f}})
    {
        object.SetSize(CVector2(c.size, c.size));
        const CVector2 p = Physics::SnapPosition(CVector2(c.coordinate, c.coordinate), &object);
        EXPECT_FLOAT_EQ(p.X, c.expected) << c.size << " " << c.coordinate;
        EXPECT_FLOAT_EQ(p.Y, c.expected);
    }
}
