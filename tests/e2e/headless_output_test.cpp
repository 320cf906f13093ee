// End-to-end: what a run on a machine with no display and no sound card
// prints, standard error included, with an environment as bare as a
// service's (no DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR or driver
// choice): the demo's own lines and nothing from the libraries' probing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/test_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";
const fs::path kBuiltPack = fs::path(ZU_BINARY_DIR) / "zu-sirel.dat";

struct Outcome {
    int exit_code = -1;
    std::string output;  // standard output and standard error
};

bool has_sound_card() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p')) return true;
    }
    return false;
}

class HeadlessOutput : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fresh_test_directory("zu_headless_");
        fs::create_symlink(kBuiltPack, directory / "zu-sirel.dat");
    }
    void TearDown() override { fs::remove_all(directory); }

    // A sound server the client library cannot find, wherever the machine keeps one.
    Outcome run(const std::string& arguments) {
        const std::string command = "cd '" + directory.string() + "' && env -i PATH=/usr/bin:/bin HOME='" +
                                    directory.string() + "' PULSE_SERVER=unix:" + (directory / "no-server").string() +
                                    " '" + kExecutable.string() + "' " + arguments + " 2>&1";
        Outcome outcome;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return outcome;
        std::array<char, 4096> chunk{};
        std::size_t n = 0;
        while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) outcome.output.append(chunk.data(), n);
        const int status = pclose(pipe);
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    fs::path directory;
};

TEST_F(HeadlessOutput, PrintsOnlyTheDemosOwnLines) {
    struct Case {
        const char* arguments;
        bool needs_no_card;
        int exit_code;
        const char* output;
    };
    const Case cases[] = {
        {"-nosound -frames 5", false, 0, "video: no display found, drawing offscreen\n"},
        {"-frames 5", true, 1,
         "Failed to initialize audio output device\n"
         "audio: no output device; run with -nosound to play silently\n"},
    };
    for (const Case& c : cases) {
        if (c.needs_no_card && has_sound_card()) {
            std::printf("skipped '%s': this machine has a sound card\n", c.arguments);
            continue;
        }
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.exit_code, c.exit_code) << c.arguments;
        EXPECT_EQ(outcome.output, c.output) << c.arguments;
    }
}

}  // namespace
