// Console commands: the tokeniser, the registry, the command buffer and the
// built-in waits.
#include "core/commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/text.h"

namespace core {
namespace {

constexpr char kSpace = ' ';
constexpr char kQuote = '"';
constexpr char kComment = '#';

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Whether `length` more bytes fit a buffer holding `used`: the capacity keeps
// one byte for the terminator the running line gets.
bool fits(std::size_t used, std::size_t length) { return used + length + 1 < kCommandBufferSize; }

// The end of the line starting at `at`, its line-end character included when
// it has one.
std::size_t line_end(std::string_view text, std::size_t at) {
    while (at < text.size() && !is_line_end(text[at])) ++at;
    return at < text.size() ? at + 1 : at;
}

}  // namespace

std::string_view arg(CommandArgs args, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= args.size()) return {};
    return args[static_cast<std::size_t>(i)];
}

TokenizedLine tokenize(std::string_view line) {
    TokenizedLine out;
    if (line.size() > kMaxLineLength) {
        out.too_long = true;
        return out;
    }
    std::size_t in = 0;
    std::size_t write = 0;
    while (static_cast<std::size_t>(out.written) < out.tokens.size()) {
        while (in < line.size() && line[in] == kSpace) ++in;
        if (in == line.size()) break;

        const bool quoted = line[in] == kQuote;
        if (quoted) ++in;
        const std::size_t start = write;
        while (in < line.size()) {
            const char c = line[in];
            if (c == kComment || (quoted ? c == kQuote : c == kSpace)) break;
            out.buffer[write++] = c;
            ++in;
        }
        if (quoted && in < line.size() && line[in] == kQuote) ++in;
        out.buffer[write++] = '\0';
        out.tokens[static_cast<std::size_t>(out.written)] =
            std::string_view(out.buffer.data() + start, write - 1 - start);
        ++out.written;

        if (in < line.size() && line[in] == kComment) break;
        ++out.count;
    }
    return out;
}

void CommandSystem::init() {
    m_used = 0;
    m_wait_frame = false;
    m_wait_time = 0.0;
    m_backlog.clear();
    m_backlog_at = 0;
    add("waitframe", nullptr, "wait a frame", [this](CommandArgs) { m_wait_frame = true; });
    add("wait", "<seconds>", "wait for specified seconds", [this](CommandArgs args) {
        if (args.size() != 2) return;
        const float seconds = parse_float(args[1]);
        if (!(seconds >= 0.0f)) return;  // negative, or not a number at all
        m_wait_time = seconds;
    });
}

void CommandSystem::shutdown() {
    m_commands.clear();
    m_used = 0;
    m_wait_frame = false;
    m_wait_time = 0.0;
    m_backlog.clear();
    m_backlog_at = 0;
}

bool CommandSystem::add(const char* name, const char* usage, const char* description,
                        CommandHandler handler) {
    if (find(name)) {
        log_print("cmd: command %s already exists\n", name);
        return false;
    }
    const auto at = std::find_if(m_commands.begin(), m_commands.end(), [&](const Command& c) {
        return compare_ignore_case(c.name, name) > 0;
    });
    m_commands.insert(at, Command{name, usage, description, std::move(handler)});
    return true;
}

const Command* CommandSystem::find(std::string_view name) const {
    for (const Command& command : m_commands) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

void CommandSystem::run_line(std::string_view line) {
    const TokenizedLine tokens = tokenize(line);
    if (tokens.too_long) {
        log_print("cmd: command string is too long\n");
        return;
    }
    // A name cut short by a comment is still looked up, with no arguments.
    if (tokens.written == 0 || tokens.tokens[0].empty()) return;
    const Command* command = find(tokens.tokens[0]);
    if (!command) {
        log_print("cmd: unknown command '%s'\n", tokens.tokens[0].data());
        return;
    }
    command->handler(tokens.args());
}

bool CommandSystem::queue_text(std::string_view text) {
    if (!m_backlog.empty()) {
        m_backlog.append(text);
        return true;
    }
    if (!fits(m_used, text.size())) return false;
    std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
    m_used += text.size();
    return true;
}

Status CommandSystem::queue_script(std::string_view file_name, std::string_view text) {
    if (m_backlog.empty() && fits(m_used, text.size())) {
        (void)queue_text(text);
        return success();
    }
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size(); ++line) {
        const std::size_t end = line_end(text, at);
        if (!fits(0, end - at)) {
            return Error{"cmd: '" + std::string(file_name) + "' (" + std::to_string(text.size()) +
                         " bytes) is refused: its line " + std::to_string(line) + " of " +
                         std::to_string(end - at) + " bytes does not fit the command buffer of " +
                         std::to_string(kCommandBufferSize) + " bytes"};
        }
        at = end;
    }
    // The script's first line must not join the end of a line already queued.
    if (m_backlog.empty() && m_used > 0 && !is_line_end(m_buffer[m_used - 1])) m_backlog = "\n";
    m_backlog.append(text);
    refill();
    return success();
}

void CommandSystem::refill() {
    while (m_backlog_at < m_backlog.size()) {
        const std::string_view rest(m_backlog);
        const std::size_t end = line_end(rest, m_backlog_at);
        const std::size_t length = end - m_backlog_at;
        if (!fits(m_used, length)) {
            if (m_used > 0) return;  // waits until running lines free the buffer
            // Only text queued behind a script gets here: queue_script
            // refuses a script with such a line.
            log_print("cmd: a queued line of %zu bytes does not fit the command buffer of %zu bytes; dropped\n",
                      length, kCommandBufferSize);
        } else {
            std::memcpy(m_buffer.data() + m_used, m_backlog.data() + m_backlog_at, length);
            m_used += length;
        }
        m_backlog_at = end;
    }
    m_backlog.clear();
    m_backlog_at = 0;
}

void CommandSystem::run_buffer() {
    m_wait_frame = false;
    m_wait_time = 0.0;
    refill();
    std::size_t pos = 0;
    for (;;) {
        while (pos < m_used) {
            std::size_t end = pos;
            while (end < m_used && !is_line_end(m_buffer[end])) ++end;
            std::size_t next = end;
            while (next < m_used && is_line_end(m_buffer[next])) ++next;

            // A handler may queue more text behind m_used; the line itself stays put.
            if (end > pos) run_line(std::string_view(m_buffer.data() + pos, end - pos));

            if (waiting()) {
                const std::size_t rest = m_used - next;
                std::memmove(m_buffer.data(), m_buffer.data() + next, rest);
                m_used = rest;
                refill();
                return;
            }
            pos = next;
        }
        m_used = 0;
        pos = 0;
        if (m_backlog.empty()) return;
        refill();
    }
}

void CommandSystem::tick(float dt) {
    if (m_wait_time > 0.0) {
        m_wait_time -= dt;
        return;
    }
    run_buffer();
}

bool CommandSystem::wait_outlasts_frames(float dt) const {
    return m_wait_time > 0.0 && m_wait_time - dt == m_wait_time;
}

void CommandSystem::queue_command_line(std::span<const char* const> argv) {
    if (m_used != 0 || !m_backlog.empty()) (void)queue_text("\n");
    const auto is_option = [](const char* text) { return text[0] == '-' || text[0] == '+'; };
    std::size_t queued = 0;
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const char* argument = argv[i];
        if (!is_option(argument) || !exists(argument + 1)) continue;
        const std::string_view name(argument + 1);

        if (argument[0] == '-') {
            // Queued whole or not at all: a line cut short would run as
            // another command; after the first that does not fit, none is
            // queued, so what runs keeps the command line's order.
            std::string line(name);
            for (std::size_t j = i + 1; j < argv.size() && !is_option(argv[j]); ++j) {
                line += ' ';
                line += argv[j];
            }
            // A line too long to run is refused now as it would be then,
            // instead of taking the room of lines that can run.
            if (line.size() > kMaxLineLength) {
                log_print("cmd: command string is too long\n");
                continue;
            }
            line += '\n';
            ++queued;
            if (dropped > 0 || !queue_text(line)) ++dropped;
            continue;
        }

        // "+name args": one line, run now; an over-long line is refused by
        // run_line like any other, and building it never overruns.
        std::array<char, kMaxLineLength + 1> line{};
        std::size_t length = 0;
        const auto append = [&](std::string_view text) {
            const std::size_t room = line.size() - length;
            const std::size_t n = std::min(room, text.size());
            std::memcpy(line.data() + length, text.data(), n);
            length += n;
        };
        append(name);
        for (std::size_t j = i + 1; j < argv.size() && !is_option(argv[j]); ++j) {
            append(" ");
            append(argv[j]);
        }
        run_line(std::string_view(line.data(), length));
    }
    if (dropped > 0) {
        log_print("cmd: the command buffer is full: %zu of the command line's %zu queued commands were dropped\n",
                  dropped, queued);
    }
}

CommandSystem& commands() {
    static CommandSystem system;
    return system;
}

}  // namespace core
