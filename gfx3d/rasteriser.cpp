// The triangle walker and its six span fillers.
//
// The walker sorts the vertices by y, splits the triangle at the middle
// vertex's row, steps the left and right edges down the rows in floats, and
// hands each row's covered pixel range to a span filler with the attributes
// corrected to the first pixel centre. The fillers step every attribute in
// fixed point. Every float-to-integer conversion takes the ceiling (the 3D
// frame converts upward) through a saturating helper, so huge, infinite and
// undefined coordinates end up as empty or clipped spans, never as long loops
// or writes outside the buffers.
#include "gfx3d/rasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/convert.h"         // to_int_upward: explicit ceilings
#include "gfx3d/render_state.h"   // buffers, tables, switches, the target

namespace gfx3d {

// The largest float below 2^31: ceilings of coordinates beyond it saturate
// here, far outside the screen, yet still safe to subtract in 64 bits.
constexpr float kCoordinateLimit = 2147483520.0f;

int ceil_saturated(float x) {
    // std::clamp passes NaN through, and to_int_upward turns NaN into INT_MIN,
    // which always yields an empty span.
    return core::to_int_upward(std::clamp(x, -kCoordinateLimit, kCoordinateLimit));
}

namespace {

constexpr int kWidth = gfx2d::kScreenWidth;
constexpr int kHeight = gfx2d::kScreenHeight;

// Fixed-point scales of the span attributes.
constexpr float kDepthOne = 65536.0f;   // 16.16 depth
constexpr float kColourOne = 256.0f;    // 8.8 colour, the integer byte is the colour
constexpr float kPeriodOne = 65536.0f;  // one texture period is 256 texels of 8.8
constexpr float kShadeOne = 65536.0f;   // 8.16 shade, the integer byte is the colour-table row

constexpr int kByteShift = 8;
constexpr int kShadeRowShift = 16;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::uint16_t kHighByteMask = 0xFF00;

std::uint32_t fixed32(float a, float one) { return static_cast<std::uint32_t>(core::to_int_upward(a * one)); }

std::uint16_t fixed16(float a, float one) { return static_cast<std::uint16_t>(core::to_int_upward(a * one)); }

template <std::size_t N>
using Attributes = std::array<float, N>;

template <std::size_t N>
struct Corner {
    float x = 0.0f;
    float y = 0.0f;
    Attributes<N> a{};
};

// One row's pixels after clipping to the screen's columns: `skipped` pixels
// lay left of column 0, so the span's attributes advance by that many steps.
struct Span {
    int row = 0;
    int first = 0;
    int count = 0;
    std::uint32_t skipped = 0;
};

// An edge stepped one row at a time; a left edge also carries the attributes.
template <std::size_t N>
struct Edge {
    float x = 0.0f;
    float slope = 0.0f;  // x per row
    Attributes<N> a{};
    Attributes<N> a_slope{};

    // Evaluates the edge from its upper end `from` to `to` at `row`.
    void start(const Corner<N>& from, const Corner<N>& to, int row, bool carries) {
        const float dy = to.y - from.y;
        const float prestep = static_cast<float>(row) - from.y;
        slope = (to.x - from.x) / dy;
        x = from.x + prestep * slope;
        if (!carries) return;
        for (std::size_t i = 0; i < N; ++i) {
            a_slope[i] = (to.a[i] - from.a[i]) / dy;
            a[i] = from.a[i] + prestep * a_slope[i];
        }
    }

    void advance(bool carries) {
        x += slope;
        if (!carries) return;
        for (std::size_t i = 0; i < N; ++i) a[i] += a_slope[i];
    }
};

// Rows [from, to) between two edges. A pixel belongs to the row's span when
// its centre lies on or right of the left edge and left of the right edge.
template <std::size_t N, typename Fill>
void fill_rows(Edge<N>& left, Edge<N>& right, int from, int to, const Attributes<N>& gradient, Fill& fill) {
    for (int row = from; row < to; ++row) {
        const int xl = ceil_saturated(left.x);
        const int xr = ceil_saturated(right.x);
        const int first = std::max(xl, 0);
        const int end = std::min(xr, kWidth);
        if (end > first) {
            Attributes<N> a;
            const float prestep = static_cast<float>(xl) - left.x;
            for (std::size_t i = 0; i < N; ++i) a[i] = left.a[i] + prestep * gradient[i];
            const auto skipped = static_cast<std::uint32_t>(std::int64_t{first} - std::int64_t{xl});
            fill.span(Span{row, first, end - first, skipped}, a);
        }
        left.advance(true);
        right.advance(false);
    }
}

template <std::size_t N, typename Fill>
void walk_triangle(Corner<N> v0, Corner<N> v1, Corner<N> v2, int cull_sign, Fill& fill) {
    for (const Corner<N>* corner : {&v0, &v1, &v2}) {
        if (std::isnan(corner->x) || std::isnan(corner->y)) return;
    }
    const float s = (v1.y - v0.y) * (v2.x - v0.x) - (v1.x - v0.x) * (v2.y - v0.y);
    if (cull_sign > 0 && !(s >= 0.0f)) return;
    if (cull_sign < 0 && !(s <= 0.0f)) return;

    if (v1.y > v2.y) std::swap(v1, v2);
    if (v0.y > v1.y) std::swap(v0, v1);
    if (v1.y > v2.y) std::swap(v1, v2);
    const int r0 = ceil_saturated(v0.y);
    const int r1 = ceil_saturated(v1.y);
    const int r2 = ceil_saturated(v2.y);
    if (v2.y < 0.0f || r0 >= kHeight || r0 == r2) return;

    // Width at the middle row; under a pixel wide means nothing to fill. The
    // negated test also drops a NaN width.
    const float t = (v1.y - v0.y) / (v2.y - v0.y);
    const float w = (v1.x - v0.x) - (v2.x - v0.x) * t;
    if (!(w <= -1.0f || w >= 1.0f)) return;
    Attributes<N> gradient;
    for (std::size_t i = 0; i < N; ++i) gradient[i] = ((v1.a[i] - v0.a[i]) - (v2.a[i] - v0.a[i]) * t) / w;
    fill.set_gradients(gradient);

    // w > 0: the middle vertex lies right of the long edge, so the long edge
    // is the left one and carries the attributes.
    const bool long_is_left = w > 0.0f;
    const int top = v0.y < 0.0f ? 0 : r0;  // rows above the screen are skipped
    const int upper_end = std::min(r1, kHeight);
    const int middle = std::max(r1, top);
    const int bottom = std::min(r2, kHeight);

    // The long edge runs the whole height; the short edge is V0 -> V1 for the
    // upper half and V1 -> V2 for the lower.
    Edge<N> long_edge;
    long_edge.start(v0, v2, top, long_is_left);
    const auto fill_half = [&](const Corner<N>& from, const Corner<N>& to, int first_row, int end_row) {
        Edge<N> short_edge;
        short_edge.start(from, to, first_row, !long_is_left);
        if (long_is_left) {
            fill_rows(long_edge, short_edge, first_row, end_row, gradient, fill);
        } else {
            fill_rows(short_edge, long_edge, first_row, end_row, gradient, fill);
        }
    };
    if (top < upper_end) fill_half(v0, v1, top, upper_end);
    if (middle < bottom) fill_half(v1, v2, middle, bottom);
}

// What every fill needs from the 3D frame; `ready` is false outside a frame or
// before pipeline_init, and the fill then draws nothing.
struct Frame {
    bool ready = false;
    std::uint8_t* target = nullptr;
    std::uint32_t* zbuffer = nullptr;
    std::uint32_t stamp = 0;
    int cull_sign = 0;
};

Frame open_frame() {
    RenderState& state = render_state();
    Frame frame;
    if (!state.ready_to_draw()) return frame;
    frame.ready = true;
    frame.target = state.target.data();
    frame.zbuffer = state.zbuffer.data();
    frame.stamp = state.depth_stamp;
    frame.cull_sign = state.cull_sign;
    return frame;
}

std::size_t row_start(const Span& span) {
    return static_cast<std::size_t>(span.row) * kWidth + static_cast<std::size_t>(span.first);
}

// ---------------------------------------------------------------------------
// Span fillers: one span loop with a depth test, paired with a pixel rule
// that steps its own attributes and composes the pixel.

enum class DepthTest {
    None,           // no z-buffer access
    Nearer,         // new > stored
    NearerOrEqual,  // new >= stored
};

// An 8.8 texture coordinate pair, wrapping every 256 texels.
struct Coordinates {
    std::uint16_t u = 0;
    std::uint16_t v = 0;

    static Coordinates steps(float du, float dv) { return {fixed16(du, kPeriodOne), fixed16(dv, kPeriodOne)}; }

    // The pair at the first drawn pixel: `a` converted at the span's first
    // pixel centre, then moved past the pixels left of column 0.
    static Coordinates start(float au, float av, const Span& span, const Coordinates& step) {
        return {static_cast<std::uint16_t>(fixed16(au, kPeriodOne) + span.skipped * step.u),
                static_cast<std::uint16_t>(fixed16(av, kPeriodOne) + span.skipped * step.v)};
    }

    void advance(const Coordinates& step) {
        u = static_cast<std::uint16_t>(u + step.u);
        v = static_cast<std::uint16_t>(v + step.v);
    }

    // Row v >> 8, column u >> 8, joined as the low 16 bits of an address
    // inside the 64 KB texture.
    std::uint8_t texel(const std::uint8_t* texture) const { return texture[(v & kHighByteMask) | (u >> kByteShift)]; }
};

std::uint8_t table_entry(const std::uint8_t* table, std::uint32_t row, std::uint8_t column) {
    return table[(row << kByteShift) | column];
}

// A span of `Rule`'s pixels; attribute 0 is the depth unless the test is None.
template <std::size_t N, DepthTest kTest, typename Rule>
struct SpanFill {
    static constexpr std::size_t kRuleFirst = kTest == DepthTest::None ? 0 : 1;

    Frame frame;
    Rule rule;
    std::uint32_t depth_step = 0;

    void set_gradients(const Attributes<N>& g) {
        if constexpr (kTest != DepthTest::None) depth_step = fixed32(g[0], kDepthOne);
        rule.set_steps(g.data() + kRuleFirst);
    }

    void span(const Span& span, const Attributes<N>& a) const {
        auto state = rule.start(a.data() + kRuleFirst, span);
        std::uint8_t* pixel = frame.target + row_start(span);
        if constexpr (kTest == DepthTest::None) {
            for (int i = 0; i < span.count; ++i) {
                rule.write(pixel[i], state);
                rule.advance(state);
            }
        } else {
            std::uint32_t depth = fixed32(a[0], kDepthOne) + frame.stamp + span.skipped * depth_step;
            std::uint32_t* stored = frame.zbuffer + row_start(span);
            for (int i = 0; i < span.count; ++i) {
                const bool passes = kTest == DepthTest::Nearer ? depth > stored[i] : depth >= stored[i];
                if (passes) {
                    stored[i] = depth;
                    rule.write(pixel[i], state);
                }
                depth += depth_step;
                rule.advance(state);
            }
        }
    }
};

// The 8.8 colour's integer byte, unless the mask switch forbids that colour.
struct GouraudRule {
    const std::uint8_t* mask = nullptr;  // none while the mask switch is off
    std::uint16_t step = 0;

    void set_steps(const float* g) { step = fixed16(g[0], kColourOne); }
    std::uint16_t start(const float* a, const Span& span) const {
        return static_cast<std::uint16_t>(fixed16(a[0], kColourOne) + span.skipped * step);
    }
    void write(std::uint8_t& pixel, std::uint16_t colour) const {
        const auto index = static_cast<std::uint8_t>(colour >> kByteShift);
        if (mask == nullptr || mask[index] == 0) pixel = index;
    }
    void advance(std::uint16_t& colour) const { colour = static_cast<std::uint16_t>(colour + step); }
};

// A texel of one texture.
struct TexelRule {
    const std::uint8_t* texture = nullptr;
    Coordinates step;

    void set_steps(const float* g) { step = Coordinates::steps(g[0], g[1]); }
    Coordinates start(const float* a, const Span& span) const { return Coordinates::start(a[0], a[1], span, step); }
    void write(std::uint8_t& pixel, const Coordinates& at) const { pixel = at.texel(texture); }
    void advance(Coordinates& at) const { at.advance(step); }
};

// A texel of slot 0 through the colour-table row the 8.16 shade picks.
struct ShadeRule {
    struct State {
        std::uint32_t shade = 0;
        Coordinates at;
    };
    const std::uint8_t* texture = nullptr;
    const std::uint8_t* colour_table = nullptr;
    std::uint32_t shade_step = 0;
    Coordinates step;

    void set_steps(const float* g) {
        shade_step = fixed32(g[0], kShadeOne);
        step = Coordinates::steps(g[1], g[2]);
    }
    State start(const float* a, const Span& span) const {
        return {fixed32(a[0], kShadeOne) + span.skipped * shade_step, Coordinates::start(a[1], a[2], span, step)};
    }
    void write(std::uint8_t& pixel, const State& s) const {
        pixel = table_entry(colour_table, (s.shade >> kShadeRowShift) & kByteMask, s.at.texel(texture));
    }
    void advance(State& s) const {
        s.shade += shade_step;
        s.at.advance(step);
    }
};

// Slot 1's texel picks the colour-table row and slot 0's the column.
struct DualTextureRule {
    struct State {
        Coordinates first;
        Coordinates second;
    };
    const std::uint8_t* first = nullptr;
    const std::uint8_t* second = nullptr;
    const std::uint8_t* colour_table = nullptr;
    Coordinates first_step;
    Coordinates second_step;

    void set_steps(const float* g) {
        first_step = Coordinates::steps(g[0], g[1]);
        second_step = Coordinates::steps(g[2], g[3]);
    }
    State start(const float* a, const Span& span) const {
        return {Coordinates::start(a[0], a[1], span, first_step), Coordinates::start(a[2], a[3], span, second_step)};
    }
    void write(std::uint8_t& pixel, const State& s) const {
        pixel = table_entry(colour_table, s.second.texel(second), s.first.texel(first));
    }
    void advance(State& s) const {
        s.first.advance(first_step);
        s.second.advance(second_step);
    }
};

// One colour.
struct FlatRule {
    struct State {};
    std::uint8_t colour = 0;

    void set_steps(const float*) {}
    State start(const float*, const Span&) const { return {}; }
    void write(std::uint8_t& pixel, State) const { pixel = colour; }
    void advance(State&) const {}
};

Corner<2> gouraud_corner(const ScreenVertex& v) { return {v.x, v.y, {v.depth, static_cast<float>(v.colour)}}; }
Corner<2> texture_corner(const ScreenVertex& v) { return {v.x, v.y, {v.u, v.v}}; }
Corner<3> depth_texture_corner(const ScreenVertex& v) { return {v.x, v.y, {v.depth, v.u, v.v}}; }
Corner<5> dual_corner(const DualTextureVertex& d) {
    const ScreenVertex& v = d.vertex;
    return {v.x, v.y, {v.depth, v.u, v.v, d.second.u, d.second.v}};
}
Corner<1> depth_corner(const ScreenVertex& v) { return {v.x, v.y, {v.depth}}; }

const std::uint8_t* slot_texels(RenderState& state, TextureSlot slot) { return state.slot(slot).data(); }

}  // namespace

void draw_triangle_gouraud_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3) {
    SpanFill<2, DepthTest::Nearer, GouraudRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    const RenderState& state = render_state();
    if (state.mask_on) fill.rule.mask = state.mask_table.data();
    walk_triangle(gouraud_corner(p1), gouraud_corner(p2), gouraud_corner(p3), fill.frame.cull_sign, fill);
}

void draw_triangle_texture(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3) {
    SpanFill<2, DepthTest::None, TexelRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    RenderState& state = render_state();
    fill.rule.texture = slot_texels(state, state.selected);
    walk_triangle(texture_corner(p1), texture_corner(p2), texture_corner(p3), fill.frame.cull_sign, fill);
}

// Whatever the caller keeps in the depth slot is the shade; no depth stamp is
// added, so the shade selects the same colour-table row in every frame.
void draw_triangle_texture_shade(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3) {
    SpanFill<3, DepthTest::None, ShadeRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    RenderState& state = render_state();
    fill.rule.texture = slot_texels(state, TextureSlot::Zero);
    fill.rule.colour_table = state.colour_table().data();
    walk_triangle(depth_texture_corner(p1), depth_texture_corner(p2), depth_texture_corner(p3), fill.frame.cull_sign,
                  fill);
}

void draw_triangle_texture_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3) {
    SpanFill<3, DepthTest::NearerOrEqual, TexelRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    fill.rule.texture = slot_texels(render_state(), TextureSlot::Zero);
    walk_triangle(depth_texture_corner(p1), depth_texture_corner(p2), depth_texture_corner(p3), fill.frame.cull_sign,
                  fill);
}

void draw_triangle_dual_texture_z(const DualTextureVertex& p1, const DualTextureVertex& p2,
                                  const DualTextureVertex& p3) {
    SpanFill<5, DepthTest::NearerOrEqual, DualTextureRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    RenderState& state = render_state();
    fill.rule.first = slot_texels(state, TextureSlot::Zero);
    fill.rule.second = slot_texels(state, TextureSlot::One);
    fill.rule.colour_table = state.colour_table().data();
    walk_triangle(dual_corner(p1), dual_corner(p2), dual_corner(p3), fill.frame.cull_sign, fill);
}

void draw_triangle_flat_z(const ScreenVertex& p1, const ScreenVertex& p2, const ScreenVertex& p3) {
    SpanFill<1, DepthTest::NearerOrEqual, FlatRule> fill{open_frame()};
    if (!fill.frame.ready) return;
    fill.rule.colour = render_state().fill_colour;
    walk_triangle(depth_corner(p1), depth_corner(p2), depth_corner(p3), fill.frame.cull_sign, fill);
}

}  // namespace gfx3d
