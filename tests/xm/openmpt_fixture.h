// Loads XM bytes into libopenmpt for the xm tests, collecting every log
// line the loader emits, so a test can demand a clean load.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xm_test {

struct ModuleDeleter {
    void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using ModulePtr = std::unique_ptr<openmpt_module, ModuleDeleter>;

struct Loaded {
    ModulePtr module;
    std::vector<std::string> log;
    std::string error;
};

// The log collects into a heap object so the module can keep pointing at
// it after Loaded is moved.
inline Loaded load(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& log) {
    Loaded out;
    auto log_line = [](const char* message, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(message != nullptr ? message : "");
    };
    int error = 0;
    const char* error_message = nullptr;
    out.module.reset(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), log_line, &log, nullptr,
                                                        nullptr, &error, &error_message, nullptr));
    if (error_message != nullptr) {
        out.error = error_message;
        openmpt_free_string(error_message);
    }
    return out;
}

inline std::string command_text(openmpt_module* m, int pattern, int row, int channel, int command) {
    const char* text = openmpt_module_format_pattern_row_channel_command(m, pattern, row, channel, command);
    std::string out = text != nullptr ? text : "";
    openmpt_free_string(text);
    return out;
}

}  // namespace xm_test
