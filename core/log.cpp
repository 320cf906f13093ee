// Console text output: one formatted line to standard output and, when the
// log is open, to "log.txt", flushed so the file survives an abrupt end.
#include "core/log.h"

#include <cstdarg>
#include <cstdio>

namespace core {
namespace {

constexpr int kMessageCapacity = 1024;
constexpr const char* kLogFileName = "log.txt";

std::FILE* g_log_file = nullptr;

void write_out(const char* text) {
    if (g_log_file) {
        std::fputs(text, g_log_file);
        std::fflush(g_log_file);
    }
    std::fputs(text, stdout);
    // Standard output may be a pipe (tests, capture): keep lines in order
    // with the child processes' and the terminal's view of them.
    std::fflush(stdout);
}

}  // namespace

void open_log(int enabled) {
    if (!enabled) return;
    g_log_file = std::fopen(kLogFileName, "w");
    log_print("log: log opened\n");
}

void close_log() {
    if (!g_log_file) return;
    log_print("log: log closed\n");
    std::fclose(g_log_file);
    g_log_file = nullptr;
}

void log_print(const char* format, ...) {
    char message[kMessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    write_out(message);
}

void plain_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

}  // namespace core
