// End-to-end through a real sound server: the demo plays into a PulseAudio
// server of the test's own (a null sink, its own runtime directory and
// home), the sink's monitor is recorded, and what was heard is compared
// with the capture's sound of the same frames: the module, whole, of the
// right length, without gaps, also with both cores busy; a server that
// dies mid-run leaves the demo playing on silently to its end; the sync
// tool measures the offset between the picture and the sound.
//
// Skipped, with one line, where pulseaudio or parec is missing or the
// server does not start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "io/music.h"
#include "io/wav.h"
#include "sound_match.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";
const fs::path kSyncTool = fs::path(ZU_BINARY_DIR) / "tools" / "sync" / "zu-sync";
const fs::path kBuiltPack = fs::path(ZU_BINARY_DIR) / "zu-sirel.dat";
constexpr char kSink[] = "zu_test";
constexpr int kFrames = 300;
constexpr int kPictureRate = 70;
constexpr std::size_t kSoundPerPicture = io::kSampleRate / kPictureRate;  // 630 frames
// A gap: this much digital silence inside the music (2 ms); the module
// itself has none so long once it plays.
constexpr std::size_t kGapFrames = io::kSampleRate / 500;
constexpr auto kServerStart = 10s;
// What the sound server still holds when the demo closes its device at the
// end is not played (seconds; the demo asks it for half a second, about
// half of which it holds).
constexpr double kCutAtExit = 0.3;

std::optional<fs::path> find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// A child process with the given environment added, its output to `log`.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& log, const fs::path& directory = fs::current_path()) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);  // signals meant for the test's terminal are not the child's
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits for a child at most `limit`; -1 when it is still running (then killed).
int wait_exit(pid_t pid, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

sound_match::Gaps find_gaps(std::span<const std::int16_t> interleaved) {
    return sound_match::find_gaps(interleaved, kGapFrames, io::kSampleRate);
}

// Keeps both cores busy for as long as it lives.
class BusyMachine {
public:
    BusyMachine() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Bounded, should the test die before it ends them.
                const auto end = std::chrono::steady_clock::now() + 60s;
                volatile unsigned spin = 0;
                while (std::chrono::steady_clock::now() < end) {
                    for (int k = 0; k < 100000; ++k) spin = spin + 1;
                }
                _exit(0);
            }
            if (pid > 0) m_children.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (const pid_t pid : m_children) kill(pid, SIGKILL);
        for (const pid_t pid : m_children) waitpid(pid, nullptr, 0);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> m_children;
};

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pulseaudio = find_program("pulseaudio");
        const auto parec = find_program("parec");
        if (!pulseaudio || !parec) GTEST_SKIP() << "no pulseaudio or parec here (scripts/setup.sh installs them)";
        m_parec = *parec;
        directory = fs::temp_directory_path() /
                    ("zu_sound_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory / "run");
        fs::create_directories(directory / "home");
        chmod((directory / "run").c_str(), 0700);
        fs::create_symlink(kBuiltPack, directory / "zu-sirel.dat");
        environment = {"XDG_RUNTIME_DIR=" + (directory / "run").string(), "HOME=" + (directory / "home").string(),
                       "PULSE_SERVER=unix:" + (directory / "run" / "pulse" / "native").string(),
                       "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=pulseaudio", std::string("PULSE_SINK=") + kSink};
        m_server = spawn({pulseaudio->string(), "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--disable-shm=yes", "-L", "module-native-protocol-unix auth-anonymous=1",
                          "-L", std::string("module-null-sink sink_name=") + kSink + " rate=44100"},
                         environment, directory / "server.log", directory);
        if (!wait_for_server()) {
            const std::string log = read_text(directory / "server.log");
            stop_server();
            GTEST_SKIP() << "the sound server did not start: "
                         << log.substr(log.rfind('\n', log.size() - 2) == std::string::npos
                                           ? 0
                                           : log.rfind('\n', log.size() - 2) + 1);
        }
    }
    void TearDown() override {
        stop_recording();
        stop_server();
        if (!directory.empty() && !HasFailure()) fs::remove_all(directory);
    }

    bool wait_for_server() {
        const auto deadline = std::chrono::steady_clock::now() + kServerStart;
        const fs::path socket = directory / "run" / "pulse" / "native";
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(m_server, nullptr, WNOHANG) != 0) {
                m_server = 0;
                return false;
            }
            // The socket is there once the protocol module is up, the sink before it.
            if (fs::exists(socket)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void stop_server(int signal = SIGTERM) {
        if (m_server <= 0) return;
        kill(m_server, signal);
        wait_exit(m_server, 5s);
        m_server = 0;
    }
    void start_recording() {
        m_recorder = spawn({"/bin/sh", "-c",
                            "exec '" + m_parec.string() + "' --device=" + kSink +
                                ".monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 > heard.raw"},
                           environment, directory / "parec.log", directory);
        std::this_thread::sleep_for(500ms);  // connected before the demo starts
    }
    std::vector<std::int16_t> stop_recording() {
        if (m_recorder <= 0) return {};
        std::this_thread::sleep_for(300ms);  // the tail of what was queued
        kill(m_recorder, SIGTERM);
        wait_exit(m_recorder, 5s);
        m_recorder = 0;
        std::ifstream in(directory / "heard.raw", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // True once the recording holds sound.
    bool wait_for_sound(std::chrono::steady_clock::duration limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::size_t checked = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(directory / "heard.raw", std::ios::binary);
            in.seekg(static_cast<std::streamoff>(checked));
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (std::any_of(bytes.begin(), bytes.end(), [](char byte) { return byte != 0; })) return true;
            checked += bytes.size();
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // The demo through the server; its exit code, -1 when it hung.
    int play(const std::vector<std::string>& arguments, std::chrono::seconds limit = 120s) {
        std::vector<std::string> argv{kExecutable.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return wait_exit(spawn(argv, environment, directory / "demo.log", directory), limit);
    }
    // The capture's sound of the same frames, rendered without any server.
    std::vector<std::int16_t> captured(const std::string& scene) {
        const fs::path frames = directory / "capture";
        const std::vector<std::string> headless{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        const pid_t pid = spawn({kExecutable.string(), "-scene", scene, "-frames", std::to_string(kFrames), "-capture",
                                 frames.string()},
                                headless, directory / "capture.log", directory);
        EXPECT_EQ(wait_exit(pid, 300s), 0) << read_text(directory / "capture.log");
        auto sound = io::read_wav((frames / "audio.wav").string());
        EXPECT_TRUE(sound.ok()) << (sound.ok() ? "" : sound.error());
        if (!sound.ok()) return {};
        // The loading bar's pictures come first, in silence: the module
        // starts with the frame loop.
        std::vector<std::int16_t>& samples = sound->samples;
        std::size_t first = 0;
        while (first < samples.size() && samples[first] == 0) ++first;
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first & ~std::size_t{1}));
        return samples;
    }

    fs::path directory;
    std::vector<std::string> environment;

private:
    fs::path m_parec;
    pid_t m_server = 0;
    pid_t m_recorder = 0;
};

struct Heard {
    std::size_t start = 0;  // frame of the recording where the module's first frame lies
    std::size_t length = 0;  // frames from there to the last sound
    double matched = 0.0;  // share of the reference's pieces found in the recording
    sound_match::Gaps gaps;
};

// The reference is cut in pieces of half a second, each looked for where
// it belongs in the recording or up to kLatestPiece later (a gap before it
// delays it): a piece is matched when it correlates well there.
constexpr std::size_t kPieceFrames = io::kSampleRate / 2;
constexpr std::size_t kLatestPiece = io::kSampleRate / 2;
constexpr double kPieceMatch = 0.9;

double share_matched(std::span<const float> recording, std::span<const float> reference, std::size_t start) {
    int pieces = 0;
    int matched = 0;
    std::size_t delay = 0;  // what the gaps so far have added
    for (std::size_t at = 0; at + kPieceFrames <= reference.size(); at += kPieceFrames) {
        ++pieces;
        const std::size_t from = start + at + delay;
        if (from >= recording.size()) continue;
        const std::span<const float> piece = reference.subspan(at, kPieceFrames);
        const std::span<const float> around =
            recording.subspan(from, std::min(kPieceFrames + kLatestPiece, recording.size() - from));
        const std::size_t lag = sound_match::find_start(around, piece, io::kSampleRate);
        if (sound_match::correlation(around.subspan(lag), piece) > kPieceMatch) {
            ++matched;
            delay += lag;
        }
    }
    return pieces > 0 ? static_cast<double>(matched) / pieces : 0.0;
}

// Whether the machine, before the test loads it, can keep real time at
// all: on one that already runs far more tasks than it has cores (other
// builds and tests), no sound output is free of gaps, and they are
// reported rather than checked.
constexpr double kSpareTasks = 2.0;
bool machine_can_keep_time(double& load) {
    std::ifstream in("/proc/loadavg");
    load = 0.0;
    if (!(in >> load)) return true;
    return load <= std::max(2u, std::thread::hardware_concurrency()) + kSpareTasks;
}

// Compares a recording with the capture's sound of the same frames.
Heard compare(std::span<const std::int16_t> recording, std::span<const std::int16_t> reference) {
    Heard heard;
    const std::vector<float> a = sound_match::mono(recording);
    const std::vector<float> b = sound_match::mono(reference);
    heard.start = sound_match::find_start(a, b, io::kSampleRate);
    std::size_t last = a.size();
    while (last > heard.start && a[last - 1] == 0.0f) --last;
    heard.length = last - heard.start;
    heard.matched = share_matched(a, b, heard.start);
    const std::size_t span = std::min(heard.length, b.size());
    heard.gaps = find_gaps(recording.subspan(2 * heard.start, 2 * span));
    return heard;
}

void report(const char* what, const Heard& heard) {
    std::printf("sound server, %s: %.0f %% matched, heard %.3f s of %.3f s, %d gaps (%.1f ms, longest %.1f ms)\n",
                what, 100.0 * heard.matched, static_cast<double>(heard.length) / io::kSampleRate,
                static_cast<double>(kFrames * kSoundPerPicture) / io::kSampleRate, heard.gaps.count,
                heard.gaps.total_ms, heard.gaps.longest_ms);
}

TEST_F(SoundServer, PlaysTheModuleWholeAndWithoutGapsAlsoOnABusyMachine) {
    const std::vector<std::int16_t> reference = captured("Tun3d");
    // The frames' sound, less the silence up to the module's first sample.
    ASSERT_GT(reference.size(), 2 * (kFrames - 1) * kSoundPerPicture);
    ASSERT_LE(reference.size(), 2 * (kFrames + 1) * kSoundPerPicture);
    ASSERT_TRUE(find_gaps(reference).count == 0) << "the capture itself has silences";

    double load = 0.0;
    const bool keeps_time = machine_can_keep_time(load);
    if (!keeps_time) {
        std::printf("sound server: the machine already runs %.0f tasks; its gaps are reported, not checked\n", load);
    }
    for (const bool busy : {false, true}) {
        const char* what = busy ? "both cores busy" : "idle";
        start_recording();
        int exit_code = 0;
        const auto started = std::chrono::steady_clock::now();
        {
            std::optional<BusyMachine> load;
            if (busy) load.emplace();
            exit_code = play({"-scene", "Tun3d", "-frames", std::to_string(kFrames)});
        }
        const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::vector<std::int16_t> recording = stop_recording();
        ASSERT_EQ(exit_code, 0) << what << ": " << read_text(directory / "demo.log");
        const Heard heard = compare(recording, reference);
        report(what, heard);
        EXPECT_GE(heard.matched, 0.8) << what;
        // The demo plays the frames at 70 a second, or slower when the
        // machine cannot keep up; its sound stops when it ends.
        const double expected = static_cast<double>(reference.size() / 2);
        EXPECT_GT(static_cast<double>(heard.length), expected - kCutAtExit * io::kSampleRate) << what;
        EXPECT_LT(static_cast<double>(heard.length), (busy ? ran * io::kSampleRate : 1.3 * expected)) << what;
        if (keeps_time) {
            EXPECT_EQ(heard.gaps.count, 0) << what << ": " << heard.gaps.total_ms << " ms of silence inserted";
        }
    }
}

TEST_F(SoundServer, ADyingServerLeavesTheDemoPlayingSilentlyToItsEnd) {
    start_recording();
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> argv{kExecutable.string(), "-scene", "Tun3d", "-frames", std::to_string(kFrames)};
    const pid_t demo = spawn(argv, environment, directory / "demo.log", directory);
    // Killed once the demo is heard, a second into its music.
    ASSERT_TRUE(wait_for_sound(60s)) << read_text(directory / "demo.log");
    std::this_thread::sleep_for(1s);
    stop_server(SIGKILL);
    const int exit_code = wait_exit(demo, 120s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(exit_code, 0) << read_text(directory / "demo.log");
    // Playing on means the frames took their time, not that the loop ran
    // through them at once or stalled.
    EXPECT_GE(seconds, static_cast<double>(kFrames) / kPictureRate);
}

TEST_F(SoundServer, SyncToolMeasuresAFiniteOffset) {
    if (!fs::exists(kSyncTool)) GTEST_SKIP() << "zu-sync is not built";
    std::vector<std::string> argv{kSyncTool.string(), "-scene", "Tun3d", "-frames", "800"};
    const int exit_code = wait_exit(spawn(argv, environment, directory / "sync.log", directory), 180s);
    const std::string log = read_text(directory / "sync.log");
    ASSERT_EQ(exit_code, 0) << log;
    const std::size_t at = log.find("sync: offset ");
    ASSERT_NE(at, std::string::npos) << log;
    const double offset = std::strtod(log.c_str() + at + std::strlen("sync: offset "), nullptr);
    std::printf("%s", log.substr(at).c_str());
    EXPECT_TRUE(std::isfinite(offset)) << log;
    EXPECT_LT(std::abs(offset), 1000.0) << log;  // ms: the flash belongs to the row measured
}

}  // namespace
