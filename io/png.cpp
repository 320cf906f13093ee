// PNG chunks around zlib-compressed scanlines, written and read back.
#include "io/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace io {
namespace {

// The fixed file signature: written first by encode and compared byte for byte by the reader.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kColourTypeIndexed = 3;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterSub = 1;
constexpr std::uint8_t kFilterUp = 2;
constexpr std::uint8_t kFilterAverage = 3;
constexpr std::uint8_t kFilterPaeth = 4;
// The IHDR payload: width and height as four bytes each, then five one-byte fields.
constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kChunkOverhead = 12;  // length, type, checksum
// Far above any picture the demo or its tools make, and small enough that a
// damaged header cannot ask for gigabytes.
constexpr std::uint32_t kMaxSide = 16384;
// At most 256 palette entries of three bytes each.
constexpr std::size_t kMaxPaletteBytes = 768;

// Big-endian, as PNG stores its integers, unlike the little-endian pack and WAV fields.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The checksum covers the type and data but not the length, so start is taken after the length is
// written.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // crc32 is zlib's, seeded with 0; the reader computes it over the same span.
    const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> encode(int width, int height, std::uint8_t colour_type, int bytes_per_pixel,
                                 std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette) {
    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());

    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    // After bit depth and colour type come the compression, filter and interlace methods, all 0.
    header.insert(header.end(), {kBitDepth, colour_type, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    if (!palette.empty()) put_chunk(out, "PLTE", palette);

    // pixels must hold stride × height bytes; subspan does not check this.
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes_per_pixel);
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus stride bytes; a 320-wide indexed picture gives 321-byte
    // rows.
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(kFilterNone);
        const auto row = pixels.subspan(static_cast<std::size_t>(y) * stride, stride);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst-case size, so a single compress2 call has room. packed_size
    // comes back as the real length, and the buffer is resized to it.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED);
    packed.resize(packed_size);
    put_chunk(out, "IDAT", packed);
    // IEND has no data, so it is just length 0, the type and the checksum of the type.
    put_chunk(out, "IEND", {});
    return out;
}

std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The Paeth predictor returns the neighbour closest to a + b - c, with ties going to a, then b.
// Example: a = 10, b = 20, c = 15 gives p = 15, pa = 5, pb = 5 and pc = 0, so c is returned.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Inflates exactly `expected` bytes; a stream that ends early or holds more
// is refused.
bool inflate_exactly(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out, std::size_t expected) {
    // uncompress2 takes size as the buffer's capacity and returns the bytes produced. The result
    // counts only when the status is Z_OK and exactly expected bytes came out.
    out.assign(expected, 0);
    uLongf size = static_cast<uLongf>(expected);
    uLong used = static_cast<uLong>(packed.size());
    const int status = uncompress2(out.data(), &size, packed.data(), &used);
    return status == Z_OK && size == expected;
}

// Undoes the row filters of one byte per pixel, row by row.
bool unfilter(const std::vector<std::uint8_t>& raw, int width, int height, std::vector<std::uint8_t>& out) {
    // raw holds (width + 1) × height bytes, each row led by its filter byte, which inflate_exactly
    // has already checked.
    const auto w = static_cast<std::size_t>(width);
    out.assign(w * static_cast<std::size_t>(height), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint8_t filter = raw[y * (w + 1)];
        if (filter > kFilterPaeth) return false;
        const std::uint8_t* in = &raw[y * (w + 1) + 1];
        std::uint8_t* row = &out[y * w];
        // The previous row is read from out, already unfiltered, because the filters predict from
        // decoded bytes.
        const std::uint8_t* above = y > 0 ? row - w : nullptr;
        for (std::size_t x = 0; x < w; ++x) {
            // a, b and c are the left, upper and upper-left bytes, taken as 0 off the picture.
            const int a = x > 0 ? row[x - 1] : 0;
            const int b = above ? above[x] : 0;
            const int c = x > 0 && above ? above[x - 1] : 0;
            int predictor = 0;
            if (filter == kFilterSub) predictor = a;
            if (filter == kFilterUp) predictor = b;
            // Summed as int before halving, so 200 and 100 give 150 with no byte overflow.
            if (filter == kFilterAverage) predictor = (a + b) / 2;
            if (filter == kFilterPaeth) predictor = paeth(a, b, c);
            // The cast wraps modulo 256, so 250 + 10 stores 4.
            row[x] = static_cast<std::uint8_t>(in[x] + predictor);
        }
    }
    return true;
}

core::Error refuse(const std::string& why) { return core::Error{"png: " + why}; }

}  // namespace

std::vector<std::uint8_t> encode_png_indexed(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t, 768> palette_rgb8) {
    // The palette span is fixed at 768 bytes, so every indexed picture gets a full 256-entry PLTE.
    return encode(width, height, kColourTypeIndexed, 1, indices, palette_rgb8);
}

std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb) {
    return encode(width, height, kColourTypeRgb, 3, rgb, {});
}

core::Result<IndexedPicture> decode_png_indexed(std::span<const std::uint8_t> file) {
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
        return refuse("not a PNG file");
    }
    IndexedPicture picture;
    std::vector<std::uint8_t> packed;
    bool have_header = false;
    bool ended = false;
    // The loop ends only at IEND. Each pass checks that the chunk fits before touching its bytes,
    // and other chunk types are skipped once their checksum passes.
    for (std::size_t at = kSignature.size(); !ended;) {
        if (file.size() - at < kChunkOverhead) return refuse("cut short before its end");
        const std::uint32_t length = get_u32(&file[at]);
        // Compared by subtracting from the bytes left, so a huge length cannot overflow the sum.
        if (length > file.size() - at - kChunkOverhead) return refuse("a chunk runs past the end of the file");
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        const auto crc = crc32(0, &file[at + 4], static_cast<uInt>(length + 4));
        if (get_u32(data + length) != static_cast<std::uint32_t>(crc)) return refuse("bad checksum in chunk " + type);
        // The first chunk must be IHDR, so once the loop ends a header has been read. A later IHDR
        // replaces the first.
        if (!have_header && type != "IHDR") return refuse("no header first");
        if (type == "IHDR") {
            if (length != kHeaderSize) return refuse("header of the wrong size");
            const std::uint32_t width = get_u32(data), height = get_u32(data + 4);
            // kMaxSide bounds what the reader will allocate: at most 16385 × 16384 raw bytes.
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
                return refuse("size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
            }
            // data[8] is the bit depth, data[9] the colour type; the last three must be 0.
            if (data[8] != kBitDepth || data[9] != kColourTypeIndexed || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                return refuse("not an 8-bit indexed, non-interlaced picture");
            }
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            have_header = true;
        } else if (type == "PLTE") {
            // Up to 256 whole entries. A later PLTE replaces an earlier one.
            if (length == 0 || length % 3 != 0 || length > kMaxPaletteBytes) return refuse("palette of the wrong size");
            picture.palette_rgb8.assign(data, data + length);
        } else if (type == "IDAT") {
            // IDAT payloads are joined in file order into one zlib stream.
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += kChunkOverhead + length;
    }
    if (picture.palette_rgb8.empty()) return refuse("no palette");
    const std::size_t stride = static_cast<std::size_t>(picture.width) + 1;  // a filter byte before each row
    std::vector<std::uint8_t> raw;
    // Expects exactly (width + 1) × height bytes, for example 321 × 200 for a 320 × 200 picture.
    if (!inflate_exactly(packed, raw, stride * static_cast<std::size_t>(picture.height))) {
        return refuse("pixel data damaged or of the wrong size");
    }
    if (!unfilter(raw, picture.width, picture.height, picture.indices)) return refuse("unknown row filter");
    // Checked after unfiltering, because a palette may hold fewer than 256 entries.
    const std::size_t entries = picture.palette_rgb8.size() / 3;
    for (const std::uint8_t index : picture.indices) {
        if (index >= entries) return refuse("an index past the palette");
    }
    return picture;
}

}  // namespace io
