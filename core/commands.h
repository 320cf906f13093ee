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
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"  // core::Status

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

    // Appends text to the buffer and returns true, or returns false and
    // appends nothing when it does not fit. While a script waits outside the
    // buffer (queue_script), the text goes behind it instead, so it still
    // runs after the script's last line, and true comes back.
    bool queue_text(std::string_view text);
    // Queues a whole script. One that fits goes into the buffer at once; a
    // longer one waits outside and enters the buffer line by line as running
    // lines frees it, so it runs whole, in order. Refused, with nothing
    // queued, when one of its lines cannot fit even an empty buffer:
    // "cmd: '<file>' (<size> bytes) ..." naming the line and both sizes.
    Status queue_script(std::string_view file_name, std::string_view text);
    // Runs queued lines until the buffer and the script behind it are empty
    // or a wait stops it.
    void run_buffer();
    // Once per frame: counts a pending wait down, or runs the buffer.
    void tick(float dt);
    // Arguments "-name args..." queue a line; "+name args..." run at once.
    // Arguments that name no registered command are skipped. Lines that no
    // longer fit the buffer are dropped, together with every queued line
    // after them so the order holds, and one line says how many.
    void queue_command_line(std::span<const char* const> argv);

    std::string_view buffered() const { return {m_buffer.data(), m_used}; }
    // Nothing queued, nothing waiting outside the buffer, no wait pending.
    bool idle() const { return m_used == 0 && m_backlog.empty() && !waiting(); }
    // Seconds left of the pending timed wait, 0 when none.
    double wait_time() const { return m_wait_time; }
    bool waiting_for_frame() const { return m_wait_frame; }
    // True when the pending timed wait can no longer be counted down by
    // frames of `dt` seconds: the subtraction gives the same remaining time
    // back (an infinite wait, or one of some 2^47 seconds and more at 70 frames a
    // second: millions of years). The same
    // arithmetic as tick's, so the answer is exactly whether ticks end it.
    bool wait_outlasts_frames(float dt) const;

private:
    bool waiting() const { return m_wait_frame || m_wait_time > 0.0; }
    // Moves whole lines from the script waiting outside into the buffer for
    // as long as they fit.
    void refill();

    // Kept in name order without regard to case; lookup stays exact.
    std::vector<Command> m_commands;
    std::array<char, kCommandBufferSize> m_buffer{};
    std::size_t m_used = 0;
    bool m_wait_frame = false;
    // Kept in double: a float stops counting down at 2^18 seconds, where the
    // frame time falls below half its precision.
    double m_wait_time = 0.0;
    // A script too long for the buffer, and how much of it has entered.
    std::string m_backlog;
    std::size_t m_backlog_at = 0;
};

// The program's one command system.
CommandSystem& commands();

}  // namespace core
