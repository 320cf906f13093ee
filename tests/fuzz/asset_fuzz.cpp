// The relocatable asset container: load, then every checked read at every
// offset (the first 4096), following each reference to what it designates.
#include <algorithm>

#include "gfx2d/asset.h"
#include "tests/fuzz/fuzz.h"

ZU_FUZZ_TARGET {
    auto loaded = gfx2d::AssetFile::load(fuzz::bytes(data, size), "fuzz.bin");
    if (!loaded) return 0;
    const gfx2d::AssetFile& file = loaded.value();
    fuzz::expect(file.payload_start() <= size);
    const std::size_t end = std::min<std::size_t>(size + 8, 4096);
    for (std::size_t offset = 0; offset < end; ++offset) {
        (void)file.u8(offset);
        (void)file.u16(offset);
        (void)file.u32(offset);
        (void)file.range(offset, 16);
        if (const auto target = file.follow(offset); target) {
            fuzz::expect(target.value() <= size);
            if (const auto text = file.text(target.value()); text) {
                fuzz::expect(target.value() + text.value().size() < size);
            }
            if (const auto rest = file.range(target.value(), size - target.value()); rest) {
                fuzz::expect(rest.value().size() == size - target.value());
            }
        }
    }
    return 0;
}
