// Capture end to end: repeatable to the byte, the timeline on its start
// positions, and starting at a scene.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;



// One timeline line: the picture number, then the music position as order and row, the effect and
// its events, all kept as text because a row without a position holds "-".
struct Row {
    long frame = 0;
    std::string order, row, effect, events;
};

// Skips the header line and splits each later line on tabs; the second column is read but not
// kept, and the Row takes columns 0, 2, 3, 4 and 5.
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
        // Pads a short line with empty strings so the indexing below stays in range; an empty
        // first column still makes stol throw.
        fields.resize(6);
        rows.push_back({std::stol(fields[0]), fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

class CaptureTest : public ::testing::Test {
protected:
    // Builds a path under the system temp directory with the process id and the given name,
    // removes anything left there, and records it for TearDown; it does not create the directory,
    // so a test that needs it to exist calls create_directories itself.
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
    // Runs after every test, passed or failed, so no capture directory outlives its test.
    void TearDown() override {
        for (const auto& path : made) fs::remove_all(path);
    }
    std::vector<fs::path> made;
};

// Runs the same 3000-frame capture twice and compares each file of the first run with its
// same-named file in the second, byte for byte; only the first directory is walked, so a file that
// exists only in the second is not counted.
TEST_F(CaptureTest, TwoCapturesOfARunAreIdentical) {
    const fs::path first = directory("first");
    const fs::path second = directory("second");
    ASSERT_EQ(run_headless("-capture " + first.string() + " -frames 3000"), 0);
    ASSERT_EQ(run_headless("-capture " + second.string() + " -frames 3000"), 0);
    std::size_t files = 0;
    for (const auto& item : fs::directory_iterator(first)) {
        const fs::path twin = second / item.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_TRUE(read_file(item.path()) == read_file(twin)) << item.path().filename();
        ++files;
    }
    // One picture per frame plus the sound and the timeline gives more than 3000 files.
    EXPECT_GT(files, 3000u);  // the pictures, the sound and the timeline
    // 630 samples per picture at 44100 Hz matches the 70 pictures a second used below, and a
    // 16-bit stereo sample takes 4 bytes, so 3000 pictures need more than 7,560,000 bytes.
    EXPECT_GT(fs::file_size(first / "audio.wav"), 3000u * 630u * 4u);
}

// Without -frames the run must stop by itself, and the exit code must still be 0.
TEST_F(CaptureTest, FullRunMeetsEveryStartPositionAndEndsByItself) {
    const fs::path out = directory("full");
    ASSERT_EQ(run_headless("-capture " + out.string()), 0);
    const std::vector<Row> rows = read_timeline(out);
    ASSERT_FALSE(rows.empty());
    // The first row is drawn before the music starts, so it has no order.
    EXPECT_EQ(rows.front().order, "-");  // the loading bar

    // Each effect mapped to the order:row where it first appears; demo_end also counts as an
    // effect.
    const std::map<std::string, std::string> starts = {
        {"Credits", "0:0"},  {"Room", "2:0"},       {"Computer", "2:32"}, {"Tun3d", "5:0"},
        {"Planet", "6:8"},   {"Tokamak", "8:0"},    {"Sirel", "9:0"},     {"RoomSirel", "10:32"},
        {"Land", "12:0"},    {"Explode", "13:48"},  {"Twister", "14:16"}, {"Final", "17:0"},
        {"demo_end", "18:8"},
    };
    std::map<std::string, std::string> first_seen;
    for (const Row& row : rows) {
        // Keeps only the first row of each effect; rows whose effect is "-" are ignored.
        if (row.effect != "-" && !first_seen.count(row.effect)) first_seen[row.effect] = row.order + ":" + row.row;
    }
    // Comparing whole maps also fails on an extra effect or a missing one, not only on a wrong
    // position.
    EXPECT_EQ(first_seen, starts);
}

TEST_F(CaptureTest, SceneStartsAtItsPositionRightAfterTheLoadingBar) {
    const fs::path out = directory("scene");
    // The scene is given in lower case, and the test expects it to select Land all the same.
    ASSERT_EQ(run_headless("-scene land -capture " + out.string() + " -frames 200"), 0);
    const std::vector<Row> rows = read_timeline(out);
    // Skips the loading bar's rows, whose order is "-", to reach the first row of the scene.
    const auto first = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.order != "-"; });
    ASSERT_NE(first, rows.end());
    EXPECT_EQ(first->order + ":" + first->row, "12:0");
    EXPECT_EQ(first->effect, "Land");
}

TEST_F(CaptureTest, UnknownSceneListsTheEffects) {
    std::string output;
    // The error output must quote the unknown name and list known effects such as RoomSirel, all
    // on a single line.
    EXPECT_EQ(run_headless("-scene Nowhere -frames 1", &output), 1);
    EXPECT_NE(output.find("'Nowhere'"), std::string::npos) << output;
    EXPECT_NE(output.find("RoomSirel"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// Each pass leaves exactly one earlier capture file in a fresh directory; the run must fail, write
// nothing and leave that file as it was.
TEST_F(CaptureTest, NeverMixesWithOrReplacesAnEarlierCapture) {
    // A directory that holds any file of an earlier capture.
    for (const char* earlier : {"frame-000007.png", "audio.wav", "timeline.tsv"}) {
        const fs::path out = directory(std::string("reused_") + earlier);
        fs::create_directories(out);
        std::ofstream(out / earlier) << "earlier";
        std::string output;
        EXPECT_EQ(run_headless("-nosound -capture " + out.string() + " -frames 5", &output), 1) << earlier;
        EXPECT_NE(output.find("already holds a capture"), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        // Exactly one entry means the refused run created no file of its own.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << earlier;
        EXPECT_EQ(read_file(out / earlier), "earlier");
    }
    // A directory with other files is fine.
    const fs::path other = directory("other_files");
    fs::create_directories(other);
    std::ofstream(other / "notes.txt") << "mine";
    // A file with a name the capture does not use does not block it.
    EXPECT_EQ(run_headless("-capture " + other.string() + " -frames 1"), 0);
    EXPECT_TRUE(fs::exists(other / "frame-000000.png"));

    // A video file, or its timeline, that exists; a video kind we do not write.
    const fs::path videos = directory("videos");
    fs::create_directories(videos);
    std::ofstream(videos / "demo.mp4") << "earlier";
    // take.timeline.tsv is the timeline that a capture to take.webm would write, so take.webm is
    // refused for it, while demo.mp4 is refused because the video itself exists.
    std::ofstream(videos / "take.timeline.tsv") << "earlier";
    // The upper-case .MOV fails while take.MP4 succeeds further down, so case alone does not
    // decide which video kinds are accepted.
    for (const char* name : {"demo.mp4", "take.webm", "clip.avi", "clip.MOV"}) {
        std::string output;
        EXPECT_EQ(run_headless("-capture " + (videos / name).string() + " -frames 1", &output), 1) << name;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    EXPECT_EQ(read_file(videos / "demo.mp4"), "earlier");
    // The two planted files are still the only entries, so no refused run created anything.
    EXPECT_EQ(std::distance(fs::directory_iterator(videos), fs::directory_iterator()), 2);
}

// The shell's command -v exits 0 only when it finds the program.
bool have_ffmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// What a shell command writes to standard output.
std::string output_of(const std::string& command) {
    std::string text;
    // Returns empty text if the pipe cannot be opened; the command's exit status is not checked.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    std::array<char, 65536> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) text.append(chunk.data(), n);
    pclose(pipe);
    return text;
}

// A media file's pictures as 24-bit RGB, or its sound as 16-bit stereo.
std::string decoded(const fs::path& file, const std::string& what) {
    // Selects the video or the audio stream and writes raw samples to standard output through "-";
    // 44100 Hz matches the rate the WAV comparison assumes.
    const std::string format = what == "pictures" ? "-map 0:v -f rawvideo -pix_fmt rgb24" : "-map 0:a -f s16le -ar 44100";
    return output_of("ffmpeg -v error -i '" + file.string() + "' " + format + " -");
}

TEST_F(CaptureTest, OnePassVideoCarriesTheCapturesSoundExactlyAndItsPixelsCrisp) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path frames = directory("reference");
    const fs::path videos = directory("one_pass");
    fs::create_directories(videos);
    // The same scene and frame count captured once as PNG files and once as one Matroska video, so
    // both must share a timeline.
    ASSERT_EQ(run_headless("-scene Computer -capture " + frames.string() + " -frames 140"), 0);
    ASSERT_EQ(run_headless("-scene Computer -capture " + (videos / "take.mkv").string() + " -frames 140"), 0);
    EXPECT_EQ(read_file(videos / "take.timeline.tsv"), read_file(frames / "timeline.tsv"));

    // FLAC is lossless: the sound is the capture's to the byte.
    const std::string sound = decoded(videos / "take.mkv", "sound");
    const std::string wav = read_file(frames / "audio.wav");
    // The 44 bytes checked here are the WAV header, which the raw decoded sound lacks.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_TRUE(sound == wav.substr(44)) << sound.size() << " bytes, not " << wav.size() - 44;

    // Every picture, scaled 2 × with nearest neighbour: H.264 at a low CRF
    // stays within a few levels, and no edge is smeared across pixels.
    const std::string pictures = decoded(videos / "take.mkv", "pictures");
    // Decodes the PNG sequence at 70 pictures a second into the same rgb24 layout as the video.
    const std::string reference = output_of("ffmpeg -v error -framerate 70 -i '" + (frames / "frame-%06d.png").string() +
                                            "' -f rawvideo -pix_fmt rgb24 -");
    // 320 × 200 × 3 = 192,000 bytes per reference picture; the video picture, doubled in each
    // direction, is four times that, 768,000.
    constexpr std::size_t kSmall = 320 * 200 * 3;
    constexpr std::size_t kLarge = kSmall * 4;
    ASSERT_GT(reference.size(), 0u);
    // Both sides must hold the same number of pictures.
    ASSERT_EQ(pictures.size() / kLarge, reference.size() / kSmall);
    double total = 0.0;
    std::size_t smeared = 0;
    std::size_t compared = 0;
    for (std::size_t frame = 0; frame < reference.size() / kSmall; ++frame) {
        for (std::size_t y = 0; y < 400; ++y) {
            for (std::size_t x = 0; x < 640; ++x) {
                int worst = 0;
                for (std::size_t c = 0; c < 3; ++c) {
                    // Nearest-neighbour mapping: video pixel (5, 3) comes from reference pixel (2,
                    // 1).
                    const int want = static_cast<unsigned char>(reference[frame * kSmall + ((y / 2) * 320 + x / 2) * 3 + c]);
                    const int got = static_cast<unsigned char>(pictures[frame * kLarge + (y * 640 + x) * 3 + c]);
                    worst = std::max(worst, std::abs(want - got));
                    total += std::abs(want - got);
                }
                // A pixel counts as smeared when any of its channels differs by more than 32.
                smeared += worst > 32 ? 1 : 0;
                ++compared;
            }
        }
    }
    // The mean difference per channel over all pictures must stay below 1.5 levels.
    EXPECT_LT(total / static_cast<double>(compared * 3), 1.5);
    // Fewer than one pixel in a thousand may be smeared.
    EXPECT_LT(static_cast<double>(smeared) / static_cast<double>(compared), 0.001);
}

TEST_F(CaptureTest, EveryVideoKindHoldsPicturesAndSoundOfOneLength) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path videos = directory("kinds");
    fs::create_directories(videos);
    for (const char* name : {"take.MP4", "other.webm"}) {
        ASSERT_EQ(run_headless("-capture " + (videos / name).string() + " -frames 70"), 0) << name;
        // ffprobe prints one codec type per line, so the check wants exactly one video stream
        // followed by one audio stream.
        const std::string streams = output_of("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" +
                                              (videos / name).string() + "'");
        EXPECT_EQ(streams, "video\naudio\n") << name;
        // The loading bar's pictures and 70 more, with their sound.
        const std::size_t pictures = decoded(videos / name, "pictures").size() / (640 * 400 * 3);
        // Four bytes per stereo 16-bit sample gives the sample count.
        const std::size_t sound = decoded(videos / name, "sound").size() / 4;
        EXPECT_GT(pictures, 70u) << name;
        // Durations in seconds must agree within 0.05: 100 pictures last 100 / 70 ≈ 1.43 s, which
        // allows 60,795 to 65,205 samples.
        EXPECT_NEAR(static_cast<double>(sound) / 44100.0, static_cast<double>(pictures) / 70.0, 0.05) << name;
    }
}

TEST_F(CaptureTest, AnEncoderThatGivesUpEndsTheCaptureInOneLineAndLeavesNothing) {
    const fs::path bin = directory("quitting_ffmpeg");
    fs::create_directories(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexit 3\n";
    // The script must be executable to be found through PATH.
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const fs::path videos = directory("given_up");
    fs::create_directories(videos);
    std::string output;
    const std::string path = "PATH='" + bin.string() + ":" + std::getenv("PATH") + "'";
    EXPECT_EQ(run_headless("-capture " + (videos / "take.mp4").string() + " -frames 20", &output, path), 1);
    // The whole output must be this single line.
    EXPECT_EQ(output, "capture: ffmpeg could not write '" + (videos / "take.mp4").string() + "'\n");
    // A failed encode leaves neither a video nor a timeline.
    EXPECT_EQ(std::distance(fs::directory_iterator(videos), fs::directory_iterator()), 0);
}

TEST_F(CaptureTest, VideoWithoutFfmpegIsRefusedInOneLine) {
    const fs::path empty = directory("no_programs");
    fs::create_directories(empty);
    const fs::path videos = directory("no_ffmpeg");
    std::string output;
    // A PATH that names only an empty directory, so no ffmpeg can be found.
    EXPECT_EQ(run_headless("-capture " + (videos / "take.mp4").string() + " -frames 1", &output, "PATH='" + empty.string() + "'"),
              1);
    EXPECT_NE(output.find("ffmpeg is not installed"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    // The refusal writes no timeline, so the refusal comes before any file is written.
    EXPECT_FALSE(fs::exists(videos / "take.timeline.tsv"));
}

}  // namespace
