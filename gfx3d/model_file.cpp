// Model files (".zmd"): checked reader and writer.
#include "gfx3d/model_file.h"

#include <limits>
#include <optional>
#include <string>

#include "core/compat.h"
#include "gfx2d/asset.h"  // AssetFile, AssetWriter, read_u16le, read_u32le, read_f32le

namespace gfx3d {

namespace {

// Mesh header, offsets from the start of the payload.
constexpr std::size_t kFlagsField = 4;
// Flags is a single byte at 4; byte 5 is written as 0 and never read, so the u16 draw mode starts
// at 6.
constexpr std::size_t kDrawModeField = 6;
constexpr std::size_t kVertexCountField = 8;
constexpr std::size_t kTriangleCountField = 10;
constexpr std::size_t kEdgeCountField = 12;
constexpr std::size_t kFarthestField = 14;  // smallest 1/z
constexpr std::size_t kNearestField = 18;   // greatest 1/z
// The five 4-byte array references sit at 22, 26, 30, 34 and 38, so the header ends at 38 + 4 =
// 42, which is kHeaderSize.
constexpr std::size_t kVerticesField = 22;
constexpr std::size_t kTrianglesField = 26;
constexpr std::size_t kScreenField = 30;
constexpr std::size_t kEdgesField = 34;
constexpr std::size_t kVisibilityField = 38;
constexpr std::size_t kHeaderSize = 42;
// Bytes 0 to 3 of the header are zero-filled by the writer and never read by the reader.
constexpr std::size_t kUninterpretedPrefix = 4;

// Packed record sizes and fields.
constexpr std::size_t kVertexSpare = 12;
// x, y and z take bytes 0 to 11 and the unread float takes 12 to 15, so u is at 16, v at 20 and
// the colour byte at 24: 25 bytes, which is kModelVertexBytes.
constexpr std::size_t kVertexU = 16;
constexpr std::size_t kVertexV = 20;
constexpr std::size_t kVertexColour = 24;
// A triangle is three u16 indices: 3 × 2 = 6 bytes.
constexpr std::size_t kTriangleSize = 6;
constexpr std::size_t kScreenVertexSize = 24;
constexpr std::size_t kIndexSize = 2;
constexpr std::size_t kWordSize = 4;

// Why the mesh cannot be stored as it is, or nothing: the rule the reader
// and the writer share. A draw mode past the table draws nothing; an odd
// edge count or an index naming no vertex would draw from outside the
// arrays.
std::optional<std::string> mesh_fault(const Mesh& mesh) {
    // A draw mode equal to kDrawModeCount is already past the table.
    if (mesh.draw_mode >= kDrawModeCount) {
        return "draw mode " + std::to_string(mesh.draw_mode) + " is not one of 0 to " +
               std::to_string(kDrawModeCount - 1);
    }
    // Edges are stored as index pairs, so the count must be even.
    if (mesh.edges.size() % 2 != 0) return "odd edge index count " + std::to_string(mesh.edges.size());
    const std::size_t count = mesh.vertices.size();
    // Every index of every triangle is tested against the vertex count, so a mesh with no vertices
    // passes only with no triangles and no edges.
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (const std::uint16_t index : mesh.triangles[t].index) {
            if (index >= count) {
                return "triangle " + std::to_string(t) + " names vertex " + std::to_string(index) + " of " +
                       std::to_string(count);
            }
        }
    }
    for (std::size_t e = 0; e < mesh.edges.size(); ++e) {
        if (mesh.edges[e] >= count) {
            return "edge index " + std::to_string(e) + " names vertex " + std::to_string(mesh.edges[e]) + " of " +
                   std::to_string(count);
        }
    }
    // The mesh is storable as it stands.
    return std::nullopt;
}

// The bytes of an array of `count` records of `size` bytes whose reference is
// in the header field `field`, claimed in `parts`. An empty array needs no
// reference at all.
core::Result<std::span<const std::uint8_t>> array_bytes(const gfx2d::AssetFile& file, gfx2d::PayloadParts& parts,
                                                        std::size_t field, std::size_t count, std::size_t size,
                                                        const char* what) {
    // The reference field of an empty array is never followed or claimed, so any value in it is
    // accepted.
    if (count == 0) return std::span<const std::uint8_t>{};
    // The array's position is read from the reference stored at this header offset, which is
    // measured from the payload start.
    auto at = file.follow(file.payload_start() + field);
    if (!at) return core::Error{at.error() + " (" + what + ")"};
    // count is at most 65,535 for the u16 counts, and size is at most 25 bytes, so the product
    // stays small: 65,535 × 25 = 1,638,375.
    auto bytes = file.range(at.value(), count * size);
    if (!bytes) return core::Error{bytes.error() + " (" + std::to_string(count) + " " + what + ")"};
    // Claiming the span lets parts.check, run at the end of load_model, refuse arrays that overlap
    // or bytes that no array covers.
    parts.claim(at.value(), count * size, "the " + std::to_string(count) + " " + what);
    return bytes.value();
}

}  // namespace

// ---------------------------------------------------------------------------
// Model vertices

ModelVertex read_model_vertex(std::span<const std::uint8_t> record) {
    // The caller must pass at least kModelVertexBytes bytes. No bounds are checked here.
    ModelVertex vertex;
    vertex.position = {gfx2d::read_f32le(record, 0), gfx2d::read_f32le(record, sizeof(float)),
                       gfx2d::read_f32le(record, 2 * sizeof(float))};
    vertex.spare = gfx2d::read_f32le(record, kVertexSpare);
    vertex.u = gfx2d::read_f32le(record, kVertexU);
    vertex.v = gfx2d::read_f32le(record, kVertexV);
    // The colour is one raw byte at offset 24, not a float.
    vertex.colour = record[kVertexColour];
    return vertex;
}

// Six 4-byte float bit patterns are followed by one colour byte, 25 bytes in all, in the order
// read_model_vertex expects.
void put_model_vertex(gfx2d::AssetWriter& out, const ModelVertex& vertex) {
    for (const float value : {vertex.position.x, vertex.position.y, vertex.position.z, vertex.spare, vertex.u,
                              vertex.v}) {
        out.put_u32(core::bit_cast<std::uint32_t>(value));
    }
    out.put_u8(vertex.colour);
}

// ---------------------------------------------------------------------------
// Reader

core::Result<Mesh> load_model(std::span<const std::uint8_t> bytes, std::string_view file_name) {
    auto loaded = gfx2d::AssetFile::load(bytes, file_name);
    if (!loaded) return core::Error{loaded.error()};
    const gfx2d::AssetFile& file = loaded.value();

    // The whole 42-byte header must lie inside the file before any of its fields is read.
    auto header_bytes = file.range(file.payload_start(), kHeaderSize);
    if (!header_bytes) return file.fail("too short for a mesh header");
    const auto header = header_bytes.value();

    Mesh mesh;
    mesh.flags = header[kFlagsField];
    // Files that carry the built-in bit are refused. write_model clears this bit, so the files it
    // writes pass this check.
    if ((mesh.flags & kMeshBuiltInCode) != 0) return file.fail("flags mark the mesh as built in code");
    mesh.draw_mode = gfx2d::read_u16le(header, kDrawModeField);
    // The counts are u16, so each is at most 65,535, which keeps the size products in array_bytes
    // small.
    const std::size_t vertex_count = gfx2d::read_u16le(header, kVertexCountField);
    const std::size_t triangle_count = gfx2d::read_u16le(header, kTriangleCountField);
    const std::size_t edge_count = gfx2d::read_u16le(header, kEdgeCountField);
    mesh.farthest_depth = gfx2d::read_f32le(header, kFarthestField);
    mesh.nearest_depth = gfx2d::read_f32le(header, kNearestField);

    gfx2d::PayloadParts parts;
    // The header is claimed first, so any array that overlaps it fails parts.check.
    parts.claim(file.payload_start(), kHeaderSize, "the mesh header");
    auto vertices = array_bytes(file, parts, kVerticesField, vertex_count, kModelVertexBytes, "model vertices");
    if (!vertices) return core::Error{vertices.error()};
    auto triangles = array_bytes(file, parts, kTrianglesField, triangle_count, kTriangleSize, "triangles");
    if (!triangles) return core::Error{triangles.error()};
    // The screen-vertex array is only bounds-checked and claimed, never decoded. Its size is tied
    // to the vertex count, at 24 bytes per vertex.
    auto screen = array_bytes(file, parts, kScreenField, vertex_count, kScreenVertexSize, "screen vertices");
    if (!screen) return core::Error{screen.error()};
    auto edges = array_bytes(file, parts, kEdgesField, edge_count, kIndexSize, "edge indices");
    if (!edges) return core::Error{edges.error()};
    // The number of words comes from visibility_words(vertex_count), which is the same count the
    // writer emits.
    auto visibility =
        array_bytes(file, parts, kVisibilityField, visibility_words(vertex_count), kWordSize, "visibility words");
    if (!visibility) return core::Error{visibility.error()};

    mesh.vertices.resize(vertex_count);
    mesh.screen_vertices.resize(vertex_count);
    for (std::size_t i = 0; i < vertex_count; ++i) {
        // The reference into mesh.vertices stays valid because the vector was sized before the
        // loop and does not grow inside it.
        const ModelVertex& vertex = mesh.vertices[i] =
            read_model_vertex(vertices.value().subspan(i * kModelVertexBytes, kModelVertexBytes));
        mesh.screen_vertices[i].u = vertex.u;
        mesh.screen_vertices[i].v = vertex.v;
    }
    mesh.triangles.resize(triangle_count);
    for (std::size_t t = 0; t < triangle_count; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Index k of triangle t is at byte (3t + k) × 2. For example, t = 2 and k = 1 gives
            // byte 14.
            mesh.triangles[t].index[k] = gfx2d::read_u16le(triangles.value(), (3 * t + k) * kIndexSize);
        }
    }
    mesh.edges.resize(edge_count);
    for (std::size_t e = 0; e < edge_count; ++e) mesh.edges[e] = gfx2d::read_u16le(edges.value(), e * kIndexSize);
    mesh.visibility.resize(visibility_words(vertex_count));
    for (std::size_t w = 0; w < mesh.visibility.size(); ++w) {
        mesh.visibility[w] = gfx2d::read_u32le(visibility.value(), w * kWordSize);
    }
    // The indices are checked only after they have all been decoded. file.fail adds the file name
    // to the fault text.
    if (auto fault = mesh_fault(mesh)) return file.fail(*fault);
    // The coverage check comes last, after every array has been claimed.
    if (const core::Status whole = parts.check(file); !whole) return core::Error{whole.error()};
    return mesh;
}

// ---------------------------------------------------------------------------
// Writer

core::Result<std::vector<std::uint8_t>> write_model(const Mesh& mesh) {
    // 65,535 is the largest count the u16 header fields can hold.
    constexpr std::size_t kCountLimit = std::numeric_limits<std::uint16_t>::max();
    const std::size_t vertex_count = mesh.vertices.size();
    // This must run before the u16 casts below, which would otherwise silently cut 65,536 vertices
    // down to 0.
    if (vertex_count > kCountLimit || mesh.triangles.size() > kCountLimit || mesh.edges.size() > kCountLimit) {
        return core::Error{"model: counts beyond 16 bits (" + std::to_string(vertex_count) + " vertices, " +
                           std::to_string(mesh.triangles.size()) + " triangles, " +
                           std::to_string(mesh.edges.size()) + " edge indices)"};
    }
    // This is the same rule the reader applies after decoding, so a mesh refused here could not be
    // read back either.
    if (auto fault = mesh_fault(mesh)) return core::Error{"model: " + *fault};
    const std::size_t words = visibility_words(vertex_count);
    // An empty visibility vector is allowed and is written as all-clear words. A non-empty one
    // must match the vertex count exactly.
    if (!mesh.visibility.empty() && mesh.visibility.size() != words) {
        return core::Error{"model: " + std::to_string(mesh.visibility.size()) + " visibility words for " +
                           std::to_string(vertex_count) + " vertices (want " + std::to_string(words) + ")"};
    }

    gfx2d::AssetWriter out;
    out.put_zeros(kUninterpretedPrefix);
    // The built-in bit is cleared so that load_model accepts the file.
    out.put_u8(mesh.flags & static_cast<std::uint8_t>(~kMeshBuiltInCode));
    // This is the padding byte 5, which keeps the draw mode at offset 6.
    out.put_u8(0);
    out.put_u16(mesh.draw_mode);
    out.put_u16(static_cast<std::uint16_t>(vertex_count));
    out.put_u16(static_cast<std::uint16_t>(mesh.triangles.size()));
    out.put_u16(static_cast<std::uint16_t>(mesh.edges.size()));
    out.put_u32(core::bit_cast<std::uint32_t>(mesh.farthest_depth));
    out.put_u32(core::bit_cast<std::uint32_t>(mesh.nearest_depth));
    // The references are written in header-field order as placeholders, and each is patched once
    // its array's offset is known.
    const std::size_t vertices_ref = out.put_reference();
    const std::size_t triangles_ref = out.put_reference();
    const std::size_t screen_ref = out.put_reference();
    const std::size_t edges_ref = out.put_reference();
    const std::size_t visibility_ref = out.put_reference();

    // out.size() is the offset of the next byte, which is where the vertex array will start.
    out.set_reference(vertices_ref, out.size());
    for (const ModelVertex& vertex : mesh.vertices) put_model_vertex(out, vertex);
    out.set_reference(triangles_ref, out.size());
    for (const Triangle& triangle : mesh.triangles) {
        for (const std::uint16_t index : triangle.index) out.put_u16(index);
    }
    // The arrays are laid out as vertices, triangles, edges, visibility and then screen space,
    // unlike the reference order. This works because each reference points at its own array.
    out.set_reference(edges_ref, out.size());
    for (const std::uint16_t index : mesh.edges) out.put_u16(index);
    out.set_reference(visibility_ref, out.size());
    // Exactly `words` words are emitted, zeros when the mesh has none of its own, which matches
    // the length the reader claims.
    for (std::size_t w = 0; w < words; ++w) out.put_u32(mesh.visibility.empty() ? 0 : mesh.visibility[w]);
    // The loader fills u and v itself; the rest is rewritten by every transform.
    out.set_reference(screen_ref, out.size());
    // The zero-filled screen space is vertex_count × 24 bytes, which is exactly the length the
    // reader claims for it.
    out.put_zeros(vertex_count * kScreenVertexSize);
    return out.finish();
}

}  // namespace gfx3d
