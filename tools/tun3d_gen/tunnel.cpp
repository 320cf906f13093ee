// The tunnel's path, tube and visibility table.
#include "tools/tun3d_gen/tunnel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "core/convert.h"        // the look-ahead's conversion mode
#include "gfx2d/video.h"         // kScreenPixels
#include "gfx3d/depth_shade.h"   // the scene's projection, shade depth and rejections
#include "gfx3d/pipeline.h"      // the 3D frame the owners are drawn in
#include "gfx3d/rasteriser.h"    // draw_triangle_flat_z: the scene's coverage, z-buffered
#include "effects/tun3d.h"       // kTun3dProjectionScale, kTun3dCameraNode
#include "tools/artkit/check.h"  // fail

namespace tun3d_gen {

namespace {

// ---------------------------------------------------------------------------
// The path: control points of a rounded triangle seen from above, with a dive
// into the first bend and a slow climb back. A straight runs through the
// closing key (so the look-ahead, which holds at the last key near the wrap,
// still looks along the flight) and one from 8.5 s to 13 s (the Earth is seen
// down it after the flash). The bends are arcs of radius 17 split in thirds.

struct Vec {
    double x = 0, y = 0, z = 0;
    friend Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
};
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
Vec unit(Vec a) { return a * (1.0 / length(a)); }
gfx3d::Vector3 to_float(Vec a) { return {float(a.x), float(a.y), float(a.z)}; }
Vec to_vec(const gfx3d::Vector3& a) { return {a.x, a.y, a.z}; }

struct ControlPoint {
    Vec p;
    bool straight_to_next = false;
};

constexpr std::array<ControlPoint, 12> kControl = {{
    {{-4.530, 0.0, 0.000}, true},     // the straight through the closing key
    {{4.530, 0.0, 0.000}, false},
    {{15.874, -1.0, 4.339}, false},   // first bend, diving
    {{21.428, -2.6, 15.141}, false},
    {{18.356, -3.6, 26.891}, true},   // the straight towards the Earth
    {{4.392, -5.6, 46.411}, false},
    {{-8.966, -6.1, 53.513}, false},  // second bend, levelling out
    {{-22.695, -5.2, 47.157}, false},
    {{-25.922, -3.6, 32.377}, true},  // the climb back
    {{-21.018, -1.2, 12.857}, false},
    {{-17.666, -0.3, 6.209}, false},   // third bend
    {{-11.795, 0.0, 1.630}, false},
}};
constexpr int kSamplesPerSegment = 4096;

// The rules the path keeps, checked when it is built.
constexpr double kMinRadius = 16.0;
constexpr double kMaxSlopeDegrees = 30.0;
constexpr double kMinClearance = 20.0;       // between parts of the loop ...
constexpr double kClearanceArc = 32.0;       // ... at least this far apart along it
constexpr double kStraightRadius = 1.0e4;    // radius above this counts as straight
constexpr double kClosingStraight = 0.8;     // seconds either side of the closing key
constexpr double kEarthStraightFrom = 8.5;   // seconds
constexpr double kEarthStraightTo = 13.0;
// Rings farther than this from the eye can neither show a lit pixel nor hide
// one: the shade is black from 15 units on, and the rest of the loop keeps
// its distance.
constexpr double kShadeReach = 24.0;

// Tangent directions: along a straight at its ends, else through the neighbours.
Vec control_tangent(std::size_t i) {
    const std::size_t n = kControl.size();
    const ControlPoint& here = kControl[i];
    const ControlPoint& previous = kControl[(i + n - 1) % n];
    const ControlPoint& next = kControl[(i + 1) % n];
    if (here.straight_to_next) return unit(next.p - here.p);
    if (previous.straight_to_next) return unit(here.p - previous.p);
    return unit(next.p - previous.p);
}

// Cubic Hermite segment i at t in [0, 1]. The tangents' length is the one
// that makes the segment follow a circular arc when its ends lie on one
// (2 chord tan(a / 4) / sin(a / 2) for an arc turning by a), and the chord on
// a straight.
Vec hermite(std::size_t i, double t) {
    const std::size_t n = kControl.size();
    const Vec p0 = kControl[i].p;
    const Vec p1 = kControl[(i + 1) % n].p;
    const double chord = length(p1 - p0);
    const Vec t0 = control_tangent(i);
    const Vec t1 = control_tangent((i + 1) % n);
    const double turn = std::acos(std::clamp(dot(t0, t1), -1.0, 1.0));
    const double size = turn < 1e-6 ? chord : 2 * chord * std::tan(turn / 4) / std::sin(turn / 2);
    const Vec m0 = t0 * size;
    const Vec m1 = t1 * size;
    const double t2 = t * t, t3 = t2 * t;
    return p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) + m1 * (t3 - t2);
}

// The closed curve sampled densely, scaled to kLapLength, with the arc length
// at each sample, starting in the middle of the first straight.
class ArcTable {
public:
    ArcTable() {
        for (std::size_t i = 0; i < kControl.size(); ++i) {
            for (int s = 0; s < kSamplesPerSegment; ++s) m_points.push_back(hermite(i, double(s) / kSamplesPerSegment));
        }
        m_arc.push_back(0.0);
        for (std::size_t i = 1; i <= m_points.size(); ++i) {
            m_arc.push_back(m_arc.back() + length(m_points[i % m_points.size()] - m_points[i - 1]));
        }
        const double scale = kLapLength / m_arc.back();
        for (Vec& p : m_points) p = p * scale;
        for (double& a : m_arc) a *= scale;
        m_origin = m_arc[kSamplesPerSegment] / 2;  // the first segment is straight
    }

    // The point at arc length `s` from the origin, along the flight.
    Vec at(double s) const {
        const double lap = m_arc.back();
        double a = std::fmod(s + m_origin, lap);
        if (a < 0) a += lap;
        const auto upper = std::upper_bound(m_arc.begin(), m_arc.end(), a);
        const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - m_arc.begin() - 1, 0));
        const double f = (a - m_arc[i]) / (m_arc[i + 1] - m_arc[i]);
        return m_points[i] + (m_points[(i + 1) % m_points.size()] - m_points[i]) * f;
    }

    Vec tangent(double s) const { return unit(at(s + 0.01) - at(s - 0.01)); }

private:
    std::vector<Vec> m_points;
    std::vector<double> m_arc;  // one more than the points: the closing length
    double m_origin = 0;
};

const ArcTable& arc_table() {
    static const ArcTable table;
    return table;
}

// Radius of the circle through three points; huge when they are in line.
double circumradius(Vec a, Vec b, Vec c) {
    const double area2 = length(cross(b - a, c - a));
    if (area2 < 1e-12) return 1e12;
    return length(b - a) * length(c - b) * length(a - c) / (2 * area2);
}

void check_path(const std::vector<gfx3d::NodeKey>& keys) {
    const int n = kLapKeys;
    auto key = [&](int q) { return to_vec(keys[static_cast<std::size_t>(((q % n) + n) % n)].position); };
    auto seconds = [](int q) { return double(q) / kKeysPerSecond; };
    for (int q = 0; q < n; ++q) {
        const double radius = circumradius(key(q - 2), key(q), key(q + 2));
        if (radius < kMinRadius) artkit::fail("tun3d: the path bends at radius " + std::to_string(radius) + " at " +
                                              std::to_string(seconds(q)) + " s");
        const Vec d = key(q + 1) - key(q - 1);
        const double slope = std::atan2(std::abs(d.y), std::hypot(d.x, d.z)) * 180.0 / 3.14159265358979;
        if (slope >= kMaxSlopeDegrees) artkit::fail("tun3d: the path climbs too steeply at " + std::to_string(seconds(q)));
        const double lap_seconds = double(kLapKeys) / kKeysPerSecond;
        const bool closing = seconds(q) <= kClosingStraight || seconds(q) >= lap_seconds - kClosingStraight;
        const bool earth = seconds(q) >= kEarthStraightFrom && seconds(q) <= kEarthStraightTo;
        if ((closing || earth) && radius < kStraightRadius) {
            artkit::fail("tun3d: the path is not straight at " + std::to_string(seconds(q)) + " s");
        }
    }
    const int apart = static_cast<int>(kClearanceArc * kKeysPerSecond / kSpeed);
    for (int a = 0; a < n; ++a) {
        for (int b = a + apart; b <= a + n - apart; ++b) {
            if (length(key(a) - key(b)) < kMinClearance) {
                artkit::fail("tun3d: the path passes within " + std::to_string(length(key(a) - key(b))) +
                             " of itself at " + std::to_string(seconds(a)) + " s");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The tube

Vec rotate(Vec v, Vec axis, double angle) {
    // Rodrigues, for a unit axis.
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle) + axis * (dot(axis, v) * (1 - std::cos(angle)));
}

std::size_t vertex_index(int ring, int side) { return static_cast<std::size_t>(ring * (kSides + 1) + side); }

// Where the scene's eye is while `key` is current at node time `time`.
gfx3d::Vector3 eye_at(const gfx3d::Node& path, std::size_t key, float time) {
    gfx3d::Node node;
    node.keys = path.keys;
    node.c = key;
    node.t = time;
    return gfx3d::node_position(node);
}

int ring_of(std::size_t triangle) { return static_cast<int>(triangle / (2 * kSides)); }

// The Earth's stretch in keys and the mouth's ring.
constexpr int kEarthFirstKey = static_cast<int>(kEarthSeenFrom * kKeysPerSecond + 0.5f);
constexpr int kEarthEndKey = static_cast<int>(kEarthSeenTo * kKeysPerSecond + 0.5f);
constexpr int kMouthRing = static_cast<int>(kEarthMouth * kSpeed / kRingStep + 0.5f);
static_assert(kEarthFirstKey % kKeysPerSet == 0 && kEarthEndKey % kKeysPerSet == 0, "whole sets see the Earth");
static_assert(kEarthFirstKey < kEarthEndKey && kEarthEndKey <= kLapKeys && kMouthRing < kRings);

bool sees_earth(std::size_t first_key) {
    return int(first_key) >= kEarthFirstKey && int(first_key) + kKeysPerSet <= kEarthEndKey;
}

// Makes a set of the Earth's stretch reach the mouth: every triangle from
// the ring under its first eye out to the last ring it lights, then one
// ring of long faces from there to the mouth. Those faces lie beyond the
// shade's reach, black, like the rings they stand for, which so far off are
// under a pixel deep and would be dropped by the fill, letting the Earth
// through in cracks. Returns the long faces, in the tube's winding. Fails
// the build when the set's keys light the tube up to the mouth: the mouth
// would cut off tunnel that is seen.
std::vector<gfx3d::Triangle> reach_the_mouth(std::vector<bool>& chosen, std::size_t first_key) {
    const int eye_ring = static_cast<int>(double(first_key) * kLapLength / kLapKeys / kRingStep);
    int farthest = eye_ring;
    for (std::size_t t = 0; t < chosen.size(); ++t) {
        const int ahead = (ring_of(t) - eye_ring + kRings) % kRings;
        if (chosen[t] && ahead < kRings / 2) farthest = std::max(farthest, eye_ring + ahead);
    }
    if (farthest + 1 >= kMouthRing) {
        artkit::fail("tun3d: keys from " + std::to_string(first_key) + " light the tube up to the Earth's mouth");
    }
    for (std::size_t t = std::size_t(eye_ring) * 2 * kSides; t < std::size_t(farthest + 1) * 2 * kSides; ++t) {
        chosen[t] = true;
    }
    std::vector<gfx3d::Triangle> long_faces;
    for (int k = 0; k < kSides; ++k) {
        const auto a = static_cast<std::uint16_t>(vertex_index(farthest + 1, k));
        const auto b = static_cast<std::uint16_t>(vertex_index(farthest + 1, k + 1));
        const auto c = static_cast<std::uint16_t>(vertex_index(kMouthRing, k));
        const auto d = static_cast<std::uint16_t>(vertex_index(kMouthRing, k + 1));
        long_faces.push_back({{a, d, c}});
        long_faces.push_back({{a, b, d}});
    }
    return long_faces;
}

}  // namespace

gfx3d::AnimationSet camera_path() {
    const ArcTable& arc = arc_table();
    gfx3d::Node node;
    node.name = effects::kTun3dCameraNode;
    for (int q = 0; q <= kLapKeys; ++q) {
        const int place = q % kLapKeys;  // the closing key sits exactly on key 0
        node.keys.push_back({to_float(arc.at(place * kLapLength / kLapKeys)), float(q) / kKeysPerSecond});
    }
    check_path(node.keys);
    gfx3d::AnimationSet set;
    set.nodes.push_back(std::move(node));
    return set;
}

gfx3d::Mesh tunnel_model(const gfx3d::Node& path) {
    (void)path;  // the keys are samples of the same curve; the tube follows the curve itself
    const ArcTable& arc = arc_table();
    // Frames carried along the path without turning about it; what twist is
    // left when they come round is spread evenly over the lap.
    std::vector<Vec> centre(kRings), along(kRings), normal(kRings);
    for (int j = 0; j < kRings; ++j) {
        centre[j] = arc.at(j * kRingStep);
        along[j] = arc.tangent(j * kRingStep);
        const Vec previous = j == 0 ? Vec{0, 1, 0} : normal[j - 1];
        normal[j] = unit(previous - along[j] * dot(previous, along[j]));
    }
    const Vec carried = unit(normal[kRings - 1] - along[0] * dot(normal[kRings - 1], along[0]));
    const double twist = std::atan2(dot(cross(carried, normal[0]), along[0]), dot(carried, normal[0]));

    gfx3d::Mesh mesh;
    gfx3d::create_mesh_arrays(mesh, (kRings + 1) * (kSides + 1), kRings * kSides * 2, 0);
    mesh.flags = 0;
    mesh.draw_mode = kDrawMode;
    for (int j = 0; j <= kRings; ++j) {
        const int r = j % kRings;  // the closing ring sits on ring 0
        const double spread = twist * (j == kRings ? 0.0 : double(j) / kRings);
        const Vec n = rotate(normal[r], along[r], spread);
        const Vec b = cross(along[r], n);
        for (int k = 0; k <= kSides; ++k) {
            const double angle = 2 * 3.14159265358979 * (k % kSides) / kSides;
            gfx3d::ModelVertex& v = mesh.vertices[vertex_index(j, k)];
            v.position = to_float(centre[r] + (n * std::cos(angle) + b * std::sin(angle)) * kTubeRadius);
            v.u = kTurnsOfU * float(k) / kSides;
            v.v = float(kPeriodsPerLap) * float(j) / kRings;
            mesh.screen_vertices[vertex_index(j, k)].u = v.u;
            mesh.screen_vertices[vertex_index(j, k)].v = v.v;
        }
    }
    std::size_t t = 0;
    for (int j = 0; j < kRings; ++j) {
        for (int k = 0; k < kSides; ++k) {
            const auto a = static_cast<std::uint16_t>(vertex_index(j, k));
            const auto b = static_cast<std::uint16_t>(vertex_index(j, k + 1));
            const auto c = static_cast<std::uint16_t>(vertex_index(j + 1, k));
            const auto d = static_cast<std::uint16_t>(vertex_index(j + 1, k + 1));
            mesh.triangles[t++] = {{a, d, c}};
            mesh.triangles[t++] = {{a, b, d}};
        }
    }
    return mesh;
}

gfx3d::Matrix4 camera_view(const gfx3d::Node& path, std::size_t key, float time, bool rounding) {
    const gfx3d::Vector3 eye = eye_at(path, key, time);
    const core::ConversionMode saved = core::conversion_mode();
    core::set_conversion_mode(rounding ? core::ConversionMode::Nearest : core::ConversionMode::TowardZero);
    const gfx3d::Vector3 target = gfx3d::node_position_at(path, time + effects::kTun3dLookAhead);
    core::set_conversion_mode(saved);
    gfx3d::Matrix4 view;
    gfx3d::look_at(view, eye, target);
    return view;
}

std::vector<std::uint16_t> triangle_owners(const gfx3d::Mesh& mesh, std::span<const std::uint32_t> triangles,
                                           const gfx3d::Matrix4& view) {
    std::vector<gfx3d::ScreenVertex> screen(mesh.vertices.size());
    gfx3d::transform_depth_shaded(mesh.vertices, view, effects::kTun3dProjectionScale, screen);
    // The depth test wants 1/z where the scene keeps its shade; kept finite
    // next to the eye, where nothing on screen lies anyway.
    constexpr float kNearestZ = 1.0f / 64;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const gfx3d::Vector3& p = mesh.vertices[i].position;
        const float z = p.x * view[2] + p.y * view[6] + p.z * view[10] + view[14];
        screen[i].depth = 1.0f / std::max(z, kNearestZ);
    }
    std::vector<std::uint8_t> picture(gfx2d::kScreenPixels);
    std::vector<std::uint16_t> owners(gfx2d::kScreenPixels, 0);
    // The rasteriser fills bytes: the owners' numbers go in two passes.
    for (int shift : {0, 8}) {
        std::fill(picture.begin(), picture.end(), std::uint8_t{0xFF});
        gfx3d::clear_zbuffer();
        gfx3d::begin_3d_frame(gfx3d::Framebuffer(picture.data(), gfx2d::kScreenPixels));
        gfx3d::set_cull_sign(1);
        for (const std::uint32_t t : triangles) {
            const auto& index = mesh.triangles[t].index;
            const auto& a = screen[index[0]];
            const auto& b = screen[index[1]];
            const auto& c = screen[index[2]];
            if (gfx3d::depth_shaded_rejected(a, b, c)) continue;
            gfx3d::set_fill_colour(static_cast<std::uint8_t>(t >> shift));
            gfx3d::draw_triangle_flat_z(a, b, c);
        }
        gfx3d::end_3d_frame();
        for (std::size_t i = 0; i < owners.size(); ++i) owners[i] |= static_cast<std::uint16_t>(picture[i] << shift);
    }
    return owners;
}

gfx3d::VisibilityTable visibility_table(const gfx3d::Mesh& mesh, const gfx3d::Node& path) {
    const std::size_t triangle_count = mesh.triangles.size();

    // Edge neighbours, with the seam and the closing ring joined.
    const auto canonical = [](std::uint16_t v) {
        const int ring = v / (kSides + 1) % kRings;
        const int side = v % (kSides + 1) % kSides;
        return ring * kSides + side;
    };
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> edge_faces;
    for (std::uint32_t t = 0; t < triangle_count; ++t) {
        const auto& index = mesh.triangles[t].index;
        for (int e = 0; e < 3; ++e) {
            const int a = canonical(index[e]);
            const int b = canonical(index[(e + 1) % 3]);
            edge_faces[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    }
    std::vector<std::vector<std::uint32_t>> neighbours(triangle_count);
    for (const auto& [edge, faces] : edge_faces) {
        for (const std::uint32_t f : faces) {
            for (const std::uint32_t g : faces) {
                if (f != g) neighbours[f].push_back(g);
            }
        }
    }

    gfx3d::VisibilityTable table;
    const std::size_t key_count = path.keys.size();
    for (std::size_t first = 0; first < key_count; first += kKeysPerSet) {
        std::vector<bool> chosen(triangle_count, false);
        for (std::size_t key = first; key < std::min(first + kKeysPerSet, key_count); ++key) {
            for (int pose = 0; pose < kPosesPerKey; ++pose) {
                // Both ends of the stretch included: the next key takes over only
                // once its time has come.
                const float time = path.keys[key].time + kKeyStep * float(pose) / (kPosesPerKey - 1);
                for (const bool rounding : {false, true}) {
                    const gfx3d::Matrix4 view = camera_view(path, key, time, rounding);
                    // Only rings near the eye can own a pixel or hide one that
                    // counts: the rest of the loop is kept 20 units away.
                    const Vec eye = to_vec(eye_at(path, key, time));
                    std::vector<std::uint32_t> near;
                    for (int j = 0; j < kRings; ++j) {
                        if (length(arc_table().at(j * kRingStep) - eye) > kShadeReach) continue;
                        for (int t = 0; t < 2 * kSides; ++t) near.push_back(static_cast<std::uint32_t>(j * 2 * kSides + t));
                    }
                    const auto owners = triangle_owners(mesh, near, view);
                    std::vector<bool> seen(triangle_count, false);
                    for (const std::uint16_t t : owners) {
                        if (t == kNoTriangle || seen[t]) continue;
                        seen[t] = true;
                        bool lit = false;
                        for (const std::uint16_t v : mesh.triangles[t].index) {
                            const gfx3d::Vector3& p = mesh.vertices[v].position;
                            lit |= p.x * view[2] + p.y * view[6] + p.z * view[10] + view[14] < gfx3d::kShadeFarDepth;
                        }
                        if (!lit) continue;
                        chosen[t] = true;
                        for (const std::uint32_t g : neighbours[t]) chosen[g] = true;
                    }
                }
            }
        }
        const std::vector<gfx3d::Triangle> long_faces =
            sees_earth(first) ? reach_the_mouth(chosen, first) : std::vector<gfx3d::Triangle>{};
        // Far to near along the loop from the run's first key, the order the
        // scene draws in without a depth test; the long faces to the mouth
        // are the farthest.
        std::vector<std::uint32_t> order;
        for (std::uint32_t t = 0; t < triangle_count; ++t) {
            if (chosen[t]) order.push_back(t);
        }
        const double start = double(first % kLapKeys) * kLapLength / kLapKeys;
        const auto ahead = [&](std::uint32_t t) {
            double d = std::fmod(ring_of(t) * kRingStep - start + 1.5 * kLapLength, double(kLapLength));
            return d - kLapLength / 2;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ahead(a) > ahead(b); });
        gfx3d::VisibilitySet set;
        std::vector<int> remap(mesh.vertices.size(), -1);
        const auto add = [&](const gfx3d::Triangle& triangle) {
            gfx3d::Triangle out;
            for (int k = 0; k < 3; ++k) {
                const std::uint16_t v = triangle.index[k];
                if (remap[v] < 0) {
                    remap[v] = static_cast<int>(set.vertices.size());
                    set.vertices.push_back(mesh.vertices[v]);
                }
                out.index[k] = static_cast<std::uint16_t>(remap[v]);
            }
            set.triangles.push_back(out);
        };
        for (const gfx3d::Triangle& triangle : long_faces) add(triangle);
        for (const std::uint32_t t : order) add(mesh.triangles[t]);
        if (set.vertices.size() > gfx3d::kMaxVisibleVertices) {
            artkit::fail("tun3d: keys from " + std::to_string(first) + " see " + std::to_string(set.vertices.size()) +
                         " vertices, more than " + std::to_string(gfx3d::kMaxVisibleVertices));
        }
        const auto index = static_cast<std::uint32_t>(table.sets.size());
        table.sets.push_back(std::move(set));
        for (std::size_t key = first; key < std::min(first + kKeysPerSet, key_count); ++key) {
            table.entry_sets.push_back(index);
        }
    }
    return table;
}

PipelineScope::PipelineScope() { artkit::take(gfx3d::pipeline_init()); }
PipelineScope::~PipelineScope() { gfx3d::pipeline_shutdown(); }

}  // namespace tun3d_gen
