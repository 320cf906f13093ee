// Final: the closing scene. Black until the beat; then the flat at first
// light fades in and slides down into place, the coder asleep, Sirel's
// sleep light breathing on the CRT and the clock's pendulum swinging, and
// the night fades out to black.
#include "effects/final.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/convert.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace finale {

core::Status check_library(const gfx2d::ImageLibrary& library) {
    if (library.count() < kImageCount) {
        return core::Error{library.file_name() + ": needs " + std::to_string(kImageCount) + " images but has " +
                           std::to_string(library.count())};
    }
    return core::success();
}

bool advance(State& s, float dt, const Timing& t) {
    if (!s.running) return false;
    s.elapsed = std::min(s.elapsed + dt, t.total);
    const float f = kit::done_share(s.elapsed, t.total);
    s.y = core::to_int((1.0f - f) * -kSlideHeight);
    bool fade_out = false;
    if (s.elapsed > t.total - t.fade && !s.fade_out_started) {
        s.fade_out_started = true;
        fade_out = true;
    }
    s.timer += dt;
    if (s.timer > t.anim) {
        s.timer = 0.0f;
        if (++s.centre_frame == kCentreFrames) s.centre_frame = 0;
        if (++s.side_frame == kSideFrames) s.side_frame = 0;
    }
    return fade_out;
}

}  // namespace finale

namespace {

using finale::State;

constexpr int kFadeInOrder = 17, kFadeInRow = 36;

core::Cvar g_imagelib = kit::cvar("final_imagelib", "data/final.zil");
core::Cvar g_total_time = kit::cvar("final_total_time", "4.0f");
core::Cvar g_fade_time = kit::cvar("final_fade_time", "1.0f");
core::Cvar g_anim_time = kit::cvar("final_anim_time", "0.25f");
core::Cvar* const kCvars[] = {&g_imagelib, &g_total_time, &g_fade_time, &g_anim_time};

// The scene's one instance: its library and its clock.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    State state;
};

Scene& scene() { static Scene instance; return instance; }

finale::Timing timing() { return {g_total_time.value, g_fade_time.value, g_anim_time.value}; }

core::Status load() {
    Scene& s = scene();
    auto library = gfx2d::load_image_library(g_imagelib.text);
    if (!library) return core::Error{library.error()};
    if (auto checked = finale::check_library(library.value()); !checked) return core::Error{checked.error()};
    s.library = std::move(library).value();
    // The fade-out flag is set once per run and never cleared.
    const bool fade_out_started = s.state.fade_out_started;
    s.state = State{};
    s.state.fade_out_started = fade_out_started;
    return core::success();
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    if (finale::advance(s.state, dt, timing())) {
        gfx2d::fade_to_black(g_fade_time.value, s.library->palette(), 0);
    }
}

// All opaque and never cleared: the centre picture covers the whole screen
// at every step of the slide, the side pictures sit on it without a seam.
void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const State& st = s.state;
    const gfx2d::Screen screen = gfx2d::screen(0);
    const gfx2d::Image& centre = lib.at(st.centre_frame);
    gfx2d::draw_image(centre, screen, gfx2d::centred_x(centre), st.y);
    gfx2d::draw_image(lib.at(finale::kLeftBase + st.side_frame), screen, finale::kLeftX, st.y);
    gfx2d::draw_image(lib.at(finale::kRightBase + st.side_frame), screen, finale::kRightX, st.y);
}

void begin() { gfx2d::set_black(); }

// The slide, its clocks and the fade-out flag start afresh.
void rewind() { scene().state = State{}; }

void fade_in(int) {
    Scene& s = scene();
    if (s.library) gfx2d::fade_from_black(g_fade_time.value, s.library->palette());
    s.state.running = true;
}

core::SyncEvent g_events[] = {
    {.order = kFadeInOrder, .row = kFadeInRow, .fired = 0, .parameter = 0, .handler = fade_in},
};

const kit::Setup kSetup{.effect = &final_scene, .cvars = kCvars, .load = load};

}  // namespace

core::Effect final_scene{
    .name = "Final",
    .init = kit::init<kSetup>,
    .shutdown = shutdown,
    .update = update,
    .draw = draw,
    .begin = begin,
    .rewind = rewind,
    .events = g_events,
    .draws_3d = false,
};

}  // namespace effects
