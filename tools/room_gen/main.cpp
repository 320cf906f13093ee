// zu-art-room: writes "room.zil" and "typing.zil" for the Room scene.
//
// "room.zil", in stored order (the scene addresses the animations by
// position, the rest by name); every image is run-length, the scene only
// blits them and reads its two key colours through the decoding reader:
//    0  room-city-64c                 the city behind the window
//    1  room-128c-320x200-crop        the flat, its window glass kKey (the
//                                     scene's key, read at (127, 55))
//    2  room-city-b01-320x200-crop    the city's lights, first lit variant
//    3  room-city-b02-320x200-crop    and the second
//    4 - 27  room-scr01-01 .. -24     code scrolling on the CRT
//   28 - 41  room-scr02-01 .. -14     a tracker rolling on the small monitor
//   42 - 57  room-chara-01 .. -16     the coder: turning to the keys (0-5),
//                                     typing (6-15, looped)
// Its palette is the room palette (tools/room/palette.h): the city in 1-70,
// the room in 71-254, so the scene's silhouette palette (71 up black) shows
// the lit city behind a black room.
//
// "typing.zil": typing-00 .. typing-20, full-screen frames of the hands on
// the keyboard, in the typing palette (tools/room/room_typing.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artkit/artkit.h"
#include "tools/room/city.h"
#include "tools/room/coder.h"
#include "tools/room/flat.h"
#include "tools/room/layout.h"
#include "tools/room/palette.h"
#include "tools/room/room_poses.h"
#include "tools/room/room_screens.h"
#include "tools/room/room_typing.h"

namespace {

using artkit::Canvas;
using gfx2d::ImageStorage;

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

// Nothing of the room may sit in the city block, or it would show while the
// room is still a silhouette.
void check_room_block(const Canvas& image, const std::string& name) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t c = image.at(x, y);
            if (c != room::kKey && c <= room::kCityLast) {
                artkit::fail(name + ": colour " + std::to_string(c) + " of the city block at (" + std::to_string(x) +
                             ", " + std::to_string(y) + ")");
            }
        }
    }
}

// The coder may never hide the small monitor's glass beside him.
void check_clear_of(const Canvas& coder, room::Rect glass, int frame) {
    for (int y = glass.y; y < glass.bottom(); ++y) {
        for (int x = glass.x; x < glass.right(); ++x) {
            const int cx = x - room::kCoder.x, cy = y - room::kCoder.y;
            if (coder.contains(cx, cy) && coder.at(cx, cy) != room::kKey) {
                artkit::fail("coder frame " + std::to_string(frame) + " covers the monitor");
            }
        }
    }
}

// The scene as it looks at a moment: city, room, lights, insets, coder.
Canvas compose(const Canvas& city, const Canvas& flat, const Canvas* lights, const Canvas& code,
               const Canvas& tracker, const Canvas& coder) {
    Canvas screen(room::kRoomWidth, room::kRoomHeight, room::kBlack);
    artkit::paste(screen, city, room::kRoomWidth - city.width(), room::kCityY, room::kKey);
    artkit::paste(screen, flat, 0, 0, room::kKey);
    if (lights) artkit::paste(screen, *lights, 0, room::kCityY, room::kKey);
    artkit::paste(screen, code, room::kCodeInset.x, room::kCodeInset.y, room::kKey);
    artkit::paste(screen, tracker, room::kTrackerInset.x, room::kTrackerInset.y, room::kKey);
    artkit::paste(screen, coder, room::kCoder.x, room::kCoder.y, room::kKey);
    return screen;
}

}  // namespace

int main(int argc, char** argv) {
    const auto paths = artkit::take(artkit::GeneratorPaths::from_args("zu-art-room", {argv + 1, std::size_t(argc - 1)}));
    const room::Palette& palette = room::palette();
    artkit::LibraryBuilder library(palette.data);

    const room::City city = room::draw_city(room::kRoomWidth, room::kCityHeight);
    artkit::take(library.add("room-city-64c", city.pixels, room::kKey, ImageStorage::RunLength));
    const Canvas flat = room::draw_flat();
    if (flat.at(room::kWindowProbeX, room::kWindowProbeY) != room::kKey) artkit::fail("the window probe is not glass");
    check_room_block(flat, "room-128c-320x200-crop");
    artkit::take(library.add("room-128c-320x200-crop", flat, room::kKey, ImageStorage::RunLength));
    const std::vector<Canvas> lights = {room::draw_city_lights(city, flat, 0), room::draw_city_lights(city, flat, 1)};
    artkit::take(library.add("room-city-b01-320x200-crop", lights[0], room::kKey, ImageStorage::RunLength));
    artkit::take(library.add("room-city-b02-320x200-crop", lights[1], room::kKey, ImageStorage::RunLength));

    const std::vector<Canvas> code = room::draw_code_frames();
    const std::vector<Canvas> tracker = room::draw_tracker_frames();
    for (const Canvas& c : code) check_room_block(c, "room-scr01");
    for (const Canvas& c : tracker) check_room_block(c, "room-scr02");
    add_frames(library, "room-scr01", 1, code);
    add_frames(library, "room-scr02", 1, tracker);

    std::vector<Canvas> coder;
    for (const room::Pose& pose : room::room_chara_poses()) coder.push_back(room::draw_coder(pose));
    for (std::size_t f = 0; f < coder.size(); ++f) {
        check_clear_of(coder[f], room::kMonitorScreen, int(f));
        check_room_block(coder[f], "room-chara");
    }
    add_frames(library, "room-chara", 1, coder);
    artkit::take(library.write(paths.pack("room.zil")));

    artkit::LibraryBuilder typing(room::typing_palette());
    const std::vector<Canvas> hands = room::draw_typing_frames();
    for (std::size_t f = 0; f < hands.size(); ++f) {
        artkit::take(typing.add(numbered("typing", int(f)), hands[f], 0, ImageStorage::RunLength));
    }
    artkit::take(typing.write(paths.pack("typing.zil")));

    if (paths.reviewing()) {
        artkit::take(library.write_contact_sheet(paths.review("room.png")));
        artkit::take(typing.write_contact_sheet(paths.review("typing.png"), 1));
        Canvas strip(room::kRoomCharaFrames * (room::kCoderWidth + 2), room::kCoderHeight, room::kBlack);
        for (int f = 0; f < room::kRoomCharaFrames; ++f) {
            artkit::paste(strip, coder[std::size_t(f)], f * (room::kCoderWidth + 2), 0, room::kKey);
        }
        artkit::take(artkit::write_png(paths.review("coder.png"), artkit::render(strip, palette.data, 2)));
        const Canvas* lit[] = {nullptr, &lights[0], &lights[1]};
        for (int v = 0; v < 3; ++v) {
            const Canvas screen = compose(city.pixels, flat, lit[v], code[std::size_t(5 * v)], tracker[std::size_t(v)],
                                          coder[std::size_t(6 + 3 * v)]);
            artkit::take(artkit::write_png(paths.review("scene-" + std::to_string(v) + ".png"),
                                           artkit::render(screen, palette.data, 3)));
        }
        for (int f : {0, 4, 10, 15}) {
            artkit::take(artkit::write_png(paths.review("typing-" + std::to_string(f) + ".png"),
                                           artkit::render(hands[std::size_t(f)], room::typing_palette(), 2)));
        }
    }
    return 0;
}
