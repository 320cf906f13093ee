// Tokamak: the bolts' idle periods, shapes and flash, the row shake; then
// the generated vessel and its texture (the torus covers the picture, bolts
// show inside it, the seams, the palette's strand entries) and the
// generator's repeatability.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/cvars.h"
#include "core/random.h"
#include "effects/effects.h"
#include "effects/tokamak.h"
#include "gfx2d/image_library.h"
#include "gfx2d/video.h"
#include "gfx3d/maths.h"
#include "gfx3d/mesh.h"
#include "gfx3d/model_file.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"
#include "gfx3d/sine_tables.h"
#include "io/pack.h"
#include "tools/tokamak_gen/tokamak_art.h"

namespace {

namespace tk = effects::tokamak_scene;
namespace fs = std::filesystem;

using scene_test::read_file;

// ---------------------------------------------------------------------------
// Bolts and flash

using Bolts = std::array<tk::Bolt, tk::kBoltCount>;

// Each bolt comes from make_bolt in array order, so after a seed the bolts take their random draws
// in index order. The idle-period test at 360 depends on that order. The default Timing is an
// empty brace initialiser.
Bolts make_bolts(const tk::Timing& timing = {}) {
    Bolts bolts;
    for (tk::Bolt& bolt : bolts) bolt = tk::make_bolt(timing);
    return bolts;
}

// Rotates about y by angle and places the model at z = kCameraDistance. The bolt tests and the
// vessel tests pass this same matrix to update_bolt and transform_mesh.
gfx3d::Matrix4 scene_matrix(float angle) {
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0.0f, angle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
    return m;
}

// The maths tables are set up before each test and shut down after it, so every bolt test starts
// from a fresh init.
class TokamakBolts : public ::testing::Test {
protected:
    void SetUp() override { gfx3d::maths_init(); }
    void TearDown() override { gfx3d::maths_shutdown(); }
};

// With the generator seeded at 0, the six expected timers are the first idle periods drawn in bolt
// order. Adding a draw to make_bolt moves every later value. Each of the bolt's particles starts
// with life and spare at 100.
TEST_F(TokamakBolts, FirstIdlePeriodsFromTheGeneratorAtZero) {
    core::random_seed(0);
    const Bolts bolts = make_bolts();
    const float expected[] = {1.0035f, 1.7067f, 2.9445f, 1.2231f, 1.8107f, 2.0801f};
    for (std::size_t i = 0; i < tk::kBoltCount; ++i) {
        EXPECT_TRUE(bolts[i].idle);
        EXPECT_NEAR(bolts[i].state_timer, expected[i], 1e-4f) << "bolt " << i;
        ASSERT_EQ(bolts[i].particles.particles.size(), tk::kBoltParticles);
        for (const gfx3d::Particle& p : bolts[i].particles.particles) {
            EXPECT_EQ(p.life, 100.0f);
            EXPECT_EQ(p.spare, 100.0f);
        }
    }
}

TEST_F(TokamakBolts, FlashFollowsTheFlashBoltsDistance) {
    struct Case {
        float distance;
        float weight;
        bool shake;
        int flash_bolt;  // after the step
    };
    const Case cases[] = {
        {1.5f, 1.0f, true, 2},     // all white
        {0.2f, 1.0f, true, 2},
        {3.4f, 0.525f, true, 2},   // still shaking
        {3.5f, 0.5f, false, 2},    // the shake stops at w = 0.5
        {5.0f, 0.125f, false, 2},  // kept
        {5.2f, 0.075f, false, -1}, // let go below w = 0.1
        {5.5f, 0.0f, false, -1},   // the library's palette
        {40.0f, 0.0f, false, -1},
    };
    Bolts bolts = make_bolts();
    for (const Case& c : cases) {
        // Bolt 2 is made active at the case's distance. The flash starts holding bolt 2 with shake
        // set to the opposite of the expected value, so each check proves step_flash wrote shake
        // rather than keeping it.
        bolts[2].idle = false;
        bolts[2].distance = c.distance;
        tk::Flash flash{2, !c.shake};
        // The nearest index passed is 4. While a flash bolt is held, the cases show it stays 2 or
        // is released to -1; it never becomes the nearest bolt.
        const tk::Blend blend = tk::step_flash(flash, bolts, 4);
        EXPECT_TRUE(blend.due) << c.distance;
        EXPECT_NEAR(blend.weight, c.weight, 1e-5f) << c.distance;
        EXPECT_EQ(flash.shake, c.shake) << c.distance;
        EXPECT_EQ(flash.bolt, c.flash_bolt) << c.distance;
    }
    // No flash bolt: the nearest becomes it, nothing else this frame.
    tk::Flash flash{-1, true};
    // With no flash bolt, the nearest bolt (4) is adopted, nothing is due, and shake is left as it
    // was (true).
    EXPECT_FALSE(tk::step_flash(flash, bolts, 4).due);
    EXPECT_EQ(flash.bolt, 4);
    EXPECT_TRUE(flash.shake);
    // An idle flash bolt stops the shake and is kept.
    EXPECT_FALSE(tk::step_flash(flash, bolts, 0).due);
    EXPECT_EQ(flash.bolt, 4);
    EXPECT_FALSE(flash.shake);
}

// Timers of 5 s cannot run out in two 0.1 s steps, so every bolt stays idle. Each idle bolt
// reports 1e4 as its distance, and ties go to the lowest index.
TEST_F(TokamakBolts, AllIdleChoosesBoltZeroAndStopsTheShake) {
    Bolts bolts = make_bolts();
    for (tk::Bolt& bolt : bolts) bolt.state_timer = 5.0f;
    tk::Flash flash{-1, true};
    // Every idle bolt reports 1e4 whatever the matrix, so the angle only has to be some rotation.
    const gfx3d::Matrix4 m = scene_matrix(30.0f);
    for (int frame = 0; frame < 2; ++frame) {
        std::array<float, tk::kBoltCount> distances{};
        for (std::size_t i = 0; i < tk::kBoltCount; ++i) {
            distances[i] = tk::update_bolt(bolts[i], i, 0.1f, {}, m, flash);
        }
        EXPECT_EQ(distances, (std::array<float, tk::kBoltCount>{1e4f, 1e4f, 1e4f, 1e4f, 1e4f, 1e4f}));
        EXPECT_EQ(tk::nearest_bolt(distances), 0u);
        // Frame 0 adopts bolt 0 with nothing due. Frame 1 finds that flash bolt idle, clears shake
        // and keeps bolt 0.
        EXPECT_FALSE(tk::step_flash(flash, bolts, tk::nearest_bolt(distances)).due);
        EXPECT_EQ(flash.bolt, 0);
    }
    EXPECT_FALSE(flash.shake) << "cleared while the flash bolt stays idle";
    // Distance 3 is shared by indices 1, 2 and 4, and the first of them wins.
    EXPECT_EQ(tk::nearest_bolt(std::array<float, tk::kBoltCount>{7, 3, 3, 9, 3, 1e5f}), 1u);
}

// Waking bolts from many generator states gives both shapes; each keeps to
// its shape's bounds, strand B beside strand A.
TEST_F(TokamakBolts, BothBoltShapes) {
    // Counts of each shape over 40 generator states. Each count must pass 5, so a change that
    // makes one shape rare fails the test.
    int vertical = 0, radial = 0;
    const gfx3d::Matrix4 m = scene_matrix(0.0f);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // The seeds are 7919, 15838, and so on up to 40 × 7919.
        core::random_seed(seed * 7919u);
        tk::Bolt bolt = tk::make_bolt({});
        // A zero timer wakes the bolt on its first update. The active period it then draws is
        // checked to lie in [1, 4] s.
        bolt.state_timer = 0.0f;
        tk::Flash flash;
        const float distance = tk::update_bolt(bolt, 0, 0.01f, {}, m, flash);
        ASSERT_FALSE(bolt.idle);
        EXPECT_GE(bolt.state_timer, 1.0f);
        EXPECT_LE(bolt.state_timer, 4.0f);
        EXPECT_EQ(bolt.reshape_timer, 1.0f) << "re-shaped at once";
        EXPECT_EQ(distance, bolt.distance);
        // The anchor's distance from the ring axis in the xz plane, checked per shape below.
        const float anchor = std::hypot(bolt.base_x, bolt.base_z);
        const auto& points = bolt.particles.particles;
        // Strand A is particles 0 to kStrandPoints - 1, and strand B is the next kStrandPoints. B
        // shares A's x and z at each k and differs in y by at most 0.2.
        for (int k = 0; k < tk::kStrandPoints; ++k) {
            const gfx3d::Vector3& a = points[std::size_t(k)].position;
            const gfx3d::Vector3& b = points[std::size_t(k + tk::kStrandPoints)].position;
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.z, b.z);
            EXPECT_LE(std::abs(b.y - a.y), 0.2f + 1e-6f);
            if (bolt.vertical) {
                // Vertical shape: point k sits near y = -6 + 12k/7 within 0.2, from -6 at k = 0 to
                // 6 at k = 7. Its x and z stay within 1 of the anchor, and the anchor radius is
                // between 12 and 18.
                EXPECT_NEAR(a.y, -6.0f + float(k) * 12.0f / 7.0f, 0.2f + 1e-5f);
                EXPECT_LE(std::abs(a.x - bolt.base_x), 1.0f + 1e-5f);
                EXPECT_LE(std::abs(a.z - bolt.base_z), 1.0f + 1e-5f);
            } else {
                // Radial shape: point k lies at radius 18 - 1.5k, stepping inward from the anchor,
                // with the anchor at radius 18 and y within ±1.
                EXPECT_NEAR(std::hypot(a.x, a.z), 18.0f - 1.5f * float(k), 1e-3f);
                // On the anchor's radial line: no sideways part.
                EXPECT_NEAR(a.x * bolt.base_z - a.z * bolt.base_x, 0.0f, 1e-3f);
                EXPECT_LE(std::abs(a.y), 1.0f + 1e-6f);
            }
        }
        if (bolt.vertical) {
            ++vertical;
            EXPECT_GE(anchor, 12.0f - 1e-4f);
            EXPECT_LE(anchor, 18.0f + 1e-4f);
        } else {
            ++radial;
            EXPECT_NEAR(anchor, 18.0f, 1e-4f);
        }
    }
    EXPECT_GT(vertical, 5);
    EXPECT_GT(radial, 5);
}

// Waking bolt 2 while the flash holds bolt 2 keeps it. A timer of 0.005 then runs out inside one
// 0.01 s step. The bolt goes idle, returns kIdleDistance, releases the flash to -1 and draws a new
// idle period of at least 1 s.
TEST_F(TokamakBolts, GoingIdleReleasesTheFlash) {
    core::random_seed(3);
    tk::Bolt bolt = tk::make_bolt({});
    bolt.state_timer = 0.0f;
    tk::Flash flash{2, true};
    tk::update_bolt(bolt, 2, 0.01f, {}, scene_matrix(0.0f), flash);
    ASSERT_FALSE(bolt.idle);
    EXPECT_EQ(flash.bolt, 2);
    bolt.state_timer = 0.005f;
    EXPECT_EQ(tk::update_bolt(bolt, 2, 0.01f, {}, scene_matrix(0.0f), flash), tk::kIdleDistance);
    EXPECT_TRUE(bolt.idle);
    EXPECT_EQ(flash.bolt, -1);
    EXPECT_GE(bolt.state_timer, 1.0f);
}

// The shipped re-shape period makes a bolt crackle: a new zigzag every few
// frames at either refresh rate, each held long enough to be seen.
TEST_F(TokamakBolts, ShippedBoltsReshapeEveryFewFrames) {
    // The re-shape period comes from content/demo.cfg itself, so the expected spacing is 4 frames
    // at 70 Hz and 3 at 60 Hz. A changed setting that alters the spacing fails here.
    const auto settings = scene_test::script_settings();
    ASSERT_TRUE(settings.contains("tokamak_lightning_time")) << "content/demo.cfg sets no re-shape period";
    const tk::Timing timing{.lightning_time = settings.at("tokamak_lightning_time")};
    struct Case {
        int rate;    // frames a second
        int frames;  // between two re-shapes
    };
    for (const Case& c : {Case{70, 4}, Case{60, 3}}) {
        core::random_seed(11);
        tk::Bolt bolt = tk::make_bolt(timing);
        // Setting state_timer to 10 after every update keeps the bolt active for the whole run.
        // Every position change then comes from a re-shape, never from going idle.
        bolt.state_timer = 0.0f;  // wakes in the first frame and stays active
        tk::Flash flash;
        const float dt = 1.0f / float(c.rate);
        std::vector<int> reshaped;
        gfx3d::Vector3 last{};
        // The loop covers one and a half seconds: 105 frames at 70 Hz, 90 at 60 Hz.
        for (int frame = 0; frame < 3 * c.rate / 2; ++frame) {
            tk::update_bolt(bolt, 0, dt, timing, scene_matrix(0.0f), flash);
            bolt.state_timer = 10.0f;
            const gfx3d::Vector3 now = bolt.particles.particles[0].position;
            // Frame 0 counts as the wake's re-shape. After that, a re-shape is detected by
            // particle 0 moving, which assumes each new zigzag moves that particle.
            if (frame == 0 || now.x != last.x || now.y != last.y || now.z != last.z) reshaped.push_back(frame);
            last = now;
        }
        ASSERT_GT(reshaped.size(), 2u) << c.rate << " Hz";
        for (std::size_t i = 1; i < reshaped.size(); ++i) {
            EXPECT_EQ(reshaped[i] - reshaped[i - 1], c.frames) << c.rate << " Hz, re-shape " << i;
        }
    }
}

// The buffer has 64 bytes past kShakeBytes. It is filled with i * 131 + (i >> 9) truncated to a
// byte, so neighbouring bytes differ and a shift of up to 7 shows as a mismatch.
TEST(TokamakShake, RowsMoveLeftBySmallRandomSteps) {
    std::vector<std::uint8_t> rows(tk::kShakeBytes + 64);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    const std::vector<std::uint8_t> before = rows;
    core::random_seed(77);
    // The span covers exactly kShakeBytes, so the 64 extra bytes sit outside what shake_rows is
    // given.
    tk::shake_rows(std::span<std::uint8_t, tk::kShakeBytes>(rows.data(), tk::kShakeBytes));
    const std::uint32_t shaken_state = core::random_state();
    // The plain reference: row y reads the unshaken picture from s bytes in.
    core::random_seed(77);
    // Reference: one generator draw per row, and its low three bits give a shift of 0 to 7. A
    // row's last pixels read into the next row's bytes, and the last row reads into the spare
    // bytes.
    for (int y = 0; y < gfx2d::kScreenHeight; ++y) {
        const int s = core::random_next() & 7;
        for (int x = 0; x < gfx2d::kScreenWidth; ++x) {
            const std::size_t at = std::size_t(y * gfx2d::kScreenWidth + x);
            ASSERT_EQ(rows[at], before[at + std::size_t(s)]) << "row " << y << ", x " << x;
        }
    }
    // Everything from kScreenPixels on must equal the original pattern.
    EXPECT_TRUE(std::equal(rows.begin() + gfx2d::kScreenPixels, rows.end(), before.begin() + gfx2d::kScreenPixels))
        << "the spare row and what follows are only read";
    // Matching generator states mean shake_rows drew exactly one value per screen row.
    EXPECT_EQ(core::random_state(), shaken_state) << "200 draws, one a row";
}

// ---------------------------------------------------------------------------
// Load

std::vector<std::uint8_t> texture_library(const char* name, std::uint16_t side, gfx2d::ImageStorage storage) {
    // Builds a library with a 4 × 4 plain decoy at index 0 and the named image at index 1, every
    // pixel 7. One palette byte, 3 * 254, is set to 5. The decoy means a correct find_texture must
    // answer 1, not 0.
    const std::vector<std::uint8_t> pixels(std::size_t(side) * side, 7);
    const gfx2d::ImageSource images[] = {{"tokamak-other", 4, 4, 0, gfx2d::ImageStorage::Plain, {pixels.data(), 16}},
                                         {name, side, side, 0, storage, pixels}};
    gfx2d::PaletteData palette{};
    palette[3 * 254] = 5;
    return gfx2d::write_image_library(images, palette).value();
}

// The smallest model: three vertices and one triangle (0, 1, 2), with the draw mode stored as
// given.
std::vector<std::uint8_t> tiny_model(std::uint16_t draw_mode = 0) {
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, 3, 1, 0);
    mesh.triangles[0].index = {0, 1, 2};
    mesh.draw_mode = draw_mode;
    return gfx3d::write_model(mesh).value();
}

// The load sets the depth-sort bit: only a stored 0 or 1 draws the vessel as
// textured faces; 14 became 15, which has no routine, and drew nothing.
TEST(TokamakLoad, VesselDrawModeMustBeTexturedFaces) {
    // The messages show the drawn mode as the stored mode with bit 0 set: 2 gives 3, 7 stays 7, 14
    // gives 15. Only 0 and 1 pass, since both are drawn as 1.
    struct Case {
        std::uint16_t stored;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {2, "data/torus.zmd: draw mode 2 (drawn as 3); Tokamak needs 0 or 1, drawn as 1 (textured faces, "
            "depth-sorted)"},
        {7, "data/torus.zmd: draw mode 7 (drawn as 7); Tokamak needs 0 or 1, drawn as 1 (textured faces, "
            "depth-sorted)"},
        {14, "data/torus.zmd: draw mode 14 (drawn as 15); Tokamak needs 0 or 1, drawn as 1 (textured faces, "
             "depth-sorted)"},
    };
    for (const Case& c : cases) {
        const core::Status checked = tk::check_torus_mode("data/torus.zmd", c.stored);
        // An empty expected error means the mode must be accepted, so ok() has to agree with it.
        EXPECT_EQ(checked.ok(), *c.error == '\0') << c.stored;
        if (!checked.ok()) {
            EXPECT_EQ(checked.error(), c.error);
        }
    }
}

// A wrong name reports a missing image. A side of 128, or run-length storage, reports the plain
// 256 × 256 rule. The accepted case finds index 1, past the decoy.
TEST(TokamakLoad, TextureMustBeAPlain256Square) {
    struct Case {
        const char* name;
        std::uint16_t side;
        gfx2d::ImageStorage storage;
        const char* error;  // empty: found at position 1
    };
    const Case cases[] = {
        {"tokamak-texture", 256, gfx2d::ImageStorage::Plain, ""},
        {"tokamak-wall", 256, gfx2d::ImageStorage::Plain, "t.zil: no image \"tokamak-texture\""},
        {"tokamak-texture", 128, gfx2d::ImageStorage::Plain,
         "t.zil: \"tokamak-texture\" must be a plain 256 x 256 image"},
        {"tokamak-texture", 256, gfx2d::ImageStorage::RunLength,
         "t.zil: \"tokamak-texture\" must be a plain 256 x 256 image"},
    };
    for (const Case& c : cases) {
        const auto bytes = texture_library(c.name, c.side, c.storage);
        auto library = gfx2d::ImageLibrary::load(bytes, "t.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        const auto found = tk::find_texture(library.value(), "tokamak-texture");
        if (*c.error == '\0') {
            ASSERT_TRUE(found.ok()) << found.error();
            EXPECT_EQ(found.value(), 1u);
        } else {
            ASSERT_FALSE(found.ok()) << c.name;
            EXPECT_EQ(found.error(), c.error);
        }
    }
}

// The input bytes are set to i % 64. The shown palette copies the first 762 bytes (entries 0 to
// 253) and replaces the last six (entries 254 and 255) with fixed values. The input must come back
// unchanged.
TEST(TokamakLoad, ShownPaletteHasTheStrandColours) {
    gfx2d::PaletteData library;
    for (std::size_t i = 0; i < library.size(); ++i) library[i] = std::uint8_t(i % 64);
    const gfx2d::PaletteData before = library;
    const tk::Palette shown = tk::shown_palette(library);
    EXPECT_EQ(library, before) << "the library's palette is read-only";
    EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 3 * 254, library.begin()));
    EXPECT_EQ((std::array<int, 6>{shown[762], shown[763], shown[764], shown[765], shown[766], shown[767]}),
              (std::array<int, 6>{0, 41, 60, 63, 63, 63}));
}

// Six files are mounted under "tokamak". init(0) registers the scene's settings. Each case then
// points tokamak_imagelib and tokamak_model at one file and loads with init(1). Six bad
// combinations return 0; the well-formed pair returns 1.
TEST(TokamakEffect, LoadFailsWithOneLineOrSucceeds) {
    std::vector<io::PackFile> files = {
        {"tokamak.zil", texture_library("tokamak-texture", 256, gfx2d::ImageStorage::Plain)},
        {"small.zil", texture_library("tokamak-texture", 64, gfx2d::ImageStorage::Plain)},
        {"packed.zil", texture_library("tokamak-texture", 256, gfx2d::ImageStorage::RunLength)},
        {"torus.zmd", tiny_model()},
        {"lines.zmd", tiny_model(14)},
        {"bad.zmd", std::vector<std::uint8_t>(40, 1)}};
    const scene_test::MountedPack pack(files, "tokamak");
    ASSERT_TRUE(pack.ok()) << pack.error();
    // Registration must succeed before the settings can be set by name.
    ASSERT_EQ(effects::tokamak.init(0), 1);
    struct Case {
        const char* library;
        const char* model;
        int result;
    };
    const Case cases[] = {
        {"data/none.zil", "data/torus.zmd", 0},  {"data/small.zil", "data/torus.zmd", 0},
        {"data/packed.zil", "data/torus.zmd", 0}, {"data/tokamak.zil", "data/none.zmd", 0},
        {"data/tokamak.zil", "data/bad.zmd", 0},  {"data/tokamak.zil", "data/lines.zmd", 0},
        {"data/tokamak.zil", "data/torus.zmd", 1},
    };
    for (const Case& c : cases) {
        core::cvars().set("tokamak_imagelib", c.library);
        core::cvars().set("tokamak_model", c.model);
        // The generator is seeded at 1234 before each load, and the state must read 1234
        // afterwards, whether the load failed or succeeded.
        core::random_seed(1234);
        testing::internal::CaptureStdout();
        const int result = effects::tokamak.init(1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result) << c.library << " " << c.model;
        if (c.result == 0) {
            // rfind at position 0 tests that the log starts with "tokamak: ". Each failure must
            // log exactly that one line; a success logs nothing.
            EXPECT_EQ(log.rfind("tokamak: ", 0), 0u) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else {
            EXPECT_EQ(log, "");
        }
        EXPECT_EQ(core::random_state(), 1234u) << "the load puts the generator back";
    }
    // The last case loaded successfully, so shutdown runs after a full load.
    effects::tokamak.shutdown();
}

// ---------------------------------------------------------------------------
// The generated data

const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
// The generator executable. The repeatability test skips when it has not been built.
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "tokamak_gen" / "zu-art-tokamak";
// Never in the texture: a pixel still holding it was not drawn.
constexpr std::uint8_t kSentinel = 253;

// Tests skip when the pack files are missing. The library bytes are kept as a member declared
// before the library, so they outlive it. The torus is loaded through the same path the scene
// uses.
class TokamakGenerated : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPackDir / "tokamak.zil") || !fs::exists(kPackDir / "torus.zmd")) {
            GTEST_SKIP() << "tokamak.zil or torus.zmd is not built";
        }
        m_library_bytes = read_file(kPackDir / "tokamak.zil");
        auto library = gfx2d::ImageLibrary::load(m_library_bytes, "data/tokamak.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto torus = gfx3d::load_model(read_file(kPackDir / "torus.zmd"), "data/torus.zmd");
        ASSERT_TRUE(torus.ok()) << torus.error();
        m_torus = std::move(torus).value();
    }

    // Dereferences find without a check. The texture test below asserts that the image exists.
    const gfx2d::Image& texture() const { return *m_library->find("tokamak-texture"); }

    std::vector<std::uint8_t> m_library_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    gfx3d::Mesh m_torus;
};

// The texture must be the library's only image and plain 256 × 256. Every texel must be below
// kStrandBColour and not the sentinel. No palette entry below kStrandBColour may repeat either
// strand's colour, so strand pixels stay distinct from the vessel.
TEST_F(TokamakGenerated, TextureIsPlainAndLeavesTheStrandColoursAlone) {
    const gfx2d::Image* image = m_library->find("tokamak-texture");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(m_library->count(), 1u);
    EXPECT_FALSE(image->run_length()) << "the scene copies it into a texture slot";
    ASSERT_EQ(image->width, 256);
    ASSERT_EQ(image->height, 256);
    for (std::uint8_t texel : image->data.first(256 * 256)) {
        ASSERT_LT(texel, tk::kStrandBColour) << "254 and 255 are the strands', 253 the test's";
        ASSERT_NE(texel, kSentinel);
    }
    const auto palette = m_library->palette();
    // Each palette entry is three bytes, so entry c starts at byte 3c.
    for (int c = 0; c < tk::kStrandBColour; ++c) {
        const auto at = std::size_t(3 * c);
        const bool like_a = std::equal(palette.begin() + at, palette.begin() + at + 3, tk::kStrandA);
        const bool like_b = std::equal(palette.begin() + at, palette.begin() + at + 3, tk::kStrandB);
        EXPECT_FALSE(like_a || like_b) << "entry " << c << " has a strand's colour";
    }
}

// The torus grid has (ring segments + 1) × (tube segments + 1) vertices, repeating the seam column
// and row. Each of the two lids adds kColumns × (kLidRings + 1) vertices. The stored draw mode
// must be 0.
TEST_F(TokamakGenerated, TorusShapeLidsAndSeams) {
    constexpr int kColumns = tk::kRingSegments + 1, kRows = tk::kTubeSegments + 1;
    constexpr std::size_t kTorusVertices = std::size_t(kColumns * kRows);
    ASSERT_EQ(m_torus.vertices.size(), kTorusVertices + 2 * std::size_t(kColumns * (tokamak_gen::kLidRings + 1)));
    ASSERT_EQ(m_torus.triangles.size(), std::size_t(tokamak_gen::kTorusFaces + 2 * tokamak_gen::kLidFaces));
    EXPECT_EQ(m_torus.draw_mode, 0) << "the scene adds the depth sort itself";
    float nearest = 1e9f;
    for (std::size_t i = 0; i < m_torus.vertices.size(); ++i) {
        const gfx3d::Vector3& p = m_torus.vertices[i].position;
        const float radius = std::hypot(p.x, p.z);
        // Torus vertices lie exactly kTubeRadius from the ring circle. Lid vertices sit at y =
        // ±kLidHeight, inside the torus's outer radius.
        if (i < kTorusVertices) {
            EXPECT_NEAR(std::hypot(radius - tk::kRingRadius, p.y), tk::kTubeRadius, 1e-3f) << i;
        } else {
            EXPECT_EQ(std::abs(p.y), tokamak_gen::kLidHeight) << i;
            EXPECT_LE(radius, tk::kRingRadius + tk::kTubeRadius + 1e-4f) << "a lid past the torus widens its depth range";
        }
        // Camera distance minus radius is how close the outer wall comes to the camera. The check
        // holds it at 3.
        nearest = std::min(nearest, tk::kCameraDistance - radius);
    }
    EXPECT_NEAR(nearest, 3.0f, 1e-3f) << "the outer wall passes 3 units in front of the camera";
    // u and v rise across every wall face by at most one segment: no face
    // wraps the texture back at a seam. The lids' faces come first.
    const float du = float(tk::kTextureTurns) / tk::kRingSegments, dv = 1.0f / tk::kTubeSegments;
    for (std::size_t f = 2 * tokamak_gen::kLidFaces; f < m_torus.triangles.size(); ++f) {
        float u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = m_torus.screen_vertices[m_torus.triangles[f].index[k]].u;
            v[k] = m_torus.screen_vertices[m_torus.triangles[f].index[k]].v;
        }
        EXPECT_NEAR(*std::max_element(u, u + 3) - *std::min_element(u, u + 3), du, 1e-5f) << f;
        EXPECT_NEAR(*std::max_element(v, v + 3) - *std::min_element(v, v + 3), dv, 1e-5f) << f;
    }
}

// The scene never clears the picture: the vessel, drawn depth-sorted with
// the cull sign +1, must cover all 64,000 pixels in every frame, or some
// keep the frame before. The picture repeats with each 11.25-degree turn
// (one ring segment), so a fine sweep of one turn stands for all. Lines of
// sight that leave the torus through its ceiling or floor at a grazing
// angle pass a face less than a pixel wide, which the fill drops; the lids
// behind catch them. The lids must show nowhere else: every pixel the torus
// alone draws is the same with them.
TEST_F(TokamakGenerated, TorusCoversThePictureAndTheLidsOnlyItsGaps) {
    // Mirrors the scene's draw state: texture in slot zero, cull sign +1, and the depth-sort bit
    // set on top of the stored mode. walls is a copy with the lid faces removed.
    ASSERT_TRUE(gfx3d::pipeline_init().ok());
    ASSERT_TRUE(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture().data.first(256 * 256)).ok());
    gfx3d::set_cull_sign(1);
    m_torus.draw_mode |= 1;
    gfx3d::Mesh walls = m_torus;
    walls.triangles.erase(walls.triangles.begin(), walls.triangles.begin() + 2 * tokamak_gen::kLidFaces);
    // Each draw starts from a picture full of sentinel, so any pixel still holding it was not
    // drawn. transform_mesh writes into the mesh passed in.
    const auto draw = [](gfx3d::Mesh& mesh, float angle) {
        std::vector<std::uint8_t> picture(gfx2d::kScreenPixels, kSentinel);
        gfx3d::Matrix4 m;
        gfx3d::rotation_translation(m, {0.0f, angle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
        gfx3d::transform_mesh(mesh, m);
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(picture.data(), gfx2d::kScreenPixels));
        gfx3d::draw_mesh(mesh);
        gfx3d::end_3d_frame();
        return picture;
    };
    // 450 steps of 0.025 degrees, 451 angles with both ends included, cover one ring segment.
    constexpr int kSteps = 450;
    int gaps_closed = 0;
    for (int step = 0; step <= kSteps; ++step) {
        const float angle = 11.25f * float(step) / float(kSteps);
        const auto whole = draw(m_torus, angle);
        // The depth-sort pool must stay at or below half its capacity at every angle.
        EXPECT_LE(gfx3d::render_state().sort_pool_count, gfx3d::kSortPoolCapacity / 2) << "angle " << angle;
        const auto walls_only = draw(walls, angle);
        int holes = 0, lid_over_wall = 0;
        // holes counts undrawn pixels of the whole vessel. lid_over_wall counts pixels the walls
        // drew that the lids changed. gaps_closed counts pixels only the lids fill.
        for (std::size_t i = 0; i < whole.size(); ++i) {
            holes += whole[i] == kSentinel;
            lid_over_wall += walls_only[i] != kSentinel && walls_only[i] != whole[i];
            gaps_closed += walls_only[i] == kSentinel;
        }
        EXPECT_EQ(holes, 0) << "angle " << angle;
        EXPECT_EQ(lid_over_wall, 0) << "angle " << angle;
    }
    EXPECT_GT(gaps_closed, 0) << "the torus alone leaves gaps: this sweep reaches the grazing angles";
    // Spot checks at angles outside the swept segment, which rely on the picture repeating each
    // segment.
    for (float angle : {90.0f, 180.0f, 277.0f, 360.0f}) {
        const auto picture = draw(m_torus, angle);
        EXPECT_EQ(std::count(picture.begin(), picture.end(), kSentinel), 0) << "angle " << angle;
    }
    gfx3d::pipeline_shutdown();
}

// A vertical bolt through the flash point, just in front of the camera,
// shows in front of the vessel's far walls; were the faces wound the other
// way, the near wall would be drawn over every bolt.
TEST_F(TokamakGenerated, BoltAtTheFlashPointShows) {
    // Bolt 3 is set up by hand as a vertical bolt. Both timers are at 5, so the 0.01 s update
    // neither re-shapes it nor puts it to sleep. Strand A alternates x between 0 and 0.4, and
    // strand B runs at x = -0.3, 0.1 higher.
    gfx3d::maths_init();
    ASSERT_TRUE(gfx3d::pipeline_init().ok());
    ASSERT_TRUE(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture().data.first(256 * 256)).ok());
    gfx3d::set_cull_sign(1);
    m_torus.draw_mode |= 1;
    Bolts bolts = make_bolts();
    tk::Bolt& bolt = bolts[3];
    bolt.idle = false;
    bolt.vertical = true;
    bolt.state_timer = bolt.reshape_timer = 5.0f;
    // Model space: the camera sits at z = -24, so the flash point is z = -15.
    for (int k = 0; k < tk::kStrandPoints; ++k) {
        const float y = -6.0f + 12.0f * float(k) / 7.0f;
        bolt.particles.particles[std::size_t(k)].position = {0.4f * float(k % 2), y, -15.0f};
        bolt.particles.particles[std::size_t(k + tk::kStrandPoints)].position = {-0.3f, y + 0.1f, -15.0f};
    }
    const gfx3d::Matrix4 m = scene_matrix(0.0f);
    tk::Flash flash;
    // Point 4 sits at y = -6 + 48/7 = 6/7 ≈ 0.857, and the returned distance must match that
    // height.
    EXPECT_NEAR(tk::update_bolt(bolt, 3, 0.01f, {}, m, flash), 0.857f, 0.01f) << "particle 4 at height 6/7";
    gfx3d::transform_mesh(m_torus, m);
    std::vector<std::uint8_t> picture(gfx2d::kScreenPixels, kSentinel);
    // Both strand colours must cover at least one pixel per screen row. The vessel and bolts
    // together must leave no sentinel pixel.
    tk::draw_vessel(bolts, m_torus, std::span<std::uint8_t, gfx2d::kScreenPixels>(picture.data(), picture.size()));
    const auto white = std::count(picture.begin(), picture.end(), std::uint8_t(tk::kStrandAColour));
    const auto cyan = std::count(picture.begin(), picture.end(), std::uint8_t(tk::kStrandBColour));
    EXPECT_GE(white, gfx2d::kScreenHeight) << "strand A runs the picture's height";
    EXPECT_GE(cyan, gfx2d::kScreenHeight);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), kSentinel), 0);
    gfx3d::pipeline_shutdown();
    gfx3d::maths_shutdown();
}

// generate_twice runs the generator twice. Both files from the first run must be non-empty, and
// the two runs must match byte for byte.
TEST(TokamakGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    const auto runs = scene_test::generate_twice(kGenerator, {"tokamak.zil", "torus.zmd"});
    ASSERT_FALSE(runs[0][0].empty());
    ASSERT_FALSE(runs[0][1].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
