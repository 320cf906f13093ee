// The vessel: a torus about the y axis, ring radius 13, tube radius 8, 32
// segments around the ring and 16 around the tube. The seam vertices are
// doubled so u and v rise across every face: u runs three texture periods
// around the ring, v one around the tube (v = 0.5 on the inboard wall, the
// central column). The faces are wound inside out: seen from outside, as the
// camera sees the near wall, they turn their backs and are culled, and the
// viewer looks into the vessel.
//
// Above and below it lie two lids, flat discs that close the vessel. The
// camera sits outside the torus, so a line of sight that leaves the tube
// through its inboard ceiling or floor at a grazing angle meets nothing
// more of it; the face it leaves through is then a sliver under a pixel
// wide, which the fill drops, and those pixels would keep the frame before.
// Such a line goes on to a lid. The lids are never seen anywhere else: they
// lie beyond every wall in front of them and their faces sort behind them
// (their rings share the torus's angles and stay within its outer radius, so
// they do not widen its depth range either), so they fill exactly the
// pixels the dropped slivers leave, in the texture's row of the wall around
// those slivers.
#include <array>
#include <cmath>
#include <numbers>

#include "effects/tokamak.h"
#include "tokamak_art.h"

namespace tokamak_gen {

using namespace effects::tokamak_scene;

namespace {

constexpr int kColumns = kRingSegments + 1;
constexpr int kRows = kTubeSegments + 1;
constexpr double kTurn = 2.0 * std::numbers::pi;
using Corners = std::array<std::uint16_t, 3>;

float ring_u(int column) { return float(kTextureTurns) * float(column) / float(kRingSegments); }

// Vertices of the lid at height y from `first`, column by column, kLidRings
// + 1 from the axis outward (the axis's own vertex repeated per column for
// its u).
void add_lid_vertices(gfx3d::Mesh& mesh, std::size_t first, float y, float v) {
    std::size_t n = first;
    for (int i = 0; i < kColumns; ++i) {
        const double theta = kTurn * i / kRingSegments;
        for (int k = 0; k <= kLidRings; ++k) {
            const double radius = double(kLidRadius) * k / kLidRings;
            gfx3d::ModelVertex& vertex = mesh.vertices[n++];
            vertex.position = {float(radius * std::cos(theta)), y, float(radius * std::sin(theta))};
            vertex.u = ring_u(i);
            vertex.v = v;
        }
    }
}

// The lid's faces, turned toward the torus: the upper lid's face down, the
// lower lid's up. Around the axis one triangle a segment.
void add_lid_faces(gfx3d::Mesh& mesh, std::size_t& f, std::size_t first, bool upper) {
    constexpr int kStride = kLidRings + 1;
    for (int i = 0; i < kRingSegments; ++i) {
        for (int k = 0; k < kLidRings; ++k) {
            const auto a = static_cast<std::uint16_t>(first + std::size_t(i * kStride + k));
            const auto b = static_cast<std::uint16_t>(a + kStride);
            const auto c = static_cast<std::uint16_t>(b + 1);
            const auto d = static_cast<std::uint16_t>(a + 1);
            if (k > 0) mesh.triangles[f++].index = upper ? Corners{a, b, c} : Corners{a, c, b};
            mesh.triangles[f++].index = upper ? Corners{a, c, d} : Corners{a, d, c};
        }
    }
}

}  // namespace

gfx3d::Mesh build_torus() {
    constexpr int kTorusVertices = kColumns * kRows;
    constexpr int kLidVertices = kColumns * (kLidRings + 1);
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, kTorusVertices + 2 * kLidVertices, kTorusFaces + 2 * kLidFaces, 0);
    mesh.flags = 0;
    mesh.draw_mode = 0;
    for (int i = 0; i < kColumns; ++i) {
        const double theta = kTurn * i / kRingSegments;
        for (int j = 0; j < kRows; ++j) {
            const double phi = kTurn * j / kTubeSegments;
            const double radius = kRingRadius + kTubeRadius * std::cos(phi);
            gfx3d::ModelVertex& v = mesh.vertices[static_cast<std::size_t>(i * kRows + j)];
            v.position = {float(radius * std::cos(theta)), float(kTubeRadius * std::sin(phi)),
                          float(radius * std::sin(theta))};
            v.u = ring_u(i);
            v.v = float(j) / float(kTubeSegments);
        }
    }
    const std::size_t upper = kTorusVertices, lower = upper + kLidVertices;
    add_lid_vertices(mesh, upper, kLidHeight, kUpperLidV);
    add_lid_vertices(mesh, lower, -kLidHeight, kLowerLidV);

    // The lids come first: where a lid face and a wall face fall on the same
    // depth, the sort keeps their order, and the wall is drawn over the lid.
    std::size_t f = 0;
    add_lid_faces(mesh, f, upper, true);
    add_lid_faces(mesh, f, lower, false);
    // Corners a (i, j), b (i + 1, j), c (i + 1, j + 1), d (i, j + 1): on the
    // near wall b lies right of a and d above it on the screen, so (a, c, b)
    // and (a, d, c) wind clockwise there and the cull sign +1 drops them.
    for (int i = 0; i < kRingSegments; ++i) {
        for (int j = 0; j < kTubeSegments; ++j) {
            const auto a = static_cast<std::uint16_t>(i * kRows + j);
            const auto b = static_cast<std::uint16_t>(a + kRows);
            const auto c = static_cast<std::uint16_t>(b + 1);
            const auto d = static_cast<std::uint16_t>(a + 1);
            mesh.triangles[f++].index = {a, c, b};
            mesh.triangles[f++].index = {a, d, c};
        }
    }
    return mesh;
}

}  // namespace tokamak_gen
