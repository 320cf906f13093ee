// The visibility table: round trip with shared sets, and the checks that keep
// drawing inside each entry's arrays.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/asset.h"
#include "gfx3d/model_file.h"
#include "gfx3d/visibility_file.h"

namespace gfx3d {
namespace {

// Builds n vertices whose fields all differ by index, and n - 2 triangles (0, i, i+1), which is
// none for n below 3.
VisibilitySet fan(int vertex_count) {
    VisibilitySet set;
    for (int i = 0; i < vertex_count; ++i) {
        const float f = static_cast<float>(i);
        set.vertices.push_back({.position = {f, -f, 2.0f * f}, .spare = 1.0f, .u = f / 8, .v = -f, .colour = 7});
    }
    for (int i = 1; i + 1 < vertex_count; ++i) {
        set.triangles.push_back({{0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)}});
    }
    return set;
}

TEST(VisibilityFile, RoundTripKeepsSharedSetsOnce) {
    VisibilityTable table;
    // Set 3 is named by no entry, so it must not appear in the loaded table.
    table.sets = {fan(4), fan(0), fan(5), fan(6)};  // the last one unused
    // A set with two vertices and no triangles, so an empty triangle array is also round-tripped.
    table.sets[1].vertices = fan(2).vertices;  // vertices but no triangles
    table.entry_sets = {0, 0, 0, 2, 2, 1, 0};
    auto bytes = write_visibility(table);
    ASSERT_TRUE(bytes.ok()) << bytes.error();

    auto loaded = load_visibility(bytes.value(), "data/tunvis.bin", table.entry_count());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Seven entries over sets 0, 1 and 2 give three stored sets, each written once and shared by
    // every entry that names it.
    EXPECT_EQ(loaded->sets.size(), 3u) << "entries share their arrays";
    ASSERT_EQ(loaded->entry_count(), table.entry_count());
    for (std::size_t e = 0; e < table.entry_count(); ++e) {
        const VisibilitySet& want = table.entry(e);
        const VisibilitySet& got = loaded->entry(e);
        ASSERT_EQ(got.vertices.size(), want.vertices.size()) << e;
        ASSERT_EQ(got.triangles.size(), want.triangles.size()) << e;
        for (std::size_t i = 0; i < want.vertices.size(); ++i) {
            // Compared as bit patterns, so a value that compares equal as a float but differs in
            // its bits still fails.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.vertices[i].position.z),
                      std::bit_cast<std::uint32_t>(want.vertices[i].position.z));
            EXPECT_EQ(got.vertices[i].u, want.vertices[i].u);
            EXPECT_EQ(got.vertices[i].colour, want.vertices[i].colour);
        }
        for (std::size_t t = 0; t < want.triangles.size(); ++t) {
            EXPECT_EQ(got.triangles[t].index, want.triangles[t].index);
        }
    }
    auto again = write_visibility(loaded.value());
    ASSERT_TRUE(again.ok());
    // Writing the loaded table must reproduce the bytes exactly, so the shared sets are laid out
    // in the same order again.
    EXPECT_EQ(again.value(), bytes.value());

    // Fewer entries than the file holds leave bytes that belong to nothing
    // (the camera path and the table disagree); more run past its end.
    EXPECT_FALSE(load_visibility(bytes.value(), "data/tunvis.bin", 2).ok());
    EXPECT_FALSE(load_visibility(bytes.value(), "data/tunvis.bin", 2000).ok());
}

// Damage that reads inside the file but would draw something else than was
// written: the writer lays every part back to back, each byte in one part.
TEST(VisibilityFile, ReaderRefusesPartsThatOverlapOrLeaveBytesOver) {
    VisibilityTable table;
    table.sets = {fan(4), fan(5)};
    table.entry_sets = {0, 1, 1};
    const auto bytes = write_visibility(table);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    // The offset where the table starts: 8 header bytes plus 4 for each item counted by the u16 at
    // offset 2.
    const std::size_t payload = 8 + 4 * gfx2d::read_u16le(bytes.value(), 2);
    // Offset of the entry array; each entry takes 12 bytes: u16 vertex count at 0, vertex
    // reference at 2, u16 triangle count at 6, triangle reference at 8.
    const std::size_t entries = gfx2d::read_u32le(bytes.value(), payload + 8);
    struct Case {
        const char* what;
        std::size_t at;        // file offset of the field changed
        std::uint32_t value;
        int size;              // 2 or 4 bytes
        std::size_t entry_count;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"entry 2's triangle count lowered", entries + 24 + 6, 2, 2, 3, "overlaps"},
        {"entry 0's triangle count lowered", entries + 6, 1, 2, 3, "belong to no part of the file"},
        {"entry 0's vertices moved onto the header", entries + 2, static_cast<std::uint32_t>(payload), 4, 3,
         "overlaps the table's header"},
        {"entry 0's vertices moved into the container header", entries + 2, 1, 4, 3, "points into the header"},
        {"a path with fewer keys than entries", entries, 4, 2, 2, "belong to no part of the file"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> damaged = bytes.value();
        // Stores the new value little-endian, low byte first, over the field's 2 or 4 bytes.
        for (int b = 0; b < c.size; ++b) damaged[c.at + b] = static_cast<std::uint8_t>(c.value >> (8 * b));
        const auto loaded = load_visibility(damaged, "t.bin", c.entry_count);
        ASSERT_FALSE(loaded.ok()) << c.what;
        // Every message must begin with the file name passed in.
        EXPECT_EQ(loaded.error().rfind("t.bin: ", 0), 0u) << c.what << ": " << loaded.error();
        EXPECT_NE(loaded.error().find(c.expected), std::string::npos) << c.what << ": " << loaded.error();
    }
}

// One entry whose counts and arrays are given separately, so they can lie.
struct Damage {
    // Defaults give 3 vertices and one triangle (0, 0, 2), which loads; each test case changes one
    // field.
    std::uint16_t n = 3;
    std::size_t vertices_written = 3;
    std::uint16_t m = 1;
    std::size_t triangles_written = 1;
    std::uint16_t index = 2;
    // When false, the entry table slot holds a plain 0 instead of a reference.
    bool reference_table = true;
};

std::vector<std::uint8_t> damaged(const Damage& d) {
    gfx2d::AssetWriter out;
    // Stands in the place of the 8-byte header that the reader skips.
    out.put_zeros(8);
    const std::size_t table = d.reference_table ? out.put_reference() : out.put_u32(0);
    // Points the entry table at the single entry written straight after it.
    if (d.reference_table) out.set_reference(table, out.size());
    out.put_u16(d.n);
    const std::size_t vertices = out.put_reference();
    out.put_u16(d.m);
    const std::size_t triangles = out.put_reference();
    // Arrays are placed after the entry, vertices first, so the declared counts can differ from
    // what was actually written.
    out.set_reference(vertices, out.size());
    for (std::size_t i = 0; i < d.vertices_written; ++i) put_model_vertex(out, {});
    out.set_reference(triangles, out.size());
    for (std::size_t t = 0; t < d.triangles_written; ++t) {
        // Only the third index of each triangle takes d.index; the first two are 0.
        for (int k = 0; k < 3; ++k) out.put_u16(k == 2 ? d.index : 0);
    }
    return out.finish().value();
}

TEST(VisibilityFile, ReaderRefusesEntriesOutsideTheFile) {
    // The undamaged default must load, so each refusal below comes from its one changed field.
    ASSERT_TRUE(load_visibility(damaged({}), "t.bin", 1).ok());
    struct Case {
        const char* what;
        Damage damage;
        const char* expected;  // the start of the message
    };
    const Case cases[] = {
        {"entry table not a reference", {.reference_table = false}, "t.bin: "},
        {"vertices past the end", {.n = 3, .vertices_written = 2, .m = 0, .triangles_written = 0}, "t.bin: "},
        {"triangles past the end", {.m = 2}, "t.bin: "},
        {"too many vertices", {.n = 1537, .vertices_written = 1537}, "t.bin: entry 0: 1537 vertices, more than 1536"},
        {"index beyond the vertices", {.index = 3}, "t.bin: entry 0: triangle 0 names vertex 3 of 3"},
    };
    for (const Case& c : cases) {
        auto loaded = load_visibility(damaged(c.damage), "t.bin", 1);
        ASSERT_FALSE(loaded.ok()) << c.what;
        EXPECT_EQ(loaded.error().rfind(c.expected, 0), 0u) << c.what << ": " << loaded.error();
    }
    EXPECT_TRUE(load_visibility(damaged({.n = 1536, .vertices_written = 1536}), "t.bin", 1).ok());
    // Three bytes are too short to hold even the header.
    EXPECT_FALSE(load_visibility(std::vector<std::uint8_t>{1, 2, 3}, "t.bin", 1).ok());
}

// What the writer refuses, stored by hand, is refused by the reader in the
// writer's words.
TEST(VisibilityFile, ReaderRefusesWhatTheWriterRefuses) {
    struct Case {
        const char* what;
        Damage stored;
        VisibilitySet set;
    };
    VisibilitySet stray = fan(3);
    stray.triangles[0].index[2] = 3;
    const Case cases[] = {
        {"too many vertices", {.n = 1537, .vertices_written = 1537}, fan(1537)},
        {"index beyond the vertices", {.index = 3}, stray},
    };
    for (const Case& c : cases) {
        VisibilityTable table;
        table.sets = {c.set};
        table.entry_sets = {0};
        const auto refused = write_visibility(table);
        ASSERT_FALSE(refused.ok()) << c.what;
        const auto loaded = load_visibility(damaged(c.stored), "t.bin", 1);
        ASSERT_FALSE(loaded.ok()) << c.what;
        // Drops the writer's "visibility: set 0: " prefix so that only the fault text is compared
        // with the reader's.
        const std::string fault = refused.error().substr(std::string("visibility: set 0: ").size());
        EXPECT_EQ(loaded.error(), "t.bin: entry 0: " + fault) << c.what;
    }
}

TEST(VisibilityFile, WriterRefusesWhatTheReaderWould) {
    VisibilityTable big;
    big.sets = {fan(1537)};
    big.entry_sets = {0};
    EXPECT_FALSE(write_visibility(big).ok());
    VisibilityTable stray;
    stray.sets = {fan(3)};
    // Vertex 3 of a three-vertex set is out of range.
    stray.sets[0].triangles[0].index[1] = 3;
    stray.entry_sets = {0};
    EXPECT_FALSE(write_visibility(stray).ok());
    VisibilityTable unnamed;
    unnamed.sets = {fan(3)};
    // Entry 0 names set 1, but only set 0 exists.
    unnamed.entry_sets = {1};
    EXPECT_FALSE(write_visibility(unnamed).ok());
}

}  // namespace
}  // namespace gfx3d
