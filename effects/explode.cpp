// Explode: the room with Sirel's machines running; on the beat a blast goes
// up outside the window, the coder flinches and everything fades to white.
#include "effects/explode.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/cvars.h"
#include "core/log.h"
#include "effects/effects.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/pack_assets.h"
#include "gfx2d/video.h"

namespace effects {

namespace explode_scene {

namespace {

constexpr int kLightPeriods = 4;
constexpr int kErrorPeriods = 3;

// Adds dt; past the period the timer restarts from 0 and reports the pass.
bool passes(float& timer, float dt, float period) {
    timer += dt;
    if (timer > period) {
        timer = 0.0f;
        return true;
    }
    return false;
}

struct Wanted {
    std::string_view name;
    std::size_t Images::*slot;
    int frames;
};
constexpr Wanted kWanted[] = {
    {"room-sirel", &Images::room, 1},
    {"room-sirel-error", &Images::error, 1},
    {"room-sirel-hex-01", &Images::hex, kHexFrames},
    {"room-sirel-lite", &Images::lite, 1},
    {"room-sirel-spin-01", &Images::spin, kSpinFrames},
    {"room-city-64c", &Images::city, 1},
    {"room-explo-00", &Images::explosion, kExplosionFrames},
    {"room-chara-17", &Images::chara, kCharaFrames},
};

}  // namespace

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    for (const Wanted& wanted : kWanted) {
        auto index = library.index_of(wanted.name, wanted.frames);
        if (!index) return core::Error{index.error()};
        images.*wanted.slot = index.value();
    }
    return images;
}

bool advance(Animation& a, float dt, float period) {
    if (passes(a.spin_timer, dt, period) && ++a.spin_frame == kSpinFrames) a.spin_frame = 0;
    if (passes(a.hex_timer, dt, period) && ++a.hex_frame == kHexFrames) a.hex_frame = 0;
    if (passes(a.light_timer, dt, float(kLightPeriods) * period)) a.light = !a.light;
    if (passes(a.error_timer, dt, float(kErrorPeriods) * period)) a.error = !a.error;
    // Every timer gets dt; the blast's is only tested while exploding, so
    // after the calm wait the first blast frame shows on the very next frame
    // after the event: on the beat.
    a.explosion_timer += dt;
    if (!a.exploding || !passes(a.explosion_timer, 0.0f, period)) return false;
    ++a.explosion_frame;
    // Both hold their last frames once the blast has played.
    if (++a.chara_frame == kCharaFrames) a.chara_frame = kCharaFrames - 1;
    const bool fade = a.explosion_frame == kFadeFrame;
    if (a.explosion_frame == kExplosionFrames) a.explosion_frame = kExplosionFrames - 1;
    return fade;
}

void draw_room_and_machines(const gfx2d::ImageLibrary& library, const Machines& machines, const Animation& clocks,
                            gfx2d::Screen screen) {
    constexpr int kSpinX = 208, kSpinY = -1;
    constexpr int kHexX = 34, kHexY = 90;
    constexpr int kLiteX = 206, kLiteY = 100;
    constexpr int kErrorX = 78, kErrorY = 104;
    auto frame = [&](std::size_t base, std::int32_t n) -> const gfx2d::Image& {
        return library.at(base + static_cast<std::size_t>(n));
    };
    const gfx2d::Image& room = library.at(machines.room);
    gfx2d::draw_image_keyed(room, screen, (gfx2d::kScreenWidth - room.width) >> 1,
                            (gfx2d::kScreenHeight - room.height) >> 1, room.key);
    gfx2d::draw_image_keyed(frame(machines.spin, clocks.spin_frame), screen, kSpinX, kSpinY,
                            library.at(machines.spin).key);
    gfx2d::draw_image_keyed(frame(machines.hex, clocks.hex_frame), screen, kHexX, kHexY, library.at(machines.hex).key);
    const gfx2d::Image& lite = library.at(machines.lite);
    if (clocks.light) gfx2d::draw_image_keyed(lite, screen, kLiteX, kLiteY, lite.key);
    const gfx2d::Image& error = library.at(machines.error);
    if (clocks.error) gfx2d::draw_image_keyed(error, screen, kErrorX, kErrorY, error.key);
}

}  // namespace explode_scene

namespace {

using explode_scene::Animation;
using explode_scene::Images;

constexpr float kWhiteFadeSeconds = 0.5f;
constexpr int kExplosionX = 66, kExplosionY = 23;
constexpr int kBlastOrder = 14;

core::Cvar g_imagelib{"explode_imagelib", nullptr, 0.0f, "data/explode.zil"};
core::Cvar g_fade_time{"explode_fade_time", nullptr, 1.0f, "1.0f"};
core::Cvar g_anim_time{"explode_anim_time", nullptr, 0.125f, "0.125f"};

// The scene's one instance: its library, where its images sit, its clocks.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    std::uint8_t chara_key = 0;
    Animation animation;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

bool load() {
    Scene& s = scene();
    auto library = gfx2d::load_image_library(g_imagelib.text);
    if (!library.ok()) {
        core::log_print("explode: %s\n", library.error().c_str());
        return false;
    }
    auto images = explode_scene::find_images(library.value());
    if (!images.ok()) {
        core::log_print("explode: %s\n", images.error().c_str());
        return false;
    }
    // The coder's transparent colour is his first frame's top-left pixel.
    auto key = gfx2d::image_pixel(library.value().at(images.value().chara), 0, 0);
    if (!key.ok()) {
        core::log_print("explode: %s: %s\n", library->file_name().c_str(), key.error().c_str());
        return false;
    }
    s.library = std::move(library).value();
    s.images = images.value();
    s.chara_key = key.value();
    // Load starts every clock and frame afresh; only the event touches the
    // exploding flag.
    const bool exploding = s.animation.exploding;
    s.animation = Animation{};
    s.animation.exploding = exploding;
    return true;
}

int init(int phase) {
    if (phase == 0) {
        for (core::Cvar* cvar : {&g_imagelib, &g_fade_time, &g_anim_time}) core::cvars().add(*cvar);
        return 1;
    }
    return load() ? 1 : 0;
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    if (explode_scene::advance(s.animation, dt, g_anim_time.value)) {
        gfx2d::fade_to_white(kWhiteFadeSeconds, s.library->palette(), 0);
    }
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const Images& im = s.images;
    const Animation& a = s.animation;
    const gfx2d::Screen screen = gfx2d::screen(0);
    auto frame = [&](std::size_t base, std::int32_t n) -> const gfx2d::Image& {
        return lib.at(base + static_cast<std::size_t>(n));
    };
    gfx2d::draw_image(frame(im.explosion, a.explosion_frame), screen, kExplosionX, kExplosionY);
    explode_scene::draw_room_and_machines(lib, {im.room, im.spin, im.hex, im.lite, im.error}, a, screen);
    gfx2d::draw_image_keyed(frame(im.chara, a.chara_frame), screen, explode_scene::kCharaX, explode_scene::kCharaY,
                            s.chara_key);
}

void begin() {
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
    Scene& s = scene();
    if (s.library) gfx2d::fade_from_black(g_fade_time.value, s.library->palette());
}

void blast(int) { scene().animation.exploding = true; }

core::SyncEvent g_events[] = {
    {.order = kBlastOrder, .row = 0, .fired = 0, .parameter = 0, .handler = blast},
};

}  // namespace

core::Effect explode{
    .name = "Explode",
    .init = init,
    .shutdown = shutdown,
    .update = update,
    .afterPresent = [](float) {},
    .draw = draw,
    .begin = begin,
    .events = g_events,
    .draws_3d = false,
};

}  // namespace effects
