// The 3D pipeline the drawing fuzz targets draw through: started once, with a
// patterned texture in slot 0 and as the colour table.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx3d/pipeline.h"
#include "gfx3d/sine_tables.h"
#include "tests/fuzz/fuzz.h"

namespace fuzz {

inline void start_pipeline() {
    static const bool started = [] {
        gfx3d::maths_init();
        expect(gfx3d::pipeline_init().ok());
        std::vector<std::uint8_t> texture(256 * 256);
        for (std::size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
        expect(gfx3d::set_texture_slot(gfx3d::TextureSlot::Zero, texture).ok());
        expect(gfx3d::set_colour_table(texture).ok());
        return true;
    }();
    (void)started;
}

}  // namespace fuzz
