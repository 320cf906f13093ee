// Start-up, frame loop and shutdown.
#include "core/spine/demo.h"

#include <filesystem>
#include <span>
#include <string>

#include "core/commands.h"
#include "core/convert.h"
#include "core/cvars.h"
#include "core/log.h"
#include "core/random.h"
#include "core/spine/options.h"
#include "gfx2d/video.h"
#include "io/pack.h"
#include "zorvel/zorvel.h"

namespace spine {
namespace {

namespace fs = std::filesystem;

// The longest frame the loop lets pass without sleeping: a frame that took 0.005 s sleeps about
// (0.0142857 - 0.005) x 1000, roughly 9 ms.
constexpr float kFrameCap = 1.0f / 70.0f;
constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr int kEscapeScanCode = 0x01;
constexpr int kVideoMode = 1;
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;

// Registered only after video starts, so the script and the command line can set it; it is read
// back at shutdown.
core::Cvar g_banner_name{"banner_name", nullptr, 0.0f, kDefaultBanner};

// The pack lies in the current directory or, for a user who starts the
// program from elsewhere, beside the executable.
std::string find_pack() {
    // The error_code overloads report failures instead of throwing, so a directory that cannot be
    // checked counts as having no pack.
    std::error_code error;
    if (fs::exists(kPackName, error)) return kPackName;
    // Linux's link to the running executable; when it cannot be read, the error is set and the
    // beside-the-executable path is skipped.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = executable.parent_path() / kPackName;
        if (fs::exists(beside, error)) return beside.string();
    }
    // With neither place holding the pack, the bare name goes to mount, which reports the failure
    // under that name.
    return kPackName;
}

void run_script() {
    // A missing script is logged and skipped; the demo still runs with the defaults.
    auto script = io::pack().load_text(kScriptName);
    if (!script) {
        core::log_print("cmd: couldn't find '%s'\n", kScriptName);
        return;
    }
    core::commands().queue_text(*script);
    // Running the buffer here executes the script before the command line's commands are queued in
    // run.
    core::commands().run_buffer();
}

void read_banner() {
    // The banner is read whole and released at once; nothing shows it.
    const std::string& name = g_banner_name.text;
    // The pack must still be mounted, which is why shutdown calls this before io::unmount.
    if (!io::pack().exists(name)) return;
    (void)io::pack().load(name);
}

// Runs until Escape, a closed window, the sequencer's end, or the frame
// limit of "-frames".
void frame_loop(const Options& options) {
    bool keep_going = true;
    bool window_open = true;
    long frames = 0;
    for (;;) {
        if (Zorvel::KeyGoneDown(kEscapeScanCode)) break;
        if (!keep_going || !window_open) break;
        // With "-frames N" the loop leaves after N presented frames; N of 0 leaves before the
        // first.
        if (options.frames && frames >= *options.frames) break;

        const float dt = Zorvel::FrameDelta();
        // tick and present below still receive dt as measured before this sleep.
        if (dt < kFrameCap) Zorvel::Sleep(core::to_int((kFrameCap - dt) * kMillisecondsPerSecond));

        core::commands().tick(dt);
        // A closed window ends the loop at the next check, after this frame is counted.
        window_open = gfx2d::present(dt);
        ++frames;
    }
}

// The reverse of start-up: the log closes last so lines written while the other parts shut down
// still reach it.
void shutdown() {
    gfx2d::shutdown_video();
    read_banner();
    io::unmount();
    core::cvars().shutdown();
    core::commands().shutdown();
    core::close_log();
}

}  // namespace

int run(int argc, const char* const* argv) {
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const ParsedOptions parsed = parse_options(arguments);
    // Help wins over a parse error: a bad argument next to "-help" still prints the usage and
    // exits 0.
    if (parsed.options.help) {
        core::plain_print("%s", usage_text());
        return kExitOk;
    }
    if (!parsed.error.empty()) {
        core::plain_print("%s\n", parsed.error.c_str());
        return kExitFailure;
    }
    const Options& options = parsed.options;

    gfx2d::init_floating_point();
    // With 0 no file is opened, so log lines go to standard output only.
    core::open_log(0);
    core::commands().init();
    // The cvar system is initialised against the command system, so commands must be up first.
    core::cvars().init(core::commands());

    const std::string pack_path = find_pack();
    // On failure only the two systems started so far are shut down, in reverse order.
    if (const core::Status mounted = io::mount(pack_path); !mounted) {
        core::plain_print("%s\n", mounted.error().c_str());
        core::cvars().shutdown();
        core::commands().shutdown();
        return kExitFailure;
    }
    if (!parsed.warning.empty()) core::plain_print("%s\n", parsed.warning.c_str());

    // A video failure also unmounts the pack before shutting down cvars and commands.
    if (!gfx2d::init_video(kVideoMode, options.fullscreen, options.scale)) {
        core::plain_print("Failed to initialise video system\n");
        io::unmount();
        core::cvars().shutdown();
        core::commands().shutdown();
        return kExitFailure;
    }

    // Seeding 0 on every run makes pings and row glitches repeat from run to run.
    core::random_seed(0);
    core::cvars().add(g_banner_name);

    run_script();
    // Command-line commands are queued only after the script's commands have run.
    core::commands().queue_command_line(arguments);
    Zorvel::ClockReset();

    frame_loop(options);

    // One last blank frame, presented with dt 0, so the final picture is black before everything
    // shuts down.
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
    gfx2d::present(0.0f);
    shutdown();
    return kExitOk;
}

}  // namespace spine
