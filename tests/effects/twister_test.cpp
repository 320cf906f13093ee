// Twister: the greetings list and how it steps down the screen, the sync
// rows, the intro and the phases, the scrolling background, the twister's
// slices and their texture, the checks on the library and the load; then
// the generated "twister.zil" and the greetings the timeline script gives.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/convert.h"
#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/twister.h"
#include "gfx2d/font.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace tw = effects::twister_scene;
namespace fs = std::filesystem;

// Screen size of the scene. kUntouched fills every test screen, so any pixel still holding 99 was
// never written.
constexpr int kWidth = 320, kHeight = 200;
constexpr std::uint8_t kUntouched = 99;

using scene_test::read_file;

// ---------------------------------------------------------------------------
// Greetings

TEST(TwisterGreets, OneEntryPerSemicolon) {
    // Each ';' ends one greeting; text after the last ';' is dropped, and empty text yields no
    // greetings.
    struct Case {
        const char* text;
        std::vector<std::string> greets;
    };
    const Case cases[] = {
        {"", {}},                                  // the default: nothing to show
        {"no end", {}},                            // a last greeting without ';' is not counted
        {"a;bc;", {"a", "bc"}},
        {"a;bc;tail", {"a", "bc"}},
        {";;", {"", ""}},                          // empty greetings still count
        {"two words;x", {"two words"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tw::split_greets(c.text), c.greets) << '"' << c.text << '"';
}

// The results fit x = 320 − offset − width: 320 − 32 − 100 = 188, 320 − 32 − 0 = 288, 320 − 0 − 50
// = 270.
TEST(TwisterGreets, RightAlignedAgainstTheMargin) {
    EXPECT_EQ(tw::greet_x(100, 32.0f), 188);
    EXPECT_EQ(tw::greet_x(0, 32.0f), 288);
    EXPECT_EQ(tw::greet_x(50, 0.0f), 270);
}

// The cursor starts before the first greeting, at number −1 and row 50. Each event adds 1 to the
// number and the spacing of 16 to the row. A step that would pass the max of 180 goes back to the
// start row, so 178 + 16 = 194 wraps to 50.
TEST(TwisterGreets, StepDownAndWrapToTheStartRow) {
    tw::GreetCursor cursor{.number = -1, .y = 50};
    const tw::GreetRows rows{50.0f, 16.0f, 180.0f};
    const int expected[] = {66, 82, 98, 114, 130, 146, 162, 178, 50, 66, 82};
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        tw::next_greet(cursor, rows);
        EXPECT_EQ(cursor.number, int(n));
        EXPECT_EQ(cursor.y, expected[n]) << "greeting " << n;
    }
}

// Any float a user types for the greetings' cvars is safe: columns and rows
// saturate far off the screen instead of overflowing or wrapping into view.
TEST(TwisterGreets, ExtremeTuningSaturatesOffTheScreen) {
    // NaN must land off the screen like the huge values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ColumnCase {
        float offset;
        int width;
        int x;
    };
    // Columns clamp to the int16 range. 320 − 3e38 − 100 and 320 − 40000 both go below INT16_MIN;
    // 320 + 40000 = 40320 passes INT16_MAX. NaN goes to INT16_MAX. The last case is the ordinary
    // 188.
    const ColumnCase columns[] = {
        {3e38f, 100, INT16_MIN}, {-3e38f, 100, INT16_MAX}, {40000.0f, 0, INT16_MIN},
        {-40000.0f, 0, INT16_MAX}, {nan, 10, INT16_MAX}, {32.0f, 100, 188},
    };
    for (const ColumnCase& c : columns) EXPECT_EQ(tw::greet_x(c.width, c.offset), c.x) << c.offset;

    struct RowCase {
        tw::GreetRows rows;
        int y_after_two;  // the cursor's row after two events from 50
    };
    // A max of 3e38 is never reached, so the rows just step: 50 + 16 + 16 = 82. Any start, spacing
    // or max that sends the row upward, including all-NaN rows, stops at −kGreetLimit.
    const RowCase rows[] = {
        {{50.0f, 3e38f, 180.0f}, 50},                      // past the max at once: back to the start
        {{50.0f, -3e38f, 180.0f}, -tw::kGreetLimit},       // up and out, no further
        {{50.0f, 16.0f, 3e38f}, 82},
        {{-3e38f, 3e38f, -3e38f}, -tw::kGreetLimit},
        {{nan, nan, nan}, -tw::kGreetLimit},
    };
    for (const RowCase& c : rows) {
        tw::GreetCursor cursor{.number = -1, .y = 50};
        tw::next_greet(cursor, c.rows);
        tw::next_greet(cursor, c.rows);
        EXPECT_EQ(cursor.y, c.y_after_two) << c.rows.start << " " << c.rows.spacing << " " << c.rows.max;
    }
}

// One beat at order 14, row 51, then every fourth row of order 15 from 4 to 60 and of order 16
// from 0 to 56: 1 + 15 + 15 = 31 rows in that order.
TEST(TwisterEvents, RowsAreTheGreetingBeats) {
    const auto rows = tw::event_rows();
    std::vector<std::pair<int, int>> expected{{14, 51}};
    for (int r = 4; r <= 60; r += 4) expected.emplace_back(15, r);
    for (int r = 0; r <= 56; r += 4) expected.emplace_back(16, r);
    ASSERT_EQ(expected.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].order, expected[i].first) << i;
        EXPECT_EQ(rows[i].row, expected[i].second) << i;
    }
    // The descriptor carries them, every one on the greeting handler.
    const auto events = effects::twister.events;
    ASSERT_EQ(events.size(), rows.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].order, rows[i].order);
        EXPECT_EQ(events[i].row, rows[i].row);
        EXPECT_EQ(events[i].parameter, 0);
        EXPECT_EQ(events[i].handler, events[0].handler);
        EXPECT_NE(events[i].handler, nullptr);
    }
    EXPECT_EQ(effects::twister.afterPresent, nullptr);
}

// ---------------------------------------------------------------------------
// The clock

TEST(TwisterMotion, IntroGrowsTheColumnAlongASmoothstep) {
    // shown_rows is 200 × smoothstep(P), taken from P before this update's step and truncated. For
    // 0.25: 3 × 0.0625 − 2 × 0.015625 = 0.15625, and 200 × that = 31.25, giving 31. For 0.999 the
    // result is 199.99, giving 199. P at 1 or above gives the full 200.
    struct Case {
        float progress;
        int rows;
    };
    const Case cases[] = {{0.0f, 0}, {0.5f, 100}, {0.25f, 31}, {0.999f, 199}, {1.0f, 200}, {1.3f, 200}};
    // The truncated counts above depend on the conversion mode; the slice test shows Nearest
    // rounding gives other pixels.
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    for (const Case& c : cases) {
        tw::State s;
        s.progress = c.progress;
        tw::advance(s, 0.01f, tw::Speeds{}, 48);
        EXPECT_EQ(s.shown_rows, c.rows) << c.progress;
        // P moves only below 1, then stays at the first value past it.
        EXPECT_FLOAT_EQ(s.progress, c.progress < 1.0f ? c.progress + 0.015f : c.progress) << c.progress;
    }
}

// With P at 2 (not stepped, since it is past 1) and dt 0.1, each phase gains rate × P × dt. The
// default Speeds give a rate of 2 for twist (0.4), 40 for wave (8), and 1 for both sway and wobble
// (0.2).
TEST(TwisterMotion, PhasesTurnWithProgressTimesDt) {
    tw::State s;
    s.progress = 2.0f;
    tw::advance(s, 0.1f, tw::Speeds{}, 48);
    EXPECT_FLOAT_EQ(s.twist, 0.4f);
    EXPECT_FLOAT_EQ(s.wave, 8.0f);
    EXPECT_FLOAT_EQ(s.sway, 0.2f);
    EXPECT_FLOAT_EQ(s.wobble, 0.2f);
    // Nothing turns while P is still 0 on the first frame but P itself.
    tw::State first;
    tw::advance(first, 0.1f, tw::Speeds{}, 48);
    // The expected value uses P after its step, 0 + 1.5 × 0.1 = 0.15, so the phases turn with the
    // new P: 2 × 0.15 × 0.1 = 0.03.
    EXPECT_FLOAT_EQ(first.twist, 2.0f * 0.15f * 0.1f);
}

// The offset drops by speed × dt and is wrapped into [0, 200). For example, 0.5 − 1 = −0.5 becomes
// 199.5, and 199 + 2 = 201 becomes 1.
TEST(TwisterMotion, BackgroundWrapsBothWays) {
    struct Case {
        float offset, dt, speed, after;
    };
    const Case cases[] = {
        {200.0f, 0.01f, 100.0f, 199.0f},  // the start: straight under 200
        {0.5f, 0.01f, 100.0f, 199.5f},    // past 0, on from just under 200
        {10.0f, 0.05f, 100.0f, 5.0f},
        {199.0f, 0.02f, -100.0f, 1.0f},   // scrolling the other way wraps back to 0
    };
    for (const Case& c : cases) {
        tw::State s;
        s.background = c.offset;
        tw::advance(s, c.dt, tw::Speeds{.drop = c.speed}, 48);
        EXPECT_NEAR(s.background, c.after, 1e-3f) << c.offset;
    }
}

TEST(TwisterMotion, SpacemanStartsAboveAndSinksSwaying) {
    // The x column is (320 − width) >> 1, which is 136 for widths 48 and 47 alike. A y of −96 for
    // a 64-row sprite starts him wholly above the screen.
    tw::State s = tw::start_state(48, 64);
    EXPECT_FLOAT_EQ(s.spaceman_x, 136.0f);
    EXPECT_FLOAT_EQ(s.spaceman_y, -96.0f);
    EXPECT_EQ(tw::start_state(47, 10).spaceman_x, 136.0f);  // (320 - 47) >> 1
    s.progress = 1.0f;
    s.sway = 0.5f;
    // At P 1 and dt 0.5 he sinks 5 rows to −91. Sway first advances by 1 × 1 × 0.5 to 1.0. x then
    // uses the new sway and the new y: 136 + 50 sin(1.0 − 91 × 0.02 / 3).
    tw::advance(s, 0.5f, tw::Speeds{}, 48);
    EXPECT_FLOAT_EQ(s.spaceman_y, -91.0f);
    EXPECT_NEAR(s.spaceman_x, 136.0f + 50.0f * std::sin(1.0f + -91.0f * 0.02f / 3.0f), 1e-3f);
}

// ---------------------------------------------------------------------------
// Drawing

struct Picture {
    // A 320 x 200 screen buffer, preset to kUntouched and read by row-major (x, y).
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, kUntouched);
    gfx2d::Screen screen() { return gfx2d::Screen(pixels.data(), kWidth * kHeight); }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y * kWidth + x)]; }
};

// Builds an Image of the given size over the caller's pixel vector, leaving every other field at
// its default.
gfx2d::Image plain(std::vector<std::uint8_t>& pixels, int width, int height) {
    gfx2d::Image image;
    image.width = std::uint16_t(width);
    image.height = std::uint16_t(height);
    image.data = pixels;
    return image;
}

// Each picture row is filled with its own index, so a screen pixel's value tells which picture row
// landed there. Screen row 0 shows picture row (200 − trunc(offset)) mod 200: for 150.9 that is
// 200 − 150 = 50, for 199.99 it is 1, and for 0 or 200 it is 0.
TEST(TwisterDraw, BackgroundRowsFollowTheOffset) {
    std::vector<std::uint8_t> rows(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) std::fill_n(rows.begin() + y * kWidth, kWidth, std::uint8_t(y));
    const gfx2d::Image space = plain(rows, kWidth, kHeight);
    struct Case {
        float offset;
        int first_row;  // the picture row on screen row 0
    };
    const Case cases[] = {{0.0f, 0}, {200.0f, 0}, {1.0f, 199}, {150.9f, 50}, {199.99f, 1}};
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    for (const Case& c : cases) {
        Picture p;
        tw::draw_background(space, c.offset, p.screen());
        for (int y = 0; y < kHeight; ++y) {
            // Checking both ends of each row shows the whole width came from the same picture row.
            ASSERT_EQ(p.at(0, y), (c.first_row + y) % kHeight) << "offset " << c.offset << " row " << y;
            ASSERT_EQ(p.at(kWidth - 1, y), (c.first_row + y) % kHeight) << "offset " << c.offset << " row " << y;
        }
    }
}

TEST(TwisterDraw, OnlyFacesTurnedTowardUsAreSlices) {
    // Over a whole turn in steps of 0.01, only two or three of the kFaces faces face the viewer,
    // and they must tile one unbroken span.
    std::array<tw::Slice, tw::kFaces> slices;
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    for (float a = 0.0f; a < 6.3f; a += 0.01f) {
        const int count = tw::row_slices(a, 80.0f, 10.0f, slices);
        ASSERT_GE(count, 2) << a;
        ASSERT_LE(count, 3) << a;
        // The visible faces are neighbours on the column: sorted left to
        // right, each starts where the one before ends.
        std::vector<tw::Slice> visible(slices.begin(), slices.begin() + count);
        std::sort(visible.begin(), visible.end(), [](auto p, auto q) { return p.left < q.left; });
        for (std::size_t i = 0; i < visible.size(); ++i) {
            ASSERT_LT(visible[i].left, visible[i].right);
            if (i > 0) {
                ASSERT_EQ(visible[i].left, visible[i - 1].right) << "faces meet at " << a;
            }
        }
    }
    // Twist 0: face 0 runs from the centre to sin(60 deg) x R and face 5
    // from -sin(60 deg) x R back to it; face 1 (60 to 120 degrees) has equal
    // edges and is not drawn.
    const int count = tw::row_slices(0.0f, 100.0f, 0.0f, slices);
    ASSERT_EQ(count, 2);
    // At twist 0 and a radius of 100, the faces meet at the screen centre, 160. sin(60°) × 100 =
    // 86.6 truncates to 86.
    EXPECT_EQ(slices[0].left, 160);
    EXPECT_EQ(slices[0].right, 160 + 86);
    EXPECT_EQ(slices[1].left, 160 - 86);
    EXPECT_EQ(slices[1].right, 160);
}

TEST(TwisterDraw, SliceStretchesOneTextureRow) {
    // A 4 x 2 texture: row 0 holds 10..13, row 1 holds 20..23.
    std::vector<std::uint8_t> texels = {10, 11, 12, 13, 20, 21, 22, 23};
    const gfx2d::Image texture = plain(texels, 4, 2);
    struct Case {
        int row;
        tw::Slice slice;
        std::vector<std::uint8_t> expected;  // from slice.left
    };
    // The texture row is the screen row masked by height − 1, so 4 gives 0 and 7 gives 1. Pixel t
    // of a slice takes texel t × 4 / slice width, truncated: over 3 pixels that is 0, 1.33 and
    // 2.67, giving texels 0, 1, 2.
    const Case cases[] = {
        {4, {100, 104}, {10, 11, 12, 13}},                     // row 4 & 1 = 0, one texel each
        {7, {10, 18}, {20, 20, 21, 21, 22, 22, 23, 23}},       // stretched twice
        {1, {50, 52}, {20, 22}},                               // squeezed: every other texel
        {0, {30, 33}, {10, 11, 12}},                           // 4 / 3 per pixel, truncated
    };
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    for (const Case& c : cases) {
        Picture p;
        tw::draw_slice(texture, c.row, c.slice, p.screen());
        for (int x = 0; x < kWidth; ++x) {
            const int t = x - c.slice.left;
            const std::uint8_t want = t >= 0 && t < int(c.expected.size()) ? c.expected[std::size_t(t)] : kUntouched;
            ASSERT_EQ(p.at(x, c.row), want) << "row " << c.row << " x " << x;
        }
        // The rows above and below must stay untouched, so draw_slice writes only its own screen
        // row.
        for (int y : {c.row - 1, c.row + 1}) {
            if (y < 0) continue;
            for (int x = 0; x < kWidth; ++x) ASSERT_EQ(p.at(x, y), kUntouched);
        }
    }
    // Rounding to nearest, 3 of 4 x 2 / 3 = 2.67 takes texel 3: the
    // conversion follows the mode in force.
    core::set_conversion_mode(core::ConversionMode::Nearest);
    Picture p;
    tw::draw_slice(texture, 0, {30, 33}, p.screen());
    EXPECT_EQ(p.at(31, 0), 11);
    EXPECT_EQ(p.at(32, 0), 13);
    core::set_conversion_mode(core::ConversionMode::TowardZero);
}

// Half way through the intro, 100 rows are shown, and the twister fills every third row from 1
// that lies below row 100, so the last is 97. Every other row stays empty.
TEST(TwisterDraw, HalfwayIntroDrawsEveryThirdRowToNinetySeven) {
    std::vector<std::uint8_t> texels(8 * 8, 7);
    const gfx2d::Image texture = plain(texels, 8, 8);
    tw::State s;
    s.progress = 0.5f;
    core::set_conversion_mode(core::ConversionMode::TowardZero);
    // A dt of 0 leaves P at 0.5, so shown_rows comes straight from smoothstep(0.5) = 0.5.
    tw::advance(s, 0.0f, tw::Speeds{}, 48);
    ASSERT_EQ(s.shown_rows, 100);
    Picture p;
    tw::draw_twister(texture, s, p.screen());
    for (int y = 0; y < kHeight; ++y) {
        const int drawn = int(std::count(p.pixels.begin() + y * kWidth, p.pixels.begin() + (y + 1) * kWidth, 7));
        if (y % 3 == 1 && y <= 97) {
            EXPECT_GT(drawn, 100) << "row " << y;
        } else {
            EXPECT_EQ(drawn, 0) << "row " << y;
        }
    }
}

// ---------------------------------------------------------------------------
// The library and the load, on small libraries written here.

struct Fixture {
    // Like Picture but with int sizes, so a case can set a size such as kHeight − 1 before it is
    // narrowed.
    std::string name;
    int width, height;
    gfx2d::ImageStorage storage = gfx2d::ImageStorage::Plain;
};

// The good set: an 8 x 4 plain texture (both powers of two), a plain full-screen space, a
// run-length spaceman, and the font's sheet. Their order gives the indices 0, 1 and 2 that
// FindsTheImagesWhereverTheyAre expects.
std::vector<Fixture> good_images() {
    return {{"twister-face", 8, 4}, {"space", kWidth, kHeight}, {"space-falling", 6, 6, gfx2d::ImageStorage::RunLength},
            {"font-sheet", 8, 6}};
}

std::vector<std::uint8_t> library_bytes(const std::vector<Fixture>& fixtures) {
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<gfx2d::ImageSource> sources;
    for (const Fixture& f : fixtures) {
        pixels.emplace_back(std::size_t(f.width * f.height), std::uint8_t(5));
        pixels.back()[0] = 1;  // the font's plate, when this is the sheet
        sources.push_back({f.name, std::uint16_t(f.width), std::uint16_t(f.height), 0, f.storage, pixels.back()});
    }
    // An all-zero palette; none of these checks reads colours.
    std::array<std::uint8_t, gfx2d::kPaletteBytes> palette{};
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

// Each call replaces `kept`, so a library loaded by an earlier call must not be used after the
// next one. Only the found Images leave this function.
core::Result<tw::Images> check(const std::vector<Fixture>& fixtures) {
    static std::vector<std::uint8_t> kept;  // the library's views point into it
    kept = library_bytes(fixtures);
    auto library = gfx2d::ImageLibrary::load(kept, "data/twister.zil");
    // A load failure is tagged "fixture: " so it cannot pass for a refusal by find_images.
    if (!library.ok()) return core::Error{"fixture: " + library.error()};
    return tw::find_images(library.value());
}

TEST(TwisterLibrary, FindsTheImagesWhereverTheyAre) {
    auto images = check(good_images());
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().texture, 0u);
    EXPECT_EQ(images.value().space, 1u);
    EXPECT_EQ(images.value().spaceman, 2u);
}

TEST(TwisterLibrary, RefusesWhatTheSceneCannotDraw) {
    struct Case {
        const char* what;
        std::vector<Fixture> library;
        const char* names;
    };
    // Each variant changes one field of the good set. The refusal must name the library file and
    // the image concerned. The texture cases look for the bare name, the others for the quoted
    // one.
    auto no_spaceman = good_images();
    no_spaceman[2].name = "space-fallin";
    auto no_space = good_images();
    no_space[1].name = "spaces";
    auto odd_texture = good_images();
    odd_texture[0].width = 12;
    auto flat_texture = good_images();
    flat_texture[0].height = 3;
    auto packed_texture = good_images();
    packed_texture[0].storage = gfx2d::ImageStorage::RunLength;
    auto short_space = good_images();
    short_space[1].height = kHeight - 1;
    auto packed_space = good_images();
    packed_space[1].storage = gfx2d::ImageStorage::RunLength;
    const Case cases[] = {
        {"no spaceman", no_spaceman, "\"space-falling\""},
        {"no space", no_space, "\"space\""},
        {"texture width not a power of two", odd_texture, "twister-face"},
        {"texture height not a power of two", flat_texture, "twister-face"},
        {"texture not readable by offset", packed_texture, "twister-face"},
        {"space too short", short_space, "\"space\""},
        {"space not readable by rows", packed_space, "\"space\""},
    };
    for (const Case& c : cases) {
        auto images = check(c.library);
        ASSERT_FALSE(images.ok()) << c.what;
        EXPECT_NE(images.error().find("data/twister.zil"), std::string::npos) << c.what << ": " << images.error();
        EXPECT_NE(images.error().find(c.names), std::string::npos) << c.what << ": " << images.error();
    }
}

// A font of one map in which only 'a' and 'b' have glyphs, every other character being kNoGlyph.
// The sheet name is the image the font load must find in the library.
std::vector<std::uint8_t> font_bytes(const std::string& sheet) {
    gfx2d::FontSource source;
    source.sheet_name = sheet;
    gfx2d::FontMap map;
    map.glyph_of.fill(gfx2d::kNoGlyph);
    map.glyph_of['a'] = 0;
    map.glyph_of['b'] = 1;
    map.glyphs = {{0, 3, 6}, {3, 5, 6}};
    source.maps.push_back(map);
    auto bytes = gfx2d::write_font(source);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

// The load: a library the pack lacks, one without an image, a font whose
// sheet the library lacks: one line naming the file, and init returns 0.
TEST(TwisterEffect, LoadFailsWithOneLineOrSucceeds) {
    // The good set without the font sheet, with the spaceman's entry turned into a plain sheet 8
    // wide under the sheet's name. The library keeps a font sheet but has no "space-falling".
    auto no_spaceman = good_images();
    no_spaceman.pop_back();
    no_spaceman[2].name = "font-sheet";
    no_spaceman[2].width = 8;
    no_spaceman[2].storage = gfx2d::ImageStorage::Plain;
    std::vector<io::PackFile> files = {{"twister.zil", library_bytes(good_images())},
                                       {"bare.zil", library_bytes(no_spaceman)},
                                       {"lower.zuf", font_bytes("font-sheet")},
                                       {"other.zuf", font_bytes("font-other")}};
    const scene_test::MountedPack pack(files, "twister");
    ASSERT_TRUE(pack.ok()) << pack.error();
    // The init(0) call must succeed before the cases call init(1) with different files.
    ASSERT_EQ(effects::twister.init(0), 1);
    struct Case {
        const char* library;
        const char* font;
        int result;
        std::string log;
    };
    // A missing library, a library without the spaceman and a missing font each give exactly one
    // line and 0. The full set loads silently and returns 1.
    const Case cases[] = {
        {"data/none.zil", "data/lower.zuf", 0, "twister: data/none.zil: not in the pack\n"},
        {"data/bare.zil", "data/lower.zuf", 0, "twister: data/bare.zil: no image \"space-falling\"\n"},
        {"data/twister.zil", "data/none.zuf", 0, "twister: data/none.zuf: not in the pack\n"},
        {"data/twister.zil", "data/lower.zuf", 1, ""},
    };
    // These greetings use only 'a' and 'b', the two characters the test font can draw.
    core::cvars().set("twister_greets", "ab;ba;abba;");
    for (const Case& c : cases) {
        core::cvars().set("twister_imagelib", c.library);
        core::cvars().set("twister_font", c.font);
        testing::internal::CaptureStdout();
        const int result = effects::twister.init(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.library << " " << c.font;
        EXPECT_EQ(result, c.result) << c.library << " " << c.font;
    }
    // A font naming a sheet the library lacks is refused in one line too.
    core::cvars().set("twister_font", "data/other.zuf");
    testing::internal::CaptureStdout();
    EXPECT_EQ(effects::twister.init(1), 0);
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind("twister: data/other.zuf: ", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // A single shutdown follows the last successful load; the restores after it put back the
    // generated font and library and the empty default greetings.
    effects::twister.shutdown();
    core::cvars().set("twister_font", "data/fntlower.zuf");
    core::cvars().set("twister_imagelib", "data/twister.zil");
    core::cvars().set("twister_greets", "");
}

// ---------------------------------------------------------------------------
// The generated library and the greetings the script gives it.

const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
// The generator that writes twister.zil; the determinism test skips when it is not built.
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "twister_gen" / "zu-art-twister";

class TwisterGenerated : public ::testing::Test {
protected:
    // Skips unless both generated files are built. It then loads the library, finds the scene's
    // images and loads the name font against that library, stopping at the first failure. The byte
    // vectors are members, like `kept` in check, so the data the loaded library and font were
    // built from lives as long as the fixture.
    void SetUp() override {
        if (!fs::exists(kPackDir / "twister.zil") || !fs::exists(kPackDir / "fntlower.zuf")) {
            GTEST_SKIP() << "twister.zil or fntlower.zuf is not built";
        }
        m_library_bytes = read_file(kPackDir / "twister.zil");
        auto library = gfx2d::ImageLibrary::load(m_library_bytes, "data/twister.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto images = tw::find_images(*m_library);
        ASSERT_TRUE(images.ok()) << images.error();
        m_images = images.value();
        m_font_bytes = read_file(kPackDir / "fntlower.zuf");
        auto font = gfx2d::Font::load(m_font_bytes, "data/fntlower.zuf", *m_library);
        ASSERT_TRUE(font.ok()) << font.error();
        m_font.emplace(std::move(font).value());
    }

    std::vector<std::uint8_t> m_library_bytes, m_font_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    std::optional<gfx2d::Font> m_font;
    tw::Images m_images;
};

// The starfield scrolls without end: its last row runs on into its first
// about as smoothly as any two neighbouring rows do.
TEST_F(TwisterGenerated, SpaceTilesTopToBottom) {
    const gfx2d::Image& space = m_library->at(m_images.space);
    // Counts the columns where two rows of the starfield differ.
    auto row_difference = [&](int a, int b) {
        int differ = 0;
        for (int x = 0; x < kWidth; ++x) {
            differ += space.data[std::size_t(a * kWidth + x)] != space.data[std::size_t(b * kWidth + x)];
        }
        return differ;
    };
    int worst_inside = 0;
    for (int y = 0; y + 1 < kHeight; ++y) worst_inside = std::max(worst_inside, row_difference(y, y + 1));
    // The wrap from row 199 to row 0 may differ no more than the worst pair of neighbouring rows
    // inside the picture.
    EXPECT_LE(row_difference(kHeight - 1, 0), worst_inside);
}

TEST_F(TwisterGenerated, SpacemanKeysOnHisOwnColourAndFitsTheScreen) {
    const gfx2d::Image& spaceman = m_library->at(m_images.spaceman);
    EXPECT_TRUE(spaceman.run_length()) << "the scene only blits him";
    const auto pixels = gfx2d::decode_image(spaceman);
    // Solid pixels are those not equal to the key colour: more than a quarter of him, but not all.
    // His top row is all key colour.
    const auto solid = std::count_if(pixels.begin(), pixels.end(), [&](std::uint8_t c) { return c != spaceman.key; });
    EXPECT_GT(solid, pixels.size() / 4);
    EXPECT_LT(solid, pixels.size());
    for (int x = 0; x < spaceman.width; ++x) EXPECT_EQ(pixels[std::size_t(x)], spaceman.key) << "top row, x " << x;
    // He sways 50 pixels either side of the centre and stays on screen.
    EXPECT_LE(((kWidth - spaceman.width) >> 1) + 50 + spaceman.width, kWidth);
}

// The script's greetings: one for each event, every character drawn by the
// name font, each one fitting between the left edge and the margin, and
// the whole "set" line short enough for the command line's limits.
TEST_F(TwisterGenerated, ScriptGreetingsFitTheFontAndTheScreen) {
    // Takes the last "set twister_greets " line of the demo script in the source tree and tests
    // the quoted text in it.
    std::ifstream script(fs::path(ZU_SOURCE_DIR) / "content" / "demo.cfg");
    std::string line, greets_line;
    while (std::getline(script, line)) {
        if (line.rfind("set twister_greets ", 0) == 0) greets_line = line;
    }
    ASSERT_FALSE(greets_line.empty()) << "demo.cfg sets no greetings";
    // The line stays under 383 characters; the second check adds 3 to the lengths of "set", the
    // cvar name and the text and keeps the sum within 384.
    EXPECT_LT(greets_line.size(), 383u);
    const std::size_t open = greets_line.find('"'), close = greets_line.rfind('"');
    ASSERT_LT(open, close);
    const std::string text = greets_line.substr(open + 1, close - open - 1);
    EXPECT_EQ(text.find('#'), std::string::npos);
    EXPECT_LE(std::string("set").size() + std::string("twister_greets").size() + text.size() + 3, 384u);
    const auto greets = tw::split_greets(text);
    // One greeting per greeting event.
    EXPECT_EQ(greets.size(), tw::kEventCount);
    for (const std::string& greet : greets) {
        EXPECT_FALSE(greet.empty());
        for (char c : greet) EXPECT_NE(m_font->glyph(0, c), nullptr) << greet << ": '" << c << "'";
        const int width = gfx2d::text_width(*m_font, 0, greet);
        // At the 32-pixel margin, x must not go below 0, so a greeting may be at most 320 − 32 =
        // 288 pixels wide.
        EXPECT_GE(tw::greet_x(width, 32.0f), 0) << greet;
    }
    // The lowest row still holds a whole line.
    EXPECT_LE(178 + m_font->line_height(), kHeight);
}

// Runs the generator twice and requires byte-identical twister.zil from both runs.
TEST(TwisterGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"twister.zil"});
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
