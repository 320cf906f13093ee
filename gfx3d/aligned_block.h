// Memory blocks aligned to a power of two, for buffers whose texel and table
// addresses are composed from byte indices (a 64 KB-aligned texture keeps its
// upper address bits fixed while row * 256 + column fills the low 16 bits).
#pragma once

#include <cstddef>
#include <memory>

#include "core/result.h"

namespace gfx3d {

// Frees a block from aligned_allocate through the raw allocation's address,
// which sits in the pointer-sized slot just below the block.
struct AlignedFree {
    void operator()(std::byte* block) const;
};

using AlignedBlock = std::unique_ptr<std::byte[], AlignedFree>;

// size bytes starting at a multiple of alignment, contents undefined. Fails
// for an alignment that is not a power of two, a size too large to add the
// bookkeeping to, or an exhausted heap. size 0 still gives a valid block.
core::Result<AlignedBlock> aligned_allocate(std::size_t size, std::size_t alignment);

}  // namespace gfx3d
