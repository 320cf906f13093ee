// Raw palette files: exact size, components within 6 bits, and a writer whose
// output reads back unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/palette_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the palette file reader and writer using a ramp of kPaletteBytes bytes, each (i * 7) % 64
// and so within 0..63. The valid ramp must read back byte for byte and be rewritten unchanged.
// Wrong sizes and out-of-range bytes in the reader, and out-of-range components in the writer,
// must each give an error that starts with the file name and names the size or the colour and
// component.
Bytes ramp_palette() {
    Bytes bytes(gfx2d::kPaletteBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7) % 64);
    return bytes;
}

TEST(PaletteFile, RoundTrip) {
    const Bytes bytes = ramp_palette();
    const auto palette = gfx2d::read_palette_file(bytes, "data/redgrad.pal");
    ASSERT_TRUE(palette.ok()) << palette.error();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), palette->begin()));
    const auto written = gfx2d::write_palette_file(palette.value());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value(), bytes);
}

TEST(PaletteFile, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::size_t size;
        std::size_t bad_at;  // index set to 64, or SIZE_MAX for none
        const char* expected;
    };
    constexpr Case cases[] = {
        {"empty", 0, SIZE_MAX, "holds 768 bytes, not 0"},
        {"one byte short", 767, SIZE_MAX, "not 767"},
        {"one byte long", 769, SIZE_MAX, "not 769"},
        {"red above 63", 768, 0, "colour 0 has red 64, above 63"},
        {"blue of the last colour above 63", 768, 767, "colour 255 has blue 64"},
        {"green in the middle", 768, 3 * 100 + 1, "colour 100 has green 64"},
    };
    for (const Case& c : cases) {
        Bytes bytes = ramp_palette();
        bytes.resize(c.size, 0);
        // Byte k is component k % 3 of colour k / 3: 301 is green (1) of colour 100, and 767 is
        // blue of colour 255. Growing the buffer pads it with 0, so only the size is wrong.
        if (c.bad_at != SIZE_MAX) bytes[c.bad_at] = 64;
        const auto palette = gfx2d::read_palette_file(bytes, "data/redgrad.pal");
        ASSERT_FALSE(palette.ok()) << c.what;
        EXPECT_EQ(palette.error().rfind("data/redgrad.pal: ", 0), 0u) << palette.error();
        EXPECT_NE(palette.error().find(c.expected), std::string::npos) << c.what << ": " << palette.error();
    }
}

TEST(PaletteFile, WriterRefusesComponentsAbove63) {
    gfx2d::PaletteData palette{};
    // Index 42 is component 0 of colour 14, which the error calls red. 63 is the highest accepted
    // value.
    palette[42] = 63;
    EXPECT_TRUE(gfx2d::write_palette_file(palette).ok());
    palette[42] = 200;
    const auto written = gfx2d::write_palette_file(palette);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("colour 14 has red 200"), std::string::npos) << written.error();
}

}  // namespace
