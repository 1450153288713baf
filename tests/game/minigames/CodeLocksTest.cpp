// The wheel code locks (the clock with a date, the flower, heart, three-lever and three-wheel
// locks), each in a 600 x 400 miniscene of its own objects, driven through the dispatcher.
#include "game/minigames/ClockWithDataMinigame.h"
#include "game/minigames/FlowerCode.h"
#include "game/minigames/HeartCodeMinigame.h"
#include "game/minigames/S14CodeLock.h"
#include "game/minigames/S26CodeLock.h"

#include "MinigameRig.h"
#include "graphics/LogCapture.h"

#include "game/hud/HudSpeechBubble.h"
#include "graphics/ImageHandle.h"
#include "anim/ClipObject.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"

#include <numbers>
#include <set>

using namespace minigamerig;

namespace {

using Omit = std::set<std::string>;

std::string Keep(const Omit& omit, const std::string& name, const std::string& xml)
{
    return omit.count(name) ? std::string() : xml;
}

std::string Image(const std::string& id, const std::string& guid, CPoint2i centre, const char* size)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"windows_button\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"" + size + "\"/>";
}

// Wheels prefix1... at (100 + 100 i, 150) and press areas at (100 + 100 i, 300).
CPoint2i CodePress(s32 wheel)
{
    return CPoint2i(100 + 100 * wheel, 300);
}
std::string CodeObjects(const char* wheel, const char* area, s32 count, const Omit& omit)
{
    std::string objects;
    for (s32 i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i + 1);
        objects +=
            Keep(omit, wheel + n,
                 Clip(wheel + n, "w" + std::to_string(i + 10), "wheel_anim", CPoint2i(100 + 100 * i, 150), "60 100"));
        objects +=
            Keep(omit, area + n, Area(area + n, "a" + std::to_string(i + 10), CodePress(i).X, CodePress(i).Y, 30));
    }
    return objects;
}

// The clock: number n at (60 + 80 (n - 1), 100) over its area at y 200, the month at 470 and the
// day at 545 the same way, the hands at (150, 330) and (350, 330).
const CPoint2i kClockRows[] = {{60, 200},  {140, 200}, {220, 200}, {300, 200}, {380, 200},
                               {470, 200}, {150, 330}, {350, 330}, {545, 200}};
std::string ClockObjects(const Omit& omit)
{
    std::string objects;
    for (s32 i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i + 1);
        const s32 x = kClockRows[i].X;
        objects += Keep(omit, "number" + n, Clip("number" + n, "n" + n, "wheel_anim", CPoint2i(x, 100), "60 100"));
        objects += Keep(omit, "area_time" + n, Area("area_time" + n, "t" + n, x, 200, 30));
    }
    objects += Clip("month", "m1", "wheel_anim", CPoint2i(470, 100), "60 100") + Area("area_month", "m2", 470, 200, 30);
    objects += Clip("day", "d1", "wheel_anim", CPoint2i(545, 100), "50 100") + Area("area_day", "d2", 545, 200, 25);
    objects += Image("arrow1", "h1", kClockRows[6], "20 60") + Image("arrow2", "h2", kClockRows[7], "20 60");
    return objects;
}

std::string LeverObjects(const Omit& omit)
{
    std::string objects = CodeObjects("code", "area_press_", 3, omit);
    for (s32 i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        objects += Image("lever_" + n, "l" + n, CPoint2i(100 + 100 * i, 360), "20 30");
        objects += Image("lever_pushed_" + n, "k" + n, CPoint2i(100 + 100 * i, 375), "20 20");
    }
    return objects;
}

struct SLockCase
{
    const char* title;
    const char* minigame;
    std::string (*objects)(const Omit& omit);
    // The scene points pressed, row by row, and how often from the start to open the lock.
    std::vector<CPoint2i> rows;
    std::vector<s32> presses;
    // The sound of an accepted press on each row (empty for none).
    std::vector<std::string> pressSounds;
    bool completionSound;
    // One wheel and another row's area left out of the bad-input scene.
    std::string missingWheel, missingArea;
    s32 (*value)(game::CMinigame* lock, s32 row);
    bool (*busy)(game::CMinigame* lock);
    bool (*done)(game::CMinigame* lock);
};

void PrintTo(const SLockCase& c, std::ostream* os)
{
    *os << c.title;
}

template <typename T> s32 WheelValue(game::CMinigame* lock, s32 row)
{
    return static_cast<T*>(lock)->GetWheels().GetValue(row);
}
template <typename T> bool WheelBusy(game::CMinigame* lock)
{
    return static_cast<T*>(lock)->GetWheels().IsTurning();
}
template <typename T> bool LockDone(game::CMinigame* lock)
{
    return static_cast<T*>(lock)->IsDone();
}
s32 ClockValue(game::CMinigame* lock, s32 row)
{
    auto* clock = static_cast<game::ClockWithDataMinigame*>(lock);
    if (row < 5)
        return clock->GetNumber(row);
    if (row == 5)
        return clock->GetMonth();
    return row == 8 ? clock->GetDay() : clock->GetHand(row - 6);
}
bool ClockBusy(game::CMinigame* lock)
{
    return static_cast<game::ClockWithDataMinigame*>(lock)->IsBusy();
}

template <typename T>
SLockCase CodeCase(const char* title, const char* minigame, std::string (*objects)(const Omit&),
                   std::vector<s32> presses, const char* sound, std::string wheel, std::string area)
{
    std::vector<CPoint2i> rows;
    for (size_t i = 0; i < presses.size(); ++i)
        rows.push_back(CodePress(static_cast<s32>(i)));
    return SLockCase{title,         minigame,     objects,
                     rows,          presses,      std::vector<std::string>(presses.size(), sound ? sound : ""),
                     true,          wheel,        area,
                     WheelValue<T>, WheelBusy<T>, LockDone<T>};
}

std::vector<SLockCase> Cases()
{
    const std::string code = "locations_park_m02_park_code", arrow = "locations_park_m02_park_arrow";
    return {
        SLockCase{"Clock",
                  "m02_clock",
                  ClockObjects,
                  std::vector<CPoint2i>(kClockRows, kClockRows + 8),
                  {1, 8, 3, 6, 1, 5, 7, 9},
                  {code, code, code, code, code, code, arrow, arrow},
                  false,
                  "number1",
                  "area_time2",
                  ClockValue,
                  ClockBusy,
                  LockDone<game::ClockWithDataMinigame>},
        CodeCase<game::FlowerCode>(
            "Flower", "s05_flower_lock", [](const Omit& o) { return CodeObjects("symbols", "area_press_", 4, o); },
            {3, 5, 3, 2}, nullptr, "symbols1", "area_press_2"),
        CodeCase<game::HeartCodeMinigame>(
            "Heart", "heart_code", [](const Omit& o) { return CodeObjects("line_", "area_btn_", 4, o); }, {1, 3, 3, 3},
            "locations_park_m10_balloon_lock", "line_1", "area_btn_2"),
        CodeCase<game::S14CodeLock>("Lever", "s14_code_lock", LeverObjects, {3, 4, 4}, nullptr, "code1",
                                    "area_press_2"),
        CodeCase<game::S26CodeLock>(
            "ThreeWheel", "s26_code_lock", [](const Omit& o) { return CodeObjects("line_", "area_", 3, o); }, {3, 2, 3},
            nullptr, "line_1", "area_2"),
    };
}

std::string QuestWith(const std::string& objects, const std::string& block)
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="lock" guid="13" flags="2" size="600 400" work_area="0 0 600 400"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="13"><objects>)" +
           objects + "</objects><scripts>" + block + "</scripts></scene_content></quest_data>";
}

void MakeOpaque(lv::graphics::CImageHandle* image)
{
    if (!image)
        return;
    image->EnsurePixelCopy();
    for (u32 y = 0; y < image->GetHeight(); ++y)
        for (u32 x = 0; x < image->GetWidth(); ++x)
            if (u32* pixel = image->GetPixelAddress(x, y, 0))
                *pixel = 0xFFFFFFFFu;
}

class CodeLockRig : public MinigameRig
{
protected:
    game::CMinigame* Open(const SLockCase& lock, const Omit& omit = {},
                          const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        StartQuestXml(QuestWith(lock.objects(omit), minigametest::Block("c1", lock.minigame, args)));
        OpenPuzzleScene("lock");
        // The rig's button texture is never read from its file without drawing: an opaque pixel
        // copy lets the clock's hands take presses as the drawn game's do.
        for (const char* hand : {"arrow1", "arrow2"})
            if (auto* image = dynamic_cast<qe::CImageObject*>(Scene("lock")->FindObject(hand)))
                MakeOpaque(image->GetImage());
        return Host().GetLiveCount() > 0 ? dynamic_cast<game::CMinigame*>(Host().GetLive(0)) : nullptr;
    }
    CPoint2i At(const CPoint2i& scenePoint) { return ToScreen("lock", scenePoint); }
    // A press and the longest step of any lock (250 ms) in the largest frames the clock allows.
    void Press(const CPoint2i& scenePoint)
    {
        ClickAt(At(scenePoint));
        Frames(6, 50);
    }
};

float WheelShift(qe::CClipObject* wheel)
{
    return wheel->GetClip().FindObject("w")->GetPosition().Y;
}

class CodeLockCases : public CodeLockRig, public ::testing::WithParamInterface<SLockCase>
{
};

} // namespace

// The table's presses open each lock: the press sounds, the completion sound or none, the HUD
// hint locked while it runs and unlocked after, the block done on the next update.
TEST_P(CodeLockCases, SolvedByItsPresses)
{
    const SLockCase& c = GetParam();
    game::CMinigame* lock = Open(c);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(Hud().GetHint().IsLocked());
    Played();
    std::vector<std::string> expected;
    for (size_t row = 0; row < c.rows.size(); ++row)
        for (s32 k = 0; k < c.presses[row]; ++k)
        {
            ASSERT_FALSE(c.done(lock)) << row;
            ClickAt(At(c.rows[row]));
            // Until the turn ends: the lock completes on that frame and goes on the next update.
            for (s32 i = 0; i < 6 && c.busy(lock); ++i)
                Frame(50);
            if (!c.pressSounds[row].empty())
                expected.push_back(c.pressSounds[row]);
        }
    ASSERT_TRUE(c.done(lock));
    if (c.completionSound)
        expected.push_back("gui_mini_game_completed");
    EXPECT_EQ(Played(), expected);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
    Frames(2, 16);
    EXPECT_TRUE(BlockOf("lock", "c1")->IsDone());
    EXPECT_EQ(Host().GetLiveCount(), 0);
}

// A press during a turn is swallowed (no sound, no queue); a press off every area is not handled;
// the feedback corner toggles the bubble; leaving the scene unlocks the HUD hint.
TEST_P(CodeLockCases, CommonRules)
{
    const SLockCase& c = GetParam();
    game::CMinigame* lock = Open(c, {}, {{"feedback", "902"}, {"hint_obj", c.missingArea}});
    ASSERT_NE(lock, nullptr);
    Played();
    const s32 first = c.value(lock, 1);
    const s32 other = c.value(lock, 0);
    ClickAt(At(c.rows[1]));
    EXPECT_TRUE(c.busy(lock));
    Frame(16);
    ClickAt(At(c.rows[0]));
    EXPECT_TRUE(lock->OnMouseDown(At(c.rows[0])));
    EXPECT_EQ(Played().size(), c.pressSounds[1].empty() ? 0u : 1u);
    Frames(6, 50);
    EXPECT_FALSE(c.busy(lock));
    EXPECT_NE(c.value(lock, 1), first);
    EXPECT_EQ(c.value(lock, 0), other);
    EXPECT_FALSE(lock->OnMouseDown(At(CPoint2i(300, 20))));

    const CPoint2i corner(1366 - 60, 768 - 60);
    game::CHudSpeechBubble& bubble = Hud().GetSpeechBubble();
    ClickAt(corner);
    EXPECT_TRUE(bubble.IsActive());
    EXPECT_EQ(WString(bubble.GetText().GetText()), WString(u"Match the symbols"));
    EXPECT_TRUE(lock->OnMouseDown(corner));
    EXPECT_FALSE(bubble.IsActive());
    EXPECT_EQ(lock->GetHintObject(""), Scene("lock")->FindObject(c.missingArea.c_str()));

    EXPECT_TRUE(Hud().GetHint().IsLocked());
    Window->GetSceneStack().CloseScene("lock");
    Frames(2, 16);
    EXPECT_FALSE(Hud().GetHint().IsLocked());
}

// A scene lacking one wheel and another row's area: each is logged once, nothing crashes, that
// wheel cannot turn, the press on the missing area is not handled, the other wheels still turn.
TEST_P(CodeLockCases, MissingWheelAndArea)
{
    const SLockCase& c = GetParam();
    CScratchLogCapture log;
    game::CMinigame* lock = Open(c, {c.missingWheel, c.missingArea});
    ASSERT_NE(lock, nullptr);
    for (const std::string& name : {c.missingWheel, c.missingArea})
    {
        const std::string line = std::string("[game][2]: ") + c.minigame + ": scene object \"" + name + "\"";
        const std::string text = log.Text();
        const size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << name << "\n" << text;
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << name;
    }
    const s32 values[3] = {c.value(lock, 0), c.value(lock, 1), c.value(lock, 2)};
    Press(c.rows[0]);
    EXPECT_FALSE(lock->OnMouseDown(At(c.rows[1])));
    Frames(6, 50);
    Press(c.rows[2]);
    EXPECT_EQ(c.value(lock, 0), values[0]);
    EXPECT_EQ(c.value(lock, 1), values[1]);
    EXPECT_NE(c.value(lock, 2), values[2]);
    EXPECT_FALSE(c.busy(lock));
    // The hint still points at the first area when that one is present.
    lock->Deactivate();
    Frames(2, 16);
}

INSTANTIATE_TEST_SUITE_P(Locks, CodeLockCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SLockCase>& info) { return std::string(info.param.title); });

// The clock's steps: a hand step lasts 200 ms, a 120 ms frame moves a step by 50 ms only, and the
// wheels and hands wrap (number 2 from 9 to 0, the month after 11, the day after 3, a hand after
// 11); its completion is a skip.
TEST_F(CodeLockRig, ClockStepsAndWraps)
{
    game::CMinigame* base = Open(Cases()[0]);
    auto* clock = dynamic_cast<game::ClockWithDataMinigame*>(base);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetNumberLength(), 1000.0f);
    ClickAt(At(kClockRows[6]));
    Frame(120);
    EXPECT_EQ(clock->GetAnimationTime(), 50.0f);
    Frame(100);
    Frame(50);
    EXPECT_TRUE(clock->IsBusy());
    EXPECT_EQ(clock->GetHand(0), 1);
    EXPECT_NEAR(Scene("lock")->FindObject("arrow1")->GetAngle(), game::ClockWithDataMinigame::HandAngle(0, 1.75f),
                1e-4f);
    Frame(50);
    EXPECT_FALSE(clock->IsBusy());
    EXPECT_EQ(clock->GetHand(0), 2);
    EXPECT_NEAR(Scene("lock")->FindObject("arrow1")->GetAngle(), (2.6f / 12.0f) * 2.0f * std::numbers::pi_v<float>,
                1e-4f);

    const struct
    {
        s32 row, presses, expected;
    } wraps[] = {{1, 9, 0}, {5, 10, 0}, {8, 4, 0}, {7, 12, 3}};
    for (const auto& w : wraps)
    {
        for (s32 k = 0; k < w.presses; ++k)
            Press(kClockRows[w.row]);
        EXPECT_EQ(ClockValue(clock, w.row), w.expected) << w.row;
    }
    EXPECT_EQ(clock->GetHand(1), 3);
    Played();
    clock->Skip();
    EXPECT_TRUE(Played().empty());
}

// The flower lock: wheel 3 at 5 turns to 0; a frame longer than a sixth of the wheel ends a turn
// at once.
TEST_F(CodeLockRig, FlowerWrapsAndEndsLongFrames)
{
    auto* lock = dynamic_cast<game::FlowerCode*>(Open(Cases()[1]));
    ASSERT_NE(lock, nullptr);
    ClickAt(At(CodePress(2)));
    Frame(170);
    EXPECT_FALSE(lock->GetWheels().IsTurning());
    EXPECT_EQ(lock->GetWheels().GetValue(2), 0);
    EXPECT_NEAR(WheelShift(lock->GetWheels().GetClip(2)), 0.0f, 0.5f);
    ClickAt(At(CodePress(2)));
    Frame(100);
    EXPECT_TRUE(lock->GetWheels().IsTurning());
    // The rig's wheel moves 400 pixels over its 1000 ms.
    EXPECT_NEAR(WheelShift(lock->GetWheels().GetClip(2)), -40.0f, 0.5f);
}

// The lever lock shows the pulled lever while its wheel turns and the resting one after.
TEST_F(CodeLockRig, LeverShowsPulledDuringATurn)
{
    auto* lock = dynamic_cast<game::S14CodeLock*>(Open(Cases()[3]));
    ASSERT_NE(lock, nullptr);
    qe::CScene* scene = Scene("lock");
    EXPECT_TRUE(scene->FindObject("lever_pushed_2")->HasFlags(qe::CSceneObject::kHidden));
    ClickAt(At(CodePress(1)));
    Frame(50);
    EXPECT_TRUE(lock->IsLeverPulled(1));
    EXPECT_FALSE(scene->FindObject("lever_pushed_2")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_TRUE(scene->FindObject("lever_2")->HasFlags(qe::CSceneObject::kHidden));
    Frame(150);
    EXPECT_FALSE(lock->GetWheels().IsTurning());
    EXPECT_FALSE(lock->IsLeverPulled(1));
    EXPECT_FALSE(scene->FindObject("lever_2")->HasFlags(qe::CSceneObject::kHidden));
}

// Without the wheel whose length serves all (the last), the first present wheel's length serves.
TEST_F(CodeLockRig, TheLengthComesFromTheFirstPresentWheelWhenTheLastIsMissing)
{
    auto* lock = dynamic_cast<game::S26CodeLock*>(Open(Cases()[4], {"line_3"}));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetWheels().GetDuration(), 1000.0f);
    auto* clock = dynamic_cast<game::ClockWithDataMinigame*>(Open(Cases()[0], {"number5"}));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetNumberLength(), 1000.0f);
}

// The lever lock and the three-wheel lock start the turning wheel's clip on a press; the wheel is
// paused again on its new symbol when the turn ends.
TEST_F(CodeLockRig, LeverAndThreeWheelLocksPlayTheWheelOnAPress)
{
    for (const auto& [index, wheel] : {std::pair{3, "code2"}, std::pair{4, "line_2"}})
    {
        SCOPED_TRACE(wheel);
        auto* lock = dynamic_cast<game::MinigameCodeLock*>(Open(Cases()[static_cast<size_t>(index)]));
        ASSERT_NE(lock, nullptr);
        qe::CClipObject* clip = Scene("lock")->FindClipObject(wheel);
        ASSERT_NE(clip, nullptr);
        ASSERT_GT(clip->GetClip().GetObjectCount(), 0u);
        const auto state = [&] { return (*clip->GetClip().GetObjectIterator())->GetState(); };
        EXPECT_EQ(state(), lv::misc::anim::CClipObject::StatePaused);
        ClickAt(At(CodePress(1)));
        EXPECT_TRUE(lock->GetWheels().IsTurning());
        EXPECT_EQ(state(), lv::misc::anim::CClipObject::StatePlaying);
        Frame(50);
        EXPECT_EQ(state(), lv::misc::anim::CClipObject::StatePlaying);
        Frames(20, 50);
        EXPECT_FALSE(lock->GetWheels().IsTurning());
        EXPECT_EQ(state(), lv::misc::anim::CClipObject::StatePaused);
    }
}

// Two hundred turns of a clock's number wheel, each click played out before the next: every
// click still plays, and no click keeps its voice.
TEST_F(CodeLockRig, TheClocksClickStillPlaysAfterHundredsOfTurns)
{
    auto* clock = dynamic_cast<game::ClockWithDataMinigame*>(Open(Cases()[0]));
    ASSERT_NE(clock, nullptr);
    Played();
    const s32 before = Pool.Busy();
    size_t clicks = 0;
    for (s32 turn = 0; turn < 200; ++turn)
    {
        Press(kClockRows[0]);
        ASSERT_FALSE(clock->IsBusy()) << turn;
        for (const auto& voice : Pool.m_Voices)
            if (!voice->m_File.empty())
                voice->End();
        Frame(16);
        clicks += CountPlayed(Played(), "locations_park_m02_park_code");
    }
    EXPECT_EQ(clicks, 200u);
    // A played-out sound is let go on the frame after its end.
    Frame(16);
    // No click holds a voice; what else holds one (the HUD's own sounds) is not the clock's.
    s32 clickVoices = 0;
    for (const auto& voice : Pool.m_Voices)
        clickVoices += voice->m_File.find("locations_park_m02_park_code") != std::string::npos ? 1 : 0;
    EXPECT_EQ(clickVoices, 0);
    EXPECT_LE(Pool.Busy(), before + 1);
    EXPECT_FALSE(clock->IsDone());
}
