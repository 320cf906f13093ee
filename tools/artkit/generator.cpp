// Generator command line.
#include "tools/artkit/generator.h"

namespace artkit {

// `args` excludes the program name. One or two arguments are accepted and anything else gets the
// usage line.
core::Result<GeneratorPaths> GeneratorPaths::from_args(std::string_view program, std::span<char* const> args) {
    if (args.empty() || args.size() > 2) {
        return core::Error{"usage: " + std::string(program) + " <pack-dir> [<review-dir>]"};
    }
    GeneratorPaths paths;
    paths.m_pack_dir = args[0];
    if (args.size() == 2) paths.m_review_dir = args[1];
    return paths;
}

// Joins with "/" as given: "out" and "room.zil" give "out/room.zil".
std::string GeneratorPaths::pack(std::string_view name) const { return m_pack_dir + "/" + std::string(name); }

std::string GeneratorPaths::review(std::string_view name) const {
    // An empty review argument also counts as no review directory.
    return reviewing() ? m_review_dir + "/" + std::string(name) : std::string();
}

}  // namespace artkit
