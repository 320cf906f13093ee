// Sirel: the CRT powers on and Sirel's face resolves out of the static; then
// the bezel settles over the tube and the face, as a warped texture, scrolls,
// rotates and zooms behind the glass. A glitch tears the status window, and
// the scene fades to black.
#include "effects/sirel.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/video.h"
#include "gfx3d/aligned_block.h"
#include "gfx3d/maths.h"
#include "gfx3d/sine_tables.h"

namespace effects {

namespace sirel_scene {

namespace {

constexpr int kScreenWidth = gfx2d::kScreenWidth;
constexpr int kScreenHeight = gfx2d::kScreenHeight;
// Names looked up in the library's table; find_images stores their positions in Images, while the
// texture and the intro frames are found by position alone.
constexpr std::string_view kScreenName = "screen-01";
constexpr std::string_view kShineName = "screen-01-shine";
constexpr std::string_view kGlitchName = "screen-01-glitch";

// The warp's fixed geometry: screen offsets of the grid's centre and the
// two ramps whose length gives each point's perspective.
constexpr int kWarpCentreX = 100, kWarpCentreY = 100;
// In compute_grid a = 600 - 8i + 8j and b = 900 - 8i + 8j, and the length of (a, b) scales each
// point. At i = j = 0 that is the root of 1,170,000, about 1082, so the top-left point's x offset
// of -100 becomes about -423 after the shift by 8.
constexpr int kRampA = 600, kRampB = 900;
constexpr int kPerspectiveShift = 8;
// The sine values are scaled down before use: by 8 for the angle, which compute_grid then uses as
// a sine index itself, and by 4 for the swing added to the unit scale.
constexpr int kAngleShift = 3, kScaleShift = 2;
// 1.0 in 16.16 fixed point: the scale with no zoom swing and no fall.
constexpr std::int32_t kUnitScale = 65536;
// The scale sinks by zoom x 0.0001 in 16.16; after one second at the default zoom speed of 300
// that is floor(300 x 0.0001 x 65536) = 1966.
constexpr double kZoomFall = 0.0001;
// A coordinate's integer part, wrapped to 0..255 by kTexelMask, picks the texel, so the texture
// tiles endlessly across the plane.
constexpr int kTexelShift = 16;
constexpr std::uint32_t kTexelMask = 0xFF;

std::string describe(const gfx2d::ImageLibrary& library, std::string_view image, std::string_view problem) {
    return library.file_name() + ": " + std::string(image) + " " + std::string(problem);
}

bool has_size(const gfx2d::Image& image, int width, int height) {
    return image.width == width && image.height == height;
}

// Formats a size as "<width> x <height>" for the error text.
std::string size_text(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Wrapping 32-bit arithmetic, as the fixed-point stepping relies on.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    // Unsigned arithmetic makes overflow defined, modulo 2^32, and the cast back gives the
    // two's-complement result; a coordinate that runs past the top wraps to the bottom, which the
    // texel lookup tolerates because it reads only bits 16 to 23.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// A step of an eighth, truncated toward zero.
std::int32_t eighth(std::int32_t from, std::int32_t to) { return wrap_sub(to, from) / kBlockSize; }

// Per-component step: map_masked uses it both down a block's left and right edges and across each
// pixel row between them.
GridPoint eighth(GridPoint from, GridPoint to) { return {eighth(from.u, to.u), eighth(from.v, to.v)}; }
GridPoint operator+(GridPoint a, GridPoint b) { return {wrap_add(a.u, b.u), wrap_add(a.v, b.v)}; }

}  // namespace

// The checks run in this order so every at() call is in range: the count first, then the texture
// and intro frames by position, then the three names, then the bezel's size. Only the first
// failure is reported.
core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    // Needs at least 13 images: the texture at 0 and the intro frames at 1 to 12.
    if (library.count() < std::size_t(1 + kIntroFrames)) {
        return core::Error{library.file_name() + ": needs the texture and " + std::to_string(kIntroFrames) +
                           " intro frames first but holds " + std::to_string(library.count()) + " images"};
    }
    if (!has_size(library.at(0), kTextureSize, kTextureSize)) {
        return core::Error{describe(library, "image 0 (the texture)", "is not " + size_text(kTextureSize, kTextureSize))};
    }
    for (int i = 1; i <= kIntroFrames; ++i) {
        if (!has_size(library.at(std::size_t(i)), kScreenWidth, kScreenHeight)) {
            return core::Error{describe(library, "image " + std::to_string(i) + " (an intro frame)",
                                        "is not " + size_text(kScreenWidth, kScreenHeight))};
        }
    }
    Images images;
    // Writes the slot only when the name is found; otherwise it passes the library's own error up
    // unchanged.
    const auto index_of = [&](std::string_view name, std::size_t& slot) -> core::Status {
        auto index = library.index_of(name);
        if (!index) return core::Error{index.error()};
        slot = index.value();
        return core::success();
    };
    // Each pair points at the Images field the found position goes into; the loop stops at the
    // first missing name.
    for (auto [name, slot] : {std::pair{kScreenName, &images.screen}, std::pair{kShineName, &images.shine},
                              std::pair{kGlitchName, &images.glitch}}) {
        if (auto found = index_of(name, *slot); !found.ok()) return core::Error{found.error()};
    }
    // Only the bezel's size is checked, because load reads its pixels at a full-screen offset and
    // builds the screen-wide mask from them; the shine and the glitch may be any size.
    if (!has_size(library.at(images.screen), kScreenWidth, kScreenHeight)) {
        std::string quoted_name = "\"";
        quoted_name += kScreenName;
        quoted_name += '"';
        return core::Error{describe(library, quoted_name, "is not " + size_text(kScreenWidth, kScreenHeight))};
    }
    return images;
}

// Pixel p sets bit p mod 8 of byte p / 8; pixel 10, for example, sets bit 2 of byte 1. The loop
// stops at the shorter of the pixels and the mask, so short input leaves the remaining bits clear.
std::array<std::uint8_t, kMaskBytes> build_mask(std::span<const std::uint8_t> pixels, std::uint8_t key) {
    std::array<std::uint8_t, kMaskBytes> mask{};
    for (std::size_t p = 0; p < pixels.size() && p / 8 < mask.size(); ++p) {
        if (pixels[p] == key) mask[p / 8] = static_cast<std::uint8_t>(mask[p / 8] | (1u << (p % 8)));
    }
    return mask;
}

// The time grows even after the intro ends, but only a running intro steps frames or claims the
// update.
bool advance_intro(Intro& intro, float dt) {
    intro.time += dt;
    if (!intro.running) return false;
    // At most one step per call, and the time restarts at zero instead of carrying the excess:
    // with dt = 0.04 the times run 0.04, 0.08, 0.12, so a frame steps on every third call and the
    // 0.02 over the limit is dropped.
    if (intro.time > kIntroFrameSeconds) {
        ++intro.frame;
        intro.time = 0.0f;
        // Frame 13 is one past the last intro image. The call that reaches it still returns true,
        // so the warp starts on the next update.
        if (intro.frame == kIntroFrames + 1) {
            intro.show_bezel = true;
            intro.running = false;
        }
    }
    return true;
}

Warp warp_from_motion(float scroll, float rotate, float zoom) {
    const std::int32_t s = core::to_int(scroll);
    const std::int32_t r = core::to_int(rotate);
    const std::int32_t z = core::to_int(zoom);
    Warp warp;
    // The scroll goes into both halves so u and v scroll together: s = 5 gives 0x00050005, which
    // compute_grid splits back into 5 and 5.
    warp.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) | (static_cast<std::uint32_t>(s) << 16));
    // The rotation index drives a sine, so the angle swings back and forth as rotate grows instead
    // of turning steadily.
    warp.angle = gfx3d::fixed_sine_lookup(r & gfx3d::kSineIndexMask).sin >> kAngleShift;
    const double fall = std::floor(double(zoom) * kZoomFall * double(kUnitScale));
    // Scale = unit + sine swing / 4 - fall: it breathes around 1.0 and sinks slowly as zoom grows.
    warp.scale = wrap_sub(wrap_add(gfx3d::fixed_sine_lookup(z & gfx3d::kSineIndexMask).sin >> kScaleShift, kUnitScale),
                          core::to_int_toward_zero(fall));
    return warp;
}

// Each grid corner, 8 pixels apart, is a screen offset stretched by its ramp length, rotated,
// shifted by the scroll and scaled, which gives a 16.16 texture coordinate.
void compute_grid(WarpGrid& grid, const Warp& warp) {
    // The low half gives u; the arithmetic shift takes the high half, with its sign, for v.
    const std::int32_t su = warp.offset & 0xFFFF;
    const std::int32_t sv = warp.offset >> 16;
    const gfx3d::SinCos rotation = gfx3d::sine_lookup(warp.angle & gfx3d::kSineIndexMask);
    for (int i = 0; i < kGridRows; ++i) {
        for (int j = 0; j < kGridColumns; ++j) {
            const int x = kBlockSize * j, y = kBlockSize * i - kWarpCentreY;
            const int a = kRampA - kBlockSize * i + kBlockSize * j;
            const int b = kRampB - kBlockSize * i + kBlockSize * j;
            // The reciprocal of the fast inverse square root is the ramp length, as accurate as
            // the fast routine allows.
            const float q = gfx3d::fast_inv_sqrt(float(a * a + b * b));
            const std::int32_t d = core::to_int(1.0f / q);
            const std::int32_t px = wrap_mul(x - kWarpCentreX, d) >> kPerspectiveShift;
            const std::int32_t py = wrap_mul(y, d) >> kPerspectiveShift;
            const std::int32_t u = wrap_add(core::to_int(float(px) * rotation.cos - float(py) * rotation.sin), su);
            const std::int32_t v = wrap_add(core::to_int(float(px) * rotation.sin + float(py) * rotation.cos), sv);
            // Rotated coordinates times the 16.16 scale give the point's texture coordinate,
            // stored row by row.
            grid[std::size_t(i * kGridColumns + j)] = {wrap_mul(u, warp.scale), wrap_mul(v, warp.scale)};
        }
    }
}

void map_masked(const WarpGrid& grid, std::span<const std::uint8_t, kTextureBytes> texture,
                std::span<const std::uint8_t, kMaskBytes> mask, std::span<std::uint8_t> screen) {
    // A buffer shorter than the screen is left untouched.
    if (screen.size() < std::size_t(gfx2d::kScreenPixels)) return;
    const auto point = [&](int row, int column) { return grid[std::size_t(row * kGridColumns + column)]; };
    for (int r = 0; r < kBlockRows; ++r) {
        // k runs from 0 to 24, so only grid columns 0 to 25 are read, placed from screen block
        // column 6 onward.
        for (int c = kFirstBlockColumn; c <= kLastBlockColumn; ++c) {
            const int k = c - kFirstBlockColumn;
            GridPoint left = point(r, k), right = point(r, k + 1);
            const GridPoint left_step = eighth(left, point(r + 1, k));
            const GridPoint right_step = eighth(right, point(r + 1, k + 1));
            for (int m = 0; m < kBlockSize; ++m) {
                // Blocks start on multiples of 8 and the width 320 is a multiple of 8, so a block
                // row's 8 pixels are exactly one mask byte, with pixel n at bit n. For r = 0, c =
                // 6, m = 0: first = 48, byte 6.
                const int first = (kBlockSize * r + m) * kScreenWidth + kBlockSize * c;
                const std::uint8_t bits = mask[std::size_t(first / 8)];
                const GridPoint step = eighth(left, right);
                GridPoint at = left;
                for (int n = 0; n < kBlockSize; ++n) {
                    // Unmasked pixels keep the framebuffer's earlier contents, but the position
                    // still steps so later pixels land in the right place.
                    if (bits & (1u << n)) {
                        const std::uint32_t column = (static_cast<std::uint32_t>(at.u) >> kTexelShift) & kTexelMask;
                        const std::uint32_t row = (static_cast<std::uint32_t>(at.v) >> kTexelShift) & kTexelMask;
                        screen[std::size_t(first + n)] = texture[row * kTextureSize + column];
                    }
                    at = at + step;
                }
                // Moves down to the next pixel row along both edges.
                left = left + left_step;
                right = right + right_step;
            }
        }
    }
}

}  // namespace sirel_scene

namespace {

using sirel_scene::Images;

constexpr float kFadeSeconds = 0.25f;
// load samples the glass colour from the bezel at the screen's centre.
constexpr int kKeyX = 160, kKeyY = 100;
constexpr int kShineX = 50, kShineY = 30;
constexpr int kGlitchX = 246, kGlitchY = 61;
constexpr std::size_t kTextureAlignment = 65536;
// Sync points for the two events below, given as order and row.
constexpr int kGlitchOrder = 9, kGlitchRow = 48;
constexpr int kFadeOrder = 10, kFadeRow = 30;

core::Cvar g_imagelib = kit::cvar("sirel_imagelib", "data/sirel.zil", "image library name");
core::Cvar g_scroll_speed = kit::cvar("sirel_scroll_speed", "120.0f", "speed for scrolling through the texture");
core::Cvar g_rotate_speed = kit::cvar("sirel_rotate_speed", "600.0f", "speed for rotating the texture");
core::Cvar g_zoom_speed = kit::cvar("sirel_zoom_speed", "300.0f", "speed for zooming the texture");
// Registered for the script's sake; nothing reads it.
core::Cvar g_imagelib2 = kit::cvar("sirel_imagelib2", "data/sirelint.zil");
core::Cvar* const kCvars[] = {&g_imagelib, &g_scroll_speed, &g_rotate_speed, &g_zoom_speed, &g_imagelib2};

// The scene's one instance.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    // The decoded 256 x 256 texture, filled by load and read through texture_of.
    gfx3d::AlignedBlock texture;
    std::array<std::uint8_t, sirel_scene::kMaskBytes> mask{};
    gfx2d::PaletteData palette{};  // the library's, with the glass colour made black
    std::uint8_t key = 0;
    // Chooses which picture draw shows; draw clears show_bezel after its one use.
    sirel_scene::Intro intro;
    // Set by the glitch event and cleared only by rewind.
    bool glitch = false;
    // Motion accumulators: begin zeroes them, and update grows them once the intro is over.
    float scroll = 0, rotate = 0, zoom = 0;
    sirel_scene::WarpGrid grid{};
};

Scene& scene() { static Scene instance; return instance; }

// A fixed-size view of the texture block, meaningful only after load has filled it.
std::span<const std::uint8_t, sirel_scene::kTextureBytes> texture_of(const Scene& s) {
    return std::span<const std::uint8_t, sirel_scene::kTextureBytes>(
        reinterpret_cast<const std::uint8_t*>(s.texture.get()), sirel_scene::kTextureBytes);
}

// The intro from its first frame, running, no glitch; begin sets the
// motion back.
void rewind() {
    Scene& s = scene();
    s.intro = sirel_scene::Intro{};
    s.glitch = false;
}

core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_imagelib.text, sirel_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    // Every step that can fail comes before the scene is touched, so a failed load leaves the
    // previous state whole.
    auto texture = gfx3d::aligned_allocate(sirel_scene::kTextureBytes, kTextureAlignment);
    if (!texture) return core::Error{texture.error()};
    const gfx2d::ImageLibrary& lib = loaded->library;
    const std::vector<std::uint8_t> texels = gfx2d::decode_image(lib.at(0));
    std::copy(texels.begin(), texels.end(), reinterpret_cast<std::uint8_t*>(texture.value().get()));
    const std::vector<std::uint8_t> bezel = gfx2d::decode_image(lib.at(loaded->images.screen));
    // Pixel (160, 100) is at 100 x 320 + 160 = 32160 in the decoded bezel.
    s.key = bezel[std::size_t(kKeyY * gfx2d::kScreenWidth + kKeyX)];
    s.mask = sirel_scene::build_mask(bezel, s.key);
    std::copy(lib.palette().begin(), lib.palette().end(), s.palette.begin());
    // Zeroes the key's three components, so glass the texture leaves uncovered shows black; key 17
    // would clear entries 51 to 53.
    for (int component = 0; component < 3; ++component) s.palette[std::size_t(3 * s.key + component)] = 0;
    s.texture = std::move(texture).value();
    s.images = loaded->images;
    s.library = std::move(loaded->library);
    // Restarts the intro for the newly loaded scene.
    rewind();
    return core::success();
}

// With the library gone, update does nothing and draw shows black until the next load.
void shutdown() {
    Scene& s = scene();
    s.library.reset();
    s.texture.reset();
}

void update(float dt) {
    Scene& s = scene();
    // While the intro runs its clock claims the update, and the motion and the grid stay still.
    if (!s.library || sirel_scene::advance_intro(s.intro, dt)) return;
    s.scroll += dt * g_scroll_speed.value;
    s.rotate += dt * g_rotate_speed.value;
    s.zoom += dt * g_zoom_speed.value;
    sirel_scene::compute_grid(s.grid, sirel_scene::warp_from_motion(s.scroll, s.rotate, s.zoom));
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const gfx2d::Screen screen = gfx2d::screen(0);
    const gfx2d::Image& shine = lib.at(s.images.shine);
    if (s.intro.show_bezel) {
        // Once: the bezel over the last intro frame, whose picture stays in
        // the glass until the texture first covers it.
        gfx2d::draw_image_keyed(lib.at(s.images.screen), screen, 0, 0, s.key);
        // draw changes the scene here, which is why it takes the scene as non-const.
        s.intro.show_bezel = false;
        return;
    }
    // After the intro the texture goes straight into the framebuffer under the mask; pixels
    // outside it keep the bezel drawn earlier.
    if (s.intro.frame == sirel_scene::kIntroFrames + 1) {
        sirel_scene::map_masked(s.grid, texture_of(s), s.mask, {gfx2d::framebuffer(0), gfx2d::kScreenPixels});
        if (s.glitch) gfx2d::draw_image(lib.at(s.images.glitch), screen, kGlitchX, kGlitchY);
    } else {
        // Intro frames are drawn whole, by position: frame 1 is image 1.
        gfx2d::draw_image(lib.at(std::size_t(s.intro.frame)), screen, 0, 0);
    }
    // The shine is keyed on its own colour and drawn last, over the intro and the warp alike.
    gfx2d::draw_image_keyed(shine, screen, kShineX, kShineY, shine.key);
}

void begin() {
    Scene& s = scene();
    // Motion restarts on each begin, not on rewind.
    s.scroll = s.rotate = s.zoom = 0.0f;
    // Schedules the copy with the glass colour made black, not the library's palette.
    if (s.library) gfx2d::schedule_palette(s.palette);
    gfx2d::clear_buffer(gfx2d::framebuffer(0), 0);
}

// The flag stays set, so the glitch image is drawn every frame after the event until a rewind.
void glitch(int) { scene().glitch = true; }

void fade(int) {
    Scene& s = scene();
    if (s.library) gfx2d::fade_to_black(kFadeSeconds, s.palette, 0);
}

// Each handler fires when its order and row are reached; neither handler reads the parameter.
core::SyncEvent g_events[] = {
    {.order = kGlitchOrder, .row = kGlitchRow, .fired = 0, .parameter = 0, .handler = glitch},
    {.order = kFadeOrder, .row = kFadeRow, .fired = 0, .parameter = 0, .handler = fade},
};

const kit::Setup kSetup{.effect = &sirel, .cvars = kCvars, .load = load};

}  // namespace

core::Effect sirel{
    .name = "Sirel",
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
