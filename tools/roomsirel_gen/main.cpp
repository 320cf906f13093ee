// zu-art-roomsirel: writes "roomsirl.zil" for the RoomSirel scene.
//
// Stored order (the scene finds the machines and the city by name and the
// coder by position: his frames start at 24); every image is run-length,
// the scene only blits them:
//    0       room-sirel                 the flat, window keyed
//    1       room-sirel-error           the error panel
//    2 -  8  room-sirel-hex-01 .. -07   the CRT's hex read-out
//    9       room-sirel-lite            the alarm lamp, lit
//   10 - 21  room-sirel-spin-01 .. -12  the tape reel turning
//   22       room-city-64c              the city behind the window
//   23       room-sirel-hex-00          the CRT's glass at rest (not drawn;
//                                       it keeps the coder at position 24)
//   24 - 39  room-chara-01 .. -16       the coder, the Room scene's frames:
//                                       the scene loops 6 to 15, his typing
// The palette is the room palette (tools/room/palette.h), faded in from
// black when the scene begins.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artkit/artkit.h"
#include "tools/room/city.h"
#include "tools/room/coder.h"
#include "tools/room/flat.h"
#include "tools/room/layout.h"
#include "tools/room/machines.h"
#include "tools/room/palette.h"
#include "tools/room/room_poses.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

constexpr int kCharaPosition = 24;

std::string numbered(const char* base, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d", base, number);
    return name;
}

void add(artkit::LibraryBuilder& library, const std::string& name, const Canvas& image) {
    artkit::take(library.add(name, image, room::kKey, ImageStorage::RunLength));
}

void add_frames(artkit::LibraryBuilder& library, const char* base, int first_number, const std::vector<Canvas>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) add(library, numbered(base, first_number + int(i)), frames[i]);
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths =
        artkit::take(artkit::GeneratorPaths::from_args("zu-art-roomsirel", {argv + 1, std::size_t(argc - 1)}));
    const room::Palette& palette = room::palette();
    artkit::LibraryBuilder library(palette.data);

    const Canvas flat = room::draw_flat();
    add(library, "room-sirel", flat);
    const Canvas error = room::draw_error_panel();
    add(library, "room-sirel-error", error);
    const std::vector<Canvas> hex = room::draw_hex_frames();
    add_frames(library, "room-sirel-hex", 1, hex);
    const Canvas lamp = room::draw_lamp();
    add(library, "room-sirel-lite", lamp);
    const std::vector<Canvas> reel = room::draw_reel_frames();
    add_frames(library, "room-sirel-spin", 1, reel);
    const room::City city = room::draw_city(room::kRoomWidth, room::kCityHeight);
    add(library, "room-city-64c", city.pixels);
    add(library, "room-sirel-hex-00", Canvas(room::kCrtScreen.width, room::kCrtScreen.height, palette.glass.index(0)));
    if (int(library.count()) != kCharaPosition) artkit::fail("the coder's frames must start at 24");

    std::vector<Canvas> coder;
    for (const room::Pose& pose : room::room_chara_poses()) coder.push_back(room::draw_coder(pose));
    add_frames(library, "room-chara", 1, coder);
    artkit::take(library.write(paths.pack("roomsirl.zil")));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("roomsirl.png")));
        // The scene with everything lit, as its draw composes it.
        Canvas screen(room::kRoomWidth, room::kRoomHeight, room::kBlack);
        artkit::paste(screen, city.pixels, 0, room::kCityY, room::kKey);
        artkit::paste(screen, flat, 0, 0, room::kKey);
        artkit::paste(screen, reel[0], room::kReel.x, room::kReel.y, room::kKey);
        artkit::paste(screen, hex[0], room::kCrtScreen.x, room::kCrtScreen.y, room::kKey);
        artkit::paste(screen, lamp, room::kLamp.x, room::kLamp.y, room::kKey);
        artkit::paste(screen, error, room::kMonitorScreen.x, room::kMonitorScreen.y, room::kKey);
        artkit::paste(screen, coder[8], room::kCoder.x, room::kCoder.y, room::kKey);
        artkit::take(artkit::write_png(paths.review("scene.png"), artkit::render(screen, palette.data, 3)));
    }
    return 0;
}
