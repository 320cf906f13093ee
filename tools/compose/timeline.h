// The demo's timeline as the composer reads it from the configuration
// script: where each scene starts and where the demo ends. The music marks
// those positions, so the script is read rather than its positions copied.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace compose {

struct Position {
    int order = 0;
    int row = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

struct SceneStart {
    std::string effect;  // as written in the script
    Position at;
};

struct Timeline {
    std::vector<SceneStart> starts;  // in script order
    Position end;                    // "demo_setEndTime"
};

// Reads the "effect_setTime <effect> <order> <row>" and
// "demo_setEndTime <order> <row>" lines of a script; every other line is
// left to the demo. Lines end at a line feed or a carriage return and are
// cut into tokens by the console's own tokeniser (core::tokenize), so the
// composer reads the timeline exactly as the demo does.
// Fails with the line number on a bad number, a position outside the
// module, a script without an end time, or an end time before a start.
core::Result<Timeline> parse_timeline(std::string_view script);

// parse_timeline on the file at path; the message names the file.
core::Result<Timeline> load_timeline(const std::string& path);

}  // namespace compose
