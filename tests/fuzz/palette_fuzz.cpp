// Raw palettes: read, and what is accepted writes back byte for byte.
#include <algorithm>

#include "gfx2d/palette_file.h"
#include "tests/fuzz/fuzz.h"

ZU_FUZZ_TARGET {
    auto palette = gfx2d::read_palette_file(fuzz::bytes(data, size), "fuzz.pal");
    if (!palette) return 0;
    fuzz::expect(!gfx2d::palette_fault(palette.value()));
    const auto written = gfx2d::write_palette_file(palette.value());
    fuzz::expect(written.ok() && std::equal(written.value().begin(), written.value().end(), data, data + size));
    return 0;
}
