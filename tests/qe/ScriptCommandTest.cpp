/*
 * Tests the script command layer: the factory registry that turns a command name into a command,
 * the sequence and parallel nodes, and the built-in commands hide, show, sleep, play_sound,
 * play_animation and stop_video. Clips are built once per suite. Each test gets a quest with
 * scenes "room" and "hall" on a clock it moves by hand. Make writes an SScriptCommand into record
 * bytes and asks the factory to create it in "room". Step advances the clock by one frame before
 * each Update, so each command sees the frame delta, and the tests trace fades and waits through
 * it.
 */
#include "anim/AnimRenderSupport.h"
#include "anim/ClipManager.h"
#include "anim/ClipsBuilder.h"
#include "content/QuestDataWriter.h"
#include "content/QuestScriptWriter.h"
#include "core/MessageBox.h"
#include "qe/CommandBase.h"
#include "qe/ClipObject.h"
#include "qe/CommandFactory.h"
#include "qe/HideCommand.h"
#include "qe/ImageObject.h"
#include "qe/ObjectFactory.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/VideoObject.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace lv::content;
using namespace qe::scripts;

namespace {

using SArgs = std::vector<SScriptArgument>;

// Arguments get positional names a1, a2, and so on, in the given order; for example {"X", "1000"}
// becomes a1=X and a2=1000.
SScriptCommand Named(const char* name, std::vector<std::string> values)
{
    SArgs arguments;
    for (size_t i = 0; i < values.size(); ++i)
        arguments.push_back({"a" + std::to_string(i + 1), values[i]});
    return SScriptCommand::Named(name, arguments);
}

SScriptCommand Seq(std::vector<SScriptCommand> children)
{
    return SScriptCommand::Node(SScriptCommand::EType::Sequence, std::move(children));
}

SScriptCommand Par(std::vector<SScriptCommand> children)
{
    return SScriptCommand::Node(SScriptCommand::EType::Parallel, std::move(children));
}

SQuestObject Object(EQuestObjectKind kind, const char* id, u64 guid)
{
    SQuestObject o;
    o.kind = kind;
    o.id = id;
    o.guid = guid;
    // Only areas get an outline, a 10 by 10 square; other kinds keep none.
    if (kind == EQuestObjectKind::Area)
        o.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    return o;
}

// "once" has a one-shot track of 1000 ms; "still" has no track that ends.
const char* const kScriptClips[] = {
    R"(<Clip id="once" x="0" y="0" w="40" h="20">
  <image id="t" i_id="spark" p="0 10" py="-4 -2 4 -2 4 2 -4 2" vis="true">
    <kp t="0" p="0 10" itpl="true"/><kp t="1000" p="40 10" itpl="true"/>
  </image>
</Clip>)",
    R"(<Clip id="still" x="0" y="0" w="40" h="20"/>)",
};

// Scenes "room" (where the commands run) and "hall" of one quest, on a hand-moved clock with a
// recording audio manager; every command reads the frame delta of that clock.
class ScriptCommandTest : public SoundTest
{
protected:
    // Runs once for the whole suite: every clip text gets the XML header and goes into one
    // builder, and the built image is loaded into the clip manager singleton that the clip objects
    // read.
    static void SetUpTestSuite()
    {
        lv::graphics::DeclareAnimTestImages();
        lv::misc::anim::CClipsBuilder builder;
        for (const char* clip : kScriptClips) {
            const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + clip;
            ASSERT_TRUE(builder.AddXml(xml.data(), xml.size()));
        }
        const std::vector<u8> image = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
    }
    // The clip manager is a process-wide singleton, so it is released when the suite ends.
    static void TearDownTestSuite() { lv::misc::anim::CClipManager::Instance().Release(); }

    void SetUp() override
    {
        lv::core::SetQuietMessageBoxes(true);
        // The clock and the audio manager are static on CCommandBase; TearDown sets them back to
        // null so that no later suite reaches this fixture's members.
        CCommandBase::SetTimeSystem(&m_Time);
        CCommandBase::SetAudioManager(m_Audio.get());
        // Declares the sound "bell" that the play_sound tests name.
        Declare(R"(<sound id="bell" file="a.ogg" group_template="sound"/>)");

        SQuestObject video = Object(EQuestObjectKind::Video, "film", 20);
        video.resource = "video/missing.webm";
        video.animationFlags = 1; // auto-play, not looped
        SQuestObject loop = video;
        loop.id = "loop";
        loop.guid = 21;
        // The video play_animation treats as looped; it finishes that command at once.
        loop.animationFlags = 3;
        SQuestObject walk = Object(EQuestObjectKind::Image, "walk", 22);
        walk.resource = "walk";
        walk.size[0] = walk.size[1] = 16;
        SQuestObject once = Object(EQuestObjectKind::Clip, "fire", 23);
        once.resource = "once";
        once.size[0] = 40;
        once.size[1] = 20;
        // With no animation flags the clip does not play on its own; the clip check in the
        // play_animation test expects it idle until the command starts it.
        once.animationFlags = 0;
        SQuestObject still = once;
        still.id = "smoke";
        still.guid = 24;
        still.resource = "still";
        // "room" holds the two areas that hide and show act on, two videos, an image and two
        // clips. Make creates every command in this scene.
        m_Room = AddScene("room", {Object(EQuestObjectKind::Area, "X", 10), Object(EQuestObjectKind::Area, "Y", 11),
                                   video, loop, walk, once, still});
        SQuestObject group = Object(EQuestObjectKind::Group, "g", 30);
        // The group in "hall" gives the path tests a child to reach as "hall/g.c".
        group.children = {Object(EQuestObjectKind::Area, "b", 31), Object(EQuestObjectKind::Area, "c", 32)};
        AddScene("hall", {group});
    }

    void TearDown() override
    {
        CCommandBase::SetTimeSystem(nullptr);
        CCommandBase::SetAudioManager(nullptr);
    }

    // Each object's record bytes are stored in m_Records for the whole test, and the scene object
    // is created from those bytes. The scene is updated once after all objects are added, and the
    // quest takes ownership and returns the pointer.
    qe::CScene* AddScene(const char* name, const std::vector<SQuestObject>& objects)
    {
        auto scene = std::make_unique<qe::CScene>(&m_Quest, name);
        for (const SQuestObject& object : objects) {
            m_Records.push_back(CQuestDataWriter::BuildObjectRecord(object));
            scene->AddObject(qe::CreateObjectFromRecord(scene.get(), m_Records.back().data()));
        }
        scene->Update();
        return m_Quest.AddScene(std::move(scene));
    }

    std::unique_ptr<CCommandBase> Make(const SScriptCommand& command)
    {
        // The command's record bytes are kept in m_Commands so the record handed to the factory
        // stays valid while the command lives. A null result means the factory refused or knew no
        // such name.
        m_Commands.push_back(CQuestScriptWriter::BuildCommand(command));
        return std::unique_ptr<CCommandBase>(
            CCommandFactory::Instance().Create(CCommandRecord(m_Commands.back().data()), m_Room, nullptr));
    }

    // Looks only in "room"; other scenes need a command's FindObject with a path.
    qe::CSceneObject* Find(const char* name) const { return m_Room->FindObject(name); }

    // One frame of `ms` and one update of the command.
    void Step(CCommandBase& command, double ms)
    {
        // The clock moves first, so Update reads this frame's delta of `ms`.
        Advance(ms);
        command.Update();
    }

    // The quest runs on the same hand-moved clock as the commands.
    qe::CQuest m_Quest{"q", &m_Time};
    qe::CScene* m_Room = nullptr;
    std::deque<std::vector<u8>> m_Records;
    std::deque<std::vector<u8>> m_Commands;
};

} // namespace

// The factory lists its six built-ins in sorted order. Registering an existing name replaces its
// maker: the custom "hide" runs, returns null and leaves X visible.
TEST_F(ScriptCommandTest, RegistryHoldsTheBuiltInsAndReplacesOnRegister)
{
    const std::vector<std::string> names = CCommandFactory::Instance().GetNames();
    EXPECT_EQ(names, (std::vector<std::string>{"hide", "play_animation", "play_sound", "show", "sleep", "stop_video"}));

    // Counts this run's calls: the lambda takes no capture, and a repeated run starts again.
    static int custom;
    // The count is reset here because the static keeps its value when the test runs again.
    custom = 0;
    CCommandFactory::Instance().Register("hide", [](const CCommandRecord&, qe::CScene*, lv::gui::CBaseWidget*) -> CCommandBase* {
        ++custom;
        return nullptr;
    });
    EXPECT_EQ(Make(Named("hide", {"X"})), nullptr);
    EXPECT_EQ(custom, 1);
    EXPECT_FALSE(Find("X")->HasFlags(qe::CSceneObject::kHidden));
    // The factory is a singleton, so the real hide maker goes back before the test ends; otherwise
    // later tests would create no hide command.
    CCommandFactory::Instance().Register(
        "hide", [](const CCommandRecord& r, qe::CScene* s, lv::gui::CBaseWidget* w) -> CCommandBase* {
            return new CHideCommand(r, s, w);
        });
    EXPECT_EQ(CCommandFactory::Instance().GetNames().size(), 6u);
}

TEST_F(ScriptCommandTest, UnregisterForgetsTheNameAndFindAnswersItsFactory)
{
    CCommandFactory& registry = CCommandFactory::Instance();
    const CCommandFactory::Factory hide = registry.Find("hide");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(registry.Find("nothing"), nullptr);
    // Unregistering a name that is not there changes nothing, as the unchanged count of six after
    // re-registering shows.
    registry.Unregister("hide");
    registry.Unregister("nothing");
    EXPECT_FALSE(registry.IsRegistered("hide"));
    EXPECT_EQ(registry.Find("hide"), nullptr);
    EXPECT_EQ(Make(Named("hide", {"X"})), nullptr);
    registry.Register("hide", hide);
    EXPECT_EQ(registry.GetNames().size(), 6u);
    EXPECT_NE(Make(Named("hide", {"X"})), nullptr);
}

// An unknown name is logged once for each creation attempt: once alone and once inside each node,
// three in all. Inside a node it is skipped, and its sibling still runs.
TEST_F(ScriptCommandTest, UnregisteredNameIsReportedAndItsSiblingsRun)
{
    CLogCapture log(m_Tmp);
    EXPECT_EQ(Make(Named("foo", {})), nullptr);
    EXPECT_TRUE(log.Contains("Command is not registered: 'foo'"));
    auto sequence = Make(Seq({Named("foo", {}), Named("hide", {"X"})}));
    EXPECT_TRUE(sequence->IsFinished());
    EXPECT_TRUE(Find("X")->HasFlags(qe::CSceneObject::kHidden));
    auto parallel = Make(Par({Named("foo", {}), Named("hide", {"Y"})}));
    EXPECT_TRUE(parallel->IsFinished());
    EXPECT_TRUE(Find("Y")->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(log.Count("Command is not registered: 'foo'"), 3u);
}

TEST_F(ScriptCommandTest, StructuralNodes)
{
    // Empty nodes finish when they are created.
    EXPECT_TRUE(Make(Seq({}))->IsFinished());
    EXPECT_TRUE(Make(Par({}))->IsFinished());
    // A zero sleep finishes at creation, so a node whose children all finish at once is done
    // inside Make.
    EXPECT_TRUE(Make(Par({Named("sleep", {"0"}), Named("hide", {"Y"})}))->IsFinished());

    auto chain = Make(Seq({Named("sleep", {"0"}), Named("sleep", {"0"}), Named("hide", {"X"})}));
    EXPECT_TRUE(chain->IsFinished());
    EXPECT_TRUE(Find("X")->HasFlags(qe::CSceneObject::kHidden));

    // A sequence waits for each child; a parallel node for the last.
    auto sequence = Make(Seq({Named("sleep", {"100"}), Named("sleep", {"100"})}));
    auto parallel = Make(Par({Named("sleep", {"100"}), Named("sleep", {"300"})}));
    // Each row is the state after another 100 ms. The sequence of two 100 ms sleeps finishes at
    // 200 ms. The parallel node waits for its 300 ms child and finishes at 300 ms.
    const bool expected[][2] = {{false, false}, {true, false}, {true, true}};
    for (const auto& row : expected) {
        Advance(100);
        sequence->Update();
        parallel->Update();
        EXPECT_EQ(sequence->IsFinished(), row[0]);
        EXPECT_EQ(parallel->IsFinished(), row[1]);
    }
    sequence->Update(); // safe once finished
}

// Where a tree stands reads as text: a sequence's place and its running child, a parallel node's
// running children, a wait's time left; any other command whether it runs.
TEST_F(ScriptCommandTest, ATreeTellsWhereItStands)
{
    // Traced with 80 ms steps. At 80 ms the first sleep has 20 left. At 160 ms it has ended, and
    // the parallel children start afresh at 50 and 300 ms, so the 60 ms overshoot is not carried
    // over. At 240 ms the 50 ms child has ended and 220 ms are left, then 140 ms at 320 ms.
    auto tree = Make(Seq({Named("sleep", {"100"}), Par({Named("sleep", {"50"}), Named("sleep", {"300"})}),
                          Named("hide", {"X"})}));
    const char* const expected[] = {"seq 0/3 (sleep 100)", "seq 0/3 (sleep 20)", "seq 1/3 (par [sleep 50, sleep 300])",
                                    "seq 1/3 (par [sleep 220])", "seq 1/3 (par [sleep 140])"};
    for (const char* text : expected) {
        std::string state;
        tree->DescribeState(state);
        EXPECT_EQ(state, text);
        Step(*tree, 80);
    }
    std::string done;
    // A command that finished at creation describes itself as "done".
    Make(Named("hide", {"Y"}))->DescribeState(done);
    EXPECT_EQ(done, "done");
}

TEST_F(ScriptCommandTest, Sleep)
{
    // A wait of 0.05 ms ends at creation. A missing argument and two arguments also end at once.
    EXPECT_TRUE(Make(Named("sleep", {"0.05"}))->IsFinished());
    EXPECT_TRUE(Make(Named("sleep", {}))->IsFinished());
    EXPECT_TRUE(Make(Named("sleep", {"500", "1"}))->IsFinished());
    EXPECT_FALSE(Make(Named("sleep", {"1e30"}))->IsFinished()); // held within 32 bits
    // A wait of 0.5 ms does not end at creation; it needs one update.
    auto half = Make(Named("sleep", {"0.5"}));
    EXPECT_FALSE(half->IsFinished());
    Step(*half, 16);
    EXPECT_TRUE(half->IsFinished());
    // A 1000 ms wait is still running after 400 and 800 ms and ends at 1200 ms.
    auto second = Make(Named("sleep", {"1000"}));
    for (int i = 0; i < 2; ++i) {
        Step(*second, 400);
        EXPECT_FALSE(second->IsFinished());
    }
    Step(*second, 400);
    EXPECT_TRUE(second->IsFinished());
}

TEST_F(ScriptCommandTest, HideAndShowFade)
{
    qe::CSceneObject* x = Find("X");
    // The fade lowers opacity linearly: after 400 ms of 1000 it is 0.6, after 800 ms it is 0.2.
    // The hidden flag is set only when the fade ends, and then the opacity reads -1 again.
    auto hide = Make(Named("hide", {"X", "1000"}));
    EXPECT_FLOAT_EQ(x->GetOpacity(), 1.0f);
    for (const float opacity : {0.6f, 0.2f}) {
        Step(*hide, 400);
        EXPECT_FLOAT_EQ(x->GetOpacity(), opacity);
        EXPECT_FALSE(x->HasFlags(qe::CSceneObject::kHidden));
    }
    Step(*hide, 400);
    EXPECT_TRUE(hide->IsFinished());
    EXPECT_TRUE(x->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_EQ(x->GetOpacity(), -1.0f);

    // Show clears the hidden flag at once and fades from 0, through 0.4 and 0.8, and ends at -1
    // like hide.
    auto show = Make(Named("show", {"X", "1000"}));
    EXPECT_FALSE(x->HasFlags(qe::CSceneObject::kHidden));
    EXPECT_FLOAT_EQ(x->GetOpacity(), 0.0f);
    for (const float opacity : {0.4f, 0.8f}) {
        Step(*show, 400);
        EXPECT_FLOAT_EQ(x->GetOpacity(), opacity);
    }
    Step(*show, 400);
    EXPECT_TRUE(show->IsFinished());
    EXPECT_EQ(x->GetOpacity(), -1.0f);
}

TEST_F(ScriptCommandTest, HideAndShowWithoutChangeOrWithWrongArguments)
{
    qe::CSceneObject* x = Find("X");
    // The opacity stays -1, so a show on an object that is already visible sets nothing.
    EXPECT_TRUE(Make(Named("show", {"X", "500"}))->IsFinished()); // visible already
    EXPECT_EQ(x->GetOpacity(), -1.0f);
    EXPECT_TRUE(Make(Named("hide", {}))->IsFinished());
    EXPECT_TRUE(Make(Named("hide", {"X", "1", "2"}))->IsFinished());
    EXPECT_FALSE(x->HasFlags(qe::CSceneObject::kHidden));
    // A zero duration hides at once.
    EXPECT_TRUE(Make(Named("hide", {"X", "0"}))->IsFinished());
    EXPECT_TRUE(x->HasFlags(qe::CSceneObject::kHidden));
    x->SetOpacity(0.5f);
    // An object that is already hidden keeps the opacity it was given.
    EXPECT_TRUE(Make(Named("hide", {"X", "500"}))->IsFinished()); // hidden already
    EXPECT_EQ(x->GetOpacity(), 0.5f);
    EXPECT_TRUE(Make(Named("show", {"nothing"}))->IsFinished());
    // A fade under one millisecond still waits for the first update.
    auto brief = Make(Named("show", {"X", "0.5"}));
    EXPECT_FALSE(brief->IsFinished());
    EXPECT_EQ(x->GetOpacity(), 0.0f);
    Step(*brief, 16);
    EXPECT_TRUE(brief->IsFinished());
    EXPECT_EQ(x->GetOpacity(), -1.0f);
}

TEST_F(ScriptCommandTest, PlaySound)
{
    // Both forms, with and without the leading number, start "bell" and finish at once. With no
    // arguments nothing plays.
    auto once = Make(Named("play_sound", {"-1", "bell"}));
    EXPECT_TRUE(once->IsFinished());
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    EXPECT_TRUE(Make(Named("play_sound", {"bell"}))->IsFinished());
    EXPECT_EQ(m_Audio->GetPlayingCount(), 2);
    EXPECT_TRUE(Make(Named("play_sound", {}))->IsFinished());
    EXPECT_EQ(m_Audio->GetPlayingCount(), 2);
    // The stop takes effect on the next tick of the audio manager, hence the 10 ms advance.
    m_Audio->StopAll(0);
    Advance(10);
    ASSERT_EQ(m_Audio->GetPlayingCount(), 0);

    // With "0" before the name the command waits for an update. At that update the sound is
    // stopped with a fade, so it still counts at 150 ms and is gone by 360 ms.
    auto timed = Make(Named("play_sound", {"0", "bell"}));
    EXPECT_FALSE(timed->IsFinished());
    ASSERT_EQ(m_Audio->GetPlayingCount(), 1);
    Step(*timed, 100);
    EXPECT_TRUE(timed->IsFinished());
    // Stopped with a 300 ms fade: still there during it, gone after it.
    Advance(150);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 1);
    Advance(200);
    Advance(10);
    EXPECT_EQ(m_Audio->GetPlayingCount(), 0);
}

TEST_F(ScriptCommandTest, PlayAnimation)
{
    auto image = Make(Named("play_animation", {"walk"}));
    auto* walk = static_cast<qe::CImageObject*>(Find("walk"));
    // The image animation lasts 400 ms, so the command ends on the fourth 100 ms step.
    ASSERT_EQ(walk->GetAnimationLength(), 400);
    EXPECT_EQ(walk->GetAnimationTime(), 0);
    for (int i = 0; i < 3; ++i) {
        Step(*image, 100);
        EXPECT_FALSE(image->IsFinished());
    }
    Step(*image, 100);
    EXPECT_TRUE(image->IsFinished());

    // The given 250 ms bounds the wait: still running at 200 ms, ended at 400 ms.
    auto timed = Make(Named("play_animation", {"film", "250"}));
    EXPECT_FALSE(timed->IsFinished());
    Step(*timed, 200);
    EXPECT_FALSE(timed->IsFinished());
    Step(*timed, 200);
    EXPECT_TRUE(timed->IsFinished());

    auto* fire = static_cast<qe::CClipObject*>(Find("fire"));
    ASSERT_EQ(fire->GetDuration(), 1000);
    EXPECT_FALSE(fire->IsPlaying());
    // The command starts the clip itself. Its 1000 ms track is still running at 800 ms and ended
    // at 1200 ms.
    auto clip = Make(Named("play_animation", {"fire"}));
    EXPECT_TRUE(fire->IsPlaying());
    for (int i = 0; i < 2; ++i) {
        Step(*clip, 400);
        EXPECT_FALSE(clip->IsFinished());
    }
    Step(*clip, 400);
    EXPECT_TRUE(clip->IsFinished());
    auto still = Make(Named("play_animation", {"smoke"})); // no length: the first update ends it
    EXPECT_FALSE(still->IsFinished());
    Step(*still, 16);
    EXPECT_TRUE(still->IsFinished());

    // A looped video, areas, groups, missing objects and wrong counts finish at once.
    EXPECT_TRUE(Make(Named("play_animation", {"loop"}))->IsFinished());
    EXPECT_TRUE(Make(Named("play_animation", {"X"}))->IsFinished());
    EXPECT_TRUE(Make(Named("play_animation", {"hall/g"}))->IsFinished());
    EXPECT_TRUE(Make(Named("play_animation", {"nothing"}))->IsFinished());
    EXPECT_TRUE(Make(Named("play_animation", {"walk", "1", "2"}))->IsFinished());
    // Areas inside a sequence no longer hold it.
    EXPECT_TRUE(Make(Seq({Named("play_animation", {"X"}), Named("hide", {"Y"})}))->IsFinished());
}

TEST_F(ScriptCommandTest, StopVideoByPlainName)
{
    auto* film = static_cast<qe::CVideoObject*>(Find("film"));
    ASSERT_TRUE(film->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    // Only a plain name stops the video; the form with the scene leaves auto-play set.
    EXPECT_TRUE(Make(Named("stop_video", {"room/film"}))->IsFinished());
    EXPECT_TRUE(film->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    // An area, or no argument, leaves the video untouched.
    EXPECT_TRUE(Make(Named("stop_video", {"X"}))->IsFinished());
    EXPECT_TRUE(Make(Named("stop_video", {}))->IsFinished());
    EXPECT_TRUE(film->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
    EXPECT_TRUE(Make(Named("stop_video", {"film"}))->IsFinished());
    EXPECT_FALSE(film->GetVideoFlags() & qe::CVideoObject::kAutoPlay);
}

TEST_F(ScriptCommandTest, ObjectPaths)
{
    CLogCapture log(m_Tmp);
    const std::string before = log.Text();
    auto command = Make(Named("sleep", {"100"}));
    qe::CScene* hall = m_Quest.FindScene("hall");
    ASSERT_NE(hall, nullptr);
    // Path forms: a name in the command's scene, "scene/name", and "scene/group.child".
    const qe::CSceneObject* c = command->FindObject("hall/g.c");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetNameCStr(), "c");
    EXPECT_EQ(command->FindObject("hall/g"), hall->FindObject("g"));
    EXPECT_EQ(command->FindObject("X"), Find("X"));
    EXPECT_EQ(command->FindObject("room/X"), Find("X"));
    EXPECT_EQ(command->FindObject("g.c"), nullptr); // g stands in the hall
    EXPECT_EQ(command->FindObject("hall/g.z"), nullptr);
    EXPECT_EQ(command->FindObject("nowhere/x"), nullptr);
    // Failed lookups, including the empty path, return null and write nothing to the log.
    EXPECT_EQ(command->FindObject(""), nullptr);
    EXPECT_EQ(log.Text(), before); // nothing reported
}
