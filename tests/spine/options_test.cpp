// Command-line option scans.
#include <gtest/gtest.h>

#include <vector>

#include "core/spine/options.h"

namespace {

spine::ParsedOptions parse(std::vector<const char*> argv) {
    argv.insert(argv.begin(), "zu-sirel");
    return spine::parse_options(argv);
}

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
    };
    for (const Case& c : cases) {
        const spine::ParsedOptions parsed = parse(c.argv);
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_EQ(parsed.options.sound, c.sound);
        EXPECT_EQ(parsed.options.fullscreen, c.fullscreen);
        EXPECT_EQ(parsed.options.scale, c.scale) << (c.argv.empty() ? "" : c.argv.back());
    }
    EXPECT_FALSE(parse({"-scale", "0"}).warning.empty());
}

TEST(Options, FramesCaptureAndScene) {
    const auto parsed = parse({"-frames", "30", "-capture", "out", "-scene", "Land"});
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.capture, "out");
    EXPECT_EQ(parsed.options.scene, "Land");
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-help"}).options.help);
}

TEST(Options, BadValuesAreRefusedInOneLine) {
    for (const auto& argv : std::vector<std::vector<const char*>>{
             {"-frames"}, {"-frames", "x"}, {"-frames", "-1"}, {"-capture"}, {"-scene"}}) {
        const auto parsed = parse(argv);
        EXPECT_FALSE(parsed.error.empty()) << argv[0];
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

}  // namespace
