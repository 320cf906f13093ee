// Explode: the load check refuses a library that lacks a name or an
// animation's frames, naming both; the descriptor loads or fails in one line.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/explode.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace ex = effects::explode_scene;
namespace rm = effects::room_model;

constexpr const char* kFile = "data/explode.zil";

// A ".zil" with one 1 x 1 image per name, in the given order.
std::vector<std::uint8_t> library_bytes(const std::vector<std::string>& names) {
    static const std::vector<std::uint8_t> pixel{3};
    std::vector<gfx2d::ImageSource> sources;
    for (const std::string& name : names) sources.push_back({name, 1, 1, 0, gfx2d::ImageStorage::Plain, pixel});
    const gfx2d::PaletteData palette{};
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

gfx2d::ImageLibrary library_of(const std::vector<std::string>& names) {
    const std::vector<std::uint8_t> bytes = library_bytes(names);
    auto library = gfx2d::ImageLibrary::load(bytes, kFile);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

// The scene's library in its stored order: each base followed by `frames`
// images (the followers' names do not matter to the scene).
std::vector<std::string> scene_names(int chara_frames = rm::kCharaFrames) {
    std::vector<std::string> names;
    auto animation = [&](const std::string& base, int frames) {
        names.push_back(base);
        for (int i = 1; i < frames; ++i) names.push_back(base + "-f" + std::to_string(i));
    };
    animation("room-sirel", 1);
    animation("room-sirel-error", 1);
    animation("room-sirel-hex-01", rm::kHexFrames);
    animation("room-sirel-lite", 1);
    animation("room-sirel-spin-01", rm::kSpinFrames);
    animation("room-city-64c", 1);
    animation("room-explo-00", rm::kExplosionFrames);
    animation("room-chara-17", chara_frames);
    return names;
}

TEST(ExplodeImages, CompleteLibraryGivesEveryBasePosition) {
    const auto images = ex::find_images(library_of(scene_names()));
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().room, 0u);
    EXPECT_EQ(images.value().hex, 2u);
    EXPECT_EQ(images.value().lite, 9u);
    EXPECT_EQ(images.value().spin, 10u);
    EXPECT_EQ(images.value().city, 22u);
    EXPECT_EQ(images.value().explosion, 23u);
    EXPECT_EQ(images.value().chara, 31u);
}

TEST(ExplodeImages, MissingNameIsRefusedNamingFileAndImage) {
    for (const char* missing : {"room-sirel", "room-sirel-error", "room-sirel-hex-01", "room-sirel-lite",
                                "room-sirel-spin-01", "room-city-64c", "room-explo-00", "room-chara-17"}) {
        std::vector<std::string> names = scene_names();
        std::erase(names, std::string(missing));
        names.push_back("filler");  // keep the count, so only the name is missing
        const auto images = ex::find_images(library_of(names));
        ASSERT_FALSE(images.ok()) << missing;
        EXPECT_EQ(images.error(), std::string(kFile) + ": no image \"" + missing + "\"");
    }
}

TEST(ExplodeImages, AnimationRunningPastTheTableIsRefused) {
    struct Case {
        std::vector<std::string> names;
        std::string error;
    };
    std::vector<std::string> early_spin = scene_names();
    // The spin base moved to the end: 12 frames wanted, 1 left.
    std::erase(early_spin, std::string("room-sirel-spin-01"));
    early_spin.push_back("room-sirel-spin-01");
    const Case cases[] = {
        {scene_names(rm::kCharaFrames - 1),
         std::string(kFile) + ": \"room-chara-17\" needs 7 frames but the library ends after 6"},
        {scene_names(1), std::string(kFile) + ": \"room-chara-17\" needs 7 frames but the library ends after 1"},
        {early_spin, std::string(kFile) + ": \"room-sirel-spin-01\" needs 12 frames but the library ends after 1"},
    };
    for (const Case& c : cases) {
        const auto images = ex::find_images(library_of(c.names));
        ASSERT_FALSE(images.ok()) << c.error;
        EXPECT_EQ(images.error(), c.error);
    }
}

// The descriptor's load: a library the pack lacks, or one short of frames,
// makes init fail with one line naming the file (and the image); a whole
// one loads.
TEST(ExplodeEffect, LoadFailsWithOneLineOrSucceeds) {
    std::vector<std::string> short_chara = scene_names(3);
    std::vector<io::PackFile> files = {{"explode.zil", library_bytes(scene_names())},
                                       {"short.zil", library_bytes(short_chara)}};
    const scene_test::MountedPack pack(files, "explode");
    ASSERT_TRUE(pack.ok()) << pack.error();
    ASSERT_EQ(effects::explode.init(0), 1);
    struct Case {
        const char* file;
        int result;
        std::string log;
    };
    const Case cases[] = {
        {"data/none.zil", 0, "explode: data/none.zil: not in the pack\n"},
        {"data/short.zil", 0, "explode: data/short.zil: \"room-chara-17\" needs 7 frames but the library ends after 3\n"},
        {"data/explode.zil", 1, ""},
    };
    for (const Case& c : cases) {
        core::cvars().set("explode_imagelib", c.file);
        testing::internal::CaptureStdout();
        const int result = effects::explode.init(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.file;
        EXPECT_EQ(result, c.result) << c.file;
    }
    effects::explode.shutdown();
}

}  // namespace
