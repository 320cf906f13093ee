// The line and point draw modes: one 8.8 line stepper under three pixel
// rules, and the edge, polyline and point walks over a mesh.
#include "gfx3d/line_modes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx2d/sprites.h"        // the additive point sprites of modes 11-14
#include "gfx3d/rasteriser.h"     // ceil_saturated: the 3D frame's ceiling
#include "gfx3d/render_state.h"   // target, colour table, z-buffer, stamp

namespace gfx3d {

namespace {

constexpr int kWidth = gfx2d::kScreenWidth;
constexpr int kHeight = gfx2d::kScreenHeight;
constexpr int kFixedShift = 8;  // 8.8 positions
constexpr std::int64_t kFixedOne = std::int64_t{1} << kFixedShift;
// The last position still on the screen, in 8.8: the line stops beyond it.
constexpr std::int64_t kLastX = std::int64_t{kWidth - 1} << kFixedShift;
constexpr std::int64_t kLastY = std::int64_t{kHeight - 1} << kFixedShift;
constexpr float kDepthOne = 65536.0f;  // 16.16 depths, as the fills store them
constexpr std::uint32_t kShadeLevels = 255;

// What the line and point modes need from the 3D frame; `ready` is false
// outside a frame or before pipeline_init, and nothing is drawn then.
struct Frame {
    bool ready = false;
    std::uint8_t* target = nullptr;
    const std::uint8_t* colour_table = nullptr;
    std::uint32_t* zbuffer = nullptr;
    std::uint32_t stamp = 0;
};

Frame open_frame() {
    RenderState& state = render_state();
    Frame frame;
    if (!state.ready_to_draw()) return frame;
    frame.ready = true;
    frame.target = state.target.data();
    frame.colour_table = state.colour_table().data();
    frame.zbuffer = state.zbuffer.data();
    frame.stamp = state.depth_stamp;
    return frame;
}

std::uint8_t blend(const Frame& frame, std::uint8_t colour, std::uint8_t old) {
    return frame.colour_table[(std::size_t{colour} << kFixedShift) | old];
}

std::uint32_t stamped_depth(float depth, std::uint32_t stamp) {
    return static_cast<std::uint32_t>(ceil_saturated(depth * kDepthOne)) + stamp;
}

// Steps from a to b and hands `plot` each pixel's offset in the picture and
// its depth (start depth + stamp, stepped; only the z-lines read it).
template <typename Plot>
void step_line(const LineEnd& a, const LineEnd& b, std::uint32_t stamp, Plot&& plot) {
    const std::int64_t x0 = ceil_saturated(a.x);
    const std::int64_t y0 = ceil_saturated(a.y);
    const std::int64_t x1 = ceil_saturated(b.x);
    const std::int64_t y1 = ceil_saturated(b.y);
    const std::int64_t count = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
    if (count == 0) return;
    // The major axis steps by exactly one pixel, so the line leaves the
    // screen within a screen's width of steps however long it is.
    const std::int64_t dx = (x1 - x0) * kFixedOne / count;
    const std::int64_t dy = (y1 - y0) * kFixedOne / count;
    std::uint32_t depth = stamped_depth(a.depth, stamp);
    const auto depth_step = static_cast<std::uint32_t>(
        (std::int64_t{ceil_saturated(b.depth * kDepthOne)} - std::int64_t{ceil_saturated(a.depth * kDepthOne)}) /
        count);
    std::int64_t x = x0 * kFixedOne;
    std::int64_t y = y0 * kFixedOne;
    for (std::int64_t i = 0; i < count; ++i) {
        if (x < 0 || x > kLastX || y < 0 || y > kLastY) return;
        plot(static_cast<std::size_t>((y >> kFixedShift) * kWidth + (x >> kFixedShift)), depth);
        x += dx;
        y += dy;
        depth += depth_step;
    }
}

LineEnd line_end(const ScreenVertex& v) { return {v.x, v.y, v.depth}; }

bool behind(const ScreenVertex& v) { return (v.outcode & kOutBehind) != 0; }

std::uint8_t colour_byte(const ScreenVertex& v) { return static_cast<std::uint8_t>(v.colour); }

// Each edge whose two ends exist and are in front of the camera.
template <typename Draw>
void for_each_edge(const Mesh& mesh, Draw&& draw) {
    const std::size_t count = mesh.screen_vertices.size();
    for (std::size_t e = 0; e + 1 < mesh.edges.size(); e += 2) {
        const std::size_t i = mesh.edges[e];
        const std::size_t j = mesh.edges[e + 1];
        if (i >= count || j >= count) continue;
        const ScreenVertex& a = mesh.screen_vertices[i];
        const ScreenVertex& b = mesh.screen_vertices[j];
        if (!behind(a) && !behind(b)) draw(a, b);
    }
}

// Vertex i to i + 1 for every pair in front of the camera.
template <typename Draw>
void for_each_polyline_step(const Mesh& mesh, Draw&& draw) {
    const std::span<const ScreenVertex> v = mesh.screen_vertices;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        if (!behind(v[i]) && !behind(v[i + 1])) draw(v[i], v[i + 1]);
    }
}

// The visible vertices with index below `end`, with their ceiled position.
template <typename Draw>
void for_each_visible_point(const Mesh& mesh, std::size_t end, Draw&& draw) {
    end = std::min(end, mesh.screen_vertices.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (!vertex_visible(mesh, i)) continue;
        const ScreenVertex& v = mesh.screen_vertices[i];
        draw(i, v, ceil_saturated(v.x), ceil_saturated(v.y));
    }
}

bool on_screen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

void plot_point(const Frame& frame, const ScreenVertex& v, int x, int y) {
    std::uint8_t& pixel = frame.target[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    pixel = (v.outcode & kOutOpaquePoint) != 0 ? colour_byte(v) : blend(frame, colour_byte(v), pixel);
}

// The cells an additive sprite covers, from its anchor point (gfx2d/sprites.h).
struct SpriteBox {
    int offset;
    int size;
    void (*draw)(int x, int y, gfx2d::Screen screen, int intensity);
};

constexpr SpriteBox kSprite2x2{0, 2, gfx2d::draw_sprite_2x2};
constexpr SpriteBox kSprite3x3{0, 3, gfx2d::draw_sprite_3x3};
constexpr SpriteBox kSprite4x4{0, 4, gfx2d::draw_sprite_4x4};
constexpr SpriteBox kSpriteLarge{1, 6, gfx2d::draw_sprite_large};

void draw_point_sprites(const Mesh& mesh, const SpriteBox& sprite) {
    const Frame frame = open_frame();
    if (!frame.ready) return;
    const gfx2d::Screen screen(frame.target, gfx2d::kScreenPixels);
    for_each_visible_point(mesh, mesh.screen_vertices.size(), [&](std::size_t, const ScreenVertex& v, int x, int y) {
        // 64 bits: a saturated position plus the sprite's size must not wrap.
        const std::int64_t left = std::int64_t{x} + sprite.offset;
        const std::int64_t top = std::int64_t{y} + sprite.offset;
        if (left < 0 || top < 0 || left + sprite.size > kWidth || top + sprite.size > kHeight) return;
        sprite.draw(x, y, screen, colour_byte(v));
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Line routines

void draw_line_colour_table(const LineEnd& a, const LineEnd& b, std::uint8_t colour) {
    const Frame frame = open_frame();
    if (!frame.ready) return;
    step_line(a, b, frame.stamp, [&](std::size_t at, std::uint32_t) {
        frame.target[at] = blend(frame, colour, frame.target[at]);
    });
}

void draw_line_flat_z(const LineEnd& a, const LineEnd& b, std::uint8_t colour) {
    const Frame frame = open_frame();
    if (!frame.ready) return;
    step_line(a, b, frame.stamp, [&](std::size_t at, std::uint32_t depth) {
        if (depth <= frame.zbuffer[at]) return;
        frame.zbuffer[at] = depth;
        frame.target[at] = colour;
    });
}

void draw_line_shaded_z(const LineEnd& a, const LineEnd& b) {
    const Frame frame = open_frame();
    const RenderState& state = render_state();
    // An empty range has no shades to spread: nothing to draw.
    if (!frame.ready || state.line_span == 0) return;
    const auto near = static_cast<std::uint32_t>(state.line_near);
    const auto span = static_cast<std::uint32_t>(state.line_span);
    step_line(a, b, frame.stamp, [&](std::size_t at, std::uint32_t depth) {
        if (depth <= frame.zbuffer[at]) return;
        frame.zbuffer[at] = depth;
        frame.target[at] = static_cast<std::uint8_t>((depth - frame.stamp - near) * kShadeLevels / span);
    });
}

// ---------------------------------------------------------------------------
// Draw modes

void draw_edges_shaded_z(const Mesh& mesh) {
    for_each_edge(mesh, [](const ScreenVertex& a, const ScreenVertex& b) { draw_line_shaded_z(line_end(a), line_end(b)); });
}

void draw_edges_colour_table(const Mesh& mesh) {
    for_each_edge(mesh, [](const ScreenVertex& a, const ScreenVertex& b) {
        if (colour_byte(a) != 0) draw_line_colour_table(line_end(a), line_end(b), colour_byte(a));
    });
}

void draw_polyline_colour_table(const Mesh& mesh) {
    for_each_polyline_step(mesh, [](const ScreenVertex& a, const ScreenVertex& b) {
        draw_line_colour_table(line_end(a), line_end(b), colour_byte(a));
    });
}

void draw_polyline_flat_z(const Mesh& mesh) {
    for_each_polyline_step(mesh, [](const ScreenVertex& a, const ScreenVertex& b) {
        draw_line_flat_z(line_end(a), line_end(b), colour_byte(a));
    });
}

void draw_points(const Mesh& mesh) {
    const Frame frame = open_frame();
    if (!frame.ready) return;
    for_each_visible_point(mesh, mesh.screen_vertices.size(), [&](std::size_t, const ScreenVertex& v, int x, int y) {
        if (on_screen(x, y)) plot_point(frame, v, x, y);
    });
}

void draw_growing_points(const Mesh& mesh) {
    const Frame frame = open_frame();
    if (!frame.ready) return;
    const int grown = render_state().growth_count;
    const auto first_beam = static_cast<std::size_t>(std::max(grown - kBeamPoints, 0));
    const LineEnd origin{kBeamOriginX, kBeamOriginY, 0.0f};
    for_each_visible_point(mesh, static_cast<std::size_t>(grown),
                           [&](std::size_t i, const ScreenVertex& v, int x, int y) {
                               if (!on_screen(x, y)) return;
                               plot_point(frame, v, x, y);
                               if (i >= first_beam) {
                                   draw_line_colour_table(origin, {float(x), float(y), 0.0f}, colour_byte(v));
                               }
                           });
}

void draw_point_sprites_2x2(const Mesh& mesh) { draw_point_sprites(mesh, kSprite2x2); }
void draw_point_sprites_3x3(const Mesh& mesh) { draw_point_sprites(mesh, kSprite3x3); }
void draw_point_sprites_4x4(const Mesh& mesh) { draw_point_sprites(mesh, kSprite4x4); }
void draw_point_sprites_large(const Mesh& mesh) { draw_point_sprites(mesh, kSpriteLarge); }

}  // namespace gfx3d
