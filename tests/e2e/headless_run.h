// Running the built program headless from an end-to-end test, and reading
// back what it wrote.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline const std::filesystem::path& built_executable() {
    static const std::filesystem::path executable = std::filesystem::path(ZU_BINARY_DIR) / "zu-sirel";
    return executable;
}

// Runs the program from the build directory with SDL's offscreen video and
// dummy audio; `env` may add variables ("NAME=value ..."). Returns the exit
// code (-1 when it did not exit), standard output into `output` if given.
inline int run_headless(const std::string& arguments, std::string* output = nullptr, const std::string& env = "") {
    const std::string command = "cd '" + std::string(ZU_BINARY_DIR) +
                                "' && env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" +
                                built_executable().string() + "' " + arguments + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    std::string text;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) text.append(chunk.data(), n);
    if (output) *output = text;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
