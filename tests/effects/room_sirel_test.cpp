// RoomSirel: the load check refuses a library that lacks a name, an
// animation's frames or the coder's, naming them; the coder loops frames 6
// to 15 at the pace of Room's cvar, one step per run-out; the descriptor
// has no events and loads or fails with one line.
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
#include "effects/room_sirel.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace rs = effects::room_sirel_scene;

// Passed to every load as the library's name, so each expected error message from find_images
// starts with this path.
constexpr const char* kFile = "data/roomsirl.zil";

// Builds a library holding one 1 x 1 image per name, each with the single pixel value 3 and a
// default palette; a failed write is recorded as a test failure and gives an empty byte vector.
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
    // Every call appends, so bytes from earlier calls live until the program ends; when the outer
    // vector grows it moves its inner vectors, and their pixel buffers stay where the loaded
    // libraries point.
    static std::vector<std::vector<std::uint8_t>> keep;  // a library views its bytes
    keep.push_back(library_bytes(names));
    auto library = gfx2d::ImageLibrary::load(keep.back(), kFile);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

// The scene's library in its stored order, padded to `count` images.
std::vector<std::string> scene_names(std::size_t count = rs::kImagesNeeded) {
    std::vector<std::string> names;
    // An animation is its base name followed by frames - 1 images named base-f1, base-f2 and so
    // on, so hex fills positions 2 to 8 and spin 10 to 21, which puts lite at 9 and city at 22.
    auto animation = [&](const std::string& base, int frames) {
        names.push_back(base);
        for (int i = 1; i < frames; ++i) names.push_back(base + "-f" + std::to_string(i));
    };
    animation("room-sirel", 1);
    animation("room-sirel-error", 1);
    animation("room-sirel-hex-01", 7);
    animation("room-sirel-lite", 1);
    animation("room-sirel-spin-01", 12);
    animation("room-city-64c", 1);
    while (names.size() < count) names.push_back("chara-" + std::to_string(names.size()));
    return names;
}

TEST(RoomSirelImages, CompleteLibraryGivesEveryBasePosition) {
    const auto images = rs::find_images(library_of(scene_names()));
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().room, 0u);
    EXPECT_EQ(images.value().error, 1u);
    EXPECT_EQ(images.value().hex, 2u);
    EXPECT_EQ(images.value().lite, 9u);
    EXPECT_EQ(images.value().spin, 10u);
    EXPECT_EQ(images.value().city, 22u);
}

// Each refusal comes from one cause only: a renamed image, a spin base with too few images after
// it, or a table shorter than 40.
TEST(RoomSirelImages, MissingNameShortAnimationOrShortTableIsRefused) {
    struct Case {
        std::vector<std::string> names;
        std::string error;
    };
    std::vector<Case> cases;
    for (const char* missing :
         {"room-sirel", "room-sirel-error", "room-sirel-hex-01", "room-sirel-lite", "room-sirel-spin-01", "room-city-64c"}) {
        std::vector<std::string> names = scene_names();
        for (std::string& n : names) {
            // Renaming instead of erasing keeps the table at 40 images, so only the missing name
            // can trigger the error.
            if (n == missing) n = "renamed";
        }
        cases.push_back({names, std::string(kFile) + ": no image \"" + missing + "\""});
    }
    // The spin frames stay in place but their base moves to the last position, so counting from
    // the base the library ends after 1 image while the table still holds 40.
    std::vector<std::string> late_spin = scene_names();
    std::erase(late_spin, std::string("room-sirel-spin-01"));
    late_spin.push_back("room-sirel-spin-01");
    cases.push_back({late_spin, std::string(kFile) + ": \"room-sirel-spin-01\" needs 12 frames but the library ends after 1"});
    cases.push_back({scene_names(39), std::string(kFile) + ": holds 39 images, needs 40"});
    // 24 images still hold all 23 named ones, so only the count can refuse this library.
    cases.push_back({scene_names(24), std::string(kFile) + ": holds 24 images, needs 40"});
    for (const Case& c : cases) {
        const auto images = rs::find_images(library_of(c.names));
        ASSERT_FALSE(images.ok()) << c.error;
        EXPECT_EQ(images.error(), c.error);
    }
}

// The coder never shows frames 0 to 5: from load he loops 6..15.
TEST(RoomSirelChara, LoopsSixToFifteenOneStepPerRunOut) {
    struct Case {
        float dt;
        float step;
        std::vector<int> frames;  // after each of the first updates
    };
    const Case cases[] = {
        {0.11f, 0.1f, {7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8}},
        {0.06f, 0.1f, {6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12}},  // 0.1 - 0.12 <= 0, then 0.1 - 0.06 > 0
        {5.0f, 0.1f, {7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8}},  // a stall steps once
        {0.05f, 0.05f, {7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8}}, // landing exactly on 0 steps
    };
    for (const Case& c : cases) {
        // The frame keeps its default, which the 0.06 case shows to be 6 before any step.
        rs::Chara chara{.timer = c.step};
        std::vector<int> frames;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            rs::advance(chara, c.dt, c.step);
            frames.push_back(chara.frame);
            EXPECT_GE(chara.frame, 6);
        }
        EXPECT_EQ(frames, c.frames) << c.dt;
    }
}

TEST(RoomSirelChara, NewStepTakesEffectAtTheNextRearm) {
    rs::Chara chara{.timer = 0.1f};
    // The timer reaches exactly 0, the frame steps to 7 and the timer re-arms with the step passed
    // to this call, 0.5, not the 0.1 it started from.
    rs::advance(chara, 0.1f, 0.5f);  // runs out: re-armed with the new step
    EXPECT_EQ(chara.frame, 7);
    EXPECT_FLOAT_EQ(chara.timer, 0.5f);
    // 0.5 - 0.4 leaves 0.1, so the frame holds.
    rs::advance(chara, 0.4f, 0.5f);
    EXPECT_EQ(chara.frame, 7);
}

TEST(RoomSirelEffect, NoEventsAndLoadFailsWithOneLineOrSucceeds) {
    EXPECT_TRUE(effects::room_sirel.events.empty());
    // The pack holds a whole library and one of only 30 images; the cases below reach them through
    // the "data/" paths the cvar names.
    std::vector<io::PackFile> files = {{"roomsirl.zil", library_bytes(scene_names())},
                                       {"short.zil", library_bytes(scene_names(30))}};
    const scene_test::MountedPack pack(files, "room-sirel");
    ASSERT_TRUE(pack.ok()) << pack.error();
    // Stage 0 must succeed before the stage 1 loads below run.
    ASSERT_EQ(effects::room_sirel.init(0), 1);
    struct Case {
        const char* file;
        int result;
        std::string log;
    };
    const Case cases[] = {
        {"data/none.zil", 0, "roomsirel: data/none.zil: not in the pack\n"},
        {"data/short.zil", 0, "roomsirel: data/short.zil: holds 30 images, needs 40\n"},
        {"data/roomsirl.zil", 1, ""},
    };
    for (const Case& c : cases) {
        // The cvar picks the library that init(1) loads, so each case reloads through the same
        // descriptor.
        core::cvars().set("roomsirel_imagelib", c.file);
        // A failed load writes one line, prefixed "roomsirel: ", to stdout; a good load writes
        // nothing.
        testing::internal::CaptureStdout();
        const int result = effects::room_sirel.init(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.file;
        EXPECT_EQ(result, c.result) << c.file;
    }
    effects::room_sirel.shutdown();
}

}  // namespace
