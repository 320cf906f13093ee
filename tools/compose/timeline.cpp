// Reads the scene starts and the end time out of the configuration script.
#include "tools/compose/timeline.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "tools/compose/score.h"
#include "tools/compose/song.h"

namespace compose {
namespace {

constexpr std::string_view set_time_command = "effect_setTime";
constexpr std::string_view end_time_command = "demo_setEndTime";
constexpr std::size_t set_time_tokens = 4;  // command, effect, order, row
constexpr std::size_t end_time_tokens = 3;  // command, order, row

// The script's own tokens: spaces split, a leading double quote keeps
// spaces until the closing one, "#" ends the line.
std::vector<std::string_view> tokens_of(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        if (at >= line.size() || line[at] == '#') break;
        const bool quoted = line[at] == '"';
        if (quoted) ++at;
        const std::size_t begin = at;
        while (at < line.size() && line[at] != '#' && line[at] != '"' &&
               (quoted || (line[at] != ' ' && line[at] != '\t' && line[at] != '\r'))) {
            ++at;
        }
        out.push_back(line.substr(begin, at - begin));
        if (quoted && at < line.size() && line[at] == '"') ++at;
    }
    return out;
}

bool parse_number(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

core::Result<Position> parse_position(std::string_view order, std::string_view row, int line_number) {
    Position p;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (!parse_number(order, p.order) || !parse_number(row, p.row)) {
        return core::Error{where + "'" + std::string(order) + " " + std::string(row) + "' is not an order and a row"};
    }
    if (p.order >= order_count || p.row >= rows_per_pattern) {
        return core::Error{where + "position " + std::to_string(p.order) + ":" + std::to_string(p.row) +
                           " lies outside the module"};
    }
    return p;
}

bool before(const Position& a, const Position& b) { return a.order < b.order || (a.order == b.order && a.row < b.row); }

}  // namespace

core::Result<Timeline> parse_timeline(std::string_view script) {
    Timeline timeline;
    bool has_end = false;
    int line_number = 0;
    std::size_t at = 0;
    while (at <= script.size()) {
        const std::size_t stop = std::min(script.find('\n', at), script.size());
        const std::vector<std::string_view> tokens = tokens_of(script.substr(at, stop - at));
        at = stop + 1;
        ++line_number;
        if (tokens.size() == set_time_tokens && tokens[0] == set_time_command) {
            auto p = parse_position(tokens[2], tokens[3], line_number);
            if (!p) return core::Error{p.error()};
            timeline.starts.push_back({std::string(tokens[1]), p.value()});
        } else if (tokens.size() == end_time_tokens && tokens[0] == end_time_command) {
            auto p = parse_position(tokens[1], tokens[2], line_number);
            if (!p) return core::Error{p.error()};
            timeline.end = p.value();
            has_end = true;
        }
    }
    if (!has_end) return core::Error{"no demo_setEndTime line: the demo never ends"};
    for (const SceneStart& s : timeline.starts) {
        if (!before(s.at, timeline.end)) {
            return core::Error{s.effect + " starts at " + std::to_string(s.at.order) + ":" + std::to_string(s.at.row) +
                               ", not before the end"};
        }
    }
    return timeline;
}

core::Result<Timeline> load_timeline(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::Error{"cannot read timeline '" + path + "'"};
    std::ostringstream text;
    text << in.rdbuf();
    auto timeline = parse_timeline(text.str());
    if (!timeline) return core::Error{"timeline '" + path + "': " + timeline.error()};
    return timeline;
}

}  // namespace compose
