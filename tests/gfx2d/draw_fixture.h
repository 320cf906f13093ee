// A 320 x 200 picture with guard bytes on both sides, for drawing tests:
// anything written outside the picture shows up as a changed guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx2d/blit.h"

namespace draw_test {

inline constexpr int kWidth = gfx2d::kScreenWidth;
inline constexpr int kHeight = gfx2d::kScreenHeight;

class GuardedScreen {
public:
    static constexpr std::size_t kGuard = 4 * kWidth;
    static constexpr std::uint8_t kGuardValue = 0xA5;

    explicit GuardedScreen(std::uint8_t fill = 0)
        : m_bytes(kGuard + gfx2d::kScreenPixels + kGuard, kGuardValue) {
        for (std::uint8_t& pixel : screen()) pixel = fill;
    }

    gfx2d::Screen screen() { return gfx2d::Screen(m_bytes.data() + kGuard, gfx2d::kScreenPixels); }
    std::uint8_t at(int x, int y) const { return m_bytes[kGuard + static_cast<std::size_t>(y * kWidth + x)]; }
    std::uint8_t& at(int x, int y) { return m_bytes[kGuard + static_cast<std::size_t>(y * kWidth + x)]; }

    bool guards_intact() const {
        for (std::size_t i = 0; i < kGuard; ++i) {
            if (m_bytes[i] != kGuardValue || m_bytes[m_bytes.size() - 1 - i] != kGuardValue) return false;
        }
        return true;
    }

    // The picture alone, for comparing two screens.
    std::vector<std::uint8_t> pixels() const {
        return {m_bytes.begin() + kGuard, m_bytes.end() - static_cast<std::ptrdiff_t>(kGuard)};
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

inline bool on_screen(long long x, long long y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

}  // namespace draw_test
