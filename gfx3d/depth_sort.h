// Depth-sorted drawing: draw mode 1 fills a mesh's faces without a z-buffer,
// far to near (the painter's method), and lets an effect put its own drawing
// between them at a chosen depth.
//
// Faces and custom items are records of one pool (gfx3d/render_state.h),
// distributed into 256 depth buckets by their normalised depth t, 0 at the
// mesh's farthest visible vertex and 1 at its nearest (in 1/z). Within a
// bucket records are ordered by a finer sub-key, and records with equal
// sub-keys keep the order they were added in, so items added before a mesh
// precede its faces at the same depth. The pool empties only at
// begin_3d_frame: a second mode-1 mesh of the same frame continues it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx3d/mesh.h"  // Mesh

namespace gfx3d {

// Called by the sort with the index the item was added with, inside the 3D
// frame (conversions round upward there).
using SortCallback = void (*)(std::uint16_t index);

// The bucket and sub-key of normalised depth t: bucket ceil(256 t) up to 255,
// sub-key ceil(255 t). A t below 0 or NaN sorts first (bucket 0, sub-key 0);
// a t above 1 sorts last (bucket 255, sub-key up to 65,535).
struct SortKey {
    std::uint16_t bucket = 0;
    std::uint16_t sub_key = 0;
};
SortKey sort_key(float t);

// Adds a custom item at depth t: `callback(index)` runs at its place among
// the faces of the next mode-1 mesh drawn in this 3D frame. Add items just
// before drawing the mesh that is to carry them. Dropped when the pool is
// full (or before pipeline_init).
void add_sort_item(float t, SortCallback callback, std::uint16_t index);

// Collects the mesh's faces like draw_faces_sorted, then walks the buckets
// far to near, running each item's callback and handing each face (its
// number) to `draw_face`, and empties them. draw_faces_sorted passes the
// textured fill; tests and benchmarks pass their own.
using SortedFaceDrawer = void (*)(const Mesh& mesh, std::size_t face);
void draw_sorted(const Mesh& mesh, SortedFaceDrawer draw_face);

// Draw mode 1: collects the mesh's faces into the buckets (dropping those
// with a vertex behind the camera and those wholly beyond one screen edge),
// then draws every bucket from the farthest: an item's callback, or a face
// through draw_triangle_texture with its vertices in stored order. Leaves
// the buckets empty. A mesh with an empty 1/z range puts every face in
// bucket 0. Faces past number 21,844 (whose index position does not fit 16
// bits) are not drawn.
void draw_faces_sorted(const Mesh& mesh);

}  // namespace gfx3d
