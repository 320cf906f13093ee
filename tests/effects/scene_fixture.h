// Shared by the scenes' tests: reading a file whole, a pack of test files
// mounted for one test, and running a scene's generator twice to see that it
// writes the same bytes every time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "io/pack.h"

namespace scene_test {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files written as a pack to a temporary file and mounted; unmounted and
// removed again when it goes.
class MountedPack {
public:
    MountedPack(std::vector<io::PackFile> files, std::string_view tag)
        : m_path(fs::temp_directory_path() / (std::string(tag) + "-test-" + std::to_string(::getpid()) + ".dat")) {
        auto pack = io::write_pack(std::move(files));
        if (!pack.ok()) {
            m_error = pack.error();
            return;
        }
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.value().data()), std::streamsize(pack.value().size()));
        const core::Status mounted = io::mount(m_path.string());
        if (!mounted.ok()) m_error = mounted.error();
    }
    ~MountedPack() {
        io::unmount();
        fs::remove(m_path);
    }
    MountedPack(const MountedPack&) = delete;
    MountedPack& operator=(const MountedPack&) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    fs::path m_path;
    std::string m_error;
};

// The numeric "set" lines of the shipped configuration script,
// content/demo.cfg: setting name to value.
inline std::map<std::string, float> script_settings() {
    std::ifstream script(fs::path(ZU_SOURCE_DIR) / "content" / "demo.cfg");
    std::map<std::string, float> set;
    for (std::string line; std::getline(script, line);) {
        std::istringstream words(line);
        std::string command, name;
        float value = 0;
        if (words >> command >> name >> value && command == "set") set[name] = value;
    }
    return set;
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
