// Tun3d: a flight through a textured data tunnel. The camera follows a
// looping node and looks one second ahead; each camera key has its own set of
// tunnel triangles that can be seen from it ("data/tunvis.bin"), drawn far to
// near, textured and dimmed with distance through the lighting table, so the
// tunnel is bright at the edges of the picture and black at its far end. The
// event ends the flight in a white flash, after which the Earth shows through
// the tunnel's end.
#include "effects/tun3d.h"

#include <optional>
#include <string>
#include <vector>

#include "effects/kit.h"
#include "gfx2d/fade.h"
#include "gfx2d/video.h"
#include "gfx3d/depth_shade.h"
#include "gfx3d/pipeline.h"
#include "gfx3d/visibility_file.h"

namespace effects {

namespace tun3d_scene {

namespace {

constexpr int kTextureSide = 256;

core::Status check_plain(const gfx2d::ImageLibrary& library, std::size_t index, int width, int height) {
    const gfx2d::Image& image = library.at(index);
    if (image.run_length() || image.width != width || image.height != height) {
        return core::Error{library.file_name() + ": \"" + std::string(image.name) + "\" is not plain " +
                           std::to_string(width) + " x " + std::to_string(height)};
    }
    return core::success();
}

}  // namespace

core::Result<Images> find_images(const gfx2d::ImageLibrary& library) {
    Images images;
    const kit::WantedImage wanted[] = {
        {"tunnel-tex", &images.texture}, {"lighting_lut", &images.lut}, {"earth-proj", &images.earth}};
    if (auto found = kit::find_images(library, wanted); !found) return core::Error{found.error()};
    for (const auto& [index, width, height] :
         {std::tuple{images.texture, kTextureSide, kTextureSide}, std::tuple{images.lut, kTextureSide, kTextureSide},
          std::tuple{images.earth, gfx2d::kScreenWidth, gfx2d::kScreenHeight}}) {
        if (auto plain = check_plain(library, index, width, height); !plain) return core::Error{plain.error()};
    }
    return images;
}

bool advance_flash(Flash& flash) {
    if (!flash.requested) return false;
    if (!flash.started) {
        flash.started = true;
        return true;
    }
    flash.background = true;
    return false;
}

void fly(gfx3d::Node& node, float dt, float speed, gfx3d::Matrix4& view) {
    gfx3d::advance_node(node, dt * speed);
    const gfx3d::Vector3 eye = gfx3d::node_position(node);
    const gfx3d::Vector3 target = gfx3d::node_position_at(node, node.t + kTun3dLookAhead);
    gfx3d::look_at(view, eye, target);
}

}  // namespace tun3d_scene

namespace {

using tun3d_scene::Flash;
using tun3d_scene::Images;

constexpr float kFadeInSeconds = 1.0f;
constexpr float kFlashSeconds = 0.5f;
constexpr int kCullInside = 1;
// The table's name is fixed: it belongs to the tunnel, not to a setting.
constexpr const char* kVisibilityFile = "data/tunvis.bin";

core::Cvar g_images = kit::cvar("tun3d_images", "data/tunnel.zil");
core::Cvar g_model = kit::cvar("tun3d_model", "data/tunnel.zmd");  // registered only: the table replaces it
core::Cvar g_cameraanim = kit::cvar("tun3d_cameraanim", "data/tunnel.zua");
core::Cvar g_campos_node = kit::cvar("tun3d_campos_node", kTun3dCameraNode);
core::Cvar g_speed = kit::cvar("tun3d_speed", "1.0f");
core::Cvar* const kCvars[] = {&g_images, &g_model, &g_cameraanim, &g_campos_node, &g_speed};

struct Scene {
    std::optional<gfx2d::ImageLibrary> library;
    Images images;
    gfx3d::AnimationSet camera;
    gfx3d::Node* node = nullptr;  // in `camera`
    gfx3d::VisibilityTable table;
    std::vector<gfx3d::ScreenVertex> screen;  // one per vertex of the largest entry allowed
    gfx3d::Matrix4 view;
    Flash flash;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

// The set of the node's current key; the loop never makes the last key
// current, and every key has an entry.
const gfx3d::VisibilitySet& current_set(const Scene& s) { return s.table.entry(s.node->c); }

core::Status load() {
    Scene& s = scene();
    auto loaded = kit::load_library(g_images.text, tun3d_scene::find_images);
    if (!loaded) return core::Error{loaded.error()};

    auto camera = gfx3d::load_animation(g_cameraanim.text);
    if (!camera) return core::Error{camera.error()};
    s.camera = std::move(camera).value();
    s.node = gfx3d::find_node(s.camera, g_campos_node.text);
    if (s.node == nullptr) return core::Error{g_cameraanim.text + ": no node \"" + g_campos_node.text + "\""};

    auto table = gfx3d::load_visibility(kVisibilityFile, s.node->keys.size());
    if (!table) return core::Error{table.error()};
    s.table = std::move(table).value();

    gfx3d::set_node_flags(*s.node, gfx3d::kNodeLoop);
    s.screen.assign(gfx3d::kMaxVisibleVertices, {});
    s.library = std::move(loaded->library);
    s.images = loaded->images;
    return core::success();
}

void shutdown() {
    Scene& s = scene();
    s.library.reset();
    s.node = nullptr;
    s.camera = {};
    s.table = {};
    s.screen = {};
}

void update(float dt) {
    Scene& s = scene();
    if (!s.library) return;
    tun3d_scene::fly(*s.node, dt, g_speed.value, s.view);
    // The scale is whatever the last 3D frame left: the draw sets it only
    // after beginning its frame, which puts it back to the default.
    gfx3d::transform_depth_shaded(current_set(s).vertices, s.view, gfx3d::render_state().projection_scale, s.screen);
    if (tun3d_scene::advance_flash(s.flash)) gfx2d::fade_from_white(kFlashSeconds, s.library->palette(), 0);
}

void draw() {
    Scene& s = scene();
    if (!s.library) return draw_black();
    std::uint8_t* frame = gfx2d::framebuffer(0);
    if (s.flash.background) {
        gfx2d::copy_screen(s.library->at(s.images.earth).data.data(), frame);
    } else {
        gfx2d::clear_buffer(frame, 0);
    }
    gfx3d::set_cull_sign(kCullInside);
    gfx3d::begin_3d_frame(gfx3d::Framebuffer(frame, gfx2d::kScreenPixels));
    gfx3d::set_projection_scale(kTun3dProjectionScale);
    gfx3d::draw_depth_shaded(current_set(s).triangles, s.screen);
    gfx3d::end_3d_frame();
}

void begin() {
    Scene& s = scene();
    if (!s.library) return;
    gfx3d::clear_zbuffer();
    // Both are checked at 256 x 256 at load, which is all the setters refuse.
    (void)gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, s.library->at(s.images.texture).data);
    (void)gfx3d::set_colour_table(s.library->at(s.images.lut).data);
    gfx3d::reset_node(*s.node);
    gfx3d::identity(s.view);
    gfx2d::fade_from_white(kFadeInSeconds, s.library->palette(), 0);
}

void request_flash(int) { scene().flash.requested = true; }

// The flash's flags are raised once per showing; begin leaves them.
void rewind() { scene().flash = Flash{}; }

constexpr int kFlashOrder = 6, kFlashRow = 0;

core::SyncEvent g_events[] = {
    {.order = kFlashOrder, .row = kFlashRow, .fired = 0, .parameter = 0, .handler = request_flash},
};

const kit::Setup kSetup{.effect = &tun3d, .cvars = kCvars, .load = load};

}  // namespace

core::Effect tun3d{
    .name = "Tun3d",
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
