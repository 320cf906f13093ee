// Planet: the red entry, the depth shades and the red spread, the slide, the
// growth's switch to plain points, the load's checks and the four events
// driving the scene over small fixtures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/planet.h"
#include "gfx2d/image_library.h"
#include "gfx2d/video.h"
#include "gfx3d/maths.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"
#include "io/pack.h"
#include "scene_fixture.h"
#include "zorvel/zorvel.h"

namespace {

namespace ps = effects::planet_scene;
using Palette = std::array<std::uint8_t, gfx2d::kPaletteBytes>;

// Conversions round to nearest, as after the first 3D frame of a run.
class NearestMode : public ::testing::Test {
protected:
    // Saves whatever conversion mode is active before forcing Nearest, so TearDown can put it
    // back. Worked values such as the shade 101 and the red count of 1.6 rounding to 2 rely on
    // rounding to nearest.
    void SetUp() override {
        m_mode = core::conversion_mode();
        core::set_conversion_mode(core::ConversionMode::Nearest);
    }
    // Restores the saved mode, so later tests see the mode they started with.
    void TearDown() override { core::set_conversion_mode(m_mode); }

private:
    core::ConversionMode m_mode = core::ConversionMode::Nearest;
};

// ---------------------------------------------------------------------------
// The red entry

TEST(PlanetRed, ScanPicksTheFirstOfTheReddestEntries) {
    // Only the listed entries get a nonzero red. Every other byte stays 0 because each case's
    // palette is value-initialised.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::uint8_t>> reds;  // entry, red component
        int expected;
    };
    // In the tie case, entries 40, 9 and 200 share the highest red, 30. The scan returns 9, the
    // lowest index, not the first one listed. With every red 0, entry 0 wins.
    const Case cases[] = {
        {"every red 0", {}, 0},
        {"one red", {{77, 12}}, 77},
        {"ties give the first", {{40, 30}, {9, 30}, {200, 30}, {12, 29}}, 9},
        {"the last entry", {{255, 63}, {254, 62}}, 255},
    };
    for (const Case& c : cases) {
        Palette palette{};
        // An entry's red component is byte 3 × entry; green and blue stay 0.
        for (const auto& [entry, red] : c.reds) palette[std::size_t(3 * entry)] = red;
        EXPECT_EQ(ps::find_red_index(palette), c.expected) << c.what;
    }
    // Filling with 20 makes make_red's writes visible. Entry 9 spans bytes 27 to 29, and bytes 26
    // and 30 belong to its neighbours, so they must stay 20.
    Palette palette;
    palette.fill(20);
    ps::make_red(palette, 9);
    EXPECT_EQ(palette[27], 63);
    EXPECT_EQ(palette[28], 0);
    EXPECT_EQ(palette[29], 0);
    EXPECT_EQ(palette[26], 20);
    EXPECT_EQ(palette[30], 20);
}

// ---------------------------------------------------------------------------
// Shades and the red spread

// Four points on the unit sphere: nearest, farthest, right and top.
gfx3d::Mesh four_points() {
    // The edge list holds index pairs, 0–2 and 2–3. make_visibility runs after the positions and
    // draw mode are set.
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, 4, 0, 4);
    mesh.vertices[0].position = {0, 0, -1};
    mesh.vertices[1].position = {0, 0, 1};
    mesh.vertices[2].position = {1, 0, 0};
    mesh.vertices[3].position = {0, 1, 0};
    mesh.edges = {0, 2, 2, 3};
    mesh.draw_mode = ps::kGrowingMode;
    gfx3d::make_visibility(mesh);
    return mesh;
}

// No rotation; the scene's distance along z only. The tests call this again before each
// shade_points, so every shade starts from freshly transformed screen vertices.
void transform(gfx3d::Mesh& mesh) {
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0, 0, 0}, {0, 0, ps::kDistance});
    gfx3d::transform_mesh(mesh, m);
}

using PlanetShades = NearestMode;

// After the translation the nearest point sits at depth 3.8 and the farthest at 5.8. With red off,
// the farthest gets shade 0 and is hidden.
TEST_F(PlanetShades, FarthestIsHiddenNearestFullAndRedPointsKeepTheirEntry) {
    gfx3d::Mesh mesh = four_points();
    transform(mesh);
    ps::shade_points(mesh, false, 0.0f, 200);
    EXPECT_EQ(mesh.screen_vertices[0].colour, 255);
    EXPECT_EQ(mesh.screen_vertices[1].colour, 0);
    // The sides lie at 1/4.8 between 1/5.8 and 1/3.8: 255 x 0.396 = 101.
    EXPECT_EQ(mesh.screen_vertices[2].colour, 101);
    EXPECT_EQ(mesh.screen_vertices[3].colour, 101);
    const bool visible[] = {true, false, true, true};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(gfx3d::vertex_visible(mesh, i), visible[i]) << i;

    // 1.6 rounds to 2 red points: the nearest and the farthest, which shows.
    transform(mesh);
    // 1.6 rounds to 2 under Nearest mode. The first two points in mesh order become colour 200 and
    // gain kOutOpaquePoint, and even the farthest becomes visible. Point 2 keeps its depth shade
    // 101 and no opaque flag.
    ps::shade_points(mesh, true, 1.6f, 200);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mesh.screen_vertices[i].colour, 200) << i;
        EXPECT_NE(mesh.screen_vertices[i].outcode & gfx3d::kOutOpaquePoint, 0) << i;
        EXPECT_TRUE(gfx3d::vertex_visible(mesh, i)) << i;
    }
    EXPECT_EQ(mesh.screen_vertices[2].colour, 101);
    EXPECT_EQ(mesh.screen_vertices[2].outcode & gfx3d::kOutOpaquePoint, 0);

    // Red off again: the count no longer matters.
    transform(mesh);
    // With red off, a count of 3 has no effect: the shades and hidden state match the first pass.
    ps::shade_points(mesh, false, 3.0f, 200);
    EXPECT_EQ(mesh.screen_vertices[0].colour, 255);
    EXPECT_FALSE(gfx3d::vertex_visible(mesh, 1));
}

// A lone point has no depth range to spread over, so it gets the nearest shade, 255.
TEST_F(PlanetShades, PointsWithoutADepthSpreadAllGetTheNearestShade) {
    gfx3d::Mesh one;
    gfx3d::create_mesh_arrays(one, 1, 0, 0);
    one.vertices[0].position = {0.2f, 0.1f, -1};
    gfx3d::make_visibility(one);
    transform(one);
    ps::shade_points(one, false, 0.0f, 200);
    EXPECT_EQ(one.screen_vertices[0].colour, 255);
    EXPECT_TRUE(gfx3d::vertex_visible(one, 0));

    // Setting every z to 0.5 gives all four points one depth. Red count 1 then turns only point 0
    // red, and the other three get 255 and stay visible.
    gfx3d::Mesh level = four_points();
    for (gfx3d::ModelVertex& v : level.vertices) v.position.z = 0.5f;
    transform(level);
    ps::shade_points(level, true, 1.0f, 200);
    EXPECT_EQ(level.screen_vertices[0].colour, 200);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(level.screen_vertices[i].colour, 255) << i;
        EXPECT_TRUE(gfx3d::vertex_visible(level, i)) << i;
    }
}

// ---------------------------------------------------------------------------
// The slide and the growth

using PlanetSlide = NearestMode;

TEST_F(PlanetSlide, EasesInAndOutBetweenTheEdgeAndItsPlace) {
    struct Case {
        ps::Slide slide;
        float dt;   // one step of a 2-second slide
        int x;
    };
    // In: 320 (1 - e) + 224 e with e = p (2 - p); out: 224 (1 - p^2) + 320 p^2.
    const Case cases[] = {
        {ps::Slide::In, 0.0f, 320},  {ps::Slide::In, 1.0f, 248},  {ps::Slide::In, 2.0f, 224},
        {ps::Slide::In, 5.0f, 224},  {ps::Slide::Out, 0.0f, 224}, {ps::Slide::Out, 1.0f, 248},
        {ps::Slide::Out, 2.0f, 320}, {ps::Slide::Out, 9.0f, 320}, {ps::Slide::In, 0.5f, 278},
    };
    for (const Case& c : cases) {
        ps::Character chara;
        chara.target = 224;
        chara.x = c.slide == ps::Slide::In ? 320 : 224;
        chara.slide = c.slide;
        ps::advance_slide(chara, c.dt, 2.0f);
        EXPECT_EQ(chara.x, c.x) << "dt " << c.dt;
        // Progress stays at most 1 even when dt exceeds the slide time, as with 5 and 9.
        EXPECT_LE(chara.progress, 1.0f);
    }
    // Nothing moves before the first slide, nor after a slide is done.
    ps::Character idle;
    // No slide is set, so a default Character holds at x = 320.
    idle.target = 224;
    ps::advance_slide(idle, 1.0f, 2.0f);
    EXPECT_EQ(idle.x, 320);
    ps::Character done;
    done.target = 224;
    done.slide = ps::Slide::In;
    ps::advance_slide(done, 3.0f, 2.0f);
    // The dt 3 step above already finished the 2-second slide. Moving x by hand then shows a
    // finished slide no longer writes x.
    done.x = 100;  // a slide that is over leaves x alone
    ps::advance_slide(done, 1.0f, 2.0f);
    EXPECT_EQ(done.x, 100);
}

using PlanetGrowth = NearestMode;

// The counter gains 10 × dt per step: 1, then 3, then 4. At 4, which is the point count, the mode
// switches to plain points. The last 1-second step adds nothing, since the counter stops at 4.
TEST_F(PlanetGrowth, SwitchesToPlainPointsWhenEveryPointHasGrown) {
    gfx3d::Mesh mesh = four_points();
    // The growth count lives in shared render state, so it is zeroed before and after the test.
    gfx3d::set_growth_count(0);
    float counter = 0.0f;
    struct Step {
        float dt;
        int count;
        std::uint16_t mode;
    };
    // 10 points a second over 4 points.
    const Step steps[] = {{0.1f, 1, ps::kGrowingMode}, {0.2f, 3, ps::kGrowingMode}, {0.1f, 4, ps::kPointsMode},
                          {1.0f, 4, ps::kPointsMode}};
    for (const Step& s : steps) {
        ps::grow(mesh, counter, s.dt, 10.0f);
        EXPECT_EQ(gfx3d::render_state().growth_count, s.count);
        EXPECT_EQ(mesh.draw_mode, s.mode);
    }
    EXPECT_FLOAT_EQ(counter, 4.0f) << "the counter stops once every point shows";
    gfx3d::set_growth_count(0);
}

// Settings a user may type: a speed too large for any count shows every point
// at once (it used to wrap or fall to 0 and never show the globe), a time of
// 0 or less slides at once, and a red spread past the points stops there.
TEST_F(PlanetGrowth, AnySettingGivesADrawableResult) {
    // NaN is tried as a speed, a slide time and a red count below.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 1/70 s per frame, the middle speed adds about 65537 points in one step, one past 65536.
    // All three speeds must still reach plain-points mode over four points.
    for (const float speed : {3e38f, 65537.0f * 70.0f, 1e7f}) {  // the middle one wrapped to 1
        gfx3d::Mesh mesh = four_points();
        gfx3d::set_growth_count(0);
        float counter = 0.0f;
        ps::grow(mesh, counter, 1.0f / 70.0f, speed);
        EXPECT_EQ(mesh.draw_mode, ps::kPointsMode) << speed;
    }
    // NaN and negative speeds must leave the growth count at 0.
    for (const float speed : {nan, -5.0f, -3e38f}) {
        gfx3d::Mesh mesh = four_points();
        gfx3d::set_growth_count(0);
        float counter = 0.0f;
        ps::grow(mesh, counter, 1.0f / 70.0f, speed);
        EXPECT_EQ(gfx3d::render_state().growth_count, 0) << speed;
    }
    gfx3d::set_growth_count(0);

    // A slide time of 0, below 0 or NaN puts the character at its target, 224, in a single step.
    for (const float time : {0.0f, -1.0f, nan}) {
        ps::Character chara;
        chara.target = 224;
        chara.slide = ps::Slide::In;
        ps::advance_slide(chara, 1.0f / 70.0f, time);
        EXPECT_EQ(chara.x, 224) << time;
    }

    // Counts at or past the four points turn every point red, colour 7.
    for (const float count : {3e38f, 5.0f, 4.0f}) {
        gfx3d::Mesh mesh = four_points();
        transform(mesh);
        ps::shade_points(mesh, true, count, 7);
        for (const gfx3d::ScreenVertex& v : mesh.screen_vertices) EXPECT_EQ(v.colour, 7) << count;
    }
    // NaN, negative and zero counts turn no point red. None of the depth shades here (255, 0, 101)
    // equals 7.
    for (const float count : {nan, -3e38f, 0.0f}) {
        gfx3d::Mesh mesh = four_points();
        transform(mesh);
        ps::shade_points(mesh, true, count, 7);
        for (const gfx3d::ScreenVertex& v : mesh.screen_vertices) EXPECT_NE(v.colour, 7) << count;
    }
}

// ---------------------------------------------------------------------------
// The scene over fixtures: a four-point globe and a small library.

constexpr std::uint8_t kMapColour = 1;
// Through the fixture table, any map entry below 128 under a nonzero light row becomes kLit.
constexpr std::uint8_t kLit = 100;       // what the fixture table makes of a lit map pixel
// The two keys differ, so a test can tell which frame's key the scene draws with.
constexpr std::uint8_t kKeyA = 5, kKeyB = 6;
constexpr std::uint8_t kFigureA = 7, kFigureB = 8;
constexpr int kFigureWidth = 176, kFigureHeight = 200;
constexpr int kBlockX = 10, kBlockY = 100;  // the figure's block inside its image
// library_bytes gives entries 200 and 201 the same red, so the scan must pick 200, the first.
constexpr std::uint8_t kRed = 200;

struct Source {
    std::string name;
    int width, height;
    std::uint8_t key;
    std::vector<std::uint8_t> pixels;
};

// Plain images carry key 0, and every pixel is `fill`.
Source plain(std::string name, int width, int height, std::uint8_t fill) {
    return {std::move(name), width, height, 0, std::vector<std::uint8_t>(std::size_t(width * height), fill)};
}

// A character frame: its background in kKeyA whatever its record's key,
// with a 20 x 20 block of `colour`.
Source figure(std::string name, std::uint8_t key, std::uint8_t colour) {
    // The background is always kKeyA. Frame b, whose key is kKeyB, therefore hides its background
    // only when drawn with frame a's key.
    Source s = plain(std::move(name), kFigureWidth, kFigureHeight, kKeyA);
    s.key = key;
    for (int y = kBlockY; y < kBlockY + 20; ++y)
        for (int x = kBlockX; x < kBlockX + 20; ++x) s.pixels[std::size_t(y * kFigureWidth + x)] = colour;
    return s;
}

// Lit pixels of the map's low entries become kLit; every other keeps its
// colour, so red stays red.
Source table() {
    // The byte at row c, column o: row 0 and columns 128 and up keep o. Rows above 0 over columns
    // below 128 give kLit. So kRed, 200, maps to itself.
    Source s = plain("additive_blend_lut", 256, 256, 0);
    for (int c = 0; c < 256; ++c)
        for (int o = 0; o < 256; ++o) s.pixels[std::size_t(c * 256 + o)] = std::uint8_t(c > 0 && o < 128 ? kLit : o);
    return s;
}

// Images are stored run-length encoded. On failure the EXPECT records it and an empty vector is
// returned. The palette is zero apart from the two red entries.
std::vector<std::uint8_t> library_bytes(const std::vector<Source>& images) {
    std::vector<gfx2d::ImageSource> sources;
    for (const Source& s : images) {
        sources.push_back({s.name, std::uint16_t(s.width), std::uint16_t(s.height), s.key,
                           gfx2d::ImageStorage::RunLength, s.pixels});
    }
    Palette palette{};
    palette[3 * kRed] = 40;
    palette[3 * (kRed + 1)] = 40;
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

// The order matches the real library: map, table, then the two character frames.
std::vector<Source> good_images() {
    return {plain("earth-proj", 320, 200, kMapColour), table(), figure("kelvo-esque-a", kKeyA, kFigureA),
            figure("kelvo-esque-b", kKeyB, kFigureB)};
}

std::vector<std::uint8_t> model_bytes() {
    auto bytes = gfx3d::write_model(four_points());
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

class PlanetScene : public NearestMode {
protected:
    // Video and the pipeline come up once for the whole suite. planet.init(0) must report 1 before
    // any test runs.
    static void SetUpTestSuite() {
        Zorvel::TheWindow().SetVsync(false);
        ASSERT_TRUE(gfx2d::init_video(1, false, 1).ok());
        ASSERT_TRUE(gfx3d::pipeline_init().ok());
        ASSERT_EQ(effects::planet.init(0), 1);
    }
    static void TearDownTestSuite() {
        gfx3d::pipeline_shutdown();
        gfx2d::shutdown_video();
    }

    // These settings choose the files that planet.init(1) loads. Pack files are named under a
    // data/ prefix, as the cases show.
    static void use(const char* model, const char* library) {
        core::cvars().set("planet_model", model);
        core::cvars().set("planet_imagelib", library);
    }

    // Reads framebuffer 0 row by row, with a stride of kScreenWidth.
    static std::uint8_t pixel(int x, int y) { return gfx2d::framebuffer(0)[y * gfx2d::kScreenWidth + x]; }
};

TEST_F(PlanetScene, RefusesDataItCannotDrawInOneLine) {
    std::vector<Source> small_map = good_images();
    // The map is given the wrong height, 100 instead of 200.
    small_map[0] = plain("earth-proj", 320, 100, kMapColour);
    std::vector<Source> narrow_table = good_images();
    narrow_table[1] = plain("additive_blend_lut", 128, 256, 0);
    std::vector<Source> one_frame = good_images();
    // Dropping kelvo-esque-b leaves the character only one frame.
    one_frame.pop_back();
    std::vector<Source> no_table = good_images();
    // Erasing index 1 removes the table, which leaves three images.
    no_table.erase(no_table.begin() + 1);
    const scene_test::MountedPack pack(
        {{"globe.zmd", model_bytes()}, {"good.zil", library_bytes(good_images())},
         {"small.zil", library_bytes(small_map)}, {"narrow.zil", library_bytes(narrow_table)},
         {"one.zil", library_bytes(one_frame)}, {"notable.zil", library_bytes(no_table)}},
        "planet");
    ASSERT_TRUE(pack.ok()) << pack.error();
    struct Case {
        const char* model;
        const char* library;
        std::string line;
    };
    const Case cases[] = {
        {"data/none.zmd", "data/good.zil", "planet: data/none.zmd: not in the pack\n"},
        {"data/globe.zmd", "data/none.zil", "planet: data/none.zil: not in the pack\n"},
        {"data/globe.zmd", "data/small.zil", "planet: data/small.zil: \"earth-proj\" must be 320 x 200, not 320 x 100\n"},
        {"data/globe.zmd", "data/narrow.zil",
         "planet: data/narrow.zil: \"additive_blend_lut\" must be 256 x 256, not 128 x 256\n"},
        {"data/globe.zmd", "data/notable.zil", "planet: data/notable.zil: no image \"additive_blend_lut\"\n"},
        {"data/globe.zmd", "data/one.zil",
         "planet: data/one.zil: \"kelvo-esque-a\" needs 2 frames but the library ends after 1\n"},
    };
    // Each failing init returns 0 and prints exactly one line naming the file. The update and draw
    // that follow must leave the centre pixel at 0.
    for (const Case& c : cases) {
        use(c.model, c.library);
        testing::internal::CaptureStdout();
        EXPECT_EQ(effects::planet.init(1), 0) << c.library;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        // Nothing half-loaded is drawn.
        effects::planet.update(0.1f);
        effects::planet.draw();
        EXPECT_EQ(pixel(160, 100), 0) << c.library;
    }
    // Points the settings back at the real pack's files for the tests that follow.
    use("data/earth.zmd", "data/planet.zil");
}

TEST_F(PlanetScene, FourEventsSlideTheCharacterInTurnItsHeadSpreadTheRedAndSlideItOut) {
    const scene_test::MountedPack pack({{"globe.zmd", model_bytes()}, {"good.zil", library_bytes(good_images())}},
                                       "planet-events");
    ASSERT_TRUE(pack.ok()) << pack.error();
    use("data/globe.zmd", "data/good.zil");
    // At a reveal speed of 100, one 0.1 s update grows all four points. A rotate speed of 0 keeps
    // the nearest point at the screen centre, (160, 100).
    core::cvars().set("planet_reveal_speed", "100");
    core::cvars().set("planet_intensify_speed", "10");
    core::cvars().set("planet_chara_show_time", "1.0");
    core::cvars().set("planet_rotate_speed", "0");
    ASSERT_EQ(effects::planet.init(1), 1);
    effects::planet.begin();
    const auto& events = effects::planet.events;
    ASSERT_EQ(events.size(), 4u);
    // Each pair gives the order and row expected of events 0 to 3.
    const std::pair<int, int> rows[] = {{6, 32}, {7, 0}, {7, 16}, {7, 48}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].order, rows[i].first) << i;
        EXPECT_EQ(events[i].row, rows[i].second) << i;
    }
    // The character stands at 320 - 176 + 80 = 224 at rest; its block sits
    // at (234, 100) then.
    const int block_x = 224 + kBlockX + 5, block_y = kBlockY + 5;
    const int background_x = 224 + 60, background_y = 40;

    effects::planet.update(0.1f);  // all four points grown
    effects::planet.draw();
    EXPECT_EQ(pixel(5, 5), kMapColour);
    EXPECT_EQ(pixel(160, 100), kLit) << "the nearest point";
    EXPECT_EQ(pixel(block_x, block_y), kMapColour) << "no character before the first event";

    events[0].handler(events[0].parameter);  // slide in
    // The two half-second updates complete the 1-second slide.
    effects::planet.update(0.5f);
    effects::planet.update(0.5f);
    effects::planet.draw();
    EXPECT_EQ(pixel(block_x, block_y), kFigureA);
    EXPECT_EQ(pixel(background_x, background_y), kMapColour);

    // Events run out of their listed order: the head turns before the red starts.
    events[2].handler(events[2].parameter);  // the head turns: frame 1, with frame 0's key
    effects::planet.draw();
    EXPECT_EQ(pixel(block_x, block_y), kFigureB);
    EXPECT_EQ(pixel(background_x, background_y), kMapColour) << "frame 1's own key would let its background show";

    // At 10 points a second, the 1-second update reaches the count of four points.
    events[1].handler(events[1].parameter);  // red: 10 points a second, all 4 within a second
    effects::planet.update(1.0f);
    effects::planet.update(0.0f);
    effects::planet.draw();
    // The nearest point, at the centre, is drawn with entry 200, the first of the two entries
    // sharing the highest red.
    EXPECT_EQ(pixel(160, 100), kRed) << "the red entry is the first of the reddest";

    events[3].handler(events[3].parameter);  // slide out
    // Halfway through the 1-second slide out, p² = 0.25, so x = 224 × 0.75 + 320 × 0.25 = 248. The
    // second update finishes the slide at x = 320, which moves the block off this spot.
    effects::planet.update(0.5f);
    effects::planet.draw();
    EXPECT_EQ(pixel(248 + kBlockX + 5, block_y), kFigureB) << "a quarter of the way out";
    effects::planet.update(0.6f);
    effects::planet.draw();
    EXPECT_EQ(pixel(block_x, block_y), kMapColour);

    // Shuts the scene down and resets the settings changed above.
    effects::planet.shutdown();
    use("data/earth.zmd", "data/planet.zil");
    for (const char* name : {"planet_reveal_speed", "planet_intensify_speed", "planet_chara_show_time"})
        core::cvars().set(name, "2.0f");
    core::cvars().set("planet_rotate_speed", "50.0f");
}

}  // namespace
