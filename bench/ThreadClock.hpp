// CPU time of the calling thread for the benchmarks that time single blocks themselves.
#pragma once

#include <chrono>
#include <ctime>

namespace mirrafex::bench {

// CPU time of this thread where the platform has it, so a block that was preempted on a busy
// machine does not count as slow; wall-clock time otherwise.
inline double threadSeconds()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

} // namespace mirrafex::bench
