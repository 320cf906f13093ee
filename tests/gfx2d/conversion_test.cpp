// Palette conversion: the program's path (64 pixels a step where the
// processor allows) gives exactly what the plain loop gives, for every
// length, every index and every kind of palette.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/conversion.h"
#include "gfx2d/video.h"

namespace {

using Palette = std::array<std::uint32_t, 256>;

// Every entry different in each of its three colour bytes, so a byte taken
// from the wrong plane or the wrong half of the table shows.
Palette distinct_palette(std::uint32_t top_byte) {
    Palette palette{};
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = top_byte << 24 | i << 16 | (255 - i) << 8 | (i * 7 + 3) % 256;
    return palette;
}

std::vector<std::uint8_t> scattered_indices(std::size_t count) {
    std::vector<std::uint8_t> indices(count);
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 214013 + 2531011;
        indices[i] = static_cast<std::uint8_t>(state >> 16);
    }
    // Every index once, with both neighbours of the halves' border.
    for (std::size_t i = 0; i < count && i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
    return indices;
}

TEST(PaletteConversion, EqualsThePlainLoop) {
    struct Case {
        const char* what;
        std::size_t pixels;
        Palette palette;
    };
    const Case cases[] = {
        {"a whole picture", gfx2d::kScreenPixels, distinct_palette(0)},
        {"a picture that is not a whole number of steps", 64 * 5 + 37, distinct_palette(0)},
        {"one step", 64, distinct_palette(0)},
        {"less than one step", 63, distinct_palette(0)},
        {"one pixel", 1, distinct_palette(0)},
        {"nothing", 0, distinct_palette(0)},
        {"entries with a top byte take the plain loop", gfx2d::kScreenPixels, distinct_palette(0x5A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (gfx2d::has_vector_conversion() ? " (vector path)" : " (plain path)"));
        const std::vector<std::uint8_t> picture = scattered_indices(c.pixels);
        constexpr std::uint32_t kUntouched = 0xDEADBEEF;  // past the picture: must stay
        std::vector<std::uint32_t> converted(c.pixels + 1, kUntouched);
        std::vector<std::uint32_t> reference(c.pixels + 1, kUntouched);
        gfx2d::convert_picture(picture, c.palette, converted);
        gfx2d::convert_picture_plain(picture, c.palette, reference);
        EXPECT_EQ(converted, reference);
        EXPECT_EQ(converted.back(), kUntouched);
    }
}

TEST(PaletteConversion, PlainLoopLooksEveryPixelUp) {
    const Palette palette = distinct_palette(0);
    const std::vector<std::uint8_t> picture{0, 127, 128, 255, 3};
    std::vector<std::uint32_t> out(picture.size());
    gfx2d::convert_picture_plain(picture, palette, out);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{palette[0], palette[127], palette[128], palette[255], palette[3]}));
}

}  // namespace
