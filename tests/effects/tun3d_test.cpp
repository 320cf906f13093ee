// The Tun3d scene: its images, its flash, its flight, and a load that
// refuses damaged files in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/tun3d.h"
#include "gfx2d/image_library.h"
#include "gfx3d/node_animation.h"
#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace ts = effects::tun3d_scene;

// Directory in the build tree holding the generated files that the whole-effect test reads.
const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";

// One image for a test library; storage defaults to Plain, so only the run-length case needs to
// set it.
struct Picture {
    std::string name;
    std::uint16_t width;
    std::uint16_t height;
    gfx2d::ImageStorage storage = gfx2d::ImageStorage::Plain;
};

// Writes an image library holding the given pictures, each filled with the value 1, with an
// all-zero palette; the scene tests only look at names, sizes and storage. Every pixel buffer is
// created in the first loop, so `pixels` stops growing before the second loop hands its buffers to
// the sources.
std::vector<std::uint8_t> library_of(const std::vector<Picture>& pictures) {
    std::vector<std::vector<std::uint8_t>> pixels;
    std::vector<gfx2d::ImageSource> sources;
    for (const Picture& p : pictures) pixels.emplace_back(std::size_t(p.width) * p.height, 1);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        sources.push_back({p.name, p.width, p.height, 0, p.storage, pixels[i]});
    }
    const std::vector<std::uint8_t> palette(gfx2d::kPaletteBytes, 0);
    auto bytes = gfx2d::write_image_library(sources, std::span<const std::uint8_t, gfx2d::kPaletteBytes>(palette));
    // On a write failure the test is marked failed and an empty vector comes back, so the load
    // that follows fails at its ASSERT instead of reading garbage.
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{};
}

// Each case replaces one of the three good pictures. find_images must either find all three by
// name or refuse with one message that starts with the library's file name and names the image,
// with the size it needs: 320 x 200 for the earth, 256 x 256 for the texture and the lut.
TEST(Tun3dScene, ImagesAreFoundPlainAtTheirSizes) {
    const std::vector<Picture> good = {{"earth-proj", 320, 200}, {"tunnel-tex", 256, 256}, {"lighting_lut", 256, 256}};
    struct Case {
        const char* what;
        std::vector<Picture> pictures;
        const char* error;  // empty: found
    };
    // Copy of the good set with entry i replaced, so each case differs in exactly one picture.
    auto with = [&](std::size_t i, Picture p) {
        auto pictures = good;
        pictures[i] = p;
        return pictures;
    };
    const Case cases[] = {
        {"all three, in any order", good, ""},
        {"no earth", with(0, {"earth", 320, 200}), "t.zil: no image \"earth-proj\""},
        {"lut run-length", with(2, {"lighting_lut", 256, 256, gfx2d::ImageStorage::RunLength}),
         "t.zil: \"lighting_lut\" is not plain 256 x 256"},
        {"texture too narrow", with(1, {"tunnel-tex", 128, 256}), "t.zil: \"tunnel-tex\" is not plain 256 x 256"},
        {"earth a row short", with(0, {"earth-proj", 320, 199}), "t.zil: \"earth-proj\" is not plain 320 x 200"},
    };
    for (const Case& c : cases) {
        // "t.zil" is the name the load is given; it reappears as the prefix of every expected
        // error.
        auto library = gfx2d::ImageLibrary::load(library_of(c.pictures), "t.zil");
        ASSERT_TRUE(library.ok()) << library.error();
        auto images = ts::find_images(library.value());
        // An empty expected error marks a case that must succeed; then each index returned must
        // lead back to the image of that name.
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(images.ok()) << c.what << ": " << images.error();
            EXPECT_EQ(library->at(images->earth).name, "earth-proj");
            EXPECT_EQ(library->at(images->texture).name, "tunnel-tex");
            EXPECT_EQ(library->at(images->lut).name, "lighting_lut");
        } else {
            ASSERT_FALSE(images.ok()) << c.what;
            EXPECT_EQ(images.error(), c.error) << c.what;
        }
    }
}

// The flash runs in three steps. The event only sets `requested`. The next advance_flash returns
// true once and sets `started`. `background` turns on one advance later. Every call after that
// returns false.
TEST(Tun3dScene, TheFlashStartsOneUpdateAfterTheEventAndTheEarthOneLater) {
    ts::Flash flash;
    EXPECT_FALSE(ts::advance_flash(flash)) << "nothing before the event";
    EXPECT_FALSE(flash.started);
    flash.requested = true;  // the event
    EXPECT_TRUE(ts::advance_flash(flash)) << "the next update starts the fade";
    EXPECT_TRUE(flash.started);
    EXPECT_FALSE(flash.background) << "that frame still shows black behind the tunnel";
    EXPECT_FALSE(ts::advance_flash(flash));
    EXPECT_TRUE(flash.background) << "the Earth from the update after";
    EXPECT_FALSE(ts::advance_flash(flash)) << "the fade starts once";
}

// A straight looping path of 41 keys, key k at z = 0.25 k with a second value of 0.05 k. The
// speed-1 check below shows that 0.5 of flight reaches key 10, at z 2.5.
gfx3d::Node looping_line() {
    gfx3d::Node node;
    for (int k = 0; k <= 40; ++k) node.keys.push_back({{0.0f, 0.0f, 0.25f * float(k)}, 0.05f * float(k)});
    gfx3d::set_node_flags(node, gfx3d::kNodeLoop);
    return node;
}

// At speed 0, a hundred updates of 1/70 leave the node's t and c at 0 and the view matrix equal to
// the first one. The flash still completes, so the flash does not depend on the camera's motion.
TEST(Tun3dScene, SpeedZeroFreezesTheCameraAndTheFlashStillComes) {
    gfx3d::Node node = looping_line();
    gfx3d::Matrix4 first, view;
    // Reference view taken at speed 0, before the loop compares every frame with it.
    ts::fly(node, 1.0f / 70, 0.0f, first);
    // The flash starts already requested, so the first advance in the loop starts the fade.
    ts::Flash flash{.requested = true};
    for (int frame = 0; frame < 100; ++frame) {
        ts::fly(node, 1.0f / 70, 0.0f, view);
        ts::advance_flash(flash);
        EXPECT_EQ(view.m, first.m);
    }
    EXPECT_EQ(node.t, 0.0f);
    EXPECT_EQ(node.c, 0u);
    EXPECT_TRUE(flash.background);

    // At speed 1 it flies along and looks ahead along the line.
    ts::fly(node, 0.5f, 1.0f, view);
    // With speed 1, a step of 0.5 from t = 0 lands on key 10, since 0.05 × 10 = 0.5, which sits at
    // z = 0.25 × 10 = 2.5.
    EXPECT_EQ(node.c, 10u);
    EXPECT_NEAR(view[14], -2.5f, 1e-2f) << "the eye 2.5 units along z (look-at normalises to 0.2 %)";
    EXPECT_NEAR(view[10], 1.0f, 1e-2f) << "looking along z";
}

// The whole effect on the generated files, and on damaged copies of them:
// one line naming the file, and init returns 0.
TEST(Tun3dEffect, LoadRefusesDamagedFilesWithOneLine) {
    // The damaged copies are the first 200 bytes of the animation and the first 4000 of the table,
    // so the generated files must be at least that long.
    const auto zil = scene_test::read_file(kPackDir / "tunnel.zil");
    const auto zua = scene_test::read_file(kPackDir / "tunnel.zua");
    const auto vis = scene_test::read_file(kPackDir / "tunvis.bin");
    ASSERT_FALSE(vis.empty());
    const std::vector<std::uint8_t> cut_zua(zua.begin(), zua.begin() + 200);
    const std::vector<std::uint8_t> cut_vis(vis.begin(), vis.begin() + 4000);
    // The init(0) call must succeed before any pack is mounted; each case below then calls init(1)
    // on its own pack.
    ASSERT_EQ(effects::tun3d.init(0), 1);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> visibility;
        const char* animation;
        const char* node;
        const char* starts;  // the start of the line; empty: loads
    };
    // Each case changes one input: the table bytes, the animation the cvar names, or the node
    // name. The lower-case node is refused, so node names match case-sensitively. For the damaged
    // table only the prefix is checked.
    const Case cases[] = {
        {"the generated files", vis, "data/tunnel.zua", "CameraPosition", ""},
        {"a damaged table", cut_vis, "data/tunnel.zua", "CameraPosition", "tun3d: data/tunvis.bin: "},
        {"a damaged animation", vis, "data/cut.zua", "CameraPosition",
         "tun3d: data/cut.zua: node \"CameraPosition\": 641 keys run past the end of the file"},
        {"a node the file lacks", vis, "data/tunnel.zua", "cameraposition",
         "tun3d: data/tunnel.zua: no node \"cameraposition\""},
        {"no animation", vis, "data/none.zua", "CameraPosition", "tun3d: data/none.zua: not in the pack"},
    };
    for (const Case& c : cases) {
        // A fresh pack for each case with the same tunnel files, the truncated animation as
        // "cut.zua", and the case's table under "tunvis.bin".
        const scene_test::MountedPack pack(
            {{"tunnel.zil", zil}, {"tunnel.zua", zua}, {"cut.zua", cut_zua}, {"tunvis.bin", c.visibility}}, "tun3d");
        ASSERT_TRUE(pack.ok()) << pack.error();
        // The cvars tell init which animation file and which node to read; they are set before
        // each init and restored after the loop.
        core::cvars().set("tun3d_cameraanim", c.animation);
        core::cvars().set("tun3d_campos_node", c.node);
        // Standard output is captured so the test can require exactly one line on failure and
        // nothing on success.
        testing::internal::CaptureStdout();
        const int result = effects::tun3d.init(1);
        const std::string line = testing::internal::GetCapturedStdout();
        if (std::string(c.starts).empty()) {
            EXPECT_EQ(result, 1) << c.what << ": " << line;
            EXPECT_EQ(line, "") << c.what;
        } else {
            EXPECT_EQ(result, 0) << c.what;
            // rfind with position 0 is a starts-with test: it returns 0 only when the line begins
            // with the expected text.
            EXPECT_EQ(line.rfind(c.starts, 0), 0u) << c.what << ": " << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.what << ": " << line;
        }
        // Shut down after every case, loaded or not, so the next init starts from nothing.
        effects::tun3d.shutdown();
    }
    // Restores the generated animation and node so later tests that init the effect read the real
    // files.
    core::cvars().set("tun3d_cameraanim", "data/tunnel.zua");
    core::cvars().set("tun3d_campos_node", "CameraPosition");
}

}  // namespace
