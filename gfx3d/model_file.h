// Model files (".zmd"): a mesh stored in the relocatable asset container.
// The payload is the mesh header, whose references name the model vertices
// (25 packed bytes each), triangles (three u16 indices), space for the screen
// vertices (24 bytes each), the edge indices (u16 pairs) and the
// vertex-visibility words, all inside the same file.
//
// Reading checks everything against the file at load, so the pipeline can
// trust what it gets: every array lies inside the file, every triangle and
// edge index names an existing vertex, and the draw mode has a table entry
// (the rule the writer beside it keeps too). The writer lays the header and
// arrays back to back, so a file whose arrays overlap or leave bytes over
// (a reference moved, a count lowered) is refused as well. What the writer
// produces reads back unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"  // core::Result
#include "gfx2d/asset.h"  // AssetWriter: other files of the container store model vertices too
#include "gfx3d/mesh.h"   // Mesh

namespace gfx3d {

// A model vertex as files store it: x, y, z, 4 unread bytes, u, v (floats)
// and the colour byte, packed.
inline constexpr std::size_t kModelVertexBytes = 25;

// Decodes the kModelVertexBytes record at the start of `record` (the caller
// has checked its size).
ModelVertex read_model_vertex(std::span<const std::uint8_t> record);
// Appends the packed record.
void put_model_vertex(gfx2d::AssetWriter& out, const ModelVertex& vertex);

// Loads and checks a whole ".zmd" file; errors read "<file>: <problem>". The
// screen vertices start zeroed with each vertex's u and v copied from its
// model vertex, bit for bit. The file's visibility words are kept.
core::Result<Mesh> load_model(std::span<const std::uint8_t> bytes, std::string_view file_name);

// A whole ".zmd" file for the mesh: header, model vertices, triangles, edges,
// visibility words (the mesh's own, or all clear when it has none) and zeroed
// screen-vertex space. The second texture pair is not part of the format.
// Fails on counts beyond 16 bits, a draw mode above 14, an odd edge index
// count, an index naming no vertex (the reader refuses those three in the
// same words), or visibility words of the wrong count.
core::Result<std::vector<std::uint8_t>> write_model(const Mesh& mesh);

}  // namespace gfx3d
