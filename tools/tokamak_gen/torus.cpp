// The vessel: a torus about the y axis, ring radius 13, tube radius 8, 32
// segments around the ring and 16 around the tube. The seam vertices are
// doubled so u and v rise across every face: u runs three texture periods
// around the ring, v one around the tube (v = 0.5 on the inboard wall, the
// central column). The faces are wound inside out: seen from outside, as the
// camera sees the near wall, they turn their backs and are culled, and the
// viewer looks into the vessel.
#include <cmath>
#include <numbers>

#include "effects/tokamak.h"
#include "tokamak_art.h"

namespace tokamak_gen {

using namespace effects::tokamak_scene;

gfx3d::Mesh build_torus() {
    constexpr int kColumns = kRingSegments + 1;
    constexpr int kRows = kTubeSegments + 1;
    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, kColumns * kRows, 2 * kRingSegments * kTubeSegments, 0);
    mesh.flags = 0;
    mesh.draw_mode = 0;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    for (int i = 0; i < kColumns; ++i) {
        const double theta = kTurn * i / kRingSegments;
        for (int j = 0; j < kRows; ++j) {
            const double phi = kTurn * j / kTubeSegments;
            const double radius = kRingRadius + kTubeRadius * std::cos(phi);
            gfx3d::ModelVertex& v = mesh.vertices[static_cast<std::size_t>(i * kRows + j)];
            v.position = {float(radius * std::cos(theta)), float(kTubeRadius * std::sin(phi)),
                          float(radius * std::sin(theta))};
            v.u = float(kTextureTurns) * float(i) / float(kRingSegments);
            v.v = float(j) / float(kTubeSegments);
        }
    }
    // Corners a (i, j), b (i + 1, j), c (i + 1, j + 1), d (i, j + 1): on the
    // near wall b lies right of a and d above it on the screen, so (a, c, b)
    // and (a, d, c) wind clockwise there and the cull sign +1 drops them.
    std::size_t f = 0;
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
