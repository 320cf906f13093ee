// Cost of the full-screen blits (plain, keyed, run-length) and of the
// presentation's palette conversion, each beside a plain memory copy of the
// same bytes: the copy is the limit the routine can approach.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/conversion.h"
#include "gfx2d/image_library.h"

namespace {

constexpr int kWidth = gfx2d::kScreenWidth;
constexpr int kHeight = gfx2d::kScreenHeight;
constexpr std::size_t kPixels = gfx2d::kScreenPixels;
constexpr std::size_t kConvertedBytes = kPixels * sizeof(std::uint32_t);
constexpr std::uint8_t kKey = 0;

// A picture like the scenes' backgrounds: bands of ramp colours with short
// and long runs, and a quarter of the pixels in the key colour.
std::vector<std::uint8_t> scene_like_pixels() {
    std::vector<std::uint8_t> pixels(kPixels);
    std::uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            state = state * 214013 + 2531011;
            const int band = (y / 8 + x / 40) % 16;
            const bool key = ((x / 16 + y / 16) & 3) == 0;
            const int speckle = ((state >> 16) & 7) == 0 ? 1 : 0;
            pixels[static_cast<std::size_t>(y * kWidth + x)] =
                key ? kKey : static_cast<std::uint8_t>(16 + band * 8 + speckle);
        }
    }
    return pixels;
}

gfx2d::Image full_screen(const std::vector<std::uint8_t>& data, bool run_length) {
    gfx2d::Image image;
    image.flags = run_length ? gfx2d::kImageRunLength : 0;
    image.key = kKey;
    image.width = kWidth;
    image.height = kHeight;
    image.name = "bench";
    image.data = data;
    return image;
}

struct Fixture {
    std::vector<std::uint8_t> plain = scene_like_pixels();
    std::vector<std::uint8_t> codes = gfx2d::encode_run_length(plain);
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(kPixels, 0);
    gfx2d::Screen target() { return gfx2d::Screen(screen.data(), kPixels); }
};

void BM_MemcpyScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        std::memcpy(f.screen.data(), f.plain.data(), kPixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}
BENCHMARK(BM_MemcpyScreen);

void BM_DrawImage(benchmark::State& state, bool run_length, bool keyed) {
    Fixture f;
    const gfx2d::Image image = full_screen(run_length ? f.codes : f.plain, run_length);
    for (auto _ : state) {
        if (keyed) {
            gfx2d::draw_image_keyed(image, f.target(), 0, 0, kKey);
        } else {
            gfx2d::draw_image(image, f.target(), 0, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
    state.counters["source_bytes"] = static_cast<double>(image.data.size());
}
BENCHMARK_CAPTURE(BM_DrawImage, plain, false, false);
BENCHMARK_CAPTURE(BM_DrawImage, keyed, false, true);
BENCHMARK_CAPTURE(BM_DrawImage, run_length, true, false);
BENCHMARK_CAPTURE(BM_DrawImage, run_length_keyed, true, true);

// The presentation's conversion, the very function the video layer's
// delivery calls, and the plain loop it is checked against.
void BM_PaletteConversion(benchmark::State& state, bool plain) {
    const std::vector<std::uint8_t> picture = scene_like_pixels();
    std::array<std::uint32_t, gfx2d::kPaletteColours> palette{};
    for (int i = 0; i < gfx2d::kPaletteColours; ++i) {
        palette[static_cast<std::size_t>(i)] = gfx2d::expand_colour(i & 63, (i >> 2) & 63, i >> 3);
    }
    std::vector<std::uint32_t> window(kPixels);
    for (auto _ : state) {
        if (plain) {
            gfx2d::convert_picture_plain(picture, palette, window);
        } else {
            gfx2d::convert_picture(picture, palette, window);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kConvertedBytes));
    state.counters["vector"] = !plain && gfx2d::has_vector_conversion() ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_PaletteConversion, program, false);
BENCHMARK_CAPTURE(BM_PaletteConversion, plain, true);

// The same 256,000 bytes the conversion writes, copied.
void BM_MemcpyConverted(benchmark::State& state) {
    const std::vector<std::uint32_t> from(kPixels, 0x00102030u);
    std::vector<std::uint32_t> to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kConvertedBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kConvertedBytes));
}
BENCHMARK(BM_MemcpyConverted);

}  // namespace
