#pragma once
// Float to integer conversions that saturate instead of overflowing. Geometry from templates and
// transforms can be anything (a huge size, a zero scale giving infinity, NaN); converting such a
// value with a plain cast is undefined. The results stay within +-kMaxWholeCoordinate, 2^30 - 1,
// so the sum or difference of two converted values still fits an s32 (at +-2^30 the difference of
// the two extremes would be 2^31, one past the largest s32).
#include "core/Types.h"

#include <cmath>

namespace lv::core {

inline constexpr s32 kMaxWholeCoordinate = (1 << 30) - 1;

// Truncation toward zero; NaN gives 0.
inline s32 TruncToInt(float v)
{
    if (std::isnan(v))
        return 0;
    // 2^30 itself: the float nearest kMaxWholeCoordinate. Every float below it truncates to at
    // most kMaxWholeCoordinate.
    constexpr float limit = static_cast<float>(1 << 30);
    if (v >= limit)
        return kMaxWholeCoordinate;
    if (v <= -limit)
        return -kMaxWholeCoordinate;
    return static_cast<s32>(v);
}

// Rounding to the nearest whole number, halves away from zero; NaN gives 0.
inline s32 RoundToInt(float v)
{
    return TruncToInt(v > 0 ? v + 0.5f : v - 0.5f);
}

// Rounding down; NaN gives 0.
inline s32 FloorToInt(float v)
{
    return TruncToInt(std::floor(v));
}

} // namespace lv::core
