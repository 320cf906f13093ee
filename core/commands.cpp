// Console commands: the tokeniser, the registry, the command buffer and the
// built-in waits.
#include "core/commands.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/text.h"

namespace core {
namespace {

constexpr char kSpace = ' ';
constexpr char kQuote = '"';
constexpr char kComment = '#';

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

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
    m_wait_time = 0.0f;
    add("waitframe", nullptr, "wait a frame", [this](CommandArgs) { m_wait_frame = true; });
    add("wait", "<seconds>", "wait for specified seconds", [this](CommandArgs args) {
        if (args.size() != 2) return;
        const float seconds = parse_float(args[1]);
        if (seconds < 0.0f) return;
        m_wait_time = seconds;
    });
}

void CommandSystem::shutdown() {
    m_commands.clear();
    m_used = 0;
    m_wait_frame = false;
    m_wait_time = 0.0f;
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

void CommandSystem::queue_text(std::string_view text) {
    if (m_used + text.size() + 1 >= kCommandBufferSize) return;
    std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
    m_used += text.size();
}

void CommandSystem::run_buffer() {
    m_wait_frame = false;
    m_wait_time = 0.0f;
    std::size_t pos = 0;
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
            return;
        }
        pos = next;
    }
    m_used = 0;
}

void CommandSystem::tick(float dt) {
    if (m_wait_time > 0.0f) {
        m_wait_time -= dt;
        return;
    }
    run_buffer();
}

void CommandSystem::queue_command_line(std::span<const char* const> argv) {
    if (m_used != 0) queue_text("\n");
    const auto is_option = [](const char* text) { return text[0] == '-' || text[0] == '+'; };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const char* argument = argv[i];
        if (!is_option(argument) || !exists(argument + 1)) continue;
        const std::string_view name(argument + 1);

        if (argument[0] == '-') {
            queue_text(name);
            for (std::size_t j = i + 1; j < argv.size() && !is_option(argv[j]); ++j) {
                queue_text(" ");
                queue_text(argv[j]);
            }
            queue_text("\n");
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
}

CommandSystem& commands() {
    static CommandSystem system;
    return system;
}

}  // namespace core
