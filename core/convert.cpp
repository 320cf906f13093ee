// Holder of the process-wide float-to-integer conversion mode.
#include "core/convert.h"

namespace core {
namespace detail {
ConversionMode g_conversion_mode = ConversionMode::Nearest;
}

void set_conversion_mode(ConversionMode mode) { detail::g_conversion_mode = mode; }

ConversionMode conversion_mode() { return detail::g_conversion_mode; }

}  // namespace core
