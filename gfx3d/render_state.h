// The 3D pipeline's render state: the z-buffer and its depth stamp, the
// texture block (two texture slots and the colour table), the mask table,
// the switches the draw modes read, and the framebuffer of the 3D frame.
//
// There is one render state, owned by the pipeline (gfx3d/pipeline.h, which
// fills and changes it); the rasteriser and the other draw modes read it
// through render_state(). Effects go through the pipeline's setters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx2d/video.h"          // kScreenWidth, kScreenHeight, kScreenPixels
#include "gfx3d/aligned_block.h"  // AlignedBlock

namespace gfx3d {

enum class TextureSlot : std::uint8_t { Zero = 0, One = 1 };

inline constexpr std::size_t kTextureSide = 256;
inline constexpr std::size_t kTextureBytes = kTextureSide * kTextureSide;
inline constexpr std::size_t kColourTableBytes = 256 * 256;  // row x 256 + column
inline constexpr std::size_t kMaskTableBytes = 256;
// Slot 0, slot 1 and the colour table, one after another. The block starts
// on a 64 KB boundary so each part's texel address is its base with the two
// byte indices (row, column) as the low 16 bits.
inline constexpr std::size_t kTextureBlockBytes = 2 * kTextureBytes + kColourTableBytes;
inline constexpr std::size_t kTextureBlockAlignment = 0x10000;
inline constexpr std::size_t kColourTableOffset = 2 * kTextureBytes;

inline constexpr float kDefaultProjectionScale = 256.0f;
inline constexpr std::uint8_t kDefaultFillColour = 255;
// One 3D frame's worth of depth: stored depths are ceil(1/z x 65536) + stamp,
// so while 1/z < 1 every depth of a frame beats every depth of the frames
// before it and the z-buffer never needs a per-frame clear.
inline constexpr std::uint32_t kDepthStampStep = 0x10000;

// Depth-sorted drawing (gfx3d/depth_sort.h): a fixed pool of records shared
// by every mode-1 mesh and custom item of a 3D frame, linked into 256 depth
// buckets, 0 farthest. The scenes need about 750 records a frame; items
// beyond the pool are dropped.
inline constexpr std::size_t kSortPoolCapacity = 2048;
inline constexpr std::size_t kSortBuckets = 256;
inline constexpr std::uint16_t kNoSortRecord = 0xFFFF;  // an empty bucket, the end of a list

struct SortRecord {
    std::uint16_t index = 0;    // a face's first index position (face x 3), or the caller's number
    std::uint16_t sub_key = 0;  // order within the bucket, ascending
    std::uint16_t next = kNoSortRecord;  // pool index of the next record in the bucket
    void (*callback)(std::uint16_t index) = nullptr;  // none for a face
};

using SortBuckets = std::array<std::uint16_t, kSortBuckets>;
constexpr SortBuckets empty_sort_buckets() {
    SortBuckets heads{};
    heads.fill(kNoSortRecord);
    return heads;
}

struct RenderState {
    bool initialised = false;
    std::vector<std::uint32_t> zbuffer;  // 320 x 200 depths, greater is nearer
    std::uint32_t depth_stamp = 0;
    AlignedBlock texture_block;          // kTextureBlockBytes, contents undefined until set
    std::array<bool, 2> slot_enabled{};
    TextureSlot selected = TextureSlot::Zero;  // sampled by the plain-texture fill
    std::array<std::uint8_t, kMaskTableBytes> mask_table{};
    bool mask_on = false;
    bool flat = false;
    std::uint8_t fill_colour = kDefaultFillColour;
    int cull_sign = 0;  // -1, 0 or +1
    float projection_scale = kDefaultProjectionScale;
    std::span<std::uint8_t> target;  // the 3D frame's framebuffer; empty outside a frame
    std::uint16_t sort_pool_count = 0;
    std::vector<SortRecord> sort_pool;  // kSortPoolCapacity records once pipeline_init ran
    SortBuckets sort_buckets = empty_sort_buckets();  // list heads
    // Shaded lines: near and far 1/z x 65536 as integers, and far - near.
    int line_near = 0;
    int line_far = 0;
    int line_span = 0;
    std::uint16_t growth_count = 0;  // points the growing point set shows
    // A draw mode with no routine was met and said so; later ones are
    // skipped without a word, so one bad mesh does not flood the console.
    bool missing_mode_reported = false;

    // Inside a 3D frame with every buffer allocated: the fills and line
    // modes draw nothing otherwise.
    bool ready_to_draw() const;

    // Empty until pipeline_init.
    std::span<std::uint8_t> slot(TextureSlot which);
    std::span<std::uint8_t> colour_table();
};

// The one render state.
RenderState& render_state();

}  // namespace gfx3d
