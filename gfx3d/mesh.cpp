// Built meshes and vertex-visibility bits.
#include "gfx3d/mesh.h"

namespace gfx3d {

namespace {
constexpr std::size_t kBitsPerWord = 32;
}  // namespace

void create_mesh_arrays(Mesh& mesh, std::uint16_t vertex_count, std::uint16_t triangle_count,
                        std::uint16_t edge_index_count) {
    // assign resizes and zeroes each array, discarding whatever it held before.
    mesh.vertices.assign(vertex_count, ModelVertex{});
    mesh.triangles.assign(triangle_count, Triangle{});
    mesh.screen_vertices.assign(vertex_count, ScreenVertex{});
    mesh.edges.assign(edge_index_count, 0);
    // An OR keeps any other flag bits already set.
    mesh.flags |= kMeshBuiltInCode;
}

void free_mesh(Mesh& mesh) {
    // Swapping with empty vectors gives the memory back, unlike clear().
    mesh.vertices = {};
    mesh.triangles = {};
    mesh.screen_vertices = {};
    mesh.edges = {};
    mesh.visibility = {};
    mesh.second_texture = {};
}

// Rounds up: 33 vertices need (33 + 31) / 32 = 2 words, and 0 vertices need none.
std::size_t visibility_words(std::size_t vertex_count) { return (vertex_count + kBitsPerWord - 1) / kBitsPerWord; }

// Sized from the model vertices, with every bit cleared.
void make_visibility(Mesh& mesh) { mesh.visibility.assign(visibility_words(mesh.vertices.size()), 0); }

bool vertex_visible(const Mesh& mesh, std::size_t vertex) {
    const std::size_t word = vertex / kBitsPerWord;
    // A vertex beyond the words reads as invisible, so a mesh without visibility words shows no
    // points.
    if (word >= mesh.visibility.size()) return false;
    return ((mesh.visibility[word] >> (vertex % kBitsPerWord)) & 1u) != 0;
}

void set_vertex_visible(Mesh& mesh, std::size_t vertex, bool visible) {
    const std::size_t word = vertex / kBitsPerWord;
    // Out-of-range vertices are ignored rather than growing the array.
    if (word >= mesh.visibility.size()) return;
    const std::uint32_t bit = 1u << (vertex % kBitsPerWord);
    if (visible) {
        mesh.visibility[word] |= bit;
    } else {
        mesh.visibility[word] &= ~bit;
    }
}

}  // namespace gfx3d
