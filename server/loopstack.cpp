/*
 * Sizes the stack from the address-space limit and current use; loopStackBytes gathers both
 * figures and loopStackBytesFor does the arithmetic.
 */
#include "server/loopstack.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

std::size_t loopStackBytesFor(std::size_t limitBytes, std::size_t usedBytes)
{
    if (limitBytes == 0)
        return largestLoopStack;
    // The comparison keeps the unsigned subtraction from wrapping when use exceeds the limit. With
    // a limit of 1024 MiB and 200 MiB in use, the room is 824 MiB and the stack 206 MiB; room
    // below 256 MiB gives the 64 MiB minimum.
    const std::size_t room = limitBytes > usedBytes ? limitBytes - usedBytes : 0;
    return std::clamp(room / 4, smallestLoopStack, largestLoopStack);
}

namespace {

std::size_t addressSpaceInUse()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    // The first field of statm is the total program size in pages, hence the multiplication below.
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return read && pageSize > 0 ? pages * static_cast<std::size_t>(pageSize) : 0;
}

} // namespace

std::size_t loopStackBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return largestLoopStack;
    }
    return loopStackBytesFor(static_cast<std::size_t>(limit.rlim_cur), addressSpaceInUse());
}
