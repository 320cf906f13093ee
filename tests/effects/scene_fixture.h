// Shared by the scenes' tests: reading a file whole, and running a scene's
// generator twice to see that it writes the same bytes every time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace scene_test {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator twice, each time into a fresh directory, and returns
// the named files of each run: runs[run][file]. A failed run is reported.
inline std::vector<std::vector<Bytes>> generate_twice(const fs::path& generator,
                                                      std::initializer_list<const char*> files) {
    const fs::path root = fs::temp_directory_path() /
                          (generator.filename().string() + "-" + std::to_string(::getpid()));
    std::vector<std::vector<Bytes>> runs;
    for (const char* run : {"a", "b"}) {
        const fs::path dir = root / run;
        fs::create_directories(dir);
        const std::string command = generator.string() + " " + dir.string() + " > /dev/null";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        std::vector<Bytes>& written = runs.emplace_back();
        for (const char* file : files) written.push_back(read_file(dir / file));
    }
    fs::remove_all(root);
    return runs;
}

}  // namespace scene_test
