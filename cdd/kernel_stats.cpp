// Statistics: the hooks that report collections and rehashes, and the
// default reports.
#include "cdd/kernel.h"

#include <cstdio>

#include "cdd/kernel_internal.h"

using namespace cdd_kernel;

void cdd_default_gbhandler(const cdd_gbcstat* stat)
{
    std::fprintf(stderr, "Garbage collection #%d: %d nodes / %d free", stat->num, stat->nodes,
                 stat->freenodes);
    std::fprintf(stderr, " / %.1fs / %.1fs total\n", static_cast<double>(stat->time) / 1000000.0,
                 static_cast<double>(stat->sumtime) / 1000000.0);
}

// cdd_rehash fills the record after the switch, so the sizes are the new ones: the first rehash of
// a table shows 1025 keys, 512 buckets and 2048 max. Times are std::clock ticks, which POSIX fixes
// at 1000000 a second, so 2500000 prints as 2.5s.
void cdd_default_rehashhandler(const cdd_rehashstat* stat)
{
    std::fprintf(stderr,
                 "Rehash #%d: level %d / %d buckets / %d keys / %d max / %.1fs / %.1fs total\n",
                 stat->num, stat->level, stat->buckets, stat->keys, stat->capacity,
                 static_cast<double>(stat->time) / 1000000.0,
                 static_cast<double>(stat->sumtime) / 1000000.0);
}

void cdd_pregbc_hook(cdd_prehandler handler)
{
    pregbc_handler = handler;
}

void cdd_postgbc_hook(cdd_gbchandler handler)
{
    postgbc_handler = handler;
}

void cdd_prerehash_hook(cdd_prehandler handler)
{
    prerehash_handler = handler;
}

// There is one slot, so a new handler replaces the old one. Null turns the report off, as
// cdd_rehash tests for it.
void cdd_postrehash_hook(cdd_rehashhandler handler)
{
    postrehash_handler = handler;
}
