// The stand-ins for what emscripten's standard library lacks behave as the
// standard's own: the native library is the oracle.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <string_view>

#include "core/compat.h"

namespace {

TEST(Compat, FromCharsReadsFloatsAsTheStandardDoes) {
    constexpr std::string_view inputs[] = {
        "0", "-0", "1.5", "-2.25x", ".5", "5.", ".", "-", "-.", "", "x1", "+1", " 1",
        "1e3", "1E-3", "1.5e", "1.5e+", "1.5e+3x", "2e-", "00012.5e-1",
        "3.4028235e38", "3.4028236e38", "1e99", "-1e99",       // overflow
        "1e-40", "1e-50", "0e-999", "0.000000000000000000000000000000000000000000001",
        "123456789012345678901234567890", "0.1", "16777217",   // rounding to nearest
        "0x1p3", "inf", "-INF", "infinity", "infinit", "nan", "-nan", "NaN(123)", "nan(", "nan(1 2)", "in",
        "1,5",
    };
    for (std::string_view text : inputs) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // Both outputs start at the same non-zero value, so an error case that leaves the
        // standard's output alone catches ours if it writes anything.
        float expected = 7.0f;
        float got = 7.0f;
        // With the general format hexadecimal is not accepted, so "0x1p3" reads only its leading
        // 0.
        const std::from_chars_result standard = std::from_chars(first, last, expected, std::chars_format::general);
        const core::FromCharsResult ours = core::from_chars(first, last, got);
        EXPECT_EQ(ours.ptr - first, standard.ptr - first) << '"' << text << '"';
        EXPECT_EQ(ours.ec, standard.ec) << '"' << text << '"';
        // Bits rather than values: -0 and 0 compare equal as floats, and a NaN never equals
        // itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << '"' << text << '"';
    }
}

TEST(Compat, BitCastAndCopyAllMatchTheStandard) {
    for (float f : {0.0f, -0.0f, 1.0f, -2.5f, 3.4e38f}) {
        EXPECT_EQ(core::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(f)) << f;
        EXPECT_EQ(core::bit_cast<float>(core::bit_cast<std::uint32_t>(f)), f);
    }
    static_assert(core::bit_cast<std::uint32_t>(1.0f) == 0x3F800000u);

    constexpr std::array<int, 3> source{1, 2, 3};
    std::array<int, 5> ours{};
    std::array<int, 5> standard{};
    // Copying to offset 1 checks both whole arrays and that the returned end is one past the last
    // element written, here begin() + 4.
    const auto end = core::copy_all(source, ours.begin() + 1);
    std::ranges::copy(source, standard.begin() + 1);
    EXPECT_EQ(ours, standard);
    EXPECT_EQ(end, ours.begin() + 4);
}

}  // namespace
