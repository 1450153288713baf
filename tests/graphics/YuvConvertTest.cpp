/*
 * Checks a YUV 4:2:0 to four-bytes-per-pixel converter whose output bytes are blue, green, red and
 * then either an untouched fourth byte or alpha. The first tests pin exact values for greys,
 * clamping, alpha, chroma sharing, strides and the libvpx and Theora adapters. The later tests
 * compare the converter byte for byte with CReferenceYuv's fixed-point tables on random and
 * exhaustive planes. Those tests run once for every path CYuvPaths finds, and CYuvPaths restores
 * the best path both when it is built and when it is destroyed.
 */
#include "graphics/YuvConvert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>
#include <vpx/vpx_image.h>

using lv::graphics::CYuvPicture;
using lv::graphics::EYuvPath;

namespace {

// A picture over planes of the given sizes filled with one value each.
struct CPlanes
{
    std::vector<u8> y, u, v;
    // Points the picture at the vectors' storage, so it is valid only while this CPlanes lives and
    // its vectors are not resized; U and V always share one stride.
    CYuvPicture Picture(s32 w, s32 h, s32 yStride, s32 uvStride)
    {
        CYuvPicture p;
        p.width = w;
        p.height = h;
        p.y = y.data();
        p.u = u.data();
        p.v = v.data();
        p.yStride = yStride;
        p.uStride = p.vStride = uvStride;
        return p;
    }
};

// Chroma 128 zeroes the rv, gu, gv and bu table entries, so every channel is Yc[luma] >> 13; the
// 0x77 fill makes a written fourth byte visible.
std::vector<u8> ConvertGrey(u8 luma)
{
    CPlanes planes{{luma}, {128}, {128}};
    std::vector<u8> out(4, 0x77);
    lv::graphics::YuvToRgbaOpaque(out.data(), planes.Picture(1, 1, 1, 1));
    return out;
}

} // namespace

TEST(YuvConvertTest, NeutralChromaGivesTheStudioRangeGreys)
{
    const struct
    {
        u8 luma;
        u8 grey;
    } cases[] = {{16, 0}, {235, 254}, {255, 255}, {0, 0}, {128, 130}};
    for (const auto& c : cases) {
        const std::vector<u8> out = ConvertGrey(c.luma);
        EXPECT_EQ(out[0], c.grey) << int(c.luma);
        EXPECT_EQ(out[1], c.grey) << int(c.luma);
        EXPECT_EQ(out[2], c.grey) << int(c.luma);
        // The opaque form leaves the fourth byte as it was.
        EXPECT_EQ(out[3], 0x77) << int(c.luma);
    }
}

TEST(YuvConvertTest, ChromaMovesTheChannelsApartAndClamps)
{
    // Pure red-ish chroma: V high raises red, lowers green; U low lowers blue below 0 (clamped).
    CPlanes planes{{128}, {0}, {255}};
    std::vector<u8> out(4, 0);
    lv::graphics::YuvToRgbaOpaque(out.data(), planes.Picture(1, 1, 1, 1));
    // Blue falls below 0 and red rises above 255: both clamped.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 255);
    // Green from the table values: (Yc[128] - Gu[0] - Gv[255]) >> 13.
    const s32 y = static_cast<s32>((8192 * 1.164 + 0.5) * 112);
    // The casts truncate toward zero as the reference tables do: gu = -410057 and gv = 845895, so
    // green is (1068030 + 410057 - 845895) >> 13 = 77.
    const s32 gu = static_cast<s32>((8192 * 0.391 + 0.5) * -128);
    const s32 gv = static_cast<s32>((8192 * 0.813 + 0.5) * 127);
    EXPECT_EQ(out[1], (y - gu - gv) >> 13);
}

TEST(YuvConvertTest, AlphaComesFromTheSecondPicturesLuma)
{
    const u8 lumas[] = {16, 17, 126, 234, 235, 0, 255};
    const u8 alphas[] = {0, 1, 128, 253, 255, 0, 255};
    CPlanes colour{std::vector<u8>(7, 235), {128, 128, 128, 128}, {128, 128, 128, 128}};
    // Only the alpha picture's luma is read, so its empty chroma planes and zero chroma stride are
    // never touched.
    CPlanes alpha{std::vector<u8>(lumas, lumas + 7), {}, {}};
    std::vector<u8> out(7 * 4, 0x11);
    lv::graphics::YuvToRgbaWithAlpha(out.data(), colour.Picture(7, 1, 7, 4), alpha.Picture(7, 1, 7, 0));
    for (int i = 0; i < 7; ++i) {
        // E.g. luma 126 gives (126 - 16) * 255 / 219 = 128 after truncating division; lumas at or
        // below 16 give 0 and lumas at or above 235 give 255.
        EXPECT_EQ(out[i * 4 + 3], alphas[i]) << "luma " << int(lumas[i]);
        // Byte 2 is red: luma 235 with neutral chroma gives 254.
        EXPECT_EQ(out[i * 4 + 2], 254);
    }
}

TEST(YuvConvertTest, OddPictureSharesChromaByHalvedCoordinatesAndHonoursStrides)
{
    // 3 x 3 picture in padded planes (Y stride 8, chroma stride 5). Chroma samples are told apart
    // by U; row 1 of chroma is only used by picture row 2.
    CPlanes planes{std::vector<u8>(8 * 3, 128), std::vector<u8>(5 * 2, 0), std::vector<u8>(5 * 2, 128)};
    const u8 marks[2][2] = {{60, 90}, {160, 200}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            planes.u[r * 5 + c] = marks[r][c];
    std::vector<u8> out(3 * 3 * 4, 0);
    lv::graphics::YuvToRgbaOpaque(out.data(), planes.Picture(3, 3, 8, 5));
    // Blue of a single pixel with luma 128 and neutral V, so only U decides it and each mark gives
    // its own blue.
    const auto blueOf = [](u8 u) {
        CPlanes one{{128}, {u}, {128}};
        std::vector<u8> px(4, 0);
        lv::graphics::YuvToRgbaOpaque(px.data(), one.Picture(1, 1, 1, 1));
        return px[0];
    };
    // Sample index (r / 2) * 2 + c / 2: column 2 reads chroma column 1 and row 2 reads chroma row
    // 1; the padding past width 3 and chroma width 2 is never read.
    const int expected[3][3] = {{0, 0, 1}, {0, 0, 1}, {2, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int sample = expected[r][c];
            // Output rows are packed at width * 4 bytes, with no stride of their own.
            EXPECT_EQ(out[(r * 3 + c) * 4], blueOf(marks[sample / 2][sample % 2])) << r << "," << c;
        }
}

TEST(YuvConvertTest, LibvpxAndTheoraFormsReadTheirOwnFields)
{
    std::vector<u8> y(16 * 2, 235), u(8, 128), v(8, 128);
    // Byte 16 is row 1, column 0 under stride 16; luma 16 turns that pixel black (bytes 8 to 10),
    // while luma 235 elsewhere gives 254.
    y[16] = 16; // first pixel of row 1 behind the stride
    vpx_image_t image = {};
    image.d_w = 2;
    image.d_h = 2;
    image.planes[0] = y.data();
    image.planes[1] = u.data();
    image.planes[2] = v.data();
    image.stride[0] = 16;
    image.stride[1] = image.stride[2] = 8;
    yuv_buffer buffer = {};
    buffer.y_width = 2;
    buffer.y_height = 2;
    buffer.y_stride = 16;
    buffer.uv_stride = 8;
    buffer.y = y.data();
    buffer.u = u.data();
    buffer.v = v.data();
    std::vector<u8> fromVpx(16, 1), fromTheora(16, 1);
    lv::graphics::YuvToRgbaOpaque(fromVpx.data(), image);
    lv::graphics::YuvToRgbaOpaque(fromTheora.data(), buffer);
    const std::vector<u8> expected = {254, 254, 254, 1, 254, 254, 254, 1, 0, 0, 0, 1, 254, 254, 254, 1};
    EXPECT_EQ(fromVpx, expected);
    EXPECT_EQ(fromTheora, expected);
    // Using the same image as alpha makes pixel 0 (luma 235) opaque, 255, and pixel 2 (luma 16)
    // transparent, 0.
    lv::graphics::YuvToRgbaWithAlpha(fromVpx.data(), image, image);
    EXPECT_EQ(fromVpx[3], 255);
    EXPECT_EQ(fromVpx[11], 0);
}

namespace {

// The conversion written straight from its definition, one pixel at a time: the reference the
// converter must match byte for byte.
struct CReferenceYuv
{
    // Coefficients scaled by 8192 carry 13 fractional bits, which the >> 13 in Convert removes;
    // each entry is already multiplied by the sample's offset from 16 or 128.
    s32 yc[256], rv[256], gu[256], gv[256], bu[256];
    u8 alpha[256];

    CReferenceYuv()
    {
        for (s32 i = 0; i < 256; ++i) {
            yc[i] = static_cast<s32>((8192 * 1.164 + 0.5) * (i - 16));
            rv[i] = static_cast<s32>((8192 * 1.596 + 0.5) * (i - 128));
            gu[i] = static_cast<s32>((8192 * 0.391 + 0.5) * (i - 128));
            gv[i] = static_cast<s32>((8192 * 0.813 + 0.5) * (i - 128));
            bu[i] = static_cast<s32>((8192 * 2.018 + 0.5) * (i - 128));
            // Stretches the studio range 16 to 235 onto 0 to 255.
            alpha[i] = i <= 16 ? 0 : i >= 235 ? 255 : static_cast<u8>((i - 16) * 255 / 219);
        }
    }

    static u8 Clamp(s32 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

    void Convert(u8* out, const CYuvPicture& p, const CYuvPicture* a) const
    {
        for (s32 r = 0; r < p.height; ++r)
            for (s32 c = 0; c < p.width; ++c, out += 4) {
                // Strides may be negative (see CRandomPlanes), so the signed products step
                // backwards through rows.
                const s32 y = yc[p.y[r * p.yStride + c]];
                const u8 u = p.u[(r / 2) * p.uStride + c / 2];
                const u8 v = p.v[(r / 2) * p.vStride + c / 2];
                out[0] = Clamp((y + bu[u]) >> 13);
                out[1] = Clamp((y - gu[u] - gv[v]) >> 13);
                out[2] = Clamp((y + rv[v]) >> 13);
                // With no alpha picture the fourth byte keeps its earlier value.
                if (a)
                    out[3] = alpha[a->y[r * a->yStride + c]];
            }
    }
};

// Planes with padded rows of random samples; upside down (negative strides from the last row)
// when asked.
struct CRandomPlanes
{
    std::vector<u8> y, u, v;
    CYuvPicture picture;

    CRandomPlanes(s32 w, s32 h, s32 padding, bool upsideDown, std::mt19937& random)
    {
        // Chroma sizes round up for odd pictures: w = 17, h = 5, padding 3 gives yStride 20,
        // uvStride 12 and uvHeight 3.
        const s32 yStride = w + padding, uvStride = (w + 1) / 2 + padding;
        const s32 uvHeight = (h + 1) / 2;
        // The planes draw from the shared generator in the order y, u, v, so a fixed seed always
        // produces the same planes.
        const auto fill = [&random](std::vector<u8>& plane, size_t size) {
            plane.resize(size);
            for (u8& b : plane)
                b = static_cast<u8>(random());
        };
        fill(y, static_cast<size_t>(yStride) * h);
        fill(u, static_cast<size_t>(uvStride) * uvHeight);
        fill(v, static_cast<size_t>(uvStride) * uvHeight);
        picture.width = w;
        picture.height = h;
        if (upsideDown) {
            // Starting at the last row with negative strides makes picture row r read stored row h
            // - 1 - r.
            picture.y = y.data() + static_cast<size_t>(yStride) * (h - 1);
            picture.u = u.data() + static_cast<size_t>(uvStride) * (uvHeight - 1);
            picture.v = v.data() + static_cast<size_t>(uvStride) * (uvHeight - 1);
            picture.yStride = -yStride;
            picture.uStride = picture.vStride = -uvStride;
        } else {
            picture.y = y.data();
            picture.u = u.data();
            picture.v = v.data();
            picture.yStride = yStride;
            picture.uStride = picture.vStride = uvStride;
        }
    }
};

// Every way this processor can run the conversions; the fastest is set again at the end.
struct CYuvPaths
{
    std::vector<EYuvPath> available;

    CYuvPaths()
    {
        // A path counts as available exactly when YuvSetPath accepts it; the loop leaves the last
        // accepted path set, so the next line restores the best one.
        for (const EYuvPath path : {EYuvPath::Plain, EYuvPath::Avx2, EYuvPath::Avx512})
            if (lv::graphics::YuvSetPath(path))
                available.push_back(path);
        lv::graphics::YuvSetPath(lv::graphics::YuvBestPath());
    }

    ~CYuvPaths() { lv::graphics::YuvSetPath(lv::graphics::YuvBestPath()); }

    // A fatal failure inside this helper returns only from Use, so the caller goes on to convert
    // with whichever path is still set.
    static void Use(EYuvPath path) { ASSERT_TRUE(lv::graphics::YuvSetPath(path)); }
};

} // namespace

TEST(YuvConvertTest, EveryPathMatchesTheFormulaOnRandomPlanesOfOddSizes)
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    // The processor's widest vector path is taken: its coefficients reproduce the tables.
    const EYuvPath best = __builtin_cpu_supports("avx512bw") ? EYuvPath::Avx512
                          : __builtin_cpu_supports("avx2")   ? EYuvPath::Avx2
                                                             : EYuvPath::Plain;
    // This runs before any path is switched, so the current path must still be the best one.
    EXPECT_EQ(lv::graphics::YuvBestPath(), best);
    EXPECT_EQ(lv::graphics::YuvCurrentPath(), best);
    EXPECT_EQ(lv::graphics::YuvConvertUsesVectorPath(), best != EYuvPath::Plain);
#endif
    const CReferenceYuv reference;
    const CYuvPaths paths;
    std::mt19937 random(75);
    // Widths around the 16-pixel steps and odd heights: the vector columns, the formula's tail
    // columns and a last row without its pair all meet.
    const struct
    {
        s32 w, h, padding;
        bool upsideDown;
    } sizes[] = {{1, 1, 0, false},     {2, 3, 5, false},  {3, 3, 0, true},     {15, 7, 1, false},
                 {16, 2, 0, false},    {17, 5, 3, true},  {31, 9, 0, false},   {32, 1, 0, false},
                 {33, 33, 7, false},   {47, 4, 0, true},  {64, 17, 13, false}, {113, 11, 2, false},
                 {1366, 5, 18, false}, {1024, 3, 0, true}};
    for (const auto& s : sizes) {
        CRandomPlanes colour(s.w, s.h, s.padding, s.upsideDown, random);
        // A larger alpha picture with the other orientation has different strides, so the
        // converter must index alpha by its own yStride; only the first w columns and h rows are
        // read.
        CRandomPlanes alpha(s.w + 3, s.h + 1, s.padding + 1, !s.upsideDown, random);
        const size_t bytes = static_cast<size_t>(s.w) * s.h * 4;
        // Random starting bytes show whether the opaque form leaves the fourth bytes alone.
        std::vector<u8> before(bytes);
        for (u8& b : before)
            b = static_cast<u8>(random());
        for (const EYuvPath path : paths.available) {
            CYuvPaths::Use(path);
            // Opaque: the fourth bytes keep whatever they held.
            std::vector<u8> expected = before, actual = before;
            reference.Convert(expected.data(), colour.picture, nullptr);
            lv::graphics::YuvToRgbaOpaque(actual.data(), colour.picture);
            EXPECT_EQ(actual, expected) << "opaque " << s.w << "x" << s.h << " path " << int(path);
            expected = before;
            actual = before;
            reference.Convert(expected.data(), colour.picture, &alpha.picture);
            lv::graphics::YuvToRgbaWithAlpha(actual.data(), colour.picture, alpha.picture);
            EXPECT_EQ(actual, expected) << "with alpha " << s.w << "x" << s.h << " path " << int(path);
        }
    }
}

TEST(YuvConvertTest, EverySampleCombinationMatchesTheFormula)
{
    // A 512 x 512 picture whose 256 x 256 chroma samples hold every (U, V) pair; 64 pictures move
    // the luma so that each pair meets every luma value, and the alpha luma takes every value too.
    const CReferenceYuv reference;
    CPlanes planes{std::vector<u8>(512 * 512), std::vector<u8>(256 * 256), std::vector<u8>(256 * 256)};
    // U follows the column and V the row, so the 256 x 256 chroma grid holds each (U, V) pair
    // exactly once.
    for (s32 r = 0; r < 256; ++r)
        for (s32 c = 0; c < 256; ++c) {
            planes.u[r * 256 + c] = static_cast<u8>(c);
            planes.v[r * 256 + c] = static_cast<u8>(r);
        }
    std::vector<u8> expected(512 * 512 * 4), actual(512 * 512 * 4);
    const CYuvPaths paths;
    for (const EYuvPath path : paths.available) {
        CYuvPaths::Use(path);
        s32 mismatches = 0;
        for (s32 shift = 0; shift < 64; ++shift) {
            for (s32 r = 0; r < 512; ++r)
                for (s32 c = 0; c < 512; ++c)
                    planes.y[r * 512 + c] =
                        static_cast<u8>(shift * 4 + (r & 1) * 2 + (c & 1) + (r >> 1) + (c >> 1) * 3);
            const CYuvPicture picture = planes.Picture(512, 512, 512, 256);
            // The picture serves as its own alpha, so alpha lumas cover every value as well.
            reference.Convert(expected.data(), picture, &picture);
            lv::graphics::YuvToRgbaWithAlpha(actual.data(), picture, picture);
            // Counts pictures that differ, not bytes.
            mismatches += expected != actual;
        }
        EXPECT_EQ(mismatches, 0) << "path " << int(path);
    }
}
