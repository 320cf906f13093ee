// Depth-sorted drawing: the bucket distribution and the far-to-near pass.
#include "gfx3d/depth_sort.h"

#include <algorithm>
#include <cmath>

#include "gfx3d/rasteriser.h"     // draw_triangle_texture
#include "gfx3d/render_state.h"   // the pool and the bucket heads

namespace gfx3d {

namespace {

constexpr float kBucketScale = 256.0f;
constexpr float kSubKeyScale = 255.0f;
constexpr std::uint16_t kLastBucket = kSortBuckets - 1;
constexpr float kSubKeyLimit = 65535.0f;
// A face's index is the position of its first vertex index, face x 3.
constexpr std::uint16_t kIndicesPerFace = 3;
constexpr std::size_t kLastIndexedFace = 0xFFFF / kIndicesPerFace;

// Takes the next pool record and links it into its bucket, before the first
// record with a greater sub-key, so equal sub-keys keep their order.
void insert(float t, SortCallback callback, std::uint16_t index) {
    RenderState& state = render_state();
    const std::uint16_t at = state.sort_pool_count;
    if (at >= state.sort_pool.size()) return;
    state.sort_pool_count = static_cast<std::uint16_t>(at + 1);
    const SortKey key = sort_key(t);
    SortRecord& record = state.sort_pool[at];
    record = SortRecord{index, key.sub_key, kNoSortRecord, callback};

    std::uint16_t* link = &state.sort_buckets[key.bucket];
    while (*link != kNoSortRecord && state.sort_pool[*link].sub_key <= key.sub_key) {
        link = &state.sort_pool[*link].next;
    }
    record.next = *link;
    *link = at;
}

bool face_in_view(const Mesh& mesh, const Triangle& face) {
    std::uint16_t shared = 0xFFFF;
    for (std::uint16_t i : face.index) {
        if (i >= mesh.screen_vertices.size()) return false;
        const std::uint16_t outcode = mesh.screen_vertices[i].outcode;
        if (outcode & kOutBehind) return false;
        shared &= outcode;
    }
    return shared == 0;
}

float farthest_of(const Mesh& mesh, const Triangle& face) {
    return std::fmin(std::fmin(mesh.screen_vertices[face.index[0]].depth, mesh.screen_vertices[face.index[1]].depth),
                     mesh.screen_vertices[face.index[2]].depth);
}

void collect(const Mesh& mesh) {
    const float farthest = mesh.farthest_depth;
    const float range = mesh.nearest_depth - farthest;
    // The comparison is false for NaN too: such a range has no depth order.
    const bool ordered = range > 0.0f;
    const std::size_t faces = std::min(mesh.triangles.size(), kLastIndexedFace + 1);
    for (std::size_t f = 0; f < faces; ++f) {
        const Triangle& face = mesh.triangles[f];
        if (!face_in_view(mesh, face)) continue;
        const float t = ordered ? (farthest_of(mesh, face) - farthest) / range : 0.0f;
        insert(t, nullptr, static_cast<std::uint16_t>(f * kIndicesPerFace));
    }
}

void draw_buckets(const Mesh& mesh, SortedFaceDrawer draw_face) {
    RenderState& state = render_state();
    for (std::uint16_t& head : state.sort_buckets) {
        for (std::uint16_t at = head; at != kNoSortRecord; at = state.sort_pool[at].next) {
            const SortRecord& record = state.sort_pool[at];
            if (record.callback) {
                record.callback(record.index);
            } else {
                draw_face(mesh, record.index / kIndicesPerFace);
            }
        }
        head = kNoSortRecord;
    }
}

void fill_face(const Mesh& mesh, std::size_t face) {
    const auto& index = mesh.triangles[face].index;
    draw_triangle_texture(mesh.screen_vertices[index[0]], mesh.screen_vertices[index[1]],
                          mesh.screen_vertices[index[2]]);
}

}  // namespace

SortKey sort_key(float t) {
    // Written so that NaN takes the first branch.
    if (!(t >= 0.0f)) return {};
    const float bucket = std::ceil(t * kBucketScale);
    const float sub_key = std::ceil(t * kSubKeyScale);
    return {bucket < kLastBucket ? static_cast<std::uint16_t>(bucket) : kLastBucket,
            sub_key < kSubKeyLimit ? static_cast<std::uint16_t>(sub_key) : static_cast<std::uint16_t>(kSubKeyLimit)};
}

void add_sort_item(float t, SortCallback callback, std::uint16_t index) { insert(t, callback, index); }

void draw_sorted(const Mesh& mesh, SortedFaceDrawer draw_face) {
    collect(mesh);
    draw_buckets(mesh, draw_face);
}

void draw_faces_sorted(const Mesh& mesh) { draw_sorted(mesh, fill_face); }

}  // namespace gfx3d
