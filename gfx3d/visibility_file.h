// The visibility table ("data/tunvis.bin"): for every key of a camera path,
// the vertices and triangles of a scene that can be seen from that stretch of
// the path, so a frame transforms and draws only those. It is a relocatable
// asset container whose payload is
//   8 bytes not read, a reference to the entry table,
// and each 12-byte entry is
//   u16 vertex count n (at most kMaxVisibleVertices), reference to n model
//   vertices (the 25-byte records of model files), u16 triangle count m,
//   reference to m triangles (three u16 indices into the entry's vertices).
// The table has no count of its own: the camera path's key count gives it.
// Entries may share their arrays, and the loaded table keeps one copy of each
// shared set.
//
// The reader checks every entry against the file, so drawing can trust it:
// the arrays lie inside the file, n stays within the limit and every index
// names one of the entry's vertices. As the writer lays the parts back to
// back, a file whose arrays overlap or leave bytes over (a reference moved,
// a count lowered, more entries than the path has keys) is refused too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"  // core::Result
#include "gfx3d/mesh.h"   // ModelVertex, Triangle

namespace gfx3d {

// The most vertices one entry may hold: the size of the screen-vertex buffer
// the scene transforms them into.
inline constexpr std::size_t kMaxVisibleVertices = 1536;

struct VisibilitySet {
    std::vector<ModelVertex> vertices;
    std::vector<Triangle> triangles;  // in drawing order
};

struct VisibilityTable {
    std::vector<VisibilitySet> sets;   // each distinct pair of arrays once
    std::vector<std::uint32_t> entry_sets;  // one per key: the index of its set

    std::size_t entry_count() const { return entry_sets.size(); }
    // The set of key `key`; the caller keeps key < entry_count().
    const VisibilitySet& entry(std::size_t key) const { return sets[entry_sets[key]]; }
};

// Loads and checks a whole file holding `entry_count` entries; errors read
// "<file>: <problem>".
core::Result<VisibilityTable> load_visibility(std::span<const std::uint8_t> bytes, std::string_view file_name,
                                              std::size_t entry_count);

// Loads from the mounted pack; "<file>: not in the pack" when absent.
core::Result<VisibilityTable> load_visibility(std::string_view name, std::size_t entry_count);

// The whole file, each set written once and its entries sharing its arrays.
// Fails on a set beyond kMaxVisibleVertices or 65,535 triangles, an index
// naming no vertex of its set, or an entry naming no set.
core::Result<std::vector<std::uint8_t>> write_visibility(const VisibilityTable& table);

}  // namespace gfx3d
