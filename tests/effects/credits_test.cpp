// Credits: the load check refuses a missing image, a short silhouette or a
// missing logo library with one line; the items centre their texts; the
// clocks of the city, the lights and the silhouette stop and blink as the
// timeline needs; headings glitch in and out a map per step; names type
// and erase letter by letter; the generated library fits the scene and its
// generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include "scene_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cvars.h"
#include "core/random.h"
#include "effects/credits.h"
#include "effects/effects.h"
#include "gfx2d/image_library.h"
#include "io/pack.h"

namespace {

namespace cr = effects::credits_scene;
namespace fs = std::filesystem;

// This is the name every library in this file is loaded under, and each find_images error begins
// with it.
constexpr const char* kFile = "data/credits.zil";
// This is the build's pack directory. Tests that need the generated credits files look here and
// skip, or drop cases, when they are absent.
const fs::path kPackDir = fs::path(ZU_BINARY_DIR) / "pack";
const fs::path kGenerator = fs::path(ZU_BINARY_DIR) / "tools" / "credits_gen" / "zu-art-credits";

using scene_test::read_file;

// A ".zil" with one 1 x 1 image per name, in the given order.
std::vector<std::uint8_t> library_bytes(const std::vector<std::string>& names) {
    // If writing fails, it records a failure and returns an empty vector, so the load in find
    // fails visibly.
    static const std::vector<std::uint8_t> pixel{3};
    std::vector<gfx2d::ImageSource> sources;
    for (const std::string& name : names) sources.push_back({name, 1, 1, 0, gfx2d::ImageStorage::Plain, pixel});
    auto bytes = gfx2d::write_image_library(sources, gfx2d::PaletteData{});
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{};
}

// The default frame count is the full run the scene needs; the refusal message below gives it as
// 11. The city image comes first at index 0, then the two light images, then silhouette frames 1
// to n.
std::vector<std::string> scene_names(int silhouette_frames = cr::kLastSilhouetteFrame + 1) {
    std::vector<std::string> names = {"room-city-64c", "room-city-b01", "room-city-b02"};
    for (int f = 1; f <= silhouette_frames; ++f) names.push_back("room-silhouette" + std::to_string(f));
    return names;
}

// The bytes and library exist only inside this call. Only the indices in the returned Images, or
// its error, leave it.
core::Result<cr::Images> find(const std::vector<std::string>& names) {
    const auto bytes = library_bytes(names);
    auto library = gfx2d::ImageLibrary::load(bytes, kFile);
    EXPECT_TRUE(library.ok());
    return cr::find_images(library.value());
}

// Each of the first four names is dropped in turn, with "filler" appended so the image count stays
// the same. Ten silhouette frames, one short, are refused with a message giving both counts.
TEST(CreditsImages, FindsEveryImageOrRefusesNamingIt) {
    const auto images = find(scene_names());
    ASSERT_TRUE(images.ok()) << images.error();
    EXPECT_EQ(images.value().city, 0u);
    EXPECT_EQ(images.value().lights_a, 1u);
    EXPECT_EQ(images.value().lights_b, 2u);
    EXPECT_EQ(images.value().silhouette, 3u);
    for (const char* missing : {"room-city-64c", "room-city-b01", "room-city-b02", "room-silhouette1"}) {
        std::vector<std::string> names = scene_names();
        std::erase(names, std::string(missing));
        names.push_back("filler");
        const auto refused = find(names);
        ASSERT_FALSE(refused.ok()) << missing;
        EXPECT_EQ(refused.error(), std::string(kFile) + ": no image \"" + missing + "\"");
    }
    const auto short_run = find(scene_names(10));
    ASSERT_FALSE(short_run.ok());
    EXPECT_EQ(short_run.error(), std::string(kFile) + ": \"room-silhouette1\" needs 11 frames but the library ends after 10");
}

// Every character 6 pixels wide in the heading font, 4 in the name font.
cr::Items items_for(const std::array<cr::Credit, cr::kItemCount>& credits, int last_map = 3) {
    // The fake font widths are 6 pixels per heading character and 4 per name character. That makes
    // the expected x positions plain arithmetic: a 5-character name gets (320 - 20) >> 1 = 150.
    return cr::build_items(
        credits, [](std::string_view t) { return int(t.size()) * 6; }, [](std::string_view t) { return int(t.size()) * 4; },
        last_map);
}

// Every heading must fit kHeadingCapacity, be padded with two spaces at each end, and start with
// every glitch map at the last map, 3. Every name must be 1 to kNameCapacity lowercase letters and
// must be copied into its slot, centred.
TEST(CreditsItems, TableFitsAndTextsAreCentred) {
    const cr::Items items = items_for(cr::kCredits);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const cr::Credit& credit = cr::kCredits[i];
        EXPECT_LE(credit.heading.size(), cr::kHeadingCapacity);
        EXPECT_TRUE(credit.heading.starts_with("  ") && credit.heading.ends_with("  ")) << credit.heading;
        EXPECT_EQ(items[i].heading_x, (320 - 6 * int(credit.heading.size())) >> 1);
        for (std::uint8_t map : items[i].maps) EXPECT_EQ(map, 3);
        ASSERT_GE(credit.name_count, 1);
        ASSERT_LE(credit.name_count, cr::kMaxNames);
        for (int n = 0; n < credit.name_count; ++n) {
            const auto& name = credit.names[std::size_t(n)];
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), cr::kNameCapacity);
            for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
            EXPECT_EQ(items[i].slots[std::size_t(n)].x, (320 - 4 * int(name.size())) >> 1);
            EXPECT_EQ(items[i].slots[std::size_t(n)].text, name);
        }
    }
    // An odd width rounds the centre left.
    std::array<cr::Credit, cr::kItemCount> odd = cr::kCredits;
    odd[0].heading = "X";
    // The heading "X" is 6 pixels wide: (320 - 6) >> 1 = 157.
    EXPECT_EQ(items_for(odd)[0].heading_x, 157);
}

cr::Periods periods() {
    // Equal light bounds fix the blink period at 0.5 s. The 0.25 s periods make one city,
    // silhouette or heading step per 0.25 s update below.
    return {.light_min = 0.5f, .light_max = 0.5f, .city = 0.25f, .silhouette = 0.25f, .heading = 0.25f, .letter = 0.5f,
            .flicker = 0.125f};
}

// Clocks only move once on is set, as the next test shows for a state left off.
cr::State running() {
    cr::State s = cr::initial_state(periods());
    s.on = true;
    return s;
}

TEST(CreditsClocks, NothingMovesWhileTheSceneIsOff) {
    cr::Items items = items_for(cr::kCredits);
    cr::State s = cr::initial_state(periods());
    // Ten seconds with a 400-pixel city would scroll it if the scene were on, so the unchanged
    // city_x, lights and frame show that an off state is frozen.
    for (int i = 0; i < 10; ++i) cr::update(s, items, 1.0f, periods(), 400);
    EXPECT_EQ(s.city_x, 0);
    EXPECT_TRUE(s.lights_on);
    EXPECT_EQ(s.silhouette_frame, 0);
}

TEST(CreditsClocks, CityStopsAtTheScreenEdgeAndSilhouetteAtItsLastFrame) {
    struct Case {
        int city_width;
        int steps;
        int city_x;
        int silhouette;
    };
    // One city pixel and one silhouette frame per 0.25 s step. A 334-pixel city stops at 320 - 334
    // = -14, and the silhouette stops at frame 10.
    const Case cases[] = {
        {320, 5, 0, 5},      // as wide as the screen: never moves
        {334, 5, -5, 5},
        {334, 14, -14, 10},  // right edge meets the screen's; the coder holds his last pose
        {334, 40, -14, 10},
    };
    for (const Case& c : cases) {
        cr::Items items = items_for(cr::kCredits);
        cr::State s = running();
        for (int i = 0; i < c.steps; ++i) cr::update(s, items, 0.25f, periods(), c.city_width);
        EXPECT_EQ(s.city_x, c.city_x) << c.city_width << " " << c.steps;
        EXPECT_EQ(s.silhouette_frame, c.silhouette) << c.steps;
    }
}

TEST(CreditsClocks, LightsBlinkWithTheirPeriodAndChangeOnlyWhenSwitchedOn) {
    cr::Items items = items_for(cr::kCredits);
    cr::State s = running();
    // Seed 0 fixes the random variant picks, so the expected variants below are repeatable.
    core::random_seed(0);
    struct Step {
        bool on;
        int variant;
    };
    // 0.25 s per frame, a 0.5 s period: a toggle every second frame.
    const Step expected[] = {{true, 0}, {false, 0}, {false, 0}, {true, 1}, {true, 1}, {false, 1}, {false, 1}, {true, 0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        cr::update(s, items, 0.25f, periods(), 320);
        EXPECT_EQ(s.lights_on, expected[i].on) << i;
        EXPECT_EQ(s.lights_variant, expected[i].variant) << i;
    }
    // Unequal bounds: the next period lies between them.
    cr::Periods wide = periods();
    wide.light_min = 1.0f;
    wide.light_max = 2.0f;
    // A timer of 0.01 s runs out within the 0.02 s step, so a new period is drawn from the 1 to 2
    // s bounds.
    s.lights_timer = 0.01f;
    cr::update(s, items, 0.02f, wide, 320);
    EXPECT_GE(s.lights_timer, 1.0f);
    EXPECT_LE(s.lights_timer, 2.0f);
}

TEST(CreditsHeading, TypesInAfterAFullPeriodAndSettlesThroughEveryMap) {
    for (int last_map : {1, 2, 3}) {
        cr::Items items = items_for(cr::kCredits, last_map);
        cr::State s = running();
        // This starts heading 1 typing in with glitch maps that run down from last_map. Each case
        // is checked for last maps 1, 2 and 3.
        cr::start_mode(s, items, cr::Mode::HeadingIn, 1, periods(), last_map);
        cr::update(s, items, 0.125f, periods(), 320);
        EXPECT_EQ(s.count, 0) << "half a period: nothing shown yet";
        cr::update(s, items, 0.125f, periods(), 320);
        EXPECT_EQ(s.count, 1);
        EXPECT_EQ(items[1].maps[0], last_map) << "a new character starts glitched";
        // Each further heading period lowers the newest character's map by one until it reaches 0.
        for (int step = 1; step <= last_map; ++step) {
            cr::update(s, items, 0.25f, periods(), 320);
            EXPECT_EQ(items[1].maps[0], last_map - step);
        }
        // Twenty more periods are more than any heading needs, so the count must be capped at the
        // heading's length.
        for (int i = 0; i < 20; ++i) cr::update(s, items, 0.25f, periods(), 320);
        EXPECT_EQ(s.count, int(cr::kCredits[1].heading.size())) << "the count stops at the heading's end";
        for (std::size_t i = 0; i < cr::kCredits[1].heading.size(); ++i) EXPECT_EQ(items[1].maps[i], 0);
        EXPECT_EQ(items[1].heading, cr::kCredits[1].heading);
    }
}

TEST(CreditsHeading, GoesOutBlankingFromTheLeftAndGlitchingAgain) {
    cr::Items items = items_for(cr::kCredits);
    // Every map is set to 0 first, as if the heading had fully settled before going out.
    for (std::uint8_t& map : items[0].maps) map = 0;
    cr::State s = running();
    cr::start_mode(s, items, cr::Mode::HeadingOut, 0, periods(), 3);
    EXPECT_EQ(items[0].heading, "  CODE  ");
    EXPECT_EQ(items[0].maps[5], 3);
    // Four heading periods blank the first four characters of "  CODE  ", leaving "    DE  ".
    for (int i = 0; i < 4; ++i) cr::update(s, items, 0.25f, periods(), 320);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(items[0].heading, "    DE  ");
    EXPECT_EQ(items[0].maps[0], 0);
    EXPECT_EQ(items[0].maps[3], 3);
    EXPECT_EQ(items[0].maps[4], 3) << "not yet reached";
}

TEST(CreditsNames, TypeLetterByLetterThroughEverySlot) {
    std::array<cr::Credit, cr::kItemCount> credits = cr::kCredits;
    // The three names of one, two and one letters make the slot sequence short enough to trace
    // step by step.
    credits[0] = {"  X  ", 3, {"a", "bc", "d"}};
    cr::Items items = items_for(credits);
    cr::State s = running();
    cr::start_mode(s, items, cr::Mode::NamesIn, 0, periods(), 3);
    struct Step {
        int slot;
        int name_number;
        int letter;
    };
    // One letter period per frame.
    const Step expected[] = {{1, 1, 0}, {1, 1, 1}, {2, 2, 0}, {cr::kNoSlot, 3, 0}, {cr::kNoSlot, 3, 0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        cr::update(s, items, 0.5f, periods(), 320);
        EXPECT_EQ(s.slot, expected[i].slot) << i;
        EXPECT_EQ(s.name_number, expected[i].name_number) << i;
        EXPECT_EQ(s.letter, expected[i].letter) << i;
    }
    EXPECT_EQ(items[0].slots[0].text, "a");
    EXPECT_EQ(items[0].slots[1].text, "bc");
    EXPECT_EQ(items[0].slots[2].text, "d");
}

TEST(CreditsNames, FlickerWhileALetterAnimatesThenSettleOrErase) {
    // Both modes run on credit 2's first name with the same seed, so the flicker is repeatable.
    for (cr::Mode mode : {cr::Mode::NamesIn, cr::Mode::NamesOut}) {
        cr::Items items = items_for(cr::kCredits);
        cr::State s = running();
        core::random_seed(7);
        cr::start_mode(s, items, mode, 2, periods(), 3);
        // Two flicker periods into the letter's half second.
        cr::update(s, items, 0.125f, periods(), 320);
        cr::update(s, items, 0.125f, periods(), 320);
        const char flicker = items[2].slots[0].text[0];
        EXPECT_NE(cr::kFlickerCharacters.find(flicker), std::string_view::npos);
        EXPECT_NE(flicker, '#') << "the last flicker character is never drawn";
        EXPECT_EQ(s.letter, 0);
        // This completes the 0.5 s letter. When names come in, the slot shows the name's first
        // letter, 'q'; when they go out, the slot shows a blank.
        cr::update(s, items, 0.25f, periods(), 320);
        EXPECT_EQ(items[2].slots[0].text[0], mode == cr::Mode::NamesIn ? 'q' : ' ');
        EXPECT_EQ(s.letter, 1);
    }
}

// The descriptor's load: a library the pack lacks, one short of frames or a
// missing logo make init fail with one line; the generated files load.
TEST(CreditsEffect, LoadFailsWithOneLineOrSucceeds) {
    // short.zil, with four silhouette frames, is always in the pack. The generated files are added
    // only if all four of them exist, and cases marked needs_generated are skipped otherwise.
    std::vector<io::PackFile> files = {{"short.zil", library_bytes(scene_names(4))}};
    const bool generated = fs::exists(kPackDir / "credits.zil") && fs::exists(kPackDir / "zulogo.zil") &&
                           fs::exists(kPackDir / "fntupper.zuf") && fs::exists(kPackDir / "fntlower.zuf");
    if (generated) {
        for (const char* name : {"credits.zil", "zulogo.zil", "fntupper.zuf", "fntlower.zuf"}) {
            files.push_back({name, read_file(kPackDir / name)});
        }
    }
    const scene_test::MountedPack pack(files, "credits");
    ASSERT_TRUE(pack.ok()) << pack.error();
    ASSERT_EQ(effects::credits.init(0), 1);
    struct Case {
        const char* library;
        const char* logo;
        int result;
        std::string log;
        bool needs_generated;
    };
    const Case cases[] = {
        {"data/none.zil", "data/zulogo.zil", 0, "credits: data/none.zil: not in the pack\n", false},
        {"data/short.zil", "data/zulogo.zil", 0,
         "credits: data/short.zil: \"room-silhouette1\" needs 11 frames but the library ends after 4\n", false},
        {"data/credits.zil", "data/nologo.zil", 0, "credits: data/nologo.zil: not in the pack\n", true},
        {"data/credits.zil", "data/zulogo.zil", 1, "", true},
    };
    for (const Case& c : cases) {
        if (c.needs_generated && !generated) continue;
        core::cvars().set("credits_imagelib", c.library);
        core::cvars().set("credits_zulogo_imagelib", c.logo);
        testing::internal::CaptureStdout();
        const int result = effects::credits.init(1);
        // Each failure must print exactly one line naming the file that stopped the load; the
        // success prints nothing.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.library;
        EXPECT_EQ(result, c.result) << c.library;
    }
    effects::credits.shutdown();
    // The cvars are set back to the generated files, so tests that run later in the same process
    // read the usual paths.
    core::cvars().set("credits_imagelib", "data/credits.zil");
    core::cvars().set("credits_zulogo_imagelib", "data/zulogo.zil");
}

// The scene never clears the screen: the city, drawn opaque at its row,
// must reach the bottom and both edges at every scroll step, its lights
// must lie on it, and the silhouette frames must cover every row above it.
// Otherwise the logo and erased letters stay on screen.
TEST(CreditsGenerated, EveryFrameRepaintsEveryPixel) {
    const auto bytes = read_file(kPackDir / "credits.zil");
    if (bytes.empty()) GTEST_SKIP() << "credits.zil is not built";
    auto loaded = gfx2d::ImageLibrary::load(bytes, kFile);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const gfx2d::ImageLibrary& library = loaded.value();
    auto images = cr::find_images(library);
    ASSERT_TRUE(images.ok()) << images.error();
    testing::internal::CaptureStdout();
    // init(0) runs before the credits_city_y lookup. Its output is captured and dropped.
    effects::credits.init(0);
    testing::internal::GetCapturedStdout();
    const int city_y = int(core::cvars().find("credits_city_y")->value);

    const gfx2d::Image& city = library.at(images.value().city);
    EXPECT_GE(city.width, cr::kScreenWidth);
    // The city must reach the bottom row and at least the screen's width. Together with the scroll
    // stopping at the right edge, that keeps both edges covered.
    EXPECT_GE(city_y + city.height, 200);
    for (const std::size_t lights : {images.value().lights_a, images.value().lights_b}) {
        EXPECT_EQ(library.at(lights).width, city.width);
        EXPECT_EQ(library.at(lights).height, city.height);
    }
    const gfx2d::Image& first = library.at(images.value().silhouette);
    // A silhouette pixel equal to the first frame's key would be transparent. Any such pixel in
    // the screen-wide area above city_y would leave old pixels showing.
    for (int f = 0; f <= cr::kLastSilhouetteFrame; ++f) {
        const gfx2d::Image& frame = library.at(images.value().silhouette + std::size_t(f));
        ASSERT_GE(frame.width, cr::kScreenWidth) << f;
        ASSERT_GE(frame.height, city_y) << f;
        const auto pixels = gfx2d::decode_image(frame);
        int holes = 0;
        for (int y = 0; y < city_y; ++y) {
            for (int x = 0; x < cr::kScreenWidth; ++x) holes += pixels[std::size_t(y * frame.width + x)] == first.key;
        }
        EXPECT_EQ(holes, 0) << "silhouette frame " << f << " leaves pixels above the city undrawn";
    }
}

TEST(CreditsGenerator, SameBytesOnEveryRun) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << kGenerator << " is not built";
    // Each run writes both credits.zil and zulogo.zil, and each of the two files must match byte
    // for byte across runs.
    const auto runs = scene_test::generate_twice(kGenerator, {"credits.zil", "zulogo.zil"});
    ASSERT_FALSE(runs[0][0].empty());
    EXPECT_TRUE(runs[0][0] == runs[1][0]);
    EXPECT_TRUE(runs[0][1] == runs[1][1]);
}

}  // namespace
