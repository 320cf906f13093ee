// The PNG reader against the writer beside it, every row filter, and damaged
// or foreign files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "io/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the value big-endian, most significant byte first, as PNG requires.
void put_u32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes one chunk: its length, its type, its data, and then a CRC-32. The CRC covers the type and
// the data but not the length, which is why start is taken after the length is written.
void put_chunk(Bytes& out, const std::string& type, const Bytes& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG made by hand, so the reader is not only checked against our writer:
// `rows` are the raw scanlines, each led by its filter byte.
Bytes hand_png(std::uint32_t width, std::uint32_t height, const Bytes& palette, const Bytes& rows,
               std::uint8_t colour_type = 3) {
    // The eight-byte PNG signature.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_u32(header, width);
    put_u32(header, height);
    // Bit depth 8, then the colour type, then compression, filter and interlace methods, all 0.
    header.insert(header.end(), {8, colour_type, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    if (!palette.empty()) put_chunk(out, "PLTE", palette);
    // compressBound gives the worst-case size. packed is then shrunk to the size compress reports.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    // Split in two, as encoders that stream do: the reader must join them.
    const Bytes first(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    const Bytes second(packed.begin() + static_cast<long>(packed.size() / 2), packed.end());
    put_chunk(out, "IDAT", first);
    put_chunk(out, "IDAT", second);
    put_chunk(out, "IEND", {});
    return out;
}

// Entry k is (k, k, k), because each of the three bytes is i / 3. With 256 entries every index has
// a palette colour.
Bytes grey_palette(int entries) {
    Bytes palette(static_cast<std::size_t>(entries) * 3);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
    return palette;
}

TEST(Png, ReadsBackWhatTheWriterWrote) {
    constexpr int kWidth = 7, kHeight = 5;  // odd sizes: no row may borrow from the next
    Bytes indices(kWidth * kHeight);
    // The values wrap modulo 256, so neighbouring pixels differ. For example, i = 7 gives 270,
    // which is stored as 14.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);

    const auto picture = io::decode_png_indexed(io::encode_png_indexed(kWidth, kHeight, indices, palette));
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture->width, kWidth);
    EXPECT_EQ(picture->height, kHeight);
    EXPECT_EQ(picture->indices, indices);
    EXPECT_EQ(picture->palette_rgb8, Bytes(palette.begin(), palette.end()));
}

// Paeth picks whichever of left, above and upper-left lies nearest p = left + above - upper-left.
// In row 5's second pixel: p = 52 + 85 - 50 = 87; the distances are 35, 2 and 37, so it predicts
// 85, and 85 + 1 = 86.
TEST(Png, UndoesEveryRowFilter) {
    // Three columns, six rows: one row per filter, each predicting from the
    // row above and the pixel to its left, worked out by hand.
    const Bytes rows = {
        0, 10, 20, 30,  // none: 10 20 30
        2, 5, 5, 5,     // up: 15 25 35
        1, 40, 0, 0,    // sub: 40 40 40
        3, 30, 40, 35,  // average of left and above: 30+20=50, 40+45=85, 35+62=97
        4, 2, 1, 10,    // paeth, above 50 85 97: picks 50, 85, 97: 52 86 107
        0, 60, 10, 90,  // none: 60 10 90
    };
    const Bytes wanted = {10, 20, 30, 15, 25, 35, 40, 40, 40, 50, 85, 97, 52, 86, 107, 60, 10, 90};
    const auto picture = io::decode_png_indexed(hand_png(3, 6, grey_palette(256), rows));
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture->indices, wanted);
    // 256 entries of three bytes each.
    EXPECT_EQ(picture->palette_rgb8.size(), 768u);
}

// good is a 4x4 picture, all index 1, with an all-zero palette. four_rows holds raw data for a
// valid 4x4 picture: each row is filter byte 0 followed by four 1s.
TEST(Png, RefusesDamagedAndForeignFiles) {
    const Bytes good = io::encode_png_indexed(4, 4, Bytes(16, 1), std::array<std::uint8_t, 768>{});
    ASSERT_TRUE(io::decode_png_indexed(good).ok());
    const Bytes one_row = {0, 1, 1, 1, 1};
    const Bytes four_rows = [&] {
        Bytes rows;
        for (int i = 0; i < 4; ++i) rows.insert(rows.end(), one_row.begin(), one_row.end());
        return rows;
    }();
    auto with = [&](std::function<void(Bytes&)> change) {
        Bytes copy = good;
        change(copy);
        return copy;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // IEND takes the file's last 12 bytes, so "no end chunk" drops exactly that chunk. Cutting 20
    // bytes also reaches into the pixel data. Byte size - 20 lies in the last four data bytes of
    // the final IDAT. Byte 8 is the top byte of IHDR's length.
    const Case cases[] = {
        {"empty", {}, "not a PNG"},
        {"another format", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "cut short"},
        {"cut inside the pixels", Bytes(good.begin(), good.end() - 20), "past the end"},
        {"no end chunk", Bytes(good.begin(), good.end() - 12), "cut short"},
        {"a flipped pixel byte", with([](Bytes& b) { b[b.size() - 20] ^= 0x40; }), "checksum"},
        {"a chunk length past the end", with([](Bytes& b) { b[8] = 0x7F; }), "past the end"},
        {"RGB, not indexed", io::encode_png_rgb(2, 2, Bytes(12, 9)), "not an 8-bit indexed"},
        {"no palette", hand_png(4, 4, {}, four_rows), "no palette"},
        {"an index past a short palette", hand_png(4, 4, grey_palette(1), four_rows), "past the palette"},
        {"a palette not of whole entries", hand_png(4, 4, Bytes(7, 0), four_rows), "palette of the wrong size"},
        {"fewer rows than the header says", hand_png(4, 5, grey_palette(2), four_rows), "wrong size"},
        {"a row filter past the last", hand_png(1, 1, grey_palette(2), {5, 0}), "row filter"},
        {"zero width", hand_png(0, 4, grey_palette(2), four_rows), "out of range"},
        {"a huge size", hand_png(0x7FFFFFFF, 0x7FFFFFFF, grey_palette(2), four_rows), "out of range"},
    };
    // rfind(..., 0) only matches at position 0, so this checks that every message begins with
    // "png: ".
    for (const auto& c : cases) {
        const auto picture = io::decode_png_indexed(c.file);
        ASSERT_FALSE(picture.ok()) << c.what;
        EXPECT_NE(picture.error().find(c.message), std::string::npos) << c.what << ": " << picture.error();
        EXPECT_EQ(picture.error().rfind("png: ", 0), 0u) << c.what;
    }
}

}  // namespace
