// Room: the load check refuses a library that lacks a name or images,
// naming both; the silhouette keeps only the city's colours; the clocks
// step once per run-out and drop their overshoot; the lights alternate
// their two variants; the coder's intro hands over to his loop (or is cut
// off by the close-up); the typing close-up plays its intro then loops.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cvars.h"
#include "effects/effects.h"
#include "effects/room.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace rs = effects::room_scene;
using rs::Phase;

constexpr const char* kFile = "data/room.zil";

// Images default to 1 x 1; only the room image is given a real size.
struct Named {
    std::string name;
    std::uint16_t width = 1, height = 1;
};

std::vector<std::uint8_t> library_bytes(const std::vector<Named>& images) {
    // A shared pool of 320 x 200 pixels, all 255; each image takes exactly width x height of it,
    // so no image may exceed 64000 pixels.
    static const std::vector<std::uint8_t> pixels(320 * 200, 255);
    std::vector<gfx2d::ImageSource> sources;
    for (const Named& n : images) {
        const std::span<const std::uint8_t> exact(pixels.data(), std::size_t(n.width) * n.height);
        sources.push_back({n.name, n.width, n.height, 0, gfx2d::ImageStorage::Plain, exact});
    }
    gfx2d::PaletteData palette{};
    // Every palette byte lies between 1 and 63, none of them 0.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(1 + i % 63);
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

// The file name is a parameter so the typing library's errors name its own path.
gfx2d::ImageLibrary library_of(const std::vector<Named>& images, const char* file = kFile) {
    static std::vector<std::vector<std::uint8_t>> keep;  // a library views its bytes
    keep.push_back(library_bytes(images));
    auto library = gfx2d::ImageLibrary::load(keep.back(), file);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

// The room library in its stored order, `count` images in all.
std::vector<Named> room_images(std::size_t count = rs::kRoomImages, std::uint16_t room_size = 200) {
    // The four named images take positions 0 to 3, the room image is 320 wide and room_size high,
    // and fillers named "frame-4" onward pad the table to count (58 by default).
    std::vector<Named> images = {{"room-city-64c"},
                                 {"room-128c-320x200-crop", 320, room_size},
                                 {"room-city-b01-320x200-crop"},
                                 {"room-city-b02-320x200-crop"}};
    while (images.size() < count) images.push_back({"frame-" + std::to_string(images.size())});
    return images;
}

std::vector<Named> typing_images(std::size_t count = rs::kTypingImages) {
    std::vector<Named> images;
    while (images.size() < count) images.push_back({"typing-" + std::to_string(images.size())});
    return images;
}

TEST(RoomImages, CompleteLibraryGivesEveryPosition) {
    std::vector<Named> images = room_images();
    // City and the second light variant trade places, so the expected positions prove lookup by
    // name rather than by position.
    std::swap(images[0], images[3]);  // found by name wherever they sit
    const auto found = rs::find_images(library_of(images));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().city, 3u);
    EXPECT_EQ(found.value().room, 1u);
    EXPECT_EQ(found.value().lights[0], 2u);
    EXPECT_EQ(found.value().lights[1], 0u);
}

TEST(RoomImages, MissingNameOrShortTableIsRefused) {
    struct Case {
        std::vector<Named> images;
        std::string error;
    };
    std::vector<Case> cases;
    for (const char* missing :
         {"room-city-64c", "room-128c-320x200-crop", "room-city-b01-320x200-crop", "room-city-b02-320x200-crop"}) {
        std::vector<Named> images = room_images();
        for (Named& n : images) {
            if (n.name == missing) n.name = "renamed";
        }
        cases.push_back({images, std::string(kFile) + ": no image \"" + missing + "\""});
    }
    cases.push_back({room_images(rs::kRoomImages - 1), std::string(kFile) + ": holds 57 images, needs 58"});
    // All four names are present in these 4 images, so only the count refuses them.
    cases.push_back({room_images(4), std::string(kFile) + ": holds 4 images, needs 58"});
    for (const Case& c : cases) {
        const auto found = rs::find_images(library_of(c.images));
        ASSERT_FALSE(found.ok()) << c.error;
        EXPECT_EQ(found.error(), c.error);
    }
    // The typing library has no named images to find; it is checked only for its count of 21.
    const auto typing = rs::check_typing(library_of(typing_images(20), "data/typing.zil"));
    ASSERT_FALSE(typing.ok());
    EXPECT_EQ(typing.error(), "data/typing.zil: holds 20 images, needs 21");
    EXPECT_TRUE(rs::check_typing(library_of(typing_images(), "data/typing.zil")).ok());
}

TEST(RoomPalette, SilhouetteKeepsTheCityAndBlacksTheRoom) {
    gfx2d::PaletteData room{};
    for (std::size_t i = 0; i < room.size(); ++i) room[i] = static_cast<std::uint8_t>(1 + i % 63);
    // Since every source byte is nonzero, each 0 in the result comes from blacking, never from the
    // room palette.
    const gfx2d::PaletteData s = rs::silhouette(room);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Colour 70's blue is byte 212, the last kept; colour 71 starts black.
        EXPECT_EQ(s[i], i < 213 ? room[i] : 0) << i;
    }
}

int g_draw = 0;
// advance draws the lights interval through this function, so each test sets g_draw to pick the
// interval.
int draw_fixed() { return g_draw; }

constexpr rs::Timing kTiming{};  // every step 0.1 s, lights every 1 s

// With g_draw 0 every interval is the 1 s minimum, so the lights toggle once per simulated second.
TEST(RoomClocks, LightsAlternateTheirTwoVariants) {
    g_draw = 0;
    rs::State s = rs::initial_state(kTiming);
    struct Seen {
        bool on;
        int index;
    };
    // Each second: off, then back on as the other variant, and so on.
    const Seen expected[] = {{false, 0}, {true, 1}, {false, 1}, {true, 0}, {false, 0}, {true, 1}};
    for (const Seen& e : expected) {
        // Nine updates of 0.1 s add up to 0.9 s, short of the interval, so the lights still show
        // the previous state.
        for (int i = 0; i < 9; ++i) rs::advance(s, 0.1f, kTiming, draw_fixed);
        EXPECT_TRUE(s.lights_on != e.on);  // 0.9 s: not yet
        // Slightly more than 0.1 s so the tenth update crosses the one-second mark whatever the
        // float rounding of the nine before it.
        rs::advance(s, 0.1001f, kTiming, draw_fixed);
        EXPECT_EQ(s.lights_on, e.on);
        EXPECT_EQ(s.lights_index, e.index);
    }
}

TEST(RoomClocks, LightsIntervalSpansMinToMax) {
    struct Case {
        int draw;
        float interval;
    };
    // The cases fit min + (max - min) x draw / 32767: 16384 gives 1 + 2 x 0.500015, about 2.00003,
    // within the 1e-3 tolerance.
    const Case cases[] = {{0, 1.0f}, {32767, 3.0f}, {16384, 2.0f}};
    for (const Case& c : cases) {
        g_draw = c.draw;
        rs::Timing t = kTiming;
        t.lights_min = 1.0f;
        t.lights_max = 3.0f;
        rs::State s = rs::initial_state(t);
        // The 1 s update runs the lights out, and lights_timer then holds the interval drawn from
        // g_draw.
        rs::advance(s, 1.0f, t, draw_fixed);
        EXPECT_NEAR(s.lights_timer, c.interval, 1e-3f) << c.draw;
    }
}

TEST(RoomClocks, StallStepsEachAnimationOnceAndRearmsFully) {
    rs::State s = rs::initial_state(kTiming);
    s.phase = Phase::CharaLoop;
    s.chara_frame = 6;
    s.chara_loop_start = 6;
    s.chara_end = 16;
    // A 5 s stall steps each running animation once; every timer re-arms to the full 0.1 s and the
    // overshoot is dropped.
    rs::advance(s, 5.0f, kTiming, draw_fixed);
    EXPECT_EQ(s.scr01_frame, 1);
    EXPECT_EQ(s.scr02_frame, 1);
    EXPECT_EQ(s.chara_frame, 7);
    EXPECT_FLOAT_EQ(s.scr01_timer, 0.1f);
    EXPECT_FLOAT_EQ(s.scr02_timer, 0.1f);
    EXPECT_FLOAT_EQ(s.chara_timer, 0.1f);
}

// Which animations run in each phase: scr01 always, scr02 in the loop
// only, the coder in his intro and loop, the close-up in its two phases.
TEST(RoomClocks, EachPhaseRunsItsOwnAnimations) {
    struct Case {
        Phase phase;
        bool scr02, chara, typing;
    };
    const Case cases[] = {
        {Phase::Idle, false, false, false},       {Phase::TypingIntro, false, false, true},
        {Phase::TypingLoop, false, false, true},  {Phase::CharaIntro, false, true, false},
        {Phase::CharaLoop, true, true, false},
    };
    for (const Case& c : cases) {
        rs::State s = rs::initial_state(kTiming);
        s.phase = c.phase;
        s.chara_frame = 2;
        s.chara_loop_start = 1;
        s.chara_end = 14;
        s.typing_frame = 13;
        s.typing_timer = 0.1f;
        // 0.15 s runs out every 0.1 s timer once; the coder's frame 2 to 3 stays inside his loop
        // of 1 to 13, and the typing frame 13 steps to 14.
        rs::advance(s, 0.15f, kTiming, draw_fixed);
        EXPECT_EQ(s.scr01_frame, 1);
        EXPECT_EQ(s.scr02_frame, c.scr02 ? 1 : 0) << int(c.phase);
        EXPECT_EQ(s.chara_frame, c.chara ? 3 : 2) << int(c.phase);
        EXPECT_EQ(s.typing_frame, c.typing ? 14 : 13) << int(c.phase);
    }
}

TEST(RoomClocks, Scr01AndScr02Wrap) {
    rs::State s = rs::initial_state(kTiming);
    s.phase = Phase::CharaLoop;
    s.chara_end = 16;
    s.scr01_frame = rs::kScr01Frames - 1;
    s.scr02_frame = rs::kScr02Frames - 1;
    // 0.2 s passes the 0.1 s step, so both animations wrap from their last frame to 0.
    rs::advance(s, 0.2f, kTiming, draw_fixed);
    EXPECT_EQ(s.scr01_frame, 0);
    EXPECT_EQ(s.scr02_frame, 0);
}

// Frames the coder shows, one step per update, from the row-8 event.
std::vector<int> chara_frames(rs::State& s, int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
        // 0.11 s is past the 0.1 s step, so each update steps exactly one frame.
        rs::advance(s, 0.11f, kTiming, draw_fixed);
        frames.push_back(s.chara_frame);
    }
    return frames;
}

TEST(RoomChara, IntroHandsOverToTheLoop) {
    rs::State s = rs::initial_state(kTiming);
    rs::start_chara_intro(s);
    const std::vector<int> frames = chara_frames(s, 22);
    // The intro shows 1 to 15, then the loop wraps back to 6; chara_end is one past the last frame
    // shown.
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(s.phase, Phase::CharaLoop);
    EXPECT_EQ(s.chara_loop_start, 6);
    EXPECT_EQ(s.chara_end, 16);
}

TEST(RoomChara, CloseUpCutsTheIntroOffAndItLoopsOneToFive) {
    rs::State s = rs::initial_state(kTiming);
    rs::start_chara_intro(s);
    chara_frames(s, 3);
    rs::start_typing(s, kTiming);
    // The coder does not run in the typing phases, so his frame stays at 3 for these five updates.
    chara_frames(s, 5);  // the coder holds while the close-up shows
    EXPECT_EQ(s.chara_frame, 3);
    rs::return_to_room(s);
    EXPECT_EQ(s.phase, Phase::CharaLoop);
    // Back in the room the coder carries on from his held frame 3 and loops 1 to 5.
    const std::vector<int> expected = {4, 5, 1, 2, 3, 4, 5, 1};
    EXPECT_EQ(chara_frames(s, 8), expected);
}

TEST(RoomTyping, IntroThenLoopElevenToTwenty) {
    rs::State s = rs::initial_state(kTiming);
    rs::start_typing(s, kTiming);
    EXPECT_EQ(s.phase, Phase::TypingIntro);
    std::vector<int> frames;
    std::vector<Phase> phases;
    for (int i = 0; i < 23; ++i) {
        rs::advance(s, 0.11f, kTiming, draw_fixed);
        frames.push_back(s.typing_frame);
        phases.push_back(s.phase);
    }
    // The intro shows frames 1 to 10; from the update that shows 11 the phase is TypingLoop, which
    // wraps 20 back to 11.
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 11, 12, 13};
    EXPECT_EQ(frames, expected);
    // Update index 9 shows frame 10, the last of the intro, and index 10 shows frame 11.
    EXPECT_EQ(phases[9], Phase::TypingIntro);
    EXPECT_EQ(phases[10], Phase::TypingLoop);
    EXPECT_EQ(phases.back(), Phase::TypingLoop);
}

// The descriptor: its four events, and a load that fails with one line
// naming the file (and the image) or succeeds.
TEST(RoomEffect, EventsAtOrderTwoOnTheirRows) {
    ASSERT_EQ(effects::room.events.size(), 4u);
    // Row 8 is the event that starts the coder's intro, the one chara_frames counts from.
    const int rows[] = {0, 8, 14, 24};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(effects::room.events[i].order, 2);
        EXPECT_EQ(effects::room.events[i].row, rows[i]);
        EXPECT_EQ(effects::room.events[i].parameter, 0);
    }
}

TEST(RoomEffect, LoadFailsWithOneLineOrSucceeds) {
    std::vector<io::PackFile> files = {{"room.zil", library_bytes(room_images())},
                                       {"short.zil", library_bytes(room_images(40))},
                                       {"tiny.zil", library_bytes(room_images(rs::kRoomImages, 50))},
                                       {"typing.zil", library_bytes(typing_images())},
                                       {"typing5.zil", library_bytes(typing_images(5))}};
    const scene_test::MountedPack pack(files, "room");
    ASSERT_TRUE(pack.ok()) << pack.error();
    // Stage 0 must succeed before the stage 1 loads below run.
    ASSERT_EQ(effects::room.init(0), 1);
    struct Case {
        const char* room;
        const char* typing;
        int result;
        std::string log;
    };
    const Case cases[] = {
        {"data/none.zil", "data/typing.zil", 0, "room: data/none.zil: not in the pack\n"},
        {"data/short.zil", "data/typing.zil", 0, "room: data/short.zil: holds 40 images, needs 58\n"},
        {"data/tiny.zil", "data/typing.zil", 0,
         "room: data/tiny.zil: image \"room-128c-320x200-crop\": pixel (127, 55) lies outside its 320 x 50 pixels\n"},
        {"data/room.zil", "data/typing5.zil", 0, "room: data/typing5.zil: holds 5 images, needs 21\n"},
        {"data/room.zil", "data/typing.zil", 1, ""},
    };
    for (const Case& c : cases) {
        core::cvars().set("room_imagelib", c.room);
        // Both libraries are picked by cvar, and each failing case breaks just one of them, so its
        // log line names that file.
        core::cvars().set("room_typingImageLib", c.typing);
        testing::internal::CaptureStdout();
        const int result = effects::room.init(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.room;
        EXPECT_EQ(result, c.result) << c.room;
    }
    // Shutdown follows the last case, which loaded both libraries successfully.
    effects::room.shutdown();
}

}  // namespace
