// How a capture ends, end to end with real ffmpeg and real signals: short
// videos end; a signal to the process group, as a terminal sends Ctrl-C,
// leaves a video that plays and frames that are whole; a write that fails
// stops the capture at once and leaves files that agree; a start-up that
// fails leaves nothing of the capture behind. Every run has a deadline, so
// a capture that hangs fails its row instead of the whole test run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/pack.h"
#include "io/png.h"
#include "tests/e2e/headless_run.h"
#include "tests/e2e/test_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";
const fs::path kBuiltPack = fs::path(ZU_BINARY_DIR) / "zu-sirel.dat";
// Far longer than any run here takes, even on a loaded machine: only a run
// that hangs reaches it.
constexpr auto kDeadline = 300s;
constexpr std::size_t kSamplesPerPicture = 630;  // stereo frames
constexpr std::size_t kWavHeader = 44;

bool have(const char* program) { return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0; }

// A run of the demo in a process group of its own, its output in files.
struct Child {
    pid_t pid = -1;
    fs::path out;
    fs::path err;
};

struct Limits {
    std::optional<rlim_t> file_size;  // bytes: writes past it fail with EFBIG
};

// Runs `arguments` in `directory`; its output goes to files in `logs`.
Child start(const fs::path& directory, const fs::path& logs, const std::vector<std::string>& arguments,
          const std::vector<std::string>& env = {}, Limits limits = {}) {
    Child run{-1, logs / "stdout.txt", logs / "stderr.txt"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(directory.c_str()) != 0) _exit(126);
        const int out = open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const std::string& variable : env) putenv(const_cast<char*>(variable.c_str()));
        if (limits.file_size) {
            // Ignored, so a write past the limit fails instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.file_size, *limits.file_size};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);  // also here, so a signal sent at once finds the group
    run.pid = pid;
    return run;
}

struct Ended {
    bool ended = false;
    int exit_code = -1;  // or minus the signal that killed it
    std::string out;
    std::string err;
};

Ended wait_for(const Child& run) {
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            ended.out = read_file(run.out);
            ended.err = read_file(run.err);
            return ended;
        }
        std::this_thread::sleep_for(20ms);
    }
    ended.ended = true;
    ended.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    ended.out = read_file(run.out);
    ended.err = read_file(run.err);
    return ended;
}

// The capture's own last line on standard error (progress lines before it
// end in carriage returns).
std::string last_line(const std::string& err) {
    std::string text = err;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t from = text.find_last_of("\r\n");
    std::string line = from == std::string::npos ? text : text.substr(from + 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Rows of a timeline, its header not counted.
long timeline_rows(const fs::path& timeline) {
    const std::string text = read_file(timeline);
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    return lines > 0 ? lines - 1 : 0;
}

// The pictures in a video, as ffprobe decodes and counts them; -1 when it
// cannot read the file.
long pictures_in(const fs::path& video) {
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=nb_read_frames -of csv=p=0 '" + video.string() + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 64> text{};
    const std::size_t n = std::fread(text.data(), 1, text.size() - 1, pipe);
    const int status = pclose(pipe);
    if (n == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::strtol(text.data(), nullptr, 10);
}

std::vector<fs::path> files_ending(const fs::path& directory, const std::string& suffix) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(directory)) {
        if (item.path().filename().string().ends_with(suffix)) found.push_back(item.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// A directory capture whose parts agree: frames 0 … n-1 each a whole PNG,
// the sound of exactly n pictures with a header that tells its true size,
// n timeline rows, and no frame left half-written. Returns n.
long expect_agreeing_capture(const fs::path& directory) {
    const std::vector<fs::path> frames = files_ending(directory, ".png");
    const long rows = timeline_rows(directory / "timeline.tsv");
    EXPECT_EQ(static_cast<long>(frames.size()), rows) << directory;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06zu.png", i);
        EXPECT_EQ(frames[i].filename().string(), name);
        const std::string png = read_file(frames[i]);
        const auto picture =
            io::decode_png_indexed({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
        EXPECT_TRUE(picture.ok()) << frames[i] << " is not whole: " << (picture.ok() ? "" : picture.error());
    }
    EXPECT_TRUE(files_ending(directory, ".part").empty()) << "a frame was left half-written";
    const std::string wav = read_file(directory / "audio.wav");
    EXPECT_GE(wav.size(), kWavHeader);
    if (wav.size() >= kWavHeader) {
        EXPECT_EQ(u32_at(wav, 40), wav.size() - kWavHeader) << "the header's data size";
        EXPECT_EQ(u32_at(wav, 4), wav.size() - 8) << "the header's RIFF size";
        EXPECT_EQ(wav.size() - kWavHeader, static_cast<std::size_t>(rows) * kSamplesPerPicture * 4);
    }
    return rows;
}

class CaptureEnds : public ::testing::Test {
protected:
    void SetUp() override { directory = fresh_test_directory("zu_capture_ends_"); }
    void TearDown() override { fs::remove_all(directory); }

    // A command in the test's directory, to its end (or its deadline).
    Ended run_command(const std::vector<std::string>& command, const std::vector<std::string>& env = {},
                      Limits limits = {}) {
        return wait_for(start(directory, directory, command, env, limits));
    }
    // The demo with the built pack.
    Ended run_demo(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {},
                   Limits limits = {}) {
        std::vector<std::string> command = {kExecutable.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_command(command, env, limits);
    }

    fs::path directory;
};

TEST_F(CaptureEnds, ShortVideosEndWithEveryPicture) {
    if (!have("ffmpeg") || !have("ffprobe")) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    // Up to 17 pictures after the loading bar, ffmpeg still waited for the
    // end of the sound while the pictures' end waited for ffmpeg.
    for (const char* extension : {".mp4", ".webm"}) {
        for (const int frames : {0, 1, 5, 17, 18, 100}) {
            // Named apart by kind too: a video's timeline takes its stem.
            const std::string stem = std::string(extension + 1) + "_" + std::to_string(frames);
            const fs::path video = directory / (stem + extension);
            SCOPED_TRACE(video.filename().string());
            const Ended ended = run_demo({"-capture", video.string(), "-frames", std::to_string(frames)});
            ASSERT_TRUE(ended.ended) << "did not end; its last words: " << last_line(ended.err);
            EXPECT_EQ(ended.exit_code, 0) << ended.out;
            const long rows = timeline_rows(directory / (stem + ".timeline.tsv"));
            EXPECT_GT(rows, frames);  // the loading bar's pictures, then the demo's
            EXPECT_EQ(pictures_in(video), rows);
            EXPECT_EQ(last_line(ended.err), "capture: " + std::to_string(rows) + " frames written");
        }
    }
}

// Waits until the capture has written `rows` timeline rows (or has ended).
void wait_for_rows(const Child& run, const fs::path& timeline, long rows) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (timeline_rows(timeline) < rows && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(run.pid, nullptr, WNOHANG) != 0) return;  // ended early: the row fails below
        std::this_thread::sleep_for(20ms);
    }
}

TEST_F(CaptureEnds, ASignalToTheGroupEndsTheCaptureWithWhatWasDrawn) {
    struct Case {
        const char* target;                   // a video, or a directory of frames
        std::vector<int> signals;             // sent to the group, one after another
        int exit_code;
        const char* said;                     // the signal's name in the last line
    };
    const Case cases[] = {
        {"ctrl-c.mp4", {SIGINT}, 130, "SIGINT"},
        {"frames", {SIGINT}, 130, "SIGINT"},
        // A second signal while the video is being finished changes nothing.
        {"term.mkv", {SIGTERM, SIGINT}, 143, "SIGTERM"},
    };
    constexpr long kAbout = 300;  // pictures before the signal
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const bool video = std::string(c.target).find('.') != std::string::npos;
        if (video && (!have("ffmpeg") || !have("ffprobe"))) {
            std::printf("skipping %s: ffmpeg and ffprobe are not installed\n", c.target);
            continue;
        }
        const fs::path target = directory / c.target;
        const fs::path timeline = video ? directory / (fs::path(c.target).stem().string() + ".timeline.tsv")
                                        : target / "timeline.tsv";
        std::vector<std::string> command = {kExecutable.string(), "-capture", target.string()};
        const Child run = start(directory, directory, command);
        wait_for_rows(run, timeline, kAbout);
        for (const int signal : c.signals) {
            kill(-run.pid, signal);
            std::this_thread::sleep_for(100ms);
        }
        const Ended ended = wait_for(run);
        ASSERT_TRUE(ended.ended) << "did not end; its last words: " << last_line(ended.err);
        EXPECT_EQ(ended.exit_code, c.exit_code) << ended.out;
        EXPECT_EQ(ended.out, "");
        const long rows = timeline_rows(timeline);
        EXPECT_GE(rows, kAbout);
        EXPECT_LT(rows, 11000) << "the signal did not stop the capture";
        EXPECT_EQ(last_line(ended.err),
                  "capture: interrupted by " + std::string(c.said) + ", " + std::to_string(rows) + " frames written");
        if (video) {
            EXPECT_EQ(pictures_in(target), rows) << "the video does not play with every picture drawn";
        } else {
            EXPECT_EQ(expect_agreeing_capture(target), rows);
        }
    }
}

TEST_F(CaptureEnds, AFullDiskStopsTheCaptureAtOnceWithFilesThatAgree) {
    // A file system of a few megabytes of its own, in a mount namespace of
    // the run's own; what is left there is copied out before it goes.
    if (std::system("unshare -m sh -c 'mount -t tmpfs -o size=1k tmpfs /mnt' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here (unshare -m and mount need root)";
    }
    struct Case {
        const char* target;
        const char* size;
        std::vector<std::string> said;  // what the one line on standard output holds, one of these
    };
    // A video's end may be told by ffmpeg giving up or by its timeline
    // that no longer fits: either is the full disk.
    const Case cases[] = {
        {"frames", "5m", {"No space left on device"}},
        {"take.mp4", "1m", {"capture: ffmpeg could not write", "No space left on device"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const bool video = std::string(c.target).find('.') != std::string::npos;
        if (video && !have("ffmpeg")) {
            std::printf("skipping %s: ffmpeg is not installed\n", c.target);
            continue;
        }
        const fs::path small = directory / (std::string("small_") + c.size);
        const fs::path left = directory / (std::string("left_") + c.target);
        fs::create_directories(small);
        fs::create_directories(left);
        const std::string script = "mount -t tmpfs -o size=" + std::string(c.size) + " tmpfs '" + small.string() +
                                   "' || exit 99; \"$@\"; code=$?; cp -a '" + small.string() + "/.' '" +
                                   left.string() + "/'; exit $code";
        const Ended ended = run_command({"unshare", "-m", "sh", "-c", script, "sh", kExecutable.string(),
                                         "-capture", (small / c.target).string(), "-frames", "3000"});
        ASSERT_TRUE(ended.ended) << "did not end; its last words: " << last_line(ended.err);
        ASSERT_NE(ended.exit_code, 99) << "could not mount";
        EXPECT_EQ(ended.exit_code, 1);
        EXPECT_EQ(std::count(ended.out.begin(), ended.out.end(), '\n'), 1) << ended.out;
        EXPECT_TRUE(std::any_of(c.said.begin(), c.said.end(),
                                [&](const std::string& said) { return ended.out.find(said) != std::string::npos; }))
            << ended.out;
        // It stopped at the first failed write, long before the 3,000th picture.
        EXPECT_NE(last_line(ended.err).find("capture: stopped after "), std::string::npos) << ended.err;
        if (video) {
            EXPECT_TRUE(fs::is_empty(left)) << "a broken video or its timeline was left";
        } else {
            const long kept = expect_agreeing_capture(left / c.target);
            EXPECT_GT(kept, 0);
            EXPECT_LT(kept, 3000);
            EXPECT_NE(ended.out.find("capture: cannot write '" + (small / c.target).string() + "/"), std::string::npos)
                << ended.out;
        }
    }
}

TEST_F(CaptureEnds, ASoundFileThatCannotGrowStopsTheCaptureAndTellsWhy) {
    // Files may not grow past 400,000 bytes: the sound reaches it first,
    // about 160 pictures in.
    const fs::path frames = directory / "frames";
    const Ended ended = run_demo({"-capture", frames.string(), "-frames", "400"}, {}, Limits{400000});
    ASSERT_TRUE(ended.ended) << "did not end; its last words: " << last_line(ended.err);
    EXPECT_EQ(ended.exit_code, 1);
    EXPECT_EQ(ended.out, "capture: cannot write '" + (frames / "audio.wav").string() + "': File too large\n");
    const long kept = expect_agreeing_capture(frames);
    EXPECT_EQ(static_cast<std::size_t>(kept), (400000 - kWavHeader) / (kSamplesPerPicture * 4));
}

TEST_F(CaptureEnds, AnEncoderThatGivesUpStopsTheCaptureAtItsFirstFailedWrite) {
    // Without -frames the whole demo, 11,709 pictures, was drawn first.
    const fs::path bin = directory / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexit 3\n";
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const fs::path video = directory / "take.mp4";
    const Ended ended = run_demo({"-capture", video.string()}, {"PATH=" + bin.string() + ":" + std::getenv("PATH")});
    ASSERT_TRUE(ended.ended) << "did not end; its last words: " << last_line(ended.err);
    EXPECT_EQ(ended.exit_code, 1);
    EXPECT_EQ(ended.out, "capture: ffmpeg could not write '" + video.string() + "'\n");
    const std::string last = last_line(ended.err);
    ASSERT_TRUE(last.starts_with("capture: stopped after ")) << last;
    EXPECT_LT(std::strtol(last.c_str() + std::strlen("capture: stopped after "), nullptr, 10), 500) << last;
    EXPECT_FALSE(fs::exists(video));
    EXPECT_FALSE(fs::exists(directory / "take.timeline.tsv"));
}

// The built pack's files less one.
std::vector<std::uint8_t> pack_without(const std::string& name) {
    std::vector<io::PackFile> files;
    for (const auto& item : fs::directory_iterator(fs::path(ZU_BINARY_DIR) / "pack")) {
        if (item.path().filename() == name) continue;
        std::ifstream in(item.path(), std::ios::binary);
        files.push_back({item.path().filename().string(),
                         {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    auto packed = io::write_pack(std::move(files));
    EXPECT_TRUE(packed.ok());
    return packed.ok() ? packed.value() : std::vector<std::uint8_t>{};
}

std::vector<std::string> listing(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(directory)) {
        names.push_back(fs::relative(item.path(), directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CaptureEnds, AFailedStartLeavesNothingOfTheCaptureAndTheRetryRuns) {
    // A pack without Tokamak's model: start-up fails once the loading bar's
    // pictures, the sound and the timeline have begun.
    const fs::path place = directory / "place";
    fs::create_directories(place);
    fs::copy_file(kExecutable, place / "zu-sirel");
    const std::vector<std::uint8_t> broken = pack_without("torus.zmd");
    std::ofstream(place / "zu-sirel.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()), static_cast<std::streamsize>(broken.size()));
    fs::create_directories(place / "mine");
    std::ofstream(place / "mine" / "notes.txt") << "mine";

    struct Case {
        const char* target;  // relative to the place
        bool video;
    };
    const Case cases[] = {
        {"new/deeper/frames", false},  // directories this run makes
        {"mine", false},               // one that was there, with a file of the user's
        {"new/take.mp4", true},
        {"mine/take.webm", true},
    };
    const std::vector<std::string> before = listing(place);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.video && !have("ffmpeg")) {
            std::printf("skipping %s: ffmpeg is not installed\n", c.target);
            continue;
        }
        const Ended failed =
            wait_for(start(place, directory, {(place / "zu-sirel").string(), "-capture", c.target, "-frames", "5"}));
        ASSERT_TRUE(failed.ended);
        EXPECT_EQ(failed.exit_code, 1);
        EXPECT_NE(failed.out.find("Failed to initialise effect system"), std::string::npos) << failed.out;
        EXPECT_EQ(listing(place), before);
    }
    // Once the data is whole, the same command runs.
    fs::copy_file(kBuiltPack, place / "zu-sirel.dat", fs::copy_options::overwrite_existing);
    const Ended fixed =
        wait_for(start(place, directory, {(place / "zu-sirel").string(), "-capture", "mine", "-frames", "1"}));
    ASSERT_TRUE(fixed.ended);
    EXPECT_EQ(fixed.exit_code, 0) << fixed.out;
    EXPECT_EQ(read_file(place / "mine" / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(place / "mine" / "frame-000000.png"));
}

}  // namespace
