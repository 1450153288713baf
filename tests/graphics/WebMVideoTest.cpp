/*
 * Tests for the WebM reader and the WebM players. Before each test a 320 x 240 clip of 30 frames
 * is written to a temporary folder; the expectations below take each frame as 40 ms, giving 1200
 * ms. Players are stepped on the fake game clock from VideoTest. A player given a thread pool is
 * compared with one given nullptr through a CRC of the texture each uploads, so both decode paths
 * must show the same frames at the same positions. Stream tests count decoder calls to check which
 * blocks a seek decodes.
 */
#include "graphics/WebMOpaqueVideo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "VideoTestSupport.h"
#include "content/PackWriter.h"
#include "content/WebMWriter.h"
#include "core/Checksum.h"
#include "core/FileSystem.h"
#include "core/TempFolder.h"
#include "core/ThreadPool.h"
#include "graphics/VideoFactory.h"
#include "graphics/WebMStream.h"
#include "graphics/WebMTranslucentVideo.h"

using lv::content::CWebMWriter;
using lv::content::CWebMWriterOptions;
using lv::content::CYuvFrame;
using lv::graphics::CWebMOpaqueVideo;
using lv::graphics::CWebMStream;
using lv::graphics::CWebMTranslucentVideo;
using lv::mt::CThreadPool;

namespace {

// Frame k: luma 16 + 7k with a moving bright bar, so frames differ and P-frames carry change.
CYuvFrame Picture(u32 k, u32 w, u32 h, u8 base = 16)
{
    // Luma is base + 7k, U is 100 + k and V is 150 - k. An 8-column bar of luma 235 starts at
    // column (k * 8) % w; for example k = 2 and w = 320 fill columns 16 to 23.
    CYuvFrame f(w, h, static_cast<u8>(base + 7 * k), static_cast<u8>(100 + k), static_cast<u8>(150 - k));
    // The end column is clamped to w, so a bar starting near the right edge is cut short instead
    // of wrapping.
    for (u32 y = 0; y < h; ++y)
        for (u32 x = (k * 8) % w; x < std::min(w, (k * 8) % w + 8); ++x)
            f.Y(x, y) = 235;
    return f;
}

// With the defaults this writes the 320 x 240, 30-frame clip. It returns false on the first
// refused frame, and then no file is written.
bool WriteVideo(const std::string& path, u32 w = 320, u32 h = 240, u32 frames = 30, u8 base = 16)
{
    CWebMWriterOptions options;
    options.width = w;
    options.height = h;
    CWebMWriter writer(options);
    for (u32 k = 0; k < frames; ++k)
        if (!writer.AddFrame(Picture(k, w, h, base)))
            return false;
    return writer.WriteFile(path);
}

// Grey of the left edge (the bar starts at x = 0 only on frame 0 and every 40th).
int EdgeGrey(const u8* rgba, u32 w)
{
    // Reads byte 2 of pixel (w - 1, 10), the last column of row 10, and returns -1 for a null
    // frame.
    return rgba ? rgba[(10 * w + w - 1) * 4 + 2] : -1;
}

class WebMVideoTest : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        m_Path = m_Folder / "clip.webm";
        // An ASSERT inside SetUp ends this test before its body runs if the clip cannot be
        // written.
        ASSERT_TRUE(WriteVideo(m_Path));
    }
    template <class Video> void Step(Video& video, s32 ms)
    {
        // The clock moves before Update, so Update sees the new time.
        Advance(ms);
        video.Update();
    }
    // Checksum of what the texture holds now.
    u32 Shown(lv::graphics::CVideo& video)
    {
        const std::vector<u32> pixels = Uploaded(video.GetFrameTexture());
        // Each u32 pixel is 4 bytes, so the CRC covers the whole texture and equal values mean
        // equal frames.
        return lv::core::Crc32(pixels.data(), static_cast<u32>(pixels.size() * 4));
    }

    CTempFolder m_Folder;
    std::string m_Path;
};

} // namespace

TEST_F(WebMVideoTest, TheWrittenDurationAndTrackAreRead)
{
    CWebMStream stream;
    ASSERT_TRUE(stream.Open(m_Path.c_str()));
    // 30 frames of 40 ms each.
    EXPECT_EQ(stream.GetDuration(), 1200);
    EXPECT_EQ(stream.GetWidth(), 320);
    EXPECT_EQ(stream.GetHeight(), 240);
    stream.DecodeNext();
    s64 time = -1, duration = -1;
    stream.GetCurrentTimes(&time, &duration);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(duration, 40);
    stream.PeekNextTimes(&time, &duration);
    EXPECT_EQ(time, 40);
    EXPECT_EQ(duration, 40);
    ASSERT_NE(stream.GetFrame(), nullptr);
    EXPECT_EQ(stream.GetFrame()->d_w, 320u);
    // The last frame lasts until the duration.
    stream.SkipBlocks(29);
    stream.GetCurrentTimes(&time, &duration);
    EXPECT_EQ(time, 1160);
    EXPECT_EQ(duration, 40);
    stream.PeekNextTimes(&time, &duration);
    // With no block after the last one, both times come back as 0.
    EXPECT_EQ(time, 0);
    EXPECT_EQ(duration, 0);
    CWebMStream missing;
    EXPECT_FALSE(missing.Open((m_Folder / "missing.webm").c_str()));
    // A null path fails the same way as a missing file.
    EXPECT_FALSE(missing.Open(nullptr));
}

TEST_F(WebMVideoTest, SeeksDecodeFromTheRightBlock)
{
    CWebMStream stream;
    ASSERT_TRUE(stream.Open(m_Path.c_str()));
    stream.DecodeNext(); // frame 0 shown
    const struct
    {
        s64 to;
        // The table implies key frames at 0, 400 and 800. A seek decodes from the shown frame when
        // no key frame lies between, and otherwise from the key frame at or before the target.
        u32 decodes; // decoder calls the seek makes
        s64 shownTime;
    } cases[] = {
        {0, 0, 0},      // the shown frame
        {30, 0, 0},     // inside the shown frame
        {200, 5, 200},  // forward in the group: frames 1..5
        {220, 0, 200},  //
        {360, 4, 360},  // forward again: 6..9
        {420, 1, 400},  // past the key frame at 400: from it
        {100, 3, 80},   // backward: key frame 0, frames 0..2
        {1000, 6, 1000}, // forward past the key frame at 800: from it, 800..1000
        {1100, 2, 1080}, // 1040, 1080 after the shown 1000
        {1199, 2, 1160},
        {1200, 0, 1160}, // the duration: nothing
        {520, 4, 520},  // backward into the second group: 400..520
    };
    // Each case starts from the frame the previous case left shown, so the order of the table
    // matters. For example, 420 after 360 passes the key frame at 400 and decodes only that frame.
    for (const auto& c : cases) {
        const u32 before = stream.GetDecodeCount();
        stream.Seek(c.to);
        s64 time = -1, duration = 0;
        stream.GetCurrentTimes(&time, &duration);
        EXPECT_EQ(stream.GetDecodeCount() - before, c.decodes) << c.to;
        EXPECT_EQ(time, c.shownTime) << c.to;
    }
}

TEST_F(WebMVideoTest, WithoutLoopThePlayerEndsAndASeekBackClearsIt)
{
    // With no pool the player has no task and decodes on the calling thread.
    CWebMOpaqueVideo video(nullptr);
    video.SetTimeSystem(&m_Time);
    ASSERT_TRUE(video.Open(m_Path.c_str()));
    EXPECT_FALSE(video.HasTask());
    EXPECT_EQ(video.GetDuration(), 1200);
    EXPECT_EQ(video.GetWidth(), 320u);
    // Open decodes frame 0.
    EXPECT_EQ(video.GetDecodeCount(), 1u);
    // 59 steps of 20 ms reach 1180, and frame 29 starts at 1160, so every frame has been decoded
    // once: 30 calls.
    for (int i = 0; i < 59; ++i)
        Step(video, 20);
    EXPECT_EQ(video.GetPosition(), 1180u);
    EXPECT_FALSE(video.IsEnded());
    EXPECT_EQ(video.GetDecodeCount(), 30u);
    const u32 last = Shown(video);
    Step(video, 20);
    EXPECT_TRUE(video.IsEnded());
    // Once the player has ended, further time decodes nothing and the texture keeps the last
    // frame.
    Step(video, 100);
    EXPECT_EQ(video.GetDecodeCount(), 30u);
    EXPECT_EQ(Shown(video), last);
    // Exactly the duration is ignored; earlier clears the end.
    video.Seek(1200);
    EXPECT_TRUE(video.IsEnded());
    video.Seek(440);
    EXPECT_FALSE(video.IsEnded());
    EXPECT_EQ(video.GetPosition(), 440u);
    EXPECT_EQ(video.GetDecodeCount(), 32u); // key frame 400, then 440
    Step(video, 40);
    EXPECT_EQ(video.GetDecodeCount(), 33u);
}

TEST_F(WebMVideoTest, LoopContinuesFromTheKeyFrameBefore)
{
    CWebMOpaqueVideo video(nullptr);
    video.SetTimeSystem(&m_Time);
    ASSERT_TRUE(video.Open(m_Path.c_str()));
    video.SetLooping(true);
    // 29 steps of 40 ms reach 1160; the next 80 ms step reaches 1240, which wraps to 1240 - 1200 =
    // 40.
    for (int i = 0; i < 29; ++i)
        Step(video, 40);
    EXPECT_EQ(video.GetPosition(), 1160u);
    const u32 before = video.GetDecodeCount();
    Step(video, 80);
    EXPECT_EQ(video.GetPosition(), 40u);
    EXPECT_FALSE(video.IsEnded());
    // 1240 wraps to 40: key frame 0 and frame 1.
    EXPECT_EQ(video.GetDecodeCount() - before, 2u);
}

TEST_F(WebMVideoTest, PoolAndMainThreadShowTheSameFrames)
{
    // Two workers. The pooled player decodes on them, and the other player decodes in Update.
    CThreadPool pool(2);
    ASSERT_TRUE(pool.Start());
    CWebMOpaqueVideo ahead(&pool), here(nullptr);
    ASSERT_TRUE(ahead.HasTask());
    ASSERT_FALSE(here.HasTask());
    ahead.SetTimeSystem(&m_Time);
    here.SetTimeSystem(&m_Time);
    ASSERT_TRUE(ahead.Open(m_Path.c_str()));
    ASSERT_TRUE(here.Open(m_Path.c_str()));
    ahead.SetLooping(true);
    here.SetLooping(true);
    EXPECT_EQ(Shown(ahead), Shown(here));
    // The 13 and 27 ms steps put positions between frame boundaries; the ten steps total 500 ms
    // and loop over 90 iterations.
    const s32 steps[] = {20, 20, 40, 13, 27, 80, 40, 40, 200, 40};
    for (int i = 0; i < 90; ++i) {
        const s32 ms = steps[i % 10];
        Advance(ms);
        ahead.Update();
        here.Update();
        ASSERT_EQ(ahead.GetPosition(), here.GetPosition());
        ASSERT_EQ(Shown(ahead), Shown(here)) << "at " << ahead.GetPosition();
        // The seek comes after that iteration's Update and comparison, and both players must agree
        // on the frame straight away.
        if (i == 45) {
            ahead.Seek(300);
            here.Seek(300);
            ASSERT_EQ(Shown(ahead), Shown(here));
        }
    }
    ahead.Close();
    pool.Stop();
}

TEST_F(WebMVideoTest, RefusedTaskDecodesOnTheMainThread)
{
    // One worker held by a task that waits, and ten queued tasks behind it fill the queue.
    struct CHold final : CThreadPool::CTask
    {
        std::atomic<bool> release{false};
        bool Run(lv::mt::CWorkerState&) override
        {
            // Spins until released and so keeps the pool's single worker busy.
            while (!release)
                std::this_thread::yield();
            return false;
        }
    } hold;
    CThreadPool pool(1);
    ASSERT_TRUE(pool.Start());
    // Enqueue returns -1 when a task is refused. The loop below checks id 0, which is taken to be
    // this first task.
    ASSERT_NE(pool.Enqueue(&hold), -1);
    // Waits until the worker has taken the holding task, so that the tasks queued next only sit in
    // the queue.
    while (pool.GetTaskStatus(0) == CThreadPool::kStatusQueued)
        std::this_thread::yield();
    std::vector<s32> filler;
    // Enqueues the same object until the pool refuses one or 20 are queued, leaving the player's
    // own tasks no room.
    while (filler.size() < 20) {
        const s32 id = pool.Enqueue(&hold);
        if (id == -1)
            break;
        filler.push_back(id);
    }
    CWebMOpaqueVideo video(&pool), reference(nullptr);
    // However the test ends, the worker is let go before the players wait for their tasks.
    struct CRelease
    {
        std::atomic<bool>& flag;
        ~CRelease() { flag = true; }
    } release{hold.release};
    video.SetTimeSystem(&m_Time);
    reference.SetTimeSystem(&m_Time);
    ASSERT_TRUE(video.Open(m_Path.c_str()));
    ASSERT_TRUE(reference.Open(m_Path.c_str()));
    for (int i = 0; i < 20; ++i) {
        Step(video, 40);
        reference.Update();
        ASSERT_EQ(Shown(video), Shown(reference)) << i;
    }
    // Frame 0 at Open plus one frame for each of the 20 steps of 40 ms, each decoded on the main
    // thread after the pool refused the task.
    EXPECT_EQ(video.GetDecodeCount(), 21u);
}

TEST_F(WebMVideoTest, ManyPlayersShareTheQueue)
{
    // Twelve looping players share two workers. 40 steps of 40 ms make 1600 ms, which wraps to
    // 400, and each player must match the main-thread reference there.
    CThreadPool pool(2);
    ASSERT_TRUE(pool.Start());
    std::vector<std::unique_ptr<CWebMOpaqueVideo>> players;
    for (int i = 0; i < 12; ++i) {
        players.push_back(std::make_unique<CWebMOpaqueVideo>(&pool));
        players.back()->SetTimeSystem(&m_Time);
        ASSERT_TRUE(players.back()->Open(m_Path.c_str()));
        players.back()->SetLooping(true);
    }
    CWebMOpaqueVideo reference(nullptr);
    reference.SetTimeSystem(&m_Time);
    ASSERT_TRUE(reference.Open(m_Path.c_str()));
    reference.SetLooping(true);
    for (int step = 0; step < 40; ++step) {
        Advance(40);
        reference.Update();
        for (auto& p : players)
            p->Update();
    }
    for (auto& p : players) {
        EXPECT_EQ(p->GetPosition(), reference.GetPosition());
        EXPECT_EQ(Shown(*p), Shown(reference));
    }
    // The players are destroyed before the pool stops.
    players.clear();
    pool.Stop();
}

TEST_F(WebMVideoTest, PackEntryPlaysLikeTheDiskFile)
{
    lv::content::CPackWriter pack;
    ASSERT_TRUE(pack.AddDiskFile("videos/clip.webm", m_Path));
    const std::string packPath = m_Folder / "videos.pack";
    ASSERT_TRUE(pack.WriteFile(packPath));
    auto& files = lv::core::CFileSystem::Instance();
    ASSERT_TRUE(files.MountPack(packPath.c_str()));
    CWebMOpaqueVideo packed(nullptr), disk(nullptr);
    packed.SetTimeSystem(&m_Time);
    disk.SetTimeSystem(&m_Time);
    // The pack is unmounted right after Open, so the 35 steps below play with no mount present. 35
    // * 40 = 1400 ms, past the 1200 ms end without looping.
    const bool opened = packed.Open("videos/clip.webm");
    files.UnmountPack(packPath.c_str());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(disk.Open(m_Path.c_str()));
    for (int i = 0; i < 35; ++i) {
        Step(packed, 40);
        disk.Update();
        ASSERT_EQ(Shown(packed), Shown(disk)) << i;
    }
}

TEST_F(WebMVideoTest, FramesLargerThanTheTrackKeepTheLastFrame)
{
    // The track says 160 x 120 but the frames are 320 x 240: nothing may be written past the
    // buffer of the track's size.
    CWebMWriterOptions options;
    options.width = 320;
    options.height = 240;
    // The track header claims half the real frame size in each direction.
    options.trackWidth = 160;
    options.trackHeight = 120;
    CWebMWriter writer(options);
    for (u32 k = 0; k < 5; ++k)
        ASSERT_TRUE(writer.AddFrame(Picture(k, 320, 240)));
    const std::string path = m_Folder / "liar.webm";
    ASSERT_TRUE(writer.WriteFile(path));
    CWebMOpaqueVideo video(nullptr);
    video.SetTimeSystem(&m_Time);
    ASSERT_TRUE(video.Open(path.c_str()));
    EXPECT_EQ(video.GetWidth(), 160u);
    for (int i = 0; i < 4; ++i)
        Step(video, 40);
    // Frame 0 at Open plus one frame for each of the 4 steps, so all 5 frames were decoded even
    // though none could be shown.
    EXPECT_EQ(video.GetDecodeCount(), 5u);
    // The buffer still holds its opening fill.
    EXPECT_EQ(video.GetFrame()[0], 0xFF);
}

// A key frame whose own size is not the track's is refused before the decoder makes a picture
// for it (a damaged header can ask for 16383 x 16383); frames of the track's size decode.
TEST_F(WebMVideoTest, KeyFramesOfAnotherSizeThanTheTrackAreNotDecoded)
{
    struct SCase
    {
        u32 trackWidth, trackHeight;
        bool decoded;
    } cases[] = {{320, 240, true}, {160, 120, false}, {320, 120, false}};
    for (const SCase& c : cases) {
        // Adds the track size to every failure message from this iteration.
        SCOPED_TRACE(testing::Message() << c.trackWidth << " x " << c.trackHeight);
        CWebMWriterOptions options;
        options.width = 320;
        options.height = 240;
        options.trackWidth = c.trackWidth;
        options.trackHeight = c.trackHeight;
        CWebMWriter writer(options);
        for (u32 k = 0; k < 3; ++k)
            ASSERT_TRUE(writer.AddFrame(Picture(k, 320, 240)));
        // Each case overwrites the same file.
        const std::string path = m_Folder / "sized.webm";
        ASSERT_TRUE(writer.WriteFile(path));
        lv::graphics::CWebMStream stream;
        ASSERT_TRUE(stream.Open(path.c_str()));
        for (int i = 0; i < 3; ++i) {
            stream.DecodeNext();
            EXPECT_EQ(stream.GetFrame() != nullptr, c.decoded) << "frame " << i;
        }
    }
}

TEST_F(WebMVideoTest, TranslucentPairNeedsEqualSizesAndMergesAlpha)
{
    const std::string narrow = m_Folder / "narrow.webm";
    // Two columns narrower than the colour clip; the height is the same.
    ASSERT_TRUE(WriteVideo(narrow, 318, 240, 5));
    {
        CWebMTranslucentVideo video(nullptr);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(video.Open(m_Path.c_str(), narrow.c_str()));
        const std::string out = testing::internal::GetCapturedStdout();
        // The printed message must match character for character, paths included.
        EXPECT_EQ(out, "Video \"" + m_Path + "\" and alpha video \"" + narrow + "\" has diffrent width or height\n");
        EXPECT_FALSE(video.IsOpen());
    }
    // Alpha from a video whose frames are luma 126 + 7k (with the bar at 235).
    const std::string alpha = m_Folder / "alpha.webm";
    // The alpha luma ramps from 126 rather than 16.
    ASSERT_TRUE(WriteVideo(alpha, 320, 240, 30, 126));
    CThreadPool pool(1);
    ASSERT_TRUE(pool.Start());
    CWebMTranslucentVideo ahead(&pool), here(nullptr);
    for (CWebMTranslucentVideo* v : {&ahead, &here}) {
        v->SetTimeSystem(&m_Time);
        ASSERT_TRUE(v->Open(m_Path.c_str(), alpha.c_str()));
    }
    EXPECT_EQ(ahead.GetDuration(), 1200);
    // 12 steps of 40 ms reach 480 ms, the start of frame 12.
    for (int i = 0; i < 12; ++i) {
        Advance(40);
        ahead.Update();
        here.Update();
        ASSERT_EQ(Shown(ahead), Shown(here)) << i;
    }
    here.WaitForTask();
    const u8* rgba = here.GetFrame();
    // Frame 12: alpha luma 126 + 84 = 210 gives (210 - 16) * 255 / 219 = 225, within coding error.
    EXPECT_NEAR(rgba[(10 * 320 + 319) * 4 + 3], 225, 6);
    // The colour of frame 12: luma 100, U 112, V 138.
    const u8 y = 100, u = 112, v = 138;
    // A 1 x 1 picture passes the expected Y, U and V through the same conversion the player uses.
    lv::graphics::CYuvPicture p;
    p.width = p.height = 1;
    p.y = &y;
    p.u = &u;
    p.v = &v;
    u8 expected[4] = {};
    lv::graphics::YuvToRgbaOpaque(expected, p);
    // The bar of frame 12 covers columns 96 to 103, so column 319 holds the plain luma 16 + 84 =
    // 100.
    EXPECT_NEAR(EdgeGrey(rgba, 320), expected[2], 6);
    ahead.Close();
    pool.Stop();
}

TEST_F(WebMVideoTest, FactoryPicksWebMForOtherNames)
{
    bool ok = false;
    // The .webm path gives a WebM player, and ok reports that it opened.
    std::unique_ptr<lv::graphics::CVideo> video(lv::graphics::CreateOpaqueVideo(m_Path.c_str(), &ok));
    EXPECT_TRUE(ok);
    ASSERT_NE(dynamic_cast<CWebMOpaqueVideo*>(video.get()), nullptr);
    const std::string missing = m_Folder / "missing.webm";
    // A failed open still returns a WebM player, with ok false; drawing it is exercised as well.
    std::unique_ptr<lv::graphics::CVideo> failed(lv::graphics::CreateOpaqueVideo(missing.c_str(), &ok));
    EXPECT_FALSE(ok);
    ASSERT_NE(dynamic_cast<CWebMOpaqueVideo*>(failed.get()), nullptr);
    failed->Draw(*m_Renderer, 0, 0);
    std::unique_ptr<lv::graphics::CVideo> pair(
        lv::graphics::CreateTranslucentVideo(m_Path.c_str(), m_Path.c_str(), &ok));
    EXPECT_TRUE(ok);
    ASSERT_NE(dynamic_cast<CWebMTranslucentVideo*>(pair.get()), nullptr);
    std::unique_ptr<lv::graphics::CVideo> badPair(
        lv::graphics::CreateTranslucentVideo(m_Path.c_str(), missing.c_str(), &ok));
    EXPECT_FALSE(ok);
}
