#pragma once
// The resident memory of the calling process as the kernel counts it in
// /proc/self/status, for the figures the benchmarks print. The high-water
// mark is the process's own, begun at its exec: getrusage's ru_maxrss on
// Linux keeps the figure of whatever the process was before the exec, so a
// program started from a larger one reports that one's size.

namespace base {

// The high-water mark of the calling process's resident set in KiB
// (VmHWM), or 0 where it cannot be read.
long peakResidentKiB();

// The calling process's resident set now in KiB (VmRSS), or 0 where it
// cannot be read.
long currentResidentKiB();

} // namespace base
