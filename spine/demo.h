// The program's spine: start-up in a fixed order, the frame loop, and
// shutdown in a fixed order.
#pragma once

namespace spine {

constexpr char kPackName[] = "zu-sirel.dat";
constexpr char kScriptName[] = "data/demo.cfg";
constexpr char kDefaultBanner[] = "data/banner.asc";

// Runs the demo and returns the process exit code: 0 when it ran (to its
// end, Escape or a closed window) or printed its usage, 1 when start-up
// or a capture's write failed, 128 + the signal's number when a signal
// stopped a capture (which still ends its files properly).
int run(int argc, const char* const* argv);

}  // namespace spine
