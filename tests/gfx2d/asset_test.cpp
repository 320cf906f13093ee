// The asset container: written files read back with their references
// relocated, and damaged headers and reference tables refused with a line
// naming the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/asset.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes value low byte first into bytes at..at+3, the order read_u32le reads back, so a damage
// case can overwrite a count, a table entry or a reference in place; at+4 must not pass the end of
// the vector.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A payload of: u32 0xDEADBEEF, reference -> "hi", text "hi".
Bytes small_file() {
    gfx2d::AssetWriter writer;
    writer.put_u32(0xDEADBEEF);
    // put_reference leaves room for the field and returns its place; the next line fills it once
    // put_text has given the text's place.
    const auto field = writer.put_reference();
    writer.set_reference(field, writer.put_text("hi"));
    auto file = writer.finish();
    EXPECT_TRUE(file.ok());
    return file.value();
}

TEST(AssetFile, EmptyReferenceTablePutsThePayloadAtEight) {
    gfx2d::AssetWriter writer;
    writer.put_u16(0x1234);
    const auto bytes = writer.finish();
    ASSERT_TRUE(bytes.ok());
    // With no references the header is eight bytes, all zero here because the count is zero, and
    // the u16 follows it low byte first.
    EXPECT_EQ(bytes.value(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12}));

    const auto file = gfx2d::AssetFile::load(bytes.value(), "data/empty.bin");
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file->payload_start(), 8u);
    EXPECT_EQ(file->reference_count(), 0u);
    EXPECT_EQ(file->u16(8).value(), 0x1234);
}

TEST(AssetFile, WriterRelocatesReferencesToFileOffsets) {
    const Bytes bytes = small_file();
    // Header: count 1, table entry = field at 8 + 4 + 4 = 16 (payload 12 + 4).
    ASSERT_EQ(bytes.size(), 12u + 4 + 4 + 3);
    EXPECT_EQ(gfx2d::read_u16le(bytes, 2), 1);
    EXPECT_EQ(gfx2d::read_u32le(bytes, 4), 16u);
    // The reference at 16 holds 20, the text's offset in the whole file: payload start 12 plus the
    // 8 payload bytes before it.
    EXPECT_EQ(gfx2d::read_u32le(bytes, 16), 20u);

    const auto file = gfx2d::AssetFile::load(bytes, "data/small.bin");
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file->payload_start(), 12u);
    EXPECT_EQ(file->u32(12).value(), 0xDEADBEEFu);
    const auto target = file->follow(16);
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_EQ(file->text(target.value()).value(), "hi");
}

TEST(AssetFile, ReadsOutsideTheFileOrOfUnlistedFieldsFail) {
    const auto file = gfx2d::AssetFile::load(small_file(), "data/small.bin");
    ASSERT_TRUE(file.ok());
    const std::size_t size = file->bytes().size();
    // size is 23, so a u32 at 20 would need byte 23; range(SIZE_MAX, 2) checks that start plus
    // length is not allowed to wrap round to a small value, while an empty range at the very end
    // is accepted.
    EXPECT_FALSE(file->u32(size - 3).ok());
    EXPECT_FALSE(file->u8(size).ok());
    EXPECT_FALSE(file->range(size - 1, 2).ok());
    EXPECT_FALSE(file->range(SIZE_MAX, 2).ok());
    EXPECT_TRUE(file->range(size, 0).ok());
    EXPECT_FALSE(file->text(size).ok());
    // follow only accepts offsets listed in the reference table.
    const auto unlisted = file->follow(12);  // plain data, not a reference
    ASSERT_FALSE(unlisted.ok());
    EXPECT_NE(unlisted.error().find("not listed"), std::string::npos) << unlisted.error();
}

TEST(AssetFile, DamagedFilesAreRefusedWithOneLineNamingTheFile) {
    struct Case {
        const char* what;
        Bytes (*damage)();
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"shorter than the header", [] { return Bytes{0, 0, 0, 0, 0, 0, 0}; }, "too short"},
        {"reference table past the end",
         [] {
             Bytes b = small_file();
             // Low byte first, 0x00FF0000 puts 255 into bytes 2 and 3, where read_u16le(bytes, 2)
             // finds the count; 255 entries of 4 bytes reach far past the 23-byte file.
             put32(b, 0, 0x00FF0000);  // count 255
             return b;
         },
         "runs past the end"},
        {"field outside the file",
         [] {
             Bytes b = small_file();
             put32(b, 4, 1000);
             return b;
         },
         "outside the payload"},
        {"field straddling the end",
         [] {
             Bytes b = small_file();
             // A field at size - 2 has only two of its four bytes inside the file.
             put32(b, 4, static_cast<std::uint32_t>(b.size() - 2));
             return b;
         },
         "outside the payload"},
        {"field inside the header",
         [] {
             Bytes b = small_file();
             // Offset 4 lies in the header, before the payload at 12.
             put32(b, 4, 4);
             return b;
         },
         "outside the payload"},
        {"target outside the file",
         [] {
             Bytes b = small_file();
             // One past the end; a target exactly at the end is allowed.
             put32(b, 16, static_cast<std::uint32_t>(b.size() + 1));
             return b;
         },
         "points outside the file"},
        {"field listed twice",
         [] {
             gfx2d::AssetWriter writer;
             writer.set_reference(writer.put_reference(), 0);
             writer.set_reference(writer.put_reference(), 0);
             Bytes b = writer.finish().value();
             // Copies the first table entry over the second, so both list the same field.
             put32(b, 8, gfx2d::read_u32le(b, 4));
             return b;
         },
         "overlap"},
        {"overlapping fields",
         [] {
             gfx2d::AssetWriter writer;
             writer.put_zeros(8);
             writer.set_reference(writer.put_reference(), 0);
             writer.set_reference(writer.put_reference(), 0);
             Bytes b = writer.finish().value();
             // Moves the second field to two bytes after the first, so their four-byte spans share
             // two bytes; the next line zeroes the four bytes at that new place.
             put32(b, 8, gfx2d::read_u32le(b, 4) + 2);
             put32(b, gfx2d::read_u32le(b, 8), 0);
             return b;
         },
         "overlap"},
        // The writer aims every reference into the payload.
        {"target in the container header",
         [] {
             Bytes b = small_file();
             put32(b, 16, 1);
             return b;
         },
         "points into the header, to 0x1, before the payload"},
    };
    for (const Case& c : cases) {
        const auto file = gfx2d::AssetFile::load(c.damage(), "data/bad.zil");
        ASSERT_FALSE(file.ok()) << c.what;
        // rfind from position 0 can only match at the front, so this checks that the message
        // begins with the file name and a colon.
        EXPECT_EQ(file.error().rfind("data/bad.zil: ", 0), 0u) << c.what << ": " << file.error();
        EXPECT_NE(file.error().find(c.expected), std::string::npos) << c.what << ": " << file.error();
        EXPECT_EQ(file.error().find('\n'), std::string::npos) << c.what;
    }
}

TEST(AssetFile, ReferenceToTheEndOfTheFileIsAllowed) {
    // An empty table may sit at the very end; readers check their own lengths.
    gfx2d::AssetWriter writer;
    const auto field = writer.put_reference();
    // The target is the payload's size just after the reference, so once relocated it lands at
    // file offset 16, the size of this 16-byte file.
    writer.set_reference(field, writer.size());
    const auto file = gfx2d::AssetFile::load(writer.finish().value(), "data/end.bin");
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file->follow(12).value(), file->bytes().size());
    EXPECT_FALSE(file->text(file->follow(12).value()).ok());
}

TEST(AssetFile, UnterminatedTextIsRefused) {
    gfx2d::AssetWriter writer;
    writer.put_u8('a');
    writer.put_u8('b');
    const auto file = gfx2d::AssetFile::load(writer.finish().value(), "data/text.bin");
    ASSERT_TRUE(file.ok());
    // The payload starts at 8 and holds only 'a' and 'b', with no zero before the end.
    const auto text = file->text(8);
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().find("not terminated"), std::string::npos) << text.error();
}

}  // namespace
