// A pack lookup in front of the model reader.
#include "gfx3d/pack_models.h"

#include <string>

#include "gfx3d/model_file.h"
#include "io/pack.h"

namespace gfx3d {

core::Result<Mesh> load_model(std::string_view name) {
    auto bytes = io::mounted() ? io::pack().load(name) : std::nullopt;
    if (!bytes) return core::Error{std::string(name) + ": not in the pack"};
    return load_model(*bytes, name);
}

}  // namespace gfx3d
