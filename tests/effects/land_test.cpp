// Land: the contour colours and the mask that make the terrain a set of
// lines, the terrain grid and its height colours, the motion clock, the
// checks on the image library, and the generated "land.zil" against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/convert.h"
#include "effects/effects.h"
#include "effects/land.h"
#include "gfx2d/image_library.h"

namespace {

namespace land = effects::land_scene;
namespace fs = std::filesystem;

constexpr std::uint8_t kUntouched = 60;

std::array<std::uint8_t, gfx2d::kPaletteBytes> contour_palette() {
    std::array<std::uint8_t, gfx2d::kPaletteBytes> palette;
    palette.fill(kUntouched);
    land::apply_contour_palette(palette);
    return palette;
}

struct Entry {
    int index;
    std::uint8_t r, g, b;
};

TEST(LandPalette, WritesTheBandsAndLetsTheCyanRowsWinOverBandThree) {
    constexpr Entry cases[] = {
        {134, 9, 10, 11},  {135, 36, 40, 44}, {136, 9, 10, 11},   // band 0
        {150, 9, 10, 11},  {151, 36, 40, 44}, {152, 9, 10, 11},   // band 1
        {166, 9, 10, 11},  {167, 36, 40, 44},                     // band 2
        {182, 5, 31, 31},  {183, 11, 63, 62}, {184, 11, 63, 62},  // band 3: written grey first, cyan wins
        {185, 11, 63, 62}, {186, 5, 31, 31},
        {198, 9, 10, 11},  {199, 36, 40, 44}, {200, 9, 10, 11},   // band 4
        {246, 9, 10, 11},  {247, 36, 40, 44}, {248, 9, 10, 11},   // band 7, the last
        {0, kUntouched, kUntouched, kUntouched},                  // neighbours and strangers stay
        {128, kUntouched, kUntouched, kUntouched},
        {133, kUntouched, kUntouched, kUntouched},
        {137, kUntouched, kUntouched, kUntouched},
        {181, kUntouched, kUntouched, kUntouched},
        {187, kUntouched, kUntouched, kUntouched},
        {249, kUntouched, kUntouched, kUntouched},
        {255, kUntouched, kUntouched, kUntouched},
    };
    const auto palette = contour_palette();
    for (const Entry& e : cases) {
        const auto at = static_cast<std::size_t>(3 * e.index);
        EXPECT_EQ(palette[at], e.r) << "entry " << e.index;
        EXPECT_EQ(palette[at + 1], e.g) << "entry " << e.index;
        EXPECT_EQ(palette[at + 2], e.b) << "entry " << e.index;
    }
}

// The mask must open exactly the colours the palette gives a contour
// colour: one more and a height band shows as a filled area, one fewer and
// a line has a gap.
TEST(LandMask, OpensExactlyTheContourColours) {
    const auto palette = contour_palette();
    const auto mask = land::make_mask_table();
    int open = 0;
    for (int c = 0; c < 256; ++c) {
        const auto at = static_cast<std::size_t>(3 * c);
        const bool written = palette[at] != kUntouched || palette[at + 1] != kUntouched || palette[at + 2] != kUntouched;
        EXPECT_EQ(mask[static_cast<std::size_t>(c)], written ? 0 : 1) << "colour " << c;
        open += mask[static_cast<std::size_t>(c)] == 0;
    }
    EXPECT_EQ(open, 8 * 3 + 2);
}

class LandTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        m_mode = core::conversion_mode();
        core::set_conversion_mode(core::ConversionMode::Nearest);
        land::build_grid(m_mesh);
    }
    void TearDown() override { core::set_conversion_mode(m_mode); }

    gfx3d::Mesh m_mesh;
    core::ConversionMode m_mode{};
};

TEST_F(LandTerrain, HeightColoursTakeTheLowByteAndCapIt) {
    struct Case {
        float h;
        int colour;
    };
    constexpr Case cases[] = {
        {0.0f, 128},
        {6.0f / 1020.0f, 134},     // the first contour colour
        {0.1f, 230},               // 102
        {127.0f / 1020.0f, 255},   // the top of the range
        {0.2f, 255},               // 204, capped at 127
        {0.3f, 178},               // 306: the low byte is 50
        {-0.001f, 255},            // int -1: low byte 255, capped
    };
    for (const Case& c : cases) EXPECT_EQ(land::height_colour(c.h), c.colour) << "h = " << c.h;
}

TEST_F(LandTerrain, GridHasTheCellTrianglesInRowOrder) {
    ASSERT_EQ(m_mesh.vertices.size(), 256u);
    ASSERT_EQ(m_mesh.triangles.size(), 450u);
    EXPECT_TRUE(m_mesh.edges.empty());
    EXPECT_EQ(m_mesh.draw_mode, 7);
    using Index = std::array<std::uint16_t, 3>;
    EXPECT_EQ(m_mesh.triangles[0].index, (Index{0, 1, 17}));
    EXPECT_EQ(m_mesh.triangles[1].index, (Index{0, 17, 16}));
    EXPECT_EQ(m_mesh.triangles[30].index, (Index{16, 17, 33}));  // first cell of row 1
    EXPECT_EQ(m_mesh.triangles[449].index, (Index{238, 255, 254}));

    struct Corner {
        std::size_t k;
        float x, z, u, v;
    };
    constexpr Corner corners[] = {{0, -0.2f, -0.2f, 0, 0}, {15, 0.2f, -0.2f, 1, 0}, {240, -0.2f, 0.2f, 0, 1},
                                  {255, 0.2f, 0.2f, 1, 1}};
    for (const Corner& c : corners) {
        const auto& v = m_mesh.vertices[c.k];
        EXPECT_NEAR(v.position.x, c.x, 1e-6f) << c.k;
        EXPECT_NEAR(v.position.z, c.z, 1e-6f) << c.k;
        EXPECT_EQ(v.u, c.u) << c.k;
        EXPECT_EQ(m_mesh.screen_vertices[c.k].v, c.v) << c.k;
        EXPECT_EQ(v.colour, land::kBaseColour);
    }
}

// At gain 0 every vertex has colour 128, which the mask keeps off the
// screen: the terrain is there but invisible until its heights grow.
TEST_F(LandTerrain, FlatTerrainDrawsNothing) {
    land::compute_heights(m_mesh, 1.7f, 0.6f, 0.0f);
    const auto mask = land::make_mask_table();
    for (const auto& v : m_mesh.vertices) {
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_EQ(v.colour, land::kBaseColour);
    }
    for (int c = land::kBaseColour; c < 134; ++c) EXPECT_NE(mask[static_cast<std::size_t>(c)], 0) << c;
}

TEST_F(LandTerrain, FullGainHeightsStayInTheirRangeAndCrossContours) {
    land::compute_heights(m_mesh, 1.7f, 0.6f, 1.0f);
    const auto mask = land::make_mask_table();
    int lowest = 255, highest = 0;
    for (const auto& v : m_mesh.vertices) {
        EXPECT_GE(v.position.y, -0.01f);
        EXPECT_LE(v.position.y, 2.0f * 0.16f + 0.01f);
        EXPECT_EQ(v.colour, land::height_colour(v.position.y / 2.0f));
        lowest = std::min<int>(lowest, v.colour);
        highest = std::max<int>(highest, v.colour);
    }
    // Some contour colour lies between the lowest and the highest vertex,
    // so the Gouraud fill draws at least one line.
    bool crosses = false;
    for (int c = lowest; c <= highest; ++c) crosses |= mask[static_cast<std::size_t>(c)] == 0;
    EXPECT_TRUE(crosses) << "colours " << lowest << " to " << highest;
}

float wrapped(float degrees) {
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

TEST(LandMotion, ZeroFrameTimeLeavesTheHeightsAlone) {
    land::Motion m;
    EXPECT_FALSE(land::advance(m, 0.0f, {}));
    EXPECT_TRUE(land::advance(m, 0.02f, {}));
    EXPECT_FALSE(land::advance(m, 0.0f, {}));
}

TEST(LandMotion, ProjFramesLoopAndDropTheOvershoot) {
    land::Motion m;
    const land::Timing timing{.proj_frame_time = 0.1f, .translation_time = 1.0f};
    land::advance(m, 0.03f, timing);  // the timer starts spent: frame 1 at once
    EXPECT_EQ(m.proj_frame, 1);
    EXPECT_FLOAT_EQ(m.proj_timer, 0.1f);
    for (int f = 2; f <= 8; ++f) land::advance(m, 0.15f, timing);
    EXPECT_EQ(m.proj_frame, 8);
    EXPECT_FLOAT_EQ(m.proj_timer, 0.1f);  // 0.05 over, dropped
    land::advance(m, 0.1f, timing);
    EXPECT_EQ(m.proj_frame, 0);
}

// The translation waits until the rocking phase passes 100 degrees (2.5 s
// at 40 degrees a second), then takes translation_time to arrive.
TEST(LandMotion, MovesIntoViewAfterTwoAndAHalfSeconds) {
    land::Motion m;
    const land::Timing timing{.proj_frame_time = 0.1f, .translation_time = 1.0f};
    constexpr float dt = 0.25f;
    for (int i = 0; i < 10; ++i) land::advance(m, dt, timing);  // phase exactly 100
    EXPECT_EQ(m.translating, 0u);
    EXPECT_EQ(m.translation.z, 0.0f);
    EXPECT_FLOAT_EQ(m.clock, 2.0f);
    EXPECT_FLOAT_EQ(m.gain, 1.0f);
    land::advance(m, dt, timing);
    EXPECT_EQ(m.translating, 1u);
    EXPECT_FLOAT_EQ(m.progress, 0.25f);
    EXPECT_FLOAT_EQ(m.translation.z, 0.75f * 3.5f + 0.25f * 0.575f);
    for (int i = 0; i < 8; ++i) land::advance(m, dt, timing);
    EXPECT_FLOAT_EQ(m.progress, 1.0f);
    EXPECT_FLOAT_EQ(m.translation.x, 0.0f);
    EXPECT_FLOAT_EQ(m.translation.y, -0.1f);
    EXPECT_FLOAT_EQ(m.translation.z, 0.575f);
}

// A translation time of zero or below moves the terrain into view at once.
TEST(LandMotion, TranslationTimeOfZeroOrBelowIsInstant) {
    for (const float time : {0.0f, -1.0f}) {
        land::Motion m;
        m.translating = 1;
        land::advance(m, 1.0f / 70.0f, {.translation_time = time});
        EXPECT_EQ(m.progress, 1.0f) << time;
        EXPECT_FLOAT_EQ(m.translation.y, land::kTranslationEnd.y) << time;
        EXPECT_FLOAT_EQ(m.translation.z, land::kTranslationEnd.z) << time;
    }
}

// The phase is never wrapped, so past 360 degrees the angles keep following
// the sine; each angle is in 0 to 360 and moves smoothly (through the wrap
// of ay below 0 included).
TEST(LandMotion, AnglesFollowTheSinePastAFullTurn) {
    land::Motion m;
    constexpr float dt = 1.0f / 60.0f;
    float last_x = 30.0f, last_y = 10.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        land::advance(m, dt, {});
        const float s = std::sin(m.phase * 3.14159265f / 180.0f);
        EXPECT_NEAR(m.angles.x, wrapped(10.0f * s + 30.0f), 1e-3f);
        EXPECT_NEAR(m.angles.y, wrapped(30.0f * s + 10.0f), 1e-3f);
        EXPECT_EQ(m.angles.z, 0.0f);
        ASSERT_GE(m.angles.y, 0.0f);
        ASSERT_LT(m.angles.y, 360.0f);
        // Circular distance between frames stays below a degree.
        const float dy = std::fabs(m.angles.y - last_y);
        EXPECT_LT(std::min(dy, 360.0f - dy), 1.0f) << "frame " << i;
        EXPECT_LT(std::fabs(m.angles.x - last_x), 1.0f) << "frame " << i;
        last_x = m.angles.x;
        last_y = m.angles.y;
    }
    EXPECT_GT(m.phase, 360.0f);
}

// ---------------------------------------------------------------------------
// The library checks, on small libraries written here.

struct Fixture {
    std::string name;
    std::uint16_t width, height;
    gfx2d::ImageStorage storage;
};

core::Result<land::Images> check(const std::vector<Fixture>& fixtures) {
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<gfx2d::ImageSource> sources;
    for (const Fixture& f : fixtures) {
        pixels.emplace_back(std::size_t(f.width) * f.height, std::uint8_t(7));
        pixels.back()[0] = 3;  // the strip's key, when this is the strip
        sources.push_back({f.name, f.width, f.height, 0, f.storage, pixels.back()});
    }
    std::array<std::uint8_t, gfx2d::kPaletteBytes> palette{};
    auto bytes = gfx2d::write_image_library(sources, palette);
    if (!bytes.ok()) return core::Error{"fixture: " + bytes.error()};
    static std::vector<std::uint8_t> kept;  // the library's views point into it
    kept = std::move(bytes).value();
    auto library = gfx2d::ImageLibrary::load(kept, "data/land.zil");
    if (!library.ok()) return core::Error{"fixture: " + library.error()};
    return land::find_images(library.value());
}

std::vector<Fixture> good_library(int images = 11) {
    std::vector<Fixture> f{{"contour-bg", 320, 220, gfx2d::ImageStorage::Plain}};
    for (int i = 1; i < images; ++i) f.push_back({"img-" + std::to_string(i), 8, 4, gfx2d::ImageStorage::RunLength});
    return f;
}

TEST(LandLibrary, AcceptsTheLibraryAndTakesTheStripKeyFromItsFirstPixel) {
    auto images = check(good_library());
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().background, 0u);
    EXPECT_EQ(images.value().strip_key, 3);
}

TEST(LandLibrary, RefusesALibraryWithoutItsImages) {
    struct Case {
        const char* what;
        std::vector<Fixture> library;
        const char* names;  // the message must name this
    };
    auto renamed = good_library();
    renamed[0].name = "contour-bk";
    auto short_map = good_library();
    short_map[0].height = 219;
    auto narrow_map = good_library();
    narrow_map[0].width = 319;
    auto packed_map = good_library();
    packed_map[0].storage = gfx2d::ImageStorage::RunLength;
    const Case cases[] = {
        {"no map", renamed, "contour-bg"},
        {"map too short to scroll", short_map, "contour-bg"},
        {"map not a screen wide", narrow_map, "contour-bg"},
        {"map not readable by offset", packed_map, "contour-bg"},
        {"map only", good_library(1), "image 1"},
        {"last proj frame missing", good_library(10), "image 10"},
        {"proj frames missing", good_library(4), "image 4"},
    };
    for (const Case& c : cases) {
        auto images = check(c.library);
        ASSERT_FALSE(images.ok()) << c.what;
        EXPECT_NE(images.error().find("data/land.zil"), std::string::npos) << c.what << ": " << images.error();
        EXPECT_NE(images.error().find(c.names), std::string::npos) << c.what << ": " << images.error();
    }
}

// Without its library the scene refuses to start, in one line that names
// the file.
TEST(LandLibrary, LoadWithoutThePackFailsInOneLine) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(effects::land.init(1), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "land: data/land.zil: not in the pack\n");
}

// ---------------------------------------------------------------------------
// The generated library.

const fs::path kPackFile = fs::path(ZU_BINARY_DIR) / "pack" / "land.zil";

TEST(LandGenerated, PicturesLeaveTheContourColoursToTheTerrain) {
    if (!fs::exists(kPackFile)) GTEST_SKIP() << kPackFile << " is not built";
    std::ifstream in(kPackFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto library = gfx2d::ImageLibrary::load(bytes, "data/land.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    auto images = land::find_images(library.value());
    ASSERT_TRUE(images.ok()) << images.error();
    const auto mask = land::make_mask_table();
    for (const gfx2d::Image& image : library.value().images()) {
        const auto pixels = gfx2d::decode_image(image);
        const auto reserved = std::ranges::count_if(pixels, [&](std::uint8_t c) { return mask[c] == 0; });
        EXPECT_EQ(reserved, 0) << image.name << " uses the terrain's contour colours";
    }
    // The proj frames are one motion: the same size, and each differs from
    // the one before.
    const auto& first = library.value().at(land::kFirstProjImage);
    for (int f = 1; f < land::kProjFrames; ++f) {
        const auto& frame = library.value().at(land::kFirstProjImage + std::size_t(f));
        EXPECT_EQ(frame.width, first.width);
        EXPECT_EQ(frame.height, first.height);
        EXPECT_NE(gfx2d::decode_image(frame), gfx2d::decode_image(library.value().at(land::kFirstProjImage + std::size_t(f) - 1)));
    }
}

}  // namespace
