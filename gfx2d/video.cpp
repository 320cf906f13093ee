// The video layer: pixel block, palette and presentation.
#include "gfx2d/video.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/convert.h"
#include "core/cpu_time.h"
#include "gfx2d/conversion.h"
#include "zorvel/zorvel.h"

namespace gfx2d {
namespace {

// Two framebuffers of 202 rows each: a spare row above and below.
constexpr int kBufferRows = kScreenHeight + 2;
// Two regions of 202 rows: 2 x 202 x 320 = 129280 bytes.
constexpr std::size_t kBlockSize = 2 * kBufferRows * kScreenWidth;
constexpr std::size_t kFramebuffer0Offset = kScreenWidth;
// Buffer 1 starts past buffer 0's 202 rows plus its own spare row: 202 x 320 + 320 = 64960.
constexpr std::size_t kFramebuffer1Offset = kBufferRows * kScreenWidth + kScreenWidth;

// All video state in one object; `pending` borrows the caller's array until the next present, and
// `overlaid` is empty unless a painter is set.
struct Video {
    int mode = 0;
    std::vector<std::uint8_t> block;
    std::array<std::uint8_t*, 2> framebuffers{};
    std::array<std::uint32_t, kPaletteColours> palette{};
    const std::uint8_t* pending = nullptr;
    PaletteFade fade;
    FrameObserver observer;
    OverlayPainter overlay;
    bool overlay_observed = false;
    std::vector<std::uint8_t> overlaid;  // the painted copy, sized when a painter is set
    bool timing = false;
    double conversion_seconds = 0.0;
};
Video g_video;

// Converts framebuffer 0 through the palette into the window's pixels and
// shows them.
bool deliver() {
    // Each stage is skipped on its own null: no window pixels means no conversion, and no
    // framebuffer (before init_video or after shutdown) means no overlay, conversion or observer
    // call, though the window is still updated.
    std::uint32_t* out = Zorvel::WindowPixels();
    const std::uint8_t* drawn = g_video.framebuffers[0];
    const std::uint8_t* shown = drawn;
    if (g_video.overlay && drawn) {
        // The painter works on a copy, so framebuffer 0 keeps the picture as drawn for the next
        // frame and for an observer that asked for it.
        std::copy_n(drawn, kScreenPixels, g_video.overlaid.begin());
        g_video.overlay(g_video.overlaid, g_video.palette);
        shown = g_video.overlaid.data();
    }
    if (out && shown) {
        const double started = g_video.timing ? core::thread_cpu_seconds() : 0.0;
        convert_picture(std::span(shown, kScreenPixels), g_video.palette, std::span(out, kScreenPixels));
        if (g_video.timing) g_video.conversion_seconds += core::thread_cpu_seconds() - started;
    }
    // The observer is called after the window update, with the same palette the picture was shown
    // through.
    const bool alive = Zorvel::UpdateWindow();
    if (g_video.observer && drawn) {
        const std::uint8_t* observed = g_video.overlay_observed ? shown : drawn;
        g_video.observer(std::span<const std::uint8_t>(observed, kScreenPixels), g_video.palette);
    }
    return alive;
}

}  // namespace

// Start-up uses the same nearest mode as the end of a 3D frame.
void init_floating_point() { core::set_conversion_mode(core::ConversionMode::Nearest); }
void load_up_word() { core::set_conversion_mode(core::ConversionMode::Upward); }
void load_nearest_word() { core::set_conversion_mode(core::ConversionMode::Nearest); }

core::Status init_video(int mode, bool fullscreen, int scale) {
    g_video.mode = mode;
    // The window is opened before the block is allocated, so a failure leaves no block and null
    // framebuffers.
    if (!Zorvel::OpenWindow(kScreenWidth, kScreenHeight, fullscreen, scale)) {
        return core::Error{"Failed to initialise video system"};
    }
    g_video.block.assign(kBlockSize, 0);
    g_video.framebuffers = {g_video.block.data() + kFramebuffer0Offset, g_video.block.data() + kFramebuffer1Offset};
    // The block and palette are both zero here, so the first frame shown is black.
    deliver();
    return core::success();
}

void shutdown_video() {
    g_video.mode = 0;
    g_video.block.clear();
    // Releases the block's memory, not just its contents; the framebuffers are nulled so deliver
    // stops converting.
    g_video.block.shrink_to_fit();
    g_video.framebuffers = {};
    g_video.pending = nullptr;
    Zorvel::CloseWindow();
}

// The index is not checked; only 0 and 1 name a buffer.
std::uint8_t* framebuffer(int index) { return g_video.framebuffers[static_cast<std::size_t>(index)]; }

// 320 x 200 / 4 = 16000 words.
void clear_buffer(std::uint8_t* buffer, std::uint32_t pattern) { fill_words(pattern, buffer, kScreenPixels / 4); }

void copy_screen(const std::uint8_t* source, std::uint8_t* destination) {
    bulk_copy(kScreenPixels / 4, source, destination);
}

void bulk_copy(int count, const void* source, void* destination) {
    if (count <= 0) return;
    // count is in 4-byte words; zero or a negative count copies nothing.
    std::memcpy(destination, source, static_cast<std::size_t>(count) * 4);
}

void fill_words(std::uint32_t value, void* destination, int count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    // Copying each word with memcpy leaves the destination free of any alignment requirement.
    for (int i = 0; i < count; ++i) std::memcpy(out + static_cast<std::size_t>(i) * 4, &value, 4);
}

std::uint32_t expand_colour(int red, int green, int blue) {
    // Copies the top two bits into the bottom so 63 reaches 255: 63 gives 252 | 3 = 255, 32 gives
    // 128 | 2 = 130, 0 stays 0.
    const auto expand = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return expand(red) << 16 | expand(green) << 8 | expand(blue);
}

void set_palette_entry(int index, int red, int green, int blue) {
    // The index is masked, so 256 writes entry 0.
    g_video.palette[static_cast<std::size_t>(index & 0xFF)] = expand_colour(red, green, blue);
}

void set_palette(PaletteArray palette) { set_palette_range(palette, 0, kPaletteColours); }

void set_palette_range(PaletteArray palette, int first, int count) {
    // first and count are not checked against the 256 entries; entry i reads the triple at i x 3.
    for (int i = first; i < first + count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 3;
        set_palette_entry(i, palette[at], palette[at + 1], palette[at + 2]);
    }
}

// Only the pointer is kept; nothing is copied until advance_palette.
void schedule_palette(PaletteArray palette) { g_video.pending = palette.data(); }

std::span<const std::uint32_t, kPaletteColours> palette() { return g_video.palette; }

PaletteFade& palette_fade() { return g_video.fade; }

void set_frame_observer(FrameObserver observer) { g_video.observer = std::move(observer); }

void set_overlay(OverlayPainter painter, bool observed) {
    // The copy is sized before the painter is stored; an empty painter also frees the copy.
    g_video.overlaid.assign(painter ? kScreenPixels : 0, 0);
    g_video.overlay = std::move(painter);
    g_video.overlay_observed = observed;
}

void time_conversion(bool on) {
    g_video.timing = on;
    g_video.conversion_seconds = 0.0;
}

// Returns the sum so far and restarts it at zero in one step.
double take_conversion_seconds() { return std::exchange(g_video.conversion_seconds, 0.0); }

bool present(float dt) {
    // A frame whose palette changes would be delivered twice: first with
    // the palette it was drawn under, then with the new one. The first
    // delivery is replaced before the display's next refresh could show
    // it, so it is skipped: the frame reaches the screen once, with the
    // new palette, and never waits for two refreshes.
    advance_palette(dt);
    return deliver();
}

void advance_palette(float dt) {
    // The scheduled palette goes in before the fade step, so a running fade rewrites its entries
    // over it in the same frame.
    if (g_video.pending) {
        set_palette(PaletteArray(g_video.pending, kPaletteBytes));
        g_video.pending = nullptr;
    }
    step_palette_fade(dt);
}

bool present_again() { return deliver(); }

void reset_palette_state() {
    g_video.pending = nullptr;
    g_video.fade = {};
    g_video.palette.fill(0);
}

void step_palette_fade(float dt) {
    PaletteFade& fade = g_video.fade;
    if (!fade.running || fade.remaining < 0.0f) return;
    // With duration 2 and remaining 0.5, progress is 1 - 0.25 = 0.75; a zero duration goes
    // straight to 1.
    const float progress = fade.duration > 0.0f ? 1.0f - fade.remaining / fade.duration : 1.0f;
    // Running is cleared only when remaining was already 0, so the step at progress 1 still runs
    // once.
    fade.running = fade.remaining != 0.0f;  // the step at progress 1 is the last
    if (fade.step) fade.step(progress);
    // Clamping makes remaining land exactly on 0 rather than below it, which the next call needs
    // in order to take its final step.
    fade.remaining = std::clamp(fade.remaining - dt, 0.0f, fade.duration);
}

}  // namespace gfx2d
