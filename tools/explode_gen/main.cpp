// zu-art-explode: writes "explode.zil" for the Explode scene.
//
// Stored order (each animation's frames follow its base, as the scene
// addresses them by position):
//   room-sirel                      the flat, window keyed       run-length
//   room-sirel-error                the error panel               run-length
//   room-sirel-hex-01 .. -07        the CRT's hex read-out        run-length
//   room-sirel-lite                 the alarm lamp, lit           run-length
//   room-sirel-spin-01 .. -12       the tape reel turning         run-length
//   room-city-64c                   the city (loaded, not drawn)  run-length
//   room-explo-00 .. -07            the view through the window   run-length
//   room-chara-17 .. -23            the coder: idle, then the     run-length (his key, the
//                                   start, the turn, the shield   top-left pixel, is decoded)
// The palette is the room palette (tools/room/palette.h): the scene fades it
// in from black and, four blast frames in, to white.
#include <cstdio>
#include <string>
#include <vector>

#include "explosion.h"
#include "tools/artkit/artkit.h"
#include "tools/room/city.h"
#include "tools/room/coder.h"
#include "tools/room/flat.h"
#include "tools/room/layout.h"
#include "tools/room/machines.h"
#include "tools/room/palette.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

constexpr int kReactionFrames = 7;
constexpr int kCharaFirstNumber = 17;

// The coder's reaction: frame 0 at the keyboard in the CRT's light; the
// flash lights him from the window as he starts (1), turns away (2, 3) and
// throws his arms up before his face (4 to 6, held). The light brightens
// with the blast.
std::vector<room::Pose> reaction() {
    const artkit::Vec3 blast{0.15f, -0.85f, -0.5f};
    using room::Arm;
    std::vector<room::Pose> poses;
    poses.push_back(room::idle_pose());
    poses.push_back({.rise = 3, .head_turn = -0.1f, .head_drop = -1,
                     .left = Arm{{24, 52}, {29, 57}}, .right = Arm{{56, 50}, {49, 56}}, .light = blast, .ambient = 0.2f, .rim = true});
    poses.push_back({.rise = 3, .sway = 1, .head_turn = 0.4f, .head_drop = -2,
                     .left = Arm{{24, 52}, {29, 56}}, .right = Arm{{57, 40}, {52, 28}, -2}, .light = blast, .ambient = 0.15f, .rim = true});
    poses.push_back({.rise = 2, .sway = 2, .head_turn = 0.8f,
                     .left = Arm{{24, 48}, {28, 40}, -2}, .right = Arm{{58, 30}, {47, 17}, -1}, .light = blast, .ambient = 0.15f, .rim = true});
    poses.push_back({.rise = 1, .sway = 3, .head_turn = 1.0f, .head_drop = 1,
                     .left = Arm{{20, 28}, {31, 16}, -2}, .right = Arm{{57, 24}, {44, 12}, -2}, .light = blast, .ambient = 0.15f, .rim = true});
    poses.push_back({.sway = 3, .head_turn = 1.0f, .head_drop = 3,
                     .left = Arm{{19, 24}, {32, 13}, -2}, .right = Arm{{57, 21}, {43, 10}, -2}, .light = blast, .ambient = 0.15f, .rim = true});
    poses.push_back({.rise = -1, .sway = 4, .head_turn = 1.0f, .head_drop = 4,
                     .left = Arm{{19, 22}, {33, 12}, -2}, .right = Arm{{57, 20}, {42, 10}, -2}, .light = blast, .ambient = 0.15f, .rim = true});
    return poses;
}

// The coder may never hide the small monitor's glass beside him.
void check_monitor_clear(const Canvas& coder, int frame) {
    const room::Rect glass = room::kMonitorScreen;
    for (int y = glass.y; y < glass.bottom(); ++y) {
        for (int x = glass.x; x < glass.right(); ++x) {
            const int cx = x - room::kCoder.x, cy = y - room::kCoder.y;
            if (coder.contains(cx, cy) && coder.at(cx, cy) != room::kKey) {
                artkit::fail("coder frame " + std::to_string(frame) + " covers the monitor at (" + std::to_string(x) +
                             ", " + std::to_string(y) + ")");
            }
        }
    }
}

std::string numbered(const char* base, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d", base, number);
    return name;
}

void add_frames(artkit::LibraryBuilder& library, const char* base, int first_number, const std::vector<Canvas>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        artkit::take(library.add(numbered(base, first_number + int(i)), frames[i], room::kKey, ImageStorage::RunLength));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-explode", {argv + 1, std::size_t(argc - 1)}));
    const room::Palette& palette = room::palette();
    artkit::LibraryBuilder library(palette.data);

    const Canvas flat = room::draw_flat();
    if (flat.at(room::kWindowProbeX, room::kWindowProbeY) != room::kKey) artkit::fail("the window probe is not glass");
    artkit::take(library.add("room-sirel", flat, room::kKey, ImageStorage::RunLength));
    artkit::take(library.add("room-sirel-error", room::draw_error_panel(), room::kKey, ImageStorage::RunLength));
    add_frames(library, "room-sirel-hex", 1, room::draw_hex_frames());
    artkit::take(library.add("room-sirel-lite", room::draw_lamp(), room::kKey, ImageStorage::RunLength));
    add_frames(library, "room-sirel-spin", 1, room::draw_reel_frames());

    const room::City city = room::draw_city(room::kRoomWidth, room::kCityHeight);
    artkit::take(library.add("room-city-64c", city.pixels, room::kKey, ImageStorage::RunLength));
    add_frames(library, "room-explo", 0, explode_gen::draw_explosion(city));

    const std::vector<room::Pose> poses = reaction();
    for (int f = 0; f < kReactionFrames; ++f) {
        const Canvas coder = room::draw_coder(poses[static_cast<std::size_t>(f)]);
        check_monitor_clear(coder, f);
        // The scene only blits the coder; it takes his key from the base's
        // top-left pixel through the decoding pixel reader.
        artkit::take(
            library.add(numbered("room-chara", kCharaFirstNumber + f), coder, room::kKey, ImageStorage::RunLength));
    }

    artkit::take(library.write(paths.pack("explode.zil")));
    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("explode.png")));
        // The coder's frames side by side, large, to judge the motion.
        Canvas strip(kReactionFrames * (room::kCoderWidth + 2), room::kCoderHeight, room::kBlack);
        for (int f = 0; f < kReactionFrames; ++f) {
            artkit::paste(strip, room::draw_coder(poses[static_cast<std::size_t>(f)]), f * (room::kCoderWidth + 2), 0, room::kKey);
        }
        artkit::take(artkit::write_png(paths.review("coder.png"), artkit::render(strip, palette.data, 3)));
        // The view through the window, frame by frame.
        const auto views = explode_gen::draw_explosion(city);
        const int view_w = room::kExplosion.width + 2, view_h = room::kExplosion.height + 2;
        Canvas sheet(4 * view_w, 2 * view_h, room::kBlack);
        for (std::size_t f = 0; f < views.size(); ++f) {
            artkit::paste(sheet, views[f], int(f % 4) * view_w, int(f / 4) * view_h, room::kKey);
        }
        artkit::take(artkit::write_png(paths.review("explosion.png"), artkit::render(sheet, palette.data, 2)));
        // The scene as it stands before and during the blast, for review.
        for (int f : {0, 1, 2, 3, 4}) {
            Canvas screen(room::kRoomWidth, room::kRoomHeight, room::kBlack);
            const auto explosion = explode_gen::draw_explosion(city);
            artkit::paste(screen, explosion[static_cast<std::size_t>(f)], room::kExplosion.x, room::kExplosion.y, room::kKey);
            artkit::paste(screen, flat, 0, 0, room::kKey);
            artkit::paste(screen, room::draw_coder(poses[static_cast<std::size_t>(f)]), room::kCoder.x, room::kCoder.y, room::kKey);
            artkit::take(artkit::write_png(paths.review("scene-" + std::to_string(f) + ".png"),
                                           artkit::render(screen, palette.data, 3)));
        }
    }
    return 0;
}
