// Capture end to end: repeatable to the byte, the timeline on its start
// positions, and starting at a scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";

int run(const std::string& arguments, std::string* output = nullptr) {
    const std::string command = "cd '" + std::string(ZU_BINARY_DIR) +
                                "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kExecutable.string() +
                                "' " + arguments + " 2>/dev/null";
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

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Row {
    long frame = 0;
    std::string order, row, effect, events;
};

std::vector<Row> read_timeline(const fs::path& directory) {
    std::ifstream in(directory / "timeline.tsv");
    std::string line;
    std::getline(in, line);  // header
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) fields.push_back(field);
        fields.resize(6);
        rows.push_back({std::stol(fields[0]), fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

class CaptureTest : public ::testing::Test {
protected:
    fs::path directory(const std::string& name) {
        // Unique per process: several checkouts may run their tests at once.
        std::string unique = "zu_capture_";
        unique += std::to_string(getpid());
        unique += '_';
        unique += name;
        const fs::path path = fs::temp_directory_path() / unique;
        fs::remove_all(path);
        made.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& path : made) fs::remove_all(path);
    }
    std::vector<fs::path> made;
};

TEST_F(CaptureTest, TwoCapturesOfARunAreIdentical) {
    const fs::path first = directory("first");
    const fs::path second = directory("second");
    ASSERT_EQ(run("-capture " + first.string() + " -frames 3000"), 0);
    ASSERT_EQ(run("-capture " + second.string() + " -frames 3000"), 0);
    std::size_t files = 0;
    for (const auto& item : fs::directory_iterator(first)) {
        const fs::path twin = second / item.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_TRUE(read_file(item.path()) == read_file(twin)) << item.path().filename();
        ++files;
    }
    EXPECT_GT(files, 3000u);  // the pictures, the sound and the timeline
    EXPECT_GT(fs::file_size(first / "audio.wav"), 3000u * 630u * 4u);
}

TEST_F(CaptureTest, FullRunMeetsEveryStartPositionAndEndsByItself) {
    const fs::path out = directory("full");
    ASSERT_EQ(run("-capture " + out.string()), 0);
    const std::vector<Row> rows = read_timeline(out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().order, "-");  // the loading bar

    const std::map<std::string, std::string> starts = {
        {"Credits", "0:0"},  {"Room", "2:0"},       {"Computer", "2:32"}, {"Tun3d", "5:0"},
        {"Planet", "6:8"},   {"Tokamak", "8:0"},    {"Sirel", "9:0"},     {"RoomSirel", "10:32"},
        {"Land", "12:0"},    {"Explode", "13:48"},  {"Twister", "14:16"}, {"Final", "17:0"},
        {"demo_end", "18:8"},
    };
    std::map<std::string, std::string> first_seen;
    for (const Row& row : rows) {
        if (row.effect != "-" && !first_seen.count(row.effect)) first_seen[row.effect] = row.order + ":" + row.row;
    }
    EXPECT_EQ(first_seen, starts);
}

TEST_F(CaptureTest, SceneStartsAtItsPositionRightAfterTheLoadingBar) {
    const fs::path out = directory("scene");
    ASSERT_EQ(run("-scene land -capture " + out.string() + " -frames 200"), 0);
    const std::vector<Row> rows = read_timeline(out);
    const auto first = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.order != "-"; });
    ASSERT_NE(first, rows.end());
    EXPECT_EQ(first->order + ":" + first->row, "12:0");
    EXPECT_EQ(first->effect, "Land");
}

TEST_F(CaptureTest, UnknownSceneListsTheEffects) {
    std::string output;
    EXPECT_EQ(run("-scene Nowhere -frames 1", &output), 1);
    EXPECT_NE(output.find("'Nowhere'"), std::string::npos) << output;
    EXPECT_NE(output.find("RoomSirel"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST_F(CaptureTest, NeverMixesWithOrReplacesAnEarlierCapture) {
    // A directory that holds any file of an earlier capture.
    for (const char* earlier : {"frame-000007.png", "audio.wav", "timeline.tsv"}) {
        const fs::path out = directory(std::string("reused_") + earlier);
        fs::create_directories(out);
        std::ofstream(out / earlier) << "earlier";
        std::string output;
        EXPECT_EQ(run("-nosound -capture " + out.string() + " -frames 5", &output), 1) << earlier;
        EXPECT_NE(output.find("already holds a capture"), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << earlier;
        EXPECT_EQ(read_file(out / earlier), "earlier");
    }
    // A directory with other files is fine.
    const fs::path other = directory("other_files");
    fs::create_directories(other);
    std::ofstream(other / "notes.txt") << "mine";
    EXPECT_EQ(run("-capture " + other.string() + " -frames 1"), 0);
    EXPECT_TRUE(fs::exists(other / "frame-000000.png"));

    // A video file, or its timeline, that exists; a video kind we do not write.
    const fs::path videos = directory("videos");
    fs::create_directories(videos);
    std::ofstream(videos / "demo.mp4") << "earlier";
    std::ofstream(videos / "take.timeline.tsv") << "earlier";
    for (const char* name : {"demo.mp4", "take.webm", "clip.avi", "clip.MOV"}) {
        std::string output;
        EXPECT_EQ(run("-capture " + (videos / name).string() + " -frames 1", &output), 1) << name;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    EXPECT_EQ(read_file(videos / "demo.mp4"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(videos), fs::directory_iterator()), 2);
}

TEST_F(CaptureTest, VideoWithoutFfmpegIsRefusedInOneLine) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
        const fs::path out = directory("video");
        fs::create_directories(out);
        ASSERT_EQ(run("-capture " + (out / "demo.MP4").string() + " -frames 140"), 0);
        EXPECT_GT(fs::file_size(out / "demo.MP4"), 1000u);
        EXPECT_TRUE(fs::exists(out / "demo.timeline.tsv"));
        return;
    }
    std::string output;
    EXPECT_NE(run("-capture /tmp/zu_capture_none.mp4 -frames 1", &output), 0);
    EXPECT_NE(output.find("ffmpeg"), std::string::npos) << output;
}

}  // namespace
