// Console commands and the command buffer.
//
// The demo is steered by command lines: the configuration script in the pack
// and the commands given on the command line. A line is tokenised into a
// name and arguments and runs the command of that name at once; queued lines
// wait in the command buffer, which the frame loop runs once per frame and
// which "wait" and "waitframe" pause, so a script can spread its commands
// over time.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace core {

// A command's arguments: index 0 is the command's name.
using CommandArgs = std::span<const std::string_view>;
using CommandHandler = std::function<void(CommandArgs)>;

// Argument i, or the empty string when i is out of range.
std::string_view arg(CommandArgs args, int i);

// Longest line that runs; longer ones are refused with a message.
constexpr std::size_t kMaxLineLength = 382;
constexpr std::size_t kArgumentBufferSize = 384;
constexpr std::size_t kCommandBufferSize = 8192;

// One line cut into tokens. Tokens are separated by spaces (0x20 only); a
// double quote opens a quoted token, which may hold spaces, at the start of
// a token; "#" ends a token anywhere, and the rest of the line is a comment:
// the token it ends is written but not counted.
struct TokenizedLine {
    std::array<char, kArgumentBufferSize> buffer{};
    std::array<std::string_view, kArgumentBufferSize / 2> tokens{};
    int count = 0;       // tokens counted
    int written = 0;     // tokens written, the uncounted one before "#" included
    bool too_long = false;

    CommandArgs args() const { return {tokens.data(), static_cast<std::size_t>(count)}; }
};

TokenizedLine tokenize(std::string_view line);

struct Command {
    const char* name = nullptr;         // caller's static string
    const char* usage = nullptr;        // argument synopsis, or none
    const char* description = nullptr;  // one-line help, or none
    CommandHandler handler;
};

class CommandSystem {
public:
    // Registers the built-ins "waitframe" and "wait".
    void init();
    // Forgets every command and empties the buffer.
    void shutdown();

    // Adds a command; a name that is already registered is refused with
    // "cmd: command %s already exists\n" and false.
    bool add(const char* name, const char* usage, const char* description, CommandHandler handler);
    // Exact, case-sensitive lookup.
    const Command* find(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name) != nullptr; }

    // Tokenises the line and runs its command at once.
    void run_line(std::string_view line);

    // Appends text to the buffer; text that does not fit is dropped whole.
    void queue_text(std::string_view text);
    // Runs queued lines until the buffer is empty or a wait stops it.
    void run_buffer();
    // Once per frame: counts a pending wait down, or runs the buffer.
    void tick(float dt);
    // Arguments "-name args..." queue a line; "+name args..." run at once.
    // Arguments that name no registered command are skipped.
    void queue_command_line(std::span<const char* const> argv);

    std::string_view buffered() const { return {m_buffer.data(), m_used}; }
    float wait_time() const { return m_wait_time; }
    bool waiting_for_frame() const { return m_wait_frame; }

private:
    bool waiting() const { return m_wait_frame || m_wait_time > 0.0f; }

    // Kept in name order without regard to case; lookup stays exact.
    std::vector<Command> m_commands;
    std::array<char, kCommandBufferSize> m_buffer{};
    std::size_t m_used = 0;
    bool m_wait_frame = false;
    float m_wait_time = 0.0f;
};

// The program's one command system.
CommandSystem& commands();

}  // namespace core
