// The look of a scene's pictures kept for a solved puzzle's board: written from one game window's
// scene and read into the same scene of a fresh one, whose pictures stand as their records place
// them. Every kind of look comes back; the frame a clip is brought back to sounds none of its
// sound points; bytes that do not fit the scene are refused.
#include "GameWindowTestSupport.h"

#include "anim/ClipManager.h"
#include "anim/ClipObject.h"
#include "anim/ClipsBuilder.h"
#include "game/play/SceneLook.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// "wheel_anim" moves its face over a second and has a still shine; "chime_anim" rings "ding" at
// its half second.
const char kLookClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="wheel_anim" w="60" h="100">
  <image id="face" i_id="face" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1000" p="0 -80"/></image>
  <image id="shine" i_id="face" p="0 0" vis="true"/>
</Clip>
<Clip id="chime_anim" w="40" h="40">
  <image id="bell" i_id="face" p="0 0" vis="true">
    <kp t="0" p="0 0" itpl="true"/><kp t="500" p="10 0" itpl="true"/><kp t="1000" p="20 0"/><sd k="500" id="ding"/>
  </image>
</Clip>
</clips>)";

const char kLookQuest[] = R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="01" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="room2" guid="02" size="1366 768" work_area="0 0 1366 768"/></quest></Structure>
<scene_content guid="01"><objects>
<image id="tile" guid="t1" image_id="tile" offset="200 200" size="40 40"/>
<group id="pair" guid="p0"><image id="left" guid="p1" image_id="tile" offset="300 200" size="20 20"/><image id="right" guid="p2" image_id="tile" offset="340 200" size="20 20"/></group>
<clip id="wheel" guid="w1" clip_id="wheel_anim" offset="500 300" size="60 100" animation_flags="0"/>
<clip id="chime" guid="c1" clip_id="chime_anim" offset="700 300" size="40 40" animation_flags="0"/>
<area id="spot" guid="a1" offset="120 120" size="40 40"><point offset="100 100"/><point offset="140 100"/><point offset="140 140"/><point offset="100 140"/></area>
</objects><scripts/></scene_content><scene_content guid="02"><objects/><scripts/></scene_content></quest_data>)";

// Bytes of a picture's record before its kind's own: guid, kind, placement, tint.
constexpr size_t kCommon = 8 + 4 + 5 * 4 + 8;

class SceneLook : public gamewindowtest::GameWindowFixture
{
protected:
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(kLookClips, std::strlen(kLookClips)));
        m_ClipImage = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_ClipImage.data(),
                                                                       static_cast<u32>(m_ClipImage.size())));
        DeclareSounds(R"(<sound id="ding" file="s.ogg"/>)", {"s.ogg"});
        lv::misc::anim::CClipObject::SetAudioManager(&Audio);
        LoadQuests(kLookQuest);
        StartFresh();
    }
    void TearDown() override
    {
        Window.reset();
        lv::misc::anim::CClipObject::SetAudioManager(nullptr);
        lv::misc::anim::CClipManager::Instance().Release();
        GameWindowFixture::TearDown();
    }

    // A new window playing the quest from its start: the hall's pictures as their records say.
    void StartFresh()
    {
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        Frames(2, 16);
        Hall = Window->GetQuest()->FindScene("hall");
        ASSERT_NE(Hall, nullptr);
    }
    std::vector<u8> SaveLook()
    {
        qe::CByteBuffer buffer;
        buffer.Allocate(game::CSceneLook::GetSize(*Hall));
        game::CSceneLook::Save(*Hall, buffer);
        EXPECT_FALSE(buffer.HasOverflowed());
        EXPECT_EQ(buffer.GetLength(), game::CSceneLook::GetSize(*Hall));
        return std::vector<u8>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    bool LoadLook(const std::vector<u8>& bytes, s32* read = nullptr)
    {
        qe::CBinaryReader reader(bytes.data(), static_cast<s32>(bytes.size()));
        const bool loaded = game::CSceneLook::Load(*Hall, reader) && !reader.HasError();
        if (read)
            *read = reader.GetPosition();
        return loaded;
    }
    qe::CImageObject* Image(const char* name)
    {
        return static_cast<qe::CImageObject*>(Hall->FindObject(name));
    }
    qe::CImageObject* Child(const char* name)
    {
        return static_cast<qe::CImageObject*>(Hall->FindObject("pair")->FindChild(CFixedString(name)));
    }
    qe::CClipObject* Clip(const char* name) { return static_cast<qe::CClipObject*>(Hall->FindObject(name)); }
    lv::misc::anim::CClipObject* Part(const char* clip, const char* part)
    {
        return Clip(clip)->GetClip().FindObject(part);
    }
    // The sounds started so far, every one a ring of "ding".
    size_t Rings() const { return Pool.m_Voices.size(); }

    qe::CScene* Hall = nullptr;

private:
    std::vector<u8> m_ClipImage;
};

// Where a picture's record begins in saved look bytes, found by walking the records; npos when the
// picture has none.
size_t RecordOf(const std::vector<u8>& bytes, u64 guid)
{
    const auto int32At = [&bytes](size_t at) {
        return static_cast<s32>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                (static_cast<u32>(bytes[at + 3]) << 24));
    };
    size_t at = 4;
    for (s32 i = 0; i < int32At(0); ++i) {
        u64 stored = 0;
        for (s32 b = 7; b >= 0; --b)
            stored = (stored << 8) | bytes[at + static_cast<size_t>(b)];
        if (stored == guid)
            return at;
        const s32 kind = int32At(at + 8);
        at += kCommon + (kind == qe::CSceneObject::kTypeImage
                             ? 4
                             : 8 + 8 * static_cast<size_t>(int32At(at + kCommon + 4)));
    }
    return std::string::npos;
}

void PutInt32(std::vector<u8>& bytes, size_t at, s32 value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<u8>(static_cast<u32>(value) >> (8 * i));
}

} // namespace

// Placement, size, turn, tint and mirroring of an image and of each child of a group, a clip's
// tint and mirroring, the frame it holds, how its parts' clocks stand and which parts show.
TEST_F(SceneLook, APictureComesBackWithTheLookItWasSavedWith)
{
    qe::CImageObject* tile = Image("tile");
    tile->SetPosition(CVector2(123.5f, 77.0f));
    tile->SetSize(CVector2(30.0f, 12.0f));
    tile->SetAngle(0.5f);
    tile->SetColor(CColor::CColorArgb(128, 10, -3, 300));
    tile->AddFlipFlags(qe::CImageObject::kFlipV);
    Child("left")->SetPosition(CVector2(10.0f, 20.0f));
    Child("right")->SetPosition(CVector2(30.0f, 40.0f));
    qe::CClipObject* wheel = Clip("wheel");
    wheel->GetClip().SetTime(600);
    wheel->GetClip().Pause();
    wheel->GetClip().SetFlags(1);
    wheel->SetColor(CColor::CColorArgb(200, 1, 2, 3));
    wheel->SetPosition(CVector2(510.0f, 290.0f));
    Part("wheel", "shine")->SetActive(false);
    Frames(3, 16);
    const CVector2 face = Part("wheel", "face")->GetPosition();
    const std::vector<u8> saved = SaveLook();

    ASSERT_NO_FATAL_FAILURE(StartFresh());
    ASSERT_EQ(Image("tile")->GetPosition(), CVector2(200.0f, 200.0f));
    ASSERT_NE(Part("wheel", "face")->GetPosition(), face);
    s32 read = 0;
    ASSERT_TRUE(LoadLook(saved, &read));
    EXPECT_EQ(read, static_cast<s32>(saved.size()));
    tile = Image("tile");
    EXPECT_EQ(tile->GetPosition(), CVector2(123.5f, 77.0f));
    EXPECT_EQ(tile->GetSize(), CVector2(30.0f, 12.0f));
    EXPECT_EQ(tile->GetAngle(), 0.5f);
    EXPECT_EQ(tile->GetColor().R, 10);
    EXPECT_EQ(tile->GetColor().G, -3);
    EXPECT_EQ(tile->GetColor().B, 300);
    EXPECT_EQ(tile->GetColor().A, 128);
    EXPECT_EQ(tile->GetFlipFlags(), qe::CImageObject::kFlipV);
    EXPECT_EQ(Child("left")->GetPosition(), CVector2(10.0f, 20.0f));
    EXPECT_EQ(Child("right")->GetPosition(), CVector2(30.0f, 40.0f));
    wheel = Clip("wheel");
    EXPECT_EQ(wheel->GetPosition(), CVector2(510.0f, 290.0f));
    EXPECT_EQ(wheel->GetClip().GetFlags(), 1);
    EXPECT_EQ(wheel->GetClip().GetColor().A, 200);
    EXPECT_EQ(wheel->GetClip().GetColor().B, 3);
    EXPECT_EQ(Part("wheel", "face")->GetLastEventTime(), 600);
    EXPECT_EQ(Part("wheel", "face")->GetState(), lv::misc::anim::CClipObject::StatePaused);
    EXPECT_EQ(Part("wheel", "face")->GetPosition(), face);
    EXPECT_TRUE(Part("wheel", "face")->IsVisible());
    EXPECT_FALSE(Part("wheel", "shine")->IsVisible());
    // The frame holds while the clock runs on.
    Frames(5, 16);
    EXPECT_EQ(Part("wheel", "face")->GetPosition(), face);
}

// A clip held on the frame of its sound point rang it when it got there; brought back to that
// frame, it rings nothing.
TEST_F(SceneLook, AClipBroughtBackToItsFrameRingsNoSoundPoint)
{
    qe::CClipObject* chime = Clip("chime");
    chime->GetClip().SetTime(500);
    chime->GetClip().Pause();
    ASSERT_EQ(Part("chime", "bell")->GetLastEventTime(), 500);
    ASSERT_EQ(Rings(), 1u) << "the clip's sound point did not ring where it was played";
    const std::vector<u8> saved = SaveLook();
    Frames(2, 16);

    ASSERT_NO_FATAL_FAILURE(StartFresh());
    ASSERT_TRUE(LoadLook(saved));
    EXPECT_EQ(Part("chime", "bell")->GetLastEventTime(), 500);
    EXPECT_EQ(Part("chime", "bell")->GetState(), lv::misc::anim::CClipObject::StatePaused);
    EXPECT_EQ(Rings(), 1u) << "bringing the clip back rang its sound point";
    EXPECT_FALSE(Clip("chime")->GetClip().IsSoundMuted());
}

// Bytes that do not fit the scene are refused: more pictures than it has, a picture it does not
// have or of another kind, a placement that is no number or beyond any scene, a mirroring an image
// cannot have, a clip of another part count, a frame before the clip's start, a clock state or a
// visibility there is not, and bytes cut short.
TEST_F(SceneLook, BytesThatDoNotFitTheSceneAreRefused)
{
    const std::vector<u8> saved = SaveLook();
    ASSERT_TRUE(LoadLook(saved));
    const size_t tile = RecordOf(saved, Image("tile")->GetGuid());
    const size_t wheel = RecordOf(saved, Clip("wheel")->GetGuid());
    ASSERT_NE(tile, std::string::npos);
    ASSERT_NE(wheel, std::string::npos);
    u32 nan = 0;
    const float quietNan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&nan, &quietNan, 4);
    struct SDamage
    {
        const char* what;
        size_t at;
        s32 value;
    };
    const SDamage damages[] = {
        {"a count below none", 0, -1},
        {"a picture the scene does not have", tile, 0x7e7e7e7e},
        {"an image read as a clip", tile + 8, qe::CSceneObject::kTypeClip},
        {"an image read as an area", tile + 8, qe::CSceneObject::kTypeArea},
        {"a position that is no number", tile + 12, static_cast<s32>(nan)},
        {"a size beyond any scene", tile + 20, 0x7f000000},
        {"a turn beyond any scene", tile + 28, static_cast<s32>(0xff000000u)},
        {"a mirroring an image cannot have", tile + kCommon, 4},
        {"a clip of more parts", wheel + kCommon + 4, 3},
        {"a clip of fewer parts", wheel + kCommon + 4, 1},
        {"a clip of no parts", wheel + kCommon + 4, 0},
        {"a frame before the start", wheel + kCommon + 8, -2},
        {"a clock state there is not", wheel + kCommon + 12, 3 | 0x100},
        {"a visibility there is not", wheel + kCommon + 12, 0x200},
    };
    for (const SDamage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<u8> bytes = saved;
        PutInt32(bytes, damage.at, damage.value);
        EXPECT_FALSE(LoadLook(bytes));
    }
    // One picture more than the scene has: the tile's look twice.
    std::vector<u8> more = saved;
    more.insert(more.end(), saved.begin() + static_cast<std::ptrdiff_t>(tile),
                saved.begin() + static_cast<std::ptrdiff_t>(tile + kCommon + 4));
    PutInt32(more, 0, static_cast<s32>(saved[0]) + 1);
    EXPECT_FALSE(LoadLook(more)) << "more pictures than the scene has";
    for (const size_t cut : {saved.size() - 1, wheel + kCommon + 2, tile + 10, size_t{2}}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(
            LoadLook(std::vector<u8>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut))));
    }
}
