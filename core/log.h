// Console text output. Every console message is one formatted line that the
// caller prefixes with its module ("cmd: ", "cvar: ", ...) and ends with "\n".
// The demo opens the log with the file switched off, so lines reach standard
// output only; start-up failures use plain_print and bypass the log.
#pragma once

namespace core {

// enabled != 0 creates or truncates "log.txt" and logs "log: log opened\n";
// enabled == 0 does nothing.
void open_log(int enabled);

// Logs "log: log closed\n" and closes the file, when one is open.
void close_log();

// Formats once (at most 1023 characters, longer text is cut), writes the
// result to the log file when open and flushes it, then to standard output.
// The formatted text is written verbatim: a "%" taken from an argument is
// never formatted a second time.
void log_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats and writes to standard output only.
void plain_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace core
