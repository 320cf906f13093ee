// Serialises an xm::Module to the XM byte format (version 0x0104), the one
// place in the project that knows that format's layout. The output depends
// only on the model: the same module always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "tools/xm/module.h"

namespace xm {

// Checks every limit of the format (counts, name lengths, note and effect
// ranges, loop points inside the sample, envelope shape) and reports the
// first broken one as one message.
core::Status validate(const Module& module);

// The module's bytes, or the validation failure. Patterns are packed.
core::Result<std::vector<std::uint8_t>> write(const Module& module);

}  // namespace xm
