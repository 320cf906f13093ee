// Planet: the Earth as a spinning globe of points over a dim map. Its points
// stream in one by one along beams from the emitter below it, then all show
// at once, shaded by depth, with the coast drawn over them through an
// additive table; an operator slides in beside it and turns to the viewer,
// and the points turn pure red one by one, outward from one city.
#include "effects/planet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/compat.h"
#include "core/convert.h"
#include "core/log.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/pack_assets.h"
#include "gfx3d/maths.h"
#include "gfx3d/pack_models.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/render_state.h"

namespace effects {

namespace planet_scene {

namespace {

constexpr std::uint8_t kFullRed = 63;
constexpr int kByte = 0xFF;

}  // namespace

std::uint8_t find_red_index(gfx2d::PaletteArray palette) {
    int best = 0;
    std::uint8_t reddest = 0;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t red = palette[static_cast<std::size_t>(3 * i)];
        if (red > reddest) {
            reddest = red;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void make_red(std::span<std::uint8_t, gfx2d::kPaletteBytes> palette, std::uint8_t index) {
    const auto at = static_cast<std::size_t>(3 * index);
    palette[at] = kFullRed;
    palette[at + 1] = 0;
    palette[at + 2] = 0;
}

void shade_points(gfx3d::Mesh& mesh, bool red_on, float red_count, std::uint8_t red) {
    const float spread = mesh.nearest_depth - mesh.farthest_depth;
    const bool flat = !(spread > 0.0f);
    const float k = flat ? 0.0f : 1.0f / spread;
    // However fast the red spreads (a user may set any speed), it reaches
    // every point and no further.
    const auto points = static_cast<int>(mesh.screen_vertices.size());
    const int reds = red_on ? core::to_int_clamped(red_count, 0, points) : 0;
    std::fill(mesh.visibility.begin(), mesh.visibility.end(), 0u);
    for (std::size_t i = 0; i < mesh.screen_vertices.size(); ++i) {
        gfx3d::ScreenVertex& v = mesh.screen_vertices[i];
        if (static_cast<std::int64_t>(i) < reds) {
            v.colour = red;
            v.outcode |= gfx3d::kOutOpaquePoint;
        } else if (flat) {
            v.colour = kNearestShade;
        } else {
            v.colour = static_cast<std::uint16_t>(core::to_int((v.depth - mesh.farthest_depth) * k * 255.0f) & kByte);
        }
        gfx3d::set_vertex_visible(mesh, i, v.colour != 0);
    }
}

void advance_slide(Character& c, float dt, float show_time) {
    if (c.slide == Slide::None || c.progress >= 1.0f) return;
    c.progress = std::min(1.0f, c.progress + kit::done_share(dt, show_time));
    const float p = c.progress;
    const float off = static_cast<float>(kOffscreenX);
    const float target = static_cast<float>(c.target);
    if (c.slide == Slide::In) {
        const float e = p * (2.0f - p);  // eases out: fast from the edge, settling
        c.x = core::to_int(off * (1.0f - e) + target * e);
    } else {
        const float e = p * p;  // eases in: slow to leave, then gone
        c.x = core::to_int(target * (1.0f - e) + off * e);
    }
}

void grow(gfx3d::Mesh& mesh, float& counter, float dt, float speed) {
    const std::size_t points = mesh.vertices.size();
    if (gfx3d::render_state().growth_count >= points) return;
    counter += dt * speed;
    // A speed past any count the mesh can hold shows every point at once.
    gfx3d::set_growth_count(static_cast<std::uint16_t>(core::to_int_clamped(counter, 0, UINT16_MAX)));
    if (gfx3d::render_state().growth_count >= points) mesh.draw_mode = kPointsMode;
}

}  // namespace planet_scene

namespace {

using planet_scene::Character;
using planet_scene::Slide;

constexpr std::size_t kLibraryPaletteBytes = gfx2d::kPaletteBytes;
constexpr int kTableSide = 256;

core::Cvar g_model = kit::cvar("planet_model", "data/earth.zmd", "3d model name");
core::Cvar g_imagelib = kit::cvar("planet_imagelib", "data/planet.zil");
core::Cvar g_show_time = kit::cvar("planet_chara_show_time", "2.0f", "length of time it takes to show the chara");
core::Cvar g_intensify_speed = kit::cvar("planet_intensify_speed", "2.0f");
core::Cvar g_reveal_speed = kit::cvar("planet_reveal_speed", "2.0f");
core::Cvar g_rotate_speed = kit::cvar("planet_rotate_speed", "50.0f");
core::Cvar* const kCvars[] = {&g_model, &g_imagelib, &g_show_time, &g_intensify_speed, &g_reveal_speed, &g_rotate_speed};

// The scene's one instance: its library and model, the palette with its red
// entry, the colour table, and everything that moves.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    gfx3d::Mesh globe;
    std::size_t map = 0;
    std::size_t character = 0;  // frame 0; frame 1 is the image after it
    std::uint8_t character_key = 0;
    std::vector<std::uint8_t> table;
    std::array<std::uint8_t, kLibraryPaletteBytes> palette{};
    std::uint8_t red = 0;
    Character chara;
    bool red_on = false;
    float red_count = 0.0f;
    float growth = 0.0f;
    float turn = 0.0f;  // degrees about the y axis, never wrapped
};

Scene& scene() {
    static Scene instance;
    return instance;
}

core::Status check_size(const gfx2d::ImageLibrary& library, std::size_t index, int width, int height) {
    const gfx2d::Image& image = library.at(index);
    if (image.width == width && image.height == height) return core::success();
    return core::Error{library.file_name() + ": \"" + std::string(image.name) + "\" must be " + std::to_string(width) +
                       " x " + std::to_string(height) + ", not " + std::to_string(image.width) + " x " +
                       std::to_string(image.height)};
}

// The character, the red, the growth and the turn as the load leaves them.
void rewind() {
    Scene& s = scene();
    s.chara = Character{};
    if (s.library) {
        s.chara.target = planet_scene::kOffscreenX - s.library->at(s.character).width + planet_scene::kRestOverhang;
    }
    s.red_on = false;
    s.red_count = 0.0f;
    s.growth = 0.0f;
    s.turn = 0.0f;
    gfx3d::set_growth_count(0);
}

core::Status load() {
    Scene& s = scene();
    auto model = gfx3d::load_model(g_model.text);
    if (!model) return core::Error{model.error()};
    auto library = gfx2d::load_image_library(g_imagelib.text);
    if (!library) return core::Error{library.error()};

    std::size_t table = 0;
    const kit::WantedImage wanted[] = {
        {"earth-proj", &s.map}, {"additive_blend_lut", &table}, {"kelvo-esque-a", &s.character, 2}};
    if (auto found = kit::find_images(library.value(), wanted); !found) return found;
    if (auto sized = check_size(library.value(), s.map, gfx2d::kScreenWidth, gfx2d::kScreenHeight); !sized) return sized;
    if (auto sized = check_size(library.value(), table, kTableSide, kTableSide); !sized) return sized;

    s.globe = std::move(model).value();
    s.globe.draw_mode = planet_scene::kGrowingMode;
    for (gfx3d::ModelVertex& v : s.globe.vertices) v.colour = planet_scene::kModelColour;
    gfx3d::make_visibility(s.globe);
    s.library = std::move(library).value();
    s.table = gfx2d::decode_image(s.library->at(table));
    s.character_key = s.library->at(s.character).key;
    core::copy_all(s.library->palette(), s.palette.begin());
    s.red = planet_scene::find_red_index(s.palette);
    planet_scene::make_red(s.palette, s.red);
    rewind();
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    s.library.reset();
    gfx3d::free_mesh(s.globe);
    s.table = {};
}

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    gfx3d::Matrix4 m;
    gfx3d::rotation_translation(m, {0.0f, s.turn, 0.0f}, {0.0f, 0.0f, planet_scene::kDistance});
    gfx3d::transform_mesh(s.globe, m);
    planet_scene::shade_points(s.globe, s.red_on, s.red_count, s.red);
    planet_scene::advance_slide(s.chara, dt, g_show_time.value);
    if (s.red_on) s.red_count += dt * g_intensify_speed.value;
    planet_scene::grow(s.globe, s.growth, dt, g_reveal_speed.value);
    s.turn += dt * g_rotate_speed.value;
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::Screen screen = gfx2d::screen(0);
    gfx2d::draw_image(s.library->at(s.map), screen, 0, 0);

    gfx3d::begin_3d_frame(gfx3d::Framebuffer(screen.data(), gfx2d::kScreenPixels));
    gfx3d::draw_mesh(s.globe);
    const std::uint16_t mode = s.globe.draw_mode;
    s.globe.draw_mode = planet_scene::kCoastMode;
    gfx3d::draw_mesh(s.globe);
    s.globe.draw_mode = mode;
    gfx3d::end_3d_frame();

    // Both frames are keyed by the first one's key; past x = 320 after the
    // slide out, the blitter's clipping hides it.
    if (s.chara.slide == Slide::None) return;
    gfx2d::draw_image_keyed(s.library->at(s.character + s.chara.frame), screen, s.chara.x, 0, s.character_key);
}

void begin() {
    Scene& s = scene();
    gfx3d::set_cull_sign(-1);
    gfx3d::set_projection_scale(planet_scene::kProjectionScale);
    if (!s.library) return;
    gfx2d::schedule_palette(s.palette);
    if (auto set = gfx3d::set_colour_table(s.table); !set) core::log_print("planet: %s\n", set.error().c_str());
}

void slide_in(int) {
    scene().chara.slide = Slide::In;
    scene().chara.progress = 0.0f;
}

void start_red(int) {
    scene().red_on = true;
    scene().red_count = 0.0f;
}

void turn_head(int) { scene().chara.frame = 1; }

void slide_out(int) {
    scene().chara.slide = Slide::Out;
    scene().chara.progress = 0.0f;
}

core::SyncEvent g_events[] = {
    {.order = 6, .row = 32, .fired = 0, .parameter = 0, .handler = slide_in},
    {.order = 7, .row = 0, .fired = 0, .parameter = 0, .handler = start_red},
    {.order = 7, .row = 16, .fired = 0, .parameter = 0, .handler = turn_head},
    {.order = 7, .row = 48, .fired = 0, .parameter = 0, .handler = slide_out},
};

const kit::Setup kSetup{.effect = &planet, .cvars = kCvars, .load = load};

}  // namespace

core::Effect planet{
    .name = "Planet",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .begin = begin,
    .rewind = rewind,
    .events = g_events,
    .draws_3d = true,
};

}  // namespace effects
