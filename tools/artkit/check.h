// Generators are build steps: a failed art-kit call is a mistake in the
// generator, reported once and ending the step with a non-zero exit so the
// build stops there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/result.h"  // core::Result

namespace artkit {

[[noreturn]] inline void fail(std::string_view message) {
    std::fprintf(stderr, "artkit: %.*s\n", static_cast<int>(message.size()), message.data());
    std::exit(EXIT_FAILURE);
}

// The value, or the error printed and the generator ended.
template <typename T>
T take(core::Result<T> result) {
    if (!result.ok()) fail(result.error());
    return std::move(result).value();
}

inline void take(const core::Status& status) {
    if (!status.ok()) fail(status.error());
}

}  // namespace artkit
