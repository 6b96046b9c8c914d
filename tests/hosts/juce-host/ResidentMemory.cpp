#include "tests/hosts/juce-host/ResidentMemory.hpp"

#include <fstream>

#ifdef __linux__
#include <unistd.h>
#endif

int64_t residentKilobytes()
{
#ifdef __linux__
    // The second field of statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    int64_t sizePages = 0;
    int64_t residentPages = 0;
    if (!(statm >> sizePages >> residentPages))
        return -1;
    return residentPages * static_cast<int64_t>(sysconf(_SC_PAGESIZE)) / 1024;
#else
    return -1;
#endif
}
