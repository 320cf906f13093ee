// Start-up, frame loop and shutdown.
#include "spine/demo.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/commands.h"
#include "core/cvars.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text.h"
#include "spine/benchmark.h"
#include "spine/capture.h"
#include "spine/dev_mode.h"
#include "spine/loading_bar.h"
#include "spine/options.h"
#include "spine/sequencer.h"
#include "effects/effects.h"
#include "gfx2d/video.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/sine_tables.h"
#include "io/music.h"
#include "io/pack.h"
#include "zorvel/zorvel.h"

namespace spine {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameCap = 1.0 / 70.0;
constexpr int kEscapeScanCode = 0x01;
constexpr int kVideoMode = 1;
constexpr char kModuleName[] = "data/ZU_SRL.xm";
constexpr int kModuleChunks = 8;
// Start-up's own steps of the loading bar, around the maths and 3D inits.
constexpr int kStartupSteps = 4;
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// How far past the music's length a capture or benchmark without "-frames"
// may run before it gives up on the demo ending.
constexpr double kOverrunSeconds = 60.0;
// The frame time of a capture's or benchmark's fixed step, as ticks get it.
constexpr float kVirtualFrameTime = static_cast<float>(1.0 / kCaptureRate);
// A process stopped by a signal exits as the shell reports one killed by
// it: 128 plus its number (130 after Ctrl-C).
constexpr int kExitSignalBase = 128;

core::Cvar g_banner_name{"banner_name", nullptr, 0.0f, kDefaultBanner};

// The pack lies in the current directory or, for a user who starts the
// program from elsewhere, beside the executable.
std::string find_pack() {
    std::error_code error;
    if (fs::is_regular_file(kPackName, error)) return kPackName;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = executable.parent_path() / kPackName;
        if (fs::is_regular_file(beside, error)) return beside.string();
    }
    return kPackName;
}

// The configuration script given with "-config", read whole.
core::Result<std::string> read_config(const std::string& path) {
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file && !fs::is_directory(path, error)) text << file.rdbuf();
    if (!file || file.bad() || fs::is_directory(path, error)) return core::Error{"config: cannot read '" + path + "'"};
    return text.str();
}

// The script from the pack, or the one read from "-config" (`name` is its
// path). A script the command buffer cannot run is a failed start: the demo
// it describes would not be the one shown.
core::Status run_script(const std::optional<std::string>& config, const std::string& name) {
    const std::optional<std::string> script = config ? config : io::pack().load_text(kScriptName);
    if (!script) {
        core::log_print("cmd: couldn't find '%s'\n", kScriptName);
        return core::success();
    }
    // The script is text: anything after a NUL byte is not part of it.
    const std::string_view text = std::string_view(*script).substr(0, script->find('\0'));
    if (core::Status queued = core::commands().queue_script(name, text); !queued) return queued;
    core::commands().run_buffer();
    return core::success();
}

void read_banner() {
    // The banner is read whole and released at once; nothing shows it.
    const std::string& name = g_banner_name.text;
    if (!io::pack().exists(name)) return;
    (void)io::pack().load(name);
}

core::Effect* find_effect(std::string_view name) {
    for (core::Effect* effect : effects::all()) {
        if (core::equals_ignore_case(effect->name, name)) return effect;
    }
    return nullptr;
}

// The scenes in timeline order before the script has run: by the start
// positions its "effect_setTime" lines will set, read from the script in the
// pack with the console's own tokeniser.
std::string scene_names_from_script() {
    std::vector<std::pair<std::string_view, std::uint32_t>> starts;
    const std::optional<std::string> script = io::pack().load_text(kScriptName);
    const std::string_view text = script ? std::string_view(*script).substr(0, script->find('\0')) : "";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const core::TokenizedLine line = core::tokenize(text.substr(at, end - at));
        const core::CommandArgs args = line.args();
        if (args.size() == 4 && args[0] == "effect_setTime") {
            for (const core::Effect* effect : effects::all()) {
                if (core::equals_ignore_case(effect->name, args[1])) {
                    starts.emplace_back(effect->name, start_position(core::parse_int(args[2]), core::parse_int(args[3])));
                }
            }
        }
        at = end + 1;
    }
    const auto position = [&starts](const core::Effect& effect) {
        std::uint32_t found = effect.start_position;  // what a scene without a line keeps
        for (const auto& [name, start] : starts) {
            if (name == effect.name) found = start;  // the last line wins, as when the script runs
        }
        return found;
    };
    return scene_names_in_timeline_order(effects::all(), position);
}

// Scenes that open dark by design, and what to say when a viewer starts at
// one, so that a black screen is not taken for a fault.
struct SceneNote {
    std::string_view scene;
    const char* note;
};
constexpr SceneNote kSceneNotes[] = {
    {"Final", "-scene Final: the screen stays black for about 5 s, until the scene's first event fades it in; "
              "nothing is wrong\n"},
};

// Everything start-up brought up, torn down in the fixed order; a failed
// start-up tears down only what it reached.
struct Subsystems {
    bool console = false;
    bool pack = false;
    bool music = false;
    bool video = false;
    bool effects = false;
    bool maths = false;
    bool pipeline = false;

    void shut_down() {
        if (pipeline) gfx3d::pipeline_shutdown();
        if (music) io::music_shutdown();
        if (effects) sequencer().shutdown();
        if (video) gfx2d::shutdown_video();
        if (maths) gfx3d::maths_shutdown();
        if (pack) {
            read_banner();
            io::unmount();
        }
        if (console) {
            core::cvars().shutdown();
            core::commands().shutdown();
            core::close_log();
        }
        *this = {};
    }
};

// Why nothing can move the timeline on any more: the script waits longer
// than a frame can count down, or it has run out (no line queued, no wait)
// and the music either was never started or has played to its end.
// Nothing when the timeline can still move. `frame_time` is the dt every
// tick of the virtual clock gets.
const char* stalled_timeline(float frame_time) {
    const core::CommandSystem& commands = core::commands();
    if (commands.wait_outlasts_frames(frame_time)) return "stopped: the script waits for ever (wait)\n";
    if (!commands.idle()) return nullptr;
    if (!io::playing()) return "stopped: the script never starts the demo (demo_start)\n";
    if (io::ended()) return "stopped where the music ends: the timeline has no end before it (demo_setEndTime)\n";
    return nullptr;
}

// Runs until Escape, a closed window, the sequencer's end, or the frame
// limit of "-frames". A capture or a benchmark has nobody to press Escape:
// without "-frames" it also stops once the timeline is stalled, instead of
// writing pictures until the disk is full or timing for ever. A capture
// also stops at a signal or at its first failed write.
void frame_loop(const Options& options, Capture* capture, Benchmark* benchmark, DevMode* dev) {
    Sequencer& timeline = sequencer();
    bool keep_going = true;
    bool window_open = true;
    long frames = 0;
    // A timeline that keeps moving can still never end (a long wait before
    // the music, an end position the module never reaches): past this many
    // seconds of the virtual clock the demo has certainly gone wrong.
    const double music_seconds = io::module_seconds();
    const double clock_limit = music_seconds + kOverrunSeconds;
    for (;;) {
        if (Zorvel::KeyGoneDown(kEscapeScanCode)) break;
        if (!keep_going || !window_open) break;
        if (capture && capture->stopped()) break;
        if (options.frames && frames >= *options.frames) break;
        if ((capture || benchmark) && !options.frames) {
            const char* who = capture ? "capture" : "benchmark";
            if (dev && dev->paused()) {
                core::plain_print("%s: stopped: paused, and nobody can press a key to play on (dev_pause)\n", who);
                break;
            }
            if (const char* stalled = stalled_timeline(kVirtualFrameTime)) {
                core::plain_print("%s: %s", who, stalled);
                break;
            }
            const double clock = static_cast<double>(frames) / kCaptureRate;
            if (clock > clock_limit) {
                core::plain_print("%s: stopped at %.0f s: the demo has not ended a minute after the music's length "
                                  "(%.0f s)\n", who, clock, music_seconds);
                break;
            }
        }

        const float dt = Zorvel::FrameDelta();
        Zorvel::WaitForNextFrame(kFrameCap);
        if (dev) {
            dev->frame_begins(dt);
            if (dev->paused()) {
                // The music, the clock and the scene stand; the picture holds.
                window_open = dev->present_paused();
                dev->frame_ends();
                ++frames;
                continue;
            }
        }

        core::commands().tick(dt);
        keep_going = timeline.update(dt);
        if (capture) capture->set_current(timeline.current() ? timeline.current()->name : nullptr);
        window_open = gfx2d::present(dt);
        if (benchmark) benchmark->end_frame();
        timeline.after_present(dt);
        if (dev) dev->frame_ends();
        ++frames;
    }
}

// Connects a capture to every picture and every sync event for as long as
// it lives.
class CaptureConnection {
public:
    explicit CaptureConnection(Capture& capture) {
        gfx2d::set_frame_observer([&capture](auto picture, auto palette) { capture.on_picture(picture, palette); });
        sequencer().on_event = [&capture](const core::Effect& effect, const core::SyncEvent& event) {
            capture.on_event(effect, event);
        };
    }
    ~CaptureConnection() {
        gfx2d::set_frame_observer({});
        sequencer().on_event = nullptr;
    }
    CaptureConnection(const CaptureConnection&) = delete;
    CaptureConnection& operator=(const CaptureConnection&) = delete;
};

// Reports a failed step's message in one line and shuts down what is up.
template <typename T>
int fail(Subsystems& up, const core::Result<T>& failed) {
    core::plain_print("%s\n", failed.error().c_str());
    up.shut_down();
    return kExitFailure;
}

int fail(Subsystems& up, const char* message) {
    core::plain_print("%s", message);
    up.shut_down();
    return kExitFailure;
}

}  // namespace

int run(int argc, const char* const* argv) {
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const ParsedOptions parsed = parse_options(arguments);
    if (parsed.options.help) {
        // The scenes are listed in timeline order when the pack can be read;
        // the usage is printed either way.
        std::string scenes;
        if (io::mount(find_pack())) {
            scenes = scene_names_from_script();
            io::unmount();
        }
        core::plain_print("%s", usage_text(scenes).c_str());
        return kExitOk;
    }
    if (!parsed.error.empty()) {
        core::plain_print("%s\n", parsed.error.c_str());
        return kExitFailure;
    }
    const Options& options = parsed.options;
    core::Effect* scene = options.scene ? find_effect(*options.scene) : nullptr;
    std::optional<std::string> config;
    if (options.config) {
        auto read = read_config(*options.config);
        if (!read) {
            core::plain_print("%s\n", read.error().c_str());
            return kExitFailure;
        }
        config = std::move(read).value();
    }
    Subsystems up;

    gfx2d::init_floating_point();
    core::open_log(0);
    core::commands().init();
    core::cvars().init(core::commands());
    up.console = true;

    const std::string pack_path = find_pack();
    if (const core::Status mounted = io::mount(pack_path); !mounted) return fail(up, mounted);
    up.pack = true;
    // Only the script knows the timeline's order, so a wrong name is answered
    // once the pack is mounted, and before a window or the sound opens.
    if (options.scene && !scene) {
        core::plain_print("-scene: no scene is called '%s'; the scenes, in timeline order: %s\n",
                          options.scene->c_str(), scene_names_from_script().c_str());
        up.shut_down();
        return kExitFailure;
    }
    for (const std::string& warning : parsed.warnings) core::plain_print("%s\n", warning.c_str());
    // A mistyped option is named before anything can fail for want of it:
    // "-nosond" on a machine without a sound card would otherwise hear only
    // that the audio failed. Commands are not registered yet, but no
    // command's name is one edit from an option's.
    const auto no_commands = [](std::string_view) { return false; };
    for (const std::string& unknown : unknown_arguments(arguments, no_commands)) {
        if (const auto meant = nearest_option(unknown)) {
            core::plain_print("ignoring unknown argument '%s'; did you mean %.*s?\n", unknown.c_str(),
                              static_cast<int>(meant->size()), meant->data());
        }
    }
    for (const SceneNote& note : kSceneNotes) {
        if (scene && core::equals_ignore_case(scene->name, note.scene)) core::plain_print("%s", note.note);
    }

    // A capture runs on a virtual clock and renders the sound itself.
    std::unique_ptr<Capture> capture;
    std::optional<CaptureConnection> connection;  // goes before the capture it points at
    if (options.capture) {
        auto opened = Capture::open(*options.capture, options.scale, options.frames);
        if (!opened) return fail(up, opened);
        capture = std::move(opened).value();
        Zorvel::TheWindow().SetFixedStep(1.0 / kCaptureRate);
        Zorvel::TheWindow().SetVsync(false);
        Zorvel::TheWindow().SetShowing(false);
        connection.emplace(*capture);
    }
    // A benchmark runs on the same clock, shows nothing and keeps nothing.
    std::optional<Benchmark> benchmark;
    if (options.benchmark) {
        Zorvel::TheWindow().SetFixedStep(1.0 / kCaptureRate);
        Zorvel::TheWindow().SetVsync(false);
        Zorvel::TheWindow().SetShowing(false);
        benchmark.emplace();
    }
    const bool renders_music = capture || benchmark;

    if (!options.sound) io::disable_sound();
    const io::AudioOutput output = renders_music ? io::AudioOutput::Manual : io::AudioOutput::Device;
    if (const core::Status music = io::music_init(output); !music) return fail(up, music);
    up.music = true;

    if (const core::Status video = gfx2d::init_video(kVideoMode, options.fullscreen, options.scale); !video) {
        return fail(up, video);
    }
    up.video = true;

    Sequencer& timeline = sequencer();
    timeline.create_registry(effects::all());
    up.effects = true;

    LoadingBar& bar = loading_bar();
    bar.begin(2 * timeline.count() + kModuleChunks + kStartupSteps);
    if (const core::Status module = io::load_module(kModuleName, kModuleChunks, [&bar] { bar.step(); }); !module) {
        core::plain_print("%s\n", module.error().c_str());
        return fail(up, "Failed to initialise module system\n");
    }
    bar.step();
    gfx3d::maths_init();
    up.maths = true;
    bar.step();
    bar.step();
    if (const core::Status pipeline = gfx3d::pipeline_init(); !pipeline) return fail(up, pipeline);
    up.pipeline = true;
    bar.step();

    core::random_seed(0);
    core::cvars().add(g_banner_name);

    if (const core::Status started = timeline.startup(core::commands()); !started) return fail(up, started);

    // The mode's commands are there before the script and the command line.
    std::optional<DevMode> dev;
    if (options.dev) {
        dev.emplace(timeline, DevSettings{.overlay_in_capture = options.overlay, .config = options.config,
                                          .scene = scene});
    }
    const std::string script_name = options.config ? *options.config : kScriptName;
    if (const core::Status script = run_script(config, script_name); !script) return fail(up, script);
    // Only now are all commands registered, so only now can a word be told
    // to be neither an option nor a command.
    const auto is_command = [](std::string_view name) { return core::commands().exists(name); };
    for (const std::string& unknown : unknown_arguments(arguments, is_command)) {
        if (!nearest_option(unknown)) core::plain_print("ignoring unknown argument '%s'\n", unknown.c_str());
    }
    core::commands().queue_command_line(arguments);
    if (scene) {
        timeline.set_first(scene);
        timeline.seek_to_first_on_start(true);
    }
    if (const core::Status loaded = timeline.load(); !loaded) return fail(up, loaded);
    if (capture) {
        capture->set_loading(false);
        if (const core::Effect* end = timeline.find(kEndMarkerName)) {
            capture->set_end(end->start_order, end->start_row);
        }
    }
    if (dev) dev->start();
    Zorvel::ClockReset();
    if (benchmark) benchmark->start();

    frame_loop(options, capture.get(), benchmark ? &*benchmark : nullptr, dev ? &*dev : nullptr);
    dev.reset();

    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
    gfx2d::present(0.0f);
    up.shut_down();
    if (benchmark) core::plain_print("%s", benchmark->report().c_str());
    if (capture) {
        connection.reset();
        if (const core::Status finished = capture->finish(); !finished) {
            core::plain_print("%s\n", finished.error().c_str());
            return kExitFailure;
        }
        if (const int signal = Capture::interrupted_by(); signal != 0) return kExitSignalBase + signal;
    }
    return kExitOk;
}

}  // namespace spine
