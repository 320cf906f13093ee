// Image libraries: load, then everything the scenes do with an image: look
// it up by name, decode it, read pixels (inside and just outside) and blit
// it, plain and keyed, on the screen and across its edges.
#include <array>
#include <cstdint>
#include <string>

#include "gfx2d/blit.h"
#include "gfx2d/image_library.h"
#include "tests/fuzz/fuzz.h"

ZU_FUZZ_TARGET {
    auto loaded = gfx2d::ImageLibrary::load(fuzz::bytes(data, size), "fuzz.zil");
    if (!loaded) return 0;
    const gfx2d::ImageLibrary& library = loaded.value();
    static std::array<std::uint8_t, gfx2d::kScreenPixels> screen{};
    unsigned sum = 0;
    for (const std::uint8_t component : library.palette()) sum += component;
    (void)sum;
    for (std::size_t i = 0; i < library.count(); ++i) {
        const gfx2d::Image& image = library.at(i);
        fuzz::expect(library.find(image.name) != nullptr);
        (void)library.index_of(image.name, 3);
        const std::vector<std::uint8_t> pixels = gfx2d::decode_image(image);
        fuzz::expect(pixels.size() == std::size_t{image.width} * image.height);
        const int w = image.width, h = image.height;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2},
                                   std::pair{-1, 0}, std::pair{0, -1}, std::pair{w, 0}, std::pair{0, h}}) {
            const auto pixel = gfx2d::image_pixel(image, x, y);
            const bool inside = x >= 0 && y >= 0 && x < w && y < h;
            fuzz::expect(pixel.ok() == inside);
            if (inside) fuzz::expect(pixel.value() == pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]);
        }
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{-w / 2, -h / 2}, std::pair{319 - w / 2, 199 - h / 2},
                                   std::pair{-w + 1, 199}, std::pair{-100000, 100000}}) {
            gfx2d::draw_image(image, screen, x, y);
            gfx2d::draw_image_keyed(image, screen, x, y, image.key);
        }
    }
    (void)library.index_of("no such image");
    return 0;
}
