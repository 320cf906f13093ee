// A 3D frame drawing into a framebuffer the test owns, with guard bytes on
// both sides so a write outside the 320 x 200 picture shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx2d/video.h"
#include "gfx3d/mesh.h"
#include "gfx3d/pipeline.h"

namespace gfx3d::testing {

inline constexpr int kWidth = gfx2d::kScreenWidth;
inline constexpr int kHeight = gfx2d::kScreenHeight;
// Guard bytes on each side of the picture; a fill that runs past either end changes one of them.
inline constexpr std::size_t kGuardBytes = 4096;
inline constexpr std::uint8_t kGuardValue = 0xA5;

inline ScreenVertex vertex(float x, float y, float depth = 0.5f, std::uint16_t colour = 0, float u = 0.0f,
                           float v = 0.0f) {
    ScreenVertex out;
    out.x = x;
    out.y = y;
    out.depth = depth;
    out.colour = colour;
    out.u = u;
    out.v = v;
    return out;
}

class PipelineFixture : public ::testing::Test {
protected:
    // Initialises the pipeline and clears the picture before opening the 3D frame on it, so every
    // test starts inside an open frame on a blank picture.
    void SetUp() override {
        ASSERT_TRUE(pipeline_init().ok());
        m_memory.assign(kGuardBytes + gfx2d::kScreenPixels + kGuardBytes, kGuardValue);
        clear_picture(0);
        begin_3d_frame(picture());
    }

    // Closes the frame the test left open before checking the guards, so anything end_3d_frame
    // writes is checked too; the pipeline is shut down last.
    void TearDown() override {
        end_3d_frame();
        EXPECT_TRUE(guards_intact()) << "a fill wrote outside the framebuffer";
        pipeline_shutdown();
    }

    // Covers only the picture between the guards, so fills see exactly the screen pixels.
    Framebuffer picture() { return Framebuffer(m_memory.data() + kGuardBytes, gfx2d::kScreenPixels); }

    // No bounds check: x must be 0 to 319 and y 0 to 199.
    std::uint8_t pixel(int x, int y) const { return m_memory[kGuardBytes + static_cast<std::size_t>(y) * kWidth + x]; }

    void clear_picture(std::uint8_t value) {
        std::fill_n(m_memory.begin() + kGuardBytes, gfx2d::kScreenPixels, value);
    }

    // Counts picture pixels that differ from value; the guard bytes are not counted.
    int count_not(std::uint8_t value) const {
        return static_cast<int>(std::count_if(m_memory.begin() + kGuardBytes,
                                              m_memory.begin() + kGuardBytes + gfx2d::kScreenPixels,
                                              [value](std::uint8_t p) { return p != value; }));
    }

    bool guards_intact() const {
        const auto is_guard = [](std::uint8_t b) { return b == kGuardValue; };
        return std::all_of(m_memory.begin(), m_memory.begin() + kGuardBytes, is_guard) &&
               std::all_of(m_memory.end() - kGuardBytes, m_memory.end(), is_guard);
    }

    // Fills slot `slot` with one texel value everywhere.
    static void fill_slot(TextureSlot slot, std::uint8_t value) {
        // An ASSERT in a static helper returns from the helper, not from the calling test.
        const std::vector<std::uint8_t> texture(kTextureBytes, value);
        ASSERT_TRUE(set_texture_slot(slot, texture).ok());
    }

private:
    std::vector<std::uint8_t> m_memory;
};

}  // namespace gfx3d::testing
