#include "graphics/YuvConvert.h"

#include <atomic>
#include <cstddef>
#include <vpx/vpx_image.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LV_YUV_AVX2 1
#endif

namespace lv::graphics {

namespace {

// The scaled coefficients, each added 0.5 before the product is truncated toward zero.
constexpr double kLumaScale = 8192.0 * 1.164 + 0.5;
constexpr double kRedFromV = 8192.0 * 1.596 + 0.5;
constexpr double kGreenFromU = 8192.0 * 0.391 + 0.5;
constexpr double kGreenFromV = 8192.0 * 0.813 + 0.5;
constexpr double kBlueFromU = 8192.0 * 2.018 + 0.5;

s32 YuvScaledSample(double coefficient, s32 i, s32 centre)
{
    return static_cast<s32>(coefficient * static_cast<double>(i - centre));
}

struct CYuvTables
{
    s32 yc[256];
    s32 rv[256];
    s32 gu[256];
    s32 gv[256];
    s32 bu[256];
    u8 alpha[256];
    // Indexed by value + 320: every shifted sum lies in -320..703.
    u8 clamp[1024];

    CYuvTables()
    {
        for (s32 i = 0; i < 256; ++i) {
            yc[i] = YuvScaledSample(kLumaScale, i, 16);
            rv[i] = YuvScaledSample(kRedFromV, i, 128);
            gu[i] = YuvScaledSample(kGreenFromU, i, 128);
            gv[i] = YuvScaledSample(kGreenFromV, i, 128);
            bu[i] = YuvScaledSample(kBlueFromU, i, 128);
            alpha[i] = i <= 16 ? 0 : i >= 235 ? 255 : static_cast<u8>((i - 16) * 255 / 219);
        }
        for (s32 v = -320; v < 704; ++v)
            clamp[v + 320] = static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
};

const CYuvTables& YuvTables()
{
    static const CYuvTables s_Tables;
    return s_Tables;
}

// Row pointers of one or two picture rows that share a chroma row.
struct CYuvRows
{
    u8* out[2] = {};
    const u8* y[2] = {};
    const u8* a[2] = {};
    const u8* u = nullptr;
    const u8* v = nullptr;
    s32 count = 0;
};

// The formula pixel by pixel, over the columns [from, to) of the rows.
template <bool WithAlpha> void ConvertYuvColumns(const CYuvRows& rows, s32 from, s32 to)
{
    const CYuvTables& t = YuvTables();
    const u8* clamp = t.clamp + 320;
    for (s32 k = 0; k < rows.count; ++k) {
        u8* out = rows.out[k] + static_cast<size_t>(from) * 4;
        for (s32 c = from; c < to; ++c) {
            const s32 y = t.yc[rows.y[k][c]];
            const u8 u = rows.u[c >> 1];
            const u8 v = rows.v[c >> 1];
            out[0] = clamp[(y + t.bu[u]) >> 13];
            out[1] = clamp[(y - t.gu[u] - t.gv[v]) >> 13];
            out[2] = clamp[(y + t.rv[v]) >> 13];
            if constexpr (WithAlpha)
                out[3] = t.alpha[rows.a[k][c]];
            out += 4;
        }
    }
}

#ifdef LV_YUV_AVX2

// A coefficient split for 16-bit lanes: trunc(K x n) = whole x n + sign(n) x ((|n| x fraction) >> 16)
// for every sample the tables index (checked against them before the vector path is used).
struct CYuvSplit
{
    s32 whole;
    s32 fraction;
};

constexpr CYuvSplit SplitYuvCoefficient(double coefficient)
{
    const s32 whole = static_cast<s32>(coefficient);
    return {whole, static_cast<s32>((coefficient - whole) * 65536.0 + 0.5)};
}

constexpr CYuvSplit kLumaSplit = SplitYuvCoefficient(kLumaScale);
constexpr CYuvSplit kRedSplit = SplitYuvCoefficient(kRedFromV);
constexpr CYuvSplit kGreenUSplit = SplitYuvCoefficient(kGreenFromU);
constexpr CYuvSplit kGreenVSplit = SplitYuvCoefficient(kGreenFromV);
constexpr CYuvSplit kBlueSplit = SplitYuvCoefficient(kBlueFromU);
// Alpha = n + (n x 12 / 73) for n = luma - 16 in 0..219, which is (n x 255) / 219; the high half of
// n x 10774 gives n x 12 / 73 exactly on that range.
constexpr s32 kAlphaFraction = 10774;

bool YuvSplitReproduces(const s32* table, CYuvSplit k, s32 centre)
{
    for (s32 i = 0; i < 256; ++i) {
        const s32 n = i - centre;
        const s32 part = ((n < 0 ? -n : n) * k.fraction) >> 16;
        if (k.whole * n + (n < 0 ? -part : part) != table[i])
            return false;
    }
    return true;
}

bool SplitReproducesYuvTables()
{
    const CYuvTables& t = YuvTables();
    for (s32 i = 0; i < 256; ++i) {
        const s32 n = i < 16 ? 0 : i > 235 ? 219 : i - 16;
        if (n + ((n * kAlphaFraction) >> 16) != t.alpha[i])
            return false;
    }
    return YuvSplitReproduces(t.yc, kLumaSplit, 16) && YuvSplitReproduces(t.rv, kRedSplit, 128) &&
           YuvSplitReproduces(t.gu, kGreenUSplit, 128) && YuvSplitReproduces(t.gv, kGreenVSplit, 128) &&
           YuvSplitReproduces(t.bu, kBlueSplit, 128);
}

bool YuvCpuHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// The 16-bit pair (whole, 1) as one 32-bit lane: madd of (n, part) pairs with it gives whole x n +
// part; with sign -1, the pair (-whole, -1) gives its negation.
constexpr s32 YuvWholeAndOne(const CYuvSplit& k, s32 sign)
{
    return static_cast<s32>((static_cast<u32>(sign) << 16) | (static_cast<u32>(sign * k.whole) & 0xFFFFu));
}

// sign(n) x ((|n| x fraction) >> 16) in 16-bit lanes, from |n| and n.
__attribute__((target("avx2"))) inline __m256i YuvPart(__m256i magnitude, __m256i n, s32 fraction)
{
    return _mm256_sign_epi16(_mm256_mulhi_epu16(magnitude, _mm256_set1_epi16(static_cast<short>(fraction))),
                             n);
}

// The table value of 16 samples as two vectors of 32-bit lanes: the samples of 16-bit lanes 0-3 and
// 8-11 in low, 4-7 and 12-15 in high (the order of the 16-bit unpacks).
struct CYuvWide
{
    __m256i low, high;
};

__attribute__((target("avx2"))) inline CYuvWide YuvScaled(__m256i n, __m256i magnitude, const CYuvSplit& k,
                                                          s32 sign = 1)
{
    const __m256i part = YuvPart(magnitude, n, k.fraction);
    const __m256i factors = _mm256_set1_epi32(YuvWholeAndOne(k, sign));
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(n, part), factors),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(n, part), factors)};
}

// One channel: clamp((y + chroma) >> 13) of 16 pixels in 16-bit lanes, in the order of the input's lanes.
__attribute__((target("avx2"))) inline __m256i YuvChannel(const CYuvWide& y, const CYuvWide& chroma)
{
    return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(y.low, chroma.low), 13),
                              _mm256_srai_epi32(_mm256_add_epi32(y.high, chroma.high), 13));
}

// The 16 pixels of a step sit in the 16-bit lanes as 0-3, 8-11 | 4-7, 12-15: the packs and unpacks
// that follow work within 128-bit halves, and this order makes them give pixels 0-7 in one register
// and 8-15 in the other, with no shuffle across the halves. One byte shuffle puts them there.
__attribute__((target("avx2"))) inline __m256i YuvWiden(const u8* bytes)
{
    const __m256i both =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    const __m256i order = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, //
                                           4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
    return _mm256_shuffle_epi8(both, order);
}

// Eight chroma samples, each twice, in the pixels' lane order above, as 16 signed 16-bit lanes
// around 128.
__attribute__((target("avx2"))) inline __m256i YuvChromaPairs(const u8* bytes)
{
    const __m256i both = _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
    const __m256i order = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 4, -1, 4, -1, 5, -1, 5, -1, //
                                           2, -1, 2, -1, 3, -1, 3, -1, 6, -1, 6, -1, 7, -1, 7, -1);
    return _mm256_sub_epi16(_mm256_shuffle_epi8(both, order), _mm256_set1_epi16(128));
}

// The blue, red and green terms of eight chroma pairs, centred at 0 (nu, nv).
struct CYuvChroma
{
    CYuvWide blue;
    CYuvWide red;
    CYuvWide green;
};

__attribute__((target("avx2"))) inline CYuvChroma YuvChromaTerms(__m256i nu, __m256i nv)
{
    const __m256i mu = _mm256_abs_epi16(nu);
    const __m256i mv = _mm256_abs_epi16(nv);
    const CYuvWide greenU = YuvScaled(nu, mu, kGreenUSplit, -1);
    const CYuvWide greenV = YuvScaled(nv, mv, kGreenVSplit, -1);
    return {YuvScaled(nu, mu, kBlueSplit), YuvScaled(nv, mv, kRedSplit),
            {_mm256_add_epi32(greenU.low, greenV.low), _mm256_add_epi32(greenU.high, greenV.high)}};
}

// 16 pixels per step over the columns [from, to); both are multiples of 16. Each chroma step
// serves both rows.
template <bool WithAlpha>
__attribute__((target("avx2"))) void ConvertYuvColumnsAvx2(const CYuvRows& rowsGiven, s32 from, s32 to)
{
    // A copy the output's stores cannot alias, so that its pointers stay in registers.
    const CYuvRows rows = rowsGiven;
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (s32 c = from; c < to; c += 16) {
        const __m256i nu = YuvChromaPairs(rows.u + c / 2);
        const __m256i nv = YuvChromaPairs(rows.v + c / 2);
        const CYuvChroma chroma = YuvChromaTerms(nu, nv);
        const CYuvWide& blue = chroma.blue;
        const CYuvWide& red = chroma.red;
        const CYuvWide& green = chroma.green;
        for (s32 k = 0; k < rows.count; ++k) {
            const __m256i n = _mm256_sub_epi16(YuvWiden(rows.y[k] + c), sixteen);
            const CYuvWide y = YuvScaled(n, _mm256_abs_epi16(n), kLumaSplit);
            __m256i a = _mm256_setzero_si256();
            if constexpr (WithAlpha) {
                const __m256i an =
                    _mm256_min_epi16(_mm256_max_epi16(_mm256_sub_epi16(YuvWiden(rows.a[k] + c), sixteen),
                                                      _mm256_setzero_si256()),
                                     _mm256_set1_epi16(219));
                a = _mm256_add_epi16(an, _mm256_mulhi_epu16(an, _mm256_set1_epi16(kAlphaFraction)));
            }
            // Saturation to 0..255 is the clamp: every shifted sum lies in -320..703.
            const __m256i blueRed = _mm256_packus_epi16(YuvChannel(y, blue), YuvChannel(y, red));
            const __m256i greenAlpha = _mm256_packus_epi16(YuvChannel(y, green), a);
            const __m256i bg = _mm256_unpacklo_epi8(blueRed, greenAlpha);
            const __m256i ra = _mm256_unpackhi_epi8(blueRed, greenAlpha);
            __m256i first = _mm256_unpacklo_epi16(bg, ra);  // pixels 0-7
            __m256i second = _mm256_unpackhi_epi16(bg, ra); // pixels 8-15
            __m256i* out = reinterpret_cast<__m256i*>(rows.out[k] + static_cast<size_t>(c) * 4);
            if constexpr (!WithAlpha) {
                // The fourth bytes keep what the output held.
                first = _mm256_blendv_epi8(first, _mm256_loadu_si256(out), alphaBytes);
                second = _mm256_blendv_epi8(second, _mm256_loadu_si256(out + 1), alphaBytes);
            }
            _mm256_storeu_si256(out, first);
            _mm256_storeu_si256(out + 1, second);
        }
    }
}

// One channel of 16 pixels from the luma of 8 even and 8 odd pixels and their 8 chroma values, in
// 32-bit lanes: (y + chroma) >> 13 of the even pixel in the low word of each dword, of the odd
// pixel in the high word (bits 13-28 of the sum shifted left by 3).
__attribute__((target("avx2"))) inline __m256i YuvChannelPair(__m256i even, __m256i odd, __m256i chroma)
{
    return _mm256_blend_epi16(_mm256_srai_epi32(_mm256_add_epi32(even, chroma), 13),
                              _mm256_slli_epi32(_mm256_add_epi32(odd, chroma), 3), 0xAA);
}

// 32 pixels per step over the columns [from, to); both are multiples of 32. The luma of even and of
// odd pixels sits in separate registers, so each chroma sample is worked out once, not once per
// pixel, and the two halves meet again in one word blend per channel. A dword permutation of the
// luma bytes puts the pixels in the lane order the 16-pixel path uses (0-3, 8-11 | 4-7, 12-15 for
// each half of the step), so the packs and unpacks that follow are the same.
template <bool WithAlpha>
__attribute__((target("avx2"))) void ConvertYuvColumnsAvx2By32(const CYuvRows& rowsGiven, s32 from, s32 to)
{
    // A copy the output's stores cannot alias, so that its pointers stay in registers.
    const CYuvRows rows = rowsGiven;
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i lumaOrder = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    // Chroma sample k serves pixels 2k and 2k + 1: the order of the pixel pairs above.
    const __m256i chromaOrder = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, //
                                                 2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
    const __m256i chromaCentre = _mm256_set1_epi16(128);
    for (s32 c = from; c < to; c += 32) {
        const __m256i nu = _mm256_sub_epi16(
            _mm256_shuffle_epi8(
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.u + c / 2))),
                chromaOrder),
            chromaCentre);
        const __m256i nv = _mm256_sub_epi16(
            _mm256_shuffle_epi8(
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.v + c / 2))),
                chromaOrder),
            chromaCentre);
        const CYuvChroma chroma = YuvChromaTerms(nu, nv);
        const CYuvWide& blue = chroma.blue;
        const CYuvWide& red = chroma.red;
        const CYuvWide& green = chroma.green;
        for (s32 k = 0; k < rows.count; ++k) {
            const __m256i luma = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows.y[k] + c)), lumaOrder);
            const __m256i nEven = _mm256_sub_epi16(_mm256_and_si256(luma, lowBytes), sixteen);
            const __m256i nOdd = _mm256_sub_epi16(_mm256_srli_epi16(luma, 8), sixteen);
            const CYuvWide yEven = YuvScaled(nEven, _mm256_abs_epi16(nEven), kLumaSplit);
            const CYuvWide yOdd = YuvScaled(nOdd, _mm256_abs_epi16(nOdd), kLumaSplit);
            for (s32 half = 0; half < 2; ++half) {
                const __m256i chromaBlue = half == 0 ? blue.low : blue.high;
                const __m256i chromaRed = half == 0 ? red.low : red.high;
                const __m256i chromaGreen = half == 0 ? green.low : green.high;
                const __m256i even = half == 0 ? yEven.low : yEven.high;
                const __m256i odd = half == 0 ? yOdd.low : yOdd.high;
                __m256i a = _mm256_setzero_si256();
                if constexpr (WithAlpha) {
                    const __m256i an = _mm256_min_epi16(
                        _mm256_max_epi16(_mm256_sub_epi16(YuvWiden(rows.a[k] + c + half * 16), sixteen),
                                         _mm256_setzero_si256()),
                        _mm256_set1_epi16(219));
                    a = _mm256_add_epi16(an, _mm256_mulhi_epu16(an, _mm256_set1_epi16(kAlphaFraction)));
                }
                // Saturation to 0..255 is the clamp: every shifted sum lies in -320..703.
                const __m256i blueRed = _mm256_packus_epi16(YuvChannelPair(even, odd, chromaBlue),
                                                            YuvChannelPair(even, odd, chromaRed));
                const __m256i greenAlpha = _mm256_packus_epi16(YuvChannelPair(even, odd, chromaGreen), a);
                const __m256i bg = _mm256_unpacklo_epi8(blueRed, greenAlpha);
                const __m256i ra = _mm256_unpackhi_epi8(blueRed, greenAlpha);
                __m256i first = _mm256_unpacklo_epi16(bg, ra);
                __m256i second = _mm256_unpackhi_epi16(bg, ra);
                __m256i* out = reinterpret_cast<__m256i*>(rows.out[k] + static_cast<size_t>(c + half * 16) * 4);
                if constexpr (!WithAlpha) {
                    // The fourth bytes keep what the output held (they are 0 in the packed pixels).
                    first = _mm256_or_si256(first, _mm256_and_si256(_mm256_loadu_si256(out), alphaBytes));
                    second = _mm256_or_si256(second, _mm256_and_si256(_mm256_loadu_si256(out + 1), alphaBytes));
                }
                _mm256_storeu_si256(out, first);
                _mm256_storeu_si256(out + 1, second);
            }
        }
    }
}

// The same steps 32 pixels at a time in 512-bit registers (AVX-512BW). The byte packs and unpacks
// work within 128-bit lanes as in the 256-bit path; only the final order of the lanes differs.
#define LV_YUV_AVX512 __attribute__((target("avx512f,avx512bw")))

bool YuvCpuHasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

LV_YUV_AVX512 inline __m512i YuvPart512(__m512i magnitude, __m512i n, s32 fraction)
{
    const __m512i part = _mm512_mulhi_epu16(magnitude, _mm512_set1_epi16(static_cast<short>(fraction)));
    // sign(n) x part; the part of n = 0 is 0.
    return _mm512_mask_sub_epi16(part, _mm512_movepi16_mask(n), _mm512_setzero_si512(), part);
}

struct CYuvWide512
{
    __m512i low, high;
};

LV_YUV_AVX512 inline CYuvWide512 YuvScaled512(__m512i n, __m512i magnitude, const CYuvSplit& k, s32 sign = 1)
{
    const __m512i part = YuvPart512(magnitude, n, k.fraction);
    const __m512i factors = _mm512_set1_epi32(YuvWholeAndOne(k, sign));
    return {_mm512_madd_epi16(_mm512_unpacklo_epi16(n, part), factors),
            _mm512_madd_epi16(_mm512_unpackhi_epi16(n, part), factors)};
}

LV_YUV_AVX512 inline __m512i YuvChannel512(const CYuvWide512& y, const CYuvWide512& chroma)
{
    // The masked shift with every lane kept: GCC 12 warns about the plain form's undefined
    // merge operand.
    const __mmask16 all = static_cast<__mmask16>(0xFFFF);
    return _mm512_packs_epi32(_mm512_maskz_srai_epi32(all, _mm512_add_epi32(y.low, chroma.low), 13),
                              _mm512_maskz_srai_epi32(all, _mm512_add_epi32(y.high, chroma.high), 13));
}

LV_YUV_AVX512 inline __m512i YuvWiden512(const u8* bytes)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
}

// Sixteen chroma samples, each twice, as 32 signed 16-bit lanes around 128.
LV_YUV_AVX512 inline __m512i YuvChromaPairs512(const u8* bytes)
{
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m256i doubled =
        _mm256_set_m128i(_mm_unpackhi_epi8(sixteen, sixteen), _mm_unpacklo_epi8(sixteen, sixteen));
    return _mm512_sub_epi16(_mm512_cvtepu8_epi16(doubled), _mm512_set1_epi16(128));
}

// 32 pixels per step over the columns [0, to); to is a multiple of 32.
template <bool WithAlpha> LV_YUV_AVX512 void ConvertYuvColumnsAvx512(const CYuvRows& rowsGiven, s32 to)
{
    // A copy the output's stores cannot alias, as in the 256-bit path.
    const CYuvRows rows = rowsGiven;
    const __m512i sixteen = _mm512_set1_epi16(16);
    // Lane k of the packed pixels holds pixels 8k..8k+3 (low) and 8k+4..8k+7 (high): these put
    // them back in order, 16 pixels to a register.
    const __m512i firstHalf = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i secondHalf = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    // B, G and R of every pixel; the fourth bytes keep what they held in the opaque form.
    const __mmask64 colourBytes = 0x7777777777777777ull;
    for (s32 c = 0; c < to; c += 32) {
        const __m512i nu = YuvChromaPairs512(rows.u + c / 2);
        const __m512i nv = YuvChromaPairs512(rows.v + c / 2);
        const __m512i mu = _mm512_abs_epi16(nu);
        const __m512i mv = _mm512_abs_epi16(nv);
        const CYuvWide512 blue = YuvScaled512(nu, mu, kBlueSplit);
        const CYuvWide512 red = YuvScaled512(nv, mv, kRedSplit);
        const CYuvWide512 greenU = YuvScaled512(nu, mu, kGreenUSplit, -1);
        const CYuvWide512 greenV = YuvScaled512(nv, mv, kGreenVSplit, -1);
        const CYuvWide512 green = {_mm512_add_epi32(greenU.low, greenV.low),
                                   _mm512_add_epi32(greenU.high, greenV.high)};
        for (s32 k = 0; k < rows.count; ++k) {
            const __m512i n = _mm512_sub_epi16(YuvWiden512(rows.y[k] + c), sixteen);
            const CYuvWide512 y = YuvScaled512(n, _mm512_abs_epi16(n), kLumaSplit);
            __m512i a = _mm512_setzero_si512();
            if constexpr (WithAlpha) {
                const __m512i an =
                    _mm512_min_epi16(_mm512_max_epi16(_mm512_sub_epi16(YuvWiden512(rows.a[k] + c), sixteen),
                                                      _mm512_setzero_si512()),
                                     _mm512_set1_epi16(219));
                a = _mm512_add_epi16(an, _mm512_mulhi_epu16(an, _mm512_set1_epi16(kAlphaFraction)));
            }
            const __m512i blueRed = _mm512_packus_epi16(YuvChannel512(y, blue), YuvChannel512(y, red));
            const __m512i greenAlpha = _mm512_packus_epi16(YuvChannel512(y, green), a);
            const __m512i bg = _mm512_unpacklo_epi8(blueRed, greenAlpha);
            const __m512i ra = _mm512_unpackhi_epi8(blueRed, greenAlpha);
            const __m512i pixelsLow = _mm512_unpacklo_epi16(bg, ra);
            const __m512i pixelsHigh = _mm512_unpackhi_epi16(bg, ra);
            const __m512i first = _mm512_permutex2var_epi64(pixelsLow, firstHalf, pixelsHigh);
            const __m512i second = _mm512_permutex2var_epi64(pixelsLow, secondHalf, pixelsHigh);
            u8* out = rows.out[k] + static_cast<size_t>(c) * 4;
            if constexpr (WithAlpha) {
                _mm512_storeu_si512(out, first);
                _mm512_storeu_si512(out + 64, second);
            } else {
                _mm512_mask_storeu_epi8(out, colourBytes, first);
                _mm512_mask_storeu_epi8(out + 64, colourBytes, second);
            }
        }
    }
}

#endif

// The path chosen for the conversions: the fastest the processor offers unless another is set.
std::atomic<int>& YuvPathChoice()
{
    static std::atomic<int> s_Path{static_cast<int>(YuvBestPath())};
    return s_Path;
}

// The column ranges of a row: [0, wide) 32 pixels at a time in 512-bit registers, [wide, pairs)
// 32 at a time and [pairs, vector) 16 at a time in 256-bit registers, and the rest through the
// formula pixel by pixel.
struct CYuvColumns
{
    s32 wide = 0;
    s32 pairs = 0;
    s32 vector = 0;
};

CYuvColumns YuvColumnsFor(s32 width)
{
    CYuvColumns columns;
    const auto path = static_cast<EYuvPath>(YuvPathChoice().load(std::memory_order_relaxed));
    if (path == EYuvPath::Avx512)
        columns.wide = width & ~31;
    if (path != EYuvPath::Plain) {
        columns.pairs = width & ~31;
        columns.vector = width & ~15;
    }
    return columns;
}

template <bool WithAlpha> void ConvertYuv(u8* out, const CYuvPicture& p, const CYuvPicture* alphaPicture)
{
    if (p.width <= 0 || p.height <= 0)
        return;
    const CYuvColumns columns = YuvColumnsFor(p.width);
    const size_t rowBytes = static_cast<size_t>(p.width) * 4;
    CYuvRows rows;
    rows.out[0] = out;
    rows.y[0] = p.y;
    rows.u = p.u;
    rows.v = p.v;
    if constexpr (WithAlpha)
        rows.a[0] = alphaPicture->y;
    for (s32 r = 0;;) {
        rows.count = p.height - r >= 2 ? 2 : 1;
        if (rows.count == 2) {
            rows.out[1] = rows.out[0] + rowBytes;
            rows.y[1] = rows.y[0] + p.yStride;
            if constexpr (WithAlpha)
                rows.a[1] = rows.a[0] + alphaPicture->yStride;
        }
#ifdef LV_YUV_AVX2
        if (columns.wide > 0)
            ConvertYuvColumnsAvx512<WithAlpha>(rows, columns.wide);
        if (columns.pairs > columns.wide)
            ConvertYuvColumnsAvx2By32<WithAlpha>(rows, columns.wide, columns.pairs);
        if (columns.vector > columns.pairs)
            ConvertYuvColumnsAvx2<WithAlpha>(rows, columns.pairs, columns.vector);
#endif
        ConvertYuvColumns<WithAlpha>(rows, columns.vector, p.width);
        r += 2;
        if (r >= p.height)
            break;
        // Every row pair shares one chroma row.
        rows.out[0] = rows.out[1] + rowBytes;
        rows.y[0] = rows.y[1] + p.yStride;
        if constexpr (WithAlpha)
            rows.a[0] = rows.a[1] + alphaPicture->yStride;
        rows.u += p.uStride;
        rows.v += p.vStride;
    }
}

} // namespace

EYuvPath YuvBestPath()
{
#ifdef LV_YUV_AVX2
    static const EYuvPath s_Best = !SplitReproducesYuvTables() ? EYuvPath::Plain
                                   : YuvCpuHasAvx512()         ? EYuvPath::Avx512
                                   : YuvCpuHasAvx2()           ? EYuvPath::Avx2
                                                               : EYuvPath::Plain;
    return s_Best;
#else
    return EYuvPath::Plain;
#endif
}

EYuvPath YuvCurrentPath()
{
    return static_cast<EYuvPath>(YuvPathChoice().load(std::memory_order_relaxed));
}

bool YuvSetPath(EYuvPath path)
{
    // A processor with AVX-512BW has AVX2 too.
    const EYuvPath best = YuvBestPath();
    if (static_cast<int>(path) > static_cast<int>(best))
        return false;
    YuvPathChoice().store(static_cast<int>(path), std::memory_order_relaxed);
    return true;
}

bool YuvConvertUsesVectorPath()
{
    return YuvCurrentPath() != EYuvPath::Plain;
}

void YuvToRgbaOpaque(u8* out, const CYuvPicture& picture)
{
    ConvertYuv<false>(out, picture, nullptr);
}

void YuvToRgbaWithAlpha(u8* out, const CYuvPicture& colour, const CYuvPicture& alpha)
{
    ConvertYuv<true>(out, colour, &alpha);
}

CYuvPicture YuvPictureOf(const vpx_image& image)
{
    CYuvPicture p;
    p.width = static_cast<s32>(image.d_w);
    p.height = static_cast<s32>(image.d_h);
    p.y = image.planes[0];
    p.u = image.planes[1];
    p.v = image.planes[2];
    p.yStride = image.stride[0];
    p.uStride = image.stride[1];
    p.vStride = image.stride[2];
    return p;
}

void YuvToRgbaOpaque(u8* out, const vpx_image& image)
{
    YuvToRgbaOpaque(out, YuvPictureOf(image));
}

void YuvToRgbaWithAlpha(u8* out, const vpx_image& colour, const vpx_image& alpha)
{
    YuvToRgbaWithAlpha(out, YuvPictureOf(colour), YuvPictureOf(alpha));
}

CYuvPicture YuvPictureOf(const yuv_buffer& buffer)
{
    CYuvPicture p;
    p.width = buffer.y_width;
    p.height = buffer.y_height;
    p.y = buffer.y;
    p.u = buffer.u;
    p.v = buffer.v;
    p.yStride = buffer.y_stride;
    p.uStride = buffer.uv_stride;
    p.vStride = buffer.uv_stride;
    return p;
}

void YuvToRgbaOpaque(u8* out, const yuv_buffer& buffer)
{
    YuvToRgbaOpaque(out, YuvPictureOf(buffer));
}

void YuvToRgbaWithAlpha(u8* out, const yuv_buffer& colour, const yuv_buffer& alpha)
{
    YuvToRgbaWithAlpha(out, YuvPictureOf(colour), YuvPictureOf(alpha));
}

} // namespace lv::graphics
