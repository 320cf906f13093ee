// Aligned allocation on top of the plain heap: over-allocate, round up, and
// keep the raw address just below the block so the free needs nothing else.
#include "gfx3d/aligned_block.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace gfx3d {
namespace {

// The raw address is a full pointer on this platform, so its slot is too.
constexpr std::size_t kSlotSize = sizeof(void*);

}  // namespace

void AlignedFree::operator()(std::byte* block) const {
    if (block == nullptr) return;
    void* raw = nullptr;
    std::memcpy(&raw, block - kSlotSize, kSlotSize);
    std::free(raw);
}

core::Result<AlignedBlock> aligned_allocate(std::size_t size, std::size_t alignment) {
    if (!std::has_single_bit(alignment)) {
        return core::Error{"maths: alignment " + std::to_string(alignment) +
                           " is not a power of two"};
    }
    // A block aligned to the slot's size or more is also aligned as asked.
    const std::size_t effective = alignment < kSlotSize ? kSlotSize : alignment;
    const std::size_t overhead = effective + kSlotSize;
    if (size > std::numeric_limits<std::size_t>::max() - overhead) {
        return core::Error{"maths: aligned block of " + std::to_string(size) + " bytes is too large"};
    }
    void* raw = std::malloc(size + overhead);
    if (raw == nullptr) {
        return core::Error{"maths: out of memory for an aligned block of " + std::to_string(size) +
                           " bytes"};
    }
    // Round up past the slot: at least kSlotSize bytes below the block and at
    // most effective - 1 more, so size bytes always fit above it.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + kSlotSize;
    const std::uintptr_t aligned = (start + effective - 1) & ~(std::uintptr_t{effective} - 1);
    auto* block = static_cast<std::byte*>(raw) + (aligned - reinterpret_cast<std::uintptr_t>(raw));
    std::memcpy(block - kSlotSize, &raw, kSlotSize);
    return AlignedBlock(block);
}

}  // namespace gfx3d
