// The front of the 3D pipeline: its buffers and render state, the 3D frame,
// the transform and projection of a mesh into screen vertices, and drawing a
// mesh through the table of fifteen draw modes that the mesh selects.
//
// An effect's 3D frame: begin_3d_frame with the framebuffer, optionally
// set_projection_scale, for each mesh transform_mesh then draw_mesh, then
// end_3d_frame. Textures, tables and the cull sign are usually set once when
// the effect starts and keep their values across effects until changed.
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"          // core::Status
#include "gfx2d/video.h"          // kScreenPixels
#include "gfx3d/maths.h"          // Matrix4
#include "gfx3d/mesh.h"           // Mesh
#include "gfx3d/render_state.h"   // TextureSlot, the render state

namespace gfx3d {

// The 3D frame's target, e.g. Framebuffer(gfx2d::framebuffer(0), gfx2d::kScreenPixels).
using Framebuffer = std::span<std::uint8_t, gfx2d::kScreenPixels>;

// Allocates the zeroed z-buffer and the 64 KB-aligned texture block; the
// plain-texture fill samples slot 0. Fails only when memory runs out.
core::Status pipeline_init();

// Frees the buffers; drawing does nothing until the next pipeline_init.
void pipeline_shutdown();

// Opens a 3D frame drawing into `target`: the projection scale goes back to
// 256, the depth-sort pool empties, and every float-to-integer conversion
// until end_3d_frame rounds toward +infinity (the rasteriser's fill rule and
// any other code the effect calls inside the frame rely on it).
void begin_3d_frame(Framebuffer target);

// Closes the 3D frame: conversions round to nearest again, and the depth stamp
// moves on by one frame. When the stamp would pass 2^32 the z-buffer is
// cleared once and the stamp restarts at 0.
void end_3d_frame();

void clear_zbuffer();
std::uint32_t depth_stamp();

// Screen x = 160 + x' * scale / z', screen y = 100 - y' * scale / z'.
void set_projection_scale(float scale);

// Fills the mesh's screen vertices (all but u and v) and its 1/z range from
// its model vertices seen through `m` (row vectors, row 3 the translation).
// A vertex with z' of negative sign is behind the camera: its depth becomes
// -0.0 and its outcode kOutBehind, its screen x and y stay as they were, and
// it takes no part in the 1/z range. z' = +0.0 is in front and projects to
// infinite or undefined coordinates, which the fills clip safely.
void transform_mesh(Mesh& mesh, const Matrix4& m);

// Draws the mesh with the draw mode it carries, faces in stored order with
// their vertices in stored order (so the cull sign sees the stored winding):
//   0  z-buffered faces: flat while the flat switch is on, else two-textured
//      while both slots are enabled, else textured from slot 0 (this last path
//      also drops faces whose three outcodes share a bit);
//   7  z-buffered Gouraud faces;
//   8  shaded textured faces (the depth field carries the shade);
//   1  textured faces without a z-buffer, far to near, with the custom items
//      added before it interleaved (gfx3d/depth_sort.h);
//   2-6 and 9-14 lines and points (gfx3d/line_modes.h).
// Every face mode drops faces with a vertex behind the camera. A mode above
// 14 draws nothing, and the first such mesh since pipeline_init says so in
// one line ("pipeline: draw mode 15 has no drawing routine ..."); faces
// naming a vertex the mesh does not have draw nothing either.
void draw_mesh(const Mesh& mesh);

// Copies a 256 x 256 texture into the slot and enables it; an empty span
// disables the slot. Fails on any other size or before pipeline_init.
core::Status set_texture_slot(TextureSlot slot, std::span<const std::uint8_t> texture);
// The slot's 65,536 bytes, for effects that draw into a texture; empty
// before pipeline_init.
std::span<std::uint8_t> texture_slot_address(TextureSlot slot);
void enable_texture_slot(TextureSlot slot, bool enabled);
// The slot the plain (depth-sorted) texture fill samples.
void select_texture_slot(TextureSlot slot);

// Copies the 256 x 256 colour table (row x 256 + column); an empty span
// leaves it as it is. Fails on any other size or before pipeline_init.
core::Status set_colour_table(std::span<const std::uint8_t> table);

// Copies the 256-byte mask table and turns the mask switch on: the Gouraud
// fill then leaves pixels of colours whose mask byte is not 0 (their depth is
// still stored). An empty span turns the switch off. Fails on any other size.
core::Status set_mask_table(std::span<const std::uint8_t> table);

// Draw mode 0 fills faces in the fill colour (default 255) while on.
void set_flat_mode(bool on);
void set_fill_colour(std::uint8_t colour);

// +1 draws faces whose screen winding gives s >= 0, -1 those with s <= 0,
// 0 both (s is the rasteriser's signed area). Other values count by sign.
void set_cull_sign(int sign);

// How many points the growing point set shows.
void set_growth_count(std::uint16_t count);

// The 1/z range the depth-shaded lines spread their colours over.
void set_line_depth_range(float near_depth, float far_depth);

}  // namespace gfx3d
