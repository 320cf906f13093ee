// Thread CPU time from the POSIX clock.
#include "core/cpu_time.h"

#include <ctime>

namespace core {

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace core
