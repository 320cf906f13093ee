// zu-art-twister: writes "twister.zil" for the Twister scene.
//
// Stored order (the scene takes the texture by position, the rest by name):
//   0      twister-face    the face texture, 64 x 64, read by offset       plain
//   1      space           the starfield, 320 x 200, copied by rows        plain
//   2      space-falling   the spaceman, 48 x 64, key = index 0            run-length
//   3      font-lower      the name font's glyph sheet (fontkit)           plain
// The palette (palette.cpp) places the font colours at 240 to 251.
#include <cmath>
#include <string>

#include "tools/fonts/fonts.h"
#include "twister_art.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

// A still of the scene for review: the starfield, the spaceman and the
// twister as the scene draws them, every third row, at a few twists.
void write_preview(const artkit::GeneratorPaths& paths, const Canvas& face, const Canvas& space,
                   const Canvas& spaceman) {
    const twister_gen::Palette& p = twister_gen::palette();
    constexpr float kPi = 3.14159265f;
    for (int still = 0; still < 3; ++still) {
        Canvas screen = space;
        artkit::paste(screen, spaceman, 136 + 40 * (still - 1), 30 + 30 * still, p.key);
        float a = 0.7f * float(still), b = 25.0f * float(still), c = 0.4f * float(still);
        const float wobble = std::sin(0.9f * float(still + 1));
        for (int r = 1; r < twister_gen::kScreenHeight; r += 3) {
            const float s = std::sin(2 * kPi * 0.005f * (float(r) + b));
            const float radius = 0.5f * 1.41421356f * (115 + 15 * s);
            const float shift = 50 * std::sin(c);
            for (int i = 0; i < 6; ++i) {
                const int e = int(std::sin(float(i) * kPi / 3 + a) * radius + shift) + 160;
                const int f = int(std::sin(float((i + 1) % 6) * kPi / 3 + a) * radius + shift) + 160;
                for (int x = e; x < f; ++x) {
                    const int u = ((x - e) * face.width() / (f - e)) & (face.width() - 1);
                    screen.at(x, r) = face.at(u, r & (face.height() - 1));
                }
            }
            c += 0.02f;
            a += 0.03f * wobble;
            b += 1.5f * wobble;
        }
        artkit::take(artkit::write_png(paths.review("still-" + std::to_string(still) + ".png"),
                                       artkit::render(screen, p.data, 3)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-twister", {argv + 1, std::size_t(argc - 1)}));
    const twister_gen::Palette& palette = twister_gen::palette();
    artkit::LibraryBuilder library(palette.data);

    const Canvas face = twister_gen::draw_texture();
    artkit::take(library.add("twister-face", face, palette.key, ImageStorage::Plain));
    const Canvas space = twister_gen::draw_space();
    artkit::take(library.add("space", space, palette.key, ImageStorage::Plain));
    const Canvas spaceman = twister_gen::draw_spaceman();
    artkit::take(library.add("space-falling", spaceman, palette.key, ImageStorage::RunLength));
    artkit::take(fonts::add_sheet(library, fonts::Face::Lower));

    artkit::take(library.write(paths.pack("twister.zil")));
    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("twister.png")));
        write_preview(paths, face, space, spaceman);
    }
    return 0;
}
