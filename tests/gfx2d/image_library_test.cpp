// Image libraries: written libraries read back image for image, lookup by
// name follows the exact-match rule, run-length codes respect their traps,
// and damaged files are refused with a clear line instead of a bad read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/asset.h"
#include "gfx2d/image_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using gfx2d::ImageStorage;

// Image records lie this many bytes apart. The tests patch the flag byte at +0, width at +2,
// height at +4, name offset at +6 and pixel offset at +10.
constexpr std::size_t kRecordSize = 14;

gfx2d::PaletteData test_palette() {
    gfx2d::PaletteData palette{};
    // Components are kept in 0-63 because a component of 64 is refused by both the writer and the
    // reader.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    return palette;
}

// Like ImageSource, but owning its pixels, so a test case can be stored in a table.
struct TestImage {
    std::string name;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t key;
    ImageStorage storage;
    Bytes pixels;
};

Bytes pattern(std::size_t count, int seed) {
    Bytes pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Runs of varying length with colours on both sides of 0x80.
        pixels[i] = static_cast<std::uint8_t>(((i / (1 + (i + seed) % 5)) * 37 + seed) & 0xFF);
    }
    return pixels;
}

// The list covers a duplicate name ("logo-bg" at 0 and 2), a name that is a prefix of another
// ("logo"), 600 pixels of colour 250 that need runs to be split, and a 0 x 0 image.
std::vector<TestImage> test_images() {
    return {
        {"logo-bg", 16, 4, 0, ImageStorage::Plain, pattern(64, 1)},
        {"logo", 5, 3, 200, ImageStorage::RunLength, pattern(15, 2)},
        {"logo-bg", 2, 2, 7, ImageStorage::Plain, Bytes{1, 2, 3, 4}},
        {"flat", 300, 2, 0, ImageStorage::RunLength, Bytes(600, 250)},
        {"empty", 0, 0, 0, ImageStorage::RunLength, Bytes{}},
    };
}

Bytes write(const std::vector<TestImage>& images, const gfx2d::PaletteData& palette = test_palette()) {
    std::vector<gfx2d::ImageSource> sources;
    for (const TestImage& image : images) {
        sources.push_back({image.name, image.width, image.height, image.key, image.storage, image.pixels});
    }
    auto bytes = gfx2d::write_image_library(sources, palette);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? bytes.value() : Bytes{};
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Stores little-endian, low byte first, as the library format reads its fields.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// File offsets of the parts of a library written by write().
struct Layout {
    std::size_t payload = 0;
    std::size_t table = 0;
    std::size_t record(std::size_t i) const { return table + i * kRecordSize; }
};

Layout layout_of(const Bytes& bytes) {
    Layout layout;
    // The 16-bit value at byte 2 counts the 4-byte reference entries that start at byte 4, and the
    // payload follows them at 8 + 4 * count.
    layout.payload = 8 + 4 * gfx2d::read_u16le(bytes, 2);
    // Within the payload, the count of images is at +4, the image table offset at +6 and the
    // palette at +10.
    layout.table = gfx2d::read_u32le(bytes, layout.payload + 6);
    return layout;
}

TEST(ImageLibrary, RoundTripKeepsEveryImageInOrder) {
    const auto images = test_images();
    const auto library = gfx2d::ImageLibrary::load(write(images), "data/test.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    ASSERT_EQ(library->count(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const gfx2d::Image& image = library->at(i);
        SCOPED_TRACE(images[i].name);
        EXPECT_EQ(image.name, images[i].name);
        EXPECT_EQ(image.width, images[i].width);
        EXPECT_EQ(image.height, images[i].height);
        EXPECT_EQ(image.key, images[i].key);
        // The run-length flag must match the storage each image was written with.
        EXPECT_EQ(image.run_length(), images[i].storage == ImageStorage::RunLength);
        EXPECT_EQ(gfx2d::decode_image(image), images[i].pixels);
        // Plain images expose their pixels directly, with no decoding.
        if (!image.run_length()) {
            EXPECT_EQ(Bytes(image.data.begin(), image.data.end()), images[i].pixels);
        }
    }
    const auto palette = test_palette();
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), library->palette().begin()));
}

TEST(ImageLibrary, PaletteIsTheBytesAtPayloadOffsetTen) {
    const Bytes bytes = write(test_images());
    const auto library = gfx2d::ImageLibrary::load(bytes, "data/test.zil");
    ASSERT_TRUE(library.ok());
    EXPECT_TRUE(std::equal(library->palette().begin(), library->palette().end(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(layout_of(bytes).payload + 10)));
}

TEST(ImageLibrary, FindMatchesWholeNamesExactlyAndPrefersTheFirst) {
    const auto library = gfx2d::ImageLibrary::load(write(test_images()), "data/test.zil");
    ASSERT_TRUE(library.ok());
    struct Case {
        const char* name;
        int index;  // -1: none
    };
    // An index of -1 means find must return nullptr. Otherwise it must return the address of
    // exactly that image, not an equal copy.
    constexpr Case cases[] = {
        {"logo-bg", 0},   // stored twice: the first wins
        {"logo", 1},      // a name that is a prefix of another is its own
        {"logo-", -1},    // prefix of a stored name
        {"Logo-bg", -1},  // case counts
        {"logo-bg2", -1}, // longer than a stored name
        {"", -1},
        {"empty", 4},
    };
    for (const Case& c : cases) {
        const gfx2d::Image* found = library->find(c.name);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else {
            EXPECT_EQ(found, &library->at(static_cast<std::size_t>(c.index))) << c.name;
        }
    }
}

TEST(ImageLibrary, ViewsSurviveAMove) {
    auto loaded = gfx2d::ImageLibrary::load(write(test_images()), "data/test.zil");
    ASSERT_TRUE(loaded.ok());
    // Names and pixel views must stay valid after the library object is moved.
    gfx2d::ImageLibrary library = std::move(loaded.value());
    EXPECT_EQ(library.find("logo")->name, "logo");
    EXPECT_EQ(gfx2d::decode_image(library.at(0)), test_images()[0].pixels);
}

TEST(ImageLibrary, EmptyLibraryLoads) {
    // Zero images still produce a palette and a table that load.
    const auto library = gfx2d::ImageLibrary::load(write({}), "data/none.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    EXPECT_EQ(library->count(), 0u);
    EXPECT_EQ(library->find("logo"), nullptr);
}

// ---------------------------------------------------------------------------
// Run-length codes

TEST(RunLength, EncoderRespectsTheCodeTraps) {
    struct Case {
        const char* what;
        Bytes pixels;
        Bytes codes;
    };
    // Byte b < 128 is one pixel of colour b, and 0x80 + n followed by a colour is a run of n
    // pixels. So colours of 128 or more need a run even when they stand alone, and a run holds at
    // most 127 pixels.
    const Case cases[] = {
        {"single low colour is one byte", {5}, {5}},
        {"single colour 127 is one byte", {127}, {127}},
        {"single colour 128 is a run of one", {128}, {0x81, 128}},
        {"single colour 255 is a run of one", {255}, {0x81, 255}},
        {"pair of low colours is a run", {9, 9}, {0x82, 9}},
        {"alternating low colours stay bytes", {1, 2, 1}, {1, 2, 1}},
        {"127 pixels fit one run", Bytes(127, 3), {0xFF, 3}},
        {"128 low pixels: full run and a byte", Bytes(128, 3), {0xFF, 3, 3}},
        {"128 high pixels: full run and a run of one", Bytes(128, 200), {0xFF, 200, 0x81, 200}},
        {"300 pixels split into 127 + 127 + 46", Bytes(300, 0), {0xFF, 0, 0xFF, 0, 0x80 + 46, 0}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfx2d::encode_run_length(c.pixels), c.codes) << c.what;
    }
}

// A library of one run-length image whose stream is given as is.
Bytes library_with_stream(std::uint16_t width, std::uint16_t height, const Bytes& stream) {
    // Writes a plain image of zeros, sets its record's flag byte to run-length, then cuts the file
    // at the pixel offset and appends the given stream. Because the cut drops everything after the
    // offset, the image's pixels must be the last part of the file.
    const std::size_t pixels = std::size_t{width} * height;
    Bytes bytes = write({{"raw", width, height, 0, ImageStorage::Plain, Bytes(pixels, 0)}});
    const Layout layout = layout_of(bytes);
    bytes[layout.record(0)] = gfx2d::kImageRunLength;
    const std::size_t data = gfx2d::read_u32le(bytes, layout.record(0) + 10);
    bytes.resize(data);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

TEST(RunLength, ReaderDecodesStreams) {
    struct Case {
        const char* what;
        std::uint16_t width;
        std::uint16_t height;
        Bytes stream;
        Bytes pixels;
    };
    // A run of 0 (0x80 followed by a colour) adds no pixels, so {0x80, 9, 1, 0x80, 200, 0x82, 7}
    // decodes to 1, 7, 7.
    const Case cases[] = {
        {"runs of zero stand for nothing", 3, 1, {0x80, 9, 1, 0x80, 200, 0x82, 7}, {1, 7, 7}},
        {"a run continues on the next rows", 2, 3, {0x85, 4, 6}, {4, 4, 4, 4, 4, 6}},
        {"single bytes and runs mixed", 4, 1, {0x81, 130, 2, 0x82, 255}, {130, 2, 255, 255}},
    };
    for (const Case& c : cases) {
        const auto library = gfx2d::ImageLibrary::load(library_with_stream(c.width, c.height, c.stream), "rle.zil");
        ASSERT_TRUE(library.ok()) << c.what << ": " << library.error();
        EXPECT_EQ(gfx2d::decode_image(library->at(0)), c.pixels) << c.what;
    }
    // The decoder stops at the image's last pixel; bytes after it are no
    // part of anything the writer wrote, so the file is refused.
    const auto trailing = gfx2d::ImageLibrary::load(library_with_stream(1, 1, {3, 0x90}), "rle.zil");
    ASSERT_FALSE(trailing.ok());
    EXPECT_NE(trailing.error().find("1 bytes at 0x"), std::string::npos) << trailing.error();
    EXPECT_NE(trailing.error().find("belong to no part of the file, at its end"), std::string::npos)
        << trailing.error();
}

TEST(RunLength, RunWrapsFromTheEndOfOneRowToTheNext) {
    // 320-pixel rows; a run of 10 starting 3 pixels before the end of row 0.
    const Bytes stream{0x80 + 127, 0, 0x80 + 127, 0, 0x80 + 63, 0, 0x80 + 10, 9, 0x80 + 127, 0, 0x80 + 127, 0,
                       0x80 + 59, 0};
    const auto library = gfx2d::ImageLibrary::load(library_with_stream(320, 2, stream), "rle.zil");
    ASSERT_TRUE(library.ok()) << library.error();
    const gfx2d::Image& image = library->at(0);
    struct Case {
        int x, y;
        std::uint8_t colour;
    };
    constexpr Case cases[] = {{316, 0, 0}, {317, 0, 9}, {319, 0, 9}, {0, 1, 9}, {6, 1, 9}, {7, 1, 0}, {319, 1, 0}};
    for (const Case& c : cases) {
        const auto pixel = gfx2d::image_pixel(image, c.x, c.y);
        ASSERT_TRUE(pixel.ok()) << pixel.error();
        EXPECT_EQ(pixel.value(), c.colour) << c.x << ", " << c.y;
    }
}

TEST(ImagePixel, ReadsPlainAndRunLengthAlikeAndRefusesOutside) {
    const auto images = test_images();
    const auto library = gfx2d::ImageLibrary::load(write(images), "data/test.zil");
    ASSERT_TRUE(library.ok());
    // Image 0 is plain and image 1 is run-length, so image_pixel is checked on both storages.
    for (std::size_t i = 0; i < 2; ++i) {  // one plain, one run-length
        const gfx2d::Image& image = library->at(i);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                EXPECT_EQ(gfx2d::image_pixel(image, x, y).value(), images[i].pixels[y * image.width + x]);
            }
        }
        // These are the four points just outside each edge. Each must be refused with the image's
        // name in the message.
        for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {int{image.width}, 0}, {0, int{image.height}}}) {
            const auto outside = gfx2d::image_pixel(image, x, y);
            ASSERT_FALSE(outside.ok());
            EXPECT_NE(outside.error().find(images[i].name), std::string::npos) << outside.error();
        }
    }
}

// ---------------------------------------------------------------------------
// Damaged files

TEST(ImageLibrary, DamagedFilesAreRefusedWithAClearLine) {
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"header cut inside the palette",
         [](Bytes& b) {
             // Cutting 100 bytes into the 768-byte palette and zeroing the reference count means
             // the first fault the reader meets is the short header.
             b.resize(layout_of(b).payload + 100);
             put16(b, 2, 0);  // no references left to point past the cut
         },
         "too short for an image library header"},
        {"image count too big for the table",
         [](Bytes& b) { put16(b, layout_of(b).payload + 4, 1000); }, "image table of 1000 records"},
        {"image table outside the file",
         [](Bytes& b) { put32(b, layout_of(b).payload + 6, static_cast<std::uint32_t>(b.size() - 20)); },
         "image table"},
        {"palette component above 63",
         [](Bytes& b) { b[layout_of(b).payload + 10 + 3 * 5 + 1] = 64; }, "colour 5 has green 64"},
        {"name not terminated",
         [](Bytes& b) {
             // Aim the name of image 0 at the last byte of the file, which is not 0.
             b.back() = 'x';
             // Only the last byte is left to read as a name, and it is not 0, so the name runs off
             // the end of the file.
             put32(b, layout_of(b).record(0) + 6, static_cast<std::uint32_t>(b.size() - 1));
         },
         "not terminated"},
        {"name outside the file",
         [](Bytes& b) { put32(b, layout_of(b).record(1) + 6, static_cast<std::uint32_t>(b.size() + 5)); },
         "points outside the file"},
        {"plain pixels run past the end",
         [](Bytes& b) { put16(b, layout_of(b).record(0) + 4, 400); }, "plain pixels of image 0 \"logo-bg\""},
        {"run-length data overruns the image",
         [](Bytes& b) { put16(b, layout_of(b).record(3) + 2, 1); }, "overruns the image"},
        {"run-length data ends too early",
         [](Bytes& b) { put16(b, layout_of(b).record(3) + 4, 3); }, "ends after"},
        {"pixel field not in the reference table",
         [](Bytes& b) {
             // Its table entry names the leading word of the payload instead,
             // aimed inside the payload so only the listing is wrong.
             const std::size_t field = layout_of(b).record(2) + 10;
             put32(b, layout_of(b).payload, static_cast<std::uint32_t>(layout_of(b).payload));
             const std::size_t count = gfx2d::read_u16le(b, 2);
             for (std::size_t i = 0; i < count; ++i) {
                 if (gfx2d::read_u32le(b, 4 + 4 * i) == field) {
                     put32(b, 4 + 4 * i, static_cast<std::uint32_t>(layout_of(b).payload));
                 }
             }
         },
         "not listed"},
        // What reads inside the file but draws something else than was
        // written: every payload byte belongs to exactly one part.
        {"image count lowered", [](Bytes& b) { put16(b, layout_of(b).payload + 4, 4); },
         "belong to no part of the file"},
        {"an image 0 wide", [](Bytes& b) { put16(b, layout_of(b).record(0) + 2, 0); },
         "belong to no part of the file"},
        {"run-length flag set on a plain image", [](Bytes& b) { b[layout_of(b).record(0)] = 1; },
         "run-length data of image 0"},
        {"pixels moved onto another image's", [](Bytes& b) {
             // Images 0 and 2 now share the same pixel bytes, and the reader reports the overlap.
             put32(b, layout_of(b).record(2) + 10, gfx2d::read_u32le(b, layout_of(b).record(0) + 10));
         },
         "overlaps the plain pixels of image 2"},
        {"pixels moved into the container header",
         [](Bytes& b) { put32(b, layout_of(b).record(2) + 10, 1); }, "points into the header"},
        {"name moved to the payload's start",
         [](Bytes& b) { put32(b, layout_of(b).record(1) + 6, static_cast<std::uint32_t>(layout_of(b).payload)); },
         "image 1: a name must be non-empty"},
    };
    for (const Case& c : cases) {
        Bytes bytes = write(test_images());
        c.damage(bytes);
        const auto library = gfx2d::ImageLibrary::load(bytes, "data/bad.zil");
        ASSERT_FALSE(library.ok()) << c.what;
        EXPECT_EQ(library.error().rfind("data/bad.zil: ", 0), 0u) << c.what << ": " << library.error();
        EXPECT_NE(library.error().find(c.expected), std::string::npos) << c.what << ": " << library.error();
        // Every refusal must fit on one line, with no line break.
        EXPECT_EQ(library.error().find('\n'), std::string::npos) << c.what;
    }
}

TEST(ImageLibrary, EveryTruncationIsRefused) {
    const Bytes bytes = write(test_images());
    // Every shorter prefix of a valid file, down to 0 bytes, must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto library = gfx2d::ImageLibrary::load(std::span(bytes).first(size), "data/cut.zil");
        EXPECT_FALSE(library.ok()) << "cut to " << size << " bytes";
    }
}

TEST(ImageLibrary, CorruptedBytesNeverLeadToABadRead) {
    // Whatever a single damaged byte does, a library that still loads can be
    // decoded and read pixel by pixel within its own views.
    const Bytes clean = write(test_images());
    for (std::size_t at = 0; at < clean.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
            Bytes bytes = clean;
            bytes[at] = value;
            const auto library = gfx2d::ImageLibrary::load(bytes, "data/noisy.zil");
            if (!library.ok()) continue;
            for (const gfx2d::Image& image : library->images()) {
                // Any library that loads must decode to exactly width * height pixels and read its
                // last pixel, so a damaged byte is either refused or harmless.
                EXPECT_EQ(gfx2d::decode_image(image).size(), std::size_t{image.width} * image.height);
                if (image.width > 0 && image.height > 0) {
                    EXPECT_TRUE(gfx2d::image_pixel(image, image.width - 1, image.height - 1).ok());
                }
            }
        }
    }
}

TEST(ImageLibraryWriter, RefusesImagesItCannotWrite) {
    struct Case {
        const char* what;
        TestImage image;
        const char* expected;
    };
    const Case cases[] = {
        {"too few pixels", {"short", 4, 4, 0, ImageStorage::Plain, Bytes(15, 0)}, "15 pixels given for 4 x 4"},
        {"too many pixels", {"long", 1, 1, 0, ImageStorage::RunLength, Bytes(2, 0)}, "2 pixels given for 1 x 1"},
        {"empty name", {"", 1, 1, 0, ImageStorage::Plain, Bytes(1, 0)}, "non-empty"},
        {"NUL in the name", {std::string("a\0b", 3), 1, 1, 0, ImageStorage::Plain, Bytes(1, 0)}, "no NUL"},
    };
    for (const Case& c : cases) {
        const gfx2d::ImageSource source{c.image.name, c.image.width, c.image.height, c.image.key, c.image.storage,
                                        c.image.pixels};
        const auto bytes = gfx2d::write_image_library(std::span(&source, 1), test_palette());
        ASSERT_FALSE(bytes.ok()) << c.what;
        EXPECT_NE(bytes.error().find(c.expected), std::string::npos) << c.what << ": " << bytes.error();
    }
    gfx2d::PaletteData bad = test_palette();
    // Index 767 is the last component of colour 255.
    bad[767] = 64;
    EXPECT_FALSE(gfx2d::write_image_library({}, bad).ok());
}

// What the writer refuses, stored by hand, is refused by the reader in the
// writer's words.
TEST(ImageLibrary, ReaderRefusesWhatTheWriterRefuses) {
    struct Case {
        const char* what;
        TestImage image;               // as the writer is handed it
        void (*store)(Bytes&);         // the same fault put into written bytes
    };
    const Case cases[] = {
        {"empty name", {"", 2, 2, 7, ImageStorage::Plain, Bytes{1, 2, 3, 4}},
         [](Bytes& b) {
             // Zeroing the stored name "named" in place makes it read as empty, without moving any
             // other byte.
             const std::size_t name = gfx2d::read_u32le(b, layout_of(b).record(0) + 6);
             for (std::size_t i = 0; b[name + i] != 0; ++i) b[name + i] = 0;
         }},
    };
    for (const Case& c : cases) {
        const gfx2d::ImageSource source{c.image.name, c.image.width, c.image.height, c.image.key, c.image.storage,
                                        c.image.pixels};
        const auto refused = gfx2d::write_image_library(std::span(&source, 1), test_palette());
        ASSERT_FALSE(refused.ok()) << c.what;
        TestImage named = c.image;
        named.name = "named";
        Bytes bytes = write({named});
        c.store(bytes);
        const auto library = gfx2d::ImageLibrary::load(bytes, "data/bad.zil");
        ASSERT_FALSE(library.ok()) << c.what;
        // The fault is the writer's text after its last ": ". The reader must give the same text,
        // after its file name and image number.
        const std::string fault = refused.error().substr(refused.error().rfind(": ") + 2);
        EXPECT_EQ(library.error(), "data/bad.zil: image 0: " + fault) << c.what;
    }
    gfx2d::PaletteData bad = test_palette();
    bad[767] = 64;
    const auto refused = gfx2d::write_image_library({}, bad);
    ASSERT_FALSE(refused.ok());
    Bytes bytes = write({});
    // The same out-of-range component is written into stored bytes at its place in the palette.
    bytes[layout_of(bytes).payload + 10 + 767] = 64;
    const auto library = gfx2d::ImageLibrary::load(bytes, "data/bad.zil");
    ASSERT_FALSE(library.ok());
    EXPECT_EQ(library.error(), "data/bad.zil: library palette: " +
                                   refused.error().substr(std::string("image library: palette: ").size()));
}

}  // namespace
