// The globe of points: land dots from an even spread of points over the
// sphere (a Fibonacci lattice, so no poles or rows show), the coast as
// points every 3 degrees joined by edges, and every point in the order of
// its distance from the coder's city, which is the order the scene reveals
// them and turns them red.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "land.h"
#include "planet_art.h"

namespace planet_gen {

namespace {

constexpr int kLatticePoints = 5500;
constexpr double kCoastStep = 3.0;  // degrees between coast points
constexpr std::uint16_t kGrowingPoints = 10;  // the draw mode the scene starts in
constexpr std::uint8_t kPointColour = 8;
constexpr double kDegrees = 180.0 / M_PI;

// North up, east to the right, seen from outside: (0, 0) faces the viewer,
// who looks along +z.
gfx3d::Vector3 on_sphere(LonLat p) {
    const double lon = p.lon / kDegrees, lat = p.lat / kDegrees;
    return {float(std::cos(lat) * std::sin(lon)), float(std::sin(lat)), float(-std::cos(lat) * std::cos(lon))};
}

double angle_between(LonLat a, LonLat b) {
    const gfx3d::Vector3 u = on_sphere(a), v = on_sphere(b);
    const double dot = double(u.x) * v.x + double(u.y) * v.y + double(u.z) * v.z;
    return std::acos(std::clamp(dot, -1.0, 1.0));
}

struct Point {
    LonLat where;
    double distance = 0;  // from the coder's city, radians
};

}  // namespace

Globe build_globe() {
    Globe globe;
    std::vector<Point> points;
    const double golden_angle = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < kLatticePoints; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / kLatticePoints;
        const double lon = std::remainder(golden_angle * i * kDegrees, 360.0);
        const LonLat p{lon, std::asin(y) * kDegrees};
        if (is_land(p)) points.push_back({p});
    }
    globe.land_dots = int(points.size());

    // Coast points: every ring point that starts or ends a coast stretch.
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (const CoastRing& ring : coast_rings(kCoastStep)) {
        const std::size_t n = ring.points.size();
        std::vector<std::size_t> index(n, SIZE_MAX);
        for (std::size_t i = 0; i < n; ++i) {
            if (ring.coast[i] || ring.coast[(i + n - 1) % n]) {
                index[i] = points.size();
                points.push_back({ring.points[i]});
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (ring.coast[i]) edges.emplace_back(index[i], index[(i + 1) % n]);
        }
    }
    globe.coast_points = int(points.size()) - globe.land_dots;

    for (Point& p : points) p.distance = angle_between(p.where, kHomeCity);
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return points[a].distance < points[b].distance; });
    std::vector<std::uint16_t> rank(points.size());
    for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = std::uint16_t(r);

    gfx3d::Mesh& mesh = globe.mesh;
    if (points.size() > 0xFFFF || edges.size() * 2 > 0xFFFF) artkit::fail("planet: the globe has too many points");
    gfx3d::create_mesh_arrays(mesh, std::uint16_t(points.size()), 0, std::uint16_t(edges.size() * 2));
    mesh.draw_mode = kGrowingPoints;
    for (std::size_t r = 0; r < order.size(); ++r) {
        mesh.vertices[r].position = on_sphere(points[order[r]].where);
        mesh.vertices[r].colour = kPointColour;
    }
    for (std::size_t e = 0; e < edges.size(); ++e) {
        mesh.edges[2 * e] = rank[edges[e].first];
        mesh.edges[2 * e + 1] = rank[edges[e].second];
    }
    gfx3d::make_visibility(mesh);
    return globe;
}

}  // namespace planet_gen
