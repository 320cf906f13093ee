// The demo maker's mode end to end: a jump lands on the picture a full run
// shows there, also after jumps back and forth, and the run goes on from
// there as the full run does; a pause holds the picture and the position;
// -config reads the script from a file.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;



// One picture of a capture: its number and the position and effect its
// frame read.
struct Picture {
    long frame = 0;
    int order = -1, row = -1;
    std::string effect;
};

std::vector<Picture> read_timeline(const fs::path& directory) {
    std::ifstream in(directory / "timeline.tsv");
    std::string line;
    std::getline(in, line);  // header
    std::vector<Picture> pictures;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) fields.push_back(field);
        fields.resize(5);
        Picture picture{.frame = std::stol(fields[0]), .effect = fields[4]};
        if (fields[2] != "-") {
            picture.order = std::stoi(fields[2]);
            picture.row = std::stoi(fields[3]);
        }
        pictures.push_back(picture);
    }
    return pictures;
}

std::string frame_file(const fs::path& directory, long frame) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "frame-%06ld.png", frame);
    return read_file(directory / name.data());
}

class DevModeTest : public ::testing::Test {
protected:
    fs::path directory(const std::string& name) {
        const fs::path path = fs::temp_directory_path() / ("zu_dev_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(path);
        made.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& path : made) fs::remove_all(path);
    }
    // The first picture of a full run at or after order:row.
    static const Picture* first_at(const std::vector<Picture>& full, int order, int row) {
        for (const Picture& picture : full) {
            if (picture.effect == "-" || picture.order < 0) continue;
            if (std::tie(picture.order, picture.row) >= std::tie(order, row)) return &picture;
        }
        return nullptr;
    }
    // The first picture of the frame loop: the first scene's first frame.
    static long first_scene_frame(const std::vector<Picture>& pictures) {
        for (const Picture& picture : pictures) {
            if (picture.effect != "-") return picture.frame;
        }
        return -1;
    }
    std::vector<fs::path> made;
};

TEST_F(DevModeTest, JumpsLandOnTheFullRunsPicturesAndGoOnAsItDoes) {
    // Every scene that draws no random choices, before and after the events
    // that raise its flags (Tun3d's flash, Sirel's glitch, Explode's blast,
    // Final's fade-out), which only a fresh start takes down, and Tokamak
    // (bolts, flash, angle).
    const fs::path full = directory("full");
    ASSERT_EQ(run_headless("-nosound -capture " + full.string()), 0);
    const std::vector<Picture> reference = read_timeline(full);

    struct Target {
        int order, row;
    };
    // Forward, back across an event and forth again twice, then on.
    const Target targets[] = {
        {5, 40},  {7, 20},  {6, 4},   {5, 40},  {9, 56},  {9, 40},  {9, 56},  {9, 40},  {8, 20},
        {14, 4},  {13, 52}, {14, 4},  {13, 20}, {12, 40}, {13, 20}, {16, 0},  {15, 0},  {16, 0},
        {18, 4},  {17, 40}, {18, 4},  {11, 40}, {11, 0},  {11, 40}, {9, 44},
    };
    std::string arguments = "-nosound -dev -frames 40 -capture ";
    const fs::path dev = directory("dev");
    arguments += dev.string();
    for (const Target& target : targets) {
        arguments += " -dev_seek " + std::to_string(target.order) + " " + std::to_string(target.row) + " -waitframe";
    }
    ASSERT_EQ(run_headless(arguments), 0);
    const std::vector<Picture> pictures = read_timeline(dev);
    const long first = first_scene_frame(pictures);
    ASSERT_GE(first, 0);

    // Each jump runs after its frame: the next picture is its landing.
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        const long landing = first + 1 + static_cast<long>(i);
        const Picture* expected = first_at(reference, targets[i].order, targets[i].row);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(pictures[static_cast<std::size_t>(landing)].effect, expected->effect) << i;
        EXPECT_TRUE(frame_file(dev, landing) == frame_file(full, expected->frame))
            << "jump " << i << " to " << targets[i].order << ":" << targets[i].row << ": picture " << landing
            << " differs from the full run's " << expected->frame;
    }
    // After the last jump the music and the scene go on as in the full run.
    const long last = first + static_cast<long>(std::size(targets));
    const Picture* expected = first_at(reference, 9, 44);
    for (long k = 1; k < 10; ++k) {
        EXPECT_TRUE(frame_file(dev, last + k) == frame_file(full, expected->frame + k)) << k;
    }
}

TEST_F(DevModeTest, APauseHoldsThePictureAndAJumpWhilePausedHoldsItsLanding) {
    // Playing: the jump lands on the next picture.
    const fs::path playing = directory("playing");
    ASSERT_EQ(run_headless("-nosound -dev -frames 3 -capture " + playing.string() + " -dev_seek 7 20"), 0);
    const long landing = first_scene_frame(read_timeline(playing)) + 1;

    // Paused first, then the jump: every held picture is that landing, and
    // the position stands.
    const fs::path paused = directory("paused");
    ASSERT_EQ(run_headless("-nosound -dev -frames 10 -capture " + paused.string() + " -dev_pause -dev_seek 7 20"), 0);
    const std::vector<Picture> pictures = read_timeline(paused);
    const long held = first_scene_frame(pictures) + 1;
    ASSERT_LT(static_cast<std::size_t>(held + 8), pictures.size());
    for (long k = 0; k < 8; ++k) {
        const Picture& picture = pictures[static_cast<std::size_t>(held + k)];
        EXPECT_EQ(std::tie(picture.order, picture.row), std::tie(pictures[held].order, pictures[held].row)) << k;
        EXPECT_TRUE(frame_file(paused, held + k) == frame_file(playing, landing)) << k;
    }

    // A capture without -frames has nobody to play on: it stops, saying why.
    std::string output;
    EXPECT_EQ(run_headless("-nosound -dev -capture " + directory("forever").string() + " -dev_pause", &output), 0);
    EXPECT_NE(output.find("capture: stopped: paused, and nobody can press a key to play on (dev_pause)\n"),
              std::string::npos)
        << output;
}

TEST_F(DevModeTest, SceneStartsWhereAFullRunBeginsIt) {
    // Planet begins some samples past 6:8, where the picture grid falls.
    const fs::path full = directory("full_planet");
    ASSERT_EQ(run_headless("-nosound -capture " + full.string() + " -frames 4200"), 0);
    const std::vector<Picture> reference = read_timeline(full);
    const Picture* begins = nullptr;
    for (const Picture& picture : reference) {
        if (picture.effect == "Planet") {
            begins = &picture;
            break;
        }
    }
    ASSERT_NE(begins, nullptr);
    const fs::path dev = directory("scene");
    ASSERT_EQ(run_headless("-nosound -dev -scene Planet -frames 4 -capture " + dev.string()), 0);
    const long first = first_scene_frame(read_timeline(dev));
    for (long k = 0; k < 3; ++k) {
        EXPECT_TRUE(frame_file(dev, first + 1 + k) == frame_file(full, begins->frame + k)) << k;
    }
}

TEST_F(DevModeTest, ConfigComesFromTheFileAndAMissingOneEndsInOneLine) {
    std::string output;
    EXPECT_EQ(run_headless("-nosound -frames 1 -config /nonexistent/demo.cfg", &output), 1);
    EXPECT_EQ(output, "config: cannot read '/nonexistent/demo.cfg'\n");
    EXPECT_EQ(run_headless("-nosound -frames 1 -config /tmp", &output), 1);
    EXPECT_EQ(output, "config: cannot read '/tmp'\n");

    // A script of its own: Land first, and a line the console reports.
    const fs::path dir = directory("config");
    fs::create_directories(dir);
    std::ofstream(dir / "demo.cfg") << "effect_setFirst Land\nset land_no_such 1\nwaitframe\ndemo_start\n";
    const fs::path capture = dir / "frames";
    EXPECT_EQ(run_headless("-nosound -frames 2 -config " + (dir / "demo.cfg").string() + " -capture " + capture.string(),
                  &output),
              0);
    EXPECT_NE(output.find("cvar: unknown cvar 'land_no_such'"), std::string::npos) << output;
    const std::vector<Picture> pictures = read_timeline(capture);
    EXPECT_EQ(pictures[static_cast<std::size_t>(first_scene_frame(pictures))].effect, "Land");
}

}  // namespace
