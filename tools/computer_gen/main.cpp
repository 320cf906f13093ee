// zu-art-computer: writes "computer.zil" and "redgrad.pal" for the title.
//
// Library palette (the scene takes colours 0 - 191 from it):
//     0        black
//     1 -  78  THE BACKDROP BLOCK: background and sync boxes. The slide
//              flashes these to white and the title fades them back.
//     1 -  16    night     the scope's glass, dark to the glow
//    17 -  24    violet    the graticule and the centre glow
//    25 -  32    cyan      "sync-on"
//    33 -  40    amber     "sync-start"
//    41 -  48    red       "sync-error"
//    49 -  56    steel     box frames, "sync-bracket"
//    57 -  78    free (black)
//    79 - 125  THE FIGURE BLOCK: held at a dark blue-grey until the slide
//              fades it in, so the coder and the title rise from the dark.
//    79 -  ..    the coder's colours, copied from the room palette
//    ..  - 125   title     the title's red-to-white ramp (12 steps, ends 125)
//   126 - 191  free (black)
//   255        key of the keyed images (never shown)
// "redgrad.pal" holds black in 0 - 191 and the trace's gradient in 192 -
// 255: 192 white-hot (the ping's centre) to 255 neon red (the plain trace).
//
// Stored order: logo-bg, sync-bracket, sync-on, sync-start, sync-error,
// logo-chara-shoulders, logo-chara-head, logo-sirel. Everything run-length:
// the scene only blits.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "tools/artkit/artkit.h"
#include "tools/room/computer_view.h"
#include "tools/room/palette.h"

namespace {

using artkit::Canvas;
using artkit::Range;
using artkit::Rgb6;
using gfx2d::ImageStorage;

constexpr std::uint8_t kKey = room::kKey;
constexpr int kFigureFirst = 79;
constexpr int kTitleSteps = 12;
constexpr int kTitleFirst = 126 - kTitleSteps;
constexpr int kTraceFirst = 192;
constexpr int kTraceSteps = 64;
constexpr int kBgWidth = 320, kBgHeight = 210;
constexpr int kBgCentreRow = 110;  // screen row 100 with the background drawn at -10
constexpr int kBoxWidth = 44, kBoxHeight = 16;

struct Ramps {
    Range night, violet, cyan, amber, red, steel, title;
};

// The scope's glass: dark, a soft glow around the centre row where the
// trace runs, a graticule every 20 pixels, brighter axes with ticks.
Canvas draw_background(const Ramps& r) {
    Canvas bg(kBgWidth, kBgHeight, 0);
    artkit::Field glow(kBgWidth, kBgHeight);
    for (int y = 0; y < kBgHeight; ++y) {
        for (int x = 0; x < kBgWidth; ++x) {
            const float dy = float(y - kBgCentreRow) / 95.0f;
            const float dx = float(x - 160) / 190.0f;
            const float v = std::max(0.0f, 1.0f - std::sqrt(dx * dx * 0.6f + dy * dy));
            glow.at(x, y) = 0.08f + 0.8f * v * v;
        }
    }
    artkit::paint_ramp(bg, glow, r.night, artkit::Dither::Bayer4);
    constexpr int kCell = 20;
    for (int y = kBgCentreRow % kCell; y < kBgHeight; y += kCell)
        for (int x = 0; x < kBgWidth; x += 2) bg.at(x, y) = r.violet.index(y == kBgCentreRow ? 3 : 1);
    for (int x = 0; x < kBgWidth; x += kCell)
        for (int y = 0; y < kBgHeight; y += 2) bg.at(x, y) = r.violet.index(x == 160 ? 3 : 1);
    for (int x = 0; x < kBgWidth; x += 4) bg.at(x, kBgCentreRow - 1) = bg.at(x, kBgCentreRow + 1) = r.violet.index(2);
    for (int y = 0; y < kBgHeight; y += 4) bg.at(159, y) = bg.at(161, y) = r.violet.index(2);
    // A bezel: the glass ends in a dark rounded frame at the screen's edges.
    for (int y = 0; y < kBgHeight; ++y) {
        for (int x = 0; x < kBgWidth; ++x) {
            const int edge = std::min({x, y - 10, kBgWidth - 1 - x, kBgHeight - 1 - y});
            if (edge < 0) bg.at(x, y) = r.night.index(0);
            else if (edge < 2) bg.at(x, y) = r.steel.index(edge == 0 ? 1 : 3);
        }
    }
    return bg;
}

// One sync box: a steel frame around a panel in `ramp`; `lit` panels glow
// with a bright LED row, the bracket shows only corner marks.
enum class BoxLook { Bracket, On, Start, Error };

Canvas draw_box(const Ramps& r, BoxLook look) {
    Canvas box(kBoxWidth, kBoxHeight, r.night.index(0));
    if (look == BoxLook::Bracket) {
        const std::uint8_t c = r.steel.index(5);
        for (int i = 0; i < 5; ++i) {
            box.at(i, 0) = box.at(kBoxWidth - 1 - i, 0) = c;
            box.at(i, kBoxHeight - 1) = box.at(kBoxWidth - 1 - i, kBoxHeight - 1) = c;
        }
        for (int y = 0; y < kBoxHeight; ++y) box.at(0, y) = box.at(kBoxWidth - 1, y) = c;
        for (int x = 18; x < kBoxWidth - 18; x += 3) box.at(x, kBoxHeight / 2) = r.steel.index(2);
        return box;
    }
    const Range ramp = look == BoxLook::On ? r.cyan : look == BoxLook::Start ? r.amber : r.red;
    artkit::fill_rect(box, 0, 0, kBoxWidth, kBoxHeight, r.steel.index(2));
    artkit::draw_line(box, 0, 0, kBoxWidth - 1, 0, r.steel.index(6));
    artkit::draw_line(box, 0, 0, 0, kBoxHeight - 1, r.steel.index(5));
    artkit::draw_line(box, 0, kBoxHeight - 1, kBoxWidth - 1, kBoxHeight - 1, r.steel.index(0));
    artkit::draw_line(box, kBoxWidth - 1, 0, kBoxWidth - 1, kBoxHeight - 1, r.steel.index(0));
    artkit::Field panel(kBoxWidth, kBoxHeight, -1.0f);
    for (int y = 2; y < kBoxHeight - 2; ++y)
        for (int x = 2; x < kBoxWidth - 2; ++x) panel.at(x, y) = 0.75f - 0.5f * float(y - 2) / float(kBoxHeight - 5);
    artkit::paint_ramp(box, panel, ramp, artkit::Dither::None);
    // The LED row: square lamps, the error box shows a broken pattern.
    for (int i = 0; i < 6; ++i) {
        if (look == BoxLook::Error && (i == 1 || i == 4)) continue;
        const int x = 6 + i * 6;
        artkit::fill_rect(box, x, 6, 3, 3, ramp.index(7));
        box.at(x, 9) = box.at(x + 1, 9) = box.at(x + 2, 9) = ramp.index(1);
    }
    if (look == BoxLook::Start) artkit::fill_rect(box, 6, 11, 32 * 1 / 2, 1, ramp.index(6));
    if (look == BoxLook::Error) artkit::draw_line(box, 3, 12, kBoxWidth - 4, 3, ramp.index(7));
    return box;
}

// "SIREL" in blocks of a 5 x 7 letter grid, each cell kCellSize pixels,
// shaded top (white-hot) to bottom (red), outlined in the title ramp's
// darkest step.
constexpr int kCellSize = 6;
constexpr int kLetterGap = 7;
const char* const kGlyphs[5][7] = {
    {"01111", "10000", "10000", "01110", "00001", "00001", "11110"},  // S
    {"11111", "00100", "00100", "00100", "00100", "00100", "11111"},  // I
    {"11110", "10001", "10001", "11110", "10100", "10010", "10001"},  // R
    {"11111", "10000", "10000", "11110", "10000", "10000", "11111"},  // E
    {"10000", "10000", "10000", "10000", "10000", "10000", "11111"},  // L
};

Canvas draw_title(const Ramps& r) {
    constexpr int kPad = 2;
    const int width = 5 * 5 * kCellSize + 4 * kLetterGap + 2 * kPad;
    const int height = 7 * kCellSize + 2 * kPad;
    Canvas title(width, height, kKey);
    artkit::Field shade(width, height, -1.0f);
    for (int l = 0; l < 5; ++l) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (kGlyphs[l][row][col] != '1') continue;
                const int x0 = kPad + l * (5 * kCellSize + kLetterGap) + col * kCellSize;
                const int y0 = kPad + row * kCellSize;
                for (int y = y0; y < y0 + kCellSize; ++y)
                    for (int x = x0; x < x0 + kCellSize; ++x)
                        shade.at(x, y) = 1.0f - float(y - kPad) / float(7 * kCellSize) * 0.8f;
            }
        }
    }
    artkit::paint_ramp(title, shade, Range{r.title.first + 1, r.title.count - 1}, artkit::Dither::Bayer2);
    // Outline: key pixels touching a letter take the darkest step; a bright
    // top edge catches the flash.
    Canvas out = title;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (title.at(x, y) != kKey) {
                if (title.get(x, y - 1, kKey) == kKey) out.at(x, y) = r.title.index(r.title.count - 1);
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || title.get(x + dx, y + dy, kKey) != kKey;
            if (near) out.at(x, y) = r.title.index(0);
        }
    }
    return out;
}

// The coder's colours move from the room palette into the figure block:
// every room index he uses gets the next figure entry, same colour.
struct Remap {
    std::map<std::uint8_t, std::uint8_t> to_figure;
    std::vector<Rgb6> colours;
};

void collect(Remap& remap, const Canvas& image, const gfx2d::PaletteData& room_palette) {
    for (std::uint8_t c : image.cells()) {
        if (c == kKey || remap.to_figure.count(c)) continue;
        remap.to_figure[c] = std::uint8_t(kFigureFirst + int(remap.colours.size()));
        const std::size_t at = std::size_t(c) * 3;
        remap.colours.push_back({room_palette[at], room_palette[at + 1], room_palette[at + 2]});
    }
}

void apply(const Remap& remap, Canvas& image) {
    for (std::uint8_t& c : image.cells())
        if (c != kKey) c = remap.to_figure.at(c);
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-computer", {argv + 1, std::size_t(argc - 1)}));
    room::Bust bust = room::draw_computer_bust();
    Remap remap;
    collect(remap, bust.shoulders, room::palette().data);
    collect(remap, bust.head, room::palette().data);
    if (kFigureFirst + int(remap.colours.size()) > kTitleFirst) artkit::fail("the coder's colours overrun the title ramp");
    apply(remap, bust.shoulders);
    apply(remap, bust.head);

    artkit::PaletteBuilder builder;
    Ramps r;
    r.night = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("night")), 16), 1));
    r.violet = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("violet")), 8), 17));
    r.cyan = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("cyan")), 8), 25));
    r.amber = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("amber")), 8), 33));
    r.red = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("red")), 8), 41));
    r.steel = artkit::take(builder.place(artkit::resample(artkit::take(artkit::master_ramp("steel")), 8), 49));
    artkit::take(builder.place(artkit::Ramp{"figure", remap.colours}, kFigureFirst));
    const std::array<Rgb6, 4> title_keys{{{18, 0, 6}, {52, 4, 8}, {63, 30, 16}, {63, 62, 56}}};
    r.title = artkit::take(builder.place(artkit::blend_through("title", title_keys, kTitleSteps), kTitleFirst));
    const gfx2d::PaletteData palette = builder.palette();

    artkit::LibraryBuilder library(palette);
    auto add = [&](const char* name, const Canvas& image) {
        artkit::take(library.add(name, image, kKey, ImageStorage::RunLength));
    };
    const Canvas bg = draw_background(r);
    add("logo-bg", bg);
    add("sync-bracket", draw_box(r, BoxLook::Bracket));
    add("sync-on", draw_box(r, BoxLook::On));
    add("sync-start", draw_box(r, BoxLook::Start));
    add("sync-error", draw_box(r, BoxLook::Error));
    add("logo-chara-shoulders", bust.shoulders);
    add("logo-chara-head", bust.head);
    const Canvas title = draw_title(r);
    add("logo-sirel", title);
    artkit::take(library.write(paths.pack("computer.zil")));

    gfx2d::PaletteData trace{};
    const std::array<Rgb6, 4> trace_keys{{{63, 63, 58}, {63, 46, 26}, {63, 16, 10}, {60, 4, 8}}};
    const artkit::Ramp grad = artkit::blend_through("trace", trace_keys, kTraceSteps);
    for (int i = 0; i < kTraceSteps; ++i) {
        const std::size_t at = std::size_t(kTraceFirst + i) * 3;
        trace[at] = grad.steps[std::size_t(i)].r;
        trace[at + 1] = grad.steps[std::size_t(i)].g;
        trace[at + 2] = grad.steps[std::size_t(i)].b;
    }
    artkit::take(artkit::write_palette(paths.pack("redgrad.pal"), trace));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("computer.png")));
        Canvas screen(320, 200, 0);
        artkit::paste(screen, artkit::crop(bg, 0, 10, 320, 200, std::uint8_t(0)), 0, 0, kKey);
        const int bx = (320 - bust.shoulders.width()) / 2;
        artkit::paste(screen, bust.shoulders, bx, 10, kKey);
        artkit::paste(screen, bust.head, bx, 10, kKey);
        artkit::paste(screen, title, (320 - title.width()) / 2, 93, kKey);
        artkit::take(artkit::write_png(paths.review("scene.png"), artkit::render(screen, palette, 3)));
    }
    return 0;
}
