// The calling thread's CPU time: what the benchmark mode measures, since on
// a busy machine the wall clock also counts the time other programs ran.
#pragma once

namespace core {

// Seconds of CPU time this thread has used; only differences mean anything.
double thread_cpu_seconds();

}  // namespace core
