// The flat's machines: their images, their clocks and drawing them.
#include "effects/room_model.h"

namespace effects::room_model {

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

}  // namespace

std::array<kit::WantedImage, 6> wanted_images(Images& images) {
    return {{
        {"room-sirel", &images.room},
        {"room-sirel-error", &images.error},
        {"room-sirel-hex-01", &images.hex, kHexFrames},
        {"room-sirel-lite", &images.lite},
        {"room-sirel-spin-01", &images.spin, kSpinFrames},
        {"room-city-64c", &images.city},
    }};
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

void draw_room_and_machines(const gfx2d::ImageLibrary& library, const Images& images, const Animation& clocks,
                            gfx2d::Screen screen) {
    constexpr int kSpinX = 208, kSpinY = -1;
    constexpr int kHexX = 34, kHexY = 90;
    constexpr int kLiteX = 206, kLiteY = 100;
    constexpr int kErrorX = 78, kErrorY = 104;
    auto frame = [&](std::size_t base, std::int32_t n) -> const gfx2d::Image& {
        return library.at(base + static_cast<std::size_t>(n));
    };
    const gfx2d::Image& room = library.at(images.room);
    gfx2d::draw_image_keyed(room, screen, gfx2d::centred_x(room), gfx2d::centred_y(room), room.key);
    gfx2d::draw_image_keyed(frame(images.spin, clocks.spin_frame), screen, kSpinX, kSpinY,
                            library.at(images.spin).key);
    gfx2d::draw_image_keyed(frame(images.hex, clocks.hex_frame), screen, kHexX, kHexY, library.at(images.hex).key);
    const gfx2d::Image& lite = library.at(images.lite);
    if (clocks.light) gfx2d::draw_image_keyed(lite, screen, kLiteX, kLiteY, lite.key);
    const gfx2d::Image& error = library.at(images.error);
    if (clocks.error) gfx2d::draw_image_keyed(error, screen, kErrorX, kErrorY, error.key);
}

}  // namespace effects::room_model
