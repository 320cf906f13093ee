// The relocatable asset container: load, follow every reference the table
// lists (each must lead inside the file, as load promised), and try every
// checked read around the edges: the header, the end of the file and each
// place a reference designates. A read in the middle of a buffer takes the
// same path as one beside it, so reading at every offset would only slow
// the search down.
#include <algorithm>

#include "gfx2d/asset.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr std::size_t kEdge = 64;

void read_around(const gfx2d::AssetFile& file, std::size_t offset) {
    (void)file.u8(offset);
    (void)file.u16(offset);
    (void)file.u32(offset);
    (void)file.range(offset, 16);
    (void)file.follow(offset);
}

void read_span(const gfx2d::AssetFile& file, std::size_t first, std::size_t end) {
    for (std::size_t offset = first; offset < end; ++offset) read_around(file, offset);
}

}  // namespace

ZU_FUZZ_TARGET {
    auto loaded = gfx2d::AssetFile::load(fuzz::bytes(data, size), "fuzz.bin");
    if (!loaded) return 0;
    const gfx2d::AssetFile& file = loaded.value();
    fuzz::expect(file.payload_start() <= size);

    read_span(file, 0, std::min(size + 8, kEdge));
    read_span(file, size > kEdge ? size - kEdge : 0, size + 8);

    // The table as load read it: a count at 2, then the listed fields.
    const auto bytes = file.bytes();
    fuzz::expect(file.reference_count() == gfx2d::read_u16le(bytes, gfx2d::kAssetCountOffset));
    for (std::size_t i = 0; i < file.reference_count(); ++i) {
        const std::size_t field =
            gfx2d::read_u32le(bytes, gfx2d::kAssetTableOffset + i * gfx2d::kAssetReferenceSize);
        const auto target = file.follow(field);
        fuzz::expect(target.ok() && target.value() <= size);
        read_span(file, field > 4 ? field - 4 : 0, field + 8);
        read_span(file, target.value(), std::min(target.value() + 8, size + 8));
        if (const auto text = file.text(target.value()); text) {
            fuzz::expect(target.value() + text.value().size() < size);
        }
        const auto rest = file.range(target.value(), size - target.value());
        fuzz::expect(rest.ok() && rest.value().size() == size - target.value());
    }
    return 0;
}
