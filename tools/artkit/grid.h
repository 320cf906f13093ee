// Canvases for art made in code: a width x height grid of cells, row by row
// from the top. The same template holds indexed pictures (palette indices),
// RGB pictures (colours in 6-bit units), and float fields (heights, gradient
// positions, light) that are later painted onto palette ramps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace artkit {

template <typename T>
class Grid {
public:
    Grid() = default;
    Grid(int width, int height, T fill = T{})
        : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
          m_cells(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Unchecked access; the caller keeps (x, y) inside.
    T& at(int x, int y) { return m_cells[index(x, y)]; }
    const T& at(int x, int y) const { return m_cells[index(x, y)]; }

    // Writes a cell when it lies inside and ignores it otherwise, so drawing
    // can run off the edges.
    void plot(int x, int y, const T& value) {
        if (contains(x, y)) at(x, y) = value;
    }
    // The cell, or `outside` beyond the edges.
    T get(int x, int y, const T& outside) const { return contains(x, y) ? at(x, y) : outside; }

    void fill(const T& value) { std::fill(m_cells.begin(), m_cells.end(), value); }

    std::span<T> cells() { return m_cells; }
    std::span<const T> cells() const { return m_cells; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<T> m_cells;
};

// A colour in the VGA palette's own unit: each component 0.0 to 63.0.
struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;

    friend Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
    friend Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
    friend Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
    friend bool operator==(Rgb, Rgb) = default;
};

inline Rgb lerp(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

using Canvas = Grid<std::uint8_t>;  // palette indices
using RgbCanvas = Grid<Rgb>;        // colours before quantising
using Field = Grid<float>;          // heights, gradient positions, light
using Mask = Grid<std::uint8_t>;    // nonzero: inside

}  // namespace artkit
