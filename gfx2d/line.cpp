// Line drawing. The colour line keeps the 16.16 stepping of the described
// routine but works out in advance which steps land on the screen, so a line
// that reaches far off the screen neither writes outside it nor walks its
// whole length; the error-term line tests each pixel as it goes and stops
// once it has crossed the screen.
#include "gfx2d/line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace gfx2d {

namespace {

// Wide enough for 16.16 positions of any int coordinate and for the step
// count times a step.
using Wide = std::int64_t;

constexpr int kFixedShift = 16;
constexpr Wide kFixedOne = Wide{1} << kFixedShift;

Wide floor_div(Wide numerator, Wide denominator) {
    Wide quotient = numerator / denominator;
    if (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

Wide ceil_div(Wide numerator, Wide denominator) { return -floor_div(-numerator, denominator); }

// Steps i in [first, last] of a sequence start + i x step.
struct Steps {
    Wide first = 0;
    Wide last = -1;
};

// Narrows `steps` to those whose value start + i x step lies in [low, high].
Steps keep_within(Steps steps, Wide start, Wide step, Wide low, Wide high) {
    if (step == 0) {
        if (start < low || start > high) steps.last = steps.first - 1;
        return steps;
    }
    // start + i x step >= low and <= high; dividing by a negative step turns
    // the bounds round.
    const Wide from = step > 0 ? ceil_div(low - start, step) : ceil_div(high - start, step);
    const Wide to = step > 0 ? floor_div(high - start, step) : floor_div(low - start, step);
    steps.first = std::max(steps.first, from);
    steps.last = std::min(steps.last, to);
    return steps;
}

bool on_screen(Wide x, Wide y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

void plot(Screen screen, Wide x, Wide y, std::uint8_t colour) {
    screen[static_cast<std::size_t>(y * kScreenWidth + x)] = colour;
}

}  // namespace

void draw_colour_line(int x0, int y0, int colour0, int x1, int y1, int colour1, Screen screen) {
    const auto outside = [](int value, int size) { return value < 0 || value >= size; };
    if (outside(x0, kScreenWidth) && outside(x1, kScreenWidth) && outside(y0, kScreenHeight) &&
        outside(y1, kScreenHeight)) {
        return;
    }
    const Wide dx = Wide{x1} - x0;
    const Wide dy = Wide{y1} - y0;
    const Wide n = std::max<Wide>(std::max(std::abs(dx), std::abs(dy)), 1);
    // Integer division truncates toward zero, as the fixed-point steps want.
    const Wide step_x = dx * kFixedOne / n;
    const Wide step_y = dy * kFixedOne / n;
    const Wide step_c = (Wide{colour1} - colour0) * kFixedOne / n;
    const Wide start_x = Wide{x0} * kFixedOne;
    const Wide start_y = Wide{y0} * kFixedOne;
    const Wide start_c = Wide{colour0} * kFixedOne;

    // A column is on the screen when its 16.16 position lies in
    // [0, 320 << 16); the same for rows.
    Steps steps{0, n - 1};
    steps = keep_within(steps, start_x, step_x, 0, Wide{kScreenWidth} * kFixedOne - 1);
    steps = keep_within(steps, start_y, step_y, 0, Wide{kScreenHeight} * kFixedOne - 1);
    for (Wide i = steps.first; i <= steps.last; ++i) {
        const Wide x = (start_x + i * step_x) >> kFixedShift;
        const Wide y = (start_y + i * step_y) >> kFixedShift;
        if (on_screen(x, y)) plot(screen, x, y, static_cast<std::uint8_t>((start_c + i * step_c) >> kFixedShift));
    }
}

namespace {

// Lines longer than this are cut to the screen's neighbourhood first.
constexpr Wide kLongLine = 4096;
constexpr int kLongLineMargin = 2;

// Liang-Barsky: the part of the segment inside the screen widened by
// kLongLineMargin on every side, rounded to whole pixels; none when the
// segment misses it.
struct Segment {
    int x0, y0, x1, y1;
};
std::optional<Segment> clip_to_box(int x0, int y0, int x1, int y1) {
    const double dx = double(x1) - x0;
    const double dy = double(y1) - y0;
    double enter = 0.0;
    double leave = 1.0;
    const auto edge = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        return enter <= leave;
    };
    const double low = -kLongLineMargin;
    const double right = kScreenWidth - 1 + kLongLineMargin;
    const double bottom = kScreenHeight - 1 + kLongLineMargin;
    if (!edge(-dx, x0 - low) || !edge(dx, right - x0) || !edge(-dy, y0 - low) || !edge(dy, bottom - y0)) {
        return std::nullopt;
    }
    return Segment{static_cast<int>(std::lround(x0 + enter * dx)), static_cast<int>(std::lround(y0 + enter * dy)),
                   static_cast<int>(std::lround(x0 + leave * dx)), static_cast<int>(std::lround(y0 + leave * dy))};
}

}  // namespace

void draw_line(int x0, int y0, int x1, int y1, std::uint8_t colour, Screen screen) {
    // Both ends beyond the same edge: nothing of the line can show.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= kScreenWidth && x1 >= kScreenWidth) ||
        (y0 >= kScreenHeight && y1 >= kScreenHeight)) {
        return;
    }
    // A line far longer than the screen (an end projected from right at
    // the eye) would walk millions of steps off the screen before its first
    // visible pixel. Cut it to a box around the screen first; what shows
    // then lies within a pixel of the uncut line.
    if (std::max(std::abs(Wide{x1} - x0), std::abs(Wide{y1} - y0)) > kLongLine) {
        const auto cut = clip_to_box(x0, y0, x1, y1);
        if (!cut) return;
        draw_line(cut->x0, cut->y0, cut->x1, cut->y1, colour, screen);
        return;
    }
    Wide x = x0;
    Wide y = y0;
    const Wide dx = std::abs(Wide{x1} - x0);
    const Wide dy = std::abs(Wide{y1} - y0);
    const Wide sx = x0 < x1 ? 1 : -1;
    const Wide sy = y0 < y1 ? 1 : -1;
    Wide err = dx - dy;
    bool was_on_screen = false;
    for (;;) {
        // A straight line that has left the screen cannot come back.
        if (on_screen(x, y)) {
            plot(screen, x, y, colour);
            was_on_screen = true;
        } else if (was_on_screen) {
            return;
        }
        const Wide e2 = 2 * err;
        // Compared with -dx and dy (not -dy and dx): the minor axis steps late.
        if (e2 >= -dx) {
            if (x == x1) return;
            err -= dy;
            x += sx;
        }
        if (e2 <= dy) {
            if (y == y1) return;
            err += dx;
            y += sy;
        }
    }
}

}  // namespace gfx2d
