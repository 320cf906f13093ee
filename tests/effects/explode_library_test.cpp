// The generated "explode.zil" against the scene that draws it: every image
// is found, frames match their base, the room's see-through glass lies
// wholly under the explosion (or stale pixels would show), the coder never
// hides the error panel, and the generator writes the same bytes each run.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/explode.h"
#include "gfx2d/image_library.h"

namespace {

namespace ex = effects::explode_scene;
namespace rm = effects::room_model;
namespace fs = std::filesystem;

// The test skips when the generated library is absent.
const fs::path kPackFile = fs::path(ZU_BINARY_DIR) / "pack" / "explode.zil";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "explode_gen" / "zu-art-explode";

struct Place {
    int x, y;
};
// These are the screen positions the tests assume the scene uses for the explosion, the error
// panel and the coder. The checks compare each image against these rectangles.
constexpr Place kExplosionAt{66, 23};
constexpr Place kErrorAt{78, 104};
constexpr Place kCharaAt{84, 71};
constexpr int kScreenWidth = 320, kScreenHeight = 200;

using scene_test::read_file;

class ExplodeLibrary : public ::testing::Test {
protected:
    // GTEST_SKIP here skips the whole test body. The load keeps viewing m_bytes, so m_bytes has to
    // stay a member for as long as the library does.
    void SetUp() override {
        if (!fs::exists(kPackFile)) GTEST_SKIP() << kPackFile << " is not built";
        m_bytes = read_file(kPackFile);
        auto library = gfx2d::ImageLibrary::load(m_bytes, "data/explode.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        m_library.emplace(std::move(library).value());
        auto images = ex::find_images(*m_library);
        ASSERT_TRUE(images.ok()) << images.error();
        m_images = images.value();
    }

    const gfx2d::Image& at(std::size_t index) const { return m_library->at(index); }
    // On a failed read, the pixel reads as 0 and records a failure, so the loops keep running and
    // report it.
    std::uint8_t pixel(const gfx2d::Image& image, int x, int y) const {
        auto value = gfx2d::image_pixel(image, x, y);
        EXPECT_TRUE(value.ok());
        return value.ok() ? value.value() : 0;
    }

    std::vector<std::uint8_t> m_bytes;
    std::optional<gfx2d::ImageLibrary> m_library;
    ex::Images m_images;
};

// The frames of each animation sit right after its base, at base + 1 to base + frames - 1. Each
// must match the base's width, height and key.
TEST_F(ExplodeLibrary, FramesShareTheirBasesSizeAndKey) {
    struct Animation {
        std::size_t base;
        int frames;
    };
    const Animation animations[] = {{m_images.hex, rm::kHexFrames},
                                    {m_images.spin, rm::kSpinFrames},
                                    {m_images.explosion, rm::kExplosionFrames},
                                    {m_images.chara, rm::kCharaFrames}};
    for (const Animation& a : animations) {
        const gfx2d::Image& base = at(a.base);
        for (int f = 1; f < a.frames; ++f) {
            const gfx2d::Image& frame = at(a.base + static_cast<std::size_t>(f));
            EXPECT_EQ(frame.width, base.width) << frame.name;
            EXPECT_EQ(frame.height, base.height) << frame.name;
            EXPECT_EQ(frame.key, base.key) << frame.name;
        }
    }
    // The scene keys the coder with his first frame's top-left pixel.
    const gfx2d::Image& chara = at(m_images.chara);
    EXPECT_EQ(pixel(chara, 0, 0), chara.key);
    EXPECT_TRUE(chara.run_length()) << "the scene only blits the coder";
}

TEST_F(ExplodeLibrary, GlassShowsOnlyTheExplosion) {
    const gfx2d::Image& room = at(m_images.room);
    ASSERT_EQ(room.width, kScreenWidth);
    ASSERT_EQ(room.height, kScreenHeight);
    // (127, 55) is a known window pixel, so at least one glass pixel is certain.
    EXPECT_EQ(pixel(room, 127, 55), room.key) << "the window probe is glass";
    const gfx2d::Image& blast = at(m_images.explosion);
    int glass = 0;
    const std::vector<std::uint8_t> pixels = gfx2d::decode_image(room);
    for (int y = 0; y < room.height; ++y) {
        for (int x = 0; x < room.width; ++x) {
            if (pixels[static_cast<std::size_t>(y * room.width + x)] != room.key) continue;
            ++glass;
            // Every key-coloured room pixel must lie within the explosion's rectangle, which
            // starts at (66, 23) and has the first explosion frame's size.
            ASSERT_TRUE(x >= kExplosionAt.x && y >= kExplosionAt.y && x < kExplosionAt.x + blast.width &&
                        y < kExplosionAt.y + blast.height)
                << "glass at (" << x << ", " << y << ") lies outside the explosion";
        }
    }
    // More than 1000 glass pixels are required, so the bounds check above cannot pass on an almost
    // empty window.
    EXPECT_GT(glass, 1000);
}

TEST_F(ExplodeLibrary, CoderLeavesTheErrorPanelInSight) {
    const gfx2d::Image& error = at(m_images.error);
    const gfx2d::Image& base = at(m_images.chara);
    EXPECT_LE(kCharaAt.y + base.height, kScreenHeight);
    EXPECT_LE(kCharaAt.x + base.width, kScreenWidth);
    for (int f = 0; f < rm::kCharaFrames; ++f) {
        const gfx2d::Image& chara = at(m_images.chara + static_cast<std::size_t>(f));
        for (int y = kErrorAt.y; y < kErrorAt.y + error.height; ++y) {
            for (int x = kErrorAt.x; x < kErrorAt.x + error.width; ++x) {
                // Panel coordinates are moved into the coder frame by subtracting (84, 71). The
                // panel's left column, 78, gives cx = -6, so it lies outside the frame and is
                // skipped.
                const int cx = x - kCharaAt.x, cy = y - kCharaAt.y;
                if (cx < 0 || cy < 0 || cx >= chara.width || cy >= chara.height) continue;
                // Every coder pixel over the panel must be the base frame's key, so the panel
                // stays visible in every frame.
                ASSERT_EQ(pixel(chara, cx, cy), base.key) << chara.name << " covers (" << x << ", " << y << ")";
            }
        }
    }
}

// The room palette's split: the city lives in entries 1 to 70 (the Room
// scene blacks out everything above to show the room as a silhouette
// against the lit city), the room and the coder above 70.
TEST_F(ExplodeLibrary, CityAndRoomKeepToTheirPaletteBlocks) {
    constexpr int kCityLast = 70;
    // The city may use at most 64 distinct palette entries out of the 70 it may draw from.
    constexpr std::size_t kCityColours = 64;
    const gfx2d::Image& city = at(m_images.city);
    std::vector<bool> used(256, false);
    for (std::uint8_t v : gfx2d::decode_image(city)) {
        ASSERT_TRUE(v >= 1 && v <= kCityLast) << "city pixel " << int(v);
        used[v] = true;
    }
    EXPECT_LE(static_cast<std::size_t>(std::count(used.begin(), used.end(), true)), kCityColours);
    // Only the room and the first and last coder frames are scanned. Their key pixels are skipped,
    // and every other pixel must be above entry 70.
    for (std::size_t index : {m_images.room, m_images.chara, m_images.chara + rm::kCharaFrames - 1}) {
        const gfx2d::Image& image = at(index);
        for (std::uint8_t v : gfx2d::decode_image(image)) {
            if (v != image.key) {
                ASSERT_GT(v, kCityLast) << image.name;
            }
        }
    }
}

TEST(ExplodeGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    // The tool writes only explode.zil, and both runs must produce identical, non-empty bytes.
    const auto runs = scene_test::generate_twice(kGenerator, {"explode.zil"});
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
