// End-to-end: the real executable, headless, with packs good and bad.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "io/pack.h"
#include "tests/e2e/test_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(ZU_BINARY_DIR) / "zu-sirel";
const fs::path kBuiltPack = fs::path(ZU_BINARY_DIR) / "zu-sirel.dat";

struct Outcome {
    int exit_code = -1;
    std::string output;
};

constexpr char kHeadless[] = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

// Runs the executable in a directory with the headless drivers, or with
// the environment `env` sets (an `env` command line).
Outcome run_in(const fs::path& directory, const fs::path& executable, const std::string& arguments,
               const std::string& env = kHeadless) {
    const std::string command = "cd '" + directory.string() + "' && env " + env + " '" + executable.string() +
                                "' " + arguments + " 2>/dev/null";
    Outcome run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fresh_test_directory("zu_e2e_");
        // A copy of the executable, so the pack beside the real one is not found.
        fs::copy_file(kExecutable, directory / "zu-sirel");
    }
    void TearDown() override { fs::remove_all(directory); }

    void write_pack(const std::vector<std::uint8_t>& data) {
        std::ofstream(directory / "zu-sirel.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    // The built pack's files, one of them changed.
    std::vector<std::uint8_t> pack_with(const std::string& name,
                                        const std::function<void(std::vector<std::uint8_t>&)>& change) {
        std::vector<io::PackFile> files;
        for (const auto& item : fs::directory_iterator(fs::path(ZU_BINARY_DIR) / "pack")) {
            std::ifstream in(item.path(), std::ios::binary);
            files.push_back({item.path().filename().string(),
                             {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
            if (files.back().name == name) change(files.back().data);
        }
        auto packed = io::write_pack(std::move(files));
        EXPECT_TRUE(packed.ok());
        return packed.ok() ? packed.value() : std::vector<std::uint8_t>{};
    }
    std::vector<std::uint8_t> pack_with_script(const std::string& script) {
        return pack_with("demo.cfg", [&](auto& data) { data.assign(script.begin(), script.end()); });
    }
    std::vector<std::uint8_t> built_pack() {
        std::ifstream in(kBuiltPack, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Outcome run(const std::string& arguments) { return run_in(directory, directory / "zu-sirel", arguments); }

    fs::path directory;
};

bool has_failure_line(const std::string& output) {
    return output.find("Failed") != std::string::npos || output.find("failed") != std::string::npos;
}

TEST_F(EndToEnd, NoPackAnywhereExitsWithOne) {
    const Outcome result = run("");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "failed to mount datafile 'zu-sirel.dat'!\n");
}

TEST_F(EndToEnd, DamagedPacksExitWithOneAndOneLine) {
    auto truncated = built_pack();
    truncated.resize(20);
    auto outside = built_pack();
    outside[8] = 0xFF;  // first entry's data offset beyond the file
    outside[9] = 0xFF;
    outside[10] = 0xFF;
    for (const auto& [what, data] : {std::pair{"truncated", truncated}, std::pair{"outside", outside}}) {
        write_pack(data);
        const Outcome result = run("-frames 5");
        EXPECT_EQ(result.exit_code, 1) << what;
        EXPECT_NE(result.output.find("pack: '"), std::string::npos) << what << ": " << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    }
}

TEST_F(EndToEnd, BuiltPackRunsFiveFrames) {
    const Outcome result = run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frames 5");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_FALSE(has_failure_line(result.output)) << result.output;
}

TEST_F(EndToEnd, PackBesideTheExecutableIsFound) {
    const fs::path elsewhere = directory / "elsewhere";
    fs::create_directories(elsewhere);
    const Outcome result = run_in(elsewhere, kExecutable, "-nosound -frames 2");
    EXPECT_EQ(result.exit_code, 0) << result.output;
}

TEST_F(EndToEnd, ScriptReportsUnknownCommandsAndCvars) {
    write_pack(pack_with_script("no_such_command 1 2\nset no_such_cvar 3\n"));
    const Outcome result = run("-nosound -frames 2");
    EXPECT_NE(result.output.find("cmd: unknown command 'no_such_command'\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("cvar: unknown cvar 'no_such_cvar'\n"), std::string::npos) << result.output;
}

// A scene whose data does not load stops start-up in two lines: the
// scene's reason, then the effect system's. The rows after the first are
// damage that once read without a word and drew wrong pictures with exit 0.
TEST_F(EndToEnd, DamagedSceneDataStopsStartUpInTwoLines) {
    using Change = std::function<void(std::vector<std::uint8_t>&)>;
    const auto read16 = [](const std::vector<std::uint8_t>& data, std::size_t at) {
        return static_cast<unsigned>(data[at] | data[at + 1] << 8);
    };
    // The payload of an asset file starts after its reference table.
    const auto payload = [&](const std::vector<std::uint8_t>& data) { return 8 + 4 * std::size_t{read16(data, 2)}; };
    const auto put16 = [](std::vector<std::uint8_t>& data, std::size_t at, unsigned value) {
        data[at] = static_cast<std::uint8_t>(value);
        data[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    struct Case {
        const char* file;
        Change change;
        const char* reason;  // the start of the first line
    };
    const Case cases[] = {
        {"explode.zil", [](auto& data) { data.resize(data.size() / 2); }, "explode: data/explode.zil: "},
        {"torus.zmd", [&](auto& data) { put16(data, payload(data) + 6, 14); },
         "tokamak: data/torus.zmd: draw mode 14 (drawn as 15); Tokamak needs 0 or 1"},
        {"torus.zmd", [&](auto& data) { put16(data, payload(data) + 10, read16(data, payload(data) + 10) - 1); },
         "tokamak: data/torus.zmd: 6 bytes at 0x"},
        {"tunnel.zua", [](auto& data) { data[4 + 36 + 15] = 0x40; },  // the first key's time at 2 s or more
         "tun3d: data/tunnel.zua: node \"CameraPosition\", key 0: at "},
    };
    for (const Case& c : cases) {
        write_pack(pack_with(c.file, c.change));
        const Outcome result = run("-nosound -frames 5");
        EXPECT_EQ(result.exit_code, 1) << result.output;
        EXPECT_EQ(result.output.rfind(c.reason, 0), 0u) << result.output;
        EXPECT_NE(result.output.find("\nFailed to initialise effect system\n"), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2) << result.output;
    }
}

TEST_F(EndToEnd, WithoutASoundDeviceItSaysToUseNosound) {
    const std::string no_device = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no_such_driver";
    const Outcome refused = run_in(ZU_BINARY_DIR, kExecutable, "-frames 2", no_device);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.output,
              "Failed to initialize audio output device\n"
              "audio: no output device; run with -nosound to play silently\n");
    const Outcome silent = run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frames 2", no_device);
    EXPECT_EQ(silent.exit_code, 0);
    EXPECT_EQ(silent.output, "");
    // A mistyped -nosound is named before the audio fails for want of it.
    const Outcome typo = run_in(ZU_BINARY_DIR, kExecutable, "-nosond -frames 2", no_device);
    EXPECT_EQ(typo.exit_code, 1);
    EXPECT_EQ(typo.output,
              "ignoring unknown argument '-nosond'; did you mean -nosound?\n"
              "Failed to initialize audio output device\n"
              "audio: no output device; run with -nosound to play silently\n");
}

TEST_F(EndToEnd, EverySkippedArgumentIsNamed) {
    const Outcome result =
        run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frame 5 -frames 2 +set banner_name data/banner.asc +nope -scale");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output,
              "-scale without a number is ignored; the scale stays 2\n"
              "ignoring unknown argument '-frame'; did you mean -frames?\n"
              "ignoring unknown argument '5'\n"
              "ignoring unknown argument '+nope'\n");
}

TEST_F(EndToEnd, DrawingOffscreenUnaskedIsSaidInOneLine) {
    const std::string unasked = "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
    const Outcome result = run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frames 2", unasked);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "video: no display found, drawing offscreen\n");
}

// What a newcomer runs into first: a typo, a wrong scene name, a capture path
// that is a file or an earlier capture, a scene that opens dark. Each gets
// one line that says what is wrong and what to do.
TEST_F(EndToEnd, ANewcomersStumblesEachGetOneHelpfulLine) {
    const fs::path file = directory / "notes.md";
    std::ofstream(file) << "mine";
    const fs::path reused = directory / "reused";
    fs::create_directories(reused);
    for (const char* earlier : {"frame-000000.png", "frame-000001.png", "audio.wav", "notes.txt"}) {
        std::ofstream(reused / earlier) << "earlier";
    }
    const std::string scenes = "Credits, Room, Computer, Tun3d, Planet, Tokamak, Sirel, RoomSirel, Land, Explode, "
                               "Twister, Final";
    struct Case {
        std::string arguments;
        int exit_code;
        std::string output;  // the whole output
    };
    const Case cases[] = {
        {"-nosond", 0, "ignoring unknown argument '-nosond'; did you mean -nosound?\n"},
        {"-captur", 0, "ignoring unknown argument '-captur'; did you mean -capture?\n"},
        {"-fr", 0, "ignoring unknown argument '-fr'\n"},
        {"-scene Lnad", 1, "-scene: no scene is called 'Lnad'; the scenes, in timeline order: " + scenes + "\n"},
        {"+effect_setFirst Nope", 0,
         "effect: no scene is called 'Nope'; the scenes, in timeline order: " + scenes + "\n"},
        {"-capture " + file.string(), 1,
         "capture: '" + file.string() +
             "' is a file; the path must be a new or empty directory for PNG frames, or a video file ending in "
             ".mp4, .mkv or .webm\n"},
        {"-capture " + reused.string(), 1,
         "capture: '" + reused.string() +
             "' already holds a capture: 3 files (frame-*.png, audio.wav, timeline.tsv); choose an empty or new "
             "directory\n"},
        {"-scene final", 0,
         "-scene Final: the screen stays black for about 5 s, until the scene's first event fades it in; nothing is "
         "wrong\n"},
    };
    for (const Case& c : cases) {
        const Outcome result = run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frames 2 " + c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments;
        EXPECT_EQ(result.output, c.output) << c.arguments;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(reused), fs::directory_iterator()), 4) << "left as it was";
}

// The order is the timeline's, as the script sets it, not the program's own
// table: a script that plays Final first lists Final first.
TEST_F(EndToEnd, ScenesAreListedInTheScriptsTimelineOrder) {
    write_pack(pack_with_script("effect_setTime Final 0 0\neffect_setTime Twister 1 0\neffect_setTime Explode 2 0\n"
                                "effect_setTime Land 3 0\neffect_setTime RoomSirel 4 0\neffect_setTime Sirel 5 0\n"
                                "effect_setTime Tokamak 6 0\neffect_setTime Planet 7 0\neffect_setTime Tun3d 8 0\n"
                                "effect_setTime Computer 9 0\neffect_setTime Room 10 0\n"
                                "effect_setTime room 0 8\n"                               // the last line wins
                                "effect_setTime \"Credits\" 11 0 # quoted, and a comment\n"
                                "effect_setTime Credits 0\n"                              // too few words: not run
                                "waitframe\ndemo_start\n"));
    const std::string order =
        "Final, Room, Twister, Explode, Land, RoomSirel, Sirel, Tokamak, Planet, Tun3d, Computer, Credits\n";
    const Outcome unknown = run("-nosound -scene Nowhere");
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_EQ(unknown.output, "-scene: no scene is called 'Nowhere'; the scenes, in timeline order: " + order);
    const Outcome first = run("-nosound -frames 1 +effect_setFirst Nowhere");
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_NE(first.output.find("the scenes, in timeline order: " + order), std::string::npos) << first.output;
    const Outcome help = run("-help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("in timeline order: Final, Room, Twister,"), std::string::npos) << help.output;
}

TEST_F(EndToEnd, HelpWithoutAPackStillPrintsTheUsage) {
    const Outcome help = run("-help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.output.rfind("usage: ", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("-scene NAME"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("timeline order"), std::string::npos) << help.output;
}

// `count` copies of `word`, each after a space.
std::string repeated(const std::string& word, int count) {
    std::string words;
    for (int i = 0; i < count; ++i) words += " " + word;
    return words;
}

TEST_F(EndToEnd, BadCommandLinesGetOneLineOrAClamp) {
    struct Case {
        std::string arguments;
        int exit_code;
        std::string output;  // the whole output
    };
    // A window at scale 51 is 16,320 pixels wide, which the offscreen driver
    // takes seconds a frame to scale; fullscreen draws at 1 after the note.
    const Case cases[] = {
        {"-fullscreen -scale 99999", 0,
         "-scale 99999 is more than 51, the largest window the video system makes; using 51\n"},
        {"-fullscreen -scale 99999999999999999999", 0,
         "-scale 99999999999999999999 is more than 51, the largest window the video system makes; using 51\n"},
        {"-capture /proc/zu-sirel/frames", 1, "capture: cannot make the directory '/proc/zu-sirel/frames'\n"},
        // A "+" line of 383 characters: "set banner_name " and 367 more.
        {"+set banner_name " + std::string(367, 'x'), 0, "cmd: command string is too long\n"},
        // Thousands of words for one command, thousands of options.
        {"-set twister_greets" + repeated("greet", 5000), 0, "cmd: command string is too long\n"},
        {repeated("-nosound", 5000), 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome result = run_in(ZU_BINARY_DIR, kExecutable, "-nosound -frames 2 " + c.arguments);
        const std::string what = c.arguments.substr(0, 40);
        EXPECT_EQ(result.exit_code, c.exit_code) << what;
        EXPECT_EQ(result.output, c.output) << what;
    }
}

// A capture has nobody to press Escape: without "-frames" and without a
// timeline that ends, it stops by itself, in one line, keeping what it wrote.
TEST_F(EndToEnd, CaptureOfATimelineWithoutAnEndStopsByItself) {
    struct Case {
        std::string script;
        std::string arguments;
        std::string line;
        int lines = 1;
    };
    const Case cases[] = {
        {"effect_setTime Credits 0 0\ndemo_setEndTime 18 8\n", "", "the script never starts the demo"},
        {"effect_setTime Credits 0 0\nwaitframe\nwait 3e38\ndemo_start\n", "", "the script waits for ever"},
        // From order 18 the module ends about nine seconds later; starting
        // at Final also says its opening black is meant.
        {"effect_setTime Final 18 0\nwaitframe\ndemo_start\n", "-scene Final", "where the music ends", 2},
    };
    for (const Case& c : cases) {
        write_pack(pack_with_script(c.script));
        const fs::path out = directory / "frames";
        fs::remove_all(out);
        const Outcome result = run("-nosound -capture frames " + c.arguments);
        EXPECT_EQ(result.exit_code, 0) << c.line << ": " << result.output;
        EXPECT_NE(result.output.find("capture: stopped"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), c.lines) << result.output;
        std::size_t frames = 0;
        for (const auto& item : fs::directory_iterator(out)) frames += item.path().extension() == ".png";
        EXPECT_GT(frames, 0u) << c.line;
        EXPECT_LT(frames, 1000u) << c.line;
    }
}

// A script longer than the command buffer (8,192 bytes) runs whole: its
// lines enter the buffer as the ones before them run. One with a line no
// buffer holds is a failed start that says why, instead of a black demo.
TEST_F(EndToEnd, ScriptLongerThanTheCommandBufferRunsWholeOrIsRefused) {
    std::string padded;
    write_pack(pack_with("demo.cfg", [&](auto& data) {
        std::string script(data.begin(), data.end());
        std::string comments;
        while (comments.size() < 9000) comments += "# a comment that only takes room in the script\n";
        script = comments + script + "marker_after_everything\n";
        padded = script;
        data.assign(script.begin(), script.end());
    }));
    ASSERT_GT(padded.size(), 9000u);
    const Outcome whole = run("-nosound -frames 2");
    EXPECT_EQ(whole.exit_code, 0) << whole.output;
    EXPECT_EQ(whole.output, "cmd: unknown command 'marker_after_everything'\n");

    const std::string endless = "# " + std::string(9000, 'x') + "\ndemo_start\n";
    write_pack(pack_with_script(endless));
    const Outcome refused = run("-nosound -frames 2");
    EXPECT_EQ(refused.exit_code, 1) << refused.output;
    EXPECT_EQ(refused.output, "cmd: 'data/demo.cfg' (9014 bytes) is refused: its line 1 of 9003 bytes does not fit "
                              "the command buffer of 8192 bytes\n");
}

// What no longer fits the buffer from the command line is counted aloud:
// the first thousand "-set" lines of about 40 bytes fill it part way.
TEST_F(EndToEnd, ThousandQueuedSetsSayHowManyWereDropped) {
    std::string arguments = "-nosound -frames 2";
    for (int i = 0; i < 1000; ++i) arguments += " -set banner_name data/banner.asc";
    const Outcome result = run_in(ZU_BINARY_DIR, kExecutable, arguments);
    EXPECT_EQ(result.exit_code, 0);
    const std::string prefix = "cmd: the command buffer is full: ";
    ASSERT_EQ(result.output.rfind(prefix, 0), 0u) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    const long dropped = std::stol(result.output.substr(prefix.size()));
    EXPECT_GT(dropped, 700);
    EXPECT_LT(dropped, 1000);
    EXPECT_NE(result.output.find(" of the command line's 1000 queued commands were dropped\n"), std::string::npos);
}

// A wait that counts down but outlasts the music, or a timeline whose end
// the module never reaches, would keep a capture or benchmark going for
// years: it stops a minute after the music's length, in one line.
TEST_F(EndToEnd, ClockPastTheMusicAndAMinuteStopsAVirtualRun) {
    struct Case {
        const char* script;
        const char* line;
    };
    const Case cases[] = {
        {"effect_setTime Credits 0 0\nwaitframe\nwait 1e10\ndemo_start\n", "has not ended a minute after"},
        {"effect_setTime Credits 0 0\nwaitframe\nwait 300000\ndemo_start\n", "has not ended a minute after"},
        {"effect_setTime Credits 0 0\nwaitframe\nwait 1e30\ndemo_start\n", "the script waits for ever"},
    };
    for (const Case& c : cases) {
        write_pack(pack_with_script(c.script));
        const Outcome result = run("-nosound -benchmark");
        EXPECT_EQ(result.exit_code, 0) << c.script << result.output;
        EXPECT_EQ(result.output.rfind("benchmark: stopped", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
    }
}

TEST_F(EndToEnd, HelpPrintsUsageAndBadFramesIsRefused) {
    const Outcome help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("-frames N"), std::string::npos);
    EXPECT_NE(help.output.find("from 1 to 51"), std::string::npos);
    const Outcome bad = run_in(ZU_BINARY_DIR, kExecutable, "-frames lots");
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.output.find("-frames"), std::string::npos);
}

// The table's rows, never its times: every frame of the slice lands in one
// effect's row, either as its first frame or among the rest.
TEST_F(EndToEnd, BenchmarkPrintsARowPerEffectOfTheSlice) {
    constexpr long kFrames = 420;  // Room to its end and into Computer
    const Outcome result =
        run_in(ZU_BINARY_DIR, kExecutable, "-nosound -benchmark -scene Room -frames " + std::to_string(kFrames));
    ASSERT_EQ(result.exit_code, 0) << result.output;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line) && line.rfind("effect ", 0) != 0) {
    }
    ASSERT_NE(line.find("frames"), std::string::npos) << result.output;
    std::vector<std::string> names;
    long frames = 0;
    while (std::getline(lines, line) && line.rfind("whole run: ", 0) != 0) {
        std::istringstream row(line);
        std::string name, begin;
        long later = 0;
        row >> name >> later >> begin;
        names.push_back(name);
        frames += later + (begin == "-" ? 0 : 1);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Room", "Computer"})) << result.output;
    EXPECT_EQ(frames, kFrames) << result.output;
    EXPECT_EQ(line.rfind("whole run: " + std::to_string(kFrames) + " frames, 6.0 s of demo in ", 0), 0u) << line;
    EXPECT_FALSE(std::getline(lines, line)) << "nothing after the table: " << line;
}

}  // namespace
