// The visibility table: checked reader and writer.
#include "gfx3d/visibility_file.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "gfx2d/asset.h"        // AssetFile, AssetWriter
#include "gfx3d/model_file.h"   // the model-vertex records
#include "io/pack.h"            // the pack lookup

namespace gfx3d {

namespace {

// The payload opens with these free bytes and then one reference to the entry table; the writer
// fills the free bytes with zeros, and the reader claims both together as the table's header.
constexpr std::size_t kEntryTableField = 8;  // payload offset; the 8 bytes before are free
constexpr std::size_t kEntryBytes = 12;
// Each 12-byte entry holds the vertex count at 0, the vertex array's reference at 2, the triangle
// count at 6 and the triangle array's reference at 8; each triangle is three little-endian 16-bit
// vertex indices.
constexpr std::size_t kVertexCountField = 0;
constexpr std::size_t kVerticesField = 2;
constexpr std::size_t kTriangleCountField = 6;
constexpr std::size_t kTrianglesField = 8;
constexpr std::size_t kTriangleBytes = 6;
constexpr std::size_t kIndexBytes = 2;

// Where the array of `count` records of `size` bytes referenced by the field
// at file offset `field` starts; an empty array needs no reference.
core::Result<std::size_t> array_at(const gfx2d::AssetFile& file, gfx2d::PayloadParts& parts, std::size_t field,
                                   std::size_t count, std::size_t size, const std::string& what) {
    // An empty array returns offset 0 without following its field, so whatever that reference
    // holds is ignored, and every empty array gets the same dedup key in the loader.
    if (count == 0) return std::size_t{0};
    auto at = file.follow(field);
    if (!at) return core::Error{at.error() + " (" + what + ")"};
    // The whole count x size range must lie in the file before it is claimed, so read_set can
    // later decode it without checking bounds again.
    auto bytes = file.range(at.value(), count * size);
    if (!bytes) return core::Error{bytes.error() + " (" + std::to_string(count) + " " + what + ")"};
    parts.claim(at.value(), count * size, "the " + std::to_string(count) + " " + what);
    return at.value();
}

// Why a set cannot be stored, or nothing: the rule the reader and the writer
// share. More vertices than the scene's buffer holds would be transformed
// past its end; an index naming no vertex would draw from outside the set.
std::optional<std::string> set_fault(const VisibilitySet& set) {
    // A set with exactly kMaxVisibleVertices vertices passes; only more is refused.
    if (set.vertices.size() > kMaxVisibleVertices) {
        return std::to_string(set.vertices.size()) + " vertices, more than " + std::to_string(kMaxVisibleVertices);
    }
    // The writer stores the triangle count in 16 bits, so a larger set would lose triangles there;
    // the reader cannot exceed this because it reads the count as a 16-bit field.
    if (set.triangles.size() > std::numeric_limits<std::uint16_t>::max()) {
        return std::to_string(set.triangles.size()) + " triangles, more than 16 bits count";
    }
    // Every index of every triangle is checked against the vertex count, so a set with no vertices
    // rejects any triangle at all.
    for (std::size_t t = 0; t < set.triangles.size(); ++t) {
        for (const std::uint16_t index : set.triangles[t].index) {
            if (index >= set.vertices.size()) {
                return "triangle " + std::to_string(t) + " names vertex " + std::to_string(index) + " of " +
                       std::to_string(set.vertices.size());
            }
        }
    }
    return std::nullopt;
}

core::Result<VisibilitySet> read_set(const gfx2d::AssetFile& file, std::size_t vertices_at, std::size_t n,
                                     std::size_t triangles_at, std::size_t m, const std::string& which) {
    VisibilitySet set;
    set.vertices.resize(n);
    // Each vertex is decoded from its kModelVertexBytes-byte slot; array_at has already shown that
    // all n slots lie in the file.
    for (std::size_t i = 0; i < n; ++i) {
        set.vertices[i] = read_model_vertex(file.bytes().subspan(vertices_at + i * kModelVertexBytes));
    }
    set.triangles.resize(m);
    for (std::size_t t = 0; t < m; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Index k of triangle t sits at triangles_at + t x 6 + k x 2, so triangle 2's third
            // index is 16 bytes in.
            set.triangles[t].index[k] =
                gfx2d::read_u16le(file.bytes(), triangles_at + t * kTriangleBytes + k * kIndexBytes);
        }
    }
    // The fault check runs after decoding, with the same rule the writer applies, so any table
    // this reader accepts can be written back.
    if (auto fault = set_fault(set)) return file.fail(which + ": " + *fault);
    return set;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

core::Result<VisibilityTable> load_visibility(std::span<const std::uint8_t> bytes, std::string_view file_name,
                                              std::size_t entry_count) {
    auto loaded = gfx2d::AssetFile::load(bytes, file_name);
    if (!loaded) return core::Error{loaded.error()};
    const gfx2d::AssetFile& file = loaded.value();
    // The entry table's place comes from the reference after the free header bytes, and all
    // entry_count x 12 bytes there must lie in the file before any entry is read.
    auto table_at = file.follow(file.payload_start() + kEntryTableField);
    if (!table_at) return core::Error{table_at.error() + " (entry table)"};
    auto entries = file.range(table_at.value(), entry_count * kEntryBytes);
    if (!entries) return core::Error{entries.error() + " (" + std::to_string(entry_count) + " entries)"};
    gfx2d::PayloadParts parts;
    parts.claim(file.payload_start(), kEntryTableField + gfx2d::kAssetReferenceSize, "the table's header");
    parts.claim(table_at.value(), entry_count * kEntryBytes, "the " + std::to_string(entry_count) + " entries");

    VisibilityTable table;
    table.entry_sets.reserve(entry_count);
    // Entries whose arrays start at the same places with the same lengths share one decoded set
    // instead of each getting a copy.
    std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> seen;  // (vertices, triangles) -> set
    for (std::size_t e = 0; e < entry_count; ++e) {
        const std::size_t field = table_at.value() + e * kEntryBytes;
        const std::string which = "entry " + std::to_string(e);
        const std::size_t n = gfx2d::read_u16le(file.bytes(), field + kVertexCountField);
        const std::size_t m = gfx2d::read_u16le(file.bytes(), field + kTriangleCountField);
        auto vertices_at = array_at(file, parts, field + kVerticesField, n, kModelVertexBytes, "vertices of " + which);
        if (!vertices_at) return core::Error{vertices_at.error()};
        auto triangles_at = array_at(file, parts, field + kTrianglesField, m, kTriangleBytes, "triangles of " + which);
        if (!triangles_at) return core::Error{triangles_at.error()};

        // Arrays are identified by where they start and how long they are.
        const std::pair key{(vertices_at.value() << 16) | n, (triangles_at.value() << 16) | m};
        // The next set index is stored only for a new key; on a hit, found points at the set
        // decoded earlier. If read_set then fails the function returns, so the unfilled map entry
        // is never used.
        auto [found, fresh] = seen.try_emplace(key, static_cast<std::uint32_t>(table.sets.size()));
        if (fresh) {
            auto set = read_set(file, vertices_at.value(), n, triangles_at.value(), m, which);
            if (!set) return core::Error{set.error()};
            table.sets.push_back(std::move(set.value()));
        }
        // Each entry records a set index, whether that set was just decoded or shared.
        table.entry_sets.push_back(found->second);
    }
    // With all claims made, the parts check covers the whole file; its failure rejects the table
    // even though every entry decoded.
    if (const core::Status whole = parts.check(file); !whole) return core::Error{whole.error()};
    return table;
}

core::Result<VisibilityTable> load_visibility(std::string_view name, std::size_t entry_count) {
    // An unmounted pack and a name missing from it give the same error.
    auto bytes = io::mounted() ? io::pack().load(name) : std::nullopt;
    if (!bytes) return core::Error{std::string(name) + ": not in the pack"};
    return load_visibility(*bytes, name, entry_count);
}

// ---------------------------------------------------------------------------
// Writer

core::Result<std::vector<std::uint8_t>> write_visibility(const VisibilityTable& table) {
    // Both checks finish before any byte is written, so a bad table yields only an error.
    for (std::size_t s = 0; s < table.sets.size(); ++s) {
        if (auto fault = set_fault(table.sets[s])) {
            return core::Error{"visibility: set " + std::to_string(s) + ": " + *fault};
        }
    }
    for (std::size_t e = 0; e < table.entry_sets.size(); ++e) {
        if (table.entry_sets[e] >= table.sets.size()) {
            return core::Error{"visibility: entry " + std::to_string(e) + " names set " +
                               std::to_string(table.entry_sets[e]) + " of " + std::to_string(table.sets.size())};
        }
    }

    gfx2d::AssetWriter out;
    out.put_zeros(kEntryTableField);
    const std::size_t table_ref = out.put_reference();
    // The entry table's reference points at the offset right after itself: the entries follow the
    // header directly.
    out.set_reference(table_ref, out.size());
    struct Fields {
        std::size_t vertices = 0;
        std::size_t triangles = 0;
    };
    // Where each entry's two reference fields sit, kept so they can be patched once the arrays'
    // offsets are known.
    std::vector<Fields> entry_fields(table.entry_count());
    for (std::size_t e = 0; e < table.entry_count(); ++e) {
        const VisibilitySet& set = table.entry(e);
        out.put_u16(static_cast<std::uint16_t>(set.vertices.size()));
        entry_fields[e].vertices = out.put_reference();
        // This 16-bit cast cannot drop triangles, since set_fault has capped the count at 65535.
        out.put_u16(static_cast<std::uint16_t>(set.triangles.size()));
        entry_fields[e].triangles = out.put_reference();
    }
    // Each set's arrays once, in the order the entries first use them, which
    // is the order the reader finds them in: what it loads writes back the same.
    std::vector<Fields> set_arrays(table.sets.size());
    std::vector<bool> written(table.sets.size(), false);
    // Arrays go out in first-use order; a set that no entry names is not written at all.
    for (const std::uint32_t s : table.entry_sets) {
        if (written[s]) continue;
        written[s] = true;
        set_arrays[s].vertices = out.size();
        for (const ModelVertex& vertex : table.sets[s].vertices) put_model_vertex(out, vertex);
        set_arrays[s].triangles = out.size();
        for (const Triangle& triangle : table.sets[s].triangles) {
            for (const std::uint16_t index : triangle.index) out.put_u16(index);
        }
    }
    // The references are patched last; an empty array still gets the offset where it would start,
    // which the reader ignores because its count is zero.
    for (std::size_t e = 0; e < table.entry_count(); ++e) {
        out.set_reference(entry_fields[e].vertices, set_arrays[table.entry_sets[e]].vertices);
        out.set_reference(entry_fields[e].triangles, set_arrays[table.entry_sets[e]].triangles);
    }
    return out.finish();
}

}  // namespace gfx3d
