// The host-time clock of the stand-in framework: the monotonic clock, in
// nanoseconds. Timer deadlines, presentation times and acknowledgements all
// use it.
#pragma once

#include <cstdint>

namespace camera::standin {

std::uint64_t hostTimeNanoseconds();

// CPU time used so far by the calling thread, in nanoseconds.
std::uint64_t threadCpuNanoseconds();

}  // namespace camera::standin
