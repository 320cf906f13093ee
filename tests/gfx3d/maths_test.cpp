// Vectors, matrices, the sine tables, the fast inverse square root and the
// aligned allocation.
#include <gtest/gtest.h>

#include <malloc.h>

#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/convert.h"
#include "gfx3d/aligned_block.h"
#include "gfx3d/maths.h"
#include "gfx3d/sine_tables.h"

namespace gfx3d {
namespace {

constexpr double kPi = 3.14159265358979323846;
// One refinement step leaves the fast inverse square root under 0.18 % low,
// and a few of them stack up in look-at.
constexpr float kFastTolerance = 5e-3f;
constexpr float kSentinel = 12345.0f;
constexpr std::size_t kUnreadElements[] = {3, 7, 11, 15};

void expect_near(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Matrix4 filled_with_sentinels() {
    Matrix4 m;
    m.m.fill(kSentinel);
    return m;
}

// One rotation about one axis, written out from its rows; applying them one
// after another checks the order of the combined product.
Matrix4 single_axis(int axis, float degrees) {
    const double a = degrees * kPi / 180.0;
    const float s = static_cast<float>(std::sin(a));
    const float c = static_cast<float>(std::cos(a));
    Matrix4 m;
    identity(m);
    const std::size_t p = axis == 0 ? 1 : 0;  // the two axes that turn
    const std::size_t q = axis == 2 ? 1 : 2;
    // Rx rows (0,cx,-sx),(0,sx,cx); Ry rows (cy,0,-sy),(sy,0,cy);
    // Rz rows (cz,-sz,0),(sz,cz,0).
    m[p * 4 + p] = c;
    m[p * 4 + q] = -s;
    m[q * 4 + p] = s;
    m[q * 4 + q] = c;
    return m;
}

TEST(FastInvSqrt, MatchesTheDescribedValues) {
    EXPECT_NEAR(fast_inv_sqrt(1.0f), 0.99830f, 1e-5f);
    EXPECT_NEAR(fast_inv_sqrt(4.0f), 0.49915f, 1e-5f);
}

TEST(FastInvSqrt, StaysWithinItsErrorBoundAcrossMagnitudes) {
    constexpr float inputs[] = {1e-6f, 0.01f, 0.3f, 1.0f, 2.0f, 3.0f, 10.0f, 123.456f, 65536.0f, 1e9f};
    for (float x : inputs) {
        const double exact = 1.0 / std::sqrt(static_cast<double>(x));
        const double relative = (exact - fast_inv_sqrt(x)) / exact;
        EXPECT_GE(relative, 0.0) << x;  // one Newton step from this estimate never overshoots
        EXPECT_LT(relative, 0.00176) << x;
    }
}

TEST(FloorToInt, RoundsDownWhateverTheConversionMode) {
    struct Case {
        float in;
        int out;
    };
    constexpr Case cases[] = {
        {2.5f, 2},     {-2.5f, -3},   {3.0f, 3},    {-3.0f, -3},        {-0.0f, 0},
        {0.999f, 0},   {-0.001f, -1}, {-1e-30f, -1}, {-2147483648.0f, INT_MIN},
        {1e10f, INT_MIN}, {-1e10f, INT_MIN}, {std::numeric_limits<float>::quiet_NaN(), INT_MIN},
    };
    const core::ConversionMode saved = core::conversion_mode();
    for (auto mode : {core::ConversionMode::Nearest, core::ConversionMode::TowardZero,
                      core::ConversionMode::Upward}) {
        core::set_conversion_mode(mode);
        for (const Case& c : cases) EXPECT_EQ(floor_to_int(c.in), c.out) << c.in;
    }
    core::set_conversion_mode(saved);
}

TEST(Vectors, CrossIsRightHandedAndNormaliseGivesUnitLength) {
    expect_near(cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0.0f);
    expect_near(cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0}, 0.0f);
    expect_near(cross({2, 3, 4}, {5, 6, 7}), {-3, 6, -3}, 0.0f);

    Vector3 v{3.0f, -4.0f, 12.0f};
    normalise(v);
    expect_near(v, {3.0f / 13, -4.0f / 13, 12.0f / 13}, kFastTolerance);

    Vector3 zero{};
    normalise(zero);
    expect_near(zero, {0, 0, 0}, 0.0f);  // no NaN from a zero length
}

TEST(Matrices, OperationsLeaveTheUnreadColumnAlone) {
    Matrix4 m = filled_with_sentinels();
    identity(m);
    for (std::size_t i : kUnreadElements) EXPECT_EQ(m[i], kSentinel);
    m = filled_with_sentinels();
    rotation_translation(m, {10, 20, 30}, {1, 2, 3});
    for (std::size_t i : kUnreadElements) EXPECT_EQ(m[i], kSentinel);
    m = filled_with_sentinels();
    look_at(m, {1, 2, 3}, {4, 5, 6});
    for (std::size_t i : kUnreadElements) EXPECT_EQ(m[i], kSentinel);

    Matrix4 source = filled_with_sentinels();
    source[7] = -1.0f;
    Matrix4 destination;
    copy(destination, source);
    EXPECT_EQ(std::memcmp(&destination, &source, sizeof(Matrix4)), 0);
}

TEST(Matrices, IdentityClearsRotationAndTranslation) {
    Matrix4 m = filled_with_sentinels();
    identity(m);
    expect_near(transform_point(m, {1.5f, -2.0f, 7.0f}), {1.5f, -2.0f, 7.0f}, 0.0f);
}

TEST(Matrices, ZeroAnglesGiveIdentityWithTheTranslation) {
    Matrix4 m = filled_with_sentinels();
    rotation_translation(m, {0, 0, 0}, {5, -6, 7});
    Matrix4 expected = filled_with_sentinels();
    identity(expected);
    expected[12] = 5;
    expected[13] = -6;
    expected[14] = 7;
    for (std::size_t i = 0; i < kMatrixElements; ++i) EXPECT_EQ(m[i], expected[i]) << i;  // -0 == 0
}

TEST(Matrices, EulerTurnsAboutXThenYThenZThenTranslates) {
    struct Case {
        Vector3 angles;
        Vector3 point;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, 1, 0}},     {{0, 90, 0}, {1, 0, 0}},    {{0, 0, 90}, {1, 0, 0}},
        {{90, 90, 0}, {0, 1, 0}},    {{90, 0, 90}, {0, 0, 1}},   {{30, 45, 60}, {1, 2, 3}},
        {{-120, 10, 275}, {-4, 0.5f, 2}}, {{400, -30, 0}, {0, 0, -1}},
    };
    const Vector3 translation{10, 20, 30};
    for (const Case& c : cases) {
        Matrix4 m;
        rotation_translation(m, c.angles, translation);
        Vector3 expected = transform_point(single_axis(0, c.angles.x), c.point);
        expected = transform_point(single_axis(1, c.angles.y), expected);
        expected = transform_point(single_axis(2, c.angles.z), expected);
        expected = {expected.x + translation.x, expected.y + translation.y, expected.z + translation.z};
        expect_near(transform_point(m, c.point), expected, 1e-4f);
    }
}

TEST(Matrices, QuarterTurnsMoveAxesAsRowVectors) {
    // A row vector times Rx(90): y goes to -z, not to +z as a column vector would.
    Matrix4 m;
    rotation_translation(m, {90, 0, 0}, {});
    expect_near(transform_point(m, {0, 1, 0}), {0, 0, -1}, 1e-6f);
    rotation_translation(m, {0, 0, 90}, {});
    expect_near(transform_point(m, {1, 0, 0}), {0, -1, 0}, 1e-6f);
}

TEST(LookAt, GivesAnOrthonormalRightHandedCamera) {
    struct Case {
        Vector3 eye;
        Vector3 target;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},      {{0, 0, 0}, {0, 0, -5}},    {{3, 4, 5}, {-2, 1, 0}},
        {{-100, 20, 7}, {50, -3, 80}}, {{0, 10, 0}, {0.1f, 0, 0}}, {{1, 1, 1}, {2, 1, 1}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        look_at(m, c.eye, c.target);
        const Vector3 right{m[0], m[4], m[8]};
        const Vector3 up{m[1], m[5], m[9]};
        const Vector3 forward{m[2], m[6], m[10]};
        EXPECT_NEAR(dot(right, right), 1.0f, kFastTolerance);
        EXPECT_NEAR(dot(up, up), 1.0f, kFastTolerance);
        EXPECT_NEAR(dot(forward, forward), 1.0f, kFastTolerance);
        EXPECT_NEAR(dot(right, up), 0.0f, kFastTolerance);
        EXPECT_NEAR(dot(right, forward), 0.0f, kFastTolerance);
        EXPECT_NEAR(dot(up, forward), 0.0f, kFastTolerance);
        EXPECT_NEAR(dot(cross(right, up), forward), 1.0f, 2 * kFastTolerance);  // not mirrored
        EXPECT_EQ(right.y, 0.0f);  // the horizon stays level
        EXPECT_GT(up.y, 0.0f);     // world up is camera up

        const Vector3 d{c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z};
        const float distance = std::sqrt(dot(d, d));
        expect_near(transform_point(m, c.eye), {0, 0, 0}, kFastTolerance * distance);
        expect_near(transform_point(m, c.target), {0, 0, distance}, 2 * kFastTolerance * distance);
    }
}

TEST(LookAt, PutsWorldRightOnScreenRight) {
    Matrix4 m;
    look_at(m, {0, 0, -10}, {0, 0, 0});
    const Vector3 p = transform_point(m, {1, 2, 0});
    EXPECT_GT(p.x, 0.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_NEAR(p.z, 10.0f, 10 * kFastTolerance);
}

TEST(LookAt, StraightUpHasNoGuard) {
    Matrix4 m;
    look_at(m, {0, 0, 0}, {0, 5, 0});
    for (std::size_t i : {0u, 4u, 8u, 1u, 5u, 9u}) EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_NEAR(m[6], 1.0f, kFastTolerance);  // only forward survives
}

// A product of two floats is exact in double; this rounds it the way the
// tables' arithmetic does.
float truncate_to_float(double exact) {
    const float nearest = static_cast<float>(exact);
    const bool rounded_away = std::fabs(static_cast<double>(nearest)) > std::fabs(exact);
    return rounded_away ? std::nextafter(nearest, 0.0f) : nearest;
}

class SineTables : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved_mode = core::conversion_mode();
        maths_init();
    }
    void TearDown() override {
        maths_shutdown();
        core::set_conversion_mode(m_saved_mode);
    }

private:
    core::ConversionMode m_saved_mode = core::ConversionMode::Nearest;
};

TEST_F(SineTables, FixedEdgesFollowTruncatedRounding) {
    struct Case {
        int step;
        std::int32_t sin;
        std::int32_t cos;
    };
    // Each angle lands just past its quarter turn, and every rounding is
    // toward zero: a sine just below 1 stays under 65536, a tiny negative
    // cosine floors to -1.
    constexpr Case cases[] = {
        {0, 0, 65536},
        {2048, 65535, -1},
        {4096, -1, -65536},
        {6144, -65536, 0},
    };
    for (const Case& c : cases) {
        const FixedSinCos entry = fixed_sine_lookup(c.step);
        EXPECT_EQ(entry.sin, c.sin) << c.step;
        EXPECT_EQ(entry.cos, c.cos) << c.step;
    }
}

TEST_F(SineTables, FloatEntriesAreTruncatedTowardZero) {
    EXPECT_EQ(sine_lookup(0).sin, 0.0f);
    EXPECT_EQ(sine_lookup(0).cos, 1.0f);
    EXPECT_EQ(sine_lookup(2048).sin, std::nextafter(1.0f, 0.0f));
    for (int step = 0; step < kSineSteps; step += 37) {
        const float turns = truncate_to_float(static_cast<double>(step) * 6.2831855f);
        const float angle = truncate_to_float(static_cast<double>(turns) * 0.00012207031f);
        const double s = std::sin(static_cast<double>(angle));
        const SinCos entry = sine_lookup(step);
        EXPECT_LE(std::fabs(entry.sin), std::fabs(s)) << step;
        EXPECT_NEAR(entry.sin, s, 2e-7) << step;
        EXPECT_NEAR(entry.cos, std::cos(step * 2 * kPi / kSineSteps), 1e-6) << step;
    }
}

TEST_F(SineTables, IndicesWrapThroughTheLowThirteenBits) {
    struct Case {
        int step;
        int entry;
    };
    constexpr Case cases[] = {{8192, 0}, {-1, 8191}, {-8192, 0}, {8192 * 5 + 100, 100},
                              {INT_MIN, 0}, {INT_MAX, 8191}};
    for (const Case& c : cases) {
        EXPECT_EQ(sine_lookup(c.step).sin, sine_lookup(c.entry).sin) << c.step;
        EXPECT_EQ(sine_lookup(c.step).cos, sine_lookup(c.entry).cos) << c.step;
        EXPECT_EQ(fixed_sine_lookup(c.step).sin, fixed_sine_lookup(c.entry).sin) << c.step;
        EXPECT_EQ(fixed_sine_lookup(c.step).cos, fixed_sine_lookup(c.entry).cos) << c.step;
    }
}

TEST_F(SineTables, FixedColumnIsTheFloorOfTheScaledFloat) {
    for (int step = 0; step < kSineSteps; ++step) {
        const SinCos f = sine_lookup(step);
        const FixedSinCos x = fixed_sine_lookup(step);
        ASSERT_EQ(x.sin, static_cast<std::int32_t>(std::floor(f.sin * 65536.0f))) << step;
        ASSERT_EQ(x.cos, static_cast<std::int32_t>(std::floor(f.cos * 65536.0f))) << step;
    }
}

TEST(MathsInit, TruncatesConversionsAndRestoresArithmeticRounding) {
    const core::ConversionMode saved = core::conversion_mode();
    core::set_conversion_mode(core::ConversionMode::Nearest);
    for (int rounding : {FE_TONEAREST, FE_UPWARD}) {
        ASSERT_EQ(std::fesetround(rounding), 0);
        maths_init();
        EXPECT_EQ(std::fegetround(), rounding);
        EXPECT_EQ(core::conversion_mode(), core::ConversionMode::TowardZero);
        EXPECT_EQ(core::to_int(-2.7), -2);
        maths_shutdown();
    }
    std::fesetround(FE_TONEAREST);
    // The tables do not depend on the arithmetic mode the caller left behind.
    maths_init();
    EXPECT_EQ(fixed_sine_lookup(2048).sin, 65535);
    maths_shutdown();
    core::set_conversion_mode(saved);
}

// Builds whose environment cannot round toward zero (WebAssembly ignores
// the switch) must fill the same tables: whatever mode the caller left in
// force, every entry is the same.
TEST(MathsInit, TablesDoNotDependOnTheArithmeticRoundingMode) {
    const core::ConversionMode saved = core::conversion_mode();
    const auto snapshot = [] {
        std::vector<std::int32_t> entries;
        for (int step = 0; step < kSineSteps; ++step) {
            const SinCos f = sine_lookup(step);
            const FixedSinCos x = fixed_sine_lookup(step);
            entries.insert(entries.end(), {std::bit_cast<std::int32_t>(f.sin), std::bit_cast<std::int32_t>(f.cos),
                                           x.sin, x.cos});
        }
        return entries;
    };
    maths_init();
    const std::vector<std::int32_t> nearest = snapshot();
    maths_shutdown();
    for (int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(rounding), 0);
        maths_init();
        const std::vector<std::int32_t> other = snapshot();
        maths_shutdown();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(other, nearest) << "rounding mode " << rounding;
    }
    core::set_conversion_mode(saved);
}

TEST(MathsInit, LookupAfterShutdownStopsLoudly) {
    maths_init();
    maths_shutdown();
    // The message goes to standard output with the rest of the console.
    EXPECT_DEATH(sine_lookup(0), "");
}

TEST(AlignedBlock, StartsOnTheBoundaryAndHoldsItsSize) {
    struct Case {
        std::size_t size;
        std::size_t alignment;
    };
    constexpr Case cases[] = {
        {0, 4},       {1, 1},    {3, 4},         {100, 8},          {100, 16},
        {4096, 64},   {65536, 65536}, {0x30000, 0x10000}, {17, 4096},
    };
    for (const Case& c : cases) {
        auto block = aligned_allocate(c.size, c.alignment);
        ASSERT_TRUE(block.ok()) << block.error();
        const auto address = reinterpret_cast<std::uintptr_t>(block.value().get());
        EXPECT_EQ(address % c.alignment, 0u) << c.size << " @ " << c.alignment;
        // Writing every byte must not touch the slot the free depends on.
        std::memset(block.value().get(), 0xA5, c.size);
    }
}

TEST(AlignedBlock, RejectsAlignmentsThatAreNotPowersOfTwo) {
    for (std::size_t alignment : {std::size_t{0}, std::size_t{3}, std::size_t{24}, std::size_t{65535}}) {
        auto block = aligned_allocate(16, alignment);
        ASSERT_FALSE(block.ok()) << alignment;
        EXPECT_NE(block.error().find("not a power of two"), std::string::npos);
    }
    auto huge = aligned_allocate(std::numeric_limits<std::size_t>::max() - 8, 16);
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.error().find("too large"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the heap is the sanitizer's, and so are its figures
// (declared here: the compiler ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t heap_bytes_in_use() { return __sanitizer_get_current_allocated_bytes(); }
#else
std::size_t heap_bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // arena and separately mapped blocks
}
#endif

TEST(AlignedBlock, FreeingReturnsTheWholeRawBlock) {
    // The heap's byte count shows whether the free found the raw allocation
    // behind the aligned address, whether the heap mapped the block on its
    // own or carved it from the arena.
    constexpr std::size_t kSize = 8 << 20;
    const std::size_t before = heap_bytes_in_use();
    for (int round = 0; round < 4; ++round) {
        auto block = aligned_allocate(kSize, 0x10000);
        ASSERT_TRUE(block.ok());
        EXPECT_GE(heap_bytes_in_use(), before + kSize);
        block.value().reset();
        EXPECT_EQ(heap_bytes_in_use(), before);
    }
}

}  // namespace
}  // namespace gfx3d
