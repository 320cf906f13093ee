// Command-line option scans.
#include <gtest/gtest.h>

#include <vector>

#include "spine/options.h"

namespace {

// parse_options takes the whole argv, so the program name is put in front as argv[0].
spine::ParsedOptions parse(std::vector<const char*> argv) {
    argv.insert(argv.begin(), "zu-sirel");
    return spine::parse_options(argv);
}

// Every option is looked for across all arguments, so one word can be an option's value and an
// option at once, as with -scale -nosound. The scale defaults to 2, falls to 1 for zero, negative
// or non-numeric text, takes the last -scale given, and is capped at 51: with the 320 × 200
// picture, 51 × 320 = 16,320 pixels fits within 16,384 and 52 × 320 = 16,640 does not.
TEST(Options, ScansEachOptionOverAllArguments) {
    struct Case {
        std::vector<const char*> argv;
        bool sound, fullscreen;
        int scale;
    };
    const Case cases[] = {
        {{}, true, false, 2},
        {{"-scale"}, true, false, 2},                        // last argument: ignored
        {{"-scale", "3", "-fullscreen"}, true, true, 3},     // the window forces 1 itself
        {{"-NOSOUND"}, true, false, 2},                      // exact, with case
        {{"-scale", "-nosound"}, false, false, 1},           // "-nosound" is also the scale text
        {{"-scale", "0"}, true, false, 1},
        {{"-scale", "-4"}, true, false, 1},
        {{"-scale", "4x"}, true, false, 1},
        {{"-scale", "2", "-scale", "5"}, true, false, 5},
        {{"-scale", "51"}, true, false, 51},
        {{"-scale", "52"}, true, false, 51},                 // no window side over 16,384 pixels
        {{"-scale", "100"}, true, false, 51},
        {{"-scale", "99999999999999999999"}, true, false, 51},   // beyond a long: still the top
        {{"-scale", "-99999999999999999999"}, true, false, 1},
    };
    // Nothing about the scale is an error; a mended or ignored scale is only reported as a
    // warning.
    for (const Case& c : cases) {
        const spine::ParsedOptions parsed = parse(c.argv);
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_EQ(parsed.options.sound, c.sound);
        EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
        EXPECT_EQ(parsed.options.scale, c.scale) << (c.argv.empty() ? "" : c.argv.back());
    }
}

// A valid scale warns of nothing; any other gives exactly one line saying what was done, such as
// the value used, the cap exceeded, or the scale kept when -scale has no value.
TEST(Options, EveryMendedOrIgnoredScaleSaysSoInOneLine) {
    struct Case {
        std::vector<const char*> argv;
        const char* note;  // a piece of the one line, or none
    };
    const Case cases[] = {
        {{"-scale", "3"}, nullptr},
        {{"-scale", "51"}, nullptr},
        {{"-scale", "0"}, "using 1"},
        {{"-scale", "64"}, "-scale 64 is more than 51"},
        {{"-scale", "99999999999999999999"}, "-scale 99999999999999999999 is more than 51"},
        {{"-scale"}, "the scale stays 2"},
        {{"-scale", "3", "-scale"}, "the scale stays 3"},
    };
    for (const Case& c : cases) {
        const auto warnings = parse(c.argv).warnings;
        if (!c.note) {
            EXPECT_TRUE(warnings.empty()) << c.argv[1];
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.argv.back();
        EXPECT_NE(warnings[0].find(c.note), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
    }
}

// An argument is unknown when it neither names an option nor, after a + or -, a command; the words
// after a command belong to it, while the words after an unknown name, like the 5 after -frame,
// are reported with it.
TEST(Options, UnknownArgumentsAreThoseNoOptionOrCommandTakes) {
    // Only set and demo_start count as commands here.
    const auto is_command = [](std::string_view name) { return name == "set" || name == "demo_start"; };
    struct Case {
        std::vector<const char*> argv;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {{}, {}},
        {{"-nosound", "-scale", "3", "-frames", "5", "-capture", "out", "-scene", "Land", "-fullscreen"}, {}},
        {{"-benchmark", "-scene", "Land"}, {}},
        {{"-frame", "5"}, {"-frame", "5"}},                      // a typo, and the value it was meant to take
        {{"-captur", "dir", "-nosond"}, {"-captur", "dir", "-nosond"}},
        {{"+set", "a", "1", "-demo_start", "-frames", "2"}, {}},  // commands keep their words
        {{"+set", "a", "1", "stray", "+nope", "x"}, {"+nope", "x"}},
        {{"-scale", "-nosound"}, {}},                            // "-nosound" is the scale text and an option
        {{"-scale"}, {}},
        {{"lonely"}, {"lonely"}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.argv;
        argv.insert(argv.begin(), "zu-sirel");
        EXPECT_EQ(spine::unknown_arguments(argv, is_command), c.unknown) << (c.argv.empty() ? "" : c.argv[0]);
    }
}

// Value options keep their text as given, help answers to both -help and --help, and benchmark is
// false unless asked for.
TEST(Options, FramesCaptureAndScene) {
    const auto parsed = parse({"-frames", "30", "-capture", "out", "-scene", "Land"});
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.capture, "out");
    EXPECT_EQ(parsed.options.scene, "Land");
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-help"}).options.help);
    EXPECT_TRUE(parse({"-frames", "3", "-benchmark"}).options.benchmark);
    EXPECT_FALSE(parse({"-frames", "3"}).options.benchmark);
}

// These are errors, not warnings: a value option with no value, a frame count that is not a
// non-negative number, or -benchmark together with -capture.
TEST(Options, BadValuesAreRefusedInOneLine) {
    for (const auto& argv : std::vector<std::vector<const char*>>{
             {"-frames"}, {"-frames", "x"}, {"-frames", "-1"}, {"-capture"}, {"-scene"},
             {"-benchmark", "-capture", "out"}}) {
        const auto parsed = parse(argv);
        EXPECT_FALSE(parsed.error.empty()) << argv[0];
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

// An argument maps to an option one edit away, where an edit is a dropped, added or changed letter
// or two neighbours swapped; letter case does not count, and --frames is one added dash. -sacel
// needs two swaps and -nosoundd5 two added letters, so neither maps, and short or non-option words
// such as -, 5 or +set map to none.
TEST(Options, AnArgumentOneEditFromAnOptionIsTakenForIt) {
    struct Case {
        const char* argument;
        const char* meant;  // or none
    };
    const Case cases[] = {
        {"-frame", "-frames"},         // a letter dropped at the end
        {"-nosond", "-nosound"},       // a letter dropped inside
        {"-captur", "-capture"},
        {"-scenes", "-scene"},         // a letter added
        {"-fulscreen", "-fullscreen"},
        {"-sclae", "-scale"},          // two neighbours swapped
        {"-benchmerk", "-benchmark"},  // a letter changed
        {"-Frames", "-frames"},        // letter case is no edit
        {"-NOSOUND", "-nosound"},
        {"--frames", "-frames"},
        {"-help", "-help"},
        {"-hlp", "-help"},
        {"-fr", nullptr},              // too far from everything
        {"-nosoundd5", nullptr},
        {"-sacel", nullptr},           // two swaps from "-scale"
        {"-", nullptr},
        {"", nullptr},
        {"5", nullptr},
        {"+set", nullptr},
    };
    for (const Case& c : cases) {
        const auto meant = spine::nearest_option(c.argument);
        if (!c.meant) {
            EXPECT_FALSE(meant) << c.argument << " -> " << *meant;
            continue;
        }
        ASSERT_TRUE(meant) << c.argument;
        EXPECT_EQ(*meant, c.meant) << c.argument;
    }
}

// The scene list goes between the -scene and -capture entries, wrapped so no line passes 78
// characters, and an empty list leaves it out without touching the rest.
TEST(Options, UsageListsTheScenesItIsGivenWrappedUnderScene) {
    const std::string scenes = "Credits, Room, Computer, Tun3d, Planet, Tokamak, Sirel, RoomSirel, Land, Explode, "
                               "Twister, Final";
    const std::string usage = spine::usage_text(scenes);
    const std::size_t at = usage.find("in timeline order: Credits, Room,");
    ASSERT_NE(at, std::string::npos) << usage;
    EXPECT_GT(at, usage.find("-scene NAME")) << usage;
    EXPECT_LT(at, usage.find("-capture PATH")) << usage;
    std::size_t words = 0;
    for (std::size_t line = 0; line < usage.size();) {
        const std::size_t end = usage.find('\n', line);
        EXPECT_LE(end - line, 78u) << usage.substr(line, end - line);
        line = end + 1;
    }
    // Final followed by a newline shows the list ends with the last name and no trailing comma;
    // the other names only need to appear somewhere.
    for (const char* name : {"Credits,", "RoomSirel,", "Twister,", "Final\n"}) words += usage.find(name) != std::string::npos;
    EXPECT_EQ(words, 4u) << usage;
    // Without the pack there is no list, and the rest of the usage stands.
    const std::string bare = spine::usage_text("");
    EXPECT_EQ(bare.find("timeline order"), std::string::npos);
    EXPECT_NE(bare.find("-scene NAME"), std::string::npos);
    EXPECT_NE(bare.find("-nosound"), std::string::npos);
}

}  // namespace
