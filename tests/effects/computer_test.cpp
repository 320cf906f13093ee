// Computer: the load check refuses a library without one of its eight
// names; the palettes take the library's colours and darken and whiten the
// two blocks; the clock runs the pulse, the slide-in only while leaving and
// the exit slides on p^4; the error boxes follow their order and stop at
// the last; trace samples at the pulse's and ping's edges; the glitch's
// shifts; the 64-row event table; the generator writes the same bytes twice.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cvars.h"
#include "effects/computer.h"
#include "effects/effects.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace cs = effects::computer_scene;
namespace fs = std::filesystem;

// Every library built here is loaded under this name, so each refusal message from find_images
// starts with it, as in "data/computer.zil: no image \"sync-on\"".
constexpr const char* kFile = "data/computer.zil";
// The position of each name in this list is its image index in the built library, so the expected
// indices in the first test run 0 to 7 in this order.
const std::vector<std::string> kNames = {"logo-bg",     "logo-sirel", "logo-chara-head", "logo-chara-shoulders",
                                         "sync-bracket", "sync-error", "sync-on",         "sync-start"};

// Builds a library holding one plain 1 x 1 image per name, in the given order, each with pixel
// value 3 and an all-zero palette. If writing fails, it records a test failure and returns an
// empty vector, so the load that follows fails instead of crashing.
std::vector<std::uint8_t> library_bytes(const std::vector<std::string>& names) {
    static const std::vector<std::uint8_t> pixel{3};
    std::vector<gfx2d::ImageSource> sources;
    for (const std::string& name : names) sources.push_back({name, 1, 1, 0, gfx2d::ImageStorage::Plain, pixel});
    const gfx2d::PaletteData palette{};
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

// Each call appends to keep and never removes anything, so the bytes behind every library returned
// here stay alive until the process ends.
gfx2d::ImageLibrary library_of(const std::vector<std::string>& names) {
    static std::vector<std::vector<std::uint8_t>> keep;  // a library views its bytes
    keep.push_back(library_bytes(names));
    auto library = gfx2d::ImageLibrary::load(keep.back(), kFile);
    EXPECT_TRUE(library.ok()) << library.error();
    return std::move(library).value();
}

// Besides the indices, this checks each name in turn: one is dropped and "renamed" is appended so
// the library still holds eight images. The refusal must then name exactly the dropped image.
TEST(ComputerImages, FindsEveryNameAndRefusesEachMissingOne) {
    const auto images = cs::find_images(library_of(kNames));
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().background, 0u);
    EXPECT_EQ(images.value().title, 1u);
    EXPECT_EQ(images.value().head, 2u);
    EXPECT_EQ(images.value().shoulders, 3u);
    EXPECT_EQ(images.value().box[cs::kBracket], 4u);
    EXPECT_EQ(images.value().box[cs::kError], 5u);
    EXPECT_EQ(images.value().box[cs::kOn], 6u);
    EXPECT_EQ(images.value().box[cs::kStart], 7u);
    for (const std::string& missing : kNames) {
        std::vector<std::string> names = kNames;
        // The eight names are distinct, so std::erase removes exactly one entry.
        std::erase(names, missing);
        names.push_back("renamed");
        const auto result = cs::find_images(library_of(names));
        ASSERT_FALSE(result.ok()) << missing;
        EXPECT_EQ(result.error(), std::string(kFile) + ": no image \"" + missing + "\"");
    }
}

// The two sources get different fill patterns so the test can tell which one an entry came from.
// Entry 0 comes from the library as (0, 1, 2), and entry 200 comes from the file as bytes 600 to
// 602, which give (60, 59, 58). In intense, entries 1 to 78 become white but entry 0 keeps its
// colour. In working, entries 79 to 125 become (2, 3, 4).
TEST(ComputerPalettes, LibraryBelow192FileAboveBlocksDarkenedAndWhitened) {
    gfx2d::PaletteData library{}, file{};
    for (std::size_t i = 0; i < library.size(); ++i) {
        library[i] = static_cast<std::uint8_t>(i % 60);
        file[i] = static_cast<std::uint8_t>(60 - i % 50);
    }
    const cs::Palettes p = cs::build_palettes(library, file);
    auto colour = [](const gfx2d::PaletteData& d, int i) {
        return std::array<int, 3>{d[i * 3], d[i * 3 + 1], d[i * 3 + 2]};
    };
    auto source = [&](int i) { return colour(i < 192 ? library : file, i); };
    const std::array<int, 3> white{63, 63, 63}, dark{2, 3, 4};
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(colour(p.full, i), source(i)) << i;
        EXPECT_EQ(colour(p.intense, i), i >= 1 && i <= 78 ? white : source(i)) << i;
        EXPECT_EQ(colour(p.working, i), i >= 79 && i <= 125 ? dark : source(i)) << i;
    }
}

// Each noise clock advances by dt times its speed, so 0.1 s gives 0.1 and 0.05. The ping starts at
// 0.15 s, drops to 0.05 s and stays on, then goes below 0 and turns off on the second update.
// While leaving is false, leave_time and m stay at 0 even though sliding is set.
TEST(ComputerClock, PulsePingAndSlideIn) {
    const cs::Tuning t{.noise_speed0 = 1, .noise_speed1 = 0.5f, .pulse_speed = 1, .anim_time = 4, .hide_time = 1};
    cs::State s;
    s.pulse_left = 0.05f;
    s.sliding = true;  // without leaving the slide-in stays put
    s.ping = true;
    s.ping_left = 0.15f;
    cs::update(s, 0.1f, t);
    EXPECT_FLOAT_EQ(s.noise_time0, 0.1f);
    EXPECT_FLOAT_EQ(s.noise_time1, 0.05f);
    EXPECT_NEAR(s.pulse_left, -0.05f, 1e-6f);  // may end below 0, then stops
    EXPECT_EQ(s.m, 0.0f);
    EXPECT_EQ(s.leave_time, 0.0f);
    EXPECT_TRUE(s.ping);
    cs::update(s, 0.1f, t);
    EXPECT_NEAR(s.pulse_left, -0.05f, 1e-6f);
    EXPECT_FALSE(s.ping);
    s.leaving = true;
    // Fifty steps of 0.1 s give a leave_time of 5 s, which is past anim_time 4, so m has reached
    // its cap of 1.
    for (int i = 0; i < 50; ++i) cs::update(s, 0.1f, t);
    EXPECT_EQ(s.m, 1.0f);  // capped
    EXPECT_NEAR(s.leave_time, 5.0f, 1e-4f);
}

// set_exits takes three starting rows, and the fourth exit always starts at -10. The background
// exit is the only one switched on. It runs from -10 to 200 over hide_time 2 s, while the title
// exit, still off, stays at 93.
TEST(ComputerClock, ExitSlidesEaseOnTheFourthPower) {
    cs::State s;
    cs::set_exits(s, 93.0f, 10.0f, 10.0f);
    const int starts[] = {93, 10, 10, -10};
    for (int k = 0; k < cs::kExits; ++k) EXPECT_EQ(s.exits[k].current, starts[k]);
    EXPECT_EQ(s.exits[cs::kExitShoulders].end, 200.0f);
    const cs::Tuning t{.hide_time = 2.0f};
    s.exits[cs::kExitBackground].on = true;
    struct Step {
        float dt;
        int row;
    };
    // p = 0.5 -> w = 1/16: -10 + 210/16 = 3.125; p = 1 -> 200 and stays.
    const Step steps[] = {{1.0f, 3}, {1.0f, 200}, {5.0f, 200}};
    for (const Step& step : steps) {
        cs::update(s, step.dt, t);
        EXPECT_EQ(s.exits[cs::kExitBackground].current, step.row);
        EXPECT_EQ(s.exits[cs::kExitTitle].current, 93);  // flag off: unchanged
    }
}

// For height 16, the lift grows from 0 to 20 as t goes from 0 to 1, is 10 at t = 0.5, and stays at
// 20 for any larger t such as 7.
TEST(ComputerBoxes, LiftAndErrorOrder) {
    EXPECT_EQ(cs::box_lift(0.0f, 16), 0);
    EXPECT_EQ(cs::box_lift(0.5f, 16), 10);
    EXPECT_EQ(cs::box_lift(1.0f, 16), 20);  // 4 - 20 + 16 = 0: wholly above
    EXPECT_EQ(cs::box_lift(7.0f, 16), 20);
    cs::ErrorBoxes errors;
    std::vector<int> boxes;
    // Every even-numbered ping (0, 2, …) returns -1. The odd ones show boxes in the order 1, 4, 0,
    // 3, 5, 2, and after that box 2 repeats on every odd ping.
    for (int ping = 0; ping < 18; ++ping) boxes.push_back(cs::count_ping(errors));
    const std::vector<int> expected = {-1, 1, -1, 4, -1, 0, -1, 3, -1, 5, -1, 2, -1, 2, -1, 2, -1, 2};
    EXPECT_EQ(boxes, expected);
}

// Sample 0 maps to -0.5 and 32767 maps to 0.5. The midpoint 16384 lands within 1e-4 of 0, not
// exactly on it.
TEST(ComputerPing, PositionSpansTheMiddleHalf) {
    EXPECT_FLOAT_EQ(cs::ping_position(0), -0.5f);
    EXPECT_NEAR(cs::ping_position(32767), 0.5f, 1e-6f);
    EXPECT_NEAR(cs::ping_position(16384), 0.0f, 1e-4f);
}

// The pulse's path: peak at the right-most sample when pulse left is 1.5,
// at the left-most when 0.5, nothing with pulse left 0 or 2.
TEST(ComputerTrace, PulseAndPingSamples) {
    // With left 1.5, the strength is 0.75 and the centre is 1.0, which the cases place at the
    // right-most column 310 with a peak y of 75. With left 0.5, the strength is 0.25 and the
    // centre is -1.0, giving y 25 at the left-most column 10. With left 2, the centre is 2.0 and
    // nothing is drawn.
    auto with_pulse = [](float left) {
        return cs::TraceInput{.pulse_strength = left / 2.0f, .pulse_centre = 2.0f * left - 2.0f};
    };
    struct Case {
        const char* what;
        cs::TraceInput input;
        int column;
        float noise;
        int y;
        int colour;
    };
    // A full-strength ping at position 0 raises the centre column to y 20 in colour 192. The edge
    // column and every other case keep colour 255.
    cs::TraceInput ping{.ping = true, .ping_position = 0.0f};
    ping.ping_strength = 1.0f;
    // The rise adds the same y to every column. The rise of 400 in the "clamped" case stops at
    // 199, the bottom row.
    cs::TraceInput risen{.rise = 30.0f};
    const Case cases[] = {
        {"no pulse", with_pulse(0.0f), 310, 0.0f, 0, 255},
        {"pulse just fired", with_pulse(2.0f), 310, 0.0f, 0, 255},
        {"peak at right", with_pulse(1.5f), 310, 0.0f, 75, 255},
        {"right as peak passes left", with_pulse(0.5f), 310, 0.0f, 0, 255},
        {"peak at left", with_pulse(0.5f), 10, 0.0f, 25, 255},
        {"negative noise", cs::TraceInput{}, 160, -0.4f, 0, 255},
        {"noise at centre", cs::TraceInput{}, 160, 0.5f, 25, 255},
        {"noise fades at the edge", cs::TraceInput{}, 10, 1.0f, 0, 255},
        {"ping centre", ping, 160, 0.0f, 20, 192},
        {"ping edge", ping, 310, 0.0f, 0, 255},
        {"rise", risen, 10, 0.0f, 30, 255},
        {"clamped", cs::TraceInput{.rise = 400.0f}, 10, 0.0f, 199, 255},
    };
    // Cases without a pulse or ping show the noise alone. Noise of -0.4 gives 0, noise of 0.5
    // gives y 25 at column 160, and noise of 1.0 gives nothing at column 10 near the edge.
    for (const Case& c : cases) {
        const cs::TraceSample sample = cs::trace_sample(c.column, c.noise, c.input);
        EXPECT_EQ(sample.y, c.y) << c.what;
        EXPECT_EQ(sample.colour, c.colour) << c.what;
    }
}

// A slide-in, hide, pulse or ping time of zero or below makes that change
// instant: the next update puts it at its end, and nothing turns into an
// infinity, a NaN or a slide that runs backwards.
TEST(ComputerClock, TimesOfZeroOrBelowAreInstant) {
    // One 70 Hz frame is enough: a time of zero or below must complete its change within a single
    // update.
    constexpr float dt = 1.0f / 70.0f;
    for (const float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        cs::State s;
        cs::set_exits(s, 93.0f, 10.0f, 10.0f);
        s.leaving = s.sliding = true;
        for (cs::Exit& e : s.exits) e.on = true;
        // The same zero or negative time serves as both anim_time and hide_time. A single update
        // must therefore finish both the slide-in and every exit.
        cs::update(s, dt, cs::Tuning{.anim_time = time, .hide_time = time});
        EXPECT_EQ(s.m, 1.0f);
        // With m at 1, slide_row returns the end row 10 exactly.
        EXPECT_EQ(cs::slide_row(s.m, 0.0f, 10.0f), 10);
        for (const cs::Exit& e : s.exits) EXPECT_EQ(e.current, 200) << "from " << e.start;
        // A second update must leave everything at its end. A slide computed from a time of zero
        // or below must neither overshoot nor move back.
        cs::update(s, dt, cs::Tuning{.anim_time = time, .hide_time = time});
        EXPECT_EQ(s.m, 1.0f);
        for (const cs::Exit& e : s.exits) EXPECT_EQ(e.current, 200) << "from " << e.start;

        // The pulse and ping events set their clocks to these times; the
        // trace then rests at its rise alone.
        s = cs::State{};
        s.pulse_left = time;
        s.ping = true;
        s.ping_left = time;
        s.leave_time = 1.0f;
        // The pulse and ping clocks start at the same zero or negative time they are given, so
        // both strengths must come out exactly 0.
        const cs::TraceInput in = cs::trace_input(s, {.intensify = 10, .pulse_time = time, .ping_time = time});
        EXPECT_EQ(in.pulse_strength, 0.0f);
        EXPECT_EQ(in.ping_strength, 0.0f);
        // With no pulse, ping or noise, every sampled column must sit at the y of 10 that
        // trace_input gives for intensify 10 and leave_time 1.
        for (int column = cs::kTraceFirstColumn; column <= cs::kTraceLastColumn; column += cs::kTraceStep) {
            EXPECT_EQ(cs::trace_sample(column, 0.0f, in).y, 10) << column;
        }
    }
}

TEST(ComputerGlitch, RowsShiftLeftByTheLowThreeBits) {
    // The extra 201st row gives the last screen row something to read: its shift of 5 reaches 5
    // pixels past row 199. Pixel i holds i * 7 + i / 320, so a shift by the wrong amount or along
    // the wrong row shows up.
    std::vector<std::uint8_t> pixels((200 + 1) * 320);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    const std::vector<std::uint8_t> before = pixels;
    int row = 0;
    // The generator is called once per row, starting at row 0, so rows 0, 3, 6 and so on get 8 and
    // the rest get 13.
    cs::glitch_rows(pixels, [&] { return (row++ % 3 == 0) ? 8 : 13; });  // 8 & 7 = 0, 13 & 7 = 5
    for (int r = 0; r < 200; ++r) {
        const int shift = r % 3 == 0 ? 0 : 5;
        for (int x = 0; x < 320; ++x) {
            // The shifted read does not wrap within the row; it runs on into the next one. Row 1,
            // column 318 takes before[320 + 323], which is row 2, column 3.
            ASSERT_EQ(pixels[std::size_t(r * 320 + x)], before[std::size_t(r * 320 + x + shift)]) << r << " " << x;
        }
    }
}

TEST(ComputerEffect, SixtyFourEventsInTheTableOrder) {
    const auto& events = effects::computer.events;
    // The groups below account for every event: 20 + 2 + 27 + 1 + 8 + 1 + 5 = 64, starting at
    // indices 0, 20, 22, 49, 50, 58 and 59.
    ASSERT_EQ(events.size(), 64u);
    struct Group {
        std::size_t first;
        int order;
        std::vector<int> rows;
        std::vector<int> parameters;
    };
    // The 27 pings of the first run come in three blocks of nine rows. The second run has eight
    // rows, 48 to 55.
    std::vector<int> pings1, pings2;
    for (int r = 12; r <= 20; ++r) pings1.push_back(r);
    for (int r = 24; r <= 32; ++r) pings1.push_back(r);
    for (int r = 36; r <= 44; ++r) pings1.push_back(r);
    for (int r = 48; r <= 55; ++r) pings2.push_back(r);
    const Group groups[] = {
        {0, 2, {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 54, 55, 57, 58},
         {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 1, 1, 3, 3, 2, 2, 5, 5}},
        {20, 3, {0, 4}, {0, 0}},
        {22, 3, pings1, std::vector<int>(27, 0)},
        {49, 3, {34}, {0}},
        {50, 3, pings2, std::vector<int>(8, 0)},
        {58, 3, {56}, {0}},
        {59, 4, {0, 34, 51, 52, 53}, {0, 0, 0, 1, 3}},
    };
    for (const Group& g : groups) {
        for (std::size_t i = 0; i < g.rows.size(); ++i) {
            const core::SyncEvent& e = events[g.first + i];
            EXPECT_EQ(e.order, g.order) << g.first + i;
            EXPECT_EQ(e.row, g.rows[i]) << g.first + i;
            EXPECT_EQ(e.parameter, g.parameters[i]) << g.first + i;
            EXPECT_NE(e.handler, nullptr);
        }
    }
    // Same handler within each run of the table.
    auto same = [&](std::size_t a, std::size_t b) { return events[a].handler == events[b].handler; };
    // Events 0 to 5 share one handler and events 6 to 11 share a different one. From index 12 on,
    // the order-2 events alternate between the two handlers in pairs.
    EXPECT_TRUE(same(0, 5) && same(0, 12) && same(0, 18) && same(6, 11) && same(6, 13) && same(6, 19));
    EXPECT_FALSE(same(0, 6));
    EXPECT_TRUE(same(22, 48) && same(22, 50) && same(22, 57) && same(59, 60) && same(61, 63));
    // The lone events at indices 49 and 58 have handlers different from the ping runs. The two
    // order-3 events at indices 20 and 21 also differ from each other.
    EXPECT_FALSE(same(22, 58) || same(49, 22) || same(20, 21));
}

TEST(ComputerEffect, LoadFailsWithOneLineOrSucceeds) {
    std::vector<std::string> no_title = kNames;
    std::erase(no_title, std::string("logo-sirel"));
    gfx2d::PaletteData palette{};
    // redgrad.pal is the full size of a zero PaletteData. half.pal is 400 bytes, too short to be a
    // palette, and none.zil and none.pal are not in the pack at all.
    std::vector<io::PackFile> files = {{"computer.zil", library_bytes(kNames)},
                                       {"short.zil", library_bytes(no_title)},
                                       {"redgrad.pal", std::vector<std::uint8_t>(palette.begin(), palette.end())},
                                       {"half.pal", std::vector<std::uint8_t>(400)}};
    const scene_test::MountedPack pack(files, "computer");
    ASSERT_TRUE(pack.ok()) << pack.error();
    // init(0) succeeds before any files are read. Only init(1) loads the library and palette named
    // by the cvars, so every case below calls that.
    ASSERT_EQ(effects::computer.init(0), 1);
    struct Case {
        const char* library;
        const char* palette;
        int result;
        bool logs;
    };
    const Case cases[] = {
        {"data/none.zil", "data/redgrad.pal", 0, true},
        {"data/short.zil", "data/redgrad.pal", 0, true},
        {"data/computer.zil", "data/half.pal", 0, true},
        {"data/computer.zil", "data/none.pal", 0, true},
        {"data/computer.zil", "data/redgrad.pal", 1, false},
    };
    // Each failing case must print exactly one line starting "computer: ". The one success must
    // print nothing.
    for (const Case& c : cases) {
        core::cvars().set("computer_imagelib", c.library);
        core::cvars().set("computer_palette", c.palette);
        testing::internal::CaptureStdout();
        const int result = effects::computer.init(1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result) << c.library << " " << c.palette;
        if (c.logs) {
            EXPECT_EQ(log.rfind("computer: ", 0), 0u) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    // After the last case, the good library and palette are loaded, and shutdown releases them.
    effects::computer.shutdown();
}

// The generator writes the same bytes on every run.
TEST(ComputerGenerator, Deterministic) {
    // The test skips when the tool has not been built. Otherwise both runs must produce a
    // non-empty library and a 768-byte palette, and the two runs must match byte for byte.
    const fs::path generator = fs::path(ZU_BINARY_DIR) / "tools" / "computer_gen" / "zu-art-computer";
    if (!fs::exists(generator)) GTEST_SKIP() << generator << " is not built";
    const auto runs = scene_test::generate_twice(generator, {"computer.zil", "redgrad.pal"});
    for (const auto& run : runs) EXPECT_EQ(run[1].size(), 768u);
    EXPECT_FALSE(runs[0][0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
