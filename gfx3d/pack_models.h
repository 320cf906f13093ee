// Loading models by name from the mounted pack.
#pragma once

#include <string_view>

#include "core/result.h"
#include "gfx3d/mesh.h"

namespace gfx3d {

// Errors read "<file>: <problem>", "not in the pack" included.
core::Result<Mesh> load_model(std::string_view name);

}  // namespace gfx3d
