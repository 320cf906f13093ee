// Tokamak: inside a fusion reactor. The vessel, a textured torus seen from
// just outside its outer wall, turns about its axis while six lightning bolts
// crackle through it: each lives through active and idle periods of random
// length and is re-shaped at a fixed interval while active. Bolts join the
// torus's depth sort, so they pass in front of and behind the central column.
// The active bolt nearest a point just in front of the camera washes the
// palette toward white, and a strong flash shakes the picture's rows.
#include "effects/tokamak.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "core/compat.h"
#include "core/log.h"
#include "core/random.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/line.h"
#include "gfx3d/depth_sort.h"
#include "gfx3d/pack_models.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"
#include "gfx3d/sine_tables.h"

namespace effects {

namespace tokamak_scene {

namespace {

// spread maps a draw of 0 to a and a draw of 32767 to b.
constexpr float kRandomMax = 32767.0f;
constexpr float kAnchorRadius = 18.0f;           // where every radial bolt starts
constexpr float kVerticalRadiusMin = 12.0f;      // a vertical bolt stands 12 .. 18 from the axis
constexpr float kRadialLength = 12.0f;           // spread over 8 points: 1.5 units each
// One eighth: the radial length shared over the strand's steps, 12 x 0.125 = 1.5 per point.
constexpr float kPointShare = 0.125f;
constexpr float kVerticalBottom = -6.0f;
// Eight points climb 12/7 each from -6, so the last one, k = 7, stands at +6.
constexpr float kVerticalRise = 12.0f / 7.0f;
constexpr float kWander = 1.0f;                  // across the bolt
constexpr float kStrandGap = 0.2f;               // strand B beside strand A, and a vertical bolt's jitter
constexpr float kFlashFull = 1.5f;               // this close or closer: all white
constexpr float kFlashFalloff = 0.25f;           // white fades over 4 more units
// Shakes while the flash weight is above 0.5, which means a bolt nearer than 3.5 units.
constexpr float kShakeWeight = 0.5f;
// The flash lets go of its bolt once the weight drops below 0.1, beyond about 5.1 units.
constexpr float kReleaseWeight = 0.1f;

// The bolts of the 3D frame being drawn, for the depth sort's callback.
const Bolt* g_drawn_bolts = nullptr;

// Also renews the particle's life, so each reshape renews every point.
void set_point(gfx3d::Particle& p, const gfx3d::Vector3& at) {
    p.position = at;
    p.life = kParticleLife;
}

// r1, already drawn by the caller, times the active period; two more draws pick the bolt's kind
// and its direction as a sine-table index. A radial bolt starts 18 units out and steps 1.5 inward
// per point, ending at 7.5. A vertical one keeps its old step values, which reshape ignores.
void wake(Bolt& bolt, int r1, const Timing& timing) {
    const int r2 = core::random_next();
    const int r3 = core::random_next();
    bolt.state_timer = spread(timing.active_min, timing.active_max, r1);
    bolt.idle = false;
    // A zero timer goes negative in the same update_bolt call, so the bolt is shaped at once.
    bolt.reshape_timer = 0.0f;
    bolt.vertical = (r2 & 1) != 0;
    const gfx3d::SinCos direction = gfx3d::sine_lookup(r3);
    float radius = kAnchorRadius;
    if (bolt.vertical) radius = spread(kVerticalRadiusMin, kAnchorRadius, core::random_next());
    bolt.base_x = radius * direction.cos;
    bolt.base_z = radius * direction.sin;
    if (!bolt.vertical) {
        bolt.step_x = -kRadialLength * direction.cos * kPointShare;
        bolt.step_z = -kRadialLength * direction.sin * kPointShare;
    }
}

// The depth sort calls this with the index add_sort_item was given; it draws only into a
// full-screen target.
void draw_sorted_bolt(std::uint16_t index) {
    if (!g_drawn_bolts || index >= kBoltCount) return;
    std::span<std::uint8_t> target = gfx3d::render_state().target;
    if (target.size() != gfx2d::kScreenPixels) return;
    draw_bolt(g_drawn_bolts[index], std::span<std::uint8_t, gfx2d::kScreenPixels>(target.data(), target.size()));
}

}  // namespace

// Accepts any stored mode that equals kVesselMode once the depth-sort bit is added, whether or not
// the bit was stored.
core::Status check_torus_mode(std::string_view file_name, std::uint16_t stored) {
    const unsigned drawn = stored | kDepthSortBit;
    if (drawn == kVesselMode) return core::success();
    return core::Error{std::string(file_name) + ": draw mode " + std::to_string(stored) + " (drawn as " +
                       std::to_string(drawn) + "); Tokamak needs 0 or 1, drawn as " + std::to_string(kVesselMode) +
                       " (textured faces, depth-sorted)"};
}

// begin copies the image's raw data straight into the texture slot, so the image must not be
// run-length coded and must be exactly a texture-side square.
core::Result<std::size_t> find_texture(const gfx2d::ImageLibrary& library, std::string_view name) {
    std::size_t slot = 0;
    const kit::WantedImage wanted[] = {{name, &slot}};
    if (auto found = kit::find_images(library, wanted); !found) return core::Error{found.error()};
    const gfx2d::Image& image = library.at(slot);
    if (image.run_length() || image.width != gfx3d::kTextureSide || image.height != gfx3d::kTextureSide) {
        return core::Error{library.file_name() + ": \"" + std::string(name) + "\" must be a plain " +
                           std::to_string(gfx3d::kTextureSide) + " x " + std::to_string(gfx3d::kTextureSide) +
                           " image"};
    }
    return slot;
}

// The library's palette with the two strand colours written over their entries at 3 x index.
Palette shown_palette(std::span<const std::uint8_t, gfx2d::kPaletteBytes> library) {
    Palette palette;
    core::copy_all(library, palette.begin());
    core::copy_all(kStrandA, palette.begin() + 3 * kStrandAColour);
    core::copy_all(kStrandB, palette.begin() + 3 * kStrandBColour);
    return palette;
}

// Linear between a and b: spread(1, 4, 0) is 1, spread(1, 4, 32767) is 4, and a draw of 16384
// gives about 2.5.
float spread(float a, float b, int draw) {
    const float r = static_cast<float>(draw) / kRandomMax;
    return (1.0f - r) * a + r * b;
}

// Each bolt starts idle for a random idle time, so draw_vessel skips it until it wakes; its
// particles start with no velocity or acceleration.
Bolt make_bolt(const Timing& timing) {
    Bolt bolt;
    bolt.particles = gfx3d::create_particle_system(kBoltParticles);
    bolt.idle = true;
    bolt.state_timer = spread(timing.idle_min, timing.idle_max, core::random_next());
    for (gfx3d::Particle& p : bolt.particles.particles) {
        p.life = kParticleLife;
        p.spare = kParticleLife;
        p.velocity = {};
        p.acceleration = {};
    }
    return bolt;
}

// Strand A fills the first kStrandPoints particles and strand B the next ones, each B point off
// its A point by up to 0.2 in height. A radial bolt marches inward from its base with a height
// wander of up to 1; a vertical bolt climbs from -6 to +6 while x and z wander around its base.
void reshape(Bolt& bolt) {
    auto& points = bolt.particles.particles;
    float x = bolt.base_x, z = bolt.base_z;
    for (int k = 0; k < kStrandPoints; ++k) {
        gfx3d::Vector3 a;
        if (bolt.vertical) {
            const float height = kVerticalBottom + float(k) * kVerticalRise;
            a.x = bolt.base_x + spread(-kWander, kWander, core::random_next());
            a.y = height + spread(-kStrandGap, kStrandGap, core::random_next());
            a.z = bolt.base_z + spread(-kWander, kWander, core::random_next());
        } else {
            a = {x, spread(-kWander, kWander, core::random_next()), z};
            x += bolt.step_x;
            z += bolt.step_z;
        }
        gfx3d::Vector3 b = a;
        b.y = a.y + spread(-kStrandGap, kStrandGap, core::random_next());
        set_point(points[std::size_t(k)], a);
        set_point(points[std::size_t(k + kStrandPoints)], b);
    }
}

// Returns the bolt's distance from the flash point, or kIdleDistance while the bolt is idle, for
// nearest_bolt.
float update_bolt(Bolt& bolt, std::size_t index, float dt, const Timing& timing, const gfx3d::Matrix4& scene,
                  Flash& flash) {
    bolt.state_timer -= dt;
    // Expiry sets a fresh period instead of carrying the overshoot, and flips the bolt between
    // idle and active.
    if (bolt.state_timer < 0.0f) {
        const int r1 = core::random_next();
        if (bolt.idle) {
            wake(bolt, r1, timing);
        } else {
            bolt.idle = true;
            bolt.state_timer = spread(timing.idle_min, timing.idle_max, r1);
            // A bolt going idle lets go of the flash it held.
            if (flash.bolt == static_cast<int>(index)) flash.bolt = -1;
        }
    }
    if (bolt.idle) return kIdleDistance;

    bolt.reshape_timer -= dt;
    // The shape holds for lightning_time seconds between reshapes.
    if (bolt.reshape_timer < 0.0f) {
        reshape(bolt);
        bolt.reshape_timer = timing.lightning_time;
    }
    // The particles take the vessel's matrix, so the bolts turn with it.
    gfx3d::copy(bolt.particles.matrix, scene);
    gfx3d::update_particle_system(bolt.particles, dt, kScreenCentreX, kScreenCentreY);
    // Only the measured particle counts for the flash; 1 / fast_inv_sqrt of the squared distance
    // gives the approximate distance.
    const gfx3d::Vector3 p = gfx3d::transform_point(scene, bolt.particles.particles[kMeasuredParticle].position);
    const gfx3d::Vector3 d{p.x - kFlashPoint.x, p.y - kFlashPoint.y, p.z - kFlashPoint.z};
    bolt.distance = 1.0f / gfx3d::fast_inv_sqrt(gfx3d::dot(d, d));
    return bolt.distance;
}

// Returns the first index with the smallest distance below kNoDistance, or 0 if no distance is
// below it.
std::size_t nearest_bolt(std::span<const float, kBoltCount> distances) {
    std::size_t nearest = 0;
    float smallest = kNoDistance;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (distances[i] < smallest) {
            smallest = distances[i];
            nearest = i;
        }
    }
    return nearest;
}

Blend step_flash(Flash& flash, std::span<const Bolt, kBoltCount> bolts, std::size_t nearest) {
    // With no bolt held, the nearest one is taken and this update blends nothing; the flash starts
    // on the next update.
    if (flash.bolt < 0 || static_cast<std::size_t>(flash.bolt) >= bolts.size()) {
        flash.bolt = static_cast<int>(nearest);
        return {};
    }
    const Bolt& bolt = bolts[static_cast<std::size_t>(flash.bolt)];
    // An idle bolt that is held keeps the hold, without blend or shake, until it is active again.
    if (bolt.idle) {
        flash.shake = false;
        return {};
    }
    // A distance of 1.5 or less gives weight 1, all white; 2.5 gives 0.75 and shakes; 5.5 or more
    // gives 0, which also releases the bolt.
    const float u = std::clamp((bolt.distance - kFlashFull) * kFlashFalloff, 0.0f, 1.0f);
    const float w = 1.0f - u;
    flash.shake = w > kShakeWeight;
    if (w < kReleaseWeight) flash.bolt = -1;
    return {true, w};
}

// Joins consecutive points of each strand with lines in that strand's colour; the two strands are
// never joined to each other.
void draw_bolt(const Bolt& bolt, std::span<std::uint8_t, gfx2d::kScreenPixels> screen) {
    const auto& points = bolt.particles.particles;
    for (int strand = 0; strand < 2; ++strand) {
        const auto colour = static_cast<std::uint8_t>(strand == 0 ? kStrandAColour : kStrandBColour);
        const std::size_t first = std::size_t(strand * kStrandPoints);
        for (std::size_t k = first; k + 1 < first + kStrandPoints; ++k) {
            gfx2d::draw_line(points[k].screen_x, points[k].screen_y, points[k + 1].screen_x, points[k + 1].screen_y,
                             colour, screen);
        }
    }
}

void draw_vessel(std::span<const Bolt, kBoltCount> bolts, const gfx3d::Mesh& torus,
                 std::span<std::uint8_t, gfx2d::kScreenPixels> target) {
    gfx3d::begin_3d_frame(target);
    // A bolt's place in the sort is the measured particle's depth, scaled to where it falls
    // between the torus's farthest and nearest depths.
    const float range = torus.nearest_depth - torus.farthest_depth;
    for (std::size_t i = 0; i < bolts.size(); ++i) {
        if (bolts[i].idle) continue;
        // An empty range gives an infinite or NaN t, which the sort takes safely.
        const float t = (bolts[i].particles.particles[kMeasuredParticle].inverse_depth - torus.farthest_depth) / range;
        gfx3d::add_sort_item(t, draw_sorted_bolt, static_cast<std::uint16_t>(i));
    }
    // The pointer is live only around draw_mesh, which runs the sorted callbacks.
    g_drawn_bolts = bolts.data();
    gfx3d::draw_mesh(torus);
    g_drawn_bolts = nullptr;
    gfx3d::end_3d_frame();
}

// Each row is pulled left by a random 0 to kShakeMask pixels, taking its right end from the row
// below.
void shake_rows(std::span<std::uint8_t, kShakeBytes> rows) {
    for (int y = 0; y < gfx2d::kScreenHeight; ++y) {
        const int s = core::random_next() & kShakeMask;
        std::uint8_t* row = rows.data() + std::size_t(y) * gfx2d::kScreenWidth;
        // The row and its source overlap.
        std::memmove(row, row + s, gfx2d::kScreenWidth);
    }
}

}  // namespace tokamak_scene

namespace {

namespace tk = tokamak_scene;

constexpr float kWhiteFadeSeconds = 1.0f;

core::Cvar g_imagelib = kit::cvar("tokamak_imagelib", "data/tokamak.zil", "image library name");
core::Cvar g_texture = kit::cvar("tokamak_modelTexture", "tokamak-texture", "model's texture name in the library");
core::Cvar g_model = kit::cvar("tokamak_model", "data/torus.zmd", "3d model name");
core::Cvar g_lightning_time =
    kit::cvar("tokamak_lightning_time", "1.0f", "time after which lightning re-randomises");
core::Cvar g_rotate_speed = kit::cvar("tokamak_rotate_speed", "50.0f", "rotate speed for the scene");
core::Cvar g_active_min =
    kit::cvar("tokamak_lightning_active_time_min", "1.0f", "min time lightning is active for");
core::Cvar g_active_max =
    kit::cvar("tokamak_lightning_active_time_max", "4.0f", "max time lightning is active for");
core::Cvar g_idle_min = kit::cvar("tokamak_lightning_idle_time_min", "1.0f", "min time lightning is inactive for");
core::Cvar g_idle_max = kit::cvar("tokamak_lightning_idle_time_max", "4.0f", "max time lightning is inactive for");
core::Cvar* const kCvars[] = {&g_imagelib, &g_texture,    &g_model,    &g_lightning_time, &g_rotate_speed,
                              &g_active_min, &g_active_max, &g_idle_min, &g_idle_max};

// Read from the cvars on every call, so changes apply on the next update.
tk::Timing timing() {
    return {g_lightning_time.value, g_active_min.value, g_active_max.value, g_idle_min.value, g_idle_max.value};
}

// The scene's one instance: the vessel and its texture, the palette it
// shows (the library's with the strand colours), the bolts and the flash.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    std::size_t texture = 0;
    gfx3d::Mesh torus;
    std::array<std::uint8_t, gfx2d::kPaletteBytes> palette{};
    // Every component at full: the target the flash blends toward.
    std::array<std::uint8_t, gfx2d::kPaletteBytes> white{};
    std::array<tk::Bolt, tk::kBoltCount> bolts;
    float angle = 0.0f;  // degrees about the vessel's axis
    // Rebuilt at the start of each update from the angle.
    gfx3d::Matrix4 matrix;
    tk::Flash flash;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

// The bolts, the flash and the angle as the load leaves them.
void rewind() {
    Scene& s = scene();
    // The bolts take the first six draws of the generator from 0, whatever
    // the scenes before them drew; the others' sequence goes on unchanged.
    const std::uint32_t state = core::random_state();
    core::random_seed(0);
    for (tk::Bolt& bolt : s.bolts) bolt = tk::make_bolt(timing());
    core::random_seed(state);
    s.flash = {};
    s.angle = 0.0f;
}

core::Status load() {
    Scene& s = scene();
    // The library is checked only for the texture named by the cvar.
    auto loaded = kit::load_library(
        g_imagelib.text, [](const gfx2d::ImageLibrary& library) { return tk::find_texture(library, g_texture.text); });
    if (!loaded) return core::Error{loaded.error()};
    auto torus = gfx3d::load_model(g_model.text);
    if (!torus) return core::Error{torus.error()};
    s.library = std::move(loaded->library);
    s.texture = loaded->images;
    // The check runs after the library is stored, and any error names the model's file.
    if (const core::Status mode = tk::check_torus_mode(g_model.text, torus->draw_mode); !mode) return mode;
    s.torus = std::move(torus).value();
    // The bit is set so the bolts can join the vessel's depth sort.
    s.torus.draw_mode |= tk::kDepthSortBit;

    s.palette = tk::shown_palette(s.library->palette());
    s.white.fill(gfx2d::kMaxComponent);
    rewind();
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    gfx3d::free_mesh(s.torus);
    for (tk::Bolt& bolt : s.bolts) bolt.particles = {};
    s.library.reset();
}

void begin() {
    Scene& s = scene();
    if (!s.library) return;
    const gfx2d::Image& image = s.library->at(s.texture);
    // A failed copy is only logged; the scene still runs with whatever the slot holds.
    if (auto copied = gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, image.data.first(gfx3d::kTextureBytes));
        !copied) {
        core::log_print("tokamak: %s\n", copied.error().c_str());
    }
    // Opens from white to the shown palette over one second.
    gfx2d::fade_from_white(kWhiteFadeSeconds, s.palette, 0);
    gfx3d::set_cull_sign(1);
    // Every begin restarts the shared generator from 0, so bolt timings and shapes repeat from run
    // to run.
    core::random_seed(0);
}

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    // The matrix uses the angle from before this update's step.
    gfx3d::rotation_translation(s.matrix, {0.0f, s.angle, 0.0f}, {0.0f, 0.0f, tk::kCameraDistance});
    gfx3d::transform_mesh(s.torus, s.matrix);
    std::array<float, tk::kBoltCount> distances{};
    for (std::size_t i = 0; i < tk::kBoltCount; ++i) {
        distances[i] = tk::update_bolt(s.bolts[i], i, dt, timing(), s.matrix, s.flash);
    }
    const tk::Blend blend = tk::step_flash(s.flash, s.bolts, tk::nearest_bolt(distances));
    // Only a held, active bolt blends the palette toward white.
    if (blend.due) gfx2d::blend_now(s.palette, s.white, blend.weight);
    // The angle is in degrees, so the default speed of 50 turns the vessel once every 7.2 seconds.
    s.angle += dt * g_rotate_speed.value;
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    tk::draw_vessel(s.bolts, s.torus, gfx2d::screen(0));
    // The last row's shift reads into the spare row below the picture.
    if (s.flash.shake) tk::shake_rows(std::span<std::uint8_t, tk::kShakeBytes>(gfx2d::framebuffer(0), tk::kShakeBytes));
}

const kit::Setup kSetup{.effect = &tokamak, .cvars = kCvars, .load = load};

}  // namespace

core::Effect tokamak{
    .name = "Tokamak",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .begin = begin,
    .rewind = rewind,
    .draws_3d = true,
};

}  // namespace effects
