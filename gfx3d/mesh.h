// Meshes: the unit the 3D pipeline transforms and draws. A mesh holds its
// model vertices, triangles, projected (screen) vertices, edge list and
// vertex-visibility bits. It is either loaded from a ".zmd" model file
// (gfx3d/model_file.h) or built by a scene in code with create_mesh_arrays.
//
// Every array is owned by the mesh itself, so a mesh is a plain value: there
// is no separate free for loaded and built meshes beyond free_mesh, and moving
// a mesh keeps every array where it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "gfx3d/maths.h"  // Vector3

namespace gfx3d {

// The number of draw modes in the pipeline's table; a mesh's draw mode
// selects one of them (gfx3d/pipeline.h).
inline constexpr std::uint16_t kDrawModeCount = 15;

// Mesh flag: the arrays were made by create_mesh_arrays rather than loaded.
inline constexpr std::uint8_t kMeshBuiltInCode = 0x01;

// Screen-vertex outcode bits, written by transform_mesh.
inline constexpr std::uint16_t kOutBehind = 0x01;   // behind the camera
inline constexpr std::uint16_t kOutLeft = 0x02;     // screen x < 0
inline constexpr std::uint16_t kOutRight = 0x04;    // screen x >= 320
inline constexpr std::uint16_t kOutTop = 0x08;      // screen y < 0
inline constexpr std::uint16_t kOutBottom = 0x10;   // screen y >= 200
inline constexpr std::uint16_t kOutOpaquePoint = 0x20;  // set by scenes, read by the point modes

// The starting 1/z range of a transform: every visible vertex narrows it, so
// a mesh with no visible vertex keeps exactly these values.
inline constexpr float kNoNearestDepth = std::numeric_limits<float>::min();
inline constexpr float kNoFarthestDepth = std::numeric_limits<float>::max();

struct ModelVertex {
    Vector3 position;
    float spare = 0.0f;  // kept for the file's sake; nothing reads it
    float u = 0.0f;      // texture coordinates in texture periods
    float v = 0.0f;
    std::uint8_t colour = 0;  // copied into the screen vertex: a palette index or a shade
};

struct Triangle {
    std::array<std::uint16_t, 3> index{};  // vertex indices in winding order
};

// A projected vertex, 24 bytes as the rasteriser expects.
struct ScreenVertex {
    float x = 0.0f;      // 160 + x' * scale / z'; pixel centres at integers
    float y = 0.0f;      // 100 - y' * scale / z'
    float depth = 0.0f;  // 1/z' (greater is nearer); -0.0 behind the camera;
                         // the shaded-texture fill reads a shade level 0..255 here
    std::uint16_t outcode = 0;  // kOut* bits
    std::uint16_t colour = 0;   // the model vertex's colour byte
    float u = 0.0f;             // texture coordinates in texture periods:
    float v = 0.0f;             // 1.0 spans 256 texels, values wrap
};
static_assert(sizeof(ScreenVertex) == 24);

// The second coordinate pair of a mesh drawn with two textures.
struct TexturePair {
    float u = 0.0f;
    float v = 0.0f;
};

struct Mesh {
    std::uint8_t flags = 0;        // kMeshBuiltInCode
    std::uint16_t draw_mode = 0;   // 0 .. 14; scenes may overwrite it after loading
    float nearest_depth = kNoNearestDepth;    // greatest 1/z of the last transform
    float farthest_depth = kNoFarthestDepth;  // smallest 1/z of the last transform

    std::vector<ModelVertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<ScreenVertex> screen_vertices;  // one per model vertex
    std::vector<std::uint16_t> edges;           // two vertex indices per edge
    // Bit (i mod 32) of word i / 32 marks vertex i visible for the point
    // modes. Built meshes get none from create_mesh_arrays: a scene that
    // draws such a mode sizes it with make_visibility.
    std::vector<std::uint32_t> visibility;
    // Empty, or one pair per vertex for a mesh drawn with both texture slots
    // enabled; an empty array makes the two-texture fill reuse the first pair.
    std::vector<TexturePair> second_texture;
};

// Sizes the arrays of a built mesh: vertex_count model and screen vertices,
// triangle_count triangles and edge_index_count edge indices (two per edge;
// 0 leaves the edge list empty), all zeroed, and sets kMeshBuiltInCode. The
// visibility bits are left as they were. The scene then writes positions,
// u, v and colour into the model vertices, u and v into the screen vertices,
// and the triangles.
void create_mesh_arrays(Mesh& mesh, std::uint16_t vertex_count, std::uint16_t triangle_count,
                        std::uint16_t edge_index_count);

// Releases every array of the mesh, the triangles and visibility bits
// included, so its counts read 0 afterwards and nothing can be read through
// a freed array by mistake. A later create_mesh_arrays on the same mesh
// allocates afresh.
void free_mesh(Mesh& mesh);

// ceil(vertex_count / 32) words of visibility bits, all clear.
std::size_t visibility_words(std::size_t vertex_count);
void make_visibility(Mesh& mesh);
bool vertex_visible(const Mesh& mesh, std::size_t vertex);
void set_vertex_visible(Mesh& mesh, std::size_t vertex, bool visible);

}  // namespace gfx3d
