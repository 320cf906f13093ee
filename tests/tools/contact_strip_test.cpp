// The contact strip: where each frame lands, through whose palette, and what
// it refuses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tools/contact_strip/strip.h"

namespace {

using contact_strip::kGap;
using contact_strip::kGapGrey;
using Rgb = std::array<std::uint8_t, 3>;

// A 2 x 1 frame of indices 0 and 1, whose palette maps them to two colours
// of its own: index 0 means a different colour in every frame.
io::IndexedPicture frame(std::uint8_t shade) {
    return {2, 1, {0, 1}, {shade, 0, 0, 0, shade, 0}};
}

Rgb at(const contact_strip::RgbPicture& sheet, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * sheet.width + x) * 3;
    return {sheet.rgb[i], sheet.rgb[i + 1], sheet.rgb[i + 2]};
}

TEST(ContactStrip, LaysFramesOutInRowsEachThroughItsOwnPalette) {
    const std::vector<io::IndexedPicture> frames = {frame(100), frame(150), frame(200)};
    struct Case {
        int columns, width, height;
        std::array<std::array<int, 2>, 3> corner;  // each frame's top-left pixel
    };
    const Case cases[] = {
        {3, kGap + 3 * (2 + kGap), kGap + 1 + kGap, {{{kGap, kGap}, {2 * kGap + 2, kGap}, {3 * kGap + 4, kGap}}}},
        // Two to a row: the third frame starts the second row at the left.
        {2, kGap + 2 * (2 + kGap), kGap + 2 * (1 + kGap), {{{kGap, kGap}, {2 * kGap + 2, kGap}, {kGap, 2 * kGap + 1}}}},
        // More columns than frames: the sheet is as wide as the frames need.
        {8, kGap + 3 * (2 + kGap), kGap + 1 + kGap, {{{kGap, kGap}, {2 * kGap + 2, kGap}, {3 * kGap + 4, kGap}}}},
    };
    for (const auto& c : cases) {
        const auto sheet = contact_strip::compose(frames, c.columns);
        ASSERT_TRUE(sheet.ok()) << sheet.error();
        EXPECT_EQ(sheet->width, c.width) << c.columns;
        EXPECT_EQ(sheet->height, c.height) << c.columns;
        EXPECT_EQ(at(sheet.value(), 0, 0), (Rgb{kGapGrey, kGapGrey, kGapGrey})) << c.columns;
        for (std::size_t n = 0; n < frames.size(); ++n) {
            const int x = c.corner[n][0], y = c.corner[n][1];
            const std::uint8_t shade = frames[n].palette_rgb8[0];
            EXPECT_EQ(at(sheet.value(), x, y), (Rgb{shade, 0, 0})) << c.columns << " frame " << n;
            EXPECT_EQ(at(sheet.value(), x + 1, y), (Rgb{0, shade, 0})) << c.columns << " frame " << n;
            EXPECT_EQ(at(sheet.value(), x - 1, y), (Rgb{kGapGrey, kGapGrey, kGapGrey})) << c.columns << " frame " << n;
        }
    }
}

TEST(ContactStrip, RefusesWhatCannotBeLaidOut) {
    io::IndexedPicture wider = frame(1);
    wider.width = 3;
    wider.indices.push_back(0);
    io::IndexedPicture short_palette = frame(1);
    short_palette.palette_rgb8.resize(3);
    io::IndexedPicture missing_pixels = frame(1);
    missing_pixels.indices.pop_back();
    struct Case {
        const char* what;
        std::vector<io::IndexedPicture> frames;
        int columns;
        const char* message;
    };
    const Case cases[] = {
        {"no frames", {}, 1, "no frames"},
        {"no columns", {frame(1)}, 0, "at least 1"},
        {"frames of two sizes", {frame(1), wider}, 2, "frame 2 is 3 x 1"},
        {"an index past the palette", {frame(1), short_palette}, 2, "frame 2 has pixels"},
        {"fewer pixels than the size", {missing_pixels}, 1, "frame 1 has pixels"},
    };
    for (const auto& c : cases) {
        const auto sheet = contact_strip::compose(c.frames, c.columns);
        ASSERT_FALSE(sheet.ok()) << c.what;
        EXPECT_NE(sheet.error().find(c.message), std::string::npos) << c.what << ": " << sheet.error();
    }
}

}  // namespace
