/*
 * Reads resident memory from the system's status text and heap use from the allocator's own
 * counters, with -1 when the figure cannot be had.
 */
#include "tests/testing/resident.h"

#include <fstream>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora::testing {

long residentKiB(FreePages freePages)
{
#if defined(__GLIBC__)
    if (freePages == FreePages::HandBackFirst)
        malloc_trim(0);
#else
    (void)freePages;
#endif
    std::ifstream status("/proc/self/status");
    // Dropping the six characters of the label leaves stol to skip blanks and stop at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long long heapInUseBytes()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

} // namespace velmora::testing
