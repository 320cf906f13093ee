// Blitters: plain and run-length images, opaque and keyed, land where the
// image says, clip at every edge without writing outside the picture, and
// run-length runs carry across rows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "gfx2d/blit.h"
#include "gfx2d/image_library.h"

namespace {

using draw_test::GuardedScreen;
using Bytes = std::vector<std::uint8_t>;

// Every screen starts in this colour, so any pixel a draw writes or wrongly skips shows in a
// comparison.
constexpr std::uint8_t kBackground = 0x33;
constexpr std::uint8_t kKey = 5;
constexpr int kTestWidth = 64;
constexpr int kTestHeight = 50;

// Distinct colours on both sides of 0x80, scattered key pixels, and a band
// of rows in one colour so run-length runs cross row ends.
Bytes test_pixels(int width = kTestWidth, int height = kTestHeight) {
    Bytes pixels(static_cast<std::size_t>(width * height));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Values run from 1 to 250, so colours on both sides of 0x80 appear and none is 0.
            std::uint8_t value = static_cast<std::uint8_t>(1 + (c * 3 + r * 17) % 250);
            // Columns count in groups of three, so in each row three key pixels stand side by side
            // every 33 columns, moving three columns left from one row to the next.
            if ((c / 3 + r) % 11 == 0) value = kKey;
            // Set after the key rule, so rows 20 .. 29 hold no key pixels at all.
            if (r >= 20 && r < 30) value = 200;
            pixels[static_cast<std::size_t>(r * width + c)] = value;
        }
    }
    return pixels;
}

gfx2d::Image make_image(const Bytes& data, int width, int height, bool run_length) {
    gfx2d::Image image;
    image.flags = run_length ? gfx2d::kImageRunLength : 0;
    image.key = kKey;
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.name = run_length ? "test-rle" : "test-plain";
    // data holds plain bytes or run-length codes, according to the flag set above.
    image.data = data;
    return image;
}

// What a draw must leave: every image pixel whose screen position is on
// the screen (and, keyed, differs from the key), the background elsewhere.
Bytes expected_draw(const Bytes& plain, int width, int height, long long x, long long y, bool keyed) {
    GuardedScreen expected(kBackground);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const std::uint8_t value = plain[static_cast<std::size_t>(r * width + c)];
            if (keyed && value == kKey) continue;
            // Positions are added as long long so that INT_MAX - 10 plus a column cannot overflow;
            // the cast to int only happens once on_screen has placed the point on the 320 x 200
            // picture.
            if (draw_test::on_screen(x + c, y + r)) expected.at(static_cast<int>(x + c), static_cast<int>(y + r)) = value;
        }
    }
    return expected.pixels();
}

struct Placement {
    int x;
    int y;
    const char* what;
};

// Figures for the 64 x 50 image: at (256, 150) its last pixel lands on (319, 199), (0, -50) and
// (-64, 10) leave it just off an edge, and (0, -10) shows rows 10 .. 49 on screen rows 0 .. 39.
constexpr Placement kPlacements[] = {
    {0, 0, "top-left corner"},
    {100, 60, "inside"},
    {256, 150, "touching the right and bottom edges exactly"},
    {-10, 0, "off the left edge"},
    {300, 0, "off the right edge"},
    {0, -49, "only the last row on screen"},
    {0, -50, "ends exactly at row 0"},
    {0, 200, "starts below the screen"},
    {20, 190, "off the bottom edge"},
    {-63, 10, "one column on screen"},
    {-64, 10, "ends exactly at column 0"},
    {320, 10, "starts right of the screen"},
    {-30, -30, "off two edges"},
    {290, 180, "off the right and bottom"},
    {0, -10, "full rows from the eleventh on"},
    {-100000, 5, "far off the left"},
    {INT_MAX - 10, INT_MAX - 10, "near the int limit"},
    {INT_MIN + 10, INT_MIN + 10, "near the negative int limit"},
};

TEST(Blit, EveryStorageAndModeDrawsExactlyTheVisiblePixels) {
    // A small image, and one wider than the screen whose full-width rows can
    // be copied in one piece.
    const std::pair<int, int> sizes[] = {{kTestWidth, kTestHeight}, {draw_test::kWidth, draw_test::kHeight + 10}};
    // The codes are encoded once per size, and the expected picture always comes from the plain
    // pixels, so both storages must draw the same thing.
    for (const auto& [width, height] : sizes) {
        const Bytes plain = test_pixels(width, height);
        const Bytes codes = gfx2d::encode_run_length(plain);
        for (const bool run_length : {false, true}) {
            const gfx2d::Image image = make_image(run_length ? codes : plain, width, height, run_length);
            for (const bool keyed : {false, true}) {
                for (const Placement& at : kPlacements) {
                    SCOPED_TRACE(std::string(at.what) + ", " + std::to_string(width) + " x " + std::to_string(height) +
                                 (run_length ? ", run-length" : ", plain") + (keyed ? ", keyed" : ", opaque"));
                    GuardedScreen screen(kBackground);
                    if (keyed) {
                        gfx2d::draw_image_keyed(image, screen.screen(), at.x, at.y, kKey);
                    } else {
                        gfx2d::draw_image(image, screen.screen(), at.x, at.y);
                    }
                    // A changed guard byte means the clipping let a write land outside the
                    // picture.
                    EXPECT_TRUE(screen.guards_intact());
                    EXPECT_EQ(screen.pixels(), expected_draw(plain, width, height, at.x, at.y, keyed));
                }
            }
        }
    }
}

TEST(Blit, ClippedColumnsAndRowsComeFromTheRightSourcePlaces) {
    const Bytes plain = test_pixels();
    const gfx2d::Image image = make_image(plain, kTestWidth, kTestHeight, false);
    // source(c, r) is the plain image's pixel at column c, row r.
    const auto source = [&](int c, int r) { return plain[static_cast<std::size_t>(r * kTestWidth + c)]; };

    GuardedScreen left(kBackground);
    // At x = -10 the first ten columns are cut: screen column 0 shows source column 10, and column
    // 53 shows the last source column, 63.
    gfx2d::draw_image(image, left.screen(), -10, 0);
    EXPECT_EQ(left.at(0, 0), source(10, 0));
    EXPECT_EQ(left.at(53, 7), source(63, 7));
    EXPECT_EQ(left.at(54, 7), kBackground);

    GuardedScreen right(kBackground);
    // At x = 300 only source columns 0 .. 19 fit, on screen columns 300 .. 319.
    gfx2d::draw_image(image, right.screen(), 300, 0);
    EXPECT_EQ(right.at(299, 3), kBackground);
    EXPECT_EQ(right.at(300, 3), source(0, 3));
    EXPECT_EQ(right.at(319, 3), source(19, 3));

    GuardedScreen top(kBackground);
    // At y = -49 only source row 49 lands, on screen row 0.
    gfx2d::draw_image(image, top.screen(), 0, -49);
    EXPECT_EQ(top.at(12, 0), source(12, 49));
    EXPECT_EQ(top.at(12, 1), kBackground);
}

TEST(Blit, KeyedImageMadeOnlyOfTheKeyLeavesTheScreen) {
    const Bytes plain(8 * 8, kKey);
    const Bytes codes = gfx2d::encode_run_length(plain);
    for (const bool run_length : {false, true}) {
        GuardedScreen screen(kBackground);
        gfx2d::draw_image_keyed(make_image(run_length ? codes : plain, 8, 8, run_length), screen.screen(), 3, 3,
                                kKey);
        // Drawn at (3, 3), the all-key image must leave a screen equal to a freshly filled one, in
        // either storage.
        EXPECT_EQ(screen.pixels(), GuardedScreen(kBackground).pixels()) << (run_length ? "run-length" : "plain");
    }
}

// Hand-written streams: each row lists the codes, the image size, and the
// pixels the draw at (10, 10) must leave (kBackground where nothing lands).
struct StreamCase {
    const char* what;
    Bytes codes;
    int width;
    int height;
    bool keyed;
    Bytes pixels;  // width x height, row by row
};

TEST(Blit, RunLengthRunsCarryAcrossRowEnds) {
    constexpr std::uint8_t B = kBackground;
    // As these cases show, a code 0x80 + n is a run of n copies of the byte after it, and any
    // other byte is one pixel; pixels flow on from the end of one row to the start of the next.
    const StreamCase cases[] = {
        {"a run of 10 over rows of 4",
         {0x8A, 0x07}, 4, 3, false,
         {7, 7, 7, 7, /**/ 7, 7, 7, 7, /**/ 7, 7, B, B}},
        {"a zero-length run stands for nothing",
         {0x80, 0x09, 0x84, 0x90, 0x01, 0x83, 0x02}, 4, 2, false,
         {0x90, 0x90, 0x90, 0x90, /**/ 0x01, 0x02, 0x02, 0x02}},
        {"a keyed run of the key colour only moves on",
         {0x83, kKey, 0x01, 0x84, 0x90}, 4, 2, true,
         {B, B, B, 0x01, /**/ 0x90, 0x90, 0x90, 0x90}},
        {"a run longer than two rows",
         {0x02, 0x8A, 0xC0, 0x03}, 3, 4, false,
         {0x02, 0xC0, 0xC0, /**/ 0xC0, 0xC0, 0xC0, /**/ 0xC0, 0xC0, 0xC0, /**/ 0xC0, 0xC0, 0x03}},
        {"a stretch of literals carries on at the next row",
         {0x01, 0x02, 0x03, 0x04, 0x05}, 3, 2, false,
         {0x01, 0x02, 0x03, /**/ 0x04, 0x05, B}},
        {"a keyed stretch of literals leaves its key pixels out",
         {0x01, kKey, 0x03, kKey, 0x82, 0x90}, 3, 2, true,
         {0x01, B, 0x03, /**/ B, 0x90, 0x90}},
        {"codes past the last row are not read",
         {0x82, 0x11, 0x82, 0x22}, 2, 1, false,
         {0x11, 0x11}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedScreen screen(kBackground);
        const gfx2d::Image image = make_image(c.codes, c.width, c.height, true);
        if (c.keyed) {
            gfx2d::draw_image_keyed(image, screen.screen(), 10, 10, kKey);
        } else {
            gfx2d::draw_image(image, screen.screen(), 10, 10);
        }
        // Checks every image position, including those marked B, where a key pixel or the end of
        // the codes left the background.
        for (int r = 0; r < c.height; ++r) {
            for (int col = 0; col < c.width; ++col) {
                EXPECT_EQ(screen.at(10 + col, 10 + r), c.pixels[static_cast<std::size_t>(r * c.width + col)])
                    << "at column " << col << ", row " << r;
            }
        }
        // One place right of row 0 and one below column 0 must stay background, so a draw neither
        // spills past the width nor draws codes beyond the last row.
        EXPECT_EQ(screen.at(10 + c.width, 10), kBackground);
        EXPECT_EQ(screen.at(10, 10 + c.height), kBackground);
        EXPECT_TRUE(screen.guards_intact());
    }
}

TEST(Blit, ShortDataNeverReadsPastTheImage) {
    // Records made by hand rather than loaded: the plain one is 7 bytes short
    // of its 8 x 8, the run-length one has a run code without its colour.
    const Bytes short_plain(57, 9);
    // 0x85 0x01 gives five pixels of colour 1; the 0x84 after it has no colour byte.
    const Bytes cut_codes{0x85, 0x01, 0x84};
    for (const auto& [data, run_length] : {std::pair{short_plain, false}, std::pair{cut_codes, true}}) {
        GuardedScreen screen(kBackground);
        gfx2d::draw_image(make_image(data, 8, 8, run_length), screen.screen(), 0, 0);
        EXPECT_TRUE(screen.guards_intact());
        // The plain record's row 1 lies in bytes 8 .. 15, well within its 57 bytes, yet (0, 1)
        // must stay background, so neither short record has its row 1 drawn.
        EXPECT_EQ(screen.at(0, 1), kBackground);
    }
}

TEST(Blit, KeyTakenFromARunLengthImageIsAColourNotACode) {
    // Top-left pixel colour 200: in the stream it is the run code 0x8N,
    // followed by 200. The key must be 200 for the corner to stay clear.
    Bytes plain(6 * 2, 200);
    // In rows of 6, index 3 is (3, 0) and index 7 is (1, 1).
    plain[3] = 17;
    plain[7] = 18;
    const Bytes codes = gfx2d::encode_run_length(plain);
    const gfx2d::Image image = make_image(codes, 6, 2, true);
    // The first stored byte is the run code, not the colour 200.
    ASSERT_NE(image.data[0], 200);
    // image_pixel decodes the stream and returns the colour at (0, 0).
    auto key = gfx2d::image_pixel(image, 0, 0);
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_EQ(key.value(), 200);

    GuardedScreen screen(kBackground);
    gfx2d::draw_image_keyed(image, screen.screen(), 0, 0, key.value());
    // (0, 0) and (5, 1) are 200, the key, so they stay background, while 17 and 18 land.
    EXPECT_EQ(screen.at(0, 0), kBackground);
    EXPECT_EQ(screen.at(3, 0), 17);
    EXPECT_EQ(screen.at(1, 1), 18);
    EXPECT_EQ(screen.at(5, 1), kBackground);
}

}  // namespace
