// Land: a map screen. A contour map scrolls behind a rising instrument strip;
// over them a small terrain heaves and rocks, drawn as contour lines only:
// it is filled with Gouraud-shaded height colours, and the mask table lets
// only the few reserved band colours through.
#include "effects/land.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/compat.h"
#include "core/convert.h"
#include "core/float_maths.h"
#include "core/log.h"
#include "effects/kit.h"
#include "gfx2d/blit.h"
#include "gfx2d/fade.h"
#include "gfx2d/video.h"
#include "gfx3d/noise.h"
#include "gfx3d/pipeline.h"

namespace effects {

namespace land_scene {

namespace {

// One contour colour written into the palette: `count` entries from
// `first`, `stride` apart.
struct ContourRow {
    // Palette index of the first entry written; its red byte sits at three times the index.
    int first;
    int count;
    // Index step between entries: 16 for the per-group bands, 1 for the cyan run.
    int stride;
    std::uint8_t r, g, b;
};

// In the order they are written: the dark-light-dark band of each group of
// 16, then the cyan band over group 3 (182 to 186), which overwrites the
// grey entries there.
constexpr ContourRow kContourRows[] = {
    {kContourFirst, kContourBands, kContourStride, 9, 10, 11},
    {kContourFirst + 1, kContourBands, kContourStride, 36, 40, 44},
    {kContourFirst + 2, kContourBands, kContourStride, 9, 10, 11},
    {kContourCyanFirst, 1, 1, 5, 31, 31},
    {kContourCyanFirst + 1, 3, 1, 11, 63, 62},
    {kContourCyanFirst + kContourCyanWidth - 1, 1, 1, 5, 31, 31},
};

// The grid spans -0.2 to 0.2 in x and z, 0.4 units square.
constexpr float kGridHalfSize = 0.2f;
// 15, so i / 15 maps columns 0..15 onto 0..1.
constexpr float kGridLast = float(kGridSide - 1);
// 1/15 as the noise is sampled, rounded to five places.
constexpr float kNoiseStep = 0.06667f;
constexpr float kHeightScale = 0.64f;  // 0.8, twice
constexpr float kHeightQuarter = 0.125f;
constexpr float kHeightToY = 2.0f;
constexpr float kHeightToColour = 1020.0f;  // 4 x 255
// 128 plus at most 127 keeps every height colour within 128..255.
constexpr int kMaxColourStep = 127;

// The intro clock stops here: at 10 rows per second the background has scrolled 20 rows, and the
// strip has risen 10.
constexpr float kIntroSeconds = 2.0f;
// From 0 the gain reaches full height after 2 s.
constexpr float kGainPerSecond = 0.5f;
constexpr float kASpeed = 0.5f;
constexpr float kBSpeed = 0.25f;
// One swing of the rock wave takes 9 s (360 / 40).
constexpr float kRockDegreesPerSecond = 40.0f;
// With the wave in -1..1 the y angle runs from -20 to 40 and the x angle from 20 to 40.
constexpr float kRockY = 30.0f, kRockYBias = 10.0f;
constexpr float kRockX = 10.0f, kRockXBias = 30.0f;
constexpr float kFullTurn = 360.0f;
// The phase passes 100 degrees after 2.5 s at 40 degrees per second.
constexpr float kTranslationStartPhase = 100.0f;

// Corrects by one turn only, which covers the rock angles: a y angle of -20 becomes 340.
float wrap_once(float degrees) {
    if (degrees < 0.0f) return degrees + kFullTurn;
    if (degrees >= kFullTurn) return degrees - kFullTurn;
    return degrees;
}

// p = 0 gives from and p = 1 gives to; advance keeps p within 0..1.
gfx3d::Vector3 mix(const gfx3d::Vector3& from, const gfx3d::Vector3& to, float p) {
    return {(1.0f - p) * from.x + p * to.x, (1.0f - p) * from.y + p * to.y, (1.0f - p) * from.z + p * to.z};
}

}  // namespace

// Index i sets bytes 3i to 3i + 2; the first row writes entries 134, 150 and on up to 246, whose
// bytes are 738 to 740.
void apply_contour_palette(std::span<std::uint8_t, gfx2d::kPaletteBytes> palette) {
    for (const ContourRow& row : kContourRows) {
        for (int n = 0; n < row.count; ++n) {
            const auto at = static_cast<std::size_t>(3 * (row.first + n * row.stride));
            palette[at] = row.r;
            palette[at + 1] = row.g;
            palette[at + 2] = row.b;
        }
    }
}

// Every index a contour row touches is zeroed, so an entry written twice (182 to 184) is just
// zeroed twice, and the row order does not matter here.
std::array<std::uint8_t, 256> make_mask_table() {
    std::array<std::uint8_t, 256> mask;
    mask.fill(1);
    for (const ContourRow& row : kContourRows) {
        for (int n = 0; n < row.count; ++n) mask[static_cast<std::size_t>(row.first + n * row.stride)] = 0;
    }
    return mask;
}

void build_grid(gfx3d::Mesh& mesh) {
    mesh.draw_mode = kTerrainDrawMode;
    // 256 vertices and 450 triangles; the last argument asks for no edge array.
    gfx3d::create_mesh_arrays(mesh, kGridVertices, kGridTriangles, 0);
    for (int j = 0; j < kGridSide; ++j) {
        for (int i = 0; i < kGridSide; ++i) {
            const auto k = static_cast<std::size_t>(kGridSide * j + i);
            gfx3d::ModelVertex& v = mesh.vertices[k];
            // Vertex k = 16 j + i is row j, column i; i = 15 gives (2 * 15 / 15 - 1) * 0.2 = 0.2,
            // the far edge.
            v.position = {(2.0f * float(i) / kGridLast - 1.0f) * kGridHalfSize, 0.0f,
                          (2.0f * float(j) / kGridLast - 1.0f) * kGridHalfSize};
            v.u = float(i) / kGridLast;
            v.v = float(j) / kGridLast;
            v.colour = kBaseColour;
            // The u and v set here are the only ones the screen vertices get: compute_heights
            // changes only y and colour.
            mesh.screen_vertices[k].u = v.u;
            mesh.screen_vertices[k].v = v.v;
        }
    }
    std::size_t t = 0;
    // Each cell splits along its diagonal k to k + 17, giving 15 x 15 cells x 2 = 450 triangles,
    // which fills the array exactly; indices reach 255 at most and fit 16 bits.
    for (int j = 0; j + 1 < kGridSide; ++j) {
        for (int i = 0; i + 1 < kGridSide; ++i) {
            const auto k = static_cast<std::uint16_t>(kGridSide * j + i);
            const auto right = static_cast<std::uint16_t>(k + 1);
            const auto below = static_cast<std::uint16_t>(k + kGridSide);
            const auto diagonal = static_cast<std::uint16_t>(below + 1);
            mesh.triangles[t++].index = {k, right, diagonal};
            mesh.triangles[t++].index = {k, diagonal, below};
        }
    }
}

std::uint8_t height_colour(float h) {
    // The low byte is taken before the cap, so a product past 255 wraps: 300 gives 44 and colour
    // 172, while h = 0.1 gives 102 and colour 230.
    const auto step = static_cast<unsigned>(core::to_int(kHeightToColour * h)) & 0xFFu;
    return static_cast<std::uint8_t>(kBaseColour + std::min<unsigned>(step, kMaxColourStep));
}

// The noise is sampled at 1/15 steps, so x and z run 0 to 1 across the grid; gain 0 gives y 0 and
// colour 128 everywhere, the flat grid the load builds.
void compute_heights(gfx3d::Mesh& mesh, float a, float b, float gain) {
    for (int j = 0; j < kGridSide; ++j) {
        for (int i = 0; i < kGridSide; ++i) {
            const float x = float(i) * kNoiseStep;
            const float z = float(j) * kNoiseStep;
            const float n4 = gfx3d::noise4(x, z, a, b);
            const float n2 = gfx3d::noise2(x, b);
            // With n2 = 1, n4 = 1 and gain 1: 1 x 0.64 x 2 x 0.125 = 0.16, so y is 0.32 and 1020 x
            // 0.16 = 163 is capped to colour 255.
            const float h = (0.5f * n2 + 0.5f) * kHeightScale * (n4 + 1.0f) * kHeightQuarter * gain;
            gfx3d::ModelVertex& v = mesh.vertices[static_cast<std::size_t>(kGridSide * j + i)];
            v.position.y = kHeightToY * h;
            v.colour = height_colour(h);
        }
    }
}

bool advance(Motion& m, float dt, const Timing& timing) {
    // The proj timer counts down from 0, so the first update already steps the frame to 1.
    m.proj_timer -= dt;
    if (m.proj_timer <= 0.0f) {
        if (++m.proj_frame == kProjFrames) m.proj_frame = 0;
        // Reset to a full frame time; any overshoot below zero is dropped, not carried.
        m.proj_timer = timing.proj_frame_time;
    }

    m.gain = std::clamp(m.gain + kGainPerSecond * dt, 0.0f, 1.0f);
    m.a += kASpeed * dt;
    m.b += kBSpeed * dt;
    // A dt of 0 leaves both offsets unchanged, so update skips the height pass.
    const bool moved = m.a != m.last_a || m.b != m.last_b;
    m.last_a = m.a;
    m.last_b = m.b;

    m.phase += kRockDegreesPerSecond * dt;
    // At phase 90 the wave is 1, giving angles (40, 40, 0); at 270 it is -1, giving (20, 340, 0)
    // after wrapping.
    const float wave = core::sine(m.phase * gfx3d::kDegreesToRadians);
    m.angles = {wrap_once(kRockX * wave + kRockXBias), wrap_once(kRockY * wave + kRockYBias), 0.0f};

    // A latch: only a new Motion from rewind or load clears it, and draw shows the proj frame and
    // terrain only once it is set.
    if (m.phase > kTranslationStartPhase) m.translating = 1;
    if (m.translating) {
        // done_share(dt, length) is dt / length: with a 1 s move and dt 0.02 the move takes 50
        // updates; a length of 0 or below gives 1, finishing at once.
        m.progress = std::clamp(m.progress + kit::done_share(dt, timing.translation_time), 0.0f, 1.0f);
        m.translation = mix(kTranslationStart, kTranslationEnd, m.progress);
    }

    // Capped at 2 s, which stops the background scroll and the strip rise in draw.
    m.clock = std::min(m.clock + dt, kIntroSeconds);
    return moved;
}

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    const std::string& file = library.file_name();
    const gfx2d::Image* background = library.find("contour-bg");
    if (!background) return core::Error{file + ": no image \"contour-bg\""};
    if (background->run_length() || background->width != gfx2d::kScreenWidth ||
        background->height < kBackgroundMinRows) {
        return core::Error{file + ": \"contour-bg\" must be plain, " + std::to_string(gfx2d::kScreenWidth) +
                           " wide and at least " + std::to_string(kBackgroundMinRows) + " rows high"};
    }
    // 2 + 9 = 11 images: the background's slot aside, index 1 is the strip and 2 to 10 the proj
    // frames.
    const std::size_t needed = kFirstProjImage + kProjFrames;
    if (library.count() < needed) {
        // The first absent index is the count, but never below the strip's: a table of 5 reports
        // image 5, proj frame 4 of 9; a table of 1 reports the strip.
        const std::size_t missing = std::max(library.count(), kStripImage);
        const std::string what = missing == kStripImage
                                     ? "the strip"
                                     : "proj frame " + std::to_string(missing - kFirstProjImage + 1) + " of " +
                                           std::to_string(kProjFrames);
        return core::Error{file + ": no image " + std::to_string(missing) + " (" + what + "); the table holds " +
                           std::to_string(library.count())};
    }
    // The strip's top-left pixel gives the key colour that draw leaves out when it draws the strip
    // keyed.
    auto key = gfx2d::corner_key(library.at(kStripImage));
    if (!key.ok()) return core::Error{file + ": the strip (image 1): " + key.error()};
    Images images;
    // The position is the found pointer's offset into the library's image array.
    images.background = static_cast<std::size_t>(background - library.images().data());
    images.strip_key = key.value();
    return images;
}

}  // namespace land_scene

namespace {

using land_scene::Motion;

constexpr const char* kLibraryName = "data/land.zil";
constexpr float kWhiteFadeSeconds = 1.0f;
constexpr float kBackgroundRowsPerSecond = 10.0f;
constexpr float kStripRisePerSecond = 5.0f;
// The strip starts 32 rows below its bottom-aligned place and rises 10, so 22 of its rows stay
// below the screen at the end.
constexpr int kStripHiddenRows = 32;
constexpr int kProjX = 130, kProjY = 105;
constexpr std::uint16_t kFadeOutOrder = 13, kFadeOutRow = 44;

core::Cvar g_proj_anim_time = kit::cvar("land_proj_anim_time", "0.1f", "time per proj anim frame");
core::Cvar g_fade_out_time = kit::cvar("land_fade_out_time", "0.5f", "fade out time at end");
core::Cvar g_translation_time = kit::cvar("land_translation_anim_time", "1.0f", "time for translation animation");
core::Cvar* const kCvars[] = {&g_proj_anim_time, &g_fade_out_time, &g_translation_time};

// The scene's one instance: its library with the palette it shows, the mask
// table, the terrain and its motion.
struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    land_scene::Images images;
    // The library's palette with the contour colours written over it; begin and fade_out fade to
    // and from this copy.
    std::array<std::uint8_t, gfx2d::kPaletteBytes> palette{};
    // Empty until a load succeeds, so begin installs no table before then.
    std::optional<std::array<std::uint8_t, 256>> mask;
    gfx3d::Mesh terrain;
    Motion motion;
};

Scene& scene() { static Scene instance; return instance; }

core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(kLibraryName, land_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};
    s.library = std::move(loaded->library);
    s.images = loaded->images;
    // The copy comes first so the contour colours land on the library's palette, not the other way
    // round.
    core::copy_all(s.library->palette(), s.palette.begin());
    land_scene::apply_contour_palette(s.palette);
    s.mask = land_scene::make_mask_table();
    land_scene::build_grid(s.terrain);
    // A fresh motion matches the flat grid just built: offsets 0 and gain 0.
    s.motion = Motion{};
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    gfx3d::free_mesh(s.terrain);
    s.library.reset();
    s.mask.reset();
}

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    Motion& m = s.motion;
    // Heights are recomputed only when the offsets moved; the transform below runs every frame
    // because the angles and translation change with it.
    if (land_scene::advance(m, dt, {g_proj_anim_time.value, g_translation_time.value})) {
        land_scene::compute_heights(s.terrain, m.a, m.b, m.gain);
    }
    gfx3d::Matrix4 matrix;
    gfx3d::rotation_translation(matrix, m.angles, m.translation);
    gfx3d::transform_mesh(s.terrain, matrix);
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    const gfx2d::ImageLibrary& lib = *s.library;
    const Motion& m = s.motion;
    const gfx2d::Screen screen = gfx2d::screen(0);

    // The floor of a non-negative value: the same in every conversion mode.
    const int row = static_cast<int>(std::floor(kBackgroundRowsPerSecond * m.clock));
    const gfx2d::Image& background = lib.at(s.images.background);
    core::copy_all(background.data.subspan(static_cast<std::size_t>(row) * gfx2d::kScreenWidth, screen.size()),
                      screen.begin());

    const gfx2d::Image& strip = lib.at(land_scene::kStripImage);
    const int rise = static_cast<int>(std::floor(kStripRisePerSecond * m.clock));
    // y = 200 - height + 32 - rise; with the full rise of 10 it is 200 - height + 22.
    gfx2d::draw_image_keyed(strip, screen, 0, gfx2d::kScreenHeight - strip.height + kStripHiddenRows - rise,
                            s.images.strip_key);

    if (!m.translating) return;
    // Drawn before the terrain, so the terrain's contour lines go over it where they cross.
    gfx2d::draw_image(lib.at(land_scene::kFirstProjImage + static_cast<std::size_t>(m.proj_frame)), screen, kProjX,
                      kProjY);
    // The 3D pass draws straight into the same screen memory the 2D images were drawn into.
    gfx3d::begin_3d_frame(gfx3d::Framebuffer(screen.data(), gfx2d::kScreenPixels));
    gfx3d::draw_mesh(s.terrain);
    gfx3d::end_3d_frame();
}

void begin() {
    Scene& s = scene();
    // The cull sign is set even when nothing is loaded.
    gfx3d::set_cull_sign(0);
    if (!s.library || !s.mask) return;
    // A refused mask table is only logged; the fade from white still runs.
    if (auto status = gfx3d::set_mask_table(*s.mask); !status.ok()) core::log_print("land: %s\n", status.error().c_str());
    gfx2d::fade_from_white(kWhiteFadeSeconds, s.palette, 0);
}

// The flight, its clocks and the flags its events raised start afresh.
void rewind() { scene().motion = Motion{}; }

void fade_out(int) {
    Scene& s = scene();
    // Fades to black from the scene's palette, the one with the contour colours.
    if (s.library) gfx2d::fade_to_black(g_fade_out_time.value, s.palette, 0);
}

core::SyncEvent g_events[] = {
    {.order = kFadeOutOrder, .row = kFadeOutRow, .fired = 0, .parameter = 0, .handler = fade_out},
};

const kit::Setup kSetup{.effect = &land, .cvars = kCvars, .load = load};

}  // namespace

core::Effect land{
    .name = "Land",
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
