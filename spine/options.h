// The command line's options. Every scan walks all arguments and compares
// whole arguments exactly; console commands given with "-" or "+" are the
// command system's business, not this file's.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spine {

constexpr int kDefaultScale = 2;
// SDL makes no window side longer than 16,384 pixels: 51 × 320 is the
// widest picture that fits.
constexpr int kMaxScale = 51;

struct Options {
    bool sound = true;
    bool fullscreen = false;
    int scale = kDefaultScale;
    std::optional<long> frames;  // leave the frame loop after this many frames
    std::optional<std::string> capture;  // a directory of frames, or a video file
    std::optional<std::string> scene;    // the effect to start at
    bool benchmark = false;              // time every frame, print a table at the end
    bool dev = false;                    // the demo maker's mode: keys, exact jumps, overlay
    bool overlay = false;                // the mode's overlay on from the start, and in a capture
    std::optional<std::string> config;   // the configuration script from this file instead of the pack
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;                  // a bad argument: one line, then exit code 1
    std::vector<std::string> warnings;  // values that were mended or ignored, one line each
};

ParsedOptions parse_options(std::span<const char* const> argv);

// The arguments the program skips, in order: everything but argument 0,
// the options and their values, and the console commands named with "-" or
// "+" (`is_command` tells which names are registered) with the words that
// follow them up to the next word beginning with "-" or "+".
std::vector<std::string> unknown_arguments(std::span<const char* const> argv,
                                           const std::function<bool(std::string_view)>& is_command);

// The option an unknown argument most likely meant: one whose name is one
// edit (a letter added, dropped, changed, or two neighbours swapped) away,
// letter case aside. Nothing when no option is that close.
std::optional<std::string_view> nearest_option(std::string_view argument);

// The usage text printed by "-help"; `scenes` (the scene names in timeline
// order, or empty when the pack cannot be read) is listed under -scene.
std::string usage_text(std::string_view scenes);

}  // namespace spine
