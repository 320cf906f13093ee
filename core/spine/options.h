// The command line's options. Every scan walks all arguments and compares
// whole arguments exactly; console commands given with "-" or "+" are the
// command system's business, not this file's.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace spine {

constexpr int kDefaultScale = 2;
constexpr int kMaxScale = 64;

struct Options {
    bool sound = true;
    bool fullscreen = false;
    int scale = kDefaultScale;
    std::optional<long> frames;  // leave the frame loop after this many frames
    std::optional<std::string> capture;  // a directory of frames, or a video file
    std::optional<std::string> scene;    // the effect to start at
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;    // a bad argument: one line, then exit code 1
    std::string warning;  // a value that was mended, e.g. a scale below 1
};

ParsedOptions parse_options(std::span<const char* const> argv);

// The usage text printed by "-help".
const char* usage_text();

}  // namespace spine
