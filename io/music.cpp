// Music playback over libopenmpt and SDL audio.
#include "io/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_version.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "io/pack.h"

namespace io {
namespace {

constexpr int kChannels = 2;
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
    std::uint32_t previous_chunk_start = kPackedNone;
    std::vector<std::int16_t> dropped;  // what advance renders
    std::int32_t seek_tempo = 0;
    bool tempo_factor_active = false;

    std::atomic<bool> playing{false};
    std::atomic<bool> ended{false};
    std::atomic<std::uint32_t> heard{kPackedNone};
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

// Where the rendered audio will be heard decides which position to publish:
// a device plays the previous buffer while the callback fills the next; a
// silent real-time output "plays" what it just rendered; a manual renderer
// (capture) has moved on to the end of what it rendered.
enum class Heard { PreviousChunkStart, ChunkStart, ChunkEnd };

std::size_t render_module_locked(std::int16_t* out, std::size_t frames, Heard heard);

std::size_t render_locked(std::int16_t* out, std::size_t frames, Heard heard) {
    if (!g_music.module || !g_music.playing.load()) {
        std::memset(out, 0, frames * kChannels * sizeof(std::int16_t));
        return 0;
    }
    return render_module_locked(out, frames, heard);
}

std::size_t render_module_locked(std::int16_t* out, std::size_t frames, Heard heard) {
    const std::size_t samples = frames * kChannels;
    const std::uint32_t start = current_position_locked();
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

    switch (heard) {
        case Heard::PreviousChunkStart:
            if (g_music.previous_chunk_start != kPackedNone) g_music.heard = g_music.previous_chunk_start;
            g_music.previous_chunk_start = start;
            break;
        case Heard::ChunkStart: g_music.heard = start; break;
        case Heard::ChunkEnd: g_music.heard = current_position_locked(); break;
    }
    return rendered;
}

void device_callback(void*, Uint8* stream, int length) {
    const std::lock_guard lock(g_music.mutex);
    const auto frames = static_cast<std::size_t>(length) / (kChannels * sizeof(std::int16_t));
    render_locked(reinterpret_cast<std::int16_t*>(stream), frames, Heard::PreviousChunkStart);
}

// Consumes the module in real time with nothing to play it on, so the
// timeline runs unchanged without a sound card.
void silent_output() {
    using clock = std::chrono::steady_clock;
    std::vector<std::int16_t> buffer(kDeviceFrames * kChannels);
    const auto chunk = std::chrono::duration<double>(static_cast<double>(kDeviceFrames) / kSampleRate);
    auto deadline = clock::now();
    while (!g_music.stop_silent.load()) {
        {
            const std::lock_guard lock(g_music.mutex);
            render_locked(buffer.data(), kDeviceFrames, Heard::ChunkStart);
        }
        deadline += std::chrono::duration_cast<clock::duration>(chunk);
        std::this_thread::sleep_until(deadline);
    }
}

bool open_device() {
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
    g_music.previous_chunk_start = kPackedNone;
    g_music.tempo_factor_active = false;
    g_music.ended = false;
    g_music.heard = current_position_locked();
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
    g_music.previous_chunk_start = kPackedNone;
    g_music.tempo_factor_active = false;
    g_music.ended = false;
    g_music.heard = current_position_locked();
}

void advance(std::size_t frames) {
    const std::lock_guard lock(g_music.mutex);
    if (!g_music.module) return;
    g_music.dropped.resize(frames * kChannels);
    render_module_locked(g_music.dropped.data(), frames, Heard::ChunkEnd);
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
    const std::uint32_t packed = g_music.heard.load();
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
    g_music.previous_chunk_start = kPackedNone;
    g_music.ended = false;
    g_music.heard = current_position_locked();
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
    return render_locked(interleaved.data(), interleaved.size() / kChannels, Heard::ChunkEnd);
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
}

}  // namespace io
