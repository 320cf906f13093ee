// Rounding toward zero in software, the same in every floating-point
// environment.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/float_maths.h"

namespace {

constexpr float kOneBelowOne = 0.99999994f;  // the float just under 1

TEST(FloatMaths, NarrowsTowardZeroInEveryRoundingMode) {
    struct Case {
        double in;
        float out;
    };
    const double third = 1.0 / 3.0;
    const float third_down = 0.333333313f;  // nearest would round this one up
    const Case cases[] = {
        {0.0, 0.0f},
        {1.0, 1.0f},                          // a float: unchanged
        {-1.5, -1.5f},
        {third, third_down},
        {-third, -third_down},
        {1.0 - 1e-12, kOneBelowOne},          // nearest would give 1
        {-(1.0 - 1e-12), -kOneBelowOne},
        {0.99999997, kOneBelowOne},           // just above the float: stays
        {1e39, FLT_MAX},                      // beyond the range
        {-1e39, -FLT_MAX},
        {1e-50, 0.0f},                        // below the smallest float
    };
    for (int rounding : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(rounding), 0);
        for (const Case& c : cases) {
            const float got = core::narrow_toward_zero(c.in);
            EXPECT_EQ(got, c.out) << c.in << " in mode " << rounding;
        }
        EXPECT_TRUE(std::isnan(core::narrow_toward_zero(std::numeric_limits<double>::quiet_NaN())));
        std::fesetround(FE_TONEAREST);
    }
}

TEST(FloatMaths, MultipliesTowardZero) {
    struct Case {
        float a, b;
        float product;
    };
    // 6.2831855 times 3 is 18.8495565 exactly in double; the float below it
    // is 18.849556 and the nearest float is the one above.
    const Case cases[] = {
        {3.0f, 6.2831855f, 18.849556f},
        {-3.0f, 6.2831855f, -18.849556f},
        {0.1f, 3.0f, 0.29999998f},            // nearest would be 0.3f, above
        {1.0f / 3.0f, 3.0f, 1.0f},             // the float third is above 1/3
        {2.0f, 0.5f, 1.0f},
        {65536.0f, kOneBelowOne, 65535.996f},
    };
    for (const Case& c : cases) {
        const float got = core::multiply_toward_zero(c.a, c.b);
        EXPECT_EQ(got, c.product) << c.a << " * " << c.b;
        EXPECT_LE(std::fabs(static_cast<double>(got)), std::fabs(static_cast<double>(c.a) * c.b));
    }
}

}  // namespace
