// Explode's inner workings, open to tests: finding the scene's images in its
// library. Its clocks are the flat's (effects/room_model.h).
#pragma once

#include <cstddef>

#include "core/result.h"           // core::Result
#include "effects/room_model.h"    // room_model::Images
#include "gfx2d/image_library.h"   // gfx2d::ImageLibrary

namespace effects::explode_scene {

// Positions in the library's table of the images the scene draws: the
// flat's, the blast seen through the window and the coder's flinch.
struct Images : room_model::Images {
    std::size_t explosion = 0, chara = 0;
};

// Finds every named image and checks that each animation's frames fit in
// the table. Fails with "<file>: no image \"<name>\"" or
// "<file>: \"<name>\" needs <n> frames but the library ends after <m>".
core::Result<Images> find_images(const gfx2d::ImageLibrary& library);

}  // namespace effects::explode_scene
