// Float-to-integer conversion in each of the three modes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/convert.h"

namespace {

using core::ConversionMode;

// Checks float-to-int conversion under a conversion mode that is global state: set_conversion_mode
// chooses how core::to_int rounds, and to_int_clamped rounds the same way before bounding. Each
// test ends by setting a mode again, the saved one or Nearest, so later tests see a known setting.
// Out of range, NaN and infinite inputs give INT_MIN from to_int in every mode, while the clamped
// form saturates to its bounds and sends NaN to the lower one.
TEST(Conversion, FollowsTheModeInForce) {
    struct Case {
        double in;
        int nearest, toward_zero, upward;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Per row: the input, then the result under Nearest, TowardZero and Upward; 2147483648.0 is
    // INT_MAX + 1, so a value just one past the range already gives INT_MIN.
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {-0.0, 0, 0, 0},
        {1.4, 1, 1, 2},
        {0.5, 0, 0, 1},       // ties to even
        {1.5, 2, 1, 2},
        {2.5, 2, 2, 3},
        {-0.5, 0, 0, 0},
        {-1.5, -2, -1, -1},
        {-2.7, -3, -2, -2},
        {31.5, 32, 31, 32},
        {2147483647.0, INT_MAX, INT_MAX, INT_MAX},
        {-2147483648.0, INT_MIN, INT_MIN, INT_MIN},
        {2147483648.0, INT_MIN, INT_MIN, INT_MIN},  // out of range
        {1e10, INT_MIN, INT_MIN, INT_MIN},
        {-1e10, INT_MIN, INT_MIN, INT_MIN},
        {nan, INT_MIN, INT_MIN, INT_MIN},
        {inf, INT_MIN, INT_MIN, INT_MIN},
        {-inf, INT_MIN, INT_MIN, INT_MIN},
    };
    const ConversionMode before = core::conversion_mode();
    for (const Case& c : cases) {
        core::set_conversion_mode(ConversionMode::Nearest);
        EXPECT_EQ(core::to_int(c.in), c.nearest) << c.in;
        core::set_conversion_mode(ConversionMode::TowardZero);
        EXPECT_EQ(core::to_int(c.in), c.toward_zero) << c.in;
        core::set_conversion_mode(ConversionMode::Upward);
        EXPECT_EQ(core::to_int(c.in), c.upward) << c.in;
    }
    core::set_conversion_mode(before);
}

TEST(Conversion, ClampedStaysInsideItsRangeAndAgreesWithinIt) {
    struct Case {
        double in;
        int nearest, toward_zero;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // With bounds -100 and 100, 99.5 rounds to the even 100 under Nearest but to 99 toward zero,
    // and 100.4 rounds back inside to 100 before any clamping is needed.
    const Case cases[] = {
        {0.0, 0, 0},       {99.5, 100, 99},     {-99.5, -100, -99}, {-100.0, -100, -100}, {100.0, 100, 100},
        {100.4, 100, 100}, {-100.4, -100, -100}, {3e38, 100, 100},  {-3e38, -100, -100},  {inf, 100, 100},
        {-inf, -100, -100}, {nan, -100, -100},
    };
    const ConversionMode before = core::conversion_mode();
    for (const Case& c : cases) {
        core::set_conversion_mode(ConversionMode::Nearest);
        EXPECT_EQ(core::to_int_clamped(c.in, -100, 100), c.nearest) << c.in;
        core::set_conversion_mode(ConversionMode::TowardZero);
        EXPECT_EQ(core::to_int_clamped(c.in, -100, 100), c.toward_zero) << c.in;
    }
    core::set_conversion_mode(before);
}

TEST(Conversion, FloatInputsConvertExactly) {
    core::set_conversion_mode(ConversionMode::Nearest);
    // 63 × 0.5 is exactly 31.5 in float, a tie that goes to the even 32; 61 × 0.5 is 30.5, which
    // goes to 30.
    EXPECT_EQ(core::to_int(63.0f * 0.5f), 32);
    EXPECT_EQ(core::to_int(61.0f * 0.5f), 30);
    core::set_conversion_mode(ConversionMode::TowardZero);
    EXPECT_EQ(core::to_int(63.0f * 0.5f), 31);
    // Nearest is left in force, not whatever mode was set before this test.
    core::set_conversion_mode(ConversionMode::Nearest);
}

}  // namespace
