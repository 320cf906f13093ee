// Meshes: ".zmd" round trip, damaged files, built meshes and visibility bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx2d/asset.h"
#include "gfx3d/mesh.h"
#include "gfx3d/model_file.h"

namespace gfx3d {
namespace {

// Payload offsets of the header fields that the damage cases rewrite.
constexpr std::size_t kFlags = 4;
// The header offsets below count from the payload start that payload_start returns; the two
// reference fields hold absolute file offsets, as the triangle case reads one and writes through
// it directly.
constexpr std::size_t kDrawMode = 6;
constexpr std::size_t kVertexCount = 8;
constexpr std::size_t kTriangleCount = 10;
constexpr std::size_t kEdgeCount = 12;
constexpr std::size_t kVerticesRef = 22;
constexpr std::size_t kTrianglesRef = 26;

// A small square pyramid with awkward float values, an edge list and a
// visibility word, so a round trip that loses any bit shows.
Mesh pyramid() {
    Mesh mesh;
    // Draw mode 7 is one the writer accepts, unlike 15 and 0xFFFF, which the refusal tests use.
    mesh.draw_mode = 7;
    mesh.farthest_depth = 0.125f;
    mesh.nearest_depth = 0.75f;
    const float corners[5][3] = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f},
                                 {-1.0f, 0.0f, 1.0f},  {0.0f, 1.7f, 0.0f}};
    for (int i = 0; i < 5; ++i) {
        ModelVertex vertex;
        vertex.position = {corners[i][0], corners[i][1], corners[i][2]};
        // Negative zero compares equal to +0.0f as a float, so only the bit_cast comparisons in
        // the round trip can tell whether its sign survived.
        vertex.spare = -0.0f;
        // These u and v values have no exact binary form, so any rounding through another type
        // would change their bits.
        vertex.u = 0.1f * static_cast<float>(i) - 3.3f;
        vertex.v = 1.0f / 3.0f + static_cast<float>(i);
        // Colours 250 to 254 sit at the top of the byte range, where a wrong width or sign would
        // show.
        vertex.colour = static_cast<std::uint8_t>(250 + i);
        mesh.vertices.push_back(vertex);
    }
    // Four side faces that all share the apex, vertex 4; no vertex index is 5 or more, which the
    // damage cases rely on.
    mesh.triangles = {{{0, 1, 4}}, {{1, 2, 4}}, {{2, 3, 4}}, {{3, 0, 4}}};
    // Ten indices read as five pairs, the four base sides plus one edge to the apex; an odd count
    // is refused by both writer and reader.
    mesh.edges = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4};
    // Five vertices fit in one 32-bit word, with bit i standing for vertex i, so vertices 1, 2 and
    // 4 are marked visible.
    mesh.visibility = {0b10110};
    return mesh;
}

// On a write failure this records a test failure and hands back an empty byte vector, so callers
// go on and fail on load instead of crashing.
std::vector<std::uint8_t> written(const Mesh& mesh) {
    auto file = write_model(mesh);
    EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error());
    return file.ok() ? file.value() : std::vector<std::uint8_t>{};
}

// The payload begins after the asset table, whose size is the reference count read from the file
// times the reference size, plus one slot.
std::size_t payload_start(const std::vector<std::uint8_t>& file) {
    return gfx2d::kAssetTableOffset + gfx2d::kAssetReferenceSize * gfx2d::read_u16le(file, gfx2d::kAssetCountOffset) +
           gfx2d::kAssetSlotSize;
}

// Little-endian, as the reader's read_u16le expects: the cast keeps the low byte, the shift
// supplies the high one.
void put_u16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    // Byte i takes bits 8i to 8i + 7, lowest first.
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ModelFile, RoundTripKeepsEveryField) {
    const Mesh original = pyramid();
    auto loaded = load_model(written(original), "pyramid.zmd");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const Mesh& mesh = loaded.value();
    // A mesh read from a file must not carry the built-in-code flag that create_mesh_arrays sets.
    EXPECT_EQ(mesh.flags & kMeshBuiltInCode, 0);
    EXPECT_EQ(mesh.draw_mode, original.draw_mode);
    // Comparing bit patterns rather than floats catches a lost sign of zero or any changed NaN
    // payload.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.farthest_depth), std::bit_cast<std::uint32_t>(original.farthest_depth));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.nearest_depth), std::bit_cast<std::uint32_t>(original.nearest_depth));
    ASSERT_EQ(mesh.vertices.size(), original.vertices.size());
    // The loader makes one screen vertex per stored vertex even though the file holds only model
    // vertices.
    ASSERT_EQ(mesh.screen_vertices.size(), original.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const ModelVertex& got = mesh.vertices[i];
        const ModelVertex& want = original.vertices[i];
        const float got_fields[] = {got.position.x, got.position.y, got.position.z, got.spare, got.u, got.v};
        const float want_fields[] = {want.position.x, want.position.y, want.position.z, want.spare, want.u, want.v};
        for (std::size_t f = 0; f < std::size(got_fields); ++f) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got_fields[f]), std::bit_cast<std::uint32_t>(want_fields[f]))
                << "vertex " << i << " field " << f;
        }
        EXPECT_EQ(got.colour, want.colour);
        // The loader hands the screen vertices their texture coordinates.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.screen_vertices[i].u), std::bit_cast<std::uint32_t>(want.u));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.screen_vertices[i].v), std::bit_cast<std::uint32_t>(want.v));
    }
    ASSERT_EQ(mesh.triangles.size(), original.triangles.size());
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) EXPECT_EQ(mesh.triangles[t].index, original.triangles[t].index);
    EXPECT_EQ(mesh.edges, original.edges);
    EXPECT_EQ(mesh.visibility, original.visibility);
    // And writing the loaded mesh again gives the same bytes.
    EXPECT_EQ(written(mesh), written(original));
}

// With no vertices the visibility array stays empty, unlike the next case, where five vertices get
// one cleared word.
TEST(ModelFile, EmptyMeshLoads) {
    auto loaded = load_model(written(Mesh{}), "empty.zmd");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE(loaded->vertices.empty());
    EXPECT_TRUE(loaded->screen_vertices.empty());
    EXPECT_TRUE(loaded->triangles.empty());
    EXPECT_TRUE(loaded->edges.empty());
    EXPECT_TRUE(loaded->visibility.empty());
}

TEST(ModelFile, MeshWithoutVisibilityWritesClearBits) {
    Mesh mesh = pyramid();
    mesh.visibility.clear();
    auto loaded = load_model(written(mesh), "pyramid.zmd");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // A mesh of five vertices with no visibility is still written with one word, all bits clear,
    // and reads back that way.
    EXPECT_EQ(loaded->visibility, std::vector<std::uint32_t>{0});
}

TEST(ModelFile, DamagedFilesFailWithOneMessage) {
    using Damage = std::function<void(std::vector<std::uint8_t>&, std::size_t payload)>;
    struct Case {
        const char* what;
        Damage damage;
        const char* message_part;
    };
    const Case cases[] = {
        {"flags claim a built mesh", [](auto& f, std::size_t p) { f[p + kFlags] = kMeshBuiltInCode; }, "built in code"},
        {"draw mode without a table entry", [](auto& f, std::size_t p) { put_u16(f, p + kDrawMode, 15); },
         "draw mode 15"},
        {"odd edge index count", [](auto& f, std::size_t p) { put_u16(f, p + kEdgeCount, 9); }, "odd edge"},
        {"more vertices than the file holds", [](auto& f, std::size_t p) { put_u16(f, p + kVertexCount, 4000); },
         "run past the end"},
        {"more triangles than the file holds", [](auto& f, std::size_t p) { put_u16(f, p + kTriangleCount, 4000); },
         "run past the end"},
        {"vertex reference beyond the file",
         [](auto& f, std::size_t p) { put_u32(f, p + kVerticesRef, static_cast<std::uint32_t>(f.size() + 100)); },
         "pyramid.zmd"},
        {"triangle index beyond the vertices",
         [](auto& f, std::size_t p) {
             // The triangle reference is an absolute file offset; the indices are 16-bit, so byte
             // 2 holds index 1 of triangle 0.
             const std::size_t triangles = gfx2d::read_u32le(f, p + kTrianglesRef);
             // Vertex 5 is one past the last of the five vertices, the smallest index the reader
             // must refuse.
             put_u16(f, triangles + 2, 5);
         },
         "names vertex 5 of 5"},
        {"fewer vertices than the triangles name", [](auto& f, std::size_t p) { put_u16(f, p + kVertexCount, 3); },
         "names vertex"},
        // Damage that reads inside the file but draws something else than
        // was written: every byte belongs to exactly one part.
        {"triangle count lowered", [](auto& f, std::size_t p) { put_u16(f, p + kTriangleCount, 3); },
         "belong to no part of the file"},
        {"vertex reference moved onto the header",
         [](auto& f, std::size_t p) { put_u32(f, p + kVerticesRef, static_cast<std::uint32_t>(p)); },
         "overlaps the mesh header"},
        {"vertex reference moved to offset 1",
         [](auto& f, std::size_t p) { put_u32(f, p + kVerticesRef, 1); }, "points into the header"},
    };
    // Written once and copied per case, so each damage starts from an intact file and no case sees
    // another's changes.
    const std::vector<std::uint8_t> good = written(pyramid());
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = good;
        // No damage touches the asset count, so the payload start read from the damaged copy
        // equals that of the good file.
        c.damage(file, payload_start(file));
        auto loaded = load_model(file, "pyramid.zmd");
        ASSERT_FALSE(loaded.ok()) << c.what;
        EXPECT_NE(loaded.error().find(c.message_part), std::string::npos) << c.what << ": " << loaded.error();
        // rfind with position 0 only matches at the start, so every message must begin with the
        // file name given to load_model.
        EXPECT_EQ(loaded.error().rfind("pyramid.zmd", 0), 0u) << c.what << ": " << loaded.error();
    }
}

TEST(ModelFile, EveryTruncationFailsCleanly) {
    const std::vector<std::uint8_t> good = written(pyramid());
    // Every proper prefix, from zero bytes up to one byte short, must be refused rather than read
    // past its end.
    for (std::size_t size = 0; size < good.size(); ++size) {
        // The cast to ptrdiff_t keeps the iterator arithmetic signed.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(load_model(cut, "cut.zmd").ok()) << size << " bytes";
    }
}

TEST(ModelFile, WriterRefusesMeshesTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
    };
    const Case cases[] = {
        {"draw mode 15", [](Mesh& m) { m.draw_mode = 15; }},
        {"odd edge index count", [](Mesh& m) { m.edges.push_back(1); }},
        {"triangle naming no vertex", [](Mesh& m) { m.triangles[0].index[1] = 5; }},
        {"edge naming no vertex", [](Mesh& m) { m.edges[3] = 9; }},
        {"visibility of the wrong size", [](Mesh& m) { m.visibility.push_back(0); }},
        {"more than 65535 vertices", [](Mesh& m) { m.vertices.resize(65536); }},
    };
    for (const Case& c : cases) {
        Mesh mesh = pyramid();
        c.change(mesh);
        auto file = write_model(mesh);
        ASSERT_FALSE(file.ok()) << c.what;
        // Writer errors carry the "model: " prefix, which the next test strips to compare with the
        // reader's wording.
        EXPECT_EQ(file.error().rfind("model: ", 0), 0u) << file.error();
    }
}

// What the writer refuses, stored by hand, is refused by the reader in the
// writer's words.
TEST(ModelFile, ReaderRefusesWhatTheWriterRefuses) {
    using Change = std::function<void(Mesh&)>;
    using Store = std::function<void(std::vector<std::uint8_t>&, std::size_t payload)>;
    struct Case {
        const char* what;
        Change change;
        Store store;
    };
    const Case cases[] = {
        {"draw mode 15", [](Mesh& m) { m.draw_mode = 15; },
         [](auto& f, std::size_t p) { put_u16(f, p + kDrawMode, 15); }},
        {"draw mode 0xFFFF", [](Mesh& m) { m.draw_mode = 0xFFFF; },
         [](auto& f, std::size_t p) { put_u16(f, p + kDrawMode, 0xFFFF); }},
        {"triangle naming no vertex", [](Mesh& m) { m.triangles[0].index[1] = 5; },
         [](auto& f, std::size_t p) { put_u16(f, gfx2d::read_u32le(f, p + kTrianglesRef) + 2, 5); }},
        {"edge naming no vertex", [](Mesh& m) { m.edges[3] = 9; },
         [](auto& f, std::size_t p) {
             // Offset 34 from the payload start holds the edge list's absolute file offset; byte 6
             // is edges[3], the index the change sets to 9.
             const std::size_t edges = gfx2d::read_u32le(f, p + 34);
             put_u16(f, edges + 6, 9);
         }},
    };
    const std::vector<std::uint8_t> good = written(pyramid());
    for (const Case& c : cases) {
        Mesh mesh = pyramid();
        c.change(mesh);
        const auto refused = write_model(mesh);
        ASSERT_FALSE(refused.ok()) << c.what;
        std::vector<std::uint8_t> file = good;
        c.store(file, payload_start(file));
        const auto loaded = load_model(file, "pyramid.zmd");
        ASSERT_FALSE(loaded.ok()) << c.what;
        // The reader's message must be the writer's text with "model: " swapped for the file name,
        // so both sides share one wording.
        EXPECT_EQ(loaded.error(), "pyramid.zmd: " + refused.error().substr(std::string("model: ").size())) << c.what;
    }
}

TEST(BuiltMesh, CreateSizesTheArraysAndMarksTheMesh) {
    Mesh mesh;
    mesh.visibility = {7};
    // The arguments give vertex, triangle and edge counts, as the size checks below show: 256
    // vertices, 450 triangles, no edges.
    create_mesh_arrays(mesh, 256, 450, 0);
    EXPECT_EQ(mesh.vertices.size(), 256u);
    EXPECT_EQ(mesh.screen_vertices.size(), 256u);
    EXPECT_EQ(mesh.triangles.size(), 450u);
    EXPECT_TRUE(mesh.edges.empty());
    EXPECT_NE(mesh.flags & kMeshBuiltInCode, 0);
    EXPECT_EQ(mesh.visibility, std::vector<std::uint32_t>{7}) << "create leaves the visibility bits alone";

    // free_mesh empties the arrays in place, so the same mesh can be sized again by a second
    // create_mesh_arrays call.
    free_mesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.screen_vertices.empty());
    create_mesh_arrays(mesh, 3, 1, 6);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.edges.size(), 6u);
}

TEST(BuiltMesh, VisibilityBitsFollowTheWordLayout) {
    Mesh mesh;
    // 33 vertices need two words, since one word holds only 32.
    create_mesh_arrays(mesh, 33, 0, 0);
    make_visibility(mesh);
    ASSERT_EQ(mesh.visibility.size(), 2u);
    set_vertex_visible(mesh, 0, true);
    set_vertex_visible(mesh, 31, true);
    set_vertex_visible(mesh, 32, true);
    set_vertex_visible(mesh, 64, true);  // beyond the words: ignored
    // Vertex 0 sets bit 0 and vertex 31 sets bit 31 of word 0, giving 0x80000001.
    EXPECT_EQ(mesh.visibility[0], 0x80000001u);
    // Vertex 32 starts word 1 at its bit 0.
    EXPECT_EQ(mesh.visibility[1], 0x1u);
    set_vertex_visible(mesh, 31, false);
    EXPECT_FALSE(vertex_visible(mesh, 31));
    EXPECT_TRUE(vertex_visible(mesh, 32));
    // Reading a vertex past the words gives false, just as setting one is ignored.
    EXPECT_FALSE(vertex_visible(mesh, 1000));
}

}  // namespace
}  // namespace gfx3d
