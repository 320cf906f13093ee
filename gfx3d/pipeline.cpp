// The 3D pipeline's render state, the 3D frame, the mesh transform and the
// table of draw modes.
#include "gfx3d/pipeline.h"

#include <algorithm>
#include <cmath>

#include "core/convert.h"      // to_int: the line depth range follows the process mode
#include "core/log.h"          // the one line about a draw mode without a routine
#include "gfx3d/depth_sort.h"  // mode 1
#include "gfx3d/line_modes.h"  // the line and point modes
#include "gfx3d/rasteriser.h"  // the triangle fills

namespace gfx3d {

namespace {

// The projection origin of the header's formula, which every transformed x and y is offset by.
constexpr float kScreenCentreX = 160.0f;
constexpr float kScreenCentreY = 100.0f;
constexpr float kScreenRight = static_cast<float>(gfx2d::kScreenWidth);
constexpr float kScreenBottom = static_cast<float>(gfx2d::kScreenHeight);
// 1/z to 16.16 fixed point for the line depth range: a depth of 0.25 becomes 16384.
constexpr float kLineDepthOne = 65536.0f;

// The enumerator's value indexes slot_enabled and counts kTextureBytes strides into the texture
// block.
std::size_t slot_index(TextureSlot slot) { return static_cast<std::size_t>(slot); }

// Reads, for example, "pipeline: colour table set before pipeline_init".
core::Status not_initialised(const char* what) {
    return core::Error{std::string("pipeline: ") + what + " before pipeline_init"};
}

// With a 100-byte texture this reads "pipeline: texture of 100 bytes (want 65536)".
core::Status wrong_size(const char* what, std::size_t size, std::size_t wanted) {
    return core::Error{std::string("pipeline: ") + what + " of " + std::to_string(size) + " bytes (want " +
                       std::to_string(wanted) + ")"};
}

// ---------------------------------------------------------------------------
// Draw modes

// The three screen vertices of a face, or false when it names a vertex the
// mesh does not have.
bool face_vertices(const Mesh& mesh, const Triangle& face, std::array<const ScreenVertex*, 3>& out) {
    // Indices are checked against screen_vertices, the array the fills read. One bad index skips
    // the whole face.
    for (std::size_t k = 0; k < 3; ++k) {
        if (face.index[k] >= mesh.screen_vertices.size()) return false;
        out[k] = &mesh.screen_vertices[face.index[k]];
    }
    return true;
}

bool any_behind(const std::array<const ScreenVertex*, 3>& v) {
    // One vertex behind the camera is enough, since its screen x and y were never written by this
    // transform.
    return ((v[0]->outcode | v[1]->outcode | v[2]->outcode) & kOutBehind) != 0;
}

// Indexes screen_vertices unchecked, so it relies on face_vertices having passed for the same
// face. A vertex beyond second_texture reuses its first pair, sampling slot 1 at slot 0's
// coordinates.
DualTextureVertex with_second_pair(const Mesh& mesh, std::size_t index) {
    const ScreenVertex& vertex = mesh.screen_vertices[index];
    if (index < mesh.second_texture.size()) return {vertex, mesh.second_texture[index]};
    return {vertex, {vertex.u, vertex.v}};
}

// Mode 0: z-buffered faces, flat, two-textured or textured by the switches.
void draw_faces_z(const Mesh& mesh) {
    const RenderState& state = render_state();
    // The flat switch is tested first below, so it overrides both textures.
    const bool dual = state.slot_enabled[0] && state.slot_enabled[1];
    std::array<const ScreenVertex*, 3> v{};
    for (const Triangle& face : mesh.triangles) {
        if (!face_vertices(mesh, face, v)) continue;
        if (state.flat) {
            if (!any_behind(v)) draw_triangle_flat_z(*v[0], *v[1], *v[2]);
        } else if (dual) {
            if (!any_behind(v)) {
                draw_triangle_dual_texture_z(with_second_pair(mesh, face.index[0]), with_second_pair(mesh, face.index[1]),
                                             with_second_pair(mesh, face.index[2]));
            }
        } else {
            // Faces wholly beyond one screen edge are dropped before setup.
            const std::uint16_t shared = v[0]->outcode & v[1]->outcode & v[2]->outcode;
            // Example: three vertices all flagged kOutLeft share that bit and are dropped. One
            // left and one right share nothing and go to the fill, which clips them.
            if (shared == 0 && !any_behind(v)) draw_triangle_texture_z(*v[0], *v[1], *v[2]);
        }
    }
}

// Faces with every vertex in front of the camera, through one fill.
template <void (*Fill)(const ScreenVertex&, const ScreenVertex&, const ScreenVertex&)>
void draw_faces_in_front(const Mesh& mesh) {
    // Instantiated once per fill, giving the table a plain function pointer for modes 7 and 8.
    std::array<const ScreenVertex*, 3> v{};
    for (const Triangle& face : mesh.triangles) {
        if (face_vertices(mesh, face, v) && !any_behind(v)) Fill(*v[0], *v[1], *v[2]);
    }
}

using DrawMode = void (*)(const Mesh&);

// The entry's position is its draw mode. draw_mesh checks the mode against kDrawModeCount before
// indexing.
constexpr std::array<DrawMode, kDrawModeCount> kDrawModes = {
    draw_faces_z,                                   // 0: z-buffered faces
    draw_faces_sorted,                              // 1: depth-sorted textured faces
    draw_edges_shaded_z,                            // 2: z-buffered depth-shaded edge lines
    draw_edges_colour_table,                        // 3: edge lines through the colour table
    draw_edges_colour_table,                        // 4: the same as 3
    draw_polyline_colour_table,                     // 5: colour-table polyline
    draw_polyline_flat_z,                           // 6: z-buffered flat polyline
    draw_faces_in_front<draw_triangle_gouraud_z>,   // 7: z-buffered Gouraud faces
    draw_faces_in_front<draw_triangle_texture_shade>,  // 8: shaded textured faces
    draw_points,                                    // 9: visible vertices as pixels
    draw_growing_points,                            // 10: growing point set with beams
    draw_point_sprites_2x2,                         // 11: 2 x 2 point sprites
    draw_point_sprites_3x3,                         // 12: 3 x 3 point sprites
    draw_point_sprites_4x4,                         // 13: 4 x 4 point sprites
    draw_point_sprites_large,                       // 14: large point sprites
};

}  // namespace

// ---------------------------------------------------------------------------
// Render state

bool RenderState::ready_to_draw() const {
    // The target is reset to empty by end_3d_frame and the block is released by pipeline_shutdown.
    // Either makes this false, which every fill checks before touching memory.
    return target.size() >= static_cast<std::size_t>(gfx2d::kScreenPixels) && texture_block &&
           zbuffer.size() >= static_cast<std::size_t>(gfx2d::kScreenPixels);
}

std::span<std::uint8_t> RenderState::slot(TextureSlot which) {
    if (!texture_block) return {};
    // Slot n starts n * kTextureBytes into the shared block and is exactly one texture long.
    return {reinterpret_cast<std::uint8_t*>(texture_block.get()) + slot_index(which) * kTextureBytes, kTextureBytes};
}

std::span<std::uint8_t> RenderState::colour_table() {
    if (!texture_block) return {};
    // The colour table sits at a fixed offset in the same block as the texture slots.
    return {reinterpret_cast<std::uint8_t*>(texture_block.get()) + kColourTableOffset, kColourTableBytes};
}

RenderState& render_state() {
    // One state, built on first use, that every pipeline function and fill reads.
    static RenderState state;
    return state;
}

// ---------------------------------------------------------------------------
// Life cycle and frame

core::Status pipeline_init() {
    RenderState& state = render_state();
    // Allocating before the reset means a failure leaves the current state, block and all, as it
    // was.
    auto block = aligned_allocate(kTextureBlockBytes, kTextureBlockAlignment);
    if (!block) return core::Error{"pipeline: texture block: " + block.error()};
    // Also clears the switches, the mask table and the missing-mode report flag.
    state = RenderState{};
    state.texture_block = std::move(block.value());
    state.zbuffer.assign(gfx2d::kScreenPixels, 0);
    // Full capacity up front. Each frame only resets sort_pool_count.
    state.sort_pool.resize(kSortPoolCapacity);
    state.initialised = true;
    return core::success();
}

// Assigning the default state frees the texture block and the z-buffer.
void pipeline_shutdown() { render_state() = RenderState{}; }

void begin_3d_frame(Framebuffer target) {
    RenderState& state = render_state();
    // A set_projection_scale call therefore lasts only until the next frame opens.
    state.projection_scale = kDefaultProjectionScale;
    state.target = target;
    state.sort_pool_count = 0;
    // Items left over from a frame without a mode-1 draw would link into
    // records this frame reuses.
    state.sort_buckets = empty_sort_buckets();
    // Paired with load_nearest_word in end_3d_frame.
    gfx2d::load_up_word();
}

void end_3d_frame() {
    RenderState& state = render_state();
    gfx2d::load_nearest_word();
    // Fills called between frames then see ready_to_draw false and draw nothing.
    state.target = {};
    const std::uint32_t before = state.depth_stamp;
    state.depth_stamp += kDepthStampStep;
    // Unsigned addition wraps, so a smaller result means the stamp passed 2^32. Old stored depths
    // could then outrank new ones, so the z-buffer is cleared.
    if (state.depth_stamp < before) {
        clear_zbuffer();
        state.depth_stamp = 0;
    }
}

void clear_zbuffer() {
    auto& zbuffer = render_state().zbuffer;
    // Zero lies below every stamped depth, except a zero depth under the Nearer test.
    std::fill(zbuffer.begin(), zbuffer.end(), 0u);
}

std::uint32_t depth_stamp() { return render_state().depth_stamp; }

// Read by transform_mesh, so it must be set before the meshes of the frame are transformed.
void set_projection_scale(float scale) { render_state().projection_scale = scale; }

// ---------------------------------------------------------------------------
// Transform

void transform_mesh(Mesh& mesh, const Matrix4& m) {
    const float scale = render_state().projection_scale;
    // These starting values remain in the mesh when no vertex is in front of the camera.
    float farthest = kNoFarthestDepth;
    float nearest = kNoNearestDepth;
    // The shorter array bounds the loop, so mismatched sizes never index past either one.
    const std::size_t count = std::min(mesh.vertices.size(), mesh.screen_vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = mesh.vertices[i].position;
        ScreenVertex& out = mesh.screen_vertices[i];
        const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        // signbit also catches -0.0, which is therefore behind while +0.0 is in front.
        if (std::signbit(z)) {
            out.depth = -0.0f;
            out.outcode = kOutBehind;
            continue;
        }
        const float d = 1.0f / z;
        const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        // Example with scale 256: camera point (2, 1, 4) gives d = 0.25, x = 2 * 256 * 0.25 + 160
        // = 288, y = -(1 * 256 * 0.25) + 100 = 36.
        out.x = x * scale * d + kScreenCentreX;
        out.y = -(y * scale * d) + kScreenCentreY;
        out.depth = d;
        out.colour = mesh.vertices[i].colour;
        // Zero means x lies in [0, width) and y in [0, height). An x of -3 sets only kOutLeft.
        std::uint16_t outcode = 0;
        if (out.x < 0.0f) outcode |= kOutLeft;
        if (out.x >= kScreenRight) outcode |= kOutRight;
        if (out.y < 0.0f) outcode |= kOutTop;
        if (out.y >= kScreenBottom) outcode |= kOutBottom;
        out.outcode = outcode;
        // The farthest vertex has the smallest 1/z and the nearest the largest.
        farthest = std::min(farthest, d);
        nearest = std::max(nearest, d);
    }
    mesh.farthest_depth = farthest;
    mesh.nearest_depth = nearest;
}

void draw_mesh(const Mesh& mesh) {
    if (mesh.draw_mode >= kDrawModeCount) {
        RenderState& state = render_state();
        // The flag is reset only by replacing the state, so the line appears once per
        // pipeline_init or shutdown.
        if (!state.missing_mode_reported) {
            core::log_print("pipeline: draw mode %u has no drawing routine (0 to %u have one); it draws nothing\n",
                            static_cast<unsigned>(mesh.draw_mode), static_cast<unsigned>(kDrawModeCount - 1));
            state.missing_mode_reported = true;
        }
        return;
    }
    kDrawModes[mesh.draw_mode](mesh);
}

// ---------------------------------------------------------------------------
// Textures, tables and switches

core::Status set_texture_slot(TextureSlot slot, std::span<const std::uint8_t> texture) {
    RenderState& state = render_state();
    // Before init slot() is empty, so the copy would have no destination.
    if (!state.initialised) return not_initialised("texture slot set");
    if (texture.empty()) {
        // The old texels remain, so enable_texture_slot can show them again.
        state.slot_enabled[slot_index(slot)] = false;
        return core::success();
    }
    // Only an exact size reaches the copy, which then fills the slot completely.
    if (texture.size() != kTextureBytes) return wrong_size("texture", texture.size(), kTextureBytes);
    std::copy(texture.begin(), texture.end(), state.slot(slot).begin());
    state.slot_enabled[slot_index(slot)] = true;
    return core::success();
}

std::span<std::uint8_t> texture_slot_address(TextureSlot slot) { return render_state().slot(slot); }

// These three switches need no init check. They take effect at the next fill.
void enable_texture_slot(TextureSlot slot, bool enabled) { render_state().slot_enabled[slot_index(slot)] = enabled; }

void select_texture_slot(TextureSlot slot) { render_state().selected = slot; }

core::Status set_colour_table(std::span<const std::uint8_t> table) {
    RenderState& state = render_state();
    if (!state.initialised) return not_initialised("colour table set");
    // Unlike an empty texture, an empty table changes nothing, not even a switch.
    if (table.empty()) return core::success();
    if (table.size() != kColourTableBytes) return wrong_size("colour table", table.size(), kColourTableBytes);
    std::copy(table.begin(), table.end(), state.colour_table().begin());
    return core::success();
}

// The mask table lives in the state rather than the texture block, so no init check is needed.
// pipeline_init's reset does discard it.
core::Status set_mask_table(std::span<const std::uint8_t> table) {
    RenderState& state = render_state();
    if (table.empty()) {
        state.mask_on = false;
        return core::success();
    }
    if (table.size() != kMaskTableBytes) return wrong_size("mask table", table.size(), kMaskTableBytes);
    std::copy(table.begin(), table.end(), state.mask_table.begin());
    state.mask_on = true;
    return core::success();
}

// Tested by draw mode 0 alone.
void set_flat_mode(bool on) { render_state().flat = on; }

void set_fill_colour(std::uint8_t colour) { render_state().fill_colour = colour; }

// Example: -7 becomes -1, 3 becomes 1, 0 stays 0.
void set_cull_sign(int sign) { render_state().cull_sign = (sign > 0) - (sign < 0); }

void set_growth_count(std::uint16_t count) { render_state().growth_count = count; }

void set_line_depth_range(float near_depth, float far_depth) {
    RenderState& state = render_state();
    // Rounds upward inside a 3D frame and to nearest outside it, so the same depth can convert
    // differently.
    state.line_near = core::to_int(near_depth * kLineDepthOne);
    // Example: near 1.0 and far 0.25 become 65536 and 16384, giving a span of -49152.
    state.line_far = core::to_int(far_depth * kLineDepthOne);
    // Wraps like the integer unit would, rather than overflowing.
    state.line_span = static_cast<int>(static_cast<std::uint32_t>(state.line_far) -
                                       static_cast<std::uint32_t>(state.line_near));
}

}  // namespace gfx3d
