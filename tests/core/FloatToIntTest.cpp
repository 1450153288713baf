#include "core/FloatToInt.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

using lv::core::FloorToInt;
using lv::core::kMaxWholeCoordinate;
using lv::core::RoundToInt;
using lv::core::TruncToInt;

TEST(FloatToInt, ConversionsSaturateAndNaNGivesZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float v;
        s32 trunc, round, floor;
    } cases[] = {
        {2.7f, 2, 3, 2},
        {-2.7f, -2, -3, -3},
        {-2.5f, -2, -3, -3},
        {1073741760.0f, 1073741760, 1073741760, 1073741760}, // the float below 2^30
        {1073741824.0f, kMaxWholeCoordinate, kMaxWholeCoordinate, kMaxWholeCoordinate},
        {-1073741824.0f, -kMaxWholeCoordinate, -kMaxWholeCoordinate, -kMaxWholeCoordinate},
        {FLT_MAX, kMaxWholeCoordinate, kMaxWholeCoordinate, kMaxWholeCoordinate},
        {-FLT_MAX, -kMaxWholeCoordinate, -kMaxWholeCoordinate, -kMaxWholeCoordinate},
        {inf, kMaxWholeCoordinate, kMaxWholeCoordinate, kMaxWholeCoordinate},
        {-inf, -kMaxWholeCoordinate, -kMaxWholeCoordinate, -kMaxWholeCoordinate},
        {nan, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(TruncToInt(c.v), c.trunc);
        EXPECT_EQ(RoundToInt(c.v), c.round);
        EXPECT_EQ(FloorToInt(c.v), c.floor);
    }
}

// Callers add and subtract converted values in s32 (a rectangle's right edge, a width from two
// edges): every sum and difference of two of them fits, the extremes' too. Computed in s32 as the
// callers do, so that the sanitizer reports an overflow, and compared with the sum taken wider.
TEST(FloatToInt, SumsAndDifferencesOfAnyTwoResultsFitAnS32)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> extremes = {inf,           -inf,           FLT_MAX,       -FLT_MAX,
                                         1e30f,         -1e30f,         1073741824.0f, -1073741824.0f,
                                         1073741760.0f, -1073741760.0f, 0.0f};
    std::vector<s32> results;
    for (const float v : extremes)
        for (const s32 r : {TruncToInt(v), RoundToInt(v), FloorToInt(v)})
            results.push_back(r);
    for (const s32 a : results)
        for (const s32 b : results) {
            // An overflow here ends the run under the sanitizer; without it the sum wraps.
            const s32 sum = a + b;
            const s32 difference = a - b;
            EXPECT_EQ(sum, s64{a} + b) << a << " + " << b;
            EXPECT_EQ(difference, s64{a} - b) << a << " - " << b;
        }
}
