// Sirel's moving parts: a green hex dump on the CRT, a tape reel, an alarm
// lamp and a red error panel, each drawn in the room palette.
#include "tools/room/machines.h"

#include <array>
#include <cmath>
#include <string_view>

#include "tools/artkit/draw.h"
#include "tools/artkit/random.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"

namespace room {

namespace {

using artkit::Canvas;

constexpr float kPi = 3.14159265f;

// A 3 x 5 font for the read-outs: hex digits and the letters of "ERR".
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
struct Glyph {
    char c;
    std::array<std::string_view, kGlyphHeight> rows;
};
constexpr std::array<Glyph, 20> kGlyphs = {{
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
}};

void draw_char(Canvas& canvas, char c, int x, int y, std::uint8_t colour) {
    for (const Glyph& g : kGlyphs) {
        if (g.c != c) continue;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                if (g.rows[row][col] == '#') canvas.plot(x + col, y + row, colour);
            }
        }
        return;
    }
}

constexpr std::uint64_t kHexSeed = 0x4E8ull;
constexpr int kLineHeight = 7;   // 5 rows of glyph and 2 of leading
constexpr int kLinesShown = 4;   // 4 x 7 = the 28 rows of the glass
constexpr int kPairsPerLine = 3;
constexpr int kTextLeft = 2;

}  // namespace

void draw_label(Canvas& canvas, std::string_view text, int x, int y, std::uint8_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) draw_char(canvas, text[i], x + int(i) * (kGlyphWidth + 1), y, colour);
}

std::vector<Canvas> draw_hex_frames() {
    const Palette& p = palette();
    const Rect s = kCrtScreen;
    // Seven lines of dump; frame f shows lines f .. f + 3 (wrapping), so the
    // text rolls up a line per frame and the loop closes.
    artkit::Rng rng(kHexSeed);
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::array<std::array<char, 2 * kPairsPerLine>, kHexFrames> lines{};
    for (auto& line : lines) {
        for (char& c : line) c = kDigits[static_cast<std::size_t>(rng.range(0, 15))];
    }
    std::vector<Canvas> frames;
    for (int f = 0; f < kHexFrames; ++f) {
        Canvas frame(s.width, s.height, p.glass.index(0));
        // The glass bulges: brighter in the middle, scanlines every other row.
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const float dx = (float(x) + 0.5f) / float(s.width) - 0.5f, dy = (float(y) + 0.5f) / float(s.height) - 0.5f;
                const bool centre = dx * dx + dy * dy < 0.12f;
                frame.at(x, y) = p.glass.index(centre && y % 2 == 0 ? 1 : 0);
            }
        }
        for (int l = 0; l < kLinesShown; ++l) {
            const auto& line = lines[static_cast<std::size_t>((f + l) % kHexFrames)];
            const bool newest = l == kLinesShown - 1;
            const std::uint8_t ink = p.green.index(newest ? 5 : 4 - (l == 0 ? 1 : 0));
            const int y = 1 + l * kLineHeight;
            for (int i = 0; i < 2 * kPairsPerLine; ++i) {
                // Pairs of digits with a gap between pairs.
                const int x = kTextLeft + i * (kGlyphWidth + 1) + (i / 2) * 3;
                if (newest && i >= 2 + (f % 3) * 2) break;  // the newest line is still being typed
                draw_char(frame, line[static_cast<std::size_t>(i)], x, y, ink);
            }
        }
        // The cursor blinks at the end of the newest line.
        if (f % 2 == 0) {
            const int typed = 2 + (f % 3) * 2;
            const int x = kTextLeft + typed * (kGlyphWidth + 1) + (typed / 2) * 3;
            artkit::fill_rect(frame, x, 1 + (kLinesShown - 1) * kLineHeight, kGlyphWidth, kGlyphHeight, p.green.index(3));
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<Canvas> draw_reel_frames() {
    const Palette& p = palette();
    const Rect r = kReel;
    const float cx = float(r.width) / 2.0f, cy = float(r.height) / 2.0f;
    constexpr float kFlange = 18.5f, kTapeOuter = 15.0f, kTapeInner = 7.5f, kHub = 5.0f;
    constexpr int kSpokes = 3;
    std::vector<Canvas> frames;
    for (int f = 0; f < kReelFrames; ++f) {
        const float turn = 2.0f * kPi / float(kSpokes) * float(f) / float(kReelFrames);
        Canvas frame(r.width, r.height, kKey);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float d = std::hypot(dx, dy);
                if (d >= kFlange) continue;
                // The angle within one spoke's sector, turned with the frame.
                float a = std::atan2(dy, dx) - turn;
                const float sector = 2.0f * kPi / float(kSpokes);
                a = std::fmod(std::fmod(a, sector) + sector, sector);
                // Light from the window, below left: the lower left of each
                // round edge catches it.
                const float lit = (-dx * 0.6f + dy * 0.8f) / std::max(d, 1.0f);
                std::uint8_t c;
                if (d >= kFlange - 1.2f) {
                    c = p.steel.index(lit > 0.3f ? 6 : lit > -0.3f ? 4 : 2);
                } else if (d < kHub) {
                    c = p.steel.index(d < 2.0f ? 1 : (lit > 0 ? 6 : 5));
                } else if (a > sector * 0.18f && a < sector * 0.62f && d > kTapeInner - 1 && d < kFlange - 3) {
                    // A window in the flange: the wound tape shows through.
                    c = d < kTapeOuter ? p.wall.index(d > kTapeOuter - 1.5f ? 3 : 2) : p.steel.index(0);
                } else {
                    c = p.steel.index(lit > 0.4f ? 4 : 3);
                }
                frame.at(x, y) = c;
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

Canvas draw_lamp() {
    const Palette& p = palette();
    const Rect l = kLamp;
    Canvas lamp(l.width, l.height, kKey);
    const float c = float(l.width) / 2.0f;
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (d < 1.3f) {
                lamp.at(x, y) = p.red.index(7);
            } else if (d < 2.6f) {
                lamp.at(x, y) = p.red.index(6);
            } else if (d < 3.6f) {
                lamp.at(x, y) = p.red.index(4);
            } else if (d < 4.6f && (x + y) % 2 == 0) {
                lamp.at(x, y) = p.red.index(2);  // its glow on the panel, dithered
            }
        }
    }
    return lamp;
}

Canvas draw_error_panel() {
    const Palette& p = palette();
    const Rect s = kMonitorScreen;
    Canvas panel(s.width, s.height, p.red.index(1));
    artkit::fill_rect(panel, 0, 0, s.width, 1, p.red.index(5));
    artkit::fill_rect(panel, 0, s.height - 1, s.width, 1, p.red.index(3));
    artkit::fill_rect(panel, 0, 0, 1, s.height, p.red.index(4));
    artkit::fill_rect(panel, s.width - 1, 0, 1, s.height, p.red.index(3));
    constexpr std::string_view kText = "ERR";
    const int text_width = int(kText.size()) * (kGlyphWidth + 1) - 1;
    const int x0 = (s.width - text_width) / 2, y0 = 3;
    draw_label(panel, kText, x0, y0, p.red.index(7));
    // A warning bar under the word.
    for (int x = 2; x < s.width - 2; ++x) panel.plot(x, s.height - 4, (x / 2) % 2 ? p.red.index(6) : p.red.index(2));
    return panel;
}

}  // namespace room
