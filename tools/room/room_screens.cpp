// The Room scene's insets and light overlays, in the room palette: code in
// the terminal's green on the CRT's dark cyan glass, a tracker in green and
// amber under a cyan play bar, the city's windows and beacons flaring.
#include "tools/room/room_screens.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/artkit/dither.h"
#include "tools/artkit/draw.h"
#include "tools/artkit/random.h"
#include "tools/room/palette.h"

namespace room {

namespace {

using artkit::Canvas;

constexpr std::uint64_t kCodeSeed = 0xC0DEull;
constexpr std::uint64_t kTrackerSeed = 0x7EACull;
constexpr std::uint64_t kLightsSeed = 0xB11Cull;

// The listing: kCodeLines lines, a line pitch of 3 rows (text 1 row, blank
// 2), so kCodeLines lines fill the inset's rows.
constexpr int kCodeLines = 8;
constexpr int kFramesPerLine = kCodeFrames / kCodeLines;
constexpr int kLinePitch = 3;
constexpr int kCodeTop = 2;
constexpr int kCodeLeft = 2;
constexpr int kIndent = 3;

// One line of code: its indent and its words (lengths in pixels); the
// first word of some lines is a keyword, in cyan.
struct CodeLine {
    int indent = 0;
    std::vector<int> words;
    bool keyword = false;
};

std::array<CodeLine, kCodeLines> listing() {
    artkit::Rng rng(kCodeSeed);
    std::array<CodeLine, kCodeLines> lines{};
    constexpr std::array<int, kCodeLines> indents = {0, 1, 2, 2, 1, 2, 3, 1};
    for (int i = 0; i < kCodeLines; ++i) {
        CodeLine& line = lines[std::size_t(i)];
        line.indent = indents[std::size_t(i)];
        line.keyword = rng.chance(0.5f);
        int room_left = kCodeInset.width - 2 * kCodeLeft - line.indent * kIndent;
        const int words = rng.range(2, 4);
        for (int w = 0; w < words && room_left > 3; ++w) {
            const int length = std::min(rng.range(2, 6), room_left - 1);
            line.words.push_back(length);
            room_left -= length + 1;
        }
    }
    return lines;
}

int line_length(const CodeLine& line) {
    int length = 0;
    for (int w : line.words) length += w + 1;
    return length - 1;
}

// The glass: darkest at the rim, a step brighter at the bulge, scanlines.
Canvas glass(int width, int height) {
    const Palette& p = palette();
    Canvas frame(width, height, p.glass.index(0));
    artkit::Field bulge(width, height, -1.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = (float(x) + 0.5f) / float(width) - 0.5f, dy = (float(y) + 0.5f) / float(height) - 0.5f;
            const float t = std::max(0.0f, 1.0f - 2.4f * (dx * dx + dy * dy) * 2.0f);
            if (y % 2 == 0) bulge.at(x, y) = 0.5f * t;
        }
    }
    artkit::paint_ramp(frame, bulge, artkit::Range{p.glass.first, 3}, artkit::Dither::Bayer4);
    return frame;
}

// The line's first `shown` pixels of text at row y.
void draw_code_line(Canvas& frame, const CodeLine& line, int y, int shown) {
    const Palette& p = palette();
    int x = kCodeLeft + line.indent * kIndent;
    for (std::size_t w = 0; w < line.words.size() && shown > 0; ++w) {
        const std::uint8_t colour = (w == 0 && line.keyword) ? p.glass.index(6) : p.green.index(w % 2 ? 3 : 4);
        for (int i = 0; i < line.words[w] && shown > 0; ++i, --shown) frame.plot(x++, y, colour);
        ++x;
        --shown;
    }
}

}  // namespace

std::vector<Canvas> draw_code_frames() {
    const Palette& p = palette();
    const auto lines = listing();
    std::vector<Canvas> frames;
    for (int f = 0; f < kCodeFrames; ++f) {
        Canvas frame = glass(kCodeInset.width, kCodeInset.height);
        const int current = f / kFramesPerLine;  // the line being typed sits at the bottom
        const int typed = f % kFramesPerLine + 1;
        for (int row = 0; row < kCodeLines; ++row) {
            const int index = (current - (kCodeLines - 1) + row + kCodeLines) % kCodeLines;
            const CodeLine& line = lines[std::size_t(index)];
            const int y = kCodeTop + row * kLinePitch;
            const bool typing = row == kCodeLines - 1;
            const int length = line_length(line);
            const int shown = typing ? length * typed / kFramesPerLine : length;
            draw_code_line(frame, line, y, shown);
            if (typing) {
                // The cursor: a bright block after the typed text.
                const int cx = kCodeLeft + line.indent * kIndent + shown + 1;
                artkit::fill_rect(frame, cx, y - 1, 2, 2, p.green.index(5));
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<Canvas> draw_tracker_frames() {
    const Palette& p = palette();
    const Rect s = kTrackerInset;
    constexpr int kChannels = 3;
    constexpr int kRowPitch = 2;
    constexpr int kPlayRow = 7;       // the screen row of the play bar
    constexpr int kChannelWidth = 6;  // note 3 + gap + effect 1 + separator
    artkit::Rng rng(kTrackerSeed);
    // Per pattern row and channel: 0 empty, 1 a note, 2 a note with an effect.
    std::array<std::array<int, kChannels>, kTrackerFrames> pattern{};
    for (int r = 0; r < kTrackerFrames; ++r) {
        for (int c = 0; c < kChannels; ++c) {
            const bool beat = c == 0 && r % 4 == 0;
            pattern[std::size_t(r)][std::size_t(c)] = beat ? 2 : (rng.chance(0.4f) ? rng.range(1, 2) : 0);
        }
    }
    std::vector<Canvas> frames;
    for (int f = 0; f < kTrackerFrames; ++f) {
        Canvas frame(s.width, s.height, p.glass.index(0));
        artkit::fill_rect(frame, 0, kPlayRow - 1, s.width, 3, p.glass.index(2));
        for (int c = 1; c < kChannels; ++c) {
            artkit::draw_line(frame, 1 + c * kChannelWidth + 1, 0, 1 + c * kChannelWidth + 1, s.height - 1, p.glass.index(1));
        }
        for (int y = 0; y < s.height; y += kRowPitch) {
            const int r = ((y - kPlayRow) / kRowPitch + f + 2 * kTrackerFrames) % kTrackerFrames;
            const bool play = y == kPlayRow;
            for (int c = 0; c < kChannels; ++c) {
                const int x = 2 + c * kChannelWidth + (c > 0 ? 1 : 0);
                const int cell = pattern[std::size_t(r)][std::size_t(c)];
                if (cell == 0) {
                    frame.plot(x + 1, y, p.glass.index(play ? 3 : 1));  // the empty row's dot
                    continue;
                }
                artkit::draw_line(frame, x, y, x + 2, y, play ? p.green.index(5) : p.green.index(3));
                if (cell == 2) frame.plot(x + 4, y, play ? p.lamp.index(7) : p.lamp.index(4));
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

Canvas draw_city_lights(const City& city, const Canvas& flat, int variant) {
    const Palette& p = palette();
    // The crop: from the screen's left edge to the glass's right, and from
    // the city's top row to the glass's bottom.
    const int width = kWindowGlass.right(), height = kWindowGlass.bottom() - kCityY;
    Canvas lights(width, height, kKey);
    auto glass_at = [&](int x, int y) { return flat.get(x, y + kCityY, kBlack) == kKey; };
    artkit::Rng rng(kLightsSeed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool mine = rng.chance(0.5f) == (variant == 0);  // each window belongs to one variant
            if (!glass_at(x, y) || !city.pixels.contains(x, y)) continue;
            const std::uint8_t c = city.pixels.at(x, y);
            if (p.amber.contains(c) && mine) {
                lights.at(x, y) = p.amber.index(std::min(p.amber.count - 1, c - p.amber.first + 2));
            } else if (p.amber.contains(c)) {
                lights.at(x, y) = p.amber.index(std::max(1, c - p.amber.first - 3));  // this one goes out
            }
        }
    }
    // Beacons: the antenna tips, magenta with open sky above them (a neon
    // sign's magenta has its wall above).
    for (int y = 1; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!city.pixels.contains(x, y) || city.pixels.at(x, y) != p.magenta.index(6)) continue;
            if (city.layers.at(x, y) == CityLayer::Sky || city.layers.at(x, y - 1) != CityLayer::Sky) continue;
            auto put = [&](int px, int py, std::uint8_t colour) {
                if (glass_at(px, py) && lights.contains(px, py)) lights.at(px, py) = colour;
            };
            put(x - 1, y, p.magenta.index(4));
            put(x + 1, y, p.magenta.index(4));
            put(x, y - 1, p.magenta.index(4));
            put(x, y + 1, p.magenta.index(4));
            put(x, y, p.magenta.index(7));
        }
    }
    return lights;
}

}  // namespace room
