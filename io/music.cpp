// Music playback over libopenmpt and SDL audio.
#include "io/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_version.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "io/music_timeline.h"
#include "io/pack.h"

namespace io {
namespace {

constexpr int kChannels = 2;
// The silent output's pace: it starves nothing, so it can be short.
constexpr int kSilentFrames = 512;
// PulseAudio's client library reads the latency a stream asks for from
// this variable (milliseconds), over what SDL asks for.
constexpr char kPulseLatencyVariable[] = "PULSE_LATENCY_MSEC";
constexpr char kPulseLatencyMs[] = "500";
constexpr char kPulseDriver[] = "pulseaudio";
// A PulseAudio server (or PipeWire in its place) asked for a latency plays
// what the callback renders about half of it later (measured with the sync
// tool, see the soundtrack's documentation).
constexpr double kPulseHeardShare = 0.5;
constexpr double kMillisecond = 0.001;

// How many device buffers are still queued ahead of the one the callback
// renders, by SDL's audio driver: SDL's ALSA output asks for the next
// buffer when one of its two has played; the silent drivers play what they
// get at once; other outputs are taken to keep half a buffer.
struct QueuedBuffers {
    std::string_view driver;
    double buffers;
};
constexpr QueuedBuffers kQueuedByDriver[] = {{"alsa", 1.0}, {"dummy", 0.0}, {"disk", 0.0}};
constexpr double kOtherQueuedBuffers = 0.5;

// Seconds from the callback's start to its first frame being heard.
double output_latency(const char* driver) {
    if (!driver) return 0.0;
    if (driver == std::string_view(kPulseDriver)) {
        const char* asked = std::getenv(kPulseLatencyVariable);
        const double ms = asked ? std::strtod(asked, nullptr) : 0.0;
        if (ms > 0.0 && std::isfinite(ms)) return kPulseHeardShare * ms * kMillisecond;
    }
    for (const QueuedBuffers& known : kQueuedByDriver) {
        if (known.driver == driver) return known.buffers * kDeviceFrames / kSampleRate;
    }
    return kOtherQueuedBuffers * kDeviceFrames / kSampleRate;
}
constexpr char kSoundDevices[] = "/dev/snd";
constexpr char kSndioSockets[] = "/tmp/sndio";
constexpr std::size_t kMaxDeviceMarks = 64;  // a device buffer of up to 16,384 frames is marked throughout
constexpr std::uint32_t kPackedNone = 0xFFFFFFFF;

std::uint32_t pack_position(std::int32_t order, std::int32_t row) {
    if (order < 0 || row < 0) return kPackedNone;
    return static_cast<std::uint32_t>(order & 0xFFFF) | static_cast<std::uint32_t>(row & 0xFFFF) << 16;
}

struct State {
    bool sound = true;
    AudioOutput output = AudioOutput::Manual;
    bool audio_started = false;
    SDL_AudioDeviceID device = 0;
    std::thread silent_thread;
    std::atomic<bool> stop_silent{false};

    std::mutex mutex;  // guards the module and what follows it
    openmpt_module* module = nullptr;
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> dropped;  // what advance renders
    std::int32_t seek_tempo = 0;
    bool tempo_factor_active = false;

    std::atomic<bool> playing{false};
    std::atomic<bool> ended{false};
    // What is heard without a device: the silent output and manual renders.
    std::atomic<std::uint32_t> heard{kPackedNone};
    // What is heard from the device, by time; taken after the module's mutex.
    std::mutex timeline_mutex;
    HeardTimeline timeline;
};
State g_music;

std::uint32_t current_position_locked() {
    if (!g_music.module) return kPackedNone;
    return pack_position(openmpt_module_get_current_order(g_music.module),
                         openmpt_module_get_current_row(g_music.module));
}

void set_tempo_factor_locked(double factor) {
    openmpt_module_ctl_set_floatingpoint(g_music.module, "play.tempo_factor", factor);
}

double clock_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Forgets what the device was given: from now on `position` is heard until
// the next buffer plays.
void reset_heard_locked() {
    const std::uint32_t position = current_position_locked();
    g_music.heard = position;
    const std::lock_guard lock(g_music.timeline_mutex);
    g_music.timeline.reset(position);
}

std::size_t render_module_locked(std::int16_t* out, std::size_t frames);

// Renders the module when it plays, silence otherwise.
std::size_t render_block_locked(std::int16_t* out, std::size_t frames) {
    if (!g_music.module || !g_music.playing.load()) {
        std::memset(out, 0, frames * kChannels * sizeof(std::int16_t));
        return 0;
    }
    return render_module_locked(out, frames);
}

std::size_t render_module_locked(std::int16_t* out, std::size_t frames) {
    const std::size_t samples = frames * kChannels;
    const std::size_t rendered = openmpt_module_read_interleaved_stereo(g_music.module, kSampleRate, frames, out);
    std::fill(out + rendered * kChannels, out + samples, std::int16_t{0});
    if (rendered < frames) g_music.ended = true;
    if (!g_music.sound) std::memset(out, 0, samples * sizeof(std::int16_t));

    // The seek's tempo holds until the module's next tempo command. The
    // change is seen once per rendered chunk, so at most the rest of that
    // chunk (a few milliseconds) plays at the seek's factor.
    if (g_music.tempo_factor_active && openmpt_module_get_current_tempo(g_music.module) != g_music.seek_tempo) {
        set_tempo_factor_locked(1.0);
        g_music.tempo_factor_active = false;
    }
    return rendered;
}

// The device asks for its next buffer: rendered in pieces, with the
// position at the start of each, so the position heard can be told between
// the buffer's ends.
void device_callback(void*, Uint8* stream, int length) {
    const double asked_at = clock_seconds();
    const std::lock_guard lock(g_music.mutex);
    const auto frames = static_cast<std::size_t>(length) / (kChannels * sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::array<std::uint32_t, kMaxDeviceMarks> marks{};
    std::size_t mark_count = 0;
    for (std::size_t done = 0; done < frames; done += kMarkFrames) {
        const std::size_t piece = std::min<std::size_t>(kMarkFrames, frames - done);
        if (mark_count < marks.size()) marks[mark_count++] = current_position_locked();
        render_block_locked(out + done * kChannels, piece);
    }
    const std::lock_guard timeline_lock(g_music.timeline_mutex);
    g_music.timeline.add_buffer(asked_at, frames, std::span(marks).first(mark_count));
}

// Consumes the module in real time with nothing to play it on, so the
// timeline runs unchanged without a sound card.
void silent_output() {
    using clock = std::chrono::steady_clock;
    std::vector<std::int16_t> buffer(kSilentFrames * kChannels);
    const auto chunk = std::chrono::duration<double>(static_cast<double>(kSilentFrames) / kSampleRate);
    auto deadline = clock::now();
    while (!g_music.stop_silent.load()) {
        {
            const std::lock_guard lock(g_music.mutex);
            // Nothing plays it: it is "heard" as soon as it is rendered.
            g_music.heard = current_position_locked();
            render_block_locked(buffer.data(), kSilentFrames);
        }
        deadline += std::chrono::duration_cast<clock::duration>(chunk);
        std::this_thread::sleep_until(deadline);
    }
}

// A playback device of a sound card, as ALSA names them in /dev/snd.
bool has_sound_card() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSoundDevices, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p')) return true;
    }
    return false;
}

// sndio's own server, named or at its usual socket.
bool sndio_server() {
    std::error_code error;
    return std::getenv("AUDIODEVICE") || std::filesystem::exists(kSndioSockets, error);
}

// The audio drivers SDL would try, in its order, less those that cannot
// play here: ALSA without a sound card only prints its library's eight
// lines of complaint on its way to failing (a sound server, which ALSA
// could reach through a plug-in, is tried directly first), and sndio
// without its server falls back on ALSA. The silent drivers are never
// chosen by SDL itself.
std::string drivers_to_try() {
    const bool card = has_sound_card();
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string_view name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy" || (name == "alsa" && !card)) continue;
        if (name == "sndio" && !card && !sndio_server()) continue;  // falls back on ALSA, as noisily
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

bool open_device() {
    // SDL asks a PulseAudio server to keep only one device buffer queued,
    // so its own callback thread must run every 46 ms: on a busy machine it
    // does not, and the server plays silence meanwhile. A longer queue,
    // unless the user asked for another, absorbs that; the position model
    // below takes it into account.
    setenv(kPulseLatencyVariable, kPulseLatencyMs, 0);
    // A driver the user names (SDL_AUDIODRIVER) is tried as named.
    if (!std::getenv("SDL_AUDIODRIVER")) {
        const std::string drivers = drivers_to_try();
        if (drivers.empty()) return false;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_music.audio_started = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = device_callback;
    g_music.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (g_music.device == 0) return false;
    {
        const std::lock_guard lock(g_music.timeline_mutex);
        g_music.timeline.set_latency(output_latency(SDL_GetCurrentAudioDriver()));
    }
    SDL_PauseAudioDevice(g_music.device, 0);
    return true;
}

openmpt_module* create_module(std::span<const std::uint8_t> data) {
    return openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent, nullptr,
                                              openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
}

// A module made from the bytes, set up to play as the demo plays it.
openmpt_module* create_player(std::span<const std::uint8_t> data) {
    openmpt_module* module = create_module(data);
    if (!module) return nullptr;
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_ctl_set_text(module, "play.at_end", "stop");
    // libopenmpt's default dither draws from a random seed; without it the
    // same run renders the same samples, which capture relies on.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, kMasterGainMillibel);
    return module;
}

}  // namespace

std::vector<std::size_t> chunk_sizes(std::size_t size, int chunks) {
    if (chunks <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(chunks);
    const std::size_t chunk = size / count;
    std::vector<std::size_t> sizes(count, chunk);
    sizes.back() = size - count * chunk + chunk;
    return sizes;
}

void disable_sound() { g_music.sound = false; }

void enable_sound() { g_music.sound = true; }

bool sound_enabled() { return g_music.sound; }

core::Status music_init(AudioOutput output) {
    // Same major version, and no older minor one than we were built for (in
    // 0.x releases the minor version is the one that changes the interface).
    const std::uint32_t version = openmpt_get_library_version();
    if ((version >> 24) != OPENMPT_API_VERSION_MAJOR || ((version >> 16) & 0xFF) < OPENMPT_API_VERSION_MINOR) {
        return core::Error{"An incorrect version of libopenmpt was loaded"};
    }
    g_music.output = output;
    if (output == AudioOutput::Manual) return core::success();
    if (g_music.sound) {
        if (open_device()) return core::success();
        return core::Error{"Failed to initialize audio output device\n"
                           "audio: no output device; run with -nosound to play silently"};
    }
    // Asked for no sound: no device is opened at all (a machine without a
    // sound card would only print the audio system's complaints), and the
    // module plays nowhere, in real time.
    g_music.stop_silent = false;
    g_music.silent_thread = std::thread(silent_output);
    return core::success();
}

core::Status load_module(const char* name, int chunks, const std::function<void()>& step) {
    std::vector<std::uint8_t> data;
    const auto file = mounted() ? pack().open(name) : std::nullopt;
    if (file) {
        data.resize(pack().size(*file));
        std::size_t offset = 0;
        for (const std::size_t piece : chunk_sizes(data.size(), chunks)) {
            pack().read(*file, std::span(data).subspan(offset, piece));
            offset += piece;
            if (step) step();
        }
        pack().close(*file);
    } else {
        for (int i = 0; i < chunks; ++i) {
            if (step) step();
        }
    }
    if (!file) return core::Error{std::string("Failed to load ") + name};
    return load_module_data(std::move(data), name);
}

core::Status load_module_data(std::vector<std::uint8_t> data, const char* name) {
    openmpt_module* module = create_player(data);
    if (!module) return core::Error{std::string("Failed to load ") + name};

    const std::lock_guard lock(g_music.mutex);
    if (g_music.module) openmpt_module_destroy(g_music.module);
    g_music.module = module;
    g_music.data = std::move(data);
    g_music.tempo_factor_active = false;
    g_music.ended = false;
    reset_heard_locked();
    return core::success();
}

void play() { g_music.playing = true; }

void pause() { g_music.playing = false; }

void rewind() {
    const std::lock_guard lock(g_music.mutex);
    if (!g_music.module) return;
    openmpt_module* fresh = create_player(g_music.data);
    if (!fresh) return;  // the same bytes loaded before: cannot fail
    openmpt_module_destroy(g_music.module);
    g_music.module = fresh;
    g_music.tempo_factor_active = false;
    g_music.ended = false;
    reset_heard_locked();
}

void advance(std::size_t frames) {
    const std::lock_guard lock(g_music.mutex);
    if (!g_music.module) return;
    g_music.dropped.resize(frames * kChannels);
    render_module_locked(g_music.dropped.data(), frames);
    // The position jumped: what the device still holds is not what follows.
    reset_heard_locked();
}

std::vector<MusicPosition> position_grid(std::size_t frames_per_step) {
    std::vector<MusicPosition> grid;
    std::vector<std::uint8_t> data;
    {
        const std::lock_guard lock(g_music.mutex);
        if (!g_music.module || frames_per_step == 0) return grid;
        data = g_music.data;
    }
    openmpt_module* scratch = create_player(data);
    if (!scratch) return grid;
    std::vector<std::int16_t> dropped(frames_per_step * kChannels);
    const auto here = [scratch] {
        const std::uint32_t packed =
            pack_position(openmpt_module_get_current_order(scratch), openmpt_module_get_current_row(scratch));
        if (packed == kPackedNone) return MusicPosition{};
        return MusicPosition{static_cast<std::uint16_t>(packed & 0xFFFF), static_cast<std::uint16_t>(packed >> 16)};
    };
    grid.push_back(here());
    while (openmpt_module_read_interleaved_stereo(scratch, kSampleRate, frames_per_step, dropped.data()) ==
           frames_per_step) {
        grid.push_back(here());
    }
    openmpt_module_destroy(scratch);
    return grid;
}

bool playing() { return g_music.playing.load(); }

bool ended() { return g_music.ended.load(); }

MusicPosition position() {
    std::uint32_t packed = g_music.heard.load();
    if (g_music.device) {
        const std::lock_guard lock(g_music.timeline_mutex);
        packed = g_music.timeline.heard(clock_seconds());
    }
    if (packed == kPackedNone) return {};
    return {static_cast<std::uint16_t>(packed & 0xFFFF), static_cast<std::uint16_t>(packed >> 16)};
}

void set_position(int order, int row) {
    const std::lock_guard lock(g_music.mutex);
    if (!g_music.module) return;
    openmpt_module_set_position_order_row(g_music.module, order, row);
    if (order >= kFastOrder) {
        g_music.seek_tempo = openmpt_module_get_current_tempo(g_music.module);
        const double factor = g_music.seek_tempo > 0 ? kFastTempo / g_music.seek_tempo : 1.0;
        set_tempo_factor_locked(factor);
        g_music.tempo_factor_active = factor != 1.0;
    } else {
        set_tempo_factor_locked(1.0);
        g_music.tempo_factor_active = false;
    }
    g_music.ended = false;
    reset_heard_locked();
}

double position_seconds() {
    const std::lock_guard lock(g_music.mutex);
    return g_music.module ? openmpt_module_get_position_seconds(g_music.module) : 0.0;
}

double module_seconds() {
    const std::lock_guard lock(g_music.mutex);
    return g_music.module ? openmpt_module_get_duration_seconds(g_music.module) : 0.0;
}

double seconds_at(int order, int row) {
    const std::lock_guard lock(g_music.mutex);
    if (!g_music.module) return -1.0;
    openmpt_module* scratch = create_module(g_music.data);
    if (!scratch) return -1.0;
    const double seconds = order < openmpt_module_get_num_orders(scratch)
                               ? openmpt_module_set_position_order_row(scratch, order, row)
                               : -1.0;
    openmpt_module_destroy(scratch);
    return seconds;
}

std::size_t render(std::span<std::int16_t> interleaved) {
    const std::lock_guard lock(g_music.mutex);
    // The caller plays what it renders after this: it has moved on to the end.
    const std::size_t rendered = render_block_locked(interleaved.data(), interleaved.size() / kChannels);
    g_music.heard = current_position_locked();
    return rendered;
}

void music_shutdown() {
    if (g_music.device) SDL_CloseAudioDevice(g_music.device);
    g_music.device = 0;
    if (g_music.silent_thread.joinable()) {
        g_music.stop_silent = true;
        g_music.silent_thread.join();
    }
    if (g_music.audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_music.audio_started = false;
    const std::lock_guard lock(g_music.mutex);
    if (g_music.module) openmpt_module_destroy(g_music.module);
    g_music.module = nullptr;
    g_music.data.clear();
    g_music.playing = false;
    g_music.ended = false;
    g_music.heard = kPackedNone;
    const std::lock_guard timeline_lock(g_music.timeline_mutex);
    g_music.timeline.reset(kPackedNone);
}

}  // namespace io
