// Explode: the room with Sirel's machines running; on the beat a blast goes
// up outside the window, the coder flinches and everything fades to white.
#include "effects/explode.h"

#include <optional>

#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/video.h"

namespace effects {

namespace explode_scene {

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    const kit::WantedImage own[] = {
        {"room-explo-00", &images.explosion, room_model::kExplosionFrames},
        {"room-chara-17", &images.chara, room_model::kCharaFrames},
    };
    const auto flat = room_model::wanted_images(images);
    if (auto found = kit::find_images(library, flat); !found) return core::Error{found.error()};
    if (auto found = kit::find_images(library, own); !found) return core::Error{found.error()};
    return images;
}

}  // namespace explode_scene

namespace {

using explode_scene::Images;
using room_model::Animation;

constexpr float kWhiteFadeSeconds = 0.5f;
constexpr int kExplosionX = 66, kExplosionY = 23;
constexpr int kBlastOrder = 14;

core::Cvar g_imagelib = kit::cvar("explode_imagelib", "data/explode.zil");
core::Cvar g_fade_time = kit::cvar("explode_fade_time", "1.0f");
core::Cvar g_anim_time = kit::cvar("explode_anim_time", "0.125f");
core::Cvar* const kCvars[] = {&g_imagelib, &g_fade_time, &g_anim_time};

// The scene's one instance: its library, where its images sit, its clocks.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    std::uint8_t chara_key = 0;
    Animation animation;
};

Scene& scene() { static Scene instance; return instance; }

core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_imagelib.text, explode_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    // The coder's transparent colour is his first frame's top-left pixel.
    auto key = gfx2d::corner_key(loaded->library, loaded->images.chara);
    if (!key) return core::Error{key.error()};
    s.library = std::move(loaded->library);
    s.images = loaded->images;
    s.chara_key = key.value();
    // Load starts every clock and frame afresh; only the event touches the
    // exploding flag.
    const bool exploding = s.animation.exploding;
    s.animation = Animation{};
    s.animation.exploding = exploding;
    return core::success();
}

void shutdown() { scene().library.reset(); }

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    if (room_model::advance(s.animation, dt, g_anim_time.value)) {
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
    room_model::draw_room_and_machines(lib, im, a, screen);
    gfx2d::draw_image_keyed(frame(im.chara, a.chara_frame), screen, room_model::kCharaX, room_model::kCharaY,
                            s.chara_key);
}

void begin() {
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
    Scene& s = scene();
    if (s.library) gfx2d::fade_from_black(g_fade_time.value, s.library->palette());
}

void blast(int) { scene().animation.exploding = true; }

// Every clock and frame, and the flag the blast raised, start afresh.
void rewind() { scene().animation = Animation{}; }

core::SyncEvent g_events[] = {
    {.order = kBlastOrder, .row = 0, .fired = 0, .parameter = 0, .handler = blast},
};

const kit::Setup kSetup{.effect = &explode, .cvars = kCvars, .load = load};

}  // namespace

core::Effect explode{
    .name = "Explode",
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
