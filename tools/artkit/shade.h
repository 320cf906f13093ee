// Simple shading for forms drawn in code: outlines (1 pixel, tinted by the
// form they wrap, dropped where the form faces the light) and light from
// height fields (normals by central differences, Lambert's cosine law).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tools/artkit/grid.h"     // Canvas, Field, Grid
#include "tools/artkit/palette.h"  // Range

namespace artkit {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Unit length; the zero vector stays zero.
Vec3 normalise(Vec3 v);

// For each palette index of a form, the colour of the outline that wraps it.
class TintTable {
public:
    explicit TintTable(std::uint8_t fallback) { m_colour.fill(fallback); }
    // Every index of `form` is outlined with `outline`.
    void set(Range form, std::uint8_t outline);
    void set(std::uint8_t form, std::uint8_t outline) { m_colour[form] = outline; }
    std::uint8_t operator[](std::uint8_t form) const { return m_colour[form]; }

private:
    std::array<std::uint8_t, 256> m_colour{};
};

struct OutlineStyle {
    std::uint8_t background = 0;   // cells of this index are outside every form
    bool corners = false;          // also outline diagonal neighbours (a heavier line)
    // Selective outline: with a light direction (screen x right, y down,
    // pointing from the form toward the light), sides of a form that face
    // it get `lit` instead of the tint, or no outline when `lit` is empty.
    std::optional<std::array<float, 2>> light = std::nullopt;
    std::optional<std::uint8_t> lit = std::nullopt;
    float facing = 0.5f;           // cosine above which a side counts as facing the light
};

// Puts a 1-pixel outline on background cells next to a form. Each outline
// cell takes the tint of the form cell it touches (the first one found,
// orthogonal neighbours first: left, right, up, down).
void outline(Canvas& canvas, const TintTable& tint, const OutlineStyle& style);

// Normals of a height field (heights in pixels of relief per unit), by
// central differences; `relief` scales the heights.
Grid<Vec3> normals_from_heights(const Field& heights, float relief);

// ambient + (1 - ambient) * max(0, n . light) for each cell; `light` points
// toward the light (x right, y down, z out of the screen). Results in 0..1.
Field lambert(const Grid<Vec3>& normals, Vec3 light, float ambient);

// Finishing: replaces each lone pixel whose four neighbours all share one
// other colour with that colour (single-pixel noise in flat areas). Only
// cells where `only` is nonzero are touched when a mask is given; edge
// cells are left alone. Returns how many pixels changed.
int remove_orphans(Canvas& canvas, const Mask* only = nullptr);

// Keeps only the cells of `field` where `mask` is nonzero; the rest become
// -1, which paint_ramp leaves alone.
void mask_field(Field& field, const Mask& mask);

}  // namespace artkit
