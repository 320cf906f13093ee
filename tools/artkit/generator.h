// The command line every art generator shares, so the build can run them
// all the same way (see generator.cmake):
//
//   <generator> <pack-dir> [<review-dir>]
//
// Pack files go into <pack-dir> under their pack names ("room.zil"); review
// output (contact sheets, previews) goes into <review-dir> when given.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/result.h"  // core::Result

namespace artkit {

class GeneratorPaths {
public:
    // Reads the arguments after the program name; fails with a usage line
    // naming `program`.
    static core::Result<GeneratorPaths> from_args(std::string_view program, std::span<char* const> args);

    // Where the pack file `name` is written.
    std::string pack(std::string_view name) const;
    // Where the review file `name` is written; empty when no review
    // directory was given (the caller skips the review output).
    std::string review(std::string_view name) const;
    bool reviewing() const { return !m_review_dir.empty(); }

private:
    std::string m_pack_dir;
    std::string m_review_dir;
};

}  // namespace artkit
