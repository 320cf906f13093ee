// Command-line option scans.
#include "spine/options.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace spine {
namespace {

// takes_value tells unknown_arguments to skip the word after the option. The table holds only the
// names that this scan and nearest_option recognise.
struct OptionName {
    std::string_view name;
    bool takes_value;
};
// The order matters to nearest_option, which suggests the first entry within one edit.
constexpr OptionName kOptions[] = {
    {"-nosound", false}, {"-fullscreen", false}, {"-scale", true}, {"-frames", true},
    {"-capture", true},  {"-scene", true},       {"-help", false}, {"--help", false},
    {"-benchmark", false}, {"-dev", false},        {"-overlay", false},
    {"-config", true},
};

// An exact, case-sensitive match; near misses are left to nearest_option.
const OptionName* find_option(std::string_view argument) {
    for (const OptionName& option : kOptions) {
        if (option.name == argument) return &option;
    }
    return nullptr;
}

// Folds ASCII letters only; other bytes compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `a` becomes `b` by at most one edit: a character inserted,
// deleted or replaced, or two neighbours swapped. Letter case is no edit.
bool within_one_edit(std::string_view a, std::string_view b) {
    // After the swap, `a` is never longer than `b`, so the cases below only need to handle an
    // insertion into `a`.
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = 0;
    while (i < a.size() && lower(a[i]) == lower(b[i])) ++i;
    if (i == a.size()) return true;  // equal, or b has one more at the end
    const auto same = [](std::string_view x, std::string_view y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) { return lower(p) == lower(q); });
    };
    // "-frmes" against "-frames": the first difference is at i = 3, and "mes" matches the rest of
    // "-frames" after skipping its 'a'.
    if (a.size() < b.size()) return same(a.substr(i), b.substr(i + 1));  // one inserted
    // "-scele" against "-scale": the mismatch at i = 4 is dropped and "e" matches "e".
    if (same(a.substr(i + 1), b.substr(i + 1))) return true;               // one replaced
    // "-sacle" against "-scale": at i = 2, 'a' and 'c' are crossed, and "le" matches "le".
    return i + 1 < a.size() && lower(a[i]) == lower(b[i + 1]) && lower(a[i + 1]) == lower(b[i]) &&
           same(a.substr(i + 2), b.substr(i + 2));  // two swapped
}

// Known options also begin with '-', so unknown_arguments tests for them before treating a word as
// a command.
bool begins_command(const char* argument) { return argument[0] == '-' || argument[0] == '+'; }

std::optional<long> parse_whole_number(const char* text) {
    char* end = nullptr;
    // A number too large for a long is still a whole number: strtol gives
    // the end of the range, and the caller clamps it like any other.
    const long value = std::strtol(text, &end, 10);
    // An empty text, one without digits, or one with anything after the digits (such as "3x") is
    // not a number.
    if (end == text || *end != '\0') return std::nullopt;
    return value;
}

// The argument after the last occurrence of `option`: none when the option
// is absent; an empty string when nothing follows it.
std::optional<std::string> value_after(std::span<const char* const> argv, std::string_view option) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        // A later occurrence overwrites an earlier one, so "-frames 5 -frames 9" yields "9". An
        // option in the last place yields "", which each caller rejects or reports.
        if (argv[i] == option) value = i + 1 < argv.size() ? argv[i + 1] : "";
    }
    return value;
}

}  // namespace

// The flags are set first, in one pass. The options with values are checked in a fixed order, and
// the first one that fails returns with only the options read before it set.
ParsedOptions parse_options(std::span<const char* const> argv) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-nosound") options.sound = false;
        if (argument == "-fullscreen") options.fullscreen = true;
        if (argument == "-benchmark") options.benchmark = true;
        if (argument == "-dev") options.dev = true;
        if (argument == "-overlay") options.overlay = true;
        if (argument == "-help" || argument == "--help") options.help = true;
    }
    // "-scale" as the last argument is ignored.
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (std::string_view(argv[i]) != "-scale") continue;
        if (i + 1 == argv.size()) {
            parsed.warnings.push_back("-scale without a number is ignored; the scale stays " +
                                      std::to_string(options.scale));
            continue;
        }
        const auto scale = parse_whole_number(argv[i + 1]);
        // "-scale abc", "-scale 0" and "-scale -2" all fall back to 1 with a warning instead of
        // stopping the run.
        if (!scale || *scale < 1) {
            parsed.warnings.push_back(std::string("-scale '") + argv[i + 1] +
                                      "' is not a whole number of at least 1; using 1");
            options.scale = 1;
        } else if (*scale > kMaxScale) {
            parsed.warnings.push_back(std::string("-scale ") + argv[i + 1] + " is more than " +
                                      std::to_string(kMaxScale) + ", the largest window the video system makes; using " +
                                      std::to_string(kMaxScale));
            options.scale = kMaxScale;
        } else {
            options.scale = static_cast<int>(*scale);
        }
    }
    if (const auto frames = value_after(argv, "-frames")) {
        const auto count = parse_whole_number(frames->c_str());
        // A trailing "-frames" yields "", which fails to parse and reaches this error. A number
        // too large for a long is accepted at the end of the range.
        if (!count || *count < 0) {
            parsed.error = "-frames needs a whole number of frames (0 or more)";
            return parsed;
        }
        options.frames = *count;
    }
    options.capture = value_after(argv, "-capture");
    if (options.capture && options.capture->empty()) {
        parsed.error = "-capture needs a directory or a video file name";
        return parsed;
    }
    // Checked only after "-frames" has parsed, so a bad frame count is reported first.
    if (options.benchmark && options.capture) {
        parsed.error = "-benchmark writes nothing and times every frame; it does not go with -capture";
        return parsed;
    }
    if (options.overlay && !options.dev) {
        parsed.error = "-overlay shows the demo maker's overlay; it goes with -dev";
        return parsed;
    }
    options.config = value_after(argv, "-config");
    if (options.config && options.config->empty()) {
        parsed.error = "-config needs the path of a configuration script";
        return parsed;
    }
    options.scene = value_after(argv, "-scene");
    if (options.scene && options.scene->empty()) {
        parsed.error = "-scene needs the name of a scene";
        return parsed;
    }
    return parsed;
}

// Starts at index 1 to skip the program's name. An option that takes a value consumes the next
// word, even one that begins with '-'.
std::vector<std::string> unknown_arguments(std::span<const char* const> argv,
                                           const std::function<bool(std::string_view)>& is_command) {
    std::vector<std::string> unknown;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (const OptionName* option = find_option(argv[i])) {
            if (option->takes_value) ++i;
            continue;
        }
        // A word such as "+set" whose name after the sign is a command takes all the following
        // words until the next '-' or '+'. "+set computer_title_y 40" therefore consumes three
        // words.
        if (begins_command(argv[i]) && is_command(argv[i] + 1)) {
            while (i + 1 < argv.size() && !begins_command(argv[i + 1])) ++i;
            continue;
        }
        unknown.emplace_back(argv[i]);
    }
    return unknown;
}

std::optional<std::string_view> nearest_option(std::string_view argument) {
    // Without this, "-" alone or an empty argument could be taken as one edit away from a short
    // name.
    if (argument.size() < 2) return std::nullopt;  // "-" alone is one edit from nothing useful
    for (const OptionName& option : kOptions) {
        // Case is ignored, so "-Dev" suggests "-dev".
        if (within_one_edit(argument, option.name)) return option.name;
    }
    return std::nullopt;
}

// `scenes` is a list of names separated by spaces. Each name joins the current line unless that
// would pass kWidth columns, in which case the line is closed and a new line starts at kIndent.
std::string usage_text(std::string_view scenes) {
    // The scene names, wrapped under the option's description.
    constexpr std::string_view kIndent = "                  ";
    constexpr std::size_t kWidth = 78;
    std::string scene_list;
    std::string line = std::string(kIndent) + "the scenes in timeline order:";
    for (std::size_t at = 0; at < scenes.size();) {
        std::size_t end = scenes.find(' ', at);
        if (end == std::string_view::npos) end = scenes.size();
        const std::string_view word = scenes.substr(at, end - at);
        if (line.size() + 1 + word.size() > kWidth) {
            scene_list += line + "\n";
            line = kIndent;
        } else {
            line += ' ';
        }
        line += word;
        // Steps past the space. After the last name, `end` is the size, so `at` passes it and the
        // loop stops.
        at = end + 1;
    }
    // With no scenes, even the heading line is left out.
    if (!scenes.empty()) scene_list += line + "\n";
    // The scene list goes directly under the "-scene" line, the option it belongs to.
    return "usage: zu-sirel [options] [-command args...] [+command args...]\n"
           "\n"
           "options:\n"
           "  -nosound        play silently; the timeline runs unchanged (needed\n"
           "                  on a machine without a sound card)\n"
           "  -fullscreen     cover the screen (keeps the aspect; scale 1)\n"
           "  -scale N        window scale, a whole number from 1 to 51 (default 2)\n"
           "  -frames N       leave after N frames\n"
           "  -scene NAME     start at the scene NAME, with the music at its start\n" +
           scene_list +
           "  -capture PATH   write every picture and the sound, exactly and\n"
           "                  repeatably: PATH ending in .mp4, .mkv or .webm is a\n"
           "                  video (needs ffmpeg), any other PATH a directory of\n"
           "                  PNG frames with audio.wav; timeline.tsv goes beside\n"
           "  -benchmark      run without showing or sleeping, time every frame of\n"
           "                  every scene and print a table of the times at the end\n"
           "  -config PATH    read the configuration script from the file PATH\n"
           "                  instead of the pack (start from content/demo.cfg)\n"
           "  -dev            the demo maker's mode: Space pauses, Right/Left step a\n"
           "                  row (with Shift a pattern), Up/Down jump to the next/\n"
           "                  previous scene, Home to the start, F1 shows the\n"
           "                  overlay, F2 reads -config's file again (so does a save)\n"
           "  -overlay        with -dev: the overlay from the start, and in a capture\n"
           "  -help, --help   print this text\n"
           "\n"
           "console commands:\n"
           "  -name args...   queue the console command 'name' with its arguments;\n"
           "                  it runs at the first frame\n"
           "  +name args...   run the console command 'name' at once, after the\n"
           "                  configuration script and before the scenes load\n"
           "  The arguments of a command are the words after it up to the next\n"
           "  word that begins with '-' or '+'. Examples:\n"
           "    zu-sirel -scene Computer +set computer_title_y 40\n"
           "    zu-sirel +effect_setFirst Land\n"
           "  +cvarlist PREFIX lists the settings (cvars) whose names begin with\n"
           "  PREFIX, with their values, defaults and descriptions, e.g.\n"
           "    zu-sirel +cvarlist tun3d\n";
}

}  // namespace spine
