// The loading bar and its closing animation.
#include "spine/loading_bar.h"

#include <algorithm>

#include "core/convert.h"
#include "gfx2d/video.h"
#include "zorvel/zorvel.h"

namespace spine {
namespace {

constexpr int kBackground = 0;
constexpr int kBarColour = 1;
constexpr float kPhaseSeconds = 0.15f;
// The reciprocal of kPhaseSeconds, so remaining_fraction multiplies rather than divides; an
// elapsed time of 0.075 s gives 1 - 0.075 * 6.667 = 0.5.
constexpr float kPhaseRate = 6.6666665f;  // 1 / kPhaseSeconds

// 1 at the start of a phase, falling to 0 over kPhaseSeconds.
float remaining_fraction(float elapsed) { return std::clamp(1.0f - elapsed * kPhaseRate, 0.0f, 1.0f); }

}  // namespace

// The first draw shows only the border, because m_current is 0 and the progress is 0. A total of 0
// also gives progress 0, and the next step() then closes at once, since min(1, 0) equals the
// total.
void LoadingBar::begin(int total) {
    m_total = total;
    m_current = 0;
    gfx2d::set_palette_entry(kBackground, 0, 0, 0);
    gfx2d::set_palette_entry(kBarColour, gfx2d::kMaxComponent, gfx2d::kMaxComponent, gfx2d::kMaxComponent);
    draw(kBarWidth, kBarHeight);
}

// The pause comes before the redraw, so each step holds the previous picture for kStepPauseMs.
void LoadingBar::step() {
    Zorvel::Sleep(kStepPauseMs);
    // Clamping means a step after the total keeps m_current at the total; the test below is still
    // true then, so the closing animation runs again.
    m_current = std::min(m_current + 1, m_total);
    draw(kBarWidth, kBarHeight);
    if (m_current == m_total) close();
}

// Draws a centred box and presents it at once. Column x is filled while x / width is below the
// progress: with 1 of 4 steps done, the progress is 0.25 and columns 0 to 49 of a 200-wide bar are
// filled. close() passes smaller sizes, and the bar is then fully filled because m_current equals
// m_total.
void LoadingBar::draw(int width, int height) const {
    std::uint8_t* screen = gfx2d::framebuffer(0);
    gfx2d::clear_buffer(screen, kBackground);
    const int left = (gfx2d::kScreenWidth - width) / 2;
    const int top = (gfx2d::kScreenHeight - height) / 2;
    const float progress = m_total > 0 ? static_cast<float>(m_current) / static_cast<float>(m_total) : 0.0f;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = screen + (top + y) * gfx2d::kScreenWidth + left;
        for (int x = 0; x < width; ++x) {
            const bool filled = static_cast<float>(x) / static_cast<float>(width) < progress;
            const bool border = x == 0 || x == width - 1 || y == 0 || y == height - 1;
            if (filled || border) row[x] = kBarColour;
        }
    }
    gfx2d::present(0.0f);
}

void LoadingBar::close() const {
    // Collapse to a line.
    float start = Zorvel::ClockNow();
    // A busy loop that redraws as fast as present allows. It runs at least once with elapsed 0,
    // giving the full height, and ends after the first clock reading past kPhaseSeconds.
    for (float elapsed = 0.0f; elapsed <= kPhaseSeconds; elapsed = Zorvel::ClockNow() - start) {
        // Halfway through the phase the height is 0.5 * 40 = 20 rows. It never drops below 1, so a
        // line remains for the next phase.
        const int height = std::max(core::to_int(remaining_fraction(elapsed) * kBarHeight), 1);
        draw(kBarWidth, height);
    }
    // Shrink to a point while fading to black.
    start = Zorvel::ClockNow();
    for (float elapsed = 0.0f; elapsed <= kPhaseSeconds; elapsed = Zorvel::ClockNow() - start) {
        const float k = remaining_fraction(elapsed);
        const int width = std::max(core::to_int(k * kBarWidth), 1);
        draw(width, 1);
        const int c = std::min(core::to_int(k * gfx2d::kMaxComponent), gfx2d::kMaxComponent);
        gfx2d::set_palette_entry(kBarColour, c, c, c);
        // draw() has already presented with the previous brightness; this second present shows the
        // dimmed palette entry.
        gfx2d::present(0.0f);
    }
    // The buffer is cleared but not presented, and palette entry 1 is left at the last dimmed
    // value.
    gfx2d::clear_buffer(gfx2d::framebuffer(0), kBackground);
}

// A function-local static, built on the first call, so every caller shares one bar and its counts.
LoadingBar& loading_bar() {
    static LoadingBar bar;
    return bar;
}

}  // namespace spine
