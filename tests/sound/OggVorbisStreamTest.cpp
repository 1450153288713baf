/*
 * Tests the Ogg Vorbis decoding stream against files that the content writer encodes in memory,
 * mostly tones at chosen rates and channel counts. Each test opens a file with OpenMemory, or with
 * Open through the working folder, then checks format queries, the byte counts Read returns,
 * seeking, total time, rewinding and refusal of unusable input. A full decode from the start
 * serves as the reference that every seek is compared with, sample by sample. Read takes and
 * returns byte counts and gives whole frames of 16-bit samples, so the helpers convert bytes to
 * samples by halving.
 */
#include "content/OggVorbisWriter.h"
#include "core/ContentTestSupport.h"
#include "sound/OggVorbisStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using lv::content::EncodeOggVorbis;
using lv::content::MakeTone;
using lv::sound::COggVorbisStream;

namespace {

// Every sample of the stream from where it stands.
std::vector<s16> ReadAll(COggVorbisStream& stream)
{
    std::vector<s16> all;
    s16 buffer[2048];
    // The buffer holds 4096 bytes; a zero return means the stream has ended, and it ends the loop.
    while (u32 got = stream.Read(buffer, sizeof(buffer)))
        all.insert(all.end(), buffer, buffer + got / 2);
    return all;
}

// Takes every channels-th sample from index channel, so n counts frames; an empty vector gives 0
// instead of a division by zero.
double Rms(const std::vector<s16>& samples, s32 channels, s32 channel)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = channel; i < samples.size(); i += channels, ++n)
        sum += static_cast<double>(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

} // namespace

TEST(OggVorbisStream, MonoReadsTwoByteFrames)
{
    // Half a second of mono at 22050 Hz is 11025 samples, the total that the later checks add up
    // to.
    const std::vector<u8> file = EncodeOggVorbis(MakeTone(1, 22050, 0.5, 441, 0.5f));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
    EXPECT_EQ(stream.GetSampleRate(), 22050);
    EXPECT_FALSE(stream.IsStereo());
    s16 buffer[600];
    // A mono frame is 2 bytes, so 1001 bytes are cut to 1000, which is 500 samples.
    EXPECT_EQ(stream.Read(buffer, 1001), 1000u);
    // One byte is less than a frame, so nothing is read.
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    const size_t rest = ReadAll(stream).size();
    EXPECT_EQ(500 + rest, 11025u);
    EXPECT_TRUE(stream.IsAtEnd());
}

TEST(OggVorbisStream, StereoInterleavesLeftAndRight)
{
    const std::vector<u8> file = EncodeOggVorbis(MakeTone(2, 44100, 0.5, 882, 0.5f, 1));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
    EXPECT_TRUE(stream.IsStereo());
    EXPECT_EQ(stream.Read(nullptr, 7), 4u); // whole frames only
    const std::vector<s16> all = ReadAll(stream);
    EXPECT_EQ(all.size() % 2, 0u);
    // A sine of amplitude 0.5 peaks near 16384 and has an RMS of about 11585, above this bound.
    EXPECT_GT(Rms(all, 2, 0), 10000.0);
    EXPECT_LT(Rms(all, 2, 1), 300.0);
}

TEST(OggVorbisStream, SeekLandsOnTheExactSample)
{
    // The second file cuts its pages small, so that many pages end no packet.
    for (s32 pageBytes : {0, 200}) {
        const std::vector<u8> file = EncodeOggVorbis(MakeTone(2, 44100, 3.0, 441, 0.5f), 0.4f, false, pageBytes);
        COggVorbisStream full;
        ASSERT_TRUE(full.OpenMemory(file.data(), static_cast<u32>(file.size())));
        const std::vector<s16> reference = ReadAll(full);
        for (double at : {1.5, 0.01, 1.7, 2.5, 2.9}) {
            COggVorbisStream stream;
            ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
            ASSERT_TRUE(stream.SeekTime(at)) << at;
            std::vector<s16> part(4096);
            // 8192 bytes are 4096 samples, the size of part, and 2048 stereo frames.
            ASSERT_EQ(stream.Read(part.data(), 8192), 8192u);
            // The seek time in whole frames, then two samples per frame: at 1.5 s that is frame
            // 66150, sample 132300.
            const size_t first = static_cast<size_t>(at * 44100) * 2;
            ASSERT_LE(first + part.size(), reference.size());
            EXPECT_TRUE(std::equal(part.begin(), part.end(), reference.begin() + static_cast<std::ptrdiff_t>(first)))
                << "seek to " << at << " with pages of " << pageBytes;
        }
    }
}

TEST(OggVorbisStream, SeekToAnySampleGivesTheSamplesOfADecodeFromTheStart)
{
    // Noise bursts over a tone make the encoder mix short and long blocks, as real music does;
    // the rates give the encoder's different block sizes.
    const struct
    {
        s32 channels, rate;
        float quality;
    } files[] = {{1, 8000, 0.1f}, {2, 22050, 0.4f}, {2, 44100, 0.6f}, {1, 48000, 0.9f}};
    for (const auto& f : files) {
        lv::content::COggVorbisSource source = MakeTone(f.channels, f.rate, 2.0, 330, 0.3f);
        u32 noise = 12345;
        const size_t frames = source.m_Samples.size() / static_cast<size_t>(f.channels);
        for (size_t i = 0; i < frames; ++i) {
            // Bursts fall in the first rate/200 frames of every rate/10 frames, during even tenths
            // of a second only: at 44100 Hz, 220 frames out of every 4410, in every other 100 ms.
            if ((i * 10 / static_cast<size_t>(f.rate)) % 2 == 0 && i % static_cast<size_t>(f.rate / 10) < static_cast<size_t>(f.rate / 200)) {
                // A fixed seed makes the noise, and so the encoded file, the same on every run;
                // burst lies in [-0.5, 0.5).
                noise = noise * 1103515245u + 12345u;
                const float burst = static_cast<float>((noise >> 16) & 0x7FFF) / 32768.0f - 0.5f;
                for (s32 c = 0; c < f.channels; ++c)
                    source.m_Samples[i * static_cast<size_t>(f.channels) + static_cast<size_t>(c)] += burst;
            }
        }
        const std::vector<u8> file = EncodeOggVorbis(source, f.quality);
        ASSERT_FALSE(file.empty());
        COggVorbisStream full;
        ASSERT_TRUE(full.OpenMemory(file.data(), static_cast<u32>(file.size())));
        const std::vector<s16> reference = ReadAll(full);
        const size_t total = reference.size() / static_cast<size_t>(f.channels);
        for (s32 k = 0; k < 40; ++k) {
            // Spread over the file, on no particular boundary.
            const size_t at = static_cast<size_t>(f.rate / 100) + (total - static_cast<size_t>(f.rate / 2)) * static_cast<size_t>(k) / 40 + static_cast<size_t>(k * 37);
            COggVorbisStream stream;
            ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
            // Halfway into the sample, so the rounding down of the time lands on it.
            ASSERT_TRUE(stream.SeekTime((static_cast<double>(at) + 0.5) / f.rate));
            std::vector<s16> part(static_cast<size_t>(1500 * f.channels));
            // The size in bytes is twice the sample count; the read must fill the whole part.
            ASSERT_EQ(stream.Read(part.data(), static_cast<u32>(part.size() * 2)), part.size() * 2);
            const size_t first = at * static_cast<size_t>(f.channels);
            ASSERT_LE(first + part.size(), reference.size());
            EXPECT_TRUE(std::equal(part.begin(), part.end(), reference.begin() + static_cast<std::ptrdiff_t>(first)))
                << f.rate << " Hz, seek to sample " << at;
        }
    }
}

TEST(OggVorbisStream, SeekBelowAMillisecondIsRefused)
{
    const std::vector<u8> file = EncodeOggVorbis(MakeTone(1, 44100, 0.5, 441, 0.5f));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
    EXPECT_FALSE(stream.SeekTime(0.0009));
    // A negative time is refused as well.
    EXPECT_FALSE(stream.SeekTime(-1.0));
}

TEST(OggVorbisStream, TotalTimeComesFromTheLastGranule)
{
    for (s32 channels : {1, 2}) {
        const std::vector<u8> file = EncodeOggVorbis(MakeTone(channels, 44100, 2.0, 441, 0.5f));
        COggVorbisStream stream(1024); // a small window: the search steps back over several chunks
        ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
        // Two seconds at 44100 Hz must come out exactly, for mono and stereo alike.
        EXPECT_DOUBLE_EQ(stream.GetTotalTime(), 2.0);
    }
    COggVorbisStream closed;
    // A stream that was never opened reports no length.
    EXPECT_DOUBLE_EQ(closed.GetTotalTime(), 0.0);
}

TEST(OggVorbisStream, ReadingPastTheEndGivesNothingAndRewindStartsAgain)
{
    const std::vector<u8> file = EncodeOggVorbis(MakeTone(2, 44100, 0.3, 441, 0.5f));
    COggVorbisStream stream;
    ASSERT_TRUE(stream.OpenMemory(file.data(), static_cast<u32>(file.size())));
    const std::vector<s16> first = ReadAll(stream);
    s16 buffer[64];
    // After the end has been reached, further reads give nothing.
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_TRUE(stream.IsAtEnd());
    ASSERT_TRUE(stream.Rewind());
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_EQ(ReadAll(stream), first);
}

TEST(OggVorbisStream, FindsTheVorbisStreamBehindAnotherAndRefusesThreeChannels)
{
    const std::vector<u8> behind = EncodeOggVorbis(MakeTone(1, 44100, 0.2, 441, 0.5f), 0.4f, true);
    COggVorbisStream stream;
    ASSERT_TRUE(stream.OpenMemory(behind.data(), static_cast<u32>(behind.size())));
    EXPECT_EQ(stream.GetSampleRate(), 44100);
    // 0.2 s of mono at 44100 Hz is 8820 samples, so the first stream is decoded in full.
    EXPECT_EQ(ReadAll(stream).size(), 8820u);

    const std::vector<u8> three = EncodeOggVorbis(MakeTone(3, 44100, 0.2, 441, 0.5f));
    ASSERT_FALSE(three.empty());
    // A failed open leaves the stream closed even though it was open before.
    EXPECT_FALSE(stream.OpenMemory(three.data(), static_cast<u32>(three.size())));
    EXPECT_FALSE(stream.IsOpen());
    const u8 junk[] = "OggS but nothing else";
    // The size includes the string's terminating zero; a page marker with no valid content behind
    // it is refused.
    EXPECT_FALSE(stream.OpenMemory(junk, sizeof(junk)));
}

TEST(OggVorbisStream, OpensFilesThroughTheFileSystem)
{
    CTempFolder tmp;
    CWorkingFolder cwd(tmp.Path());
    WriteBytes(tmp, "sfx/tone.ogg", EncodeOggVorbis(MakeTone(1, 44100, 0.2, 441, 0.5f)));
    COggVorbisStream stream;
    EXPECT_FALSE(stream.Open("sfx/missing.ogg"));
    ASSERT_TRUE(stream.Open("sfx/tone.ogg"));
    // 0.2 s of mono at 44100 Hz gives the same 8820 samples as an open from memory.
    EXPECT_EQ(ReadAll(stream).size(), 8820u);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // A closed stream counts as being at its end.
    EXPECT_TRUE(stream.IsAtEnd());
}

TEST(OggVorbisStream, FullScaleSamplesAreClamped)
{
    const struct
    {
        float in;
        s16 out;
    } cases[] = {{1.0f, 32767}, {-1.0f, -32768}, {1.5f, 32767}, {-2.0f, -32768}, {0.5f, 16384}, {-0.00002f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(COggVorbisStream::ToSample(c.in), c.out) << c.in;
}
