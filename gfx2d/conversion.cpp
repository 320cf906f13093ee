// Palette conversion: the plain loop and the AVX-512 VBMI one.
//
// The vector path splits the palette into three byte planes (blue, green,
// red), each 256 bytes held in four 64-byte registers. For 64 pixels at a
// time it looks each plane up with two 128-entry byte permutes (the low and
// the high half of the table) and picks between them by the index's top
// bit; then it interleaves the planes into 32-bit pixels. The interleave
// works within 16-byte lanes, so the indices are first put in the order
// that makes its output come out in pixel order.
#include "gfx2d/conversion.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's permute intrinsics start from a deliberately undefined register,
// which its own uninitialised-value warning then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define ZU_VECTOR_CONVERSION 1
#endif

namespace gfx2d {
namespace {

constexpr std::size_t kColours = 256;

#ifdef ZU_VECTOR_CONVERSION
constexpr std::size_t kStep = 64;  // pixels per step: one register of indices
constexpr std::size_t kPlanes = 3;
constexpr std::uint32_t kTopByte = 0xFF000000u;

bool processor_has_vbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

// After the interleave, output register g holds, in its lane k, the pixels
// that sat at bytes 4g .. 4g + 3 of lane k: so byte j of lane k must carry
// pixel 16 (j / 4) + 4k + j % 4.
constexpr std::array<std::uint8_t, kStep> interleave_order() {
    std::array<std::uint8_t, kStep> order{};
    for (std::size_t lane = 0; lane < 4; ++lane) {
        for (std::size_t j = 0; j < 16; ++j) order[16 * lane + j] = static_cast<std::uint8_t>(16 * (j / 4) + 4 * lane + j % 4);
    }
    return order;
}

// One byte plane of the palette: its 256 entries in four registers.
struct Plane {
    __m512i quarter[4];
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i look_up(const Plane& plane, __m512i indices,
                                                                               __mmask64 high) {
    const __m512i low_half = _mm512_permutex2var_epi8(plane.quarter[0], indices, plane.quarter[1]);
    const __m512i high_half = _mm512_permutex2var_epi8(plane.quarter[2], indices, plane.quarter[3]);
    return _mm512_mask_blend_epi8(high, low_half, high_half);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_vbmi(const std::uint8_t* picture,
                                                                         const std::uint32_t* palette,
                                                                         std::uint32_t* out, std::size_t steps) {
    alignas(64) std::array<std::array<std::uint8_t, kColours>, kPlanes> bytes{};
    for (std::size_t i = 0; i < kColours; ++i) {
        for (std::size_t plane = 0; plane < kPlanes; ++plane) bytes[plane][i] = static_cast<std::uint8_t>(palette[i] >> (8 * plane));
    }
    Plane blue, green, red;
    for (std::size_t q = 0; q < 4; ++q) {
        blue.quarter[q] = _mm512_load_si512(bytes[0].data() + 64 * q);
        green.quarter[q] = _mm512_load_si512(bytes[1].data() + 64 * q);
        red.quarter[q] = _mm512_load_si512(bytes[2].data() + 64 * q);
    }
    alignas(64) constexpr std::array<std::uint8_t, kStep> kOrder = interleave_order();
    const __m512i order = _mm512_load_si512(kOrder.data());
    const __m512i zero = _mm512_setzero_si512();

    for (std::size_t step = 0; step < steps; ++step) {
        const __m512i indices = _mm512_permutexvar_epi8(order, _mm512_loadu_si512(picture + step * kStep));
        const __mmask64 high = _mm512_movepi8_mask(indices);
        const __m512i b = look_up(blue, indices, high);
        const __m512i g = look_up(green, indices, high);
        const __m512i r = look_up(red, indices, high);
        // Bytes to (blue, green) and (red, 0) pairs, pairs to pixels.
        const __m512i gb_low = _mm512_unpacklo_epi8(b, g);
        const __m512i gb_high = _mm512_unpackhi_epi8(b, g);
        const __m512i r_low = _mm512_unpacklo_epi8(r, zero);
        const __m512i r_high = _mm512_unpackhi_epi8(r, zero);
        std::uint32_t* to = out + step * kStep;
        _mm512_storeu_si512(to, _mm512_unpacklo_epi16(gb_low, r_low));
        _mm512_storeu_si512(to + 16, _mm512_unpackhi_epi16(gb_low, r_low));
        _mm512_storeu_si512(to + 32, _mm512_unpacklo_epi16(gb_high, r_high));
        _mm512_storeu_si512(to + 48, _mm512_unpackhi_epi16(gb_high, r_high));
    }
}

bool top_bytes_zero(std::span<const std::uint32_t, 256> palette) {
    std::uint32_t all = 0;
    for (std::uint32_t entry : palette) all |= entry;
    return (all & kTopByte) == 0;
}
#endif

}  // namespace

void convert_picture_plain(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette,
                           std::span<std::uint32_t> out) {
    for (std::size_t i = 0; i < picture.size(); ++i) out[i] = palette[picture[i]];
}

bool has_vector_conversion() {
#ifdef ZU_VECTOR_CONVERSION
    static const bool has = processor_has_vbmi();
    return has;
#else
    return false;
#endif
}

void convert_picture(std::span<const std::uint8_t> picture, std::span<const std::uint32_t, 256> palette,
                     std::span<std::uint32_t> out) {
    std::size_t done = 0;
#ifdef ZU_VECTOR_CONVERSION
    if (has_vector_conversion() && top_bytes_zero(palette)) {
        const std::size_t steps = picture.size() / kStep;
        convert_vbmi(picture.data(), palette.data(), out.data(), steps);
        done = steps * kStep;
    }
#endif
    convert_picture_plain(picture.subspan(done), palette, out.subspan(done));
}

}  // namespace gfx2d
