#include "core/Checksum.h"

#include "TempFolder.h"
#include "core/TextConvert.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using namespace lv::core;

TEST(Checksum, KnownValues)
{
    struct
    {
        const char* Text;
        u32 Crc;
    } cases[] = {
        {"", 0},
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32(c.Text, std::strlen(c.Text)), c.Crc) << c.Text;
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    const u8 zeros[4] = {};
    EXPECT_EQ(Crc32(zeros, sizeof(zeros)), 0u); // the zero start value makes zero bytes invisible
}

TEST(Checksum, OfFile)
{
    CTempFolder tmp;
    tmp.Write("digits", "123456789");
    tmp.Write("empty", "");
    EXPECT_EQ(Crc32OfFile(Utf8ToWide(tmp / "digits").c_str()), 0x2DFD2D88u);
    EXPECT_EQ(Crc32OfFile(Utf8ToWide(tmp / "empty").c_str()), 0u);
    EXPECT_EQ(Crc32OfFile(Utf8ToWide(tmp / "missing").c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32OfFile(Utf8ToWide(tmp.Path().string()).c_str()), 0xFFFFFFFFu);
}

// The fast form gives the table's value on any data: lengths around zlib's word and block sizes,
// unaligned starts, and continued from running values that are not zero.
TEST(Checksum, MatchesTheTableOnRandomData)
{
    std::mt19937 random(87);
    std::vector<u8> bytes(70000);
    for (u8& b : bytes)
        b = static_cast<u8>(random());
    for (size_t length : {size_t{1}, size_t{3}, size_t{7}, size_t{8}, size_t{31}, size_t{32}, size_t{33}, size_t{255},
                          size_t{4096}, size_t{65537}})
        for (size_t start : {size_t{0}, size_t{1}, size_t{5}})
        {
            const u8* data = bytes.data() + start;
            EXPECT_EQ(Crc32(data, length), Crc32ByTable(0, data, length)) << length << " from " << start;
            const u32 running = static_cast<u32>(random());
            EXPECT_EQ(Crc32Update(running, data, length), Crc32ByTable(running, data, length))
                << length << " from " << start;
        }
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()), Crc32ByTable(0, bytes.data(), bytes.size()));
    EXPECT_EQ(Crc32Update(0x12345678u, nullptr, 0), 0x12345678u);
}

// Joined checksums of pieces are the checksum of the whole, whatever the pieces' lengths (empty
// ones too), so that a save may keep the checksums of the parts it did not write again.
TEST(Checksum, JoinsPieces)
{
    std::mt19937 random(1119);
    std::vector<u8> bytes(20000);
    for (u8& b : bytes)
        b = static_cast<u8>(random());
    for (size_t cut : {size_t{0}, size_t{1}, size_t{4}, size_t{5000}, size_t{19999}, size_t{20000}})
    {
        const u32 first = Crc32(bytes.data(), cut);
        const u32 second = Crc32(bytes.data() + cut, bytes.size() - cut);
        EXPECT_EQ(Crc32Join(first, second, Crc32JoinStep(bytes.size() - cut)), Crc32(bytes.data(), bytes.size()))
            << cut;
    }
    // Many pieces in turn, as a save joins its scenes.
    u32 whole = 0;
    for (size_t at = 0, length = 1; at < bytes.size(); at += length, length = length * 3 + 1)
    {
        const size_t piece = std::min(length, bytes.size() - at);
        whole = Crc32Join(whole, Crc32(bytes.data() + at, piece), Crc32JoinStep(piece));
    }
    EXPECT_EQ(whole, Crc32(bytes.data(), bytes.size()));
}

// A checksum summed from pieces weighed by where they end is the checksum of the whole, whatever
// the order the pieces come in, their lengths (empty and odd ones too) and where the bytes start,
// so that a save may add a kept piece's weight without joining it to the piece before.
TEST(Checksum, SumsPiecesWeighedByWhereTheyEnd)
{
    std::mt19937 random(2203);
    std::vector<u8> bytes(80000);
    for (u8& b : bytes)
        b = static_cast<u8>(random());
    struct SPiece
    {
        size_t End;
        u32 Weight;
    };
    for (size_t start : {size_t{0}, size_t{1}, size_t{4}, size_t{5}, size_t{8191}})
    {
        std::vector<SPiece> pieces;
        size_t at = start;
        for (size_t length : {size_t{0}, size_t{1}, size_t{3}, size_t{0}, size_t{4}, size_t{7}, size_t{255},
                              size_t{256}, size_t{4097}, size_t{65537}})
        {
            const u32 crc = Crc32(bytes.data() + at, length);
            pieces.push_back({at + length, Crc32Shift(crc, Crc32BackStep(at + length))});
            at += length;
        }
        std::shuffle(pieces.begin(), pieces.end(), random);
        const u32 running = static_cast<u32>(random());
        u32 sum = Crc32Shift(running, Crc32BackStep(start));
        for (const SPiece& piece : pieces)
            sum ^= piece.Weight;
        EXPECT_EQ(Crc32Shift(sum, Crc32JoinStep(at)), Crc32ByTable(running, bytes.data() + start, at - start))
            << "from " << start;
    }
    // The steps back undo the steps forward and add up as lengths do, past 2^32 bytes too, where
    // they go round: x^(2^32 - 1) is 1, so a step over 2^32 - 1 bytes (or a multiple) is none.
    for (size_t round : {(size_t{1} << 32) - 1, ((size_t{1} << 32) - 1) * 8191})
    {
        EXPECT_EQ(Crc32JoinStep(round), Crc32JoinStep(0)) << round;
        EXPECT_EQ(Crc32BackStep(round), Crc32JoinStep(0)) << round;
        EXPECT_EQ(Crc32JoinStep(round + 12345), Crc32JoinStep(12345)) << round;
    }
    for (size_t length : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{255}, size_t{65537},
                          size_t{5000001}, (size_t{1} << 32) + 3, (size_t{1} << 40) + 12345})
    {
        const u32 crc = static_cast<u32>(random());
        EXPECT_EQ(Crc32Shift(Crc32Shift(crc, Crc32JoinStep(length)), Crc32BackStep(length)), crc) << length;
        EXPECT_EQ(Crc32Shift(Crc32BackStep(length), Crc32BackStep(777)), Crc32BackStep(length + 777))
            << length;
        EXPECT_EQ(Crc32Shift(Crc32JoinStep(length), Crc32JoinStep(777)), Crc32JoinStep(length + 777))
            << length;
    }
}
