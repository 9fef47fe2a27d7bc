/*
 * Reads one figure from the kernel's status text of the calling process; both public functions
 * differ only in the field they ask for.
 */
#include "base/residentMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace base {

namespace {

// The figure of the line "field: N kB" of /proc/self/status, 0 without one.
long statusKiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    const std::size_t length = std::strlen(field);
    char line[256];
    long value = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        // The colon after the name rules out a longer field that merely starts with it.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return value;
}

} // namespace

long peakResidentKiB()
{
    return statusKiB("VmHWM");
}

long currentResidentKiB()
{
    return statusKiB("VmRSS");
}

} // namespace base
