// Sirel: the load check refuses a library that lacks an image or has one of
// the wrong size, naming both; the glass mask packs its bits low first; the
// intro steps on the strict test, once per update; the warp grid answers to
// scroll, rotation and scale; the masked mapper interpolates with steps
// truncated toward zero, wraps at 256 and writes only the glass. The
// generated "sirel.zil" fits the scene, and its generator repeats itself.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/convert.h"
#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/sirel.h"
#include "gfx2d/image_library.h"
#include "gfx3d/sine_tables.h"
#include "io/pack.h"

namespace {

namespace sr = effects::sirel_scene;
namespace fs = std::filesystem;

constexpr const char* kFile = "data/sirel.zil";
constexpr int kWidth = 320, kHeight = 200;

struct Entry {
    std::string name;
    int width, height;
};

// The scene's library: texture, twelve intro frames, then the named images.
std::vector<Entry> scene_entries() {
    std::vector<Entry> entries{{"sirel-face", 256, 256}};
    for (int i = 1; i <= sr::kIntroFrames; ++i) entries.push_back({"screen-boot-" + std::to_string(i), kWidth, kHeight});
    entries.push_back({"screen-01", kWidth, kHeight});
    entries.push_back({"screen-01-shine", 4, 4});
    entries.push_back({"screen-01-glitch", 4, 4});
    return entries;
}

std::vector<std::uint8_t> library_bytes(const std::vector<Entry>& entries) {
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const Entry& e : entries) pixels.emplace_back(std::size_t(e.width * e.height), std::uint8_t(3));
    std::vector<gfx2d::ImageSource> sources;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sources.push_back({entries[i].name, std::uint16_t(entries[i].width), std::uint16_t(entries[i].height), 0,
                           gfx2d::ImageStorage::Plain, pixels[i]});
    }
    auto bytes = gfx2d::write_image_library(sources, gfx2d::PaletteData{});
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

gfx2d::ImageLibrary library_of(const std::vector<Entry>& entries) {
    const std::vector<std::uint8_t> bytes = library_bytes(entries);
    auto library = gfx2d::ImageLibrary::load(bytes, kFile);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

TEST(SirelImages, CompleteLibraryGivesTheNamedPositions) {
    const auto images = sr::find_images(library_of(scene_entries()));
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().screen, 13u);
    EXPECT_EQ(images.value().shine, 14u);
    EXPECT_EQ(images.value().glitch, 15u);
}

TEST(SirelImages, WrongLibrariesAreRefusedInOneLine) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string error;
    };
    auto without = [](const std::string& name) {
        std::vector<Entry> e = scene_entries();
        std::erase_if(e, [&](const Entry& x) { return x.name == name; });
        e.push_back({"filler", 2, 2});
        return e;
    };
    auto resized = [](std::size_t index, int width, int height) {
        std::vector<Entry> e = scene_entries();
        e[index].width = width;
        e[index].height = height;
        return e;
    };
    std::vector<Entry> short_intro = scene_entries();
    short_intro.resize(8);
    const std::string f = kFile;
    const Case cases[] = {
        {"no bezel", without("screen-01"), f + ": no image \"screen-01\""},
        {"no shine", without("screen-01-shine"), f + ": no image \"screen-01-shine\""},
        {"no glitch", without("screen-01-glitch"), f + ": no image \"screen-01-glitch\""},
        {"short table", short_intro, f + ": needs the texture and 12 intro frames first but holds 8 images"},
        {"small texture", resized(0, 128, 256), f + ": image 0 (the texture) is not 256 x 256"},
        {"last intro frame", resized(12, 320, 199), f + ": image 12 (an intro frame) is not 320 x 200"},
        {"bezel size", resized(13, 256, 200), f + ": \"screen-01\" is not 320 x 200"},
    };
    for (const Case& c : cases) {
        const auto images = sr::find_images(library_of(c.entries));
        ASSERT_FALSE(images.ok()) << c.what;
        EXPECT_EQ(images.error(), c.error) << c.what;
    }
}

TEST(SirelMask, BitsFollowPixelsLowBitFirst) {
    constexpr std::uint8_t kKey = 9;
    std::vector<std::uint8_t> pixels(std::size_t(kWidth * kHeight), 0);
    for (std::size_t p : {0u, 7u, 9u, 322u, 63999u}) pixels[p] = kKey;
    pixels[5] = kKey + 1;  // near the key is not the key
    const auto mask = sr::build_mask(pixels, kKey);
    EXPECT_EQ(mask[0], 0x81);
    EXPECT_EQ(mask[1], 0x02);
    EXPECT_EQ(mask[40], 0x04);  // pixel 322: row 1, column 2
    EXPECT_EQ(mask[7999], 0x80);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), sr::kMaskBytes - 4);
}

// Updates until the intro ends, with a fixed dt.
TEST(SirelIntro, StepsOnlyWhenStrictlyPastATenthOncePerUpdate) {
    struct Case {
        float dt;
        int frame_after_one;  // intro frame after the first update
        int updates_to_end;   // updates until the bezel is asked for
    };
    const Case cases[] = {
        {0.1f, 1, 24},   // 0.1 is not past 0.1: every step takes two updates
        {0.05f, 1, 36},  // 0.05 + 0.05 lands on 0.1 again: three updates a step
        {0.11f, 2, 12},
        {5.0f, 2, 12},   // a stall still steps one frame
    };
    for (const Case& c : cases) {
        sr::Intro intro;
        EXPECT_TRUE(sr::advance_intro(intro, c.dt));
        EXPECT_EQ(intro.frame, c.frame_after_one) << c.dt;
        int updates = 1;
        while (intro.running && updates < 100) {
            EXPECT_FALSE(intro.show_bezel);
            EXPECT_TRUE(sr::advance_intro(intro, c.dt));  // the update that ends the intro is still its own
            ++updates;
        }
        EXPECT_EQ(updates, c.updates_to_end) << c.dt;
        EXPECT_EQ(intro.frame, sr::kIntroFrames + 1);
        EXPECT_TRUE(intro.show_bezel);
        EXPECT_FALSE(sr::advance_intro(intro, c.dt)) << "the main phase runs from the next update";
        EXPECT_EQ(intro.frame, sr::kIntroFrames + 1);
    }
}

class SirelWarp : public ::testing::Test {
protected:
    void SetUp() override {
        gfx3d::maths_init();
        m_mode = core::conversion_mode();
        core::set_conversion_mode(core::ConversionMode::Nearest);
    }
    void TearDown() override {
        core::set_conversion_mode(m_mode);
        gfx3d::maths_shutdown();
    }
    static sr::GridPoint at(const sr::WarpGrid& grid, int row, int column) {
        return grid[std::size_t(row * sr::kGridColumns + column)];
    }

private:
    core::ConversionMode m_mode = core::ConversionMode::Nearest;
};

TEST_F(SirelWarp, MotionBecomesOffsetAngleAndScale) {
    struct Case {
        float scroll, rotate, zoom;
        sr::Warp warp;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 65536}},
        {5.4f, 0, 0, {5 | (5 << 16), 0, 65536}},
        {0, 2048, 0, {0, 65535 >> 3, 65536}},             // a quarter turn of the table: the widest swing
        {0, 6144, 0, {0, -65536 >> 3, 65536}},
        {0, 0, 2048, {0, 0, (65535 >> 2) + 65536 - 13421}},  // 2048 x 6.5536 = 13421.77, floored
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const sr::Warp w = sr::warp_from_motion(c.scroll, c.rotate, c.zoom);
        EXPECT_EQ(w.offset, c.warp.offset) << i;
        EXPECT_EQ(w.angle, c.warp.angle) << i;
        EXPECT_EQ(w.scale, c.warp.scale) << i;
    }
    // Large zoom: the fall (131,072) outweighs 65,536 plus the swing, and
    // nothing clamps it.
    EXPECT_LT(sr::warp_from_motion(0, 0, 20000).scale, 0);
}

TEST_F(SirelWarp, ScrollShiftsEveryPointAndScaleMultiplies) {
    sr::WarpGrid base{}, scrolled{}, doubled{};
    sr::compute_grid(base, {0, 0, 1});
    sr::compute_grid(scrolled, {7 | (7 << 16), 0, 1});
    sr::compute_grid(doubled, {0, 0, 2});
    for (int i = 0; i < sr::kGridRows; ++i) {
        for (int j = 0; j < sr::kGridColumns; ++j) {
            EXPECT_EQ(at(scrolled, i, j).u, at(base, i, j).u + 7);
            EXPECT_EQ(at(scrolled, i, j).v, at(base, i, j).v + 7);
            EXPECT_EQ(at(doubled, i, j).u, 2 * at(base, i, j).u);
        }
    }
}

TEST_F(SirelWarp, PerspectiveCentresOnColumn100AndWidensWithDepth) {
    sr::WarpGrid grid{};
    sr::compute_grid(grid, {0, 0, 1});
    // Unrotated, u follows x - 100 and v follows y: grid column 12 is x 96
    // (left of centre), 13 is x 104; row 12 is y = -4, row 13 y = +4.
    for (int i = 0; i < sr::kGridRows; ++i) {
        EXPECT_LT(at(grid, i, 12).u, 0);
        EXPECT_GT(at(grid, i, 13).u, 0);
    }
    for (int j = 0; j < sr::kGridColumns; ++j) {
        EXPECT_LE(at(grid, 12, j).v, 0);
        EXPECT_GT(at(grid, 13, j).v, 0);
    }
    // The warp's depth grows to the right and up: a column step spans more
    // texels at the top right than at the bottom left.
    const int top_right = at(grid, 0, 25).u - at(grid, 0, 24).u;
    const int bottom_left = at(grid, 25, 1).u - at(grid, 25, 0).u;
    EXPECT_GT(top_right, bottom_left);
}

TEST_F(SirelWarp, QuarterTurnSwapsTheAxes) {
    sr::WarpGrid base{}, turned{};
    sr::compute_grid(base, {0, 0, 1});
    sr::compute_grid(turned, {0, 2048, 1});  // sine 1, cosine 0
    for (int i = 0; i < sr::kGridRows; ++i) {
        for (int j = 0; j < sr::kGridColumns; ++j) {
            EXPECT_EQ(at(turned, i, j).u, -at(base, i, j).v) << i << "," << j;
            EXPECT_EQ(at(turned, i, j).v, at(base, i, j).u) << i << "," << j;
        }
    }
}

// The mapper over a hand-made grid and a texture whose texel is its column
// (row 0) or its row (column 0 of each row below): screen pixels tell which
// texel they took.
class SirelMapper : public ::testing::Test {
protected:
    SirelMapper() {
        for (int row = 0; row < 256; ++row) {
            for (int column = 0; column < 256; ++column) m_texture[std::size_t(row * 256 + column)] = std::uint8_t(column ^ row);
        }
        m_mask.fill(0xFF);
        m_screen.assign(std::size_t(kWidth * kHeight), kUntouched);
    }
    void set(int row, int column, std::int32_t u, std::int32_t v) {
        m_grid[std::size_t(row * sr::kGridColumns + column)] = {u, v};
    }
    void map() { sr::map_masked(m_grid, m_texture, m_mask, m_screen); }
    std::uint8_t pixel(int x, int y) const { return m_screen[std::size_t(y * kWidth + x)]; }

    static constexpr std::uint8_t kUntouched = 0xEE;
    static constexpr std::int32_t kTexel = 1 << 16;
    sr::WarpGrid m_grid{};
    std::array<std::uint8_t, sr::kTextureBytes> m_texture{};
    std::array<std::uint8_t, sr::kMaskBytes> m_mask{};
    std::vector<std::uint8_t> m_screen;
};

TEST_F(SirelMapper, EvenGridCopiesTheTextureIntoTheBlocksOnly) {
    for (int i = 0; i < sr::kGridRows; ++i) {
        for (int j = 0; j < sr::kGridColumns; ++j) set(i, j, 8 * j * kTexel, 8 * i * kTexel);
    }
    map();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 48 && x < 248;
            const std::uint8_t want = inside ? std::uint8_t((x - 48) ^ y) : kUntouched;
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(SirelMapper, OnlyGlassPixelsAreWritten) {
    for (int i = 0; i < sr::kGridRows; ++i) {
        for (int j = 0; j < sr::kGridColumns; ++j) set(i, j, 8 * j * kTexel, 8 * i * kTexel);
    }
    m_mask.fill(0);
    m_mask[std::size_t((10 * kWidth + 48) / 8)] = 0x05;  // pixels 48 and 50 of row 10
    m_mask[std::size_t((199 * kWidth + 240) / 8)] = 0x80;  // the last pixel the mapper reaches
    map();
    EXPECT_EQ(pixel(48, 10), std::uint8_t(0 ^ 10));
    EXPECT_EQ(pixel(49, 10), kUntouched);
    EXPECT_EQ(pixel(50, 10), std::uint8_t(2 ^ 10));
    EXPECT_EQ(pixel(247, 199), std::uint8_t(199 ^ 199));
    EXPECT_EQ(std::count(m_screen.begin(), m_screen.end(), kUntouched), kWidth * kHeight - 3);
}

TEST_F(SirelMapper, StepsTruncateTowardZeroAndCoordinatesWrap) {
    // One block (row 0, column 6: pixels 48-55, rows 0-7); v stays 0, so a
    // pixel shows the texel column it read.
    struct Case {
        const char* what;
        std::int32_t top_left, top_right, bottom_left, bottom_right;
        int x, y;
        std::uint8_t column;
    };
    constexpr std::int32_t kOdd = 8 * kTexel + 7;  // an eighth of it is 1.0001 texels
    const Case cases[] = {
        // Left edge falling by -kOdd over 8 rows: truncated, row 1 is at
        // column 7 exactly (a floored step would reach 6.99, column 6).
        {"edge step", 8 * kTexel, 8 * kTexel, 8 * kTexel - kOdd, 8 * kTexel - kOdd, 48, 1, 7},
        {"edge step, row 7", 8 * kTexel, 8 * kTexel, 8 * kTexel - kOdd, 8 * kTexel - kOdd, 48, 7, 1},
        // Across a row falling by -kOdd: pixel 1 is column -1, wrapped to
        // 255 (floored it would be 254).
        {"pixel step", 0, -kOdd, 0, -kOdd, 49, 0, 255},
        {"pixel step, last", 0, -kOdd, 0, -kOdd, 55, 0, 249},
        // Counting up through 256 wraps to column 0.
        {"wrap", 255 * kTexel, 263 * kTexel, 255 * kTexel, 263 * kTexel, 49, 0, 0},
    };
    for (const Case& c : cases) {
        m_grid.fill({});
        set(0, 0, c.top_left, 0);
        set(0, 1, c.top_right, 0);
        set(1, 0, c.bottom_left, 0);
        set(1, 1, c.bottom_right, 0);
        m_screen.assign(m_screen.size(), kUntouched);
        map();
        EXPECT_EQ(pixel(c.x, c.y), c.column) << c.what;
    }
}

TEST(SirelEffect, EventsAreTheGlitchAndTheFade) {
    const auto events = effects::sirel.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].order, 9);
    EXPECT_EQ(events[0].row, 48);
    EXPECT_EQ(events[1].order, 10);
    EXPECT_EQ(events[1].row, 30);
    for (const core::SyncEvent& e : events) EXPECT_EQ(e.parameter, 0);
    EXPECT_STREQ(effects::sirel.name, "Sirel");
    EXPECT_FALSE(effects::sirel.draws_3d);
}

// The descriptor's load: a library the pack lacks, or one without an image,
// makes init fail with one line naming the file and the image; a whole one
// loads.
TEST(SirelEffect, LoadFailsWithOneLineOrSucceeds) {
    std::vector<Entry> no_shine = scene_entries();
    no_shine.erase(no_shine.begin() + 14);
    std::vector<io::PackFile> files = {{"sirel.zil", library_bytes(scene_entries())},
                                       {"noshine.zil", library_bytes(no_shine)}};
    const scene_test::MountedPack pack(files, "sirel");
    ASSERT_TRUE(pack.ok()) << pack.error();
    ASSERT_EQ(effects::sirel.init(0), 1);
    struct Case {
        const char* file;
        int result;
        std::string log;
    };
    const Case cases[] = {
        {"data/none.zil", 0, "sirel: data/none.zil: not in the pack\n"},
        {"data/noshine.zil", 0, "sirel: data/noshine.zil: no image \"screen-01-shine\"\n"},
        {"data/sirel.zil", 1, ""},
    };
    for (const Case& c : cases) {
        core::cvars().set("sirel_imagelib", c.file);
        testing::internal::CaptureStdout();
        const int result = effects::sirel.init(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.file;
        EXPECT_EQ(result, c.result) << c.file;
    }
    core::cvars().set("sirel_imagelib", "data/sirel.zil");
    effects::sirel.shutdown();
}

// The generated library against the scene that draws it.
const fs::path kPackFile = fs::path(ZU_BINARY_DIR) / "pack" / "sirel.zil";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "sirel_gen" / "zu-art-sirel";

using scene_test::read_file;

class SirelLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPackFile)) GTEST_SKIP() << kPackFile << " is not built";
        m_bytes = read_file(kPackFile);
        auto library = gfx2d::ImageLibrary::load(m_bytes, kFile);
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto images = sr::find_images(*m_library);
        ASSERT_TRUE(images.ok()) << images.error();
        m_images = images.value();
        m_bezel = gfx2d::decode_image(m_library->at(m_images.screen));
        m_key = m_bezel[std::size_t(100 * kWidth + 160)];
    }

    std::vector<std::uint8_t> m_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    sr::Images m_images;
    std::vector<std::uint8_t> m_bezel;
    std::uint8_t m_key = 0;
};

// The mapper reaches columns 48 to 247 only: glass beyond them would keep
// the last intro frame for the whole scene.
TEST_F(SirelLibrary, GlassLiesWithinTheMapperColumns) {
    int glass = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (m_bezel[std::size_t(y * kWidth + x)] != m_key) continue;
            ++glass;
            ASSERT_TRUE(x >= 48 && x < 248) << x << "," << y;
        }
    }
    EXPECT_GT(glass, 10000);
}

// The glass colour turns black at load: a texel or patch pixel of that
// colour would show as a hole.
TEST_F(SirelLibrary, OnlyTheBezelUsesTheGlassColour) {
    for (std::size_t index : {std::size_t(0), m_images.shine, m_images.glitch}) {
        const std::vector<std::uint8_t> pixels = gfx2d::decode_image(m_library->at(index));
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), m_key), 0) << m_library->at(index).name;
    }
}

// The bezel lands on the last intro frame without a jump: outside the glass
// the two agree pixel for pixel.
TEST_F(SirelLibrary, LastIntroFrameMatchesTheBezelOutsideTheGlass) {
    const std::vector<std::uint8_t> last = gfx2d::decode_image(m_library->at(sr::kIntroFrames));
    for (std::size_t p = 0; p < m_bezel.size(); ++p) {
        if (m_bezel[p] != m_key) {
            ASSERT_EQ(last[p], m_bezel[p]) << p % kWidth << "," << p / kWidth;
        }
    }
}

TEST_F(SirelLibrary, PatchesStayOnTheScreen) {
    struct Patch {
        std::size_t index;
        int x, y;
    };
    for (const Patch& patch : {Patch{m_images.shine, 50, 30}, Patch{m_images.glitch, 246, 61}}) {
        const gfx2d::Image& image = m_library->at(patch.index);
        EXPECT_LE(patch.x + image.width, kWidth) << image.name;
        EXPECT_LE(patch.y + image.height, kHeight) << image.name;
    }
}

TEST(SirelGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"sirel.zil"});
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
