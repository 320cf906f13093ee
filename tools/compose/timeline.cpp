// Reads the scene starts and the end time out of the configuration script.
#include "tools/compose/timeline.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "core/commands.h"
#include "tools/compose/score.h"
#include "tools/compose/song.h"

namespace compose {
namespace {

constexpr std::string_view set_time_command = "effect_setTime";
constexpr std::string_view end_time_command = "demo_setEndTime";
// A line with the right command word but a different token count matches neither branch below and
// is ignored, not reported.
constexpr std::size_t set_time_tokens = 4;  // command, effect, order, row
constexpr std::size_t end_time_tokens = 3;  // command, order, row

// from_chars must consume the whole token, so "12x" fails. A leading '-' parses but is then
// rejected by the sign check, so "-3" fails too.
bool parse_number(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

// Orders run 0 to order_count - 1, so "19 0" is outside the module, while "18 0" passes if
// rows_per_pattern allows row 0.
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

// Orders are compared first and rows only within one order, so 2:63 comes before 3:0.
bool before(const Position& a, const Position& b) { return a.order < b.order || (a.order == b.order && a.row < b.row); }

}  // namespace

core::Result<Timeline> parse_timeline(std::string_view script) {
    Timeline timeline;
    bool has_end = false;
    int line_number = 0;
    std::size_t at = 0;
    // Using <= gives a final line without a trailing line feed its own pass. An empty script still
    // makes one pass over empty text.
    while (at <= script.size()) {
        const std::size_t stop = std::min(script.find('\n', at), script.size());
        const std::string_view text = script.substr(at, stop - at);
        // After the last line, at is size + 1, which ends the loop.
        at = stop + 1;
        ++line_number;
        // The demo's console ends a line at a carriage return too, and cuts
        // it into tokens with the tokeniser used here; a line too long to
        // run is skipped, as the console skips it.
        for (std::size_t from = 0; from <= text.size();) {
            // Pieces split at carriage returns share the line number counted by line feeds. A
            // "\r\n" ending leaves an empty last piece, which yields no tokens.
            const std::size_t end = std::min(text.find('\r', from), text.size());
            const core::TokenizedLine line = core::tokenize(text.substr(from, end - from));
            from = end + 1;
            const core::CommandArgs tokens = line.args();
            if (line.too_long) continue;
            if (tokens.size() == set_time_tokens && tokens[0] == set_time_command) {
                auto p = parse_position(tokens[2], tokens[3], line_number);
                if (!p) return core::Error{p.error()};
                // Duplicate starts for one effect are all kept, in script order.
                timeline.starts.push_back({std::string(tokens[1]), p.value()});
            } else if (tokens.size() == end_time_tokens && tokens[0] == end_time_command) {
                auto p = parse_position(tokens[1], tokens[2], line_number);
                if (!p) return core::Error{p.error()};
                // A later end line replaces an earlier one. Starts are checked against the final
                // end only after the whole script is read.
                timeline.end = p.value();
                has_end = true;
            }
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
    // Binary mode keeps carriage returns, so parse_timeline splits lines exactly as the console
    // does.
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::Error{"cannot read timeline '" + path + "'"};
    std::ostringstream text;
    text << in.rdbuf();
    auto timeline = parse_timeline(text.str());
    if (!timeline) return core::Error{"timeline '" + path + "': " + timeline.error()};
    return timeline;
}

}  // namespace compose
